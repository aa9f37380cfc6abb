/*
 * Runs the catalog management window: a list filled from the model cache and a column of buttons
 * acting on the selected row. Rows hold a key, and the catalog is looked up from it when needed,
 * because the model is reloaded while the window is open. New catalogs and fields are handled in
 * dialogs opened here; the other commands go to the installed RecordListController. Moving a row
 * changes just displayOrder in memory, and SaveCatalogOrder writes it when a move button loses
 * focus or the window closes.
 */
#include "designers/catalogs/frmDBTableList.h"

#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "designers/catalogs/frmDBColumnList.h"
#include "designers/catalogs/frmDBTableProperties.h"
#include "records/lists/RecordListController.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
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
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Handed to TraceProcedure to mark which step runs. The two numbers ending in Left belong to the
// focus leaving a move button, not to a move.
enum : int {
    procProperties = 884,
    procFields = 885,
    procFormDesigner = 886,
    procMenus = 887,
    procToolbarDesigner = 888,
    procViews = 889,
    procMoveUp = 890,
    procMoveDown = 891,
    procMoveUpLeft = 892,
    procMoveDownLeft = 893,
    procItemClick = 894,
    procDoubleClick = 895,
    procShowSystem = 898,
    procNewCatalog = 903,
    procEraseRecords = 904,
    procDropCatalog = 905,
    procSaveOrder = 906,
    procRefreshButtons = 908,
    procFill = 909,
    procActivate = 910,
    procLoading = 911,
    procUnload = 913,
    procExit = 914
};

// Sizes are in twips. The button column starts at 7125 and is 1935 wide, so it ends at 9060 and
// leaves 150 of the 9210 as margin.
constexpr int clientWidth = 9210;
constexpr int clientHeight = 6375;
// The kind of node passed to setTreeSelection along with a catalog's ID.
constexpr int catalogNode = 1;
// Selects, through systemTableByCode, the system table in which SaveCatalogOrder writes listOrder.
constexpr int catalogsTableCode = 1;
constexpr int taskCreateCatalog = 4;

// All buttons made here share one column and size, so just the top differs. The object name must
// match the one used in CatalogListRules::ButtonStates, or the button's state isn't set.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int top,
                        const QString &tip = QString())
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(LayoutPixels(parent, QRect(7125, top, 1935, 375)));
    if (!tip.isEmpty())
        button->setToolTip(ShownText::toolTip(tip));
    return button;
}

const QString tipText = QStringLiteral(
    "Create/Configure Catalogs to store data for each distinct major category of information.\r\n"
    "Typically,\r\n"
    "Step 1: Start with creating a new catalog,\r\n"
    "Step 2: Select it and add the fields you need into it,\r\n"
    "Step 3: Use the form designer to design how input fields appear when editing a record,\r\n"
    "You may also adjust advanced properties, create menus and views anytime you wish using this window.");

} // namespace

