// Paging through a large catalog on a local database file.
//
// Builds a catalog of customers (a name, a relationship to regions shown by the region's name,
// an option-list status, record status and owner) with an index on the name, in a private
// temporary folder. Then reads the first page and a far page of 100 records sorted by name, with
// the row count, once through sqlQuery and once through the SQLite C API running the same
// statement texts on a connection with the same collation and functions. Prints the medians of
// both and their ratio; the target is a ratio within 1.3.
//
//   bench_query_paging [--records N] [--runs N] [--page N]
//
// The exit status is 0 whatever the ratio; it is 1 only when the database cannot be built.

#include "BenchSupport.h"

#include "common/LocaleValues.h"
#include "common/Trace.h"
#include "data/connection/SqliteEngine.h"
#include "data/connection/TextCollation.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/query/SortKeys.h"
#include "data/query/SqlDialect.h"
#include "data/query/SqliteDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "schema/ModelCaches.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int pageSize = 100;
constexpr int regionCount = 250;
const char *const optionTexts[] = {"Open", "Waiting", "Closed", "Archived"};
constexpr int optionCount = 4;

// ---- the model of the catalogs ------------------------------------------------------------

// The customers catalog and the regions its relationship field points to, with the fields
// registered in the field cache for the time the model lives.
struct BenchModel {
    dbTable customers, regions;
    dbColumn *cName = nullptr, *cRegion = nullptr, *cStatus = nullptr;
    std::vector<std::unique_ptr<dbColumn>> columns;
    std::vector<std::unique_ptr<dataStore>> options;

    BenchModel()
    {
        setTable(customers, 10, QStringLiteral("KT_Customers"));
        setTable(regions, 20, QStringLiteral("KT_Regions"));
        customers.IDColumn = add(customers, 100, QStringLiteral("ID"), 10, 3);
        cName = add(customers, 101, QStringLiteral("KC_Name"), 1);
        cName->optUseIndex = true;  // the name has its index, on its sort keys
        cRegion = add(customers, 102, QStringLiteral("KC_Region"), 40);
        cStatus = add(customers, 103, QStringLiteral("KC_Status"), 30);
        customers.recStatusColumn = add(customers, 104, QStringLiteral("sysStatus"), 50, 1);
        customers.recOwnerColumn = add(customers, 105, QStringLiteral("sysOwnerID"), 35, 1);
        regions.IDColumn = add(regions, 200, QStringLiteral("ID"), 10, 3);
        dbColumn *rName = add(regions, 201, QStringLiteral("KC_RName"), 1);

        cRegion->xRefType = 4;
        cRegion->xRefTable = &regions;
        cRegion->xRefDisplayColumn = rName;
        for (int i = 0; i < optionCount; ++i) {
            auto option = std::make_unique<dataStore>();
            option->dataID = i + 1;
            option->dataValue = QString::fromLatin1(optionTexts[i]);
            cStatus->clOptionList.Add(option.get(), QString::number(i + 1));
            options.push_back(std::move(option));
        }
    }

    ~BenchModel()
    {
        for (const auto &column : columns)
            allColumnsByID().RemoveByKey(QString::number(column->ID));
    }

    BenchModel(const BenchModel &) = delete;
    BenchModel &operator=(const BenchModel &) = delete;

    // The select of a page: the name, the region's name and the status's option text, sorted
    // by name.
    void describePage(sqlQuery &q)
    {
        q.selectNamedValues = true;
        q.selFillColumnList(cName);
        q.selFillColumnList(cRegion);
        q.selFillColumnList(cStatus);
        q.setSortParameter(cName, 1);
    }

private:
    static void setTable(dbTable &table, int id, const QString &dbName)
    {
        table.ID = id;
        table.dbName = dbName;
        table.tableType = 1;
    }

