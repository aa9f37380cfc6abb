/*
 * Checks the statistics boxes of a record list against literal texts and against figures read by
 * direct SQL. A test builds the contacts database first, then wraps its catalog in ListWithBoxes,
 * which holds the host form, the list and the box designs. It sets the design, the locale, the
 * view or the parent record, calls CalculateStatsBox and reads the box. The locale, the running
 * flag and the current connection are shared by the whole process, so the order matters: build
 * comes before countOf, and the settings come before the calculation they are to affect.
 */
#include "ContactsFixture.h"
#include "RecordListHost.h"
#include "StatsBoxes.h"
#include "TestMain.h"
#include "TestPg.h"

#include "common/AppRunning.h"
#include "app/frmHiddenTools.h"
#include "common/LocaleValues.h"
#include "data/connection/dbConnection.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "records/editors/SimpleTextBox.h"
#include "records/editors/ucTextSimple.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/ControlEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The path hangs on the folder of the binary, not on the working directory. mkpath makes missing
// parents and also succeeds when the folder exists, so a caller can save straight away.
QString screenshotFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/records");
    QDir().mkpath(folder);
    return folder;
}

// A name other than "comma" leaves the values as constructed, which is how "dot" gets its marks. A
// misspelt name therefore gives the dot locale without an error.
void useLocale(const QString &which)
{
    LocaleValues values;
    if (which == QLatin1String("comma")) {
        values.localeDecimal = QStringLiteral(",");
        values.localeThousands = QStringLiteral(".");
    }
    setLocaleValues(values);
}

// Returns -1 when the query fails or has no row, which no real count can equal, so a broken query
// is not mistaken for zero.
int countOf(const QString &sql)
{
    const SqlResult result = currentConnection().Execute(sql);
    return result.ok && result.rowCount() > 0 ? result.value(0, 0).toInt() : -1;
}

const QString C = QStringLiteral("KT_Contacts");
const QString M = QStringLiteral("KT_Companies");

// A record list of the contacts with its statistics boxes in a row above the grid.
struct ListWithBoxes {
    RecordListHost form;
    // The form is its parent widget and deletes it; the pointer here only saves looking it up.
    ucDataTable *list = nullptr;
    // Owns the designs that the boxes get as raw pointers. The unique_ptr keeps each design at its
    // address when the vector grows.
    std::vector<std::unique_ptr<dbDesObject>> designs;
    QList<ucTextSimple *> boxes;

    explicit ListWithBoxes(dbTable *catalog)
    {
        // The size must be set before the list takes form.rect(): there is no layout, so the list
        // would not follow a later resize.
        form.resize(760, 200);
        list = new ucDataTable(&form);
        list->setGeometry(form.rect());
        list->setTargetTable(catalog);
        list->ucGridObject()->hide();
        // A child widget does not fill its background with the palette's Window colour unless this
        // is on, so the colour set below would not be painted.
        list->setAutoFillBackground(true);
        QPalette palette = list->palette();
        palette.setColor(QPalette::Window, QColor(228, 214, 187));
        list->setPalette(palette);
    }

    // Fills rows of three from the number of boxes already there. The second box goes to 150 +
    // 3700 = 3850 across and 150 down; the fourth has 3 % 3 = 0 and 3 / 3 = 1, so it starts a new
    // row at 150 across and 750 down.
    ucTextSimple *add(const QString &title, const QString &formula)
    {
        // The design gets its owner before the box gets the pointer. The newest design is then
        // designs.back(), which the tests use to change the format or the formula of the box just
        // added.
        designs.push_back(statsBoxDesign(title, formula));
        ucTextSimple *box = addStatsBox(list, designs.back().get(), 150 + 3700 * (boxes.size() % 3),
                                        150 + 600 * (boxes.size() / 3));
        boxes << box;
        return box;
    }
};

} // namespace

