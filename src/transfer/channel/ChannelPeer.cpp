/*
 * Asks the kernel for the credentials of a connected socket's peer and compares its user id with
 * this process's effective one; an unknown peer, -1, never counts as the same user.
 */
#include "transfer/channel/ChannelPeer.h"

#include <sys/socket.h>
#include <unistd.h>

qint64 PeerUserId(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return -1;
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof credentials)
        return -1;
    return qint64(credentials.uid);
}

bool PeerIsSameUser(qintptr socketDescriptor)
{
    const qint64 uid = PeerUserId(socketDescriptor);
    return uid >= 0 && uid == qint64(::geteuid());
}
