// dbDatabase: the resolution of the current user's access rights and the checks that read them.
//
// The rights fail closed: every right is first withdrawn, and only what the user's active groups
// and the directives that apply to them grant is given again. A directive that cannot be used
// (its catalog or field is not loaded, it names no object type the rights know) is left out,
// never taken as a grant; a failed directive query leaves the catalogs without record rights.

#include "data/model/dbDatabase.h"

#include "common/MousePointer.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/AccessRightsChangedHook.h"
#include "data/model/FieldReadRule.h"
#include "data/model/LoadReport.h"
#include "data/model/dbDataSet.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

enum : int {
    procApplyDirectives = 6161,
    procMergeGroupRights = 6162,
    procCheckRowAccessRight = 6163,
    procCheckColumnAccessRight = 6164,
    procGetImportExportRight = 6165,
    procReloadAccessRights = 6175
};

constexpr int codeAccessRights = 12;
constexpr int authorityUser = 7;
constexpr int authorityGroup = 8;

// The fifteen record flags of a catalog, any-user flags first; the owner flag of each action
// stands beside its any-user flag (create has none).
struct RecordFlag {
    bool dbTable::*anyUser;
    bool dbTable::*owner;      // nullptr for create
    const char *permission;    // the directive's column
};
constexpr RecordFlag recordFlags[] = {
    {&dbTable::authSelectAnyUser, &dbTable::authSelectOwner, "authPermSelect"},
    {&dbTable::authCreateAnyUser, nullptr, "authPermCreate"},
    {&dbTable::authUpdateAnyUser, &dbTable::authUpdateOwner, "authPermUpdate"},
    {&dbTable::authDeleteAnyUser, &dbTable::authDeleteOwner, "authPermDelete"},
    {&dbTable::authActivateAnyUser, &dbTable::authActivateOwner, "authPermActivate"},
    {&dbTable::authProtectAnyUser, &dbTable::authProtectOwner, "authPermProtect"},
    {&dbTable::authImportAnyUser, &dbTable::authImportOwner, "authPermImport"},
    {&dbTable::authExportAnyUser, &dbTable::authExportOwner, "authPermExport"},
};

// The kinds of field that carry rights of their own: user fields, the built-in status and
// owner fields, computed fields.
bool carriesRights(const dbColumn *field)
{
    return field && field->columnType >= 0 && field->columnType <= 2;
}

// The field levels that follow from a catalog's flags: none without select, read and write
// with select and update (or create, for the any-user level), else read.
int anyUserLevel(const dbTable &catalog)
{
    if (!catalog.authSelectAnyUser)
        return 0;
    return (catalog.authUpdateAnyUser || catalog.authCreateAnyUser) ? 2 : 1;
}
int ownerLevel(const dbTable &catalog)
{
    if (!catalog.authSelectOwner)
        return 0;
    return catalog.authUpdateOwner ? 2 : 1;
}

// Withdraws every right the resolution gives: the user's global rights, the record rights of
// user catalogs and of system catalogs with records, and the field levels down to what a field
// of its kind has without any group.
void clearAllRights()
{
    currentUser().ResetAuthRights();
    for (dbTable *catalog : allTablesByID()) {
        if (catalog->tableType == 1 || catalog->tableType == 2)
            catalog->ResetAuthRights();
    }
    for (dbColumn *field : allColumnsByID())
        field->ResetAuthRights();
}

// The user's active groups in the order of his membership list; a group listed twice comes
// twice, groups not loaded or inactive not at all.
QList<dbUserGroup *> activeGroupsOf(const dbUser &user)
{
    QList<dbUserGroup *> groups;
    for (const QString &item : user.userGroupMemberships.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        dbUserGroup *group = allUserGroupsByID().value(QString::number(LeadingWholeNumber(item)));
        if (group && group->isActive)
            groups << group;
    }
    return groups;
}

// One group's working copies of the catalogs and fields, keyed like the caches.
struct WorkingCopies {
    std::vector<std::unique_ptr<dbTable>> tableStore;
    std::vector<std::unique_ptr<dbColumn>> columnStore;
    KeyedCollection<dbTable *> tables;
    KeyedCollection<dbColumn *> columns;

