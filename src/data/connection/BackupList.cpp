/*
 * Finds the snapshot backups of a folder from their file names alone, without opening a file or
 * reading its time. The names are collected first, the stamp is then cut from the end of each, and
 * names without one are passed over. What stands before the stamp is taken as the database name.
 */
#include "data/connection/BackupList.h"

#include "common/FileHelpers.h"
#include "common/Trace.h"
#include "values/DateTimeText.h"
#include "values/dateData.h"

#include <algorithm>

namespace {

enum : int { procReadFolder = 4131, procLastBackupStamp = 4132 };

// "_", the stamp and ".bak".
constexpr int suffixLength = 19;

// The stamp of a backup's name: the 14 characters before its last four, when the name is
// longer than 18 characters and they are digits; "" otherwise.
QString stampOf(const QString &fileName)
{
    if (fileName.size() <= suffixLength - 1)
        return QString();
    // For "shop_20240131154500.bak" the last 18 characters are "20240131154500.bak", and their
    // first 14 are the stamp. Cutting 19 from the whole name leaves "shop".
    const QString stamp = fileName.right(suffixLength - 1).left(14);
    for (const QChar c : stamp) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    }
    return stamp;
}

// Every "*.bak" name of the folder.
QStringList backupNames(const QString &folder)
{
    QStringList names;
    // The call with a pattern starts the search and the calls without one continue it, until an
    // empty name ends the loop.
    for (QString name = DirFirstMatch(folder + QStringLiteral("*.bak")); !name.isEmpty(); name = DirFirstMatch())
        names << name;
    return names;
}

} // namespace

QList<BackupListEntry> BackupList::ReadFolder(const QString &folder)
{
    TraceProcedure(procReadFolder);
    QList<BackupListEntry> entries;
    for (const QString &name : backupNames(folder)) {
        const QString stamp = stampOf(name);
        if (stamp.isEmpty())
            continue;
        dateData value;
        int dataType = 22;
        QString pattern = QStringLiteral("yyyy-mm-dd   hh:nn");
        if (!ParseDateTimeText(stamp, value, dataType, pattern))
            continue;
        entries << BackupListEntry{stamp, name.left(name.size() - suffixLength), value.dtCustomFormat, name};
    }
    // Stamps have a fixed width and run from year to second, so comparing them as text orders them
    // by time.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BackupListEntry &a, const BackupListEntry &b) { return a.stamp > b.stamp; });
    return entries;
}

QString BackupList::LastBackupStamp(const QString &folder, const QString &databaseFileName)
{
    TraceProcedure(procLastBackupStamp);
    QString newest;
    for (const QString &name : backupNames(folder)) {
        const QString stamp = stampOf(name);
        if (stamp.isEmpty())
            continue;
        const QString database = name.left(name.size() - suffixLength) + QStringLiteral(".ksdb");
        // An empty text sorts before any stamp, so the first match replaces it.
        if (database.compare(databaseFileName, Qt::CaseInsensitive) == 0)
            newest = std::max(newest, stamp);
    }
    return newest;
}
