/*
 * Builds the view editor's window at fixed twip positions and turns clicks into calls on m_lists,
 * the working copy of the view being edited. The constructor creates the controls, then openDialog
 * loads the fields and any stored view. From then on a list command reads the selected row from a
 * widget, lets m_lists change, and refreshLists redraws all three lists from it. The width grid is
 * filled from m_lists when its page opens and hands changed widths back in twips. The database is
 * not written until SaveView passes m_lists to ViewSaving, so Cancel just closes.
 */
#include "designers/views/frmDBViewConfig.h"

#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "data/model/dbRecord.h"
#include "data/query/ViewSaving.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>

namespace {

enum : int {
    procTakeGridWidths = 1067,
    procTabChosen = 1070,
    procSetTaskCaptions = 1087,
    procFillAvailableColumns = 1088,
    procLoadViewDefinition = 1089,
    procLoading = 1091
};

constexpr int captionHeight = 450;
// Height with the title bar included. openDialog takes captionHeight off, because a Qt window size
// covers only the area inside the frame: 5500 - 450 = 5050 twips.
constexpr int formHeight = 5500;
// The name box, the pages and Cancel end here; the window leaves the same margin on the right
// as on the left, so they do not touch its edge.
constexpr int controlsRight = 12555;
// 12555 + 120 = 12675 twips. The tab control starts at 120 and ends at 120 + 12435 = 12555, which
// gives the equal margins. A control moved or widened past controlsRight breaks them.
constexpr int clientWidth = controlsRight + 120;
constexpr qint64 sharedColour = 1065162;
constexpr qint64 personalColour = 14499599;
// The code by which LoadViewDefinition asks systemTableByCode for the table that holds the stored
// view rows.
constexpr int codeViews = 7;

// Takes fractional points because the form header uses 11.25, which an integer point size would
// cut to 11.
QFont arial(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The rectangle is in twips and relative to the parent, so buttons on a tab page count from that
// page's corner. The object name is what button() searches by, so renaming one breaks such
// lookups. The parent owns the button.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &twips)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(TwipsToPixels(twips));
    return button;
}

QListWidget *makeList(QWidget *parent, const char *name, const QRect &twips)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(TwipsToPixels(twips));
    return list;
}

// Captions share the top position 240, just above the lists, which start at 510. Only the left
// edge differs, and the label sizes itself to its text.
void makeCaption(QWidget *parent, const QString &text, int left)
{
    auto *label = ShownText::newLabel(text, parent);
    label->setFont(arial(9));
    label->move(TwipsToPixels(left), TwipsToPixels(240));
    label->adjustSize();
}

// Shown to users who may create public views. It explains private and public views, which the
// other text leaves out, and so openDialog gives it 13 rather than 9 in the tip's size arguments.
const QString tipWithPublicRight = QStringLiteral(
    "Determine the display preferences when records are listed in tabular style.\r\n\r\n"
    "Select the fields and their order you wish to be shown, select one or more fields to be used as sorting criteria. "
    "Click to \"Field Widths\" in order to adjust the width of each field. "
    "You may also modify an existing view and save it as new without changing the old one. \r\n\r\n"
    "Private Views are dedicated views visible to only your user account.\r\n"
    "Public Views are shared views visible to all Quorvel user accounts in your team.\r\n\r\n"
    "It is safe to create/modify/delete views whenever you wish as changes you make here never effect actual data in "
    "your database.");
const QString tipWithoutPublicRight = QStringLiteral(
    "Determine the display preferences when records are listed in tabular style.\r\n\r\n"
    "Select the fields and their order you wish to be shown, select one or more fields to be used as sorting criteria, "
    "adjust the width of each field. "
    "You may also modify an existing view and save it as new without changing the old one. \r\n\r\n"
    "It is safe to create/modify/delete views whenever you wish as changes you make here never effect actual data in "
    "your database.");

} // namespace

