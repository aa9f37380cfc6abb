#pragma once

#include <QString>

// Starts Vespo, the background transfer program, for a direction unless it already runs there:
// taskType 1 upload ("/task:upload"), 2 download ("/task:download"). A running Vespo answers on
// its server of the direction; it is sent "run" again and nothing is started, so that it takes
// the task just queued even when its run had already read the queue for the last time. When the
// order finds its server gone (it was ending), or no Vespo runs, the program
// (programPath, by default "vespo" in the program's folder) is started detached, so that it
// outlives Quorvel, and is given the connection settings and the order to run through the
// command sender lblDDE(), which waits up to 10 s for it to listen. 1 running or started and
// told; -1 when it could not be started or told, and then the process just started is ended.
// Nothing is shown or traced on failure: the settings carry passwords.
int StartBackgroundTransfer(int taskType, const QString &programPath = QString());
