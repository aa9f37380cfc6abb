/*
 * Holds one reminder in memory, moves it between its table row and its members, and keeps the due
 * queue in step with it. Dismissing and snoozing first change the members, with the time rules
 * taken from ReminderTiming, and then write the row; the write ends by putting the reminder in its
 * place in the queue, which is ordered by fire time. A new reminder must get its identifier from
 * the insert before that, because queue entries and pop-ups are found by it.
 */
#include "notify/dbAlarm.h"

#include "common/GlobalConfig.h"
#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "notify/AlarmQueue.h"
#include "notify/NotificationPopups.h"
#include "notify/ReminderTiming.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

namespace {

// A failure is traced under the negative of the method's number, so -26112 is a failed write.
enum : int {
    procDataType = 26101,
    procPopUpIsOpen = 26102,
    procClosePopupWindow = 26103,
    procGetCurrentEventDateTime = 26104,
    procRecordHeader = 26105,
    procDismiss = 26106,
    procSnooze = 26107,
    procRecalculate = 26108,
    procLoadFromDatabase = 26110,
    procLoadFromDataSet = 26111,
    procWriteToDatabase = 26112,
    procDeleteFromDatabase = 26113,
    procKill = 26114,
    procAdvance = 26115,
    procUpdateDueQueue = 26116
};

constexpr int codeAlarms = 17;
constexpr int typeDateTime = 22;
constexpr int displayAsText = 2;
constexpr int headerTitleValue = 4, headerFieldForTitle = 5;
constexpr int actionSelect = 0;
constexpr int statusActive = 1, statusDismissed = 5;

} // namespace

bool dbAlarm::PopUpIsOpen() const
{
    TraceProcedure(procPopUpIsOpen);
    const NotificationPopups *popups = notificationPopups();
    return popups && popups->isOpen(popupType, ID);
}

bool dbAlarm::IsDue(qint64 now) const
{
    if (alrStatus != 1)
        return false;
    // Digits ordered from year to second compare in time order, so a plain number test is enough;
    // a fire time equal to now is due.
    const qint64 fireTime = fireTimeNumber();
    return fireTime > 0 && fireTime <= now;
}

qint64 dbAlarm::fireTimeNumber() const
{
    bool ok = false;
    // Fourteen digits need 64 bits. Text with anything but a number in it fails as a whole, and a
    // negative number also counts as none.
    const qint64 fireTime = alrFireDateTime.trimmed().toLongLong(&ok);
    return ok && fireTime > 0 ? fireTime : 0;
}

int dbAlarm::dataType() const
{
    TraceProcedure(procDataType);
    if (alrColumnID <= 0)
        return typeDateTime;
    const dbColumn *field = GetColumnByID(alrColumnID, false);
    return field ? field->dataType : 0;
}

dateData dbAlarm::GetCurrentEventDateTime() const
{
    TraceProcedure(procGetCurrentEventDateTime);
    dateData event;
    event.setDataType(typeDateTime);
    event.SetDateTimeFromDB(alrEventDateTime, typeDateTime);
    return event;
}

// Builds the title in stages and gives an empty text as soon as one does not hold: the field, its
// table, a title column shown as text, a fitting title option, the access rights, the row. Only a
// finished, non-empty title is kept, and later calls return it at once.
QString dbAlarm::alrRecordHeader()
{
    TraceProcedure(procRecordHeader);
    if (alrIsCustom)
        return QString();
    if (!m_recordHeader.isEmpty())
        return m_recordHeader;
    try {
        dbColumn *field = GetColumnByID(alrColumnID, false);
        dbTable *catalog = field ? field->parentTable : nullptr;
        dbColumn *titleField = catalog ? catalog->primaryColumn : nullptr;
        if (!titleField || titleField->displayType != displayAsText)
            return m_recordHeader;
        const int headerType = field->optRemHeaderType;
        if (headerType != headerTitleValue && headerType != headerFieldForTitle)
            return m_recordHeader;
        // A reminder for all users must not show the title of a record its reader may not see.
        const dbDatabase &model = currentDatabase();
        // Both access checks take the record's owner, so it is looked up first, before the title
        // is read.
        const int ownerID = model.GetRecordOwnerID(catalog, alrRecordID);
        if (!model.checkRowAccessRight(catalog, actionSelect, ownerID)
            || model.checkColumnAccessRight(titleField, ownerID) == 0)
            return QString();
        sqlQuery q;
        q.selectNamedValues = true;
        q.AddAllSelectableColumns(catalog);
        const std::unique_ptr<dbRecord> row = q.sqlSelectSingleRowByID(catalog, alrRecordID);
        if (!row)
            return m_recordHeader;
        const QString titleValue = row->columnValuesByID.value(QString::number(titleField->ID)).toString();
        // For a field named Due date and the title Contract 12, option 4 gives "Contract 12" and
        // option 5 "Due date for Contract 12".
        m_recordHeader = headerType == headerTitleValue
                             ? titleValue
                             : field->colLocalName + QStringLiteral(" for ") + titleValue;
    } catch (...) {
        TraceProcedure(-procRecordHeader, 91, __LINE__, QStringLiteral("The reminder's title could not be read."));
    }
    return m_recordHeader;
}

