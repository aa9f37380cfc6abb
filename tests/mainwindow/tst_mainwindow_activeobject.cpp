// The command controller's active object: what the main window's selected tab and the active
// form make of it, with real record lists of the contacts database and record-window doubles,
// and the bar switched off and on.

#include "../records/ContactsFixture.h"
#include "../records/RecordListHost.h"
#include "DataWindowDoubles.h"
#include "ShownMainWindow.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "common/AppRunning.h"
#include "common/OneTimeTip.h"
#include "data/model/dataStore.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

using QvTest::shownWindow;

// The calls of a contact as a related list (placement 1), loaded on a host of its own.
struct CallsOfContact {
    // The host is the list's parent, so it deletes the list when this struct goes; the pointer
    // below owns nothing and must not be used after the struct.
    RecordListHost host;
    ucDataTable *list = nullptr;

    // The list learns its column and placement before it is shown, and the contact to filter by
    // before the reload. Without the filter set first, the reload would not be limited to that
    // contact's calls.
    CallsOfContact(ContactsFixture &f, int contactID)
    {
        host.resize(700, 300);
        list = new ucDataTable(&host);
        list->setGeometry(0, 0, 700, 300);
        list->setTargetColumn(f.field(QStringLiteral("KT_Contacts.KC_Calls")));
        list->initializeDataTable(1);
        host.show();
        list->setXFilterRecordID(contactID);
        list->ReloadDataTable(1);
    }
};

// Rebuilds the active object and names what the bar found, for compact comparisons.
struct Found {
    // Two codes are kept apart because they can differ: `type` is the active object, which may be
    // a separate window, while `tabType` describes the selected tab. The tests expect 0 for no
    // tab, 3 for the desktop page, 4 for a list and 5 for a record window.
    int type;
    int tabType;
    ucDataTable *list;
    dataWindowInterface *window;
    bool rows;
};

// The refresh has to come first: the getters and members read afterwards report what it found, so
// a tab change made since the last refresh would otherwise go unseen.
Found refreshed(ucToolBar *bar)
{
    bar->RefreshCurrentObjectInfo();
    ucDataTable *list = bar->GetActiveDataTable();
    dataWindowInterface *window = bar->GetActiveDataWindow();
    return {bar->currentObjectType, bar->fmCurObjectType(), list, window, bar->activeListHasRows()};
}

} // namespace

class tst_mainwindow_activeobject : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Built at the first use and shared by the tests. Declared after the temporary folder, so it
    // is destroyed before the folder that holds its database.
    std::unique_ptr<ContactsFixture> m_contacts;

    // The build runs once, but the user and the rights are set at each call, so a test that starts
    // here gets the same account with full rights whatever ran before. A failed build ends the
    // program, since no later test could work.
    ContactsFixture &contacts()
    {
        if (!m_contacts) {
            m_contacts = std::make_unique<ContactsFixture>();
            if (!m_contacts->build(QStringLiteral("sqlite"), m_root.path() + QStringLiteral("/data/"))) {
                m_contacts.reset();
                qFatal("The contacts fixture could not be built.");
            }
        }
        setCurrentUser(&m_contacts->ann);
        m_contacts->grantAll();
        return *m_contacts;
    }

