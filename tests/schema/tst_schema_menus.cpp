/*
 * Checks menus, the views attached to them, the lookups by identifier and the menu rows in
 * KS_sysDataMenus. The first half works on objects in memory: MemoryModel registers views and
 * catalogs in the program-wide collections, and takes them out again when a test ends. The second
 * half runs against SQLite or PostgreSQL: USE_ENGINE prepares m_db, helpers insert rows by SQL, a
 * dbMenu method acts, and the tables are read back by SQL. TraceReports and the trace ring show
 * whether a failure was reported. Because those collections and the current connection are shared
 * by the tests, whatever a test registers must be gone before its objects die.
 */
#include "CatalogFixture.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/AppRunning.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "schema/ModelCaches.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The lookups are recognised by these numbers in two places: the trace ring holds them as they
// are, while reports carry them negated, as in countOf(-procNo).
constexpr int procGetMenuByID = 6904;
constexpr int procGetViewByID = 6905;
constexpr int procReloadDataMenus = 7141;

// In-memory views and catalogs for the rules that need no database. Catalogs are registered in
// allTablesByID, views in allViewsByID, under identifiers far above those of a test database,
// and removed again when the object ends.
struct MemoryModel {
    // The vectors own the objects; the collections get plain pointers. Growing a vector moves the
    // unique_ptrs and not the objects, so a pointer returned earlier stays valid until the model
    // ends.
    std::vector<std::unique_ptr<dbView>> views;
    std::vector<std::unique_ptr<dbTable>> tables;

    // The body of a destructor runs before the members are destroyed, so the entries are taken out
    // while their objects still exist. This also happens when a failed QCOMPARE leaves the test
    // early.
    ~MemoryModel()
    {
        for (const auto &table : tables)
            allTablesByID().RemoveByKey(QString::number(table->ID));
        for (const auto &view : views)
            allViewsByID().RemoveByKey(QString::number(view->ID));
    }
    // The returned pointer belongs to the model; callers put it into further collections but must
    // not delete it.
    dbView *view(int id, const QString &name = QString())
    {
        views.push_back(std::make_unique<dbView>());
        views.back()->ID = id;
        views.back()->vwName = name;
        allViewsByID().Add(views.back().get(), QString::number(id));
        return views.back().get();
    }
    dbTable *catalog(int id)
    {
        tables.push_back(std::make_unique<dbTable>());
        tables.back()->ID = id;
        allTablesByID().Add(tables.back().get(), QString::number(id));
        return tables.back().get();
    }
};

// Creates one view for each identifier and adds it to the list as well as to allViewsByID. The
// order of ids is the order of adding, which matters where the first view of a list is the
// expected default.
void addViews(KeyedCollection<dbView *> &list, MemoryModel &model, const QList<int> &ids)
{
    for (int id : ids)
        list.Add(model.view(id), QString::number(id));
}

// Counts the entries for one procedure in the whole ring, so a caller that wants the entries of a
// single call must empty the ring with clearTraceRing first.
int traceCount(int procNo)
{
    const std::vector<int> numbers = traceRingNumbers();
    return int(std::count(numbers.begin(), numbers.end(), procNo));
}

// A trigger that refuses the deletion of one view row, as a failing statement would.
QStringList keepViewTrigger(bool server, int viewID)
{
    // SQLite takes condition and action in one statement. RAISE(ABORT) fails the DELETE that fired
    // the trigger but leaves an open transaction open, so undoing earlier deletions is up to the
    // code under test.
    if (!server)
        return {QStringLiteral("CREATE TRIGGER qv_keep_view BEFORE DELETE ON KS_sysViews WHEN OLD.ID = %1 "
                               "BEGIN SELECT RAISE(ABORT, 'view kept'); END")
                    .arg(viewID)};
    // PostgreSQL needs the function before the trigger that names it, so the order of the list
    // matters. RETURN OLD lets the other rows be deleted; a BEFORE trigger returning NULL would
    // skip them without an error.
    return {QStringLiteral("CREATE OR REPLACE FUNCTION qv_keep_view() RETURNS trigger AS $$ BEGIN "
                           "IF OLD.id = %1 THEN RAISE EXCEPTION 'view kept'; END IF; RETURN OLD; END $$ "
                           "LANGUAGE plpgsql")
                .arg(viewID),
            QStringLiteral("CREATE TRIGGER qv_keep_view BEFORE DELETE ON KS_sysViews FOR EACH ROW "
                           "EXECUTE FUNCTION qv_keep_view()")};
}

