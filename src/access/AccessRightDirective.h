#pragma once

#include <QString>
#include <QStringList>

#include <array>

// One access-right directive: a row of KS_sysAccessRights (table code 12) that grants or denies
// the record permissions of one user group (authority 8) or one user (7) on one catalog (level
// 1) or one field (level 2), for the records of every owner or, with the owner flag, only for
// the records the user owns.
//
// The seven key columns (authority, group, user, owner flag, level, catalog, field) identify a
// directive: no two rows share them, active or not. Unused identifiers are written as 0, never
// left empty. At catalog level all eight permissions are written; at field level only select
// and update (Deny 0/0, Read 1/0, Write 1/1) and the other six keep what the row held.
//
// Write() is the one writer of whole rows and checks for itself that the current user may
// change access rights (management level 2); Delete() likewise. Status results: 1 done,
// 0 a duplicate exists (Write), -1 refused (said to the user), -3 a statement failed.
class AccessRightDirective
{
public:
    // The permissions in the order of the editor's frames and of the row's columns.
    enum Permission { permSelect, permCreate, permUpdate, permDelete, permActivate, permProtect, permImport,
                      permExport, permissionCount };

    int ID = 0;
    int authAuthority = 8;        // 8 a user group, 7 a user
    int authUserGroupID = 0;
    int authUserID = 0;
    int authApplyToRecOwner = 0;  // 1: only the records the user owns
    int authObjectType = 1;       // 1 a catalog, 2 a field
    int authTableID = 0;
    int authColumnID = 0;
    int authIsActive = 1;
    std::array<int, permissionCount> perms{};   // 0 deny, 1 grant (catalog level)
    int fieldAccess = 0;          // field level: 0 deny, 1 read, 2 write

    // The database names of the eight permission columns, in Permission order.
    static const QStringList &permissionColumns();

    // Reads the row of that identifier into this object (the field access from select and
    // update). 1 read, 0 no such row, -3 the read failed.
    int Read(int directiveID);
    // The identifier of another row (not excludeID) with the same seven key columns, in
    // *existingID. 1 one exists, 0 none, -3 the test failed.
    int FindDuplicate(int excludeID, int *existingID) const;
    // Inserts this directive (task 4) or rewrites the row targetID (task 6). Refused with a
    // message below management level 2 and, for a rewrite, when the row no longer exists; 0
    // with the duplicate's identifier when another row has the same key. A successful insert
    // sets ID to the new row's identifier.
    int Write(int task, int targetID, int *duplicateID);
    // Deletes one directive (management level 2 only, else refused with the message).
    static int Delete(int directiveID);

    // Whether the current user may change directives; says so when not.
    static bool MayChangeDirectives();
};
