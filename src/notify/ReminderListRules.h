#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class dbAlarm;

// The rules of the reminder list that need no window: which stored reminders each filter lists,
// the texts of a row, the states of the buttons and of the context menu, and the commands on
// the selected reminders.
class ReminderListRules
{
public:
    // The filters, in the order of the filter box.
    enum Filter { ActiveReminders = 0, CustomReminders = 1, DismissedOrDisabled = 2 };
    static QStringList filterTexts();

    // The reminders of the current user and of all users whose fire time lies less than a year
    // back or later: 0 active ones with a fire time (a field reminder only while its field has
    // reminders enabled), 1 active custom ones, both earliest first; 2 every other status with
    // a fire time, latest first. Read from the database, not the due queue; empty on failure.
    static std::vector<std::shared_ptr<dbAlarm>> ReadReminders(int filter);

    // The six column texts of a row: event, fire time (empty when none), status, recurrence,
    // event type ("Custom" or the catalog's name), description (a custom reminder's message on
    // one line, else the reminder's title).
    static QStringList rowTexts(dbAlarm &alarm);
    // "Active", "Disabled", "Dismissed", else empty.
    static QString statusText(int status);
    // "Every Day" for a weekly recurrence on all seven days; else by the period.
    static QString recurrenceText(int period, const QString &days);
    // The width of the two time columns, wider for 12-hour times.
    static int timeColumnWidth(bool twelveHour);

    // Edit needs exactly one selected row with a current row; Open Record also a field reminder.
    struct Buttons {
        bool edit = false;
        bool openRecord = false;
    };
    static Buttons listButtons(int selectedCount, const dbAlarm *current);

    // The context menu over the selected reminders: Activate with a disabled one, Dismiss with an
    // active one, Disable with one not disabled, Delete! unless a field reminder is selected.
    struct Menu {
        bool activate = false;
        bool dismiss = false;
        bool disable = false;
        bool remove = true;
    };
    static Menu contextMenu(const QList<dbAlarm *> &selected);

    // The commands on the selected reminders, in order: Activate (disabled ones become active and
    // are written, the fire time as it was), Dismiss (active ones, pop-up closed), Disable (those
    // not disabled, written, pop-up closed), Delete (custom ones only, no question).
    enum Command { Activate, Dismiss, Disable, Delete };
    static void Apply(Command command, const QList<dbAlarm *> &selected);
};
