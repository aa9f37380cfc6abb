/*
 * Runs the modal window that lists one catalog's fields and lets the user rename, edit, create or
 * delete them, or open their views. The window keeps the catalog's identifier and each row its
 * field's identifier, and both are looked up again when an action needs the object. Renaming,
 * editing, creating and deleting end by reloading the database objects and calling
 * RefreshColumnList. That rebuilds the rows through ColumnListRules, restores sort, selection and
 * scroll position, and then sets the buttons. The identifier of the last field created goes back
 * to the opener in retNewFieldID.
 */
#include "designers/catalogs/frmDBColumnList.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "designers/fields/frmDBColumnProperties.h"
#include "designers/views/frmDBViewList.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/CollatedTreeItem.h"
#include "ui/ListSelection.h"
#include "ui/ListWindowParts.h"
#include "ui/ManagementDialogParts.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// Numbers handed to TraceProcedure, a different one for each procedure that reports itself.
enum : int {
    procRename = 462,
    procCreate = 463,
    procCount = 464,
    procProperties = 465,
    procFormView = 466,
    procShowSystem = 467,
    procHeaderClick = 468,
    procItemClick = 469,
    procDoubleClick = 470,
    procDrop = 476,
    procRefreshList = 477,
    procRefreshButtons = 478
};

// Sizes and positions are in twips and pass through LayoutPixels. The button column runs from 6720
// to 8655, so it fits within this width.
constexpr int clientWidth = 8790;
constexpr int clientHeight = 5190;
constexpr int taskCreateField = 4;
constexpr int taskModifyField = 6;
constexpr int fieldNameCharacters = 25;

// The object name is what button() searches for and what ColumnListRules::ButtonStates uses as its
// key. A name that differs between the two would leave the button's enabled state unmanaged. The
// parent owns the button.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int top)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(LayoutPixels(parent, QRect(6720, top, 1935, 375)));
    return button;
}

} // namespace

