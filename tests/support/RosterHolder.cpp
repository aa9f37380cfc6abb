/*
 * Forks a child that locks one byte of the roster file and keeps it until told to end, with one
 * pipe for each direction. The constructor waits for the child's report, so holding() is settled
 * when it returns. A second release() does nothing.
 */
#include "RosterHolder.h"

#include "data/connection/ConnectionRoster.h"

#include <QFile>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

RosterHolder::RosterHolder(const QString &databasePath)
{
    // Computed before the fork, because the child may not allocate.
    const QByteArray roster = QFile::encodeName(ConnectionRoster::rosterPathFor(databasePath));
    int ready[2], release[2];
    if (::pipe(ready) != 0)
        return;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    m_child = ::fork();
    if (m_child == 0) {
        // Only system calls in the child: it takes the first free slot and waits.
        const int fd = ::open(roster.constData(), O_RDWR | O_CREAT, 0600);
        char ok = 0;
        // Slot n is the byte at offset n. The lock call fails at once instead of waiting, so with
        // byte 0 taken the child tries byte 1.
        for (int slot = 0; fd >= 0 && slot < ConnectionRoster::slotCount && !ok; ++slot) {
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = slot;
            lock.l_len = 1;
            ok = ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 1 : 0;
        }
        (void)!::write(ready[1], &ok, 1);
        char done;
        (void)!::read(release[0], &done, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    m_release = release[1];
    char ok = 0;
    if (m_child > 0 && ::read(ready[0], &ok, 1) == 1)
        m_holding = ok == 1;
    ::close(ready[0]);
}

RosterHolder::~RosterHolder()
{
    release();
}

void RosterHolder::release()
{
    if (m_release >= 0) {
        (void)!::write(m_release, "x", 1);
        ::close(m_release);
        m_release = -1;
    }
    // The lock goes when the child exits, so after this wait the slot is free.
    if (m_child > 0) {
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }
    m_holding = false;
}
