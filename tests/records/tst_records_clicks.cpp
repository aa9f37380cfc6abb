/*
 * Checks what mouse actions on the record grid mean, at two levels. Table-driven tests feed
 * positions straight into the GridClickRules and GridHeaderRules functions, while the grid tests
 * send mouse events to a real ucDataTable panel over a newly built contacts database. A grid test
 * follows a fixed order: build the ContactsFixture, alter its rows with exec, create the
 * ListControllerDouble, then create a Hosted, whose constructor loads the grid and so must come
 * after the data changes. Results are read from what the controller double recorded and from the
 * grid's own rows, widths and cursors.
 */
#include "ContactsFixture.h"
#include "ListTestSession.h"
#include "RecordListHost.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/OneTimeTip.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/query/QueryResultCache.h"
#include "data/query/dbView.h"
#include "data/query/vwColumn.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/GridClickRules.h"
#include "records/lists/GridHeaderRules.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QTest>

using Opening = GridClickRules::Opening;
// Registers the type with Qt's meta-object system, so that a pointer position can be a column of a
// test data table and be read back with QFETCH.
Q_DECLARE_METATYPE(GridClickRules::Pointer)
using SortKeys = QList<GridHeaderRules::SortKey>;
// The alias gives the key list one name, shared by this registration, the addColumn calls and the
// QFETCH of the sortedByHeader test.
Q_DECLARE_METATYPE(SortKeys)

