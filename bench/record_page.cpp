// Listing and turning the pages of a large catalog in the record grid.
//
// Builds the catalog of items (ItemsCatalog: a name with its index, a quantity, a date, an
// option list and a many-to-one relationship to 1,000 groups with its index) and makes a view
// of those fields sorted by the name. Then times, against the best hand-written statements of
// the engine's own interface for the same rows (prepared once, values bound, every cell read as
// text), checking that both give the same identifiers in the same order:
//   - the reload of page 1 and of the far page (the count and the page; target within 1.3 on
//     SQLite, 1.5 on PostgreSQL);
//   - the next page from page 1 and from the far page, and the previous page from the page
//     after the far one, each against the keyset statement from the row shown (target within
//     2x at the far page);
//   - a jump through the page box from page 1 to a page beyond the far one, against the offset
//     statement from the nearer end of the list;
//   - the row counts run by a reload followed by 100 page turns (target 1);
//   - the related list of one group (about 1,000 of the items) in a sub-list, against the
//     indexed count and page of its records (target within 2x);
//   - the quick search of a word of three letters, the counted first page, against the count
//     and page read through the engine's trigram index (target within 2x), and the same search
//     after the index is dropped, as the program searched before it had one (target: the
//     indexed search at least 5 times faster).
// Medians of the runs and their ratio are printed.
//
// Memory: the listing runs again in a process of its own, on this catalog and on an empty one
// of the same fields; the peak resident sizes (VmHWM), their ratio (target: within 1.5) and the
// rows the grid holds are printed.
//
// The server is measured when QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and
// QV_PG_DATABASE name one (as for the tests): a database of its own is made there anew and
// filled with COPY.
//
//   record_page [--records N] [--runs N] [--page N]
//
// The exit status is 0 whatever the ratios; 1 when a database cannot be built.

#include "BenchSupport.h"
#include "ItemsCatalog.h"

#include "data/connection/PostgresEngine.h"
#include "data/connection/TextCollation.h"
#include "data/connection/dbConnection.h"
#include "data/query/SearchIndex.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace BenchSupport;
using namespace ItemsCatalog;

namespace {

const QString serverDatabase = QStringLiteral("qv_bench_record_page");

// ---- the hand-written statements ------------------------------------------------------------------

// Rows of a statement: their identifiers and the value of their last column (the sort key).
struct Rows {
    std::vector<int> ids;
    std::vector<std::string> keys;
};

// The statements of one engine's own interface, each prepared once under its key and run with
// its values bound ($1, $2 in both engines' texts).
class DirectReader
{
public:
    virtual ~DirectReader() = default;
    // The expression the name sorts by, and the ORDER BY of the list and of the list reversed.
    virtual QByteArray nameKey() const = 0;
    virtual QByteArray order(bool reversed) const = 0;
    virtual Rows run(int key, const QByteArray &sql, const std::vector<std::string> &values) = 0;
    virtual qint64 count(int key, const QByteArray &sql, const std::vector<std::string> &values) = 0;

