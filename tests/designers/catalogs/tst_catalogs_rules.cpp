// The table rules of the catalog list without a window: which catalogs are listed and what their
// cells show, keys, the selection after a fill, the enabled buttons, the renumbering of a move,
// and the catalog the form designer opens on for a new field. Beside them the fields the catalog
// properties offer as primary and search fields, its compact layout, and the data-menu list's
// sources and moves.

#include "TestMain.h"

#include "designers/catalogs/CatalogListRules.h"
#include "designers/catalogs/CatalogPropertiesRules.h"
#include "designers/catalogs/MenuListRules.h"
#include "schema/dbColumn.h"

using Rules = CatalogListRules;

namespace {

// The fixture the row tests share: catalogs of kinds 1, 2 and 3, not in order of name or kind, so
// a filter or a sort slipping into the rule changes the expected lists. Several tests name these
// ids and positions literally, so an added catalog shifts their expected keys and row numbers.
QList<Rules::Catalog> sampleCatalogs()
{
    return {
        {11, 1, QStringLiteral("Contacts"), true, QStringLiteral("Name"), 4},
        {12, 2, QStringLiteral("Reminders"), false, QStringLiteral("Subject"), 7},
        {13, 3, QStringLiteral("Users"), true, QStringLiteral("Login"), 2},
        {14, 1, QStringLiteral("Companies"), false, QString(), 0},
    };
}

// Reduces rows to their keys in list order, so one compare checks both which catalogs are listed
// and how they are ordered.
QStringList keysOf(const QList<Rules::Row> &rows)
{
    QStringList keys;
    for (const Rules::Row &row : rows)
        keys << row.key;
    return keys;
}

// Turns the state map into one comparable string. A QHash iterates in no fixed order, hence the
// sort; it is case-sensitive, so capitals come first and cmdDWMenus stands before
// cmdDeleteTableContent in the expected text.
QString enabledAmong(const QHash<QString, bool> &states)
{
    QStringList names;
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        if (it.value())
            names << it.key();
    }
    names.sort();
    return names.join(QLatin1Char(','));
}

} // namespace

// Qt Test calls the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name without that ending. The tests share no state:
// each calls the rules with values of its own or a fresh sampleCatalogs().
class tst_catalogs_rules : public QObject
{
    Q_OBJECT

private slots:
    void listedKinds_data();
    void listedKinds();
    void rowCells();
    void keys_data();
    void keys();
    void selectionAfterFill_data();
    void selectionAfterFill();
    void buttonStates_data();
    void buttonStates();
    void moveOrders_data();
    void moveOrders();
    void designerCatalog_data();
    void designerCatalog();
    void propertiesFieldLists_data();
    void propertiesFieldLists();
    void compactLayout();
    void menuSourcesAndMoves();
};

void tst_catalogs_rules::listedKinds_data()
{
    QTest::addColumn<bool>("showSystem");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("header");
    // Catalog 12 is of kind 2 and 13 of kind 3, so without system catalogs just the two of kind 1
    // remain. Showing system catalogs adds 12 between them and still leaves out 13.
    QTest::newRow("user only") << false << QStringList{"ID11", "ID14"}
                               << QStringLiteral("User Defined Catalogs");
    QTest::newRow("with system, cache order, never kind 3")
        << true << QStringList{"ID11", "ID12", "ID14"} << QStringLiteral("System Catalogs");
}

void tst_catalogs_rules::listedKinds()
{
    QFETCH(bool, showSystem);
    QFETCH(QStringList, keys);
    QFETCH(QString, header);
    QCOMPARE(keysOf(Rules::Rows(sampleCatalogs(), showSystem)), keys);
    QCOMPARE(Rules::HeaderText(showSystem), header);
    QVERIFY(Rules::Rows({}, true).isEmpty());
}

void tst_catalogs_rules::rowCells()
{
    // With system catalogs listed the rows are 11, 12 and 14, so indexes 0, 1 and 2 below mean
    // Contacts, Reminders and Companies; 13 is of kind 3 and takes no row.
    const QList<Rules::Row> rows = Rules::Rows(sampleCatalogs(), true);
    QCOMPARE(rows.size(), 3);

    const Rules::Row &user = rows.at(0);
    QCOMPARE(user.id, 11);
    QCOMPARE(user.kind, 1);
    QStringList texts;
    for (const Rules::Cell &cell : user.cells) {
        texts << cell.text;
        QVERIFY(!cell.red);
    }
    QCOMPARE(texts, (QStringList{"Contacts", "User", "Yes", "Name", "4"}));

    // A system catalog: the first three cells red, no primary field, the count as it is.
    const Rules::Row &system = rows.at(1);
    texts.clear();
    QList<bool> reds;
    for (const Rules::Cell &cell : system.cells) {
        texts << cell.text;
        reds << cell.red;
    }
    // The fixture gives Reminders the primary field "Subject", yet its cell must be empty: the
    // rule drops the name for kind 2 rather than finding none.
    QCOMPARE(texts, (QStringList{"Reminders", "System", "No", "", "7"}));
    QCOMPARE(reds, (QList<bool>{true, true, true, false, false}));

    // An unreadable primary field leaves its cell empty and the count still shows.
    texts.clear();
    for (const Rules::Cell &cell : rows.at(2).cells)
        texts << cell.text;
    QCOMPARE(texts, (QStringList{"Companies", "User", "No", "", "0"}));

    // Headers and widths are two separate lists matched by position, so a column added to one
    // needs its width in the other.
    QCOMPARE(Rules::ColumnHeaders().size(), Rules::ColumnWidthsTwips().size());
    QCOMPARE(Rules::ColumnHeaders().first(), QStringLiteral("Catalog Name"));
}

