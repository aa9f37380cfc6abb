#pragma once

#include "app/PeriodicWindows.h"

// The windows as the periodic work sees them in the windowed program: the loaded main window
// (frmMain), Qt's modal window and the list of top-level windows. Qt does not disable the
// windows under a modal one, so an open modal window counts as a disabled main window. Every
// menu of the program is a hidden top-level window of its own, as are dialogs kept for later:
// only the windows a user sees count.
class ShellPeriodicWindows : public PeriodicWindows
{
public:
    bool mainWindowEnabled() const override;
    bool mainWindowActivated() const override;
    int shownWindowCount() const override;
};
