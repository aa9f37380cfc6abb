// Listing a page of a large catalog in the record grid.
//
// Builds a catalog of items (a Small Text name with its index, an Integer, a Date, an Option
// List and a many-to-one relationship to 1,000 groups shown by the group's name) with the
// program's empty schema, its catalog and field rows and its statement builder, inserts the
// records in bulk and makes a view of those fields sorted by the name. Then times the record
// grid's reload (count, fetch and fill of 100 rows) of page 1 and of a far page against the
// best hand-written statements of the engine's own interface for the same page (the count; the
// page's identifiers taken from the name's index first; every cell read as text), checks that
// both give the same identifiers in the same order and the same count, and prints the medians
// and their ratio (target: within 1.3 on SQLite, 1.5 on PostgreSQL).
//
// Memory: the listing runs again in a process of its own, on this catalog and on an empty one
// of the same fields; the peak resident sizes (VmHWM), their ratio (target: within 1.5) and the
// rows the grid holds are printed.
//
// The server is measured when QV_PG_HOST, QV_PG_PORT, QV_PG_USER, QV_PG_PASSWORD and
// QV_PG_DATABASE name one (as for the tests): a database of its own is made there anew and
// filled with COPY, and the text index is made by the statement builder.
//
//   record_page [--records N] [--runs N] [--page N]
//
// The exit status is 0 whatever the ratios; 1 when a database cannot be built.

#include "common/AppRunning.h"
#include "BenchSupport.h"
#include "CatalogBuilder.h"

#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/RecordListForm.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "templates/SchemaCreator.h"
#include "ui/ControlEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int pageSize = 100;
constexpr int groupCount = 1000;
const QString items = QStringLiteral("KT_Items");
const QString groups = QStringLiteral("KT_Groups");
const char *const kinds[] = {"Alpha", "Beta", "Gamma", "Delta"};

QString itemField(const char *column)
{
    return items + QLatin1Char('.') + QLatin1String(column);
}

// Names of 5 to 12 letters in mixed case; about one in 50 repeats an earlier one, so that the
// identifier keeps equal names apart.
class Names
{
public:
    std::string next()
    {
        if (m_made.size() > 100 && number() % 50 == 0)
            return m_made.at(number() % m_made.size());
        std::string name;
        const int length = 5 + int(number() % 8);
        for (int i = 0; i < length; ++i) {
            const char letter = char('a' + number() % 26);
            name += (number() % 3 == 0) ? char(letter - 'a' + 'A') : letter;
        }
        if (m_made.size() < 10000)
            m_made.push_back(name);
        return name;
    }
    unsigned number()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return unsigned(m_state >> 33);
    }

private:
    unsigned long long m_state = 20240611;
    std::vector<std::string> m_made;
};

// The status texts of the grid, for its count.
class StatusForm : public QWidget, public RecordListForm
{
public:
    void SetStatusPanelText(const QString &text) override { status = text; }
    void RefreshToolbarPermissions() override {}
    RecordListWindow *DataWindowHolding(const QWidget *) override { return nullptr; }
    bool isMainWindow() const override { return true; }
    qint64 count() const { return status.section(QLatin1Char(' '), 0, 0).toLongLong(); }
    QString status;
};

// One page as read: its identifiers in order, and the count of the list.
struct PageRead {
    std::vector<int> ids;
    qint64 count = -1;
};

// ---- the catalog ------------------------------------------------------------------------------

// Catalog and field rows, tables, options and the view, through the program's own statements;
// the index of the name after the records are in.
bool buildCatalogs(CatalogBuilder &b)
{
    const auto f = [](const QString &table, const char *column) { return table + QLatin1Char('.') + QLatin1String(column); };
    TransactionScope transaction;
    bool ok = b.addCatalog(QStringLiteral("Item"), QStringLiteral("Items"), items)
              && b.addCatalog(QStringLiteral("Group"), QStringLiteral("Groups"), groups)
              && b.addField(items, QStringLiteral("Name"), QStringLiteral("KC_Name"), 1)
              && b.addField(items, QStringLiteral("Qty"), QStringLiteral("KC_Qty"), 10)
              && b.addField(items, QStringLiteral("Day"), QStringLiteral("KC_Day"), 20)
              && b.addField(items, QStringLiteral("Kind"), QStringLiteral("KC_Kind"), 30)
              && b.addField(items, QStringLiteral("Group"), QStringLiteral("KC_Group"), 40)
              && b.addField(groups, QStringLiteral("Name"), QStringLiteral("KC_GName"), 1)
              && b.addField(groups, QStringLiteral("Items"), QStringLiteral("KC_Items"), 40)
              && b.relate(f(items, "KC_Group"), 4, groups, f(groups, "KC_Items"), f(groups, "KC_GName"))
              && b.relate(f(groups, "KC_Items"), 3, items, f(items, "KC_Group"), f(items, "KC_Name"));
    for (int i = 0; ok && i < 4; ++i)
        ok = b.option(f(items, "KC_Kind"), i + 1, QString::fromLatin1(kinds[i]), i + 1);
    ok = ok && b.createPhysicalTables();
    return ok && transaction.commit() == 1;
}

