// Row marks of a record list in the real main window: real mouse and key events on the grid of
// a list tab, the held keys given by the key hook, the deferred handling run by the window's
// own timer; the selected records handed to the print and export dialogs and deleted through
// the record-list menu.

#include "CommandContacts.h"
#include "../records/RecordListHost.h"
#include "CommandFixture.h"
#include "DataWindowDoubles.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/PopupCommand.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/query/QueryResultCache.h"
#include "data/query/sqlQuery.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/WindowHelpers.h"
#include "values/DateSettings.h"

#include <QPushButton>
#include <QTimer>

#include <set>

using namespace CommandFixture;

namespace {

constexpr int keyShift = 16, keyControl = 17, keyEnd = 35, keyHome = 36;

// The keys the handling of a selection change reads as held, for as long as the object lives.
class HeldKeys
{
public:
    explicit HeldKeys(std::set<int> keys)
    {
        setKeyPressedHook([keys](int code) { return keys.count(code) > 0; });
    }
    ~HeldKeys() { setKeyPressedHook({}); }
};

} // namespace

class tst_mainwindow_marks : public QObject
{
    Q_OBJECT

    CommandContacts m_contacts;
    std::unique_ptr<frmHiddenTools> m_tools;

    ContactsFixture &contacts() { return m_contacts.get(false); }
    dbTable *people() { return contacts().catalog(QStringLiteral("KT_Contacts")); }

    // The main window with the contacts' list in a tab: the active record list.
    struct Listed {
        std::unique_ptr<frmMain> window;
        ucDataTable *list = nullptr;
        ucDataGrid *grid = nullptr;
        FlexGrid *g = nullptr;

        explicit Listed(dbTable *people)
        {
            window = shownWindow();
            setActiveFormHook([w = window.get()] { return w; });
            window->OpenNewDataTable(people, 0);
            list = window->uctToolBar()->GetActiveDataTable();
            grid = list ? list->ucGridObject() : nullptr;
            g = list ? list->gridControl() : nullptr;
        }
        ~Listed()
        {
            if (window)
                window->CloseAllDataTabs(true, 0);
            setActiveFormHook({});
        }

        // Waits until the deferred handling of the last selection change has run.
        bool settled() const
        {
            auto *timer = window->findChild<QTimer *>(QStringLiteral("timerPopupMenu"));
            return timer && QTest::qWaitFor([timer] { return !timer->isActive() && pendingPopupCommand() == 0; }, 3000);
        }
        // A click on the row's name with the modifiers, the keys held while it is handled.
        bool click(int row, Qt::KeyboardModifiers modifiers = {}, std::set<int> keys = {})
        {
            HeldKeys held(std::move(keys));
            if (!g->RowIsVisible(row)) {
                qWarning("Row %d is out of sight", row);
                return false;
            }
            const QRect cell = g->visualRect(g->model()->index(row - 1, 0));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, modifiers, QPoint(cell.left() + 8, cell.center().y()));
            return settled();
        }
        bool key(Qt::Key key, Qt::KeyboardModifiers modifiers, std::set<int> keys)
        {
            HeldKeys held(std::move(keys));
            QTest::keyClick(g, key, modifiers);
            return settled();
        }

        QList<int> marked() const
        {
            QList<int> rows;
            for (int r = 1; r < g->Rows(); ++r) {
                if (g->RowData(r).toInt() < 0)
                    rows << r;
            }
            return rows;
        }
        int id(int row) const { return std::abs(g->RowData(row).toInt()); }
        bool paintedMarked(int row) const { return g->CellBackColor(row, 0) == g->BackColorSel(); }
        QString status() const { return window->statusPanelText(); }
    };

    // Marks the two rows by a plain click on the first and a Ctrl+click on the second.
    static bool markTwo(Listed &l, int first, int second)
    {
        return l.click(first) && l.click(second, Qt::ControlModifier, {keyControl}) && l.marked() == QList<int>({first, second});
    }