// What a click on the record grid means: the rules by table, and the real grid over a database
// driven by mouse events on its cells and buttons, on both engines.
class RecordsClicksTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Filled by startListTestSession in initTestCase; BUILD passes it on for each database it
    // builds, so no grid test can run before it is set.
    QString m_dataRoot;

    // Rows 1 and 2 of 350 twips under a header of 350; the last row visible unless said.
    static GridClickRules::Pointer pointer(int row, int col, double x, double y, int rows = 3, bool lastVisible = true)
    {
        // With the default three rows the header covers y 0 to 350, row 1 covers 350 to 700 and
        // row 2 covers 700 to 1050. The row and y are given separately, so a case can name row 2
        // while its y lies below the rows.
        GridClickRules::Pointer p;
        p.mouseRow = row;
        p.mouseCol = col;
        p.rows = rows;
        // Columns 0 to 2 hold data and column 3 is the filler, which the rules treat apart.
        p.cols = 4;
        p.lastRowVisible = lastVisible;
        // The header counts as a row here: 3 rows give 1050, and a header alone gives 350.
        p.lastRowBottom = 350 * rows;
        p.x = x;
        p.y = y;
        return p;
    }

    // The pointer moved over the widget to the point, no button held (or the left one).
    static void moveTo(QWidget *widget, QPoint point, bool leftHeld = false)
    {
        // A move is not caused by a button, so the first button argument stays NoButton; a drag
        // shows only in the second one, the set of buttons held.
        QMouseEvent move(QEvent::MouseMove, QPointF(point), widget->mapToGlobal(QPointF(point)), Qt::NoButton,
                         leftHeld ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent hands the event directly to this widget and returns once it is handled, so a
        // cursor or width can be checked on the next line.
        QApplication::sendEvent(widget, &move);
    }
    // A double-click as the window system delivers it: a click, then the second press as a
    // double-click and its release.
    static void doubleClick(QWidget *widget, QPoint point)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    }

    static void snap(QWidget *widget, const QString &name)
    {
        // The folder lies next to the one that holds the test program, and it is created here
        // because saving an image does not create missing folders.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/records");
        QDir().mkpath(folder);
        // On failure QVERIFY returns from this helper, not from its caller: the test is marked as
        // failed but carries on with its next step.
        QVERIFY(widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // A host form with a panel that lists the first three contacts in their default view.
    struct Hosted {
        // The form is the parent of the panel and deletes it, so the three pointers below own
        // nothing and are valid only as long as this struct lives.
        RecordListHost form;
        ucDataTable *table = nullptr;
        ucDataGrid *grid = nullptr;
        FlexGrid *g = nullptr;

        // Placement 2 lists a company's staff through a menu; any other value lists the contacts
        // catalog, with 7 passed on as a constant. In both cases the target is set before
        // initializeItemView, and the reload comes last because it needs the target, the view and
        // the filter.
        explicit Hosted(ContactsFixture &f, int placement = 7)
        {
            form.resize(QSize(900, 300));
            table = new ucDataTable(&form);
            table->setGeometry(0, 0, 900, 300);
            grid = table->ucGridObject();
            g = grid->refGridControl;
            form.show();
            if (placement == 2) {
                // The staff of company 2.
                grid->targetMenu = f.staffMenu();
                grid->initializeItemView(2, 2);
                // Must be set before the reload below, which uses it to limit the rows to company
                // 2.
                grid->xFilterObjectRowID = 2;
            } else {
                grid->targetTable = f.catalog(QStringLiteral("KT_Contacts"));
                grid->initializeItemView(2, 7, f.contactsView());
            }
            grid->ReloadDataGridContent();
        }

        // Each field's column carries the field ID as its ColData, so a test finds a column by
        // field and does not depend on the view's column order. The result is -1 when the view
        // does not show the field.
        int columnOf(int fieldID) const
        {
            for (int c = 0; c < g->Cols(); ++c) {
                if (g->ColData(c).toInt() == fieldID)
                    return c;
            }
            return -1;
        }
        // A point in the viewport: dx pixels right of the cell's left edge, in its middle.
        QPoint cellPoint(int row, int col, int dx) const
        {
            // FlexGrid counts the header as row 0, while the model counts data rows only: grid row
            // 2 is model row 1. Columns have the same number in both. The rectangle is in viewport
            // coordinates, so clicks at this point go to the viewport, not to the grid.
            const QRect cell = g->visualRect(g->model()->index(row - 1, col));
            return QPoint(cell.left() + dx, cell.center().y());
        }
    };

    static bool exec(const QString &sql)
    {
        // Runs on the current connection, the one the fixture has just built. A failure is logged
        // with its statement and returned as false, so that the caller's QVERIFY stops the test.
        const SqlResult result = currentConnection().Execute(sql);
        if (!result.ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(result.errorText));
        return result.ok;
    }

// A macro and not a function, because QVERIFY leaves the function it stands in: from a helper it
// would return to the test, which would then run on without a database. The do-while makes the
// whole a single statement. The PostgreSQL requirement applies to that engine's rows alone.
#define BUILD(fixture, engine)                                                                     \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(fixture.build(engine, m_dataRoot));                                                \
    } while (false)

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startListTestSession(m_root, &m_dataRoot));
    }

    void init()
    {
        // Qt Test calls init before each test function and again for each of its data rows. Those
        // rows build new databases with the same tables, so a result cached for one must not
        // answer the same query in the next.
        QueryResultCache::clear();
        resetOneTimeTipState();
    }

    // ---- the rules ---------------------------------------------------------------------------

    void linkText_data()
    {
        QTest::addColumn<GridClickRules::Pointer>("p");
        QTest::addColumn<bool>("relationship");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("over");
        // Column 1 starts at 1000; "Acme" is 400 wide: its text ends at 1445.
        QTest::newRow("on the text") << pointer(1, 1, 1200, 500) << true << "Acme" << true;
        // This row and the next pin the end of the text: 1000 + 400 leaves 45 more twips that
        // still count, so 1444 is a hit and 1445 is already a miss.
        QTest::newRow("just left of its end") << pointer(2, 1, 1444, 900) << true << "Acme" << true;
        QTest::newRow("right of the text") << pointer(1, 1, 1445, 500) << true << "Acme" << false;
        // The point is only 10 twips into the cell, where even a text of width 0 would have its
        // margin, so the miss must come from the blank text and not from the distance.
        QTest::newRow("an empty cell") << pointer(1, 1, 1010, 500) << true << "  " << false;
        QTest::newRow("another data type") << pointer(1, 1, 1200, 500) << false << "Acme" << false;
        QTest::newRow("the header") << pointer(0, 1, 1200, 100) << true << "Acme" << false;
        QTest::newRow("the filler column") << pointer(1, 3, 1200, 500) << true << "Acme" << false;
        QTest::newRow("no data rows") << pointer(1, 1, 1200, 500, 1) << true << "Acme" << false;
        // Row 2 is reported, but y 1200 lies under its bottom at 1050.
        QTest::newRow("below the last row") << pointer(2, 1, 1200, 1200) << true << "Acme" << false;
        // The same point as above, now a hit: while the last row is out of view its bottom says
        // nothing about the pointer, so y is not compared with it.
        QTest::newRow("last row scrolled away") << pointer(2, 1, 1200, 1200, 3, false) << true << "Acme" << true;
    }

    void linkText()
    {
        QFETCH(GridClickRules::Pointer, p);
        QFETCH(bool, relationship);
        QFETCH(QString, text);
        GridClickRules::Cell cell;
        cell.relationship = relationship;
        cell.text = text;
        cell.colLeft = 1000;
        // Blanks alone count as no text, so the width handed to the rule agrees with the trimmed
        // text.
        cell.textWidth = text.trimmed().isEmpty() ? 0 : 400;
        QTEST(GridClickRules::isOverLinkText(p, cell), "over");
    }

    void doubleClickOpening_data()
    {
        QTest::addColumn<GridClickRules::Pointer>("p");
        QTest::addColumn<bool>("overLink");
        QTest::addColumn<int>("tableType");
        QTest::addColumn<int>("systemTable");   // 13 messages, 14 files, 0 neither
        QTest::addColumn<int>("opening");
        // A point inside row 1, whose y range is 350 to 700, shared by the cases that differ only
        // in the table or the link flag.
        const auto row = pointer(1, 0, 200, 500);
        QTest::newRow("user catalog") << row << false << 1 << 0 << int(Opening::RecordWindow);
        QTest::newRow("messages") << row << false << 3 << 13 << int(Opening::Message);
        QTest::newRow("files") << row << false << 3 << 14 << int(Opening::File);
        QTest::newRow("other system catalog") << row << false << 2 << 0 << int(Opening::Nothing);
        // The single click that starts a double-click already opens the link, so the double-click
        // must not open the row as well. The grid test linkClickOpensTheReferencedRecord shows the
        // two together.
        QTest::newRow("over a link's text") << row << true << 1 << 0 << int(Opening::Nothing);
        QTest::newRow("the header") << pointer(0, 0, 200, 100) << false << 1 << 0 << int(Opening::Nothing);
        QTest::newRow("below the rows") << pointer(2, 0, 200, 1100) << false << 1 << 0 << int(Opening::Nothing);
        QTest::newRow("no data rows") << pointer(0, 0, 200, 500, 1) << false << 1 << 0 << int(Opening::Nothing);
        // The bottom edge belongs to the row: 1050 opens the record, while 1100 two cases above
        // opens nothing.
        QTest::newRow("last row, last twip") << pointer(2, 0, 200, 1050) << false << 1 << 0 << int(Opening::RecordWindow);
        QTest::newRow("last row scrolled away") << pointer(2, 0, 200, 1100, 3, false) << false << 1 << 0
                                                << int(Opening::RecordWindow);
    }

    void doubleClickOpening()
    {
        QFETCH(GridClickRules::Pointer, p);
        QFETCH(bool, overLink);
        QFETCH(int, tableType);
        QFETCH(int, systemTable);
        // One number in the table becomes two flags here, so a case cannot claim both messages and
        // files; 0 leaves both false. The result is compared as an int because the column was
        // declared as one.
        QTEST(int(GridClickRules::doubleClickOpening(p, overLink, tableType, systemTable == 13, systemTable == 14)),
              "opening");
    }

    // A grid row stores its record ID as row data, negated while the row is marked. Both -17 and
    // 17 must therefore give record 17, and a row without data gives 0.
    void storedIdentifiers_data()
    {
        QTest::addColumn<QVariant>("rowData");
        QTest::addColumn<int>("recordID");
        QTest::newRow("plain") << QVariant(17) << 17;
        QTest::newRow("marked") << QVariant(-17) << 17;
        QTest::newRow("none") << QVariant() << 0;
    }

    void storedIdentifiers()
    {
        QFETCH(QVariant, rowData);
        QTEST(GridClickRules::recordIDOf(rowData), "recordID");
    }

    // The stored text of a relationship is read as a leading number: blanks around it are skipped
    // and anything after the digits is ignored, so "12abc" gives 12. Text without a number gives
    // 0, and so does 99999999999, which exceeds the largest 32-bit value of 2147483647 and must
    // not wrap into some other record's ID.
    void referencedIdentifier_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("referencedID");
        QTest::newRow("number") << "42" << 42;
        QTest::newRow("padded") << " 42 " << 42;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("text") << "abc" << 0;
        QTest::newRow("number then text") << "12abc" << 12;
        QTest::newRow("too large") << "99999999999" << 0;
    }

    void referencedIdentifier()
    {
        QFETCH(QString, stored);
        QTEST(GridClickRules::referencedIDOf(stored), "referencedID");
    }

    // ---- the grid ----------------------------------------------------------------------------

    void doubleClickOpensTheRow_data()
    {
        TestPg::addEngineRows();
    }

    // A double-click anywhere on a data row opens that row's record in a record window with the
    // panel as parent list, a marked row too; under the rows nothing opens.
    void doubleClickOpensTheRow()
    {
        QFETCH(QString, engine);
        // Declared before the controller and the panel, so it is destroyed after them; the panel
        // points to its tables and views until the end.
        ContactsFixture f;
        BUILD(f, engine);
        // Keeps contacts 1 to 3, which leaves empty space under the rows for the last part of the
        // test.
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID > 3")));
        ListControllerDouble controller;
        Hosted h(f);
        // Three contacts and the header row.
        QCOMPARE(h.g->Rows(), 4);
        const int nameCol = h.columnOf(f.fieldID(QStringLiteral("KT_Contacts.KC_Name")));
        const int cityCol = h.columnOf(f.fieldID(QStringLiteral("KT_Contacts.KC_City")));
        QVERIFY(nameCol >= 0 && cityCol >= 0);
        snap(&h.form, QStringLiteral("clicks_list"));

        doubleClick(h.g->viewport(), h.cellPoint(2, nameCol, 10));
        QCOMPARE(controller.opened.size(), 1);
        QCOMPARE(controller.opened.at(0).table, f.catalog(QStringLiteral("KT_Contacts")));
        // The row data may be negative for a marked row, so its absolute value is the record ID.
        QCOMPARE(controller.opened.at(0).rowID, std::abs(h.g->RowData(2).toInt()));
        QCOMPARE(controller.opened.at(0).task, 6);
        QCOMPARE(controller.opened.at(0).parentDT, h.table);
        QVERIFY(!controller.opened.at(0).modal);
        QVERIFY(!controller.opened.at(0).linkField);

        // Any column; a marked row counts like any other.
        h.g->setRowData(3, -h.g->RowData(3).toInt());
        doubleClick(h.g->viewport(), h.cellPoint(3, cityCol, 30));
        QCOMPARE(controller.opened.size(), 2);
        // The grid still holds the negated value, so negating it once more gives the ID expected
        // in the window: for row data of -3, record 3.
        QCOMPARE(controller.opened.at(1).rowID, -h.g->RowData(3).toInt());

        // The empty area under the rows.
        const QRect last = h.g->visualRect(h.g->model()->index(2, nameCol));
        // Ensures that the click 15 pixels under the last row still falls inside the viewport;
        // otherwise the test would pass without having hit the empty area.
        QVERIFY(last.bottom() + 20 < h.g->viewport()->height());
        doubleClick(h.g->viewport(), QPoint(last.left() + 10, last.bottom() + 15));
        QCOMPARE(controller.opened.size(), 2);
        // A single click opens nothing.
        QTest::mouseClick(h.g->viewport(), Qt::LeftButton, {}, h.cellPoint(1, nameCol, 10));
        QCOMPARE(controller.opened.size(), 2);
    }

    void linkClickOpensTheReferencedRecord_data()
    {
        TestPg::addEngineRows();
    }

    // A click on the underlined text of a relationship cell opens the referenced record; right
    // of the text, and a double-click on the text, open nothing more.
    void linkClickOpensTheReferencedRecord()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID > 3")));
        ListControllerDouble controller;
        Hosted h(f);
        const int companyCol = h.columnOf(f.fieldID(QStringLiteral("KT_Contacts.KC_Company")));
        QVERIFY(companyCol >= 0);
        // Only the company column is wide enough to click beside its text.
        for (int c = 0; c < h.g->Cols() - 1; ++c)
            h.g->setColWidth(c, c == companyCol ? 3000 : 300);
        // The clicks need the column on screen, and the underline is the grid's sign that the cell
        // is a link.
        QVERIFY(h.g->ColIsVisible(companyCol));
        QVERIFY(h.g->CellFontUnderline(1, companyCol));
        const int rowID = std::abs(h.g->RowData(1).toInt());
        // The expected company follows from the contact's ID: contact 1 refers to company 2,
        // contact 3 to company 4, and contact 5 would start again at 1.
        const int companyID = 1 + rowID % 5;
        QVERIFY(!h.g->TextMatrix(1, companyCol).isEmpty());

        // Six pixels are 90 twips at 15 twips to the pixel, which is on the text, since the cell
        // is checked above to be non-empty.
        QTest::mouseClick(h.g->viewport(), Qt::LeftButton, {}, h.cellPoint(1, companyCol, 6));
        QCOMPARE(controller.opened.size(), 1);
        QCOMPARE(controller.opened.at(0).table, f.catalog(QStringLiteral("KT_Companies")));
        QCOMPARE(controller.opened.at(0).rowID, companyID);
        QCOMPARE(controller.opened.at(0).task, 6);
        // The company is not a row of this list, so its window gets no parent panel, unlike a
        // record opened by a double-click on its row.
        QVERIFY(!controller.opened.at(0).parentDT);
        QCOMPARE(h.g->cursor().shape(), Qt::ArrowCursor);

        // Beside the text: the row is selected, nothing opens.
        QTest::mouseClick(h.g->viewport(), Qt::LeftButton, {}, h.cellPoint(2, companyCol, 190));
        QCOMPARE(controller.opened.size(), 1);
        QCOMPARE(h.g->Row(), 2);

        // A double-click on the text opens the referenced record once, not the row's record.
        doubleClick(h.g->viewport(), h.cellPoint(1, companyCol, 6));
        // One opening from the first click and one from this double-click: its leading click opens
        // the link and the double-click event adds nothing.
        QCOMPARE(controller.opened.size(), 2);
        for (const auto &o : controller.opened)
            QCOMPARE(o.table, f.catalog(QStringLiteral("KT_Companies")));
        // Beside the text a double-click opens the row's record.
        doubleClick(h.g->viewport(), h.cellPoint(2, companyCol, 190));
        QCOMPARE(controller.opened.last().table, f.catalog(QStringLiteral("KT_Contacts")));
        QCOMPARE(controller.opened.last().rowID, std::abs(h.g->RowData(2).toInt()));
    }

    void rightButtonAndActionButton_data()
    {
        TestPg::addEngineRows();
    }

    // The right button and the action button pop up the context menu; the click that follows
    // the right button neither opens a link nor is lost for the next left click. Shift+Ctrl on
    // the action button reports an error and shows no menu. The sub-record buttons pass their
    // clicks to the command controller.
    void rightButtonAndActionButton()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID > 3")));
        ListControllerDouble controller;
        Hosted h(f);
        const int companyCol = h.columnOf(f.fieldID(QStringLiteral("KT_Contacts.KC_Company")));
        // The loop stops before the last column, the filler, which takes what room is left.
        for (int c = 0; c < h.g->Cols() - 1; ++c)
            h.g->setColWidth(c, c == companyCol ? 3000 : 300);

        QTest::mouseClick(h.g->viewport(), Qt::RightButton, {}, h.cellPoint(1, companyCol, 6));
        QCOMPARE(controller.commands, QStringList{"menu"});
        QVERIFY(controller.opened.isEmpty());
        // The same point as the right click. Were the state of the right button kept, this click
        // would be swallowed and no record opened.
        QTest::mouseClick(h.g->viewport(), Qt::LeftButton, {}, h.cellPoint(1, companyCol, 6));
        QCOMPARE(controller.opened.size(), 1);

        auto *action = h.grid->findChild<QPushButton *>(QStringLiteral("cmdShowPopupMenu"));
        QVERIFY(action);
        action->click();
        QCOMPARE(controller.commands, QStringList({"menu", "menu"}));
        std::vector<int> errors;
        // Collects only the error numbers, so the wording of the message is free to change.
        setTraceReporter([&errors](int, int errNo, int, const QString &, const QString &) { errors.push_back(errNo); });
        // The hook answers true for whichever key is asked about, so Shift and Ctrl both appear to
        // be held.
        setKeyPressedHook([](int) { return true; });
        action->click();
        // Hook and reporter are global and the reporter refers to the local vector, so both are
        // reset before the comparisons: a failing QCOMPARE returns at once and would leave them
        // installed.
        setKeyPressedHook({});
        setTraceReporter({});
        QCOMPARE(controller.commands.size(), 2);
        QCOMPARE(errors, std::vector<int>{11});

        // A second panel that reports to the same controller double, so its commands are appended
        // to the two menus already recorded.
        Hosted staff(f, 2);
        // The header and one contact: of contacts 1 to 3, only contact 1 belongs to company 2, by
        // 1 + 1 % 5.
        QCOMPARE(staff.g->Rows(), 2);
        snap(&staff.form, QStringLiteral("clicks_staff"));
        auto *newSub = staff.grid->findChild<QPushButton *>(QStringLiteral("cmdNewSubRecord"));
        auto *insertSub = staff.grid->findChild<QPushButton *>(QStringLiteral("cmdInsertSubRecord"));
        // click() works on a hidden button too, so visibility has to be checked separately.
        QVERIFY(newSub && insertSub && newSub->isVisible() && insertSub->isVisible());
        newSub->click();
        insertSub->click();
        QCOMPARE(controller.commands, QStringList({"menu", "menu", "new", "insert"}));
    }
    // ---- the header rules ------------------------------------------------------------------------

    void headerShape_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("colLeft");
        QTest::addColumn<int>("colWidth");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("shape");
        // Four columns, the last the filler.
        QTest::newRow("near a left border") << 1 << 1000 << 1000 << 1040.0 << int(GridHeaderRules::Sizing);
        QTest::newRow("inside") << 1 << 1000 << 1000 << 1060.0 << int(GridHeaderRules::Hand);
        QTest::newRow("near a right border") << 1 << 1000 << 1000 << 1960.0 << int(GridHeaderRules::Sizing);
        // There is no column to the left of this border that could be resized, so the header keeps
        // the hand, although the point is only 20 twips from it.
        QTest::newRow("the grid's left edge") << 0 << 0 << 1000 << 20.0 << int(GridHeaderRules::Hand);
        // The filler's left border is also the right border of the last field's column, so it can
        // be dragged even when the filler has no width. Further right there is neither a border
        // nor a field, hence the arrow.
        QTest::newRow("the filler's left border") << 3 << 3000 << 0 << 3020.0 << int(GridHeaderRules::Sizing);
        QTest::newRow("right of the filler") << 3 << 3000 << 0 << 3100.0 << int(GridHeaderRules::Arrow);
    }

    void headerShape()
    {
        QFETCH(int, col);
        QFETCH(int, colLeft);
        QFETCH(int, colWidth);
        QFETCH(double, x);
        QTEST(int(GridHeaderRules::headerShape(col, 4, colLeft, colWidth, x)), "shape");
    }

    void borderArithmetic()
    {
        // The column to resize is the one on the left of the border. At 2100 the pointer is near
        // column 2's left border at 2000, so column 1 is resized; at 2600 it is nearer to the
        // right border at 3000, so column 2 is.
        QCOMPARE(GridHeaderRules::dividerColumn(2, 2000, 1000, 2100), 1);
        QCOMPARE(GridHeaderRules::dividerColumn(2, 2000, 1000, 2600), 2);
        // Left of the first column there is nothing to resize, which is reported as -1.
        QCOMPARE(GridHeaderRules::dividerColumn(0, 0, 1000, 20), -1);
        // The width is the pointer's x minus the column's left edge. Dragging past that edge, 900
        // - 1000, gives 1 and not a negative width; 1500.4 - 1000 is cut to whole twips.
        QCOMPARE(GridHeaderRules::draggedWidth(900, 1000), 1);
        QCOMPARE(GridHeaderRules::draggedWidth(1500.4, 1000), 500);
        // The arguments are the row and column clicked, then the number of rows and columns,
        // header and filler included.
        QVERIFY(GridHeaderRules::headerClickSorts(0, 1, 3, 4));
        QVERIFY(!GridHeaderRules::headerClickSorts(0, 3, 3, 4));   // the filler
        QVERIFY(!GridHeaderRules::headerClickSorts(0, 1, 1, 4));   // no data rows
        QVERIFY(!GridHeaderRules::headerClickSorts(1, 1, 3, 4));   // a data row
    }

    void sortedByHeader_data()
    {
        QTest::addColumn<SortKeys>("keys");
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("date");
        QTest::addColumn<SortKeys>("expected");
        using K = GridHeaderRules::SortKey;
        // A key is a field ID with a direction, 1 for ascending and -1 for descending. Clicking
        // the field that already leads flips its direction and leaves the other keys alone.
        QTest::newRow("first key reverses") << SortKeys{K{1, 1}, K{2, 1}} << 1 << false << SortKeys{K{1, -1}, K{2, 1}};
        QTest::newRow("first date key reverses") << SortKeys{K{1, -1}} << 1 << true << SortKeys{K{1, 1}};
        // A field that moves to the front loses its old direction: key 3 was descending and starts
        // again ascending, while keys 1 and 2 keep their order behind it.
        QTest::newRow("third moves to the front") << SortKeys{K{1, 1}, K{2, 1}, K{3, -1}} << 3 << false
                                                  << SortKeys{K{3, 1}, K{1, 1}, K{2, 1}};
        QTest::newRow("a date starts descending") << SortKeys{K{1, 1}} << 4 << true << SortKeys{K{4, -1}, K{1, 1}};
        QTest::newRow("empty list") << SortKeys{} << 4 << false << SortKeys{K{4, 1}};
        // The list holds at most five keys, so the new one pushes out the last, key 5.
        QTest::newRow("five stay") << SortKeys{K{1, 1}, K{2, 1}, K{3, 1}, K{4, 1}, K{5, 1}} << 6 << false
                                   << SortKeys{K{6, 1}, K{1, 1}, K{2, 1}, K{3, 1}, K{4, 1}};
    }

    void sortedByHeader()
    {
        QFETCH(SortKeys, keys);
        QFETCH(int, field);
        QFETCH(bool, date);
        QTEST(GridHeaderRules::sortedByHeader(keys, field, date), "expected");
    }

    void headerSortsAndSizes_data()
    {
        TestPg::addEngineRows();
    }

    // A click on a header sorts by its field, a second reverses; dragging a border sets the
    // width, a double-click on it fits the column.
    void headerSortsAndSizes()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID > 3")));
        ListControllerDouble controller;
        Hosted h(f);
        QHeaderView *header = h.g->horizontalHeader();
        const int ageCol = h.columnOf(f.fieldID(QStringLiteral("KT_Contacts.KC_Age")));
        const int cityCol = h.columnOf(f.fieldID(QStringLiteral("KT_Contacts.KC_City")));
        auto ids = [&h] {
            QList<int> list;
            for (int r = 1; r < h.g->Rows(); ++r)
                list << std::abs(h.g->RowData(r).toInt());
            return list;
        };
        // Positions are read from the header at each call, so the point stays right after a reload
        // or a change of width.
        auto middleOf = [header](int col) {
            return QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        };
        auto rightBorderOf = [header](int col) {
            // The last pixel inside the column, close enough to its right border for the header to
            // treat it as sizing.
            return QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) - 1, header->height() / 2);
        };

        // Ages 21, 22, 23 for contacts 1, 2, 3.
        moveTo(header, middleOf(ageCol));
        QCOMPARE(header->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(header, Qt::LeftButton, {}, middleOf(ageCol));
        // This could also be the order in which the rows were loaded, so it is the reversal after
        // the second click that proves the sort.
        QCOMPARE(ids(), (QList<int>{1, 2, 3}));
        QTest::mouseClick(header, Qt::LeftButton, {}, middleOf(ageCol));
        QCOMPARE(ids(), (QList<int>{3, 2, 1}));
        QVERIFY(controller.opened.isEmpty());

        // A border dragged 40 pixels to the right.
        const int before = h.g->ColWidth(cityCol);
        // Taken once and kept: press, move and release must all be measured from the place where
        // the drag began, even if the border moves.
        const QPoint border = rightBorderOf(cityCol);
        moveTo(header, border);
        QCOMPARE(header->cursor().shape(), Qt::SplitHCursor);
        QTest::mousePress(header, Qt::LeftButton, {}, border);
        // The marker is a child of the panel, visible from the press until the release.
        auto *marker = h.grid->findChild<QFrame *>(QStringLiteral("picDragger"));
        QVERIFY(marker && marker->isVisible());
        // The held left button makes this a drag; a plain move would only update the cursor.
        moveTo(header, border + QPoint(40, 0), true);
        snap(&h.form, QStringLiteral("clicks_border_drag"));
        QTest::mouseRelease(header, Qt::LeftButton, {}, border + QPoint(40, 0));
        QVERIFY(!marker->isVisible());
        // Widths are in twips: 40 pixels are 600 twips, and 30 twips allow for two pixels of
        // rounding.
        QVERIFY(qAbs(h.g->ColWidth(cityCol) - (before + 40 * 15)) <= 30);
        QCOMPARE(ids(), (QList<int>{3, 2, 1}));   // the drag sorted nothing

        // A double-click on the border fits the column to its texts.
        h.g->setColWidth(cityCol, 4000);
        // The new width has moved the border, so the earlier point no longer lies on it.
        const QPoint wide = rightBorderOf(cityCol);
        moveTo(header, wide);
        doubleClick(header, wide);
        // The width must shrink from 4000 to about the length of the city names; the lower bound
        // catches a column that has collapsed.
        QVERIFY(h.g->ColWidth(cityCol) < 2000);
        QVERIFY(h.g->ColWidth(cityCol) > 300);
        QCOMPARE(ids(), (QList<int>{3, 2, 1}));
        snap(&h.form, QStringLiteral("clicks_fitted"));
    }

    // The same through the window, as the window system delivers the mouse: to the widget under
    // the pointer, which is the header's viewport, not the header.
    void headerThroughTheWindow()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts WHERE ID > 3")));
        ListControllerDouble controller;
        Hosted h(f);
        // Mouse events sent to a window need it to exist and be on screen; windowHandle is read
        // after that.
        QVERIFY(QTest::qWaitForWindowExposed(&h.form));
        QWindow *window = h.form.windowHandle();
        QHeaderView *header = h.g->horizontalHeader();
        const int ageCol = h.columnOf(f.fieldID(QStringLiteral("KT_Contacts.KC_Age")));
        const int cityCol = h.columnOf(f.fieldID(QStringLiteral("KT_Contacts.KC_City")));
        // The form is the top-level widget, so a point in the form's coordinates is also a point
        // in the window's.
        auto inWindow = [&h, header](int col, int dx) {
            return header->viewport()->mapTo(&h.form, QPoint(header->sectionViewportPosition(col) + dx,
                                                             header->viewport()->height() / 2));
        };
        auto ids = [&h] {
            QList<int> list;
            for (int r = 1; r < h.g->Rows(); ++r)
                list << std::abs(h.g->RowData(r).toInt());
            return list;
        };
        const QPoint age = inWindow(ageCol, header->sectionSize(ageCol) / 2);
        // Confirms that the pointer meets the header's viewport, so the events below do take the
        // route this test is about.
        QCOMPARE(h.form.childAt(age), header->viewport());
        QTest::mouseMove(window, age);
        QTest::mouseClick(window, Qt::LeftButton, {}, age);
        QCOMPARE(ids(), (QList<int>{1, 2, 3}));
        QTest::mouseClick(window, Qt::LeftButton, {}, age);
        QCOMPARE(ids(), (QList<int>{3, 2, 1}));

        const int before = h.g->ColWidth(cityCol);
        const QPoint border = inWindow(cityCol, header->sectionSize(cityCol) - 1);
        QTest::mouseMove(window, border);
        QCOMPARE(header->viewport()->cursor().shape(), Qt::SplitHCursor);
        QTest::mousePress(window, Qt::LeftButton, {}, border);
        // Moves in steps of ten pixels, as a hand would, so the drag has to follow several moves
        // and not a single jump.
        for (int dx = 10; dx <= 40; dx += 10)
            QTest::mouseMove(window, border + QPoint(dx, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, border + QPoint(40, 0));
        QVERIFY2(qAbs(h.g->ColWidth(cityCol) - (before + 40 * 15)) <= 30,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(h.g->ColWidth(cityCol))));
        QCOMPARE(ids(), (QList<int>{3, 2, 1}));
    }

    void headerClicks_data()
    {
        QTest::addColumn<QString>("field");      // the header clicked; "filler" right of the fields
        QTest::addColumn<int>("dataType");       // 0: the field's own
        QTest::addColumn<bool>("emptyGrid");
        QTest::addColumn<QList<int>>("directions");   // after each click; empty: no sort, no reload
        QTest::newRow("a date: descending, then ascending") << "KC_Birthday" << 0 << false << QList<int>{-1, 1};
        QTest::newRow("a date and time starts descending") << "KC_Met" << 0 << false << QList<int>{-1};
        // The override turns the age into a time of day, which starts ascending, unlike a date or
        // a date with time.
        QTest::newRow("a time starts ascending") << "KC_Age" << 21 << false << QList<int>{1, -1};
        QTest::newRow("a number starts ascending") << "KC_Age" << 0 << false << QList<int>{1};
        QTest::newRow("the filler") << "filler" << 0 << false << QList<int>{};
        QTest::newRow("an empty grid's header") << "KC_Birthday" << 0 << true << QList<int>{};
    }

    // Clicks on the real header of page 2: a field's first click sorts by its type's starting
    // direction, the next reverses it; the page stays, and the saved view keeps its sort keys
    // and widths. The filler and an empty grid's header neither sort nor reload.
    void headerClicks()
    {
        QFETCH(QString, field);
        QFETCH(int, dataType);
        QFETCH(bool, emptyGrid);
        QFETCH(QList<int>, directions);
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        // Done before the panel is created, so the grid loads without rows.
        if (emptyGrid)
            QVERIFY(exec(QStringLiteral("DELETE FROM KT_Contacts")));
        ListControllerDouble controller;
        Hosted h(f);
        controller.active = h.table;
        dbView *view = f.contactsView();
        // Sort keys and widths joined into one text as the database holds them, to be compared
        // with the same query after the clicks.
        const QString savedView = CatalogBuilder::value(
            QStringLiteral("SELECT sortColumnList || '|' || colWidthList FROM KS_sysViews WHERE ID = %1").arg(view->ID));
        QVERIFY(!savedView.isEmpty());
        const int viewKeys = view->sortvwColumnsByID.Count();
        // Starting from page 2 exposes a sort that falls back to page 1. An empty grid has no
        // second page.
        if (!emptyGrid) {
            auto *next = h.grid->findChild<QPushButton *>(QStringLiteral("cmdNextPage"));
            next->click();
            QCOMPARE(h.grid->pageShown(), 2);
        }
        // Narrow columns leave room for the filler.
        for (int c = 0; c < h.g->Cols() - 1; ++c)
            h.g->setColWidth(c, 500);
        QHeaderView *header = h.g->horizontalHeader();
        const QString column = QStringLiteral("KT_Contacts.") + field;
        dbColumn *sorted = field == QLatin1String("filler") ? nullptr : f.field(column);
        const int col = sorted ? h.columnOf(sorted->ID) : h.g->Cols() - 1;
        QVERIFY(col >= 0);
        const int savedType = sorted ? sorted->dataType : 0;
        // Only the field's declared type changes and the stored numbers stay as they are, so the
        // order can still be checked against them. The real type is put back after the clicks.
        if (sorted && dataType > 0)
            sorted->dataType = dataType;
        // The filler is the last column and reaches the header's right end, so a point ten pixels
        // from that end hits it.
        const QPoint at = sorted ? QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                                          header->height() / 2)
                                 : QPoint(header->width() - 10, header->height() / 2);
        // At 500 twips a section is about 33 pixels wide, so its middle is some 250 twips from
        // either border, well clear of where a click would mean sizing.
        QVERIFY(!sorted || header->sectionSize(col) > 20);
        const QList<int> before = [&h] {
            QList<int> list;
            for (int r = 1; r < h.g->Rows(); ++r)
                list << std::abs(h.g->RowData(r).toInt());
            return list;
        }();

        // Where nothing may happen it still clicks twice, since a second click could act even if
        // the first did not.
        const int clicks = directions.isEmpty() ? 2 : int(directions.size());
        for (int i = 0; i < clicks; ++i) {
            // A reload writes the status text anew.
            const int statuses = int(h.form.statusTexts.size());
            moveTo(header, at);
            QTest::mouseClick(header, Qt::LeftButton, {}, at);
            // The status list must grow exactly when a sort is expected, so this also catches a
            // reload that leaves the rows as they were.
            QCOMPARE(int(h.form.statusTexts.size()) > statuses, !directions.isEmpty());
            QList<int> ids;
            for (int r = 1; r < h.g->Rows(); ++r)
                ids << std::abs(h.g->RowData(r).toInt());
            if (directions.isEmpty()) {
                QCOMPARE(ids, before);
                continue;
            }
            QCOMPARE(h.grid->pageShown(), 2);
            // A full page of 100 records and the header.
            QCOMPARE(h.g->Rows(), 101);
            // The page's rows in the field's stored order, that direction.
            QStringList stored;
            // Values are read from the table by ID and not from the cells, whose text is formatted
            // for display.
            for (int id : ids)
                stored << CatalogBuilder::value(QStringLiteral("SELECT %1 FROM KT_Contacts WHERE ID = %2").arg(field).arg(id));
            for (int r = 1; r < stored.size(); ++r) {
                const qint64 a = stored.at(r - 1).toLongLong(), b = stored.at(r).toLongLong();
                // Neighbours may be equal, because many contacts can share a value.
                QVERIFY2(directions.at(i) > 0 ? a <= b : a >= b,
                         qPrintable(QStringLiteral("click %1, rows %2-%3: %4, %5").arg(i + 1).arg(r).arg(r + 1).arg(a).arg(b)));
            }
            // A page of equal values would pass the check above in either direction, so the first
            // and last must differ.
            QVERIFY(stored.first() != stored.last());
        }
        if (sorted)
            sorted->dataType = savedType;
        // The view is as it was saved.
        QCOMPARE(view->sortvwColumnsByID.Count(), viewKeys);
        QCOMPARE(CatalogBuilder::value(
                     QStringLiteral("SELECT sortColumnList || '|' || colWidthList FROM KS_sysViews WHERE ID = %1").arg(view->ID)),
                 savedView);
        // The grid's columns were narrowed to 500 above, yet the view's own columns must still
        // have their width of 1200.
        for (const vwColumn *shown : view->vwColumnsByID)
            QCOMPARE(shown->columnWidth, 1200);
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the code that moc
// generates for it has to be included here, after the class.
QV_TEST_MAIN(RecordsClicksTest)
#include "tst_records_clicks.moc"
