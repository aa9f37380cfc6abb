/*
 * Checks how views stored in the database become dbView objects in the model, on each engine the
 * data rows name. A test picks its engine through USE_ENGINE, which opens a database and reads the
 * IDs of the sample catalogs and fields; it then writes rows straight into the system tables and
 * calls ReloadTableViews. The assertions read the shared model: the list of all views, the lists
 * held by catalogs and menus, and the panel view of a field. Rows must be written after USE_ENGINE
 * and before the reload, because the model sees them only through that reload.
 */
#include "CatalogFixture.h"
#include "TestMain.h"
#include "TestPg.h"
#include "TraceReports.h"

#include "common/AppRunning.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "data/query/vwColumn.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

namespace {

// A report raised by the view reload carries the negative of this number, so the tests look for
// -6181.
constexpr int procReloadTableViews = 6181;
constexpr int me = 7;
// USE_ENGINE makes 7 the current user, so a personal view stored under 8 belongs to somebody who
// is not signed in.
constexpr int someoneElse = 8;

// One row of KS_sysViews.
struct ViewRow {
    // The defaults describe a shared view, so a test names only what differs: {"b shared", 0, 2,
    // customers} is type 0, second in order and owned by a catalog alone. The lists and the
    // creator have no parameter and are assigned on the object afterwards.
    ViewRow(const QString &viewName, int viewType = 0, int viewOrder = 1, int tableID = 0, int columnID = 0,
            int menuID = 0, int userID = 0, bool isDefaultView = false)
        : name(viewName), type(viewType), order(viewOrder), table(tableID), column(columnID), menu(menuID),
          user(userID), isDefault(isDefaultView)
    {
    }
    QString name;
    // The tests use 0 for a shared view, stored with user 0, and 2 for a personal view, stored
    // with its owner's ID.
    int type;
    int order;
    int table;
    // A view hangs on one owner. With column and menu both 0 it is the catalog; with a column it
    // is that field's sub-list; with a menu it is the menu, even when column is filled as well.
    int column;
    int menu;
    int user;
    bool isDefault;
    // Comma-separated field IDs; widths are matched to them by position. The sort list has the
    // same form, with a leading minus for descending.
    QString display;
    QString widths;
    QString sort;
    // A creator of 0 makes the loaded view protected; this default leaves it unprotected.
    int createdBy = me;
};

// Returns the ID of the new row, which the tests later use to find the loaded view. Texts go
// between the quotes as they are, so a quote inside a name has to be doubled by the caller.
int addView(const ViewRow &v)
{
    // The three lists are filled by one arg() call with several strings, which replaces their
    // markers in a single pass. They follow the column order of the INSERT (display, sort,
    // widths), not the order of the ViewRow fields.
    return CatalogFixture::insert(
        QStringLiteral("INSERT INTO KS_sysViews (viewName, viewType, viewOrder, globalViewID, userID, vwTableID, "
                       "vwColumnID, vwMenuID, isDefault, displayColumnList, sortColumnList, colWidthList, "
                       "sysCreatedBy) VALUES ('%1', %2, %3, 0, %4, %5, %6, %7, %8, '%9', '%10', '%11', %12)")
            .arg(v.name)
            .arg(v.type)
            .arg(v.order)
            .arg(v.user)
            .arg(v.table)
            .arg(v.column)
            .arg(v.menu)
            .arg(v.isDefault ? 1 : 0)
            .arg(v.display, v.sort, v.widths)
            .arg(v.createdBy));
}

// One row of KS_sysFilterItems; the path is up to four field identifiers.
bool addItem(int view, int item, int parent, bool logic, const QList<int> &path = {}, const QString &value = {})
{
    // Short paths are padded with 0: {name} becomes name, 0, 0, 0. Entries after the fourth are
    // not written.
    QList<int> columns = path;
    while (columns.size() < 4)
        columns << 0;
    // The logic flag decides three columns at once: a logic item gets isLogicOperator 1, logicType
    // 1 and compType 0, a comparison gets 0, 0 and 1. The value is not escaped, which is why a
    // test passes It''s to store It's.
    return CatalogFixture::exec(QStringLiteral("INSERT INTO KS_sysFilterItems (viewID, itemID, parentID, "
                                               "isLogicOperator, logicType, columnID1, columnID2, columnID3, "
                                               "columnID4, compType, compValue) VALUES (%1, %2, %3, %4, %5, %6, %7, "
                                               "%8, %9, %10, '%11')")
                                    .arg(view)
                                    .arg(item)
                                    .arg(parent)
                                    .arg(logic ? 1 : 0)
                                    .arg(logic ? 1 : 0)
                                    .arg(columns.at(0))
                                    .arg(columns.at(1))
                                    .arg(columns.at(2))
                                    .arg(columns.at(3))
                                    .arg(logic ? 0 : 1)
                                    .arg(value));
}

// Keeps the collection's own order, so comparing the result checks sorting as well as content.
QStringList viewNames(const KeyedCollection<dbView *> &views)
{
    QStringList names;
    for (const dbView *view : views)
        names << view->vwName;
    return names;
}

} // namespace

