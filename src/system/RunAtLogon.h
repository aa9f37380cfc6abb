#pragma once

#include <QString>
#include <QStringList>

// Starting the program when the user logs on, through an autostart desktop entry
// (~/.config/autostart/<valueName>.desktop).

// Writes the entry for `command` followed by `arguments` (a command-line text, split as a
// shell would); an empty command removes the entry. 1, or -1 when the entry cannot be written
// or removed, or the name is not a plain file name.
int SetRunAtLogon(const QString &valueName, const QString &command, const QString &arguments);

// True when the entry of that name is there and the desktop runs it: not removed, and neither
// hidden ("Hidden=true") nor switched off ("X-GNOME-Autostart-enabled=false") by the desktop's
// session settings.
bool IsRunAtLogonActive(const QString &valueName);

// The path of the autostart entry of that name.
QString runAtLogonEntryPath(const QString &valueName);

// The value of an Exec key that runs the program with these arguments: each argument quoted
// by the desktop-entry rules where it needs it, "%" doubled, backslashes escaped for the
// key file.
QString DesktopEntryExecValue(const QStringList &programAndArguments);
