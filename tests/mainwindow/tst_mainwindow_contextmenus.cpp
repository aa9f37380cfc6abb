// The main window's pop-up menus: their items, the commands and deferred codes the items reach
// on the command bar (through a bar that records them), the catalog tree's menu for each kind
// of node and the user's rights, and "Close Other Tabs".

#include "../records/RecordListHost.h"
#include "CommandContacts.h"
#include "CommandFixture.h"
#include "DataWindowDoubles.h"
#include "PromptResponder.h"
#include "TestMain.h"
#include "WindowShots.h"

#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/PopupCommand.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "mainwindow/ContextMenuRules.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "schema/dbColumn.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"

#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

using namespace CommandFixture;

namespace {

// A command bar that records the pop-up commands that reach it.
class RecordingToolBar : public ucToolBar
{
public:
    using ucToolBar::ucToolBar;
    // Entries stand in the order the commands arrive. The tests compare the whole list, so a
    // recorded command that arrives twice or out of turn fails them just as a missing one does.
    QStringList calls;

// Overrides a command that takes no argument with one that stores its own name and does not call
// the base class, so the real command does not run. The name is turned into text as written, which
// is why the entry for the field copy begins with a small "popUp". Should the signature in
// ucToolBar change, "override" stops the build instead of letting the recorder miss the call.
#define QV_RECORD(name)                                                                                                \
    void name() override { calls << QStringLiteral(#name); }
    QV_RECORD(PopUpMenu_mnuTvAllCatCreate)
    QV_RECORD(PopUpMenu_mnuTvAllCatRecalculate)
    QV_RECORD(PopUpMenu_mnuTvCatNewViewPublic)
    QV_RECORD(PopUpMenu_mnuTvCatProperties)
    QV_RECORD(PopUpMenu_mnuTvViewSetAsDefault)
    QV_RECORD(PopUpMenu_mnuDTSelectAll)
    QV_RECORD(PopUpMenu_mnuDTCopyAll)
    QV_RECORD(PopUpMenu_mnuDTManageViews)
    QV_RECORD(popUpMenu_mnuFieldCopy)
    QV_RECORD(PopUpMenu_mnuFieldConfigRename)
    QV_RECORD(PopUpMenu_mnuFileSaveAs)
    QV_RECORD(PopUpMenu_mnuFileDelete)
#undef QV_RECORD
    void PopUpMenu_mnuTvViewDelete(dbView *view) override
    {
        // Tells apart a call that hands over a view from one with a null pointer, recorded as
        // "node". The tree menu's delete item is expected to give "node".
        calls << QStringLiteral("PopUpMenu_mnuTvViewDelete(%1)").arg(view ? QStringLiteral("view") : QStringLiteral("node"));
    }
    void PopUpMenu_mnuDTAddtoXcontent(int id) override
    {
        // The identifier is written out in full, so a value cut to 16 bits on its way here would
        // show in the list.
        calls << QStringLiteral("PopUpMenu_mnuDTAddtoXcontent(%1)").arg(id);
    }
    void PopUpMenu_mnuFileAttachFileFolder(bool folder) override
    {
        // The flag is written as a number: a file gives "(0)" and a folder "(1)".
        calls << QStringLiteral("PopUpMenu_mnuFileAttachFileFolder(%1)").arg(folder);
    }
    void PopUpMenu_mnuTvCatFields(int id) override
    {
        // Records the argument together with the tree's selected object at the time of the call.
        // "0:99" is a call that names no catalog while node 99 is selected; "17:99" is a call
        // whose own target differs from the node.
        calls << QStringLiteral("PopUpMenu_mnuTvCatFields(%1:%2)").arg(id).arg(tvSelObjectID());
    }
    void PopUpMenu_mnuTvCatDesignForm(int id) override
    {
        calls << QStringLiteral("PopUpMenu_mnuTvCatDesignForm(%1)").arg(id);
    }
    void PopUpMenu_mnuTvCatDesignMenu(int id) override
    {
        calls << QStringLiteral("PopUpMenu_mnuTvCatDesignMenu(%1)").arg(id);
    }
};

// The main window with a recording bar.
struct RecordedWindow {
    // Set by the factory during construction. The bar is created with the parent widget it is
    // given, and Qt deletes children with their parent, so this pointer must not be deleted here
    // or used once the window is gone.
    RecordingToolBar *bar = nullptr;
    std::unique_ptr<frmMain> window;

    RecordedWindow()
    {
        // The factory is static and has to be in place before the window is made, because that is
        // when the bar is created. The lambda holds "this", so it may not stay installed longer
        // than this object lives.
        ucToolBar::setFactory([this](QWidget *parent) {
            bar = new RecordingToolBar(parent);
            return bar;
        });
        window = shownWindow();
        // Takes the recorder's factory away as soon as the window exists. Otherwise the next
        // window of another test would call a lambda that points to a destroyed RecordedWindow.
        ucToolBar::setFactory({});
    }
};

// Every item of a menu by object name, separators marked, submenus followed by their items.
QStringList itemTree(const QMenu *menu)
{
    // Works by recursion: each level puts two spaces before all lines of the level below. An item
    // two submenus deep therefore gets four, as "    mnuTvCatNewViewPublic" under
    // mnuTvCatNewViewAs under mnuPopUpTvCatalog. Hidden items are listed too, so the result shows
    // how the menu is built and not its present state.
    QStringList names;
    for (const QAction *item : menu->actions()) {
        names << item->objectName() + (item->isSeparator() ? QStringLiteral("|-") : QString());
        if (item->menu()) {
            for (const QString &inner : itemTree(item->menu()))
                names << QStringLiteral("  ") + inner;
        }
    }
    return names;
}

// The object names of a menu's visible items that are disabled.
QStringList greyedItems(const QMenu *menu)
{
    // Looks at the menu's own level and does not enter submenus. Hidden items are left out even
    // when disabled, so a greyed item in an expected list must stand in the visible list as well.
    QStringList names;
    for (const QAction *item : menu->actions()) {
        if (item->isVisible() && !item->isSeparator() && !item->isEnabled())
            names << item->objectName();
    }
    return names;
}

// Runs the event loop until no deferred code is waiting, for at most three seconds, and returns
// false if one is still pending then. With no code pending it returns at once, so tests of direct
// items lose no time here.
bool settled()
{
    return QTest::qWaitFor([] { return pendingPopupCommand() == 0; }, 3000);
}

// Shows a prepared menu long enough to take its picture, then closes it.
void snapMenu(QMenu *menu, const QString &name)
{
    // popup() returns at once, unlike exec(), which would block the test until somebody closed the
    // menu. A failed QVERIFY leaves this helper alone: the calling test function goes on, though
    // it is counted as failed.
    menu->popup(QPoint(40, 40));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QvTest::snap(menu, QStringLiteral("mainwindow"), name);
    menu->close();
}

} // namespace

// The tests share one contacts fixture and change its user, tables, fields and view in place. A
// test must therefore set the rights it depends on itself and put back what it changes on tables,
// fields and views, or the next one starts from different data.
class tst_mainwindow_contextmenus : public QObject
{
    Q_OBJECT