class tst_model_views : public QObject
{
    Q_OBJECT

    CatalogFixture m_db;
    // These IDs belong to the database opened last; use() reads them anew each time, so a value
    // kept from an earlier test may point to nothing.
    int customers = 0, orders = 0;
    int name = 0, notes = 0, score = 0, ordersLink = 0, customerLink = 0;


    // Sets the user before the test reloads the views, because the loader picks personal views by
    // the current user. When the database cannot be opened it returns false and leaves IDs and
    // user as they were.
    bool use(const QString &engine)
    {
        if (!m_db.use(engine, QStringLiteral("qv_tst_model_views")))
            return false;
        customers = m_db.catalog(QStringLiteral("KT_Customers"));
        orders = m_db.catalog(QStringLiteral("KT_Orders"));
        name = m_db.field(QStringLiteral("KT_Customers.KC_Name"));
        notes = m_db.field(QStringLiteral("KT_Customers.KC_Notes"));
        score = m_db.field(QStringLiteral("KT_Customers.KC_Score"));
        ordersLink = m_db.field(QStringLiteral("KT_Customers.KC_Orders"));
        customerLink = m_db.field(QStringLiteral("KT_Orders.KC_Customer"));
        setCurrentUserID(me);
        return true;
    }

// This is a macro and not a function because QVERIFY returns from the function it stands in, and a
// failure here has to end the test itself. The do-while turns the body into one statement that
// takes a semicolon.
#define USE_ENGINE(engine)                                                                         \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(use(engine));                                                                      \
    } while (false)

    // The three letters of a list row stand for fields: N name, T notes, S score, X a field
    // that does not exist.
    QString fieldList(const QString &pattern) const
    {
        // The replacement is case sensitive and inserts digits only, so a later letter cannot
        // match inside an earlier result, and lower-case text such as abc passes through. With
        // name 12, "-N,X" becomes "-12,999999".
        QString list = pattern;
        list.replace(QLatin1Char('N'), QString::number(name));
        list.replace(QLatin1Char('T'), QString::number(notes));
        list.replace(QLatin1Char('S'), QString::number(score));
        list.replace(QLatin1Char('X'), QStringLiteral("999999"));
        return list;
    }
    QString letterOf(const dbColumn *field) const
    {
        if (!field)
            return QStringLiteral("?");
        // S is the fallback: a field other than name and notes reads as S.
        return field->ID == name ? QStringLiteral("N") : field->ID == notes ? QStringLiteral("T") : QStringLiteral("S");
    }

