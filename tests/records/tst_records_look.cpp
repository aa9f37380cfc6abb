/*
 * Builds a contacts database for each test, shows it in a real ucDataGrid on a host form, and
 * checks the result both by reading cells from the FlexGrid and by probing pixels of a grabbed
 * picture. The order of calls is the same throughout: build the fixture, adjust its fields or
 * flags, set the grid's target, call initializeItemView, then ReloadDataGridContent. Row and
 * column lookups come after the load, because they search what the grid then holds. Two tests run
 * once per database engine, while the picture tests use sqlite. The query cache, the one-time tips
 * and the global configuration outlive a single test, so they are reset between tests or put back
 * by the test that changes them.
 */
#include "ContactsFixture.h"
#include "ListTestSession.h"
#include "PromptResponder.h"
#include "RecordListHost.h"
#include "TestMain.h"
#include "TestPg.h"
#include "WindowShots.h"

#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "common/OneTimeTip.h"
#include "common/TextMeasure.h"
#include "data/query/QueryResultCache.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"

#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

const QString C = QStringLiteral("KT_Contacts");

// Joins catalog and column into the full name the fixture looks fields up by: "KC_Age" becomes
// "KT_Contacts.KC_Age".
QString field(const char *column)
{
    return C + QLatin1Char('.') + QLatin1String(column);
}

using QvTest::holdsColour;
using QvTest::nearColour;

} // namespace

// How a record grid looks with a page of records: the cells by field right, number format and
// kind, stale computed results, the sub-record buttons of a data-menu list and the colours by
// the parent record's state; each state is saved as a picture and probed.
class RecordsLookTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Filled by startListTestSession in initTestCase and read by BUILD, so no fixture can be built
    // before the session has started.
    QString m_dataRoot;

    // The form is held by value and the table is created with it as parent, so the three raw
    // pointers are borrowed and must not be deleted here. Tests declare Hosted after the fixture,
    // which means the form is destroyed first, while the fixture's fields still exist.
    struct Hosted {
        RecordListHost form;
        ucDataTable *table = nullptr;
        ucDataGrid *grid = nullptr;
        FlexGrid *g = nullptr;

        explicit Hosted(QSize size = QSize(900, 420))
        {
            form.resize(size);
            table = new ucDataTable(&form);
            table->setGeometry(0, 0, size.width(), size.height());
            grid = table->ucGridObject();
            g = grid->refGridControl;
            // Children report isVisible() as true only when their window is shown, so the
            // visibility checks in the tests depend on this call.
            form.show();
        }

        // The column of a field in the grid; -1 when it is not shown.
        int column(const dbColumn *field) const { return int(grid->displayedColumns.indexOf(const_cast<dbColumn *>(field))); }
        // The first data row of a record; 0 when it is not shown.
        int row(int recordID) const
        {
            // Rows() counts the header as row 0, so data rows run from 1 to Rows() - 1.
            for (int r = 1; r < g->Rows(); ++r) {
                // The sign is dropped before comparing, so a row whose data is -10 is found for
                // record 10 as well.
                if (std::abs(g->RowData(r).toInt()) == recordID)
                    return r;
            }
            // Row 0 is the header and can't belong to a record, which lets callers test for a hit
            // with "> 0".
            return 0;
        }
        // Where a cell lies on the form.
        QRect cellRect(int row, int col) const
        {
            // The model has no header row, so grid row 1 is model row 0. visualRect answers in
            // viewport coordinates, and the next line moves them to the form's, which the probes
            // use as picture pixels.
            const QRect inView = g->visualRect(g->gridModel()->index(row - 1, col));
            return QRect(g->viewport()->mapTo(&form, inView.topLeft()), inView.size());
        }
    };

    // Finds a part by object name and type, and gives null when either differs. verifyParts looks
    // the names up as plain QWidget, so T must still be the part's real type.
    template <class T>
    static T *child(QWidget *parent, const char *name)
    {
        return parent->findChild<T *>(QLatin1String(name));
    }

    // Returns the image as grabbed, not read back from disk, so the probes work on exactly what
    // the widget painted.
    static QImage snap(QWidget *widget, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/records");
        // QImage::save doesn't create folders, so the whole path is made first; mkpath also
        // succeeds when it already exists.
        QDir().mkpath(folder);
        const QImage image = widget->grab().toImage();
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image;
    }

    // QVERIFY2 returns from this helper only. A missing part marks the test as failed, but the
    // calling test carries on with its next line.
    static void verifyParts(ucDataGrid *grid)
    {
        for (const char *name : {"gridControl", "lblCaption", "framNavigate", "cmdShowPopupMenu", "cmdNewSubRecord",
                                 "cmdInsertSubRecord", "cmbPages", "hScroller", "vScroller", "picMask"})
            QVERIFY2(grid->findChild<QWidget *>(QLatin1String(name)), name);
    }


