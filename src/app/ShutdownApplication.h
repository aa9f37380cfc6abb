#pragma once

// The one exit path of the program. Runs once (bShutdownBusy stops a second call at once):
// bAppRunning goes off for good, the global timer stops, the main window and then every other
// window unload (pop-ups told to stop first), the current user is written offline when the
// database is connected, the result cache is dropped, the connection closed, the last folders
// (only when not empty) and, when the main window was loaded, its placement saved in the branch
// "Pref", the current user released and the instance lock given up. Finally the event loop is
// asked to end with status 0; the process itself is not ended here.
void ShutdownApplication();

// True while the shutdown runs.
bool bShutdownBusy();

// True once the shutdown has begun in this process (it is never undone).
bool shutdownHasRun();
