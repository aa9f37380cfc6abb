#pragma once

// The loaders of the process-wide settings (common/GlobalConfig.h and the holders it names).

// Reads the global preferences, the KS_sysConfig rows of owner 0 (the first row of each key,
// exact case), each key with its default when it has no row; derives the numeric date pattern
// from the date order and the locale's date separator; then reloads the current user's
// preferences (whose message expiry defaults to the loaded msgUnreadExpireMin) and writes his
// online state. Runs after every login and around the preferences dialog. A failed read is
// reported and leaves every setting as it was.
void LoadGlobalConfig();

// Reads the user-interface values of the settings branch "Pref": dbBackupFolder (default the
// data root's "backup/" folder), toolbarButtonStyle (default 4) and showSplashOnStartUp
// (default on). Runs at start-up and around the preferences dialog.
void LoadRegistryPrefs();