    QByteArray select() const
    {
        return "SELECT T.ID, T.KC_Name, T.KC_Qty, T.KC_Day, T.KC_Kind, G.KC_GName, " + nameKey()
               + " FROM KT_Items T LEFT JOIN KT_Groups G ON G.ID = T.KC_Group ";
    }
    // The count and a page by its offset from the start, its identifiers picked first.
    PageRead offsetPage(int page)
    {
        PageRead r;
        r.count = count(1, "SELECT COUNT(*) FROM KT_Items", {});
        r.ids = offsetRows(page).ids;
        return r;
    }
    Rows offsetRows(int page)
    {
        if (page == 1)
            return run(2, select() + " ORDER BY " + order(false) + " LIMIT 100", {});
        const QByteArray inner = QByteArray(order(false)).replace("T.", "");
        return run(3, select() + "WHERE T.ID IN (SELECT ID FROM KT_Items ORDER BY " + inner + " LIMIT 100 OFFSET $1) ORDER BY "
                          + order(false),
                   {std::to_string(qint64(page - 1) * pageSize)});
    }
    // The page after (or before) the row of that sort key and identifier: the keyset seek.
    PageRead beside(const std::string &key, int id, bool after)
    {
        const QByteArray e = nameKey();
        const QByteArray sql = after ? select() + "WHERE " + e + " >= $1 AND (" + e + " > $1 OR T.ID > $2) ORDER BY "
                                           + order(false) + " LIMIT 100"
                                     : select() + "WHERE " + e + " <= $1 AND (" + e + " < $1 OR T.ID < $2) ORDER BY "
                                           + order(true) + " LIMIT 100";
        PageRead r;
        r.ids = run(after ? 4 : 5, sql, {key, std::to_string(id)}).ids;
        if (!after)
            std::reverse(r.ids.begin(), r.ids.end());
        return r;
    }
    // A page counted from the end of the list (its identifiers picked first, backwards).
    PageRead fromEnd(qint64 skip)
    {
        const QByteArray inner = QByteArray(order(true)).replace("T.", "");
        PageRead r;
        r.ids = run(6, select() + "WHERE T.ID IN (SELECT ID FROM KT_Items ORDER BY " + inner + " LIMIT 100 OFFSET $1) ORDER BY "
                           + order(false),
                    {std::to_string(skip)})
                    .ids;
        return r;
    }
    // The count and the first page of a group's items in identifier order, by the index of
    // the relationship column.
    // The counted first page of the records whose name holds the word, read through the
    // engine's trigram index of the name: its count and its page.
    // The word is written into the statement: a bound pattern would keep the server from
    // planning with the index.
    virtual QByteArray searchWhere(const std::string &word) const = 0;
    PageRead searched(const std::string &word)
    {
        PageRead r;
        const QByteArray where = searchWhere(word);
        r.count = count(9, "SELECT COUNT(*) FROM KT_Items T WHERE " + where, {});
        r.ids = run(10, select() + "WHERE " + where + " ORDER BY " + order(false) + " LIMIT 100", {}).ids;
        return r;
    }
    PageRead related(int group)
    {
        PageRead r;
        r.count = count(7, "SELECT COUNT(*) FROM KT_Items WHERE KC_Group = $1", {std::to_string(group)});
        r.ids = run(8, select() + "WHERE T.KC_Group = $1 ORDER BY T.ID LIMIT 100", {std::to_string(group)}).ids;
        return r;
    }
};

class SqliteReader : public DirectReader
{
public:
    explicit SqliteReader(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        // The name sorts by the collation of the language, which its index declares.
        TextCollation::install(m_db, nullptr);
    }
    ~SqliteReader() override
    {
        for (auto &s : m_statements)
            sqlite3_finalize(s.second);
        sqlite3_close(m_db);
    }
    QByteArray nameKey() const override { return "T.KC_Name COLLATE " + TextCollation::localName().toLatin1(); }
    QByteArray searchWhere(const std::string &word) const override
    {
        return "T.ID IN (SELECT rowid FROM KT_Items_search WHERE KT_Items_search MATCH '\"" + QByteArray::fromStdString(word)
               + "\"')";
    }
    QByteArray order(bool reversed) const override
    {
        return nameKey() + (reversed ? " DESC, T.ID DESC" : " ASC, T.ID ASC");
    }
    Rows run(int key, const QByteArray &sql, const std::vector<std::string> &values) override
    {
        Rows r;
        sqlite3_stmt *s = statement(key, sql, values);
        if (!s)
            return r;
        const int columns = sqlite3_column_count(s);
        std::vector<std::string> cells;
        cells.reserve(size_t(pageSize * columns));
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
                cells.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(s, c)));
            }
            r.ids.push_back(std::atoi(cells.at(cells.size() - size_t(columns)).c_str()));
            r.keys.push_back(cells.back());
        }
        sqlite3_reset(s);
        return r;
    }
    qint64 count(int key, const QByteArray &sql, const std::vector<std::string> &values) override
    {
        sqlite3_stmt *s = statement(key, sql, values);
        qint64 n = -1;
        if (s && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        if (s)
            sqlite3_reset(s);
        return n;
    }

private:
    sqlite3_stmt *statement(int key, const QByteArray &sql, const std::vector<std::string> &values)
    {
        sqlite3_stmt *s = nullptr;
        for (auto &known : m_statements) {
            if (known.first == key)
                s = known.second;
        }
        if (!s) {
            if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
                return nullptr;
            m_statements.push_back({key, s});
        }
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(s, int(i) + 1, values[i].data(), int(values[i].size()), SQLITE_TRANSIENT);
        return s;
    }
    sqlite3 *m_db = nullptr;
    std::vector<std::pair<int, sqlite3_stmt *>> m_statements;
};

