#include "transfer/bgFrmProcess.h"

#include "transfer/bgModMain.h"
#include "transfer/channel/ChannelPaths.h"

#include <QThread>

namespace {

int idleLimitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QV_VESPO_IDLE_MS", &ok);
    return ok && ms > 0 ? ms : bgFrmProcess::defaultIdleLimitMs;
}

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
        // One run per process: a second "run" while armed changes nothing.
        if (!m_ran && !timerAutoRun.isActive() && !m_unloaded) {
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

void bgFrmProcess::OnAutoRun()
{
    m_ran = true;
    if (m_module.direction == 1)
        m_module.RunUploadTasks();
    else if (m_module.direction == 2)
        m_module.RunDownloadTasks();
    Unload();
}

void bgFrmProcess::OnTest()
{
    // Holds the thread: commands sent meanwhile wait for their acknowledgement.
    QThread::sleep(sleepSeconds);
}
