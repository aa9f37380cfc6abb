#pragma once

#include <QLocalSocket>
#include <QString>
#include <QStringList>

#include <memory>

// The sending end of the command channel, in place of a DDE client executing commands on a
// manual link: connects to a server's socket path (ChannelServerPath), refuses a server of any
// other user before the first frame, and sends command texts one at a time, each after the
// previous one was acknowledged. Blocking, as a DDE execute is. Statuses: 1 done, -1 failed.
// Nothing here logs a command text: they carry passwords.
class ddeSender
{
public:
    // How long one frame waits for its acknowledgement.
    static constexpr int defaultFrameTimeoutMs = 5000;
    // The pause between two connection attempts while a server is being waited for.
    static constexpr int retryIntervalMs = 100;
    // How long a sender waits for a program it has just started to listen (connectTo's limit).
    static constexpr int startRetryLimitMs = 10000;

    ddeSender();
    ~ddeSender();
    ddeSender(const ddeSender &) = delete;
    ddeSender &operator=(const ddeSender &) = delete;

    // True when a server of this user answers at the path: connects and disconnects again
    // without sending anything. busy (when given) tells a false apart: true when something
    // listens there but took no connection within the probe's wait (its queue of new
    // connections is full), which is a busy server, not a name left behind.
    static bool probe(const QString &serverPath, bool *busy = nullptr);
    // Connects a fresh sender, sends the texts and disconnects; 1 when every text was
    // acknowledged. No retry: a server that is not there costs no wait.
    static int execute(const QString &serverPath, const QStringList &texts);
    // True for a failed connection attempt worth repeating: the server is not there yet, or a
    // server that died left its name behind.
    static bool isWorthRetrying(QLocalSocket::LocalSocketError error);

    // Connects to the server; when it is not there (yet), tries again every retryIntervalMs
    // until retryLimitMs have passed (0: one attempt). A server of another user is refused.
    int connectTo(const QString &serverPath, int retryLimitMs = 0);
    bool isConnected() const;
    // Sends one text and waits for its acknowledgement.
    int send(const QString &text);
    // Sends the texts in order, each after the previous acknowledgement; stops at the first
    // failure (failedIndex() tells which text it was).
    int sendAll(const QStringList &texts);
    // Closes the connection; the server sees the link closed.
    void disconnectFrom();

    void setFrameTimeoutMs(int ms) { m_frameTimeoutMs = ms; }
    // Why the last call failed; never holds a command text.
    QString lastError() const { return m_error; }
    // The index in the last sendAll of the text that failed; -1 after a success.
    int failedIndex() const { return m_failedIndex; }

private:
    int attemptConnect(const QString &serverPath, bool *serverMissing);
    int fail(const QString &why);

    std::unique_ptr<QLocalSocket> m_socket;
    int m_frameTimeoutMs = defaultFrameTimeoutMs;
    int m_failedIndex = -1;
    QString m_error;
};