    // Catalogs other than system tables with the group's record rights on both sets of flags;
    // fields that carry rights at the levels the group's rights give them.
    explicit WorkingCopies(const dbUserGroup &group)
    {
        const bool groupFlags[] = {group.recRead,     group.recCreate,  group.recUpdate, group.recDelete,
                                   group.recActivate, group.recProtect, group.recImport, group.recExport};
        tables.reserve(allTablesByID().Count());
        tableStore.reserve(size_t(allTablesByID().Count()));
        columns.reserve(allColumnsByID().Count());
        columnStore.reserve(size_t(allColumnsByID().Count()));
        for (const dbTable *real : allTablesByID()) {
            if (real->tableType == 3)
                continue;
            auto copy = std::make_unique<dbTable>();
            copy->ID = real->ID;
            copy->tableType = real->tableType;
            for (size_t i = 0; i < std::size(recordFlags); ++i) {
                copy.get()->*recordFlags[i].anyUser = groupFlags[i];
                if (recordFlags[i].owner)
                    copy.get()->*recordFlags[i].owner = groupFlags[i];
            }
            tables.Add(copy.get(), SqlDialect::wholeNumberText(copy->ID));
            tableStore.push_back(std::move(copy));
        }
        for (const dbColumn *real : allColumnsByID()) {
            if (!carriesRights(real))
                continue;
            auto copy = std::make_unique<dbColumn>();
            copy->ID = real->ID;
            copy->tableID = real->tableID;
            copy->columnType = real->columnType;
            copy->ResetAuthRights(group.recRead, group.recCreate, group.recUpdate);
            columns.Add(copy.get(), SqlDialect::wholeNumberText(copy->ID));
            columnStore.push_back(std::move(copy));
        }
    }
};

} // namespace

// What one resolution left out, reported once at its end.
struct dbDatabase::RightsResolution {
    LoadReport skipped{QStringLiteral("Access right directives left out (they grant nothing):")};
    QSet<int> skippedRows;

    void skip(int rowID, const QString &why)
    {
        if (!skippedRows.contains(rowID)) {
            skippedRows.insert(rowID);
            skipped.add(QStringLiteral("Directive %1: %2").arg(rowID).arg(why));
        }
    }
};

void dbDatabase::ReloadAccessRights()
{
    TraceProcedure(procReloadAccessRights);
    PushPopMousePointer(11);
    RightsResolution resolution;
    QString failure;
    clearAllRights();
    try {
        const QList<dbUserGroup *> groups = activeGroupsOf(currentUser());
        // The directives of the active groups and of the user, one cursor for every pass.
        std::unique_ptr<dbDataSet> directives;
        if (dbTable *table = systemTableByCode(codeAccessRights)) {
            sqlQuery q;
            q.AddAllSelectableColumns(table);
            for (const dbUserGroup *group : groups)
                q.setWhereConditionByName(table, QStringLiteral("authUserGroupID"), 1, group->ID, 2);
            q.setWhereConditionByName(table, QStringLiteral("authUserID"), 1, currentUser().ID, 2);
            q.setSortParameterByName(table, QStringLiteral("authAuthority"), -1);
            for (const char *key : {"authUserGroupID", "authUserID", "authTableID", "authObjectType", "authColumnID",
                                    "authApplyToRecOwner"})
                q.setSortParameterByName(table, QLatin1String(key), 1);
            if (q.sqlSelect(table, 0, 0) == 1)
                directives = q.getFullDataSet(0, -1);
            else
                failure = QStringLiteral("The access right directives could not be read; no catalog has record "
                                         "rights until they are read again.");
        } else {
            failure = QStringLiteral("The access rights table is not loaded; no catalog has record rights.");
        }

        dbUser &user = currentUser();
        for (const dbUserGroup *group : groups) {
            user.allowAuthControl = std::max(user.allowAuthControl, group->allowAuthControl);
            user.allowDBconfig = user.allowDBconfig || group->allowDBconfig;
            user.allowSysSettings = user.allowSysSettings || group->allowSysSettings;
            user.allowRemoveProtection = user.allowRemoveProtection || group->allowRemoveProtection;
            user.allowPublicViews = user.allowPublicViews || group->allowPublicViews;
            user.allowPrivateViews = user.allowPrivateViews || group->allowPrivateViews;
        }
        // Without the directives the record rights stay withdrawn: a deny could be among them.
        if (directives) {
            bool first = true;
            for (const dbUserGroup *group : groups) {
                WorkingCopies copies(*group);
                ApplyDirectives(*directives, copies.tables, copies.columns, group->ID, resolution);
                MergeGroupRights(copies.tables, copies.columns, !first);
                first = false;
            }
            ApplyDirectives(*directives, allTablesByID(), allColumnsByID(), 0, resolution);
        }
    } catch (...) {
        clearAllRights();
        failure = QStringLiteral("The access rights could not be resolved; every right has been withdrawn.");
    }
    RunAccessRightsChangedHook();
    PushPopMousePointer(-1);
    // Reported last: a report resets the mouse pointer.
    if (!failure.isEmpty())
        TraceProcedure(-procReloadAccessRights, 3, __LINE__, failure);
    resolution.skipped.report(procReloadAccessRights, __LINE__);
}

