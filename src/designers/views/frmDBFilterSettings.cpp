/*
 * Lets the user edit a view's filter as a tree of logical containers and conditions, and writes it
 * back through the view. m_tree holds the structure, while m_rows and m_lines hold one row widget
 * and one connector line per item, keyed by the same item index. A command changes the tree first,
 * then brings the widgets into step with applyRenumbering or syncRowsWithTree, and then lays out
 * the rows and refreshes the buttons where needed. The selection is an item index, with 0 for
 * none. The first activation fills the tree from the stored filter, and SaveFilterTree turns tree
 * and rows back into dbFilter objects.
 */
#include "designers/views/frmDBFilterSettings.h"

#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/OneTimeTip.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/model/LoadReport.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "designers/views/ucFilterItem.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "system/ShellServices.h"
#include "ui/ManagementDialogParts.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"
#include "ui/ucScroller.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <memory>

namespace {

// Procedure numbers for TraceProcedure and the load report. Revert passes its number negated when
// it reports a failure.
enum : int {
    procInvert = 651,
    procInsertOperator = 652,
    procInsertCondition = 653,
    procCleanUp = 654,
    procDelete = 655,
    procSave = 656,
    procRevert = 657,
    procLoadFilterTree = 663,
    procSaveFilterTree = 664,
    procRelayout = 667,
    procRowFocused = 672,
    procRefreshTreeButtons = 674,
    procResize = 675,
    procResetFilterPanel = 676,
    procActivation = 677,
    procLoading = 678
};

// The window's frame (the sizes of the layout are those of the whole window), in twips.
constexpr int frameWidth = 120;
// Subtracted from a whole-window height to get the client height Qt expects: the opening height
// 6495 becomes 6495 - 450 = 6045 twips. resizeEvent adds it back.
constexpr int captionHeight = 450;
// At this width resizeEvent puts Revert at about 12500 - 1395 - 260 - 1515 - 100 - 1035 - 100 =
// 8095 twips, still clear of Delete, which ends at 6300 + 915 = 7215. Check that sum before
// narrowing the window or widening a button.
constexpr int minWidth = 12500;
constexpr int minHeight = 5000;
constexpr qint64 sharedColour = 1065162;
constexpr qint64 personalColour = 14499599;
constexpr qint64 connectorColour = 0x800000;
const QString helpKey = QStringLiteral("filtersettings");

// Makes a button for the command row; left and width are twips, and top and height are the same
// for the whole row. For Revert, Save and Cancel the left given here is only a start, since
// resizeEvent moves them to follow the right edge. The parent owns the button.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int left, int width)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(TwipsToPixels(QRect(left, 840, width, 375)));
    return button;
}

} // namespace

