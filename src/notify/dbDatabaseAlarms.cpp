// The reminder load of dbDatabase: the current user's due queue.

#include "data/model/dbDatabase.h"

#include "common/AppRunning.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "notify/AlarmQueue.h"
#include "notify/dbAlarm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateTimeText.h"

#include <QStringList>

namespace {

enum : int { procReloadUserAlarms = 6174 };

constexpr int codeAlarms = 17;

// True when a reminder row of the current user or of every user changed at or after the moment
// given; a failed count is taken as no change and is not reported.
bool ownRemindersChangedSince(dbTable *alarms, qint64 since)
{
    sqlQuery count;
    count.bDisableErrorReporting = true;
    count.setWhereConditionByName(alarms, QStringLiteral("sysModifiedOn"), 5, QString::number(since), 1);
    count.setWhereConditionByName(alarms, QStringLiteral("alrUserID"), 1, currentUser().ID, 2);
    count.setWhereConditionByName(alarms, QStringLiteral("alrUserID"), 1, 0, 2);
    bool failed = false;
    const int changed = count.sqlGetRowCount(alarms, &failed);
    return !failed && changed > 0;
}

} // namespace

void dbDatabase::ReloadUserAlarms(bool bReloadOnDemand)
{
    TraceProcedure(procReloadUserAlarms);
    if (!bAppRunning())
        return;
    dbTable *alarms = systemTableByCode(codeAlarms);
    if (!alarms) {
        TraceProcedure(-procReloadUserAlarms, 91, __LINE__, QStringLiteral("The reminder table is not loaded"));
        return;
    }
    if (bReloadOnDemand && !ownRemindersChangedSince(alarms, lastAlarmReloadTime))
        return;

    // The reminders of the previous queue stay alive for whoever still holds them.
    for (dbAlarm *alarm : userAlarmsByID())
        alarm->Kill();
    userAlarmsByID().Clear();
    m_retired.insert(m_retired.end(), m_alarms.begin(), m_alarms.end());
    m_alarms.clear();

    sqlQuery q;
    q.AddAllSelectableColumns(alarms);
    q.setWhereConditionByName(alarms, QStringLiteral("alrStatus"), 1, 1, 1);
    q.setWhereConditionByName(alarms, QStringLiteral("alrFireTime"), 4, 0, 1);
    q.setWhereConditionByName(alarms, QStringLiteral("alrUserID"), 1, currentUser().ID, 2);
    q.setWhereConditionByName(alarms, QStringLiteral("alrUserID"), 1, 0, 2);
    q.setSortParameterByName(alarms, QStringLiteral("alrFireTime"), 1);
    if (q.sqlSelect(alarms) != statusDone)
        return;
    const std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
    QStringList skipped;
    while (rows && !rows->eofStatus) {
        auto alarm = std::make_shared<dbAlarm>();
        alarm->LoadFromDataSet(*rows);
        rows->moveNext();
        bool due = false;
        if (alarm->alrColumnID <= 0) {
            due = alarm->alrIsCustom;
        } else if (const dbColumn *field = allColumnsByID().value(QString::number(alarm->alrColumnID))) {
            due = field->optRemEnabled;
        } else {
            // A reminder of a field that is not loaded cannot be shown; the others still load.
            skipped << QStringLiteral("%1 (field %2)").arg(alarm->ID).arg(alarm->alrColumnID);
            continue;
        }
        if (!due)
            continue;
        m_alarms.push_back(alarm);
        userAlarmsByID().Add(alarm.get(), QString::number(alarm->ID));
    }
    if (!skipped.isEmpty())
        TraceProcedure(-procReloadUserAlarms, 5, __LINE__,
                       QStringLiteral("Reminders of fields that are not loaded were skipped: ")
                           + skipped.join(QStringLiteral(", ")));
    lastAlarmReloadTime = GetNowDBDateTime(22).toLongLong();
}