    dbColumn *add(dbTable &table, int id, const QString &name, int dataType, int columnType = 0)
    {
        auto column = std::make_unique<dbColumn>();
        column->ID = id;
        column->parentTable = &table;
        column->tableID = table.ID;
        column->colDBname = name;
        column->dataType = dataType;
        column->columnType = columnType;
        dbColumn *raw = column.get();
        table.dbColsByID.Add(raw, QString::number(id));
        table.dbColsByName.Add(raw, name);
        allColumnsByID().Add(raw, QString::number(id));
        columns.push_back(std::move(column));
        return raw;
    }
};

// ---- building the database file -----------------------------------------------------------

bool exec(sqlite3 *db, const QString &sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = sql + QStringLiteral(": ") + QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    return false;
}

// A name of 5 to 12 letters in mixed case, so that the case-insensitive sort has work to do;
// about one name in 50 repeats an earlier one, so that equal names need the identifier to
// keep pages apart.
class NameMaker
{
public:
    std::string next()
    {
        if (m_made.size() > 100 && nextNumber() % 50 == 0)
            return m_made.at(nextNumber() % m_made.size());
        std::string name;
        const int length = 5 + int(nextNumber() % 8);
        for (int i = 0; i < length; ++i) {
            const char letter = char('a' + nextNumber() % 26);
            name += (nextNumber() % 3 == 0) ? char(letter - 'a' + 'A') : letter;
        }
        if (m_made.size() < 10000)
            m_made.push_back(name);
        return name;
    }

    unsigned nextNumber()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return unsigned(m_state >> 33);
    }

private:
    unsigned long long m_state = 20240611;
    std::vector<std::string> m_made;
};

