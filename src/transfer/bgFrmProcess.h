#pragma once

#include "transfer/channel/ddeServer.h"

#include <QObject>
#include <QTimer>

class bgModMain;

// Vespo's process object, never shown: listens on its direction's server name (which marks the
// one instance of that direction), hands each command to the module, starts the run through
// timerAutoRun and ends the process after it. The run reads the commands that arrived after
// each task and after its last read of the queue; a "run" among them makes it run once more,
// so that a task Quorvel queued before its "run" was acknowledged is always taken. A process
// that gets no "run" within its idle limit of listening ends by itself, so that a start whose
// sender failed does not keep the direction blocked.
class bgFrmProcess : public QObject
{
    Q_OBJECT

public:
    // The idle limit; the environment value QV_VESPO_IDLE_MS (milliseconds) replaces it.
    static constexpr int defaultIdleLimitMs = 60000;
    // How long the diagnostic "SLEEP" holds the process.
    static constexpr int sleepSeconds = 3;

    explicit bgFrmProcess(bgModMain &module, QObject *parent = nullptr);
    ~bgFrmProcess() override;

    // Takes the server name of the module's direction: 1 listening, the process now waits for
    // commands; 0 another process of the direction answers there; -1 the name cannot be taken.
    int Load();
    // Closes the connection and the server and reports unloaded(); the process ends on it.
    void Unload();

    // One tick 100 ms after "run": the run (and the runs a "run" during it asks for).
    QTimer timerAutoRun;
    // One tick 100 ms after "SLEEP".
    QTimer timerTest;

signals:
    void unloaded();

private:
    void OnLinkExecute(const QString &command);
    void OnAutoRun();
    void OnTest();
    // Handles the commands that have arrived (a "run" among them asks for one more run), and
    // those that arrive within forMs.
    void ReadCommands(int forMs = 0);

    bgModMain &m_module;
    ddeServer m_server;
    QTimer m_idleTimer;
    bool m_running = false;   // the runs have begun and the server is still open
    bool m_runAgain = false;  // a "run" was acknowledged since the current run began
    bool m_unloaded = false;
};
