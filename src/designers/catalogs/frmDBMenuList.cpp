/*
 * Runs the window in which a catalog's menus are set up: a list of possible sources on the left,
 * the installed menus on the right. Both lists are rebuilt from the model cache, and rows carry
 * keys instead of pointers. A source key is signed: positive for a field, negative for a catalog.
 * An action looks its objects up by key, writes to the database, then calls ReloadMenuLists, which
 * refreshes the cache, refills both lists and sets the buttons. While m_filling is set, the
 * selection handlers stay quiet, so they don't react to half-built lists.
 */
#include "designers/catalogs/frmDBMenuList.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "designers/catalogs/MenuListRules.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "designers/views/frmDBViewList.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/ListWindowParts.h"
#include "ui/ManagementDialogParts.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Handed to TraceProcedure on entry to a method, so the numbers have to stay distinct.
enum : int {
    procLoad = 931,
    procReload = 932,
    procButtons = 933,
    procAdd = 934,
    procRemove = 935,
    procRename = 936,
    procMove = 937,
    procSaveOrder = 938,
    procViews = 939,
    procHelp = 940,
    procMenuSelected = 941
};

// Sizes are in twips and go through LayoutPixels. The right-hand buttons start at 8475 and are
// 1335 wide, so they end at 9810 and leave 165 of the 9975 as margin.
constexpr int clientWidth = 9975;
constexpr int clientHeight = 4560;
constexpr int menusTableCode = 11;
constexpr int taskCreateField = 4;
constexpr int menuViewsLocation = 2;

// The object name is more than a label: button() finds the button by it, and RefreshMenuButtons
// matches it against the names in MenuListRules::ButtonStates. A renamed button has to be renamed
// there too, or its state is no longer set.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(LayoutPixels(parent, twips));
    return button;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *label = ShownText::newLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(LayoutPixels(parent, left), LayoutPixels(parent, top));
    label->adjustSize();
    return label;
}

// The key goes into Qt::UserRole, where the lookups read it back. Constructing an item with the
// list as parent appends it and gives the list ownership, so clear() also frees the old items;
// item pointers must not be kept across a fill.
void fillList(QListWidget *list, const QList<MenuListRules::Row> &rows)
{
    list->clear();
    for (const MenuListRules::Row &row : rows) {
        auto *item = new QListWidgetItem(row.text, list);
        item->setData(Qt::UserRole, row.data);
    }
}

} // namespace