void tst_catalogs_rules::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    QTest::newRow("plain") << QStringLiteral("ID17") << 17;
    QTest::newRow("large") << QStringLiteral("ID123456") << 123456;
    // Each malformed key must give 0, which stands for no catalog: a bare number without the
    // prefix, the prefix alone, letters after it, and an empty key.
    QTest::newRow("no prefix") << QStringLiteral("17") << 0;
    QTest::newRow("prefix only") << QStringLiteral("ID") << 0;
    QTest::newRow("not a number") << QStringLiteral("IDx7") << 0;
    QTest::newRow("empty") << QString() << 0;
}

void tst_catalogs_rules::keys()
{
    QFETCH(QString, key);
    QFETCH(int, id);
    QCOMPARE(Rules::IDFromKey(key), id);
    // The way back is checked for real ids alone. The malformed keys all read as 0, so no single
    // key could be rebuilt from it.
    if (id > 0)
        QCOMPARE(Rules::KeyFor(id), key);
}

void tst_catalogs_rules::selectionAfterFill_data()
{
    QTest::addColumn<bool>("showSystem");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<int>("selected");
    QTest::newRow("nothing remembered: first row") << false << QString() << 0;
    // The same remembered key lands on different rows: with system catalogs the list is 11, 12, 14
    // and ID14 is row 2; without them it is 11, 14 and ID14 is row 1. The selection therefore
    // follows the key and not the old row number.
    QTest::newRow("user catalog kept") << true << QStringLiteral("ID14") << 2;
    QTest::newRow("user catalog kept when unchecking") << false << QStringLiteral("ID14") << 1;
    QTest::newRow("system catalog gives way to the first row")
        << false << QStringLiteral("ID12") << 0;
    QTest::newRow("dropped catalog gives way to the first row")
        << true << QStringLiteral("ID99") << 0;
}

void tst_catalogs_rules::selectionAfterFill()
{
    QFETCH(bool, showSystem);
    QFETCH(QString, remembered);
    QFETCH(int, selected);
    QCOMPARE(Rules::SelectionAfterFill(Rules::Rows(sampleCatalogs(), showSystem), remembered),
             selected);
    // An empty list has no first row to fall back on, so the answer is -1 whatever key was
    // remembered.
    QCOMPARE(Rules::SelectionAfterFill({}, remembered), -1);
}

void tst_catalogs_rules::buttonStates_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("enabled");
    // The five buttons that need no selected catalog. The move buttons are among them even without
    // a selection; MoveOrders answers that case with an empty list.
    const QString always = QStringLiteral("cmdCreateNewUserTable,cmdExit,cmdHelp,cmdMoveDown,cmdMoveUp");
    QTest::newRow("no selection") << false << 0 << always;
    QTest::newRow("system catalog: only properties")
        << true << 2 << QStringLiteral("cmdCreateNewUserTable,cmdExit,cmdHelp,cmdMoveDown,cmdMoveUp,"
                                       "cmdTableProperties");
    QTest::newRow("user catalog: all")
        << true << 1
        << QStringLiteral("cmdCreateNewUserTable,cmdDTDesigner,cmdDWDesigner,cmdDWMenus,"
                          "cmdDeleteTableContent,cmdDropTable,cmdExit,cmdHelp,cmdMoveDown,cmdMoveUp,"
                          "cmdTableColumns,cmdTableProperties,cmdTableViews");
}

void tst_catalogs_rules::buttonStates()
{
    QFETCH(bool, selected);
    QFETCH(int, kind);
    QFETCH(QString, enabled);
    const QHash<QString, bool> states = Rules::ButtonStates(selected, kind);
    // The map must hold all 13 buttons, disabled ones included; a button left out would otherwise
    // look the same as a disabled one in the joined names.
    QCOMPARE(states.size(), 13);
    QCOMPARE(enabledAmong(states), enabled);
}