private Q_SLOTS:
    void initTestCase()
    {
        setAppRunning(true);
    }

    void cleanupTestCase()
    {
        // The current user and the connection are global, so they are reset here and not left to
        // whatever runs next in the process.
        setCurrentUserID(0);
        currentConnection().DisconnectDB();
    }

    void loadsSharedViewsAndTheUsersOwn_data()
    {
        TestPg::addEngineRows();
    }

    // Another user's personal view is neither loaded nor are its filter items; shared views come
    // before personal ones, then by order and name (without regard to case).
    void loadsSharedViewsAndTheUsersOwn()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        // The rows are stored in a different order from the expected one. Type is compared first,
        // so "A mine" comes last despite its order 1; among the shared views "z shared" leads
        // because order 1 counts before the name.
        addView({QStringLiteral("A mine"), 2, 1, customers, 0, 0, me});
        addView({QStringLiteral("b shared"), 0, 2, customers});
        const int theirs = addView({QStringLiteral("theirs"), 2, 1, customers, 0, 0, someoneElse});
        addView({QStringLiteral("A shared"), 0, 2, customers});
        addView({QStringLiteral("z shared"), 0, 1, customers});
        // This item belongs to a view that is not loaded. The reload has to pass over it silently,
        // since no report is expected below.
        QVERIFY(addItem(theirs, 1, 0, true));

        TraceReports reports;
        currentDatabase().ReloadTableViews();
        QCOMPARE(reports.count(), 0);
        const QStringList expected = {QStringLiteral("z shared"), QStringLiteral("A shared"),
                                      QStringLiteral("b shared"), QStringLiteral("A mine")};
        QCOMPARE(viewNames(allViewsByID()), expected);
        // The catalog's own list has to match the global one in content and in order.
        QCOMPARE(viewNames(GetTableByID(customers, false)->dbViewsByID), expected);
        QVERIFY(!allViewsByID().contains(QString::number(theirs)));
        for (const dbView *view : allViewsByID())
            QCOMPARE(view->vwFiltersByID.Count(), 0);
    }

    void ownersRecordTheirDefaultViews_data()
    {
        TestPg::addEngineRows();
    }

    void ownersRecordTheirDefaultViews()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        const int menuID = CatalogFixture::insert(
            QStringLiteral("INSERT INTO KS_sysDataMenus (menuName, parentTableID, xColumnID, dataTableID, listOrder, "
                           "menuOptionSet) VALUES ('Orders', %1, %2, %3, 1, '0')")
                .arg(customers)
                .arg(ordersLink)
                .arg(orders));
        // The menu row went straight into the table, so the model has to read the menus before it
        // loads views that refer to one by ID.
        currentDatabase().ReloadDataMenus();

        addView({QStringLiteral("plain"), 0, 1, customers});
        const int sharedDefault = addView({QStringLiteral("shared default"), 0, 2, customers, 0, 0, 0, true});
        const int myDefault = addView({QStringLiteral("my default"), 2, 1, customers, 0, 0, me, true});
        const int firstOrders = addView({QStringLiteral("orders 1"), 0, 1, orders});
        addView({QStringLiteral("orders 2"), 0, 2, orders});
        // Both menu views also name the catalog orders and the field ordersLink, yet they become
        // neither that catalog's default nor that field's panel view: the menu ID decides the
        // owner.
        const int menuShared = addView({QStringLiteral("menu shared"), 0, 1, orders, ordersLink, menuID, 0, true});
        const int menuMine = addView({QStringLiteral("menu mine"), 2, 1, orders, ordersLink, menuID, me, true});
        // Sub-lists of the relationship fields: none marked default, or a shared default
        // followed by the user's personal default.
        const int firstPanel = addView({QStringLiteral("panel a"), 0, 1, orders, ordersLink});
        addView({QStringLiteral("panel b"), 0, 2, orders, ordersLink});
        addView({QStringLiteral("panel c"), 0, 3, orders, ordersLink});
        // This field has two defaults. The personal one comes after the shared one in the load
        // order, and panelViewID ends up with the personal one.
        addView({QStringLiteral("back shared"), 0, 1, customers, customerLink, 0, 0, true});
        const int backMine = addView({QStringLiteral("back mine"), 2, 1, customers, customerLink, 0, me, true});

        TraceReports reports;
        currentDatabase().ReloadTableViews();
        QCOMPARE(reports.count(), 0);
        const dbTable *customerCatalog = GetTableByID(customers, false);
        QCOMPARE(customerCatalog->defaultPublicViewID, sharedDefault);
        QCOMPARE(customerCatalog->defaultUserViewID, myDefault);
        // When both kinds of default exist, the personal one goes before the shared one.
        QCOMPARE(customerCatalog->GetDefaultViewID(), myDefault);
        // Three and not five: "back shared" and "back mine" are stored with this catalog too, but
        // belong to customerLink.
        QCOMPARE(customerCatalog->dbViewsByID.Count(), 3);
        const dbTable *orderCatalog = GetTableByID(orders, false);
        QCOMPARE(orderCatalog->defaultPublicViewID, 0);
        QCOMPARE(orderCatalog->defaultUserViewID, 0);
        // With no default marked, both stored IDs stay 0 and the first view of the list is the
        // answer.
        QCOMPARE(orderCatalog->GetDefaultViewID(), firstOrders);
        const dbMenu *menu = GetMenuByID(menuID, false);
        QCOMPARE(viewNames(menu->dbViewsByID), QStringList({QStringLiteral("menu shared"), QStringLiteral("menu mine")}));
        QCOMPARE(menu->defaultPublicViewID, menuShared);
        QCOMPARE(menu->defaultUserViewID, menuMine);
        QCOMPARE(menu->GetDefaultViewID(), menuMine);
        QCOMPARE(GetColumnByID(ordersLink, false)->panelViewID, firstPanel);
        QCOMPARE(GetColumnByID(customerLink, false)->panelViewID, backMine);
        // Sub-list views belong to no catalog's list.
        QCOMPARE(allViewsByID().Count(), 12);
        // The twelve views are 3 of customers, 2 of orders, 2 of the menu and 5 sub-lists; only
        // the first five stand in a catalog's list.
        QVERIFY(!GetTableByID(orders, false)->dbViewsByID.contains(QString::number(firstPanel)));
    }

    // Each case runs once per engine, and the engine is part of the row name to keep the names
    // distinct. The expected texts list the entries in loaded order, separated by blanks.
    void listsBecomeColumnsAndSortKeys_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("widths");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("shown");    // letter:displayOrder:width
        QTest::addColumn<QString>("sorted");   // letter:sortOrder:direction
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QString::fromLatin1(engine);
            // The unknown field X uses up position 2 and width 2000, so T keeps display order 3
            // and width 3000.
            QTest::addRow("%s gap keeps positions", engine)
                << e << "N,X,T" << "1000,2000,3000" << "" << "N:1:1000 T:3:3000" << "";
            // A leading minus gives direction -1, its absence 1. Positions count from 1.
            QTest::addRow("%s descending key first", engine) << e << "" << "" << "-T,N" << "" << "T:1:-1 N:2:1";
            // T has no width at its position and falls back to 1500; the next case gets the same
            // fallback from a width that is no number.
            QTest::addRow("%s width list too short", engine) << e << "N,T" << "1000" << "" << "N:1:1000 T:2:1500" << "";
            QTest::addRow("%s width not a number", engine)
                << e << "N,T" << "1000,wide" << "" << "N:1:1000 T:2:1500" << "";
            // The first mention wins: the second N is dropped along with its width 3, and S stays
            // ascending although -S follows.
            QTest::addRow("%s field listed twice", engine)
                << e << "N,T,N" << "1,2,3" << "S,-S" << "N:1:1 T:2:2" << "S:1:1";
            // The text abc and the empty entry still count as places, so T is fourth and takes the
            // fourth width, 8. In the sort list the 0 uses up place 1, which leaves N at 2.
            QTest::addRow("%s unreadable entries", engine)
                << e << "N,abc,,T" << "5,6,7,8" << "0,N" << "N:1:5 T:4:8" << "N:2:1";
            QTest::addRow("%s empty lists", engine) << e << "" << "" << "" << "" << "";
        }
    }

    void listsBecomeColumnsAndSortKeys()
    {
        QFETCH(QString, engine);
        QFETCH(QString, display);
        QFETCH(QString, widths);
        QFETCH(QString, sort);
        QFETCH(QString, shown);
        QFETCH(QString, sorted);
        USE_ENGINE(engine);
        ViewRow row{QStringLiteral("columns"), 0, 1, customers};
        row.display = fieldList(display);
        row.widths = widths;
        row.sort = fieldList(sort);
        const int id = addView(row);
        TraceReports reports;
        currentDatabase().ReloadTableViews();
        QCOMPARE(reports.count(), 0);
        const dbView *view = GetViewByID(id, false);
        // Ends the test when the view is missing, as the loops below would otherwise read through
        // a null pointer.
        QVERIFY(view);
        QStringList shownColumns, sortKeys;
        for (const vwColumn *c : view->vwColumnsByID) {
            QCOMPARE(c->viewID, id);
            // A column object serves one role: shown columns have sort order 0, and the sort keys
            // in the next loop have display order 0.
            QCOMPARE(c->sortOrder, 0);
            shownColumns << QStringLiteral("%1:%2:%3").arg(letterOf(c->targetColumn)).arg(c->displayOrder).arg(c->columnWidth);
        }
        for (const vwColumn *c : view->sortvwColumnsByID) {
            QCOMPARE(c->displayOrder, 0);
            sortKeys << QStringLiteral("%1:%2:%3").arg(letterOf(c->targetColumn)).arg(c->sortOrder).arg(c->sortDirection);
        }
        QCOMPARE(shownColumns.join(QLatin1Char(' ')), shown);
        QCOMPARE(sortKeys.join(QLatin1Char(' ')), sorted);
    }

    void viewsOfNoUserAreProtected_data()
    {
        TestPg::addEngineRows();
    }

    void viewsOfNoUserAreProtected()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        ViewRow system{QStringLiteral("system"), 0, 1, customers};
        // The creator makes the difference: 0 yields a protected view, while the second row keeps
        // the default creator 7 and stays unprotected.
        system.createdBy = 0;
        const int installed = addView(system);
        const int made = addView({QStringLiteral("made"), 0, 2, customers});
        currentDatabase().ReloadTableViews();
        QVERIFY(GetViewByID(installed, false)->isProtected);
        QVERIFY(!GetViewByID(made, false)->isProtected);
    }

    void filterItemsLoadRootFirst_data()
    {
        TestPg::addEngineRows();
    }

    // Items come sorted by parent, equal parents in stored order; a path ends at its first 0; a
    // repeated item number is skipped and reported once.
    void filterItemsLoadRootFirst()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        const int id = addView({QStringLiteral("filtered"), 0, 1, customers});
        const int other = addView({QStringLiteral("other"), 0, 2, customers});
        // The child is stored ahead of its parent, item 1, and its path has a gap: ordersLink, 0,
        // notes, 0. Reading stops at the first 0, so notes does not reach the third place.
        QVERIFY(addItem(id, 2, 1, false, {ordersLink, 0, notes}, QStringLiteral("x")));
        QVERIFY(addItem(id, 1, 0, true));
        QVERIFY(addItem(other, 1, 0, true));
        QVERIFY(addItem(id, 3, 1, false, {name}, QStringLiteral("It''s")));
        // This repeats item number 3 of the same view. The earlier row stays, so item 3 keeps the
        // value It's and the field name, and this row accounts for the single report expected
        // below.
        QVERIFY(addItem(id, 3, 1, false, {notes}, QStringLiteral("repeated")));
        QVERIFY(addItem(other, 2, 1, false, {999999}, QStringLiteral("gone")));

        TraceReports reports;
        currentDatabase().ReloadTableViews();
        QCOMPARE(reports.countOf(-procReloadTableViews), 1);
        QCOMPARE(reports.count(), 1);
        const dbView *view = GetViewByID(id, false);
        QCOMPARE(view->vwFiltersByID.Count(), 3);
        // Reading the keys by position shows the order: item 1 with parent 0 first, then items 2
        // and 3, which share parent 1.
        QStringList keys;
        for (int i = 0; i < view->vwFiltersByID.Count(); ++i)
            keys << view->vwFiltersByID.keyAt(i);
        QCOMPARE(keys, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        const dbFilter *root = view->vwFiltersByID.value(QStringLiteral("1"));
        QVERIFY(root->isLogicOperator);
        QCOMPARE(root->parentIndex, qint16(0));
        QCOMPARE(root->logicType, 1);
        const dbFilter *pathItem = view->vwFiltersByID.value(QStringLiteral("2"));
        QCOMPARE(pathItem->viewID, id);
        QCOMPARE(pathItem->parentIndex, qint16(1));
        QCOMPARE(pathItem->targetColumn1, GetColumnByID(ordersLink, false));
        QCOMPARE(pathItem->targetColumn2, nullptr);
        QCOMPARE(pathItem->targetColumn3, nullptr);
        QCOMPARE(pathItem->compType, 1);
        QCOMPARE(pathItem->compValue, QStringLiteral("x"));
        const dbFilter *first = view->vwFiltersByID.value(QStringLiteral("3"));
        QCOMPARE(first->compValue, QStringLiteral("It's"));
        QCOMPARE(first->targetColumn1, GetColumnByID(name, false));
        // A field that is gone leaves its place empty; the item stays.
        const dbView *otherView = GetViewByID(other, false);
        QCOMPARE(otherView->vwFiltersByID.Count(), 2);
        QCOMPARE(otherView->vwFiltersByID.value(QStringLiteral("2"))->targetColumn1, nullptr);
    }

    void viewWithoutItsOwnerIsSkipped_data()
    {
        TestPg::addEngineRows();
    }

    // A view whose data menu, field or catalog is gone is left out with one report; the views
    // after it and every filter item still load.
    void viewWithoutItsOwnerIsSkipped()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        currentDatabase().ReloadDataMenus();
        const int before = addView({QStringLiteral("before"), 0, 1, customers});
        // The catalog orders exists, but a valid catalog does not save a view whose menu or field
        // is unknown.
        const int lostMenu = addView({QStringLiteral("lost menu"), 0, 2, orders, 0, 987654});
        const int lostField = addView({QStringLiteral("lost field"), 0, 3, orders, 987655});
        const int lostCatalog = addView({QStringLiteral("lost catalog"), 0, 4, 987656});
        const int after = addView({QStringLiteral("after"), 0, 5, customers});
        QVERIFY(addItem(before, 1, 0, true));
        // An item whose view is left out adds no report of its own.
        QVERIFY(addItem(lostMenu, 1, 0, true));
        QVERIFY(addItem(after, 1, 0, true));

        TraceReports reports;
        currentDatabase().ReloadTableViews();
        QCOMPARE(reports.countOf(-procReloadTableViews), 1);
        QCOMPARE(reports.count(), 1);
        // One report covers all three lost views; its text holds three line breaks.
        QCOMPARE(reports.descriptions.constFirst().count(QLatin1Char('\n')), 3);
        QCOMPARE(viewNames(allViewsByID()), QStringList({QStringLiteral("before"), QStringLiteral("after")}));
        for (int gone : {lostMenu, lostField, lostCatalog})
            QVERIFY(!allViewsByID().contains(QString::number(gone)));
        QCOMPARE(GetViewByID(before, false)->vwFiltersByID.Count(), 1);
        QCOMPARE(GetViewByID(after, false)->vwFiltersByID.Count(), 1);
    }

    void heldViewOutlivesAReload_data()
    {
        TestPg::addEngineRows();
    }

    // A reload builds new view objects but leaves the previous ones readable, so code that holds a
    // pointer across it still sees the old name, columns and filters. Lookups by ID and the
    // catalog's list hand out the new object.
    void heldViewOutlivesAReload()
    {
        QFETCH(QString, engine);
        USE_ENGINE(engine);
        ViewRow row{QStringLiteral("held"), 0, 1, customers};
        row.display = fieldList(QStringLiteral("N,T"));
        row.widths = QStringLiteral("100,200");
        const int id = addView(row);
        QVERIFY(addItem(id, 1, 0, true));
        currentDatabase().ReloadTableViews();
        const dbView *held = GetViewByID(id, false);
        QVERIFY(held);
        currentDatabase().ReloadTableViews();
        const dbView *fresh = GetViewByID(id, false);
        QVERIFY(fresh && fresh != held);
        QCOMPARE(held->vwName, QStringLiteral("held"));
        QCOMPARE(held->vwColumnsByID.Count(), 2);
        // Goes from the old view through its column to the field, so those objects have to be
        // alive as well.
        QCOMPARE(held->vwColumnsByID.at(1)->targetColumn->colDBname, QStringLiteral("KC_Notes"));
        QCOMPARE(held->vwFiltersByID.Count(), 1);
        QCOMPARE(GetTableByID(customers, false)->dbViewsByID.at(0), fresh);
    }
};

// Q_OBJECT in a .cpp file needs the generated moc code included in that same file, after the class
// is complete.
QV_TEST_MAIN(tst_model_views)
#include "tst_model_views.moc"