void dbAlarm::setAlrRecordHeader(const QString &header)
{
    m_recordHeader = header;
}

void dbAlarm::ClosePopupWindow()
{
    TraceProcedure(procClosePopupWindow);
    if (NotificationPopups *popups = notificationPopups())
        popups->closeFirst(popupType, ID);
}

// Looks the row up by field and record together; the members are filled only once a row is found,
// so an answer of 0 leaves the reminder as it was.
int dbAlarm::LoadFromDatabase(const dbColumn *reqDataColumn, int reqRecordID)
{
    TraceProcedure(procLoadFromDatabase);
    dbTable *alarms = systemTableByCode(codeAlarms);
    if (!alarms || !reqDataColumn) {
        TraceProcedure(-procLoadFromDatabase, 91, __LINE__, QStringLiteral("No reminder table or no field"));
        return 0;
    }
    sqlQuery q;
    q.AddAllSelectableColumns(alarms);
    q.setWhereConditionByName(alarms, QStringLiteral("alrColumnID"), 1, reqDataColumn->ID, 1);
    q.setWhereConditionByName(alarms, QStringLiteral("alrRecordID"), 1, reqRecordID, 1);
    if (q.sqlSelect(alarms) != statusDone)
        return 0;
    const std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
    if (!rows || rows->recordCount < 1)
        return 0;
    LoadFromDataSet(*rows);
    return 1;
}

// Some column names differ from their members (alrType, alrEventTime, alrFireTime) and must match
// those in WriteToDatabase, or a stored value would not come back.
void dbAlarm::LoadFromDataSet(dbDataSet &qDataSet)
{
    TraceProcedure(procLoadFromDataSet);
    const auto number = [&](const char *column) {
        return LeadingWholeNumber(qDataSet.columnValueByName(QString::fromLatin1(column)));
    };
    const auto text = [&](const char *column) { return qDataSet.columnValueByName(QString::fromLatin1(column)); };
    ID = qDataSet.currentRowID();
    alrIsCustom = ParseBoolean(text("alrType"));
    alrStatus = number("alrStatus");
    alrUserID = number("alrUserID");
    alrEventDateTime = text("alrEventTime");
    alrFireDateTime = text("alrFireTime");
    alrRemindAt = number("alrRemindAt");
    alrBeforeVal = number("alrBeforeVal");
    alrBeforeUnit = number("alrBeforeUnit");
    alrColumnID = number("alrColumnID");
    alrRecordID = number("alrRecordID");
    alrDescription = text("alrDescription");
    alrRecurPeriod = number("alrRecurPeriod");
    alrRecurDays = text("alrRecurDays");
}

int dbAlarm::WriteToDatabase()
{
    TraceProcedure(procWriteToDatabase);
    dbTable *alarms = systemTableByCode(codeAlarms);
    if (!alarms) {
        TraceProcedure(-procWriteToDatabase, 91, __LINE__, QStringLiteral("The reminder table is not loaded"));
        return 0;
    }
    int result = 0;
    try {
        sqlQuery q;
        q.defaultTable = alarms;
        const auto set = [&](const char *column, const QVariant &value) {
            q.insertUpdateSetColumnValByName(QString::fromLatin1(column), value, alarms);
        };
        set("alrType", alrIsCustom ? 1 : 0);
        set("alrStatus", alrStatus);
        set("alrEventTime", alrEventDateTime);
        set("alrFireTime", alrFireDateTime);
        set("alrRemindAt", alrRemindAt);
        set("alrBeforeVal", alrBeforeVal);
        set("alrBeforeUnit", alrBeforeUnit);
        set("alrColumnID", alrColumnID);
        set("alrRecordID", alrRecordID);
        set("alrUserID", alrUserID);
        set("alrRecurPeriod", alrRecurPeriod);
        set("alrRecurDays", alrRecurDays);
        set("alrDescription", alrDescription);
        if (ID <= 0) {
            result = q.sqlInsert(alarms);
            // The identifier is taken over before the queue update below, which leaves out a
            // reminder without one, and it makes the next write an update.
            if (result == statusDone)
                ID = q.lastInsertedID();
        } else {
            result = q.sqlUpdateSingleRowByID(alarms, ID);
        }
    } catch (...) {
        TraceProcedure(-procWriteToDatabase, 91, __LINE__, QStringLiteral("The reminder could not be written."));
    }
    // Also after a failure: the queue follows the reminder as it stands in memory.
    UpdateDueQueue();
    return result;
}

