// The table rules of the field list without a window: the listed kinds and the cells of a row,
// the header and count texts, the enabled buttons, the sort after a header click and the count
// of stored columns.

#include "TestMain.h"

#include "app/InitGlobals.h"
#include "designers/catalogs/ColumnListRules.h"

using Rules = ColumnListRules;

namespace {

// Flattens a row into one string so that a whole table can be compared as a list. The key comes
// before the colon, cells are split by bars, and each red cell gets a "!". So "1:!ID|!Record ID||"
// is row 1 with two red cells and two empty ones that are not red.
QString rowText(const Rules::Row &row)
{
    QStringList cells;
    for (const Rules::Cell &cell : row.cells)
        cells << (cell.red ? QStringLiteral("!") : QString()) + cell.text;
    return row.key + QLatin1Char(':') + cells.join(QLatin1Char('|'));
}

// The second value decides where a field is listed: 0 and 2 appear among the user rows, 1 and 3
// among the built-in ones, and 4 in neither. For type 40 the fifth value picks the relationship
// text: 4 gives "Many to 1 Relationship" and 5 "Many to Many Relationship".
QList<Rules::Field> sampleFields()
{
    return {
        {1, 3, QStringLiteral("ID"), 11, 0, QStringLiteral("Record ID"), 0, true},
        {2, 0, QStringLiteral("Name"), 1, 0, QStringLiteral("Small Text / URL"), 2, true},
        {3, 1, QStringLiteral("Owner"), 11, 0, QStringLiteral("Record Owner"), 0, false},
        {4, 0, QStringLiteral("Company"), 40, 4, QStringLiteral("Relationship"), 3, false},
        {5, 2, QStringLiteral("Total"), 16, 0, QStringLiteral("Computed"), 0, false},
        {6, 4, QStringLiteral("Hidden"), 1, 0, QStringLiteral("Small Text / URL"), 0, false},
        {7, 0, QStringLiteral("Tags"), 40, 5, QStringLiteral("Relationship"), 1, false},
    };
}

} // namespace

// Feeds literal values to the rule functions and compares plain results, so no project or dialog
// is needed.
class tst_catalogs_fieldrules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FillGlobalTables(); }

    void rows_data()
    {
        QTest::addColumn<bool>("showSystem");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("user and computed fields")
            << false
            << QStringList{"2:Name|Small Text / URL|Reject|Yes", "4:Company|Many to 1 Relationship||No",
                           "5:Total|Computed|Allow|No", "7:Tags|Many to Many Relationship|Notify|No"};
        QTest::newRow("built-in fields in red, last two cells empty")
            << true << QStringList{"1:!ID|!Record ID||", "3:!Owner|!Record Owner||"};
    }
    // Compares the complete list, so a missing, extra or misplaced row fails as well as a wrong
    // cell.
    void rows()
    {
        QFETCH(bool, showSystem);
        QFETCH(QStringList, rows);
        QStringList texts;
        for (const Rules::Row &row : Rules::Rows(sampleFields(), showSystem))
            texts << rowText(row);
        QCOMPARE(texts, rows);
    }

    void texts()
    {
        // The doubled ampersand must come through unchanged: the header text neither escapes nor
        // shortens the name it is given.
        QCOMPARE(Rules::HeaderText(QStringLiteral("R&&D")), QStringLiteral("Field List for Catalog \"R&&D\""));
        QCOMPARE(Rules::CountText(12), QStringLiteral("12 of 255 fields"));
        // Headers and widths are separate lists matched by position, so adding a column means
        // extending both.
        QCOMPARE(Rules::ColumnHeaders().size(), Rules::ColumnWidthsTwips().size());
    }

    // Display type 3 turns Form View on, and kind 3 turns delete off. The first row has display
    // type 3 but no selection, which shows that the selection is needed too.
    void buttons_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("displayType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("none") << false << 3 << 0 << "cmdCreateNewColumn,cmdExit";
        QTest::newRow("user field")
            << true << 1 << 0 << "cmdColumnProperties,cmdCreateNewColumn,cmdDropColumn,cmdExit,cmdRenameColumn";
        QTest::newRow("inline list relationship")
            << true << 3 << 0
            << "cmdColumnProperties,cmdCreateNewColumn,cmdDropColumn,cmdExit,cmdRenameColumn,cmdXColumnView";
        QTest::newRow("computed field")
            << true << 1 << 2 << "cmdColumnProperties,cmdCreateNewColumn,cmdDropColumn,cmdExit,cmdRenameColumn";
        QTest::newRow("built-in field: no delete")
            << true << 1 << 3 << "cmdColumnProperties,cmdCreateNewColumn,cmdExit,cmdRenameColumn";
    }
    void buttons()
    {
        QFETCH(bool, selected);
        QFETCH(int, displayType);
        QFETCH(int, kind);
        QFETCH(QString, enabled);
        const QHash<QString, bool> states = Rules::ButtonStates(selected, displayType, kind);
        QStringList names;
        for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
            if (it.value())
                names << it.key();
        }
        // QHash has no fixed order, so the names are sorted before they are joined.
        names.sort();
        // Disabled buttons must be in the result as false and not be left out, so there are six
        // entries in each case.
        QCOMPARE(states.size(), 6);
        QCOMPARE(names.join(QLatin1Char(',')), enabled);
    }

    // A last column of 0 means no header was clicked yet. The list then already stands by name
    // ascending, so a click on column 1 reverses it. Otherwise a new column starts ascending and
    // the same column flips: {2, true} clicked on 2 gives false.
    void sorting_data()
    {
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<bool>("ascendingAfter");
        QTest::newRow("first click on Field Name: descending") << 0 << true << 1 << false;
        QTest::newRow("first click on another column: ascending") << 0 << true << 2 << true;
        QTest::newRow("same column again: reversed") << 2 << true << 2 << false;
        QTest::newRow("same column a third time") << 2 << false << 2 << true;
        QTest::newRow("other column: ascending") << 3 << false << 4 << true;
    }
    void sorting()
    {
        QFETCH(int, last);
        QFETCH(bool, ascending);
        QFETCH(int, clicked);
        QFETCH(bool, ascendingAfter);
        const Rules::Sort after = Rules::SortAfterHeaderClick({last, ascending}, clicked);
        QCOMPARE(after.lastColumn, clicked);
        QCOMPARE(after.ascending, ascendingAfter);
    }

    void storedColumns()
    {
        // Seven built-in fields, two plain fields, a many-to-one, a one-to-many, a many-to-many.
        QList<std::pair<int, int>> fields(7, {11, 0});
        // The first two pairs and {40, 4} count one each, while {40, 3}, {40, 5} and the seven
        // {11, 0} pairs count nothing, which makes 3.
        fields << std::pair{1, 0} << std::pair{4, 0} << std::pair{40, 4} << std::pair{40, 3} << std::pair{40, 5};
        QCOMPARE(Rules::CountStoredColumns(fields), 3);
        QCOMPARE(Rules::CountStoredColumns(QList<std::pair<int, int>>(7, {11, 0})), 0);
    }
};

QV_TEST_MAIN(tst_catalogs_fieldrules)
#include "tst_catalogs_fieldrules.moc"