private slots:
    // The folder data/db is made here because the fixture's database is built under data/ at the
    // first call of contacts().
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(QDir().mkpath(m_root.path() + QStringLiteral("/data/db")));
        setAppRunning(true);
        FillGlobalTables();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
    }

    // The factories, the active-form hook and the list of open record windows are process-wide;
    // what one test leaves in them would decide what the bar finds in the next.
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

    // The hooks capture local variables of the tests by reference. Clearing them here also covers
    // a test that a failed check ended early, so that no later test calls into a window that is
    // gone.
    void cleanup() { setActiveFormHook({}); }

    // One window goes through no tab, desktop page, list tab and no tab again, with the codes 0,
    // 3, 4 and 0. The last step matters because the list is destroyed with its tab, and a pointer
    // kept by the bar would dangle.
    void selectedTabDecides()
    {
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        auto window = shownWindow();
        ucToolBar *bar = window->uctToolBar();
        setActiveFormHook([&window] { return window.get(); });

        // No tab at all.
        Found none = refreshed(bar);
        QCOMPARE(none.type, 0);
        QCOMPARE(none.tabType, 0);
        QVERIFY(!none.list && !none.window && !none.rows);

        // The desktop page: no list, no window.
        window->openDesktopPage();
        Found desktop = refreshed(bar);
        QCOMPARE(desktop.type, 3);
        QCOMPARE(desktop.tabType, 3);
        QVERIFY(!desktop.list && !desktop.window && !desktop.rows);

        // A list tab: its list and its shown rows.
        window->OpenNewDataTable(people, 0);
        // The list is the selected tab here; its identifier, not its position in the strip, is the
        // key under which the window hands out the list.
        const int listTab = window->tbDataBrowser()->GetTabInfoByID()->tabObjectID;
        ucDataTable *tabList = window->uctDataTable(listTab);
        QVERIFY(tabList);
        Found list = refreshed(bar);
        QCOMPARE(list.type, 4);
        QCOMPARE(list.list, tabList);
        QCOMPARE(bar->fmCurDT(), tabList);
        QVERIFY(!list.window);
        QVERIFY(list.rows);
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("activeobject-list-tab"));

        // Every tab closed: nothing of the list is left over.
        window->CloseAllDataTabs(true, 0);
        Found closed = refreshed(bar);
        QCOMPARE(closed.type, 0);
        QVERIFY(!closed.list && !closed.window && !closed.rows && !bar->fmCurDT());
    }

    // The number is a contact's ID: contact 1 has calls, contact 5 has none. 0 means that no
    // related list is made, so the expected list is null.
    void recordTabFocus_data()
    {
        QTest::addColumn<int>("focusedCallsOf");  // 0: the focus is in a field editor
        QTest::addColumn<bool>("rows");
        QTest::newRow("field editor") << 0 << false;
        QTest::newRow("related list with calls") << 1 << true;
        QTest::newRow("related list without calls") << 5 << false;
    }

    // The related list stands on its own host, not inside the record window. What joins the two is
    // the double's `focusedList`, so the test controls the focus without moving the real one.
    void recordTabFocus()
    {
        QFETCH(int, focusedCallsOf);
        QFETCH(bool, rows);
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        // Declared before the window so that it outlives it: the record double in the window's tab
        // points to this list.
        std::unique_ptr<CallsOfContact> calls;
        if (focusedCallsOf)
            calls = std::make_unique<CallsOfContact>(f, focusedCallsOf);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        window->OpenNewDataTable(people, 0);
        bool modal = false;
        window->OpenNewDataWindow(people, 1, 6, nullptr, 0, nullptr, modal);
        QCOMPARE(made.size(), 1);
        made[0]->focusedList = calls ? calls->list : nullptr;

        Found found = refreshed(window->uctToolBar());
        QCOMPARE(found.type, 5);
        QCOMPARE(found.tabType, 5);
        QCOMPARE(found.window, static_cast<dataWindowInterface *>(made[0]));
        QCOMPARE(window->uctToolBar()->fmCurDW(), static_cast<dataWindowInterface *>(made[0]));
        QCOMPARE(found.list, calls ? calls->list : nullptr);
        QCOMPARE(window->uctToolBar()->fmCurDT(), found.list);
        QCOMPARE(found.rows, rows);
        // Checks the expectation against the list itself, so a row cannot pass merely because the
        // fixture's calls changed.
        if (calls)
            QCOMPARE(calls->list->rowCount(16) > 0, rows);
        window->CloseAllDataTabs(true, 0);
    }

    // Three conditions are tested one by one: the form is named active, it is shown and it is
    // registered. Dropping either of the last two hands the decision back to the tab, and the code
    // goes from 5 to 4.
    void separateWindowWinsWhileShown()
    {
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        CallsOfContact calls(f, 1);
        auto window = shownWindow();
        ucToolBar *bar = window->uctToolBar();
        window->OpenNewDataTable(people, 0);
        ucDataTable *tabList = window->uctDataTable(window->tbDataBrowser()->GetTabInfoByID()->tabObjectID);
        QVERIFY(tabList);

        DataWindowFormDouble form;
        form.window->focusedList = calls.list;
        addDataWindowForm(&form);
        form.resize(400, 300);
        form.show();
        setActiveFormHook([&form] { return &form; });

        // The separate window is the active object; the fmCur members still describe the tab.
        Found separate = refreshed(bar);
        QCOMPARE(separate.type, 5);
        QCOMPARE(separate.window, static_cast<dataWindowInterface *>(form.window));
        QCOMPARE(separate.list, calls.list);
        QVERIFY(separate.rows);
        // The tab behind is still a list, so this is 4 while the active object is 5. Code that
        // wants the tab's list must read the fmCur members, code that acts on the focus the active
        // ones.
        QCOMPARE(separate.tabType, 4);
        QCOMPARE(bar->fmCurDT(), tabList);
        QVERIFY(!bar->fmCurDW());

        // Not shown: the main window counts and the tab decides.
        form.hide();
        Found hidden = refreshed(bar);
        QCOMPARE(hidden.type, 4);
        QCOMPARE(hidden.list, tabList);
        QVERIFY(!hidden.window);

        // A shown window that is not a registered record window does not win either.
        removeDataWindowForm(&form);
        // The hook still returns this form, so the registration is the one thing that differs from
        // the first stage.
        form.show();
        Found unregistered = refreshed(bar);
        QCOMPARE(unregistered.type, 4);
        QCOMPARE(unregistered.list, tabList);
        window->CloseAllDataTabs(true, 0);
    }

    // Switching the bar off concerns its buttons and must not lose the active object, because
    // other code still asks the bar for the list.
    void switchedOffAndOn()
    {
        ContactsFixture &f = contacts();
        dbTable *people = f.catalog(QStringLiteral("KT_Contacts"));
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        window->OpenNewDataTable(people, 0);
        auto *button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("cmdReload"));

        // Off: the bar's buttons are off; the active object is still found.
        bar->Enabled(false);
        QVERIFY(!bar->isBarEnabled());
        QVERIFY(!button->isEnabled());
        QVERIFY(bar->GetActiveDataTable());
        QCOMPARE(bar->currentObjectType, 4);
        QVERIFY(bar->GetActiveDataTable()->rowCount(16) > 0);

        // On again: the buttons are set anew by a permission refresh.
        const int before = bar->permissionRefreshes;
        // The counter is compared with its value just before, since opening the tab may already
        // have refreshed the permissions.
        bar->Enabled(true);
        QVERIFY(bar->isBarEnabled());
        QCOMPARE(bar->permissionRefreshes, before + 1);
        window->CloseAllDataTabs(true, 0);
    }
};

QV_TEST_MAIN(tst_mainwindow_activeobject)
#include "tst_mainwindow_activeobject.moc"