void dbAlarm::RecalculateFirstFireTime()
{
    TraceProcedure(procRecalculate);
    ReminderTiming::RecalculateFirstFireTime(*this);
}

void dbAlarm::AdvanceToNextOccurrence()
{
    TraceProcedure(procAdvance);
    ReminderTiming::AdvanceToNextOccurrence(*this);
}

int dbAlarm::Dismiss()
{
    TraceProcedure(procDismiss);
    if (alrRecurPeriod != 0) {
        // Set before the step, because an invalid event makes the step dismiss the reminder; set
        // afterwards, it would make the reminder active again.
        alrStatus = statusActive;
        AdvanceToNextOccurrence();
    } else {
        alrStatus = statusDismissed;
    }
    return WriteToDatabase();
}

int dbAlarm::Snooze(int reqTimeVal, int reqTimeUnit, bool bRemindOnDayStart)
{
    Q_UNUSED(bRemindOnDayStart)
    TraceProcedure(procSnooze);
    alrFireDateTime = ReminderTiming::SnoozedFireTime(reqTimeVal, reqTimeUnit, globalConfig().workingHourStartsAt);
    // A lead unit of 0 makes RecalculateFirstFireTime return before it works out a fire time, so a
    // later recalculation keeps the snoozed one.
    alrBeforeUnit = 0;
    alrBeforeVal = 0;
    return WriteToDatabase();
}

// Removes the old entry first and inserts again, so a changed fire time or user takes effect. The
// status is not looked at: a dismissed reminder can hold an entry, and IsDue is what rules it out.
void dbAlarm::UpdateDueQueue()
{
    TraceProcedure(procUpdateDueQueue);
    KeyedCollection<dbAlarm *> &queue = userAlarmsByID();
    const QString key = QString::number(ID);
    // Must be asked before the removal, after which the key no longer leads to this object.
    const bool isQueued = queue.value(key) == this;
    queue.RemoveByKey(key);
    // The queue holds what the reminder load reads: the current user's reminders and those for
    // all users; a reminder without an identifier has no place in it.
    if (ID < 1 || (alrUserID != currentUser().ID && alrUserID != 0))
        return;
    dbAlarm *entry = isQueued ? this : KeepQueuedCopy(*this);
    const qint64 fireTime = fireTimeNumber();
    int position = 0;
    // With entries at 9:00, 10:00, 10:00 and 11:00, a reminder for 10:00 gets position 3, behind
    // its equals. One without a fire time counts as 0 and goes ahead of those that have one.
    while (position < queue.Count() && queue.at(position)->fireTimeNumber() <= fireTime)
        ++position;
    InsertIntoDueQueue(position, entry, key);
}

int dbAlarm::DeleteFromDatabase()
{
    TraceProcedure(procDeleteFromDatabase);
    // A reminder never stored has no row, no pop-up and no place in the queue; identifier 0
    // must not reach a statement.
    if (ID < 1)
        return statusDone;
    dbTable *alarms = systemTableByCode(codeAlarms);
    if (!alarms) {
        TraceProcedure(-procDeleteFromDatabase, 91, __LINE__, QStringLiteral("The reminder table is not loaded"));
        return 0;
    }
    sqlQuery q;
    const int result = q.sqlDeleteSingleRowByID(alarms, ID);
    // The pop-up and the queue entry are removed whatever status the delete gave.
    ClosePopupWindow();
    userAlarmsByID().RemoveByKey(QString::number(ID));
    return result;
}

void dbAlarm::Kill()
{
    TraceProcedure(procKill);
}