// Keeps the ID instead of the pointer, because the model is reloaded while the window is open. A
// null table gives 0, for which targetTable() returns null. buildControls has to run before
// loadDialog, which uses the widgets it creates.
frmDBMenuList::frmDBMenuList(const dbTable *table, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_tableID(table ? table->ID : 0)
{
    setObjectName(QStringLiteral("frmDBMenuList"));
    setModal(true);
    setWindowTitle(QStringLiteral("Menu Configuration"));
    setFixedSize(LayoutPixels(this, clientWidth), LayoutPixels(this, clientHeight));
    buildControls();
    loadDialog();
    ConnectQuickTip(this, m_cmdHelp, m_windowTip);
}

// The modal flag is ignored: exec() blocks until the window closes, which is why the dialog can
// live on the stack.
DialogRegistry::Values frmDBMenuList::openFromRegistry(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    frmDBMenuList list(DialogRegistry::value<dbTable *>(handed, QStringLiteral("targetTable")), owner);
    list.exec();
    return {};
}

// Looks the catalog up anew on each call, so a pointer from before a reload isn't reused. Callers
// have to expect null.
dbTable *frmDBMenuList::targetTable() const
{
    return m_tableID > 0 ? GetTableByID(m_tableID, false) : nullptr;
}

// Returns null for an unknown name. RefreshMenuButtons tests for that, but loadDialog uses the two
// move buttons directly, so those names must exist.
QPushButton *frmDBMenuList::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void frmDBMenuList::buildControls()
{
    m_lblFormHeader = CreateListHeader(this, 12, 240);

    makeLabel(this, "Label1", QStringLiteral("Available Data Sources:"), 240, 720);
    m_lstSourceObjects = new QListWidget(this);
    m_lstSourceObjects->setObjectName(QStringLiteral("lstSourceObjects"));
    m_lstSourceObjects->setGeometry(LayoutPixels(this, QRect(240, 960, 3075, 3420)));
    m_sourceTip = new ucQuickTip(this);
    m_sourceTip->setObjectName(QStringLiteral("uctQuickTips1"));
    m_sourceTip->setGeometry(LayoutPixels(this, QRect(3360, 960, 360, 360)));
    auto *cmdAdd = makeButton(this, "cmdCreateNewMenu", QStringLiteral("Add >>"), QRect(3540, 2400, 1335, 375));

    makeLabel(this, "lblMenus", QStringLiteral("Installed Menu Items:"), 5100, 720);
    m_lstMenuItems = new QListWidget(this);
    m_lstMenuItems->setObjectName(QStringLiteral("lstMenuItems"));
    m_lstMenuItems->setGeometry(LayoutPixels(this, QRect(5100, 960, 2655, 3420)));
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSizeF(9.75);
    m_lstSourceObjects->setFont(listFont);
    m_lstMenuItems->setFont(listFont);

    auto *cmdUp = makeButton(this, "cmdMoveUp", QString(), QRect(7830, 2280, 315, 315));
    cmdUp->setToolTip(QStringLiteral("Move Up"));
    auto *cmdDown = makeButton(this, "cmdMoveDown", QString(), QRect(7830, 2760, 315, 315));
    cmdDown->setToolTip(QStringLiteral("Move Down"));
    auto *cmdRename = makeButton(this, "cmdRenameMenu", QStringLiteral("Rename..."), QRect(8475, 1020, 1335, 375));
    auto *cmdRemove = makeButton(this, "cmdDeleteMenu", QStringLiteral("Remove"), QRect(8475, 1560, 1335, 375));
    auto *cmdViews = makeButton(this, "cmdMenuViews", QStringLiteral("Views..."), QRect(8475, 2100, 1335, 375));
    auto *cmdExit = makeButton(this, "cmdExit", QStringLiteral("&Exit"), QRect(8475, 3960, 1335, 375));
    m_windowTip = new ucQuickTip(this);
    m_windowTip->setObjectName(QStringLiteral("uctQuickTips0"));
    m_windowTip->setGeometry(LayoutPixels(this, QRect(8820, 0, 360, 360)));
    m_cmdHelp = makeButton(this, "cmdHelp", QString(), QRect(9195, 0, 615, 555));
    m_cmdHelp->setToolTip(QStringLiteral("Help"));

    // Without the m_filling test, clearing and refilling the list would run the button refresh in
    // the middle of a reload.
    connect(m_lstSourceObjects, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            RefreshMenuButtons();
    });
    // Choosing a menu also moves the left list to its source, so this goes through
    // selectMenuSource, which ends with the button refresh.
    connect(m_lstMenuItems, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            selectMenuSource();
    });
    // A double-click is a shortcut for Add and follows the button's enabled state, so the rules
    // for adding stay in one place.
    connect(m_lstSourceObjects, &QListWidget::itemDoubleClicked, this, [this, cmdAdd] {
        if (cmdAdd->isEnabled())
            AddMenu();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmDBMenuList::AddMenu);
    connect(cmdUp, &QPushButton::clicked, this, [this] { MoveMenu(true); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { MoveMenu(false); });
    connect(cmdRename, &QPushButton::clicked, this, &frmDBMenuList::RenameMenu);
    connect(cmdRemove, &QPushButton::clicked, this, &frmDBMenuList::RemoveMenu);
    connect(cmdViews, &QPushButton::clicked, this, &frmDBMenuList::ShowMenuViews);
    // Nothing is left to save on closing, since each action has already written its change.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
}

// Needs the finished controls. The reload at the end makes the first fill and sets the first
// button states.
void frmDBMenuList::loadDialog()
{
    TraceProcedure(procLoad);
    const dbTable *table = targetTable();
    m_lblFormHeader->setText(MenuListRules::HeaderText(table ? table->getTitleName(false) : QString()));
    SurfaceColours::paintText(m_lblFormHeader, ColourFromNumber(MenuListRules::HeaderColour));
    m_lblFormHeader->adjustSize();
    button(QStringLiteral("cmdMoveUp"))->setIcon(QIcon(imgIconStore16px().image(QStringLiteral("uparrow3"))));
    button(QStringLiteral("cmdMoveDown"))->setIcon(QIcon(imgIconStore16px().image(QStringLiteral("downarrow3"))));
    m_windowTip->setTipData(QStringLiteral("Menu Configuration"), MenuListRules::WindowTipText(), 300, 10, 0, false,
                            QStringLiteral("menulist"), m_cmdHelp);
    m_sourceTip->setTipData(QStringLiteral("Data Sources"), MenuListRules::SourceTipText(), 330, 10);
    AddQuickTipButton(this, m_cmdHelp, true);
    ApplyControlToolTips(this);
    ReloadMenuLists();
}

void frmDBMenuList::cmdHelp_Click()
{
    TraceProcedure(procHelp);
    m_windowTip->ShowTipWindow();
}

// ---- the lists ----------------------------------------------------------------------------

void frmDBMenuList::FillSourceList()
{
    // Collects this catalog's fields and all cached catalogs and leaves the choice of which to
    // offer, and their keys, to MenuListRules::SourceRows. If the catalog can't be found, no
    // fields are passed, but the catalogs still are.
    const dbTable *table = targetTable();
    QList<MenuListRules::SourceField> fields;
    if (table) {
        for (const dbColumn *field : table->dbColsByID) {
            if (field)
                fields << MenuListRules::SourceField{field->ID, field->colLocalName, field->displayType};
        }
    }
    QList<MenuListRules::SourceCatalog> catalogs;
    for (const dbTable *catalog : allTablesByID()) {
        if (catalog)
            catalogs << MenuListRules::SourceCatalog{catalog->ID, catalog->tableType, catalog->localTitleName,
                                                     catalog->localName};
    }
    fillList(m_lstSourceObjects, MenuListRules::SourceRows(table ? table->localTitleName : QString(), fields, catalogs));
    if (m_lstSourceObjects->count() > 0)
        m_lstSourceObjects->setCurrentRow(0);
}

void frmDBMenuList::FillMenuList()
{
    // The test for m_tableID > 0 keeps menus with a parent of 0 from being listed when the window
    // has no catalog. The stored listOrder is passed along for MenuRows.
    QList<MenuListRules::Menu> menus;
    for (const dbMenu *menu : allMenusByID()) {
        if (menu && m_tableID > 0 && menu->parentTableID == m_tableID)
            menus << MenuListRules::Menu{menu->ID, menu->menuName, menu->listOrder};
    }
    fillList(m_lstMenuItems, MenuListRules::MenuRows(menus));
}

// Refreshes the menu cache, refills both lists and restores the chosen source, but leaves no
// installed menu selected. A caller that wants a menu selected afterwards has to select it itself,
// as RenameMenu and MoveMenu do.
void frmDBMenuList::ReloadMenuLists()
{
    TraceProcedure(procReload);
    const QListWidgetItem *source = m_lstSourceObjects->currentItem();
    // Read before the refill, which destroys the item. 0 stands for no selection, as keys are
    // positive for fields and negative for catalogs.
    const int remembered = source && source->isSelected() ? source->data(Qt::UserRole).toInt() : 0;
    m_filling = true;
    // Has to come before the fills, since FillMenuList reads the cache that this renews.
    currentDatabase().ReloadDataMenus();
    FillSourceList();
    FillMenuList();
    // Falls back to the first row when the remembered source is no longer offered.
    if (!SelectListItemsByKey(m_lstSourceObjects, remembered) && m_lstSourceObjects->count() > 0)
        m_lstSourceObjects->setCurrentRow(0);
    m_lstMenuItems->clearSelection();
    m_lstMenuItems->setCurrentRow(-1);
    // The handlers were quiet during the fill, so the buttons are brought up to date once, after
    // the flag is cleared.
    m_filling = false;
    RefreshMenuButtons();
}

// Reduces both lists to two flags and applies the states the rules return for them. A name in the
// rules without a button here is skipped.
void frmDBMenuList::RefreshMenuButtons()
{
    TraceProcedure(procButtons);
    const bool sourceSelected = !m_lstSourceObjects->selectedItems().isEmpty();
    const bool menuSelected = !m_lstMenuItems->selectedItems().isEmpty();
    const QHash<QString, bool> states = MenuListRules::ButtonStates(sourceSelected, menuSelected);
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        if (QPushButton *b = button(it.key()))
            b->setEnabled(it.value());
    }
    // The tooltip repeats the selected source's text, which helps when a long name doesn't fit the
    // list's width.
    m_lstSourceObjects->setToolTip(
        ShownText::toolTip(sourceSelected ? m_lstSourceObjects->selectedItems().first()->text() : QString()));
}