// PostgreSQL trigger names belong to a table, hence the ON clause, which SQLite does not accept.
// The function stays behind on the server, and CREATE OR REPLACE lets the next installation pass
// over it.
QString dropKeepViewTrigger(bool server)
{
    return server ? QStringLiteral("DROP TRIGGER IF EXISTS qv_keep_view ON KS_sysViews")
                  : QStringLiteral("DROP TRIGGER IF EXISTS qv_keep_view");
}

// A trigger that lets another menu row land right after each insert of the test, as a second
// user's insert would.
QStringList echoInsertTrigger(bool server)
{
    // The echo row has parent, field and source 0, so it falls outside the combinations whose
    // numbering is tested and cannot shift their next place.
    const QString echo = QStringLiteral("INSERT INTO KS_sysDataMenus (menuName, parentTableID, xColumnID, dataTableID, "
                                        "listOrder, menuOptionSet) VALUES ('echo', 0, 0, 0, 0, '0000000000')");
    // The test on the name keeps the trigger from answering its own row; without it an echo could
    // set off another echo without end.
    if (!server)
        return {QStringLiteral("CREATE TRIGGER qv_echo AFTER INSERT ON KS_sysDataMenus WHEN NEW.menuName <> 'echo' "
                               "BEGIN ")
                + echo + QStringLiteral("; END")};
    // The name test stands inside the function here. RETURN NEW only satisfies the need to return
    // something: PostgreSQL ignores the result of an AFTER row trigger.
    return {QStringLiteral("CREATE OR REPLACE FUNCTION qv_echo() RETURNS trigger AS $$ BEGIN "
                           "IF NEW.menuName <> 'echo' THEN ")
                + echo + QStringLiteral("; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"),
            QStringLiteral("CREATE TRIGGER qv_echo AFTER INSERT ON KS_sysDataMenus FOR EACH ROW "
                           "EXECUTE FUNCTION qv_echo()")};
}