class PostgresReader : public DirectReader
{
public:
    explicit PostgresReader(const ServerParams &p) { m_pg = PQconnectdb(p.libpqConnection(serverDatabase).constData()); }
    ~PostgresReader() override { PQfinish(m_pg); }
    QByteArray searchWhere(const std::string &word) const override
    {
        return "T.KC_Name ILIKE '%" + QByteArray::fromStdString(word) + "%'";
    }
    // The lower-cased name under the server's collation of the language, as its index has it.
    QByteArray nameKey() const override
    {
        const QString collation = PostgresEngine::sortCollation();
        return collation.isEmpty() ? QByteArray("lower(T.KC_Name)")
                                   : "lower((T.KC_Name) COLLATE \"" + collation.toLatin1() + "\")";
    }
    QByteArray order(bool reversed) const override
    {
        return nameKey() + (reversed ? " DESC NULLS LAST, T.ID DESC NULLS LAST" : " ASC NULLS FIRST, T.ID ASC NULLS FIRST");
    }
    Rows run(int key, const QByteArray &sql, const std::vector<std::string> &values) override
    {
        Rows r;
        PGresult *result = execute(key, sql, values);
        if (PQresultStatus(result) == PGRES_TUPLES_OK) {
            const int rows = PQntuples(result), columns = PQnfields(result);
            std::vector<std::string> cells;
            cells.reserve(size_t(rows * columns));
            for (int row = 0; row < rows; ++row) {
                for (int c = 0; c < columns; ++c)
                    cells.emplace_back(PQgetvalue(result, row, c), size_t(PQgetlength(result, row, c)));
                r.ids.push_back(std::atoi(cells.at(cells.size() - size_t(columns)).c_str()));
                r.keys.push_back(cells.back());
            }
        }
        PQclear(result);
        return r;
    }
    qint64 count(int key, const QByteArray &sql, const std::vector<std::string> &values) override
    {
        PGresult *result = execute(key, sql, values);
        const qint64 n = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
                             ? QByteArray(PQgetvalue(result, 0, 0)).toLongLong()
                             : -1;
        PQclear(result);
        return n;
    }

private:
    PGresult *execute(int key, const QByteArray &sql, const std::vector<std::string> &values)
    {
        const QByteArray name = "s" + QByteArray::number(key);
        if (!m_prepared.contains(key)) {
            PQclear(PQprepare(m_pg, name.constData(), sql.constData(), 0, nullptr));
            m_prepared << key;
        }
        std::vector<const char *> params;
        for (const std::string &v : values)
            params.push_back(v.c_str());
        return PQexecPrepared(m_pg, name.constData(), int(params.size()), params.data(), nullptr, nullptr, 0);
    }
    PGconn *m_pg = nullptr;
    QList<int> m_prepared;
};

// ---- counting the counts ------------------------------------------------------------------------

// The row counts the program's connection sends while it lives: traced by SQLite itself, or
// read from libpq's trace of the messages to the server.
class CountTrace
{
public:
    CountTrace()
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
            const SqlResult known = currentConnection().Execute(
                QStringLiteral("SELECT name FROM pg_prepared_statements WHERE statement LIKE 'PREPARE % AS SELECT COUNT(%'"),
                false);
            for (int row = 0; row < known.rowCount(); ++row)
                m_countNames << known.value(0, row).toString();
        }
        if (m_pg && m_file.open())
            m_stream = std::fopen(QFile::encodeName(m_file.fileName()).constData(), "w");
        if (m_stream)
            PQtrace(m_pg, m_stream);
    }
    ~CountTrace() { stop(); }
    int counts()
    {
        stop();
        if (!m_file.fileName().isEmpty()) {
            QFile traced(m_file.fileName());
            if (traced.open(QIODevice::ReadOnly))
                m_counts = tracedCounts(QString::fromUtf8(traced.readAll()));
        }
        return m_counts;
    }