bool makeView(CatalogBuilder &b)
{
    dbView view;
    view.vwName = QStringLiteral("By name");
    view.hostTableID = b.catalogID(items);
    QStringList shown, widths;
    for (const char *column : {"KC_Name", "KC_Qty", "KC_Day", "KC_Kind", "KC_Group"}) {
        shown << QString::number(b.fieldID(itemField(column)));
        widths << QStringLiteral("1500");
    }
    return view.CreateNewView() == 1
           && view.UpdateViewProperties(shown.join(QLatin1Char(',')), QString::number(b.fieldID(itemField("KC_Name"))),
                                        widths.join(QLatin1Char(',')), QString()) == 1
           && view.SetDefaultState(true) == 1;
}

// The option identifiers of the kinds, in order.
QList<int> optionIDs(const CatalogBuilder &b)
{
    QList<int> ids;
    for (const char *kind : kinds)
        ids << b.optionID(itemField("KC_Kind") + QLatin1Char('/') + QLatin1String(kind));
    return ids;
}

// The values of item i: name, quantity, date digits, kind option, group.
struct ItemValues {
    std::string name;
    int qty, day, kind, group;
};

ItemValues itemValues(Names &names, const QList<int> &kinds, int i)
{
    ItemValues v;
    v.name = names.next();
    v.qty = int(names.number() % 10000);
    v.day = 19900101 + int(names.number() % 30) * 10000 + int(names.number() % 12) * 100 + int(names.number() % 28);
    v.kind = i % 10 == 0 ? 0 : kinds.at(int(names.number() % 4));
    v.group = i % 20 == 0 ? 0 : 1 + int(names.number() % groupCount);
    return v;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && std::strcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.data());
    return nullptr;
}

bool sqliteExec(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    return false;
}

