// The record list menu's rules for the active object, the list's catalog, its view and the
// user's view rights, read from the changes they make to items that start shown, enabled and
// with their design captions.

#include "TestMain.h"

#include "mainwindow/ContextMenuRules.h"

#include <QMap>
#include <QtTest>

namespace {

// A menu item as these tests see it once the rules' changes have been applied. The tests never
// build a real menu: they hold one of these per name and compare the outcome.
struct ItemState {
    bool visible = true;
    bool enabled = true;
    QString caption;
};

// The order matters: names() walks this array, so the expected lists in the rows below have to
// name their items in the same order. An item missing here is never reported.
const char *const listItems[] = {"mnuDTCreateNewRecord", "mnuDTInsertExistingRecord", "mnuDTRemoveSubRecords",
                                 "mnuDTSelectAll",       "mnuDTCopy",                 "mnuDTExport",
                                 "mnuDTPrint",           "mnuDTModifyCurrentView",    "mnuDTManageViews",
                                 "mnuDTSep4",            "mnuDTDeleteSelectedRecords"};

// Replays a change list, in its order, over items in their starting state, so a later change to
// the same item overrides an earlier one.
QMap<QString, ItemState> applied(const ContextMenuRules::Changes &changes)
{
    QMap<QString, ItemState> items;
    for (const char *name : listItems)
        items[QString::fromLatin1(name)] = ItemState{true, true, QStringLiteral("design")};
    for (const ContextMenuRules::ItemChange &change : changes) {
        // A name outside listItems gets a fresh default entry here, which names() then passes
        // over.
        ItemState &item = items[change.name];
        // This asks whether a value is present, not whether it is true, so a change to false is
        // applied too and an absent one leaves the item alone.
        if (change.visible)
            item.visible = *change.visible;
        if (change.enabled)
            item.enabled = *change.enabled;
        // An empty caption means no caption change, so the seeded "design" survives.
        if (!change.caption.isEmpty())
            item.caption = change.caption;
    }
    return items;
}

// Collects the items whose chosen flag equals the value. Asked about enabled, it skips hidden
// items: the link items hidden on a list tab never show up among the disabled ones.
QStringList names(const QMap<QString, ItemState> &items, bool ItemState::*flag, bool value)
{
    QStringList out;
    for (const char *name : listItems) {
        const ItemState &item = items[QString::fromLatin1(name)];
        if (item.*flag == value && (flag == &ItemState::visible || item.visible))
            out << QString::fromLatin1(name);
    }
    return out;
}

// A catalog with every right.
ContextMenuRules::ListCatalog fullRights()
{
    ContextMenuRules::ListCatalog c;
    c.tableType = 1;
    c.authCreateAnyUser = c.authUpdateAnyUser = c.exportRight = c.deleteRight = true;
    return c;
}

// A list tab with rows shown through a view, the user holding both view rights.
ContextMenuRules::ListState listTab()
{
    // The baseline most rows start from. A row changes only the fields it is about, so a differing
    // result can be traced to them.
    ContextMenuRules::ListState s;
    s.currentObjectType = 4;
    s.listSet = true;
    s.list = fullRights();
    s.hasRows = true;
    s.viewSet = true;
    s.vwType = 2;
    s.vwObjectLoc = 7;
    s.allowPublicViews = s.allowPrivateViews = true;
    return s;
}

// A relationship field's sub-list in a record window.
ContextMenuRules::ListState subList()
{
    // Keeps the list tab's rows, rights and personal view, and changes only what sets a sub-list
    // apart.
    ContextMenuRules::ListState s = listTab();
    s.currentObjectType = 5;
    s.subList = true;
    s.windowUpdateAnyUser = true;
    s.vwObjectLoc = 1;
    return s;
}

} // namespace

// Lets QVariant carry the state, which the test data table needs. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(ContextMenuRules::ListState)

