// The command bar's permission refresh in the real main window: the buttons, captions and
// record menus it sets for the desktop page, a record list and a record window, the separate
// record window path, the bar switched off and on, the menus by the user's rights, the
// rights-changed hook and the New button's width from the desktop catalogs.

#include "CommandContacts.h"
#include "CommandFixture.h"
#include "DataWindowDoubles.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/InitGlobals.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/OneTimeTip.h"
#include "common/TextMeasure.h"
#include "data/model/AccessRightsChangedHook.h"
#include "data/query/QueryResultCache.h"
#include "mainwindow/RecordTabHost.h"
#include "mainwindow/ToolbarLayout.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "records/editors/FieldEditor.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/RecordListController.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/ucDataWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUserGroup.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace CommandFixture;

// Each test builds the real main window with shownWindow(), points the active-form hook at it,
// changes rights, catalog values or tabs, and then reads back the buttons and menu items. The bar
// takes on a changed right at its next refresh, so the tests call RefreshToolbarPermissions()
// after a change, unless opening a tab, switching the bar on or the rights hook is what they
// examine. Catalogs, user rights, factories and the hook outlive a single test, so a test that
// changes them puts them back or leaves that to init(), cleanup() or contacts().
class tst_mainwindow_permissions : public QObject
{
    Q_OBJECT

    CommandContacts m_contacts;
    // Made once in initTestCase() after the global tables are filled, and kept until the test
    // object goes, so it outlives each window a test opens.
    std::unique_ptr<frmHiddenTools> m_tools;

    // A call does more than return the fixture: it also puts the user's rights back, as
    // menusByTheUsersRights() shows, where the menus regain their items after nothing but this
    // call and a refresh. Tests therefore also call it on its own as a reset, and a right has to
    // be set after the last call that comes before the refresh.
    ContactsFixture &contacts() { return m_contacts.get(false); }

    // Goes through contacts(), so it has the same resetting effect. Tests fetch the catalog first
    // and change rights afterwards.
    dbTable *people() { return contacts().catalog(QStringLiteral("KT_Contacts")); }

private slots:
    // Process-wide setup, done once before the first window. Button style 4 is the one with
    // captions: screenshots() expects "New Contact" as the button's text at style 4 and no text at
    // 3 or 2.
    void initTestCase()
    {
        setAppRunning(true);
        FillGlobalTables();
        m_tools = std::make_unique<frmHiddenTools>();
        dateSettings().dateDisplayOrder = QStringLiteral("DMY");
        globalConfig().toolbarButtonStyle = 4;
    }

    // Runs before each test and before each data row. A failed check returns from a test at once
    // and skips the lines that tidy up, so the factories, the list of open record windows and the
    // hook are emptied here again whatever the last test did.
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

    // The hooks capture a test's local window or form by reference. Qt Test calls this after a
    // failed test too, so no hook to a finished test's locals is carried into the next one.
    void cleanup() { setActiveFormHook({}); }