frmDBFilterSettings::frmDBFilterSettings(dbView *view, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), targetView(view)
{
    TraceProcedure(procLoading);
    setObjectName(QStringLiteral("frmDBFilterSettings"));
    setModal(true);
    setWindowTitle(QStringLiteral("Filter Settings"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    setFont(font);
    // The controls must exist before the window gets its size, because resizeEvent uses the
    // scroller, buttons, tip and status bar without checking for null.
    buildControls();
    setMinimumSize(TwipsToPixels(minWidth - frameWidth), TwipsToPixels(minHeight - captionHeight));
    resize(TwipsToPixels(14490 - frameWidth), TwipsToPixels(6495 - captionHeight));

    m_quickTip->setTipData(
        QStringLiteral("Filter Settings"),
        QStringLiteral("Create/Modify a custom filter attached to the current view. \r\n\r\n"
                       "When you create a filter, the listed records for this view are filtered out depending on the "
                       "ruleset you have defined here.\r\n\r\n"
                       "For example, you may create a new view with an attached filter for the \"contacts\" catalog "
                       "which lists only man aged 30-45, \r\n"
                       "and another one which lists people from all ages and sexes together."),
        350, 9, 0, false, helpKey, m_cmdHelp);
    m_scroller->setBackgroundColor(ColourNumber(palette().color(QPalette::Window)));
    m_scroller->InitScroller(0, 150, 0, 0);
    AddQuickTipButton(this, m_cmdHelp, true);
    // A label shows an ampersand as it stands.
    const QString name = targetView ? targetView->getTitleName(false) : QString();
    m_lblFormHeader->setText(QStringLiteral("Filter Settings for View \"%1\"").arg(name));
    // Without a view the title shows an empty name and the personal colour.
    SurfaceColours::paintText(m_lblFormHeader,
                              ColourFromNumber(targetView && targetView->vwType == 0 ? sharedColour : personalColour));
    // Runs after the text and font are set, as the label's size depends on both.
    m_lblFormHeader->adjustSize();
    ConnectQuickTip(this, m_cmdHelp, m_quickTip);
}

frmDBFilterSettings::~frmDBFilterSettings() = default;

void frmDBFilterSettings::buildControls()
{
    m_lblFormHeader = ShownText::newLabel(this);
    m_lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    QFont header(QStringLiteral("Arial"));
    header.setPointSizeF(11.25);
    header.setBold(true);
    m_lblFormHeader->setFont(header);
    m_lblFormHeader->move(TwipsToPixels(180), TwipsToPixels(240));

    m_cmdInsertOperator = makeButton(this, "cmdInsertOperator", QStringLiteral("Insert Operator"), 180, 1695);
    m_cmdInsertCondition = makeButton(this, "cmdInsertCondition", QStringLiteral("Insert Filter Item"), 1980, 1635);
    m_cmdSimplify = makeButton(this, "cmdSimplify", QStringLiteral("Clean Up"), 4200, 975);
    m_cmdInvertOperators = makeButton(this, "cmdInvertOperators", QStringLiteral("Invert !"), 5280, 915);
    m_cmdDeleteBranch = makeButton(this, "cmdDeleteBranch", QStringLiteral("Delete"), 6300, 915);
    m_cmdRevert = makeButton(this, "cmdRevert", QStringLiteral("Revert!"), 10140, 1035);
    m_cmdSave = makeButton(this, "cmdSave", QStringLiteral("Save && Close"), 11280, 1515);
    m_cmdCancel = makeButton(this, "cmdCancel", QStringLiteral("Cancel && Exit"), 12900, 1395);
    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdHelp->setToolTip(QStringLiteral("Help"));
    m_cmdHelp->setGeometry(TwipsToPixels(QRect(13860, 0, 615, 555)));
    m_quickTip = new ucQuickTip(this);
    m_quickTip->setObjectName(QStringLiteral("uctQuickTips0"));
    m_scroller = new ucScroller(this);
    m_scroller->setObjectName(QStringLiteral("uctScroller"));
    m_stsBar = new QStatusBar(this);
    m_stsBar->setObjectName(QStringLiteral("stsBar"));
    m_stsBar->setSizeGripEnabled(false);

    connect(m_cmdInsertCondition, &QPushButton::clicked, this, &frmDBFilterSettings::InsertFilterItem);
    connect(m_cmdInsertOperator, &QPushButton::clicked, this, &frmDBFilterSettings::InsertOperator);
    connect(m_cmdInvertOperators, &QPushButton::clicked, this, &frmDBFilterSettings::InvertOperators);
    connect(m_cmdDeleteBranch, &QPushButton::clicked, this, &frmDBFilterSettings::DeleteBranch);
    connect(m_cmdSimplify, &QPushButton::clicked, this, &frmDBFilterSettings::CleanUp);
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { SaveAndClose(); });
    connect(m_cmdRevert, &QPushButton::clicked, this, &frmDBFilterSettings::Revert);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Finds a button by the object name given in buildControls, such as "cmdSave"; an unknown name
// gives null.
QPushButton *frmDBFilterSettings::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

// Runs the editor modally and returns only once it is closed. The result is empty in both cases,
// so a caller can't tell from it whether the filter was saved; without a view no dialog opens.
DialogRegistry::Values frmDBFilterSettings::openFromRegistry(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    dbView *view = DialogRegistry::value<dbView *>(handed, QStringLiteral("targetView"), nullptr);
    if (!view)
        return {};
    frmDBFilterSettings editor(view, owner);
    editor.exec();
    return {};
}

// ---- opening ------------------------------------------------------------------------------

void frmDBFilterSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    firstActivation();
}

void frmDBFilterSettings::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Showing the window and activating it both lead to firstActivation, in whichever order they
    // arrive; m_treeLoaded makes sure that the tree is filled once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        firstActivation();
}

