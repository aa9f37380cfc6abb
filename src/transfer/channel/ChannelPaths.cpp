/*
 * Builds the socket paths on top of one checked folder, which is created if need be and inspected
 * again each time a path is asked for. A refusal travels up as an empty string, so callers must
 * test for that before using a path. The reason is lost on the way, since ChannelServerPath asks
 * for the folder without an error pointer.
 */
#include "transfer/channel/ChannelPaths.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The folder exists as a plain folder of this user that nobody else may enter.
bool isPrivateFolder(const QByteArray &path, QString *error)
{
    struct stat info {};
    // lstat does not follow a symbolic link, so a link at this name fails the folder test below
    // even when it points to a real folder.
    if (::lstat(path.constData(), &info) != 0)
        return refuse(error, QStringLiteral("The runtime folder cannot be read"));
    if (!S_ISDIR(info.st_mode))
        return refuse(error, QStringLiteral("The runtime folder is not a folder"));
    if (info.st_uid != ::geteuid())
        return refuse(error, QStringLiteral("The runtime folder belongs to another user"));
    // 0077 masks the group and other bits: mode 0700 leaves 0 and passes, 0750 leaves 0050 and is
    // refused.
    if ((info.st_mode & 0077) != 0)
        return refuse(error, QStringLiteral("The runtime folder is open to other users"));
    return true;
}

} // namespace

QString ChannelRuntimeFolder(QString *error)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) {
        refuse(error, QStringLiteral("The user has no runtime folder"));
        return QString();
    }
    const QString folder = base + QStringLiteral("/quorvel");
    const QByteArray encoded = QFile::encodeName(folder);
    // EEXIST is not yet a success: it only leads on to the check below, which a folder just
    // created has to pass too.
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        refuse(error, QStringLiteral("The runtime folder cannot be created"));
        return QString();
    }
    if (!isPrivateFolder(encoded, error))
        return QString();
    if (error)
        error->clear();
    return folder;
}

QString ChannelServerPath(const QString &application, const QString &topic)
{
    const QString folder = ChannelRuntimeFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + application + QLatin1Char('-') + topic;
}

QString VespoServerPath(int taskType)
{
    switch (taskType) {
    case 1:
        return ChannelServerPath(QStringLiteral("vespohost"), QStringLiteral("bgUploadTask"));
    case 2:
        return ChannelServerPath(QStringLiteral("vespohost"), QStringLiteral("bgDownloadTask"));
    default:
        return QString();
    }
}

QString QuorvelNotifyServerPath()
{
    return ChannelServerPath(QStringLiteral("Quorvel"), QStringLiteral("QuorvelNotify"));
}