    // Walks one window through its states in order: nothing open, the desktop page, a list tab,
    // then the same list with rights taken away. Each state builds on the one before, so the steps
    // can't be reordered.
    void desktopAndListTab()
    {
        dbTable *catalog = people();
        auto window = shownWindow();
        // The lambda captures the smart pointer itself and not the window, so it answers with
        // whatever the pointer holds at the time of the call, and with null once it has been
        // reset.
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        // Creating the main window installs its bar as the controller that record lists talk to.
        // The end of switchedOffThenOnAndTheRightsHook() checks the other half, that it is gone
        // with the window.
        QCOMPARE(RecordListController::installed(), static_cast<RecordListController *>(bar));
        // The security menu starts hidden and appears only with the first refresh, which the check
        // after that refresh confirms.
        QVERIFY(!window->mnuSecurity()->menuAction()->isVisible());

        // Nothing open: the four tools only; Close stays enabled.
        bar->RefreshToolbarPermissions();
        // The whole list is compared, so a button that is enabled by mistake fails the test just
        // as a missing one does, and so does a different order.
        QCOMPARE(enabledButtons(bar), (QStringList{QStringLiteral("cmdGallery"), QStringLiteral("cmdAlarmList"),
                                                   QStringLiteral("cmdMessenger"), QStringLiteral("cmdBarcode")}));
        QVERIFY(window->menuItem(QStringLiteral("mnuRecClose"))->isEnabled());
        QVERIFY(window->mnuSecurity()->menuAction()->isVisible());

        // The desktop page: Reload too; "New Record" disabled; Close, Import and Export off.
        window->openDesktopPage();
        QCOMPARE(bar->buttonTag(tbNewRecord), QStringLiteral("New Record"));
        QVERIFY(bar->button(tbReload)->isEnabled());
        QVERIFY(!bar->button(tbNewRecord)->isEnabled());
        for (const char *off : {"mnuRecClose", "mnuRecImport", "mnuRecExport", "mnuRecNew"})
            QVERIFY2(!window->menuItem(QString::fromLatin1(off))->isEnabled(), off);

        // A list tab: New with the item name, the export group by the export right.
        catalog->localName = QStringLiteral("Contact & Co");
        window->OpenNewDataTable(catalog, 0);
        // With a list tab in front the bar reports object type 4.
        QCOMPARE(bar->currentObjectType, 4);
        QCOMPARE(enabledButtons(bar),
                 (QStringList{QStringLiteral("cmdReload"), QStringLiteral("cmdNewRecord"), QStringLiteral("cmdCopy"),
                              QStringLiteral("cmdExport"), QStringLiteral("cmdPrint"), QStringLiteral("cmdGallery"),
                              QStringLiteral("cmdAlarmList"), QStringLiteral("cmdMessenger"), QStringLiteral("cmdBarcode")}));
        QCOMPARE(bar->buttonTag(tbNewRecord), QStringLiteral("New Contact && Co"));
        QCOMPARE(bar->button(tbNewRecord)->text(), QStringLiteral("New Contact && Co"));
        QCOMPARE(bar->buttonToolTip(tbNewRecord), QStringLiteral("Create a new contact & co record"));
        for (const char *on : {"mnuRecNew", "mnuRecClose", "mnuRecReload", "mnuRecCopy", "mnuRecPrint", "mnuRecImport",
                               "mnuRecExport"})
            QVERIFY2(window->menuItem(QString::fromLatin1(on))->isEnabled(), on);
        QVERIFY(!window->menuItem(QStringLiteral("mnuRecSave"))->isEnabled());

        // Without the export right copy, export and print go off whether or not rows show; a
        // catalog that is no user catalog has no New.
        catalog->authExportAnyUser = catalog->authExportOwner = false;
        catalog->tableType = 2;
        bar->RefreshToolbarPermissions();
        QVERIFY(!bar->button(tbCopy)->isEnabled() && !bar->button(tbExport)->isEnabled());
        QVERIFY(!bar->button(tbNewRecord)->isEnabled());
        // The table type and the name are put back by hand before contacts() runs, since later
        // tests use the same catalog and screenshots() expects the caption "New Contact".
        catalog->tableType = 1;
        catalog->localName = QStringLiteral("Contact");
        contacts();
        window->CloseAllDataTabs(true, 0);
    }

    // The menu item needs two things at once, exactly one selected row and the user's right. The
    // test varies one of them at a time, so each failure points to one condition.
    void removeProtectionBySelection()
    {
        dbTable *catalog = people();
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        window->OpenNewDataTable(catalog, 0);
        ucDataTable *list = bar->GetActiveDataTable();
        QVERIFY(list);
        FlexGrid *grid = list->gridControl();
        QAction *item = window->menuItem(QStringLiteral("mnuRecRemoveProtection"));

        grid->setRow(1);
        bar->RefreshToolbarPermissions();
        QCOMPARE(list->rowCount(15), 1);
        QVERIFY(item->isEnabled());
        // Extends the selection from row 1 to row 2. Two rows are then selected and the item must
        // go off, although the right is still there.
        grid->setRowSel(2);
        bar->RefreshToolbarPermissions();
        QVERIFY(!item->isEnabled());
        // One row, but no right to remove protection.
        grid->setRow(1);
        // The selection is back to one row, the case that enabled the item above, so the missing
        // right is the only difference. contacts() runs before the assignment, so its reset can't
        // undo it.
        contacts().ann.allowRemoveProtection = false;
        bar->RefreshToolbarPermissions();
        QVERIFY(!item->isEnabled());
        window->CloseAllDataTabs(true, 0);
    }

