// The members of dbConnection that work on the local database file as a file: snapshot
// backups and their pruning, compaction, and what an interrupted compaction left behind.

#include "data/connection/dbConnection.h"

#include "common/Clock.h"
#include "data/connection/ConnectionWork.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/BackgroundSnapshot.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/RosterGate.h"
#include "data/connection/SqlErrorLog.h"
#include "data/connection/SnapshotWriter.h"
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

// A part file of a live process younger than this may still be written (by a process of another
// machine, say, whose process number means nothing here).
constexpr int partFileGraceSeconds = 600;
// How long a compaction waits for processes that are just opening the database.
constexpr int gateCloseWaitMs = 2000;

QString uniqueCode32()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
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

QDateTime nowPlain()
{
    const QDateTime now = currentClock().now();
    return QDateTime(now.date(), now.time(), Qt::UTC);
}

// True when both paths name one and the same file.
bool sameFile(const QString &a, const QString &b)
{
    struct stat first = {}, second = {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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

} // namespace

// ---- snapshots -----------------------------------------------------------------------------

int dbConnection::writeCopy(QSqlDatabase *open, const QString &source, const QString &target)
{
    SnapshotWriter writer(dbBackupFolder(), m_busyTimeoutMs, m_connName);
    if (writer.writeCopy(open, source, target) == 1)
        return 1;
    setLastErrorText(writer.error());
    return -1;
}

int dbConnection::takeSnapshot(QSqlDatabase *open, const QString &sourcePath)
{
    SnapshotWriter writer(dbBackupFolder(), m_busyTimeoutMs, m_connName);
    if (writer.take(open, sourcePath, nowPlain()) == 1)
        return 1;
    setLastErrorText(writer.error());
    return -1;
}

int dbConnection::CreateDatabaseBackup()
{
    QString current;
    return CreateDatabaseBackup(current);
}

namespace {

// The file a snapshot of sSourceDBpath is taken of ("" for the current local database), or ""
// when none is to be taken.
QString snapshotSource(const dbConnection &conn, const QString &sSourceDBpath)
{
    QString source = sSourceDBpath;
    if (source.isEmpty()) {
        if (conn.dbProvider != 1 || conn.getLocalDBfullPath().isEmpty())
            return QString();
        source = conn.getLocalDBfullPath();
    }
    // The program's own files (the template databases) are never backed up.
    if (source.contains(programFolder()) || source.contains(programDataFolder()) || !QFileInfo(source).isFile())
        return QString();
    return source;
}

} // namespace

int dbConnection::CreateDatabaseBackup(QString &sSourceDBpath)
{
    TraceProcedure(procCreateBackup);
    FinishDatabaseBackup();
    const QString source = snapshotSource(*this, sSourceDBpath);
    if (source.isEmpty())
        return 0;
    sSourceDBpath = source;
    const int result = takeSnapshot(nullptr, sSourceDBpath);
    CleanupOldBackupFiles();
    return result;
}

int dbConnection::StartDatabaseBackup(std::function<void(int)> done)
{
    TraceProcedure(procCreateBackup);
    FinishDatabaseBackup();
    const QString source = snapshotSource(*this, QString());
    if (source.isEmpty())
        return 0;
    auto afterCopy = [this, done = std::move(done)](int result, const QString &error) {
        CleanupOldBackupFiles();
        if (result != 1)
            setLastErrorText(error);
        done(result);
    };
    m_backgroundSnapshot = std::make_unique<BackgroundSnapshot>(SnapshotWriter(dbBackupFolder(), m_busyTimeoutMs, m_connName),
                                                                source, nowPlain(), std::move(afterCopy));
    return 1;
}

void dbConnection::FinishDatabaseBackup()
{
    if (m_backgroundSnapshot)
        m_backgroundSnapshot->finish();
}

bool dbConnection::databaseBackupPending() const
{
    return m_backgroundSnapshot && m_backgroundSnapshot->pending();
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
    const QString cutoff = SnapshotWriter::toDigits(nowPlain().addDays(-deleteAfter));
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
    const QString stampA = SnapshotWriter::toDigits(a);
    const QString stampB = SnapshotWriter::toDigits(b);
    QString cursor = SnapshotWriter::toDigits(b.addYears(-10));
    for (int i = 0; i < names.size(); ++i) {
        const QString stamp = names.at(i).right(18).left(14);
        const QDateTime when = fromDigits(stamp);
        if (stamp < stampB) {
            if (stamp < cursor || !when.isValid()) {
                QFile::remove(folder + realNames.at(i));
            } else {
                cursor = SnapshotWriter::toDigits(QDateTime(when.date().addDays(7), QTime(0, 0), Qt::UTC));
            }
        } else {
            if (stamp >= stampA)
                return;
            if (stamp < cursor || !when.isValid()) {
                QFile::remove(folder + realNames.at(i));
            } else {
                cursor = SnapshotWriter::toDigits(QDateTime(when.date().addDays(1), QTime(0, 0), Qt::UTC));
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

    FinishDatabaseBackup();
    // The work beside the connection writes the file through a connection of its own: it
    // stops (what it did is kept; the next open goes on) before the file is swapped.
    endBackgroundWork();
    if (!m_levels.isEmpty()) {
        setLastErrorText(QStringLiteral("Compact failed: a transaction is open"));
        return -1;
    }
    // A server database has no file here: the local file named in the settings is not the one
    // in use, and the server connection stays as it is.
    if (dbProvider != 1) {
        setLastErrorText(QStringLiteral("Compact failed: the database in use is no local database file"));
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
        SnapshotWriter::removeWithJournal(temporary);
        held.close();
        if (markerWritten) {
            // The swap did not happen: the previous copy is a second name of the database.
            QFile::remove(previous);
            QFile::remove(marker);
            SnapshotWriter::syncFile(sLocalDBFolder);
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
        } else if (SqliteEngine::completeSession(db, &holdError)) {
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
        const QString copy = previous + SnapshotWriter::partSuffix();
        QFile::remove(copy);
        if (!QFile::copy(source, copy) || !SnapshotWriter::syncFile(copy)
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
    SnapshotWriter::syncFile(sLocalDBFolder);

    // Nobody can have joined behind the gate; counted once more before the swap all the same.
    if (ConnectionRoster::countHolders(source) > 0)
        return fail(inUse);
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(source).constData()) != 0)
        return fail(QStringLiteral("Could not rename the compacted file"));
    SnapshotWriter::syncFile(sLocalDBFolder);
    closeHold();
    // The swap is done: the previous file is only needed where no snapshot of it was taken.
    if (snapshotTaken)
        QFile::remove(previous);
    QFile::remove(marker);
    QFile::remove(temporary + QStringLiteral("-journal"));
    held.close();
    SnapshotWriter::syncFile(sLocalDBFolder);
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
        SnapshotWriter::syncFile(folder);
    }
    // The copy of a compaction whose process ended: no process holds its lock any more.
    static const QRegularExpression leftover(QStringLiteral("^[0-9A-F]{32}\\.tmp$"));
    for (const QString &file : QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files)) {
        if (!leftover.match(file).hasMatch())
            continue;
        QFile copy(folder + file);
        if (!copy.open(QIODevice::ReadOnly) || ::flock(copy.handle(), LOCK_EX | LOCK_NB) != 0)
            continue;
        SnapshotWriter::removeWithJournal(folder + file);
    }
}
