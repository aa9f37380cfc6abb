// The rules of the record command bar without a window: which commands the active object and
// the user's rights allow, with the captions, tooltips, icons and menu states that go with them,
// and where the bar's buttons stand at each width and style.

#include "TestMain.h"

#include "mainwindow/ToolbarLayout.h"
#include "mainwindow/ToolbarPermissions.h"

namespace {

using Snapshot = ToolbarPermissions::Snapshot;
using Result = ToolbarPermissions::Result;

// Baseline catalog that the rows below copy and then weaken one right at a time. Export rests on
// authExportOwner alone, because authExportAnyUser is not set here; a row that clears
// authExportOwner therefore expects Copy, Export and Print to go off together.
ToolbarPermissions::Catalog contacts()
{
    ToolbarPermissions::Catalog catalog;
    // A tableType of 1 is what lets New be enabled on a list; the row that changes it to 2 loses
    // New but keeps Copy, Export and Print.
    catalog.tableType = 1;
    catalog.authCreateAnyUser = true;
    catalog.authUpdateAnyUser = true;
    catalog.authExportOwner = true;
    catalog.optAllowActivity = true;
    catalog.itemName = QStringLiteral("Contact");
    catalog.itemNameCaption = QStringLiteral("Contact");
    return catalog;
}

// Baseline for an active record with a focused editor and all row rights granted. Task 6 stands
// for a stored record, 4 for a new one and 5 for a new linked one. State, isModified and hotLocked
// are not set here, so a test that depends on one of them has to set it itself.
Snapshot recordWindow(int task = 6)
{
    Snapshot s;
    s.currentObjectType = 5;
    s.window = contacts();
    s.task = task;
    s.focusInEditor = true;
    // The tests clear single entries by index: 1 is the update right, 2 create, 3 delete, 4
    // activate and 5 protect. Starting from all true means that a button going off can be traced
    // to the entry a row cleared.
    s.rowRight.fill(true);
    return s;
}

// The enabled buttons as one text, in bar order, for readable table rows.
QString enabledButtons(const Result &result)
{
    // The names are looked up by button index, so their order must match the ToolbarButton values.
    // A button added or moved in that enumeration needs the same change here, or the expected
    // texts would name the wrong buttons.
    static const char *const names[tbButtonCount] = {
        "Reload", "New", "Save", "SaveClose", "SaveNew", "Act", "Lock",
        "Copy", "Export", "Print", "Gallery", "Alarms", "IM", "Barcode"};
    QStringList on;
    for (int i = 0; i < tbButtonCount; ++i) {
        if (result.buttons[i].enabled)
            on << QString::fromLatin1(names[i]);
    }
    return on.join(QLatin1Char(' '));
}

// These four are expected in all rows, even with no active object. The expected text is compared
// as a whole, so a prefix joined to this one must end in a space and list its buttons in bar
// order.
const QString alwaysOn = QStringLiteral("Gallery Alarms IM Barcode");

} // namespace

// Snapshot travels through the test tables as a column, which QTest stores as a meta type. The
// macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ToolbarPermissions::Snapshot)