// The order matters: openDialog writes into widgets that buildControls creates. The
// application-wide filter lets eventFilter see F1 whichever control of the dialog has the focus.
// Qt drops the filter by itself when the dialog is destroyed.
frmDBViewConfig::frmDBViewConfig(int task, int viewID, int ownerLoc, int tableID, int columnID, int menuID,
                                 QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      currentTask(task), modifyViewID(viewID), parentObjectLoc(ownerLoc), parentTableID(tableID),
      parentColumnID(columnID), parentMenuID(menuID)
{
    setObjectName(QStringLiteral("frmDBViewConfig"));
    setModal(true);
    // The program's dialog font: the design's "MS Sans Serif" has no face of its own here.
    setFont(arial(9));
    buildControls();
    openDialog();
    qApp->installEventFilter(this);
}

// The modal argument is ignored: exec() blocks until the dialog closes, and the editor lives on
// the stack for that time. The result is empty after a save and after a cancel alike, so a caller
// cannot tell them apart from it. With nothing handed over, the editor opens as task 8 for owner
// location 7 with all IDs 0.
DialogRegistry::Values frmDBViewConfig::openFromRegistry(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    const auto number = [&handed](const char *name, int fallback) {
        return DialogRegistry::value<int>(handed, QLatin1String(name), fallback);
    };
    frmDBViewConfig editor(number("currentTask", 8), number("modifyViewID", 0), number("parentObjectLoc", 7),
                           number("parentTableID", 0), number("parentColumnID", 0), number("parentMenuID", 0), owner);
    editor.exec();
    return {};
}

// Searches by object name through all descendants, so buttons on the tab pages are found too. An
// unknown name gives nullptr.
QPushButton *frmDBViewConfig::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void frmDBViewConfig::buildControls()
{
    m_lblFormHeader = ShownText::newLabel(this);
    m_lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    m_lblFormHeader->setFont(arial(11.25, true));
    m_lblFormHeader->move(TwipsToPixels(180), TwipsToPixels(180));

    auto *nameFrame = new QWidget(this);
    nameFrame->setObjectName(QStringLiteral("framViewName"));
    nameFrame->setGeometry(TwipsToPixels(QRect(8640, 480, 3915, 495)));
    auto *nameLabel = ShownText::newLabel(QStringLiteral("View Name:"), nameFrame);
    nameLabel->setFont(arial(9));
    nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nameLabel->setGeometry(TwipsToPixels(QRect(0, 165, 1245, 255)));
    m_txtViewName = new QLineEdit(nameFrame);
    m_txtViewName->setObjectName(QStringLiteral("txtViewName"));
    // The selection length of 99 in eventFilter relies on being larger than this limit.
    m_txtViewName->setMaxLength(50);
    m_txtViewName->setGeometry(TwipsToPixels(QRect(1305, 120, 2550, 345)));

    m_tabStripMain = new QTabWidget(this);
    m_tabStripMain->setObjectName(QStringLiteral("tabStripMain"));
    m_tabStripMain->setGeometry(TwipsToPixels(QRect(120, 720, 12435, 3495)));
    auto *layoutPage = new QWidget;
    layoutPage->setObjectName(QStringLiteral("frameContainer1"));
    auto *widthPage = new QWidget;
    widthPage->setObjectName(QStringLiteral("frameContainer2"));
    m_tabStripMain->addTab(layoutPage, QStringLiteral("Field Layout"));
    m_tabStripMain->addTab(widthPage, QStringLiteral("Field Widths"));

    makeCaption(layoutPage, QStringLiteral("Available Fields:"), 180);
    makeCaption(layoutPage, QStringLiteral("Displayed Fields:"), 4380);
    makeCaption(layoutPage, QStringLiteral("Sorting Criterias:"), 8400);
    m_lstAllColumns = makeList(layoutPage, "lstAllColumns", QRect(180, 510, 2400, 2400));
    // The only list that allows several selected rows. AddToView therefore collects them itself,
    // while the other two lists go through selectedRow.
    m_lstAllColumns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstViewColumns = makeList(layoutPage, "lstViewColumns", QRect(4320, 510, 2400, 2400));
    m_lstSortColumns = makeList(layoutPage, "lstSortColumns", QRect(8400, 510, 2400, 2400));
    auto *addToView = makeButton(layoutPage, "cmdAddToView", QStringLiteral("Add >>"), QRect(2760, 720, 1500, 375));
    auto *removeFromView =
        makeButton(layoutPage, "cmdRemoveFromView", QStringLiteral("<< Remove"), QRect(2760, 1200, 1500, 375));
    auto *addAll = makeButton(layoutPage, "cmdAddAll", QStringLiteral("Add All >>"), QRect(2760, 1860, 1500, 375));
    auto *removeAll = makeButton(layoutPage, "cmdRemoveAll", QStringLiteral("<< Remove All"), QRect(2760, 2340, 1500, 375));
    auto *addToSort = makeButton(layoutPage, "cmdAddToSort", QStringLiteral("Add >>"), QRect(6870, 720, 1395, 375));
    auto *invert = makeButton(layoutPage, "cmdInvertSortDirection", QStringLiteral("Invert"), QRect(10920, 720, 1215, 375));
    auto *removeFromSort = makeButton(layoutPage, "cmdRemoveFromSort", QStringLiteral("Remove"), QRect(10920, 1200, 1215, 375));
    const QIcon up(imgIconStore16px().image(QStringLiteral("uparrow3")));
    const QIcon down(imgIconStore16px().image(QStringLiteral("downarrow3")));
    QPushButton *moves[4];
    const int lefts[2] = {6780, 10860};
    // Pass 0 makes the arrows beside the displayed fields (moves[0] up, moves[1] down), pass 1
    // those beside the sort keys (moves[2] up, moves[3] down). The connections below depend on
    // these positions.
    for (int i = 0; i < 2; ++i) {
        moves[2 * i] = makeButton(layoutPage, i == 0 ? "cmdMoveUp0" : "cmdMoveUp1", QString(), QRect(lefts[i], 2160, 315, 315));
        moves[2 * i + 1] =
            makeButton(layoutPage, i == 0 ? "cmdMoveDown0" : "cmdMoveDown1", QString(), QRect(lefts[i], 2580, 315, 315));
        moves[2 * i]->setIcon(up);
        moves[2 * i + 1]->setIcon(down);
    }

    // The grid starts without columns, as FillWidthGrid adds one for each displayed field. The
    // user drags the header sections, and the single row just shows the resulting widths.
    m_gridDW = new QTableWidget(1, 0, widthPage);
    m_gridDW->setObjectName(QStringLiteral("gridDW"));
    m_gridDW->verticalHeader()->hide();
    m_gridDW->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_gridDW->horizontalHeader()->setMinimumSectionSize(TwipsToPixels(150));
    m_gridDW->setGeometry(TwipsToPixels(QRect(150, 750, 12255 - 300, 1000)));
    auto *help2 = ShownText::newLabel(
        QStringLiteral("Drag and drop field boundaries using your mouse to adjust widths of each field for current view"),
        widthPage);
    help2->setFont(arial(9));
    help2->move(TwipsToPixels(150), TwipsToPixels(750 + 1000 + 500));
    help2->adjustSize();

    // The doubled ampersand shows as one; a single one would be taken as a shortcut mark. The top
    // edge is 5500 - 950 = 4550 twips, so the button ends at 4925 within the 5050 available.
    m_cmdSaveView = makeButton(this, "cmdSaveView", QStringLiteral("Save && Exit"), QRect(9180, formHeight - 950, 1575, 375));
    m_cmdCancelAndExit =
        makeButton(this, "cmdCancelAndExit", QStringLiteral("Cancel"), QRect(10980, formHeight - 950, 1575, 375));
    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_quickTip = new ucQuickTip(this);
    m_quickTip->setObjectName(QStringLiteral("uctQuickTips0"));

    connect(addToView, &QPushButton::clicked, this, &frmDBViewConfig::AddToView);
    // A double-click selects the item first, so AddToView finds it in the selection just as the
    // button does.
    connect(m_lstAllColumns, &QListWidget::itemDoubleClicked, this, &frmDBViewConfig::AddToView);
    connect(removeFromView, &QPushButton::clicked, this, &frmDBViewConfig::RemoveFromView);
    connect(addAll, &QPushButton::clicked, this, &frmDBViewConfig::AddAll);
    connect(removeAll, &QPushButton::clicked, this, &frmDBViewConfig::RemoveAll);
    connect(moves[0], &QPushButton::clicked, this, [this] { MoveDisplayed(true); });
    connect(moves[1], &QPushButton::clicked, this, [this] { MoveDisplayed(false); });
    connect(moves[2], &QPushButton::clicked, this, [this] { MoveSortKey(true); });
    connect(moves[3], &QPushButton::clicked, this, [this] { MoveSortKey(false); });
    connect(addToSort, &QPushButton::clicked, this, &frmDBViewConfig::AddToSort);
    connect(removeFromSort, &QPushButton::clicked, this, &frmDBViewConfig::RemoveFromSort);
    connect(invert, &QPushButton::clicked, this, &frmDBViewConfig::InvertSortDirection);
    connect(m_tabStripMain, &QTabWidget::currentChanged, this, &frmDBViewConfig::pageChosen);
    // Setting column widths in code fires this signal too. Without the m_filling check,
    // TakeGridWidths would run on a half-filled grid, where later columns may still carry the
    // headers and widths of the previous filling, and store those as the user's choice.
    connect(m_gridDW->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_filling)
            TakeGridWidths();
    });
    connect(m_cmdSaveView, &QPushButton::clicked, this, &frmDBViewConfig::SaveView);
    connect(m_cmdCancelAndExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdHelp, &QPushButton::clicked, m_quickTip, &ucQuickTip::ShowTipWindow);
    m_txtViewName->installEventFilter(this);
    m_gridDW->installEventFilter(this);
}

