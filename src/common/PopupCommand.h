#pragma once

#include <functional>

// The deferred pop-up command: a menu command asked for while another event runs is stored in
// one process-wide slot (the last request wins) and run from the main window's timer tick.
// Codes 1-49 run after 50 ms; 50 (the barcode operation) after 500 ms, each new request
// postponing it; 0 is the tick itself. Negative codes and codes above 50 are ignored.
void SchedulePopupCommand(int code);

// What the main window registers: the command executor, and its timer (start with an
// interval, restarting it when it already runs; stop).
struct PopupCommandHooks {
    std::function<void(int code)> execute;
    std::function<void(int intervalMs)> startTimer;
    std::function<void()> stopTimer;
};
void setPopupCommandHooks(const PopupCommandHooks &hooks);

// The code waiting in the slot (0 when none).
int pendingPopupCommand();
