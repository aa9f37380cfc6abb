#pragma once

// The periodic work of the program, driven by the one-second global timer while the
// application runs. Each tick adds its step to the tick counter and, when the main window is
// activated and enabled (no modal window open) and the database connection is alive (a
// connection lost in an outage is opened again first, PollConnectionReady),
// runs the jobs of the counter with the mouse pointer left alone: with scheduled tasks on,
// due reminders on even counts (the tick ends there when shutdown began meanwhile), the
// reminder reload every 300th, the online state and new messages every 3rd, the periodic
// backup check every 10th (a local database file in periodic mode); then, always, a file that
// waits to be opened. A tick that starts while an earlier one is still inside its jobs (a
// pop-up lets events run) only counts. The counter is never reset during a run.
void GlobalTick(int step);

// The tick counter: 0 at program start, below 2147483647 after each tick that ran to its end.
int globalTickCounter();
// Sets the counter (tests).
void setGlobalTickCounter(int counter);