// Finds the table whose columns the rows work on, depending on where the view sits: the table a
// column refers to, a menu's source table, or otherwise the host table. It stays null when the
// view, column or menu isn't found.
void frmDBFilterSettings::findFilterTable()
{
    m_filterTable = nullptr;
    if (!targetView)
        return;
    switch (targetView->vwObjectLoc()) {
    case 1:
        if (const dbColumn *field = GetColumnByID(targetView->xColumnID, false))
            m_filterTable = field->xRefTable;
        break;
    case 2:
        if (const dbMenu *menu = GetMenuByID(targetView->menuID, false))
            m_filterTable = menu->SourceTable();
        break;
    default:
        m_filterTable = GetTableByID(targetView->hostTableID, false);
        break;
    }
}

void frmDBFilterSettings::firstActivation()
{
    TraceProcedure(procActivation);
    // Runs before the check below, so later activations look the table up again. Rows already
    // built keep the table they got in loadItem.
    findFilterTable();
    if (m_treeLoaded)
        return;
    // Set before the rows are built, so that an activation arriving meanwhile stops at the check
    // above and doesn't build them twice.
    m_treeLoaded = true;
    resetFilterPanel();
    if (targetView && !targetView->vwFiltersByID.isEmpty()) {
        PushPopMousePointer(13);
        LoadFilterTree();
        PushPopMousePointer(-1);
    } else {
        // A view without a filter opens with one blank condition instead of an empty panel.
        InsertFilterItem();
    }
    m_scroller->UpdateObjectLocations();
    RefreshTreeButtons();
}

// ---- rows ---------------------------------------------------------------------------------

ucFilterItem *frmDBFilterSettings::loadItem(const FilterTreeNode &node)
{
    // Builds the connector line and the row widget for one tree node and files both under its
    // index. Both stay hidden until RelayoutFilterTree has placed them. Callers run
    // initializeFilterItem afterwards, once the tables and the view are set here.
    auto *line = new QFrame(m_scroller);
    line->setObjectName(QStringLiteral("framLine%1").arg(node.itemIndex));
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, ColourFromNumber(connectorColour));
    line->setPalette(linePalette);
    line->hide();
    m_lines.insert(node.itemIndex, line);

    auto *row = new ucFilterItem(m_scroller);
    row->setObjectName(QStringLiteral("uctFilter%1").arg(node.itemIndex));
    row->itemIndex = qint16(node.itemIndex);
    row->parentItemIndex = qint16(node.parentIndex);
    row->isLogicalContainer = node.isContainer;
    row->targetTable = m_filterTable;
    row->hostTable = targetView ? GetTableByID(targetView->hostTableID, true) : nullptr;
    row->targetView = targetView;
    row->setLogicVal(node.logic);
    row->hide();
    connect(row, &ucFilterItem::focusEntered, this, &frmDBFilterSettings::rowFocused);
    m_rows.insert(node.itemIndex, row);
    return row;
}

// Takes the row and its line out of the maps at once but leaves their deletion to the event loop,
// so a widget still handling an event isn't destroyed under it. An index without widgets does
// nothing.
void frmDBFilterSettings::unloadItem(int itemIndex)
{
    if (ucFilterItem *row = m_rows.take(itemIndex)) {
        row->hide();
        row->deleteLater();
    }
    if (QFrame *line = m_lines.take(itemIndex)) {
        line->hide();
        line->deleteLater();
    }
}

void frmDBFilterSettings::resetFilterPanel()
{
    TraceProcedure(procResetFilterPanel);
    // keys() returns a copy, so unloadItem can remove entries from m_rows during the loop.
    for (int index : m_rows.keys())
        unloadItem(index);
    m_tree.reset();
    m_selectedItemIndex = 0;
}