// The pointer comes from the menu cache, so use it before the next reload and test it for null.
dbMenu *frmDBMenuList::selectedMenu() const
{
    const QList<QListWidgetItem *> selected = m_lstMenuItems->selectedItems();
    return selected.isEmpty() ? nullptr : GetMenuByID(selected.first()->data(Qt::UserRole).toInt(), false);
}

void frmDBMenuList::selectMenuSource()
{
    TraceProcedure(procMenuSelected);
    if (const dbMenu *menu = selectedMenu()) {
        // Builds the same signed key the source rows carry. A menu with xColumnID 12 looks for key
        // 12; one with xColumnID 0 and dataTableID 7 looks for -7.
        const int key = menu->xColumnID > 0 ? menu->xColumnID : -menu->dataTableID;
        const int row = FindListIndexByKey(m_lstSourceObjects, key);
        // A menu through a relationship that is not offered leaves the sources as they are.
        if (row >= 0)
            m_lstSourceObjects->setCurrentRow(row);
    }
    RefreshMenuButtons();
}

// Takes the order from the rows of the widget, not from the model, so the list must already stand
// in the wanted order. Callers reload afterwards to bring the new numbers into the cache. It stops
// at the first database error, and rows written before that keep their new number.
int frmDBMenuList::SaveMenuOrder()
{
    TraceProcedure(procSaveOrder);
    dbTable *menus = systemTableByCode(menusTableCode);
    if (!menus)
        return statusDatabaseError;
    for (int p = 0; p < m_lstMenuItems->count(); ++p) {
        sqlQuery q;
        // Rows count from 0 and stored positions from 1: the third row, p = 2, is written as 3.
        q.insertUpdateSetColumnValByName(QStringLiteral("listOrder"), p + 1, menus);
        if (q.sqlUpdateSingleRowByID(menus, m_lstMenuItems->item(p)->data(Qt::UserRole).toInt()) == statusDatabaseError) {
            ShowMessageBox(QStringLiteral("Database error, could not update menu configuration"), 2, 0,
                           QStringLiteral("SQL Error"));
            return statusDatabaseError;
        }
    }
    return statusDone;
}

