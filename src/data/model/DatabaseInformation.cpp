/*
 * Gathers the figures of the information page from the open connection, the cached tables and
 * users, and count statements, and turns them into captions. RefreshInformation checks the user's
 * right, empties the structure and then fills it step by step. ClipboardText works only on a
 * structure already filled and asks the database for nothing.
 */
#include "data/model/DatabaseInformation.h"

#include "common/GlobalConstants.h"
#include "common/Trace.h"
#include "data/connection/BackupList.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"
#include "values/DateTimeText.h"

namespace {

enum : int { procRefreshInformation = 4146, procClipboardText = 4147 };

// The code of the stored files' system table.
constexpr int filesTableCode = 14;

QString storedFilesCount()
{
    // Local copies (2) and files kept in the database (3); links (1 and 4) do not count.
    dbTable *files = systemTableByCode(filesTableCode);
    if (!files)
        return QString();
    sqlQuery count;
    // A file has one store mode, so the two conditions make sense only as alternatives: no row
    // could meet both at once.
    count.setWhereConditionByName(files, QStringLiteral("fStoreMode"), 1, 2, 2);
    count.setWhereConditionByName(files, QStringLiteral("fStoreMode"), 1, 3, 2);
    bool failed = false;
    const int n = count.sqlGetRowCount(files, &failed);
    // A failed count gives an empty caption, since "0" would say that there are no stored files.
    return failed ? QString() : QString::number(n);
}

QString lastBackupText()
{
    const QString stamp = BackupList::LastBackupStamp(dbBackupFolder(), currentConnection().sLocalDBName);
    if (stamp.isEmpty())
        return QStringLiteral("None");
    return DBDateTimeToText(stamp, dateSettings().dateDisplayFormatLong + QStringLiteral("  hh:nn:ss"));
}

} // namespace

bool DatabaseInformation::RefreshInformation(DatabaseFigures &figures)
{
    TraceProcedure(procRefreshInformation);
    dbUser &user = currentUser();
    if (!user.allowDBconfig)
        return false;
    // The fresh structure matters most for connectedUsers, which is appended to: without it a
    // second refresh would list the same users again.
    figures = DatabaseFigures();
    figures.version = globalConstants().programVersion;
    figures.currentUser = user.loginName + QStringLiteral(" (") + user.realName + QLatin1Char(')');
    figures.databaseName = currentConnection().sLocalDBName;
    figures.catalogs = QString::number(currentDatabase().GetUserTableCount());
    int fields = 0;
    // Kept in 64 bits because the sum over many catalogs can pass the int limit of about 2.1
    // billion.
    qint64 records = 0;
    for (dbTable *table : allTablesByID()) {
        // Only tables of type 1, the user catalogs, are counted; empty entries of the list are
        // passed over.
        if (!table || table->tableType != 1)
            continue;
        fields += table->dbColsByID.Count();
        // Every row, whatever the user's owner restrictions on reading.
        records += table->GetRowCount(-1);
    }
    figures.fields = QString::number(fields);
    figures.records = QString::number(records);
    figures.files = storedFilesCount();
    figures.connections = QString::number(currentConnection().GetConnectionCount());
    figures.lastBackup = lastBackupText();
    // Has to come before the loop, which reads the online states from the cached users and would
    // otherwise show older ones.
    currentDatabase().RefreshUserStates();
    for (const dbUser *account : allUsersByID()) {
        if (account && account->onlineStatus != 0)
            figures.connectedUsers << account->realName;
    }
    return true;
}

QString DatabaseInformation::ClipboardText(const DatabaseFigures &figures)
{
    TraceProcedure(procClipboardText);
    // The order here is the order of the copied lines. A figure that is empty still gets its line,
    // with the title alone.
    const QList<QPair<QString, QString>> lines = {{QStringLiteral("Version: "), figures.version},
                                                  {QStringLiteral("Current User: "), figures.currentUser},
                                                  {QStringLiteral("Database Name: "), figures.databaseName},
                                                  {QStringLiteral("Catalogs: "), figures.catalogs},
                                                  {QStringLiteral("Fields: "), figures.fields},
                                                  {QStringLiteral("Files (cached): "), figures.files},
                                                  {QStringLiteral("Total Records: "), figures.records},
                                                  {QStringLiteral("Active Connections: "), figures.connections},
                                                  {QStringLiteral("Last Backup On: "), figures.lastBackup}};
    QString text;
    for (const auto &line : lines)
        text += line.first + line.second + QStringLiteral("\r\n");
    return text;
}