void dbDatabase::ApplyDirectives(dbDataSet &directives, const KeyedCollection<dbTable *> &tables,
                                 const KeyedCollection<dbColumn *> &columns, int groupID,
                                 RightsResolution &resolution)
{
    TraceProcedure(procApplyDirectives);
    const int userID = currentUser().ID;
    for (directives.moveFirst(); !directives.eofStatus; directives.moveNext()) {
        const auto text = [&](const char *column) { return directives.columnValueByName(QLatin1String(column)); };
        const auto number = [&](const char *column) { return LeadingWholeNumber(text(column)); };
        const auto granted = [&](const char *column) { return ParseBoolean(text(column)); };
        if (!granted("authIsActive"))
            continue;
        // The rows of this pass: the group's in a group pass; the user's own in the user pass.
        const int authority = number("authAuthority");
        const bool ofThisPass = groupID == 0
                                    ? (authority == authorityUser && number("authUserID") == userID)
                                    : (authority == authorityGroup && number("authUserGroupID") == groupID);
        if (!ofThisPass)
            continue;
        const int rowID = directives.currentRowID();
        const int objectType = number("authObjectType");
        if (objectType != 1 && objectType != 2)
            continue;
        // Only what the pass may change: catalogs other than system tables, fields that carry
        // rights. Anything else is left out, whatever the directive says.
        const int tableID = number("authTableID");
        dbTable *catalog = tables.value(SqlDialect::wholeNumberText(tableID));
        if (!catalog || catalog->tableType == 3) {
            resolution.skip(rowID, QStringLiteral("its catalog %1 is not loaded.").arg(tableID));
            continue;
        }
        const bool ownerOnly = granted("authApplyToRecOwner");
        if (objectType == 1) {
            if (!ownerOnly) {
                for (const RecordFlag &flag : recordFlags) {
                    catalog->*flag.anyUser = granted(flag.permission);
                    if (flag.owner)
                        catalog->*flag.owner = catalog->*flag.anyUser;
                }
            } else {
                for (const RecordFlag &flag : recordFlags) {
                    if (flag.owner)
                        catalog->*flag.owner = granted(flag.permission);
                }
            }
            // The catalog's fields take their levels from its flags again.
            for (dbColumn *field : columns) {
                if (!carriesRights(field) || field->tableID != catalog->ID)
                    continue;
                if (ownerOnly) {
                    field->authOwner = ownerLevel(*catalog);
                } else {
                    field->authAnyUser = anyUserLevel(*catalog);
                    field->authOwner = field->authAnyUser;
                }
            }
            continue;
        }
        const int columnID = number("authColumnID");
        dbColumn *field = columns.value(SqlDialect::wholeNumberText(columnID));
        if (!carriesRights(field)) {
            resolution.skip(rowID, QStringLiteral("its field %1 is not loaded or has no rights of its own.").arg(columnID));
            continue;
        }
        // Select gives read, update adds write; update without select is read only.
        const int level = (granted("authPermSelect") ? 1 : 0) + (granted("authPermUpdate") ? 1 : 0);
        if (!ownerOnly)
            field->authAnyUser = level;
        field->authOwner = level;
        // A relationship's counter field follows it (working copies have no data type).
        if (field->dataType == 40 && field->xRefCounterColumn) {
            field->xRefCounterColumn->authAnyUser = level;
            field->xRefCounterColumn->authOwner = level;
        }
    }
}

