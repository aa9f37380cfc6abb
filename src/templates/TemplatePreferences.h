#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// The snapshot of the settings in force that a template document carries in its section
// "Preferences": the values taken from the operating system (System) and the program's own
// settings (User), each a key and its value as text, in the order the document lists them.
// Nothing reads the snapshot back; it documents the installation a template came from.
class TemplatePreferences
{
public:
    using Entry = std::pair<QString, QString>;

    // The 18 values of the locale, the screen's work area and the program version.
    static QList<Entry> systemValues();
    // The 43 values of the global preferences, the user-interface settings and the start-up
    // switches. A copy separator that is empty gives an empty value.
    static QList<Entry> userValues();

    // Whether the scheduled tasks are enabled (startup.ini EnableScheduledTasks); the start-up
    // code installs the source, without one they count as enabled.
    static void setScheduledTasksSource(std::function<bool()> source);
};
