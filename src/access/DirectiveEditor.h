#pragma once

#include "access/AccessRightDirective.h"

#include <QList>
#include <QString>

#include <array>

// One row of a choice list: the text shown and the identifier or code it carries.
struct AccessChoice {
    QString text;
    int id = 0;
};

// The choices and rules of the access-right directive editor, without its window: what each
// list offers, when the selection is complete, when "Apply to record owners only!" may be
// ticked, the toggle of the eight catalog permissions, and the save with its duplicate test.
// The window copies its controls' state into the members before asking.
class DirectiveEditor
{
public:
    int currentTask = 4;               // 4 create, 6 change targetAccessRightID
    int targetAccessRightID = 0;

    int authority = 8;                 // 8 user group, 7 user; 0 none chosen
    int userGroupID = 0;               // the chosen group (0 none)
    int userID = 0;                    // the chosen user (0 none)
    int objectType = 1;                // 1 catalog, 2 field; 0 none chosen
    int tableID = 0;
    int columnID = 0;
    bool isActive = true;
    bool ownerChecked = false;         // the check mark of "Apply to record owners only!"
    std::array<int, AccessRightDirective::permissionCount> perms{};   // 1 "Grant" on
    int fieldAccess = 0;               // 0 Deny, 1 Read, 2 Write

    // "User Group" (8), "User" (7).
    static QList<AccessChoice> AuthorityChoices();
    // "Catalog" (1), "Field" (2).
    static QList<AccessChoice> LevelChoices();
    // Every loaded group / user (active or not) / user catalog, sorted by the text shown.
    static QList<AccessChoice> GroupChoices();
    static QList<AccessChoice> UserChoices();
    static QList<AccessChoice> CatalogChoices();
    // The user, status, owner and computed fields of the catalog, sorted by name.
    static QList<AccessChoice> FieldChoices(int catalogID);

    // The authority's group or user, the catalog and, at field level, the field are chosen.
    bool SelectionComplete() const;
    // The chosen catalog has a record-owner field.
    bool CatalogHasOwnerField() const;
    // The chosen field is a relationship field (field level only).
    bool FieldIsRelationship() const;
    // "Apply to record owners only!" may be ticked: a complete selection, an owner field in the
    // catalog and no relationship field.
    bool OwnerBoxEnabled() const;
    // The row a save writes: the key from the choices (zeros where unused; the owner flag only
    // when the box is ticked and enabled) and the permissions of the level.
    AccessRightDirective Candidate() const;
    // Deny all eight when any is granted, else grant all eight.
    void Toggle();

    // Reads targetAccessRightID into the members. 1 read, 0 no such directive (the members stay),
    // -3 the read failed.
    int LoadDirective();
    // Writes the candidate (AccessRightDirective::Write). 1 written, 0 a duplicate (its
    // identifier in *existingID), -1 refused (already said), -3 a database error.
    int SaveDirective(int *existingID) const;
    // The editor's save: writes the candidate; for a duplicate asks whether to open the existing
    // definition ("Open Existing Definition": its identifier in *openARdefinitionID) or to go on
    // editing; a database error is reported with the last error text. True when the window
    // closes (written, or the existing definition is to be opened).
    bool Save(int *openARdefinitionID) const;
};
