#pragma once

#include <QString>

// Starts Vespo, the background transfer program, for a direction unless it already runs there:
// taskType 1 upload ("/task:upload"), 2 download ("/task:download"). A running Vespo answers on
// its server of the direction; nothing is started and it is told to run again in the
// background (PendingTransferOrders), so that it takes the task just queued even when its run
// had already read the queue for the last time, and the caller never waits for a Vespo busy
// with a task; when its server is gone before it read the order, a fresh one is started there.
// When no Vespo runs, the program (programPath, by default "vespo" in the program's folder) is
// started detached, so that it outlives Quorvel, and is given the connection settings and the
// order to run in the background as well, once it listens (up to 10 s): the caller's window
// never waits for it. 1 running or started (the order on its way); -1 when it could not be
// started. A started program that never listens is ended, so that it does not hold the
// direction, and the next request starts afresh. Nothing is shown or traced on failure: the
// settings carry passwords.
int StartBackgroundTransfer(int taskType, const QString &programPath = QString());

// True while an order to run again is still on its way to the Vespo of the direction.
bool BackgroundTransferOrderPending(int taskType);

// Drops the orders still on their way, waiting for nothing; the program does so itself when its
// event loop ends. Their tasks stay queued for the next start.
void DropBackgroundTransferOrders();
