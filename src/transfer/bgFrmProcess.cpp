#include "transfer/bgFrmProcess.h"

#include "transfer/bgModMain.h"
#include "transfer/channel/ChannelPaths.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace {

int idleLimitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QV_VESPO_IDLE_MS", &ok);
    return ok && ms > 0 ? ms : bgFrmProcess::defaultIdleLimitMs;
}

// How long a run waits after its last read of the queue before it reads the commands that
// arrived: 0, or the environment value QV_VESPO_HOLD_MS, which lets the tests send a command at
// that moment.
int holdMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QV_VESPO_HOLD_MS", &ok);
    return ok && ms > 0 ? ms : 0;
}

// A connection that has just arrived is taken on one pass of the event loop and its frames read
// on a later one: between two tasks a few passes (what is left waits for the next pause), at the
// end of a run a short while, since what is not read then is lost with the server.
constexpr int commandPasses = 3;
constexpr int endReadingMs = 150;

} // namespace

bgFrmProcess::bgFrmProcess(bgModMain &module, QObject *parent)
    : QObject(parent), m_module(module)
{
    for (QTimer *timer : {&timerAutoRun, &timerTest}) {
        timer->setSingleShot(true);
        timer->setInterval(100);
    }
    m_idleTimer.setSingleShot(true);
    connect(&timerAutoRun, &QTimer::timeout, this, &bgFrmProcess::OnAutoRun);
    connect(&timerTest, &QTimer::timeout, this, &bgFrmProcess::OnTest);
    connect(&m_idleTimer, &QTimer::timeout, this, &bgFrmProcess::Unload);
    // Each command is acknowledged when it has been handled, as a DDE execute returns.
    m_server.setAckMode(ddeServer::AckMode::AfterHandler);
    connect(&m_server, &ddeServer::commandReceived, this, &bgFrmProcess::OnLinkExecute);
}

bgFrmProcess::~bgFrmProcess()
{
    m_module.CloseTransferConnection();
}

int bgFrmProcess::Load()
{
    const int listened = m_server.listen(VespoServerPath(m_module.direction));
    if (listened == 1)
        m_idleTimer.start(idleLimitMs());
    return listened;
}

void bgFrmProcess::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    timerAutoRun.stop();
    timerTest.stop();
    m_idleTimer.stop();
    m_module.CloseTransferConnection();
    m_server.close();
    emit unloaded();
}

void bgFrmProcess::OnLinkExecute(const QString &command)
{
    switch (m_module.DispatchDdeCommand(command)) {
    case bgModMain::DdeCommand::Run:
        if (m_unloaded)
            break;
        if (m_running) {
            // A task may have been queued after the run's last read of the queue: the
            // acknowledgement promises one more run before the process ends.
            m_runAgain = true;
        } else if (!timerAutoRun.isActive()) {
            // A second "run" while armed changes nothing: the run to come reads the queue after it.
            m_idleTimer.stop();
            timerAutoRun.start();
        }
        break;
    case bgModMain::DdeCommand::Sleep:
        if (!timerTest.isActive())
            timerTest.start();
        break;
    case bgModMain::DdeCommand::Init:
    case bgModMain::DdeCommand::Ignored:
        break;
    }
}

void bgFrmProcess::ReadCommands(int forMs)
{
    for (int pass = 0; pass < commandPasses && !m_unloaded; ++pass)
        QCoreApplication::processEvents();
    if (forMs > 0 && !m_unloaded) {
        QEventLoop reading;
        QTimer::singleShot(forMs, &reading, &QEventLoop::quit);
        reading.exec();
    }
}

void bgFrmProcess::OnAutoRun()
{
    if (m_running || m_unloaded)
        return;
    m_running = true;
    m_module.betweenTasks = [this] { ReadCommands(); };
    // The commands are read after each task and after the last read of the queue; a "run"
    // acknowledged there is taken by one more run. Between the last such reading and the
    // server's close no command is acknowledged: a sender that meets the closing server gets
    // no acknowledgement and starts a new process, which finds this one's work finished.
    do {
        m_runAgain = false;
        if (m_module.direction == 1)
            m_module.RunUploadTasks();
        else if (m_module.direction == 2)
            m_module.RunDownloadTasks();
        if (const int hold = holdMs(); hold > 0)
            QThread::msleep(hold);
        ReadCommands(endReadingMs);
    } while (m_runAgain && !m_unloaded);
    m_module.betweenTasks = nullptr;
    m_running = false;
    Unload();
}

void bgFrmProcess::OnTest()
{
    // Holds the thread: commands sent meanwhile wait for their acknowledgement.
    QThread::sleep(sleepSeconds);
}
