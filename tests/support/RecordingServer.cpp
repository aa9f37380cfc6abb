/*
 * Runs a command server in the event loop of a separate thread and hands out the received texts
 * under a mutex. startListening() waits on a semaphore until run() has stored the result of
 * listening.
 */
#include "RecordingServer.h"

#include <QMutexLocker>

RecordingServer::RecordingServer(const QString &path, ddeServer::AckMode mode, Handler handler)
    : m_path(path), m_mode(mode), m_handler(std::move(handler))
{
}

RecordingServer::~RecordingServer()
{
    stop();
}

int RecordingServer::startListening()
{
    start();
    m_ready.acquire();
    return m_listenResult;
}

void RecordingServer::stop()
{
    if (isRunning()) {
        quit();
        wait();
    }
}

QStringList RecordingServer::received()
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

void RecordingServer::run()
{
    // Created inside run() so that it belongs to this thread and not to the creator's.
    ddeServer server;
    server.setAckMode(m_mode);
    QObject::connect(&server, &ddeServer::commandReceived, [this](const QString &text) {
        {
            // The lock ends before the handler runs, so a handler may call received() without
            // deadlock.
            QMutexLocker lock(&m_mutex);
            m_received << text;
        }
        if (m_handler)
            m_handler(text);
        ++handled;
    });
    m_listenResult = server.listen(m_path);
    m_ready.release();
    if (m_listenResult == 1)
        exec();
}
