/*
 * Runs the modal dialog that lists the views of one catalog, menu or field and offers the commands
 * on them. The constructor builds the widgets, then openDialog sets heading and height and fills
 * the list. A row keeps just its view's ID, in Qt::UserRole of column 0, so a command looks the
 * dbView up in the view cache at the moment it runs. After acting, the view commands call
 * RefreshViewList, which reloads the views, rebuilds the rows, restores the selection by ID and
 * ends in RefreshButtonStates. ViewListRules decides which rows appear and which buttons are
 * enabled, and the command handlers check the user's rights again for themselves.
 */
#include "designers/views/frmDBViewList.h"

#include "common/MessageBox.h"
#include "common/OneTimeTip.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "records/lists/RecordListController.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "system/ShellServices.h"
#include "ui/ImageStore.h"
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

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Identifiers that the methods below pass to TraceProcedure as their first statement. MoveView has
// two, one for each direction, and openDialog traces as procLoading.
enum : int {
    procMoveUp = 1094,
    procMoveDown = 1095,
    procExit = 1096,
    procCreateNewView = 1101,
    procModifyFilters = 1102,
    procModifyView = 1103,
    procToggleDefault = 1104,
    procConvert = 1105,
    procDelete = 1106,
    procRenameView = 1110,
    procRefreshViewList = 1112,
    procRefreshButtonStates = 1113,
    procLoading = 1115
};

constexpr int frameWidth = 120;
constexpr int captionHeight = 450;
constexpr int clientWidth = 7245;
constexpr int designHeight = 5175;
// Comes to 4850 twips, enough for the lowest button, Exit, which ends at 4200 + 375 = 4575. The
// inherit check box runs from 4770 to 5085 and needs designHeight instead.
constexpr int shortHeight = 5300 - captionHeight;
constexpr qint64 sharedTextColour = 3289840;
constexpr qint64 selectedBackColour = 16760972;
constexpr qint64 plainBackColour = 16777215;
constexpr qint64 headerPublicColour = 1065162;
constexpr qint64 headerPrivateColour = 14499599;
// The code under which RenameView asks systemTableByCode for the table that holds the viewName
// column.
constexpr int codeViews = 7;

// Takes its rectangle in twips and converts it to pixels. The object name is the key by which
// button() finds the control later, and the parent owns the button.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(TwipsToPixels(twips));
    return button;
}

const QString tipText = QStringLiteral(
    "Create/Modify views which determine how records in your catalogs are listed in tabular format. \r\n"
    "Quorvel allows you to create a dedicated set of views for each catalog as well as menu item.\r\n"
    "A public view is shared and available to all users, while a private view is visible to your user account "
    "only.\r\n"
    "This configuration only effects how and which data fields are shown, it has no effect on actual data in your "
    "database.");

} // namespace

