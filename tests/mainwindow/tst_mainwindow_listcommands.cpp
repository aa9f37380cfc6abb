// The record list menu's commands on the contacts' list tab of the real main window: adding
// the selection to a picked record, select all, copy, export and print, with the user's
// answers scripted.

#include "CommandContacts.h"
#include "../records/RecordListHost.h"
#include "CommandFixture.h"
#include "DataWindowDoubles.h"
#include "PromptResponder.h"
#include "TestMain.h"

#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/LocaleValues.h"
#include "designers/views/frmDBViewList.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "WindowShots.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>

using namespace CommandFixture;

// Runs each command by calling the toolbar's menu methods directly on a shown main window, then
// checks what the command left behind: the prompts asked, the dialogs opened with their handed
// values, the clipboard or the database. Most tests get their window, toolbar and list from
// Listed, while the sub-list and data-menu tests build a list in a host of its own and attach it
// to a doubled record window. The toolbar finds its window through the active form hook, so the
// hook is set before a command runs and cleared before the window goes. All tests work on one
// contacts fixture, and rights or names changed on its objects are changed in place.
class tst_mainwindow_listcommands : public QObject
{
    Q_OBJECT

    CommandContacts m_contacts;
    std::unique_ptr<frmHiddenTools> m_tools;

    ContactsFixture &contacts() { return m_contacts.get(false); }
    dbTable *people() { return contacts().catalog(QStringLiteral("KT_Contacts")); }

    // The main window with the contacts' list in a tab: the active record list.
    struct Listed {
        // Owns the window; the three pointers below are borrowed from it and end with it.
        std::unique_ptr<frmMain> window;
        ucToolBar *bar = nullptr;
        ucDataTable *list = nullptr;
        // Null when no record list became active, which is why the tests check it before they
        // touch a row.
        FlexGrid *g = nullptr;

        explicit Listed(dbTable *people)
        {
            window = shownWindow();
            // The hook keeps a bare pointer to the window, so it must not outlive this object. It
            // is set before the list is opened, so that the window already counts as the active
            // form by then.
            setActiveFormHook([w = window.get()] { return w; });
            window->OpenNewDataTable(people, 0);
            bar = window->uctToolBar();
            list = bar->GetActiveDataTable();
            g = list ? list->gridControl() : nullptr;
        }
        // The body runs before the members are destroyed: the tabs close while the window still
        // lives, and the hook lets go of its pointer before the window is deleted. Being a
        // destructor, it also runs when a failed check returns early from a test.
        ~Listed()
        {
            if (window)
                window->CloseAllDataTabs(true, 0);
            setActiveFormHook({});
        }
        // Selects a contiguous block by grid rows. Row 0 is the header, so data starts at 1 and
        // select(1, 2) covers two records. The grid must exist, as nothing is checked here.
        void select(int first, int last)
        {
            g->setRow(first);
            g->setRowSel(last);
        }
    };

private slots:
    void initTestCase()
    {
        setAppRunning(true);
        m_tools = std::make_unique<frmHiddenTools>();
        globalConfig().toolbarButtonStyle = 4;
    }

    // Runs before every test function and every data row. The cached query results are dropped so
    // that a list reads the database again and not what an earlier test left in the cache.
    void init()
    {
        contacts();
        QueryResultCache::clear();
    }

    // The picker on the field's catalog, then the count linked and the field's name in upper
    // case (Turkish casing under character set 162); a cancelled picker links nothing.
    void addSelectionToAPickedRecord_data()
    {
        QTest::addColumn<int>("charset");
        QTest::addColumn<QString>("expected");
        // The three blanks at the end belong to the message, since the whole text is compared.
        QTest::newRow("latin") << 0 << QStringLiteral("2 record(s) has been added to \"INVITED\"   ");
        // Under character set 162 both letters i of "invited" become the dotted capital U+0130;
        // under 0 they become a plain I.
        QTest::newRow("turkish") << 162 << QStringLiteral("2 record(s) has been added to \"\u0130NV\u0130TED\"   ");
    }

