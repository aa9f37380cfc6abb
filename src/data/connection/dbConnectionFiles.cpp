// The members of dbConnection that work on the local database file as a file: snapshot
// backups and their pruning, compaction, and what an interrupted compaction left behind.

#include "data/connection/dbConnection.h"

#include "common/Clock.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/RosterGate.h"
#include "data/connection/SqlErrorLog.h"
#include "data/connection/SqliteEngine.h"
#include "system/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : int {
    procCreateBackup = 4111,
    procCleanupBackups = 4112,
    procThinOut = 4113,
    procCompact = 4114,
};

// What a snapshot is written as until it has been checked: "<snapshot name>.<pid>.part".
const QString partSuffix = QStringLiteral(".part");
// A part file of a live process younger than this may still be written (by a process of another
// machine, say, whose process number means nothing here).
constexpr int partFileGraceSeconds = 600;
// How many later seconds a snapshot tries when the name of its own second is taken.
constexpr int snapshotNameTries = 60;
// How long a compaction waits for processes that are just opening the database.
constexpr int gateCloseWaitMs = 2000;
const QString tableCountStatement = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table'");

QString uniqueCode32()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

// A path as a text literal, quoted by the program's one quoting rule.
QString sqlTextLiteral(const QString &text)
{
    return QLatin1Char('\'') + SqlQuote(text) + QLatin1Char('\'');
}