    CommandContacts m_contacts;
    std::unique_ptr<frmHiddenTools> m_tools;

    ContactsFixture &contacts() { return m_contacts.get(false); }
    // Looked up again at each call instead of being kept in a member.
    dbTable *people() { return contacts().catalog(QStringLiteral("KT_Contacts")); }

    // A tree node of the key under the window's tree.
    static QTreeWidgetItem *node(frmMain *window, const QString &key)
    {
        // The constructor adds the item to the window's tree, which then owns it, so no test
        // deletes a node. The key is stored under Qt::UserRole in column 0 and has the form
        // "type/identifier", or just "61" for the root.
        auto *item = new QTreeWidgetItem(window->tviewData(), QStringList{key});
        item->setData(0, Qt::UserRole, key);
        return item;
    }

private slots:
    void initTestCase()
    {
        setAppRunning(true);
        m_tools = std::make_unique<frmHiddenTools>();
        globalConfig().toolbarButtonStyle = 4;
        contacts();
    }

    // Qt Test calls this before each test function and again before each data row.
    void init()
    {
        contacts();
        // A check that fails returns from its test before the test's own clean-up. The hook would
        // then still point to that test's destroyed window, so it is cleared here before the next
        // one starts.
        setActiveFormHook({});
    }

    void containersHoldTheirItems()
    {
        auto window = shownWindow();
        // The comparison is exact in order and nesting, so an item that is added, moved or renamed
        // in the menus has to be changed here too. The indentation in the expected names is the
        // one itemTree() produces.
        QCOMPARE(itemTree(window->mnuPopUpTv()),
                 (QStringList{"mnuPopUpTvAllCatalogs", "  mnuTvAllCatCreate", "  mnuTvAllCatImportTemplate",
                              "  mnuTvAllCatExportTemplate", "  mnuTvAllCatRecalculate", "mnuPopUpTvCatalog",
                              "  mnuTvCatNewView", "  mnuTvCatNewViewAs", "    mnuTvCatNewViewPrivate",
                              "    mnuTvCatNewViewPublic", "  mnuTvCatManageViews", "  mnuTvCatSep1|-",
                              "  mnuTvCatProperties", "  mnuTvCatFields", "  mnuTvCatDesignForm", "  mnuTvCatDesignMenu",
                              "  mnuTvCatDesignToolbar", "  mnuTvCatRecalculate", "  mnuTvCatDelete",
                              "    mnuTvCatDeleteRecords", "    mnuTvCatDeleteCatalog", "mnuPopUpTvView",
                              "  mnuTvViewModify", "  mnuTvCatSep2|-", "  mnuTvViewCopyNew", "  mnuTvViewCopyNewAs",
                              "    mnuTvViewCopyNewPrivate", "    mnuTvViewCopyNewPublic", "  mnuTvViewConvert",
                              "  mnuTvViewSetAsDefault", "  mnuTvViewFilterSetting", "  mnuTvViewDelete"}));
        QCOMPARE(itemTree(window->mnuPopUpDTGrid()),
                 (QStringList{"mnuDTCreateNewRecord", "mnuDTAddto", "  mnuDTAddtoXcontent", "mnuDTInsertExistingRecord",
                              "mnuDTRemoveSubRecords", "mnuDTSep1|-", "mnuDTSelectAll", "mnuDTSep2|-", "mnuDTCopy",
                              "  mnuDTCopySelected", "  mnuDTCopyAll", "mnuDTExport", "mnuDTPrint", "mnuDTSep3|-",
                              "mnuDTModifyCurrentView", "mnuDTManageViews", "mnuDTSep4|-", "mnuDTDeleteSelectedRecords"}));
        QCOMPARE(itemTree(window->mnuPopUpDataField()),
                 (QStringList{"mnuFieldCopy", "mnuFieldPaste", "mnuFieldEdit", "mnuFieldDeleteData", "mnuFieldSep1|-",
                              "mnuFileEdit", "mnuFileAttachFile", "mnuFileAttachFolder", "mnuFileSelectFromGallery",
                              "mnuFileSaveAs", "mnuFileOpenUploadPanel", "mnuFieldSep2|-", "mnuFileDelete",
                              "mnuFieldSep3|-", "mnuFieldConfig", "  mnuFieldConfigRename", "  mnuFieldConfigProperties"}));
        QCOMPARE(itemTree(window->mnuPopUpTabControl()), QStringList{"mnuTabCloseOtherTabs"});
        QCOMPARE(itemTree(window->mnuPopUpDWconfig()),
                 (QStringList{"mnuDWConfigFields", "mnuDWConfigForm", "mnuDWConfigMenus"}));
        // Captions as stored, "&&" showing one ampersand; the first separator of the field menu
        // is hidden as designed.
        QCOMPARE(window->menuItem(QStringLiteral("mnuTvCatDesignToolbar"))->text(), QStringLiteral("Design Toolbar && Stats..."));
        QCOMPARE(window->menuItem(QStringLiteral("mnuDTDeleteSelectedRecords"))->text(),
                 QStringLiteral("Delete selected record(s) permanently!"));
        QCOMPARE(window->menuItem(QStringLiteral("mnuDTAddtoXcontent"))->text(), QStringLiteral("Target XColumn Array"));
        QCOMPARE(window->menuItem(QStringLiteral("mnuTabCloseOtherTabs"))->text(), QStringLiteral("Close Other Tabs"));
        QCOMPARE(window->menuItem(QStringLiteral("mnuDWConfigMenus"))->text(), QStringLiteral("Menu Items..."));
        QVERIFY(!window->menuItem(QStringLiteral("mnuFieldSep1"))->isVisible());
        QCOMPARE(window->popupSubmenu(QStringLiteral("mnuPopUpTvView"))->title(), QStringLiteral("View Submenu"));
        QCOMPARE(window->mnuPopUpDTGrid()->title(), QStringLiteral("Pop DT Menu"));
    }