// Moves the widgets to the new numbers the tree gave its items; moved maps old index to new, and
// an index not in it keeps its number. It must run before a new row is added, since the new item
// may take a number that an old row still holds.
void frmDBFilterSettings::applyRenumbering(const QHash<int, int> &moved)
{
    if (moved.isEmpty())
        return;
    // Filled as fresh maps because numbers can overlap: with 3 to 4 and 4 to 5, moving row 3 in
    // place would overwrite row 4 before it had moved.
    QMap<int, ucFilterItem *> rows;
    QMap<int, QFrame *> lines;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        const int now = moved.value(it.key(), it.key());
        rows.insert(now, it.value());
        lines.insert(now, m_lines.value(it.key()));
    }
    m_rows = rows;
    m_lines = lines;
    m_selectedItemIndex = moved.value(m_selectedItemIndex, 0);
    // Has to wait until the keys are the new ones; with the old keys it would compare rows with
    // the wrong nodes.
    syncRowsWithTree();
}

// The rows follow the tree: each row's numbers and logic, and no row for a removed item.
void frmDBFilterSettings::syncRowsWithTree()
{
    for (int index : m_rows.keys()) {
        if (!m_tree.contains(index)) {
            unloadItem(index);
            continue;
        }
        const FilterTreeNode node = m_tree.node(index);
        ucFilterItem *row = m_rows.value(index);
        row->itemIndex = qint16(node.itemIndex);
        row->parentItemIndex = qint16(node.parentIndex);
        // Only containers take their logic from the tree, and only when it differs. A condition
        // row keeps the value it has.
        if (node.isContainer && row->logicVal() != node.logic)
            row->setLogicVal(node.logic);
    }
}

// For use after a clean-up, which may remove the selected item; a stale index would otherwise
// reach the button rules and the next insert.
void frmDBFilterSettings::forgetRemovedSelection()
{
    if (m_selectedItemIndex != 0 && !m_tree.contains(m_selectedItemIndex))
        m_selectedItemIndex = 0;
}

// Rebuilds the panel from the view's stored filter: the items become plain nodes, the tree
// arranges them, and each node it accepts gets a row. Edits not yet saved are lost, as the panel
// is emptied first.
void frmDBFilterSettings::LoadFilterTree()
{
    TraceProcedure(procLoadFilterTree);
    resetFilterPanel();
    if (!targetView)
        return;
    QList<FilterTreeNode> stored;
    QHash<int, const dbFilter *> items;
    for (const dbFilter *item : targetView->vwFiltersByID) {
        if (!item)
            continue;
        stored.append({item->itemIndex, item->parentIndex, item->isLogicOperator, item->logicType});
        // With a duplicate index the first item supplies the row's content, though both nodes are
        // handed to the tree.
        if (!items.contains(item->itemIndex))
            items.insert(item->itemIndex, item);
    }
    // Items the tree can't reach are reported and get no row, and the rest still loads.
    // SaveFilterTree works from the tree's nodes, so a later save doesn't include them.
    const QList<int> leftOut = m_tree.load(stored);
    if (!leftOut.isEmpty()) {
        LoadReport report(QStringLiteral("Filter items of the view %1 left out of the tree:").arg(targetView->ID));
        for (int index : leftOut)
            report.add(QStringLiteral("Item %1 is not reached from the first root item.").arg(index));
        report.report(procLoadFilterTree, __LINE__);
    }
    for (const FilterTreeNode &node : m_tree.nodes()) {
        ucFilterItem *row = loadItem(node);
        row->initializeFilterItem();
        // Containers hold no column or comparison, so only conditions are filled from their stored
        // item, after the row has been initialised.
        if (!node.isContainer)
            row->setFilterContent(items.value(node.itemIndex));
        row->raise();
    }
    RelayoutFilterTree();
}

// Asks the tree for every position at the scroller's current width, converts twips to pixels and
// shows the rows. It is also what makes a new row visible, so each method that calls loadItem has
// to get here afterwards.
void frmDBFilterSettings::RelayoutFilterTree()
{
    TraceProcedure(procRelayout);
    const QHash<int, FilterTreePlacement> placements = m_tree.layout(m_scroller->ClientWidth());
    for (auto it = placements.cbegin(); it != placements.cend(); ++it) {
        ucFilterItem *row = m_rows.value(it.key());
        QFrame *line = m_lines.value(it.key());
        if (!row || !line)
            continue;
        const FilterTreePlacement &p = it.value();
        // A container is as tall as the tree worked out for it, while a condition has the fixed
        // row height. The limit of 15 twips keeps either side from becoming zero or negative.
        const int height = row->isLogicalContainer ? p.height : FilterTreeRules::rowHeight;
        row->setGeometry(TwipsToPixels(QRect(p.left, p.top, std::max(p.width, 15), std::max(height, 15))));
        // Tag keeps the top in twips as the layout gave it, before it is rounded to pixels.
        row->setProperty("Tag", QString::number(p.top));
        line->setGeometry(TwipsToPixels(QRect(p.lineLeft, p.lineTop, p.lineWidth, p.lineHeight)));
        line->setProperty("Tag", QString::number(p.lineTop));
        line->setVisible(p.lineVisible);
        row->show();
        row->raise();
    }
    m_scroller->UpdateObjectLocations();
}

