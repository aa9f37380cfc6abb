#include "notify/dbAlarm.h"

#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "notify/AlarmQueue.h"
#include "notify/NotificationPopups.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"

namespace {

enum : int {
    procPopUpIsOpen = 26102,
    procClosePopupWindow = 26103,
    procLoadFromDatabase = 26110,
    procLoadFromDataSet = 26111,
    procDeleteFromDatabase = 26113,
    procKill = 26114
};

constexpr int codeAlarms = 17;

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
    const qint64 fireTime = fireTimeNumber();
    return fireTime > 0 && fireTime <= now;
}

qint64 dbAlarm::fireTimeNumber() const
{
    bool ok = false;
    const qint64 fireTime = alrFireDateTime.trimmed().toLongLong(&ok);
    return ok && fireTime > 0 ? fireTime : 0;
}

void dbAlarm::ClosePopupWindow()
{
    TraceProcedure(procClosePopupWindow);
    if (NotificationPopups *popups = notificationPopups())
        popups->closeFirst(popupType, ID);
}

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
    ClosePopupWindow();
    userAlarmsByID().RemoveByKey(QString::number(ID));
    return result;
}

void dbAlarm::Kill()
{
    TraceProcedure(procKill);
}