    void addSelectionToAPickedRecord()
    {
        QFETCH(int, charset);
        QFETCH(QString, expected);
        Listed l(people());
        QVERIFY(l.g && l.g->Rows() > 3);
        const int saved = localeValues().interfaceCharset;
        localeValues().interfaceCharset = charset;
        dbColumn *attendees = contacts().field(QStringLiteral("KT_Calls.KC_Attendees"));
        const QString savedName = attendees->colLocalName;
        // Given in lower case, so that the capitals in the message can come only from the command.
        attendees->colLocalName = QStringLiteral("invited");
        l.select(1, 2);

        PromptResponder user;
        user.answer(ibrCancel);
        l.bar->PopUpMenu_mnuDTAddtoXcontent(attendees->ID);
        QCOMPARE(user.asked().size(), 1);
        const PromptRequest &picker = user.asked().first();
        QCOMPARE(int(picker.kind), int(PromptKind::RecordPicker));
        QCOMPARE(picker.title, QStringLiteral("Select Record"));
        QCOMPARE(picker.message, QStringLiteral("Select Record:"));
        // The picker is opened on the table that holds the field, not on the contacts whose rows
        // are selected.
        QCOMPARE(picker.context.toInt(), contacts().catalog(QStringLiteral("KT_Calls"))->ID);

        PromptAnswer pick;
        pick.result = ibrOkValue;
        pick.value = 4;   // call 4
        user.answer(pick);
        user.answer(ibrOk);
        l.bar->PopUpMenu_mnuDTAddtoXcontent(attendees->ID);
        // Both shared values are put back before the closing checks, because a failing QCOMPARE
        // returns at once and would leave them changed for the next test.
        localeValues().interfaceCharset = saved;
        attendees->colLocalName = savedName;
        // The prompts of both runs add up: the cancelled picker, the second picker and the message
        // at index 2. A message after the cancelled picker would make it four.
        QCOMPARE(user.asked().size(), 3);
        QCOMPARE(user.asked().at(2).message, expected);
        QCOMPARE(user.asked().at(2).title, QStringLiteral("Info"));
        QCOMPARE(user.unexpected(), 0);
    }

    // Copy of the whole query versus the selection; nothing without the export right.
    void copyAllAndSelected()
    {
        Listed l(people());
        QVERIFY(l.g && l.g->Rows() > 3);
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Records counted by their names on the clipboard.
        QSet<QString> names;
        // A set, so contacts with the same name count once; the full copy is therefore compared
        // with the size of the set and not with contactCount.
        for (int i = 1; i <= ContactsFixture::contactCount; ++i)
            names.insert(ContactsFixture::contactName(i));
        const auto copiedNames = [clipboard, &names] {
            const QString text = clipboard->text();
            int count = 0;
            for (const QString &name : names)
                count += text.contains(name) ? 1 : 0;
            return count;
        };
        l.select(1, 2);
        // A known text is put there first, so a command that copies nothing is seen as 0 names and
        // not as the result of the copy before it.
        clipboard->setText(QStringLiteral("before"));
        l.bar->PopUpMenu_mnuDTCopySelected();
        QCOMPARE(copiedNames(), 2);
        clipboard->setText(QStringLiteral("before"));
        l.bar->PopUpMenu_mnuDTCopyAll();
        QCOMPARE(copiedNames(), int(names.size()));
        // A page of this list holds 100 rows, so more than 200 different names prove that Copy All
        // reached past the page shown.
        QVERIFY(names.size() > 200);

        dbTable *table = people();
        // Both rights have to be off for the refusal. They govern copying and printing as well as
        // export: the four calls below leave the clipboard alone and open no dialog.
        table->authExportAnyUser = table->authExportOwner = false;
        DialogDoubles doubles({QStringLiteral("frmPrintSettings"), QStringLiteral("frmExport")});
        clipboard->setText(QStringLiteral("before"));
        l.bar->PopUpMenu_mnuDTCopySelected();
        l.bar->PopUpMenu_mnuDTCopyAll();
        l.bar->PopUpMenu_mnuDTPrint();
        l.bar->PopUpMenu_mnuDTExport();
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        QVERIFY(doubles.openings.isEmpty());
        // One of the two rights is enough: authExportOwner is still false, yet both dialogs open.
        table->authExportAnyUser = true;
        l.bar->PopUpMenu_mnuDTPrint();
        l.bar->PopUpMenu_mnuDTExport();
        QCOMPARE(doubles.openings.size(), 2);
        QCOMPARE(doubles.openings[0].form, QStringLiteral("frmPrintSettings"));
        QVERIFY(doubles.openings[0].handed.contains(QStringLiteral("dsPrintData")));
        QCOMPARE(doubles.openings[1].form, QStringLiteral("frmExport"));
        QVERIFY(doubles.openings[1].handed.contains(QStringLiteral("dsExportData")));
    }