    // The record buttons leave the bar only when the user prefers separate windows and a factory
    // for such windows is registered. The first window has the preference alone, the second has
    // both, and then the preference is taken away again.
    void recordButtonsOffTheBarInSeparateWindows()
    {
        dbTable *catalog = people();
        contacts().ann.prefNewWinForNewDW = true;
        // Without separate record windows records open in tabs: the record commands stay on the bar.
        {
            auto window = shownWindow();
            setActiveFormHook([&window] { return window.get(); });
            window->OpenNewDataTable(catalog, 0);
            for (ToolbarButton b : {tbSaveOnly, tbSaveAndClose, tbSaveAndNew, tbActControl, tbLockControl})
                QVERIFY(window->uctToolBar()->button(b)->isVisible());
            window->CloseAllDataTabs(true, 0);
            // The hook refers to the window of this block, so it is dropped before the block ends
            // and destroys that window. The second window sets its own hook.
            setActiveFormHook({});
        }
        // The factory returns null because this test opens no record. It is enough that one is
        // registered, and it has to be there before the second window is built and its list
        // opened.
        setDataWindowFormFactory([] { return static_cast<dataWindowFormInterface *>(nullptr); });
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        window->OpenNewDataTable(catalog, 0);
        for (ToolbarButton b : {tbSaveOnly, tbSaveAndClose, tbSaveAndNew, tbActControl, tbLockControl})
            QVERIFY(bar->button(b)->isHidden());
        QVERIFY(bar->button(tbGallery)->isVisible());
        // The same window has to follow the preference at its next refresh, without being rebuilt.
        contacts().ann.prefNewWinForNewDW = false;
        bar->RefreshToolbarPermissions();
        for (ToolbarButton b : {tbSaveOnly, tbSaveAndClose, tbSaveAndNew, tbActControl, tbLockControl})
            QVERIFY(bar->button(b)->isVisible());
        window->CloseAllDataTabs(true, 0);
        setDataWindowFormFactory({});
    }

    // A separate record window is the active form while the main window shows a list of the same
    // catalog. A refresh must then be passed to that window and may change only copy, export and
    // print on the main bar.
    void separateWindowChangesCopyExportPrintOnly()
    {
        dbTable *catalog = people();
        auto window = shownWindow();
        ucToolBar *bar = window->uctToolBar();
        setActiveFormHook([&window] { return window.get(); });
        window->OpenNewDataTable(catalog, 0);
        const QStringList mainState = enabledButtons(bar);
        const QString newTag = bar->buttonTag(tbNewRecord);

        DataWindowFormDouble form;
        // The form shows the same catalog as the list tab. That match is what lets the refresh
        // touch the main bar at all, as the desktop page further down shows.
        form.window->table = catalog;
        addDataWindowForm(&form);
        form.resize(300, 200);
        form.show();
        // From here on the active form is the record window. The main window stays open behind it.
        setActiveFormHook([&form] { return &form; });
        catalog->authExportAnyUser = catalog->authExportOwner = false;
        bar->RefreshToolbarPermissions();
        QCOMPARE(form.permissionRefreshes, 1);
        // Starts from the state recorded before the form opened and takes out three names, so a
        // change to any other button fails the comparison. The caption of New is compared
        // separately.
        QStringList expected = mainState;
        for (const char *name : {"cmdCopy", "cmdExport", "cmdPrint"})
            expected.removeAll(QString::fromLatin1(name));
        QCOMPARE(enabledButtons(bar), expected);
        QCOMPARE(bar->buttonTag(tbNewRecord), newTag);

        // Another tab behind it: the main bar is not changed at all.
        window->openDesktopPage();
        // The right is given back so that a refresh that wrongly reached the main bar would have
        // something to switch on. The state is recorded after the page opens and just before the
        // refresh.
        catalog->authExportAnyUser = true;
        const QStringList desktopState = enabledButtons(bar);
        bar->RefreshToolbarPermissions();
        QCOMPARE(enabledButtons(bar), desktopState);
        // The form is a local that was registered by its address, so it is taken off the list
        // before the function ends.
        removeDataWindowForm(&form);
        contacts();
        window->CloseAllDataTabs(true, 0);
    }

