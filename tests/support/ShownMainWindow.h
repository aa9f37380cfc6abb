#pragma once

#include "mainwindow/frmMain.h"
#include "system/Environment.h"

#include <memory>

namespace QvTest {

// The main window shown and arranged at the top left of the screen, in its normal state, at a
// size in twips.
inline std::unique_ptr<frmMain> shownWindow(int widthTwips = 19500, int heightTwips = 10500)
{
    EnvironmentValues &env = environmentValues();
    env.initFormPosX = 0;
    env.initFormPosY = 0;
    env.initFormWidth = widthTwips;
    env.initFormHeight = heightTwips;
    env.initFormMaximized = false;
    auto window = std::make_unique<frmMain>(false);
    window->ShowMainWindow();
    window->ArrangeMainWindow();
    return window;
}

} // namespace QvTest
