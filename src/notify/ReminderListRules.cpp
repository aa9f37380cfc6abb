/*
 * Reads reminder rows from the reminder table into dbAlarm objects, turns them into display texts
 * and applies the user's commands to a selection. ReadReminders hands out shared pointers, while
 * contextMenu and Apply work on plain ones, so the caller must keep the list alive while it uses a
 * selection. The menu offers most commands as soon as one selected reminder qualifies, so Apply
 * tests each reminder again and passes over the others. The status conditions in these two methods
 * therefore have to change together.
 */
#include "notify/ReminderListRules.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "notify/dbAlarm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/dateData.h"

namespace {

enum : int { procReadReminders = 26150, procApply = 26151 };

constexpr int codeAlarms = 17;
constexpr int typeDateTime = 22;
constexpr int compEqual = 1, compGreater = 4, compNotEqual = 6;
constexpr int joinAnd = 1, joinOr = 2;
constexpr int statusActive = 1, statusDisabled = 4;

// Parses the digits as a full date-time whatever the event's type is; dataType only chooses how
// the result is shown. Digits that cannot be parsed give an empty text, so the cell stays blank.
QString formattedDigits(const QString &digits, int dataType)
{
    dateData value;
    value.setDataType(typeDateTime);
    if (!value.SetDateTimeFromDB(digits, typeDateTime))
        return QString();
    return value.GetFormattedDateTime(1, dataType);
}

} // namespace

QStringList ReminderListRules::filterTexts()
{
    return {QStringLiteral("Active Reminders"), QStringLiteral("Custom Reminders"), QStringLiteral("Dismissed/Disabled")};
}

std::vector<std::shared_ptr<dbAlarm>> ReminderListRules::ReadReminders(int filter)
{
    TraceProcedure(procReadReminders);
    std::vector<std::shared_ptr<dbAlarm>> listed;
    dbTable *alarms = systemTableByCode(codeAlarms);
    if (!alarms) {
        TraceProcedure(-procReadReminders, 91, __LINE__, QStringLiteral("The reminder table is not loaded"));
        return listed;
    }
    // The cut-off is the present moment moved back by one year: on 10 May 2024 at 09:00 it is 10
    // May 2023 at 09:00.
    dateData cutOff;
    cutOff.setDataType(typeDateTime);
    cutOff.setDateTimeToNow();
    cutOff.Shift(-1, 8);

    sqlQuery q;
    q.AddAllSelectableColumns(alarms);
    const QString status = QStringLiteral("alrStatus"), fireTime = QStringLiteral("alrFireTime");
    switch (filter) {
    case CustomReminders:
        q.setWhereConditionByName(alarms, status, compEqual, statusActive, joinAnd);
        q.setWhereConditionByName(alarms, QStringLiteral("alrType"), compEqual, 1, joinAnd);
        q.setSortParameterByName(alarms, fireTime, 1);
        break;
    case DismissedOrDisabled:
        q.setWhereConditionByName(alarms, status, compNotEqual, statusActive, joinAnd);
        q.setWhereConditionByName(alarms, fireTime, compGreater, 0, joinAnd);
        q.setSortParameterByName(alarms, fireTime, -1);
        break;
    // Active reminders and any filter value outside the enum share this branch.
    default:
        q.setWhereConditionByName(alarms, status, compEqual, statusActive, joinAnd);
        q.setWhereConditionByName(alarms, fireTime, compGreater, 0, joinAnd);
        q.setSortParameterByName(alarms, fireTime, 1);
        break;
    }
    // Both user conditions carry the OR join, because a reminder belongs in the list when it is
    // the current user's or when its user ID is 0, which means all users.
    q.setWhereConditionByName(alarms, QStringLiteral("alrUserID"), compEqual, currentUser().ID, joinOr);
    q.setWhereConditionByName(alarms, QStringLiteral("alrUserID"), compEqual, 0, joinOr);
    q.setWhereConditionByName(alarms, fireTime, compGreater, cutOff.GetDBDateTime(typeDateTime), joinAnd);
    // A failed select returns the same empty list as a select without matches, so the caller
    // cannot tell the two apart.
    if (q.sqlSelect(alarms) != statusDone)
        return listed;
    const std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
    while (rows && !rows->eofStatus) {
        auto alarm = std::make_shared<dbAlarm>();
        alarm->LoadFromDataSet(*rows);
        // The row is advanced before the field check below, because its continue would otherwise
        // return to the same row and the loop would not end.
        rows->moveNext();
        // Whether a field has reminders enabled is looked up in the loaded columns, not in the
        // query. A reminder without a column ID skips this check and is listed.
        if (filter == ActiveReminders && alarm->alrColumnID > 0) {
            const dbColumn *field = GetColumnByID(alarm->alrColumnID, false);
            if (!field || !field->optRemEnabled)
                continue;
        }
        listed.push_back(alarm);
    }
    return listed;
}

