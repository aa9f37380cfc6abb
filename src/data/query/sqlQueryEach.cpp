// Lookups of many values in one statement: the selects of several statements run together
// (sqlSelectEach), and which of several texts a text field's comparison holds equal.

#include "data/query/sqlQuery.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/query/SqlDialect.h"
#include "data/query/StreamedRow.h"
#include "schema/dbColumn.h"

namespace {

enum ProcNo { procSqlSelectEach = 5196, procSqlEqualTextPairs = 5197 };

// Arms of one statement: well below the compound selects SQLite takes (500).
constexpr int armsPerStatement = 200;

} // namespace

int sqlQuery::sqlSelectEach(dbTable *targetTable, const QList<sqlQuery *> &arms,
                            const std::function<void(int arm, const StreamedRow &row)> &eachRow)
{
    TraceProcedure(procSqlSelectEach);
    if (!targetTable) {
        TraceProcedure(-procSqlSelectEach, 91, __LINE__, QStringLiteral("No catalog for the select"));
        return 0;
    }
    if (arms.isEmpty() || !m_dialect)
        return statusDone;
    // Every arm is assembled (and checked) before anything runs.
    QStringList selects;
    selects.reserve(arms.size());
    for (sqlQuery *arm : arms) {
        arm->defaultTable = targetTable;
        const QString sql = arm->AssembleSelect(targetTable, 0, 0);
        if (arm->ReportRefusal(procSqlSelectEach, __LINE__))
            return statusRefused;
        if (sql.isEmpty())
            return 0;
        selects << sql;
    }
    QStringList names{QStringLiteral("ks_arm")};
    for (const dbColumn *column : std::as_const(arms.first()->clColumns))
        names << column->colDBname;
    StreamedRow reader(names);
    int first = 0;
    const SqlRowHandler handOut = [&](const SqlRow &row) {
        reader.setRow(&row);
        eachRow(reader.wholeNumber(0), reader);
        reader.setRow(nullptr);
    };
    for (; first < selects.size(); first += armsPerStatement) {
        QStringList parts;
        const int last = std::min(int(selects.size()), first + armsPerStatement);
        for (int i = first; i < last; ++i)
            parts << QStringLiteral("SELECT %1 AS ks_arm, ks_a.* FROM (").arg(i) + selects.at(i)
                         + QStringLiteral(") AS ks_a");
        SqlResult result;
        if (!runStatementShowingBusy(parts.join(QStringLiteral(" UNION ALL ")), &result, &handOut))
            return -3;
    }
    return statusDone;
}

int sqlQuery::sqlEqualTextPairs(const QStringList &texts, QList<QPair<int, int>> *pairs)
{
    TraceProcedure(procSqlEqualTextPairs);
    pairs->clear();
    if (texts.size() < 2 || !m_dialect)
        return statusDone;
    QStringList values;
    values.reserve(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        const QString literal = m_dialect->textLiteral(texts.at(i));
        values << (i == 0 ? QStringLiteral("SELECT 0 AS ks_i, %1 AS ks_t").arg(literal)
                          : QStringLiteral("SELECT %1, %2").arg(i).arg(literal));
    }
    const QString sql = QStringLiteral("WITH ks_v AS (") + values.join(QStringLiteral(" UNION ALL "))
                        + QStringLiteral(") SELECT a.ks_i, b.ks_i FROM ks_v AS a INNER JOIN ks_v AS b ON a.ks_i < b.ks_i AND ")
                        + m_dialect->textCompare(QStringLiteral("a.ks_t"), QStringLiteral("="), QStringLiteral("b.ks_t"));
    SqlResult result;
    if (!runStatementShowingBusy(sql, &result))
        return -3;
    for (int row = 0; row < result.rowCount(); ++row)
        pairs->append({result.value(0, row).toInt(), result.value(1, row).toInt()});
    return statusDone;
}