    // Direct items call their command at the click; deferred ones once the timer fires, the
    // later of two codes within 50 ms alone.
    void itemsReachTheirCommands_data()
    {
        // The object names of the items to trigger, in that order and without a pause between
        // them.
        QTest::addColumn<QStringList>("items");
        // The "target" property given to the configuration menu. It is text, and it stays empty in
        // the rows that do not use that menu.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("calls");
        // All seven calls are expected in the order of the clicks, one for each item.
        QTest::newRow("direct") << QStringList{"mnuTvAllCatCreate", "mnuTvCatNewViewPublic", "mnuTvViewDelete",
                                              "mnuDTSelectAll", "mnuDTCopyAll", "mnuFieldCopy", "mnuFieldConfigRename"}
                                << QString()
                                << QStringList{"PopUpMenu_mnuTvAllCatCreate", "PopUpMenu_mnuTvCatNewViewPublic",
                                               "PopUpMenu_mnuTvViewDelete(node)", "PopUpMenu_mnuDTSelectAll",
                                               "PopUpMenu_mnuDTCopyAll", "popUpMenu_mnuFieldCopy",
                                               "PopUpMenu_mnuFieldConfigRename"};
        // Both attach items end in the same command and differ just in its flag, so each gets a
        // row of its own to show that the two are not swapped.
        QTest::newRow("attach file") << QStringList{"mnuFileAttachFile"} << QString()
                                     << QStringList{"PopUpMenu_mnuFileAttachFileFolder(0)"};
        QTest::newRow("attach folder") << QStringList{"mnuFileAttachFolder"} << QString()
                                       << QStringList{"PopUpMenu_mnuFileAttachFileFolder(1)"};
        // Both clicks happen before the event loop runs again, so the second code replaces the
        // first while that one is still waiting. Save is dropped and delete alone is recorded.
        QTest::newRow("two codes") << QStringList{"mnuFileSaveAs", "mnuFileDelete"} << QString()
                                   << QStringList{"PopUpMenu_mnuFileDelete"};
        QTest::newRow("manage views") << QStringList{"mnuDTManageViews"} << QString()
                                      << QStringList{"PopUpMenu_mnuDTManageViews"};
        // The tree's node is catalog 99; the configuration menu's target wins over it.
        QTest::newRow("catalog fields") << QStringList{"mnuTvCatFields"} << QStringLiteral("17")
                                        << QStringList{"PopUpMenu_mnuTvCatFields(0:99)"};
        // The text "17" becomes the argument 17, while the tree's selection stays at 99. The
        // command gets both and can put its argument first.
        QTest::newRow("window fields") << QStringList{"mnuDWConfigFields"} << QStringLiteral("17")
                                       << QStringList{"PopUpMenu_mnuTvCatFields(17:99)"};
        // Text that is not a number gives 0, the same argument the tree's own item passes, so the
        // recorded call equals the one of the "catalog fields" row.
        QTest::newRow("window fields, no number") << QStringList{"mnuDWConfigFields"} << QStringLiteral("x17")
                                                  << QStringList{"PopUpMenu_mnuTvCatFields(0:99)"};
        // 40000 is above 32767, the largest signed 16-bit value, so the row shows that the target
        // is not narrowed on its way.
        QTest::newRow("window form") << QStringList{"mnuDWConfigForm"} << QStringLiteral("40000")
                                     << QStringList{"PopUpMenu_mnuTvCatDesignForm(40000)"};
        QTest::newRow("window menus") << QStringList{"mnuDWConfigMenus"} << QStringLiteral("5")
                                      << QStringList{"PopUpMenu_mnuTvCatDesignMenu(5)"};
    }

    // Each row builds its own window and bar, so the recorded list starts empty.
    void itemsReachTheirCommands()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, target);
        QFETCH(QStringList, calls);
        RecordedWindow recorded;
        // Selects node type 1, a catalog, with identifier 99. This is the 99 that appears behind
        // the colon in the expected calls.
        recorded.bar->setTreeSelection(1, 99);
        recorded.window->mnuPopUpDWconfig()->setProperty("target", target);
        // The loop does not return to the event loop between two clicks, so no timer can fire in
        // the middle of a row.
        for (const QString &name : items)
            recorded.window->menuItem(name)->trigger();
        // Deferred commands need the event loop to run. Without this wait their rows would compare
        // a list that is still empty.
        QVERIFY(settled());
        QCOMPARE(recorded.bar->calls, calls);
    }

