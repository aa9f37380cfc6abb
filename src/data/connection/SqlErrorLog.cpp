/*
 * Appends a statement with its error code and description to a text log while a process-wide
 * switch, off at start, is on. The folder and file must first be made private to the owner; if
 * that or the open fails, the entry is dropped silently.
 */
#include "data/connection/SqlErrorLog.h"

#include "common/Clock.h"
#include "common/LocaleValues.h"
#include "system/Environment.h"

#include <QDir>
#include <QFile>

namespace {
bool loggingEnabled = false;
}

bool logSqlErrors()
{
    return loggingEnabled;
}

void setLogSqlErrors(bool enabled)
{
    loggingEnabled = enabled;
}

QString sqlErrorLogPath()
{
    return userAppDataFolder() + QStringLiteral("sqlerror.log");
}

void WriteSqlErrorLog(const QString &code, const QString &description, const QString &query)
{
    if (!loggingEnabled)
        return;
    const QString path = sqlErrorLogPath();
    // Whole statements hold the user's values: the folder and the log are the owner's alone.
    if (!CreateOwnerFolder(QFileInfo(path).absolutePath()))
        return;
    constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    // The permissions passed here apply only when the open creates the file, so an existing log
    // needs the check below.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, ownerReadWrite))
        return;
    // A log made before it was kept private becomes private too.
    if (file.permissions() != ownerReadWrite && !file.setPermissions(ownerReadWrite))
        return;
    const QString sep = localeValues().localeDateSeparator;
    const QDateTime now = currentClock().now();
    // The quotes keep the separator literal inside the date pattern: "/" gives yyyy'/'MM'/'dd, so
    // 5 March 2024 is written 2024/03/05.
    const QString stamp = now.toString(QStringLiteral("yyyy'%1'MM'%1'dd hh:mm:ss").arg(sep));
    const QString crlf = QStringLiteral("\r\n");
    const QString entry = stamp + crlf + QStringLiteral("CODE=") + code + crlf
                          + QStringLiteral("DESCRIPTION=") + description + crlf
                          + QStringLiteral("QUERY=") + query + crlf + QStringLiteral("-") + crlf;
    file.write(entry.toUtf8());
}
