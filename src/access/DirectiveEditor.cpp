/*
 * Holds the decision logic for editing one access-right directive: it builds the choice lists,
 * judges the current selection and turns the members into a row to store. The lists come from the
 * loaded schema and user caches, not from a fresh database read. LoadDirective fills the members
 * from a stored row; Candidate goes the other way and normalises them. Save sends that candidate
 * through SaveDirective and turns the status into a message, a question or a plain success. The
 * codes 8 and 7 for the authority and 1 and 2 for the level steer most branches.
 */
#include "access/DirectiveEditor.h"

#include "common/GlobalTables.h"
#include "common/ListCollation.h"
#include "common/MessageBox.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

#include <algorithm>

namespace {

enum : int { procLoadDirective = 27501, procSaveDirective = 27502, procFieldChoices = 27503, procSave = 27504 };

constexpr int relationshipType = 40;

QList<AccessChoice> sortedByText(QList<AccessChoice> rows)
{
    ListCollation::sortRows(rows, [](const AccessChoice &row) { return row.text; });
    return rows;
}

// Falls back to the given text when the code has no name or an empty one, so a choice is never
// shown blank.
QString kindName(int code, const char *fallback)
{
    const QString name = ObjectKindNames().value(code);
    return name.isEmpty() ? QString::fromLatin1(fallback) : name;
}

} // namespace

QList<AccessChoice> DirectiveEditor::AuthorityChoices()
{
    return {{kindName(8, "User Group"), 8}, {kindName(7, "User"), 7}};
}

QList<AccessChoice> DirectiveEditor::LevelChoices()
{
    return {{kindName(1, "Catalog"), 1}, {kindName(2, "Field"), 2}};
}

QList<AccessChoice> DirectiveEditor::GroupChoices()
{
    QList<AccessChoice> rows;
    for (const dbUserGroup *group : allUserGroupsByID())
        rows << AccessChoice{group->groupName, group->ID};
    return sortedByText(rows);
}

QList<AccessChoice> DirectiveEditor::UserChoices()
{
    QList<AccessChoice> rows;
    for (const dbUser *user : allUsersByID())
        rows << AccessChoice{user->realName, user->ID};
    return sortedByText(rows);
}

QList<AccessChoice> DirectiveEditor::CatalogChoices()
{
    QList<AccessChoice> rows;
    for (const dbTable *catalog : allTablesByID()) {
        // Only tables of type 1 are offered; the other loaded tables are passed over.
        if (catalog->tableType == 1)
            rows << AccessChoice{catalog->localTitleName, catalog->ID};
    }
    return sortedByText(rows);
}

QList<AccessChoice> DirectiveEditor::FieldChoices(int catalogID)
{
    TraceProcedure(procFieldChoices);
    QList<AccessChoice> rows;
    // The cache is keyed by the identifier as text, hence the conversion. An unknown identifier
    // yields null and so an empty list.
    const dbTable *catalog = allTablesByID().value(QString::number(catalogID));
    if (!catalog)
        return rows;
    for (const dbColumn *field : catalog->dbColsByID) {
        // Identifier, created and modified fields are never the object of a directive.
        if (field->columnType >= 0 && field->columnType <= 2)
            rows << AccessChoice{field->colLocalName, field->ID};
    }
    return sortedByText(rows);
}

// Example: authority 8, userGroupID 3, objectType 1 and tableID 12 are complete even with columnID
// 0; changing objectType to 2 makes them incomplete until a columnID above 0 is set.
bool DirectiveEditor::SelectionComplete() const
{
    if (authority == 8 && userGroupID <= 0)
        return false;
    if (authority == 7 && userID <= 0)
        return false;
    if (authority != 7 && authority != 8)
        return false;
    if (objectType != 1 && objectType != 2)
        return false;
    if (tableID <= 0)
        return false;
    return objectType != 2 || columnID > 0;
}

bool DirectiveEditor::CatalogHasOwnerField() const
{
    const dbTable *catalog = allTablesByID().value(QString::number(tableID));
    return catalog && catalog->recOwnerColumn;
}

bool DirectiveEditor::FieldIsRelationship() const
{
    // At catalog level columnID may still hold a field from an earlier choice, so it must not be
    // looked at.
    if (objectType != 2)
        return false;
    const dbColumn *field = allColumnsByID().value(QString::number(columnID));
    return field && field->dataType == relationshipType;
}

