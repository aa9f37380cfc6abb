/*
 * Tests the load of the table and field catalogs into the program's model, the lookups on it, the
 * option strings of tables and fields, the access levels and the deletion steps. A test that needs
 * a database has a new SQLite file filled through a raw connection, points the program's shared
 * connection at it and calls ReloadTableStructures(). Results are then read from the global
 * caches, from the requests a PromptResponder recorded and from the trace ring. All of these
 * outlive a single test, so tests clear the ring before they look for its entries and undo what
 * they change in shared state.
 */
#include "TestMain.h"

#include "PromptResponder.h"
#include "common/AppRunning.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/DeletionSteps.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The order is part of the data: the name for table code n stands at index n - 1, so code 13 is
// read from index 12, KS_sysMessages.
const QStringList systemTableNames = {
    QStringLiteral("KS_sysTables"),      QStringLiteral("KS_sysColumns"),      QStringLiteral("KS_sysConfig"),
    QStringLiteral("KS_sysUsers"),       QStringLiteral("KS_sysOptionLists"),  QStringLiteral("KS_sysFieldSettings"),
    QStringLiteral("KS_sysViews"),       QStringLiteral("KS_sysUserGroups"),   QStringLiteral("KS_sysNtoN"),
    QStringLiteral("KS_sysFilterItems"), QStringLiteral("KS_sysDataMenus"),    QStringLiteral("KS_sysAccessRights"),
    QStringLiteral("KS_sysMessages"),    QStringLiteral("KS_sysFiles"),        QStringLiteral("KS_sysTasks"),
    QStringLiteral("KS_sysDesignObjects"), QStringLiteral("KS_sysAlarms"),     QStringLiteral("KS_sysReportDesigns"),
    QStringLiteral("KS_sysReportSections")};

// Fields loaded from the empty database. The catalogs fixture adds the count below, so a full load
// is expected to hold 279 + 19 = 298; a change to either fixture has to be followed here.
constexpr int systemFieldCount = 279;
constexpr int catalogFieldCount = 19;

// Message boxes among the requests the scripted user saw.
QList<PromptRequest> messageBoxes(const PromptResponder &user)
{
    QList<PromptRequest> boxes;
    for (const PromptRequest &request : user.asked()) {
        if (request.kind == PromptKind::MessageBox)
            boxes << request;
    }
    return boxes;
}

// Counts every entry in the ring, whichever step left it there. A test that expects an exact
// number calls clearTraceRing() right before the step it measures.
int traceCount(int procNo)
{
    const std::vector<int> numbers = traceRingNumbers();
    return int(std::count(numbers.begin(), numbers.end(), procNo));
}

bool traceHolds(int procNo)
{
    return traceCount(procNo) > 0;
}

} // namespace

