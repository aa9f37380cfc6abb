// The record commands of the command bar and the Data menu in the real main window, over the
// contacts database, record-window doubles, list doubles and dialog doubles: the activity and
// protection steps, save, save and new, copy, export, print, the deletions with their
// questions, the new reminder, the leave-unsaved question and Exit.

#include "CommandContacts.h"
#include "../records/RecordListHost.h"
#include "CommandFixture.h"
#include "DataWindowDoubles.h"
#include "PromptResponder.h"
#include "TestMain.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "common/OneTimeTip.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/RecordCommandRules.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "notify/dbAlarm.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace CommandFixture;

namespace {

// The trace number of the record grid's reload.
constexpr int gridReloadProcedure = 13121;
// The trace number of the new reminder.
constexpr int reminderProcedure = 62136;

// A related list whose deletion and export are scripted.
class ListDouble : public ucDataTable
{
public:
    using ucDataTable::ucDataTable;
    // Stands in for the real deletion: the rows stay in the grid and only the scripted number
    // comes back. A test can therefore run the same deletion several times over one unchanged
    // selection.
    int DeleteSelectedRows() override
    {
        ++deletions;
        return deleteResult;
    }
    // Keeps the scope it was asked for and builds no export data, so a test sees that the bar
    // passed the export on to the list and with which scope.
    void GetExportData(int reqScope) override
    {
        ++exports;
        exportScope = reqScope;
    }
    // What the bar is told about the number of rows deleted. It is independent of the selection:
    // with two rows selected, 0, 1 or 2 can be scripted.
    int deleteResult = 0;
    int deletions = 0;
    int exports = 0;
    int exportScope = 0;
};

// The calls of contact 1 on a host of their own, as the focused list of a record window.
struct CallsList {
    // Declared before the list because the list is built on it. The whole struct has to outlive a
    // record window that points to the list as its focused list.
    RecordListHost host;
    ListDouble *list = nullptr;

    // The order matters: the column and the table are set up first, then the filter on contact 1,
    // and the reload comes last so that it runs with that filter in place.
    explicit CallsList(ContactsFixture &f)
    {
        host.resize(700, 300);
        list = new ListDouble(&host);
        list->setGeometry(0, 0, 700, 300);
        list->setTargetColumn(f.field(QStringLiteral("KT_Contacts.KC_Calls")));
        list->initializeDataTable(1);
        host.show();
        list->setXFilterRecordID(1);
        list->ReloadDataTable(1);
    }
};

// A bar that records the list command Copy hands over to.
class CopyRecordingBar : public ucToolBar
{
public:
    using ucToolBar::ucToolBar;
    // Replaces the list's own copy command, so it leaves the clipboard alone and the counter alone
    // shows that Copy took the list path instead of the record path.
    void PopUpMenu_mnuDTCopySelected() override { ++copySelected; }
    int copySelected = 0;
};

} // namespace

// Tests that open records follow one pattern: recordDataWindows() first, so that new windows are
// doubles collected in `made`, then the main window, then the hook that names it as the active
// form. Commands go through buttons, menu items or direct calls, and the checks read the counters
// of the doubles. The doubles' fields can be changed behind the bar's back, so
// RefreshToolbarPermissions() has to follow a change before the state of a button means anything.
class tst_mainwindow_recordactions : public QObject
{
    Q_OBJECT

    CommandContacts m_contacts;
    // Made once in initTestCase() after the global tables are filled, and kept for as long as the
    // test object lives, so the windows of the different tests share it.
    std::unique_ptr<frmHiddenTools> m_tools;

    ContactsFixture &contacts() { return m_contacts.get(true); }

    // Tests compare this pointer with the table a window or dialog received, so they check for the
    // very same table object and not merely for an equal name.
    dbTable *people() { return contacts().catalog(QStringLiteral("KT_Contacts")); }