private slots:
    void initTestCase()
    {
        setAppRunning(true);
        FillGlobalTables();
        m_tools = std::make_unique<frmHiddenTools>();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        globalConfig().toolbarButtonStyle = 4;
    }

    void init()
    {
        QueryResultCache::clear();
        setKeyPressedHook({});
    }

    // One row current and a Ctrl+click on another marks both; Ctrl+clicks on marked rows unmark
    // them, the last one leaving the last data row current; with marks the selected records are
    // the marked ones, whatever the contiguous selection.
    void ctrlClicksMarkAndUnmark()
    {
        Listed l(people());
        QVERIFY(l.g && l.g->Rows() == 101);
        QVERIFY(l.status().contains(QStringLiteral("found")));
        QVERIFY(markTwo(l, 3, 12));
        QVERIFY(l.paintedMarked(3) && l.paintedMarked(12) && !l.paintedMarked(4));
        QCOMPARE(l.status(), QStringLiteral("2 rows selected"));
        QCOMPARE(l.grid->rowCount(15), 2);
        QCOMPARE(l.grid->GetSelectedRecordList(), (QList<int>{l.id(3), l.id(12)}));
        QVERIFY(l.id(3) > 0);
        // The contiguous selection (the current row) does not count while rows are marked.
        QCOMPARE(l.g->Row(), 12);
        l.g->setRow(7);
        l.g->setRowSel(9);
        QCOMPARE(l.grid->GetSelectedRecordList(), (QList<int>{l.id(3), l.id(12)}));
        l.g->setRow(12);
        QvTest::snap(l.window.get(), QStringLiteral("records"), QStringLiteral("grid-marked"));

        // A third mark, then off again one by one; unmarking moves to the first row still marked.
        QVERIFY(l.click(8, Qt::ControlModifier, {keyControl}));
        QCOMPARE(l.marked(), (QList<int>{3, 8, 12}));
        QCOMPARE(l.status(), QStringLiteral("3 rows selected"));
        QVERIFY(l.click(8, Qt::ControlModifier, {keyControl}));
        QCOMPARE(l.marked(), (QList<int>{3, 12}));
        QVERIFY(!l.paintedMarked(8));
        QCOMPARE(l.g->Row(), 3);
        QVERIFY(l.click(12, Qt::ControlModifier, {keyControl}));
        QCOMPARE(l.marked(), QList<int>{3});
        QCOMPARE(l.status(), QString());
        // The current row itself: the last mark goes, the last data row becomes current.
        QCOMPARE(l.g->Row(), 3);
        QVERIFY(l.click(3, Qt::ControlModifier, {keyControl}));
        QVERIFY(l.marked().isEmpty());
        QCOMPARE(l.g->Row(), 100);
        QCOMPARE(l.g->RowSel(), 100);
        QCOMPARE(l.status(), QString());
        QCOMPARE(l.grid->GetSelectedRecordList(), QList<int>{l.id(100)});
    }

    // A Ctrl+click inside a block selected before marks the block except the clicked row.
    void ctrlClickInsideABlock()
    {
        Listed l(people());
        QVERIFY(l.click(5));
        QVERIFY(l.click(9, Qt::ShiftModifier, {keyShift}));
        QCOMPARE(l.grid->rowCount(15), 5);
        QCOMPARE(l.status(), QStringLiteral("5 rows selected"));
        QVERIFY(l.marked().isEmpty());
        QVERIFY(l.click(7, Qt::ControlModifier, {keyControl}));
        QCOMPARE(l.marked(), (QList<int>{5, 6, 8, 9}));
        QCOMPARE(l.status(), QStringLiteral("4 rows selected"));
        QCOMPARE(l.grid->GetSelectedRecordList(), (QList<int>{l.id(5), l.id(6), l.id(8), l.id(9)}));
    }

    void gesturesThatClearTheMarks_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("selected");
        QTest::newRow("plain click") << "click" << 1;
        QTest::newRow("shift click") << "shift" << 3;
        QTest::newRow("ctrl home") << "home" << 1;
        QTest::newRow("ctrl end") << "end" << 1;
    }

    // A plain click, Shift+click, Ctrl+Home or Ctrl+End removes every mark; the list then
    // follows the contiguous selection.
    void gesturesThatClearTheMarks()
    {
        QFETCH(QString, gesture);
        QFETCH(int, selected);
        Listed l(people());
        QVERIFY(markTwo(l, 4, 11));
        if (gesture == QLatin1String("click"))
            QVERIFY(l.click(13));
        else if (gesture == QLatin1String("shift"))
            QVERIFY(l.click(13, Qt::ShiftModifier, {keyShift}));
        else if (gesture == QLatin1String("home"))
            QVERIFY(l.key(Qt::Key_Home, Qt::ControlModifier, {keyControl, keyHome}));
        else
            QVERIFY(l.key(Qt::Key_End, Qt::ControlModifier, {keyControl, keyEnd}));
        QVERIFY(l.marked().isEmpty());
        QVERIFY(!l.paintedMarked(4) && !l.paintedMarked(11));
        QCOMPARE(l.grid->rowCount(15), selected);
        QCOMPARE(l.status(), selected < 2 ? QString() : QString::number(selected) + QStringLiteral(" rows selected"));
        if (gesture == QLatin1String("home"))
            QCOMPARE(l.g->Row(), 1);
        if (gesture == QLatin1String("end"))
            QCOMPARE(l.g->Row(), 100);
    }

    // Ctrl+A selects every row and clears the marks; A alone and Ctrl+Shift+A do neither.
    void ctrlASelectsAll()
    {
        Listed l(people());
        QVERIFY(markTwo(l, 4, 11));
        QVERIFY(l.key(Qt::Key_A, Qt::NoModifier, {}));
        QVERIFY(l.key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, {keyControl, keyShift}));
        QCOMPARE(l.marked(), (QList<int>{4, 11}));
        QCOMPARE(l.status(), QStringLiteral("2 rows selected"));
        QVERIFY(l.key(Qt::Key_A, Qt::ControlModifier, {keyControl}));
        QVERIFY(l.marked().isEmpty());
        QCOMPARE(l.grid->rowCount(15), 100);
        QCOMPARE(l.status(), QStringLiteral("100 rows selected"));
        QCOMPARE(l.grid->GetSelectedRecordList().size(), 100);
    }

    // A reload ends every mark and keeps its "found" text: its own selection is not handled as
    // the user's.
    void reloadEndsTheMarks()
    {
        Listed l(people());
        QVERIFY(markTwo(l, 4, 11));
        l.window->uctToolBar()->ReloadActiveObject();
        QVERIFY(l.settled());
        QTest::qWait(120);
        QCOMPARE(pendingPopupCommand(), 0);
        QVERIFY(l.marked().isEmpty());
        QVERIFY(!l.paintedMarked(4));
        QVERIFY2(l.status().contains(QStringLiteral("found")), qPrintable(l.status()));
        QCOMPARE(l.grid->rowCount(15), 1);
    }

    // Print and export through the command bar hand the list's request to the dialogs: the
    // marked rows or else the contiguous selection, the page shown, the list and no record
    // window; a request opened after the list reloaded still reads its statement.
    void printAndExportHandTheSelection_data()
    {
        QTest::addColumn<bool>("marks");
        QTest::newRow("marked rows") << true;
        QTest::newRow("contiguous selection") << false;
    }

    void printAndExportHandTheSelection()
    {
        QFETCH(bool, marks);
        Listed l(people());
        auto *next = l.grid->findChild<QPushButton *>(QStringLiteral("cmdNextPage"));
        QVERIFY(next);
        next->click();
        QCOMPARE(l.grid->pageShown(), 2);
        if (marks) {
            QVERIFY(markTwo(l, 2, 12));
        } else {
            QVERIFY(l.click(4));
            QVERIFY(l.click(6, Qt::ShiftModifier, {keyShift}));
        }
        const QList<int> expected = marks ? QList<int>{l.id(2), l.id(12)} : QList<int>{l.id(4), l.id(5), l.id(6)};
        const int rows = l.g->Rows();
        const QString status = l.status();

        DialogDoubles doubles({QStringLiteral("frmPrintSettings"), QStringLiteral("frmExport")});
        QList<std::shared_ptr<dataStore>> requests;
        QList<dbTable *> tables;
        doubles.onOpen = [&](const Opening &opening) {
            const QString key = opening.form == QLatin1String("frmExport") ? QStringLiteral("dsExportData")
                                                                           : QStringLiteral("dsPrintData");
            requests << DialogRegistry::value<std::shared_ptr<dataStore>>(opening.handed, key);
            tables << DialogRegistry::value<dbTable *>(opening.handed, QStringLiteral("targetTable"));
        };
        ucToolBar *bar = l.window->uctToolBar();
        QTest::mouseClick(bar->button(tbPrint), Qt::LeftButton);
        QTest::mouseClick(bar->button(tbExport), Qt::LeftButton);
        QCOMPARE(doubles.openings.size(), 2);
        QCOMPARE(doubles.openings[0].form, QStringLiteral("frmPrintSettings"));
        QCOMPARE(doubles.openings[1].form, QStringLiteral("frmExport"));
        QVERIFY(!tables[0]);
        QCOMPARE(tables[1], people());
        for (const auto &request : requests) {
            QVERIFY(request);
            QCOMPARE(request->dtObjectType, 4);
            QCOMPARE(request->dtScope, 15);
            QCOMPARE(request->dtSelRecList, expected);
            QCOMPARE(request->dtQuerySkipCount, 100);
            QCOMPARE(request->dtQueryReqCount, 100);
            QCOMPARE(request->dtDispColumnList, l.grid->displayedColumns);
            QCOMPARE(request->dtTargetDT.data(), static_cast<QObject *>(l.list));
            QVERIFY(!request->dtTargetDW);
            QVERIFY(request->dtQuery);
        }
        // The grid is as it was.
        QCOMPARE(l.g->Rows(), rows);
        QCOMPARE(l.grid->pageShown(), 2);
        QCOMPARE(l.status(), status);
        QCOMPARE(l.grid->GetSelectedRecordList(), expected);

        // Handed over now, opened after a reload and a sort: the statement is still there.
        l.grid->ReloadDataGridContent(25, 16);
        l.list->ReloadDataTable(1);
        QVERIFY(bar->OpenFormWithHandOver(QStringLiteral("frmPrintSettings"), l.window.get()).opened);
        QCOMPARE(requests.size(), 3);
        const std::shared_ptr<dataStore> late = requests.last();
        QCOMPARE(late->dtScope, 16);
        QCOMPARE(late->dtQuerySkipCount, 0);
        QVERIFY(late->dtSelRecList.isEmpty());
        requests.clear();
        doubles.openings.clear();
        QCOMPARE(late->dtQuery->sqlSelect(people(), 0, 0), 1);
        QCOMPARE(late->dtQuery->getFullDataSet(0, -1)->recordCount, ContactsFixture::contactCount);
        // Once opened, the values are not handed a second time.
        QVERIFY(bar->OpenFormWithHandOver(QStringLiteral("frmPrintSettings"), l.window.get()).opened);
        QVERIFY(!requests.last());
    }

    // The request names the active record window when the list is one of its lists.
    void handOverFromARecordWindowsList()
    {
        ContactsFixture &f = contacts();
        RecordListHost host;
        host.resize(700, 300);
        auto *calls = new ucDataTable(&host);
        calls->setGeometry(0, 0, 700, 300);
        calls->setTargetColumn(f.field(QStringLiteral("KT_Contacts.KC_Calls")));
        calls->initializeDataTable(1);
        host.show();
        calls->setXFilterRecordID(1);
        calls->ReloadDataTable(1);
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        bool modal = false;
        window->OpenNewDataWindow(people(), 1, 6, nullptr, 0, nullptr, modal);
        DataWindowDouble *record = made.last();
        record->focusedList = calls;
        record->menuIndex = 4;
        DialogDoubles doubles({QStringLiteral("frmPrintSettings")});
        QTest::mouseClick(window->uctToolBar()->button(tbPrint), Qt::LeftButton);
        QCOMPARE(doubles.openings.size(), 1);
        auto request = DialogRegistry::value<std::shared_ptr<dataStore>>(doubles.openings[0].handed,
                                                                         QStringLiteral("dsPrintData"));
        QVERIFY(request);
        QCOMPARE(request->dtTargetDW.data(), static_cast<QObject *>(record));
        QCOMPARE(request->dtTargetDT.data(), static_cast<QObject *>(calls));
        QCOMPARE(request->dtSelRecList, QList<int>{std::abs(calls->gridControl()->RowData(1).toInt())});
        window->CloseAllDataTabs(true, 0);
        setActiveFormHook({});
    }

    // Through the record-list menu two marked rows are asked about and deleted; the list tab
    // reloads without them.
    void deleteTwoMarkedRows()
    {
        Listed l(people());
        QVERIFY(markTwo(l, 2, 9));
        const int first = l.id(2), second = l.id(9);
        PromptResponder prompts;
        prompts.answer(2);
        prompts.answer(2);
        l.window->uctToolBar()->PopUpMenu_mnuDTDeleteSelectedRecords();
        QVERIFY(prompts.asked().size() >= 1);
        QCOMPARE(prompts.asked()[0].title, QStringLiteral("Confirm permanent record deletion"));
        QVERIFY2(prompts.asked()[0].message.startsWith(QStringLiteral("2 record(s)")), qPrintable(prompts.asked()[0].message));
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Contacts WHERE ID IN (%1, %2)").arg(first).arg(second)),
                 QStringLiteral("0"));
        QVERIFY(l.marked().isEmpty());
        for (int r = 1; r < l.g->Rows(); ++r)
            QVERIFY(l.id(r) != first && l.id(r) != second);
        QVERIFY(l.status().contains(QString::number(ContactsFixture::contactCount - 2)));
    }
};

QV_TEST_MAIN(tst_mainwindow_marks)
#include "tst_mainwindow_marks.moc"