// The owner's location and IDs are stored in the initialiser list because openDialog reads them.
// The font is set before the controls exist so that they inherit it and the heading is measured
// with it. buildControls must come before openDialog, which writes to the widgets.
frmDBViewList::frmDBViewList(int ownerLoc, int tableID, int columnID, int menuID, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      parentObjectLoc(ownerLoc), parentTableID(tableID), parentColumnID(columnID), parentMenuID(menuID)
{
    setObjectName(QStringLiteral("frmDBViewList"));
    setModal(true);
    setWindowTitle(QStringLiteral("View List"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    setFont(font);
    buildControls();
    openDialog();
    ConnectQuickTip(this, m_cmdHelp, m_quickTip);
}

// Values that were not handed over fall back to owner location 7 and to ID 0. The modal flag is
// ignored, since exec() always runs modally and returns when the list closes. The empty result
// tells the opener nothing about what changed.
DialogRegistry::Values frmDBViewList::openFromRegistry(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    const auto number = [&handed](const char *name, int fallback) {
        return DialogRegistry::value<int>(handed, QLatin1String(name), fallback);
    };
    frmDBViewList list(number("parentObjectLoc", 7), number("parentTableID", 0), number("parentColumnID", 0),
                       number("parentMenuID", 0), owner);
    // An opener may place the list: its Left and Top in twips of the screen.
    if (handed.contains(QStringLiteral("Left")) && handed.contains(QStringLiteral("Top")))
        list.move(TwipsToPixels(number("Left", 0)), TwipsToPixels(number("Top", 0)));
    list.exec();
    return {};
}

// Finds a button by its object name, such as "cmdModifyView", and returns null when no button has
// that name.
QPushButton *frmDBViewList::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

// Creates the controls at fixed twip positions as children of the dialog, which therefore deletes
// them, and connects the signals last. Texts and states that depend on the owner or the user are
// left to openDialog and RefreshButtonStates.
void frmDBViewList::buildControls()
{
    // Names show as they stand: a label reads neither an ampersand nor markup.
    m_lblFormHeader = CreateListHeader(this, 11.25);

    m_lvViews = new QTreeWidget(this);
    m_lvViews->setObjectName(QStringLiteral("lvViews"));
    m_lvViews->setGeometry(TwipsToPixels(QRect(180, 840, 4440, 3705)));
    m_lvViews->setColumnCount(3);
    m_lvViews->setHeaderLabels({QStringLiteral("View Name"), QStringLiteral("Access"), QStringLiteral("Status")});
    // The three columns take 2200 + 1100 + 1100 = 4400 twips of the list's 4440.
    m_lvViews->setColumnWidth(0, TwipsToPixels(2200));
    m_lvViews->setColumnWidth(1, TwipsToPixels(1100));
    m_lvViews->setColumnWidth(2, TwipsToPixels(1100));
    m_lvViews->setRootIsDecorated(false);
    // Row order is the order of the views: MoveView passes it on as the current sequence. Sorting
    // by a header click would make "up" and "down" refer to the wrong neighbours, so both sorting
    // and header clicks are off.
    m_lvViews->setSortingEnabled(false);
    m_lvViews->header()->setSectionsClickable(false);
    m_lvViews->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvViews->setItemDelegate(new RowColourDelegate(m_lvViews));

    m_cmdCreateNewView = makeButton(this, "cmdCreateNewView", QStringLiteral("New View..."), QRect(5250, 840, 1845, 375));
    m_cmdModifyView = makeButton(this, "cmdModifyView", QStringLiteral("Modify..."), QRect(5250, 1320, 1845, 375));
    m_cmdModifyFilters =
        makeButton(this, "cmdModifyFilters", QStringLiteral("Filter Settings..."), QRect(5250, 1800, 1845, 375));
    m_cmdToggleDefaultState =
        makeButton(this, "cmdToggleDefaultState", QStringLiteral("Toggle Default"), QRect(5250, 2280, 1845, 375));
    m_cmdConvertViewType = makeButton(this, "cmdConvertViewType", QStringLiteral("Convert"), QRect(5250, 2760, 1845, 375));
    m_cmdDeleteView = makeButton(this, "cmdDeleteView", QStringLiteral("Delete"), QRect(5250, 3240, 1845, 375));
    m_cmdExit = makeButton(this, "cmdExit", QStringLiteral("&Exit"), QRect(5250, 4200, 1845, 375));
    // The captions stay empty because openDialog puts arrow icons on these two buttons.
    m_cmdMoveUp = makeButton(this, "cmdMoveUp", QString(), QRect(4680, 3810, 315, 315));
    m_cmdMoveDown = makeButton(this, "cmdMoveDown", QString(), QRect(4680, 4230, 315, 315));
    for (QPushButton *move : {m_cmdMoveUp, m_cmdMoveDown})
        move->setToolTip(QStringLiteral("Move the view up or down in the view selection box"));
    m_chcInheritViews = new QCheckBox(QStringLiteral("Include views of parent catalog"), this);
    m_chcInheritViews->setObjectName(QStringLiteral("chcInheritViews"));
    m_chcInheritViews->setGeometry(TwipsToPixels(QRect(270, 4770, 4065, 315)));
    // Hidden until openDialog finds a menu as the owner and a user with the public right.
    m_chcInheritViews->hide();
    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdHelp->setToolTip(QStringLiteral("Help"));
    m_quickTip = new ucQuickTip(this);
    m_quickTip->setObjectName(QStringLiteral("uctQuickTips0"));

    connect(m_cmdCreateNewView, &QPushButton::clicked, this, &frmDBViewList::CreateNewView);
    connect(m_cmdModifyView, &QPushButton::clicked, this, &frmDBViewList::ModifyView);
    connect(m_cmdModifyFilters, &QPushButton::clicked, this, &frmDBViewList::ModifyFilters);
    connect(m_cmdToggleDefaultState, &QPushButton::clicked, this, &frmDBViewList::ToggleDefaultState);
    connect(m_cmdConvertViewType, &QPushButton::clicked, this, &frmDBViewList::ConvertViewType);
    connect(m_cmdDeleteView, &QPushButton::clicked, this, &frmDBViewList::DeleteView);
    connect(m_cmdMoveUp, &QPushButton::clicked, this, [this] { MoveView(true); });
    connect(m_cmdMoveDown, &QPushButton::clicked, this, [this] { MoveView(false); });
    connect(m_cmdExit, &QPushButton::clicked, this, &frmDBViewList::ExitList);
    // Keeps the buttons in step with the selection. RefreshViewList blocks this signal while it
    // rebuilds the rows and then calls the slot once itself.
    connect(m_lvViews, &QTreeWidget::itemSelectionChanged, this, &frmDBViewList::RefreshButtonStates);
    // A double click follows the Modify button's enabled state, so it cannot start what the button
    // would refuse.
    connect(m_lvViews, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_cmdModifyView->isEnabled())
            ModifyView();
    });
}

// ---- opening ------------------------------------------------------------------------------

void frmDBViewList::openDialog()
{
    TraceProcedure(procLoading);
    // The short height is the default; only a menu opened by a user with the public right gets the
    // taller window with the check box.
    int height = shortHeight;
    const bool mayPublic = currentUser().allowPublicViews;
    QString header;
    if (parentObjectLoc == 2) {
        const dbMenu *menu = GetMenuByID(parentMenuID, true);
        header = QStringLiteral("Views of Menu \"%1\"").arg(menu->getTitleName(false));
        if (mayPublic) {
            m_chcInheritViews->setChecked(menu->optInheritViews);
            // The menu may have no source table; the tooltip then quotes an empty name.
            const dbTable *source = menu->SourceTable();
            m_chcInheritViews->setToolTip(ShownText::toolTip(
                QStringLiteral("If checked, view selection box of this menu will also display existing views of the "
                               "catalog \"%1\"")
                    .arg(source ? source->localTitleName : QString())));
            m_chcInheritViews->show();
            height = designHeight;
        }
    } else if (parentObjectLoc == 1) {
        header = QStringLiteral("Views of Field \"%1\"").arg(GetColumnByID(parentColumnID, true)->getTitleName(false));
    } else {
        header = QStringLiteral("Views of Catalog \"%1\"").arg(GetTableByID(parentTableID, true)->getTitleName(false));
    }
    setFixedSize(TwipsToPixels(clientWidth), TwipsToPixels(height));
    m_lblFormHeader->setText(header);
    // The label has to be resized after its text is set, as its width depends on the owner's
    // title.
    m_lblFormHeader->adjustSize();
    m_cmdMoveUp->setIcon(QIcon(imgIconStore16px().image(QStringLiteral("uparrow3"))));
    m_cmdMoveDown->setIcon(QIcon(imgIconStore16px().image(QStringLiteral("downarrow3"))));
    m_quickTip->setTipData(QStringLiteral("Views"), tipText, 310, 10, 0, false, QStringLiteral("globalviewlist"),
                           m_cmdHelp);
    ApplyControlToolTips(this);
    AddQuickTipButton(this, m_cmdHelp, true);
    // The colour reflects the user's right to public views, not the kind of views listed.
    SurfaceColours::paintText(m_lblFormHeader, ColourFromNumber(mayPublic ? headerPublicColour : headerPrivateColour));
    RefreshViewList();
}

void frmDBViewList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    closeWithoutRight();
}

