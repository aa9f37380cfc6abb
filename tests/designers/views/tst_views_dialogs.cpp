// The view list, the view editor, the filter editor and its condition rows through their real
// widgets (offscreen), with screenshots under build/screenshots/designers/, and the real main
// window opening the dialogs through the registry and the view's filter hook.

#include "ControllerStub.h"
#include "CatalogBuilder.h"
#include "PromptResponder.h"
#include "ShownMainWindow.h"
#include "TestMain.h"
#include "ViewsFixture.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/OneTimeTip.h"
#include "data/model/dbDatabase.h"
#include "data/query/QueryResultCache.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "designers/views/frmDBFilterSettings.h"
#include "designers/views/frmDBViewConfig.h"
#include "designers/views/frmDBViewList.h"
#include "designers/views/ucFilterItem.h"
#include "records/lists/RecordListController.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/DialogRegistry.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/TwipsConversion.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

const QString T = QStringLiteral("KT_Tasks");

// Gives the qualified name that ViewsFixture::field() looks up: f("KC_Due") is "KT_Tasks.KC_Due".
// Fields of the projects are written out in full instead.
QString f(const char *column)
{
    return T + QLatin1Char('.') + QLatin1String(column);
}

void snap(QWidget *window, const QString &name)
{
    QvTest::snap(window, QStringLiteral("designers"), name);
}

// Compares the whole text and counts over everything asked() returns, so a second message of the
// same text in one test raises the count to 2.
int countMessages(const PromptResponder &prompts, const QString &text)
{
    int n = 0;
    for (const PromptRequest &request : prompts.asked()) {
        if (request.message == text)
            ++n;
    }
    return n;
}

// Joins the first three cells of a row as name, type and default mark. A view that is not the
// default ends in a bare bar, as in "Late|Public|".
QStringList rowTexts(const QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        rows << QStringLiteral("%1|%2|%3").arg(item->text(0), item->text(1), item->text(2));
    }
    return rows;
}

// The command controller of the main window, recording the view commands it is given.
class RecordingController : public RecordListControllerStub
{
public:
    // A null view is recorded as 0. Neither command touches the view itself, so after a recorded
    // conversion or deletion the stored row is still as it was.
    void PopUpMenu_mnuTvViewConvert(dbView *targetView) override { converted << (targetView ? targetView->ID : 0); }
    void PopUpMenu_mnuTvViewDelete(dbView *targetView) override { deleted << (targetView ? targetView->ID : 0); }
    QList<int> converted, deleted;
};

} // namespace

