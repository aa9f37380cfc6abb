/*
 * Counts the row-count statements sent on the current connection from construction until counts()
 * or destruction. On SQLite a callback adds to the total as statements start; on PostgreSQL libpq
 * writes its messages to a temporary file, which is parsed once the trace has ended. The object
 * registers its own address with SQLite, so stop() must run before it goes away, and the
 * destructor sees to that.
 */
#include "CountTrace.h"

#include "ItemsCatalog.h"

#include "data/connection/dbConnection.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>

using ItemsCatalog::postgresHandle;
using ItemsCatalog::sqliteHandle;

namespace {

// A statement that counts rows: a count, or a select of counts.
bool countsRows(const char *text)
{
    // Only the start of the text is compared, case included; 13 and 21 are the lengths of the two
    // prefixes.
    return std::strncmp(text, "SELECT COUNT(", 13) == 0 || std::strncmp(text, "SELECT (SELECT COUNT(", 21) == 0;
}

} // namespace

CountTrace::CountTrace()
{
    const QSqlDatabase db = currentConnection().database();
    m_sqlite = sqliteHandle(db);
    if (m_sqlite) {
        sqlite3_trace_v2(m_sqlite, SQLITE_TRACE_STMT, &CountTrace::trace, this);
        return;
    }
    m_pg = postgresHandle(db);
    // Counts prepared before the trace begins run by their names alone.
    if (m_pg) {
        // This lookup runs before PQtrace, so it does not appear in the trace itself.
        const SqlResult known = currentConnection().Execute(
            QStringLiteral("SELECT name FROM pg_prepared_statements WHERE statement LIKE 'PREPARE % AS SELECT COUNT(%' "
                           "OR statement LIKE 'PREPARE % AS SELECT (SELECT COUNT(%'"),
            false);
        for (int row = 0; row < known.rowCount(); ++row)
            m_countNames << known.value(0, row).toString();
    }
    // The temporary file is opened first because that is what gives it a name to open the stream
    // by.
    if (m_pg && m_file.open())
        m_stream = std::fopen(QFile::encodeName(m_file.fileName()).constData(), "w");
    if (m_stream)
        PQtrace(m_pg, m_stream);
}

CountTrace::~CountTrace()
{
    stop();
}

int CountTrace::counts()
{
    // Must come before reading: closing the stream writes out what is still buffered.
    stop();
    // The name is empty when no trace file was made, as on SQLite, and the callback's total then
    // stands.
    if (!m_file.fileName().isEmpty()) {
        QFile traced(m_file.fileName());
        if (traced.open(QIODevice::ReadOnly))
            m_counts = tracedCounts(QString::fromUtf8(traced.readAll()));
    }
    return m_counts;
}

int CountTrace::tracedCounts(const QString &trace)
{
    static const QRegularExpression query(QStringLiteral("\\tQuery\\t\\s*\"(.*)\"\\s*$"), QRegularExpression::MultilineOption);
    static const QRegularExpression prepared(QStringLiteral("^PREPARE (\\S+) AS (SELECT COUNT\\(|SELECT \\(SELECT COUNT\\()"));
    static const QRegularExpression executed(QStringLiteral("^EXECUTE (\\S+)"));
    int counts = 0;
    // Preparing a count only records its name; each run adds one. PREPARE q1 AS SELECT COUNT(...
    // followed by two EXECUTE q1 gives 2, while an EXECUTE of an unrecorded name adds 0.
    for (auto it = query.globalMatch(trace); it.hasNext();) {
        const QString text = it.next().captured(1);
        if (countsRows(text.toUtf8().constData()))
            ++counts;
        else if (const QRegularExpressionMatch p = prepared.match(text); p.hasMatch())
            m_countNames << p.captured(1);
        else if (const QRegularExpressionMatch e = executed.match(text); e.hasMatch())
            counts += m_countNames.contains(e.captured(1));
    }
    return counts;
}

void CountTrace::stop()
{
    if (m_sqlite)
        sqlite3_trace_v2(m_sqlite, 0, nullptr, nullptr);
    // Clearing the pointers makes a second stop(), from the destructor after counts(), do nothing.
    m_sqlite = nullptr;
    if (m_pg && m_stream) {
        // libpq has to let go of the stream before it is closed.
        PQuntrace(m_pg);
        std::fclose(m_stream);
    }
    m_pg = nullptr;
    m_stream = nullptr;
}

int CountTrace::trace(unsigned, void *self, void *, void *text)
{
    // For this event SQLite passes the statement's text as the last argument.
    if (countsRows(static_cast<const char *>(text)))
        ++static_cast<CountTrace *>(self)->m_counts;
    return 0;
}
