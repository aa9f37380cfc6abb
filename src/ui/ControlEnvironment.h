#pragma once

// Process-wide values the custom controls read besides the running flag (common/AppRunning.h).
// Start-up fills them (the task-list state, startup.ini [application] disableSubClassing, the
// current user's preference); tests set them directly.
struct ControlEnvironment {
    bool shownInTaskList = true;        // false while the main window rests in the tray
    bool disableSubClassing = false;    // startup.ini disableSubClassing = "1"
    bool prefMouseSensQuickTips = false; // the current user's autoFireQuickTips
};

ControlEnvironment &controlEnvironment();

// Controls prepare themselves (pictures, cursors, timers, hooks) only while this holds:
// the program runs (bAppRunning: not yet shut down) and is shown in the task list.
bool ControlsMayPrepare();

// Window hooks (wheel routing, mouse-leave) are made only while controls may prepare and
// disableSubClassing is off.
bool WindowHooksAllowed();