// Snapshot names: "<base>_<14 digits>.bak", compared without regard to case.
const QRegularExpression &snapshotPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(.+)_(\\d{14})\\.bak$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Part files of snapshots and their journals: "<snapshot>.<pid>.part" (or "<snapshot>.part",
// as earlier versions wrote them), with "-journal" after either.
const QRegularExpression &partPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(.+_\\d{14}\\.bak)(?:\\.(\\d+))?\\.part(?:-journal)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Date-time digits are handled as plain calendar values, without time-zone shifts.
QDateTime fromDigits(const QString &digits)
{
    QDateTime value = QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss"));
    value.setTimeSpec(Qt::UTC);
    return value;
}

QString toDigits(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QDateTime nowPlain()
{
    const QDateTime now = currentClock().now();
    return QDateTime(now.date(), now.time(), Qt::UTC);
}

// Forces a file's (or folder's) contents to the disk; false when it cannot be opened.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void removeWithJournal(const QString &path)
{
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path);
}

// True when both paths name one and the same file.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first = {}, second = {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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

// True when the part file of process `pid` may still be written: its process runs, or the file
// is younger than the grace time.
bool partMayBeWritten(const QFileInfo &file, const QString &pid)
{
    if (file.lastModified().toUTC() < QDateTime::currentDateTimeUtc().addSecs(-partFileGraceSeconds))
        return false;
    if (pid.isEmpty())
        return true;
    bool numeric = false;
    const qint64 number = pid.toLongLong(&numeric);
    if (!numeric || number <= 0 || number > 0x7fffffff)
        return true;
    return ::kill(pid_t(number), 0) == 0 || errno != ESRCH;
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

// ---- snapshots -----------------------------------------------------------------------------

int dbConnection::writeCopy(QSqlDatabase *open, const QString &source, const QString &target)
{
    QString error;
    int tables = -1;
    if (open) {
        error = vacuumInto(*open, target, &tables);
    } else {
        const QString name = m_connName + QStringLiteral("-snapshot");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            SqliteEngine::openExistingFile(db, source, m_busyTimeoutMs, true);
            error = db.open() ? vacuumInto(db, target, &tables) : db.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (error.isEmpty())
        error = checkDatabaseCopy(target, tables);
    if (error.isEmpty() && !syncFile(target))
        error = QStringLiteral("Could not write ") + target;
    if (!error.isEmpty()) {
        setLastErrorText(error);
        return -1;
    }
    return 1;
}

QString dbConnection::checkDatabaseCopy(const QString &path, int expectedTables)
{
    const QString name = m_connName + QStringLiteral("-check");
    QString verdict;
    int tables = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        SqliteEngine::openExistingFile(db, path, m_busyTimeoutMs, true);
        if (db.open()) {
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

int dbConnection::takeSnapshot(QSqlDatabase *open, const QString &sourcePath)
{
    const QString folder = dbBackupFolder();
    QDir().mkpath(folder);
    const QString prefix = folder + QFileInfo(sourcePath).completeBaseName() + QLatin1Char('_');
    const QDateTime when = nowPlain();
    // The copy is written under a name of this process and checked before it takes a snapshot's
    // name in one step: no file named like a snapshot is ever incomplete, and a snapshot of the
    // same second made by another process is never touched.
    const QString part = prefix + toDigits(when) + QStringLiteral(".bak.") + QString::number(::getpid()) + partSuffix;
    removeWithJournal(part);
    if (writeCopy(open, sourcePath, part) != 1) {
        removeWithJournal(part);
        return -1;
    }
    // The name of the second, or the next free one when another snapshot has it.
    for (int i = 0; i < snapshotNameTries; ++i) {
        const int error = renameIfFree(part, prefix + toDigits(when.addSecs(i)) + QStringLiteral(".bak"));
        if (error == 0) {
            syncFile(folder);
            return 1;
        }
        if (error != EEXIST) {
            setLastErrorText(QStringLiteral("Could not rename %1: %2").arg(part, QString::fromLocal8Bit(std::strerror(error))));
            removeWithJournal(part);
            return -1;
        }
    }
    setLastErrorText(QStringLiteral("A snapshot of every second from %1 on exists already").arg(toDigits(when)));
    removeWithJournal(part);
    return -1;
}

int dbConnection::CreateDatabaseBackup()
{
    QString current;
    return CreateDatabaseBackup(current);
}

int dbConnection::CreateDatabaseBackup(QString &sSourceDBpath)
{
    TraceProcedure(procCreateBackup);
    if (sSourceDBpath.isEmpty()) {
        if (dbProvider != 1 || getLocalDBfullPath().isEmpty())
            return 0;
        sSourceDBpath = getLocalDBfullPath();
    }
    // The program's own files (the template databases) are never backed up.
    if (sSourceDBpath.contains(programFolder()) || sSourceDBpath.contains(programDataFolder()))
        return 0;
    if (!QFileInfo(sSourceDBpath).isFile())
        return 0;
    const int result = takeSnapshot(nullptr, sSourceDBpath);
    CleanupOldBackupFiles();
    return result;
}

void dbConnection::CleanupOldBackupFiles()
{
    TraceProcedure(procCleanupBackups);
    const QString folder = dbBackupFolder();
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Snapshots grouped by database (base name, without regard to case), each in time order.
    QMap<QString, QMap<QString, QString>> byBase;  // base -> lower-case name -> real name
    int taken = 0;
    for (const QString &file : files) {
        // A snapshot that was being written when its process ended, or its journal: never a
        // snapshot. One that another process may still be writing is left alone.
        const QRegularExpressionMatch part = partPattern().match(file);
        if (part.hasMatch()) {
            if (!partMayBeWritten(QFileInfo(folder + file), part.captured(2)))
                QFile::remove(folder + file);
            continue;
        }
        const QRegularExpressionMatch match = snapshotPattern().match(file);
        if (!match.hasMatch())
            continue;
        byBase[match.captured(1).toLower()].insert(file.toLower(), file);
        if (++taken >= 30000)
            break;
    }
    if (taken == 0)
        return;
    const int deleteAfter = dbAutoBackupDeleteAfter();
    if (deleteAfter <= 0) {
        for (auto run = byBase.cbegin(); run != byBase.cend(); ++run)
            ThinOutBackupFiles(run.value().keys(), run.value().values());
        return;
    }
    const QString cutoff = toDigits(nowPlain().addDays(-deleteAfter));
    for (const auto &run : std::as_const(byBase)) {
        for (auto it = run.cbegin(); it != run.cend(); ++it) {
            if (it.key().right(18).left(14) < cutoff)
                QFile::remove(folder + it.value());
        }
    }
}

void dbConnection::ThinOutBackupFiles(const QStringList &names, const QStringList &realNames)
{
    TraceProcedure(procThinOut);
    const QString folder = dbBackupFolder();
    const QDateTime a = nowPlain().addSecs(-24 * 3600);
    const QDateTime b = a.addDays(-29);
    const QString stampA = toDigits(a);
    const QString stampB = toDigits(b);
    QString cursor = toDigits(b.addYears(-10));
    for (int i = 0; i < names.size(); ++i) {
        const QString stamp = names.at(i).right(18).left(14);
        const QDateTime when = fromDigits(stamp);
        if (stamp < stampB) {
            if (stamp < cursor || !when.isValid()) {
                QFile::remove(folder + realNames.at(i));
            } else {
                cursor = toDigits(QDateTime(when.date().addDays(7), QTime(0, 0), Qt::UTC));
            }
        } else {
            if (stamp >= stampA)
                return;
            if (stamp < cursor || !when.isValid()) {
                QFile::remove(folder + realNames.at(i));
            } else {
                cursor = toDigits(QDateTime(when.date().addDays(1), QTime(0, 0), Qt::UTC));
            }
        }
    }
}

// ---- compaction ----------------------------------------------------------------------------

QString dbConnection::compactionMarkerPath() const
{
    return sLocalDBFolder + QFileInfo(sLocalDBName).completeBaseName() + QStringLiteral(".compacting");
}

int dbConnection::CompactDatabase()
{
    TraceProcedure(procCompact);
    const bool wasAlive = isAlive();
    const QString source = getLocalDBfullPath();
    const QString previous = sLocalDBFolder + QFileInfo(sLocalDBName).completeBaseName() + QStringLiteral(".bak");
    const QString temporary = sLocalDBFolder + uniqueCode32() + QStringLiteral(".tmp");
    const QString marker = compactionMarkerPath();

    if (!m_levels.isEmpty()) {
        setLastErrorText(QStringLiteral("Compact failed: a transaction is open"));
        return -1;
    }
    const QString inUse = QStringLiteral("Compact failed: the database is in use by another connection");
    // From here to the swap no other process opens the database: it waits at the gate.
    RosterGate gate;
    if (!gate.close(source, gateCloseWaitMs)) {
        setLastErrorText(inUse);
        return -1;
    }
    // An idle connection holds no lock on the file, so the roster tells whether anyone else
    // has the database open.
    if (ConnectionRoster::countHolders(source) - (m_roster.isJoined() ? 1 : 0) > 0) {
        setLastErrorText(inUse);
        return -1;
    }

    QFile held(temporary);
    const QString holdName = m_connName + QStringLiteral("-hold");
    bool holdOpen = false;
    bool markerWritten = false;
    auto closeHold = [&] {
        if (holdOpen) {
            {
                QSqlDatabase db = QSqlDatabase::database(holdName, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(holdName);
            holdOpen = false;
        }
    };
    auto fail = [&](const QString &why) {
        closeHold();
        removeWithJournal(temporary);
        held.close();
        if (markerWritten) {
            // The swap did not happen: the previous copy is a second name of the database.
            QFile::remove(previous);
            QFile::remove(marker);
            syncFile(sLocalDBFolder);
        }
        gate.release();
        if (wasAlive && !isAlive())
            ConnectDB(false);
        setLastErrorText(why);
        TraceProcedure(-procCompact, 1, __LINE__, why);
        return -1;
    };

    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("Database file not found: ") + source);
    // The copy's empty file is held locked while it is built, so that an open of another
    // database of the folder meanwhile does not take it for a leftover.
    if (!held.open(QIODevice::WriteOnly | QIODevice::NewOnly) || ::flock(held.handle(), LOCK_EX | LOCK_NB) != 0)
        return fail(QStringLiteral("Could not create ") + temporary);
    if (wasAlive)
        DisconnectDB();
    // A previous copy left by an earlier compaction goes first.
    QFile::remove(previous);

    // The source held exclusively: the first read settles a journal left by an interrupted
    // write, then the lock is taken and kept until the connection closes.
    holdOpen = true;
    QString holdError;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holdName);
        SqliteEngine::openExistingFile(db, source, m_busyTimeoutMs);
        if (!db.open()) {
            holdError = db.lastError().text();
        } else {
            QSqlQuery q(db);
            for (const char *statement : {"SELECT COUNT(*) FROM sqlite_master", "PRAGMA locking_mode=EXCLUSIVE",
                                          "BEGIN EXCLUSIVE", "COMMIT"}) {
                if (!q.exec(QLatin1String(statement))) {
                    holdError = q.lastError().text();
                    break;
                }
                q.finish();
            }
        }
    }
    if (!holdError.isEmpty())
        return fail(QStringLiteral("Could not hold %1: %2").arg(source, holdError));
    bool snapshotTaken = false, copied = false;
    {
        QSqlDatabase hold = QSqlDatabase::database(holdName, false);
        // The compaction's own snapshot of the database as it is before.
        snapshotTaken = takeSnapshot(&hold, source) == 1;
        copied = writeCopy(&hold, source, temporary) == 1;
    }
    CleanupOldBackupFiles();
    if (!copied)
        return fail(lastErrorText());

    // The previous file is kept as "<base>.bak" (a second name of the same file) while the marker
    // says that a compaction is under way; only then may an open put it back.
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(previous).constData()) != 0) {
        const QString copy = previous + partSuffix;
        QFile::remove(copy);
        if (!QFile::copy(source, copy) || !syncFile(copy)
            || ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(previous).constData()) != 0) {
            QFile::remove(copy);
            return fail(QStringLiteral("Could not keep the previous file as ") + previous);
        }
    }
    {
        QFile note(marker);
        markerWritten = true;
        if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate) || note.write(QFile::encodeName(previous)) < 0
            || !note.flush() || ::fsync(note.handle()) != 0)
            return fail(QStringLiteral("Could not write ") + marker);
    }
    syncFile(sLocalDBFolder);

    // Nobody can have joined behind the gate; counted once more before the swap all the same.
    if (ConnectionRoster::countHolders(source) > 0)
        return fail(inUse);
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(source).constData()) != 0)
        return fail(QStringLiteral("Could not rename the compacted file"));
    syncFile(sLocalDBFolder);
    closeHold();
    // The swap is done: the previous file is only needed where no snapshot of it was taken.
    if (snapshotTaken)
        QFile::remove(previous);
    QFile::remove(marker);
    QFile::remove(temporary + QStringLiteral("-journal"));
    held.close();
    syncFile(sLocalDBFolder);
    gate.release();
    if (wasAlive)
        ConnectDB(false);
    return 1;
}

