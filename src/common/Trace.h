#pragma once

#include <QString>

// The procedure trace. Every procedure calls TraceProcedure first with its own positive number;
// its error path calls it with the negated number, the error number, the source line, the
// description and, in data code, the statement text. It never fails and never throws.
// A number of 0 or less is an error: it goes to the error reporter.
void TraceProcedure(int procNo, int errNo = 0, int lineNo = 0,
                    const QString &description = QString(), const QString &statementText = QString());

// The text of the last error, set by the connection and the statement builder; callers quote it.
QString lastErrorText();
void setLastErrorText(const QString &text);
