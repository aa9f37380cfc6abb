#include "transfer/channel/ddeServer.h"

#include "transfer/channel/ChannelFrame.h"
#include "transfer/channel/ChannelPeer.h"
#include "transfer/channel/ddeSender.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>

namespace {

// How long listen() waits while another program checks the same name.
constexpr int nameLockTimeoutMs = 5000;

} // namespace

// What the server keeps of one open connection.
struct ddeServer::Connection {
    ChannelFrame frames;
    bool busy = false;  // a frame of this connection is being handled
};

ddeServer::ddeServer(QObject *parent)
    : QObject(parent)
{
}

ddeServer::~ddeServer()
{
    close();
}

int ddeServer::fail(const QString &why)
{
    m_error = why;
    return -1;
}

int ddeServer::listen(const QString &serverPath)
{
    close();
    if (serverPath.isEmpty())
        return fail(QStringLiteral("The runtime folder of the programs is refused"));
    // Two programs starting at once must not both find the name stale and take it in turn:
    // the check and the listen happen under a lock of that name.
    QLockFile nameLock(serverPath + QStringLiteral(".lock"));
    if (!nameLock.tryLock(nameLockTimeoutMs))
        return fail(QStringLiteral("The server name is locked by another program"));
    if (QFileInfo::exists(serverPath) || QFileInfo(serverPath).isSymLink()) {
        // A server too busy to take the probe is alive all the same.
        bool busy = false;
        if (ddeSender::probe(serverPath, &busy) || busy)
            return 0;
        // Nobody answers: a server that died left its name behind.
        QLocalServer::removeServer(serverPath);
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverPath))
        return fail(QStringLiteral("Cannot listen: ") + server->errorString());
    m_server = std::move(server);
    m_path = serverPath;
    m_error.clear();
    connect(m_server.get(), &QLocalServer::newConnection, this, &ddeServer::acceptConnections);
    return 1;
}

void ddeServer::close()
{
    const QList<QLocalSocket *> sockets = m_connections.keys();
    for (QLocalSocket *socket : sockets)
        dropConnection(socket);
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    m_path.clear();
}

bool ddeServer::isListening() const
{
    return m_server && m_server->isListening();
}

void ddeServer::acceptConnections()
{
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        // Commands of another user are never read: the connection is closed first.
        if (!PeerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connections.insert(socket, std::make_shared<Connection>());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrames(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { dropConnection(socket); });
        if (socket->bytesAvailable() > 0)
            readFrames(socket);
    }
}

void ddeServer::readFrames(QLocalSocket *socket)
{
    const std::shared_ptr<Connection> connection = m_connections.value(socket);
    // While a handler of this connection runs (it may open an event loop of its own), later
    // frames wait in the socket; the loop below takes them when the handler has returned.
    if (!connection || connection->busy)
        return;
    connection->busy = true;
    const QPointer<QLocalSocket> alive(socket);
    const QPointer<ddeServer> self(this);
    for (;;) {
        connection->frames.append(socket->readAll());
        QString text;
        const int taken = connection->frames.take(&text);
        if (taken < 0) {
            dropConnection(socket);
            return;
        }
        if (taken == 0)
            break;
        if (m_ackMode == AckMode::AtOnce) {
            socket->write(&ChannelFrame::ack, 1);
            socket->flush();
            QMetaObject::invokeMethod(
                this, [this, text] { emit commandReceived(text); }, Qt::QueuedConnection);
        } else {
            emit commandReceived(text);
            if (!self || !alive || !m_connections.contains(socket))
                return;
            socket->write(&ChannelFrame::ack, 1);
            socket->flush();
        }
    }
    connection->busy = false;
}

void ddeServer::dropConnection(QLocalSocket *socket)
{
    if (!m_connections.remove(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