void tst_catalogs_rules::moveOrders_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QList<int>>("orders");
    // The result holds 1-based order numbers for the whole list, with the selected row and its
    // neighbour exchanged. Row index 2 of five moved up trades with index 1, so 1,2,3,4,5 becomes
    // 1,3,2,4,5; moved down it trades with index 3 and gives 1,2,4,3,5.
    QTest::newRow("third of five up") << 5 << 2 << true << QList<int>{1, 3, 2, 4, 5};
    QTest::newRow("third of five down") << 5 << 2 << false << QList<int>{1, 2, 4, 3, 5};
    // An empty result means that nothing moves. It covers a move past either end, the row -1 of no
    // selection, and a list without rows, where row 0 does not exist either.
    QTest::newRow("first up: nothing") << 5 << 0 << true << QList<int>{};
    QTest::newRow("last down: nothing") << 5 << 4 << false << QList<int>{};
    QTest::newRow("no selection: nothing") << 5 << -1 << true << QList<int>{};
    QTest::newRow("empty list: nothing") << 0 << 0 << false << QList<int>{};
    QTest::newRow("two rows, second up") << 2 << 1 << true << QList<int>{2, 1};
}

void tst_catalogs_rules::moveOrders()
{
    QFETCH(int, rowCount);
    QFETCH(int, selectedRow);
    QFETCH(bool, up);
    QFETCH(QList<int>, orders);
    QCOMPARE(Rules::MoveOrders(rowCount, selectedRow, up), orders);
}

void tst_catalogs_rules::designerCatalog_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("xRefType");
    QTest::addColumn<int>("catalog");
    // related catalog 30, own (parent) catalog 20, selected catalog 10
    QTest::newRow("ordinary field: selected catalog") << 1 << 0 << 10;
    // Data type 40 is the relationship, and only for it does the relationship kind decide: kind 3
    // opens on the related catalog, kinds 1, 2 and 4 on the own one, and kind 5 gives 0, no
    // catalog at all.
    QTest::newRow("relationship kind 3: related catalog") << 40 << 3 << 30;
    QTest::newRow("relationship kind 4: own catalog") << 40 << 4 << 20;
    QTest::newRow("relationship kind 5: none") << 40 << 5 << 0;
    QTest::newRow("relationship kind 1: own catalog") << 40 << 1 << 20;
    QTest::newRow("relationship kind 2: own catalog") << 40 << 2 << 20;
}

void tst_catalogs_rules::designerCatalog()
{
    QFETCH(int, dataType);
    QFETCH(int, xRefType);
    QFETCH(int, catalog);
    // The three catalog ids differ, so a rule that mixes up related (30), own (20) and selected
    // (10) cannot pass by chance.
    QCOMPARE(Rules::DesignerCatalogForNewField(dataType, xRefType, 30, 20, 10), catalog);
}

// Which fields the two lists of the catalog properties offer, by data type, field kind,
// display type and relationship kind.
void tst_catalogs_rules::propertiesFieldLists_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("columnKind");
    QTest::addColumn<int>("xRefType");
    QTest::addColumn<bool>("asImage");
    QTest::addColumn<bool>("primary");
    QTest::addColumn<bool>("search");
    QTest::newRow("small text") << 1 << 0 << 0 << false << true << true;
    QTest::newRow("long text") << 2 << 0 << 0 << false << true << true;
    QTest::newRow("whole number") << 10 << 0 << 0 << false << true << true;
    QTest::newRow("computed") << 16 << 2 << 0 << false << true << true;
    QTest::newRow("date") << 20 << 0 << 0 << false << true << true;
    // Date and time is offered as primary but not as search field, while a plain date is offered
    // as both. With column kind 3, further down, the same type 22 is offered as neither.
    QTest::newRow("date and time") << 22 << 0 << 0 << false << true << false;
    QTest::newRow("photo as a file name") << 60 << 0 << 0 << false << true << false;
    QTest::newRow("photo as a picture") << 60 << 0 << 0 << true << false << false;
    QTest::newRow("many to one") << 40 << 0 << 4 << false << true << false;
    QTest::newRow("one to many") << 40 << 0 << 3 << false << false << false;
    QTest::newRow("one to one") << 40 << 0 << 1 << false << false << false;
    QTest::newRow("option list") << 30 << 0 << 0 << false << false << true;
    QTest::newRow("record owner") << 35 << 1 << 0 << false << false << true;
    QTest::newRow("record status") << 50 << 1 << 0 << false << false << false;
    QTest::newRow("time") << 21 << 0 << 0 << false << false << false;
    QTest::newRow("created by: an audit field") << 35 << 3 << 0 << false << false << false;
    QTest::newRow("created on: an audit field") << 22 << 3 << 0 << false << false << false;
}

