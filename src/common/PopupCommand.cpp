#include "common/PopupCommand.h"

#include "common/Trace.h"

namespace {
constexpr int procSchedulePopupCommand = 60104;
constexpr int barcodeCommand = 50;
int slot = 0;
PopupCommandHooks hooks;
}

void setPopupCommandHooks(const PopupCommandHooks &newHooks)
{
    hooks = newHooks;
}

int pendingPopupCommand()
{
    return slot;
}

void SchedulePopupCommand(int code)
{
    TraceProcedure(procSchedulePopupCommand);
    try {
        if (code < 0 || code > barcodeCommand)
            return;
        if (code > 0) {
            slot = code;
            if (hooks.startTimer)
                hooks.startTimer(code == barcodeCommand ? 500 : 50);
            return;
        }
        // The tick: the timer stops and the slot is emptied before the command runs, so that
        // a failing command is not run again and a command asked for meanwhile is kept.
        if (hooks.stopTimer)
            hooks.stopTimer();
        const int command = slot;
        slot = 0;
        if (command != 0 && hooks.execute)
            hooks.execute(command);
    } catch (...) {
        TraceProcedure(-procSchedulePopupCommand, -1, __LINE__, QStringLiteral("The menu command failed"));
    }
}
