#pragma once

#include "common/KeyedCollection.h"

class dbUser;

// The loaded user accounts, keyed by the decimal text of their identifier, in stored order.
// The cache does not own the accounts.
KeyedCollection<dbUser *> &allUsersByID();

// The user of that identifier. With bCheck an identifier of no known user gives an empty user
// (identifier 0, empty realName) that stays valid until the next such call; without it the
// miss is reported and the answer is nullptr.
dbUser *GetUserByID(int lUserID, bool bCheck);