// The tests share one connection and one set of caches, so each test that reads the model opens
// its own database first and does not depend on what ran before it.
class tst_model : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends in a slash, because openDatabase() appends "db/" to it without a separator.
    QString m_dataRoot;
    // Raised before each use, so the files are model1.ksdb, model2.ksdb and so on, and no test
    // opens a file that an earlier one has changed.
    int m_databaseCount = 0;

    // Runs the statements of a fixture file, separated by ";" at the end of a line, on a raw
    // connection to the file.
    static bool runFixture(QSqlDatabase &db, const QString &fileName, QString *error)
    {
        // The environment variable gives the source root. Without it the fixtures folder is
        // searched for by the relative path.
        QString folder = qEnvironmentVariable("QV_SOURCE_DIR");
        folder = folder.isEmpty() ? QFINDTESTDATA("../../fixtures") : folder + QStringLiteral("/tests/fixtures");
        const QString path = folder + QLatin1Char('/') + fileName;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("fixture not found: ") + fileName;
            return false;
        }
        const QString text = QString::fromUtf8(file.readAll());
        // The SQLite driver runs one statement per exec(), hence the split. A semicolon inside a
        // line does not end a statement; only one directly before the line break does.
        for (const QString &statement : text.split(QStringLiteral(";\n"))) {
            QStringList lines;
            for (const QString &line : statement.split(QLatin1Char('\n'))) {
                // Only whole lines that begin with "--" are dropped. A comment behind SQL on the
                // same line is passed on to SQLite.
                if (!line.trimmed().startsWith(QStringLiteral("--")))
                    lines << line;
            }
            const QString sql = lines.join(QLatin1Char('\n')).trimmed();
            // The piece after the last separator, or one made only of comment lines, leaves
            // nothing to run.
            if (sql.isEmpty())
                continue;
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                *error = sql + QStringLiteral(": ") + q.lastError().text();
                return false;
            }
        }
        return true;
    }

    // Makes a fresh local database from the fixtures plus extra statements and opens the
    // program's connection on it.
    bool openDatabase(const QStringList &fixtures, const QStringList &extra = QStringList())
    {
        // The shared connection lets go of the previous file first, and the cached query results
        // go with it: the same query text on the new file could otherwise be answered with rows of
        // the old one.
        dbConnection &conn = currentConnection();
        conn.DisconnectDB();
        QueryResultCache::clear();
        const QString name = QStringLiteral("model%1.ksdb").arg(++m_databaseCount);
        bool ok = true;
        {
            // The inner block ends the life of the handle and its queries before removeDatabase()
            // is called. Qt requires that no handle or open query still uses a connection when it
            // is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst-fixture"));
            db.setDatabaseName(m_dataRoot + QStringLiteral("db/") + name);
            QString error;
            ok = db.open();
            // The test of ok comes first, so after one failure no further fixture or statement
            // runs and the text of that first failure is kept for the warning.
            for (const QString &fixture : fixtures)
                ok = ok && runFixture(db, fixture, &error);
            for (const QString &sql : extra) {
                QSqlQuery q(db);
                if (ok && !q.exec(sql)) {
                    error = sql + QStringLiteral(": ") + q.lastError().text();
                    ok = false;
                }
            }
            db.close();
            if (!ok)
                qWarning("%s", qPrintable(error));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tst-fixture"));
        if (!ok)
            return false;
        // The raw connection wrote to "db/" below the data root, while the program's connection
        // gets the root and the bare file name and adds the folder itself.
        conn.dbProvider = 1;
        conn.setLocalDataPath(m_dataRoot);
        conn.sLocalDBName = name;
        return conn.ConnectDB(false) == 1;
    }

    // The extra statements run after both fixtures, so they can add to, damage or drop what the
    // fixtures made, as the test that drops KS_sysColumns does.
    bool openWithCatalogs(const QStringList &extra = QStringList())
    {
        return openDatabase({QStringLiteral("empty-3.3.0-sqlite.sql"), QStringLiteral("model-catalogs-sqlite.sql")},
                            extra);
    }

private Q_SLOTS:
    // SQLite creates a missing database file but not a missing folder, so the "db" folder has to
    // exist before the first openDatabase().
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
    }

    // The last database is closed before m_root is destroyed and removes the folder with the file
    // in it.
    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
    }

    // ---- the structure load ------------------------------------------------------------

    void emptyDatabaseBindsEverySystemTable()
    {
        QVERIFY(openDatabase({QStringLiteral("empty-3.3.0-sqlite.sql")}));
        PromptResponder user;
        // The responder exists before the load, so the next check proves that an intact empty
        // database loads without asking the user anything.
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        QCOMPARE(user.asked().size(), 0);
        QCOMPARE(allTablesByID().Count(), 19);
        QCOMPARE(allColumnsByID().Count(), systemFieldCount);
        // Table codes start at 1, the name list at 0, which is why code - 1 is used below.
        for (int code = 1; code <= 19; ++code) {
            dbTable *table = systemTableByCode(code);
            QVERIFY2(table, qPrintable(QString::number(code)));
            QCOMPARE(table->dbName, systemTableNames.at(code - 1));
            // Every system table has its identifier field, no status or owner field, and the
            // identifier names its records.
            QVERIFY(table->IDColumn);
            QCOMPARE(table->IDColumn->colDBname, QStringLiteral("ID"));
            QCOMPARE(table->IDColumn->parentTable, table);
            QVERIFY(!table->recStatusColumn);
            QVERIFY(!table->recOwnerColumn);
            QCOMPARE(table->primaryColumn, table->IDColumn);
            for (dbColumn *column : table->dbColsByID)
                QCOMPARE(column->parentTable, table);
        }
        QCOMPARE(systemTableByCode(2)->dbColsByID.Count(), 18);
        // The field is found by its name in capitals, yet keeps the stored spelling "tableCode".
        QCOMPARE(systemTableByCode(1)->dbColsByName.value(QStringLiteral("TABLECODE"))->colDBname,
                 QStringLiteral("tableCode"));
        // The catalogs with records of their own are loaded in list order, after the tables.
        dbTable *messages = systemTableByCode(13);
        QCOMPARE(messages->tableType, 2);
        QCOMPARE(messages->localTitleName, QStringLiteral("Message Box"));
        QVERIFY(messages->optDisplayOnDesktop && messages->optShowSearchBox && messages->optShowViewBox);
        QVERIFY(!messages->optAllowActivity);
        // Positions count from 0. Code 13 stands at 15 and code 15 at 18, the last of the 19, so
        // neither the position nor the list order can be derived from the code.
        QCOMPARE(allTablesByID().at(15), messages);
        QCOMPARE(allTablesByID().at(18), systemTableByCode(15));
        // System tables do not count as user tables: 19 are loaded, and the answer is 0.
        QCOMPARE(currentDatabase().GetUserTableCount(), 0);
    }

    // Checks the links the load makes after the rows are read: built-in fields, primary fields and
    // relationship partners. Field 317 in the fixture refers to a lost partner on purpose; this
    // may leave trace entries but no message box.
    void userCatalogsLinkBuiltInFieldsPartnersAndPrimaryFields()
    {
        QVERIFY(openWithCatalogs());
        PromptResponder user;
        // Cleared here so that the entries looked for further down come from this load.
        clearTraceRing();
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        QCOMPARE(messageBoxes(user).size(), 0);
        QCOMPARE(allColumnsByID().Count(), systemFieldCount + catalogFieldCount);

        dbTable *customers = GetTableByID(20, false);
        dbTable *orders = GetTableByID(21, false);
        dbTable *products = GetTableByID(22, false);
        QVERIFY(customers && orders && products);
        QCOMPARE(customers->IDColumn, GetColumnByID(300, false));
        QCOMPARE(customers->recStatusColumn, GetColumnByID(305, false));
        QCOMPARE(customers->recOwnerColumn, GetColumnByID(306, false));
        QVERIFY(!orders->recStatusColumn);
        QVERIFY(customers->optDisplayOnDesktop && customers->optAllowActivity && !customers->optAllowProtection);
        // The first five positions are desktop, activity, protection, search box and view box.
        // "11011" therefore has only protection off, and the remaining fifteen positions are
        // zeros.
        QCOMPARE(customers->BuildOptionSet(), QStringLiteral("11011000000000000000"));

        // No stored primary field: a Full Name field wins over an earlier Small Text field;
        // a catalog without text fields falls back to "ID"; a stored one is taken as stored.
        QCOMPARE(customers->primaryColumn, GetColumnByID(308, false));
        QCOMPARE(orders->primaryColumn, orders->IDColumn);
        QCOMPARE(products->primaryColumn, GetColumnByID(316, false));
        // The search field is kept apart from the primary field: here it is 315, while the primary
        // field is 316.
        QCOMPARE(products->searchColID, 315);

        // The two halves of the one-to-many relationship point at each other.
        dbColumn *customerOrders = GetColumnByID(309, false);
        dbColumn *orderCustomer = GetColumnByID(313, false);
        // The two sides carry different relationship types, and the display type follows from the
        // side: the customer's field has type 3 and display type 3, the order's field has display
        // type 2.
        QCOMPARE(customerOrders->xRefType, 3);
        QCOMPARE(customerOrders->displayType, 3);
        QCOMPARE(customerOrders->xRefTable, orders);
        QCOMPARE(customerOrders->xRefDisplayColumn, GetColumnByID(312, false));
        QCOMPARE(customerOrders->xRefCounterColumn, orderCustomer);
        QCOMPARE(orderCustomer->displayType, 2);
        QCOMPARE(orderCustomer->xRefTable, customers);
        QCOMPARE(orderCustomer->xRefDisplayColumn, GetColumnByID(308, false));
        QCOMPARE(orderCustomer->xRefCounterColumn, customerOrders);

        // A partner that no longer exists is reported by the lookup and stays empty.
        dbColumn *supplier = GetColumnByID(317, false);
        QVERIFY(!supplier->xRefTable);
        QVERIFY(!supplier->xRefDisplayColumn);
        // -6901 is traced by a failed catalog lookup and -6902 by a failed field lookup. Field 317
        // causes both, one for its partner catalog and one for the display field.
        QVERIFY(traceHolds(-6901));
        QVERIFY(traceHolds(-6902));

        QCOMPARE(GetColumnByID(318, false)->displayType, 4);
        // The built-in fields are named by their role, not by their plain data type; the ordinary
        // text field 308 shows the contrast.
        QCOMPARE(GetColumnByID(305, false)->GetDataTypeName(), QStringLiteral("Record Status"));
        QCOMPARE(GetColumnByID(306, false)->GetDataTypeName(), QStringLiteral("Record Owner"));
        QCOMPARE(GetColumnByID(300, false)->GetDataTypeName(), QStringLiteral("Record ID"));
        QCOMPARE(GetColumnByID(308, false)->GetDataTypeName(), QStringLiteral("Small Text"));
        QVERIFY(GetColumnByID(300, false)->isIDcolumn());
    }

    // KS_sysMessages already holds code 13. The added row claims the same code, and the binding
    // moves to it, while both catalogs stay loaded: 19 system tables, 3 from the fixture and this
    // one make 23.
    void duplicateTableCodeBindsTheLaterCatalog()
    {
        QVERIFY(openWithCatalogs({QStringLiteral(
            "INSERT INTO KS_sysTables (ID, tableLocalName, tableLocalNamePL, tableDBName, tableType, tableCode, listOrder)"
            " VALUES (30, 'Old Message', 'Old Messages', 'KS_sysOldMessages', 2, 13, 50)")}));
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        QCOMPARE(systemTableByCode(13)->ID, 30);
        QCOMPARE(allTablesByID().Count(), 23);
    }

    void badRowIsSkippedWithOneMessage_data()
    {
        // Each row gives one faulty statement, the ID its message must mention, and a piece of
        // text that the message must contain. ID 400 lies outside the fixture's own field IDs.
        QTest::addColumn<QString>("insert");
        QTest::addColumn<int>("skippedID");
        QTest::addColumn<QString>("reason");
        QTest::newRow("field of no catalog")
            << QStringLiteral("INSERT INTO KS_sysColumns (ID, columnType, parentTableID, colLocalName, colDBname, dataType)"
                              " VALUES (400, 0, 77, 'Lost', 'KC_Lost', 1)")
            << 400 << QStringLiteral("catalog 77 does not exist");
        // The message has to name the field that is already there: the inserted row spells it
        // "kc_NOTES", and contains() respects letter case, so "KC_Notes" can only match the
        // earlier spelling.
        QTest::newRow("name repeated in other letter case")
            << QStringLiteral("INSERT INTO KS_sysColumns (ID, columnType, parentTableID, colLocalName, colDBname, dataType)"
                              " VALUES (400, 0, 20, 'Notes again', 'kc_NOTES', 1)")
            << 400 << QStringLiteral("KC_Notes");
        // The partner catalog 20 exists, and only the parent 88 is missing. The field must still
        // be dropped before the relationships are linked, so that no half of it stays behind.
        QTest::newRow("relationship of no catalog")
            << QStringLiteral("INSERT INTO KS_sysColumns (ID, columnType, parentTableID, colLocalName, colDBname, dataType,"
                              " xRefType, xTableID) VALUES (400, 0, 88, 'Ghost', 'KC_Ghost', 40, 4, 20)")
            << 400 << QStringLiteral("catalog 88 does not exist");
        // A name that is not a plain identifier never reaches a statement.
        QTest::newRow("name that is no plain identifier")
            << QStringLiteral("INSERT INTO KS_sysColumns (ID, columnType, parentTableID, colLocalName, colDBname, dataType)"
                              " VALUES (400, 0, 20, 'Bad', 'KC_x FROM y; --', 1)")
            << 400 << QStringLiteral("not a valid database name");
    }

    void badRowIsSkippedWithOneMessage()
    {
        QFETCH(QString, insert);
        QFETCH(int, skippedID);
        QFETCH(QString, reason);
        QVERIFY(openWithCatalogs({insert}));
        PromptResponder user;
        clearTraceRing();
        // A bad row does not fail the load: the result is 1, as for an intact database, and the
        // fault shows only in the message and in skippedRows().
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        const QList<PromptRequest> boxes = messageBoxes(user);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().message.contains(QString::number(skippedID)), qPrintable(boxes.first().message));
        QVERIFY2(boxes.first().message.contains(reason), qPrintable(boxes.first().message));
        // A skipped row is reported with message type 1; the critical failures tested below use
        // type 2.
        QCOMPARE(boxes.first().msgType, 1);
        QCOMPARE(currentDatabase().skippedRows().size(), 1);
        // Reported once: the later linking steps do not look the skipped row up again (the
        // one miss traced is the supplier's lost display field).
        QCOMPARE(traceCount(-6902), 1);
        // The rest loads.
        QVERIFY(!allColumnsByID().contains(QString::number(skippedID)));
        // The total is the same 298 as without the extra row, so exactly the bad one was left out.
        QCOMPARE(allColumnsByID().Count(), systemFieldCount + catalogFieldCount);
        // With a repeated name the field loaded first keeps it: KC_Notes still leads to 307, not
        // to 400.
        QCOMPARE(GetTableByID(20, false)->dbColsByName.value(QStringLiteral("KC_Notes"))->ID, 307);
        QCOMPARE(GetTableByID(20, false)->primaryColumn->ID, 308);
        // Row 400 is still stored in KS_sysColumns, so finding the stored row is not enough for
        // this check; the field must have made it into the model.
        QVERIFY(!currentDatabase().CheckColumnExistsByID(skippedID));
    }

    // A good load comes first, so that there are tables and bindings which the failed one has to
    // clear. Without it, the empty lists at the end would prove nothing.
    void unusableConnectionFailsCritically()
    {
        QVERIFY(openWithCatalogs());
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        QVERIFY(systemTableByCode(1));
        dbConnection &conn = currentConnection();
        conn.DisconnectDB();
        PromptResponder user;
        // -3 is the result for a critical failure, against 1 for a finished load and 0 for one
        // refused during shutdown.
        QCOMPARE(currentDatabase().ReloadTableStructures(), -3);
        const QList<PromptRequest> boxes = messageBoxes(user);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, QStringLiteral("Critical Database Failure"));
        QCOMPARE(boxes.first().msgType, 2);
        QVERIFY(boxes.first().message.startsWith(QStringLiteral("Could not load structural information from database!\n")));
        QCOMPARE(allTablesByID().Count(), 0);
        // No system table stays bound to a catalog of the earlier load.
        for (int code = 1; code <= 19; ++code)
            QCOMPARE(systemTableByCode(code), nullptr);
    }

    // The connection works here, but the field catalog is gone. The tables are read before the
    // fields, so all 19 + 3 = 22 are in the list when the load fails, unlike the closed connection
    // above, which leaves none.
    void missingSystemTableFailsCritically()
    {
        QVERIFY(openWithCatalogs({QStringLiteral("DROP TABLE KS_sysColumns")}));
        PromptResponder user;
        QCOMPARE(currentDatabase().ReloadTableStructures(), -3);
        QCOMPARE(messageBoxes(user).size(), 1);
        QCOMPARE(messageBoxes(user).first().title, QStringLiteral("Critical Database Failure"));
        // What was loaded before the failure stays.
        QCOMPARE(allTablesByID().Count(), 22);
    }

    void shutdownLoadsNothing()
    {
        QVERIFY(openWithCatalogs());
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        // Kept to compare the object itself: a load that cleared the list and filled it again
        // would give a different address.
        dbTable *before = allTablesByID().at(0);
        // The flag is set back before any check, because a failing QCOMPARE leaves the function at
        // once and would keep the program marked as shutting down for the tests that follow.
        setAppRunning(false);
        const int result = currentDatabase().ReloadTableStructures();
        setAppRunning(true);
        QCOMPARE(result, 0);
        QCOMPARE(allTablesByID().at(0), before);
    }

    // A reload makes new objects but does not free the old ones. Code that holds a table pointer
    // across a reload can still read it and its fields, though it sees the state of the earlier
    // load.
    void objectsOfAnEarlierLoadStayValid()
    {
        QVERIFY(openWithCatalogs());
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        dbTable *stale = GetTableByID(20, false);
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        QVERIFY(GetTableByID(20, false) != stale);
        QCOMPARE(stale->dbName, QStringLiteral("KT_Customers"));
        QCOMPARE(stale->IDColumn->ID, 300);
    }

    // ---- lookups -------------------------------------------------------------------------

    void lookupsFollowTheCheckFlag()
    {
        QVERIFY(openWithCatalogs());
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        clearTraceRing();
        // A text key is read by its leading number, so "20 Customers" finds catalog 20. Text
        // without such a number counts as a miss, as "abc" shows at the end.
        QCOMPARE(GetTableByID(QStringLiteral("20 Customers"), false)->dbName, QStringLiteral("KT_Customers"));
        QCOMPARE(GetColumnByID(QStringLiteral("308"), true)->colDBname, QStringLiteral("KC_FullName"));
        QVERIFY(!traceHolds(-6901) && !traceHolds(-6902));

        // With the flag true a miss gives an empty object instead of null and leaves no trace
        // entry. With false it gives null and traces the miss, so those callers have to test the
        // pointer.
        dbTable *emptyTable = GetTableByID(999, true);
        QVERIFY(emptyTable);
        QCOMPARE(emptyTable->ID, 0);
        QVERIFY(emptyTable->dbName.isEmpty());
        QVERIFY(GetColumnByID(0, true) && GetColumnByID(-4, true)->ID == 0);
        // Each miss gets an empty object of its own, so a value written to one does not show up in
        // the next.
        QVERIFY(GetTableByID(999, true) != emptyTable);
        QVERIFY(!traceHolds(-6901) && !traceHolds(-6902));

        QVERIFY(!GetTableByID(999, false));
        QVERIFY(traceHolds(-6901));
        QVERIFY(!GetColumnByID(QStringLiteral("abc"), false));
        QVERIFY(traceHolds(-6902));
    }

    void databaseLookups()
    {
        // Adds a catalog of type 3 with the same singular name, "Order", as catalog 21, so that
        // the name lookups below have two candidates.
        QVERIFY(openWithCatalogs({QStringLiteral(
            "INSERT INTO KS_sysTables (ID, tableLocalName, tableLocalNamePL, tableDBName, tableType, listOrder)"
            " VALUES (23, 'Order', 'Order Archive', 'KS_sysOrderArchive', 3, 9)")}));
        dbDatabase &db = currentDatabase();
        QCOMPARE(db.ReloadTableStructures(), 1);

        QVERIFY(db.CheckColumnExistsByID(308));
        QVERIFY(db.CheckColumnExistsByID(QStringLiteral("308")));
        QVERIFY(db.CheckColumnExistsByID(QStringLiteral("308 Full Name")));
        QVERIFY(!db.CheckColumnExistsByID(299));
        QVERIFY(!db.CheckColumnExistsByID(QStringLiteral("Full Name")));
        // A fraction is not cut to 308 but rejected, although the text "308 Full Name" is accepted
        // for its leading number.
        QVERIFY(!db.CheckColumnExistsByID(308.5));
        QVERIFY(!db.CheckColumnExistsByID(0));

        // Names match exactly; kinds pick among catalogs of the same name.
        QCOMPARE(db.GetTableObjectFromLocalName(QStringLiteral("Customers"), 0)->ID, 20);
        QCOMPARE(db.GetTableObjectFromLocalName(QStringLiteral("Customer"), 1)->ID, 20);
        QVERIFY(!db.GetTableObjectFromLocalName(QStringLiteral("customers"), 0));
        QVERIFY(!db.GetTableObjectFromLocalName(QStringLiteral("Customers "), 0));
        QCOMPARE(db.GetTableObjectFromLocalName(QStringLiteral("Order"), 0)->ID, 21);
        QCOMPARE(db.GetTableObjectFromLocalName(QStringLiteral("Order"), 3)->ID, 23);
        // Database names are looser than local names: blanks around them and letter case do not
        // matter. The kind still does, since KS_sysFiles is found as kind 2 and not as kind 1.
        QCOMPARE(db.GetTableObjectFromDBName(QStringLiteral(" kt_customers "), 0)->ID, 20);
        QCOMPARE(db.GetTableObjectFromDBName(QStringLiteral("KS_SYSFILES"), 2)->ID, 14);
        QVERIFY(!db.GetTableObjectFromDBName(QStringLiteral("KS_sysFiles"), 1));

        // Catalogs 20, 21 and 22 count. The added 23 has type 3 and does not.
        QCOMPARE(db.GetUserTableCount(), 3);

        dbTable *customers = GetTableByID(20, false);
        // Only record 1 gives an owner. 0 is the common answer for everything else tried here:
        // record 2, an unknown record, record ID 0, a table without an owner field and a null
        // table.
        QCOMPARE(db.GetRecordOwnerID(customers, 1), 7);
        QCOMPARE(db.GetRecordOwnerID(customers, 2), 0);
        QCOMPARE(db.GetRecordOwnerID(customers, 99), 0);
        QCOMPARE(db.GetRecordOwnerID(customers, 0), 0);
        QCOMPARE(db.GetRecordOwnerID(systemTableByCode(4), 1), 0);
        QCOMPARE(db.GetRecordOwnerID(nullptr, 1), 0);

        // The users live on the stack, so they are taken out of the cache before the count is
        // compared. A failing QCOMPARE returns early and would leave pointers to dead objects in
        // the cache.
        dbUser active, inactive;
        active.ID = 501;
        active.isActive = true;
        inactive.ID = 502;
        allUsersByID().Add(&active, QStringLiteral("501"));
        allUsersByID().Add(&inactive, QStringLiteral("502"));
        const int count = db.GetActiveUserCount();
        allUsersByID().RemoveByKey(QStringLiteral("501"));
        allUsersByID().RemoveByKey(QStringLiteral("502"));
        QCOMPARE(count, 1);
    }

    void catalogLookupsByName()
    {
        QVERIFY(openWithCatalogs());
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        dbTable *customers = GetTableByID(20, false);
        // Field names are matched without regard to letter case, and local field names also
        // without blanks around them, whereas the catalog's local name had to match exactly in the
        // test above.
        QCOMPARE(customers->GetColumnObjectFromDBName(QStringLiteral("id"))->ID, 300);
        QCOMPARE(customers->GetColumnObjectFromLocalName(QStringLiteral(" full name "))->ID, 308);
        // The braces list the column types that may match. "Record Status" has type 1, so {0, 2}
        // hides it and {1} finds it.
        QVERIFY(!customers->GetColumnObjectFromLocalName(QStringLiteral("Record Status"), {0, 2}));
        QCOMPARE(customers->GetColumnObjectFromLocalName(QStringLiteral("Record Status"), {1})->ID, 305);
        QVERIFY(customers->ColumnExists(308));
        // The question concerns this catalog alone: field 312 is loaded, but not among the fields
        // of customers.
        QVERIFY(!customers->ColumnExists(312));
        QCOMPARE(customers->getPluralName(), QStringLiteral("Customers"));
        QCOMPARE(customers->GetDefaultViewID(), 0);
    }

    void recalculationFlagIsReadAtMostOncePerSecond()
    {
        QVERIFY(openWithCatalogs());
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        dbTable *orders = GetTableByID(21, false);
        QVERIFY(!orders->optRecalcRequired());
        // The seventh position is the recalculation flag: in "10011010" it is 1. The row is
        // changed directly in the database, past the loaded object.
        QVERIFY(currentConnection().Execute(QStringLiteral("UPDATE KS_sysTables SET tblOptionSet='10011010' WHERE ID=21")).ok);
        // With the query cache emptied, the old answer that follows can only come from the value
        // the table object itself keeps.
        QueryResultCache::clear();
        // Asked again at once: the copy read a moment ago still holds.
        QVERIFY(!orders->optRecalcRequired());
        // Waits a little over one second, so that the kept value has expired and the next call
        // reads the row again.
        QTest::qWait(1100);
        QVERIFY(orders->optRecalcRequired());
    }

    // ---- option strings ------------------------------------------------------------------

    void catalogOptionString_data()
    {
        // "stored" goes in, "padded" is what decoding leaves in the passed text, "flags" lists the
        // seven members in order, and "built" is the text made from them again.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<QString>("flags");   // desktop, activity, protection, search, view, cached, recalc
        QTest::addColumn<QString>("built");
        QTest::newRow("empty") << QString() << QStringLiteral("00000000000000000000") << QStringLiteral("0000000")
                               << QStringLiteral("00000000000000000000");
        QTest::newRow("one character") << QStringLiteral("1") << QStringLiteral("10000000000000000000")
                                       << QStringLiteral("1000000") << QStringLiteral("10000000000000000000");
        QTest::newRow("ten characters of an upgrade") << QStringLiteral("1001100000")
                                                      << QStringLiteral("10011000000000000000")
                                                      << QStringLiteral("1001100") << QStringLiteral("10011000000000000000");
        QTest::newRow("all seven") << QStringLiteral("1111111") << QStringLiteral("11111110000000000000")
                                   << QStringLiteral("1111111") << QStringLiteral("11111110000000000000");
        // Only the first seven positions have members. The ones from the eighth on survive in the
        // padded text, but not in the rebuilt one.
        QTest::newRow("unused positions are lost") << QStringLiteral("01000001111111111111")
                                                   << QStringLiteral("01000001111111111111")
                                                   << QStringLiteral("0100000") << QStringLiteral("01000000000000000000");
        // Only the character 1 switches a flag on. Of "2y1T" just the third position counts, which
        // is protection.
        QTest::newRow("other digits are off") << QStringLiteral("2y1T") << QStringLiteral("2y1T0000000000000000")
                                              << QStringLiteral("0010000") << QStringLiteral("00100000000000000000");
        // Decoding pads short text to 20 characters but does not cut longer text; the built string
        // has 20 in any case.
        QTest::newRow("longer text kept whole") << QStringLiteral("0000001000000000000000001")
                                                << QStringLiteral("0000001000000000000000001")
                                                << QStringLiteral("0000001") << QStringLiteral("00000010000000000000");
    }

    void catalogOptionString()
    {
        QFETCH(QString, stored);
        QFETCH(QString, padded);
        QFETCH(QString, flags);
        QFETCH(QString, built);
        dbTable table;
        // Decoding writes the padded text back into its argument, so it gets a copy and the
        // fetched value stays as it was.
        QString text = stored;
        table.DecodeOptionSet(text);
        QCOMPARE(text, padded);
        // The order has to follow the positions in the option string, because the loop below joins
        // these values into the text compared with "flags".
        const bool values[] = {table.optDisplayOnDesktop, table.optAllowActivity, table.optAllowProtection,
                               table.optShowSearchBox,    table.optShowViewBox,   table.optUseCachedRecset,
                               table.optRecalcMathFields};
        QString decoded;
        for (bool value : values)
            decoded += value ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(decoded, flags);
        QCOMPARE(table.BuildOptionSet(), built);
        // What is dropped on the first decode must stay dropped: a second pass over the built text
        // has to give the same text again.
        dbTable again;
        again.DecodeOptionSet(table.BuildOptionSet());
        QCOMPARE(again.BuildOptionSet(), built);
    }

    void fieldOptionString_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("xRefType");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("built");
        QTest::addColumn<int>("displayType");
        QTest::addColumn<int>("mathDataType");
        QTest::newRow("empty text") << 1 << 0 << QString() << QString(40, QLatin1Char('0')) << 2 << 0;
        // Positions 34 and 35, counted from 0, hold the result type of a computed field. With
        // nothing stored it becomes 11, and this is written out on the next build.
        QTest::newRow("empty computed is decimal") << 16 << 0 << QString() << QStringLiteral("0000000000000000000000000000000000110000") << 2 << 11;
        QTest::newRow("image file") << 60 << 0 << QStringLiteral("01011123110000000000000000000000")
                                    << QStringLiteral("0101112311000000000000000000000000000000") << 4 << 0;
        // The same data type 60 is shown as type 2 here and as 4 in the row above, so the display
        // type of a file depends on its options, not only on its data type.
        QTest::newRow("file as link") << 60 << 0 << QStringLiteral("0") << QString(40, QLatin1Char('0')) << 2 << 0;
        QTest::newRow("reminder") << 22 << 0 << QStringLiteral("0000000000111093005042600101000110000000")
                                  << QStringLiteral("0000000000111093005042600101000110000000") << 2 << 0;
        // The "y" reads as off, and the 1 in the third position and the ones at the end have no
        // member for a text field, so they do not come back.
        QTest::newRow("flags and reserved") << 1 << 0 << QStringLiteral("1y1000000100000000000000000000113000001111")
                                            << QStringLiteral("1000000001000000000000000000001130000000") << 2 << 0;
        // Task 3 stands at position 33 and result type "01" behind it, so the type is read as 1
        // and the default of 11 does not apply.
        QTest::newRow("computed copy of text") << 16 << 0 << QStringLiteral("0000000000000000000000000000000003010000")
                                               << QStringLiteral("0000000000000000000000000000000003010000") << 2 << 1;
        // The relationship type decides the display: 5 and 3 give 3, while 4 gives 2, all with
        // data type 40.
        QTest::newRow("many to many") << 40 << 5 << QString() << QString(40, QLatin1Char('0')) << 3 << 0;
        QTest::newRow("one to many") << 40 << 3 << QString() << QString(40, QLatin1Char('0')) << 3 << 0;
        QTest::newRow("many to one") << 40 << 4 << QStringLiteral("0000000000000000000000000000001") << QStringLiteral("0000000000000000000000000000001000000000") << 2 << 0;
        QTest::newRow("activity") << 50 << 0 << QString() << QString(40, QLatin1Char('0')) << 1 << 0;
        QTest::newRow("binary") << 61 << 0 << QString() << QString(40, QLatin1Char('0')) << 0 << 0;
    }

    void fieldOptionString()
    {
        QFETCH(int, dataType);
        QFETCH(int, xRefType);
        QFETCH(QString, stored);
        QFETCH(QString, built);
        QFETCH(int, displayType);
        QFETCH(int, mathDataType);
        dbColumn column;
        // Both types are set before decoding, because the result depends on them: empty text gives
        // display type 2 for data type 1, 0 for 61, and result type 11 for 16.
        column.dataType = dataType;
        column.xRefType = xRefType;
        QString text = stored;
        column.DecodeOptionSet(text);
        // The text is filled up to 40 characters; one that is already longer keeps its length.
        QCOMPARE(text.size(), std::max<qsizetype>(40, stored.size()));
        QCOMPARE(column.displayType, displayType);
        QCOMPARE(column.optMathDataType, mathDataType);
        QCOMPARE(column.BuildOptionSet(), built);
        dbColumn again;
        again.dataType = dataType;
        again.xRefType = xRefType;
        again.DecodeOptionSet(column.BuildOptionSet());
        QCOMPARE(again.BuildOptionSet(), built);
    }

    void fieldOptionMembers()
    {
        dbColumn column;
        column.dataType = 22;
        // Read from position 10: "111" are the three reminder flags, "0930" the time 930, "050"
        // the value 50, then 4, 2 and 6 as single digits, and "0010100" the days. The next three,
        // "011", are the list, index and case options.
        column.DecodeOptionSet(QStringLiteral("0000000000111093005042600101000110000000"));
        QVERIFY(column.optRemEnabled && column.optRemActiveByDefault && column.optRemAllUsers);
        QCOMPARE(column.optRemRemindAt, 930);
        QCOMPARE(column.optRemBeforeVal, 50);
        QCOMPARE(column.optRemBeforeUnit, 4);
        QCOMPARE(column.optRemHeaderType, 2);
        QCOMPARE(column.optRemRecurUnit, 6);
        QCOMPARE(column.optRemRecurDays, QStringLiteral("0010100"));
        QVERIFY(!column.optXListWithID);
        QVERIFY(column.optUseIndex);
        QCOMPARE(column.optAutoFixCase, 1);

        dbColumn file;
        file.dataType = 60;
        // This text has 32 characters, the last eight being absent; decoding treats missing
        // positions as zeros, so shorter stored text stays readable.
        file.DecodeOptionSet(QStringLiteral("01011123110000000000000000000000"));
        QVERIFY(file.optDisplayAsImage && file.optSaveLowResImage && file.optIsEncrypted && file.optAddToGallery);
        QVERIFY(!file.optUseGuide && file.optAutoCompress);
        QCOMPARE(file.optStoreMode, 2);
        QCOMPARE(file.optClickAction, 3);
        QVERIFY(file.isAppObject);

        // Values wider than their positions keep their leading digits; the task is capped at 9.
        dbColumn wide;
        wide.dataType = 16;
        wide.optRemBeforeVal = 1234;
        wide.optMathTask = 12;
        wide.optMathDataType = 22;
        // Days are filled up on the right, giving "1100000". Each part keeps its fixed width,
        // since a longer or shorter one would shift all the positions behind it.
        wide.optRemRecurDays = QStringLiteral("11");
        const QString built = wide.BuildOptionSet();
        QCOMPARE(built.mid(17, 3), QStringLiteral("123"));
        QCOMPARE(built.mid(33, 1), QStringLiteral("9"));
        QCOMPARE(built.mid(34, 2), QStringLiteral("22"));
        QCOMPARE(built.mid(23, 7), QStringLiteral("1100000"));
        QCOMPARE(built.size(), 40);

        dbColumn empty;
        empty.dataType = 16;
        // A computed field takes its database type from its result type, so the default of 11 also
        // makes it numeric.
        empty.DecodeOptionSet(QString());
        QVERIFY(empty.isNumeric());
        QCOMPARE(empty.dbDataType(), 11);
        QCOMPARE(empty.optRemRecurDays, QStringLiteral("0000000"));
    }

    void fieldAccessLevels()
    {
        QVERIFY(openWithCatalogs());
        QCOMPARE(currentDatabase().ReloadTableStructures(), 1);
        dbColumn *name = GetColumnByID(308, false);
        dbColumn *id = GetColumnByID(300, false);
        // For an ordinary field, the first argument false gives level 0 whatever the others say.
        // With it true, the third raises the level from 1 to 2.
        name->ResetAuthRights(true, false, true);
        QCOMPARE(name->authAnyUser, 2);
        name->ResetAuthRights(true, false, false);
        QCOMPARE(name->authOwner, 1);
        name->ResetAuthRights(false, true, true);
        QCOMPARE(name->authAnyUser, 0);
        // Without arguments the identifier field ends at level 1, not 2.
        id->ResetAuthRights();
        QCOMPARE(id->authAnyUser, 1);
        // Fields of system tables stay at 0 even when all three arguments are true.
        dbColumn *systemField = systemTableByCode(1)->IDColumn;
        systemField->ResetAuthRights(true, true, true);
        QCOMPARE(systemField->authAnyUser, 0);
        QCOMPARE(systemField->authOwner, 0);
    }

    void deletionStepsRunInTheirOrderAndStopAtTheFirstFailure_data()
    {
        QTest::addColumn<int>("failingStep");  // 0 none
        // Each step that ran adds its number, the object's ID and a blank, so the expected text
        // also fixes the order and ends in a blank.
        QTest::addColumn<QString>("ran");
        QTest::addColumn<int>("result");
        QTest::newRow("all done") << 0 << QStringLiteral("20:7 50:7 ") << 1;
        QTest::newRow("the first fails") << 20 << QStringLiteral("20:7 ") << -3;
        // A step writes to the log before it returns its result, so the failing step is listed
        // too; only the steps after it are missing.
        QTest::newRow("the last fails") << 50 << QStringLiteral("20:7 50:7 ") << -3;
    }

    void deletionStepsRunInTheirOrderAndStopAtTheFirstFailure()
    {
        QFETCH(int, failingStep);
        QFETCH(QString, ran);
        QFETCH(int, result);
        // The steps the start-up registered are set aside for the test and put back after it.
        RegisterDeletionStep(DeletedObject::View, DeletionStep::ViewReportSections, nullptr);
        // An empty list of steps counts as success. This also proves that the registration with
        // nullptr just above removed the start-up step.
        QCOMPARE(RunDeletionSteps(DeletedObject::View, 7), 1);  // none registered
        QString log;
        // Makes a step that logs its call and fails when its number is the chosen one. The step
        // keeps a reference to log, so it must not stay registered after this function ends.
        auto step = [&](int number) {
            return [&log, number, failingStep](int objectID) {
                log += QStringLiteral("%1:%2 ").arg(number).arg(objectID);
                return number == failingStep ? -3 : 1;
            };
        };
        // Registered out of order: they run in the order of their slots.
        RegisterDeletionStep(DeletedObject::View, DeletionStep(50), step(50));
        RegisterDeletionStep(DeletedObject::View, DeletionStep(20), step(20));
        const int status = RunDeletionSteps(DeletedObject::View, 7);
        // The steps are removed and the start-up ones restored before the results are compared,
        // since a failing QCOMPARE would return first and leave steps that refer to the dead log.
        RegisterDeletionStep(DeletedObject::View, DeletionStep(50), nullptr);
        RegisterDeletionStep(DeletedObject::View, DeletionStep(20), nullptr);
        InstallStartupHooks();
        QCOMPARE(log, ran);
        QCOMPARE(status, result);
    }
};

QV_TEST_MAIN(tst_model)
#include "tst_model.moc"
