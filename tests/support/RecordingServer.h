#pragma once

#include "transfer/channel/ddeServer.h"

#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

// A channel server on a thread of its own, standing in for the receiving program: it records
// every command text, so that the blocking sender on the test's thread can talk to it. An
// optional handler runs on the server's thread for each text before it is acknowledged (in the
// mode AfterHandler), e.g. to look at the database at that moment.
class RecordingServer : public QThread
{
public:
    using Handler = std::function<void(const QString &text)>;

    explicit RecordingServer(const QString &path,
                             ddeServer::AckMode mode = ddeServer::AckMode::AfterHandler,
                             Handler handler = {});
    ~RecordingServer() override;

    // Starts the thread and listens: the result of ddeServer::listen.
    int startListening();
    // Stops listening and ends the thread.
    void stop();

    QString path() const { return m_path; }
    // The texts received so far, in order.
    QStringList received();
    // The number of texts whose handler has returned.
    std::atomic<int> handled{0};

protected:
    void run() override;

private:
    QString m_path;
    ddeServer::AckMode m_mode;
    Handler m_handler;
    int m_listenResult = -1;
    QSemaphore m_ready;
    QMutex m_mutex;
    QStringList m_received;
};