// ---- opening ------------------------------------------------------------------------------

void frmDBViewConfig::openDialog()
{
    TraceProcedure(procLoading);
    setFixedSize(TwipsToPixels(clientWidth), TwipsToPixels(formHeight - captionHeight));
    const bool mayPublic = currentUser().allowPublicViews;
    m_quickTip->setTipData(QStringLiteral("View Configuration"), mayPublic ? tipWithPublicRight : tipWithoutPublicRight,
                           440, mayPublic ? 13 : 9, 0, false, QStringLiteral("viewconfig"), m_cmdHelp);
    AddQuickTipButton(this, m_cmdHelp, true);
    currentDatabase().ReloadTableViews();

    // The name must be in the box before SetTaskCaptions runs, since the header text quotes it
    // from there. Tasks other than 8 and 11 need modifyViewID to name an existing view, because
    // the result of the lookup is used at once.
    switch (currentTask) {
    case 8:
        m_txtViewName->setText(QStringLiteral("New Public View"));
        break;
    case 11:
        m_txtViewName->setText(QStringLiteral("New Private View"));
        break;
    default:
        m_txtViewName->setText(GetViewByID(modifyViewID, true)->vwName);
        break;
    }
    // The colour follows the task: 8 and 9 use sharedColour, while 10, 11 and 12 use
    // personalColour.
    SurfaceColours::paintText(m_lblFormHeader, ColourFromNumber(currentTask == 8 || currentTask == 9 ? sharedColour : personalColour));
    SetTaskCaptions();
    FillAvailableColumns();
    // Also true for tasks 8 and 11 when a source view is given. Its fields, sort keys and widths
    // are then copied in, while the box keeps the "New ..." name set above.
    if (modifyViewID > 0)
        LoadViewDefinition();
    // The steps above changed only m_lists. This call puts the entries into the three widgets,
    // with nothing selected.
    refreshLists(-1, -1, -1);
}

