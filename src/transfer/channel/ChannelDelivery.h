#pragma once

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

// The sending end of the command channel for a sender that must not wait: the same connection,
// peer check, frames and acknowledgements as ddeSender, driven by the event loop of the thread
// it lives on, so that the thread goes on while the receiver is busy. One delivery at a time:
// it connects (retrying while the server is not there, up to a limit), sends the texts in order,
// each after the previous one's acknowledgement, closes the connection and reports finished().
// A dropped delivery reports nothing and leaves no wait behind. Nothing here logs a command
// text: they carry passwords.
class ChannelDelivery : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Delivered,  // every text was acknowledged
        NoServer,   // nobody listens at the path (within the retry limit), or a server of
                    // another user does
        Broken      // a server is there but took no connection in time, or the connection
                    // ended (or a frame waited past its limit) before every text was
                    // acknowledged
    };
    Q_ENUM(Outcome)

    explicit ChannelDelivery(QObject *parent = nullptr);
    ~ChannelDelivery() override;
    ChannelDelivery(const ChannelDelivery &) = delete;
    ChannelDelivery &operator=(const ChannelDelivery &) = delete;

    // Begins a delivery on the next pass of the event loop, dropping one under way. The server
    // is tried again every ddeSender::retryIntervalMs while it is not there, until
    // connectRetryLimitMs have passed (0: one attempt). frameTimeoutMs bounds the wait for each
    // acknowledgement; 0 waits until the receiver acknowledges or the connection ends, however
    // long the receiver is busy.
    void start(const QString &serverPath, const QStringList &texts, int connectRetryLimitMs = 0,
               int frameTimeoutMs = 0);
    // Ends the delivery under way at once, without reporting it; a frame already written stays
    // with the receiver.
    void drop();
    bool isActive() const { return m_state != State::Idle; }
    // The texts written so far in this delivery (the last one written may still wait for its
    // acknowledgement).
    int written() const { return m_written; }
    // The texts acknowledged so far in this delivery.
    int acknowledged() const { return m_acknowledged; }

signals:
    void finished(ChannelDelivery::Outcome outcome);

private:
    enum class State { Idle, Waiting, Connecting, AwaitingAck };

    void attempt();
    void onTimer();
    void onConnected();
    void onError();
    void onReadyRead();
    void onDisconnected();
    void writeNext();
    void connectionFailed(QLocalSocket::LocalSocketError error);
    void finish(Outcome outcome);
    void releaseSocket(bool gracefully);

    QPointer<QLocalSocket> m_socket;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QString m_path;
    QStringList m_texts;
    int m_retryLimitMs = 0;
    int m_frameTimeoutMs = 0;
    int m_written = 0;
    int m_acknowledged = 0;
    State m_state = State::Idle;
};