void tst_catalogs_rules::propertiesFieldLists()
{
    QFETCH(int, dataType);
    QFETCH(int, columnKind);
    QFETCH(int, xRefType);
    QFETCH(bool, asImage);
    // The field is built by hand, without a database. The image flag is set after the option set
    // is decoded, so nothing the decoding writes to it can replace the value of the row.
    dbColumn field;
    field.dataType = dataType;
    field.columnType = columnKind;
    field.xRefType = xRefType;
    field.DecodeOptionSet(QString());
    field.optDisplayAsImage = asImage;
    if (dataType == 60)
        field.displayType = asImage ? 4 : 2;
    // QTEST compares with the named data column directly, which is why primary and search are not
    // fetched above.
    QTEST(CatalogPropertiesRules::OffersAsPrimary(field), "primary");
    QTEST(CatalogPropertiesRules::OffersAsSearch(field), "search");
}

void tst_catalogs_rules::compactLayout()
{
    const CatalogPropertiesRules::CompactPlaces places = CatalogPropertiesRules::CompactLayout(1620);
    // The places are measured in twips from the given 1620: the display box 1000 below it at 2620,
    // its tip 45 higher at 2575, the buttons 800 under the box at 3420, and the window ending 1000
    // after them at 4420.
    QCOMPARE(places.displayTop, 2620);
    QCOMPARE(places.displayTipTop, 2575);
    QCOMPARE(places.buttonsTop, 3420);
    QCOMPARE(places.windowHeight, 4420);
    // A name of blanks alone counts as not filled, even when the other name is given.
    QVERIFY(!CatalogPropertiesRules::NamesFilled(QStringLiteral("  "), QStringLiteral("Item")));
    // Messages show "&" as it stands; only captions double it.
    QCOMPARE(CatalogPropertiesRules::CreateFailedMessage(QStringLiteral("R&d")), QStringLiteral("Could not create catalog \"R&D\""));
    QCOMPARE(CatalogPropertiesRules::CreatedMessage(QStringLiteral("R&d")), QStringLiteral("Catalog \"R&d\" created successfully."));
}

// Inline-list relationships first by name, then user catalogs by item name; menus by order with
// ties kept; moves stop at the ends.
void tst_catalogs_rules::menuSourcesAndMoves()
{
    // Customer carries 2 instead of 3 and Files is of kind 2, so both drop out. The item names mix
    // case on purpose: "company" comes before "Order" only when case is ignored.
    const QList<MenuListRules::Row> sources = MenuListRules::SourceRows(
        QStringLiteral("Orders"),
        {{5, QStringLiteral("lines"), 3}, {6, QStringLiteral("Customer"), 2}, {7, QStringLiteral("Approvals"), 3}},
        {{1, 1, QStringLiteral("Orders"), QStringLiteral("Order")}, {2, 2, QStringLiteral("Files"), QStringLiteral("File")},
         {3, 1, QStringLiteral("Companies"), QStringLiteral("company")}});
    QStringList shown;
    for (const MenuListRules::Row &row : sources)
        shown << row.text + QLatin1Char('=') + QString::number(row.data);
    // The sign of the data tells the two sources apart: a relationship carries its field id, as in
    // 7 and 5, and a catalog its negated id, as in -3 and -1.
    QCOMPARE(shown, (QStringList{QStringLiteral("Orders > Approvals=7"), QStringLiteral("Orders > lines=5"),
                                 QStringLiteral("Companies=-3"), QStringLiteral("Orders=-1")}));
    const QList<MenuListRules::Row> menus =
        MenuListRules::MenuRows({{1, QStringLiteral("b"), 2}, {2, QStringLiteral("a"), 1}, {3, QStringLiteral("c"), 2}});
    // Menu 2 has order 1 and comes first; menus 1 and 3 share order 2 and keep their given
    // sequence, which takes a stable sort. value() yields a default row for an index out of range,
    // so a list too short fails the compare instead of stopping the program.
    QCOMPARE(menus.value(0).data, 2);
    QCOMPARE(menus.value(1).data, 1);
    QCOMPARE(menus.value(2).data, 3);
    // The arguments are row count, row and direction. The answer is the neighbouring row, or -1
    // when there is none: up from row 0, down from row 2 of three, or no row chosen.
    QCOMPARE(MenuListRules::MoveTarget(3, 0, true), -1);
    QCOMPARE(MenuListRules::MoveTarget(3, 2, false), -1);
    QCOMPARE(MenuListRules::MoveTarget(3, -1, false), -1);
    QCOMPARE(MenuListRules::MoveTarget(3, 1, true), 0);
    QCOMPARE(MenuListRules::MoveTarget(3, 1, false), 2);
}

// The class with Q_OBJECT stands in this source file, so the moc output has to be included after
// it; without that include its meta-object code would not be linked.
QV_TEST_MAIN(tst_catalogs_rules)
#include "tst_catalogs_rules.moc"
