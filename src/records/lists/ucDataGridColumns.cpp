// The record grid's initialisation for a placement, the choice of its view and the building of
// its columns, and the rebinding of its objects after a reload of the model.

#include "records/lists/ucDataGrid.h"

#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dbDataSet.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "data/query/vwColumn.h"
#include "records/lists/FindFormOfGrid.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/RecordListForm.h"
#include "records/lists/RecordListWindow.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ShownText.h"
#include "ui/WindowsColour.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/SurfaceColours.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

enum : int {
    procBuildGridColumns = 13118,
    procBuildSortKeyList = 13119,
    procInitializeItemView = 13134,
    procSetupGridColumns = 13135,
    procGetDefaultView = 13136,
    procBuildAutoView = 13137,
    procRefreshModuleObjects = 13138
};

// The action button's size, in twips.
constexpr int actionButtonSize = 375;

// Takes the rectangle in twips, the unit in which the sizes in this file are given, and converts
// it for Qt.
void place(QWidget *widget, const QRect &twips)
{
    widget->setGeometry(TwipsToPixels(twips));
}

} // namespace

// ---- initialisation --------------------------------------------------------------------------------

void ucDataGrid::initializeItemView(int acsRight, int dispLoc, dbView *targetView)
{
    TraceProcedure(procInitializeItemView);
    Q_UNUSED(acsRight);
    // Must be set before SetupGridColumns runs, because GetDefaultView chooses the source of the
    // view by it.
    placement = dispLoc;
    // Pages count from 1: a value of 0 becomes 1, while a later page is kept.
    currentPage = std::max(currentPage, 1);
    lblCaption->hide();

    ApplyUserDataFont(gridControl, 4, 0);
    ApplyUserDataFont(lblFontInfo, 4, 0);
    // The label gets the same font settings as the grid and is then made bold, as the header cells
    // are in BuildGridColumns.
    QFont measuring = lblFontInfo->font();
    measuring.setBold(true);
    lblFontInfo->setFont(measuring);
    ApplyUserDataFont(cmdNewSubRecord, 3, -1);
    ApplyUserDataFont(cmdInsertSubRecord, 3, -1);

    const qint64 inputBack = currentUser().prefBackColorDataInput;
    SurfaceColours::userColour(inputBack).paint(lblCaption);
    paintCaptionText();

    place(cmdShowPopupMenu, QRect(0, 0, actionButtonSize, actionButtonSize));
    cmdShowPopupMenu->setIcon(imgIconStore16px().image(QStringLiteral("dtmenu")));

    // 0 means that no view was asked for, and SetupGridColumns then falls back to the default
    // view.
    const int viewID = targetView ? targetView->ID : 0;
    auto setBack = [this](qint64 colour) {
        const SurfaceColours look = SurfaceColours::userColour(colour);
        for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(framNavigate)}) {
            look.paint(w);
            w->setAutoFillBackground(true);
        }
    };
    // Placement 1 shows the table a field refers to, without the bottom bar. Placement 2 takes
    // table and field from a menu and offers the sub-record buttons when there is a field.
    // Placement 7 shows the table already set, with the bar but without those buttons. In these
    // three the columns are built before the scroll bars are refreshed, and the target table is
    // settled before the columns, since an automatic view is built from it. Another value sets up
    // no columns.
    switch (placement) {
    case 1:
        targetTable = targetColumn ? targetColumn->xRefTable : targetTable;
        lblCaption->setText((targetColumn ? targetColumn->colLocalName : QString()) + QLatin1Char(':'));
        setBack(inputBack);
        gridControl->show();
        framNavigate->hide();
        cmdNewSubRecord->hide();
        cmdInsertSubRecord->hide();
        LayoutControls();
        SetupGridColumns(viewID);
        RefreshHorizontalScroll();
        RefreshVerticalScroll();
        break;
    case 2:
        if (targetMenu) {
            targetTable = targetMenu->SourceTable();
            if (targetMenu->xColumnID > 0)
                targetColumn = GetColumnByID(targetMenu->xColumnID, false);
        }
        setBack(inputBack);
        gridControl->show();
        framNavigate->show();
        if (RecordListForm *form = GetParentForm())
            form->RefreshToolbarPermissions();
        cmdNewSubRecord->setVisible(targetColumn != nullptr);
        cmdInsertSubRecord->setVisible(targetColumn != nullptr);
        // PlaceSubRecordButtons uses the table without a test, so it is called when there is one.
        if (targetColumn && targetTable)
            PlaceSubRecordButtons();
        LayoutControls();
        SetupGridColumns(viewID);
        RefreshHorizontalScroll();
        RefreshVerticalScroll();
        break;
    case 7:
        LayoutControls();
        SetupGridColumns(viewID);
        RefreshHorizontalScroll();
        RefreshVerticalScroll();
        setBack(currentUser().prefBackColorDataPanel);
        gridControl->show();
        framNavigate->show();
        cmdNewSubRecord->hide();
        cmdInsertSubRecord->hide();
        break;
    default:
        break;
    }
    ApplyControlToolTips(this);
}