// A local database file with the catalogs and `records` items.
bool buildLocal(const QString &dataRoot, const QString &name, int records, QString *error)
{
    dbConnection &conn = currentConnection();
    conn.DisconnectDB();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRoot);
    conn.sLocalDBName = name;
    QDir().mkpath(conn.sLocalDBFolder);
    QFile blank(conn.getLocalDBfullPath());
    if (!blank.open(QIODevice::WriteOnly | QIODevice::Truncate) || (blank.close(), conn.ConnectDB(false) != 1)
        || SchemaCreator().CreateEmptyDatabase(QStringLiteral("bench")) != 1) {
        *error = QStringLiteral("the empty database could not be made: ") + lastErrorText();
        return false;
    }
    CatalogBuilder b(error);
    if (!buildCatalogs(b) || !makeView(b))
        return false;

    // The records in bulk, on the program's own connection.
    sqlite3 *db = sqliteHandle(conn.database());
    if (!db || !sqliteExec(db, "BEGIN IMMEDIATE", error))
        return false;
    sqlite3_stmt *group = nullptr, *item = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO KT_Groups (KC_GName, sysStatus, sysOwnerID) VALUES (?, 1, 0)", -1, &group, nullptr);
    for (int i = 1; i <= groupCount; ++i) {
        const std::string text = "Group " + std::to_string(i);
        sqlite3_bind_text(group, 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(group);
        sqlite3_reset(group);
    }
    sqlite3_finalize(group);
    sqlite3_prepare_v2(db, "INSERT INTO KT_Items (KC_Name, KC_Qty, KC_Day, KC_Kind, KC_Group, sysStatus, sysOwnerID) "
                           "VALUES (?, ?, ?, ?, ?, 1, 0)", -1, &item, nullptr);
    Names names;
    const QList<int> kindIDs = optionIDs(b);
    for (int i = 0; i < records; ++i) {
        const ItemValues v = itemValues(names, kindIDs, i);
        sqlite3_bind_text(item, 1, v.name.data(), int(v.name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(item, 2, v.qty);
        sqlite3_bind_int(item, 3, v.day);
        sqlite3_bind_int(item, 4, v.kind);
        sqlite3_bind_int(item, 5, v.group);
        if (sqlite3_step(item) != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(item);
            return false;
        }
        sqlite3_reset(item);
    }
    sqlite3_finalize(item);
    if (!sqliteExec(db, "COMMIT", error))
        return false;
    if (sqlQuery().sqlCreateIndexByName(items, QStringLiteral("KC_Name"), 1) != 1) {
        *error = QStringLiteral("the index could not be made");
        return false;
    }
    return true;
}

// ---- the server ---------------------------------------------------------------------------------

struct ServerParams {
    QString host, port, user, password, database;
    bool given() const { return !host.isEmpty() && !user.isEmpty() && !database.isEmpty(); }
    QByteArray libpqConnection(const QString &db) const
    {
        auto quoted = [](const QString &v) {
            QString t = v;
            t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
            return QLatin1Char('\'') + t + QLatin1Char('\'');
        };
        return (QStringLiteral("host=") + quoted(host) + QStringLiteral(" port=") + quoted(port.isEmpty() ? QStringLiteral("5432") : port)
                + QStringLiteral(" user=") + quoted(user) + QStringLiteral(" password=") + quoted(password)
                + QStringLiteral(" dbname=") + quoted(db))
            .toUtf8();
    }
};

ServerParams serverParams()
{
    return {qEnvironmentVariable("QV_PG_HOST"), qEnvironmentVariable("QV_PG_PORT"), qEnvironmentVariable("QV_PG_USER"),
            qEnvironmentVariable("QV_PG_PASSWORD"), qEnvironmentVariable("QV_PG_DATABASE")};
}

const QString serverDatabase = QStringLiteral("qv_bench_record_page");

bool pgExec(PGconn *pg, const char *sql, QString *error)
{
    PGresult *r = PQexec(pg, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        *error = QString::fromUtf8(PQerrorMessage(pg));
    PQclear(r);
    return ok;
}

// The server database anew, the catalogs, the records by COPY and the index of the name.
bool buildServer(const ServerParams &p, int records, QString *error)
{
    {
        PGconn *admin = PQconnectdb(p.libpqConnection(p.database).constData());
        const bool made = PQstatus(admin) == CONNECTION_OK
                          && pgExec(admin, "DROP DATABASE IF EXISTS qv_bench_record_page WITH (FORCE)", error)
                          && pgExec(admin, "CREATE DATABASE qv_bench_record_page ENCODING 'UTF8' TEMPLATE template0", error);
        if (PQstatus(admin) != CONNECTION_OK)
            *error = QString::fromUtf8(PQerrorMessage(admin));
        PQfinish(admin);
        if (!made)
            return false;
    }
    dbConnection &conn = currentConnection();
    conn.DisconnectDB();
    conn.dbProvider = 2;
    conn.sRemoteHostName = p.host;
    conn.sRemotePort = p.port;
    conn.sRemoteDBName = serverDatabase;
    conn.sRemoteUname = p.user;
    conn.sRemotePass = p.password;
    if (conn.ConnectDB(false) != 1 || SchemaCreator().CreateEmptyDatabase(QStringLiteral("bench")) != 1) {
        *error = QStringLiteral("the empty database could not be made: ") + lastErrorText();
        return false;
    }
    CatalogBuilder b(error);
    if (!buildCatalogs(b) || !makeView(b))
        return false;

    PGconn *pg = PQconnectdb(p.libpqConnection(serverDatabase).constData());
    bool ok = PQstatus(pg) == CONNECTION_OK;
    if (!ok)
        *error = QString::fromUtf8(PQerrorMessage(pg));
    auto copy = [&](const char *statement, const std::function<void(QByteArray &)> &fill) {
        PGresult *r = PQexec(pg, statement);
        if (PQresultStatus(r) != PGRES_COPY_IN) {
            *error = QString::fromUtf8(PQerrorMessage(pg));
            PQclear(r);
            return false;
        }
        PQclear(r);
        QByteArray data;
        fill(data);
        if (PQputCopyData(pg, data.constData(), int(data.size())) != 1 || PQputCopyEnd(pg, nullptr) != 1) {
            *error = QString::fromUtf8(PQerrorMessage(pg));
            return false;
        }
        r = PQgetResult(pg);
        const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!done)
            *error = QString::fromUtf8(PQerrorMessage(pg));
        PQclear(r);
        while ((r = PQgetResult(pg)))
            PQclear(r);
        return done;
    };
    ok = ok && copy("COPY KT_Groups (KC_GName, sysStatus, sysOwnerID) FROM STDIN", [](QByteArray &data) {
        for (int i = 1; i <= groupCount; ++i)
            data += "Group " + QByteArray::number(i) + "\t1\t0\n";
    });
    const QList<int> kindIDs = optionIDs(b);
    ok = ok && copy("COPY KT_Items (KC_Name, KC_Qty, KC_Day, KC_Kind, KC_Group, sysStatus, sysOwnerID) FROM STDIN",
                    [&](QByteArray &data) {
                        Names names;
                        data.reserve(records * 40);
                        for (int i = 0; i < records; ++i) {
                            const ItemValues v = itemValues(names, kindIDs, i);
                            data += QByteArray::fromStdString(v.name) + '\t' + QByteArray::number(v.qty) + '\t'
                                    + QByteArray::number(v.day) + '\t' + QByteArray::number(v.kind) + '\t'
                                    + QByteArray::number(v.group) + "\t1\t0\n";
                        }
                    });
    ok = ok && pgExec(pg, "ANALYZE", error);
    PQfinish(pg);
    if (!ok)
        return false;
    dbColumn *name = nullptr;
    currentDatabase().ReloadTableStructures();
    if (dbTable *t = allTablesByID().value(QString::number(b.catalogID(items))))
        name = t->dbColsByName.value(QStringLiteral("KC_Name"));
    if (sqlQuery().sqlCreateIndex(name) != 1) {
        *error = QStringLiteral("the index could not be made");
        return false;
    }
    return true;
}

// ---- the grid -------------------------------------------------------------------------------------

// The model loaded, every right granted, the preferences a list reads.
dbTable *loadModel()
{
    dbDatabase &db = currentDatabase();
    if (db.ReloadTableStructures() != 1)
        return nullptr;
    db.ReloadOptionLists();
    db.ReloadDesignObjects();
    db.ReloadDataMenus();
    db.ReloadTableViews();
    dbTable *listed = nullptr;
    for (dbTable *t : allTablesByID()) {
        if (t->dbName == items)
            listed = t;
        if (t->dbName == items || t->dbName == groups) {
            t->authSelectAnyUser = t->authSelectOwner = true;
            for (dbColumn *c : t->dbColsByID)
                c->authAnyUser = c->authOwner = 2;
        }
    }
    globalConfig().maxRecordsPerPage = pageSize;
    globalConfig().sysRecalcGridData = false;
    globalConfig().sysRecalcGlobal = false;
    return listed;
}

// A catalog list page of the items in their view, on a form that is never shown.
struct GridPage {
    StatusForm form;
    ucDataTable *table = nullptr;
    ucDataGrid *grid = nullptr;

    bool open(dbTable *catalog)
    {
        form.resize(1200, 700);
        table = new ucDataTable(&form);
        table->setGeometry(0, 0, 1200, 700);
        grid = table->ucGridObject();
        grid->targetTable = catalog;
        dbView *view = GetViewByID(catalog->GetDefaultViewID(), false);
        if (!view)
            return false;
        grid->initializeItemView(2, 7, view);
        grid->ReloadDataGridContent();
        return true;
    }
    // Goes to a page as the user does, through the page box.
    void goTo(int page)
    {
        auto *box = grid->findChild<QComboBox *>(QStringLiteral("cmbPages"));
        if (page == 1) {
            grid->findChild<QPushButton *>(QStringLiteral("cmdFirstPage"))->click();
            return;
        }
        box->setEditText(QString::number(page));
        emit box->lineEdit()->returnPressed();
    }
    PageRead read() const
    {
        PageRead r;
        const FlexGrid *g = grid->refGridControl;
        for (int row = 1; row < g->Rows(); ++row)
            r.ids.push_back(std::abs(g->RowData(row).toInt()));
        r.count = form.count();
        return r;
    }
};

// ---- the hand-written statements ------------------------------------------------------------------

// The count and the page with its cells read as text, by the engine's own interface.
class DirectReader
{
public:
    virtual ~DirectReader() = default;
    virtual PageRead read(int page) = 0;
};

QByteArray pageStatement(int page, const char *orderBy)
{
    const QByteArray select = "SELECT T.ID, T.KC_Name, T.KC_Qty, T.KC_Day, T.KC_Kind, G.KC_GName FROM KT_Items T "
                              "LEFT JOIN KT_Groups G ON G.ID = T.KC_Group ";
    const QByteArray order = QByteArray(" ORDER BY ") + orderBy;
    if (page == 1)
        return select + order + " LIMIT " + QByteArray::number(pageSize);
    QByteArray inner = QByteArray(orderBy).replace("T.", "");
    return select + "WHERE T.ID IN (SELECT ID FROM KT_Items ORDER BY " + inner + " LIMIT "
           + QByteArray::number(pageSize) + " OFFSET " + QByteArray::number(qint64(page - 1) * pageSize) + ")" + order;
}

class SqliteReader : public DirectReader
{
public:
    explicit SqliteReader(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~SqliteReader() override
    {
        for (auto &s : m_statements)
            sqlite3_finalize(s.second);
        sqlite3_close(m_db);
    }
    PageRead read(int page) override
    {
        PageRead r;
        sqlite3_stmt *count = statement(0, "SELECT COUNT(*) FROM KT_Items");
        if (count && sqlite3_step(count) == SQLITE_ROW)
            r.count = sqlite3_column_int64(count, 0);
        sqlite3_reset(count);
        sqlite3_stmt *select = statement(page, pageStatement(page, "T.KC_Name COLLATE NOCASE, T.ID"));
        if (!select)
            return r;
        const int columns = sqlite3_column_count(select);
        std::vector<std::string> cells;
        cells.reserve(size_t(pageSize * columns));
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(select, c));
                cells.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(select, c)));
            }
            r.ids.push_back(std::atoi(cells.at(cells.size() - size_t(columns)).c_str()));
        }
        sqlite3_reset(select);
        return r;
    }