// ---- actions ------------------------------------------------------------------------------

int frmDBMenuList::createMenu(const QString &name, int xColumnID, int dataTableID)
{
    // Serves both kinds of menu: one through a field passes its ID as xColumnID, one on a whole
    // catalog passes 0 there. The lists are reloaded only on success.
    dbMenu menu;
    menu.menuName = name;
    menu.parentTableID = m_tableID;
    menu.xColumnID = xColumnID;
    menu.dataTableID = dataTableID;
    // Puts the new menu last: with three installed, it gets 4.
    menu.listOrder = m_lstMenuItems->count() + 1;
    const int status = menu.CreateNewMenu();
    if (status == statusDone)
        ReloadMenuLists();
    else
        ShowMessageBox(QStringLiteral("Database error, could not create new menu item"), 2, 0, QStringLiteral("SQL Error"));
    return status;
}

// A field source becomes a menu straight away, unless it has one already. A catalog source first
// asks whether a relationship should be made, and the answer decides between the field properties
// window, a plain menu and nothing.
void frmDBMenuList::AddMenu()
{
    TraceProcedure(procAdd);
    dbTable *listed = targetTable();
    const QList<QListWidgetItem *> selected = m_lstSourceObjects->selectedItems();
    if (!listed || selected.isEmpty())
        return;
    const int source = selected.first()->data(Qt::UserRole).toInt();
    if (source > 0) {
        const dbColumn *field = GetColumnByID(source, false);
        if (!field)
            return;
        // A field has one menu: the one it has is shown instead of a second.
        for (const dbMenu *menu : allMenusByID()) {
            if (menu && menu->xColumnID == source) {
                m_lstMenuItems->clearSelection();
                SelectListItemsByKey(m_lstMenuItems, menu->ID);
                m_lstMenuItems->setFocus();
                return;
            }
        }
        // A field without a referenced catalog gives a dataTableID of 0.
        createMenu(field->colLocalName, field->ID, field->xRefTable ? field->xRefTable->ID : 0);
        return;
    }
    // Turns the key back into an ID: a source of -7 is catalog 7.
    dbTable *chosen = GetTableByID(-source, false);
    if (!chosen)
        return;
    const int answer = ShowMessageBox(
        MenuListRules::CreateRelationshipQuestion(listed->getTitleName(false), listed->localName,
                                                  chosen->getTitleName(false), chosen->localName),
        3, 5, QStringLiteral("Create Relationship"), ibrCustom1, false, false,
        {QStringLiteral("Create Relationship"), QStringLiteral("Do Not Create Relationship"), QStringLiteral("Cancel")});
    if (answer == ibrCustom1) {
        {
            // The field properties window makes the relationship and its menu itself.
            frmDBColumnProperties editor(this);
            // The task and the target catalog are set before LoadDialog runs. Either LoadDialog or
            // InitiateCreateRelationShip can leave the editor unloaded, so this is tested before
            // each next step and exec() isn't called on a closed window.
            editor.currentTask = taskCreateField;
            editor.setTargetTable(listed);
            editor.LoadDialog();
            if (!editor.isUnloaded())
                editor.InitiateCreateRelationShip(chosen);
            if (!editor.isUnloaded())
                editor.exec();
        }
        // A new relationship changes fields as well as menus, so the whole model is reloaded, not
        // just the menus. The pointers listed and chosen date from before this and aren't used
        // again.
        currentDatabase().ReloadDatabaseObjects();
        ReloadMenuLists();
    } else if (answer == ibrCustom2) {
        // No field is involved here, so xColumnID is 0 and the menu takes the catalog's title as
        // its name.
        createMenu(chosen->localTitleName, 0, chosen->ID);
    } else {
        ReloadMenuLists();
    }
}