// Keeps only the catalog's identifier, so no catalog pointer is held across a
// ReloadDatabaseObjects call. A null table becomes 0, which leaves the list empty.
frmDBColumnList::frmDBColumnList(const dbTable *table, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_tableID(table ? table->ID : 0)
{
    setObjectName(QStringLiteral("frmDBColumnList"));
    setModal(true);
    setWindowTitle(QStringLiteral("Fields"));
    setFixedSize(LayoutPixels(this, clientWidth), LayoutPixels(this, clientHeight));
    // The controls must exist before loadDialog, which writes to the header, the tip and the list
    // and sets the buttons.
    buildControls();
    loadDialog();
    ConnectQuickTip(this, m_cmdHelp, m_quickTip);
}

// Opens the window modally from named values and returns once it is closed. The position is
// applied only when both Left and Top are handed over, and both are in twips. The dialog lives on
// the stack, so its result is read before it goes out of scope.
DialogRegistry::Values frmDBColumnList::openFromRegistry(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    const dbTable *table = DialogRegistry::value<dbTable *>(handed, QStringLiteral("targetTable"));
    frmDBColumnList list(table, owner);
    if (handed.contains(QStringLiteral("Left")) && handed.contains(QStringLiteral("Top")))
        list.move(TwipsToPixels(DialogRegistry::value<int>(handed, QStringLiteral("Left"))),
                  TwipsToPixels(DialogRegistry::value<int>(handed, QStringLiteral("Top"))));
    list.exec();
    return {{QStringLiteral("retNewFieldID"), list.retNewFieldID}};
}

dbTable *frmDBColumnList::targetTable() const
{
    // Looked up afresh on each call, so the answer follows the cache after a reload. A window
    // opened without a catalog gets null.
    return m_tableID > 0 ? GetTableByID(m_tableID, false) : nullptr;
}

QPushButton *frmDBColumnList::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void frmDBColumnList::buildControls()
{
    m_lblFormHeader = CreateListHeader(this, 12);

    m_lvColumns = new QTreeWidget(this);
    m_lvColumns->setObjectName(QStringLiteral("lvColumns"));
    m_lvColumns->setGeometry(LayoutPixels(this, QRect(180, 720, 6345, 3945)));
    const QStringList headers = ColumnListRules::ColumnHeaders();
    const QList<int> widths = ColumnListRules::ColumnWidthsTwips();
    m_lvColumns->setColumnCount(int(headers.size()));
    m_lvColumns->setHeaderLabels(headers);
    for (int column = 0; column < widths.size(); ++column)
        m_lvColumns->setColumnWidth(column, LayoutPixels(this, widths.at(column)));
    // Recurrence and Index are centred, as RefreshColumnList does for the cells below them.
    for (int column : {2, 3})
        m_lvColumns->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    m_lvColumns->setRootIsDecorated(false);
    m_lvColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of a delegate, so the list is made its parent.
    m_lvColumns->setItemDelegate(new RowColourDelegate(m_lvColumns));
    m_lvColumns->header()->setSectionsClickable(true);
    // Starts on the first column ascending, the state SortAfterHeaderClick assumes while no header
    // has been clicked.
    m_lvColumns->sortItems(0, Qt::AscendingOrder);

    m_chcShowSystemCols = new QCheckBox(QStringLiteral("Show system fields"), this);
    m_chcShowSystemCols->setObjectName(QStringLiteral("chcShowSystemCols"));
    m_chcShowSystemCols->setGeometry(LayoutPixels(this, QRect(300, 4800, 2535, 255)));
    m_lblColCount = ShownText::newLabel(this);
    m_lblColCount->setObjectName(QStringLiteral("lblColCount"));
    m_lblColCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblColCount->setGeometry(LayoutPixels(this, QRect(4440, 4830, 2085, 240)));

    auto *cmdRename = makeButton(this, "cmdRenameColumn", QStringLiteral("Rename"), 720);
    auto *cmdProperties = makeButton(this, "cmdColumnProperties", QStringLiteral("Properties..."), 1305);
    auto *cmdCreate = makeButton(this, "cmdCreateNewColumn", QStringLiteral("Create New..."), 1890);
    auto *cmdView = makeButton(this, "cmdXColumnView", QStringLiteral("Form View..."), 2475);
    cmdView->setToolTip(
        QStringLiteral("Create or modify view when this object is put as an inline data table on record window"));
    auto *cmdDrop = makeButton(this, "cmdDropColumn", QStringLiteral("Delete Field!"), 3060);
    auto *cmdExit = makeButton(this, "cmdExit", QStringLiteral("&Exit"), 4260);
    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdHelp->setToolTip(QStringLiteral("Help"));
    m_cmdHelp->setGeometry(LayoutPixels(this, QRect(8160, 0, 615, 555)));
    m_quickTip = new ucQuickTip(this);
    m_quickTip->setObjectName(QStringLiteral("uctQuickTips0"));
    m_quickTip->setGeometry(LayoutPixels(this, QRect(7740, 60, 360, 360)));

    connect(m_chcShowSystemCols, &QCheckBox::clicked, this, [this] {
        TraceProcedure(procShowSystem);
        RefreshColumnList();
    });
    // Clicking the row that is already selected changes no selection, so this handler refreshes
    // the buttons for that case too.
    connect(m_lvColumns, &QTreeWidget::itemClicked, this, [this] {
        TraceProcedure(procItemClick);
        if (!m_lvColumns->selectedItems().isEmpty())
            RefreshColumnButtons();
    });
    // Catches selection changes made with the keyboard, which send no itemClicked. An empty
    // selection is passed over, so the buttons keep their state until a row is selected or the
    // list is refreshed.
    connect(m_lvColumns, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_lvColumns->selectedItems().isEmpty())
            RefreshColumnButtons();
    });
    connect(m_lvColumns, &QTreeWidget::itemDoubleClicked, this, [this, cmdProperties] {
        TraceProcedure(procDoubleClick);
        // A double click obeys the same condition as the Properties button, so it does nothing
        // while that button is disabled.
        if (cmdProperties->isEnabled())
            ShowColumnProperties();
    });
    // Qt counts header sections from 0, while the sort rules count from 1 and keep 0 for "no
    // header clicked yet".
    connect(m_lvColumns->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortByColumn(section + 1); });
    connect(cmdRename, &QPushButton::clicked, this, &frmDBColumnList::RenameColumn);
    connect(cmdProperties, &QPushButton::clicked, this, &frmDBColumnList::ShowColumnProperties);
    connect(cmdCreate, &QPushButton::clicked, this, &frmDBColumnList::CreateNewColumn);
    connect(cmdView, &QPushButton::clicked, this, &frmDBColumnList::ShowColumnViews);
    connect(cmdDrop, &QPushButton::clicked, this, &frmDBColumnList::DropColumn);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
}