class tst_mainwindow_commandrules : public QObject
{
    Q_OBJECT

private slots:
    // Rows derive from one another by copying a snapshot and changing a field or two, so the
    // difference between two neighbouring expected texts shows what that field controls. A change
    // to a snapshot that is copied later also changes the rows built from it.
    void enablingByActiveObject_data()
    {
        QTest::addColumn<Snapshot>("snapshot");
        QTest::addColumn<QString>("enabled");

        // A default snapshot has object type 0, meaning nothing is active. The other types used
        // here are 3 for a desktop page, 4 for a list and 5 for a record.
        QTest::newRow("no object") << Snapshot() << alwaysOn;

        Snapshot desktop;
        desktop.currentObjectType = 3;
        QTest::newRow("desktop page") << desktop << "Reload " + alwaysOn;

        Snapshot list;
        list.currentObjectType = 4;
        list.list = contacts();
        QTest::newRow("list") << list << "Reload New Copy Export Print " + alwaysOn;
        Snapshot system = list;
        system.list.tableType = 2;
        QTest::newRow("list of a non-user catalog")
            << system << "Reload Copy Export Print " + alwaysOn;
        Snapshot noCreate = list;
        noCreate.list.authCreateAnyUser = false;
        noCreate.list.authExportOwner = false;
        QTest::newRow("list without create and export") << noCreate << "Reload " + alwaysOn;
        // Copied from the snapshot without export, then given authExportAnyUser. Either export
        // right is enough: Copy, Export and Print return while New stays off, since the create
        // right is still missing.
        Snapshot anyExport = noCreate;
        anyExport.list.authExportAnyUser = true;
        QTest::newRow("list, export of any user")
            << anyExport << "Reload Copy Export Print " + alwaysOn;

        QTest::newRow("existing record, unmodified")
            << recordWindow() << "Reload Act Lock Copy Export Print " + alwaysOn;
        // Modification swaps two groups: the three save buttons come on and Act and Lock go off,
        // so activity and protection cannot be changed while edits are pending.
        Snapshot edited = recordWindow();
        edited.isModified = true;
        QTest::newRow("existing record, modified")
            << edited << "Reload Save SaveClose SaveNew Copy Export Print " + alwaysOn;
        // Entry 1 is the update right of the row. Without it all three save buttons go off
        // although the record is modified, and Act and Lock do not come back, because the
        // modification alone keeps them off.
        Snapshot noUpdate = edited;
        noUpdate.rowRight[1] = false;
        QTest::newRow("modified without the update right")
            << noUpdate << "Reload Copy Export Print " + alwaysOn;
        // Save and New needs the catalog's create right on top of the update right, as it goes on
        // to another new record. Save and Save & Close do not depend on it.
        Snapshot noCatalogCreate = edited;
        noCatalogCreate.window.authCreateAnyUser = false;
        QTest::newRow("modified, catalog without create")
            << noCatalogCreate << "Reload Save SaveClose Copy Export Print " + alwaysOn;

        // The save buttons are on for a new record without isModified being set. Reload, Act and
        // Lock are off, in contrast to the stored record above.
        QTest::newRow("new record")
            << recordWindow(4) << "Save SaveClose SaveNew Copy Export Print " + alwaysOn;
        // For a new record the create right in entry 2 decides about saving, not the update right,
        // which is still granted here.
        Snapshot linked = recordWindow(5);
        linked.rowRight[2] = false;
        QTest::newRow("new linked record without the create right")
            << linked << "Copy Export Print " + alwaysOn;

        // With the focus in a related list, that list's export right counts. The record's own
        // catalog still grants export, yet Copy, Export and Print are off; Act and Lock go off too
        // because no editor has the focus.
        Snapshot inList = recordWindow();
        inList.focusInEditor = false;
        inList.focusInList = true;
        inList.focusList = contacts();
        inList.focusList.authExportOwner = false;
        QTest::newRow("focus in a related list without its export right")
            << inList << "Reload " + alwaysOn;
        Snapshot noWindowExport = recordWindow();
        noWindowExport.window.authExportOwner = false;
        QTest::newRow("record of a catalog without export")
            << noWindowExport << "Reload Act Lock " + alwaysOn;
    }

    void enablingByActiveObject()
    {
        QFETCH(Snapshot, snapshot);
        QFETCH(QString, enabled);
        // Each row starts from the initial look, so nothing is carried over from an earlier
        // computation and the result depends on the snapshot alone.
        const Result result = ToolbarPermissions::compute(snapshot, ToolbarPermissions::initial());
        QCOMPARE(enabledButtons(result), enabled);
        // The Data menu mirrors the buttons.
        QCOMPARE(result.menus.recNew, result.buttons[tbNewRecord].enabled);
        QCOMPARE(result.menus.recSave, result.buttons[tbSaveOnly].enabled);
        QCOMPARE(result.menus.recReload, result.buttons[tbReload].enabled);
        QCOMPARE(result.menus.recCopy, result.buttons[tbCopy].enabled);
        QCOMPARE(result.menus.recPrint, result.buttons[tbPrint].enabled);
        QCOMPARE(result.menus.recActControl, result.buttons[tbActControl].enabled);
        QCOMPARE(result.menus.recLockControl, result.buttons[tbLockControl].enabled);
        // Close is off on a desktop page and on in the other rows, including the one with no
        // active object.
        QCOMPARE(result.menus.recClose, snapshot.currentObjectType != 3);
        QCOMPARE(result.menus.recImport, snapshot.currentObjectType == 4);
        // The Export menu item does not follow the Export button. A stored record with the export
        // right has the button enabled, but the menu item is expected off because the object type
        // is 5 and not 4.
        QCOMPARE(result.menus.recExport, snapshot.currentObjectType == 4);
    }

    // The act and lock columns pack a button's enabled flag, caption, tooltip and icon key into
    // one text with bars between them. For example "1|Undo|Remove protection|unlock" is an enabled
    // button captioned Undo, and two adjacent bars mean an empty tooltip.
    void activityAndProtection_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("hotLocked");
        QTest::addColumn<bool>("activateRight");
        QTest::addColumn<bool>("protectRight");
        QTest::addColumn<QString>("act");   // enabled|caption|tooltip|icon
        QTest::addColumn<QString>("lock");
        QTest::addColumn<bool>("removeProtection");