// Needs targetTable to be set. The buttons stand in a row from the left: the menu button from 0 to
// 375, the new button from 450, and the insert button 100 twips after it.
void ucDataGrid::PlaceSubRecordButtons()
{
    const QString item = targetTable->localName;
    cmdNewSubRecord->setIcon(imgIconStore16px().image(QStringLiteral("subdocument")));
    // "&" doubled: the button shows it instead of taking it for a shortcut.
    const QString caption = QStringLiteral("New ") + targetTable->getItemName(true);
    cmdNewSubRecord->setText(caption);
    // The 600 twips come on top of the text because the button also carries an icon. A text of
    // 1200 gives a width of 1800: the button ends at 2250 and the insert button starts at 2350.
    const int width = int(std::lround(GetTextWidth(caption, cmdNewSubRecord->font(), 1))) + 600;
    place(cmdNewSubRecord, QRect(450, 0, width, actionButtonSize));
    // Inside a record window the tool tip names that record. Elsewhere it names the parent table
    // of the menu, or ends after "this" when there is none.
    if (RecordListWindow *window = FindDataWindowOfGrid(this)) {
        cmdNewSubRecord->setToolTip(
            ShownText::toolTip(QStringLiteral("Create new ") + item + QStringLiteral(" for ") + window->shortTitle()));
    } else {
        const dbTable *parentCatalog = targetMenu ? GetTableByID(targetMenu->parentTableID, false) : nullptr;
        cmdNewSubRecord->setToolTip(ShownText::toolTip(QStringLiteral("Create new ") + item
                                                       + QStringLiteral(" for this ")
                                                       + (parentCatalog ? parentCatalog->localName : QString())));
    }
    cmdInsertSubRecord->setIcon(imgIconStore16px().image(QStringLiteral("saved-document")));
    cmdInsertSubRecord->setText(QString());
    place(cmdInsertSubRecord, QRect(450 + width + 100, 0, actionButtonSize, actionButtonSize));
    cmdInsertSubRecord->setToolTip(
        ShownText::toolTip(QStringLiteral("Insert an existing ") + item + QStringLiteral(" into this list")));
}

void ucDataGrid::SetupGridColumns(int viewID)
{
    TraceProcedure(procSetupGridColumns);
    // The old rows and columns go first, and the two cached values are reset to -1 with them, as
    // they described the earlier columns.
    RemoveAllRows();
    gridControl->setCols(0);
    leftColShown = -1;
    fillerWidth = -1;
    if (viewID > 0) {
        // The view is looked up by ID in the cache, so after a reload the current object is used
        // and not the one the caller held.
        dbView *view = allViewsByID().value(QString::number(viewID));
        if (!view) {
            // An unknown ID is reported and leaves the grid without columns, not even the filler;
            // displayedColumns is emptied to match.
            TraceProcedure(-procSetupGridColumns, 5, __LINE__, QStringLiteral("No view %1 is loaded").arg(viewID));
            displayedColumns.clear();
            return;
        }
        currentView = view;
        // A reload of the view shown keeps the header sort; another view, or the view's own
        // sort changed, brings the view's keys.
        if (SortKeysFollow(view))
            RebindSortKeys();
        else
            BuildSortKeyList();
    } else {
        currentView = GetDefaultView();
    }
    BuildGridColumns(currentView);
}

// The placement decides which object names the default view: the field, the menu or the table. An
// absent object or an ID of 0 or less leads to a view built from the table's design.
dbView *ucDataGrid::GetDefaultView()
{
    TraceProcedure(procGetDefaultView);
    int viewID = 0;
    switch (placement) {
    case 1:
        viewID = targetColumn ? targetColumn->GetDefaultViewID() : 0;
        break;
    case 2:
        viewID = targetMenu ? targetMenu->GetDefaultViewID() : 0;
        break;
    case 7:
        viewID = targetTable ? targetTable->GetDefaultViewID() : 0;
        break;
    default:
        break;
    }
    if (viewID <= 0)
        return BuildAutoView(targetTable);
    return GetViewByID(viewID, false);
}