// Call this after any change to the tree or the selection, as it sets both the enabled buttons and
// the row highlight.
void frmDBFilterSettings::RefreshTreeButtons()
{
    TraceProcedure(procRefreshTreeButtons);
    // The last state of the invert button goes in and the new one is kept below, so the answer can
    // depend on the state before it.
    const FilterTreeButtons b = m_tree.buttons(m_selectedItemIndex, m_invertEnabled);
    m_cmdInsertOperator->setEnabled(b.insertOperator);
    m_cmdInsertCondition->setEnabled(b.insertCondition);
    m_cmdInvertOperators->setEnabled(b.invert);
    m_cmdDeleteBranch->setEnabled(b.deleteBranch);
    m_invertEnabled = b.invert;
    // The selected row shows as the row in use, wherever the keyboard focus is.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setFocusColour(it.key() == m_selectedItemIndex);
}

void frmDBFilterSettings::rowFocused(ucFilterItem *row)
{
    TraceProcedure(procRowFocused);
    // Looks the row up by its pointer. A row already unloaded may still send a focus signal before
    // it is deleted; it is no longer in the map, gives 0 and is ignored.
    const int index = m_rows.key(row, 0);
    if (index == 0)
        return;
    m_selectedItemIndex = index;
    RefreshTreeButtons();
}

void frmDBFilterSettings::SelectItem(int itemIndex)
{
    ucFilterItem *row = m_rows.value(itemIndex);
    if (!row)
        return;
    row->setFocus(Qt::MouseFocusReason);
    // Called directly as well, because setFocus brings no focus event while the window is inactive
    // or when the row already has the focus.
    rowFocused(row);
}

// ---- commands -----------------------------------------------------------------------------

void frmDBFilterSettings::InsertFilterItem()
{
    // Adds a blank condition below the selected item, or passes parent 0 when nothing valid is
    // selected. The tree decides the place and number and returns 0 if it adds nothing.
    TraceProcedure(procInsertCondition);
    QHash<int, int> moved;
    const int parent = m_tree.contains(m_selectedItemIndex) ? m_selectedItemIndex : 0;
    const int index = m_tree.insertCondition(parent, &moved);
    // If the new item takes number 3 and the old 3 becomes 4, loadItem would replace the old row's
    // entry in m_rows unless that row had moved first.
    applyRenumbering(moved);
    if (index == 0)
        return;
    ucFilterItem *row = loadItem(m_tree.node(index));
    row->initializeFilterItem();
    RelayoutFilterTree();
    m_selectedItemIndex = index;
    row->raise();
    // Comes after RelayoutFilterTree because a hidden widget can't take the focus. The index is
    // already stored, so the focus signal finds the right selection.
    row->setFocus(Qt::OtherFocusReason);
    RefreshTreeButtons();
    m_scroller->UpdateObjectLocations();
}

// Adds a container and then a blank condition through InsertFilterItem, so that the user has
// something to fill in at once.
void frmDBFilterSettings::InsertOperator()
{
    TraceProcedure(procInsertOperator);
    QHash<int, int> moved;
    const int index = m_tree.insertOperator(m_selectedItemIndex, &moved);
    applyRenumbering(moved);
    if (index == 0)
        return;
    ucFilterItem *container = loadItem(m_tree.node(index));
    container->initializeFilterItem();
    // Existing items may have a new parent even when no number changed, and in that case
    // applyRenumbering returned without updating the rows.
    syncRowsWithTree();
    RelayoutFilterTree();
    // InsertFilterItem reads the selection as its parent, so the new container must be selected
    // before the call.
    m_selectedItemIndex = index;
    container->raise();
    InsertFilterItem();
}

