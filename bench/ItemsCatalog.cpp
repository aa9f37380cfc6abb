/*
 * Builds a test database of groups and items, in a local SQLite file or on a PostgreSQL server,
 * and works the program's list grid over it. Both builders write the catalog, field and view rows
 * with CatalogBuilder, then put in the records in bulk from itemValues, and make the indexes last.
 * The values come from a generator with a fixed start, so a record's name does not depend on which
 * database holds it. After a build come addTeam for the member's rows, loadModel, bindMember and
 * then GridPage, whose open has to succeed before its other methods are used.
 */
#include "ItemsCatalog.h"

#include "BenchSupport.h"
#include "CatalogBuilder.h"

#include "common/AppRunning.h"
#include "common/LocaleValues.h"

#include "common/GlobalConfig.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "templates/SchemaCreator.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "ui/ControlEnvironment.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QMouseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <string>

namespace ItemsCatalog {

const QString items = QStringLiteral("KT_Items");
const QString groups = QStringLiteral("KT_Groups");

namespace {

const char *const kinds[] = {"Alpha", "Beta", "Gamma", "Delta"};

// Gives the table.column form by which CatalogBuilder finds a field: KC_Qty becomes
// KT_Items.KC_Qty.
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
        // Repeats start once more than 100 names are kept. Until then the && skips the draw, and
        // as every draw moves the one sequence on, an added or dropped draw changes all later
        // values of a build.
        if (m_made.size() > 100 && number() % 50 == 0)
            return m_made.at(number() % m_made.size());
        std::string name;
        const int length = 5 + int(number() % 8);
        for (int i = 0; i < length; ++i) {
            const char letter = char('a' + number() % 26);
            name += (number() % 3 == 0) ? char(letter - 'a' + 'A') : letter;
        }
        // The pool stops growing at 10,000 names, which bounds its memory; later repeats are
        // picked from those. A repeated name has returned above and is not stored twice.
        if (m_made.size() < 10000)
            m_made.push_back(name);
        return name;
    }
    unsigned number()
    {
        // A linear congruential step; the unsigned product wraps, which is well defined. The low
        // bits of such a sequence repeat after short periods, so the shift keeps the upper 31 of
        // 64 bits. The result therefore also fits an int without turning negative.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return unsigned(m_state >> 33);
    }

private:
    // The fixed start gives each new Names object the same sequence, so a build can be repeated
    // and compared with another.
    unsigned long long m_state = 20240611;
    std::vector<std::string> m_made;
};

// Catalog and field rows, tables, options and the view, through the program's own statements;
// the indexes come after the records are in.
bool buildCatalogs(CatalogBuilder &b)
{
    const auto f = [](const QString &table, const char *column) { return table + QLatin1Char('.') + QLatin1String(column); };
    TransactionScope transaction;
    // The chain stops at the first step that fails, and its order matters: relate names fields
    // that addField has to have made. The relationship is written from both ends, KC_Group showing
    // the group's KC_GName and KC_Items showing the item's KC_Name.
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
    // The name is on the record form, so that the list's search looks at it; it asks for its
    // index, as the field's own option does.
    ok = ok && b.updatePlacement(f(items, "KC_Name"), {{QStringLiteral("isVisible"), 1}});
    // A scratch column that is not stored: it only lets BuildOptionSet write the option text in
    // the program's own form, so that no text has to be spelled out here. Its type is the one
    // KC_Name was added with.
    dbColumn indexed;
    indexed.dataType = 1;
    indexed.optUseIndex = true;
    ok = ok && b.updateRow(2, b.fieldID(f(items, "KC_Name")), {{QStringLiteral("optionSet"), indexed.BuildOptionSet()}});
    // Comes after the field rows, options and relationship are written, and still inside the
    // transaction, so that the rows and the tables are committed together.
    ok = ok && b.createPhysicalTables();
    // The commit is reached only when each step before it succeeded.
    return ok && transaction.commit() == 1;
}