// The controls have to exist before loadDialog fills them, and loadDialog sets the tip's content
// before the help button is connected to it.
frmDBTableList::frmDBTableList(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDBTableList"));
    setModal(true);
    setWindowTitle(QStringLiteral("Catalogs"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    setFont(font);
    setFixedSize(LayoutPixels(this, clientWidth), LayoutPixels(this, clientHeight));
    buildControls();
    loadDialog();
    ConnectQuickTip(this, m_cmdHelp, m_quickTip);
}

// The modal flag and the handed values are ignored, and nothing is returned. Without an owner the
// position is left to Qt.
DialogRegistry::Values frmDBTableList::openFromRegistry(QWidget *owner, bool, const DialogRegistry::Values &)
{
    frmDBTableList list(owner);
    // Placed 1500 twips right of and 800 twips below the owner's top-left corner.
    if (owner)
        list.move(owner->window()->frameGeometry().topLeft() + QPoint(TwipsToPixels(1500), TwipsToPixels(800)));
    list.exec();
    return {};
}

// Finds a button by object name and returns null for an unknown one, which RefreshCatalogButtons
// relies on to skip it.
QPushButton *frmDBTableList::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void frmDBTableList::buildControls()
{
    m_lblFormHeader = CreateListHeader(this, 12);

    m_lvTables = new QTreeWidget(this);
    m_lvTables->setObjectName(QStringLiteral("lvTables"));
    m_lvTables->setGeometry(LayoutPixels(this, QRect(180, 720, 6735, 5205)));
    // Headers, widths and the cells of MakeRow are matched by column index alone, so all three
    // must keep the same order.
    const QStringList headers = CatalogListRules::ColumnHeaders();
    const QList<int> widths = CatalogListRules::ColumnWidthsTwips();
    m_lvTables->setColumnCount(int(headers.size()));
    m_lvTables->setHeaderLabels(headers);
    for (int column = 0; column < widths.size(); ++column)
        m_lvTables->setColumnWidth(column, LayoutPixels(this, widths.at(column)));
    m_lvTables->setRootIsDecorated(false);
    // The row order is the catalogs' own order, and MoveCatalog computes with row indexes. Sorting
    // by a header would break that link, so sorting and header clicks are both off.
    m_lvTables->setSortingEnabled(false);
    m_lvTables->header()->setSectionsClickable(false);
    m_lvTables->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvTables->setItemDelegate(new RowColourDelegate(m_lvTables));
    // Without tracking, Qt reports mouse moves only while a button is held, and the hover handling
    // in eventFilter wouldn't run. Mouse events go to the viewport, so the filter is installed
    // there and not on the tree.
    m_lvTables->setMouseTracking(true);
    m_lvTables->viewport()->installEventFilter(this);

    m_chcShowSystemTables = new QCheckBox(QStringLiteral("Show system catalogs"), this);
    m_chcShowSystemTables->setObjectName(QStringLiteral("chcShowSystemTables"));
    m_chcShowSystemTables->setGeometry(LayoutPixels(this, QRect(210, 6030, 2685, 255)));

    const QString moveTip = QStringLiteral("Move the catalog up or down in catalog tree");
    m_cmdMoveUp = new QPushButton(this);
    m_cmdMoveUp->setObjectName(QStringLiteral("cmdMoveUp"));
    m_cmdMoveUp->setGeometry(LayoutPixels(this, QRect(6030, 5970, 315, 315)));
    m_cmdMoveDown = new QPushButton(this);
    m_cmdMoveDown->setObjectName(QStringLiteral("cmdMoveDown"));
    m_cmdMoveDown->setGeometry(LayoutPixels(this, QRect(6480, 5970, 315, 315)));
    // Both buttons are watched for losing focus, which is the moment the new order is written.
    for (QPushButton *move : {m_cmdMoveUp, m_cmdMoveDown}) {
        move->setToolTip(ShownText::toolTip(moveTip));
        move->installEventFilter(this);
    }

    auto *cmdNew = makeButton(this, "cmdCreateNewUserTable", QStringLiteral("&New Catalog..."), 720);
    auto *cmdProperties = makeButton(this, "cmdTableProperties", QStringLiteral("&Properties..."), 1226);
    auto *cmdFields = makeButton(this, "cmdTableColumns", QStringLiteral("&Fields..."), 1732,
                                 QStringLiteral("Add, remove data fields in this catalog"));
    auto *cmdDesigner = makeButton(this, "cmdDWDesigner", QStringLiteral("Form &Designer..."), 2238,
                                   QStringLiteral("Design the data input form"));
    auto *cmdMenus = makeButton(this, "cmdDWMenus", QStringLiteral("Form &Menus..."), 2744,
                                QStringLiteral("Design menu buttons to display related records"));
    auto *cmdToolbar =
        makeButton(this, "cmdDTDesigner", QStringLiteral("&Toolbar Designer..."), 3250,
                   QStringLiteral("Design various tools which are displayed on top of the tabular views"));
    auto *cmdViews = makeButton(
        this, "cmdTableViews", QStringLiteral("&Views..."), 3756,
        QStringLiteral("Create, modify views of this catalog to display records in the desired tabular format"));
    auto *cmdErase = makeButton(this, "cmdDeleteTableContent", QStringLiteral("Erase Records!"), 4262,
                                QStringLiteral("Delete all records in this catalog but keep all design elements intact"));
    auto *cmdDrop = makeButton(
        this, "cmdDropTable", QStringLiteral("Drop Catalog!"), 4770,
        QStringLiteral("Delete the catalog completely, including all records, fields and other design elements"));
    auto *cmdExit = makeButton(this, "cmdExit", QStringLiteral("&Exit"), 5550);

    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdHelp->setToolTip(QStringLiteral("Help"));
    m_quickTip = new ucQuickTip(this);
    m_quickTip->setObjectName(QStringLiteral("uctQuickTips0"));
    m_quickTip->setGeometry(LayoutPixels(this, QRect(8040, 60, 360, 360)));

    // Uses clicked, which a setChecked call from code doesn't emit. Code that changes the box has
    // to refill the list and set the header itself.
    connect(m_chcShowSystemTables, &QCheckBox::clicked, this, [this] {
        TraceProcedure(procShowSystem);
        FillCatalogList();
        m_lblFormHeader->setText(CatalogListRules::HeaderText(m_chcShowSystemTables->isChecked()));
        m_lblFormHeader->adjustSize();
    });
    // A click on the row already selected changes no selection and so sends no
    // itemSelectionChanged; this handler refreshes the buttons in that case too.
    connect(m_lvTables, &QTreeWidget::itemClicked, this, [this] {
        TraceProcedure(procItemClick);
        if (!m_lvTables->selectedItems().isEmpty())
            RefreshCatalogButtons();
    });
    // An empty selection is passed over here, so buttons and row colours stay as they were until a
    // row is selected again.
    connect(m_lvTables, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_lvTables->selectedItems().isEmpty())
            RefreshCatalogButtons();
    });
    connect(m_lvTables, &QTreeWidget::itemDoubleClicked, this, [this, cmdProperties, cmdFields] {
        TraceProcedure(procDoubleClick);
        // With system catalogs shown, a double-click opens the properties, otherwise the fields.
        // In both cases the matching button must be enabled, so the rules for the buttons also
        // cover the double-click.
        if (m_chcShowSystemTables->isChecked()) {
            if (cmdProperties->isEnabled())
                ShowProperties();
        } else if (cmdFields->isEnabled()) {
            OpenFields();
        }
    });
    connect(m_cmdMoveUp, &QPushButton::clicked, this, [this] { MoveCatalog(true); });
    connect(m_cmdMoveDown, &QPushButton::clicked, this, [this] { MoveCatalog(false); });
    connect(cmdNew, &QPushButton::clicked, this, &frmDBTableList::CreateNewCatalog);
    connect(cmdProperties, &QPushButton::clicked, this, &frmDBTableList::ShowProperties);
    connect(cmdFields, &QPushButton::clicked, this, &frmDBTableList::OpenFields);
    connect(cmdDesigner, &QPushButton::clicked, this, &frmDBTableList::OpenFormDesigner);
    connect(cmdMenus, &QPushButton::clicked, this, &frmDBTableList::OpenDataMenus);
    connect(cmdToolbar, &QPushButton::clicked, this, &frmDBTableList::OpenToolbarDesigner);
    connect(cmdViews, &QPushButton::clicked, this, &frmDBTableList::OpenViews);
    connect(cmdErase, &QPushButton::clicked, this, &frmDBTableList::EraseRecords);
    connect(cmdDrop, &QPushButton::clicked, this, &frmDBTableList::DropCatalog);
    // accept() ends in done(), which saves the order, so nothing needs saving here.
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        TraceProcedure(procExit);
        accept();
    });
}

