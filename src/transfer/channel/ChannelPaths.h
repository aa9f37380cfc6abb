#pragma once

#include <QString>

// Where the two programs find each other: the local sockets (one per application and topic)
// and the lock files live in "quorvel" inside the user's runtime folder.

// The folder of the programs' sockets and lock files, without a final "/": "quorvel" in the
// user's runtime folder, created with mode 0700 when missing. "" when it cannot be made or is
// refused: not a plain folder, owned by another user, or open to the group or to others (a
// folder of wider mode is never narrowed behind the owner's back). `error` says why.
QString ChannelRuntimeFolder(QString *error = nullptr);

// The socket path of an application's topic: the runtime folder, "/", the application, "-" and
// the topic ("vespohost-bgUploadTask"); "" when the runtime folder is refused.
QString ChannelServerPath(const QString &application, const QString &topic);

// Vespo's server of a direction: 1 upload ("vespohost-bgUploadTask"), 2 download
// ("vespohost-bgDownloadTask"); "" for any other direction.
QString VespoServerPath(int taskType);

// Quorvel's notice receiver ("Quorvel-QuorvelNotify").
QString QuorvelNotifyServerPath();