// Builds a view from the places the table's fields have in its design. The view gets no ID here,
// and RefreshModuleObjects recognises it by ID 0. Without a table, or when the query fails, the
// view has no columns and the grid shows just its filler.
dbView *ucDataGrid::BuildAutoView(dbTable *catalog)
{
    TraceProcedure(procBuildAutoView);
    auto view = std::make_unique<dbView>();
    view->vwType = 3;
    dbTable *placements = systemTableByCode(16);
    if (catalog && placements) {
        sqlQuery q;
        q.setWhereConditionByName(placements, QStringLiteral("desTableID"), 1, catalog->ID, 1);
        q.setWhereConditionByName(placements, QStringLiteral("desObjectType"), 1, 2, 1);
        // The columns are added in the order of the rows, so these keys set their order: display
        // location first, then tab order, then the vertical and at last the horizontal position.
        q.setSortParameterByName(placements, QStringLiteral("displayLocation"), -1);
        q.setSortParameterByName(placements, QStringLiteral("formTabOrder"), 0);
        q.setSortParameterByName(placements, QStringLiteral("itemPosY"), 0);
        q.setSortParameterByName(placements, QStringLiteral("itemPosX"), 0);
        if (q.sqlSelect(placements, 0, 0) == 1) {
            const std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
            for (; !rows->eofStatus; rows->moveNext()) {
                const dbDesObject *placement = GetDesignObjectByID(rows->currentRowID(), false);
                dbColumn *field = placement ? placement->columnObject() : nullptr;
                // A field is taken if its column type is 0, its display type is 1 or 2, and the
                // user can read at least some rows of it. Display type 3, for example, is left
                // out.
                if (!field || field->columnType != 0 || (field->displayType != 1 && field->displayType != 2)
                    || FieldReadRule::readableRows(field) == FieldReadRule::NoRows)
                    continue;
                auto shown = std::make_unique<vwColumn>();
                shown->targetColumn = field;
                shown->columnWidth = placement->defaultColWidth;
                // The collection takes over the object when Add accepts it. A refused one stays
                // with the unique_ptr and is deleted at the end of this pass.
                if (view->vwColumnsByID.Add(shown.get(), QString::number(field->ID)))
                    shown.release();
            }
        }
    }
    // The grid owns the automatic view, and this assignment destroys the one before it. A pointer
    // to the old view is invalid from here on, so callers must put the result in its place, as
    // currentView does.
    m_autoView = std::move(view);
    return m_autoView.get();
}

// Exchanges the references to model objects for those now in the caches. Returns 1, or -4 as soon
// as one has no counterpart; the references after that one are then not renewed. The identifiers
// are read from the old objects, which must therefore still exist during the call.
int ucDataGrid::RefreshModuleObjects()
{
    TraceProcedure(procRefreshModuleObjects);
    // The current object of the same identifier; an unset or unsaved reference stays.
    if (!rebindToCache(targetTable, allTablesByID()) || !rebindToCache(targetColumn, allColumnsByID())
        || !rebindToCache(targetMenu, allMenusByID()) || !rebindToCache(currentView, allViewsByID())
        || !rebindToCache(designObject, allDesObjectsByID()))
        return -4;
    // An automatic view is in no cache and its columns point to the old fields, so it is built
    // anew. This comes after targetTable has been renewed, as it is built from that table.
    if (currentView && currentView->ID == 0)
        currentView = BuildAutoView(targetTable);
    const QList<dbColumn *> before = displayedColumns;
    displayedColumns.clear();
    for (dbColumn *field : before) {
        dbColumn *current = field ? allColumnsByID().value(QString::number(field->ID)) : nullptr;
        // A field cannot simply be skipped: the position in this list is the grid column, and the
        // later fields would shift against the columns shown.
        if (!current)
            return -4;
        displayedColumns.append(current);
    }
    return 1;
}

// ---- columns --------------------------------------------------------------------------------------

