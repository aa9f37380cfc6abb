#pragma once

#include <QString>

// One user group: a row of KS_sysUserGroups (table code 8) with its name, its active flag and
// its rights, stored as one 30-character digit string in authSettings:
//   position 1      allowAuthControl: "0" none, "1" view, "2" view and modify
//   positions 2-6   allowDBconfig, allowSysSettings, allowPublicViews, allowPrivateViews,
//                   allowRemoveProtection
//   positions 11-18 recRead, recCreate, recUpdate, recDelete, recActivate, recProtect,
//                   recImport, recExport
//   the other positions are reserved and written "0"; a flag is on only for "1".
// A user belongs to the groups listed in his userGroupMemberships. The group load of dbDatabase
// makes one object per row; the group dialogs make stand-alone ones.
class dbUserGroup
{
public:
    int ID = 0;
    QString groupName;
    bool isActive = false;       // only active groups give rights (column userGroupIsActive)
    QString ugOptionSet;         // the rights string (column authSettings)
    bool recRead = false;
    bool recCreate = false;
    bool recUpdate = false;
    bool recDelete = false;
    bool recActivate = false;
    bool recProtect = false;
    bool recImport = false;
    bool recExport = false;
    int allowAuthControl = 0;
    bool allowDBconfig = false;
    bool allowSysSettings = false;
    bool allowPublicViews = false;
    bool allowPrivateViews = false;
    bool allowRemoveProtection = false;
    int objectType = 8;

    // Length of the rights string.
    static constexpr int optionSetLength = 30;

    // Sets the 14 rights from ugOptionSet; a shorter text is first padded with "0" to 30
    // characters and kept padded. Any text decodes: a non-digit in position 1 reads as 0.
    void DecodeOptionSet();
    // The rights string of the current rights (ugOptionSet itself is not changed).
    QString BuildOptionSet() const;
    // The name; with bFixAndChar ampersands doubled for a caption.
    QString getTitleName(bool bFixAndChar) const;
    // The group's record right for an AccessActionCode: 0 read, 1 update, 2 create, 3 delete,
    // 4 set activity, 5 protect, 6 import, 7 export; false for any other code. isActive is not
    // consulted.
    bool CheckUserGroupAccessRight(int reqRight) const;
    // In one transaction: drops the group from the membership list of every loaded account,
    // deletes the group's access-right directives and its row (the built-in group's row,
    // globalConstants().adminGroupName, is kept). 1 done, else the status of the step that
    // failed, everything rolled back. The caches are not changed.
    int DeleteUserGroupFromDB();
};
