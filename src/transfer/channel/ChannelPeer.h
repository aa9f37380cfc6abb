#pragma once

#include <QtGlobal>

// The user at the other end of a connected local socket, as the system reports it for the
// socket itself (not what the peer claims).

// The user id of the peer of a connected local socket; -1 when the system cannot tell.
qint64 PeerUserId(qintptr socketDescriptor);

// True when the peer runs as the same user as this process.
bool PeerIsSameUser(qintptr socketDescriptor);