// As with the other trigger, only PostgreSQL wants the table named.
QString dropEchoTrigger(bool server)
{
    return server ? QStringLiteral("DROP TRIGGER IF EXISTS qv_echo ON KS_sysDataMenus")
                  : QStringLiteral("DROP TRIGGER IF EXISTS qv_echo");
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot ending in _data
// first to supply the rows for the test of the same name. One object serves the whole run, so m_db
// lives across the tests and is set up anew by USE_ENGINE for each row that needs a database.
class tst_schema_menus : public QObject
{
    Q_OBJECT

    CatalogFixture m_db;


// This has to be a macro: QVERIFY leaves the function it is written in, so inside a helper
// function a failed setup would end only the helper and the test would run on. The do-while makes
// it a single statement that takes a semicolon.
#define USE_ENGINE(engine)                                                                         \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(m_db.use(engine, QStringLiteral("qv_tst_schema_menus")));                          \
    } while (false)

    // Writes the row by plain SQL and not through dbMenu, so the tests of dbMenu start from rows
    // its own code did not produce. The result is used as the identifier of the new row.
    int addMenu(const QString &name, int parent, int xColumn, int source, int listOrder,
                const QString &options = QStringLiteral("0000000000"))
    {
        return CatalogFixture::insert(
            QStringLiteral("INSERT INTO KS_sysDataMenus (menuName, parentTableID, xColumnID, dataTableID, listOrder, "
                           "menuOptionSet) VALUES ('%1', %2, %3, %4, %5, '%6')")
                .arg(name)
                .arg(parent)
                .arg(xColumn)
                .arg(source)
                .arg(listOrder)
                .arg(options));
    }

    // A menu of 0 makes the view belong to the catalog itself; any other value ties it to that
    // menu through vwMenuID. The three column lists are stored empty.
    int addView(const QString &name, int catalog, int menu)
    {
        return CatalogFixture::insert(
            QStringLiteral("INSERT INTO KS_sysViews (viewName, viewType, viewOrder, vwTableID, vwColumnID, vwMenuID, "
                           "displayColumnList, sortColumnList, colWidthList) VALUES ('%1', 0, 1, %2, 0, %3, '', '', '')")
                .arg(name)
                .arg(catalog)
                .arg(menu));
    }

    // A report section with one item, printing the menu or through the view; its ID.
    int addSection(int menuID, int viewID)
    {
        // The section comes first because its item refers to it by desPrintSectionID. Callers pass
        // 0 for whichever of menu and view the section does not use.
        const int section = CatalogFixture::insert(
            QStringLiteral("INSERT INTO KS_sysReportSections (secType, secReportID, secMenuID, secViewID) "
                           "VALUES (5, 1, %1, %2)")
                .arg(menuID)
                .arg(viewID));
        CatalogFixture::insert(QStringLiteral("INSERT INTO KS_sysDesignObjects (desObjectType, displayLocation, "
                                              "desPrintSectionID) VALUES (4, 10, %1)")
                                   .arg(section));
        return section;
    }

    // The argument is pasted after FROM, so it may be a bare table name, which counts the whole
    // table, or a name followed by a WHERE condition.
    static int count(const QString &tableAndCondition)
    {
        return CatalogFixture::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tableAndCondition).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        setAppRunning(true);
    }

    // Runs once after the last test, so the connection stays open between tests and is closed
    // before the program ends.
    void cleanupTestCase()
    {
        currentConnection().DisconnectDB();
    }

    // ---- option string ----------------------------------------------------------------------

    void optionStringDecodes_data()
    {
        // Only a first character of exactly 1 turns inheritance on: "2000000000" and "0111111111"
        // both leave it off. Short strings are filled with zeros to ten characters, so "1x9z"
        // gains six, while characters that are already there are kept, even beyond the tenth.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("inherit");
        QTest::addColumn<QString>("padded");
        QTest::newRow("empty") << "" << false << "0000000000";
        QTest::newRow("one") << "1" << true << "1000000000";
        QTest::newRow("one and anything") << "1x9z" << true << "1x9z000000";
        QTest::newRow("zero then ones") << "0111111111" << false << "0111111111";
        QTest::newRow("other digit") << "2000000000" << false << "2000000000";
        QTest::newRow("longer kept whole") << "100000000001" << true << "100000000001";
    }

    void optionStringDecodes()
    {
        QFETCH(QString, stored);
        QFETCH(bool, inherit);
        QFETCH(QString, padded);
        dbMenu menu;
        // Starting from the opposite value proves that decoding sets the option in both
        // directions; a decoder that only ever switched it on would fail the rows expecting false.
        menu.optInheritViews = !inherit;
        // The padded string comes back through the argument, so a separate variable is passed and
        // compared afterwards.
        QString text = stored;
        menu.DecodeOptionSet(text);
        QCOMPARE(menu.optInheritViews, inherit);
        QCOMPARE(text, padded);
    }

    void optionStringBuildsTenCharacters()
    {
        // A new menu starts with inheritance off, which gives ten zeros. Switching it on changes
        // the first character only, and decoding the built string must give the option back.
        dbMenu menu;
        QCOMPARE(menu.objectType, 6);
        QCOMPARE(menu.BuildOptionSet(), QStringLiteral("0000000000"));
        menu.optInheritViews = true;
        QCOMPARE(menu.BuildOptionSet(), QStringLiteral("1000000000"));
        dbMenu decoded;
        decoded.DecodeOptionSet(menu.BuildOptionSet());
        QVERIFY(decoded.optInheritViews);
    }

    // ---- views of a menu --------------------------------------------------------------------

    void defaultViewFollowsOwnThenSourceViews_data()
    {
        // The rows walk down the order of choice: personal default, shared default, first own
        // view, then the default of the source catalog if the menu inherits, and 0 when nothing is
        // left. With user default 9012 and public default 9011 the answer is 9012; with both 0 and
        // own views 9015 and 9016 it is 9015.
        QTest::addColumn<int>("userDefault");
        QTest::addColumn<int>("publicDefault");
        QTest::addColumn<QList<int>>("ownViews");
        QTest::addColumn<bool>("inherit");
        QTest::addColumn<bool>("sourceLoaded");
        QTest::addColumn<int>("expected");
        const QList<int> none;
        QTest::newRow("personal over shared") << 9012 << 9011 << QList<int>{9011, 9012} << true << true << 9012;
        QTest::newRow("shared default") << 0 << 9011 << QList<int>{9010, 9011} << false << true << 9011;
        QTest::newRow("first own view") << 0 << 0 << QList<int>{9015, 9016} << true << true << 9015;
        QTest::newRow("own views before inherited") << 0 << 0 << QList<int>{9015} << true << true << 9015;
        QTest::newRow("inherited from the source") << 0 << 0 << none << true << true << 9021;
        QTest::newRow("no inheritance") << 0 << 0 << none << false << true << 0;
        QTest::newRow("source not loaded") << 0 << 0 << none << true << false << 0;
    }

    void defaultViewFollowsOwnThenSourceViews()
    {
        QFETCH(int, userDefault);
        QFETCH(int, publicDefault);
        QFETCH(QList<int>, ownViews);
        QFETCH(bool, inherit);
        QFETCH(bool, sourceLoaded);
        QFETCH(int, expected);
        MemoryModel model;
        dbMenu menu;
        menu.dataTableID = 9900;
        // The source's personal default 9021 is deliberately in neither list, so an answer of 9021
        // can only have come from defaultUserViewID, not from its first view 9020 or its shared
        // default 9022.
        if (sourceLoaded) {
            dbTable *source = model.catalog(9900);
            addViews(source->dbViewsByID, model, {9020, 9022});
            source->defaultUserViewID = 9021;
            source->defaultPublicViewID = 9022;
        }
        addViews(menu.dbViewsByID, model, ownViews);
        menu.defaultUserViewID = userDefault;
        menu.defaultPublicViewID = publicDefault;
        menu.optInheritViews = inherit;
        // Opened after the setup, so it counts only what GetDefaultViewID reports.
        TraceReports reports;
        QCOMPARE(menu.GetDefaultViewID(), expected);
        // A source catalog that is gone is reported when the menu needs it.
        QCOMPARE(reports.count(), (!sourceLoaded && inherit) ? 1 : 0);
    }

    void viewExistsAmongOwnAndInheritedViews()
    {
        // The same menu is asked before and after the option is switched on, so 9020 changes from
        // unknown to known through optInheritViews alone. 9030 is in neither list and stays
        // unknown even with inheritance.
        MemoryModel model;
        dbTable *source = model.catalog(9900);
        addViews(source->dbViewsByID, model, {9020});
        dbMenu menu;
        menu.dataTableID = 9900;
        addViews(menu.dbViewsByID, model, {9010});
        QVERIFY(menu.ViewExists(9010));
        QVERIFY(!menu.ViewExists(9020));
        QVERIFY(!menu.ViewExists(0));
        menu.optInheritViews = true;
        QVERIFY(menu.ViewExists(9020));
        QVERIFY(!menu.ViewExists(9030));
    }

    void namesMatchTrimmedWithoutCase_data()
    {
        // Only the sought name is trimmed; the stored one is compared as it stands, apart from
        // case. A stored "Open Orders " is therefore not found even by the same text, because the
        // sought text has lost its blank by then. A part of a name is no match either.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sought");
        QTest::addColumn<bool>("found");
        QTest::newRow("other case, blanks around") << "Open Orders" << "  open ORDERS " << true;
        QTest::newRow("exact") << "Open Orders" << "Open Orders" << true;
        QTest::newRow("stored with a blank at the end") << "Open Orders " << "Open Orders" << false;
        QTest::newRow("stored blank not matched by a typed blank") << "Open Orders " << "Open Orders " << false;
        QTest::newRow("another name") << "Open Orders" << "Open" << false;
    }

    // The lookups of a menu's views, of a catalog's views and of a catalog's menus share the rule.
    void namesMatchTrimmedWithoutCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, sought);
        QFETCH(bool, found);
        MemoryModel model;
        // The view that does not match is added first, so a lookup that simply returned the first
        // entry would fail.
        dbView *other = model.view(9001, QStringLiteral("Other"));
        dbView *view = model.view(9002, stored);
        dbMenu menu;
        menu.dbViewsByID.Add(other, QStringLiteral("9001"));
        menu.dbViewsByID.Add(view, QStringLiteral("9002"));
        QCOMPARE(menu.GetViewObjectFromViewName(sought), found ? view : nullptr);
        dbTable catalog;
        catalog.dbViewsByID.Add(other, QStringLiteral("9001"));
        catalog.dbViewsByID.Add(view, QStringLiteral("9002"));
        QCOMPARE(catalog.GetViewObjectFromViewName(sought), found ? view : nullptr);
        dbMenu named;
        named.ID = 77;
        named.menuName = stored;
        catalog.dbMenusByID.Add(&named, QStringLiteral("77"));
        QCOMPARE(catalog.GetMenuObjectFromMenuName(sought), found ? &named : nullptr);
        // MenuExists goes by identifier, so it must answer the same in the rows where the name is
        // not found.
        QVERIFY(catalog.MenuExists(77));
        QVERIFY(!catalog.MenuExists(78));
    }

    // Qt reads a single ampersand in a menu or button text as the mark of a shortcut key and shows
    // a doubled one as a plain character. The doubled form is for such texts; the plain one is the
    // name as stored.
    void titleDoublesAmpersands()
    {
        dbMenu menu;
        menu.menuName = QStringLiteral("Calls & Visits");
        QCOMPARE(menu.getTitleName(false), QStringLiteral("Calls & Visits"));
        QCOMPARE(menu.getTitleName(true), QStringLiteral("Calls && Visits"));
    }

    // ---- lookups by identifier --------------------------------------------------------------

    void lookupsFollowTheCatalogRule_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("id");
        QTest::addColumn<bool>("check");
        QTest::addColumn<int>("expected");   // the identifier found; 0 an empty object; -1 nullptr
        // Both lookups get the same five rows. Text is read by its leading number, so "9101 menu"
        // finds 9101. With check set, an unknown identifier or 0 gives an empty object with
        // identifier 0 and no report; without it, an unknown one gives nullptr and one report.
        for (const char *kind : {"menu", "view"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s loaded", kind) << k << QVariant(9101) << false << 9101;
            QTest::addRow("%s as text", kind) << k << QVariant(QStringLiteral("9101 menu")) << false << 9101;
            QTest::addRow("%s missing, checked", kind) << k << QVariant(9199) << true << 0;
            QTest::addRow("%s zero, checked", kind) << k << QVariant(0) << true << 0;
            QTest::addRow("%s missing, unchecked", kind) << k << QVariant(9199) << false << -1;
        }
    }

    void lookupsFollowTheCatalogRule()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, id);
        QFETCH(bool, check);
        QFETCH(int, expected);
        dbMenu menu;
        menu.ID = 9101;
        allMenusByID().Add(&menu, QStringLiteral("9101"));
        // The view has the same number as the menu on purpose: they live in separate collections,
        // so each lookup has to find its own kind.
        MemoryModel model;
        model.view(9101);
        const int procNo = kind == QLatin1String("menu") ? procGetMenuByID : procGetViewByID;
        // Emptied just before the call, so that the count of 1 at the end covers this lookup
        // alone.
        clearTraceRing();
        TraceReports reports;
        // Stays -1 when the lookup returns nullptr, which keeps that case apart from an empty
        // object, whose identifier is 0.
        int found = -1;
        if (kind == QLatin1String("menu")) {
            if (dbMenu *m = GetMenuByID(id, check))
                found = m->ID;
        } else if (dbView *v = GetViewByID(id, check)) {
            found = v->ID;
        }
        // The menu is a local object, so its entry must go before the first QCOMPARE: a failing
        // comparison returns at once and would leave a dangling pointer in the shared collection.
        allMenusByID().RemoveByKey(QStringLiteral("9101"));
        QCOMPARE(found, expected);
        QCOMPARE(reports.countOf(-procNo), expected == -1 ? 1 : 0);
        // A lookup leaves one trace entry whether it finds something or not.
        QCOMPARE(traceCount(procNo), 1);
    }

    // ---- writing ----------------------------------------------------------------------------

    void createNewMenuNumbersWithinItsCombination_data()
    {
        TestPg::addEngineRows();
    }

    // listOrder 0 becomes the next place among menus of the same parent, field and source; the
    // identifier is the insert's own, even when another row lands right after it.
    void createNewMenuNumbersWithinItsCombination()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        const int customers = m_db.catalog(QStringLiteral("KT_Customers"));
        const int orders = m_db.catalog(QStringLiteral("KT_Orders"));
        const int link = m_db.field(QStringLiteral("KT_Customers.KC_Orders"));
        // The gap between 2 and 5 tells the highest place plus one, 6, from the number of menus
        // plus one, 4.
        for (int order : {1, 2, 5})
            QVERIFY(addMenu(QStringLiteral("linked %1").arg(order), customers, link, orders, order) > 0);
        // This row and the next share two of the three keys with the first case. Numbering that
        // ignored the field would give 10 there, and numbering that ignored the parent would give
        // 41.
        QVERIFY(addMenu(QStringLiteral("filtered"), customers, 0, orders, 9) > 0);  // another combination
        QVERIFY(addMenu(QStringLiteral("elsewhere"), orders, link, orders, 40) > 0);
        // Installed after the rows above, so that only the inserts made by CreateNewMenu are
        // echoed.
        QVERIFY(CatalogFixture::exec(echoInsertTrigger(m_db.isServer())));

        struct Case {
            QString name;
            int parent, xColumn, source, listOrder, expected;
        };
        // The cases build on each other: the first stores place 6 for the same parent and field,
        // so the second would get 7 if the source were left out of the combination. The third asks
        // for place 3 and keeps it, although 6 is already taken.
        const QList<Case> cases = {
            {QStringLiteral("after 1, 2 and 5"), customers, link, orders, 0, 6},
            {QStringLiteral("new combination"), customers, link, customers, 0, 1},
            {QStringLiteral("given place"), customers, link, orders, 3, 3},
        };
        for (const Case &c : cases) {
            dbMenu menu;
            menu.menuName = c.name;
            menu.parentTableID = c.parent;
            menu.xColumnID = c.xColumn;
            menu.dataTableID = c.source;
            menu.listOrder = c.listOrder;
            menu.optInheritViews = true;
            // CreateNewMenu returns 1 on success and writes the place it chose and the new
            // identifier back into the object; the checks below depend on both.
            QCOMPARE(menu.CreateNewMenu(), 1);
            QCOMPARE(menu.listOrder, c.expected);
            // Reads through menu.ID, so an identifier taken from the newest row of the table would
            // lead to the echo and the name would not match.
            const auto stored = [&](const char *column) {
                return CatalogFixture::scalar(
                    QStringLiteral("SELECT %1 FROM KS_sysDataMenus WHERE ID=%2").arg(QLatin1String(column)).arg(menu.ID));
            };
            QCOMPARE(stored("menuName").toString(), c.name);
            QCOMPARE(stored("listOrder").toInt(), c.expected);
            QCOMPARE(stored("menuOptionSet").toString(), QStringLiteral("1000000000"));
        }
        // One echo for each of the three cases proves that the trigger really fired between the
        // insert and the checks.
        QCOMPARE(count(QStringLiteral("KS_sysDataMenus WHERE menuName='echo'")), 3);
        QVERIFY(CatalogFixture::exec(dropEchoTrigger(m_db.isServer())));
    }

    void updatePropertiesWritesNameAndOptions_data()
    {
        TestPg::addEngineRows();
    }

    void updatePropertiesWritesNameAndOptions()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        const int customers = m_db.catalog(QStringLiteral("KT_Customers"));
        dbMenu menu;
        menu.ID = addMenu(QStringLiteral("Old"), customers, 0, customers, 1, QStringLiteral("0000000000"));
        // A second row of the same catalog shows that the update is limited to the menu's own
        // identifier.
        const int other = addMenu(QStringLiteral("Other"), customers, 0, customers, 2);
        // The apostrophe would end the SQL text early if the name were written without quoting.
        menu.menuName = QStringLiteral("It's new");
        menu.optInheritViews = true;
        QCOMPARE(menu.UpdatePropertiesOnDB(), 1);
        QCOMPARE(CatalogFixture::column(
                     QStringLiteral("SELECT menuName FROM KS_sysDataMenus WHERE ID IN (%1, %2) ORDER BY ID").arg(menu.ID).arg(other)),
                 QStringList({QStringLiteral("It's new"), QStringLiteral("Other")}));
        QCOMPARE(CatalogFixture::scalar(QStringLiteral("SELECT menuOptionSet FROM KS_sysDataMenus WHERE ID=%1").arg(menu.ID))
                     .toString(),
                 QStringLiteral("1000000000"));
    }

    void deleteMenuIsAllOrNothing_data()
    {
        // The engines are spelled out here because each is combined with both outcomes, which
        // needs a second column.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("secondViewKept");
        QTest::newRow("sqlite, deleted") << QStringLiteral("sqlite") << false;
        QTest::newRow("sqlite, a view cannot go") << QStringLiteral("sqlite") << true;
        QTest::newRow("postgres, deleted") << QStringLiteral("postgres") << false;
        QTest::newRow("postgres, a view cannot go") << QStringLiteral("postgres") << true;
    }

    // The menu goes with its views (their filter items and report sections), the sections that
    // print it and their items; when one view cannot be deleted, nothing is.
    void deleteMenuIsAllOrNothing()
    {
        QFETCH(QString, engine);
        QFETCH(bool, secondViewKept);
        USE_ENGINE(engine);
        const int customers = m_db.catalog(QStringLiteral("KT_Customers"));
        const int orders = m_db.catalog(QStringLiteral("KT_Orders"));
        const int menuID = addMenu(QStringLiteral("Orders"), customers, 0, orders, 1);
        const int otherMenu = addMenu(QStringLiteral("Kept"), customers, 0, orders, 2);
        const int first = addView(QStringLiteral("first"), orders, menuID);
        const int second = addView(QStringLiteral("second"), orders, menuID);
        const int catalogView = addView(QStringLiteral("catalog view"), orders, 0);
        const int otherView = addView(QStringLiteral("of the other menu"), orders, otherMenu);
        // The view of the catalog gets a filter item too, so that a deletion reaching beyond the
        // menu's own views shows up in the last checks.
        for (int view : {first, second, catalogView})
            QVERIFY(CatalogFixture::exec(QStringLiteral("INSERT INTO KS_sysFilterItems (viewID, itemID, parentID, "
                                                        "isLogicOperator, logicType) VALUES (%1, 1, 0, 1, 1)")
                                             .arg(view)));
        // Three sections with one item each: one prints the menu, one goes through its first view
        // and one belongs to the other menu. The first two must go with the menu, the third must
        // stay.
        addSection(menuID, 0);
        addSection(0, first);
        addSection(otherMenu, 0);
        // Only the second view is refused, so anything removed before that failure, such as the
        // first view or its filter item, has to come back for the counts to hold.
        if (secondViewKept)
            QVERIFY(CatalogFixture::exec(keepViewTrigger(m_db.isServer(), second)));

        // These strings are table names with conditions for count, fixed before the deletion so
        // that both outcomes are measured by the same queries.
        const QString ownRows = QStringLiteral("KS_sysViews WHERE ID IN (%1, %2)").arg(first).arg(second);
        const QString items = QStringLiteral("KS_sysFilterItems WHERE viewID IN (%1, %2)").arg(first).arg(second);
        const QString sections =
            QStringLiteral("KS_sysReportSections WHERE secMenuID=%1 OR secViewID=%2").arg(menuID).arg(first);
        // Not limited to the menu's sections: there are 3 items before the deletion, and 1, that
        // of the other menu, after a successful one. Counting all of them also reveals items left
        // without a section.
        const QString sectionItems = QStringLiteral("KS_sysDesignObjects WHERE desPrintSectionID > 0");
        TraceReports reports;
        dbMenu menu;
        menu.ID = menuID;
        const int result = menu.DeleteMenuFromDB();
        if (secondViewKept) {
            // Any result other than 1 means failure; the exact value is left open, as is the
            // number of reports beyond the first.
            QVERIFY(result != 1);
            QVERIFY(reports.count() >= 1);
            QCOMPARE(count(QStringLiteral("KS_sysDataMenus WHERE ID=%1").arg(menuID)), 1);
            QCOMPARE(count(ownRows), 2);
            QCOMPARE(count(items), 2);
            QCOMPARE(count(sections), 2);
            QCOMPARE(count(sectionItems), 3);
            QVERIFY(CatalogFixture::exec(dropKeepViewTrigger(m_db.isServer())));
        } else {
            QCOMPARE(result, 1);
            QCOMPARE(reports.count(), 0);
            QCOMPARE(count(QStringLiteral("KS_sysDataMenus WHERE ID=%1").arg(menuID)), 0);
            QCOMPARE(count(ownRows), 0);
            QCOMPARE(count(items), 0);
            QCOMPARE(count(sections), 0);
            QCOMPARE(count(sectionItems), 1);
        }
        // What belongs to other owners stays in every case.
        QCOMPARE(count(QStringLiteral("KS_sysDataMenus WHERE ID=%1").arg(otherMenu)), 1);
        QCOMPARE(count(QStringLiteral("KS_sysViews WHERE ID IN (%1, %2)").arg(catalogView).arg(otherView)), 2);
        QCOMPARE(count(QStringLiteral("KS_sysFilterItems WHERE viewID=%1").arg(catalogView)), 1);
        QCOMPARE(count(QStringLiteral("KS_sysReportSections WHERE secMenuID=%1").arg(otherMenu)), 1);
    }

    void deleteOfAnUnstoredMenuTouchesNothing_data()
    {
        TestPg::addEngineRows();
    }

    // Identifier 0 is every catalog's vwMenuID: a menu never stored must not take their views.
    void deleteOfAnUnstoredMenuTouchesNothing()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        const int orders = m_db.catalog(QStringLiteral("KT_Orders"));
        addView(QStringLiteral("catalog view"), orders, 0);
        TraceReports reports;
        dbMenu menu;
        // The object was never given an identifier. The deletion has to refuse, report once and
        // leave the single view with vwMenuID 0 in place.
        QVERIFY(menu.DeleteMenuFromDB() != 1);
        QCOMPARE(reports.count(), 1);
        QCOMPARE(count(QStringLiteral("KS_sysViews")), 1);
    }

    // ---- the load ---------------------------------------------------------------------------

    void reloadDataMenusOrdersByCatalogAndPlace_data()
    {
        TestPg::addEngineRows();
    }

    void reloadDataMenusOrdersByCatalogAndPlace()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        const int customers = m_db.catalog(QStringLiteral("KT_Customers"));
        const int orders = m_db.catalog(QStringLiteral("KT_Orders"));
        const int link = m_db.field(QStringLiteral("KT_Orders.KC_Customer"));
        // Inserted out of order; two share the place 3.
        addMenu(QStringLiteral("O1"), orders, link, customers, 1, QStringLiteral("1"));
        addMenu(QStringLiteral("C3 first"), customers, 0, orders, 3);
        addMenu(QStringLiteral("C1"), customers, 0, orders, 1);
        // No catalog has this identifier, so the load must leave the menu out and report it once.
        // That is the one report expected below, and the reason why 5 of the 6 rows are loaded.
        addMenu(QStringLiteral("gone"), 987654, 0, orders, 1);
        addMenu(QStringLiteral("C3 second"), customers, 0, orders, 3);
        // Option strings shorter than ten characters must load as well: this empty one beside the
        // single "1" of the first menu, which has to switch inheritance on.
        addMenu(QStringLiteral("C2"), customers, 0, orders, 2, QStringLiteral(""));

        TraceReports reports;
        currentDatabase().ReloadDataMenus();
        QCOMPARE(reports.countOf(-procReloadDataMenus), 1);
        QCOMPARE(reports.count(), 1);
        // Lists the names in the order the collection holds them, so the comparisons below check
        // order as well as content.
        const auto names = [](const KeyedCollection<dbMenu *> &menus) {
            QStringList out;
            for (const dbMenu *menu : menus)
                out << menu->menuName;
            return out;
        };
        // Place decides first. The two menus at place 3 follow in the order they were inserted,
        // although C1 was stored between them.
        const QStringList customerMenus = {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3 first"),
                                           QStringLiteral("C3 second")};
        dbTable *customerCatalog = GetTableByID(customers, false);
        dbTable *orderCatalog = GetTableByID(orders, false);
        QCOMPARE(names(customerCatalog->dbMenusByID), customerMenus);
        QCOMPARE(names(orderCatalog->dbMenusByID), QStringList{QStringLiteral("O1")});
        // A loaded menu is held twice, by its catalog and in allMenusByID, and both must lead to
        // the same object, as the check through GetMenuByID shows.
        QCOMPARE(allMenusByID().Count(), 5);
        // Catalogs are loaded in catalog-list order, customers before orders.
        QCOMPARE(names(allMenusByID()), customers < orders ? customerMenus + QStringList{QStringLiteral("O1")}
                                                           : QStringList{QStringLiteral("O1")} + customerMenus);

        dbMenu *held = orderCatalog->dbMenusByID.at(0);
        QCOMPARE(held->parentTableID, orders);
        QCOMPARE(held->xColumnID, link);
        QCOMPARE(held->dataTableID, customers);
        QCOMPARE(held->listOrder, 1);
        QVERIFY(held->optInheritViews);
        QCOMPARE(GetMenuByID(held->ID, false), held);
        QVERIFY(orderCatalog->MenuExists(held->ID));
        QVERIFY(!customerCatalog->MenuExists(held->ID));

        // A second load makes new objects; one held from before still reads as it did.
        currentDatabase().ReloadDataMenus();
        // The old object must outlive the reload, since its identifier is read here after the
        // collections were filled anew. Code that kept a pointer may go on reading it but sees the
        // old state; a fresh lookup gives the new object.
        QVERIFY(GetMenuByID(held->ID, false) != held);
        QCOMPARE(held->menuName, QStringLiteral("O1"));
        QCOMPARE(GetMenuByID(held->ID, false)->menuName, QStringLiteral("O1"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included here, after the class is complete.
QV_TEST_MAIN(tst_schema_menus)
#include "tst_schema_menus.moc"