private:
    // The counts in libpq's trace of the messages to the server: each query of a count, and
    // each EXECUTE of a statement prepared from a count (the driver prepares and runs its
    // statements by PREPARE and EXECUTE).
    int tracedCounts(const QString &trace)
    {
        static const QRegularExpression query(QStringLiteral("\\tQuery\\t\\s*\"(.*)\"\\s*$"),
                                              QRegularExpression::MultilineOption);
        static const QRegularExpression prepared(QStringLiteral("^PREPARE (\\S+) AS SELECT COUNT\\("));
        static const QRegularExpression executed(QStringLiteral("^EXECUTE (\\S+)"));
        int counts = 0;
        for (auto it = query.globalMatch(trace); it.hasNext();) {
            const QString text = it.next().captured(1);
            if (text.startsWith(QLatin1String("SELECT COUNT(")))
                ++counts;
            else if (const QRegularExpressionMatch p = prepared.match(text); p.hasMatch())
                m_countNames << p.captured(1);
            else if (const QRegularExpressionMatch e = executed.match(text); e.hasMatch())
                counts += m_countNames.contains(e.captured(1));
        }
        return counts;
    }
    void stop()
    {
        if (m_sqlite)
            sqlite3_trace_v2(m_sqlite, 0, nullptr, nullptr);
        m_sqlite = nullptr;
        if (m_pg && m_stream) {
            PQuntrace(m_pg);
            std::fclose(m_stream);
        }
        m_pg = nullptr;
        m_stream = nullptr;
    }
    static int trace(unsigned, void *self, void *, void *text)
    {
        if (std::strncmp(static_cast<const char *>(text), "SELECT COUNT(", 13) == 0)
            ++static_cast<CountTrace *>(self)->m_counts;
        return 0;
    }
    sqlite3 *m_sqlite = nullptr;
    PGconn *m_pg = nullptr;
    QTemporaryFile m_file;
    FILE *m_stream = nullptr;
    int m_counts = 0;
    QSet<QString> m_countNames;
};

// ---- measuring ------------------------------------------------------------------------------------

void header()
{
    say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
            .arg(QStringLiteral("engine"), -9)
            .arg(QStringLiteral("measure"), -28)
            .arg(QStringLiteral("grid ms"), 10)
            .arg(QStringLiteral("direct ms"), 10)
            .arg(QStringLiteral("ratio"), 7)
            .arg(QStringLiteral("within"), 10)
            .arg(QStringLiteral("check")));
}

// Times the grid's piece of work and the direct one in turn, each run after its set-up (not
// timed), and prints a line with the medians, their ratio against the target and the check.
void timeAgainst(const QString &engine, const QString &what, int runs, double target, const std::function<void()> &setUp,
                 const std::function<void()> &viaGrid, const std::function<void()> &direct, const QString &check)
{
    std::vector<double> gridTimes, directTimes;
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool gridTurn = (run + turn) % 2 == 0;
            if (gridTurn && setUp)
                setUp();
            QElapsedTimer timer;
            timer.start();
            (gridTurn ? viaGrid : direct)();
            (gridTurn ? gridTimes : directTimes).push_back(msSince(timer));
        }
    }
    const double mg = median(gridTimes), md = median(directTimes);
    const double ratio = md > 0 ? mg / md : 0;
    say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
            .arg(engine, -9)
            .arg(what, -28)
            .arg(mg, 10, 'f', 2)
            .arg(md, 10, 'f', 2)
            .arg(ratio, 7, 'f', 3)
            .arg(target > 0 ? (ratio <= target ? QStringLiteral("yes (%1)") : QStringLiteral("NO (%1)")).arg(target)
                            : QStringLiteral("-"),
                 10)
            .arg(check));
}