    // An item of "Add selected record(s) to" carries the partner field's whole identifier.
    void addToItemsCarryTheirField()
    {
        // Two clicks are made and one call is expected: the added item reaches its command, while
        // the template with the same object name does nothing.
        RecordedWindow recorded;
        QMenu *addTo = recorded.window->popupSubmenu(QStringLiteral("mnuDTAddto"));
        // No slot is connected to the new action here, so its click has to be picked up through
        // the menu it was added to.
        QAction *item = addTo->addAction(QStringLiteral("Calls of Contacts..."));
        item->setObjectName(QStringLiteral("mnuDTAddtoXcontent"));
        // The field's identifier travels in the "index" property. Squeezed into a signed 16-bit
        // number, 40000 would turn into -25536 and the command would look for a field that does
        // not exist.
        item->setProperty("index", 40000);
        item->trigger();
        recorded.window->menuItem(QStringLiteral("mnuDTAddtoXcontent"))->trigger();
        // Compared without waiting, since this command is called during the click and not by the
        // timer.
        QCOMPARE(recorded.bar->calls, QStringList{"PopUpMenu_mnuDTAddtoXcontent(40000)"});
    }

    // The tree's menus by node kind and rights: the submenu shown (empty: none), its visible
    // items and those of them that are greyed out.
    void treeMenus_data()
    {
        QTest::addColumn<int>("nodeType");
        QTest::addColumn<QString>("rights");   // D, R (private views), U (public views)
        QTest::addColumn<int>("tableType");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("isProtected");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("greyed");
        // The four design items in menu order. The rows use them in the visible list and, for the
        // system catalog, in the greyed list too, so their order matters in both.
        const QStringList designers{"mnuTvCatFields", "mnuTvCatDesignForm", "mnuTvCatDesignMenu", "mnuTvCatDesignToolbar"};
        // Without rights a catalog node has no menu at all, although recalculation is shown to
        // users with any of the tested rights. The root node behaves differently: it offers
        // recalculation to a user without rights.
        QTest::newRow("catalog, no rights") << 1 << "" << 1 << false << false << QString() << QStringList() << QStringList();
        // With private views alone there is no choice between private and public, so the plain
        // "new view" item is shown and not the submenu.
        QTest::newRow("catalog, R") << 1 << "R" << 1 << false << false << "mnuPopUpTvCatalog"
                                    << QStringList{"mnuTvCatNewView", "mnuTvCatManageViews", "mnuTvCatRecalculate"}
                                    << QStringList();
        // The right to design brings no item for new views. The separator stays hidden too, as no
        // such item stands above it.
        QTest::newRow("catalog, D") << 1 << "D" << 1 << false << false << "mnuPopUpTvCatalog"
                                    << QStringList{"mnuTvCatManageViews", "mnuTvCatProperties"} + designers
                                           + QStringList{"mnuTvCatRecalculate", "mnuTvCatDelete"}
                                    << QStringList();
        // With both view rights the submenu mnuTvCatNewViewAs takes the place of the plain item,
        // and the separator appears between the view items and the design items.
        QTest::newRow("catalog, DRU") << 1 << "DRU" << 1 << false << false << "mnuPopUpTvCatalog"
                                      << QStringList{"mnuTvCatNewViewAs", "mnuTvCatManageViews", "mnuTvCatSep1",
                                                     "mnuTvCatProperties"}
                                             + designers + QStringList{"mnuTvCatRecalculate", "mnuTvCatDelete"}
                                      << QStringList();
        // Table type 2 changes no visibility compared with the row for D on type 1. It greys the
        // design items and delete, while properties and recalculation stay enabled.
        QTest::newRow("system catalog, D") << 1 << "D" << 2 << false << false << "mnuPopUpTvCatalog"
                                           << QStringList{"mnuTvCatManageViews", "mnuTvCatProperties"} + designers
                                                  + QStringList{"mnuTvCatRecalculate", "mnuTvCatDelete"}
                                           << designers + QStringList{"mnuTvCatDelete"};
        // The design right does not count for views: a private view needs R before it has a menu.
        QTest::newRow("private view, D only") << 10 << "D" << 0 << false << false << QString() << QStringList()
                                              << QStringList();
        QTest::newRow("private view, R") << 10 << "R" << 0 << false << false << "mnuPopUpTvView"
                                         << QStringList{"mnuTvViewModify", "mnuTvCatSep2", "mnuTvViewCopyNew",
                                                        "mnuTvViewSetAsDefault", "mnuTvViewFilterSetting", "mnuTvViewDelete"}
                                         << QStringList();
        // R and U together bring the "copy as" submenu and the convert item. A view that is
        // already the default keeps its "set as default" item, but greyed and not hidden.
        QTest::newRow("private default view, RU") << 10 << "RU" << 0 << true << false << "mnuPopUpTvView"
                                                  << QStringList{"mnuTvViewModify", "mnuTvCatSep2", "mnuTvViewCopyNewAs",
                                                                 "mnuTvViewConvert", "mnuTvViewSetAsDefault",
                                                                 "mnuTvViewFilterSetting", "mnuTvViewDelete"}
                                                  << QStringList{"mnuTvViewSetAsDefault"};
        // U by itself gives no menu even on a public view.
        QTest::newRow("public view, U only") << 12 << "U" << 0 << false << false << QString() << QStringList()
                                             << QStringList();
        // R without U allows copying a public view but not changing it, so modify, convert,
        // default, filter and delete are hidden.
        QTest::newRow("public view, R") << 12 << "R" << 0 << false << false << "mnuPopUpTvView"
                                        << QStringList{"mnuTvCatSep2", "mnuTvViewCopyNew"} << QStringList();
        // A protected view loses modify, convert, filter and delete even with both rights. Its
        // copy item is the plain one and not the submenu, and it carries a caption of its own that
        // treeMenus() checks.
        QTest::newRow("built-in public view, RU") << 12 << "RU" << 0 << false << true << "mnuPopUpTvView"
                                                  << QStringList{"mnuTvCatSep2", "mnuTvViewCopyNew", "mnuTvViewSetAsDefault"}
                                                  << QStringList();
        QTest::newRow("public default view, RU") << 12 << "RU" << 0 << true << false << "mnuPopUpTvView"
                                                 << QStringList{"mnuTvViewModify", "mnuTvCatSep2", "mnuTvViewCopyNewAs",
                                                                "mnuTvViewConvert", "mnuTvViewSetAsDefault",
                                                                "mnuTvViewFilterSetting", "mnuTvViewDelete"}
                                                 << QStringList{"mnuTvViewSetAsDefault"};
        QTest::newRow("root, no rights") << 61 << "" << 0 << false << false << "mnuPopUpTvAllCatalogs"
                                         << QStringList{"mnuTvAllCatRecalculate"} << QStringList();
        QTest::newRow("root, D") << 61 << "D" << 0 << false << false << "mnuPopUpTvAllCatalogs"
                                 << QStringList{"mnuTvAllCatCreate", "mnuTvAllCatImportTemplate", "mnuTvAllCatExportTemplate",
                                                "mnuTvAllCatRecalculate"}
                                 << QStringList();
        // A node type without a menu of its own yields none even with all three rights.
        QTest::newRow("other kind") << 5 << "DRU" << 0 << false << false << QString() << QStringList() << QStringList();
    }

