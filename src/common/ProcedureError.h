#pragma once

#include "common/Trace.h"

#include <QByteArray>
#include <QString>

#include <exception>

// An error raised inside a procedure body and caught by its own QV_CATCH: it carries the error
// number, the source line where it was raised, the description and the statement text, which
// the catch hands to TraceProcedure. It never leaves the procedure that raised it.
class ProcedureError : public std::exception
{
public:
    ProcedureError(int errNo, int lineNo, const QString &description,
                   const QString &statementText = QString())
        : m_errNo(errNo), m_lineNo(lineNo), m_description(description), m_statementText(statementText),
          m_what(description.toUtf8())
    {
    }
    int errNo() const { return m_errNo; }
    int lineNo() const { return m_lineNo; }
    const QString &description() const { return m_description; }
    const QString &statementText() const { return m_statementText; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_errNo;
    int m_lineNo;
    QString m_description;
    QString m_statementText;
    QByteArray m_what;
};

// Enters the procedure trace: the first statement of a procedure.
#define QV_TRACE(procNo) TraceProcedure(procNo)

// Raises a ProcedureError at this line.
#define QV_RAISE(errNo, description, ...) throw ProcedureError((errNo), __LINE__, (description), ##__VA_ARGS__)

// Closes a try block: any error is traced with the negated procedure number (the line it was
// raised at, its description and statement text) and the procedure returns failValue.
// Usage:  try { ... } QV_CATCH(1234, -4)
#define QV_CATCH(procNo, ...)                                                                      \
    catch (const ProcedureError &procedureError_)                                                  \
    {                                                                                              \
        TraceProcedure(-(procNo), procedureError_.errNo(), procedureError_.lineNo(),               \
                       procedureError_.description(), procedureError_.statementText());           \
        return __VA_ARGS__;                                                                        \
    }                                                                                              \
    catch (const std::exception &stdError_)                                                        \
    {                                                                                              \
        TraceProcedure(-(procNo), -1, __LINE__, QString::fromLocal8Bit(stdError_.what()));         \
        return __VA_ARGS__;                                                                        \
    }                                                                                              \
    catch (...)                                                                                    \
    {                                                                                              \
        TraceProcedure(-(procNo), -1, __LINE__, QStringLiteral("Unexpected error"));               \
        return __VA_ARGS__;                                                                        \
    }