// The header is set for the unticked state, which is how the check box starts. The fill comes
// last; it selects the first row and sets the button states.
void frmDBTableList::loadDialog()
{
    TraceProcedure(procLoading);
    m_quickTip->setTipData(QStringLiteral("Catalog Configuration"), tipText, 350, 9, 0, false,
                           QStringLiteral("tablelist"), m_cmdHelp);
    m_cmdMoveUp->setIcon(QIcon(imgIconStore16px().image(QStringLiteral("uparrow2"))));
    m_cmdMoveDown->setIcon(QIcon(imgIconStore16px().image(QStringLiteral("downarrow2"))));
    AddQuickTipButton(this, m_cmdHelp, true);
    ApplyControlToolTips(this);
    SurfaceColours::paintText(m_lblFormHeader, ColourFromNumber(CatalogListRules::HeaderColour));
    m_lblFormHeader->setText(CatalogListRules::HeaderText(false));
    m_lblFormHeader->adjustSize();
    FillCatalogList();
}

// The right to configure is tested each time the window becomes active, so also after a dialog
// opened from here has closed.
void frmDBTableList::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        TraceProcedure(procActivate);
        // The zero timer postpones the closing until this event has been handled, instead of
        // ending the dialog in the middle of its activation.
        if (!currentUser().allowDBconfig)
            QTimer::singleShot(0, this, &QDialog::reject);
    }
}