class tst_mainwindow_menurules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with listMenu() by name and runs that once per row; QFETCH finds the
    // columns by the names given here.
    void listMenu_data()
    {
        QTest::addColumn<ContextMenuRules::ListState>("state");
        QTest::addColumn<QString>("viewCaption");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("disabled");   // of the visible items
        const QString modify = QStringLiteral("Modify This View...");
        const QString customize = QStringLiteral("Customize This View...");
        const QStringList links{"mnuDTInsertExistingRecord", "mnuDTRemoveSubRecords"};

        QTest::newRow("personal view") << listTab() << modify << links << QStringList();
        ContextMenuRules::ListState s = listTab();
        s.vwType = 0;
        QTest::newRow("shared view") << s << modify << links << QStringList();
        // Builds on the previous row, so the view type is still 0. Taking away the public right
        // alone turns "Modify" into "Customize".
        s.allowPublicViews = false;
        QTest::newRow("shared view, no public views") << s << customize << links << QStringList();
        s = listTab();
        s.vwType = 0;
        // The public right is still held here, yet the caption becomes "Customize": on a list tab
        // the protection is enough by itself.
        s.viewIsProtected = true;
        QTest::newRow("system shared view") << s << customize << links << QStringList();
        s = subList();
        s.vwType = 0;
        // The same protection in a sub-list leaves "Modify"; there it takes the missing public
        // right, tested further down, to get "Customize".
        s.viewIsProtected = true;
        QTest::newRow("system shared view, sub-list") << s << modify << QStringList() << QStringList();
        s = listTab();
        s.vwType = 3;
        QTest::newRow("grid's own view") << s << modify << links << QStringList();
        s = listTab();
        // The three view items vanish together, separator included. The caption is still checked
        // on the hidden item.
        s.allowPrivateViews = false;
        QTest::newRow("no private views") << s << modify
                                          << links + QStringList{"mnuDTModifyCurrentView", "mnuDTManageViews", "mnuDTSep4"}
                                          << QStringList();
        s = listTab();
        s.hasRows = false;
        QTest::newRow("empty list") << s << modify << links
                                    << QStringList{"mnuDTSelectAll", "mnuDTCopy", "mnuDTExport", "mnuDTPrint",
                                                   "mnuDTDeleteSelectedRecords"};
        s = listTab();
        // Kind 2 disables creating a record on a list tab only; the sub-list row after it expects
        // nothing disabled.
        s.list.tableType = 2;
        QTest::newRow("kind 2, list tab") << s << modify << links << QStringList{"mnuDTCreateNewRecord"};
        s = subList();
        s.list.tableType = 2;
        QTest::newRow("kind 2, sub-list") << s << modify << QStringList() << QStringList();
        s = subList();
        // Object type 5 without the sub-list flag: the link items are shown but disabled, unlike
        // on a list tab, where they are hidden.
        s.subList = false;
        s.vwObjectLoc = 2;
        QTest::newRow("data menu without field") << s << modify << QStringList() << links;
        s = subList();
        // The list's own catalog still grants update here, so the disabled links show that the
        // window's catalog decides.
        s.windowUpdateAnyUser = false;
        QTest::newRow("window catalog without update") << s << modify << QStringList() << links;
        s = subList();
        s.vwType = 0;
        s.allowPublicViews = false;
        QTest::newRow("sub-list, shared view, no public views") << s << customize << QStringList() << QStringList();
        s = listTab();
        // The export right governs copy, export and print together, the delete right its one item.
        // Select all stays enabled.
        s.list.exportRight = false;
        s.list.deleteRight = false;
        QTest::newRow("no export, no delete")
            << s << modify << links << QStringList{"mnuDTCopy", "mnuDTExport", "mnuDTPrint", "mnuDTDeleteSelectedRecords"};
        s = listTab();
        s.currentObjectType = 3;
        QTest::newRow("desktop page") << s << modify << links
                                      << QStringList{"mnuDTCreateNewRecord", "mnuDTModifyCurrentView"};
    }

    void listMenu()
    {
        QFETCH(ContextMenuRules::ListState, state);
        QFETCH(QString, viewCaption);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, disabled);
        const QMap<QString, ItemState> items = applied(ContextMenuRules::listMenuPermissions(state));
        QCOMPARE(items[QStringLiteral("mnuDTModifyCurrentView")].caption, viewCaption);
        QCOMPARE(names(items, &ItemState::visible, false), hidden);
        QCOMPARE(names(items, &ItemState::enabled, false), disabled);
    }

    void viewEditorTask_data()
    {
        QTest::addColumn<int>("vwType");
        QTest::addColumn<bool>("isProtected");
        QTest::addColumn<bool>("allowPublicViews");
        QTest::addColumn<int>("task");
        QTest::newRow("protected shared") << 0 << true << true << 10;
        QTest::newRow("shared, no public views") << 0 << false << false << 10;
        QTest::newRow("shared") << 0 << false << true << 9;
        // The public right is missing here too, but it does not matter for a personal view: the
        // task is 12, not 10.
        QTest::newRow("personal") << 2 << false << false << 12;
        QTest::newRow("grid's own") << 3 << false << true << 0;
    }

    void viewEditorTask()
    {
        QFETCH(int, vwType);
        QFETCH(bool, isProtected);
        QFETCH(bool, allowPublicViews);
        QFETCH(int, task);
        QCOMPARE(ContextMenuRules::viewEditorTask(vwType, isProtected, allowPublicViews), task);
    }

    // The views list's owner: a list tab's catalog, a data-menu list's menu (with its link field
    // when it has one) or a sub-list's field, both under the record window's catalog.
    void viewsOwner()
    {
        // Flattens the result into a list in the order location, table, column, menu, so one
        // comparison covers all four.
        const auto owner = [](int type, int listTable, int link, int windowTable, int menu) {
            const ContextMenuRules::ViewsOwner o = ContextMenuRules::viewsOwner(type, listTable, link, windowTable, menu);
            return QList<int>{o.location, o.tableID, o.columnID, o.menuID};
        };
        QCOMPARE(owner(4, 5, 0, 0, 0), (QList<int>{7, 5, 0, 0}));
        // A menu ID wins over the link field: menu 9 gives location 2 with column 11 kept. With
        // menu 0, as in the last case, the same input gives location 1.
        QCOMPARE(owner(5, 5, 11, 3, 9), (QList<int>{2, 3, 11, 9}));
        QCOMPARE(owner(5, 5, 0, 3, 9), (QList<int>{2, 3, 0, 9}));
        QCOMPARE(owner(5, 5, 11, 3, 0), (QList<int>{1, 3, 11, 0}));
    }

    // Switched off: only the reset, the view items keep their visibility.
    void barSwitchedOff()
    {
        ContextMenuRules::ListState s = listTab();
        s.barDisabled = true;
        // With the bar on, this would hide the three view items; the expected hidden list holds
        // just the two links.
        s.allowPrivateViews = false;
        const QMap<QString, ItemState> items = applied(ContextMenuRules::listMenuPermissions(s));
        QCOMPARE(names(items, &ItemState::visible, false),
                 (QStringList{"mnuDTInsertExistingRecord", "mnuDTRemoveSubRecords"}));
        QCOMPARE(names(items, &ItemState::enabled, false),
                 (QStringList{"mnuDTCreateNewRecord", "mnuDTModifyCurrentView"}));
        QCOMPARE(items[QStringLiteral("mnuDTExport")].caption, QStringLiteral("design"));
    }
};

QV_TEST_MAIN(tst_mainwindow_menurules)
#include "tst_mainwindow_menurules.moc"