// Owner location 1 takes the table the relationship field refers to, 2 the menu's source table,
// and any other value, such as the default 7, the table with parentTableID. A field or menu that
// is not found gives nullptr, which FillAvailableColumns passes on as it is.
dbTable *frmDBViewConfig::fieldSource() const
{
    switch (parentObjectLoc) {
    case 1:
        if (const dbColumn *field = GetColumnByID(parentColumnID, false))
            return field->xRefTable;
        return nullptr;
    case 2:
        if (const dbMenu *menu = GetMenuByID(parentMenuID, false))
            return menu->SourceTable();
        return nullptr;
    default:
        return GetTableByID(parentTableID, false);
    }
}

QString frmDBViewConfig::GetEnteredViewName() const
{
    return m_txtViewName->text().trimmed();
}

// Reads m_lists and not the grid, so a dragged width counts once TakeGridWidths has stored it.
QString frmDBViewConfig::BuildColumnWidthList() const
{
    return m_lists.colWidthList();
}

// Runs at opening and each time the name box is left, so the header follows the entered name. For
// task 9, a view "Open" and a catalog "Orders", it reads: Public View "Open" of catalog "Orders".
// Prefix and owner are filled in separately, so a "%1" typed into a view name is not replaced by
// the owner's title.
void frmDBViewConfig::SetTaskCaptions()
{
    TraceProcedure(procSetTaskCaptions);
    const QString name = GetEnteredViewName();
    QString caption;
    QString prefix;
    switch (currentTask) {
    case 8:
        caption = QStringLiteral("Create New Public View");
        prefix = QStringLiteral("New Public View for ");
        break;
    case 9:
        caption = QStringLiteral("Modify Public View");
        prefix = QStringLiteral("Public View \"%1\" of ").arg(name);
        break;
    case 10:
        caption = QStringLiteral("Customize System View");
        prefix = QStringLiteral("Customize System View \"%1\" of ").arg(name);
        break;
    case 11:
        caption = QStringLiteral("Create New Private View");
        prefix = QStringLiteral("New Private View for ");
        break;
    // Covers task 12 and any value not listed above.
    default:
        caption = QStringLiteral("Modify Private View");
        prefix = QStringLiteral("Private View \"%1\" of ").arg(name);
        break;
    }
    setWindowTitle(ShownText::title(caption));
    QString owner;
    if (parentObjectLoc == 2) {
        // An owner that cannot be found leaves empty quotes in the header instead of stopping the
        // dialog.
        const dbMenu *menu = GetMenuByID(parentMenuID, false);
        owner = QStringLiteral(" menu \"%1\"").arg(menu ? menu->getTitleName(false) : QString());
    } else if (parentObjectLoc == 1) {
        const dbColumn *field = GetColumnByID(parentColumnID, false);
        owner = QStringLiteral("field \"%1\"").arg(field ? field->getTitleName(false) : QString());
    } else {
        const dbTable *catalog = GetTableByID(parentTableID, false);
        owner = QStringLiteral("catalog \"%1\"").arg(catalog ? catalog->getTitleName(false) : QString());
    }
    // A label shows names as they stand, ampersands included.
    m_lblFormHeader->setText(prefix + owner);
    // The label is in no layout, so it keeps its old size and would cut off a longer name without
    // this.
    m_lblFormHeader->adjustSize();
}