// accept() and reject() both pass through here, so the order is saved whichever way the dialog
// ends.
void frmDBTableList::done(int result)
{
    TraceProcedure(procUnload);
    SaveCatalogOrder();
    QDialog::done(result);
}

// Watches without consuming: each event is still passed on to the base class.
bool frmDBTableList::eventFilter(QObject *watched, QEvent *event)
{
    // Repeated clicks on a move button change memory alone, and the database is written once the
    // focus leaves. Five clicks in a row thus cost one save, not five.
    if (event->type() == QEvent::FocusOut && (watched == m_cmdMoveUp || watched == m_cmdMoveDown)) {
        TraceProcedure(watched == m_cmdMoveUp ? procMoveUpLeft : procMoveDownLeft);
        SaveCatalogOrder();
    } else if (event->type() == QEvent::MouseMove && watched == m_lvTables->viewport()) {
        // Gives the list the focus as the mouse passes over it. If a move button had the focus, it
        // loses it by this, and that triggers the save above. The active-window test keeps the
        // list from taking focus while another window is in use.
        if (m_lvTables->topLevelItemCount() > 0 && isVisible() && isEnabled() && isActiveWindow())
            m_lvTables->setFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the list -----------------------------------------------------------------------------

dbTable *frmDBTableList::GetSelectedTable() const
{
    // Goes from the row's key to the ID to the cached catalog. Callers must test for null and
    // shouldn't keep the pointer across a model reload.
    const QList<QTreeWidgetItem *> selected = m_lvTables->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return GetTableByID(CatalogListRules::IDFromKey(selected.first()->data(0, Qt::UserRole).toString()), false);
}

QList<int> frmDBTableList::listedCatalogIDs() const
{
    // Lists the IDs from top to bottom, so an index here is also a row number; MoveCatalog depends
    // on that.
    QList<int> ids;
    for (int i = 0; i < m_lvTables->topLevelItemCount(); ++i)
        ids << CatalogListRules::IDFromKey(m_lvTables->topLevelItem(i)->data(0, Qt::UserRole).toString());
    return ids;
}

// Rebuilds the rows from the cache without reloading it. Callers that changed the database
// themselves reload the model first.
void frmDBTableList::FillCatalogList()
{
    TraceProcedure(procFill);
    const QList<QTreeWidgetItem *> selected = m_lvTables->selectedItems();
    // Copied before clear() destroys the item it comes from.
    const QString remembered = selected.isEmpty() ? QString() : selected.first()->data(0, Qt::UserRole).toString();
    const bool showSystem = m_chcShowSystemTables->isChecked();
    {
        // Clearing and selecting would otherwise run the button refresh several times on a
        // half-filled list. The blocker ends with this block, and one refresh follows.
        const QSignalBlocker blocker(m_lvTables);
        m_lvTables->clear();
        const KeyedCollection<dbTable *> &tables = allTablesByID();
        for (int i = 0; i < tables.Count(); ++i) {
            dbTable *table = tables.at(i);
            // Catalogs of a kind not shown under the current check box setting are skipped before
            // their records are counted.
            if (!table || !CatalogListRules::IsListed(table->tableType, showSystem))
                continue;
            CatalogListRules::Catalog catalog;
            catalog.id = table->ID;
            catalog.kind = table->tableType;
            catalog.title = table->localTitleName;
            catalog.visible = table->optDisplayOnDesktop;
            // A catalog without a primary field is listed with that name left empty.
            if (table->primaryColumn)
                catalog.primaryField = table->primaryColumn->colLocalName;
            // Every record counts, whatever the current user may read.
            catalog.records = table->GetRowCount(-1);
            const CatalogListRules::Row row = CatalogListRules::MakeRow(catalog);
            // Constructing the item with the tree as parent appends it and gives the tree
            // ownership.
            auto *item = new QTreeWidgetItem(m_lvTables);
            // The key sits in column 0 alone; GetSelectedTable, listedCatalogIDs and the selection
            // by key all depend on it.
            item->setData(0, Qt::UserRole, row.key);
            for (int column = 0; column < row.cells.size(); ++column) {
                item->setText(column, row.cells.at(column).text);
                if (row.cells.at(column).red)
                    item->setForeground(column, ColourFromNumber(CatalogListRules::RedText));
            }
        }
        // The remembered catalog can be gone, for instance a system catalog after the box was
        // unticked, or a dropped one. The first row is then selected, so a filled list doesn't end
        // up without a selection.
        if (remembered.isEmpty() || !SelectListItemsByKey(m_lvTables, remembered)) {
            m_lvTables->clearSelection();
            if (m_lvTables->topLevelItemCount() > 0) {
                m_lvTables->topLevelItem(0)->setSelected(true);
                m_lvTables->setCurrentItem(m_lvTables->topLevelItem(0));
            }
        }
    }
    // Called directly because the blocked signals announced no change of selection.
    RefreshCatalogButtons();
}

// Repaints the rows and sets the buttons for the selected catalog. It is called from the selection
// handlers and directly wherever signals were blocked.
void frmDBTableList::RefreshCatalogButtons()
{
    TraceProcedure(procRefreshButtons);
    const QList<QTreeWidgetItem *> selected = m_lvTables->selectedItems();
    const dbTable *table = GetSelectedTable();
    if (!selected.isEmpty()) {
        // Goes over all rows, since which row was selected before isn't recorded; its fill has to
        // return to the normal colour.
        for (int i = 0; i < m_lvTables->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m_lvTables->topLevelItem(i);
            const QColor back = ListRowFill(item->isSelected(), CatalogListRules::SelectedBackground,
                                            CatalogListRules::NormalBackground);
            for (int column = 0; column < m_lvTables->columnCount(); ++column)
                item->setBackground(column, back);
        }
    }
    // A kind of 0 stands for no catalog, either because nothing is selected or because the ID
    // wasn't found.
    const QHash<QString, bool> states =
        CatalogListRules::ButtonStates(!selected.isEmpty(), table ? table->tableType : 0);
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        if (QPushButton *b = button(it.key()))
            b->setEnabled(it.value());
    }
}

// Writes displayOrder from memory for the catalogs of kinds 1 and 2, changed or not and listed or
// not. It has to run before a model reload if moves are to be kept.
void frmDBTableList::SaveCatalogOrder()
{
    TraceProcedure(procSaveOrder);
    dbTable *catalogs = systemTableByCode(catalogsTableCode);
    if (!catalogs)
        return;
    // The loop has no way out before restoreOverrideCursor. A return added in between would leave
    // the wait cursor on for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const KeyedCollection<dbTable *> &tables = allTablesByID();
    for (int i = 0; i < tables.Count(); ++i) {
        dbTable *table = tables.at(i);
        if (!table || (table->tableType != 1 && table->tableType != 2))
            continue;
        sqlQuery q;
        q.insertUpdateSetColumnValByName(QStringLiteral("listOrder"), table->displayOrder, catalogs);
        q.sqlUpdateSingleRowByID(catalogs, table->ID);
    }
    QApplication::restoreOverrideCursor();
}

// ---- actions ------------------------------------------------------------------------------

void frmDBTableList::MoveCatalog(bool up)
{
    // Renumbers the listed catalogs in memory and moves the row to match. The database isn't
    // touched here.
    TraceProcedure(up ? procMoveUp : procMoveDown);
    QTreeWidgetItem *current = m_lvTables->selectedItems().value(0);
    if (!current)
        return;
    const int selectedRow = m_lvTables->indexOfTopLevelItem(current);
    // An empty result means the row can't move that way; otherwise there is one new order number
    // for each listed row.
    const QList<int> orders = CatalogListRules::MoveOrders(m_lvTables->topLevelItemCount(), selectedRow, up);
    if (orders.isEmpty())
        return;
    // The order numbers go by the rows as they stand before the move, so the IDs are read before
    // the tree is changed.
    const QList<int> ids = listedCatalogIDs();
    for (int i = 0; i < ids.size(); ++i) {
        if (dbTable *table = GetTableByID(ids.at(i), false))
            table->displayOrder = orders.at(i);
    }
    const QSignalBlocker blocker(m_lvTables);
    // Taking the item out passes it to the caller, and inserting gives it back. Row 3 goes in at 2
    // when moved up and at 4 when moved down; the index counts after the removal, so at 4 it
    // stands just below its old neighbour.
    QTreeWidgetItem *moved = m_lvTables->takeTopLevelItem(selectedRow);
    m_lvTables->insertTopLevelItem(up ? selectedRow - 1 : selectedRow + 1, moved);
    m_lvTables->clearSelection();
    moved->setSelected(true);
    m_lvTables->setCurrentItem(moved);
    // The signals are still blocked at this point, so the colours and buttons must be refreshed by
    // hand.
    RefreshCatalogButtons();
}

void frmDBTableList::CreateNewCatalog()
{
    // Lets the properties window make the catalog, then goes straight on to its fields. Without
    // the right to configure, nothing happens.
    TraceProcedure(procNewCatalog);
    if (!currentUser().allowDBconfig)
        return;
    int newTableID = 0;
    {
        frmDBTableProperties properties(this);
        // The task is set before loadDialog runs, and the new ID is read out before the window is
        // destroyed at the end of the block.
        properties.currentTask = taskCreateCatalog;
        properties.loadDialog();
        properties.exec();
        newTableID = properties.lRetNewTableID;
    }
    // The list is filled from the cache, so the new catalog can't appear until the model has been
    // reloaded.
    currentDatabase().ReloadDatabaseObjects();
    FillCatalogList();
    // With no positive ID, or with a catalog that isn't listed, the window just stays open on the
    // refilled list.
    if (newTableID > 0 && SelectListItemsByKey(m_lvTables, CatalogListRules::KeyFor(newTableID))) {
        RefreshCatalogButtons();
        OpenFields();
    }
}

void frmDBTableList::OpenFields()
{
    // The right is tested again at the moment of use, although changeEvent also closes the window
    // for a user without it.
    TraceProcedure(procFields);
    dbTable *table = GetSelectedTable();
    if (!table || !currentUser().allowDBconfig)
        return;
    openFieldList(table);
}

void frmDBTableList::openFieldList(dbTable *table)
{
    // Kept as a number because the model is reloaded below; the table pointer isn't used after
    // that.
    const int selectedID = table->ID;
    int newFieldID = 0;
    {
        // 3000 twips right of and 900 below this window's corner.
        frmDBColumnList fields(table, this);
        fields.move(frameGeometry().topLeft() + QPoint(TwipsToPixels(3000), TwipsToPixels(900)));
        fields.exec();
        newFieldID = fields.retNewFieldID;
    }
    currentDatabase().ReloadDatabaseObjects();
    // A new field can be the catalog's primary field now: the row shows the cache as it is.
    FillCatalogList();
    // The ID is that of the last field made, which may have been deleted again in the same window.
    // The check against the database stops the form designer from opening for such a field.
    if (newFieldID <= 0 || !currentDatabase().CheckColumnExistsByID(newFieldID))
        return;
    const dbColumn *field = GetColumnByID(newFieldID, false);
    if (!field)
        return;
    // The rules choose whose form to design from the field's types, its referenced and parent
    // catalogs and the selected one. An absent reference or parent is passed as 0, and a result of
    // 0 or less means no designer opens.
    const int designID = CatalogListRules::DesignerCatalogForNewField(
        field->dataType, field->xRefType, field->xRefTable ? field->xRefTable->ID : 0,
        field->parentTable ? field->parentTable->ID : 0, selectedID);
    if (designID <= 0)
        return;
    if (RecordListController *controller = RecordListController::installed())
        controller->PopUpMenu_mnuTvCatDesignForm(designID);
}

void frmDBTableList::EraseRecords()
{
    // Passes the selected catalog itself to the controller, so the tree selection isn't set first
    // as runBoundCommand does.
    TraceProcedure(procEraseRecords);
    dbTable *table = GetSelectedTable();
    if (!table || !currentUser().allowDBconfig)
        return;
    if (RecordListController *controller = RecordListController::installed())
        controller->PopUpMenu_mnuTvCatDeleteRecords(table);
}

void frmDBTableList::runBoundCommand(int procedure,
                                     const std::function<void(RecordListController *, dbTable *)> &command)
{
    // Common path for the commands the controller carries out: find the catalog, set it as the
    // controller's selection, run the command, refill the list. Without a selected catalog or an
    // installed controller it does nothing.
    TraceProcedure(procedure);
    dbTable *table = GetSelectedTable();
    RecordListController *controller = RecordListController::installed();
    if (!table || !controller)
        return;
    // Has to come before the command. The properties, toolbar and views commands receive no
    // catalog, so this selection is what tells the controller which one is meant.
    controller->setTreeSelection(catalogNode, table->ID);
    // The table pointer may be out of date once the command returns, so the refill works from the
    // row's key instead.
    command(controller, table);
    // The command may have renamed, hidden or dropped the catalog: the list shows the cache.
    FillCatalogList();
}

void frmDBTableList::ShowProperties()
{
    // The catalog parameter is unused here, because this command works on the tree selection set
    // by runBoundCommand.
    runBoundCommand(procProperties, [](RecordListController *c, dbTable *) { c->PopUpMenu_mnuTvCatProperties(); });
}

void frmDBTableList::OpenFormDesigner()
{
    // This command takes the catalog's ID as an argument, in addition to the selection set
    // beforehand.
    runBoundCommand(procFormDesigner,
                    [](RecordListController *c, dbTable *t) { c->PopUpMenu_mnuTvCatDesignForm(t->ID); });
}

void frmDBTableList::OpenDataMenus()
{
    runBoundCommand(procMenus, [](RecordListController *c, dbTable *t) { c->PopUpMenu_mnuTvCatDesignMenu(t->ID); });
}

void frmDBTableList::OpenToolbarDesigner()
{
    runBoundCommand(procToolbarDesigner,
                    [](RecordListController *c, dbTable *) { c->PopUpMenu_mnuTvCatDesignToolbar(); });
}

void frmDBTableList::OpenViews()
{
    runBoundCommand(procViews, [](RecordListController *c, dbTable *) { c->PopUpMenu_mnuTvCatManageViews(); });
}

void frmDBTableList::DropCatalog()
{
    // If the catalog is gone afterwards, the refill no longer finds its key and selects the first
    // row.
    runBoundCommand(procDropCatalog,
                    [](RecordListController *c, dbTable *t) { c->PopUpMenu_mnuTvCatDeleteCatalog(t->ID); });
}