private:
    sqlite3_stmt *statement(int key, const QByteArray &sql)
    {
        for (auto &s : m_statements) {
            if (s.first == key)
                return s.second;
        }
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
            return nullptr;
        m_statements.push_back({key, s});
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
    PageRead read(int page) override
    {
        PageRead r;
        prepare(0, "SELECT COUNT(*) FROM KT_Items");
        prepare(page, pageStatement(page, "lower(T.KC_Name) ASC NULLS FIRST, T.ID ASC NULLS FIRST"));
        PGresult *count = PQexecPrepared(m_pg, "s0", 0, nullptr, nullptr, nullptr, 0);
        if (PQresultStatus(count) == PGRES_TUPLES_OK && PQntuples(count) == 1)
            r.count = QByteArray(PQgetvalue(count, 0, 0)).toLongLong();
        PQclear(count);
        const QByteArray name = "s" + QByteArray::number(page);
        PGresult *select = PQexecPrepared(m_pg, name.constData(), 0, nullptr, nullptr, nullptr, 0);
        if (PQresultStatus(select) == PGRES_TUPLES_OK) {
            const int rows = PQntuples(select), columns = PQnfields(select);
            std::vector<std::string> cells;
            cells.reserve(size_t(rows * columns));
            for (int row = 0; row < rows; ++row) {
                for (int c = 0; c < columns; ++c)
                    cells.emplace_back(PQgetvalue(select, row, c), size_t(PQgetlength(select, row, c)));
                r.ids.push_back(std::atoi(cells.at(cells.size() - size_t(columns)).c_str()));
            }
        }
        PQclear(select);
        return r;
    }

private:
    void prepare(int key, const QByteArray &sql)
    {
        if (m_prepared.contains(key))
            return;
        const QByteArray name = "s" + QByteArray::number(key);
        PQclear(PQprepare(m_pg, name.constData(), sql.constData(), 0, nullptr));
        m_prepared << key;
    }
    PGconn *m_pg = nullptr;
    QList<int> m_prepared;
};