// Inverts the logic in the tree and copies it to the container rows. Nothing moves, so no layout
// is needed; the focus goes back to the selected row because the click may have taken it.
void frmDBFilterSettings::InvertOperators()
{
    TraceProcedure(procInvert);
    m_tree.invert();
    syncRowsWithTree();
    if (ucFilterItem *row = m_rows.value(m_selectedItemIndex))
        row->setFocus(Qt::OtherFocusReason);
}

// Removes the selected item in the tree first; syncRowsWithTree then unloads the row and line of
// each item that is gone, so the widgets of a whole branch needn't be traced here.
void frmDBFilterSettings::DeleteBranch()
{
    TraceProcedure(procDelete);
    if (!m_tree.contains(m_selectedItemIndex))
        return;
    m_tree.deleteBranch(m_selectedItemIndex);
    syncRowsWithTree();
    m_selectedItemIndex = 0;
    if (m_tree.isEmpty())
        resetFilterPanel();
    RelayoutFilterTree();
    RefreshTreeButtons();
}

// Lets the tree simplify itself, then drops the rows it no longer holds. The selection survives if
// its item does.
void frmDBFilterSettings::CleanUp()
{
    TraceProcedure(procCleanUp);
    m_tree.cleanUp();
    syncRowsWithTree();
    forgetRemovedSelection();
    RelayoutFilterTree();
    RefreshTreeButtons();
}

// Cleans up the tree, checks the conditions and writes them as one set. It returns 0 without a
// view or with an incomplete condition, and otherwise the result of WriteFilterSet, where
// SaveAndClose takes 1 as success. The clean-up stays visible in the panel even if the save then
// fails.
int frmDBFilterSettings::SaveFilterTree()
{
    TraceProcedure(procSaveFilterTree);
    m_tree.cleanUpForSave();
    syncRowsWithTree();
    forgetRemovedSelection();
    RelayoutFilterTree();
    RefreshTreeButtons();
    if (!targetView)
        return 0;

    // These pointers own the items until the method returns; the list handed to WriteFilterSet
    // holds plain pointers, valid only that long.
    std::vector<std::unique_ptr<dbFilter>> items;
    for (const FilterTreeNode &node : m_tree.nodes()) {
        ucFilterItem *row = m_rows.value(node.itemIndex);
        if (!row)
            continue;
        auto item = std::make_unique<dbFilter>();
        item->itemIndex = qint16(node.itemIndex);
        item->parentIndex = qint16(node.parentIndex);
        item->viewID = targetView->ID;
        item->isLogicOperator = node.isContainer;
        item->logicType = row->logicVal();
        if (!node.isContainer) {
            int ids[4] = {0, 0, 0, 0};
            // One incomplete condition stops the save before anything is written, and its row is
            // selected so that the user sees which one.
            if (!row->getFilterContent(ids[0], ids[1], ids[2], ids[3], item->compType, item->compValue)) {
                ShowMessageBox(QStringLiteral("Please complete or remove invalid filter items!"), 2, 0,
                               QStringLiteral("Warning"));
                row->setFocus(Qt::OtherFocusReason);
                m_selectedItemIndex = node.itemIndex;
                RefreshTreeButtons();
                return 0;
            }
            // Pairs each ID with its column field, so ids of 12, 40, 0, 0 fill targetColumn1 and
            // targetColumn2 and leave the other two null.
            dbColumn **path[] = {&item->targetColumn1, &item->targetColumn2, &item->targetColumn3, &item->targetColumn4};
            for (int k = 0; k < 4; ++k)
                *path[k] = ids[k] > 0 ? GetColumnByID(ids[k], false) : nullptr;
        }
        items.push_back(std::move(item));
    }
    QList<dbFilter *> set;
    for (const auto &item : items)
        set.append(item.get());
    const int result = targetView->WriteFilterSet(set);
    // After -3 the view keeps the filters it has in memory; any other result reloads them from the
    // database.
    if (result != -3)
        targetView->ReloadFilterCollectionFromDB();
    else
        ShowMessageBox(QStringLiteral("Database error, could not save filter definitions"), 2, 0,
                       QStringLiteral("SQL Error"));
    return result;
}