void dbDatabase::MergeGroupRights(const KeyedCollection<dbTable *> &tables, const KeyedCollection<dbColumn *> &columns,
                                  bool bMergeWithPrevious)
{
    TraceProcedure(procMergeGroupRights);
    for (const dbTable *copy : tables) {
        dbTable *real = GetTableByID(copy->ID, false);
        if (!real)
            continue;  // reported by the lookup
        for (const RecordFlag &flag : recordFlags) {
            real->*flag.anyUser = (bMergeWithPrevious && real->*flag.anyUser) || copy->*flag.anyUser;
            if (flag.owner)
                real->*flag.owner = (bMergeWithPrevious && real->*flag.owner) || copy->*flag.owner;
        }
    }
    for (const dbColumn *copy : columns) {
        dbColumn *real = GetColumnByID(copy->ID, false);
        if (!real)
            continue;
        real->authAnyUser = bMergeWithPrevious ? std::max(real->authAnyUser, copy->authAnyUser) : copy->authAnyUser;
        real->authOwner = bMergeWithPrevious ? std::max(real->authOwner, copy->authOwner) : copy->authOwner;
    }
}

bool dbDatabase::checkRowAccessRight(const dbTable *targetTable, int reqAction, int rowOwnerUserID) const
{
    TraceProcedure(procCheckRowAccessRight);
    if (!targetTable)
        return false;
    const bool owner = rowOwnerUserID == currentUser().ID;
    switch (reqAction) {
    case 0: return owner ? targetTable->authSelectOwner : targetTable->authSelectAnyUser;
    case 1: return owner ? targetTable->authUpdateOwner : targetTable->authUpdateAnyUser;
    case 2: return targetTable->authCreateAnyUser;
    case 3: return owner ? targetTable->authDeleteOwner : targetTable->authDeleteAnyUser;
    case 4: return owner ? targetTable->authActivateOwner : targetTable->authActivateAnyUser;
    case 5:
        if (!targetTable->optAllowProtection)
            return false;
        return owner ? targetTable->authProtectOwner : targetTable->authProtectAnyUser;
    case 6: return owner ? targetTable->authImportOwner : targetTable->authImportAnyUser;
    case 7: return owner ? targetTable->authExportOwner : targetTable->authExportAnyUser;
    default: return false;
    }
}

int dbDatabase::checkColumnAccessRight(const dbColumn *targetColumn, int rowOwnerUserID) const
{
    TraceProcedure(procCheckColumnAccessRight);
    // A computed field reads no more than the fields its formula reads allow.
    return FieldReadRule::level(targetColumn, rowOwnerUserID);
}

int dbDatabase::GetImportExportRight(const dbTable *targetTable, int reqAction) const
{
    TraceProcedure(procGetImportExportRight);
    if (!targetTable || (reqAction != 6 && reqAction != 7))
        return 0;
    // Import builds on update, export on select.
    const bool importing = reqAction == 6;
    const bool baseAnyUser = importing ? targetTable->authUpdateAnyUser : targetTable->authSelectAnyUser;
    const bool baseOwner = importing ? targetTable->authUpdateOwner : targetTable->authSelectOwner;
    const bool moveAnyUser = importing ? targetTable->authImportAnyUser : targetTable->authExportAnyUser;
    const bool moveOwner = importing ? targetTable->authImportOwner : targetTable->authExportOwner;
    // 1 own records, 2 other users' records, 3 both.
    return (baseOwner && moveOwner ? 1 : 0) + (baseAnyUser && moveAnyUser ? 2 : 0);
}