    void treeMenus()
    {
        QFETCH(int, nodeType);
        QFETCH(QString, rights);
        QFETCH(int, tableType);
        QFETCH(bool, isDefault);
        QFETCH(bool, isProtected);
        QFETCH(QString, menu);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, greyed);
        auto window = shownWindow();
        ucToolBar *bar = window->uctToolBar();
        dbTable *table = people();
        dbView *view = contacts().contactsView();
        dbUser &user = contacts().ann;
        // All three flags are set from the letters in each row, so nothing is carried over from
        // the row before and the user needs no restoring between rows. "RU", for example, gives
        // false, true, true.
        user.allowDBconfig = rights.contains(QLatin1Char('D'));
        user.allowPrivateViews = rights.contains(QLatin1Char('R'));
        user.allowPublicViews = rights.contains(QLatin1Char('U'));
        // The table and the view belong to the shared fixture, so their values are kept to be put
        // back once the menu is prepared.
        const int savedType = table->tableType;
        const bool savedDefault = view->isDefault;
        const bool savedProtected = view->isProtected;
        table->tableType = tableType;
        view->isDefault = isDefault;
        view->isProtected = isProtected;

        // The items are set from a menu that shows everything, so that nothing is left over.
        int objectID = 0;
        // Types 10 and 12 use the same view. Whether it counts as private or public is decided by
        // the node's type in these rows, not by a second view. Other kinds, such as 5, keep
        // identifier 0.
        if (nodeType == 1)
            objectID = table->ID;
        else if (nodeType == 10 || nodeType == 12)
            objectID = view->ID;
        // A catalog gives "1/" and its identifier, and type 5 gives "5/0". The root's key has no
        // second part, and its object identifier is expected to be 0.
        const QString key = nodeType == 61 ? QStringLiteral("61") : QStringLiteral("%1/%2").arg(nodeType).arg(objectID);
        // Prepares the menu without showing it and returns null when the node has none. The state
        // of the items can then be read from the window's actions.
        QMenu *shown = bar->PrepareTreePopUpMenu(node(window.get(), key));
        // Put back before the first check, because a failing QCOMPARE returns from the function at
        // once and would leave the changed values to the following rows.
        table->tableType = savedType;
        view->isDefault = savedDefault;
        view->isProtected = savedProtected;