void frmDBColumnList::loadDialog()
{
    m_quickTip->setTipData(
        QStringLiteral("Field Configuration"),
        QStringLiteral("Create/Modify various fields to store each different types of information for the selected catalog."),
        300, 2, 0, false, QStringLiteral("columnlist"), m_cmdHelp);
    SurfaceColours::paintText(m_lblFormHeader, ColourFromNumber(ColumnListRules::HeaderColour));
    AddQuickTipButton(this, m_cmdHelp, true);
    ApplyControlToolTips(this);
    const dbTable *table = targetTable();
    m_lblFormHeader->setText(ColumnListRules::HeaderText(table ? table->getTitleName(false) : QString()));
    // The label is sized after its text is set, since the width depends on the catalog's title.
    m_lblFormHeader->adjustSize();
    RefreshColumnList();
}

// ---- the list -----------------------------------------------------------------------------

dbColumn *frmDBColumnList::GetSelectedColumn() const
{
    const QList<QTreeWidgetItem *> selected = m_lvColumns->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    // The role holds the key text made by MakeRow, so "12" becomes 12 again. The field may have
    // left the cache while its row is still shown, so callers test the result for null.
    return GetColumnByID(selected.first()->data(0, Qt::UserRole).toInt(), false);
}

// The identifiers come in the order shown on screen, which follows the current sort, not the
// catalog's own order.
QList<int> frmDBColumnList::listedColumnIDs() const
{
    QList<int> ids;
    for (int i = 0; i < m_lvColumns->topLevelItemCount(); ++i)
        ids << m_lvColumns->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return ids;
}

void frmDBColumnList::selectKey(const QString &key)
{
    SelectListItemsByKey(m_lvColumns, key);
}