void frmDBViewConfig::FillAvailableColumns()
{
    TraceProcedure(procFillAvailableColumns);
    m_lists.setOfferedFields(ViewEditorLists::OfferedFieldsOf(fieldSource()));
}

// Reads the view's row from the database, not the dbView object that supplied the name. If the
// table or the row is missing, it returns early and m_lists stays as FillAvailableColumns left it,
// with no stored fields, sort keys or widths.
void frmDBViewConfig::LoadViewDefinition()
{
    TraceProcedure(procLoadViewDefinition);
    dbTable *views = systemTableByCode(codeViews);
    if (!views)
        return;
    sqlQuery q;
    q.AddAllSelectableColumns(views);
    const std::unique_ptr<dbRecord> row = q.sqlSelectSingleRowByID(views, modifyViewID);
    if (!row)
        return;
    // A column name absent from the row yields an empty string, so loadStored gets an empty list
    // for it.
    const auto text = [&row](const char *name) { return row->columnValuesByName.value(QLatin1String(name)).toString(); };
    m_lists.loadStored(text("displayColumnList"), text("sortColumnList"), text("colWidthList"));
}

// ---- the lists ----------------------------------------------------------------------------

void frmDBViewConfig::refreshLists(int availableRow, int displayedRow, int sortRow)
{
    // Rows are added in the order of the entries and the widget is not sorted, so a row number is
    // also the entry's position in m_lists. The commands depend on this when they hand widget rows
    // to m_lists.
    const auto fill = [](QListWidget *list, const QList<ViewListEntry> &entries, int current) {
        // Keeps the list from signalling while its rows are cleared and added again.
        const QSignalBlocker blocker(list);
        list->clear();
        for (const ViewListEntry &entry : entries) {
            auto *item = new QListWidgetItem(entry.text, list);
            item->setData(Qt::UserRole, entry.id);
        }
        // Accepts a row that no longer exists: with three entries left, 3 or -1 both end in no
        // selection. Callers can thus pass on a row read before the list became shorter.
        if (current >= 0 && current < list->count()) {
            list->setCurrentRow(current);
            // The commands look at the selection, not the current row, so the item is selected
            // explicitly.
            list->item(current)->setSelected(true);
        } else {
            list->setCurrentRow(-1);
        }
    };
    fill(m_lstAllColumns, m_lists.available(), availableRow);
    fill(m_lstViewColumns, m_lists.displayed(), displayedRow);
    fill(m_lstSortColumns, m_lists.sortKeys(), sortRow);
}