QString compare(const PageRead &viaGrid, const PageRead &viaDirect, bool withCount)
{
    const bool same = viaGrid.ids == viaDirect.ids && (!withCount || viaGrid.count == viaDirect.count)
                      && !viaGrid.ids.empty();
    if (same)
        return withCount ? QStringLiteral("same ids, order and count") : QStringLiteral("same ids and order");
    return QStringLiteral("DIFFERENT (%1 and %2 rows, counts %3 and %4)")
        .arg(viaGrid.ids.size())
        .arg(viaDirect.ids.size())
        .arg(viaGrid.count)
        .arg(viaDirect.count);
}

// The sub-list of a group's items, on a form that is never shown.
struct RelatedList {
    StatusForm form;
    ucDataGrid *grid = nullptr;

    bool open(dbTable *groupsCatalog, int group)
    {
        dbColumn *field = groupsCatalog->GetColumnObjectFromDBName(QStringLiteral("KC_Items"));
        if (!field)
            return false;
        form.resize(1200, 700);
        auto *table = new ucDataTable(&form);
        table->setGeometry(0, 0, 1200, 700);
        grid = table->ucGridObject();
        grid->targetColumn = field;
        grid->initializeItemView(2, 1);
        grid->xFilterObjectRowID = group;
        grid->ReloadDataGridContent();
        return true;
    }
    PageRead read() const { return readPage(grid, form); }
};

