#pragma once

// Runs after every successful login: the remaining caches (option lists, groups, data menus),
// the global configuration with the user's preferences and online state, views, access rights,
// design objects and the user's reminders; then the global timer starts, the main window takes
// the program's name as its caption and tray text, the command bar redraws, and the main window
// counts as activated. The About window shows as the splash after the first login of the
// process when it is asked for; the backup at start runs for a local database file in that mode;
// after a new database the template gallery opens once.
void LoadSessionAfterLogin();
