#pragma once

#include <QString>
#include <QStringList>

// Starting the program when the user logs on, through an autostart desktop entry
// (~/.config/autostart/<valueName>.desktop).

// Writes the entry for `command` (the program's absolute path) followed by `arguments` (a
// command-line text, split as a shell would), with the program as its TryExec, so that the
// desktop skips the entry once the program is removed; an empty command removes the entry.
// 1, or -1 when the entry cannot be written or removed, the name is not a plain file name, or
// no Exec value can start the program (DesktopEntryExecValue).
int SetRunAtLogon(const QString &valueName, const QString &command, const QString &arguments);

// True when the entry of that name is there and the desktop runs it: not removed, neither
// hidden ("Hidden=true") nor switched off ("X-GNOME-Autostart-enabled=false") by the desktop's
// session settings, and its TryExec and the first word of its Exec name programs that exist.
bool IsRunAtLogonActive(const QString &valueName);

// The path of the autostart entry of that name.
QString runAtLogonEntryPath(const QString &valueName);

// The value of an Exec key that runs the program with these arguments: each argument quoted
// by the desktop-entry rules where it needs it, "%" doubled, backslashes escaped for the
// key file. A program whose path holds a "%" is started through /usr/bin/env, since the
// desktop's launchers look the first word up as written; empty when that path also holds a
// "=" (env would take it for a setting) or there is no program.
QString DesktopEntryExecValue(const QStringList &programAndArguments);