// The statistics box of a record list: its caption and placement, the figure by the kind of
// the value, errors, and record functions that follow the list's view and parent record.
class tst_editors_stats : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends with a slash, so a folder name can be appended directly.
    QString m_dataRoot;
    std::unique_ptr<frmHiddenTools> m_tools;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        // The data folder does not exist yet either; the one call makes both levels.
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        // The tools object exists before the running flag goes up, and cleanupTestCase undoes the
        // two in the opposite order.
        m_tools = std::make_unique<frmHiddenTools>();
        setAppRunning(true);
        controlEnvironment().shownInTaskList = true;
    }

    // Qt Test calls this after each data row, also after a failed one, so a comma row cannot
    // change the marks of the next.
    void cleanup() { useLocale(QStringLiteral("dot")); }

    void cleanupTestCase()
    {
        setAppRunning(false);
        m_tools.reset();
    }

    void captionAndPlacement()
    {
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        ListWithBoxes h(f.catalog(C));
        ucTextSimple *box = h.add(QStringLiteral("Total"), QStringLiteral("1"));
        QLabel *caption = box->labelObject();
        QCOMPARE(caption->text(), QStringLiteral("Total:"));
        QVERIFY(!caption->isHidden());
        QCOMPARE(box->twipsGeometry(caption).topLeft(), QPointF(15, 60));
        const QRectF text = box->twipsGeometry(box->textBox());
        // The box is pushed to the right end of the 3300 wide placement: with 2100 for the figure,
        // 1200 are left for the caption.
        QCOMPARE(text.left(), 3300.0 - 2100.0);
        QCOMPARE(text.width(), 2100.0);
        QCOMPARE(text.height(), 315.0);
        QCOMPARE(box->textBox()->maxLength(), 255);
        QVERIFY(box->textBox()->isRightAligned());
        QCOMPARE(box->valueType(), 16);
        QCOMPARE(box->styleCode(), 2);
        QVERIFY(!box->isWritable());
        QVERIFY(box->textBox()->isLocked());
        // A title with an ampersand shows it as it stands.
        ucTextSimple *both = h.add(QStringLiteral("Tax & Fees"), QStringLiteral("1"));
        QCOMPARE(both->labelObject()->text(), QStringLiteral("Tax & Fees:"));
        // The initial value does nothing: the figure comes only from the calculation.
        box->LoadInitialValueForStatsBox();
        QCOMPARE(box->textBox()->text(), QString());
    }

    // Text and logical results are left-aligned without the "$ " and " USD" of a number. An error
    // empties the text and left-aligns it but keeps the Tab stop; "Empty" gives no warning, stays
    // right-aligned and loses the Tab stop.
    void figureByKindOfValue_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("warning");  // the beginning of the tooltip
        QTest::addColumn<bool>("tabStop");
        QTest::newRow("sum, dot") << "dot" << "1000 + 234.5" << "$ 1,234.50 USD" << true << "" << true;
        // The formula keeps its decimal point under the comma locale: the locale changes how the
        // result is shown, not how the formula is read.
        QTest::newRow("sum, comma") << "comma" << "1000 + 234.5" << "$ 1.234,50 USD" << true << "" << true;
        QTest::newRow("text") << "dot" << "\"open\" & \" items\"" << "open items" << false << "" << true;
        QTest::newRow("true") << "dot" << "1 < 2" << "True" << false << "" << true;
        QTest::newRow("no value") << "dot" << "Empty" << "" << true << "" << false;
        QTest::newRow("syntax error") << "dot" << "1 +" << "" << false << "Math Error! " << true;
        QTest::newRow("division by zero") << "dot" << "1 / 0" << "" << false << "Math Error! " << true;
        QTest::newRow("function error") << "dot" << "FieldSum(\"Nope\")" << "" << false << "Field[Nope] unknown" << true;
    }

    void figureByKindOfValue()
    {
        QFETCH(QString, locale);
        QFETCH(QString, formula);
        QFETCH(QString, shown);
        QFETCH(bool, right);
        QFETCH(QString, warning);
        QFETCH(bool, tabStop);
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        useLocale(locale);
        ListWithBoxes h(f.catalog(C));
        ucTextSimple *box = h.add(QStringLiteral("Total"), formula);
        // These settings come after the box was added and must still count, so the box has to read
        // the design when it calculates. With them 1234.5 becomes 1234.50, then 1,234.50, then "$
        // 1,234.50 USD".
        dbDesObject *design = h.designs.back().get();
        design->numUseThousandSep = true;
        design->numUseFixedDecimals = true;
        design->numDecimalCount = 2;
        design->numPreText = QStringLiteral("$ ");
        design->numAfterText = QStringLiteral(" USD");
        box->CalculateStatsBox();

        QCOMPARE(box->textBox()->text(), shown);
        QCOMPARE(box->textBox()->isRightAligned(), right);
        QCOMPARE(box->warningPicture()->isHidden(), warning.isEmpty());
        const QString tooltip = box->warningPicture()->toolTip();
        // An empty warning needs a branch of its own, because startsWith is true of an empty
        // prefix whatever the tooltip says.
        QVERIFY2(warning.isEmpty() ? tooltip.isEmpty() : tooltip.startsWith(warning), qPrintable(tooltip));
        // Tests the Tab bit alone: a box that Tab passes over may still take the focus by a click.
        QCOMPARE(bool(box->textBox()->editWidget()->focusPolicy() & Qt::TabFocus), tabStop);

        // The next calculation starts without the earlier warning.
        design->mathFormula = QStringLiteral("2");
        box->CalculateStatsBox();
        QVERIFY(box->warningPicture()->isHidden());
        QCOMPARE(box->warningPicture()->toolTip(), QString());
    }

    // A box without a value is passed over by Tab; typing into a box changes nothing.
    void tabSkipsAnEmptyBoxAndTypingChangesNothing()
    {
        ContactsFixture f;
        QVERIFY(f.build(QStringLiteral("sqlite"), m_dataRoot));
        ListWithBoxes h(f.catalog(C));
        auto *before = new QLineEdit(h.list);
        before->setGeometry(10, 150, 80, 22);
        ucTextSimple *empty = h.add(QStringLiteral("Nothing"), QStringLiteral("Empty"));
        auto *after = new QLineEdit(h.list);
        after->setGeometry(100, 150, 80, 22);
        ucTextSimple *count = h.add(QStringLiteral("Count"), QStringLiteral("RecordCount()"));
        // The chain is before, empty, after. If the empty box still took Tab, the focus would stop
        // there and the wait for the last line edit would fail.
        QWidget::setTabOrder(before, empty->textBox()->editWidget());
        QWidget::setTabOrder(empty->textBox()->editWidget(), after);
        // The calculation decides whether Tab stops at a box, so it has to run before the key is
        // pressed.
        empty->CalculateStatsBox();
        count->CalculateStatsBox();
        h.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.form));
        h.form.activateWindow();
        // A widget has the keyboard focus only in the active window, so the focus checks below
        // would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&h.form));
        before->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(after->hasFocus());

        QCOMPARE(count->textBox()->text(), QStringLiteral("250"));
        // The spies are attached after the calculation, so they count what the typing causes and
        // not what the figure itself caused.
        QSignalSpy changes(count, &FieldEditor::dataChange);
        QSignalSpy states(count, &FieldEditor::stateChange);
        QSignalSpy nextField(count, &FieldEditor::moveToNextControl);
        count->textBox()->editWidget()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(count->textBox()->editWidget()->hasFocus());
        QTest::keyClicks(count->textBox()->editWidget(), QStringLiteral("12"));
        QTest::keyClick(count->textBox()->editWidget(), Qt::Key_Delete);
        // SetText is the way a paste reaches a field; a statistics box has to ignore it as it
        // ignores keys.
        count->SetText(QStringLiteral("99"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(states.count(), 0);
        QVERIFY(!count->isModified);
        // Return still moves on to the next control, although the box takes no text.
        QTest::keyClick(count->textBox()->editWidget(), Qt::Key_Return);
        QCOMPARE(nextField.count(), 1);
    }

    void recordFunctionsFollowTheList_data()
    {
        TestPg::addEngineRows();
    }

    // The record functions count and sum what the list shows: its catalog, the view chosen in
    // its view box, and for a data-menu list the parent record.
    void recordFunctionsFollowTheList()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("postgres"))
            QV_REQUIRE_PG();
        ContactsFixture f;
        QVERIFY(f.build(engine, m_dataRoot));
        ListWithBoxes h(f.catalog(C));
        ucTextSimple *count = h.add(QStringLiteral("Contacts"), QStringLiteral("RecordCount()"));
        ucTextSimple *ages = h.add(QStringLiteral("Ages"), QStringLiteral("FieldSum(\"Age\")"));
        h.designs.back()->numUseThousandSep = true;
        // Both boxes are calculated by hand after each change to the list, so the test does not
        // rest on the boxes noticing it.
        auto calculate = [&] {
            count->CalculateStatsBox();
            ages->CalculateStatsBox();
        };
        // English grouping matches the dot locale: 12345 gives "12,345", as the design with
        // numUseThousandSep shows it.
        auto grouped = [](int n) { return QLocale(QLocale::English).toString(n); };
        calculate();
        QCOMPARE(count->textBox()->text(), QStringLiteral("250"));
        QCOMPARE(ages->textBox()->text(), grouped(countOf(QStringLiteral("SELECT SUM(KC_Age) FROM KT_Contacts"))));

        // The list's view: the contacts in Oslo.
        dbView oslo;
        oslo.ID = 9001;
        oslo.vwName = QStringLiteral("Oslo");
        oslo.hostTableID = f.catalog(C)->ID;
        auto *condition = new dbFilter;  // owned by the view
        condition->itemIndex = 1;
        condition->viewID = oslo.ID;
        condition->targetColumn1 = f.field(C + QStringLiteral(".KC_City"));
        // This comparison has to pick the same contacts as KC_City = 'Oslo' in the SQL below.
        condition->compType = 1;
        condition->compValue = QStringLiteral("Oslo");
        oslo.vwFiltersByID.Add(condition, QStringLiteral("1"));
        // The list is given the address of a local view. The selection is taken off again before
        // the data-menu part, where the city filter would otherwise narrow the staff.
        h.list->setSelectedView(&oslo);
        calculate();
        const int inOslo = countOf(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE KC_City = 'Oslo'"));
        // With none or all 250 contacts in Oslo, the figures could not tell a view that is applied
        // from one that is ignored or finds nothing.
        QVERIFY(inOslo > 0 && inOslo < 250);
        QCOMPARE(count->textBox()->text(), QString::number(inOslo));
        QCOMPARE(ages->textBox()->text(),
                 grouped(countOf(QStringLiteral("SELECT SUM(KC_Age) FROM KT_Contacts WHERE KC_City = 'Oslo'"))));

        // A data-menu list: the staff of one company, then of another.
        h.list->setSelectedView(nullptr);
        // The menu and the linking column stay the same for both companies; the loop changes
        // nothing but the parent record.
        h.list->setTargetMenu(f.staffMenu());
        h.list->setTargetColumn(f.field(M + QStringLiteral(".KC_Contacts")));
        // The second company shows a filter stuck at the first, provided their staff counts
        // differ.
        for (int company : {1, 4}) {
            h.list->setXFilterRecordID(company);
            calculate();
            const int staff = countOf(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE KC_Company = %1").arg(company));
            QVERIFY(staff > 0);
            QCOMPARE(count->textBox()->text(), QString::number(staff));
        }
        QVERIFY(count->warningPicture()->isHidden());

        h.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.form));
        // Both engines would write to the same file name, so one of them saves the picture.
        if (engine == QLatin1String("sqlite"))
            QVERIFY(h.form.grab().save(screenshotFolder() + QStringLiteral("/editors-statsboxes.png")));
    }
};

QV_TEST_MAIN(tst_editors_stats)
#include "tst_editors_stats.moc"