    // A list that shows no rows: export and print warn, select all and copy do nothing.
    void emptyListWarns()
    {
        Listed l(people());
        QVERIFY(l.g);
        // Leaves only the header row. The contacts are still in the database, so this shows that
        // the commands go by the rows in the grid, even Copy All, which otherwise takes the whole
        // query.
        l.g->setRows(1);
        PromptResponder user;
        user.answer(ibrOk);
        user.answer(ibrOk);
        DialogDoubles doubles({QStringLiteral("frmPrintSettings"), QStringLiteral("frmExport")});
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        l.bar->PopUpMenu_mnuDTExport();
        l.bar->PopUpMenu_mnuDTPrint();
        l.bar->PopUpMenu_mnuDTSelectAll();
        l.bar->PopUpMenu_mnuDTCopyAll();
        // Four commands, two prompts: select all and copy stay silent. The order is that of the
        // calls, export before print.
        QCOMPARE(user.asked().size(), 2);
        QCOMPARE(user.asked().at(0).message, QStringLiteral("No data to export"));
        QCOMPARE(user.asked().at(1).message, QStringLiteral("No data to print"));
        for (const PromptRequest &asked : user.asked()) {
            QCOMPARE(asked.title, QStringLiteral("Warning"));
            QCOMPARE(asked.msgType, 2);
        }
        QVERIFY(doubles.openings.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // The view editor on the list's view with the task for the user's rights, the views list
    // of the list's catalog; neither without private views.
    void viewCommands()
    {
        Listed l(people());
        QVERIFY(l.list && l.list->selectedView());
        QCOMPARE(l.list->selectedView()->vwType, 0);
        // The views are loaded anew after each command: only the identifier lasts.
        const int viewID = l.list->selectedView()->ID;
        const int tableID = people()->ID;
        dbUser &user = contacts().ann;
        DialogDoubles doubles({QStringLiteral("frmDBViewConfig"), QStringLiteral("frmDBViewList")});
        // Falls back to -1, so a value that was not handed over cannot pass for the 0 expected of
        // parentColumnID and parentMenuID. It indexes the openings unchecked, so their number is
        // compared first.
        const auto handed = [&doubles](int opening, const char *name) {
            return DialogRegistry::value<int>(doubles.openings[opening].handed, QLatin1String(name), -1);
        };
        user.allowPrivateViews = user.allowPublicViews = true;
        l.bar->PopUpMenu_mnuDTModifyCurrentView();
        user.allowPublicViews = false;
        l.bar->PopUpMenu_mnuDTModifyCurrentView();
        l.bar->PopUpMenu_mnuDTManageViews();
        user.allowPrivateViews = false;
        l.bar->PopUpMenu_mnuDTModifyCurrentView();
        l.bar->PopUpMenu_mnuDTManageViews();
        // Five calls, three openings: the editor with both rights (task 9), the editor with
        // private views only (task 10), and the views list. The last two calls, without private
        // views, open nothing.
        QCOMPARE(doubles.openings.size(), 3);
        QCOMPARE(doubles.openings[0].form, QStringLiteral("frmDBViewConfig"));
        QCOMPARE(handed(0, "currentTask"), 9);
        QCOMPARE(handed(0, "modifyViewID"), viewID);
        QCOMPARE(handed(0, "parentObjectLoc"), 7);
        QCOMPARE(handed(0, "parentTableID"), tableID);
        QCOMPARE(handed(1, "currentTask"), 10);
        QCOMPARE(doubles.openings[2].form, QStringLiteral("frmDBViewList"));
        QCOMPARE(handed(2, "parentObjectLoc"), 7);
        QCOMPARE(handed(2, "parentTableID"), tableID);
        QCOMPARE(handed(2, "parentColumnID"), 0);
        QCOMPARE(handed(2, "parentMenuID"), 0);
        // The list 2000 twips right of and 1400 below the main window's corner.
        const QPoint corner = l.window->frameGeometry().topLeft();
        // The place is handed over in twips, at 15 to the pixel: a window at x = 100 gives 100 *
        // 15 + 2000 = 3500.
        QCOMPARE(handed(2, "Left"), corner.x() * 15 + 2000);
        QCOMPARE(handed(2, "Top"), corner.y() * 15 + 1400);
        // The list keeps its view through the reloads.
        QCOMPARE(l.list->selectedView() ? l.list->selectedView()->ID : 0, viewID);
    }

    // In a record window's sub-list: a picked record is linked to the window's record, and the
    // selected rows are unlinked without a question, the count reported also when it is 0.
    void insertAndRemoveInASubList()
    {
        ContactsFixture &f = contacts();
        dbColumn *callsField = f.field(QStringLiteral("KT_Contacts.KC_Calls"));
        const int callsID = f.catalog(QStringLiteral("KT_Calls"))->ID;
        RecordListHost host;
        host.resize(700, 300);
        auto *calls = new ucDataTable(&host);
        calls->setGeometry(0, 0, 700, 300);
        // The field and then the record filter are set before the reload, which fills the list
        // with the calls of contact 1.
        calls->setTargetColumn(callsField);
        calls->initializeDataTable(1);
        host.show();
        calls->setXFilterRecordID(1);
        calls->ReloadDataTable(1);
        // The header and three calls make four rows.
        QCOMPARE(calls->gridControl()->Rows(), 4);   // calls 1 to 3
        QList<DataWindowDouble *> made;
        // From here on, record windows are opened as doubles and collected in the list, so this
        // has to come before OpenNewDataWindow for made.last() to find one.
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        bool modal = false;
        window->OpenNewDataWindow(people(), 1, 6, nullptr, 0, nullptr, modal);
        DataWindowDouble *record = made.last();
        // Makes the separately built list the one the toolbar acts on as the record window's
        // sub-list.
        record->focusedList = calls;
        ucToolBar *bar = window->uctToolBar();

        PromptResponder user;
        PromptAnswer pick;
        pick.result = ibrOkValue;
        pick.value = 4;   // contact 2's call
        // A link the database refuses: the message, and no reload.
        QString error;
        // Linking a call to a contact is an UPDATE of its KC_Contact, so aborting updates on
        // KT_Calls makes just that step fail while the picker still works.
        QVERIFY2(CatalogBuilder::run({QStringLiteral("CREATE TRIGGER refuse_link BEFORE UPDATE ON KT_Calls "
                                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")},
                                     &error),
                 qPrintable(error));
        const int reloadsBefore = bar->activeObjectReloads;
        user.answer(pick);
        bar->PopUpMenu_mnuDTInsertExistingRecord();
        // Dropped before the results are checked, so a failed check cannot leave the trigger in
        // the database.
        QVERIFY(CatalogBuilder::run({QStringLiteral("DROP TRIGGER refuse_link")}, &error));
        QVERIFY(!user.asked().isEmpty());
        // The picker was asked first, so the error is the last prompt.
        const PromptRequest &refused = user.asked().last();
        QCOMPARE(refused.title, QStringLiteral("SQL Error"));
        QCOMPARE(refused.message, QStringLiteral("Database error, could not insert selected record to current list"));
        QCOMPARE(refused.msgType, 2);
        QCOMPARE(refused.buttonSet, 0);
        QCOMPARE(bar->activeObjectReloads, reloadsBefore);
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Contact FROM KT_Calls WHERE ID = 4")), QStringLiteral("2"));
        user.clear();

        user.answer(pick);
        bar->PopUpMenu_mnuDTInsertExistingRecord();
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(int(user.asked().first().kind), int(PromptKind::RecordPicker));
        QCOMPARE(user.asked().first().context.toInt(), callsID);
        // A call holds a single contact, so linking call 4 to contact 1 also takes it away from
        // contact 2.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT KC_Contact FROM KT_Calls WHERE ID = 4")), QStringLiteral("1"));

        calls->ReloadDataTable(1);
        QCOMPARE(calls->gridControl()->Rows(), 5);
        calls->gridControl()->setRow(1);
        calls->gridControl()->setRowSel(2);
        user.clear();
        user.answer(ibrOk);
        bar->PopUpMenu_mnuDTRemoveSubRecords();
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().first().message, QStringLiteral("2 record(s) has been removed from \"CALLS\"   "));
        QCOMPARE(user.asked().first().title, QStringLiteral("Info"));
        // Contact 1 had four calls after the insert; two rows were unlinked and two remain.
        QCOMPARE(CatalogBuilder::value(QStringLiteral("SELECT COUNT(*) FROM KT_Calls WHERE KC_Contact = 1")), QStringLiteral("2"));

        // A list that shows no rows: nothing unlinked, the count 0 still reported.
        calls->gridControl()->setRows(1);
        user.clear();
        user.answer(ibrOk);
        bar->PopUpMenu_mnuDTRemoveSubRecords();
        QCOMPARE(user.asked().size(), 1);
        QVERIFY(user.asked().first().message.startsWith(QStringLiteral("0 record(s) has been removed from")));
        window->CloseAllDataTabs(true, 0);
        setActiveFormHook({});
    }

    // A company's data-menu list of staff: its menu's views (with the link field), and the
    // menu's title in the views item.
    void viewsOfADataMenuList()
    {
        ContactsFixture &f = contacts();
        dbMenu *staff = f.staffMenu();
        QVERIFY(staff);
        dbColumn *link = f.field(QStringLiteral("KT_Companies.KC_Contacts"));
        const int companiesID = f.catalog(QStringLiteral("KT_Companies"))->ID;
        RecordListHost host;
        host.resize(700, 300);
        auto *list = new ucDataTable(&host);
        list->setGeometry(0, 0, 700, 300);
        list->setTargetMenu(staff);
        list->setTargetColumn(link);
        list->initializeDataTable(2);
        host.show();
        list->setXFilterRecordID(1);
        list->ReloadDataTable(1);
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        bool modal = false;
        window->OpenNewDataWindow(f.catalog(QStringLiteral("KT_Companies")), 1, 6, nullptr, 0, nullptr, modal);
        DataWindowDouble *record = made.last();
        record->focusedList = list;
        // This index decides whose views are meant: with the menu's ID the list counts as the
        // menu's (location 2), with 0 as the field's (location 1), although the list itself stays
        // the same.
        record->menuIndex = staff->ID;
        ucToolBar *bar = window->uctToolBar();
        f.ann.allowPrivateViews = true;

        // Run first because it prepares the menu whose item text is read next.
        QVERIFY(bar->PrepareGridPopUpMenu());
        QCOMPARE(window->menuItem(QStringLiteral("mnuDTManageViews"))->text(),
                 QStringLiteral("Manage Views for \"%1\" Menu...").arg(staff->getTitleName(true).toUpper()));
        DialogDoubles doubles({QStringLiteral("frmDBViewList")});
        bar->PopUpMenu_mnuDTManageViews();
        QCOMPARE(doubles.openings.size(), 1);
        const DialogRegistry::Values &handed = doubles.openings[0].handed;
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentObjectLoc"), -1), 2);
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentTableID"), -1), companiesID);
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentColumnID"), -1), link->ID);
        QCOMPARE(DialogRegistry::value<int>(handed, QStringLiteral("parentMenuID"), -1), staff->ID);

        // The same list as a sub-list field: the field's views.
        record->menuIndex = 0;
        // The list still has its target menu, but parentMenuID is now handed over as 0.
        bar->PopUpMenu_mnuDTManageViews();
        QCOMPARE(doubles.openings.size(), 2);
        QCOMPARE(DialogRegistry::value<int>(doubles.openings[1].handed, QStringLiteral("parentObjectLoc"), -1), 1);
        QCOMPARE(DialogRegistry::value<int>(doubles.openings[1].handed, QStringLiteral("parentMenuID"), -1), 0);
        window->CloseAllDataTabs(true, 0);
        setActiveFormHook({});
    }

    // The real views list opens at the place handed to it.
    void viewsListPlacement()
    {
        Listed l(people());
        QVERIFY(l.list);
        contacts().ann.allowPrivateViews = true;
        DialogRegistry::registerForm(QStringLiteral("frmDBViewList"), frmDBViewList::openFromRegistry);
        // Stays at (-1, -1) if the dialog never appears, so the comparison at the end fails.
        QPoint shownAt(-1, -1);
        // Set up before the command, because the modal dialog holds the call until it is closed.
        // The handler notes the position and rejects the dialog, which lets the command return.
        QvTest::whenModalShown([](QWidget *w) { return w->objectName() == QLatin1String("frmDBViewList"); },
                               [&shownAt](QWidget *w) {
                                   shownAt = w->pos();
                                   static_cast<QDialog *>(w)->reject();
                               });
        l.bar->PopUpMenu_mnuDTManageViews();
        DialogRegistry::registerForm(QStringLiteral("frmDBViewList"), {});
        // Where viewCommands checks the twips handed over, this checks the pixels reached: 2000
        // twips are about 133 pixels at 15 to the pixel.
        QCOMPARE(shownAt, l.window->frameGeometry().topLeft() + QPoint(TwipsToPixels(2000), TwipsToPixels(1400)));
    }

    // Select All selects every row of the page.
    void selectAll()
    {
        Listed l(people());
        QVERIFY(l.g && l.g->Rows() > 3);
        // Starts from a single row, so a full selection afterwards can only come from the command.
        l.select(2, 2);
        l.bar->PopUpMenu_mnuDTSelectAll();
        // The selected rows are counted without the header, which Rows() includes: 101 grid rows
        // mean 100 selected.
        QCOMPARE(l.list->ucGridObject()->rowCount(15), l.g->Rows() - 1);
    }
};

QV_TEST_MAIN(tst_mainwindow_listcommands)
#include "tst_mainwindow_listcommands.moc"
