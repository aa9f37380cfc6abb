#pragma once

#include "common/KeyedCollection.h"

class dbUser;
class dbUserGroup;

// The loaded user accounts, keyed by the decimal text of their identifier, in stored order.
// The cache does not own the accounts (the user load of dbDatabase does).
KeyedCollection<dbUser *> &allUsersByID();

// The user of that identifier. With bCheck an identifier of no known user gives an empty user
// (identifier 0, empty realName) that stays valid until the next such call; without it the
// miss is reported and the answer is nullptr.
dbUser *GetUserByID(int lUserID, bool bCheck);

// The first loaded account whose login name equals the name (both trimmed, without regard to
// case); nullptr when none does, and with bActiveOnly also when that first account is not
// active (a later account of the same name is not tried).
dbUser *GetUserByLoginName(const QString &sLoginName, bool bActiveOnly);

// The loaded user groups, keyed by the decimal text of their identifier, in stored order; not
// owning (the group load of dbDatabase owns them).
KeyedCollection<dbUserGroup *> &allUserGroupsByID();

// The group of that identifier, by the rule of GetUserByID (an empty group for bCheck).
dbUserGroup *GetUserGroupByID(int lGroupID, bool bCheck);
