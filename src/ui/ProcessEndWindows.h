#pragma once

// The windows still there when the program ends: the main window with its lists and record
// windows, the separate record windows and the pop-ups, each closed with its state saved.
// They are not taken apart one by one, which grew with a day's use: deletions still pending for
// them are taken back and the end of the process frees their memory at once; the application
// object takes down their native windows as it goes. Called once, at the end of the shutdown,
// when nothing runs on them any more.
void LeaveWindowsToProcessEnd();
