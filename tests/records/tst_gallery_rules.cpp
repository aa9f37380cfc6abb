// The file gallery's rules without a window: tile geometry, stored preferences, the selection
// of the page's tiles and the command states that follow from it.

#include "TestMain.h"

#include "records/gallery/FileGalleryRules.h"

using namespace FileGalleryRules;

// Checks the gallery's rule functions against fixed expected values, mostly with Qt Test's
// data-driven pattern: a slot ending in _data fills a table, and the slot of the same name runs
// once per row, fetching columns by name and type. A renamed column therefore has to change in
// both slots. The selection tests instead walk one Selection through a sequence of clicks, so each
// check depends on the steps before it. The command test folds its flags into a string of digits
// and compares that with the row.
class tst_gallery_rules : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("tile");
        QTest::addColumn<int>("wheel");
        QTest::addColumn<int>("columns");   // in the design's tile area of 12210 with a 255 scroll bar
        QTest::addColumn<int>("atMinimum");  // in the tile area of the smallest window (11000 - 600)
        QTest::addColumn<int>("wide");       // in the tile area of a window 30000 wide
        // The wheel values equal half of the tile plus 525, with halves going to the even number:
        // (1500 + 525) / 2 = 1012.5 gives 1012, while (2250 + 525) / 2 = 1387.5 gives 1388. The
        // column counts leave room for more than the bare tiles, since (12210 - 255) / 1500 alone
        // would give 7, not 6.
        QTest::newRow("small") << 1 << 1500 << 1012 << 6 << 5 << 14;
        QTest::newRow("medium") << 2 << 2250 << 1388 << 4 << 3 << 10;
        QTest::newRow("large") << 3 << 3000 << 1762 << 3 << 2 << 8;
        QTest::newRow("largest") << 4 << 4500 << 2512 << 2 << 2 << 5;
        // Positions outside 1 to 4 take the nearest end, so 0 repeats the small row and 9 the
        // largest.
        QTest::newRow("below range") << 0 << 1500 << 1012 << 6 << 5 << 14;
        QTest::newRow("above range") << 9 << 4500 << 2512 << 2 << 2 << 5;
    }
    void geometry()
    {
        QFETCH(int, position);
        QFETCH(int, tile);
        QFETCH(int, wheel);
        QFETCH(int, columns);
        QCOMPARE(tileSizeOf(position), tile);
        QCOMPARE(wheelStep(tile), wheel);
        QFETCH(int, atMinimum);
        QFETCH(int, wide);
        QCOMPARE(columnsFor(12210, 255, tile), columns);
        QCOMPARE(columnsFor(11000 - 600, 270, tile), atMinimum);
        QCOMPARE(columnsFor(30000 - 600, 270, tile), wide);
        // Each row takes the tile plus 525, and the last one gives back 75. Two small rows make 2
        // * 2025 - 75 = 3975.
        QCOMPARE(contentHeight(2, tile), 2 * (tile + 525) - 75);
    }

    void geometryEdges()
    {
        // A tile area narrower than one tile still lays out a column.
        QCOMPARE(columnsFor(1000, 255, 4500), 1);
        QCOMPARE(columnsFor(0, 255, 1500), 1);
        QCOMPARE(rowsFor(0, 4), 0);
        // A partly filled row counts as a whole one: 9 tiles in 4 columns need 3 rows, while 8
        // fill exactly 2.
        QCOMPARE(rowsFor(9, 4), 3);
        QCOMPARE(rowsFor(8, 4), 2);
        // With no rows the height is 0; the formula for filled rows would give -75.
        QCOMPARE(contentHeight(0, 2250), 0);
        QCOMPARE(tileSizeName(2), QStringLiteral("Medium"));
    }

    void storedPreferences_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("entry");
        QTest::newRow("1") << "1" << 1 << 1;
        QTest::newRow("10") << "10" << 10 << 3;
        QTest::newRow("25") << "25" << 25 << 4;
        // The stored text is read as a decimal and rounded before it is matched, so 9.6 selects
        // the entry for 10.
        QTest::newRow("9.6 rounds to 10") << "9.6" << 10 << 3;
        // A number that is not among the choices gives 5 rows and entry 2, as do empty and
        // negative text.
        QTest::newRow("7 falls back") << "7" << 5 << 2;
        QTest::newRow("empty falls back") << "" << 5 << 2;
        QTest::newRow("negative falls back") << "-5" << 5 << 2;
    }
    void storedPreferences()
    {
        QFETCH(QString, stored);
        QFETCH(int, rows);
        QFETCH(int, entry);
        // No row expects entry 0, so a call that left this output argument untouched would fail
        // the comparison.
        int checked = 0;
        QCOMPARE(rowsPerPageOf(stored, checked), rows);
        QCOMPARE(checked, entry);
    }

    void sortCriterion()
    {
        QCOMPARE(sortCriterionOf(QStringLiteral("1")), 1);
        QCOMPARE(sortCriterionOf(QStringLiteral("2")), 2);
        QCOMPARE(sortCriterionOf(QStringLiteral("7")), 3);
        // Empty text ends in criterion 3, just like the unknown 7.
        QCOMPARE(sortCriterionOf(QString()), 3);
    }

    void selectionClicks()
    {
        Selection s;
        s.reset(4);
        // Tiles count from 1. The result is false for a left release and true for the right-button
        // releases below, even when the selection stays as it was.
        QVERIFY(!s.releaseOverTile(2, Button::Left, false));
        QCOMPARE(s.onlySelected(), 2);
        // Without Ctrl the tile becomes the only one; a second release unselects it.
        s.releaseOverTile(3, Button::Left, false);
        QCOMPARE(s.onlySelected(), 3);
        s.releaseOverTile(3, Button::Left, false);
        QCOMPARE(s.count(), 0);
        // Ctrl toggles and keeps the others.
        s.releaseOverTile(1, Button::Left, true);
        s.releaseOverTile(4, Button::Middle, true);
        QCOMPARE(s.count(), 2);
        // With two tiles selected there is no single one, and 0 can say so because no tile has
        // that number.
        QCOMPARE(s.onlySelected(), 0);
        s.releaseOverTile(1, Button::Left, true);
        QCOMPARE(s.onlySelected(), 4);
        // Right on a selected tile keeps the selection; on another tile it selects only that.
        s.releaseOverTile(2, Button::Left, true);
        QVERIFY(s.releaseOverTile(4, Button::Right, false));
        QCOMPARE(s.count(), 2);
        QVERIFY(s.releaseOverTile(3, Button::Right, false));
        QCOMPARE(s.onlySelected(), 3);
        // A tile outside the page is ignored.
        QVERIFY(!s.releaseOverTile(5, Button::Left, false));
        QCOMPARE(s.onlySelected(), 3);
    }

    void selectionEmptyArea()
    {
        Selection s;
        s.reset(3);
        s.selectAll();
        // Ctrl protects the selection from a left press on the empty area; the same press without
        // it, further down, clears all three tiles.
        QVERIFY(!s.pressOnEmpty(Button::Left, true));
        QCOMPARE(s.count(), 3);
        QVERIFY(s.pressOnEmpty(Button::Right, false));
        QCOMPARE(s.count(), 3);
        QVERIFY(!s.pressOnEmpty(Button::Middle, false));
        QCOMPARE(s.count(), 3);
        QVERIFY(!s.pressOnEmpty(Button::Left, false));
        QCOMPARE(s.count(), 0);
        // A new page starts unselected.
        s.selectAll();
        s.reset(2);
        QCOMPARE(s.count(), 0);
    }

    void commands_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("task");
        QTest::addColumn<bool>("overTile");
        QTest::addColumn<QString>("states");   // open delete attach fileItems selectAllShown selectAllEnabled prev next
        QTest::newRow("nothing selected, one page") << 0 << 3 << 20 << 1 << 0 << false << "00001100";
        // Task 3 and the pointer over a tile are set together here: the attach and file items
        // appear and select all disappears.
        QTest::newRow("one selected, select mode") << 1 << 3 << 20 << 1 << 3 << true << "11110000";
        QTest::newRow("two selected") << 2 << 3 << 20 << 1 << 0 << false << "01001100";
        // Select all stays visible without files but is disabled.
        QTest::newRow("no files") << 0 << 0 << 20 << 1 << 0 << false << "00001000";
        QTest::newRow("first of three pages") << 0 << 50 << 20 << 1 << 0 << false << "00001101";
        QTest::newRow("middle page") << 0 << 50 << 20 << 2 << 0 << false << "00001111";
        // 50 files at 20 per page fill three pages, so page 3 can go back but not forward.
        QTest::newRow("last page") << 0 << 50 << 20 << 3 << 0 << false << "00001110";
        // 40 files fill exactly two pages. A page count of 40 / 20 + 1 would wrongly enable next
        // here.
        QTest::newRow("exact multiple, last page") << 0 << 40 << 20 << 2 << 0 << false << "00001110";
    }
    void commands()
    {
        QFETCH(int, selected);
        QFETCH(int, total);
        QFETCH(int, perPage);
        QFETCH(int, page);
        QFETCH(int, task);
        QFETCH(bool, overTile);
        QFETCH(QString, states);
        const CommandStates s = commandStates(selected, total, perPage, page, task, overTile);
        QString got;
        // The order of this list must match the digits in the states column; swapping two flags
        // would compare the wrong ones.
        for (bool b : {s.openEnabled, s.deleteEnabled, s.attachVisible, s.fileItemsShown,
                       s.selectAllShown, s.selectAllEnabled, s.prevEnabled, s.nextEnabled})
            got += b ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, states);
    }
};

QV_TEST_MAIN(tst_gallery_rules)
#include "tst_gallery_rules.moc"