QStringList ReminderListRules::rowTexts(dbAlarm &alarm)
{
    // A custom reminder has no field to take a type from, so it counts as a date-time; a field
    // reminder whose type is 0 is shown the same way.
    const int eventType = alarm.alrIsCustom ? typeDateTime : alarm.dataType();
    QStringList texts;
    texts << formattedDigits(alarm.alrEventDateTime, eventType == 0 ? typeDateTime : eventType);
    texts << formattedDigits(alarm.alrFireDateTime, typeDateTime);
    texts << statusText(alarm.alrStatus);
    texts << recurrenceText(alarm.alrRecurPeriod, alarm.alrRecurDays);
    if (alarm.alrIsCustom) {
        QString oneLine = alarm.alrDescription;
        // The pair has to be replaced before the single line feed: "Call\r\nBob" becomes "Call
        // Bob", while the other order would leave the carriage return in the text.
        oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        texts << QStringLiteral("Custom") << oneLine;
    } else {
        const dbColumn *field = GetColumnByID(alarm.alrColumnID, false);
        // A field that is not loaded gives an empty catalog name instead of no entry, so that the
        // description stays in the sixth column.
        texts << (field && field->parentTable ? field->parentTable->localName : QString()) << alarm.alrRecordHeader();
    }
    return texts;
}

QString ReminderListRules::statusText(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral("Active");
    case 4:
        return QStringLiteral("Disabled");
    case 5:
        return QStringLiteral("Dismissed");
    default:
        return QString();
    }
}

QString ReminderListRules::recurrenceText(int period, const QString &days)
{
    // This test has to come before the switch, which would show period 6 as "Every Week" even with
    // all seven days set.
    if (period == 6 && days == QLatin1String("1111111"))
        return QStringLiteral("Every Day");
    switch (period) {
    case 0:
        return QStringLiteral("None");
    case 5:
        return QStringLiteral("Every Day");
    case 6:
        return QStringLiteral("Every Week");
    case 7:
        return QStringLiteral("Every Month");
    case 8:
        return QStringLiteral("Every Year");
    default:
        return QString();
    }
}

int ReminderListRules::timeColumnWidth(bool twelveHour)
{
    return twelveHour ? 2000 : 1700;
}

ReminderListRules::Buttons ReminderListRules::listButtons(int selectedCount, const dbAlarm *current)
{
    Buttons buttons;
    if (selectedCount == 1 && current) {
        buttons.edit = true;
        buttons.openRecord = !current->alrIsCustom;
    }
    return buttons;
}

ReminderListRules::Menu ReminderListRules::contextMenu(const QList<dbAlarm *> &selected)
{
    Menu menu;
    // Activate, Dismiss and Disable are switched on by one matching reminder, while a single field
    // reminder switches Delete off. An active field reminder with a disabled custom one gives the
    // first three but no Delete. An empty selection keeps the defaults of Menu.
    for (const dbAlarm *alarm : selected) {
        if (alarm->alrStatus == statusDisabled)
            menu.activate = true;
        if (alarm->alrStatus == statusActive)
            menu.dismiss = true;
        if (alarm->alrStatus != statusDisabled)
            menu.disable = true;
        if (!alarm->alrIsCustom)
            menu.remove = false;
    }
    return menu;
}

void ReminderListRules::Apply(Command command, const QList<dbAlarm *> &selected)
{
    TraceProcedure(procApply);
    for (dbAlarm *alarm : selected) {
        switch (command) {
        case Activate:
            if (alarm->alrStatus == statusDisabled) {
                alarm->alrStatus = statusActive;
                alarm->WriteToDatabase();
            }
            break;
        case Dismiss:
            if (alarm->alrStatus == statusActive) {
                alarm->Dismiss();
                alarm->ClosePopupWindow();
            }
            break;
        case Disable:
            // Dismissed reminders pass this test too, so they can be disabled as well as active
            // ones.
            if (alarm->alrStatus != statusDisabled) {
                alarm->alrStatus = statusDisabled;
                alarm->WriteToDatabase();
                alarm->ClosePopupWindow();
            }
            break;
        case Delete:
            // Field reminders in a mixed selection are passed over. The dbAlarm object itself
            // stays with its owner after its row is deleted.
            if (alarm->alrIsCustom)
                alarm->DeleteFromDatabase();
            break;
        }
    }
}
