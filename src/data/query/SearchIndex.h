#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class IndexFillTask;
class SqlDialect;
class dataStore;
class dbConnection;

// The search index of the catalogs: the trigram index of their text columns (the dialect says
// what it is on each engine), what it covers, how it is made and kept, and how a search reads
// it. A search for a piece of text the index finds (three characters or more; on the server
// also two plain letters, by the index of letter pairs) in a covered column reads the index for
// the records that may hold it; its own condition, which still stands in the statement, decides
// among them. So results, counts and rights are those of the condition alone, and where no index
// covers a column (a server that refused pg_trgm, a column added by another program) the search
// reads every record, as it would without the index.
class SearchIndex
{
public:
    // The condition that narrows a statement whose OR group holds these conditions (their texts
    // as written, without the readable-value rule) to the records that the index says may
    // match, with the records that other arms may match; empty when no arm is served (a piece
    // too short, a column not covered, no index) or the conditions are on more than one table.
    static QString narrowing(const SqlDialect &dialect, dbConnection &conn, const QList<const dataStore *> &arms,
                             const QStringList &armTexts);

    // Makes the search index of each table cover its text columns but those of computed fields
    // and leavingColumn (a column about to be dropped); with no tables, of every catalog of the
    // database. With filled, the
    // columns not covered yet are empty in every record (a column just added), so the values
    // already indexed stay. 1 done (also when there is nothing to do), -1 when the server
    // refuses the index (traced once per connection; searches then read every record), -3 a
    // statement failed.
    // With fillLater nothing reads the records now: an index made anew is filled, or built, by
    // the tasks prepare() hands out.
    static int reconcile(dbConnection &conn, const QStringList &tables = {}, const QString &leavingColumn = {},
                         bool filled = false, bool fillLater = false);
    // At the open: the index of each catalog given made to cover its text columns (reconcile
    // with fillLater), and the tasks that fill what is still empty of them (the local file's
    // indexes made anew, or left part-filled by an earlier run) or build them (the server's),
    // for IndexFiller. The searches of those catalogs read every record until their task is
    // done. Nothing without catalogs.
    static std::vector<std::unique_ptr<IndexFillTask>> prepare(dbConnection &conn, const QStringList &catalogs);
    // After a table was dropped: what is left of its index.
    static int dropLeftovers(dbConnection &conn, const QString &table);
    // The columns of the table the index covers, as last read on this connection (in folded
    // case); read again after any change made through reconcile().
    static QStringList coveredColumns(dbConnection &conn, const QString &table);
    // Reads what the indexes cover again at the next search on this connection: after they
    // were changed by other means than reconcile() (another program, the sqlite3 shell).
    static void forget(dbConnection &conn);
    // True when the table's index is kept by the program as its text columns come and go: a
    // user catalog's table (KT_...), or a table whose index covers something.
    static bool keepsIndex(dbConnection &conn, const QString &table);
};