// Deletes the selected menu after a question; any answer but OK leaves it alone.
void frmDBMenuList::RemoveMenu()
{
    TraceProcedure(procRemove);
    dbMenu *menu = selectedMenu();
    const dbTable *listed = targetTable();
    if (!menu || !listed)
        return;
    const QString rowText = m_lstMenuItems->selectedItems().first()->text();
    if (ShowMessageBox(MenuListRules::RemoveQuestion(rowText, listed->getTitleName(false)), 1, 1,
                       QStringLiteral("Remove Menu"), ibrCancel)
        != ibrOk)
        return;
    if (menu->DeleteMenuFromDB() != statusDone)
        ShowMessageBox(QStringLiteral("Database error, unable to remove selected menu item"), 2, 0,
                       QStringLiteral("SQL Error"));
    // SaveMenuOrder numbers the rows it sees, so the first reload must take the deleted row out.
    // The second brings the new numbers into the cache. Removing the second of 1, 2, 3 leaves 1,
    // 3, which is then stored as 1, 2.
    ReloadMenuLists();
    SaveMenuOrder();
    ReloadMenuLists();
}

void frmDBMenuList::RenameMenu()
{
    TraceProcedure(procRename);
    dbMenu *menu = selectedMenu();
    if (!menu)
        return;
    // Remembered now because the reload clears the selection of the installed list.
    const int position = m_lstMenuItems->currentRow();
    PromptRequest request;
    request.kind = PromptKind::TextInput;
    request.title = QStringLiteral("Rename Menu");
    request.message = QStringLiteral("Menu Name:");
    request.defaultText = m_lstMenuItems->selectedItems().first()->text();
    request.context = MenuListRules::NameCharacters;
    request.inputBoxWidth = 2500;
    const PromptAnswer answer = promptInterface().ask(request);
    // A name of nothing but blanks counts as no change; otherwise surrounding blanks are cut off.
    if (answer.result == ibrOkValue && !answer.text.trimmed().isEmpty()) {
        // A failed write shows nothing: the reload shows the stored name again.
        menu->menuName = answer.text.trimmed();
        menu->UpdatePropertiesOnDB();
    }
    ReloadMenuLists();
    // The list may have become shorter in the reload, hence the upper bound. m_filling is off by
    // now, so selecting the row also updates the source list and the buttons.
    if (position >= 0 && position < m_lstMenuItems->count())
        m_lstMenuItems->setCurrentRow(position);
}

void frmDBMenuList::MoveMenu(bool up)
{
    TraceProcedure(procMove);
    // The current row can remain set with nothing selected, so the selection is tested first. -1
    // tells MoveTarget there is no row to move.
    const int from = m_lstMenuItems->selectedItems().isEmpty() ? -1 : m_lstMenuItems->currentRow();
    const int to = MenuListRules::MoveTarget(m_lstMenuItems->count(), from, up);
    if (to < 0)
        return;
    // Taking a row out shifts the selection, which would otherwise start selectMenuSource halfway
    // through the move.
    m_filling = true;
    QListWidgetItem *moved = m_lstMenuItems->takeItem(from);
    // takeItem hands the item to the caller and insertItem gives it back to the list. The target
    // counts after the removal: with A, B, C, taking B and inserting at 2 gives A, C, B.
    m_lstMenuItems->insertItem(to, moved);
    m_filling = false;
    // The order is saved before the reload, which would otherwise bring back the stored one. The
    // reload also clears the selection, so the moved row is selected again after it.
    SaveMenuOrder();
    ReloadMenuLists();
    m_lstMenuItems->setCurrentRow(to);
    m_lstMenuItems->setFocus();
}

void frmDBMenuList::ShowMenuViews()
{
    TraceProcedure(procViews);
    const dbMenu *menu = selectedMenu();
    if (!menu)
        return;
    // Passes the menu's field as well as its ID; the field is 0 for a menu made on a whole
    // catalog.
    frmDBViewList views(menuViewsLocation, m_tableID, menu->xColumnID, menu->ID, this);
    views.move(frameGeometry().topLeft() + QPoint(TwipsToPixels(2400), TwipsToPixels(200)));
    views.exec();
}