namespace {

// The selected row of a single-selection list; -1 when none is selected.
int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.size() == 1 ? list->row(selected.first()) : -1;
}

} // namespace

// Collects all selected rows before anything changes, since refreshLists deletes the items.
// addToView also gets the selected displayed row, or -1, and sets the rows to select afterwards.
// If it returns false, the lists are not redrawn and the user's selection stays.
void frmDBViewConfig::AddToView()
{
    QList<int> rows;
    for (const QListWidgetItem *item : m_lstAllColumns->selectedItems())
        rows.append(m_lstAllColumns->row(item));
    int availableRow = -1;
    int displayedRow = -1;
    if (m_lists.addToView(rows, selectedRow(m_lstViewColumns), &availableRow, &displayedRow))
        refreshLists(availableRow, displayedRow, selectedRow(m_lstSortColumns));
}

void frmDBViewConfig::RemoveFromView()
{
    const int row = selectedRow(m_lstViewColumns);
    if (row < 0)
        return;
    // removeFromView returns the displayed row to select next. The sort selection is read from the
    // widget, which still shows the old entries until refreshLists clears it.
    const int next = m_lists.removeFromView(row);
    refreshLists(-1, next, selectedRow(m_lstSortColumns));
}

void frmDBViewConfig::AddAll()
{
    m_lists.addAll();
    refreshLists(-1, -1, selectedRow(m_lstSortColumns));
}

void frmDBViewConfig::RemoveAll()
{
    m_lists.removeAll();
    refreshLists(-1, -1, selectedRow(m_lstSortColumns));
}

// Selects the row that moveDisplayed returns and keeps the sort selection. The available list
// loses its selection, as it does in the other commands that pass -1 first.
void frmDBViewConfig::MoveDisplayed(bool up)
{
    const int row = selectedRow(m_lstViewColumns);
    if (row < 0)
        return;
    refreshLists(-1, m_lists.moveDisplayed(row, up), selectedRow(m_lstSortColumns));
}

void frmDBViewConfig::MoveSortKey(bool up)
{
    const int row = selectedRow(m_lstSortColumns);
    if (row < 0)
        return;
    refreshLists(-1, selectedRow(m_lstViewColumns), m_lists.moveSortKey(row, up));
}

// Passes the displayed row on even when it is -1. A negative result means no key was added, and
// nothing is redrawn. Otherwise the new key is selected and the displayed field stays selected.
void frmDBViewConfig::AddToSort()
{
    const int displayed = selectedRow(m_lstViewColumns);
    const int added = m_lists.addToSort(displayed);
    if (added >= 0)
        refreshLists(-1, displayed, added);
}

void frmDBViewConfig::RemoveFromSort()
{
    const int row = selectedRow(m_lstSortColumns);
    if (row < 0)
        return;
    refreshLists(-1, selectedRow(m_lstViewColumns), m_lists.removeFromSort(row));
}

// The key keeps its position, so the same row is selected again and a second click acts on the
// same key. The redraw is needed because the widget holds copies of the entry texts.
void frmDBViewConfig::InvertSortDirection()
{
    const int row = selectedRow(m_lstSortColumns);
    if (row < 0)
        return;
    m_lists.invertSort(row);
    refreshLists(-1, selectedRow(m_lstViewColumns), row);
}

// ---- the width page -----------------------------------------------------------------------

void frmDBViewConfig::pageChosen(int index)
{
    TraceProcedure(procTabChosen);
    // Index 1 is "Field Widths", the second page added in buildControls. The grid is filled anew
    // on each visit, so it follows fields added, removed or moved on the first page. Changing the
    // order of the pages means changing this number.
    if (index == 1)
        FillWidthGrid();
}