// ActivationChange arrives both when the window gains and when it loses activation;
// isActiveWindow() keeps the first case only. The right is thus checked again on each return to
// the list, for example from the view editor.
void frmDBViewList::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        closeWithoutRight();
}

// The private right is the least a user needs to keep this list open. The rejection is queued with
// a zero timer because showEvent runs before exec() has entered its event loop, and closing at
// that point would leave the loop nothing to end it. Using the dialog as context drops the call if
// it is destroyed first.
void frmDBViewList::closeWithoutRight()
{
    if (!currentUser().allowPrivateViews)
        QTimer::singleShot(0, this, &QDialog::reject);
}

// ---- the list -----------------------------------------------------------------------------

dbView *frmDBViewList::GetSelectedView() const
{
    const QList<QTreeWidgetItem *> selected = m_lvViews->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int id = selected.first()->data(0, Qt::UserRole).toInt();
    // The cache is keyed by the ID as decimal text. A null result therefore means either that no
    // row is selected or that the selected view is no longer in the cache, and callers treat both
    // alike.
    return allViewsByID().value(QString::number(id));
}

// Returns the IDs from top to bottom, the order MoveView relies on.
QList<int> frmDBViewList::listedViewIDs() const
{
    QList<int> ids;
    for (int i = 0; i < m_lvViews->topLevelItemCount(); ++i)
        ids.append(m_lvViews->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return ids;
}

// Visits every row, so an ID that is not listed leaves nothing selected. The current item is moved
// along with the selection so that keyboard navigation continues from that row.
void frmDBViewList::selectView(int viewID)
{
    for (int i = 0; i < m_lvViews->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_lvViews->topLevelItem(i);
        item->setSelected(item->data(0, Qt::UserRole).toInt() == viewID);
        if (item->isSelected())
            m_lvViews->setCurrentItem(item);
    }
}

void frmDBViewList::RefreshViewList()
{
    TraceProcedure(procRefreshViewList);
    const QList<QTreeWidgetItem *> selectedItems = m_lvViews->selectedItems();
    // Read before clear(), which deletes the items; 0 stands for no selection.
    const int remembered = selectedItems.isEmpty() ? 0 : selectedItems.first()->data(0, Qt::UserRole).toInt();
    currentDatabase().ReloadTableViews();
    {
        // Without the blocker, clear() and the selection calls below would run RefreshButtonStates
        // against a half-built list.
        const QSignalBlocker blocker(m_lvViews);
        m_lvViews->clear();
        QList<ViewListRow> rows;
        ViewListRules::ReadRows(parentObjectLoc, parentTableID, parentColumnID, parentMenuID, &rows);
        for (const ViewListRow &row : std::as_const(rows)) {
            auto *item = new QTreeWidgetItem(m_lvViews, {row.shownName, row.access, row.status});
            item->setData(0, Qt::UserRole, row.viewID);
            if (row.shared) {
                for (int column = 0; column < 3; ++column)
                    item->setForeground(column, ColourFromNumber(sharedTextColour));
            }
        }
        // The first row is chosen only if nothing was selected before. If view 12 was selected and
        // has since been deleted, selectView(12) matches no row and the list ends up without a
        // selection.
        if (remembered >= 1) {
            selectView(remembered);
        } else if (m_lvViews->topLevelItemCount() > 0) {
            m_lvViews->topLevelItem(0)->setSelected(true);
            m_lvViews->setCurrentItem(m_lvViews->topLevelItem(0));
        }
    }
    // Called by hand because the selection signals above were blocked.
    RefreshButtonStates();
}

// Passes the row count, the selected view or null, and the user to ViewListRules and copies the
// answer to the buttons. The move buttons are not touched here; MoveView makes its own check.
void frmDBViewList::RefreshButtonStates()
{
    TraceProcedure(procRefreshButtonStates);
    const dbView *view = GetSelectedView();
    const bool rowSelected = !m_lvViews->selectedItems().isEmpty();
    const ViewListButtons b = ViewListRules::ButtonStates(parentObjectLoc, m_lvViews->topLevelItemCount(),
                                                          rowSelected ? view : nullptr, currentUser());
    m_cmdCreateNewView->setEnabled(b.createNew);
    m_cmdModifyView->setText(b.modifyCaption);
    m_cmdModifyView->setEnabled(b.modify);
    m_cmdModifyFilters->setEnabled(b.filters);
    m_cmdToggleDefaultState->setText(b.toggleCaption);
    m_cmdToggleDefaultState->setEnabled(b.toggleDefault);
    m_cmdConvertViewType->setText(b.convertCaption);
    m_cmdConvertViewType->setEnabled(b.convert);
    m_cmdDeleteView->setEnabled(b.deleteView);
    // The highlight is a brush stored on the items, so every row is rewritten; otherwise the row
    // selected before would stay coloured.
    for (int i = 0; i < m_lvViews->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_lvViews->topLevelItem(i);
        const QColor back = ListRowFill(item->isSelected(), selectedBackColour, plainBackColour);
        for (int column = 0; column < 3; ++column)
            item->setBackground(column, back);
    }
}

// ---- actions ------------------------------------------------------------------------------

void frmDBViewList::openEditor(int task, int viewID)
{
    // The owner's location and IDs travel with the task so that the editor knows whose view it
    // handles. Nothing is taken from the call's result; callers reload the list instead.
    DialogRegistry::open(QStringLiteral("frmDBViewConfig"), this,
                         {{QStringLiteral("currentTask"), task},
                          {QStringLiteral("modifyViewID"), viewID},
                          {QStringLiteral("parentObjectLoc"), parentObjectLoc},
                          {QStringLiteral("parentTableID"), parentTableID},
                          {QStringLiteral("parentColumnID"), parentColumnID},
                          {QStringLiteral("parentMenuID"), parentMenuID}});
}

void frmDBViewList::CreateNewView()
{
    TraceProcedure(procCreateNewView);
    if (!currentUser().allowPrivateViews)
        return;
    // The private right is enough to get here; NewViewTask picks the task from the user's rights.
    // ID 0 says that there is no existing view to load.
    openEditor(ViewListRules::NewViewTask(currentUser()), 0);
    RefreshViewList();
}

void frmDBViewList::ModifyView()
{
    TraceProcedure(procModifyView);
    dbView *view = GetSelectedView();
    if (!view || !currentUser().allowPrivateViews)
        return;
    // MayChange is not required here, unlike for filters, default, delete and move. ModifyTask
    // chooses the task from the view and the user instead.
    openEditor(ViewListRules::ModifyTask(*view, currentUser()), view->ID);
    RefreshViewList();
}

void frmDBViewList::ModifyFilters()
{
    TraceProcedure(procModifyFilters);
    dbView *view = GetSelectedView();
    if (!view || !ViewListRules::MayChange(*view, currentUser()))
        return;
    view->openFilterSettingsWindow();
    RefreshViewList();
}

void frmDBViewList::ToggleDefaultState()
{
    TraceProcedure(procToggleDefault);
    dbView *view = GetSelectedView();
    if (!view || !ViewListRules::MayChange(*view, currentUser()))
        return;
    // Sends the opposite of the cached flag; the refresh then shows the status as reloaded.
    view->SetDefaultState(!view->isDefault);
    RefreshViewList();
}

void frmDBViewList::ConvertViewType()
{
    TraceProcedure(procConvert);
    dbView *view = GetSelectedView();
    // Converting depends on the public right rather than on MayChange.
    if (!view || !currentUser().allowPublicViews)
        return;
    // ID and type are copied now because the pointer is not used again after the command and the
    // reload; the view is looked up afresh by its ID.
    const int viewID = view->ID;
    const int typeBefore = view->vwType;
    // With no controller installed nothing is converted, the type compares equal below and the
    // default flag stays.
    if (RecordListController *controller = RecordListController::installed())
        controller->PopUpMenu_mnuTvViewConvert(view);
    // A converted view is nobody's default any more; one the user chose not to convert keeps
    // its flag. The views are read again, as the command may have left them.
    currentDatabase().ReloadTableViews();
    dbView *converted = allViewsByID().value(QString::number(viewID));
    if (converted && converted->vwType != typeBefore)
        converted->SetDefaultState(false);
    RefreshViewList();
}

void frmDBViewList::DeleteView()
{
    TraceProcedure(procDelete);
    dbView *view = GetSelectedView();
    if (!view || !ViewListRules::MayChange(*view, currentUser()))
        return;
    // The view pointer is not used after this call, as the view may be gone. A deleted view is
    // then missing from the refreshed list, which leaves no row selected.
    if (RecordListController *controller = RecordListController::installed())
        controller->PopUpMenu_mnuTvViewDelete(view);
    RefreshViewList();
}

void frmDBViewList::MoveView(bool up)
{
    TraceProcedure(up ? procMoveUp : procMoveDown);
    dbView *view = GetSelectedView();
    if (!view || !ViewListRules::MayChange(*view, currentUser()))
        return;
    // The neighbours are taken from the rows as shown, so the list must not be reordered between
    // reading the IDs and this call.
    ViewListRules::MoveView(listedViewIDs(), *view, up);
    RefreshViewList();
}

// Runs only from the Exit button. Closing by the title bar or Escape goes to reject(), so a
// changed check box is not saved that way, while the view commands have already done their work.
void frmDBViewList::ExitList()
{
    TraceProcedure(procExit);
    if (parentObjectLoc == 7 && ViewListRules::AllViewsFiltered(listedViewIDs()))
        ShowOneTimeTip(11, true, false);
    // The same condition under which openDialog loaded the check box. Without it, a box that was
    // never loaded would overwrite the menu's option with false.
    if (currentUser().allowPublicViews && parentObjectLoc == 2) {
        if (dbMenu *menu = GetMenuByID(parentMenuID, false)) {
            menu->optInheritViews = m_chcInheritViews->isChecked();
            menu->UpdatePropertiesOnDB();
        }
    }
    accept();
}

// Updates the viewName column directly, without touching the list, so a caller that wants the new
// name shown must call RefreshViewList. It returns false silently if the table is not found, and
// after a message if the update did not report exactly one row.
bool frmDBViewList::RenameView(int viewID, const QString &newName)
{
    TraceProcedure(procRenameView);
    dbTable *views = systemTableByCode(codeViews);
    if (!views)
        return false;
    sqlQuery q;
    q.insertUpdateSetColumnValByName(QStringLiteral("viewName"), newName, views);
    if (q.sqlUpdateSingleRowByID(views, viewID) != 1) {
        ShowMessageBox(QStringLiteral("Database error, unable to update view name"), 2, 0, QStringLiteral("SQL Error"));
        return false;
    }
    return true;
}