// A macro and not a function, because QVERIFY leaves the function it stands in: a failed build
// must end the test itself. The do/while wrapper keeps it a single statement after an if.
#define BUILD(fixture, engine)                                                                     \
    do {                                                                                           \
        if (engine == QLatin1String("postgres"))                                                   \
            QV_REQUIRE_PG();                                                                       \
        QVERIFY(fixture.build(engine, m_dataRoot));                                                \
    } while (false)

    // The target is set before initializeItemView, which works from it; in dataMenuList the same
    // call derives table and column from a menu. Changes to field rights or catalog flags belong
    // before this helper, since it also loads the rows.
    static void showContacts(Hosted &h, ContactsFixture &f)
    {
        h.grid->targetTable = f.catalog(C);
        h.grid->initializeItemView(2, 7, f.contactsView());
        h.grid->ReloadDataGridContent();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startListTestSession(m_root, &m_dataRoot));
        // Texts such as "2,234.50" are compared literally, so the run starts from
        // default-constructed locale values.
        setLocaleValues(LocaleValues());
        for (const char *icon : {"dtmenu", "subdocument", "saved-document"})
            imgIconStore16px().setImage(QLatin1String(icon), QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
    }

    // Qt Test runs this before each test function and again for each data row. Without it, results
    // cached from an earlier database could answer the same statement, and a hint already offered
    // would not be offered again.
    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
    }

    // The rows supply the "engine" value that the test fetches and hands to BUILD.
    void cellsByRightAndKind_data()
    {
        TestPg::addEngineRows();
    }

    // A field readable only in own records stays empty in the others' rows and keeps its
    // column; numbers and dates stand right; relationship cells are links; the computed field
    // is evaluated for each row.
    void cellsByRightAndKind()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        dbColumn *salary = f.field(field("KC_Salary"));
        // Both rights are changed before the grid loads, so that the load applies them.
        salary->authOwner = 1;
        salary->authAnyUser = 0;
        Hosted h;
        showContacts(h, f);
        const int salaryCol = h.column(salary);
        // The right withholds values, not the column, so the field must still have a place in the
        // grid.
        QVERIFY(salaryCol >= 0);
        const int ann = h.row(10), bob = h.row(1);  // "Alice 01" and "bob 00": Ann's and Bob's
        QVERIFY(ann > 0 && bob > 0);
        QCOMPARE(h.g->TextMatrix(ann, salaryCol), QStringLiteral("2,234.50"));
        QCOMPARE(h.g->TextMatrix(bob, salaryCol), QString());
        QCOMPARE(h.g->TextMatrix(0, salaryCol), QStringLiteral("Salary"));

        const int nameCol = h.column(f.field(field("KC_Name")));
        QCOMPARE(h.g->TextMatrix(ann, nameCol), QStringLiteral("Alice 01"));
        QCOMPARE(h.g->CellAlignment(ann, nameCol), 1);
        for (const char *column : {"KC_Age", "KC_Salary", "KC_Birthday", "KC_Met", "KC_AgeNext"})
            QCOMPARE(h.g->CellAlignment(ann, h.column(f.field(field(column)))), 7);
        const int ageCol = h.column(f.field(field("KC_Age")));
        const int ageNextCol = h.column(f.field(field("KC_AgeNext")));
        // Compared with the age in the same row and not with a constant: a row showing 30 must
        // show 31 here.
        QCOMPARE(h.g->TextMatrix(ann, ageNextCol).toInt(), h.g->TextMatrix(ann, ageCol).toInt() + 1);
        QCOMPARE(h.g->TextMatrix(ann, h.column(f.field(field("KC_Category")))), QStringLiteral("Supplier"));

        const int companyCol = h.column(f.field(field("KC_Company")));
        QCOMPARE(h.g->TextMatrix(ann, companyCol), QStringLiteral("Acme"));
        QCOMPARE(h.g->CellForeColor(ann, companyCol), QColor(57, 96, 223));
        QVERIFY(h.g->CellFontUnderline(ann, companyCol));
        // The plain name cell is the counter-check that underlining is limited to links and not
        // set for the whole row.
        QVERIFY(!h.g->CellFontUnderline(ann, nameCol));
    }

    void staleComputedCells_data()
    {
        TestPg::addEngineRows();
    }

    // While the catalog waits for a recalculation, computed cells over related records show
    // their stored values in yellow and hint 4 is offered once; computed afresh they are white.
    void staleComputedCells()
    {
        QFETCH(QString, engine);
        ContactsFixture f;
        BUILD(f, engine);
        dbTable *contacts = f.catalog(C);
        QCOMPARE(contacts->setOptRecalcRequired(true), 1);
        // Must exist before the grid loads, because the hint is raised during the load and counted
        // afterwards through asked().
        PromptResponder prompts;
        Hosted h;
        showContacts(h, f);
        const int countCol = h.column(f.field(field("KC_CallCount")));
        const int first = h.row(1);
        QVERIFY(first > 0);
        QCOMPARE(h.g->CellBackColor(first, countCol), QColor(250, 250, 200));
        // The stored value is 0 although the contact has three calls; the fresh computation
        // further down gives 3. The difference shows which of the two the grid used.
        QCOMPARE(h.g->TextMatrix(first, countCol), QStringLiteral("0"));
        // An invalid colour means the cell has none of its own. KC_AgeNext is computed too, but is
        // not marked as stale.
        QVERIFY(!h.g->CellBackColor(first, h.column(f.field(field("KC_AgeNext")))).isValid());
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked().first().message, OneTimeTipText(4));

        globalConfig().sysRecalcGridData = true;
        prompts.clear();
        // Makes the later count of 0 meaningful: without this reset the hint would stay away
        // merely because it had already been offered.
        resetOneTimeTipState();
        h.grid->ReloadDataGridContent();
        // The flag is global, so it is put back before the checks; a failing check returns at once
        // and would otherwise leave it on for later tests.
        globalConfig().sysRecalcGridData = false;
        QVERIFY(!h.g->CellBackColor(first, countCol).isValid());
        QCOMPARE(h.g->TextMatrix(first, countCol), QStringLiteral("3"));
        QCOMPARE(prompts.asked().size(), 0);
    }

    // ---- pictures --------------------------------------------------------------------------

    void firstPage()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted h(QSize(760, 460));
        showContacts(h, f);
        verifyParts(h.grid);
        QVERIFY(child<QFrame>(h.grid, "framNavigate")->isVisible());
        QVERIFY(child<QScrollBar>(h.grid, "hScroller")->isEnabled());  // eleven fields are wider than the grid
        QVERIFY(child<QScrollBar>(h.grid, "vScroller")->isEnabled());
        const QImage image = snap(&h.form, QStringLiteral("grid-page1"));
        // The header cell is found by moving the first data cell up by the header's height: with a
        // cell top of 50 and a header of 20, the rectangle starts at 30. This needs the list to be
        // scrolled to the top.
        const QRect header = h.cellRect(1, 0).translated(0, -h.g->horizontalHeader()->height());
        // Background is probed at one point near the edge, away from the middle of the cell. Text
        // has no fixed pixels, so the next check looks for its colour across the whole rectangle.
        QVERIFY(nearColour(image.pixelColor(header.left() + 2, header.center().y()), QColor(86, 139, 226)));
        QVERIFY(holdsColour(image, header, QColor(255, 255, 230), 40));  // the header text
        // Nothing has been clicked: the first record is already selected after a load. The link
        // and white background are therefore probed in row 2, which doesn't carry the selection
        // colour.
        const QRect selected = h.cellRect(1, 1);
        QVERIFY(nearColour(image.pixelColor(selected.right() - 2, selected.center().y()), QColor(192, 242, 192)));
        const QRect link = h.cellRect(2, h.column(f.field(field("KC_Company"))));
        QVERIFY(holdsColour(image, link, QColor(57, 96, 223)));
        QVERIFY(nearColour(image.pixelColor(h.cellRect(2, 0).right() - 2, h.cellRect(2, 0).center().y()), Qt::white));
    }

    void emptyList()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted h;
        showContacts(h, f);
        // The records go after a first full load, so the reload has to remove rows that were
        // already on show.
        QVERIFY(CatalogBuilder::run({QStringLiteral("DELETE FROM KT_Contacts")}, nullptr));
        h.grid->ReloadDataGridContent();
        verifyParts(h.grid);
        // Only the header row is left.
        QCOMPARE(h.g->Rows(), 1);
        QCOMPARE(h.form.lastStatus(), QStringLiteral("No records found."));
        QVERIFY(!child<QScrollBar>(h.grid, "vScroller")->isEnabled());
        QVERIFY(!child<QScrollBar>(h.grid, "hScroller")->isEnabled());
        const QImage image = snap(&h.form, QStringLiteral("grid-empty"));
        const QPoint below = h.g->mapTo(&h.form, QPoint(40, h.g->height() / 2));
        QVERIFY(nearColour(image.pixelColor(below), QColor(240, 240, 240), 8));
    }

    // A data-menu list of a record window with a relationship field shows both sub-record
    // buttons, the new-record button sized to its caption.
    void dataMenuList()
    {
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted h;
        // Window kind and title are set before initializeItemView, which composes the button's
        // tooltip; the title "Acme" ends up in it.
        h.form.recordWindow = true;
        h.form.title = QStringLiteral("Acme");
        h.grid->targetMenu = f.staffMenu();
        h.grid->initializeItemView(2, 2);
        QCOMPARE(h.form.toolbarRefreshes, 1);
        QCOMPARE(h.grid->targetTable, f.catalog(C));
        QCOMPARE(h.grid->targetColumn, f.field(QStringLiteral("KT_Companies.KC_Contacts")));
        // Limits the list to the contacts of company 1 and has to be set before the reload that
        // runs the query.
        h.grid->xFilterObjectRowID = 1;
        h.grid->ReloadDataGridContent();
        verifyParts(h.grid);
        auto *add = child<QPushButton>(h.grid, "cmdNewSubRecord");
        auto *insert = child<QPushButton>(h.grid, "cmdInsertSubRecord");
        QVERIFY(add->isVisible() && insert->isVisible());
        QCOMPARE(add->text(), QStringLiteral("New Contact"));
        // toolTip() returns a copy, so replacing the line breaks here doesn't change the button.
        QCOMPARE(add->toolTip().replace(QStringLiteral("<br>"), QStringLiteral(" ")),
                 QStringLiteral("Create new Contact for Acme"));
        // The tooltip look breaks long tips into lines.
        QCOMPARE(insert->toolTip().replace(QStringLiteral("<br>"), QStringLiteral(" ")),
                 QStringLiteral("Insert an existing Contact into this list"));
        QVERIFY(insert->text().isEmpty());
        QCOMPARE(add->x(), 30);
        // The expected width is measured with the button's own caption and font, so the check
        // holds whatever font is installed. The 600 is added before the conversion to pixels, not
        // after.
        QCOMPARE(add->width(), FlexGrid::toPixels(GetTextWidth(add->text(), add->font(), 1) + 600));
        QVERIFY(insert->x() > add->x() + add->width());
        // Every record of the list works at company 1: each fifth contact but the sevenths.
        for (int id : QList<int>{5, 10, 30}) {
            bool shown = false;
            for (int r = 1; r < h.g->Rows(); ++r)
                shown = shown || std::abs(h.g->RowData(r).toInt()) == id;
            // 5, 10 and 30 leave 5, 3 and 2 when divided by 7, so all three must be listed; 35
            // would be left out.
            QCOMPARE(shown, id % 7 != 0 && id % 5 == 0);
        }
        snap(&h.form, QStringLiteral("grid-datamenu"));

        // Outside a record window the tooltip names the menu's parent catalog.
        Hosted loose;
        loose.grid->targetMenu = f.staffMenu();
        // No reload follows, because the tooltip is already set once the view is initialized.
        loose.grid->initializeItemView(2, 2);
        QCOMPARE(child<QPushButton>(loose.grid, "cmdNewSubRecord")->toolTip().replace(QStringLiteral("<br>"), QStringLiteral(" ")),
                 QStringLiteral("Create new Contact for this Company"));
    }

    // Each state has its own picture name, so the rows don't overwrite each other's files. States
    // 0 and 3 share the grey header, and 1 keeps the blue one that firstPage also expects.
    void subListByState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("header");
        QTest::addColumn<QString>("picture");
        QTest::newRow("deactivated") << 0 << QColor(132, 132, 132) << QStringLiteral("grid-sublist-state0");
        QTest::newRow("discarded") << 3 << QColor(132, 132, 132) << QStringLiteral("grid-sublist-state3");
        QTest::newRow("active") << 1 << QColor(86, 139, 226) << QStringLiteral("grid-sublist-state1");
    }

    // A sub-list field of a record that is deactivated or discarded greys its header and
    // selection; its rows stay readable and selectable.
    void subListByState()
    {
        QFETCH(int, state);
        QFETCH(QColor, header);
        QFETCH(QString, picture);
        ContactsFixture f;
        BUILD(f, QStringLiteral("sqlite"));
        Hosted h(QSize(500, 200));
        h.grid->targetColumn = f.field(field("KC_Calls"));
        h.grid->initializeItemView(2, 1);
        h.grid->xFilterObjectRowID = 1;
        // Set before the reload and the picture, so that the list is loaded and painted under the
        // state being tested.
        h.grid->setActivityState(state);
        h.grid->ReloadDataGridContent();
        verifyParts(h.grid);
        QVERIFY(!child<QFrame>(h.grid, "framNavigate")->isVisible());
        QCOMPARE(child<QLabel>(h.grid, "lblCaption")->text(), QStringLiteral("Calls:"));
        // Without the header row, three calls remain for contact 1, the same number
        // staleComputedCells gets from the fresh count.
        QCOMPARE(h.g->Rows() - 1, 3);
        QVERIFY(h.g->isEnabled());
        // Moves the selection off the first row, so the colour probe in row 2 also shows that a
        // greyed list still accepts a selection.
        h.g->setRow(2);
        QCOMPARE(h.grid->rowCount(15), 1);
        const QImage image = snap(&h.form, picture);
        const QRect first = h.cellRect(1, 0);
        // Half a header height above the first cell is the middle of the header: a cell top of 60
        // and a header of 20 give y = 50.
        const QPoint headerPoint(first.left() + 2, first.top() - h.g->horizontalHeader()->height() / 2);
        QVERIFY(nearColour(image.pixelColor(headerPoint), header));
        const QRect second = h.cellRect(2, 1);
        QVERIFY(nearColour(image.pixelColor(second.right() - 2, second.center().y()),
                     state == 1 ? QColor(192, 242, 192) : QColor(221, 221, 221)));
    }
};

QV_TEST_MAIN(RecordsLookTest)

#include "tst_records_look.moc"