// Needs buildCatalogs to have run, as it looks up the identifiers of the catalog and its fields.
bool makeView(CatalogBuilder &b)
{
    dbView view;
    view.vwName = QStringLiteral("By name");
    view.hostTableID = b.catalogID(items);
    // Two lists in step: the width at a position belongs to the field at the same position. The
    // order of the fields here is the order of the grid's columns, and nameOf counts on the name
    // being the first.
    QStringList shown, widths;
    for (const char *column : {"KC_Name", "KC_Qty", "KC_Day", "KC_Kind", "KC_Group"}) {
        shown << QString::number(b.fieldID(itemField(column)));
        widths << QStringLiteral("1500");
    }
    // The view is created before its properties are set and it is made the default; GridPage::open
    // finds it as the catalog's default view.
    return view.CreateNewView() == 1
           && view.UpdateViewProperties(shown.join(QLatin1Char(',')), QString::number(b.fieldID(itemField("KC_Name"))),
                                        widths.join(QLatin1Char(',')), QString()) == 1
           && view.SetDefaultState(true) == 1;
}

// The option identifiers of the kinds, in order.
QList<int> optionIDs(const CatalogBuilder &b)
{
    QList<int> ids;
    // The key is the field, a slash and the option's text, such as KT_Items.KC_Kind/Alpha.
    for (const char *kind : kinds)
        ids << b.optionID(itemField("KC_Kind") + QLatin1Char('/') + QLatin1String(kind));
    return ids;
}

// The values of item i: name, quantity, date digits, kind option, group.
struct ItemValues {
    std::string name;
    int qty, day, kind, group;
};

// Draws from names as it goes, so items have to be asked for in rising order of i from 0 to get
// the same values again.
ItemValues itemValues(Names &names, const QList<int> &kinds, int i)
{
    ItemValues v;
    v.name = names.next();
    v.qty = int(names.number() % 10000);
    // Digits in the order year, month, day. The draws reach 29, 11 and 27 at most, so the days run
    // from 19900101 to 19900101 + 290000 + 1100 + 27 = 20191228. Stopping at day 28 keeps each
    // date valid in every month.
    v.day = 19900101 + int(names.number() % 30) * 10000 + int(names.number() % 12) * 100 + int(names.number() % 28);
    // Each tenth item gets 0 in place of an option identifier, and no number is drawn for it.
    v.kind = i % 10 == 0 ? 0 : kinds.at(int(names.number() % 4));
    // Each twentieth item has no group, the others one from 1 to 1000. Items 0, 20 and 40 thus
    // have neither kind nor group.
    v.group = i % 20 == 0 ? 0 : 1 + int(names.number() % groupCount);
    return v;
}

} // namespace

// Odd groups belong to member 7 and even ones to member 8, which gives each of them 500 of the
// 1,000.
int groupOwner(int group)
{
    return group % 2 ? memberID : otherMemberID;
}

// The index counts from 0: items 0 and 1 belong to member 7, item 2 to member 8, and so on in
// threes.
int itemOwner(int index)
{
    return index % 3 == 2 ? otherMemberID : memberID;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The variant holds the pointer itself, so its data is a pointer to that pointer. The type
    // name is compared first, because the cast is right only for SQLite's driver. The handle stays
    // the driver's, and callers must not close it.
    if (handle.isValid() && std::strcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.data());
    return nullptr;
}

namespace {

bool sqliteExec(sqlite3 *db, const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(message ? message : "");
    // SQLite allocates the message, so it has to be given back with sqlite3_free, after its text
    // has been copied into *error.
    sqlite3_free(message);
    return false;
}

// The indexes of the name and of the relationship column, made by the statement builder.
bool makeIndexes(QString *error)
{
    // The numbers 1 and 40 are the types the two fields were added with in buildCatalogs, and have
    // to change with them. The second index is not tried when the first fails, so the error text
    // belongs to the one that failed.
    if (sqlQuery().sqlCreateIndexByName(items, QStringLiteral("KC_Name"), 1) != 1
        || sqlQuery().sqlCreateIndexByName(items, QStringLiteral("KC_Group"), 40) != 1) {
        *error = QStringLiteral("the indexes could not be made: ") + lastErrorText();
        return false;
    }
    return true;
}

} // namespace

