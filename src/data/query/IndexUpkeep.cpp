#include "data/query/IndexUpkeep.h"

#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/query/IndexFillTask.h"
#include "data/query/IndexFiller.h"
#include "data/query/SearchIndex.h"
#include "data/query/ServerIndexTask.h"
#include "data/query/SortKeyFillTask.h"
#include "data/query/SortKeys.h"
#include "data/query/SqlDialect.h"

#include <QSet>

namespace {

enum ProcNo { procStart = 5481, procDone };

// The server's indexes of text fields made before texts sorted by the language, built again
// under the language's collation beside the users: the new one under a name of its own, then
// put in the old one's place in one short transaction, the old one dropped. What an earlier
// rebuild left (a build not finished, an old index not dropped) goes first.
void addServerTextIndexes(dbConnection &conn, const SqlDialect &dialect, std::vector<std::unique_ptr<IndexFillTask>> &tasks)
{
    const QString listing = dialect.textIndexesStatement();
    if (listing.isEmpty())
        return;
    const SqlResult indexes = conn.Execute(listing, false);
    const SqlResult names = conn.Execute(dialect.indexNamesStatement(), false);
    if (!indexes.ok || !names.ok)
        return;
    QSet<QString> existing;
    for (int row = 0; row < names.rowCount(); ++row)
        existing.insert(names.value(0, row).toString().toLower());
    for (int row = 0; row < indexes.rowCount(); ++row) {
        const QString name = indexes.value(0, row).toString();
        const QString table = indexes.value(1, row).toString();
        const QString column = indexes.value(2, row).toString();
        const bool kept = indexes.value(3, row).toInt() != 0;
        if (!SqlDialect::isPlainName(name) || !SqlDialect::isPlainName(table) || !SqlDialect::isPlainName(column)
            || name.compare(SqlDialect::indexName(table, column), Qt::CaseInsensitive) != 0)
            continue;
        const QString build = name.left(57) + QStringLiteral("_build");
        const QString old = name.left(59) + QStringLiteral("_old");
        QList<QStringList> steps;
        for (const QString &leftover : {build, old}) {
            if (existing.contains(leftover.toLower()))
                steps << QStringList{QStringLiteral("DROP INDEX CONCURRENTLY IF EXISTS ") + leftover};
        }
        if (!kept) {
            QString create = dialect.createNamedIndexStatement(build, table, column, 1);
            create.replace(0, int(QStringLiteral("CREATE INDEX ").size()), QStringLiteral("CREATE INDEX CONCURRENTLY "));
            steps << QStringList{create}
                  << QStringList{QStringLiteral("ALTER INDEX ") + name + QStringLiteral(" RENAME TO ") + old,
                                 QStringLiteral("ALTER INDEX ") + build + QStringLiteral(" RENAME TO ") + name}
                  << QStringList{QStringLiteral("DROP INDEX CONCURRENTLY IF EXISTS ") + old};
        }
        if (!steps.isEmpty())
            tasks.push_back(std::make_unique<ServerIndexTask>(QStringLiteral("The index ") + name, steps));
    }
}

} // namespace

void IndexUpkeep::start(dbConnection &conn)
{
    const SqlResult catalogs =
        conn.Execute(QStringLiteral("SELECT tableDBName FROM KS_sysTables WHERE tableType IN (1, 2)"), false);
    QStringList tables;
    for (int row = 0; catalogs.ok && row < catalogs.rowCount(); ++row) {
        if (SqlDialect::isPlainName(catalogs.value(0, row).toString()))
            tables << catalogs.value(0, row).toString();
    }
    start(conn, tables);
}

void IndexUpkeep::start(dbConnection &conn, const QStringList &catalogs)
{
    TraceProcedure(procStart);
    const SqlDialect *dialect = SqlDialect::forProvider(conn.dbProvider);
    if (!dialect || !conn.isAlive())
        return;
    std::vector<std::unique_ptr<IndexFillTask>> tasks;
    // What serves the lists' sorts first: until it is made every sorted page reads the whole
    // catalog; a search without its index reads it only when it is asked.
    for (const SortKeys::Pending &field : SortKeys::prepare(conn))
        tasks.push_back(std::make_unique<SortKeyFillTask>(field));
    addServerTextIndexes(conn, *dialect, tasks);
    for (std::unique_ptr<IndexFillTask> &task : SearchIndex::prepare(conn, catalogs))
        tasks.push_back(std::move(task));
    if (tasks.empty())
        return;
    dbConnection *connection = &conn;
    conn.startBackgroundWork(std::make_unique<IndexFiller>(
        conn, std::move(tasks), [connection](int result, const QStringList &failures) {
            TraceProcedure(procDone);
            // Lists and searches read what was made from now on.
            SortKeys::forget(*connection);
            SearchIndex::forget(*connection);
            if (result != 1) {
                for (const QString &failure : failures)
                    TraceProcedure(-procDone, 3, __LINE__, failure);
            }
        }));
}