// Creates the file with the catalogs, the option list and the records in one transaction,
// then the index on the name as the statement builder writes it (the key a text sort reads).
bool buildDatabase(const QString &path, const BenchModel &model, int records, QString *error)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> guard(db, sqlite3_close);
    // The program's functions, the sort key among them.
    TextCollation::install(db, nullptr);

    const SqlDialect *d = SqlDialect::forProvider(1);
    const QString key = QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT");
    auto col = [d](const char *name, int type) {
        return QStringLiteral(", ") + QLatin1String(name) + QLatin1Char(' ') + d->columnType(type);
    };
    const QStringList schema = {
        QStringLiteral("CREATE TABLE KT_Customers (") + key + col("KC_Name", 1) + col("KC_Region", 40)
            + col("KC_Status", 30) + col("sysStatus", 50) + col("sysOwnerID", 35)
            + QStringLiteral(", sysSort_KC_Name BLOB)"),
        QStringLiteral("CREATE TABLE KT_Regions (") + key + col("KC_RName", 1) + QLatin1Char(')'),
        QStringLiteral("CREATE TABLE KS_sysOptionLists (") + key + col("parentColumnID", 10)
            + col("optionValue", 1) + col("listOrder", 10) + QLatin1Char(')'),
    };
    if (!exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"), error)
        || !exec(db, QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    for (const QString &sql : schema) {
        if (!exec(db, sql, error))
            return false;
    }
    for (int i = 0; i < optionCount; ++i) {
        const QString sql = QStringLiteral("INSERT INTO KS_sysOptionLists (parentColumnID, optionValue, listOrder) "
                                           "VALUES (%1, %2, %3)")
                                .arg(model.cStatus->ID)
                                .arg(d->textLiteral(QString::fromLatin1(optionTexts[i])))
                                .arg(optionCount - i);
        if (!exec(db, sql, error))
            return false;
    }
    for (int i = 1; i <= regionCount; ++i) {
        if (!exec(db, QStringLiteral("INSERT INTO KT_Regions (KC_RName) VALUES ('Region %1')").arg(i), error))
            return false;
    }

    sqlite3_stmt *insert = nullptr;
    const char *insertText =
        "INSERT INTO KT_Customers (KC_Name, KC_Region, KC_Status, sysStatus, sysOwnerID) VALUES (?, ?, ?, 1, 7)";
    if (sqlite3_prepare_v2(db, insertText, -1, &insert, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    NameMaker names;
    for (int i = 0; i < records; ++i) {
        const std::string name = names.next();
        sqlite3_bind_text(insert, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
        // One record in 20 has no region, one in 10 no status: the joins keep them.
        sqlite3_bind_int(insert, 2, i % 20 == 0 ? 0 : 1 + int(names.nextNumber() % regionCount));
        sqlite3_bind_int(insert, 3, i % 10 == 0 ? 0 : 1 + int(names.nextNumber() % optionCount));
        if (sqlite3_step(insert) != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(insert);
            return false;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // The name's sort keys, then its index on them, as the statement builder makes them.
    if (!exec(db, QStringLiteral("UPDATE KT_Customers SET sysSort_KC_Name = qv_sortkey(KC_Name)"), error))
        return false;
    for (const QString &statement : SortKeys::newTableStatements(QStringLiteral("KT_Customers"), QStringLiteral("KC_Name"),
                                                                 SqlDialect::indexName(QStringLiteral("KT_Customers"),
                                                                                       QStringLiteral("KC_Name")))) {
        if (!exec(db, statement, error))
            return false;
    }
    return exec(db, QStringLiteral("COMMIT"), error);
}

// ---- the two ways of reading a page -------------------------------------------------------

struct PageRead {
    std::vector<int> ids;      // the identifiers of the page's records, in order
    std::vector<QString> names;
    long long rowCount = -1;
};

// Through the statement builder, as a view reads a page: the select of the page read whole
// into a data set, then the row count.
PageRead readWithQuery(BenchModel &model, int skip, QString *selectText, QString *countText)
{
    PageRead read;
    sqlQuery q;
    model.describePage(q);
    if (q.sqlSelect(&model.customers, skip, pageSize) != 1)
        return read;
    if (selectText)
        *selectText = q.lastStatementText();
    std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
    bool failed = false;
    read.rowCount = q.sqlGetRowCount(&model.customers, &failed);
    if (failed)
        read.rowCount = -1;
    if (countText)
        *countText = q.lastStatementText();
    read.ids.reserve(size_t(rows->recordCount));
    for (int i = 1; i <= rows->recordCount; ++i)
        read.ids.push_back(rows->currentRowID(i));
    return read;
}

// The same walk over the rows for the check of the page, outside the timing.
void readNames(BenchModel &model, int skip, PageRead *read)
{
    sqlQuery q;
    model.describePage(q);
    if (q.sqlSelect(&model.customers, skip, pageSize) != 1)
        return;
    std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
    for (int i = 1; i <= rows->recordCount; ++i)
        read->names.push_back(rows->columnValueByName(QStringLiteral("KC_Name"), i));
}

// Through the C API: the same texts prepared, stepped and every cell copied out as text.
PageRead readWithCApi(sqlite3 *db, const QByteArray &selectText, const QByteArray &countText, bool keepNames)
{
    PageRead read;
    sqlite3_stmt *select = nullptr;
    if (sqlite3_prepare_v2(db, selectText.constData(), int(selectText.size()), &select, nullptr) != SQLITE_OK)
        return read;
    const int columns = sqlite3_column_count(select);
    // The builder puts relationship fields first, so the identifier and the name are found by
    // their names.
    int idAt = -1, nameAt = -1;
    for (int c = 0; c < columns; ++c) {
        const char *name = sqlite3_column_name(select, c);
        if (name && std::strcmp(name, "ID") == 0)
            idAt = c;
        else if (name && std::strcmp(name, "KC_Name") == 0)
            nameAt = c;
    }
    if (idAt < 0 || nameAt < 0) {
        sqlite3_finalize(select);
        return read;
    }
    std::vector<std::string> cells;
    cells.reserve(size_t(pageSize * columns));
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(select, c));
            cells.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(select, c)));
        }
        const size_t rowStart = cells.size() - size_t(columns);
        read.ids.push_back(std::atoi(cells.at(rowStart + size_t(idAt)).c_str()));
        if (keepNames)
            read.names.push_back(QString::fromStdString(cells.at(rowStart + size_t(nameAt))));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE)
        return PageRead();

    sqlite3_stmt *count = nullptr;
    if (sqlite3_prepare_v2(db, countText.constData(), int(countText.size()), &count, nullptr) != SQLITE_OK)
        return PageRead();
    if (sqlite3_step(count) == SQLITE_ROW)
        read.rowCount = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    return read;
}

QString queryPlan(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *plan = nullptr;
    const QByteArray text = "EXPLAIN QUERY PLAN " + sql;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &plan, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    QStringList steps;
    while (sqlite3_step(plan) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
    return steps.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Reads the first and a far page of a large catalog through the statement builder and through "
        "the SQLite C API, and prints the medians and their ratio."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("records"), QStringLiteral("Records in the catalog (1000000)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs of each read (7)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("page"), QStringLiteral("The far page (5000, or the last page)."), QStringLiteral("n")});
    parser.process(app);
    const int records = positiveOption(parser, QStringLiteral("records"), 1000000);
    const int runs = positiveOption(parser, QStringLiteral("runs"), 7);
    const int wantedPage = positiveOption(parser, QStringLiteral("page"), 5000);
    if (records == 0 || runs == 0 || wantedPage == 0)
        return 1;
    const int lastPage = (records + pageSize - 1) / pageSize;
    const int farPage = std::min(wantedPage, lastPage);

    // The private folder (owner only) holds the database and stands in for the home folder,
    // before anything reads a setting.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qvbench-XXXXXX"));
    if (!root.isValid()) {
        say(QStringLiteral("No private temporary folder: ") + root.errorString());
        return 1;
    }
    useFolderAsHome(root.path() + QStringLiteral("/home"));

    setLocaleValues(LocaleValues());
    BenchModel model;

    const QString dataRoot = root.path() + QStringLiteral("/data/");
    const QString dbName = QStringLiteral("bench.ksdb");
    QDir().mkpath(dataRoot + QStringLiteral("db"));
    const QString dbPath = dataRoot + QStringLiteral("db/") + dbName;

    QElapsedTimer buildTimer;
    buildTimer.start();
    QString error;
    if (!buildDatabase(dbPath, model, records, &error)) {
        say(QStringLiteral("The database could not be built: ") + error);
        return 1;
    }
    say(QStringLiteral("Built %1 records in %2 s (%3 MB)")
            .arg(records)
            .arg(msSince(buildTimer) / 1000, 0, 'f', 1)
            .arg(double(QFileInfo(dbPath).size()) / (1024 * 1024), 0, 'f', 1));

    // The program's connection, as the statement builder uses it.
    dbConnection &conn = currentConnection();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRoot);
    conn.sLocalDBName = dbName;
    if (conn.ConnectDB(false) != 1) {
        say(QStringLiteral("The database could not be opened: ") + lastErrorText());
        return 1;
    }

    // A second connection for the C API, opened the way the program opens local files and given
    // the same collation and functions; the statements then run on its handle directly.
    sqlite3 *raw = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-capi"));
        SqliteEngine::openExistingFile(db, dbPath, 5000);
        if (!db.open() || !SqliteEngine::completeSession(db, &error)) {
            say(QStringLiteral("The C API connection could not be prepared: ") + error + db.lastError().text());
            return 1;
        }
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && std::strcmp(handle.typeName(), "sqlite3*") == 0)
            raw = *static_cast<sqlite3 *const *>(handle.data());
        if (!raw) {
            say(QStringLiteral("The database driver gives no SQLite handle"));
            return 1;
        }
    }

    say(QStringLiteral("Pages of %1 records sorted by name; %2 timed runs each, after one untimed run")
            .arg(pageSize)
            .arg(runs));
    say(QString());
    say(QStringLiteral("%1 %2 %3 %4 %5")
            .arg(QStringLiteral("page"), -6)
            .arg(QStringLiteral("sqlQuery ms"), 12)
            .arg(QStringLiteral("C API ms"), 12)
            .arg(QStringLiteral("ratio"), 7)
            .arg(QStringLiteral("within 1.3"), 11));

    QStringList notes;
    double totalQuery = 0, totalCApi = 0;
    for (const int page : {1, farPage}) {
        const int skip = (page - 1) * pageSize;

        // The texts sqlQuery runs, checked against what it reports having run.
        QString selectText, countText;
        {
            sqlQuery q;
            model.describePage(q);
            selectText = q.selectStatementText(&model.customers, skip, pageSize);
            countText = q.rowCountStatementText(&model.customers);
        }
        const QByteArray selectUtf8 = selectText.toUtf8();
        const QByteArray countUtf8 = countText.toUtf8();

        // One untimed run of each, which also checks that both read the same page.
        QString ranSelect, ranCount;
        PageRead viaQuery = readWithQuery(model, skip, &ranSelect, &ranCount);
        readNames(model, skip, &viaQuery);
        const PageRead viaCApi = readWithCApi(raw, selectUtf8, countUtf8, true);
        if (ranSelect != selectText || ranCount != countText)
            notes << QStringLiteral("page %1: sqlQuery ran other texts than it assembled").arg(page);
        if (viaQuery.ids.empty() || viaQuery.ids != viaCApi.ids || viaQuery.names != viaCApi.names
            || viaQuery.rowCount != viaCApi.rowCount || viaQuery.rowCount != records) {
            notes << QStringLiteral("page %1: the two reads differ (%2 and %3 rows, counts %4 and %5)")
                         .arg(page)
                         .arg(viaQuery.ids.size())
                         .arg(viaCApi.ids.size())
                         .arg(viaQuery.rowCount)
                         .arg(viaCApi.rowCount);
        }

        std::vector<double> queryTimes, capiTimes;
        for (int run = 0; run < runs; ++run) {
            // Alternating which goes first keeps the page cache from favouring one of them.
            for (int turn = 0; turn < 2; ++turn) {
                QElapsedTimer timer;
                if ((run + turn) % 2 == 0) {
                    timer.start();
                    const PageRead r = readWithQuery(model, skip, nullptr, nullptr);
                    queryTimes.push_back(msSince(timer));
                    if (r.ids.size() != viaQuery.ids.size())
                        notes << QStringLiteral("page %1: a timed sqlQuery read failed").arg(page);
                } else {
                    timer.start();
                    const PageRead r = readWithCApi(raw, selectUtf8, countUtf8, false);
                    capiTimes.push_back(msSince(timer));
                    if (r.ids.size() != viaCApi.ids.size())
                        notes << QStringLiteral("page %1: a timed C API read failed").arg(page);
                }
            }
        }
        const double mq = median(queryTimes);
        const double mc = median(capiTimes);
        totalQuery += mq;
        totalCApi += mc;
        const double ratio = mc > 0 ? mq / mc : 0;
        say(QStringLiteral("%1 %2 %3 %4 %5")
                .arg(page, -6)
                .arg(mq, 12, 'f', 2)
                .arg(mc, 12, 'f', 2)
                .arg(ratio, 7, 'f', 3)
                .arg(ratio <= 1.3 ? QStringLiteral("yes") : QStringLiteral("no"), 11));
        notes << QStringLiteral("page %1 select: %2").arg(page).arg(selectText);
        if (page == 1) {
            notes << QStringLiteral("row count: ") + countText;
            notes << QStringLiteral("select plan: ") + queryPlan(raw, selectUtf8);
            notes << QStringLiteral("count plan: ") + queryPlan(raw, countUtf8);
        }
    }
    const double totalRatio = totalCApi > 0 ? totalQuery / totalCApi : 0;
    say(QStringLiteral("%1 %2 %3 %4 %5")
            .arg(QStringLiteral("both"), -6)
            .arg(totalQuery, 12, 'f', 2)
            .arg(totalCApi, 12, 'f', 2)
            .arg(totalRatio, 7, 'f', 3)
            .arg(totalRatio <= 1.3 ? QStringLiteral("yes") : QStringLiteral("no"), 11));
    say(QString());
    for (const QString &note : std::as_const(notes))
        say(note);

    conn.DisconnectDB();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-capi"));
    return 0;
}
