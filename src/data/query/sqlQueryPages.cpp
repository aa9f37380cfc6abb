// The pages of a sorted list read beside a known row of it: sqlSelectPage and what it takes out
// of the result.

#include "data/query/sqlQuery.h"

#include "common/MousePointer.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/BoundStatement.h"
#include "data/connection/dbConnection.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

enum ProcNo { procSqlSelectPage = 5194 };

int boundedCount(qint64 count)
{
    return int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
}

// The page selects prepared on their connections, the one used last first: the turns of one
// list use the same few texts again and again.
BoundStatement &preparedPageSelect(dbConnection &connection, const QString &sql)
{
    constexpr int kept = 16;
    static std::vector<std::unique_ptr<BoundStatement>> statements;
    for (auto it = statements.begin(); it != statements.end(); ++it) {
        if ((*it)->connection() == &connection && (*it)->text() == sql) {
            std::rotate(statements.begin(), it, it + 1);
            return *statements.front();
        }
    }
    // A statement whose connection ended is of no further use.
    statements.erase(std::remove_if(statements.begin(), statements.end(),
                                    [](const std::unique_ptr<BoundStatement> &s) { return !s->connection(); }),
                     statements.end());
    if (statements.size() >= size_t(kept))
        statements.pop_back();
    statements.insert(statements.begin(), std::make_unique<BoundStatement>(connection, sql));
    return *statements.front();
}

} // namespace

bool sqlQuery::runBoundSelect(const QString &sql, const QVariantList &values, SqlResult *result)
{
    if (bShowHourGlassOnQuery)
        PushPopMousePointer(11);
    const bool ran = runOnConnection(sql, result, [&](bool mayReconnect) {
        return conTarget->Execute(preparedPageSelect(*conTarget, sql), values, mayReconnect);
    });
    if (bShowHourGlassOnQuery)
        PushPopMousePointer(-1);
    return ran;
}

QString sqlQuery::pageStatementText(dbTable *targetTable, const PageSeek &seek)
{
    m_lastStatement = AssembleSelect(targetTable, boundedCount(seek.skip), std::max(1, seek.take), &seek);
    return m_lastStatement;
}

int sqlQuery::sqlSelectPage(dbTable *targetTable, const PageSeek &seek)
{
    TraceProcedure(procSqlSelectPage);
    defaultTable = targetTable;
    const int take = std::max(1, seek.take);
    reqRowCount = take;
    fetchedRowCount = 0;
    m_pageRowKeys.clear();
    m_countedRows = -1;
    if (!m_dialect)
        return statusDone;  // no dialect: nothing runs
    if (!targetTable) {
        TraceProcedure(-procSqlSelectPage, 91, __LINE__, QStringLiteral("No catalog for the select"));
        return 0;
    }
    const QString sql = AssembleSelect(targetTable, boundedCount(seek.skip), take, &seek, true);
    if (ReportRefusal(procSqlSelectPage, __LINE__)) {
        // Refused, never widened: no rows.
        closeResult();
        eofStatus = true;
        return statusRefused;
    }
    if (sql.isEmpty())
        return 0;
    return OpenSelect(sql, false, true);
}

void sqlQuery::TakePageExtras(SqlResult &raw)
{
    // A page read backwards comes from the engine last row first.
    if (m_pageBackwards) {
        for (QVariantList &column : raw.matrix)
            std::reverse(column.begin(), column.end());
    }
    const int rows = raw.rowCount();
    if (m_keyColumn >= 0) {
        m_pageRowKeys.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            QVariantList keys;
            keys.reserve(m_orderKeys.size());
            for (int k = 0; k < m_orderKeys.size(); ++k)
                keys << raw.value(m_keyColumn + k, row);
            m_pageRowKeys << keys;
        }
    }
    if (m_countColumn >= 0) {
        // No row: the conditions admit none.
        bool ok = rows == 0;
        const qint64 counted = rows > 0 ? raw.value(m_countColumn, 0).toLongLong(&ok) : 0;
        m_countedRows = ok ? counted : -1;
    }
    // The cursor reads the fields by position: the extra columns go.
    if (m_keyColumn >= 0 && m_keyColumn < raw.matrix.size()) {
        raw.matrix.resize(m_keyColumn);
        raw.columnNames = raw.columnNames.mid(0, m_keyColumn);
    }
}
