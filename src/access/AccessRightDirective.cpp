/*
 * Loads, compares, saves and deletes access right directives as rows of one system table, which
 * each database operation looks up again by its code. A save passes through the right check, a
 * re-read of the row when modifying, and the duplicate search before its single insert or update.
 * The key fields must be set on the object beforehand, because both the search and the save take
 * them from there. Outcomes come back as status codes, and failures caught here are also traced.
 */
#include "access/AccessRightDirective.h"

#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <exception>

namespace {

// Passed to TraceProcedure as they stand on entry and negated on failure: a save traces 27403 when
// it starts and -27403 when it catches an exception.
enum : int {
    procRead = 27401,
    procFindDuplicate = 27402,
    procWrite = 27403,
    procDelete = 27404,
    procMayChange = 27405
};

constexpr int codeAccessRights = 12;
constexpr int taskCreate = 4;
constexpr int taskModify = 6;

// Takes the caller's number so that the trace shows which operation lacked the table. The result
// can be null, so callers test it before building a query.
dbTable *directiveTable(int procNo)
{
    dbTable *table = systemTableByCode(codeAccessRights);
    if (!table)
        TraceProcedure(-procNo, 91, __LINE__, QStringLiteral("The access rights table is not loaded."));
    return table;
}

int numberOf(const dbRecord &row, const char *column)
{
    return LeadingWholeNumber(NullToEmpty(row.columnValuesByName.value(QLatin1String(column))));
}

} // namespace

// The order must match the Permission enum, since one index picks both the element of perms and
// the column name. Swapping two names here would store one permission under another.
const QStringList &AccessRightDirective::permissionColumns()
{
    static const QStringList columns = {
        QStringLiteral("authPermSelect"),   QStringLiteral("authPermCreate"),  QStringLiteral("authPermUpdate"),
        QStringLiteral("authPermDelete"),   QStringLiteral("authPermActivate"), QStringLiteral("authPermProtect"),
        QStringLiteral("authPermImport"),   QStringLiteral("authPermExport")};
    return columns;
}

// Only level 2 passes. The message is shown here, so callers just return statusRefused without
// another one.
bool AccessRightDirective::MayChangeDirectives()
{
    TraceProcedure(procMayChange);
    if (currentUser().allowAuthControl == 2)
        return true;
    ShowMessageBox(QStringLiteral("Your user account may not change access right directives."), 2, 0,
                   QStringLiteral("Access Rights"), 2);
    return false;
}

// Fields are assigned only once a row has been fetched, so a missing row or a failed select leaves
// the object as it was.
int AccessRightDirective::Read(int directiveID)
{
    TraceProcedure(procRead);
    dbTable *table = directiveTable(procRead);
    if (!table)
        return statusDatabaseError;
    try {
        sqlQuery q;
        q.AddAllSelectableColumns(table);
        q.setWhereConditionByName(table, QStringLiteral("ID"), 1, directiveID, 1);
        // A result of 1 says only that the select ran; an empty result shows up below as a null
        // row.
        if (q.sqlSelect(table, 0, 0) != 1)
            return statusDatabaseError;
        const std::unique_ptr<dbRecord> row = q.sqlGetNextRow();
        if (!row)
            return 0;
        ID = row->ID;
        authAuthority = numberOf(*row, "authAuthority");
        authUserGroupID = numberOf(*row, "authUserGroupID");
        authUserID = numberOf(*row, "authUserID");
        authApplyToRecOwner = numberOf(*row, "authApplyToRecOwner");
        authObjectType = numberOf(*row, "authObjectType");
        authTableID = numberOf(*row, "authTableID");
        authColumnID = numberOf(*row, "authColumnID");
        authIsActive = numberOf(*row, "authIsActive");
        // The loop must come before fieldAccess, which is derived from perms. Select is tested
        // first, so a stored 0/1 also reads as 0.
        for (int i = 0; i < permissionCount; ++i)
            perms[size_t(i)] = numberOf(*row, permissionColumns().at(i).toLatin1().constData());
        // The stored pairs 0/0, 1/0 and 1/1 are Deny, Read and Write.
        fieldAccess = perms[permSelect] == 0 ? 0 : (perms[permUpdate] == 1 ? 2 : 1);
        return statusDone;
    } catch (const std::exception &e) {
        TraceProcedure(-procRead, 5, __LINE__, QString::fromLocal8Bit(e.what()));
        return statusUnexpected;
    }
}

