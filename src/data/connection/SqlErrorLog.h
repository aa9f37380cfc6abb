#pragma once

#include <QString>

// The SQL error log "sqlerror.log" in the user's application-data folder of the program.
// Entries are written only while logging is switched on (startup.ini LogSQLerrors = "1"). The
// folder (0700) and the log (0600) are readable by the owner only, since the statements hold
// the values searched and written.

bool logSqlErrors();
void setLogSqlErrors(bool enabled);

// The path of the log file.
QString sqlErrorLogPath();

// Appends one entry: the time (locale date separator), "CODE=", "DESCRIPTION=", "QUERY=" and
// "-", each on its own line ended by CR LF. Does nothing while logging is off; never fails.
void WriteSqlErrorLog(const QString &code, const QString &description, const QString &query);