bool DirectiveEditor::OwnerBoxEnabled() const
{
    return SelectionComplete() && CatalogHasOwnerField() && !FieldIsRelationship();
}

// Parts of the key that do not belong to the chosen authority or level become 0, so leftovers of
// an earlier choice cannot reach the stored row. Example: authority 8 with userGroupID 3 and
// userID 9 gives group 3 and user 0.
AccessRightDirective DirectiveEditor::Candidate() const
{
    AccessRightDirective d;
    d.authAuthority = authority;
    d.authUserGroupID = authority == 8 ? std::max(userGroupID, 0) : 0;
    d.authUserID = authority == 7 ? std::max(userID, 0) : 0;
    d.authObjectType = objectType;
    d.authTableID = std::max(tableID, 0);
    d.authColumnID = objectType == 2 ? std::max(columnID, 0) : 0;
    // ownerChecked may stay true while the box is disabled; the flag is written only when both
    // hold.
    d.authApplyToRecOwner = ownerChecked && OwnerBoxEnabled() ? 1 : 0;
    d.authIsActive = isActive ? 1 : 0;
    for (size_t i = 0; i < perms.size(); ++i)
        d.perms[i] = perms[i] ? 1 : 0;
    // Forces the value into 0 to 2: a 5 becomes 2, a -1 becomes 0.
    d.fieldAccess = std::clamp(fieldAccess, 0, 2);
    return d;
}

// A mixed state counts as granted, so the first call clears all eight and a second one grants them
// all.
void DirectiveEditor::Toggle()
{
    const bool anyGranted = std::any_of(perms.cbegin(), perms.cend(), [](int p) { return p != 0; });
    perms.fill(anyGranted ? 0 : 1);
}

int DirectiveEditor::LoadDirective()
{
    TraceProcedure(procLoadDirective);
    // Read into a local first, so a failed read leaves the members as they were.
    AccessRightDirective stored;
    const int read = stored.Read(targetAccessRightID);
    if (read != statusDone)
        return read;
    authority = stored.authAuthority;
    userGroupID = stored.authUserGroupID;
    userID = stored.authUserID;
    isActive = stored.authIsActive != 0;
    ownerChecked = stored.authApplyToRecOwner != 0;
    objectType = stored.authObjectType;
    tableID = stored.authTableID;
    columnID = stored.authColumnID;
    // Takes only the part that belongs to the stored level; the member of the other level keeps
    // its value.
    if (objectType == 1) {
        for (size_t i = 0; i < perms.size(); ++i)
            perms[i] = stored.perms[i] == 1 ? 1 : 0;
    } else {
        fieldAccess = stored.fieldAccess;
    }
    return statusDone;
}

int DirectiveEditor::SaveDirective(int *existingID) const
{
    TraceProcedure(procSaveDirective);
    AccessRightDirective candidate = Candidate();
    return candidate.Write(currentTask, targetAccessRightID, existingID);
}

bool DirectiveEditor::Save(int *openARdefinitionID) const
{
    TraceProcedure(procSave);
    // Cleared first, so that after a return of true 0 means written and another value names the
    // definition to open.
    if (openARdefinitionID)
        *openARdefinitionID = 0;
    int existing = 0;
    const int result = SaveDirective(&existing);
    if (result == statusDone)
        return true;
    if (result == 0) {
        const int answer = ShowMessageBox(
            QStringLiteral("There is already an access right definition for the objects currently selected.\r\n"
                           "You may either load the existing access right definition or set a different target "
                           "object."),
            1, 5, QStringLiteral("Duplicate detection"), 0, false, false,
            {QStringLiteral("Open Existing Definition"), QStringLiteral("Cancel Save && Continue")});
        // Any answer but 7 keeps the window open with the selection unchanged.
        if (answer != 7)
            return false;
        if (openARdefinitionID)
            *openARdefinitionID = existing;
        return true;
    }
    if (result == statusRefused)
        return false;   // the writer has said why
    ShowMessageBox(QStringLiteral("Cannot create/update access right!\r\n\r\n") + lastErrorText(), 2, 0,
                   QStringLiteral("Database error"), 2);
    return false;
}
