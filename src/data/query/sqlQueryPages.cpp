// The pages of a sorted list read beside a known row of it: sqlSelectPage and what it takes out
// of the result.

#include "data/query/sqlQuery.h"

#include "common/MousePointer.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/BoundStatement.h"
#include "data/connection/dbConnection.h"
#include "data/query/SortKeys.h"
#include "data/query/SqlDialect.h"
#include "schema/dbTable.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

enum ProcNo { procSqlSelectPage = 5194, procCountRowsBefore = 5195 };

int boundedCount(qint64 count)
{
    return int(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
}

// The selects of lists (their pages and counts) and of related values of computed fields,
// prepared on their connections, the one used last first: the turns and reloads of one list, and
// a recalculation over many records, use the same few texts again and again.
std::vector<std::unique_ptr<BoundStatement>> &pageSelects()
{
    static std::vector<std::unique_ptr<BoundStatement>> statements;
    return statements;
}

BoundStatement &preparedPageSelect(dbConnection &connection, const QString &sql)
{
    constexpr int kept = 16;
    std::vector<std::unique_ptr<BoundStatement>> &statements = pageSelects();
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

// A select that failed is prepared afresh next time: the server may have changed what its
// prepared form stands on (a column's type), which no later run would mend.
void forgetPageSelect(const dbConnection &connection, const QString &sql)
{
    std::vector<std::unique_ptr<BoundStatement>> &statements = pageSelects();
    statements.erase(std::remove_if(statements.begin(), statements.end(),
                                    [&](const std::unique_ptr<BoundStatement> &s) {
                                        return s->connection() == &connection && s->text() == sql;
                                    }),
                     statements.end());
}

} // namespace

bool sqlQuery::runBoundSelect(const QString &sql, const QVariantList &values, SqlResult *result, bool showsBusy)
{
    const bool busy = showsBusy && bShowHourGlassOnQuery;
    if (busy)
        PushPopMousePointer(11);
    const bool ran = runOnConnection(sql, result, [&](bool mayReconnect) {
        return conTarget->Execute(preparedPageSelect(*conTarget, sql), values, mayReconnect);
    });
    if (!ran && conTarget)
        forgetPageSelect(*conTarget, sql);
    if (busy)
        PushPopMousePointer(-1);
    return ran;
}

QString sqlQuery::pageStatementText(dbTable *targetTable, const PageSeek &seek)
{
    m_lastStatement = AssembleSelect(targetTable, boundedCount(seek.skip), std::max(1, seek.take), &seek);
    return m_lastStatement;
}

int sqlQuery::sqlSelectPage(dbTable *targetTable, const PageSeek &seek, QString *list)
{
    return SelectPage(targetTable, seek, nullptr, list);
}

int sqlQuery::sqlSelectPageOfList(dbTable *targetTable, const PageSeek &seek, const QString &listed, QString *list)
{
    return SelectPage(targetTable, seek, &listed, list);
}

int sqlQuery::SelectPage(dbTable *targetTable, const PageSeek &seek, const QString *listed, QString *list)
{
    TraceProcedure(procSqlSelectPage);
    defaultTable = targetTable;
    const int take = std::max(1, seek.take);
    reqRowCount = take;
    fetchedRowCount = 0;
    m_pageKeyColumns.clear();
    m_countedRows = -1;
    if (!m_dialect)
        return listed ? 0 : statusDone;  // no dialect: nothing runs (and no list is the one shown)
    if (!targetTable) {
        TraceProcedure(-procSqlSelectPage, 91, __LINE__, QStringLiteral("No catalog for the select"));
        return 0;
    }
    QString ownList;
    QString *const listText = listed || list ? (list ? list : &ownList) : nullptr;
    // The stored keys a page sorts by are looked at after its read, not before: a turn reads
    // the file once where nothing was written meanwhile.
    m_confirmsKeys = true;
    m_keysToConfirm.clear();
    QString sql = AssembleSelect(targetTable, boundedCount(seek.skip), take, &seek, true, listText);
    m_confirmsKeys = false;
    // Another list than the one the caller shows: nothing runs.
    if (listed && (listText->isEmpty() || *listText != *listed)) {
        closeResult();
        eofStatus = true;
        return 0;
    }
    if (ReportRefusal(procSqlSelectPage, __LINE__)) {
        // Refused, never widened: no rows.
        closeResult();
        eofStatus = true;
        return statusRefused;
    }
    if (sql.isEmpty())
        return 0;
    const int opened = OpenSelect(sql, false, true);
    if (opened != 1 || m_keysToConfirm.isEmpty() || !conTarget || SortKeys::confirmServed(*conTarget, m_keysToConfirm))
        return opened;
    // Records without keys came meanwhile: the page is read again, its keys looked at first.
    m_keysToConfirm.clear();
    sql = AssembleSelect(targetTable, boundedCount(seek.skip), take, &seek, true, listText);
    if (ReportRefusal(procSqlSelectPage, __LINE__)) {
        closeResult();
        eofStatus = true;
        return statusRefused;
    }
    return sql.isEmpty() ? 0 : OpenSelect(sql, false, true);
}

int sqlQuery::sqlCountRowsBefore(dbTable *targetTable, const QVariantList &rowKeys, qint64 *before, qint64 *total)
{
    TraceProcedure(procCountRowsBefore);
    *before = -1;
    if (total)
        *total = -1;
    if (!m_dialect)
        return 0;
    if (!targetTable) {
        TraceProcedure(-procCountRowsBefore, 91, __LINE__, QStringLiteral("No catalog for the count"));
        return 0;
    }
    defaultTable = targetTable;
    // The list's conditions and sort keys as its pages have them.
    AssembleSelect(targetTable, 0, 1);
    QVariantList values;
    QString beforeRow;
    if (m_refusal.isEmpty()) {
        QString failure;
        beforeRow = KeysetCondition::build(*m_dialect, m_orderKeys, seekValues(rowKeys), false, &failure, &values);
        if (beforeRow.isEmpty())
            RefuseStatement(failure);
    }
    if (ReportRefusal(procCountRowsBefore, __LINE__))
        return statusRefused;
    // The rows pass by the identifiers, the conditions and the keys alone, as a page's do.
    const QString from = BuildIdentifiersFrom();
    QString sql;
    if (total) {
        sql = QStringLiteral("SELECT COUNT(*), SUM(ks_rows.ks_before) FROM (SELECT ")
              + (bDistinctRows ? QStringLiteral("DISTINCT ") : QString()) + targetTable->dbName
              + QStringLiteral(".ID, CASE WHEN ") + beforeRow + QStringLiteral(" THEN 1 ELSE 0 END AS ks_before FROM ")
              + from + QLatin1Char(' ') + sWhereText + QStringLiteral(") AS ks_rows");
    } else {
        const QString where = (sWhereText.isEmpty() ? QStringLiteral("WHERE ") : sWhereText + QStringLiteral(" AND "))
                              + beforeRow;
        sql = m_dialect->countStatement(targetTable->dbName, from, where, bDistinctRows);
    }
    m_lastStatement = sql;
    SqlResult result;
    if (!runBoundSelect(sql, values, &result))
        return statusDatabaseError;
    bool ok = result.rowCount() > 0;
    const qint64 counted = ok ? result.value(0, 0).toLongLong(&ok) : 0;
    if (!ok)
        return statusDatabaseError;
    if (total) {
        // No row at all sums to NULL.
        const QVariant rowsBefore = result.value(1, 0);
        *before = rowsBefore.isNull() ? 0 : rowsBefore.toLongLong();
        *total = counted;
    } else {
        *before = counted;
    }
    return statusDone;
}

QVariantList sqlQuery::sortKeysOfRow(int row) const
{
    QVariantList keys;
    if (m_pageKeyColumns.isEmpty() || row < 1 || row > m_pageKeyColumns.first().size())
        return keys;
    keys.reserve(m_pageKeyColumns.size());
    for (const QVariantList &column : m_pageKeyColumns)
        keys << column.value(row - 1);
    return keys;
}

void sqlQuery::TakePageExtras(SqlResult &raw)
{
    // A page read backwards comes from the engine last row first.
    if (m_pageBackwards) {
        for (QVariantList &column : raw.matrix)
            std::reverse(column.begin(), column.end());
    }
    const int rows = raw.rowCount();
    if (m_keyColumn >= 0 && rows > 0) {
        m_pageKeyColumns.reserve(m_orderKeys.size());
        for (const int position : std::as_const(m_keyPositions))
            m_pageKeyColumns << raw.matrix.value(position);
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