    // A record tab of contact `id` as a double, its focus in a field editor.
    DataWindowDouble *recordTab(frmMain *window, QList<DataWindowDouble *> &made, int id, int task = 6)
    {
        bool modal = false;
        window->OpenNewDataWindow(people(), id, task, nullptr, 0, nullptr, modal);
        // Relies on recordDataWindows(made) having been called before: the double just opened is
        // the last one in the list, and last() must not be called on an empty list.
        DataWindowDouble *record = made.last();
        record->focusedEditor = new QLineEdit(record);
        record->ownerID = contacts().ann.ID;
        // Focus and owner were set after the window had opened, so the bar has to work out its
        // buttons again; otherwise they would reflect the double as it was before.
        window->uctToolBar()->RefreshToolbarPermissions();
        return record;
    }

private slots:
    void initTestCase()
    {
        setAppRunning(true);
        FillGlobalTables();
        m_tools = std::make_unique<frmHiddenTools>();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        globalConfig().toolbarButtonStyle = 4;
        // newReminderAtTheNextFullHour() expects the same 600 in alrRemindAt, so the two numbers
        // have to be changed together.
        globalConfig().workingHourStartsAt = 600;
    }

    // Resets state that is shared by the whole process: cached query results, shown tips, window
    // factories, the list of open forms and the active form hook. Without this a test could pass
    // or fail depending on which one ran before it.
    void init()
    {
        QueryResultCache::clear();
        resetOneTimeTipState();
        environmentValues() = EnvironmentValues();
        setDataWindowFactory({});
        setDataWindowFormFactory({});
        openDataWindowForms().clear();
        setActiveFormHook({});
    }

    // The hooks capture the test's local window by reference, and that variable is gone once the
    // test function returns, which a failed check also causes early. Qt Test still calls cleanup()
    // then, so no hook to a dead variable is left behind.
    void cleanup() { setActiveFormHook({}); }