// Rebuilds every row from the catalog while keeping the user's place. It also serves as the first
// fill, when there is neither a selection nor a top row to restore.
void frmDBColumnList::RefreshColumnList()
{
    TraceProcedure(procRefreshList);
    const QList<QTreeWidgetItem *> selected = m_lvColumns->selectedItems();
    // The selected and top rows are remembered by key, because clear() deletes the items and their
    // pointers must not be used afterwards.
    const QString selectedKey = selected.isEmpty() ? QString() : selected.first()->data(0, Qt::UserRole).toString();
    QTreeWidgetItem *top = m_lvColumns->topLevelItemCount() > 0 ? m_lvColumns->itemAt(0, 0) : nullptr;
    const QString topKey = top ? top->data(0, Qt::UserRole).toString() : QString();
    const dbTable *table = targetTable();
    const bool showSystem = m_chcShowSystemCols->isChecked();
    {
        // Without the blocker, clearing and reselecting would run RefreshColumnButtons through
        // itemSelectionChanged while the list is half built. It ends with this block, and the
        // buttons are set once at the end.
        const QSignalBlocker blocker(m_lvColumns);
        m_lvColumns->clear();
        if (table) {
            for (int i = 0; i < table->dbColsByID.Count(); ++i) {
                const dbColumn *column = table->dbColsByID.at(i);
                if (!column || !ColumnListRules::IsListed(column->columnType, showSystem))
                    continue;
                ColumnListRules::Field field;
                field.id = column->ID;
                field.kind = column->columnType;
                field.name = column->colLocalName;
                field.dataType = column->dataType;
                field.xRefType = column->xRefType;
                field.dataTypeName = column->GetDataTypeName();
                field.dupAction = column->dupAction;
                field.useIndex = column->optUseIndex;
                const ColumnListRules::Row row = ColumnListRules::MakeRow(field, showSystem);
                // Constructing the item with the list as parent adds it as a row and gives the
                // list ownership.
                auto *item = new CollatedTreeItem(m_lvColumns);
                // The key goes on column 0, where GetSelectedColumn, listedColumnIDs and this
                // method read it back.
                item->setData(0, Qt::UserRole, row.key);
                for (int c = 0; c < row.cells.size(); ++c) {
                    item->setText(c, row.cells.at(c).text);
                    if (row.cells.at(c).red)
                        item->setForeground(c, ColourFromNumber(ColumnListRules::RedText));
                }
                for (int c : {2, 3})
                    item->setTextAlignment(c, Qt::AlignCenter);
            }
        }
        // Sorting waits until all rows are in. lastColumn counts from 1, so 3 sorts index 2, and 0
        // (no click yet) falls back to the first column.
        m_lvColumns->sortItems(m_sort.lastColumn > 0 ? m_sort.lastColumn - 1 : 0,
                               m_sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        if (m_lvColumns->topLevelItemCount() > 0) {
            m_lvColumns->clearSelection();
            // The old key can be missing because the field was deleted or the check box changed
            // the listed kinds. Ticking it replaces kinds 0 and 2 with 1 and 3, so a selected user
            // field is gone and the first row is selected instead.
            if (selectedKey.isEmpty() || !SelectListItemsByKey(m_lvColumns, selectedKey)) {
                m_lvColumns->topLevelItem(0)->setSelected(true);
                m_lvColumns->setCurrentItem(m_lvColumns->topLevelItem(0));
            }
            // The row that was at the top goes back there after the selection, which scrolls.
            const int topIndex = topKey.isEmpty() ? -1 : FindListIndexByKey(m_lvColumns, topKey);
            // With no earlier top row the index is -1, and the selected row is scrolled into view
            // instead.
            if (topIndex >= 0) {
                m_lvColumns->scrollToItem(m_lvColumns->topLevelItem(m_lvColumns->topLevelItemCount() - 1));
                m_lvColumns->scrollToItem(m_lvColumns->topLevelItem(topIndex), QAbstractItemView::PositionAtTop);
            } else if (!m_lvColumns->selectedItems().isEmpty()) {
                m_lvColumns->scrollToItem(m_lvColumns->selectedItems().first());
            }
        }
    }
    // Counts every field of the catalog, not just the rows shown: with 12 fields of which 5 are
    // listed, the label reads "12 of 255 fields".
    m_lblColCount->setText(ColumnListRules::CountText(table ? table->dbColsByID.Count() : 0));
    RefreshColumnButtons();
}

// Sets the buttons for the selected field and repaints the row backgrounds. RefreshColumnList
// calls it last, and the selection handlers call it between refreshes.
void frmDBColumnList::RefreshColumnButtons()
{
    TraceProcedure(procRefreshButtons);
    const dbColumn *column = GetSelectedColumn();
    // A selected row counts only while its field is still found. Otherwise zeros are passed on,
    // and although kind 0 could be deleted, the false rowSelected keeps that button off.
    const bool rowSelected = !m_lvColumns->selectedItems().isEmpty() && column;
    const QHash<QString, bool> states = ColumnListRules::ButtonStates(rowSelected, column ? column->displayType : 0,
                                                                      column ? column->columnType : 0);
    for (auto it = states.constBegin(); it != states.constEnd(); ++it) {
        if (QPushButton *b = button(it.key()))
            b->setEnabled(it.value());
    }
    // Every row is repainted, not just the selected one, so that the row selected before loses its
    // highlight.
    if (rowSelected) {
        for (int i = 0; i < m_lvColumns->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m_lvColumns->topLevelItem(i);
            const QColor back = ListRowFill(item->isSelected(), ColumnListRules::SelectedBackground,
                                            ColumnListRules::NormalBackground);
            for (int c = 0; c < m_lvColumns->columnCount(); ++c)
                item->setBackground(c, back);
        }
    }
}

int frmDBColumnList::CountStoredColumns() const
{
    TraceProcedure(procCount);
    const dbTable *table = targetTable();
    // Without a catalog the answer is 0. Passing an empty list on would give -7, since the rule
    // subtracts the seven built-in fields.
    if (!table)
        return 0;
    QList<std::pair<int, int>> fields;
    for (int i = 0; i < table->dbColsByID.Count(); ++i) {
        if (const dbColumn *column = table->dbColsByID.at(i))
            fields << std::pair{column->dataType, column->xRefType};
    }
    return ColumnListRules::CountStoredColumns(fields);
}

// Takes a column counted from 1. The new state is stored in m_sort so that the next
// RefreshColumnList sorts the rebuilt rows the same way.
void frmDBColumnList::SortByColumn(int column)
{
    TraceProcedure(procHeaderClick);
    m_sort = ColumnListRules::SortAfterHeaderClick(m_sort, column);
    m_lvColumns->sortItems(column - 1, m_sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// ---- actions ------------------------------------------------------------------------------

void frmDBColumnList::RenameColumn()
{
    TraceProcedure(procRename);
    dbColumn *column = GetSelectedColumn();
    if (!column)
        return;
    PromptRequest request;
    request.kind = PromptKind::TextInput;
    request.title = QStringLiteral("Rename Field");
    request.message = QStringLiteral("Field Name:");
    request.defaultText = column->colLocalName;
    request.context = fieldNameCharacters;
    request.inputBoxWidth = 2500;
    const PromptAnswer answer = promptInterface().ask(request);
    // Cancelling leaves at once, with no reload and no refresh.
    if (answer.result != ibrOkValue)
        return;
    QString newName = answer.text;
    if (column->Rename(newName) != statusDone)
        ShowMessageBox(QStringLiteral("Could not rename field \"") + column->colLocalName + QLatin1Char('"'), 2, 0,
                       QStringLiteral("Rename Failed"));
    // Runs after a failed rename too, so the list is rebuilt from reloaded objects in either case.
    currentDatabase().ReloadDatabaseObjects();
    RefreshColumnList();
}

void frmDBColumnList::ShowColumnProperties()
{
    TraceProcedure(procProperties);
    dbColumn *column = GetSelectedColumn();
    if (!column)
        return;
    {
        // The inner block destroys the editor before the reload, so it no longer holds the field
        // and catalog pointers given to it here.
        frmDBColumnProperties editor(this);
        editor.currentTask = taskModifyField;
        editor.setTargetTable(column->parentTable);
        editor.setTargetColumn(column);
        editor.LoadDialog();
        // LoadDialog may leave the editor unloaded, and then it is not shown. The reload and
        // refresh below still follow.
        if (!editor.isUnloaded())
            editor.exec();
    }
    currentDatabase().ReloadDatabaseObjects();
    RefreshColumnList();
}

// Needs no selected row. An opening that creates nothing leaves retNewFieldID as it was, so the
// opener receives the last field created while this window was open, even if a later attempt was
// cancelled.
void frmDBColumnList::CreateNewColumn()
{
    TraceProcedure(procCreate);
    {
        frmDBColumnProperties editor(this);
        editor.currentTask = taskCreateField;
        editor.setTargetTable(targetTable());
        editor.LoadDialog();
        if (!editor.isUnloaded())
            editor.exec();
        // Several fields may be made in one opening: the last one counts.
        if (editor.retNewFieldID > 0)
            retNewFieldID = editor.retNewFieldID;
    }
    currentDatabase().ReloadDatabaseObjects();
    RefreshColumnList();
}

void frmDBColumnList::ShowColumnViews()
{
    TraceProcedure(procFormView);
    const dbColumn *column = GetSelectedColumn();
    if (!column || !column->parentTable)
        return;
    // The views are opened by catalog and field identifier. The field list is not reloaded
    // afterwards, unlike after the other actions.
    frmDBViewList views(1, column->parentTable->ID, column->ID, 0, this);
    // Places the new window 1500 twips to the right of and 600 below this window's frame corner,
    // so the list's header stays visible behind it.
    views.move(frameGeometry().topLeft() + QPoint(TwipsToPixels(1500), TwipsToPixels(600)));
    views.exec();
}

// Deletes the selected field after two barriers: it must not be the lookup field of a
// relationship, and the user must confirm. The lookup check comes first, so no confirmation is
// asked for a deletion that would be refused.
void frmDBColumnList::DropColumn()
{
    TraceProcedure(procDrop);
    dbColumn *column = GetSelectedColumn();
    // Repeats the condition ButtonStates uses for the delete button, so built-in fields are
    // refused even if the slot is reached another way.
    if (!column || (column->columnType != 0 && column->columnType != 2))
        return;
    // Copied before the drop, because the failure message needs the name after DropColumnFromDB
    // has worked on the field.
    const QString name = column->colLocalName;
    QString usingCatalog, usingField;
    // Every list of the other catalog would name a missing column.
    if (ColumnListRules::FindLookupFieldUse(&usingCatalog, &usingField, targetTable(), column)) {
        // The three texts go into one arg() call, which replaces all places in a single pass, so a
        // "%2" within a field name is not filled in by mistake.
        ShowMessageBox(QStringLiteral("The field \"%1\" is the lookup field of \"%2\" in catalog \"%3\" and cannot be "
                                      "deleted.")
                           .arg(name, usingField, usingCatalog),
                       2, 0, QStringLiteral("Delete Field"));
        return;
    }
    const int answer = ShowMessageBox(
        QStringLiteral("The field \"%1\" and all data stored in it will be deleted permanently.\r\nAre you sure?")
            .arg(name),
        1, 2, QStringLiteral("Delete Field"), ibrNo);
    // Any answer but Yes leaves the field and the list as they were.
    if (answer != ibrYes)
        return;
    if (column->DropColumnFromDB() != statusDone)
        ShowMessageBox(QStringLiteral("Could not delete field \"") + name + QLatin1Char('"'), 2, 0,
                       QStringLiteral("Error"));
    currentDatabase().ReloadDatabaseObjects();
    // The deleted field was the selected one: the first row takes its place.
    m_lvColumns->clearSelection();
    // The emptied selection gives RefreshColumnList an empty key, which leads it to its first-row
    // choice. The scroll position is still restored from the top row if that row remains.
    RefreshColumnList();
}