void frmDBViewConfig::FillWidthGrid()
{
    // Set before the column count changes and cleared after the last width, so that none of the
    // resize signals in between reaches TakeGridWidths.
    m_filling = true;
    const QList<ViewListEntry> &displayed = m_lists.displayed();
    m_gridDW->setColumnCount(int(displayed.size()));
    for (int i = 0; i < displayed.size(); ++i) {
        auto *header = new QTableWidgetItem(displayed.at(i).text);
        // The header carries the field's ID, by which TakeGridWidths knows whose width a column
        // holds. The grid takes ownership of the item and deletes the one it replaces.
        header->setData(Qt::UserRole, displayed.at(i).id);
        m_gridDW->setHorizontalHeaderItem(i, header);
        m_gridDW->setColumnWidth(i, TwipsToPixels(m_lists.width(displayed.at(i).id)));
    }
    m_filling = false;
}

// Goes through all columns, not just the dragged one, and stores those whose pixel width differs
// from the stored one. At 15 twips a pixel, for instance, a column dragged to 80 pixels is stored
// as 1200, while a stored 1000, which is no whole number of pixels, stays 1000 if untouched.
void frmDBViewConfig::TakeGridWidths()
{
    TraceProcedure(procTakeGridWidths);
    for (int i = 0; i < m_gridDW->columnCount(); ++i) {
        const QTableWidgetItem *header = m_gridDW->horizontalHeaderItem(i);
        // A column without a header item counts as field 0 and is skipped below.
        const int fieldID = header ? header->data(Qt::UserRole).toInt() : 0;
        // A column the user left as it was keeps its width in twips, not the pixels it rounds to.
        if (fieldID > 0 && m_gridDW->columnWidth(i) != TwipsToPixels(m_lists.width(fieldID)))
            m_lists.setWidth(fieldID, m_gridDW->columnWidth(i) * screenTwipsPerPixel);
    }
}

// ---- name, save and events ----------------------------------------------------------------

void frmDBViewConfig::nameBoxLeft()
{
    // The trimmed text goes back into the box first, so that the box, the header and the saved
    // name agree.
    m_txtViewName->setText(m_txtViewName->text().trimmed());
    SetTaskCaptions();
}

void frmDBViewConfig::SaveView()
{
    // The command can run while the name box still has the focus. Its FocusOut has then not come
    // yet, so the trimming and the header update are done here.
    if (m_txtViewName->hasFocus())
        nameBoxLeft();
    ViewSaveRequest request;
    request.currentTask = currentTask;
    request.modifyViewID = modifyViewID;
    request.parentTableID = parentTableID;
    request.parentColumnID = parentColumnID;
    request.parentMenuID = parentMenuID;
    request.name = GetEnteredViewName();
    // Only a pointer is passed, so Save works on the dialog's own lists, which outlive the
    // request.
    request.lists = &m_lists;
    // Only Saved closes the dialog. The other results leave it open with the edits still in
    // m_lists, so the user can correct the name or try again.
    switch (ViewSaving::Save(request)) {
    case ViewSaving::Saved:
        accept();
        break;
    case ViewSaving::BlankName:
        m_txtViewName->setFocus();
        break;
    case ViewSaving::DuplicateName:
        // Selecting before focusing matters: eventFilter leaves an existing selection alone when
        // the box gains the focus. With the whole name selected, typing replaces it.
        m_txtViewName->setSelection(0, int(m_txtViewName->text().size()));
        m_txtViewName->setFocus();
        break;
    case ViewSaving::Failed:
        break;
    }
}

bool frmDBViewConfig::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtViewName && event->type() == QEvent::FocusIn && !m_txtViewName->hasSelectedText()) {
        // Queued so that it runs after the current event. When a mouse click gives the focus, the
        // press that follows would set the cursor and undo a selection made at once. The 99
        // exceeds the box's limit of 50 characters, so the whole name is selected.
        QMetaObject::invokeMethod(m_txtViewName, [this] { m_txtViewName->setSelection(0, 99); }, Qt::QueuedConnection);
    } else if (watched == m_txtViewName && event->type() == QEvent::FocusOut) {
        nameBoxLeft();
    } else if (watched == m_gridDW && event->type() == QEvent::FocusOut) {
        // Takes up the widths once more when the grid loses the focus. Columns that have not
        // changed since the last resize signal are left alone.
        TakeGridWidths();
    } else if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The filter sees events of the whole application, so F1 counts only for widgets of this
        // window. Releases repeated while the key is held down are ignored.
        if (widget && widget->window() == this && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            m_quickTip->ShowTipWindow();
    }
    // No branch returns true itself, so the watched widgets still get their focus and key events
    // for their own handling.
    return QDialog::eventFilter(watched, event);
}
