#include "data/connection/ConnectionRoster.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
flock slotLock(short type, int slot)
{
    flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = slot;
    lock.l_len = 1;
    lock.l_pid = 0;  // required to be 0 for open-file-description locks
    return lock;
}
}

ConnectionRoster::~ConnectionRoster()
{
    leave();
}

QString ConnectionRoster::rosterPathFor(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ldb");
}

bool ConnectionRoster::join(const QString &databasePath)
{
    leave();
    const QByteArray path = QFile::encodeName(rosterPathFor(databasePath));
    // Whoever may open the database must be able to take a slot, so the roster gets the read
    // and write permissions of the database file (owner only when they cannot be read).
    mode_t mode = 0600;
    struct stat database = {};
    if (::stat(QFile::encodeName(databasePath).constData(), &database) == 0)
        mode = (database.st_mode & 0666) | 0600;
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    struct stat roster = {};
    if (::fstat(fd, &roster) == 0 && roster.st_uid == ::geteuid() && (roster.st_mode & 0777) != mode)
        (void)::fchmod(fd, mode);  // the creation mask may have narrowed it
    for (int slot = 0; slot < slotCount; ++slot) {
        flock lock = slotLock(F_WRLCK, slot);
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            m_fd = fd;
            return true;
        }
    }
    ::close(fd);
    return false;
}

void ConnectionRoster::leave()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

int ConnectionRoster::countHolders(const QString &databasePath)
{
    const QByteArray path = QFile::encodeName(rosterPathFor(databasePath));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int count = 0;
    for (int slot = 0; slot < slotCount; ++slot) {
        flock lock = slotLock(F_WRLCK, slot);
        if (::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
            ++count;
    }
    ::close(fd);
    return count;
}