void measure(const QString &engine, dbTable *catalog, DirectReader &direct, int farPage, int runs, double reloadTarget)
{
    GridPage page;
    if (!page.open(catalog)) {
        say(QStringLiteral("%1: the view of the items is not loaded").arg(engine));
        return;
    }
    // Reloads: the count and the page.
    for (const int p : {1, farPage}) {
        page.goTo(p);
        const QString check = compare(page.read(), direct.offsetPage(p), true);
        timeAgainst(engine, QStringLiteral("reload page %1").arg(p), runs, reloadTarget, nullptr,
                    [&] { page.grid->ReloadDataGridContent(); }, [&] { direct.offsetPage(p); }, check);
    }
    // Turns from a page shown: the keyset seek from its last (first) row.
    struct Turn {
        int from;
        bool next;
    };
    for (const Turn t : {Turn{1, true}, Turn{farPage, true}, Turn{farPage + 1, false}}) {
        const Rows shown = direct.offsetRows(t.from);
        if (shown.ids.empty())
            continue;
        const size_t edge = t.next ? shown.ids.size() - 1 : 0;
        page.goTo(t.from);
        page.turn(t.next);
        const PageRead viaGrid = page.read();
        const QString check = compare(viaGrid, direct.beside(shown.keys[edge], shown.ids[edge], t.next), false);
        timeAgainst(engine, QStringLiteral("%1 from page %2").arg(t.next ? QStringLiteral("next") : QStringLiteral("previous")).arg(t.from),
                    runs, t.from == 1 ? 0 : 2.0, [&] { page.turn(!t.next); }, [&] { page.turn(t.next); },
                    [&] { direct.beside(shown.keys[edge], shown.ids[edge], t.next); }, check);
    }
    // A far jump through the page box: the offset from the nearer end.
    const qint64 total = page.read().count;
    const int pages = int((total + pageSize - 1) / pageSize);
    const int jump = std::min(pages, farPage + farPage / 2);
    if (jump > 1) {
        const qint64 fromStart = qint64(jump - 1) * pageSize;
        const qint64 fromEnd = std::max<qint64>(0, total - fromStart - pageSize);
        page.goTo(1);
        page.goTo(jump);
        const PageRead viaGrid = page.read();
        const PageRead expected = fromEnd < fromStart ? direct.fromEnd(fromEnd) : direct.offsetPage(jump);
        timeAgainst(engine, QStringLiteral("page box 1 to %1").arg(jump), runs, 0, [&] { page.goTo(1); },
                    [&] { page.goTo(jump); },
                    [&] { fromEnd < fromStart ? direct.fromEnd(fromEnd) : direct.offsetPage(jump); },
                    compare(viaGrid, expected, false));
    }
    // The counts of one query over 100 page turns.
    {
        page.goTo(1);
        CountTrace trace;
        page.grid->ReloadDataGridContent();
        for (int turn = 0; turn < 100; ++turn)
            page.turn(turn % 10 != 9);
        say(QStringLiteral("%1 %2 %3 (target 1)").arg(engine, -9).arg(QStringLiteral("counts: reload + 100 turns"), -28).arg(trace.counts()));
    }
    // The related list of one group.
    {
        dbTable *groupsCatalog = nullptr;
        for (dbTable *t : allTablesByID()) {
            if (t->dbName == groups)
                groupsCatalog = t;
        }
        RelatedList list;
        const int group = 17;
        if (groupsCatalog && list.open(groupsCatalog, group)) {
            const PageRead viaGrid = list.read();
            timeAgainst(engine, QStringLiteral("related list (%1 records)").arg(viaGrid.count), runs, 2.0, nullptr,
                        [&] { list.grid->ReloadDataGridContent(); }, [&] { direct.related(group); },
                        compare(viaGrid, direct.related(group), true));
        }
    }
    // The quick search of a word of three letters (any field, contains), the counted first page
    // through the search index, against the indexed count and page; then the same search with
    // the index dropped, reading every record as before the index was made.
    {
        const std::string word = "qvx";
        const QString text = QString::fromStdString(word);
        page.goTo(1);
        page.search(text);
        const PageRead viaGrid = page.read();
        double indexedMs = 0;
        {
            std::vector<double> times;
            timeAgainst(engine, QStringLiteral("quick search (%1 records)").arg(viaGrid.count), runs, 2.0, nullptr,
                        [&] {
                            QElapsedTimer timer;
                            timer.start();
                            page.search(text);
                            times.push_back(msSince(timer));
                        },
                        [&] { direct.searched(word); }, compare(viaGrid, direct.searched(word), true));
            indexedMs = median(times);
        }
        dbConnection &conn = currentConnection();
        const QStringList drops = conn.dbProvider == 1
                                      ? QStringList{QStringLiteral("DROP TRIGGER KT_Items_search_ai"),
                                                    QStringLiteral("DROP TRIGGER KT_Items_search_ad"),
                                                    QStringLiteral("DROP TRIGGER KT_Items_search_au"),
                                                    QStringLiteral("DROP TABLE KT_Items_search")}
                                      : QStringList{QStringLiteral("DROP INDEX IX_KT_Items_KC_Name_trgm")};
        for (const QString &drop : drops)
            conn.Execute(drop, false);
        SearchIndex::forget(conn);
        page.search(text);
        const PageRead scanned = page.read();
        std::vector<double> times;
        for (int run = 0; run < std::max(3, runs / 4); ++run) {
            QElapsedTimer timer;
            timer.start();
            page.search(text);
            times.push_back(msSince(timer));
        }
        const double scanMs = median(times);
        const double speedUp = indexedMs > 0 ? scanMs / indexedMs : 0;
        say(QStringLiteral("%1 %2 %3 ms without the index, %4 times the indexed search %5 (%6)")
                .arg(engine, -9)
                .arg(QStringLiteral("quick search, no index"), -28)
                .arg(scanMs, 0, 'f', 2)
                .arg(speedUp, 0, 'f', 1)
                .arg(speedUp >= 5 ? QStringLiteral("yes (5)") : QStringLiteral("NO (5)"))
                .arg(scanned.ids == viaGrid.ids && scanned.count == viaGrid.count ? QStringLiteral("same ids, order and count")
                                                                                  : QStringLiteral("DIFFERENT")));
    }
}

qint64 peakResidentKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^VmHWM:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// The listing in a process of its own: prints the peak resident size and the rows held.
int memoryListing(const QString &dataRoot, const QString &name, int page)
{
    dbConnection &conn = currentConnection();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRoot);
    conn.sLocalDBName = name;
    if (conn.ConnectDB(false) != 1)
        return 1;
    dbTable *catalog = loadModel();
    GridPage listing;
    if (!catalog || !listing.open(catalog))
        return 1;
    listing.goTo(page);
    say(QStringLiteral("memory %1 %2").arg(peakResidentKB()).arg(listing.grid->refGridControl->Rows() - 1));
    return 0;
}