// ---- measuring ------------------------------------------------------------------------------------

// Times the grid and the direct reader on page 1 and the far page, alternating, and prints a line
// per page with the medians, their ratio and whether both read the same page.
void measure(const QString &engine, dbTable *catalog, DirectReader &direct, int farPage, int runs, double target)
{
    GridPage page;
    if (!page.open(catalog)) {
        say(QStringLiteral("%1: the view of the items is not loaded").arg(engine));
        return;
    }
    for (const int p : {1, farPage}) {
        page.goTo(p);
        const PageRead viaGrid = page.read();
        const PageRead viaDirect = direct.read(p);
        const bool same = viaGrid.ids == viaDirect.ids && viaGrid.count == viaDirect.count
                          && int(viaGrid.ids.size()) == pageSize;
        std::vector<double> gridTimes, directTimes;
        for (int run = 0; run < runs; ++run) {
            for (int turn = 0; turn < 2; ++turn) {
                QElapsedTimer timer;
                timer.start();
                if ((run + turn) % 2 == 0) {
                    page.grid->ReloadDataGridContent();
                    gridTimes.push_back(msSince(timer));
                } else {
                    const PageRead r = direct.read(p);
                    directTimes.push_back(msSince(timer));
                    Q_UNUSED(r);
                }
            }
        }
        const double mg = median(gridTimes), md = median(directTimes);
        const double ratio = md > 0 ? mg / md : 0;
        say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                .arg(engine, -9)
                .arg(p, 6)
                .arg(mg, 10, 'f', 2)
                .arg(md, 10, 'f', 2)
                .arg(ratio, 7, 'f', 3)
                .arg(ratio <= target ? QStringLiteral("yes") : QStringLiteral("no"), 8)
                .arg(same ? QStringLiteral("same ids, order and count")
                          : QStringLiteral("DIFFERENT (%1 and %2 rows, counts %3 and %4)")
                                .arg(viaGrid.ids.size())
                                .arg(viaDirect.ids.size())
                                .arg(viaGrid.count)
                                .arg(viaDirect.count)));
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

void prepareProcess()
{
    setLocaleValues(LocaleValues());
    ControlEnvironment &env = controlEnvironment();
    setAppRunning(true);
    env.shownInTaskList = true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--memory")) {
        prepareProcess();
        return memoryListing(args.at(2), args.at(3), args.at(4).toInt());
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times the record grid's reload of a page of a large catalog against hand-written statements, "
        "and measures the memory of the listing."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("records"), QStringLiteral("Records in the catalog (1000000)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs of each read (20)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("page"), QStringLiteral("The far page (5000, or the last page)."), QStringLiteral("n")});
    parser.process(app);
    const int records = positiveOption(parser, QStringLiteral("records"), 1000000);
    const int runs = positiveOption(parser, QStringLiteral("runs"), 20);
    const int wantedPage = positiveOption(parser, QStringLiteral("page"), 5000);
    if (records == 0 || runs == 0 || wantedPage == 0)
        return 1;
    const int farPage = std::min(wantedPage, (records + pageSize - 1) / pageSize);

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qvbench-XXXXXX"));
    if (!root.isValid()) {
        say(QStringLiteral("No private temporary folder: ") + root.errorString());
        return 1;
    }
    useFolderAsHome(root.path() + QStringLiteral("/home"));
    prepareProcess();
    const QString dataRoot = root.path() + QStringLiteral("/data/");

    say(QStringLiteral("The catalog, its fields and index are made with the program's catalog and field rows and its "
                       "statement builder (the schema writers are not in this build)."));
    QElapsedTimer build;
    build.start();
    QString error;
    if (!buildLocal(dataRoot, QStringLiteral("empty.ksdb"), 0, &error)
        || !buildLocal(dataRoot, QStringLiteral("items.ksdb"), records, &error)) {
        say(QStringLiteral("The local database could not be built: ") + error);
        return 1;
    }
    say(QStringLiteral("Built %1 local records in %2 s").arg(records).arg(msSince(build) / 1000, 0, 'f', 1));
    say(QString());
    say(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
            .arg(QStringLiteral("engine"), -9)
            .arg(QStringLiteral("page"), 6)
            .arg(QStringLiteral("grid ms"), 10)
            .arg(QStringLiteral("direct ms"), 10)
            .arg(QStringLiteral("ratio"), 7)
            .arg(QStringLiteral("within"), 8)
            .arg(QStringLiteral("check")));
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
    if (!buildServer(server, records, &error)) {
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
