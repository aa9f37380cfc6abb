#pragma once

// The automatic backups of a local database file into the backup folder, by the backup mode
// held from the global configuration: "at start" backs up after a login, at most once a day for
// the database file and not sooner than 12 hours after its last backup; "periodic" backs up
// every dbAutoBackupInterval minutes while the program runs, the duty held by one user through
// the global preferences dbAutoBackupNextTime, dbAutoBackupLastTime and dbAutoBackupUserID and
// taken over by another user's program when the holder is late. Times are 14-digit numbers
// yyyymmddhhnnss of the clock. Failures are told to the user by a message box.

// After a login on a local database file in the mode "at start". The snapshot is written on a
// thread of its own while the user works; its end (the schedule, or the failure's message)
// follows on the user-interface thread. The database stays connected, whatever happened.
void RunBackupAtStart();
// Every 10th tick of the global timer on a local database file in the periodic mode. A failed
// backup is tried again after 30 minutes, remembered in memory only.
void RunAutoBackupTick();
