#include "data/query/SearchIndex.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/query/IndexFillState.h"
#include "data/query/SearchFillTask.h"
#include "data/query/ServerIndexTask.h"
#include "data/query/SqlDialect.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSqlDriver>

namespace {

enum ProcNo { procNarrowing = 5461, procReconcile, procDropLeftovers };

// What one connection knows of its search indexes: by folded table name, the folded names of
// the covered columns; read once, again after each change. A reconnect is another driver.
struct Coverage {
    QPointer<QSqlDriver> driver;
    bool read = false;
    bool refusalTraced = false;
    // Complete indexes, which searches read.
    QHash<QString, QStringList> covered;
    // The local file's indexes still being filled from the records (searches read every
    // record of those catalogs meanwhile).
    QHash<QString, QStringList> filling;
    // Tables whose index is kept by triggers of an earlier form: made again as they are now.
    QSet<QString> outdated;
};

QList<Coverage> &coverages()
{
    static QList<Coverage> known;
    return known;
}

Coverage &coverageOf(dbConnection &conn)
{
    QList<Coverage> &known = coverages();
    known.removeIf([](const Coverage &c) { return c.driver.isNull(); });
    QSqlDriver *driver = conn.database().driver();
    for (Coverage &c : known) {
        if (c.driver == driver)
            return c;
    }
    Coverage made;
    made.driver = driver;
    known.append(made);
    return known.last();
}

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// Reads what the indexes cover; false when the engine cannot tell (nothing counts as covered).
bool readCoverage(const SqlDialect &dialect, dbConnection &conn, Coverage &coverage)
{
    coverage.covered.clear();
    coverage.filling.clear();
    coverage.outdated.clear();
    coverage.read = true;
    const SqlResult rows = conn.Execute(dialect.searchCoverageStatement(), false);
    if (!rows.ok)
        return false;
    const QString identifier = folded(QStringLiteral("ID"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList columns;
        for (const QString &column : rows.value(1, row).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // The identifier is watched for the record's moves; it is no text of the index.
            if (folded(column.trimmed()) != identifier)
                columns << folded(column.trimmed());
        }
        const QString table = folded(rows.value(0, row).toString());
        coverage.covered.insert(table, columns);
        if (rows.value(2, row).toInt() == 0)
            coverage.outdated.insert(table);
    }
    if (IndexFillState::exists(conn)) {
        const SqlResult filling = conn.Execute(QStringLiteral("SELECT tableName FROM ") + IndexFillState::table()
                                                   + QStringLiteral(" WHERE columnName = '' AND madeThrough IS NOT NULL"),
                                               false);
        for (int row = 0; filling.ok && row < filling.rowCount(); ++row) {
            const QString table = folded(filling.value(0, row).toString());
            if (coverage.covered.contains(table))
                coverage.filling.insert(table, coverage.covered.take(table));
        }
    }
    return true;
}

// The pieces of text a text value holds wherever the condition holds: the value for a
// comparison that finds it whole or in part, the words of a whole-word search; none for any
// other condition (the index cannot serve it).
QStringList piecesOf(const dataStore &condition)
{
    const dbColumn *field = condition.condColumn;
    // A condition of one of several values holds for values other than the first.
    if (!field || condition.condCompColumn || !condition.condOrValues.isEmpty() || !field->parentTable)
        return {};
    const int type = field->actualDataType();
    const int storage = field->dbDataType();
    if ((type != 1 && type != 2) || (storage != 1 && storage != 2))
        return {};
    QString value = condition.condCompValue.toString();
    value.remove(QChar(0));
    switch (condition.condCompType) {
    case 1:
    case 7:
    case 8:
    case 9:
        return {value};
    case 10: {
        for (const QChar c : SqlDialect::wordDelimiters())
            value.replace(c, QLatin1Char(' '));
        return value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    default:
        return {};
    }
}

// The catalogs whose indexes are looked at (every catalog when tables is empty) and the text
// columns each index is to cover: every text column but those of computed fields and the one
// leaving. Reads the coverage again. False when the database cannot tell.
struct Plan {
    QStringList wanted;
    QHash<QString, QStringList> columnsOf;  // by folded table name
};

bool planIndexes(const SqlDialect &dialect, dbConnection &conn, const QStringList &tables, const QString &leavingColumn,
                 Coverage &coverage, Plan *plan)
{
    QStringList &wanted = plan->wanted;
    wanted = tables;
    if (wanted.isEmpty()) {
        const SqlResult catalogs =
            conn.Execute(QStringLiteral("SELECT tableDBName FROM KS_sysTables WHERE tableType IN (1, 2)"), false);
        if (!catalogs.ok)
            return false;
        for (int row = 0; row < catalogs.rowCount(); ++row)
            wanted << catalogs.value(0, row).toString();
    }
    // One table's columns are read by themselves: a catalog of many fields made one by one.
    const SqlResult textColumns =
        conn.Execute(dialect.textColumnsStatement(tables.size() == 1 ? tables.first() : QString()), false);
    if (!textColumns.ok || !readCoverage(dialect, conn, coverage)) {
        TraceProcedure(-procReconcile, 3, __LINE__, QStringLiteral("The text columns or search indexes cannot be read"));
        return false;
    }
    // Computed fields are left out: their values are written again by every recalculation and
    // stored by an import after the record, and a search of one reads the records.
    QSet<QString> computed;
    const SqlResult computedFields =
        conn.Execute(QStringLiteral("SELECT t.tableDBName, c.colDBname FROM KS_sysColumns c INNER JOIN KS_sysTables t "
                                    "ON t.ID = c.parentTableID WHERE c.dataType = 16"),
                     false);
    for (int row = 0; row < computedFields.rowCount(); ++row)
        computed.insert(folded(computedFields.value(0, row).toString() + QLatin1Char('.')
                               + computedFields.value(1, row).toString()));
    QHash<QString, QStringList> &columnsOf = plan->columnsOf;
    for (int row = 0; row < textColumns.rowCount(); ++row) {
        const QString table = textColumns.value(0, row).toString();
        const QString column = textColumns.value(1, row).toString();
        if (SqlDialect::isPlainName(column) && folded(column) != folded(leavingColumn)
            && !computed.contains(folded(table + QLatin1Char('.') + column)))
            columnsOf[folded(table)] << column;
    }

    return true;
}

} // namespace

QString SearchIndex::narrowing(const SqlDialect &dialect, dbConnection &conn, const QList<const dataStore *> &arms,
                               const QStringList &armTexts)
{
    TraceProcedure(procNarrowing);
    if (arms.isEmpty() || arms.size() != armTexts.size())
        return QString();
    // Every arm on the one table, so that the others read as a select of its own records.
    const dbTable *table = arms.first()->condColumn ? arms.first()->condColumn->parentTable : nullptr;
    if (!table || !SqlDialect::isPlainName(table->dbName))
        return QString();
    for (const dataStore *arm : arms) {
        for (const dbColumn *field : {arm->condColumn, arm->condCompColumn}) {
            if (field && field->parentTable != table)
                return QString();
        }
        if (!arm->condColumn)
            return QString();
    }
    const QStringList covered = coveredColumns(conn, table->dbName);
    if (covered.isEmpty())
        return QString();
    QList<SqlDialect::SearchArm> served;
    QStringList others;
    for (qsizetype i = 0; i < arms.size(); ++i) {
        const dataStore &arm = *arms.at(i);
        const QStringList pieces = piecesOf(arm);
        if (!pieces.isEmpty() && covered.contains(folded(arm.condColumn->colDBname))
            && dialect.servesSearchPieces(pieces))
            served.append({arm.condColumn->colDBname, pieces});
        else
            others << QLatin1Char('(') + armTexts.at(i) + QLatin1Char(')');
    }
    if (served.isEmpty())
        return QString();
    return dialect.searchNarrowing(table->dbName, served, others.join(QStringLiteral(" OR ")));
}

QStringList SearchIndex::coveredColumns(dbConnection &conn, const QString &table)
{
    const SqlDialect *dialect = SqlDialect::forProvider(conn.dbProvider);
    if (!dialect || !conn.isAlive())
        return {};
    Coverage &coverage = coverageOf(conn);
    if (!coverage.read)
        readCoverage(*dialect, conn, coverage);
    return coverage.covered.value(folded(table));
}

void SearchIndex::forget(dbConnection &conn)
{
    coverageOf(conn).read = false;
}

bool SearchIndex::keepsIndex(dbConnection &conn, const QString &table)
{
    return table.startsWith(QLatin1String("KT_"), Qt::CaseInsensitive) || !coveredColumns(conn, table).isEmpty();
}

int SearchIndex::reconcile(dbConnection &conn, const QStringList &tables, const QString &leavingColumn, bool filled,
                           bool fillLater)
{
    TraceProcedure(procReconcile);
    const SqlDialect *dialect = SqlDialect::forProvider(conn.dbProvider);
    if (!dialect || !conn.isAlive())
        return statusDone;
    Coverage &coverage = coverageOf(conn);
    Plan plan;
    if (!planIndexes(*dialect, conn, tables, leavingColumn, coverage, &plan))
        return statusDatabaseError;
    const QStringList &wanted = plan.wanted;
    const QHash<QString, QStringList> &columnsOf = plan.columnsOf;

    int result = statusDone;
    bool prepared = false;
    for (const QString &table : std::as_const(wanted)) {
        if (!SqlDialect::isPlainName(table)) {
            TraceProcedure(-procReconcile, 5, __LINE__, QStringLiteral("Not a valid database name: \"%1\"").arg(table));
            continue;
        }
        const QStringList columns = columnsOf.value(folded(table));
        const QStringList coveredNow = coverage.covered.value(folded(table), coverage.filling.value(folded(table)));
        QStringList foldedColumns;
        for (const QString &column : columns)
            foldedColumns << folded(column);
        if (QSet<QString>(foldedColumns.cbegin(), foldedColumns.cend())
                == QSet<QString>(coveredNow.cbegin(), coveredNow.cend())
            && !coverage.outdated.contains(folded(table)))
            continue;
        if (!prepared) {
            const QString prerequisite = dialect->searchIndexPrerequisite();
            SqlResult made;
            made.ok = true;
            if (!prerequisite.isEmpty())
                made = conn.Execute(prerequisite, false);
            if (!made.ok) {
                // A server may refuse the extension to a role without the right to make it.
                if (!coverage.refusalTraced)
                    TraceProcedure(-procReconcile, 5, __LINE__,
                                   QStringLiteral("No search index on the server: ") + made.errorText);
                coverage.refusalTraced = true;
                result = statusRefused;
                break;
            }
            prepared = true;
        }
        TransactionScope transaction(conn);
        int step = transaction.isOpen() ? statusDone : statusDatabaseError;
        for (const QString &statement : dialect->searchIndexStatements(table, columns, coveredNow, filled, fillLater)) {
            if (step != statusDone)
                break;
            const SqlResult done = conn.Execute(statement, false);
            if (!done.ok) {
                TraceProcedure(-procReconcile, 3, __LINE__, done.errorText, statement);
                step = statusDatabaseError;
            }
        }
        if (step == statusDone)
            step = transaction.commit();
        else
            transaction.rollback();
        if (step != statusDone)
            result = step;
    }
    // Read again at the next search, whatever was made.
    coverage.read = false;
    return result;
}

std::vector<std::unique_ptr<IndexFillTask>> SearchIndex::prepare(dbConnection &conn, const QStringList &catalogs)
{
    std::vector<std::unique_ptr<IndexFillTask>> tasks;
    const SqlDialect *dialect = SqlDialect::forProvider(conn.dbProvider);
    // Nothing is built where the server refuses the index (traced once) or the index could not
    // be made.
    if (!dialect || !conn.isAlive() || catalogs.isEmpty() || reconcile(conn, catalogs, {}, false, true) != statusDone)
        return tasks;
    Coverage &coverage = coverageOf(conn);
    Plan plan;
    if (!planIndexes(*dialect, conn, catalogs, {}, coverage, &plan))
        return tasks;
    if (conn.dbProvider == 1) {
        // The local file's indexes still to be filled, from where an earlier run stopped.
        const SqlResult rows = conn.Execute(QStringLiteral("SELECT tableName, madeThrough FROM ") + IndexFillState::table()
                                                + QStringLiteral(" WHERE columnName = '' AND madeThrough IS NOT NULL"),
                                            false);
        for (int row = 0; rows.ok && row < rows.rowCount(); ++row) {
            const QString table = rows.value(0, row).toString();
            const QStringList columns = coverage.filling.value(folded(table));
            if (SqlDialect::isPlainName(table) && !columns.isEmpty())
                tasks.push_back(std::make_unique<SearchFillTask>(table, columns, rows.value(1, row).toLongLong()));
        }
        return tasks;
    }
    for (const QString &table : std::as_const(plan.wanted)) {
        const QStringList build = dialect->searchIndexBuildStatements(table, plan.columnsOf.value(folded(table)),
                                                                      coverage.covered.value(folded(table)));
        if (SqlDialect::isPlainName(table) && !build.isEmpty())
            tasks.push_back(std::make_unique<ServerIndexTask>(QStringLiteral("The search index of ") + table, build));
    }
    return tasks;
}

int SearchIndex::dropLeftovers(dbConnection &conn, const QString &table)
{
    TraceProcedure(procDropLeftovers);
    const SqlDialect *dialect = SqlDialect::forProvider(conn.dbProvider);
    if (!dialect || !SqlDialect::isPlainName(table))
        return statusDone;
    int result = statusDone;
    for (const QString &statement : dialect->dropSearchIndexStatements(table)) {
        const SqlResult done = conn.Execute(statement, false);
        if (!done.ok) {
            TraceProcedure(-procDropLeftovers, 3, __LINE__, done.errorText, statement);
            result = statusDatabaseError;
        }
    }
    coverageOf(conn).read = false;
    return result;
}