    // While switched off, the bar must ignore refreshes, and switching it on must work out the
    // buttons anew. The rights hook, the barcode toggle and the end of the controller follow in
    // the same window.
    void switchedOffThenOnAndTheRightsHook()
    {
        dbTable *catalog = people();
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        window->OpenNewDataTable(catalog, 0);

        bar->Enabled(false);
        QVERIFY(enabledButtons(bar).isEmpty());
        QVERIFY(!window->mnuSecurity()->isEnabled() && !window->mnuDatabase()->isEnabled());
        QVERIFY(window->mnuRecords()->isEnabled());
        // A refresh while off changes nothing.
        bar->RefreshToolbarPermissions();
        QVERIFY(enabledButtons(bar).isEmpty());
        // On again: the state of this moment, not the one before.
        catalog->authCreateAnyUser = false;
        bar->Enabled(true);
        QVERIFY(window->mnuSecurity()->isEnabled() && window->mnuDatabase()->isEnabled());
        QVERIFY(bar->button(tbReload)->isEnabled());
        QVERIFY(!bar->button(tbNewRecord)->isEnabled());

        // The rights-changed hook refreshes the bar.
        catalog->authCreateAnyUser = true;
        // The counter shows that the hook led to exactly one refresh. The New button, enabled by
        // the right just given back, shows that this refresh used the new rights.
        const int before = bar->permissionRefreshes;
        RunAccessRightsChangedHook();
        QCOMPARE(bar->permissionRefreshes, before + 1);
        QVERIFY(bar->button(tbNewRecord)->isEnabled());
        window->CloseAllDataTabs(true, 0);

        // The barcode button is a toggle; hWnd is the bar.
        QVERIFY(!bar->BarcodeActivated());
        // A real click switches the toggle on and the setter switches it off, so the state is
        // checked in both directions: from the button to BarcodeActivated(), and from the setter
        // to the button.
        QTest::mouseClick(bar->button(tbBarcode), Qt::LeftButton);
        QVERIFY(bar->BarcodeActivated());
        bar->setBarcodeActivated(false);
        QVERIFY(!bar->button(tbBarcode)->isChecked());
        QCOMPARE(bar->hWnd(), static_cast<QWidget *>(bar));

        // The controller goes with the window.
        window.reset();
        QVERIFY(!RecordListController::installed());
    }

    // First a user with neither right, who keeps three entries in one menu and one in the other,
    // then the full rights in the same window, which shows that hidden entries come back.
    void menusByTheUsersRights()
    {
        ContactsFixture &f = contacts();
        // Both are written through the reference kept in f. Another call to contacts() before the
        // refresh would put them back, which is just how the second half restores them.
        f.ann.allowDBconfig = false;
        f.ann.allowAuthControl = 0;
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        window->uctToolBar()->RefreshToolbarPermissions();
        QCOMPARE(visibleItems(window->mnuDatabase()),
                 (QStringList{QStringLiteral("mnuDBPreferences"), QStringLiteral("mnuDBSep0"),
                              QStringLiteral("mnuDBReportManager")}));
        QCOMPARE(visibleItems(window->mnuSecurity()), QStringList{QStringLiteral("mnuSecChangePassword")});
        contacts();
        window->uctToolBar()->RefreshToolbarPermissions();
        // Separators count as entries here, as mnuDBSep0 in the shorter list shows. Adding or
        // removing one changes these totals.
        QCOMPARE(visibleItems(window->mnuDatabase()).size(), 12);
        QCOMPARE(visibleItems(window->mnuSecurity()).size(), 5);
    }