// Closes the dialog only when the save returned 1. Any other result leaves it open with the rows
// in place, so the user can correct them and try again.
int frmDBFilterSettings::SaveAndClose()
{
    TraceProcedure(procSave);
    const int result = SaveFilterTree();
    if (result != 1)
        return result;
    // A computed field anywhere in a chain filters by its cached results.
    bool computed = false;
    for (ucFilterItem *row : std::as_const(m_rows)) {
        if (row->isLogicalContainer)
            continue;
        for (int level = 1; level <= 4 && !computed; ++level) {
            // The visibility test comes first, so a hidden list isn't asked for its selected
            // column.
            if (!row->columnList(level)->isHidden() && row->selectedColumn(level)->dataType == 16)
                computed = true;
        }
    }
    if (computed)
        ShowOneTimeTip(2, true, false);
    accept();
    return result;
}

// Drops all edits after a confirmation whose default is Cancel, then reloads the views and
// rebuilds the panel from the stored filter. Each way out after the busy pointer is set has to
// restore it.
void frmDBFilterSettings::Revert()
{
    TraceProcedure(procRevert);
    PromptRequest request;
    request.kind = PromptKind::PlatformMessageBox;
    request.message = QStringLiteral("Discard all changes and revert to the saved version?");
    request.title = QStringLiteral("Revert to saved version");
    request.msgType = 1;
    request.buttonSet = 1;
    request.defaultButton = ibrCancel;
    if (promptInterface().ask(request).result != ibrOk)
        return;
    PushPopMousePointer(13);
    // The ID is noted before the reload, because the view is looked up again by it afterwards
    // instead of going on with the old pointer.
    const int viewID = targetView ? targetView->ID : 0;
    currentDatabase().ReloadTableViews();
    dbView *fresh = allViewsByID().value(QString::number(viewID));
    if (!fresh) {
        PushPopMousePointer(-1);
        TraceProcedure(-procRevert, 91, __LINE__, QStringLiteral("The view %1 is no longer stored").arg(viewID));
        return;
    }
    targetView = fresh;
    // Must come before LoadFilterTree, since loadItem hands m_filterTable to each row it builds.
    findFilterTable();
    LoadFilterTree();
    RefreshTreeButtons();
    PushPopMousePointer(-1);
}

// ---- window -------------------------------------------------------------------------------

void frmDBFilterSettings::resizeEvent(QResizeEvent *event)
{
    TraceProcedure(procResize);
    QDialog::resizeEvent(event);
    // Back to whole-window twips, the measure the layout numbers are written in.
    const int W = width() * screenTwipsPerPixel + frameWidth;
    const int H = height() * screenTwipsPerPixel + captionHeight;
    m_scroller->setGeometry(TwipsToPixels(QRect(120, 1380, W - 360, H - 2200)));
    // The buttons are placed from the right edge leftwards, each from the one before. At the
    // opening width of 14490, Cancel lands at 14490 - 1395 - 260 = 12835, Save at 12835 - 1515 -
    // 100 = 11220 and Revert at 11220 - 1035 - 100 = 10085, give or take pixel rounding.
    const int cancelLeft = W - m_cmdCancel->width() * screenTwipsPerPixel - 260;
    m_cmdCancel->move(TwipsToPixels(cancelLeft), m_cmdCancel->y());
    const int saveLeft = cancelLeft - m_cmdSave->width() * screenTwipsPerPixel - 100;
    m_cmdSave->move(TwipsToPixels(saveLeft), m_cmdSave->y());
    m_cmdRevert->move(TwipsToPixels(saveLeft - m_cmdRevert->width() * screenTwipsPerPixel - 100), m_cmdRevert->y());
    const int helpLeft = W - m_cmdHelp->width() * screenTwipsPerPixel - 150 - frameWidth;
    m_cmdHelp->move(TwipsToPixels(helpLeft), m_cmdHelp->y());
    // Puts the tip four fifths of the way down the help button, in twips, so it has to follow each
    // time the button moves.
    m_quickTip->SetTipPosition(helpLeft, m_cmdHelp->y() * screenTwipsPerPixel + 0.8 * m_cmdHelp->height() * screenTwipsPerPixel, 6);
    m_stsBar->setGeometry(0, height() - TwipsToPixels(315), width(), TwipsToPixels(315));
}