// The schema and catalog rows go through the program's statements, the records through two
// prepared statements on the raw handle of the same connection.
bool buildLocal(const QString &workRoot, const QString &name, int records, QString *error)
{
    dbConnection &conn = currentConnection();
    if (!BenchSupport::openLocal(workRoot, name)) {
        *error = QStringLiteral("the empty database could not be made: ") + lastErrorText();
        return false;
    }
    CatalogBuilder b(error);
    if (!buildCatalogs(b) || !makeView(b))
        return false;

    // The records in bulk, on the program's own connection.
    sqlite3 *db = sqliteHandle(conn.database());
    // One transaction around all the inserts spares a commit for each row. IMMEDIATE takes the
    // write lock at once, so a lock held elsewhere shows here and not at the first insert.
    if (!db || !sqliteExec(db, "BEGIN IMMEDIATE", error))
        return false;
    sqlite3_stmt *group = nullptr, *item = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO KT_Groups (KC_GName, sysStatus, sysOwnerID) VALUES (?, 1, ?)", -1, &group, nullptr);
    // The groups go in without an identifier and in order, into a table just made. KC_Group of the
    // items counts on group i getting the identifier i.
    for (int i = 1; i <= groupCount; ++i) {
        const std::string text = "Group " + std::to_string(i);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as text is gone at the end of this pass.
        sqlite3_bind_text(group, 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(group, 2, groupOwner(i));
        sqlite3_step(group);
        // A statement that has been stepped must be reset before values can be bound to it again.
        sqlite3_reset(group);
    }
    sqlite3_finalize(group);
    sqlite3_prepare_v2(db, "INSERT INTO KT_Items (KC_Name, KC_Qty, KC_Day, KC_Kind, KC_Group, sysStatus, sysOwnerID) "
                           "VALUES (?, ?, ?, ?, ?, 1, ?)", -1, &item, nullptr);
    Names names;
    const QList<int> kindIDs = optionIDs(b);
    for (int i = 0; i < records; ++i) {
        const ItemValues v = itemValues(names, kindIDs, i);
        // The parameters are numbered from 1 in the order of the column list above; sysStatus is a
        // constant in the statement and takes no number.
        sqlite3_bind_text(item, 1, v.name.data(), int(v.name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(item, 2, v.qty);
        sqlite3_bind_int(item, 3, v.day);
        sqlite3_bind_int(item, 4, v.kind);
        sqlite3_bind_int(item, 5, v.group);
        sqlite3_bind_int(item, 6, itemOwner(i));
        // An INSERT returns no rows, so SQLITE_DONE is its success. The message is read before the
        // statement is finalized, since later calls may replace it.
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
    // Building an index once over the full table costs less than keeping it up through every
    // insert. ANALYZE comes last so that its statistics cover the new indexes too.
    return makeIndexes(error) && sqliteExec(db, "ANALYZE", error);
}


QByteArray ServerParams::libpqConnection(const QString &db) const
{
    auto quoted = [](const QString &v) {
        QString t = v;
        // Inside quotes libpq wants a backslash before each quote and backslash. The backslashes
        // are doubled first, as otherwise those added for the quotes would be doubled as well:
        // a'b\c becomes 'a\'b\\c'.
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    };
    // Only the port has a default here.
    return (QStringLiteral("host=") + quoted(host) + QStringLiteral(" port=") + quoted(port.isEmpty() ? QStringLiteral("5432") : port)
            + QStringLiteral(" user=") + quoted(user) + QStringLiteral(" password=") + quoted(password)
            + QStringLiteral(" dbname=") + quoted(db))
        .toUtf8();
}

ServerParams serverParams()
{
    // The values fill the members by position, so their order has to follow the declaration in
    // ServerParams. A variable that is not set gives an empty text, which given() tests for host,
    // user and database.
    return {qEnvironmentVariable("QV_PG_HOST"), qEnvironmentVariable("QV_PG_PORT"), qEnvironmentVariable("QV_PG_USER"),
            qEnvironmentVariable("QV_PG_PASSWORD"), qEnvironmentVariable("QV_PG_DATABASE")};
}

namespace {

bool pgExec(PGconn *pg, const QByteArray &sql, QString *error)
{
    // PQexec can return null when memory runs out; PQresultStatus reports that as an error and
    // PQclear accepts it, so no test of its own is needed.
    PGresult *r = PQexec(pg, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        *error = QString::fromUtf8(PQerrorMessage(pg));
    PQclear(r);
    return ok;
}

} // namespace

bool buildServer(const ServerParams &p, const QString &database, int records, QString *error)
{
    {
        // A connection to the database named in the parameters, since a database cannot be dropped
        // over a connection to itself. It is closed before the program connects to the new one.
        PGconn *admin = PQconnectdb(p.libpqConnection(p.database).constData());
        const QByteArray name = database.toUtf8();
        // A database of this name is dropped with all it holds. FORCE ends the sessions still open
        // on it, which would otherwise make the drop fail. The two statements are sent one by one,
        // as neither may run in a transaction block, and template0 accepts any encoding.
        const bool made = PQstatus(admin) == CONNECTION_OK
                          && pgExec(admin, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)", error)
                          && pgExec(admin, "CREATE DATABASE " + name + " ENCODING 'UTF8' TEMPLATE template0", error);
        // When the connection failed, pgExec was not called and has left no message, so it is
        // fetched here, before PQfinish frees it.
        if (PQstatus(admin) != CONNECTION_OK)
            *error = QString::fromUtf8(PQerrorMessage(admin));
        PQfinish(admin);
        if (!made)
            return false;
    }
    // The program's connection has to be on the new database before the schema is created, for
    // SchemaCreator is not told which database to use.
    if (!connectServer(p, database) || SchemaCreator().CreateEmptyDatabase(QStringLiteral("bench")) != 1) {
        *error = QStringLiteral("the empty database could not be made: ") + lastErrorText();
        return false;
    }
    CatalogBuilder b(error);
    if (!buildCatalogs(b) || !makeView(b))
        return false;

    // A second connection, for COPY alone. It sees the tables because buildCatalogs has committed
    // them.
    PGconn *pg = PQconnectdb(p.libpqConnection(database).constData());
    bool ok = PQstatus(pg) == CONNECTION_OK;
    if (!ok)
        *error = QString::fromUtf8(PQerrorMessage(pg));
    // Runs one COPY from start to end: the statement puts the connection into copy mode, fill
    // builds the rows as text, and they are sent as one block. Returns false with *error set when
    // the start, the sending or the server's own check fails.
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
        // PQputCopyEnd only sends the end mark. Whether the server took the rows is known from
        // this result, so a malformed line shows here.
        r = PQgetResult(pg);
        const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!done)
            *error = QString::fromUtf8(PQerrorMessage(pg));
        PQclear(r);
        // libpq takes no new command until PQgetResult has returned null, so the rest is read off
        // before the next COPY.
        while ((r = PQgetResult(pg)))
            PQclear(r);
        return done;
    };
    // In COPY's text form a tab parts the columns and a newline ends the row; group 1 gives "Group
    // 1", 1 and 7. Letters, digits and spaces need no escaping, nor do the items' values below.
    ok = ok && copy("COPY KT_Groups (KC_GName, sysStatus, sysOwnerID) FROM STDIN", [](QByteArray &data) {
        for (int i = 1; i <= groupCount; ++i)
            data += "Group " + QByteArray::number(i) + "\t1\t" + QByteArray::number(groupOwner(i)) + '\n';
    });
    const QList<int> kindIDs = optionIDs(b);
    ok = ok && copy("COPY KT_Items (KC_Name, KC_Qty, KC_Day, KC_Kind, KC_Group, sysStatus, sysOwnerID) FROM STDIN",
                    [&](QByteArray &data) {
                        // A new generator, as in buildLocal, so item i gets the same name,
                        // quantity, date and group there and here.
                        Names names;
                        // The longest row takes 37 bytes and the digits of its kind, so 40 a
                        // record is enough for identifiers of up to three digits; beyond that the
                        // array may have to grow.
                        data.reserve(records * 40);
                        for (int i = 0; i < records; ++i) {
                            const ItemValues v = itemValues(names, kindIDs, i);
                            data += QByteArray::fromStdString(v.name) + '\t' + QByteArray::number(v.qty) + '\t'
                                    + QByteArray::number(v.day) + '\t' + QByteArray::number(v.kind) + '\t'
                                    + QByteArray::number(v.group) + "\t1\t" + QByteArray::number(itemOwner(i))
                                    + '\n';
                        }
                    });
    // Closed after a failed copy too. The indexes and the vacuum then run on the program's
    // connection.
    PQfinish(pg);
    // The records were copied into catalogs whose search indexes were there: the server keeps
    // such rows in the indexes' pending lists until a vacuum, as autovacuum does soon after an
    // import. The figures are those of a database at rest.
    return ok && makeIndexes(error) && sqlQuery().directExecute(QStringLiteral("VACUUM ANALYZE")) == 1;
}

bool connectServer(const ServerParams &p, const QString &database)
{
    dbConnection &conn = currentConnection();
    // The old connection is closed before its settings change. They all have to be set before
    // ConnectDB, which gets none of them as arguments. An empty port is handed on as it is, while
    // libpqConnection puts in 5432.
    conn.DisconnectDB();
    conn.dbProvider = 2;
    conn.sRemoteHostName = p.host;
    conn.sRemotePort = p.port;
    conn.sRemoteDBName = database;
    conn.sRemoteUname = p.user;
    conn.sRemotePass = p.password;
    return conn.ConnectDB(false) == 1;
}

// Works as sqliteHandle does: the type name guards the cast, and the handle stays the driver's, so
// callers must not finish it.
pg_conn *postgresHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names its handle's type after the struct or after the typedef.
    if (handle.isValid()
        && (std::strcmp(handle.typeName(), "PGconn*") == 0 || std::strcmp(handle.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn *const *>(handle.data());
    return nullptr;
}

dbTable *loadModel()
{
    dbDatabase &db = currentDatabase();
    // Only a failure to load the tables ends the call; the results of the reloads below are not
    // looked at. A null also comes back when no table is named KT_Items.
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
            // The rights are set on the loaded objects, not in the database, so each reload of the
            // tables needs them set again.
            t->authSelectAnyUser = t->authSelectOwner = true;
            for (dbColumn *c : t->dbColsByID)
                c->authAnyUser = c->authOwner = 2;
        }
    }
    // These preferences hold for the whole process from here on. With 100 records a page, 10,000
    // items make 100 pages.
    globalConfig().maxRecordsPerPage = pageSize;
    globalConfig().sysRecalcGridData = false;
    globalConfig().sysRecalcGlobal = false;
    return listed;
}


const QString memberName = QStringLiteral("carol");

bool addTeam(QString *error)
{
    // Builds the INSERT of one directive. Each arg call fills the lowest marker still open, so the
    // calls must follow the numbering. %6 stands three times: select, create and update are given
    // or withheld together, while the rights after them stay 0.
    const auto directive = [](int group, int objectType, int table, int column, bool ownerOnly, bool select) {
        return QStringLiteral("INSERT INTO KS_sysAccessRights (authAuthority, authUserGroupID, authUserID, "
                              "authApplyToRecOwner, authObjectType, authTableID, authColumnID, authIsActive, "
                              "authPermSelect, authPermCreate, authPermUpdate, authPermDelete, authPermActivate, "
                              "authPermProtect, authPermImport, authPermExport) VALUES (8, %1, 0, %2, %3, %4, %5, "
                              "1, %6, %6, %6, 0, 0, 0, 0, 0)")
            .arg(group)
            .arg(ownerOnly ? 1 : 0)
            .arg(objectType)
            .arg(table)
            .arg(column)
            .arg(select ? 1 : 0);
    };
    if (!CatalogBuilder::run({QStringLiteral("INSERT INTO KS_sysUserGroups (groupName, userGroupIsActive, authSettings) "
                                             "VALUES ('Team', 1, '000000000011100001')")},
                             error))
        return false;
    // The identifiers are read back by name, as the member's row and the directives refer to them.
    // A value that is not there turns into 0, which the test below catches.
    const int group = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysUserGroups WHERE groupName = 'Team'")).toInt();
    const int groupsID =
        CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableDBName = '%1'").arg(groups)).toInt();
    const int itemsID =
        CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysTables WHERE tableDBName = '%1'").arg(items)).toInt();
    const int dayID = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysColumns WHERE colDBname = 'KC_Day' "
                                                           "AND parentTableID = %1")
                                                .arg(itemsID))
                          .toInt();
    if (group <= 0 || groupsID <= 0 || dayID <= 0) {
        *error = QStringLiteral("the group, the catalogs or the date field are not there");
        return false;
    }
    // The first directive withholds the groups' records from the team and the second gives them
    // back to their owner, so member 7 reads the 500 odd groups. The third names a single column
    // and withholds the items' date.
    return CatalogBuilder::run({QStringLiteral("INSERT INTO KS_sysUsers (ID, loginName, realName, isActive, "
                                               "userGroupMemberships) VALUES (%1, '%2', 'Carol', 1, '%3')")
                                    .arg(memberID)
                                    .arg(memberName)
                                    .arg(group),
                                directive(group, 1, groupsID, 0, false, false),
                                directive(group, 1, groupsID, 0, true, true),
                                directive(group, 2, itemsID, dayID, false, false)},
                               error);
}

bool bindMember()
{
    dbDatabase &db = currentDatabase();
    // The groups are loaded before the users, whose rows name the groups they belong to.
    db.ReloadAllUserGroups();
    db.ReloadAllUsers(false);
    dbUser *member = GetUserByID(memberID, false);
    if (!member)
        return false;
    // The user is bound before the rights are reloaded, since ReloadAccessRights is not told whose
    // they are. Calling loadModel after this would open the rights on both catalogs again.
    setCurrentUser(member);
    db.ReloadAccessRights();
    return true;
}

bool GridPage::open(dbTable *catalog)
{
    // A fixed size, so that the list is laid out in the same space on each run.
    form.resize(1200, 700);
    table = new ucDataTable(&form);
    table->setGeometry(0, 0, 1200, 700);
    grid = table->ucGridObject();
    // Without a default view the page is given up before anything is loaded; table and grid are
    // set by then, but have no catalog.
    if (!GetViewByID(catalog->GetDefaultViewID(), false))
        return false;
    // The catalog is set first, as the two calls below are not told which one to show.
    table->setTargetTable(catalog);
    table->initializeDataTable(7);
    table->ReloadDataTable(1, 0);
    return true;
}

void GridPage::goTo(int page)
{
    auto *box = grid->findChild<QComboBox *>(QStringLiteral("cmbPages"));
    if (page == 1) {
        grid->findChild<QPushButton *>(QStringLiteral("cmdFirstPage"))->click();
        return;
    }
    // Setting the text alone does not turn the page; the signal stands for the user's Enter. The
    // box has to be editable, as lineEdit() is null otherwise.
    box->setEditText(QString::number(page));
    emit box->lineEdit()->returnPressed();
}

void GridPage::turn(bool next)
{
    // click() does nothing on a disabled button, so the page stays where it is when the grid has
    // disabled that direction.
    grid->findChild<QPushButton *>(next ? QStringLiteral("cmdNextPage") : QStringLiteral("cmdPrevPage"))->click();
}

void GridPage::sortBy(const QString &column)
{
    FlexGrid *g = grid->refGridControl;
    // With no catalog or an unknown column the field is null, the loop does not run and no click
    // is sent.
    const dbColumn *field = grid->targetTable ? grid->targetTable->GetColumnObjectFromDBName(column) : nullptr;
    int col = -1;
    // The columns carry the identifier of their field, so the header is found wherever the view
    // has placed it.
    for (int c = 0; field && c < g->Cols(); ++c) {
        if (g->ColData(c) == field->ID)
            col = c;
    }
    if (col < 0)
        return;
    QHeaderView *header = g->horizontalHeader();
    // A header is a scroll area and takes its mouse events on the viewport. The point is the
    // middle of the section, away from the edges where a drag would resize it: a section at 200
    // that is 100 wide is clicked at 250.
    QWidget *target = header->viewport();
    const QPointF at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    const QPointF global = target->mapToGlobal(at);
    // The pointer moves onto the section before the press, as a real mouse would. The last button
    // argument is the set held down after the event: none for the move, left for the press, none
    // again for the release. sendEvent returns once the event is handled, so the events can live
    // on the stack.
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

void GridPage::search(const QString &text)
{
    if (text.isEmpty()) {
        table->findChild<QPushButton *>(QStringLiteral("cmdSearchCancel"))->click();
        return;
    }
    auto *box = table->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    // Replaces the text of an earlier search; the Enter sent below is what stands for starting the
    // search.
    box->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
}

PageRead GridPage::read() const
{
    return readPage(grid, form);
}

PageRead readPage(const ucDataGrid *grid, const StatusForm &form)
{
    PageRead r;
    const FlexGrid *g = grid->refGridControl;
    // Row 0 is the header, so the records start at row 1. The sign of the row's number is dropped,
    // leaving the plain identifier.
    for (int row = 1; row < g->Rows(); ++row)
        r.ids.push_back(std::abs(g->RowData(row).toInt()));
    // The count is the first word of the status text and has to be plain digits: "250 records"
    // gives 250, while "1,000 records" or an empty text gives 0.
    r.count = form.count();
    return r;
}

void prepareListProcess()
{
    // All of this is state of the whole process, so it is set before the first list is made. The
    // default values replace whatever locale values were in force.
    setLocaleValues(LocaleValues());
    ControlEnvironment &env = controlEnvironment();
    setAppRunning(true);
    env.shownInTaskList = true;
}

QString GridPage::nameOf(int row) const
{
    // Column 0 is the name because makeView lists KC_Name first. Row 0 would give the header's
    // text.
    return grid->refGridControl->TextMatrix(row, 0);
}

} // namespace ItemsCatalog
