#include "common/AppRunning.h"
#include "RecordListHost.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "records/lists/FindFormOfGrid.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/GridAppearance.h"
#include "records/lists/GridLayout.h"
#include "records/lists/GridPaging.h"
#include "records/lists/GridScrollRules.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "ui/ControlEnvironment.h"

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

// The record grid's rules without a database: paging, the pager and the page box, the own
// scroll bars, the layout and the look by the parent record's state, driven through the real
// widgets where they have one.
class RecordsGridTest : public QObject
{
    Q_OBJECT

    // A host form with a record-list panel of the given size (pixels), shown offscreen.
    struct Hosted {
        RecordListHost form;
        ucDataTable *table = nullptr;
        ucDataGrid *grid = nullptr;
        FlexGrid *g = nullptr;

        explicit Hosted(QSize size = QSize(600, 400))
        {
            form.resize(size);
            table = new ucDataTable(&form);
            table->setGeometry(0, 0, size.width(), size.height());
            grid = table->ucGridObject();
            g = grid->refGridControl;
            form.show();
        }

        // Columns of the widths given (twips) and a filler, and rows 1 to n with identifiers
        // 100 + row, filled straight into the table.
        void fill(const QList<int> &widths, int rows) { fillTable(g, widths, rows); }
        static void fillTable(FlexGrid *g, const QList<int> &widths, int rows)
        {
            g->setCols(int(widths.size()) + 1);
            for (int c = 0; c < widths.size(); ++c) {
                g->setColWidth(c, widths.at(c));
                g->setTextMatrix(0, c, QStringLiteral("Field %1").arg(c + 1));
            }
            g->setColWidth(int(widths.size()), 0);
            g->setRows(rows + 1);
            for (int r = 1; r <= rows; ++r) {
                g->setRowData(r, 100 + r);
                for (int c = 0; c < widths.size(); ++c)
                    g->setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c + 1));
            }
        }

        // Lays the grid out again, as a resize does; before a placement is given the table keeps
        // its place, here the whole control.
        void relayout()
        {
            if (grid->placementCode() == 0)
                g->setGeometry(1, 1, grid->width() - 2, grid->height() - 2);
            grid->resize(grid->width() + 1, grid->height());
            grid->resize(grid->width() - 1, grid->height());
            QCoreApplication::processEvents();
        }
    };

    template <class T>
    static T *child(QWidget *parent, const char *name)
    {
        return parent->findChild<T *>(QLatin1String(name));
    }

    static void snap(QWidget *widget, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/records");
        QDir().mkpath(folder);
        QVERIFY(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ControlEnvironment &env = controlEnvironment();
        setAppRunning(true);
        env.shownInTaskList = true;
        env.disableSubClassing = false;
    }

    // ---- paging --------------------------------------------------------------------------

    void pageOfAReload_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("page");
        QTest::addColumn<qint64>("skip");
        QTest::addColumn<int>("take");
        QTest::newRow("250, page 5 beyond the end") << qint64(250) << 5 << 3 << qint64(200) << 50;
        QTest::newRow("250, page 2") << qint64(250) << 2 << 2 << qint64(100) << 100;
        QTest::newRow("200, page 3 is not a page") << qint64(200) << 3 << 2 << qint64(100) << 100;
        QTest::newRow("empty list") << qint64(0) << 4 << 1 << qint64(0) << 0;
        QTest::newRow("100 rows, one page") << qint64(100) << 1 << 1 << qint64(0) << 100;
        QTest::newRow("101 rows, the second page") << qint64(101) << 2 << 2 << qint64(100) << 1;
        QTest::newRow("no page yet") << qint64(30) << 0 << 1 << qint64(0) << 30;
    }

    void pageOfAReload()
    {
        QFETCH(qint64, total);
        QFETCH(int, asked);
        const GridPaging::Page p = GridPaging::pageOf(total, 100, asked);
        QTEST(p.currentPage, "page");
        QTEST(p.skip, "skip");
        QTEST(p.take, "take");
    }

    void seekOfAPage_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("from");
        QTest::addColumn<qint64>("skip");
        QTest::addColumn<int>("take");
        const int start = int(PageSeek::From::Start), end = int(PageSeek::From::End),
                  after = int(PageSeek::From::AfterRow), before = int(PageSeek::From::BeforeRow);
        // 1,000,000 rows: 10,000 pages of 100.
        const qint64 million = 1000000;
        QTest::newRow("page 1 from the start, also beside page 2") << million << 1 << 2 << start << qint64(0) << 100;
        QTest::newRow("the next page after the last row shown") << million << 5001 << 5000 << after << qint64(0) << 100;
        QTest::newRow("the previous page before the first row") << million << 4999 << 5000 << before << qint64(0) << 100;
        QTest::newRow("the last page from the end") << million << 10000 << 1 << end << qint64(0) << 100;
        QTest::newRow("the last page after the one before it") << million << 10000 << 9999 << after << qint64(0) << 100;
        QTest::newRow("a far page over the pages between") << million << 5010 << 5000 << after << qint64(900) << 100;
        QTest::newRow("a page near the end, from the end") << million << 9990 << 10 << end << qint64(1000) << 100;
        QTest::newRow("a page near the start, from the start") << million << 12 << 5000 << start << qint64(1100) << 100;
        QTest::newRow("no row known: the nearer end") << million << 6000 << 0 << end << qint64(400000) << 100;
        QTest::newRow("the page shown again") << million << 7 << 7 << start << qint64(600) << 100;
        // 250 rows: the last page holds 50, and from a row a page takes a whole page.
        QTest::newRow("a short last page from the end") << qint64(250) << 3 << 1 << end << qint64(0) << 50;
        QTest::newRow("a short last page after page 2") << qint64(250) << 3 << 2 << after << qint64(0) << 100;
        QTest::newRow("an empty list") << qint64(0) << 1 << 0 << start << qint64(0) << 1;
    }

    // Where a page is read from: the fewest rows passed over, page 1 from the start and the
    // page beside the one shown from its row.
    void seekOfAPage()
    {
        QFETCH(qint64, total);
        QFETCH(int, asked);
        QFETCH(int, shown);
        const GridPaging::Page page = GridPaging::pageOf(total, 100, asked);
        const PageSeek seek = GridPaging::seekOf(page, total, 100, shown);
        QTEST(int(seek.from), "from");
        QTEST(seek.skip, "skip");
        QTEST(seek.take, "take");
    }

    void seekFromARow_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("asked");
        QTest::addColumn<qint64>("rowPlace");   // the rows before the known row
        QTest::addColumn<int>("from");
        QTest::addColumn<qint64>("skip");
        QTest::addColumn<int>("take");
        QTest::addColumn<bool>("firstRowOnly");
        const int start = int(PageSeek::From::Start), end = int(PageSeek::From::End),
                  before = int(PageSeek::From::BeforeRow), at = int(PageSeek::From::AtRow);
        const qint64 million = 1000000;
        QTest::newRow("the page that begins with the row") << million << 5000 << qint64(499900) << at << qint64(0) << 100 << false;
        QTest::newRow("rows deleted before the page: past the row") << million << 5000 << qint64(499897) << at << qint64(3) << 100 << false;
        QTest::newRow("a row added before the page: its first row first") << million << 5000 << qint64(499901) << before << qint64(0) << 1 << true;
        QTest::newRow("many added before: the first row further back") << million << 5000 << qint64(499950) << before << qint64(0) << 50 << true;
        QTest::newRow("a page wholly before the row") << million << 5000 << qint64(500100) << before << qint64(100) << 100 << false;
        QTest::newRow("page 1 from the start") << million << 1 << qint64(100) << start << qint64(0) << 100 << false;
        QTest::newRow("the start nearer than the row") << million << 3 << qint64(499900) << start << qint64(200) << 100 << false;
        QTest::newRow("the end nearer than the row") << million << 9998 << qint64(300) << end << qint64(200) << 100 << false;
        QTest::newRow("no place known: the nearer end") << million << 5000 << qint64(-1) << start << qint64(499900) << 100 << false;
        QTest::newRow("a short last page from its row") << qint64(250) << 3 << qint64(200) << at << qint64(0) << 100 << false;
    }

    // Where a page is read from when the place of a row is known (the first row of the page
    // shown, counted or as the pages read it): from that row, or from the nearer end of the list.
    void seekFromARow()
    {
        QFETCH(qint64, total);
        QFETCH(int, asked);
        QFETCH(qint64, rowPlace);
        const GridPaging::Page page = GridPaging::pageOf(total, 100, asked);
        bool firstRowOnly = false;
        const PageSeek seek = GridPaging::seekFromRow(page, total, 100, rowPlace, &firstRowOnly);
        QTEST(int(seek.from), "from");
        QTEST(seek.skip, "skip");
        QTEST(seek.take, "take");
        QTEST(firstRowOnly, "firstRowOnly");
    }

    void pagerOfATotal_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("several");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("firstPrevious");
        QTest::addColumn<bool>("nextLast");
        QTest::newRow("250 on page 1") << qint64(250) << 1 << true << 3 << false << true;
        QTest::newRow("250 on page 3") << qint64(250) << 3 << true << 3 << true << false;
        QTest::newRow("200 on page 2") << qint64(200) << 2 << true << 2 << true << false;
        QTest::newRow("exactly one page") << qint64(100) << 1 << false << 0 << false << false;
        QTest::newRow("one more than a page") << qint64(101) << 1 << true << 2 << false << true;
        QTest::newRow("none") << qint64(0) << 1 << false << 0 << false << false;
    }

    void pagerOfATotal()
    {
        QFETCH(qint64, total);
        QFETCH(int, page);
        const GridPaging::Pager p = GridPaging::pagerOf(total, 100, page);
        QTEST(p.severalPages, "several");
        QTEST(p.pageCount, "pages");
        QTEST(p.firstPrevious, "firstPrevious");
        QTEST(p.nextLast, "nextLast");
    }

    void pageBoxEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("page");
        const int go = int(GridPaging::BoxAction::GoToPage), again = int(GridPaging::BoxAction::ShowCurrent),
                  first = int(GridPaging::BoxAction::ShowFirst);
        QTest::newRow("another page") << QStringLiteral("3") << 3 << 1 << go << 3;
        QTest::newRow("a page beyond the last") << QStringLiteral("7") << 3 << 2 << again << 2;
        QTest::newRow("zero") << QStringLiteral("0") << 3 << 2 << again << 2;
        QTest::newRow("a word") << QStringLiteral("abc") << 3 << 2 << again << 2;
        QTest::newRow("the page shown") << QStringLiteral("2") << 3 << 2 << again << 2;
        QTest::newRow("a number with a tail, rounded") << QStringLiteral("2.6 pages") << 3 << 1 << go << 3;
        QTest::newRow("no listed page shown") << QStringLiteral("x") << 3 << 9 << first << 1;
        QTest::newRow("an empty box") << QStringLiteral("1") << 0 << 1 << int(GridPaging::BoxAction::None) << 0;
    }

    void pageBoxEntries()
    {
        QFETCH(QString, text);
        QFETCH(int, items);
        QFETCH(int, current);
        const GridPaging::BoxChoice c = GridPaging::pageBoxChoice(text, items, current);
        QTEST(int(c.action), "action");
        QTEST(c.page, "page");
    }

    // ---- scroll arithmetic ---------------------------------------------------------------

    void verticalBarGivesTheTopRow_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("fit");
        QTest::addColumn<int>("topRow");
        QTest::newRow("40.5 rounds to the even 40") << 50 << 100 << 21 << 40;
        QTest::newRow("41.5 rounds to the even 42") << 50 << 102 << 21 << 42;
        QTest::newRow("the top") << 0 << 100 << 21 << 1;
        QTest::newRow("the end") << 100 << 100 << 21 << 80;
        QTest::newRow("beyond the rows") << 100 << 5 << -10 << 5;
    }

    void verticalBarGivesTheTopRow()
    {
        QFETCH(int, value);
        QFETCH(int, rows);
        QFETCH(int, fit);
        QTEST(GridScrollRules::topRowOf(value, rows, fit), "topRow");
    }

    void scrollArithmetic()
    {
        // 100 rows of which 21 fit: the bar's steps and the value of row 40.
        const GridScrollRules::VerticalBar bar = GridScrollRules::verticalBar(100, 21, 40);
        QCOMPARE(bar.pageStep, 27);   // 21 / 79 x 100 = 26.6
        QCOMPARE(bar.smallStep, 5);
        QCOMPARE(bar.value, 49);      // 39 x 100 / 79 = 49.4
        QCOMPARE(GridScrollRules::rowsThatFit(8400, 255, 345), 22);
        // Whole columns: the first one whose running width reaches the position.
        const QList<int> widths = {1000, 2000, 3000, 4000};
        QCOMPARE(GridScrollRules::firstColumnAt(widths, 0), 0);
        QCOMPARE(GridScrollRules::firstColumnAt(widths, 10), 0);
        QCOMPARE(GridScrollRules::firstColumnAt(widths, 11), 1);
        QCOMPARE(GridScrollRules::firstColumnAt(widths, 100), 3);
        QCOMPARE(GridScrollRules::firstColumnAt({}, 50), 0);
        QCOMPARE(GridScrollRules::horizontalPageStep(5000, 5015), 0);
        QCOMPARE(GridScrollRules::horizontalPageStep(5000, 10000), 100);
        QCOMPARE(GridScrollRules::horizontalPageStep(9000, 9016), 30000);
    }

    // ---- layout --------------------------------------------------------------------------

    void layoutByPlacement()
    {
        GridLayout::Input in;
        in.placement = 7;
        in.width = 9000;
        in.height = 6000;
        in.navigateHeight = 375;
        in.pageBoxWidth = 735;
        in.pageLabelWidth = 450;
        in.hBarHeight = 255;
        in.vBarWidth = 255;
        GridLayout::Places p = GridLayout::compute(in);
        QCOMPARE(p.grid, QRect(15, 15, 8970, 5595));
        QCOMPARE(p.navigate, QRect(15, 5685, 8970, 375));
        QCOMPARE(p.pageBox.topLeft(), QPoint(6370, 15));
        QCOMPARE(p.pageLabel.topLeft(), QPoint(5860, 75));
        QCOMPARE(p.firstPage, QRect(7255, 15, 400, 300));
        QCOMPARE(p.lastPage, QRect(7255 + 3 * 430, 15, 400, 300));
        QCOMPARE(p.hBar, QRect(60, 15 + 5595 - 255 - 45, 8970 - 345, 255));
        QCOMPARE(p.vBar, QRect(15 + 8970 - 255 - 30, 60, 255, 5595 - 345));
        QCOMPARE(p.mask, QRect(15 + 8970 - 300, 15 + 5595 - 300, 270, 270));
        // A page box widened for five digits grows to the left; the buttons stay.
        in.pageBoxWidth = 1035;
        p = GridLayout::compute(in);
        QCOMPARE(p.pageBox, QRect(6070, 15, 1035, 0));
        QCOMPARE(p.pageLabel.topLeft(), QPoint(5560, 75));
        QCOMPARE(p.firstPage, QRect(7255, 15, 400, 300));
        in.pageBoxWidth = 735;

        in.placement = 1;
        in.captionHeight = 240;
        in.currentNavigate = QRect(0, 0, 4000, 375);
        p = GridLayout::compute(in);
        QCOMPARE(p.caption.topLeft(), QPoint(15, 15));
        QCOMPARE(p.grid, QRect(15, 270, 9000, 5730));
        QCOMPARE(p.navigate, in.currentNavigate);

        // A control smaller than the margins keeps a grid of 150 x 150 and bars of 1.
        in.placement = 2;
        in.width = 10;
        in.height = 10;
        p = GridLayout::compute(in);
        QCOMPARE(p.grid.size(), QSize(150, 150));
        QCOMPARE(p.hBar.width(), 1);
        QCOMPARE(p.vBar.height(), 1);

        // Other placements leave the grid where it is.
        in.placement = 9;
        in.currentGrid = QRect(100, 200, 3000, 2000);
        QCOMPARE(GridLayout::compute(in).grid, in.currentGrid);
    }

    // The navigation bar keeps its designed height while the page box and its label fit it; under
    // a large font it grows to hold them whole, and the grid gives up the room.
    void layoutGrowsTheBarForTheFont_data()
    {
        QTest::addColumn<int>("boxHeight");
        QTest::addColumn<int>("labelHeight");
        QTest::addColumn<int>("barHeight");
        QTest::newRow("the usual font") << 330 << 255 << 375;
        QTest::newRow("a large page box") << 495 << 255 << 510;
        QTest::newRow("a large label") << 330 << 390 << 465;
    }
    void layoutGrowsTheBarForTheFont()
    {
        QFETCH(int, boxHeight);
        QFETCH(int, labelHeight);
        QFETCH(int, barHeight);
        GridLayout::Input in;
        in.placement = 7;
        in.width = 9000;
        in.height = 6000;
        in.navigateHeight = 375;
        in.pageBoxWidth = 735;
        in.pageLabelWidth = 450;
        in.pageBoxHeight = boxHeight;
        in.pageLabelHeight = labelHeight;
        const GridLayout::Places p = GridLayout::compute(in);
        QCOMPARE(p.navigate.height(), barHeight);
        QCOMPARE(p.grid.height(), 6000 - barHeight - 30);
        QCOMPARE(p.navigate.top(), p.grid.height() + 90);
        QVERIFY(p.pageBox.top() + boxHeight <= p.navigate.height());
        QVERIFY(p.pageLabel.top() + labelHeight <= p.navigate.height());
    }

    // ---- the control -----------------------------------------------------------------------

    void controlIsBuiltWithItsParts()
    {
        Hosted h;
        ucDataGrid *grid = h.grid;
        for (const char *name : {"gridControl", "lblCaption", "framNavigate", "cmdShowPopupMenu", "cmdNewSubRecord",
                                 "cmdInsertSubRecord", "lblPage", "cmbPages", "cmdFirstPage", "cmdPrevPage",
                                 "cmdNextPage", "cmdLastPage", "hScroller", "vScroller", "picMask", "picDragger",
                                 "picDragger200", "lblFontInfo"})
            QVERIFY2(grid->findChild<QWidget *>(QLatin1String(name)), name);
        QCOMPARE(h.g, child<FlexGrid>(grid, "gridControl"));
        QCOMPARE(grid->refNewSubRecButton, child<QPushButton>(grid, "cmdNewSubRecord"));
        QCOMPARE(grid->refInsSubRecButton, child<QPushButton>(grid, "cmdInsertSubRecord"));
        QCOMPARE(child<QLabel>(grid, "lblFontInfo")->text(), QStringLiteral("."));
        QVERIFY(child<QLabel>(grid, "lblFontInfo")->font().bold());
        QVERIFY(!child<QLabel>(grid, "lblCaption")->isVisible());
        QCOMPARE(child<QLabel>(grid, "lblPage")->text(), QStringLiteral("Page:"));
        QCOMPARE(child<QComboBox>(grid, "cmbPages")->toolTip(), QStringLiteral("Select Page"));
        QCOMPARE(child<QPushButton>(grid, "cmdShowPopupMenu")->toolTip(),
                 QStringLiteral("Show available actions for this view"));
        // The fixed look: the header row only, rows of 350 twips, nothing highlighted.
        QCOMPARE(h.g->Rows(), 1);
        QCOMPARE(h.g->RowHeightMin(), 350);
        QCOMPARE(h.g->RowHeight(0), 345);
        QCOMPARE(h.g->HighLight(), 0);
        QCOMPARE(h.g->BackColorFixed(), QColor(86, 139, 226));
        QCOMPARE(h.g->ForeColorFixed(), QColor(255, 255, 230));
        QCOMPARE(h.g->BackColorSel(), QColor(192, 242, 192));
        QCOMPARE(h.g->BackColorBkg(), QColor(240, 240, 240));
        // The own bars and the mask lie over the grid, in its area.
        const QObjectList order = grid->children();
        for (const char *name : {"hScroller", "vScroller", "picMask"}) {
            QWidget *over = grid->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(order.indexOf(over) > order.indexOf(h.g), name);
            QVERIFY2(h.g->geometry().contains(over->geometry()), name);
        }
        // A bar runs from 0 to 100 while it can scroll; one that cannot shows no handle.
        for (const char *name : {"hScroller", "vScroller"}) {
            const QScrollBar *bar = child<QScrollBar>(grid, name);
            QCOMPARE(bar->maximum(), bar->isEnabled() ? 100 : 0);
        }
    }

    void controlOutsideTheRunningProgramStaysAsDesigned()
    {
        setAppRunning(false);
        ucDataGrid grid;
        setAppRunning(true);
        QVERIFY(!grid.refGridControl);
        QVERIFY(child<QLabel>(&grid, "lblFontInfo")->text().isEmpty());
    }

    void activityStateGreysTheGrid_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("captionEnabled");
        QTest::addColumn<bool>("navigateEnabled");
        QTest::addColumn<QColor>("headerText");
        QTest::addColumn<QColor>("headerBack");
        QTest::addColumn<QColor>("selection");
        const QColor grey(132, 132, 132), greyText(252, 252, 252), greySel(221, 221, 221);
        const QColor blue(86, 139, 226), cream(255, 255, 230), green(192, 242, 192);
        QTest::newRow("deactivated") << 0 << false << false << greyText << grey << greySel;
        QTest::newRow("active") << 1 << true << true << cream << blue << green;
        QTest::newRow("write-protected") << 2 << true << true << cream << blue << green;
        QTest::newRow("discarded") << 3 << true << false << greyText << grey << greySel;
    }

    void activityStateGreysTheGrid()
    {
        QFETCH(int, state);
        Hosted h;
        h.grid->setActivityState(state == 1 ? 3 : 1);  // from another look
        h.grid->setActivityState(state);
        QVERIFY(h.g->isEnabled());
        QTEST(child<QLabel>(h.grid, "lblCaption")->isEnabled(), "captionEnabled");
        QTEST(child<QFrame>(h.grid, "framNavigate")->isEnabled(), "navigateEnabled");
        QTEST(h.g->ForeColorFixed(), "headerText");
        QTEST(h.g->BackColorFixed(), "headerBack");
        QTEST(h.g->BackColorSel(), "selection");
        if (state == 3)
            QCOMPARE(child<QLabel>(h.grid, "lblCaption")->palette().color(QPalette::WindowText), QColor(128, 128, 128));
        // Any other value changes nothing.
        h.grid->setActivityState(7);
        QTEST(h.g->BackColorFixed(), "headerBack");
    }

    // ---- the table and the own scroll bars ---------------------------------------------------

    void flexGridWords()
    {
        Hosted h;
        FlexGrid *g = h.g;
        h.fill({1500, 1500}, 5);
        QCOMPARE(g->Rows(), 6);
        QCOMPARE(g->Cols(), 3);
        QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("Field 2"));
        QCOMPARE(g->TextMatrix(4, 0), QStringLiteral("r4c1"));
        QCOMPARE(g->RowData(3).toInt(), 103);
        QCOMPARE(g->ColWidth(0), 1500);
        QCOMPARE(g->RowHeight(2), 345);
        g->setRow(2);
        g->setRowSel(4);
        QCOMPARE(g->Row(), 2);
        QCOMPARE(g->RowSel(), 4);
        QCOMPARE(h.grid->rowCount(15), 3);
        QCOMPARE(h.grid->rowCount(16), 5);
        QCOMPARE(h.grid->rowCount(17), 0);
        QCOMPARE(h.grid->GetSelectedRecordList(), QList<int>({102, 103, 104}));
        g->setRowData(3, -103);   // a marked row: the marks are the selection
        QCOMPARE(h.grid->GetSelectedRecordList(), QList<int>({103}));
        QCOMPARE(h.grid->rowCount(15), 1);
        g->setRowData(3, 103);
        g->setCellAlignment(1, 0, 7);
        QCOMPARE(g->CellAlignment(1, 0), 7);
        QCOMPARE(g->gridModel()->data(g->gridModel()->index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
        h.grid->RemoveAllRows();
        QCOMPARE(g->Rows(), 1);
        QCOMPARE(g->Row(), 0);
        QCOMPARE(h.grid->rowCount(15), 0);
        QCOMPARE(h.grid->rowCount(16), 0);
        // Rows added again hold nothing of the rows removed.
        g->setRows(6);
        for (int row = 1; row < 6; ++row) {
            QCOMPARE(g->RowData(row), QVariant());
            for (int col = 0; col < 2; ++col) {
                QCOMPARE(g->TextMatrix(row, col), QString());
                QCOMPARE(g->CellAlignment(row, col), 0);
            }
        }
    }

    void selectAllRowsShowsTheCount()
    {
        Hosted h;
        QCOMPARE(h.grid->SelectAllRows(), 0);
        QVERIFY(h.form.statusTexts.isEmpty());
        h.fill({1500}, 4);
        QCOMPARE(h.grid->SelectAllRows(), 4);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("4 rows selected"));
        QCOMPARE(h.grid->rowCount(15), 4);
        QCOMPARE(h.grid->GetSelectedRecordList(), QList<int>({101, 102, 103, 104}));
    }

    // Only a list in the user's sight writes the status bar: one on a hidden page (a list tab
    // behind the one shown, a sub-list on a form tab not shown) leaves it to the list shown. A
    // form not shown yet (a record window being loaded) counts its lists as seen, and so does
    // the active record list (a list tab is opened hidden until its first page is in).
    void onlyAListInSightWritesTheStatus()
    {
        RecordListHost form;
        form.resize(600, 400);
        auto *shownPage = new QWidget(&form);
        auto *hiddenPage = new QWidget(&form);
        QList<ucDataTable *> lists;
        for (QWidget *page : {shownPage, hiddenPage}) {
            page->setGeometry(0, 0, 600, 400);
            auto *list = new ucDataTable(page);
            list->setGeometry(0, 0, 600, 400);
            Hosted::fillTable(list->gridControl(), {1500}, 4);
            lists << list;
        }
        hiddenPage->hide();
        form.show();
        ucDataGrid *shown = lists.at(0)->ucGridObject();
        ucDataGrid *hidden = lists.at(1)->ucGridObject();

        QCOMPARE(hidden->SelectAllRows(), 4);
        QVERIFY(form.statusTexts.isEmpty());
        QCOMPARE(shown->SelectAllRows(), 4);
        QCOMPARE(form.statusTexts, QStringList{QStringLiteral("4 rows selected")});

        // The active record list writes, though its page is not shown yet.
        {
            ListControllerDouble controller;
            controller.active = lists.at(1);
            Hosted::fillTable(hidden->refGridControl, {1500}, 3);
            hidden->SelectAllRows();
            QCOMPARE(form.lastStatus(), QStringLiteral("3 rows selected"));
            controller.active = lists.at(0);
            Hosted::fillTable(hidden->refGridControl, {1500}, 2);
            hidden->SelectAllRows();
            QCOMPARE(form.lastStatus(), QStringLiteral("3 rows selected"));
        }

        // A form that is not shown yet: what lies on it unhidden is what the user will see.
        RecordListHost loading;
        auto *list = new ucDataTable(&loading);
        Hosted::fillTable(list->gridControl(), {1500}, 5);
        list->ucGridObject()->SelectAllRows();
        QCOMPARE(loading.lastStatus(), QStringLiteral("5 rows selected"));
    }

    void verticalBarSetsTheFirstVisibleRow()
    {
        // 21 data rows fit below the header: (height - 255 - 75) / 345 is 22.
        const int height = FlexGrid::toPixels(22 * 345 + 255 + 75 + 100) + 2;
        Hosted h(QSize(600, height));
        h.fill({1500, 1500}, 100);
        h.relayout();
        QScrollBar *v = child<QScrollBar>(h.grid, "vScroller");
        QVERIFY(v->isEnabled());
        QCOMPARE(GridScrollRules::rowsThatFit(h.g->Height(), 255, h.g->RowHeight(1)), 21);
        v->setValue(50);
        QCOMPARE(h.g->TopRow(), 40);
        // The table scrolled by keys: the bar follows.
        h.g->setTopRow(80);
        QCOMPARE(v->value(), 100);
        h.g->setTopRow(1);
        QCOMPARE(v->value(), 0);
        snap(&h.form, QStringLiteral("grid-scrolled"));
    }

    void wheelNotchScrollsTwoRows()
    {
        Hosted h(QSize(500, 300));
        h.fill({1500}, 60);
        h.relayout();
        QCOMPARE(h.g->TopRow(), 1);
        QWheelEvent notch(QPointF(50, 50), h.g->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(h.g->viewport(), &notch);
        QCOMPARE(h.g->TopRow(), 3);
        QVERIFY(child<QScrollBar>(h.grid, "vScroller")->value() > 0);

        // With a controller, the wheel scrolls its active list, wherever it turns.
        Hosted other(QSize(500, 300));
        other.fill({1500}, 60);
        other.relayout();
        ListControllerDouble controller;
        controller.active = other.table;
        QApplication::sendEvent(h.g->viewport(), &notch);
        QCOMPARE(h.g->TopRow(), 3);
        QCOMPARE(other.g->TopRow(), 3);
    }

    void rowsEndAtTheBars_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("fieldWidth");
        QTest::addColumn<QString>("picture");
        // Four fields of 3000 twips pass the grid's width; four of 1200 fit.
        QTest::newRow("many rows, wide fields") << 60 << 3000 << QStringLiteral("grid-bars-many-wide");
        QTest::newRow("many rows, narrow fields") << 60 << 1200 << QStringLiteral("grid-bars-many-narrow");
        QTest::newRow("few rows, wide fields") << 3 << 3000 << QStringLiteral("grid-bars-few-wide");
        QTest::newRow("few rows, narrow fields") << 3 << 1200 << QStringLiteral("grid-bars-few-narrow");
    }

    // The cells end at the own bars: the row that does not fit is cut at the horizontal bar,
    // and nothing of it shows under the bar or in the margin below it; the columns end at the
    // vertical bar. Scrolled to the end, the last row and the last field show whole.
    void rowsEndAtTheBars()
    {
        QFETCH(int, rows);
        QFETCH(int, fieldWidth);
        QFETCH(QString, picture);
        // A height at which the last row in view does not fit whole.
        Hosted h(QSize(600, 331));
        h.fill({fieldWidth, fieldWidth, fieldWidth, fieldWidth}, rows);
        h.relayout();
        QScrollBar *hBar = child<QScrollBar>(h.grid, "hScroller");
        QScrollBar *vBar = child<QScrollBar>(h.grid, "vScroller");
        QCOMPARE(hBar->isEnabled(), fieldWidth == 3000);
        QCOMPARE(vBar->isEnabled(), rows == 60);

        const QRect cells(h.g->viewport()->mapTo(h.grid, QPoint(0, 0)), h.g->viewport()->size());
        QVERIFY2(cells.bottom() < hBar->geometry().top(),
                 qPrintable(QStringLiteral("cells end at %1, the bar starts at %2").arg(cells.bottom()).arg(hBar->geometry().top())));
        QVERIFY(cells.right() < vBar->geometry().left());
        // The last row in view reaches past the cells' end: it is the one cut at the bar.
        if (rows == 60) {
            int last = 1;
            while (h.g->RowIsVisible(last + 1))
                ++last;
            const QRect cut = h.g->visualRect(h.g->gridModel()->index(last - 1, 0));
            QVERIFY2(cut.bottom() > cells.height() - 1, qPrintable(QString::number(last)));
        }

        // Below the bar, down to the grid's frame, only the colour of the empty area.
        const QImage image = h.form.grab().toImage();
        const QPoint gridOnForm = h.g->mapTo(&h.form, QPoint(0, 0));
        const QRect barOnForm(hBar->mapTo(&h.form, QPoint(0, 0)), hBar->size());
        const int gridBottom = gridOnForm.y() + h.g->height() - 1 - h.g->frameWidth();
        for (int y = barOnForm.bottom() + 1; y <= gridBottom; ++y) {
            for (int x = barOnForm.left(); x <= barOnForm.right(); x += 7)
                QVERIFY2(QvTest::nearColour(image.pixelColor(x, y), QColor(240, 240, 240), 4),
                         qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
        snap(&h.form, picture);

        // Scrolled to the end by the own bars: the last row and the last field show whole.
        if (vBar->isEnabled()) {
            vBar->setValue(vBar->maximum());
            const QRect last = h.g->visualRect(h.g->gridModel()->index(rows - 1, 0));
            QVERIFY(last.top() >= 0);
            QVERIFY2(last.bottom() <= h.g->viewport()->height() - 1,
                     qPrintable(QStringLiteral("%1 > %2").arg(last.bottom()).arg(h.g->viewport()->height() - 1)));
        }
        if (hBar->isEnabled()) {
            hBar->setValue(hBar->maximum());
            const QRect lastField = h.g->visualRect(h.g->gridModel()->index(0, 3));
            QVERIFY(lastField.left() >= 0);
            QVERIFY(lastField.right() <= h.g->viewport()->width() - 1);
        }
        if (vBar->isEnabled() || hBar->isEnabled())
            snap(&h.form, picture + QStringLiteral("-end"));
    }

    void fillerReachesTheRightEdge()
    {
        Hosted h(QSize(600, 300));
        h.fill({1500, 1500}, 3);
        h.relayout();
        QScrollBar *hBar = child<QScrollBar>(h.grid, "hScroller");
        const int W = h.g->Width() - child<QScrollBar>(h.grid, "vScroller")->width() * 15 - 60;
        QVERIFY(!hBar->isEnabled());
        QVERIFY(std::abs(h.g->ColPos(2) + h.g->ColWidth(2) - W) <= 15);
        snap(&h.form, QStringLiteral("grid-filler"));

        // Fields wider than the grid: the bar works and the filler has no width.
        h.fill({3000, 3000, 3000, 3000}, 3);
        h.relayout();
        QVERIFY(hBar->isEnabled());
        QCOMPARE(h.g->ColWidth(4), 0);
        hBar->setValue(hBar->maximum());
        QVERIFY(h.g->LeftCol() > 0);
        QCOMPARE(hBar->value(), hBar->maximum());
        hBar->setValue(0);
        QCOMPARE(h.g->LeftCol(), 0);
    }

    // ---- hosts ---------------------------------------------------------------------------

    void gridFindsItsForm()
    {
        Hosted h;
        QCOMPARE(FindFormOfGrid(h.grid), static_cast<RecordListForm *>(&h.form));
        QVERIFY(!FindDataWindowOfGrid(h.grid));
        h.form.recordWindow = true;
        h.form.title = QStringLiteral("Ann Archer");
        RecordListWindow *window = FindDataWindowOfGrid(h.grid);
        QVERIFY(window);
        QCOMPARE(window->shortTitle(), QStringLiteral("Ann Archer"));
        ucDataGrid loose;
        QVERIFY(!FindFormOfGrid(&loose));
        QVERIFY(!FindDataWindowOfGrid(&loose));
    }

    void killReleasesTheGrid()
    {
        Hosted h;
        h.grid->xFilterObjectRowID = 4;
        h.grid->Kill();
        QVERIFY(!h.grid->refGridControl);
        QVERIFY(!h.grid->refNewSubRecButton);
        QVERIFY(!h.grid->targetTable);
        QVERIFY(h.grid->displayedColumns.isEmpty());
        QVERIFY(!h.grid->isEnabled());
    }
};

QV_TEST_MAIN(RecordsGridTest)

#include "tst_records_grid.moc"
