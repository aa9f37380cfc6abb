/*
 * Drives a QLocalSocket with blocking waits, so the calling thread needs no event loop. connectTo
 * replaces any earlier connection and must succeed before send; sendAll repeats send and stops at
 * the first failure. A frame that fails in writing or acknowledgement closes the connection,
 * because a late acknowledgement could otherwise be taken for the next frame's, so the caller has
 * to connect again before sending more.
 */
#include "transfer/channel/ddeSender.h"

#include "transfer/channel/ChannelFrame.h"
#include "transfer/channel/ChannelPeer.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

namespace {

// How long a probe waits for a server to accept.
constexpr int probeTimeoutMs = 1000;

} // namespace

ddeSender::ddeSender() = default;

ddeSender::~ddeSender()
{
    disconnectFrom();
}

bool ddeSender::probe(const QString &serverPath, bool *busy)
{
    if (busy)
        *busy = false;
    if (serverPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverPath);
    if (!socket.waitForConnected(probeTimeoutMs)) {
        // A missing name or a refused connection leaves busy false; an attempt still pending when
        // the wait runs out sets it.
        if (busy) {
            *busy = socket.state() == QLocalSocket::ConnectingState
                    || socket.error() == QLocalSocket::SocketTimeoutError;
        }
        return false;
    }
    const bool sameUser = PeerIsSameUser(socket.socketDescriptor());
    socket.abort();
    return sameUser;
}

int ddeSender::execute(const QString &serverPath, const QStringList &texts)
{
    ddeSender sender;
    if (sender.connectTo(serverPath) != 1)
        return -1;
    const int result = sender.sendAll(texts);
    sender.disconnectFrom();
    return result;
}

bool ddeSender::isWorthRetrying(QLocalSocket::LocalSocketError error)
{
    return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
           || error == QLocalSocket::SocketTimeoutError;
}

int ddeSender::fail(const QString &why)
{
    m_error = why;
    return -1;
}

int ddeSender::attemptConnect(const QString &serverPath, bool *worthRetrying)
{
    *worthRetrying = false;
    m_socket = std::make_unique<QLocalSocket>();
    m_socket->connectToServer(serverPath);
    if (!m_socket->waitForConnected(m_frameTimeoutMs)) {
        *worthRetrying = isWorthRetrying(m_socket->error());
        // The text is copied out first because the reset destroys the socket that holds it.
        const QString why = m_socket->errorString();
        m_socket.reset();
        return fail(QStringLiteral("No connection to the server: ") + why);
    }
    // The frames carry the database password: a server of another user gets none of them.
    if (!PeerIsSameUser(m_socket->socketDescriptor())) {
        m_socket->abort();
        m_socket.reset();
        return fail(QStringLiteral("The server belongs to another user"));
    }
    m_error.clear();
    return 1;
}

int ddeSender::connectTo(const QString &serverPath, int retryLimitMs)
{
    disconnectFrom();
    if (serverPath.isEmpty())
        return fail(QStringLiteral("The runtime folder of the programs is refused"));
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        bool worthRetrying = false;
        if (attemptConnect(serverPath, &worthRetrying) == 1)
            return 1;
        // The pause counts against the limit before it is taken: with a limit of 250 and attempts
        // that fail at once, tries start at about 0, 100 and 200 ms, and the third is the last
        // since 200 + 100 > 250.
        if (!worthRetrying || clock.elapsed() + retryIntervalMs > retryLimitMs)
            return -1;
        QThread::msleep(retryIntervalMs);
    }
}

bool ddeSender::isConnected() const
{
    return m_socket && m_socket->state() == QLocalSocket::ConnectedState;
}

int ddeSender::send(const QString &text)
{
    if (!isConnected())
        return fail(QStringLiteral("Not connected to the server"));
    const QByteArray frame = ChannelFrame::encode(text);
    // Even an empty text encodes to a 4-byte header, so an empty frame can only mean a text that
    // is too long.
    if (frame.isEmpty())
        return fail(QStringLiteral("The command is longer than a frame may be"));
    QElapsedTimer clock;
    clock.start();
    // Writing and acknowledgement share one time budget: if the write takes 2000 of 5000 ms, 3000
    // remain for the answer. The floor of 0 matters because Qt takes a wait of -1 as no time
    // limit.
    auto remaining = [&] { return qMax<qint64>(0, m_frameTimeoutMs - clock.elapsed()); };
    auto broken = [&](const QString &why) {
        disconnectFrom();
        return fail(why);
    };
    if (m_socket->write(frame) != frame.size())
        return broken(QStringLiteral("The command could not be sent"));
    while (m_socket->bytesToWrite() > 0) {
        if (remaining() == 0 || !m_socket->waitForBytesWritten(int(remaining())))
            return broken(QStringLiteral("The command could not be sent"));
    }
    while (m_socket->bytesAvailable() < 1) {
        if (remaining() == 0 || !m_socket->waitForReadyRead(int(remaining())))
            return broken(QStringLiteral("The server did not acknowledge the command"));
    }
    char answer = 0;
    if (!m_socket->getChar(&answer) || answer != ChannelFrame::ack)
        return broken(QStringLiteral("The server did not acknowledge the command"));
    return 1;
}

int ddeSender::sendAll(const QStringList &texts)
{
    m_failedIndex = -1;
    for (int i = 0; i < texts.size(); ++i) {
        if (send(texts.at(i)) != 1) {
            m_failedIndex = i;
            return -1;
        }
    }
    return 1;
}

void ddeSender::disconnectFrom()
{
    if (!m_socket)
        return;
    if (m_socket->state() == QLocalSocket::ConnectedState) {
        m_socket->disconnectFromServer();
        // Bytes already written may still be on their way out; waiting up to 100 ms gives them
        // time before the socket is destroyed.
        if (m_socket->state() != QLocalSocket::UnconnectedState)
            m_socket->waitForDisconnected(100);
    }
    m_socket.reset();
}