    // `state` is what the record starts with and `writes` the two states expected from two clicks
    // on the same button. Starting at 1 the clicks write 2 and then 1; starting at 2 they write 3
    // and then 2.
    void protectionSteps_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("hot");
        QTest::addColumn<QList<int>>("writes");
        QTest::newRow("protect, then undo") << 1 << false << QList<int>{2, 1};
        QTest::newRow("found protected: discard, then restore") << 2 << false << QList<int>{3, 2};
    }

    void protectionSteps()
    {
        QFETCH(int, state);
        QFETCH(bool, hot);
        QFETCH(QList<int>, writes);
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        DataWindowDouble *record = recordTab(window.get(), made, 3);
        // The state is put straight into the double, so it does not appear in stateWrites; only
        // what the clicks write is listed there.
        record->state = state;
        record->hot = hot;
        bar->RefreshToolbarPermissions();
        // Taken after opening and refreshing, so that the comparison below counts only the reloads
        // caused by the two clicks, one for each.
        const int reloads = record->reloads;
        QTest::mouseClick(bar->button(tbLockControl), Qt::LeftButton);
        // A simulated click on a disabled button does nothing, so the button has to be still
        // enabled after the first step for the second click to count.
        QVERIFY(bar->button(tbLockControl)->isEnabled());
        QTest::mouseClick(bar->button(tbLockControl), Qt::LeftButton);
        QCOMPARE(record->stateWrites, writes);
        QCOMPARE(record->state, writes.last());
        QCOMPARE(record->reloads, reloads + 2);
        // Only a lower bound: the icon has to be refreshed at least once per click, and further
        // refreshes do no harm.
        QVERIFY(record->stateIconRefreshes >= 2);
        window->CloseAllDataTabs(true, 0);
    }

    void activityToggleAndProtectedRecord()
    {
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        DataWindowDouble *record = recordTab(window.get(), made, 3);
        // The menu item and the button lead to the same toggle. The menu writes 0, which turns the
        // button's tag to "Activate", and the click on the button then writes 1.
        window->menuItem(QStringLiteral("mnuRecActControl"))->trigger();
        QCOMPARE(record->stateWrites, QList<int>{0});
        QCOMPARE(bar->buttonTag(tbActControl), QStringLiteral("Activate"));
        QTest::mouseClick(bar->button(tbActControl), Qt::LeftButton);
        QCOMPARE(record->stateWrites, (QList<int>{0, 1}));

        // Activate on a write-protected record changes nothing but reloads.
        record->state = 2;
        bar->RefreshToolbarPermissions();
        QVERIFY(!bar->button(tbActControl)->isEnabled());
        const int reloads = record->reloads;
        // Calling the command directly goes past the disabled button, yet the reload count stays
        // the same: the command itself must respect the state of the button.
        bar->MainMenu_mnuRecActControl();
        QCOMPARE(record->reloads, reloads);
        // Enabled by force, so that the click gets through to the handler. This is how the test
        // reaches the handler's own check of the protected state: no further write, but one
        // reload.
        bar->button(tbActControl)->setEnabled(true);
        QTest::mouseClick(bar->button(tbActControl), Qt::LeftButton);
        QCOMPARE(record->stateWrites, (QList<int>{0, 1}));
        QCOMPARE(record->reloads, reloads + 1);

        // Remove Protection asks, then sets the record active and reloads it.
        PromptResponder prompts;
        // Answers are queued before the command, because the question is asked and answered while
        // the call is running. Here 4 is the answer that goes ahead; 5 is No and 3 is Cancel in
        // the other tests.
        prompts.answer(4);
        bar->MainMenu_mnuRecRemoveProtection();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked()[0].title, QStringLiteral("Remove Protection"));
        QCOMPARE(prompts.asked()[0].message,
                 QStringLiteral("Write protection will be removed from this record.\nAre you sure?"));
        QCOMPARE(record->state, 1);
        QCOMPARE(record->fullReloads, 1);
        window->CloseAllDataTabs(true, 0);
    }

    void saveCommands()
    {
        ContactsFixture &f = contacts();
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        DataWindowDouble *record = recordTab(window.get(), made, 3);

        // Not modified: Save is off, and its shortcut saves nothing.
        QVERIFY(!bar->button(tbSaveOnly)->isEnabled());
        bar->MainMenu_mnuRecSave();
        // With nothing modified the result is 0 and the double's save is not called, as the
        // counter on the next line confirms.
        QCOMPARE(bar->SaveActiveDW(), 0);
        QCOMPARE(record->saves, 0);
        record->modified = true;
        bar->RefreshToolbarPermissions();
        bar->MainMenu_mnuRecSave();
        QCOMPARE(record->saves, 1);
        QVERIFY(!bar->button(tbSaveOnly)->isEnabled());
        // A refused save keeps the window.
        record->modified = true;
        // A result of 0 stands for a save that was refused. Save and close must then leave the tab
        // open; with 1 the same click closes the record.
        record->saveResult = 0;
        bar->RefreshToolbarPermissions();
        QTest::mouseClick(bar->button(tbSaveAndClose), Qt::LeftButton);
        QCOMPARE(window->tbDataBrowser()->tabCount(), 1);
        record->saveResult = 1;
        QTest::mouseClick(bar->button(tbSaveAndClose), Qt::LeftButton);
        // The tab count is only held to a lower bound here and cannot prove that the record was
        // closed. The lookup on the next line does that.
        QVERIFY(window->tbDataBrowser()->tabCount() >= 1);
        QVERIFY(!window->uctDataWindow(3));

        // Save and new on a record linked to a parent opens the next one linked to the same.
        dbColumn *link = f.field(QStringLiteral("KT_Contacts.KC_Calls"));
        window->CloseAllDataTabs(true, 0);
        bool modal = false;
        // Opens a new call with record number 0 and task 5, linked through the calls column to
        // contact 1. These are the values the follow-up window has to repeat.
        window->OpenNewDataWindow(link->xRefTable, 0, 5, link, 1, nullptr, modal);
        DataWindowDouble *linked = made.last();
        QCOMPARE(linked->linkRecordID, 1);
        bar->RefreshToolbarPermissions();
        QVERIFY(bar->button(tbSaveAndNew)->isEnabled());
        const int before = made.size();
        QTest::mouseClick(bar->button(tbSaveAndNew), Qt::LeftButton);
        QCOMPARE(made.size(), before + 1);
        DataWindowDouble *next = made.last();
        QCOMPARE(next->task, 5);
        QCOMPARE(next->table, link->xRefTable);
        QCOMPARE(next->linkColumn, link);
        QCOMPARE(next->linkRecordID, 1);
        // One more window was made but there is still a single tab, so the next record took the
        // place of the saved one instead of opening beside it.
        QCOMPARE(window->tbDataBrowser()->tabCount(), 1);
        window->CloseAllDataTabs(true, 0);
    }

    void copyPrintAndExportOfARecord()
    {
        ContactsFixture &f = contacts();
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        DataWindowDouble *record = recordTab(window.get(), made, 3);
        dbColumn *name = f.field(QStringLiteral("KT_Contacts.KC_Name"));
        dbColumn *city = f.field(QStringLiteral("KT_Contacts.KC_City"));
        dbColumn *age = f.field(QStringLiteral("KT_Contacts.KC_Age"));
        // The numbers give the place on the form and are deliberately not in list order. Sorted
        // they run 3, 1001, 1002, which puts City before Age and Age before Name.
        record->places = {{name, 1002}, {city, 3}, {age, 1001}};
        // A known text goes in first, so that a Copy that does nothing cannot pass on what an
        // earlier test left in the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(bar->button(tbCopy), Qt::LeftButton);
        // The one record, its values in form order: City, Age, Name.
        const QString copied = QApplication::clipboard()->text();
        const int nameAt = copied.indexOf(ContactsFixture::contactName(3));
        const int cityAt = copied.indexOf(QStringLiteral("Oslo"));
        const int ageAt = copied.indexOf(QStringLiteral("23"));
        QVERIFY2(cityAt >= 0 && cityAt < ageAt && ageAt < nameAt, qPrintable(copied));
        QVERIFY(!copied.contains(ContactsFixture::contactName(4)));

        DialogDoubles doubles({QStringLiteral("frmPrintSettings"), QStringLiteral("frmExport")});
        int objectType = 0, scope = 0, recordID = 0;
        QObject *target = nullptr;
        // Runs when a dialog double opens and picks the print request out of what was handed over.
        // An opening without such a request leaves the variables as they were.
        doubles.onOpen = [&](const Opening &opening) {
            auto request = DialogRegistry::value<std::shared_ptr<dataStore>>(opening.handed, QStringLiteral("dsPrintData"));
            if (!request)
                return;
            objectType = request->dtObjectType;
            scope = request->dtScope;
            // value(0) gives 0 for an empty list instead of failing, so the later comparison with
            // 3 also proves that a record was handed over.
            recordID = request->dtSelRecList.value(0);
            target = request->dtTargetDW;
        };
        QTest::mouseClick(bar->button(tbPrint), Qt::LeftButton);
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(objectType, 5);
        QCOMPARE(scope, 15);
        QCOMPARE(recordID, 3);
        // QCOMPARE needs the same type on both sides, hence the cast of the double to QObject.
        // What is compared is the identity of the window, not its contents.
        QCOMPARE(target, static_cast<QObject *>(record));
        QTest::mouseClick(bar->button(tbExport), Qt::LeftButton);
        QCOMPARE(doubles.openings.size(), 2);
        QCOMPARE(doubles.openings[1].form, QStringLiteral("frmExport"));
        QCOMPARE(doubles.openings[1].owner, static_cast<QWidget *>(window.get()));
        window->CloseAllDataTabs(true, 0);
    }

    // Calls the rule directly with columns built on the stack, without a window or the database.
    void copyRulesLeaveOutBinaryAndActivity()
    {
        dbColumn text, binary, activity, hidden, picture;
        text.dataType = 1;
        text.displayType = 2;
        binary.dataType = 61;
        binary.displayType = 2;
        activity.dataType = 50;
        activity.displayType = 2;
        hidden.dataType = 1;
        hidden.displayType = 1;
        picture.dataType = 60;
        picture.displayType = 4;
        const QList<dbColumn *> ordered = RecordCommandRules::copyColumnsInFormOrder(
            {{&text, 2005}, {&binary, 1}, {&activity, 2}, {&hidden, 3}, {&picture, 1002}});
        // The three columns left out have the lowest places, 1, 2 and 3, so any that slipped
        // through would come first and show up at once. Of the other two, 1002 sorts before 2005,
        // which puts the picture ahead of the text.
        QCOMPARE(ordered, (QList<dbColumn *>{&picture, &text}));
    }

    void listCommandsOverAFocusedList()
    {
        ContactsFixture &f = contacts();
        // Declared before the window so that it is destroyed after it: the record double only
        // borrows the list.
        CallsList calls(f);
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        CopyRecordingBar *recording = nullptr;
        // The factory must be in place before shownWindow(), which builds the bar, and is taken
        // out again right afterwards. It holds a reference to the local variable `recording` and
        // must not outlive this test.
        ucToolBar::setFactory([&recording](QWidget *parent) {
            recording = new CopyRecordingBar(parent);
            return recording;
        });
        auto window = shownWindow();
        ucToolBar::setFactory({});
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        DataWindowDouble *record = recordTab(window.get(), made, 1);
        record->focusedList = calls.list;
        record->menuIndex = 4;
        bar->RefreshToolbarPermissions();
        QVERIFY(bar->activeListHasRows());

        DialogDoubles doubles({QStringLiteral("frmExport"), QStringLiteral("frmPrintSettings")});
        QTest::mouseClick(bar->button(tbExport), Qt::LeftButton);
        QCOMPARE(calls.list->exports, 1);
        QCOMPARE(calls.list->exportScope, 15);
        QTest::mouseClick(bar->button(tbCopy), Qt::LeftButton);
        QCOMPARE(recording->copySelected, 1);
        // Print hands the list's selection over through its grid's reload, then opens the dialog.
        clearTraceRing();
        // The trace ring was emptied just before, so the number of the grid's reload can only come
        // from this click and not from loading the list earlier.
        QTest::mouseClick(bar->button(tbPrint), Qt::LeftButton);
        const std::vector<int> entered = traceRingNumbers();
        QVERIFY(std::find(entered.begin(), entered.end(), gridReloadProcedure) != entered.end());
        // The first opening is the export dialog from the click above, which is why the print
        // dialog is expected at index 1.
        QCOMPARE(doubles.openings.size(), 2);
        QCOMPARE(doubles.openings[1].form, QStringLiteral("frmPrintSettings"));

        // Deletion: the question with the count, then "Delete Information" unless one went.
        calls.list->gridControl()->setRow(1);
        // Rows 1 to 2 make a selection of two, the count the question must show. The double
        // deletes nothing, so it reads "2 record(s)" in each of the three rounds.
        calls.list->gridControl()->setRowSel(2);
        for (int deleted : {0, 1, 2}) {
            PromptResponder prompts;
            prompts.answer(2);
            // Meant for the information box. When exactly one row was deleted no box comes and
            // this answer goes unused; the responder is local to the round, so it cannot answer a
            // question of the next one.
            prompts.answer(2);
            calls.list->deleteResult = deleted;
            bar->PopUpMenu_mnuDTDeleteSelectedRecords();
            QCOMPARE(prompts.asked()[0].title, QStringLiteral("Confirm permanent record deletion"));
            QCOMPARE(prompts.asked()[0].message,
                     QStringLiteral("2 record(s) on current selection will be DELETED permanently!\n"
                                    "This action is irreversible, proceed?"));
            // The button chosen in advance is 3, which is Cancel, so pressing Enter by mistake
            // does not delete anything.
            QCOMPARE(prompts.asked()[0].defaultButton, 3);
            QCOMPARE(prompts.asked().size(), deleted == 1 ? 1 : 2);
            if (deleted != 1) {
                QCOMPARE(prompts.asked()[1].title, QStringLiteral("Delete Information"));
                QCOMPARE(prompts.asked()[1].message,
                         QString::number(deleted) + QStringLiteral(" record(s) deleted permanently from database"));
            }
        }
        QCOMPARE(calls.list->deletions, 3);
        // Cancel deletes nothing; without a delete right nothing is asked.
        {
            PromptResponder prompts;
            prompts.answer(3);
            bar->PopUpMenu_mnuDTDeleteSelectedRecords();
            QCOMPARE(calls.list->deletions, 3);
            // Both rights have to go, the one for records of any user and the one for the user's
            // own; otherwise the command could still be allowed for some rows.
            f.catalog(QStringLiteral("KT_Calls"))->authDeleteAnyUser = false;
            f.catalog(QStringLiteral("KT_Calls"))->authDeleteOwner = false;
            bar->PopUpMenu_mnuDTDeleteSelectedRecords();
            // The one question is the cancelled one from before; the second call ended without
            // asking.
            QCOMPARE(prompts.asked().size(), 1);
        }
        record->focusedList = nullptr;
        window->CloseAllDataTabs(true, 0);
    }

    void deleteARecord()
    {
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        dbTable *catalog = people();
        DataWindowDouble *record = recordTab(window.get(), made, 9);
        catalog->localName = QStringLiteral("Contact & Co");
        // The "&" checks that the text is not treated as a shortcut marker, and the 300 letters
        // make the title too long, so that it must be clipped with "..".
        record->title = QStringLiteral("A&B ") + QString(300, QLatin1Char('x'));

        PromptResponder prompts;
        prompts.answer(5);
        bar->DeleteActiveDW();
        QCOMPARE(prompts.asked().size(), 1);
        const PromptRequest &question = prompts.asked()[0];
        QCOMPARE(question.title, QStringLiteral("Confirm permanent record deletion"));
        QCOMPARE(question.buttonSet, 2);
        QCOMPARE(question.defaultButton, 5);
        // A message shows "&" as it stands.
        const QString clipped = ClipTextToWidth(record->title, 4000, 4, QStringLiteral(".."));
        QVERIFY(clipped.endsWith(QStringLiteral("..")));
        QVERIFY(clipped.startsWith(QStringLiteral("A&B")));
        QCOMPARE(question.message, RecordCommandRules::deleteRecordQuestion(QStringLiteral("Contact & Co"), clipped));
        QVERIFY(question.message.startsWith(QStringLiteral("The following record will be deleted permanently!\n\n"
                                                           "Record Type: \"Contact & Co\"\nRecord Title: \"A&B")));
        // The answer was No, so the window of the record must still be found under the object ID
        // of its tab.
        QVERIFY(window->uctDataWindow(window->tbDataBrowser()->GetTabInfoByID()->tabObjectID));

        // A deletion the database refuses says so; the record stays.
        const QString dbName = catalog->dbName;
        // A table name that does not exist makes the delete statement fail. The real name is put
        // back straight after the call and before the checks, so a failing check cannot leave the
        // shared table renamed.
        catalog->dbName = QStringLiteral("KT_NoSuchTable");
        prompts.answer(4);
        prompts.answer(2);
        bar->DeleteActiveDW();
        catalog->dbName = dbName;
        // One question from the refused first attempt, then the question and the error message of
        // this one.
        QCOMPARE(prompts.asked().size(), 3);
        QCOMPARE(prompts.asked()[2].title, QStringLiteral("SQL Error"));
        QCOMPARE(prompts.asked()[2].message, QStringLiteral("Database error, could not delete record"));
        QCOMPARE(prompts.asked()[2].msgType, 2);

        // A new record is only closed.
        record->task = 4;
        prompts.answer(4);
        bar->DeleteActiveDW();
        QCOMPARE(record->selfCloses, 1);
        catalog->localName = QStringLiteral("Contact");
        window->CloseAllDataTabs(true, 0);
    }

    // The due time is written as year, month, day, hour, minute and second without separators.
    // 14:37:12 goes up to 15:00:00 on the same day, while 23:10 crosses midnight and lands on 5
    // March at 00:00:00.
    void newReminderAtTheNextFullHour_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("due");
        QTest::newRow("14:37") << QDateTime(QDate(2026, 3, 4), QTime(14, 37, 12)) << QStringLiteral("20260304150000");
        QTest::newRow("23:10") << QDateTime(QDate(2026, 3, 4), QTime(23, 10)) << QStringLiteral("20260305000000");
    }

    void newReminderAtTheNextFullHour()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, due);
        contacts();
        ManualClock clock(now);
        setClock(&clock);
        auto window = shownWindow();
        DialogDoubles doubles({QStringLiteral("frmDBAlarmSettings")});
        window->uctToolBar()->CreateNewReminder(window.get());
        // The clock is a local object, so the global pointer is taken back before the first check:
        // a failing check returns at once and would leave it pointing to a dead object.
        setClock(nullptr);
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(doubles.openings[0].owner, static_cast<QWidget *>(window.get()));
        auto alarm = DialogRegistry::value<std::shared_ptr<dbAlarm>>(doubles.openings[0].handed, QStringLiteral("targetAlarm"));
        QVERIFY(alarm);
        QCOMPARE(alarm->alrEventDateTime, due);
        QCOMPARE(alarm->alrFireDateTime, due);
        QVERIFY(alarm->alrIsCustom);
        QCOMPARE(alarm->alrStatus, 1);
        QCOMPARE(alarm->alrRemindAt, 600);
        // The lead time comes from the user's RemindBeforeValue preference;
        // reminderLeadTimeThatIsNoNumber() changes it and writes 15 back at its end for this
        // reason.
        QCOMPARE(alarm->alrBeforeVal, 15);
        QCOMPARE(alarm->alrBeforeUnit, 3);
        QCOMPARE(alarm->alrUserID, contacts().ann.ID);
    }

    void reminderLeadTimeThatIsNoNumber()
    {
        contacts();
        QCOMPARE(currentUser().WriteUserPrefToDB(QStringLiteral("RemindBeforeValue"), QStringLiteral("soon")), 1);
        auto window = shownWindow();
        DialogDoubles doubles({QStringLiteral("frmDBAlarmSettings")});
        clearTraceRing();
        window->uctToolBar()->CreateNewReminder(window.get());
        const std::vector<int> entered = traceRingNumbers();
        // The trace number with a minus sign shows that the reminder procedure was reached but
        // broke off on the text "soon". Together with the missing dialog this proves that no
        // reminder with a made-up lead time is offered.
        QVERIFY(std::find(entered.begin(), entered.end(), -reminderProcedure) != entered.end());
        QVERIFY(doubles.openings.isEmpty());
        QCOMPARE(currentUser().WriteUserPrefToDB(QStringLiteral("RemindBeforeValue"), QStringLiteral("30")), 1);
        // The same command works again as soon as the preference is a number, so the failed
        // attempt left nothing behind that blocks it.
        window->uctToolBar()->CreateNewReminder(window.get());
        QCOMPARE(doubles.openings.size(), 1);
        auto alarm = DialogRegistry::value<std::shared_ptr<dbAlarm>>(doubles.openings[0].handed, QStringLiteral("targetAlarm"));
        QCOMPARE(alarm->alrBeforeVal, 30);
        QCOMPARE(currentUser().WriteUserPrefToDB(QStringLiteral("RemindBeforeValue"), QStringLiteral("15")), 1);
    }

    void galleryImportAndTheLeaveQuestion()
    {
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        // Import takes its target from the list on screen, so a list tab has to be open before the
        // command is called.
        window->OpenNewDataTable(people(), 0);
        DialogDoubles doubles({QStringLiteral("frmImport")});
        bar->MainMenu_mnuRecImport();
        QCOMPARE(doubles.openings.size(), 1);
        QCOMPARE(DialogRegistry::value<dbTable *>(doubles.openings[0].handed, QStringLiteral("targetTable")), people());

        // Asked only with a modified record open.
        PromptResponder prompts;
        DataWindowDouble *record = recordTab(window.get(), made, 4);
        QVERIFY(bar->ConfirmLeaveUnsaved());
        QVERIFY(prompts.asked().isEmpty());
        record->modified = true;
        prompts.answer(3);
        // Cancel makes the function return false, which tells the caller to stay; with answer 2 it
        // returns true. The record remains modified in both cases, as the Exit step below needs.
        QVERIFY(!bar->ConfirmLeaveUnsaved());
        prompts.answer(2);
        QVERIFY(bar->ConfirmLeaveUnsaved());
        QCOMPARE(prompts.asked().size(), 2);
        QCOMPARE(prompts.asked()[0].title, QStringLiteral("Warning"));
        QCOMPARE(prompts.asked()[0].message, QStringLiteral("There are unsaved records.\nChanges will be lost if you open "
                                                            "database design tools.\nProceed?"));

        // Exit with that record asks to save; Cancel keeps the program running.
        prompts.answer(3);
        bar->MainMenu_mnuRecExitApplication();
        QCOMPARE(prompts.asked().size(), 3);
        QCOMPARE(prompts.asked()[2].title, QStringLiteral("Close record"));
        QVERIFY(window->isVisible());
        QCOMPARE(loadedMainWindow(), window.get());
        // Marked as unmodified so that closing the tabs has no unsaved changes to deal with.
        record->modified = false;
        window->CloseAllDataTabs(true, 0);
    }

    void newRecordAndReloadByObject()
    {
        ContactsFixture &f = contacts();
        CallsList calls(f);
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();

        // The desktop page: New does nothing; Reload refreshes the page.
        window->openDesktopPage();
        bar->CreateNewRecord();
        QVERIFY(made.isEmpty());
        const int reloads = bar->activeObjectReloads;
        QTest::mouseClick(bar->button(tbReload), Qt::LeftButton);
        QCOMPARE(bar->activeObjectReloads, reloads + 1);
        // The flag is true only while a reload started by the user is running. It must be down
        // again afterwards, or later reloads would be taken for the user's.
        QVERIFY(!bar->bReloadByUser());

        // A list tab: New opens a new record of its catalog.
        window->OpenNewDataTable(people(), 0);
        QTest::mouseClick(bar->button(tbNewRecord), Qt::LeftButton);
        QCOMPARE(made.size(), 1);
        QCOMPARE(made[0]->task, 4);
        QCOMPARE(made[0]->table, people());

        // A record whose focus is in a field editor: nothing; in the sub-list of a
        // relationship field: a new record of the partner catalog linked to the one on screen.
        DataWindowDouble *record = recordTab(window.get(), made, 1);
        bar->CreateNewRecord();
        // Two windows so far: the new record from the list tab and the record tab itself. New with
        // the focus in a field editor adds none.
        QCOMPARE(made.size(), 2);
        record->focusedList = calls.list;
        bar->PopUpMenu_mnuDTCreateNewRecord();
        QCOMPARE(made.size(), 3);
        QCOMPARE(made[2]->task, 5);
        QCOMPARE(made[2]->table, f.catalog(QStringLiteral("KT_Calls")));
        QCOMPARE(made[2]->linkColumn, f.field(QStringLiteral("KT_Contacts.KC_Calls")));
        QCOMPARE(made[2]->linkRecordID, 1);

        // Reload of a record: the form page is laid out again, during the user's Reload; a
        // related list page reloads the record and its title.
        window->CloseAllDataTabs(true, 0);
        record = recordTab(window.get(), made, 1);
        QTest::mouseClick(bar->button(tbReload), Qt::LeftButton);
        QCOMPARE(record->fullReloads, 1);
        // The double notes the flag during its reload, which is the only moment it can be seen;
        // the next line checks that it is down again.
        QVERIFY(record->reloadedByUser);
        QVERIFY(!bar->bReloadByUser());
        record->menuIndex = 3;
        const int recordReloads = record->reloads;
        window->menuItem(QStringLiteral("mnuRecReload"))->trigger();
        // The full reload count stays at 1 from the form page, while the plain reload count goes
        // up: the page on screen decides which kind of reload runs.
        QCOMPARE(record->fullReloads, 1);
        QCOMPARE(record->reloads, recordReloads + 1);
        QCOMPARE(record->titleRefreshes, 1);
        // A new record has no Reload.
        record->task = 4;
        bar->RefreshToolbarPermissions();
        QVERIFY(!bar->button(tbReload)->isEnabled());
        // The direct call goes past the disabled button and still must not reload, since a new
        // record has nothing stored to read back.
        bar->MainMenu_mnuRecReload();
        QCOMPARE(record->reloads, recordReloads + 1);
        record->focusedList = nullptr;
        window->CloseAllDataTabs(true, 0);
    }

    void removeProtectionOfAListRow()
    {
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        window->OpenNewDataTable(people(), 0);
        ucDataTable *list = bar->GetActiveDataTable();
        QVERIFY(list);
        PromptResponder prompts;
        // Two rows selected: nothing is asked.
        list->gridControl()->setRow(1);
        list->gridControl()->setRowSel(2);
        bar->MainMenu_mnuRecRemoveProtection();
        QVERIFY(prompts.asked().isEmpty());
        // One row: the question; No changes nothing.
        list->gridControl()->setRow(1);
        // Setting the row again has brought the selection back from two rows to one, which is what
        // lets the question appear.
        prompts.answer(5);
        bar->MainMenu_mnuRecRemoveProtection();
        QCOMPARE(prompts.asked().size(), 1);
        QCOMPARE(prompts.asked()[0].message,
                 QStringLiteral("Write protection will be removed from the selected record.\nAre you sure?"));
        QCOMPARE(prompts.asked()[0].defaultButton, 5);
        // Without the right: nothing.
        contacts().ann.allowRemoveProtection = false;
        bar->MainMenu_mnuRecRemoveProtection();
        // The count is still 1 from the question answered with No, so without the right the
        // command ends before asking.
        QCOMPARE(prompts.asked().size(), 1);
        contacts();
        window->CloseAllDataTabs(true, 0);
    }
};

QV_TEST_MAIN(tst_mainwindow_recordactions)
#include "tst_mainwindow_recordactions.moc"
