#include "data/connection/SnapshotWriter.h"

#include "common/TextHelpers.h"
#include "data/connection/SqliteEngine.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// How many later seconds a snapshot tries when the name of its own second is taken.
constexpr int snapshotNameTries = 60;
const QString tableCountStatement = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table'");

// A path as a text literal, quoted by the program's one quoting rule.
QString sqlTextLiteral(const QString &text)
{
    return QLatin1Char('\'') + SqlQuote(text) + QLatin1Char('\'');
}

// Connection names of this process that no other writer uses, on any thread.
QString uniqueConnectionName(const QString &prefix, const char *role)
{
    static QAtomicInt counter;
    return prefix + QLatin1Char('-') + QLatin1String(role) + QLatin1Char('-') + QString::number(counter.fetchAndAddRelaxed(1));
}

// Gives `from` the name `to` only when no file has that name: 0, or the error number (EEXIST
// when the name is taken).
int renameIfFree(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without the flag: a second name is made only when it is free.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
}

// Copies the database open on db into target (a new or an empty file); "" or why not.
// *tables receives the number of tables of the database.
QString vacuumInto(QSqlDatabase &db, const QString &target, int *tables)
{
    QSqlQuery q(db);
    if (!q.exec(tableCountStatement) || !q.next())
        return q.lastError().text();
    *tables = q.value(0).toInt();
    q.finish();
    if (!q.exec(QStringLiteral("VACUUM INTO ") + sqlTextLiteral(target)))
        return q.lastError().text();
    return QString();
}

} // namespace

SnapshotWriter::SnapshotWriter(const QString &folder, int busyTimeoutMs, const QString &connectionPrefix)
    : m_folder(folder), m_busyTimeoutMs(busyTimeoutMs), m_connectionPrefix(connectionPrefix)
{
}

bool SnapshotWriter::syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void SnapshotWriter::removeWithJournal(const QString &path)
{
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path);
}

QString SnapshotWriter::partSuffix()
{
    return QStringLiteral(".part");
}

QString SnapshotWriter::toDigits(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyyMMddHHmmss"));
}

int SnapshotWriter::fail(const QString &why)
{
    m_error = why;
    return -1;
}

int SnapshotWriter::writeCopy(QSqlDatabase *open, const QString &source, const QString &target)
{
    QString error;
    int tables = -1;
    if (open) {
        error = vacuumInto(*open, target, &tables);
    } else {
        const QString name = uniqueConnectionName(m_connectionPrefix, "snapshot");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            SqliteEngine::openExistingFile(db, source, m_busyTimeoutMs, true);
            if (!db.open())
                error = db.lastError().text();
            else if (SqliteEngine::completeSession(db, &error))
                error = vacuumInto(db, target, &tables);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (error.isEmpty())
        error = checkCopy(target, tables);
    if (error.isEmpty() && !syncFile(target))
        error = QStringLiteral("Could not write ") + target;
    return error.isEmpty() ? 1 : fail(error);
}

QString SnapshotWriter::checkCopy(const QString &path, int expectedTables)
{
    const QString name = uniqueConnectionName(m_connectionPrefix, "check");
    QString verdict;
    int tables = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        SqliteEngine::openExistingFile(db, path, m_busyTimeoutMs, true);
        // The check reads the indexes in the order of their collations.
        QString unused;
        if (db.open() && SqliteEngine::completeSession(db, &unused)) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                verdict = q.value(0).toString();
            q.finish();
            if (q.exec(tableCountStatement) && q.next())
                tables = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (verdict != QLatin1String("ok"))
        return QStringLiteral("The copy %1 failed its integrity check").arg(path);
    if (tables != expectedTables || tables < 0)
        return QStringLiteral("The copy %1 does not hold every table").arg(path);
    return QString();
}

int SnapshotWriter::take(QSqlDatabase *open, const QString &sourcePath, const QDateTime &when)
{
    // The part file is named after the process: two snapshots of one process are written one
    // after the other.
    static QMutex oneAtATime;
    QMutexLocker hold(&oneAtATime);
    m_written.clear();
    QDir().mkpath(m_folder);
    const QString prefix = m_folder + QFileInfo(sourcePath).completeBaseName() + QLatin1Char('_');
    const QString part = prefix + toDigits(when) + QStringLiteral(".bak.") + QString::number(::getpid()) + partSuffix();
    removeWithJournal(part);
    if (writeCopy(open, sourcePath, part) != 1) {
        removeWithJournal(part);
        return -1;
    }
    // The name of the second, or the next free one when another snapshot has it.
    for (int i = 0; i < snapshotNameTries; ++i) {
        const QString name = prefix + toDigits(when.addSecs(i)) + QStringLiteral(".bak");
        const int error = renameIfFree(part, name);
        if (error == 0) {
            syncFile(m_folder);
            m_written = name;
            return 1;
        }
        if (error != EEXIST) {
            removeWithJournal(part);
            return fail(QStringLiteral("Could not rename %1: %2").arg(part, QString::fromLocal8Bit(std::strerror(error))));
        }
    }
    removeWithJournal(part);
    return fail(QStringLiteral("A snapshot of every second from %1 on exists already").arg(toDigits(when)));
}
