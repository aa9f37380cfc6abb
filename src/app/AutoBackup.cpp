#include "app/AutoBackup.h"

#include "common/FileHelpers.h"
#include "common/GlobalConfig.h"
#include "common/MessageBox.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "users/CurrentUser.h"
#include "values/DateTimeText.h"
#include "values/dateData.h"

#include <QDateTime>
#include <QFileInfo>

#include <limits>

namespace {

enum : int { procRunBackupAtStart = 2151, procRunAutoBackupTick = 2152 };

constexpr int dateTimeType = 22;
constexpr int unitMinutes = 3;
constexpr int unitHours = 4;
constexpr int hoursAfterBackupAtStart = 12;
constexpr int retryMinutes = 30;
// Seconds after the due time: the owner's window, and the lateness from which another user
// takes the duty over. They count real seconds, across minute, hour and day boundaries alike.
constexpr qint64 ownerWindow = 60;
constexpr qint64 takeOverLateness = 120;
constexpr int msgWarning = 1;

const QString keyLastTime = QStringLiteral("dbAutoBackupLastTime");
const QString keyNextTime = QStringLiteral("dbAutoBackupNextTime");
const QString keyUserID = QStringLiteral("dbAutoBackupUserID");

qint64 nowNumber()
{
    return GetNowDBDateTime(dateTimeType).toLongLong();
}

// Seconds from the due time to now (negative before it); a due time of 0 or one that is no
// date-time lies long ago.
qint64 secondsLate(qint64 now, qint64 due)
{
    dateData dueDate, nowDate;
    if (due <= 0 || !dueDate.SetDateTimeFromDB(QString::number(due), dateTimeType)
        || !nowDate.SetDateTimeFromDB(QString::number(now), dateTimeType))
        return std::numeric_limits<qint64>::max();
    return dueDate.GetDate(dateTimeType).secsTo(nowDate.GetDate(dateTimeType));
}

// The time moved on by whole units (calendar arithmetic); 0 stays 0.
qint64 shifted(qint64 time, int value, int unit)
{
    if (time <= 0)
        return 0;
    dateData date;
    if (!date.SetDateTimeFromDB(QString::number(time), dateTimeType))
        return 0;
    date.Shift(value, unit);
    return date.GetDBDateTime(dateTimeType).toLongLong();
}

qint64 readNumber(const QString &key)
{
    return currentDatabase().ReadGlobalPrefFromDB(key, QStringLiteral("0")).trimmed().toLongLong();
}

void writeNumber(const QString &key, qint64 value)
{
    currentDatabase().WriteGlobalPrefToDB(key, QString::number(value));
}

void showFolderMissing()
{
    ShowMessageBox(QStringLiteral("Quorvel could not create scheduled backup of your database. \n"
                                  "Backup folder not accessible!\n\n"
                                  "Make sure that the backup target is available with write permission, \n"
                                  "or change the backup location from preferences window."),
                   msgWarning, 0, QStringLiteral("Warning"));
}

void showCopyFailed()
{
    QString message = QStringLiteral("Could not create automatic database backup!");
    const QString error = lastErrorText();
    if (!error.isEmpty())
        message += QStringLiteral("\n\n") + error;
    ShowMessageBox(message, msgWarning, 0, QStringLiteral("Warning"));
}

// True when the backup folder holds a backup of the database file dated on the day of now.
bool backupOfTheDayExists(qint64 now)
{
    const QString name = QFileInfo(currentConnection().sLocalDBName).completeBaseName() + QLatin1Char('_')
                         + QString::number(now) + QStringLiteral(".bak");
    const QString dayPrefix = name.chopped(10);
    return !DirFirstMatch(dbBackupFolder() + dayPrefix + QStringLiteral("*.bak")).isEmpty();
}

// The end of the backup at start, on the user-interface thread: the schedule moves on after a
// snapshot of the database file it was taken of.
void backupAtStartDone(int result, qint64 now, const QString &database)
{
    if (result != 1) {
        showCopyFailed();
        return;
    }
    dbConnection &conn = currentConnection();
    if (!conn.isAlive() || conn.dbProvider != 1 || conn.getLocalDBfullPath() != database)
        return;
    GlobalConfig &g = globalConfig();
    g.dbAutoBackupNextTime = shifted(nowNumber(), hoursAfterBackupAtStart, unitHours);
    g.dbAutoBackupLastTime = now;
    writeNumber(keyLastTime, g.dbAutoBackupLastTime);
    writeNumber(keyNextTime, g.dbAutoBackupNextTime);
}

void backUpAtStart()
{
    GlobalConfig &g = globalConfig();
    dbConnection &conn = currentConnection();
    const qint64 now = nowNumber();
    if (now < g.dbAutoBackupNextTime)
        return;
    if (backupOfTheDayExists(now))
        return;
    if (!FolderExists(dbBackupFolder())) {
        showFolderMissing();
        return;
    }
    // The copy and its check are read through a connection of their own on a thread of their
    // own: the database stays connected and the user works meanwhile.
    const QString database = conn.getLocalDBfullPath();
    const int started = conn.StartDatabaseBackup([now, database](int result) {
        if (!TracedRun(procRunBackupAtStart, [&] { backupAtStartDone(result, now, database); }))
            showCopyFailed();
    });
    if (started != 1)
        showCopyFailed();
}

// A failed periodic backup keeps the duty and is tried again in 30 minutes; the database is
// not told, so other users may take the duty over meanwhile.
void retryLater()
{
    globalConfig().dbAutoBackupNextTime = shifted(nowNumber(), retryMinutes, unitMinutes);
}

// The periodic backup; false when it failed (the retry is set).
bool makePeriodicBackup()
{
    if (!FolderExists(dbBackupFolder())) {
        showFolderMissing();
        retryLater();
        return false;
    }
    if (currentConnection().CreateDatabaseBackup() != 1) {
        showCopyFailed();
        retryLater();
        return false;
    }
    globalConfig().dbAutoBackupLastTime = nowNumber();
    writeNumber(keyLastTime, globalConfig().dbAutoBackupLastTime);
    return true;
}

void backUpPeriodically()
{
    GlobalConfig &g = globalConfig();
    const int me = currentUserID();
    const qint64 now = nowNumber();
    if (now < g.dbAutoBackupNextTime)
        return;
    if (g.dbAutoBackupUserID != me && secondsLate(now, g.dbAutoBackupNextTime) < takeOverLateness)
        return;

    g.dbAutoBackupLastTime = readNumber(keyLastTime);
    g.dbAutoBackupNextTime = readNumber(keyNextTime);
    g.dbAutoBackupUserID = int(readNumber(keyUserID));
    const qint64 late = secondsLate(now, g.dbAutoBackupNextTime);
    if (g.dbAutoBackupUserID == me) {
        if (late < 0)
            return;
        // Within the owner's window the backup is made; a missed moment only re-arms.
        if (late <= ownerWindow && !makePeriodicBackup())
            return;
    } else if (late < takeOverLateness) {
        return;
    }

    const qint64 next = shifted(g.dbAutoBackupLastTime, g.dbAutoBackupInterval, unitMinutes);
    g.dbAutoBackupNextTime = next > now ? next : now;
    g.dbAutoBackupUserID = me;
    writeNumber(keyNextTime, g.dbAutoBackupNextTime);
    writeNumber(keyUserID, g.dbAutoBackupUserID);
}

} // namespace

void RunBackupAtStart()
{
    TraceProcedure(procRunBackupAtStart);
    if (TracedRun(procRunBackupAtStart, backUpAtStart))
        return;
    // An unexpected error counts as a failed copy; the database is left connected.
    showCopyFailed();
    if (!currentConnection().isAlive())
        currentConnection().ConnectDB(false);
}

void RunAutoBackupTick()
{
    TraceProcedure(procRunAutoBackupTick);
    TracedRun(procRunAutoBackupTick, backUpPeriodically);
}
