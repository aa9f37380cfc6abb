#pragma once

// The two polls of the global tick that put what is due in front of the user through the
// notification pop-ups (notify/NotificationPopups): nothing opens while shutdown runs, while
// the main window is not activated or not enabled (a modal window is open), or while more than
// 15 windows are shown (hidden windows, menus and tool tips do not count). Without installed
// pop-ups nothing opens.

// Opens a pop-up for each due reminder of the due queue (userAlarmsByID), walking it in fire-
// time order: a reminder whose pop-up is open, or that is not active or has no fire time, is
// passed over; the walk stops at the first active reminder whose fire time lies after now.
void ShowDueReminders();

// Opens a pop-up for each unread inbox message of the current user above the last shown
// message identifier, in identifier order, and raises that identifier for every pop-up
// opened, so a message is shown once a run. 1 when there was nothing to do or the poll
// succeeded, else the status of the failed message query (which is not reported).
int ShowNewMessages();

// The highest identifier of a message whose pop-up was opened during this run; 0 at first.
int lastShownMessageID();
// Sets it (tests).
void setLastShownMessageID(int msgID);

// The connection the polls run on, as the global tick's gate asks for it: true when it is open.
// A connection that broke and could not be opened again by the statement that found it (a
// server restarting, a network outage) is opened again here, as the next statement of any other
// work would open it: at once, then, while it stays closed, after 3 seconds, doubling up to a
// minute between tries, so that an idle program gets its messages and reminders again without
// waiting on a server that is away. A connection closed on purpose (DisconnectDB) stays closed.
bool PollConnectionReady();