        // Shared by both deactivated rows: Lock is disabled, has no tooltip and carries the
        // caption "Lock!". The two rows differ in hotLocked alone and expect the same result, so
        // the flag has no effect in state 0.
        const QString off0 = QStringLiteral("0|Lock!||lock");
        QTest::newRow("deactivated") << 0 << false << true << true
            << "1|Activate|Reactivate current record|fire" << off0 << false;
        QTest::newRow("deactivated, hot") << 0 << true << true << true
            << "1|Activate|Reactivate current record|fire" << off0 << false;
        QTest::newRow("active") << 1 << false << true << true
            << "1|Deact|Deactivate current record|freeze"
            << "1|Lock|Protect current record against accidental modifications|lock" << false;
        // Missing rights change the enabled flag and nothing else. Caption, tooltip and icon are
        // the same as in the active row with both rights.
        QTest::newRow("active, no activate or protect right") << 1 << false << false << false
            << "0|Deact|Deactivate current record|freeze"
            << "0|Lock|Protect current record against accidental modifications|lock" << false;
        // In state 2 hotLocked decides what the Lock button offers. When set, protection can be
        // undone from the button and the menu item stays off; when clear, the button offers the
        // irreversible discard and removing protection moves to the menu.
        QTest::newRow("protected here") << 2 << true << true << true
            << "0|Deact||freeze" << "1|Undo|Remove protection|unlock" << false;
        QTest::newRow("found protected") << 2 << false << true << true
            << "0|Deact||freeze"
            << "1|Discard!|Discard current record permanently (irreversible)|recycle" << true;
        // The protect right governs the button but not the menu item: Discard goes off while
        // Remove Protection stays on, since that depends on the separate allowRemoveProtection
        // flag.
        QTest::newRow("found protected, no protect right") << 2 << false << true << false
            << "0|Deact||freeze"
            << "0|Discard!|Discard current record permanently (irreversible)|recycle" << true;
        // In state 3 Remove Protection is on whether or not hotLocked is set, unlike in state 2.
        // The flag decides here whether the Undo button is enabled.
        QTest::newRow("discarded here") << 3 << true << true << true
            << "0|Activate||freeze" << "1|Undo|Undo discard operation|fire" << true;
        QTest::newRow("found discarded") << 3 << false << true << true
            << "0|Activate||freeze" << "0|Undo|Undo discard operation|fire" << true;
        // A state outside 0 to 3 matches no rule, so captions, tooltips and the empty icon keys
        // are those of the initial look, with both buttons off.
        QTest::newRow("unknown state keeps the design look") << 7 << false << true << true
            << "0|Freeze|Activate|" << "0|Protect!|Protect|" << false;
    }

    // One snapshot is computed three times and changed in between, so the changes add up: the last
    // run has both the remove-protection right cleared and the task set to a new record.
    void activityAndProtection()
    {
        QFETCH(int, state);
        QFETCH(bool, hotLocked);
        QFETCH(bool, activateRight);
        QFETCH(bool, protectRight);
        QFETCH(QString, act);
        QFETCH(QString, lock);
        QFETCH(bool, removeProtection);

        Snapshot s = recordWindow();
        s.state = state;
        s.hotLocked = hotLocked;
        s.rowRight[4] = activateRight;
        s.rowRight[5] = protectRight;
        s.allowRemoveProtection = true;
        // Builds the packed text the table uses. The flag is one character followed by a bar, so
        // mid(2) further down drops both and leaves the look alone.
        const auto look = [](const ToolbarPermissions::Button &b) {
            return QStringList {b.enabled ? "1" : "0", b.caption, b.toolTip, b.iconKey}.join('|');
        };
        Result result = ToolbarPermissions::compute(s, ToolbarPermissions::initial());
        QCOMPARE(look(result.buttons[tbActControl]), act);
        QCOMPARE(look(result.buttons[tbLockControl]), lock);
        QCOMPARE(result.menus.recRemoveProtection, removeProtection);
        // The menu captions must match the buttons' captions, whatever the state made of them.
        QCOMPARE(result.menus.recActControlCaption, result.buttons[tbActControl].caption);
        QCOMPARE(result.menus.recLockControlCaption, result.buttons[tbLockControl].caption);

        // Without the user's right to remove protection the menu item stays off.
        s.allowRemoveProtection = false;
        result = ToolbarPermissions::compute(s, ToolbarPermissions::initial());
        QVERIFY(!result.menus.recRemoveProtection);

        // A new record gets the same look but neither button.
        s.task = 4;
        result = ToolbarPermissions::compute(s, ToolbarPermissions::initial());
        // Compares everything after the enabled flag. For state 1 that is "Deact|Deactivate
        // current record|freeze" on both sides, although the flag has turned to 0 for the new
        // record.
        QCOMPARE(look(result.buttons[tbActControl]).mid(2), act.mid(2));
        QVERIFY(!result.buttons[tbActControl].enabled);
        QVERIFY(!result.buttons[tbLockControl].enabled);
    }

    // Each row breaks one condition of the activity rules: the record is unmodified, an editor and
    // not a related list has the focus, and the catalog keeps activity states. State 1 is set
    // later by the test itself, so it need not appear here.
    void activityRulesSkippedKeepThePreviousLook_data()
    {
        QTest::addColumn<Snapshot>("snapshot");
        Snapshot modified = recordWindow();
        modified.isModified = true;
        QTest::newRow("modified record") << modified;
        Snapshot inList = recordWindow();
        inList.focusInEditor = false;
        inList.focusInList = true;
        inList.focusList = contacts();
        QTest::newRow("focus in a related list") << inList;
        Snapshot noActivity = recordWindow();
        noActivity.window.optAllowActivity = false;
        QTest::newRow("catalog without activity states") << noActivity;
        Snapshot noFocus = recordWindow();
        noFocus.focusInEditor = false;
        QTest::newRow("no focused editor") << noFocus;
    }

    void activityRulesSkippedKeepThePreviousLook()
    {
        QFETCH(Snapshot, snapshot);
        // The previous look has to differ from what the next snapshot would give. State 2 without
        // hotLocked yields "Discard!" with the recycle icon, while state 1 would yield "Lock" with
        // the lock icon.
        Snapshot before = recordWindow();
        before.state = 2;
        before.allowRemoveProtection = true;
        const Result previous = ToolbarPermissions::compute(before, ToolbarPermissions::initial());
        QCOMPARE(previous.buttons[tbLockControl].caption, QStringLiteral("Discard!"));

        snapshot.state = 1;
        snapshot.allowRemoveProtection = true;
        // The earlier result goes in as the second argument, which is where the kept look comes
        // from. Starting from the initial look instead would show "Protect!".
        const Result result = ToolbarPermissions::compute(snapshot, previous);
        QVERIFY(!result.buttons[tbActControl].enabled);
        QVERIFY(!result.buttons[tbLockControl].enabled);
        // This caption proves that the rules were skipped. The Act caption checked below could not
        // do so by itself, because states 1 and 2 both give "Deact".
        QCOMPARE(result.buttons[tbLockControl].caption, QStringLiteral("Discard!"));
        QCOMPARE(result.buttons[tbLockControl].iconKey, QStringLiteral("recycle"));
        QCOMPARE(result.menus.recLockControlCaption, QStringLiteral("Discard!"));
        QCOMPARE(result.menus.recActControlCaption, QStringLiteral("Deact"));
        // Looks are carried over but permissions are not. The previous result had this item on,
        // and it must be off again although allowRemoveProtection is still set.
        QVERIFY(!result.menus.recRemoveProtection);
    }

    // The caption is built from itemNameCaption, where an ampersand is doubled because Qt reads a
    // single one in button text as a mnemonic mark. The tooltip uses the plain itemName in lower
    // case: "R&&D Task" on the button becomes "r&d task" in the tooltip.
    void newRecordCaption_data()
    {
        QTest::addColumn<int>("objectType");
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<QString>("itemNameCaption");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");

        QTest::newRow("list") << 4 << "Contact" << "Contact" << "New Contact"
                              << "Create a new contact record";
        QTest::newRow("item name with an ampersand")
            << 4 << "R&D Task" << "R&&D Task" << "New R&&D Task" << "Create a new r&d task record";
        QTest::newRow("desktop page") << 3 << "Contact" << "Contact" << "New Record"
                                      << "Create a new contact record";
        QTest::newRow("record window keeps the list's caption")
            << 5 << "Contact" << "Contact" << "New Contact" << "Create a new contact record";
    }

    void newRecordCaption()
    {
        QFETCH(int, objectType);
        QFETCH(QString, itemName);
        QFETCH(QString, itemNameCaption);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);

        Snapshot list;
        list.currentObjectType = 4;
        list.list = contacts();
        // Leaves "New Contact" in the previous look. The desktop page must replace it with "New
        // Record", whereas a record window must keep it.
        const Result shown = ToolbarPermissions::compute(list, ToolbarPermissions::initial());

        // A record needs the full fixture, while the other types start from a default snapshot and
        // receive their list catalog below.
        Snapshot s = objectType == 5 ? recordWindow() : Snapshot();
        s.currentObjectType = objectType;
        s.list = contacts();
        s.list.itemName = itemName;
        s.list.itemNameCaption = itemNameCaption;
        const Result result = ToolbarPermissions::compute(s, shown);
        QCOMPARE(result.buttons[tbNewRecord].caption, caption);
        QCOMPARE(result.buttons[tbNewRecord].toolTip, toolTip);
    }

    // Remove Protection on a list: one selected row and the user's right, whatever record
    // states the catalog keeps.
    void removeProtectionOnAList_data()
    {
        // Exactly one selected row is required: 0 and 2 both turn the item off. The last two rows
        // repeat the selection check with activity states switched off, which must make no
        // difference.
        QTest::addColumn<int>("selectedRows");
        QTest::addColumn<bool>("allowRemoveProtection");
        QTest::addColumn<bool>("activity");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("one row") << 1 << true << true << true;
        QTest::newRow("one row, not allowed") << 1 << false << true << false;
        QTest::newRow("two rows") << 2 << true << true << false;
        QTest::newRow("no row") << 0 << true << true << false;
        QTest::newRow("catalog without activity control") << 1 << true << false << true;
        QTest::newRow("no activity control, two rows") << 2 << true << false << false;
    }

    void removeProtectionOnAList()
    {
        QFETCH(int, selectedRows);
        QFETCH(bool, allowRemoveProtection);
        QFETCH(bool, activity);
        QFETCH(bool, enabled);
        Snapshot s;
        s.currentObjectType = 4;
        s.list = contacts();
        s.list.optAllowActivity = activity;
        s.listSelectedRows = selectedRows;
        s.allowRemoveProtection = allowRemoveProtection;
        QCOMPARE(ToolbarPermissions::compute(s, ToolbarPermissions::initial())
                     .menus.recRemoveProtection,
                 enabled);
    }

    // Delete Record in the Data menu: a stored record, the delete right, and, where the catalog
    // keeps activity states, neither write-protected nor discarded; not while a related list
    // stands in place of the record's form.
    void deleteRecordItem_data()
    {
        // The state counts only where the activity column is true. State 2 blocks deletion in the
        // write-protected row but not in the row without activity states, where the same number is
        // ignored.
        QTest::addColumn<int>("task");
        QTest::addColumn<bool>("deleteRight");
        QTest::addColumn<bool>("activity");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("relatedList");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("stored, allowed") << 6 << true << false << 1 << false << true;
        QTest::newRow("stored, no delete right") << 6 << false << false << 1 << false << false;
        QTest::newRow("new record") << 4 << true << false << 1 << false << false;
        QTest::newRow("new linked record") << 5 << true << false << 1 << false << false;
        QTest::newRow("deactivated") << 6 << true << true << 0 << false << true;
        QTest::newRow("write-protected") << 6 << true << true << 2 << false << false;
        QTest::newRow("discarded") << 6 << true << true << 3 << false << false;
        QTest::newRow("no activity states") << 6 << true << false << 2 << false << true;
        QTest::newRow("related list shown") << 6 << true << true << 1 << true << false;
    }

    void deleteRecordItem()
    {
        QFETCH(int, task);
        QFETCH(bool, deleteRight);
        QFETCH(bool, activity);
        QFETCH(int, state);
        QFETCH(bool, relatedList);
        QFETCH(bool, enabled);
        Snapshot s = recordWindow(task);
        s.window.optAllowActivity = activity;
        s.state = state;
        s.rowRight[3] = deleteRight;
        s.relatedListShown = relatedList;
        QCOMPARE(ToolbarPermissions::compute(s, ToolbarPermissions::initial()).menus.recDelete, enabled);
        // Nothing else has a record to delete.
        for (int other : {0, 3, 4}) {
            // Only the object type changes, so the task, rights and state of the record stay in
            // the snapshot. They must be ignored once the active object is not a record.
            s.currentObjectType = other;
            QVERIFY(!ToolbarPermissions::compute(s, ToolbarPermissions::initial()).menus.recDelete);
        }
    }

    void menusByUserRights_data()
    {
        // allowAuthControl is a level and not a flag: both 1 and 2 must show the security
        // administration, and 0 must hide it.
        QTest::addColumn<bool>("allowDBconfig");
        QTest::addColumn<int>("allowAuthControl");
        QTest::newRow("plain user") << false << 0;
        QTest::newRow("database manager") << true << 0;
        QTest::newRow("user manager") << false << 1;
        QTest::newRow("administrator") << true << 2;
    }

    void menusByUserRights()
    {
        QFETCH(bool, allowDBconfig);
        QFETCH(int, allowAuthControl);
        // No object is active here, so these menus are shown by user rights alone. The Security
        // menu itself is expected for all four users, even when its administration part is hidden.
        Snapshot s;
        s.allowDBconfig = allowDBconfig;
        s.allowAuthControl = allowAuthControl;
        const Result result = ToolbarPermissions::compute(s, ToolbarPermissions::initial());
        QCOMPARE(result.menus.dbConfigShown, allowDBconfig);
        QCOMPARE(result.menus.securityAdminShown, allowAuthControl > 0);
        QVERIFY(result.menus.securityShown);
    }

    // New and Insert have different conditions. New stays on when the record cannot be updated,
    // while Insert on a sub-list also needs the record's update right. For a related list that is
    // not a sub-list, setsInsert is false and the result says nothing about Insert.
    void subListGridButtons_data()
    {
        QTest::addColumn<bool>("isSubList");
        QTest::addColumn<bool>("listCreate");
        QTest::addColumn<bool>("listUpdate");
        QTest::addColumn<bool>("windowUpdate");
        QTest::addColumn<bool>("newEnabled");
        QTest::addColumn<bool>("setsInsert");
        QTest::addColumn<bool>("insertEnabled");
        QTest::newRow("sub-list, all rights") << true << true << true << true << true << true << true;
        QTest::newRow("sub-list, record not updatable")
            << true << true << true << false << true << true << false;
        QTest::newRow("sub-list, list not updatable")
            << true << false << false << true << false << true << false;
        QTest::newRow("other related list") << false << true << true << true << true << false
                                            << false;
    }

    // The result carries two kinds of flag: whether the list's buttons are to be set at all, and
    // the value to set. The closing check passes this result as the previous one, so it also shows
    // that setsSubListButtons does not survive into a computation with a focused editor.
    void subListGridButtons()
    {
        QFETCH(bool, isSubList);
        QFETCH(bool, listCreate);
        QFETCH(bool, listUpdate);
        QFETCH(bool, windowUpdate);
        QFETCH(bool, newEnabled);
        QFETCH(bool, setsInsert);
        QFETCH(bool, insertEnabled);
        Snapshot s = recordWindow();
        s.focusInEditor = false;
        s.focusInList = true;
        s.focusList = contacts();
        s.focusList.authCreateAnyUser = listCreate;
        s.focusList.authUpdateAnyUser = listUpdate;
        s.window.authUpdateAnyUser = windowUpdate;
        s.focusListIsSubList = isSubList;
        const Result result = ToolbarPermissions::compute(s, ToolbarPermissions::initial());
        QVERIFY(result.setsSubListButtons);
        QCOMPARE(result.subListNewEnabled, newEnabled);
        QCOMPARE(result.setsSubListInsert, setsInsert);
        QCOMPARE(result.subListInsertEnabled, insertEnabled);

        // A focused editor leaves the lists' own buttons alone.
        QVERIFY(!ToolbarPermissions::compute(recordWindow(), result).setsSubListButtons);
    }

    // The save, activity and protection buttons leave the bar while records open in separate
    // windows, which bring their own, whatever the active object: a record opened in a tab all
    // the same is saved and protected from the Data menu and its keys.
    void recordButtonsOnTheBar_data()
    {
        // The four types with records in tabs are generated in a loop and the separate-window rows
        // are written out; together they show that the preference decides and the object type does
        // not.
        QTest::addColumn<int>("objectType");
        QTest::addColumn<bool>("separateWindows");
        QTest::addColumn<bool>("onBar");
        for (int type : {0, 3, 4, 5})
            QTest::addRow("object %d, records in tabs", type) << type << false << true;
        QTest::newRow("nothing, records in separate windows") << 0 << true << false;
        QTest::newRow("desktop page, records in separate windows") << 3 << true << false;
        QTest::newRow("list, records in separate windows") << 4 << true << false;
        QTest::newRow("record tab, records in separate windows") << 5 << true << false;
    }

    void recordButtonsOnTheBar()
    {
        QFETCH(int, objectType);
        QFETCH(bool, separateWindows);
        QFETCH(bool, onBar);
        Snapshot s = objectType == 5 ? recordWindow() : Snapshot();
        s.currentObjectType = objectType;
        s.prefNewWinForNewDW = separateWindows;
        const Result result = ToolbarPermissions::compute(s, ToolbarPermissions::initial());
        QCOMPARE(result.recordButtonsOnBar, onBar);
        // What the buttons allow does not depend on where they stand.
        s.prefNewWinForNewDW = !separateWindows;
        // Recomputes with the preference flipped and expects the same enabled buttons. Whether the
        // group stands on the bar and whether its commands are allowed must stay independent, as
        // the Data menu still uses the latter.
        QCOMPARE(enabledButtons(ToolbarPermissions::compute(s, ToolbarPermissions::initial())), enabledButtons(result));
    }

    // Copy, Export and Print need both a list tab and the export right. New and Reload come from
    // the previous result and are on in all rows.
    void separateWindowChangesOnlyCopyExportPrint_data()
    {
        QTest::addColumn<bool>("listTab");
        QTest::addColumn<bool>("exportRight");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("list tab with export right")
            << true << true << "Reload New Copy Export Print " + alwaysOn;
        QTest::newRow("list tab without export right") << true << false << "Reload New " + alwaysOn;
        QTest::newRow("other tab") << false << false << "Reload New " + alwaysOn;
    }

    void separateWindowChangesOnlyCopyExportPrint()
    {
        QFETCH(bool, listTab);
        QFETCH(bool, exportRight);
        QFETCH(QString, enabled);
        Snapshot list;
        list.currentObjectType = 4;
        list.list = contacts();
        // With the list's own export right cleared, the three buttons are off in the previous
        // result. Where a row expects them on, that can come only from the arguments of
        // separateWindow.
        list.list.authExportOwner = false;
        // One selected row and the right below turn Remove Protection on in the previous result,
        // so that its survival can be checked.
        list.listSelectedRows = 1;
        list.allowRemoveProtection = true;
        const Result previous = ToolbarPermissions::compute(list, ToolbarPermissions::initial());
        const Result result = ToolbarPermissions::separateWindow(previous, listTab, exportRight);
        QCOMPARE(enabledButtons(result), enabled);
        QCOMPARE(result.buttons[tbNewRecord].caption, QStringLiteral("New Contact"));
        QVERIFY(result.menus.recRemoveProtection);
        // The menus pass through untouched. In the first row the Copy button is enabled while the
        // Copy menu item stays off, so here the menu does not mirror the button.
        QVERIFY(!result.menus.recCopy);
    }

    // Positions are in twips. A button follows its neighbour within a group with an overlap of 15,
    // and a new group starts after a gap of 180. In style 4, New begins at 60 + 1020 + 180 = 1260,
    // Save at 1260 + 1500 + 180 = 2940 and Save & Close at 2940 + 1020 - 15 = 3945.
    void barLayout_data()
    {
        QTest::addColumn<int>("preferredStyle");
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<bool>("separateWindows");
        QTest::addColumn<bool>("globalExport");
        QTest::addColumn<bool>("saveGroupShown");
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<int>>("lefts"); // in bar order; -1: not placed

        // New button 1500 twips wide; the full row with text needs 17750, icons only 11210.
        const QList<int> style4 {60, 1260, 2940, 3945, 5330, 6910, 7915,
                                 9115, 10120, 11125, 12325, 13710, 15095, 16480};
        // Without text the buttons share one width, 750 here: 60 + 750 + 180 = 990 for New, and
        // 1920 + 750 - 15 = 2655 within the save group.
        const QList<int> style3 {60, 990, 1920, 2655, 3390, 4320, 5055,
                                 5985, 6720, 7455, 8385, 9120, 9855, 10590};
        // The same rule with a width of 435 gives 60 + 435 + 180 = 675 for New.
        const QList<int> style2 {60, 675, 1290, 1710, 2130, 2745, 3165,
                                 3780, 4200, 4620, 5235, 5655, 6075, 6495};
        QTest::newRow("text on a wide bar") << 4 << 17750 << false << true << true << 4 << style4;
        // The fallback goes from style 4 to 3 to 2 as the bar narrows. Pairs of rows sit one twip
        // apart to pin each limit as inclusive: 17750 keeps the text and 17749 drops it, 11210
        // keeps the large icons and 11209 does not.
        QTest::newRow("too narrow for text") << 4 << 17749 << false << true << true << 3 << style3;
        QTest::newRow("just wide enough for large icons")
            << 4 << 11210 << false << true << true << 3 << style3;
        QTest::newRow("too narrow for large icons")
            << 4 << 11209 << false << true << true << 2 << style2;
        QTest::newRow("large icons preferred, narrow")
            << 3 << 11209 << false << true << true << 2 << style2;
        QTest::newRow("small buttons stay small") << 2 << 40000 << false << true << true << 2
                                                  << style2;
        // An unknown style passes through unchanged, even though a bar of 5000 cannot hold the
        // last button at 16000. New takes the ordinary 1020 here and not its measured 1500, so
        // Save starts at 1260 + 1020 + 180 = 2460.
        QTest::newRow("unknown style: large, no text, never smaller")
            << 7 << 5000 << false << true << true << 7
            << QList<int> {60, 1260, 2460, 3465, 4850, 6430, 7435,
                           8635, 9640, 10645, 11845, 13230, 14615, 16000};
        // With the record groups off the bar, their gaps go as well: Copy takes the place right
        // after New, at 1260 + 1500 + 180 = 2940. The width needed for text drops to 11965
        // accordingly.
        QTest::newRow("records in separate windows")
            << 4 << 11965 << true << true << false << 4
            << QList<int> {60, 1260, -1, -1, -1, -1, -1, 2940, 3945, 4950, 6150, 7535, 8920, 10305};
        QTest::newRow("separate windows, one twip short")
            << 4 << 11964 << true << true << false << 3
            << QList<int> {60, 990, -1, -1, -1, -1, -1, 1920, 2655, 3390, 4320, 5055, 5790, 6525};
        // The Copy group gives up its place together with its gap, so Gallery follows Lock at 7915
        // + 1020 + 180 = 9115.
        QTest::newRow("no global export right")
            << 4 << 14735 << false << false << true << 4
            << QList<int> {60, 1260, 2940, 3945, 5330, 6910, 7915, -1, -1, -1,
                           9115, 10500, 11885, 13270};
        QTest::newRow("no export right, one twip short")
            << 4 << 14734 << false << false << true << 3
            << QList<int> {60, 990, 1920, 2655, 3390, 4320, 5055, -1, -1, -1,
                           5985, 6720, 7455, 8190};
        // Hiding the save buttons while the record groups remain on the bar leaves an empty group
        // that still counts its gap. Act therefore starts at 2940 + 180 = 3120 and not at 2940.
        QTest::newRow("hidden save group keeps its gap")
            << 4 << 40000 << false << true << false << 4
            << QList<int> {60, 1260, -1, -1, -1, 3120, 4125, 5325, 6330, 7335,
                           8535, 9920, 11305, 12690};
    }

    void barLayout()
    {
        QFETCH(int, preferredStyle);
        QFETCH(int, barWidth);
        QFETCH(bool, separateWindows);
        QFETCH(bool, globalExport);
        QFETCH(bool, saveGroupShown);
        QFETCH(int, style);
        QFETCH(QList<int>, lefts);

        ToolbarLayout::Input in;
        in.preferredStyle = preferredStyle;
        in.barWidth = barWidth;
        // Matches the width the expected positions were worked out with; changing it shifts
        // everything after New in the style 4 rows.
        in.newButtonWidth = 1500;
        in.recordButtonsOnBar = !separateWindows;
        in.globalExportRight = globalExport;
        const Result look = ToolbarPermissions::initial();
        for (int i = 0; i < tbButtonCount; ++i) {
            in.captions[i] = look.buttons[i].caption;
            // All buttons start as shown, including the Copy group when the global export right is
            // missing. The layout has to take that group off the bar by itself, from
            // globalExportRight.
            in.shown[i] = true;
        }
        for (ToolbarButton button : {tbSaveOnly, tbSaveAndClose, tbSaveAndNew})
            in.shown[button] = saveGroupShown;
        // Act and Lock leave the bar along with the save group, whose visibility comes from the
        // row. The separate-window rows have to pass false for it to keep the input consistent.
        if (separateWindows)
            in.shown[tbActControl] = in.shown[tbLockControl] = false;

        const ToolbarLayout::Result result = ToolbarLayout::compute(in);
        QCOMPARE(result.style, style);
        QList<int> placed;
        // An unplaced button is recorded as -1 whatever its left value is, so the expected lists
        // do not depend on where it was parked.
        for (const ToolbarLayout::Button &button : result.buttons)
            placed << (button.placed ? button.left : -1);
        QCOMPARE(placed, lefts);

        // Styles 2 and 3 share the lower height, while style 4 and the unknown style use 400. Size
        // is checked for unplaced buttons too, so it has to be set even for those off the bar.
        const int height = style == 2 || style == 3 ? 360 : 400;
        const int width = style == 2 ? 435 : style == 3 ? 750 : 1020;
        // Wide buttons exist only outside the two icon styles; in styles 2 and 3 they shrink to
        // the common width.
        const int wide = style == 2 || style == 3 ? width : 1400;
        for (int i = 0; i < tbButtonCount; ++i) {
            const ToolbarLayout::Button &button = result.buttons[i];
            QCOMPARE(button.height, height);
            // The New button's measured width applies in style 4 alone and takes precedence over
            // the wide and ordinary widths.
            const int expected = style == 4 && i == tbNewRecord ? 1500
                : ToolbarLayout::isWide(ToolbarButton(i))   ? wide
                                                            : width;
            QCOMPARE(button.width, expected);
            QCOMPARE(button.caption, style == 4 ? in.captions[i] : QString());
            QCOMPARE(button.top, button.placed ? ToolbarLayout::shownTop : ToolbarLayout::parkedTop);
        }
        // Large icons belong to style 3 alone. The unknown style 7 has large buttons but still
        // expects the small icon names.
        QCOMPARE(result.saveAndCloseIcon,
                 style == 3 ? QStringLiteral("saveandclose36") : QStringLiteral("saveandclose16"));
        QCOMPARE(result.saveAndNewIcon,
                 style == 3 ? QStringLiteral("saveandnew36") : QStringLiteral("saveandnew16"));
        QCOMPARE(result.messengerIcon,
                 style == 3 ? QStringLiteral("messenger32") : QStringLiteral("dialog"));
    }

    // The width must suit the longest possible caption and not just the current one, so that the
    // button need not change size when another list becomes active.
    void newButtonWidthFollowsTheLongestItemName()
    {
        // A fixed font: 100 twips a character.
        const auto width = [](const QString &text) { return int(text.size()) * 100; };
        // Without item names the current caption counts: 10 characters at 100 twips give 1000,
        // plus a fixed margin of 540.
        QCOMPARE(ToolbarLayout::newButtonWidth(QStringLiteral("New Record"), {}, width), 1540);
        QCOMPARE(ToolbarLayout::newButtonWidth(QStringLiteral("New Contact"),
                                               {QStringLiteral("Task"), QStringLiteral("Contact")},
                                               width),
                 1640);
        // The longest item name wins over the current caption. "New Purchase Order Line" has 23
        // characters, so 2300 + 540 = 2840, although the button reads "New Task" at that moment.
        QCOMPARE(ToolbarLayout::newButtonWidth(QStringLiteral("New Task"),
                                               {QStringLiteral("Task"),
                                                QStringLiteral("Purchase Order Line")},
                                               width),
                 2840);
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in this source
// file and not in a header; its meta-object code needs the full class definition above it.
QV_TEST_MAIN(tst_mainwindow_commandrules)
#include "tst_mainwindow_commandrules.moc"