    // The New button is as wide as the longest caption it may need, so it doesn't change size from
    // tab to tab. Only catalogs that show on the desktop and that the user may read are counted.
    void newWidthFromTheDesktopCatalogs()
    {
        ContactsFixture &f = contacts();
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        dbTable *companies = f.catalog(QStringLiteral("KT_Companies"));
        const QString longName = QStringLiteral("Company of a very long name");
        // Set before the desktop page opens, and long enough to decide the width alone.
        companies->localName = longName;
        window->openDesktopPage();
        const QFont font = bar->button(tbNewRecord)->font();
        // The text is measured in the button's own font, so the check doesn't depend on the fonts
        // of the machine. int() drops the fraction first, then 540 twips are added, which is 36
        // pixels at the 15 twips per pixel used in screenshots().
        const int expected = int(GetTextWidth(QStringLiteral("New ") + longName, font)) + 540;
        QCOMPARE(bar->newButtonWidthTwips(), expected);
        // The same width on a list tab.
        window->OpenNewDataTable(people(), 0);
        // The list shows contacts with a much shorter caption, yet the width still comes from the
        // companies.
        QCOMPARE(bar->newButtonWidthTwips(), expected);
        // Not shown on the desktop, or not readable: it no longer counts.
        companies->optDisplayOnDesktop = false;
        bar->RefreshToolbarAppearance();
        QVERIFY(bar->newButtonWidthTwips() < expected);
        // The display option is switched on again before the read right goes, so the second drop
        // in width can only come from the right.
        companies->optDisplayOnDesktop = true;
        companies->authSelectAnyUser = companies->authSelectOwner = false;
        bar->RefreshToolbarAppearance();
        QVERIFY(bar->newButtonWidthTwips() < expected);
        companies->localName = QStringLiteral("Company");
        contacts();
        window->CloseAllDataTabs(true, 0);
    }

    // The screenshots of the bar for a user who keeps records in tabs and holds the global
    // export right: a list tab in each style and a record tab after an edit.
    void screenshots_data()
    {
        // The style column is the expected result and not a setting: the configured style stays 4
        // and the bar falls back as the window narrows, with 1300 pixels giving 4, 1020 giving 3
        // and 700 giving 2.
        QTest::addColumn<int>("widthPixels");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("name");
        QTest::newRow("wide") << 1300 << 4 << QStringLiteral("main-window");
        QTest::newRow("style 3") << 1020 << 3 << QStringLiteral("bar-style3");
        QTest::newRow("style 2") << 700 << 2 << QStringLiteral("bar-style2");
    }

