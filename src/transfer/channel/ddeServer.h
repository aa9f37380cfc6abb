#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

// The receiving end of the command channel between the two programs, in place of a DDE
// server of one application and topic. Listens on a local socket that only this user may
// reach, closes a connection of any other user before reading from it, reads framed command
// texts (ChannelFrame) and acknowledges each one. Nothing here logs a command text: they carry
// passwords.
class ddeServer : public QObject
{
    Q_OBJECT

public:
    // When a frame is acknowledged: after the handlers of commandReceived have returned (as a
    // DDE execute returns), or at once with the text handed on through a queued call, so that
    // a modal window on the receiving side never holds the sender.
    enum class AckMode { AfterHandler, AtOnce };

    explicit ddeServer(QObject *parent = nullptr);
    ~ddeServer() override;

    void setAckMode(AckMode mode) { m_ackMode = mode; }
    AckMode ackMode() const { return m_ackMode; }

    // Listens at the socket path (ChannelServerPath). 1 listening; 0 a live server of this user
    // already answers there (nothing is changed); -1 failure (lastError() says why). A name left
    // behind by a server that died is removed and taken over.
    int listen(const QString &serverPath);
    // Stops listening, closes every connection and removes the socket name.
    void close();
    bool isListening() const;
    QString serverPath() const { return m_path; }
    QString lastError() const { return m_error; }

signals:
    // One command text, as it was sent.
    void commandReceived(const QString &text);

private:
    struct Connection;

    void acceptConnections();
    void readFrames(QLocalSocket *socket);
    void dropConnection(QLocalSocket *socket);
    int fail(const QString &why);

    std::unique_ptr<QLocalServer> m_server;
    QHash<QLocalSocket *, std::shared_ptr<Connection>> m_connections;
    AckMode m_ackMode = AckMode::AfterHandler;
    QString m_path;
    QString m_error;
};