void dbConnection::RecoverFromInterruptedCompaction()
{
    const QString folder = sLocalDBFolder;
    const QString source = getLocalDBfullPath();
    const QString previous = folder + QFileInfo(sLocalDBName).completeBaseName() + QStringLiteral(".bak");
    const QString marker = compactionMarkerPath();
    // A compaction that ended between its marker and its clean-up: the database is at its path
    // (the original or the compacted copy, both whole) unless the swap itself went wrong, when
    // the previous file is put back. Without the marker a previous copy is never put back.
    if (QFileInfo::exists(marker)) {
        if (!QFileInfo::exists(source) && QFileInfo(previous).isFile()) {
            if (QFile::rename(previous, source)) {
                const QString note = QStringLiteral("The database %1 was put back from %2, left by an interrupted compaction")
                                         .arg(source, previous);
                qWarning("%s", qPrintable(note));
                WriteSqlErrorLog(QString(), note, QString());
            }
        } else if (sameFile(source, previous)) {
            QFile::remove(previous);  // the swap did not happen: a second name of the database
        }
        if (QFileInfo::exists(source))
            QFile::remove(marker);
        syncFile(folder);
    }
    // The copy of a compaction whose process ended: no process holds its lock any more.
    static const QRegularExpression leftover(QStringLiteral("^[0-9A-F]{32}\\.tmp$"));
    for (const QString &file : QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files)) {
        if (!leftover.match(file).hasMatch())
            continue;
        QFile copy(folder + file);
        if (!copy.open(QIODevice::ReadOnly) || ::flock(copy.handle(), LOCK_EX | LOCK_NB) != 0)
            continue;
        removeWithJournal(folder + file);
    }
}