    // Checks the layout at one width before taking the picture, so that a wrong bar fails as a
    // test too. Only the widest row goes on to the record tab.
    void screenshots()
    {
        QFETCH(int, widthPixels);
        QFETCH(int, style);
        QFETCH(QString, name);
        if (style == 4) {
            // The record tab of the last shot shows a form of six fields.
            const QList<std::pair<const char *, double>> fields = {{"KC_Name", 300},  {"KC_City", 700},
                                                                   {"KC_Age", 1100},  {"KC_Birthday", 1500},
                                                                   {"KC_Category", 1900}, {"KC_Company", 2300}};
            for (const auto &[field, top] : fields)
                QVERIFY(contacts().placeOnForm(QStringLiteral("KT_Contacts.") + QLatin1String(field), 300, top, 5000, 3200));
            QVERIFY(contacts().reload());
        }
        dbTable *catalog = people();
        // A local object whose address goes into the global group table. It is stored under the
        // text of its ID, the same "90" that the user's membership names.
        dbUserGroup exporters;
        exporters.ID = 90;
        exporters.isActive = true;
        exporters.recExport = true;
        allUserGroupsByID().Add(&exporters, QStringLiteral("90"));
        contacts().ann.userGroupMemberships = QStringLiteral("90");
        // Makes sure that the membership really yields the export right before any picture depends
        // on it.
        QVERIFY(currentUser().CheckGlobalAccessRight(7));

        // The window size is given in twips, 15 to the pixel: 1300 pixels become 19500 and 700
        // become 10500. The size check below expects the pixels back.
        auto window = shownWindow(widthPixels * 15, 700 * 15);
        setActiveFormHook([&window] { return window.get(); });
        ucToolBar *bar = window->uctToolBar();
        window->ReloadTreeView();
        window->OpenNewDataTable(catalog, 0);
        QCOMPARE(window->size(), QSize(widthPixels, 700));
        QCOMPARE(bar->appliedStyle(), style);
        QCOMPARE(enabledButtons(bar),
                 (QStringList{QStringLiteral("cmdReload"), QStringLiteral("cmdNewRecord"), QStringLiteral("cmdCopy"),
                              QStringLiteral("cmdExport"), QStringLiteral("cmdPrint"), QStringLiteral("cmdGallery"),
                              QStringLiteral("cmdAlarmList"), QStringLiteral("cmdMessenger"), QStringLiteral("cmdBarcode")}));
        for (int i = 0; i < tbButtonCount; ++i)
            QVERIFY2(bar->button(ToolbarButton(i))->isVisible(), qPrintable(bar->button(ToolbarButton(i))->objectName()));
        QCOMPARE(bar->button(tbNewRecord)->text(), style == 4 ? QStringLiteral("New Contact") : QString());
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach the first
        // free one before the gap of 12 pixels.
        QCOMPARE(bar->button(tbCopy)->x(),
                 bar->button(tbLockControl)->geometry().right() + 1 + 12); // a group gap of 180 twips
        for (int i = 0; i < tbButtonCount; ++i)
            QVERIFY(bar->button(ToolbarButton(i))->geometry().right() < bar->width());

        // With captions, the enabled buttons show dark text; the disabled Save shows none.
        const QImage shot = window->grab().toImage();
        // Turns a button's place in the bar into its place in the picture of the window, then cuts
        // 3 pixels from each side so that the frame isn't taken for text.
        const auto area = [&](ToolbarButton b) {
            return bar->button(b)->geometry().translated(bar->mapTo(window.get(), QPoint(0, 0))).adjusted(3, 3, -3, -3);
        };
        if (style == 4) {
            QVERIFY(QvTest::holdsColour(shot, area(tbCopy), QColor(0, 0, 0), 60));
            QVERIFY(QvTest::holdsColour(shot, area(tbGallery), QColor(0, 0, 0), 60));
            QVERIFY(!QvTest::holdsColour(shot, area(tbSaveOnly), QColor(0, 0, 0), 60));
        }
        QvTest::snap(window.get(), QStringLiteral("mainwindow"), name);

        if (style == 4) {
            // A record tab after an edit: " *" in the caption and the Save group enabled.
            RecordTabHost::installFactory();
            bool modal = false;
            window->OpenNewDataWindow(catalog, 5, 6, nullptr, 0, nullptr, modal);
            // The argument 0 gives the tab just opened and not the one at index 0, which is still
            // the list. The record's caption is therefore read at index 1.
            auto *record = qobject_cast<ucDataWindow *>(window->tbDataBrowser()->GetTabDataObject(0));
            QVERIFY(record);
            QCOMPARE(window->tbDataBrowser()->TabControl()->tabText(1), ContactsFixture::contactName(5));
            auto *nameEditor = dynamic_cast<FieldEditor *>(record->panelItem(contacts().fieldID(QStringLiteral("KT_Contacts.KC_Name"))));
            QVERIFY(nameEditor);
            auto *editor = nameEditor->findChild<QLineEdit *>();
            QVERIFY(editor);
            // Key events need an active window and a focused editor. The click gives the editor
            // the focus.
            QApplication::setActiveWindow(window.get());
            QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 4, editor->height() / 2));
            // Moves the cursor to the end without selecting, so the typed text is added to the
            // name instead of replacing it.
            editor->end(false);
            QTest::keyClicks(editor, QStringLiteral(" (edited)"));
            QVERIFY(record->isModified());
            QVERIFY(window->tbDataBrowser()->TabControl()->tabText(1).endsWith(QStringLiteral(" *")));
            for (ToolbarButton b : {tbSaveOnly, tbSaveAndClose, tbSaveAndNew})
                QVERIFY(bar->button(b)->isEnabled());
            QVERIFY(!bar->button(tbNewRecord)->isEnabled());
            QvTest::snap(window.get(), QStringLiteral("mainwindow"), QStringLiteral("main-record-edited"));
            window->CloseAllDataTabs(true, 0);
        }
        window->CloseAllDataTabs(true, 0);
        // The window goes first, while the group it may still ask about exists. The membership and
        // the table entry follow, before the local group object itself ends.
        window.reset();
        contacts().ann.userGroupMemberships.clear();
        allUserGroupsByID().Clear();
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here.
QV_TEST_MAIN(tst_mainwindow_permissions)
#include "tst_mainwindow_permissions.moc"