int AccessRightDirective::FindDuplicate(int excludeID, int *existingID) const
{
    TraceProcedure(procFindDuplicate);
    // Cleared first, so that every status other than 1 leaves 0 behind. A null pointer is
    // accepted.
    if (existingID)
        *existingID = 0;
    dbTable *table = directiveTable(procFindDuplicate);
    if (!table)
        return statusDatabaseError;
    sqlQuery q;
    q.selFillColumnListByName(QStringLiteral("ID"), table);
    const std::pair<const char *, int> key[] = {
        {"authAuthority", authAuthority},   {"authUserGroupID", authUserGroupID}, {"authUserID", authUserID},
        {"authApplyToRecOwner", authApplyToRecOwner}, {"authObjectType", authObjectType},
        {"authTableID", authTableID},       {"authColumnID", authColumnID}};
    // All seven values must match, so unused identifiers have to be 0: a user directive still
    // carrying group 5 would miss its twin stored with group 0.
    for (const auto &[column, value] : key)
        q.setWhereConditionByName(table, QLatin1String(column), 1, value, 1);
    // Without this condition, modifying a directive with its key unchanged would report the row as
    // its own duplicate.
    q.setWhereConditionByName(table, QStringLiteral("ID"), 6, excludeID, 1);
    if (q.sqlSelect(table, 0, 0) != 1)
        return statusDatabaseError;
    const std::unique_ptr<dbRecord> row = q.sqlGetNextRow();
    if (!row)
        return 0;
    if (existingID)
        *existingID = row->ID;
    return 1;
}

int AccessRightDirective::Write(int task, int targetID, int *duplicateID)
{
    TraceProcedure(procWrite);
    if (duplicateID)
        *duplicateID = 0;
    // An unknown task is refused before the right check and, unlike the other refusals, without a
    // message.
    if (task != taskCreate && task != taskModify)
        return statusRefused;
    if (!MayChangeDirectives())
        return statusRefused;
    dbTable *table = directiveTable(procWrite);
    if (!table)
        return statusDatabaseError;
    try {
        if (task == taskModify) {
            // A directive deleted meanwhile is not written again by an update that finds no row.
            AccessRightDirective stored;
            // Reading into a separate object keeps the edited values of this one; only the status
            // is used.
            const int read = stored.Read(targetID);
            if (read == 0) {
                ShowMessageBox(QStringLiteral("This access right definition no longer exists: it has been deleted "
                                              "meanwhile.\r\nPlease close this window and create it anew."),
                               1, 0, QStringLiteral("Modify Access Right"), 2);
                return statusRefused;
            }
            if (read != statusDone)
                return read;
        }
        int existing = 0;
        // Changing row 12 to the key of row 30 returns 0 with 30 in duplicateID, and nothing is
        // written. An insert has no row to leave out and passes 0.
        const int duplicate = FindDuplicate(task == taskModify ? targetID : 0, &existing);
        if (duplicate == 1) {
            if (duplicateID)
                *duplicateID = existing;
            return 0;
        }
        if (duplicate != 0)
            return duplicate;

        sqlQuery q;
        q.defaultTable = table;
        q.insertUpdateSetColumnValByName(QStringLiteral("authIsActive"), authIsActive ? 1 : 0);
        q.insertUpdateSetColumnValByName(QStringLiteral("authAuthority"), authAuthority);
        q.insertUpdateSetColumnValByName(QStringLiteral("authUserGroupID"), authUserGroupID);
        q.insertUpdateSetColumnValByName(QStringLiteral("authUserID"), authUserID);
        q.insertUpdateSetColumnValByName(QStringLiteral("authApplyToRecOwner"), authApplyToRecOwner);
        q.insertUpdateSetColumnValByName(QStringLiteral("authObjectType"), authObjectType);
        q.insertUpdateSetColumnValByName(QStringLiteral("authTableID"), authTableID);
        q.insertUpdateSetColumnValByName(QStringLiteral("authColumnID"), authColumnID);
        // Any level other than 1 is saved as a field directive, from fieldAccess alone; perms is
        // then ignored.
        if (authObjectType == 1) {
            for (int i = 0; i < permissionCount; ++i)
                q.insertUpdateSetColumnValByName(permissionColumns().at(i), perms[size_t(i)] ? 1 : 0);
        } else {
            // Only select and update hold a field's access; the other six stay as they are.
            q.insertUpdateSetColumnValByName(QStringLiteral("authPermSelect"), fieldAccess >= 1 ? 1 : 0);
            // Read reverses this mapping: fieldAccess 1 is stored as 1/0 and comes back as 1.
            q.insertUpdateSetColumnValByName(QStringLiteral("authPermUpdate"), fieldAccess == 2 ? 1 : 0);
        }
        const int written = task == taskCreate ? q.sqlInsert(table) : q.sqlUpdateSingleRowByID(table, targetID);
        // ID changes only after success, so a failed insert does not leave the object with an
        // identifier it never got.
        if (written == statusDone)
            ID = task == taskCreate ? q.lastInsertedID() : targetID;
        return written == statusDone ? statusDone : statusDatabaseError;
    } catch (const std::exception &e) {
        // FindDuplicate has no handler of its own, so what it throws during a save ends here.
        TraceProcedure(-procWrite, 5, __LINE__, QString::fromLocal8Bit(e.what()));
        return statusUnexpected;
    }
}

int AccessRightDirective::Delete(int directiveID)
{
    TraceProcedure(procDelete);
    if (!MayChangeDirectives())
        return statusRefused;
    dbTable *table = directiveTable(procDelete);
    if (!table)
        return statusDatabaseError;
    sqlQuery q;
    return q.sqlDeleteSingleRowByID(table, directiveID) == statusDone ? statusDone : statusDatabaseError;
}