std::pair<qint64, int> listInProcess(const QString &dataRoot, const QString &name, int page)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory"), dataRoot, name, QString::number(page)});
    child.waitForFinished(600000);
    const QStringList words = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    if (words.size() != 3 || words.first() != QLatin1String("memory"))
        return {-1, -1};
    return {words.at(1).toLongLong(), words.at(2).toInt()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--memory")) {
        prepareListProcess();
        return memoryListing(args.at(2), args.at(3), args.at(4).toInt());
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times the record grid's reloads and page turns of a large catalog against hand-written statements, "
        "counts its row counts, and measures the memory of the listing."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("records"), QStringLiteral("Records in the catalog (1000000)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs of each read (20)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("page"), QStringLiteral("The far page (5000, or the page before the last)."),
                      QStringLiteral("n")});
    parser.process(app);
    const int records = positiveOption(parser, QStringLiteral("records"), 1000000);
    const int runs = positiveOption(parser, QStringLiteral("runs"), 20);
    const int wantedPage = positiveOption(parser, QStringLiteral("page"), 5000);
    if (records == 0 || runs == 0 || wantedPage == 0)
        return 1;
    const int farPage = std::max(1, std::min(wantedPage, (records + pageSize - 1) / pageSize - 1));

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qvbench-XXXXXX"));
    if (!root.isValid()) {
        say(QStringLiteral("No private temporary folder: ") + root.errorString());
        return 1;
    }
    useFolderAsHome(root.path() + QStringLiteral("/home"));
    prepareListProcess();
    const QString dataRoot = root.path() + QStringLiteral("/data/");

    QElapsedTimer build;
    build.start();
    QString error;
    if (!buildLocal(root.path(), QStringLiteral("empty.ksdb"), 0, &error)
        || !buildLocal(root.path(), QStringLiteral("items.ksdb"), records, &error)) {
        say(QStringLiteral("The local database could not be built: ") + error);
        return 1;
    }
    say(QStringLiteral("Built %1 local records in %2 s").arg(records).arg(msSince(build) / 1000, 0, 'f', 1));
    say(QString());
    header();
    {
        dbTable *catalog = loadModel();
        SqliteReader direct(currentConnection().getLocalDBfullPath());
        if (catalog)
            measure(QStringLiteral("sqlite"), catalog, direct, farPage, runs, 1.3);
    }
    currentConnection().DisconnectDB();

    const auto full = listInProcess(dataRoot, QStringLiteral("items.ksdb"), farPage);
    const auto empty = listInProcess(dataRoot, QStringLiteral("empty.ksdb"), farPage);
    const double memoryRatio = empty.first > 0 ? double(full.first) / double(empty.first) : 0;
    say(QStringLiteral("memory    peak %1 kB with %2 records, %3 kB empty; ratio %4 (within 1.5: %5); the grid holds %6 rows")
            .arg(full.first)
            .arg(records)
            .arg(empty.first)
            .arg(memoryRatio, 0, 'f', 3)
            .arg(memoryRatio > 0 && memoryRatio <= 1.5 ? QStringLiteral("yes") : QStringLiteral("no"))
            .arg(full.second));

    const ServerParams server = serverParams();
    if (!server.given()) {
        say(QStringLiteral("postgres  skipped: QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and QV_PG_DATABASE name no server"));
        return 0;
    }
    build.restart();
    if (!buildServer(server, serverDatabase, records, &error)) {
        say(QStringLiteral("postgres  the server database could not be built: ") + error);
        return 0;
    }
    say(QStringLiteral("Built %1 server records in %2 s").arg(records).arg(msSince(build) / 1000, 0, 'f', 1));
    {
        dbTable *catalog = loadModel();
        PostgresReader direct(server);
        if (catalog)
            measure(QStringLiteral("postgres"), catalog, direct, farPage, runs, 1.5);
    }
    currentConnection().DisconnectDB();
    return 0;
}
