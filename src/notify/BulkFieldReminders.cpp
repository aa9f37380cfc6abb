/*
 * Makes, counts and deletes the reminders of one field across a whole catalog. Creation works in
 * two passes inside one transaction: a streamed select collects the qualifying records, then each
 * of them without a reminder gets one through FieldReminderUpdate::WriteNewReminder, the routine a
 * record save also uses. The database rows and the in-memory due queue have to agree, so a failed
 * creation reloads the queue and a successful deletion removes the field's entries from it.
 */
#include "notify/BulkFieldReminders.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbDatabase.h"
#include "data/query/StreamedRow.h"
#include "data/query/sqlQuery.h"
#include "notify/AlarmLookup.h"
#include "notify/AlarmQueue.h"
#include "notify/FieldReminderUpdate.h"
#include "notify/FieldReminderWriter.h"
#include "notify/dbAlarm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "values/dateData.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Numbers that identify each operation in the trace; a failure is traced under the negated number.
enum : int { procCreateAll = 2460, procCountAll = 2461, procDeleteAll = 2462 };
enum : int { codeAlarms = 17 };
constexpr int statusActive = 1;
constexpr int compEqual = 1, joinAnd = 1;

} // namespace

bool BulkFieldReminders::writerAvailable()
{
    return fieldReminderWriter() != nullptr;
}

BulkFieldReminders::CreateResult BulkFieldReminders::CreateAll(dbColumn &field, const dbColumn &settings)
{
    // A missing writer or catalog leaves status 0 with an empty error, while a transaction that
    // does not open also leaves 0 but fills the error.
    TraceProcedure(procCreateAll);
    CreateResult result;
    FieldReminderWriter *writer = fieldReminderWriter();
    dbTable *catalog = field.parentTable;
    if (!writer || !catalog)
        return result;
    // Declared outside the try block so that the failure branch after the catch can still roll it
    // back.
    TransactionScope transaction;
    if (!transaction.isOpen()) {
        result.error = lastErrorText();
        return result;
    }
    try {
        // The records are streamed; only those whose date qualifies are kept, since no other
        // statement may run while the select hands out its rows.
        std::vector<std::pair<int, QString>> dated;
        // A past date is acceptable for a recurring reminder, because the writer moves its event
        // on to the next occurrence.
        const bool recurs = settings.optRemRecurUnit > 0;
        sqlQuery select;
        select.selFillColumnListByName(QStringLiteral("ID"), catalog);
        select.selFillColumnList(&field);
        int idAt = -1;
        int valueAt = -1;
        int status = select.sqlSelectRows(catalog, [&](const StreamedRow &row) {
            // The column positions are looked up on the first row only and reused, as all rows of
            // one select share the same layout.
            if (idAt < 0) {
                idAt = row.position(QStringLiteral("ID"));
                valueAt = row.position(field.colDBname);
            }
            const QString value = row.text(valueAt).trimmed();
            dateData date;
            if (value.isEmpty() || !date.SetDateTimeFromDB(value, field.dataType))
                return;
            if (!recurs && FieldReminderUpdate::isPastForNewReminder(field, value))
                return;
            dated.emplace_back(row.wholeNumber(idAt), value);
        });
        // A failed select leaves its status here, so the loop stops at once, the commit is skipped
        // and the failure branch below runs.
        for (const auto &[recordID, value] : dated) {
            if (status != statusDone)
                break;
            // Only the existence of a reminder matters here; whatever the lookup loaded is
            // released at the end of the iteration.
            std::unique_ptr<dbAlarm> loaded;
            if (GetAlarmFor(&field, recordID, loaded))
                continue;
            status = FieldReminderUpdate::WriteNewReminder(*writer, field, settings, recordID, value,
                                                           settings.optRemRecurDays);
            if (status == statusDone)
                ++result.created;
        }
        // The commit's own result replaces the status, so a failed commit is cleaned up like a
        // failed write.
        if (status == statusDone)
            status = transaction.commit();
        result.status = status;
    } catch (const std::exception &ex) {
        TraceProcedure(-procCreateAll, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        result.status = statusUnexpected;
        result.error = QString::fromLocal8Bit(ex.what());
    }
    if (result.status != statusDone) {
        // The database's error text is fetched before the rollback and the queue reload run
        // further database work; a text already set by the catch is kept.
        if (result.error.isEmpty())
            result.error = lastErrorText();
        result.created = 0;
        transaction.rollback();
        // The writer queued reminders whose rows are gone.
        currentDatabase().ReloadUserAlarms(false);
    }
    return result;
}

BulkFieldReminders::Counts BulkFieldReminders::CountAll(const dbColumn &field)
{
    TraceProcedure(procCountAll);
    // Starting from -1 keeps a failed count distinguishable from a field that really has 0
    // reminders.
    Counts counts{-1, -1};
    dbTable *alarms = systemTableByCode(codeAlarms);
    if (!alarms)
        return counts;
    bool failed = false;
    sqlQuery all;
    all.setWhereConditionByName(alarms, QStringLiteral("alrColumnID"), compEqual, field.ID, joinAnd);
    const int allCount = all.sqlGetRowCount(alarms, &failed);
    if (!failed)
        counts.all = allCount;
    // Reset so that a failure of the first count does not discard the second.
    failed = false;
    sqlQuery active;
    active.setWhereConditionByName(alarms, QStringLiteral("alrColumnID"), compEqual, field.ID, joinAnd);
    active.setWhereConditionByName(alarms, QStringLiteral("alrStatus"), compEqual, statusActive, joinAnd);
    const int activeCount = active.sqlGetRowCount(alarms, &failed);
    if (!failed)
        counts.active = activeCount;
    return counts;
}

int BulkFieldReminders::DeleteAll(const dbColumn &field)
{
    TraceProcedure(procDeleteAll);
    dbTable *alarms = systemTableByCode(codeAlarms);
    if (!alarms) {
        TraceProcedure(-procDeleteAll, 91, __LINE__, QStringLiteral("The reminder table is not loaded"));
        return 0;
    }
    sqlQuery remove;
    remove.setWhereConditionByName(alarms, QStringLiteral("alrColumnID"), compEqual, field.ID, joinAnd);
    const int status = remove.sqlDelete(alarms);
    // Reminders whose rows could not be deleted stay queued: they still fire.
    if (status != statusDone)
        return status;
    // The matches are gathered in a separate list first, because removing entries from the
    // collection while iterating over it would disturb the loop.
    QList<dbAlarm *> queued;
    for (dbAlarm *alarm : userAlarmsByID()) {
        if (alarm && !alarm->alrIsCustom && alarm->alrColumnID == field.ID)
            queued.append(alarm);
    }
    for (dbAlarm *alarm : std::as_const(queued)) {
        // The pop-up is closed while the reminder is still queued; the key is the identifier's
        // decimal text, so reminder 42 is removed under "42".
        alarm->ClosePopupWindow();
        userAlarmsByID().RemoveByKey(QString::number(alarm->ID));
    }
    return status;
}
