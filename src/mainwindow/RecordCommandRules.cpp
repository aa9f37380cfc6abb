/*
 * Stateless helpers for the record commands: they choose and order the fields to copy, build
 * message texts and fill in a new reminder. The caller shows the messages and keeps the alarm
 * object.
 */
#include "mainwindow/RecordCommandRules.h"

#include "notify/dbAlarm.h"
#include "schema/dbColumn.h"
#include "values/dateData.h"

#include <algorithm>

namespace {

constexpr int dataTypeActivity = 50;
constexpr int dataTypeBinary = 61;
constexpr int dateTimeType = 22;
constexpr int timeUnitHours = 4;
constexpr int timeUnitMinutes = 3;

} // namespace

// Filters first, then sorts by the place number: 1010 (page 1, index 10) comes before 2003 (page
// 2, index 3). Null fields are dropped.
QList<dbColumn *> RecordCommandRules::copyColumnsInFormOrder(const QList<std::pair<dbColumn *, int>> &places)
{
    QList<std::pair<dbColumn *, int>> kept;
    for (const auto &place : places) {
        const dbColumn *field = place.first;
        if (!field || field->dataType == dataTypeBinary || field->dataType == dataTypeActivity)
            continue;
        // Only display types 2 to 4 are copied.
        if (field->displayType < 2 || field->displayType > 4)
            continue;
        kept << place;
    }
    // The stable sort keeps fields with equal places in the order they were given.
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    QList<dbColumn *> ordered;
    for (const auto &place : std::as_const(kept))
        ordered << place.first;
    return ordered;
}

QString RecordCommandRules::deleteSelectedQuestion(int selectedCount)
{
    return QString::number(selectedCount) + QStringLiteral(" record(s) on current selection will be DELETED permanently!")
           + QLatin1Char('\n') + QStringLiteral("This action is irreversible, proceed?");
}

QString RecordCommandRules::deletedInformation(int deletedCount)
{
    return QString::number(deletedCount) + QStringLiteral(" record(s) deleted permanently from database");
}

// The texts are joined rather than filled into placeholders, so a % in a title stays as it is.
QString RecordCommandRules::deleteRecordQuestion(const QString &itemName, const QString &title)
{
    return QStringLiteral("The following record will be deleted permanently!\n\n")
           + QStringLiteral("Record Type: \"") + itemName + QStringLiteral("\"\n")
           + QStringLiteral("Record Title: \"") + title + QStringLiteral("\"\n\n")
           + QStringLiteral("This action is irreversible, are you sure?");
}

void RecordCommandRules::setUpFreeReminder(dbAlarm &alarm, int remindAt, int beforeValue, int userID)
{
    alarm.alrIsCustom = true;
    alarm.alrStatus = 1;
    dateData due;
    due.setDataType(dateTimeType);
    due.setDateTimeToNow(0);
    // One hour on, then the minutes cleared: 14:25 becomes 15:25 and then 15:00. Clearing the
    // minutes alone would give a time already past.
    due.Shift(1, timeUnitHours);
    due.dtMin = 0;
    const QString stored = due.GetDBDateTime();
    alarm.alrEventDateTime = stored;
    // Event and fire time start out equal; the lead time is only stored, not subtracted here.
    alarm.alrFireDateTime = stored;
    alarm.alrRemindAt = remindAt;
    alarm.alrBeforeVal = beforeValue;
    alarm.alrBeforeUnit = timeUnitMinutes;
    alarm.alrColumnID = 0;
    alarm.alrRecordID = 0;
    alarm.alrUserID = userID;
    alarm.alrRecurPeriod = 0;
}
