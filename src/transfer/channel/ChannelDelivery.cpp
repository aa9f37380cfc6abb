#include "transfer/channel/ChannelDelivery.h"

#include "transfer/channel/ChannelFrame.h"
#include "transfer/channel/ChannelPeer.h"
#include "transfer/channel/ddeSender.h"

#include <QLocalSocket>

namespace {

// How long one connection attempt may take (a server whose queue of new connections is full
// takes none for a while): as long as the blocking sender waits for it.
constexpr int connectTimeoutMs = ddeSender::defaultFrameTimeoutMs;

} // namespace

ChannelDelivery::ChannelDelivery(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ChannelDelivery::onTimer);
}

ChannelDelivery::~ChannelDelivery()
{
    drop();
}

void ChannelDelivery::start(const QString &serverPath, const QStringList &texts, int connectRetryLimitMs,
                            int frameTimeoutMs)
{
    drop();
    m_path = serverPath;
    m_texts = texts;
    m_retryLimitMs = qMax(0, connectRetryLimitMs);
    m_frameTimeoutMs = qMax(0, frameTimeoutMs);
    m_clock.start();
    m_state = State::Waiting;
    m_timer.start(0);
}

void ChannelDelivery::drop()
{
    m_timer.stop();
    releaseSocket(false);
    m_texts.clear();   // the settings carry passwords: not kept past their delivery
    m_written = 0;
    m_acknowledged = 0;
    m_state = State::Idle;
}

void ChannelDelivery::onTimer()
{
    switch (m_state) {
    case State::Waiting:
        attempt();
        break;
    case State::Connecting:
        releaseSocket(false);
        connectionFailed(QLocalSocket::SocketTimeoutError);
        break;
    case State::AwaitingAck:
        finish(Outcome::Broken);
        break;
    case State::Idle:
        break;
    }
}

void ChannelDelivery::attempt()
{
    releaseSocket(false);
    if (m_path.isEmpty()) {
        finish(Outcome::NoServer);
        return;
    }
    m_state = State::Connecting;
    m_timer.start(connectTimeoutMs);
    auto *socket = new QLocalSocket(this);
    m_socket = socket;
    connect(socket, &QLocalSocket::connected, this, &ChannelDelivery::onConnected);
    connect(socket, &QLocalSocket::errorOccurred, this, &ChannelDelivery::onError);
    connect(socket, &QLocalSocket::readyRead, this, &ChannelDelivery::onReadyRead);
    connect(socket, &QLocalSocket::disconnected, this, &ChannelDelivery::onDisconnected);
    // The socket may report its connection or its failure before this call returns.
    socket->connectToServer(m_path);
}

void ChannelDelivery::onConnected()
{
    if (m_state != State::Connecting || !m_socket)
        return;
    // The frames carry the database password: a server of another user gets none of them.
    if (!PeerIsSameUser(m_socket->socketDescriptor())) {
        releaseSocket(false);
        finish(Outcome::NoServer);
        return;
    }
    writeNext();
}

void ChannelDelivery::writeNext()
{
    if (m_acknowledged == m_texts.size()) {
        finish(Outcome::Delivered);
        return;
    }
    const QByteArray frame = ChannelFrame::encode(m_texts.at(m_acknowledged));
    if (frame.isEmpty() || m_socket->write(frame) != frame.size()) {
        finish(Outcome::Broken);
        return;
    }
    m_socket->flush();
    ++m_written;
    m_state = State::AwaitingAck;
    if (m_frameTimeoutMs > 0)
        m_timer.start(m_frameTimeoutMs);
    else
        m_timer.stop();
}

void ChannelDelivery::onReadyRead()
{
    while (m_state == State::AwaitingAck && m_socket && m_socket->bytesAvailable() > 0) {
        char answer = 0;
        if (!m_socket->getChar(&answer) || answer != ChannelFrame::ack) {
            finish(Outcome::Broken);
            return;
        }
        ++m_acknowledged;
        writeNext();
    }
}

void ChannelDelivery::onError()
{
    if (!m_socket)
        return;
    if (m_state == State::Connecting) {
        const QLocalSocket::LocalSocketError error = m_socket->error();
        releaseSocket(true);
        connectionFailed(error);
    } else {
        onDisconnected();
    }
}

void ChannelDelivery::onDisconnected()
{
    if (m_state != State::AwaitingAck || !m_socket)
        return;
    // An acknowledgement that arrived just before the receiver closed still counts.
    onReadyRead();
    if (m_state == State::AwaitingAck)
        finish(Outcome::Broken);
}

void ChannelDelivery::connectionFailed(QLocalSocket::LocalSocketError error)
{
    if (ddeSender::isWorthRetrying(error) && m_clock.elapsed() + ddeSender::retryIntervalMs <= m_retryLimitMs) {
        m_state = State::Waiting;
        m_timer.start(ddeSender::retryIntervalMs);
        return;
    }
    // A server whose queue of new connections is full is there all the same: busy, not gone.
    finish(error == QLocalSocket::SocketTimeoutError ? Outcome::Broken : Outcome::NoServer);
}

void ChannelDelivery::finish(Outcome outcome)
{
    m_timer.stop();
    if (m_socket) {
        if (outcome == Outcome::Delivered) {
            QLocalSocket *socket = m_socket;
            m_socket = nullptr;
            socket->disconnect(this);
            socket->disconnectFromServer();
            socket->deleteLater();
        } else {
            releaseSocket(false);
        }
    }
    m_texts.clear();
    m_state = State::Idle;
    emit finished(outcome);
}

void ChannelDelivery::releaseSocket(bool alreadyClosed)
{
    if (!m_socket)
        return;
    QLocalSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    // A frame already written stays with the receiver: closing only ends this side.
    if (!alreadyClosed)
        socket->abort();
    socket->deleteLater();
}
