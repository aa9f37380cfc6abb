#pragma once

// The road from a closed database to a logged-on user, run at start and again whenever the
// database changes while the program runs (changed connection settings, a new database, a
// restore). Each run shows the main window not activated, starts with a fresh current user and
// closes the pop-ups; then each pass closes the connection, checks the database file, connects,
// upgrades an older database, loads the catalogs, fields and users and logs a user on: by the
// remembered name and password when both are remembered, else through the login window. A
// failure offers the recovery question, whose choices lead to the next pass; giving up runs the
// shutdown. A run ends with the loading after login, with the shutdown, or, when a run started
// from one of its dialogs (the restore of the connection dialog) has finished meanwhile, with
// nothing more to do.
void ConnectAndLogin();

// 1 when the database can be tried: a server database, or a local database file that exists or
// appears within one second. -1 when the file is missing: "Missing Database File" is shown,
// except in recover mode, where the answer comes at once without a message. The saved connection
// settings are read first (with the "/db:" switch).
int CheckDatabaseFile();

// Closes the connection, then in recover mode opens the restore page of the connection dialog
// once (recover mode ends) and returns 1. Otherwise asks the recovery question: "Connection
// Settings" and "Restore From Backup" open the connection dialog and give 1; "Create New
// Database" gives the result of making it (1 made, -1 failed); "Cancel && Exit" or closing the
// question gives -2; anything else 0.
int ShowConnectionFailureDialog();

// What follows when a reload of the users found the logged-on account inactive or deleted (every
// right is already withdrawn): from the event loop, the main window is deactivated, which closes
// every record list and record window without saving, the user reads why ("Logged Off"), and a
// new run of ConnectAndLogin brings the login window. Main installs it as the logon withdrawn
// hook.
void ReturnToLoginAfterWithdrawal();
