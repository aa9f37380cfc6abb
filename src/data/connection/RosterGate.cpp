/*
 * Guards a database with a lock on one byte of its roster file, at offset slotCount: pass() takes
 * it shared, close() exclusive. Both poll in take() until the lock is granted or the wait runs
 * out; the descriptor in m_fd then holds it until release().
 */
#include "data/connection/RosterGate.h"

#include "data/connection/ConnectionRoster.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// How often a waiting process looks at the gate again.
constexpr int pollMs = 25;
}

RosterGate::~RosterGate()
{
    release();
}

bool RosterGate::pass(const QString &databasePath, int waitMs)
{
    return take(databasePath, false, waitMs);
}

bool RosterGate::close(const QString &databasePath, int waitMs)
{
    return take(databasePath, true, waitMs);
}

void RosterGate::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool RosterGate::take(const QString &databasePath, bool exclusive, int waitMs)
{
    // Drops the lock held so far, even if the new attempt then fails.
    release();
    const QByteArray path = QFile::encodeName(ConnectionRoster::rosterPathFor(databasePath));
    // The roster takes the permissions of the database file; see ConnectionRoster::join.
    mode_t mode = 0600;
    struct stat database = {};
    if (::stat(QFile::encodeName(databasePath).constData(), &database) == 0)
        mode = (database.st_mode & 0666) | 0600;
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
    // When the roster cannot be opened, pass() succeeds holding no lock, while close() fails.
    if (fd < 0)
        return !exclusive;
    flock lock = {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = ConnectionRoster::slotCount;
    lock.l_len = 1;
    lock.l_pid = 0;  // required to be 0 for open-file-description locks
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        flock attempt = lock;
        if (::fcntl(fd, F_OFD_SETLK, &attempt) == 0) {
            m_fd = fd;
            return true;
        }
        // Tested after the attempt, so a wait of 0 still tries once; 60 ms tries at about 0, 25,
        // 50 and 75.
        if (waited.elapsed() >= waitMs)
            break;
        QThread::msleep(pollMs);
    }
    ::close(fd);
    return false;
}