void ucDataGrid::BuildGridColumns(dbView *view)
{
    TraceProcedure(procBuildGridColumns);
    displayedColumns.clear();
    if (!view)
        return;
    FlexGrid *g = gridControl;
    for (const vwColumn *shown : view->vwColumnsByID) {
        dbColumn *field = shown ? shown->targetColumn : nullptr;
        // A field the user may not read gets no column, so a grid column need not match the
        // position in the view. With A, B and C in the view and B unreadable, A is column 0, C
        // column 1 and the filler column 2. Code that needs the field of a column therefore goes
        // by ColData.
        if (!field || FieldReadRule::readableRows(field) == FieldReadRule::NoRows)
            continue;
        const int col = int(displayedColumns.size());
        // The column must exist before its data, width and text can be set.
        g->setCols(col + 1);
        g->setColData(col, field->ID);
        g->setColWidth(col, shown->columnWidth);
        g->setTextMatrix(0, col, field->colLocalName);
        g->setCellFontBold(0, col, true);
        g->setColAlignment(col, 1);
        displayedColumns.append(field);
    }
    // The filler, of no field.
    const int filler = int(displayedColumns.size());
    // One column more than there are fields. It carries no field ID, and IsOverLinkText leaves the
    // last column out for this reason.
    g->setCols(filler + 1);
    g->setColData(filler, QVariant());
    g->setColWidth(filler, 0);
    g->setTextMatrix(0, filler, QString());
    g->setColAlignment(filler, 1);
}

void ucDataGrid::ClearSortKeys()
{
    // sortKeys holds plain pointers to objects owned by m_sortKeyStore. The keys are ended and
    // taken out of the collection before the store frees them; the other way round, the loop and
    // the collection would meet freed objects.
    for (vwColumn *key : sortKeys)
        key->Kill();
    sortKeys.Clear();
    m_sortKeyStore.clear();
}

namespace {

// The sort columns of a view: field and direction, in order.
QList<std::pair<int, int>> viewSortOf(const dbView *view)
{
    // The list is made to be compared as a whole, so a changed direction and a changed sequence
    // both count as a difference: fields 12, 7 are not equal to fields 7, 12.
    QList<std::pair<int, int>> sort;
    for (const vwColumn *sorted : view->sortvwColumnsByID) {
        if (sorted && sorted->targetColumn)
            sort.append({sorted->targetColumn->ID, sorted->sortDirection});
    }
    return sort;
}

} // namespace

// True when the view has the ID the keys were built from and its own sort is still the one noted
// then. The comparison is with that note and not with sortKeys, so a sort the user chose on the
// header does not count as a change. An ID of 0, as with no view, gives false.
bool ucDataGrid::SortKeysFollow(const dbView *view) const
{
    return view && m_sortKeysViewID > 0 && view->ID == m_sortKeysViewID && viewSortOf(view) == m_sortKeysOfView;
}

// Keeps the keys with their order and direction and renews just the field each points to. A key
// whose field is no longer in the model is dropped.
void ucDataGrid::RebindSortKeys()
{
    // A copy, because RemoveByKey changes the collection while the loop runs.
    const QList<vwColumn *> keys(sortKeys.begin(), sortKeys.end());
    for (vwColumn *key : keys) {
        dbColumn *current = key->targetColumn ? allColumnsByID().value(QString::number(key->targetColumn->ID)) : nullptr;
        if (current) {
            key->targetColumn = current;
            continue;
        }
        // The name is read while the key still has its field; it is the field's ID, under which
        // BuildSortKeyList added the key.
        const QString name = key->targetColumn ? QString::number(key->targetColumn->ID) : QString();
        key->Kill();
        sortKeys.RemoveByKey(name);
        // Frees the key, so it comes after the removal from sortKeys. The pointer must not be used
        // after this.
        m_sortKeyStore.erase(std::remove_if(m_sortKeyStore.begin(), m_sortKeyStore.end(),
                                            [key](const std::unique_ptr<vwColumn> &k) { return k.get() == key; }),
                             m_sortKeyStore.end());
    }
}

void ucDataGrid::BuildSortKeyList()
{
    TraceProcedure(procBuildSortKeyList);
    ClearSortKeys();
    // Notes the view and its sort for SortKeysFollow. This is done before the return below, so
    // that without a view the note of an earlier one does not remain.
    m_sortKeysViewID = currentView ? currentView->ID : 0;
    m_sortKeysOfView = currentView ? viewSortOf(currentView) : QList<std::pair<int, int>>();
    if (!currentView)
        return;
    for (const vwColumn *sorted : currentView->sortvwColumnsByID) {
        if (!sorted || !sorted->targetColumn)
            continue;
        // The key is a copy: changing it for a header sort leaves the view's own sort columns as
        // they are.
        auto key = std::make_unique<vwColumn>();
        key->viewID = currentView->ID;
        key->targetColumn = sorted->targetColumn;
        key->sortOrder = sorted->sortOrder;
        key->sortDirection = sorted->sortDirection;
        // sortKeys refers to the key and the store owns it. If Add refuses the key, it is not
        // stored and is deleted at the end of this pass.
        if (sortKeys.Add(key.get(), QString::number(sorted->targetColumn->ID)))
            m_sortKeyStore.push_back(std::move(key));
    }
}