// Each test builds its own fixture on SQLite below the shared temporary folder and starts with Ann
// (7) logged on. Expected identifiers are looked up through the fixture, because they are given
// out by the database. Message boxes are answered by a PromptResponder, and a test that ends with
// unexpected() at 0 also proves that no further box came up.
class tst_views_dialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Ends in a slash, since "db" is appended to it as plain text.
    QString m_dataRoot;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_dataRoot = m_root.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(m_dataRoot + QStringLiteral("db")));
        setAppRunning(true);
        // The two hooks give fixed answers, so neither the state of a main window nor the time a
        // run takes can change a result.
        setMainWindowHiddenHook([] { return false; });
        setSecondsSinceStartHook([] { return 100.0; });
        FillGlobalTables();
        // The settings are copied, changed in two fields and written back, which leaves the rest
        // as loaded. With this order and separator the stored date 20240105 reads 2024-01-05,
        // which the condition row test relies on.
        DateSettings settings = dateSettings();
        settings.dateDisplayOrder = QStringLiteral("YMD");
        settings.numericDatePattern = BuildNumericDatePattern(QStringLiteral("YMD"), QStringLiteral("-"));
        setDateSettings(settings);
        // A QPixmap needs a running GUI application, so the icons are loaded here and not in a
        // static initialiser.
        for (const char *icon : {"uparrow3", "downarrow3", "question-left"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
    }

    void init()
    {
        // Runs before every test. Without the reset, a one-time tip shown in one test could be
        // missing in the next, and the tests on tips 2 and 11 count them exactly.
        QueryResultCache::clear();
        resetOneTimeTipState();
    }

    // ---- condition row ------------------------------------------------------------------

    void conditionRowLevelsAndRestore()
    {
        ViewsFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        const int project = fx.field(f("KC_Project")), name = fx.field(QStringLiteral("KT_Projects.KC_Name")),
                  due = fx.field(f("KC_Due")), state = fx.field(f("KC_State"));
        // The view hangs on the data menu of a project's form, so the catalog being filtered
        // (tasks) and the host catalog (projects) differ. That difference is what gives "<<CURRENT
        // ITEM>>" a meaning.
        const int view = fx.addView(QStringLiteral("Of a project"), 0, fx.projectsID(), 0, fx.menuID);
        fx.reloadViews();

        ucFilterItem row;
        // The rows in this test get their tables, view and container flag before
        // initializeFilterItem(), and are filled or restored after it. Keep that order when adding
        // another row.
        row.targetTable = fx.tasks();
        row.hostTable = fx.projects();
        row.targetView = GetViewByID(view, false);
        row.initializeFilterItem();
        row.resize(TwipsToPixels(12000), TwipsToPixels(600));
        // A new row starts with level 1 open and nothing chosen, which is index -1 and not the
        // first field.
        QVERIFY(!row.columnList(1)->isHidden());
        QCOMPARE(row.columnList(1)->currentIndex(), -1);
        // A relationship at level 1 opens level 2, which lists the host catalog: the record on
        // the form comes first.
        QVERIFY(SelectListItemsByKey(row.columnList(1), project));
        QVERIFY(!row.columnList(2)->isHidden());
        QCOMPARE(row.columnList(2)->itemText(0), QStringLiteral("<<CURRENT ITEM>>"));
        int c1, c2, c3, c4, type;
        QString value;
        // Nothing has been chosen at level 2 yet, so the row is incomplete and getFilterContent()
        // returns false.
        QVERIFY(!row.getFilterContent(c1, c2, c3, c4, type, value));
        QVERIFY(SelectListItemsByKey(row.columnList(2), name));
        QVERIFY(!row.compList()->isHidden());
        // The blanks around the text are there to be dropped: " Apollo " comes back as "Apollo".
        // The comparison type 1 in the result was not picked by the test, so it is the one the row
        // preselects for this field. The unused levels 3 and 4 come back as 0.
        row.valueText()->setText(QStringLiteral(" Apollo "));
        QVERIFY(row.getFilterContent(c1, c2, c3, c4, type, value));
        QCOMPARE(QList<int>({c1, c2, c3, c4, type}), QList<int>({project, name, 0, 0, 1}));
        QCOMPARE(value, QStringLiteral("Apollo"));
        // Choosing another field at level 1 hides the levels to its right; the same choice again
        // changes nothing.
        QVERIFY(SelectListItemsByKey(row.columnList(1), due));
        QVERIFY(row.columnList(2)->isHidden());
        // Comparison 46 takes no value: the text box hides, and the row still counts as complete
        // with an empty value.
        row.compList()->setCurrentIndex(FindListIndexByKey(row.compList(), 46));
        QVERIFY(row.valueText()->isHidden());
        // Had the repeated choice rebuilt the comparison list, its selection would have left 46.
        QVERIFY(SelectListItemsByKey(row.columnList(1), due));
        QCOMPARE(row.compList()->currentData().toInt(), 46);
        QVERIFY(row.getFilterContent(c1, c2, c3, c4, type, value));
        QCOMPARE(value, QString());
        // The level after a relationship field stays "<<CURRENT ITEM>>" when restored.
        dbFilter stored;
        // Level 1 is the one column set in the stored filter. Following a relationship field, the
        // missing level 2 stands for the record on the form.
        stored.targetColumn1 = GetColumnByID(project, false);
        stored.compType = 1;
        ucFilterItem restored;
        restored.targetTable = fx.tasks();
        restored.hostTable = fx.projects();
        restored.targetView = row.targetView;
        restored.initializeFilterItem();
        restored.setFilterContent(&stored);
        QCOMPARE(restored.columnList(2)->currentText(), QStringLiteral("<<CURRENT ITEM>>"));
        // Matching the record on the form needs no comparison, so that list stays hidden. The
        // content is valid all the same and reports 0 for level 2, whereas the fresh row above,
        // with no choice made there, was refused.
        QVERIFY(restored.compList()->isHidden());
        QVERIFY(restored.getFilterContent(c1, c2, c3, c4, type, value));
        QCOMPARE(QList<int>({c1, c2}), QList<int>({project, 0}));
        // A stored date comparison and an option shown again.
        stored.targetColumn1 = GetColumnByID(due, false);
        stored.compType = 3;
        stored.compValue = QStringLiteral("20240105");
        // The same stored object is changed and used again below; every row has been read back
        // before the next change. A field of the catalog itself is restored here without a host
        // table or a view.
        ucFilterItem dated;
        dated.targetTable = fx.tasks();
        dated.initializeFilterItem();
        dated.setFilterContent(&stored);
        QCOMPARE(dated.valueText()->text(), QStringLiteral("2024-01-05"));
        QVERIFY(dated.getFilterContent(c1, c2, c3, c4, type, value));
        // The display form goes back to the stored form: the box shows 2024-01-05, the content
        // returns 20240105.
        QCOMPARE(value, QStringLiteral("20240105"));
        // For an option field the compared value is the identifier of the option's row written as
        // text, while the list shows its name. The identifier depends on how the catalog was
        // filled, so it is looked up.
        const int done = CatalogBuilder::value(QStringLiteral("SELECT ID FROM KS_sysOptionLists WHERE optionValue = 'Done'")).toInt();
        stored.targetColumn1 = GetColumnByID(state, false);
        stored.compType = 6;
        stored.compValue = QString::number(done);
        ucFilterItem choice;
        choice.targetTable = fx.tasks();
        choice.initializeFilterItem();
        choice.setFilterContent(&stored);
        QCOMPARE(choice.optionValue()->currentText(), QStringLiteral("Done"));
        QCOMPARE(choice.compList()->currentText(), QStringLiteral("is not equal to"));
        // A container keeps a logic value it cannot show.
        ucFilterItem box;
        box.isLogicalContainer = true;
        box.initializeFilterItem();
        // The value 2 reads OR. The value 3 has no caption of its own and leaves OR on the button,
        // so the caption does not tell the two apart; logicVal() does, and a caller must ask it.
        box.setLogicVal(2);
        QCOMPARE(box.logicButton()->text(), QStringLiteral("OR"));
        box.setLogicVal(3);
        QCOMPARE(box.logicVal(), 3);
        QCOMPARE(box.logicButton()->text(), QStringLiteral("OR"));
    }

    // ---- filter editor ------------------------------------------------------------------

    void filterTreeOfThreeLevels()
    {
        ViewsFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        PromptResponder prompts;
        // Type 2 with no user given makes this a private view of Ann, the current user.
        const int view = fx.addView(QStringLiteral("Open tasks"), 2, fx.tasksID(), 0, 0);
        fx.reloadViews();
        frmDBFilterSettings editor(GetViewByID(view, false));
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Filter Settings"));
        QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("lblFormHeader"))->text(),
                 QStringLiteral("Filter Settings for View \"Open tasks\""));
        // For a view without a filter the editor opens with one blank condition, number 1, already
        // selected. An operator can therefore be inserted at once.
        QCOMPARE(editor.selectedItemIndex(), 1);
        for (const char *name : {"cmdInsertOperator", "cmdInvertOperators", "cmdDeleteBranch"})
            QVERIFY2(editor.button(QLatin1String(name))->isEnabled(), name);
        // A loose condition can be inserted into an empty panel only; the check after Revert()
        // below shows the opposite state of the two buttons.
        QVERIFY(!editor.button(QStringLiteral("cmdInsertCondition"))->isEnabled());
        SelectListItemsByKey(editor.row(1)->columnList(1), fx.field(f("KC_Title")));
        editor.row(1)->valueText()->setText(QStringLiteral("write"));
        // The operator is put over the selected condition and brings a blank second member. Both
        // take the next free numbers: 2 for the operator and 3 for the new condition.
        editor.InsertOperator();                 // AND 2 over 1 and 3
        SelectListItemsByKey(editor.row(3)->columnList(1), fx.field(f("KC_Hours")));
        editor.row(3)->compList()->setCurrentIndex(FindListIndexByKey(editor.row(3)->compList(), 4));
        editor.row(3)->valueText()->setText(QStringLiteral("five"));   // no number: incomplete
        // This goes over row 3 although the test has not called SelectItem(3), so the selection
        // had moved on from row 1 by then. The operators alternate by level: AND, OR, AND.
        editor.InsertOperator();                 // OR 4 over 3 and 5
        SelectListItemsByKey(editor.row(5)->columnList(1), fx.field(f("KC_State")));
        editor.SelectItem(5);
        editor.InsertOperator();                 // AND 6 over 5 and 7
        SelectListItemsByKey(editor.row(7)->columnList(1), fx.field(f("KC_Due")));
        // The path is 7 under 6 under 4 under 2, and the root has depth 0.
        QCOMPARE(editor.tree().depth(7), 3);
        // Rows in depth-first order, 600 apart; each level 900 further in.
        // (The viewport places the content within its pads: positions are compared with the root's.)
        QCOMPARE(editor.row(1)->x() - editor.row(2)->x(), TwipsToPixels(900));
        // An operator shares its top edge with its first member, so rows 1 and 2 lie at the same
        // height and row 3 lies one line of 600 lower.
        QCOMPARE(editor.row(1)->y(), editor.row(2)->y());
        QCOMPARE(editor.row(3)->y() - editor.row(1)->y(), TwipsToPixels(600));
        // Depth 3 times 900 gives 2700 twips between the root and row 7.
        QCOMPARE(editor.row(7)->x() - editor.row(2)->x(), TwipsToPixels(3 * 900));
        // Kept for the check after CleanUp(), when row 1 has to stand where the root operator
        // stands now.
        const int rootX = editor.row(2)->x();
        // An operator is as tall as the lines of its members: 6 covers rows 5 and 7, so 2 times
        // 600.
        QCOMPARE(editor.row(6)->height(), TwipsToPixels(1200));
        // A connector leads to the row above in the tree, so the root has none to show.
        QVERIFY(editor.connector(7)->isVisible());
        QVERIFY(!editor.connector(2)->isVisible());
        QCOMPARE(editor.row(4)->logicButton()->text(), QStringLiteral("OR"));
        snap(&editor, QStringLiteral("filter-three-levels"));
        // An empty result means that no caption is cut off. The captions are joined into one text
        // so that a failed comparison names them.
        QCOMPARE(QvTest::cutCaptions(&editor).join(QLatin1Char(',')), QString());

        // The answer is set before the call, because the message box comes up inside
        // SaveAndClose() and the test gets control back only once it is closed.
        prompts.answer(ibrOk);
        // A return of 0 means that nothing was saved and the editor stays open. The selection and
        // the focus colour then move to row 3, where "five" is no number.
        QCOMPARE(editor.SaveAndClose(), 0);
        QCOMPARE(countMessages(prompts, QStringLiteral("Please complete or remove invalid filter items!")), 1);
        QCOMPARE(editor.selectedItemIndex(), 3);
        QVERIFY(editor.row(3)->hasFocusColour());
        QVERIFY(!editor.row(1)->hasFocusColour());
        snap(&editor, QStringLiteral("filter-incomplete-row"));

        // Delete the OR branch: the AND root keeps one member until Clean Up lifts it.
        editor.SelectItem(4);
        // Takes 4 with everything below it (3, 5, 6 and 7) out of the seven items, which leaves 2
        // and 1. row() returns null for a number that is gone.
        editor.DeleteBranch();
        QCOMPARE(editor.tree().count(), 2);
        QVERIFY(!editor.row(4) && !editor.row(7));
        // Operator 2 has a single member left, so it is dropped and condition 1 becomes the root:
        // it moves to the root's left edge and loses its connector.
        editor.CleanUp();
        QCOMPARE(editor.tree().root(), 1);
        QVERIFY(!editor.connector(1)->isVisible());
        QCOMPARE(editor.row(1)->x(), rootX);
        // Revert returns to the stored (empty) filter: an empty panel.
        prompts.answer(ibrOk);
        // Revert asks before it discards the changes, hence the answer set above. It leaves no
        // items at all, unlike opening the editor, which offers a blank condition.
        editor.Revert();
        QVERIFY(editor.tree().isEmpty());
        QVERIFY(editor.button(QStringLiteral("cmdInsertCondition"))->isEnabled());
        QVERIFY(!editor.button(QStringLiteral("cmdInsertOperator"))->isEnabled());
        // The dialog keeps its minimum size.
        editor.resize(100, 100);
        // The requested 100 pixels must not win over the dialog's own minimum width.
        QVERIFY(editor.width() >= TwipsToPixels(12500 - 120));
        QCOMPARE(prompts.unexpected(), 0);
    }

    void computedFieldInAChainOffersTheHint()
    {
        ViewsFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        PromptResponder prompts;
        const int view = fx.addView(QStringLiteral("Busy"), 0, fx.tasksID(), 0, 0);
        fx.reloadViews();
        // Created on the heap because WA_DeleteOnClose deletes the window once it closes; a local
        // object would be destroyed twice. After the successful save below, neither editor nor row
        // may be used again.
        auto *editor = new frmDBFilterSettings(GetViewByID(view, false));
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        ucFilterItem *row = editor->row(1);
        QVERIFY(SelectListItemsByKey(row->columnList(1), fx.field(f("KC_Project"))));
        // The chain leads from the task's project to the computed sum of hours in that project,
        // and it is this second level that calls for the hint.
        QVERIFY(SelectListItemsByKey(row->columnList(2), fx.field(QStringLiteral("KT_Projects.KC_HoursSum"))));
        row->compList()->setCurrentIndex(FindListIndexByKey(row->compList(), 4));
        // The field holds numbers, so "many" makes the row incomplete and the save is refused
        // before the hint is due.
        row->valueText()->setText(QStringLiteral("many"));
        // A save refused as incomplete offers no hint.
        prompts.answer(ibrOk);
        QCOMPARE(editor->SaveAndClose(), 0);
        QCOMPARE(countMessages(prompts, OneTimeTipText(2)), 0);
        row->valueText()->setText(QStringLiteral("10"));
        // With a number the same row is saved: the call returns 1 and the hint appears once.
        QCOMPARE(editor->SaveAndClose(), 1);
        QCOMPARE(countMessages(prompts, OneTimeTipText(2)), 1);
        // Reads as item 1 without a parent, a condition (L) with logic type 0, the two columns of
        // the chain, two unused levels, comparison 4 and the value 10.
        QCOMPARE(ViewsFixture::filterRows(view),
                 QStringList{QStringLiteral("1<0 L0 %1,%2,0,0 4 '10'")
                                 .arg(fx.field(f("KC_Project")))
                                 .arg(fx.field(QStringLiteral("KT_Projects.KC_HoursSum")))});
    }

    // ---- view editor --------------------------------------------------------------------

    void viewEditorPages()
    {
        ViewsFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        PromptResponder prompts;
        const int title = fx.field(f("KC_Title")), due = fx.field(f("KC_Due")), agent = fx.field(f("KC_Agent"));
        // The three lists go together: widths match the shown fields by position, so Title has
        // 2000, Due 1500 and Agent 1800. The minus before the sort field means descending.
        const int view = fx.addView(QStringLiteral("R&D week"), 0, fx.tasksID(), 0, 0,
                                    QStringLiteral("%1,%2,%3").arg(title).arg(due).arg(agent), QStringLiteral("-%1").arg(due),
                                    QStringLiteral("2000,1500,1800"));
        // The first argument is the task: 9 edits a public view, and 11 further down makes a
        // private copy. The third is the place the views belong to: 7 for a catalog, 2 for a data
        // menu.
        frmDBViewConfig editor(9, view, 7, fx.tasksID(), 0, 0);
        editor.show();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Modify Public View"));
        QCOMPARE(editor.header()->text(), QStringLiteral("Public View \"R&D week\" of catalog \"Tasks\""));
        QCOMPARE(editor.displayedList()->count(), 3);
        QCOMPARE(editor.sortList()->item(0)->text(), QStringLiteral("Due (Descending)"));
        // A displayed field leaves the list of available ones, so it cannot be added twice.
        QVERIFY(editor.availableList()->findItems(QStringLiteral("Title"), Qt::MatchExactly).isEmpty());
        snap(&editor, QStringLiteral("view-editor-layout"));
        QCOMPARE(QvTest::cutCaptions(&editor).join(QLatin1Char(',')), QString());

        editor.pages()->setCurrentIndex(1);
        QTableWidget *grid = editor.widthGrid();
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Title"));
        QCOMPARE(grid->columnWidth(0), TwipsToPixels(2000));
        // Widths are stored in twips and shown in pixels. Widening Due from 1500 to 3000 gives it
        // a value that can be told from the stored one after the field has been removed and added
        // again.
        grid->setColumnWidth(1, TwipsToPixels(3000));
        snap(&editor, QStringLiteral("view-editor-widths"));
        QCOMPARE(QvTest::cutCaptions(&editor).join(QLatin1Char(',')), QString());
        editor.pages()->setCurrentIndex(0);
        // The width stays with the field through removal and return.
        editor.displayedList()->setCurrentRow(1);
        // Row 1 is Due, as rows count from 0.
        editor.RemoveFromView();
        // AddToView() works on the selected fields, so a selection left over from the removal must
        // not come along.
        editor.availableList()->clearSelection();
        editor.availableList()->findItems(QStringLiteral("Due"), Qt::MatchExactly).first()->setSelected(true);
        editor.AddToView();
        QCOMPARE(editor.lists().width(due), 3000);
        // A field added again goes to the end, which changes the order to Title, Agent, Due and
        // the widths to 2000, 1800, 3000.
        QCOMPARE(editor.BuildColumnWidthList(), QStringLiteral("2000,1800,3000"));
        // The name box drops its blanks when left, and the header follows.
        editor.activateWindow();
        // Focus changes are delivered in an active window only, and the name is tidied when the
        // box loses the focus. Without this wait the check below could see the untrimmed text.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.nameBox()->setFocus();
        editor.nameBox()->setText(QStringLiteral("  Week  "));
        editor.displayedList()->setFocus();
        QCOMPARE(editor.nameBox()->text(), QStringLiteral("Week"));
        QCOMPARE(editor.header()->text(), QStringLiteral("Public View \"Week\" of catalog \"Tasks\""));
        QCOMPARE(editor.GetEnteredViewName(), QStringLiteral("Week"));

        // A copy of a view for a data menu: the preset name and the menu's source fields.
        frmDBViewConfig copy(11, view, 2, fx.projectsID(), fx.field(QStringLiteral("KT_Projects.KC_Tasks")), fx.menuID);
        copy.show();
        QCOMPARE(copy.nameBox()->text(), QStringLiteral("New Private View"));
        QCOMPARE(copy.header()->text(), QStringLiteral("New Private View for  menu \"Open work\""));
        QCOMPARE(copy.displayedList()->count(), 3);
        QCOMPARE(QvTest::cutCaptions(&copy).join(QLatin1Char(',')), QString());
        QCOMPARE(prompts.unexpected(), 0);
    }

    // ---- view list ----------------------------------------------------------------------

    void viewListRowsAndActions()
    {
        ViewsFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        PromptResponder prompts;
        const int tasks = fx.tasksID();
        // The last argument makes "All" a system view, one without a creator; the rows and buttons
        // below treat it differently from the public ones.
        const int all = fx.addView(QStringLiteral("All"), 0, tasks, 0, 0, QString(), QString(), QString(), true);
        const int week = fx.addView(QStringLiteral("Week"), 0, tasks, 0, 0);
        const int late = fx.addView(QStringLiteral("Late"), 0, tasks, 0, 0);
        const int mine = fx.addView(QStringLiteral("Mine"), 2, tasks, 0, 0);
        // Belongs to Bob (8) and must stay out of Ann's list, though it is stored for the same
        // catalog.
        fx.addView(QStringLiteral("Bobs"), 2, tasks, 0, 0, QString(), QString(), QString(), false, 8);
        const int copy = fx.addView(QStringLiteral("Copy"), 2, tasks, 0, 0);
        QString error;
        // Both changes are written by SQL, and no reloadViews() follows: the list still has to
        // show them. The globalViewID of the copy is what adds the name of its shared view, as in
        // "Copy [All]".
        QVERIFY(CatalogBuilder::run({QStringLiteral("UPDATE KS_sysViews SET globalViewID = %1 WHERE ID = %2").arg(all).arg(copy),
                                     QStringLiteral("UPDATE KS_sysViews SET isDefault = 1 WHERE ID = %1").arg(week)},
                                    &error));
        RecordingController controller;
        RecordListController::install(&controller);

        frmDBViewList list(7, tasks, 0, 0);
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("View List"));
        QCOMPARE(list.header()->text(), QStringLiteral("Views of Catalog \"Tasks\""));
        // Shared views first, then the user's own; another user's private view is not listed.
        QCOMPARE(rowTexts(list.viewList()),
                 (QStringList{"All|System|", "Late|Public|", "Week|Public|Default", "Copy [All]|Private|",
                              "Mine|Private|"}));
        QCOMPARE(list.viewList()->topLevelItem(1)->foreground(1).color(), QColor(0xF0, 0x32, 0x32));
        // The first row is selected on opening. As it is a system view, it can be customized but
        // not deleted.
        QCOMPARE(list.GetSelectedView()->ID, all);
        QCOMPARE(list.button(QStringLiteral("cmdModifyView"))->text(), QStringLiteral("Customize"));
        QVERIFY(!list.button(QStringLiteral("cmdDeleteView"))->isEnabled());
        snap(&list, QStringLiteral("view-list-catalog"));
        QCOMPARE(QvTest::cutCaptions(&list).join(QLatin1Char(',')), QString());

        // The default shared view: "Unset Default", not to be pressed.
        list.selectView(week);
        QCOMPARE(list.button(QStringLiteral("cmdToggleDefaultState"))->text(), QStringLiteral("Unset Default"));
        QVERIFY(!list.button(QStringLiteral("cmdToggleDefaultState"))->isEnabled());
        // Move up among the shared views: all renumbered, the selection follows the view.
        list.MoveView(true);
        QCOMPARE(list.GetSelectedView()->ID, week);
        QCOMPARE(ViewsFixture::viewColumn(all, "viewOrder").toInt(), 1);
        QCOMPARE(ViewsFixture::viewColumn(week, "viewOrder").toInt(), 2);
        QCOMPARE(ViewsFixture::viewColumn(late, "viewOrder").toInt(), 3);
        QCOMPARE(ViewsFixture::viewColumn(mine, "viewOrder").toInt(), 0);
        list.selectView(all);
        list.MoveView(true);   // the first stays first
        QCOMPARE(ViewsFixture::viewColumn(all, "viewOrder").toInt(), 1);
        QCOMPARE(rowTexts(list.viewList()).mid(0, 3),
                 (QStringList{"All|System|", "Week|Public|Default", "Late|Public|"}));

        // Convert and delete are the command controller's; a view left as it was keeps its
        // default flag.
        list.selectView(week);
        // The recording controller converts nothing, so the view is unchanged afterwards and the
        // default flag must still be 1.
        list.ConvertViewType();
        QCOMPARE(ViewsFixture::viewColumn(week, "isDefault").toInt(), 1);
        // Forgets what was recorded for Week, so that the next comparison holds Late alone.
        controller.converted.clear();
        list.selectView(late);
        list.ConvertViewType();
        list.DeleteView();
        QCOMPARE(controller.converted, QList<int>{late});
        QCOMPARE(controller.deleted, QList<int>{late});
        // The controller has recorded the deletion but not carried it out, so the row is still
        // there and still selected.
        QCOMPARE(list.GetSelectedView()->ID, late);

        // Filter settings open the filter editor through the view and reload the views after it,
        // saved or not.
        dbView *before = GetViewByID(late, false);
        QList<dbView *> opened;
        // Takes the place of the real editor to catch the view that is handed over. The registry
        // outlives this test and the function refers to a local list, so the real form is
        // registered again right after use.
        DialogRegistry::registerForm(QStringLiteral("frmDBFilterSettings"),
                                     [&opened](QWidget *, bool, const DialogRegistry::Values &handed) {
                                         opened << DialogRegistry::value<dbView *>(handed, QStringLiteral("targetView"));
                                         return DialogRegistry::Values();
                                     });
        list.ModifyFilters();
        QCOMPARE(opened, QList<dbView *>{before});
        QVERIFY(GetViewByID(late, false) != before);
        DialogRegistry::registerForm(QStringLiteral("frmDBFilterSettings"), frmDBFilterSettings::openFromRegistry);

        // "Modify..." and a double-click open the editor with the task of the view.
        QList<int> tasksOpened;
        DialogRegistry::registerForm(QStringLiteral("frmDBViewConfig"),
                                     [&tasksOpened](QWidget *, bool, const DialogRegistry::Values &handed) {
                                         tasksOpened << DialogRegistry::value<int>(handed, QStringLiteral("currentTask"));
                                         return DialogRegistry::Values();
                                     });
        list.selectView(mine);
        list.ModifyView();
        // The signal is emitted directly, which tests the connection without a mouse position on
        // the row.
        emit list.viewList()->itemDoubleClicked(list.viewList()->currentItem(), 0);
        list.CreateNewView();
        // Task 12 modifies a private view, once from the button and once from the double-click; 8
        // creates a new view.
        QCOMPARE(tasksOpened, (QList<int>{12, 12, 8}));
        DialogRegistry::registerForm(QStringLiteral("frmDBViewConfig"), frmDBViewConfig::openFromRegistry);

        // Exit warns when every listed view of the catalog carries a filter.
        list.ExitList();
        QCOMPARE(countMessages(prompts, OneTimeTipText(11)), 0);
        // Gives each listed view, shared or private, one stored condition on the title; a single
        // view without a filter would be enough to keep the warning away.
        for (int id : list.listedViewIDs())
            QVERIFY(CatalogBuilder::run({QStringLiteral("INSERT INTO KS_sysFilterItems (viewID, itemID, parentID, "
                                                        "isLogicOperator, logicType, columnID1, compType, compValue) "
                                                        "VALUES (%1, 1, 0, 0, 0, %2, 1, 'x')")
                                             .arg(id)
                                             .arg(fx.field(f("KC_Title")))},
                                        &error));
        // The filters were written past the model, so the list has to load them before it can
        // count them.
        list.RefreshViewList();
        resetOneTimeTipState();
        list.ExitList();
        QCOMPARE(countMessages(prompts, OneTimeTipText(11)), 1);
        // The controller is a local object of this test, so the global pointer to it is taken back
        // before it goes out of scope.
        RecordListController::install(nullptr);
    }

    void viewListOfADataMenu()
    {
        ViewsFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        PromptResponder prompts;
        // A view of a menu is stored under the catalog of the form, projects, together with the
        // menu's identifier, and not under the tasks that the menu lists.
        fx.addView(QStringLiteral("Menu view"), 0, fx.projectsID(), 0, fx.menuID);
        frmDBViewList list(2, fx.projectsID(), fx.field(QStringLiteral("KT_Projects.KC_Tasks")), fx.menuID);
        list.show();
        QCOMPARE(list.header()->text(), QStringLiteral("Views of Menu \"Open work\""));
        QVERIFY(list.inheritViews()->isVisible());
        QCOMPARE(rowTexts(list.viewList()), QStringList{"Menu view|Public|"});
        snap(&list, QStringLiteral("view-list-data-menu"));
        QCOMPARE(QvTest::cutCaptions(&list).join(QLatin1Char(',')), QString());
        list.inheritViews()->setChecked(true);
        // The check box is stored on leaving the list: the first character of the menu's option
        // set becomes 1.
        list.ExitList();
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT menuOptionSet FROM KS_sysDataMenus WHERE ID = %1")
                                           .arg(fx.menuID))
                     .left(1),
                 QStringLiteral("1"));

        // Without the public right: no check box, and Exit writes nothing.
        QVERIFY(fx.logOn(8));
        frmDBViewList staff(2, fx.projectsID(), 0, fx.menuID);
        staff.show();
        QVERIFY(!staff.inheritViews()->isVisible());
        // The window closes up the space of the missing check box. The first list has been left,
        // but its object still exists and can be measured.
        QVERIFY(staff.height() < list.height());
        // A relationship field with its one view offers no second one.
        QVERIFY(fx.logOn(7));
        fx.addView(QStringLiteral("Tasks list"), 0, fx.projectsID(), fx.field(QStringLiteral("KT_Projects.KC_Tasks")), 0);
        // Place 1 is a relationship field. It holds one view at most, so the button for a new one
        // is disabled as soon as that view is listed.
        frmDBViewList field(1, fx.projectsID(), fx.field(QStringLiteral("KT_Projects.KC_Tasks")), 0);
        field.show();
        QCOMPARE(field.viewList()->topLevelItemCount(), 1);
        QVERIFY(!field.button(QStringLiteral("cmdCreateNewView"))->isEnabled());
        // Without the private-view right the list closes as soon as it shows.
        currentUser().allowPrivateViews = false;
        frmDBViewList refused(7, fx.tasksID(), 0, 0);
        refused.show();
        // The list closes itself from the event loop and not within show(), so the check has to
        // wait for it.
        QTRY_VERIFY(!refused.isVisible());
        currentUser().allowPrivateViews = true;
        QCOMPARE(prompts.unexpected(), 0);
    }

    // ---- in the main window -------------------------------------------------------------

    void mainWindowOpensTheRealDialogs()
    {
        ViewsFixture fx;
        QVERIFY(fx.build(QStringLiteral("sqlite"), m_dataRoot));
        const int view = fx.addView(QStringLiteral("Week"), 0, fx.tasksID(), 0, 0);
        fx.reloadViews();
        auto main = QvTest::shownWindow();
        QStringList seen;
        // Set up before the dialog is opened, because open() does not return while the modal
        // dialog runs. The function notes the header and rejects the dialog, which lets the test
        // go on.
        QvTest::whenModalShown([](QWidget *w) { return w->objectName() == QLatin1String("frmDBViewList"); },
                               [&seen](QWidget *w) {
                                   seen << w->objectName() + QLatin1Char(':')
                                               + w->findChild<QLabel *>(QStringLiteral("lblFormHeader"))->text();
                                   static_cast<QDialog *>(w)->reject();
                               });
        // The values are handed over by name and match the four arguments that the tests above
        // give to the constructor of the list.
        const DialogRegistry::Outcome outcome = DialogRegistry::open(
            QStringLiteral("frmDBViewList"), main.get(),
            {{QStringLiteral("parentObjectLoc"), 7}, {QStringLiteral("parentTableID"), fx.tasksID()},
             {QStringLiteral("parentColumnID"), 0}, {QStringLiteral("parentMenuID"), 0}});
        // Tells whether the form was opened, which holds although the dialog was rejected.
        QVERIFY(outcome.opened);
        QvTest::whenModalShown([](QWidget *w) { return w->objectName() == QLatin1String("frmDBFilterSettings"); },
                               [&seen, &main](QWidget *w) {
                                   // Adds 1 if the parent is the main window and 0 otherwise. The
                                   // view is given no parent in the call below, so the hook of the
                                   // main window has to supply it.
                                   seen << w->objectName() + QLatin1Char(':')
                                               + QString::number(w->parentWidget() == main.get());
                                   static_cast<QDialog *>(w)->reject();
                               });
        // This call waits for the modal dialog as well, so both entries are in the list when it is
        // compared.
        GetViewByID(view, false)->openFilterSettingsWindow();
        QCOMPARE(seen, (QStringList{"frmDBViewList:Views of Catalog \"Tasks\"", "frmDBFilterSettings:1"}));
    }
};

// The test class carries Q_OBJECT inside a source file, so its moc file has to be included below,
// after the class is complete.
QV_TEST_MAIN(tst_views_dialogs)
#include "tst_views_dialogs.moc"
