#pragma once

// Process-wide values the custom controls read. Start-up fills them (the running flag, the
// task-list state, startup.ini [application] disableSubClassing, the current user's
// preference); tests set them directly.
struct ControlEnvironment {
    bool programRunning = false;        // between start-up and the beginning of shutdown
    bool shownInTaskList = true;        // false while the program runs hidden
    bool shutdownBegun = false;
    bool disableSubClassing = false;    // startup.ini disableSubClassing = "1"
    bool prefMouseSensQuickTips = false; // the current user's autoFireQuickTips
};

ControlEnvironment &controlEnvironment();

// Controls prepare themselves (pictures, cursors, timers, hooks) only while this holds:
// the program runs, has not begun to shut down, and is shown in the task list.
bool ControlsMayPrepare();

// Window hooks (wheel routing, mouse-leave) are made only while controls may prepare and
// disableSubClassing is off.
bool WindowHooksAllowed();
