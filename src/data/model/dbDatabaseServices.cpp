// dbDatabase: the login check and the services of the open database to other subsystems
// (passwords of local files, attachment sub-folders, the result cache, the report templates).

#include "data/model/dbDatabase.h"

#include "common/Clock.h"
#include "common/GlobalConstants.h"
#include "common/MousePointer.h"
#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DateTimeText.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

enum {
    procGetDefaultDatabasePassword = 6151,
    procGetCurrentDataSubFolderName,
    procCleanRecSetCache,
    procGetReportTemplates,
    procTryLogin,
};
enum { codeUsers = 4, codeFiles = 14, codeReportDesigns = 18 };
constexpr int freeLogonFailures = 3;   // failed logons in a row before the checks wait
constexpr int longestLogonDelay = 10;  // seconds

const QChar entrySeparator(27);

// A stored sub-folder name that may stand in a path: hexadecimal digits only.
bool isSubFolderName(const QString &name)
{
    static const QRegularExpression hexName(QStringLiteral("^[0-9A-Fa-f]+$"));
    return hexName.match(name).hasMatch();
}

// The folder name after a full one: its hexadecimal value plus 1, upper case, at least three
// digits. A name that is not hexadecimal counts as 0.
QString nextSubFolderName(const QString &current)
{
    bool ok = false;
    const qulonglong value = isSubFolderName(current) ? current.toULongLong(&ok, 16) : 0;
    return PadLeft(QString::number((ok ? value : 0) + 1, 16).toUpper(), QStringLiteral("0"), 3);
}

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString dbDatabase::GetDefaultDatabasePassword() const
{
    TraceProcedure(procGetDefaultDatabasePassword);
    return dbConnection::DefaultLocalPassword();
}

QString dbDatabase::GetCurrentDataSubFolderName()
{
    TraceProcedure(procGetCurrentDataSubFolderName);
    dbTable *files = systemTableByCode(codeFiles);
    if (!files) {
        TraceProcedure(-procGetCurrentDataSubFolderName, 91, __LINE__, QStringLiteral("The files table is not loaded"));
        return QString();
    }
    // The folder of the newest file row, until that folder holds its share of files.
    QString name = QStringLiteral("001");
    sqlQuery newest;
    const int newestID = newest.sqlGetLastID(files);
    if (newestID > 0) {
        int status = 0;
        sqlQuery folderOf;
        const QString current = folderOf.sqlSelectSingleColumnByID(files, QStringLiteral("fDataSubFolder"), newestID, &status);
        if (status == statusDatabaseError)
            return QString();  // reported by the statement
        if (isSubFolderName(current)) {
            sqlQuery count;
            count.setWhereConditionByName(files, QStringLiteral("fDataSubFolder"), 1, current, 1);
            bool failed = false;
            const int filesInFolder = count.sqlGetRowCount(files, &failed);
            if (failed)
                return QString();
            name = filesInFolder < globalConstants().maxFilesPerSubFolder ? current : nextSubFolderName(current);
        }
        // A stored name that is no hexadecimal name never reaches a path; the files start
        // again in the first folder.
    }
    const dbConnection &conn = currentConnection();
    if (CreateOwnerSubFolder(withSlash(conn.sLocalFileFolder) + name) != 1)
        return QString();
    if (CreateOwnerSubFolder(withSlash(conn.sLocalCacheFolder) + name) != 1)
        return QString();
    return name;
}

void dbDatabase::CleanRecSetCache()
{
    TraceProcedure(procCleanRecSetCache);
    sqlQuery::CleanRecSetCache();
}

QStringList dbDatabase::GetReportTemplates(const dbTable *targetTable, bool *ok)
{
    TraceProcedure(procGetReportTemplates);
    if (ok)
        *ok = false;
    dbTable *designs = systemTableByCode(codeReportDesigns);
    if (!designs) {
        TraceProcedure(-procGetReportTemplates, 91, __LINE__, QStringLiteral("The report template table is not loaded"));
        return {};
    }
    sqlQuery q;
    q.AddAllSelectableColumns(designs);
    if (targetTable)
        q.setWhereConditionByName(designs, QStringLiteral("repTableID"), 1, targetTable->ID, 1);
    q.setSortParameterByName(designs, QStringLiteral("sysModifiedOn"), 1);
    if (q.sqlSelect(designs, 0, 0) != statusDone)
        return {};  // reported by the statement builder
    QStringList entries;
    while (!q.eofStatus) {
        const std::unique_ptr<dbRecord> row = q.sqlGetNextRow();
        if (!row)
            break;
        const auto number = [&](const char *name) {
            return QString::number(LeadingWholeNumber(NullToEmpty(row->columnValuesByName.value(QLatin1String(name)))));
        };
        entries << QString::number(row->ID) + entrySeparator
                       + NullToEmpty(row->columnValuesByName.value(QStringLiteral("reportName"))) + entrySeparator
                       + number("repType") + entrySeparator + number("repTableID");
    }
    if (ok)
        *ok = true;
    return entries;
}

int dbDatabase::TryLogin(const QString &sUserName, const QString &sPassword)
{
    TraceProcedure(procTryLogin);
    // After three failed logons in a row each check waits a second more than the one before,
    // at most ten; the busy pointer shows meanwhile.
    if (m_failedLogons >= freeLogonFailures) {
        PushPopMousePointer(11);
        currentClock().wait(1000 * std::min(m_failedLogons - freeLogonFailures + 1, longestLogonDelay));
        PushPopMousePointer(-1);
    }
    // Only the first account of the name is tried; an inactive one refuses the login. A name
    // without an account runs the same verification, so that it takes as long.
    dbUser *account = GetUserByLoginName(sUserName, true);
    bool oldForm = false;
    if (!account)
        dbUser::VerifyAgainstFixedForm(sPassword);
    if (!account || account->verifyUserPassword(sPassword, &oldForm) != 1) {
        ++m_failedLogons;
        return -1;
    }
    m_failedLogons = 0;
    setCurrentUser(account);
    // A password still in the old form is stored in the new one, as the account itself.
    if (oldForm)
        account->ChangePassword(sPassword);
    // The stamp is written as the account itself; a failed write is reported by the statement
    // and does not undo the login.
    if (dbTable *users = systemTableByCode(codeUsers)) {
        sqlQuery stamp;
        stamp.insertUpdateSetColumnValByName(QStringLiteral("lastLogonTime"), GetNowDBDateTime(22), users);
        stamp.sqlUpdateSingleRowByID(users, account->ID);
    }
    setLoginSucceeded(true);
    return 1;
}
