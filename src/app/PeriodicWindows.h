#pragma once

// What the periodic work asks of the windows: whether the main window may be worked behind
// (enabled, with no modal window open over any window), whether it is prepared for the
// logged-on user (frmMain.isActivated), and how many windows are shown. The windowed program
// installs its side; tests install their own. Without one the main window counts as neither
// enabled nor activated, so no periodic work runs.
class PeriodicWindows
{
public:
    virtual ~PeriodicWindows() = default;
    // The main window is loaded and enabled, and no modal window is open.
    virtual bool mainWindowEnabled() const = 0;
    // frmMain.isActivated.
    virtual bool mainWindowActivated() const = 0;
    // The program's own windows on the screen, shown pop-ups included: hidden windows, menus and
    // tool tips do not count.
    virtual int shownWindowCount() const = 0;
};

// The installed windows, or nullptr.
PeriodicWindows *periodicWindows();
// Installs the windows (not owned); nullptr removes them.
void setPeriodicWindows(PeriodicWindows *windows);

// Both tests of the gate of the periodic work: the main window is activated and enabled.
bool mainWindowReadyForPeriodicWork();