        // The selection is checked before the menu, so the rows without a menu also show that the
        // node was remembered.
        QCOMPARE(bar->tvSelObjectType(), nodeType);
        QCOMPARE(bar->tvSelObjectID(), objectID);
        // A null menu is turned into an empty name, which is how the rows say that no menu is
        // expected.
        QCOMPARE(shown ? shown->objectName() : QString(), menu);
        if (!shown)
            return;
        QCOMPARE(visibleItems(shown), visible);
        QCOMPARE(greyedItems(shown), greyed);
        if (nodeType == 12 && isProtected)
            QCOMPARE(window->menuItem(QStringLiteral("mnuTvViewCopyNew"))->text(), QStringLiteral("Customize as New View..."));
        // Captions can be read from hidden items as well. This check therefore also holds for the
        // row with R alone, where the convert item is not visible.
        if (nodeType == 12)
            QCOMPARE(window->menuItem(QStringLiteral("mnuTvViewConvert"))->text(), QStringLiteral("Convert to Private View"));
        if (nodeType == 10 && rights == QLatin1String("R"))
            QCOMPARE(window->menuItem(QStringLiteral("mnuTvViewCopyNew"))->text(), QStringLiteral("Copy As New View..."));
        if (nodeType == 10 && rights == QLatin1String("RU"))
            QCOMPARE(window->menuItem(QStringLiteral("mnuTvViewConvert"))->text(), QStringLiteral("Convert to Public View"));
        // These two items are not part of the tree menu itself. Preparing the root's menu is
        // expected to show or hide them by the same right.
        if (nodeType == 61) {
            const bool D = rights.contains(QLatin1Char('D'));
            QCOMPARE(window->menuItem(QStringLiteral("mnuDBImportApplication"))->isVisible(), D);
            QCOMPARE(window->menuItem(QStringLiteral("mnuDBExportApplication"))->isVisible(), D);
        }
        // currentDataTag() returns a plain char pointer. With QLatin1String on the other side the
        // texts are compared, and not the addresses.
        if (QTest::currentDataTag() == QLatin1String("catalog, DRU"))
            snapMenu(shown, QStringLiteral("menu-tree-catalog"));
        if (QTest::currentDataTag() == QLatin1String("private default view, RU"))
            snapMenu(shown, QStringLiteral("menu-tree-view"));
    }

    // A node whose catalog or view has left the caches (a tree not reloaded yet) gets no menu,
    // but is remembered.
    void uncachedNodeGetsNoMenu()
    {
        auto window = shownWindow();
        const int peopleID = people()->ID;
        dbUser &user = contacts().ann;
        // With all rights given, the only reason left for a null result is that the identifier is
        // not found.
        user.allowDBconfig = user.allowPrivateViews = user.allowPublicViews = true;
        ucToolBar *bar = window->uctToolBar();
        for (const QString &key : {QStringLiteral("1/987654"), QStringLiteral("10/987654"), QStringLiteral("12/987654")}) {
            QVERIFY(!bar->PrepareTreePopUpMenu(node(window.get(), key)));
            QCOMPARE(bar->tvSelObjectID(), 987654);
        }
        // The counterpart: the same user and window do get a menu for a catalog that is there, so
        // the null results above do not come from rights.
        QVERIFY(bar->PrepareTreePopUpMenu(node(window.get(), QStringLiteral("1/%1").arg(peopleID))));
    }

    // The list menu for the contacts' list tab: captions with the catalog's names, one add-to
    // item per writable partner field (its whole identifier, also above 32767), delete
    // withheld for one row of another owner.
    void listMenuForAListTab()
    {
        auto window = shownWindow();
        // The command bar finds its list by way of the active form, and a test window cannot count
        // on being the active one. The lambda holds a bare pointer, so the hook must be cleared
        // before the window is destroyed.
        setActiveFormHook([w = window.get()] { return w; });
        // Identifiers are looked up by name because they are not fixed. The one of the calls field
        // is also needed later to restore that field.
        const int companyPartner = contacts().fieldID(QStringLiteral("KT_Companies.KC_Contacts"));
        const int callsPartner = contacts().fieldID(QStringLiteral("KT_Calls.KC_Attendees"));
        dbColumn *partner = contacts().field(QStringLiteral("KT_Calls.KC_Attendees"));
        dbColumn *companies = contacts().field(QStringLiteral("KT_Companies.KC_Contacts"));
        dbTable *table = people();
        dbUser &user = contacts().ann;
        user.allowPrivateViews = user.allowPublicViews = true;
        table->authDeleteAnyUser = false;   // owners only: Ann owns the even records
        window->OpenNewDataTable(table, 0);
        ucToolBar *bar = window->uctToolBar();
        ucDataTable *list = bar->GetActiveDataTable();
        // Row 0 is the heading, so more than three rows means at least three records. The
        // selection of two rows further down needs at least two.
        QVERIFY(list && list->gridControl()->Rows() > 3);
        FlexGrid *g = list->gridControl();
        const auto caption = [&window](const char *name) { return window->menuItem(QString::fromLatin1(name))->text(); };
        QMenu *addTo = window->popupSubmenu(QStringLiteral("mnuDTAddto"));
        // Joins the field identifier and the caption of each visible item, as in "40000 Attendees
        // of Calls...". An item without the "index" property shows as 0.
        const auto addToItems = [addTo] {
            QStringList items;
            for (const QAction *item : addTo->actions()) {
                if (item->isVisible())
                    items << QStringLiteral("%1 %2").arg(item->property("index").toInt()).arg(item->text());
            }
            return items;
        };

        // One row of Ann's.
        int annRow = 1;
        // Searches from row 1 for the first record Ann owns. The row's data holds the record
        // identifier, possibly with a minus sign, so the absolute value is used for the look-up.
        while (annRow < g->Rows() && currentDatabase().GetRecordOwnerID(table, std::abs(g->RowData(annRow).toInt())) != user.ID)
            ++annRow;
        // The selection runs from Row to RowSel. Setting both to the same number selects exactly
        // one row.
        g->setRow(annRow);
        g->setRowSel(annRow);
        QMenu *menu = bar->PrepareGridPopUpMenu();
        QCOMPARE(menu, window->mnuPopUpDTGrid());
        QCOMPARE(caption("mnuDTCreateNewRecord"), QStringLiteral("Create new CONTACT"));
        QCOMPARE(caption("mnuDTAddto"), QStringLiteral("Add selected CONTACTS to"));
        QCOMPARE(caption("mnuDTInsertExistingRecord"), QStringLiteral("Insert existing CONTACT to this list"));
        QCOMPARE(caption("mnuDTRemoveSubRecords"), QStringLiteral("Remove selected CONTACTS from this list"));
        QCOMPARE(caption("mnuDTCopySelected"), QStringLiteral("Selected CONTACTS"));
        QCOMPARE(caption("mnuDTCopyAll"), QStringLiteral("All CONTACTS in current view"));
        QCOMPARE(caption("mnuDTManageViews"), QStringLiteral("Manage Views for \"CONTACTS\" Catalog..."));
        // The order is part of the check: the companies' field comes before the calls' field, and
        // the template is hidden while there are real items.
        QCOMPARE(addToItems(), (QStringList{QStringLiteral("%1 Contacts of Companies...").arg(companyPartner),
                                            QStringLiteral("%1 Attendees of Calls...").arg(callsPartner)}));
        QVERIFY(window->menuItem(QStringLiteral("mnuDTAddto"))->isEnabled());
        QVERIFY(window->menuItem(QStringLiteral("mnuDTDeleteSelectedRecords"))->isEnabled());
        // The items to insert and to remove records have received their captions but are not
        // shown, because a list tab has no parent record whose list they could change.
        QCOMPARE(visibleItems(menu),
                 (QStringList{"mnuDTCreateNewRecord", "mnuDTAddto", "mnuDTSep1", "mnuDTSelectAll", "mnuDTSep2", "mnuDTCopy",
                              "mnuDTExport", "mnuDTPrint", "mnuDTSep3", "mnuDTModifyCurrentView", "mnuDTManageViews",
                              "mnuDTSep4", "mnuDTDeleteSelectedRecords"}));
        menu->popup(QPoint(40, 40));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The submenu is opened by hand beside its menu, so that both are on the screen for the
        // two pictures.
        addTo->popup(QPoint(40 + menu->width(), 60));
        QVERIFY(QTest::qWaitForWindowExposed(addTo));
        QvTest::snap(menu, QStringLiteral("mainwindow"), QStringLiteral("menu-list"));
        QvTest::snap(addTo, QStringLiteral("mainwindow"), QStringLiteral("menu-list-addto"));
        addTo->close();
        menu->close();

        // One row of Bob's: delete withheld; with a second row it is not.
        int bobRow = 1;
        // The same search with the condition turned round: it stops at the first record Ann does
        // not own.
        while (bobRow < g->Rows() && currentDatabase().GetRecordOwnerID(table, std::abs(g->RowData(bobRow).toInt())) == user.ID)
            ++bobRow;
        g->setRow(bobRow);
        g->setRowSel(bobRow);
        bar->PrepareGridPopUpMenu();
        QVERIFY(!window->menuItem(QStringLiteral("mnuDTDeleteSelectedRecords"))->isEnabled());
        // Extends the selection to a neighbouring row: the one above, or row 2 if Bob's record is
        // in row 1, since row 0 is the heading. With bobRow 3 the selection covers rows 3 and 2,
        // and delete is offered although one of them is Bob's.
        g->setRowSel(bobRow == 1 ? 2 : bobRow - 1);
        bar->PrepareGridPopUpMenu();
        QVERIFY(window->menuItem(QStringLiteral("mnuDTDeleteSelectedRecords"))->isEnabled());

        // A partner field identifier past 16 bits reaches its item whole.
        partner->ID = 40000;
        bar->PrepareGridPopUpMenu();
        partner->ID = callsPartner;
        QVERIFY(addToItems().contains(QStringLiteral("40000 Attendees of Calls...")));
        // Still two items after several preparations: the items of the previous one are replaced
        // and do not pile up.
        QCOMPARE(addToItems().size(), 2);

        // No writable partner field: the submenu greyed, only the template inside.
        partner->authAnyUser = partner->authOwner = 1;
        companies->authAnyUser = companies->authOwner = 1;
        bar->PrepareGridPopUpMenu();
        QVERIFY(!window->menuItem(QStringLiteral("mnuDTAddto"))->isEnabled());
        // The template becomes visible again when there is nothing else to show. It carries no
        // field, hence the 0 in front.
        QCOMPARE(addToItems(), QStringList{QStringLiteral("0 Target XColumn Array")});

        contacts().grantAll();
        // The table is shared with the other tests, so its delete right is opened again after the
        // checks for owners.
        table->authDeleteAnyUser = true;
        window->CloseAllDataTabs(true, 0);
        setActiveFormHook({});
    }

    // A right click on a row of a real grid opens the list menu.
    void rightClickOpensTheListMenu()
    {
        auto window = shownWindow();
        setActiveFormHook([w = window.get()] { return w; });
        window->OpenNewDataTable(people(), 0);
        ucDataTable *list = window->uctToolBar()->GetActiveDataTable();
        QVERIFY(list);
        FlexGrid *g = list->gridControl();
        // visualRect() gives coordinates of the viewport, so the click has to be sent to the
        // viewport and not to the grid widget.
        const QRect cell = g->visualRect(g->model()->index(2, 0));
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, cell.center());
        // Polls while the event loop runs, so the menu may also open a moment after the click.
        QTRY_VERIFY(window->mnuPopUpDTGrid()->isVisible());
        // The catalog's name in the caption shows that the menu was prepared for this list before
        // it was opened.
        QCOMPARE(window->menuItem(QStringLiteral("mnuDTCopyAll"))->text(), QStringLiteral("All CONTACTS in current view"));
        window->mnuPopUpDTGrid()->close();
        window->CloseAllDataTabs(true, 0);
        setActiveFormHook({});
    }

    // "Close Other Tabs" closes every tab but the selected one.
    void closeOtherTabs()
    {
        auto window = shownWindow();
        setActiveFormHook([w = window.get()] { return w; });
        dbTable *companies = contacts().catalog(QStringLiteral("KT_Companies"));
        dbTable *table = people();
        // Without this preference the second list could take the place of the first, and there
        // would be no other tab to close. It is switched off right after use, as the user object
        // is shared.
        contacts().ann.prefNewTabForNewDT = true;
        window->OpenNewDataTable(table, 0);
        window->OpenNewDataTable(companies, 0);
        contacts().ann.prefNewTabForNewDT = false;
        ucTabControl *tabs = window->tbDataBrowser();
        const int before = tabs->tabCount();
        // Makes sure there is something to close; with a single tab the check for one remaining
        // tab would pass without proving anything.
        QVERIFY(before >= 2);
        window->menuItem(QStringLiteral("mnuTabCloseOtherTabs"))->trigger();
        QCOMPARE(tabs->tabCount(), 1);
        window->CloseAllDataTabs(true, 0);
        setActiveFormHook({});
    }

    // Cancel on the save question of a modified record ends "Close Other Tabs": that tab and
    // the tabs before it stay open.
    void closeOtherTabsStopsAtCancel()
    {
        auto window = shownWindow();
        setActiveFormHook([w = window.get()] { return w; });
        dbTable *companies = contacts().catalog(QStringLiteral("KT_Companies"));
        dbTable *table = people();
        contacts().ann.prefNewTabForNewDT = true;
        QList<DataWindowDouble *> made;
        // From here on the data windows that get created are test doubles and are added to "made",
        // the newest last. This must be called before the record window is opened.
        recordDataWindows(made);
        window->OpenNewDataTable(table, 0);
        bool modal = false;
        window->OpenNewDataWindow(table, 1, 6, nullptr, 0, nullptr, modal);
        QVERIFY(!made.isEmpty());
        // A modified record is what brings up the save question when its tab is closed.
        made.last()->modified = true;
        window->OpenNewDataTable(companies, 0);
        contacts().ann.prefNewTabForNewDT = false;
        ucTabControl *tabs = window->tbDataBrowser();
        // The order is the contacts list, the record, the companies list. The tests below rely on
        // the record standing in the middle.
        QCOMPARE(tabs->tabCount(), 3);
        // Selects the first tab, counted from 0 here. Closing then starts at the end: the
        // companies list goes without a question, and the record asks.
        tabs->TabControl()->setCurrentIndex(0);
        PromptResponder user;
        // The answer has to be ready before the click, because the question comes up while the
        // click is still being handled.
        user.answer(ibrCancel);
        window->menuItem(QStringLiteral("mnuTabCloseOtherTabs"))->trigger();
        QCOMPARE(user.asked().size(), 1);
        QCOMPARE(user.asked().first().title, QStringLiteral("Close record"));
        // Three tabs minus the companies list. A second tab less would mean that Cancel was
        // ignored.
        QCOMPARE(tabs->tabCount(), 2);
        // The order counts from 1, so 2 is the last of the two remaining tabs: the record window,
        // with type 5.
        QCOMPARE(tabs->GetTabInfoByOrder(2)->tabObjectType, 5);
        // Without this the closing below would ask again, and no further answer has been prepared.
        made.last()->modified = false;
        window->CloseAllDataTabs(true, 0);
        setActiveFormHook({});
    }

    // A record window's sub-list: the related captions and the field's views; the add-to
    // submenu greyed under a record that is not active; a grid without rows keeps the add-to
    // items of the last preparation.
    void listMenuForASubList()
    {
        ContactsFixture &f = contacts();
        dbColumn *callsField = f.field(QStringLiteral("KT_Contacts.KC_Calls"));
        // The sub-list lives in a host widget of its own and not inside the record window, which
        // is a double. The host is declared before the window, so it and its list outlast the
        // window.
        RecordListHost host;
        host.resize(700, 300);
        auto *calls = new ucDataTable(&host);
        calls->setGeometry(0, 0, 700, 300);
        // The list is tied to the calls field before it is initialized, and the filter is set to
        // record 1 before the reload, so that the rows loaded are that contact's calls.
        calls->setTargetColumn(callsField);
        calls->initializeDataTable(1);
        host.show();
        calls->setXFilterRecordID(1);
        calls->ReloadDataTable(1);
        // More than the heading row, so at least one call is there to be selected for the menu.
        QVERIFY(calls->gridControl()->Rows() > 1);
        QList<DataWindowDouble *> made;
        recordDataWindows(made);
        auto window = shownWindow();
        setActiveFormHook([&window] { return window.get(); });
        bool modal = false;
        window->OpenNewDataWindow(people(), 1, 6, nullptr, 0, nullptr, modal);
        DataWindowDouble *record = made.last();
        // The link between the two parts: the bar reaches the sub-list through the record window
        // that reports it as focused.
        record->focusedList = calls;
        ucToolBar *bar = window->uctToolBar();
        const auto text = [&window](const char *name) { return window->menuItem(QString::fromLatin1(name))->text(); };
        QMenu *addTo = window->popupSubmenu(QStringLiteral("mnuDTAddto"));
        const auto visibleAddTo = [addTo] {
            int count = 0;
            for (const QAction *item : addTo->actions())
                count += item->isVisible() ? 1 : 0;
            return count;
        };

        QVERIFY(bar->PrepareGridPopUpMenu());
        QCOMPARE(text("mnuDTCreateNewRecord"), QStringLiteral("Create new related CALL"));
        QCOMPARE(text("mnuDTInsertExistingRecord"), QStringLiteral("Insert existing CALL to this list"));
        QCOMPARE(text("mnuDTManageViews"), QStringLiteral("Manage Views for \"CALLS\" Field..."));
        QVERIFY(window->menuItem(QStringLiteral("mnuDTInsertExistingRecord"))->isVisible());
        QVERIFY(window->menuItem(QStringLiteral("mnuDTAddto"))->isEnabled());
        // Two partner fields, with the template hidden.
        QCOMPARE(visibleAddTo(), 2);

        // State 0 stands for a record that is not active. It is set back to 1 before the next
        // step, so that the greyed submenu there is due to the missing rows alone.
        record->state = 0;
        bar->PrepareGridPopUpMenu();
        QVERIFY(!window->menuItem(QStringLiteral("mnuDTAddto"))->isEnabled());
        record->state = 1;

        // One row leaves just the heading, so there is no record that could be added anywhere.
        calls->gridControl()->setRows(1);
        bar->PrepareGridPopUpMenu();
        QVERIFY(!window->menuItem(QStringLiteral("mnuDTAddto"))->isEnabled());
        QCOMPARE(visibleAddTo(), 3);   // the template and the two kept items
        window->CloseAllDataTabs(true, 0);
        setActiveFormHook({});
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// moc code has to be included after it, at the end.
QV_TEST_MAIN(tst_mainwindow_contextmenus)
#include "tst_mainwindow_contextmenus.moc"
