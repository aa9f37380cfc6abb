/*
 * Keeps views and their filter items in the system tables and turns a view's columns into the
 * comma lists stored with it. Each statement returns 1 when done, and work that needs several
 * statements runs in a TransactionScope that is committed only after the last one succeeded.
 * CreateNewView has to come first for a new view, since the other writers find the row by the ID
 * it receives. The writers otherwise change rows and not the members in memory, so callers reload
 * the views to see the result.
 */
#include "data/query/dbView.h"

#include "common/CollectionHelpers.h"
#include "common/MessageBox.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/DeletionSteps.h"
#include "data/model/dbDatabase.h"
#include "data/model/dbRecord.h"
#include "data/query/dbFilter.h"
#include "data/query/sqlQuery.h"
#include "data/query/vwColumn.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "schema/ModelCaches.h"
#include "users/CurrentUser.h"

#include <limits>

namespace {

// Table codes of the system tables written here.
constexpr int codeViews = 7;
constexpr int codeFilterItems = 10;

// Numbered upwards from 5501, so procReloadFilterCollection is 5506. A name inserted in the middle
// shifts the numbers of those after it; new ones belong at the end.
enum ProcNo {
    procVwObjectLoc = 5501,
    procGetTitleName,
    procGetDisplayColumnsString,
    procGetSortColumnsString,
    procGetColumnWidthsString,
    procReloadFilterCollection,
    procSetDefaultState,
    procCreateNewView,
    procWriteFilterSet,
    procUpdateViewProperties,
    procUpdateDisplayOrder,
    procSetViewType,
    procDeleteViewFromDB,
    procDeleteViewsWhere,
    procOpenFilterSettingsWindow
};

// One opener serves all views. As a local static it is built at the first call, so it exists
// however early the setter runs; the reference lets the setter replace it.
std::function<void(dbView *)> &filterSettingsOpener()
{
    static std::function<void(dbView *)> opener;
    return opener;
}

// True when the member's transaction level is open; otherwise reports that it could not be.
bool isOpened(const TransactionScope &transaction, int procNo, int line)
{
    // Only reports; the caller must still return. The line passed in is the caller's, so the trace
    // points to the place that needed the transaction.
    if (!transaction.isOpen())
        TraceProcedure(-procNo, 3, line, QStringLiteral("Could not open a transaction"));
    return transaction.isOpen();
}

// The bound system table of the code; reported when the model bound none.
dbTable *requireTable(int tableCode, int procNo, int line)
{
    dbTable *table = systemTableByCode(tableCode);
    // The callers return without touching the database when they get nullptr.
    if (!table)
        TraceProcedure(-procNo, 91, line, QStringLiteral("The system table %1 is not loaded").arg(tableCode));
    return table;
}

// A whole number read from a row value; ok false when the text is not one.
int rowNumber(const dbRecord &row, const QString &name, bool *ok)
{
    bool good = false;
    const QString text = row.columnValuesByName.value(name).toString().trimmed();
    const int value = text.toInt(&good);
    // The flag is only ever cleared, never set, so one flag can gather the outcome of many reads.
    // Empty text is not a number and clears it too.
    if (!good)
        *ok = false;
    return value;
}

// Accepts a list of strings, a list of variants or text that is already joined; any other value is
// stored as its own text.
QString listText(const QVariant &list)
{
    if (list.typeId() == QMetaType::QStringList)
        return JoinItems(list.toStringList(), QStringLiteral(","));
    if (list.typeId() == QMetaType::QVariantList)
        return JoinItems(list.toList(), QStringLiteral(","));
    return list.toString();
}

} // namespace

dbView::~dbView()
{
    Kill();
}

// The view owns its column and filter objects. A field that is both displayed and sorted needs a
// separate vwColumn in each collection, as an object shared by the two would be deleted twice.
// Clearing the collections keeps the destructor's later call from deleting the same objects again.
void dbView::Kill()
{
    for (vwColumn *column : vwColumnsByID)
        delete column;
    for (vwColumn *column : sortvwColumnsByID)
        delete column;
    for (dbFilter *item : vwFiltersByID)
        delete item;
    vwColumnsByID.Clear();
    sortvwColumnsByID.Clear();
    vwFiltersByID.Clear();
}

// ---- reading members --------------------------------------------------------------------

int dbView::vwObjectLoc() const
{
    TraceProcedure(procVwObjectLoc);
    // The menu takes precedence: menuID 5 with xColumnID 12 gives 2. The final 0 is reached only
    // with a negative identifier, and SetDefaultState has a branch of its own for it.
    if (menuID == 0 && xColumnID == 0)
        return 7;
    if (menuID > 0)
        return 2;
    if (menuID == 0 && xColumnID > 0)
        return 1;
    return 0;
}

QString dbView::getTitleName(bool bFixAndChar) const
{
    TraceProcedure(procGetTitleName);
    return bFixAndChar ? EscapeAmpersands(vwName) : vwName;
}

QString dbView::getDisplayColumnsString() const
{
    TraceProcedure(procGetDisplayColumnsString);
    // A column without a field is written as 0 and not skipped, so that each place still matches
    // the same place in getColumnWidthsString: "12,0,15" goes with "100,80,120".
    QStringList ids;
    for (const vwColumn *column : vwColumnsByID)
        ids << QString::number(column->targetColumn ? column->targetColumn->ID : 0);
    return ids.join(QLatin1Char(','));
}

QString dbView::getSortColumnsString() const
{
    TraceProcedure(procGetSortColumnsString);
    QStringList keys;
    // The direction is multiplied into the identifier: field 42 with sortDirection -1 gives "-42".
    // A reader takes the absolute value to get the field back.
    for (const vwColumn *column : sortvwColumnsByID)
        keys << QString::number((column->targetColumn ? column->targetColumn->ID : 0) * column->sortDirection);
    return keys.join(QLatin1Char(','));
}

QString dbView::getColumnWidthsString() const
{
    TraceProcedure(procGetColumnWidthsString);
    QStringList widths;
    // Walks the same collection as getDisplayColumnsString, which is what keeps widths and fields
    // in step.
    for (const vwColumn *column : vwColumnsByID)
        widths << QString::number(column->columnWidth);
    return widths.join(QLatin1Char(','));
}

// ---- the filter editor ------------------------------------------------------------------

void dbView::setFilterSettingsOpener(std::function<void(dbView *view)> opener)
{
    filterSettingsOpener() = std::move(opener);
}

void dbView::openFilterSettingsWindow()
{
    TraceProcedure(procOpenFilterSettingsWindow);
    // Calling an empty std::function would throw, so without an opener no window is shown; the
    // reload below runs in either case.
    if (const auto &opener = filterSettingsOpener())
        opener(this);
    currentDatabase().ReloadTableViews();
}

// ---- filter items -----------------------------------------------------------------------

void dbView::ReloadFilterCollectionFromDB()
{
    TraceProcedure(procReloadFilterCollection);
    dbTable *table = requireTable(codeFilterItems, procReloadFilterCollection, __LINE__);
    if (!table)
        return;
    sqlQuery q;
    q.AddAllSelectableColumns(table);
    q.setWhereConditionByName(table, QStringLiteral("viewID"), 1, ID, 1);
    q.setSortParameterByName(table, QStringLiteral("parentID"), 1);
    if (q.sqlSelect(table, 0, 0) != 1)
        return;  // reported by the statement; the items stay

    // The rows sorted by parent index put the root (parent 0) first.
    std::vector<std::unique_ptr<dbFilter>> items;
    // Item numbers seen so far. The new items are gathered apart from vwFiltersByID, so a bad row
    // can still abandon the whole load.
    QSet<int> indexes;
    while (!q.eofStatus) {
        std::unique_ptr<dbRecord> row = q.sqlGetNextRow();
        if (!row)
            break;
        auto item = std::make_unique<dbFilter>();
        bool ok = true;
        item->viewID = ID;
        // Item numbers are kept in 16 bits: one that does not fit would come back as another
        // item's number.
        const int itemIndex = rowNumber(*row, QStringLiteral("itemID"), &ok);
        const int parentIndex = rowNumber(*row, QStringLiteral("parentID"), &ok);
        // Tested on the full numbers before the casts below: 65537 would turn into 1 in 16 bits.
        for (int number : {itemIndex, parentIndex}) {
            if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
                ok = false;
        }
        item->itemIndex = qint16(itemIndex);
        item->parentIndex = qint16(parentIndex);
        item->isLogicOperator = ParseBoolean(row->columnValuesByName.value(QStringLiteral("isLogicOperator")));
        item->logicType = rowNumber(*row, QStringLiteral("logicType"), &ok);
        // Addresses of the four members, so the loop can fill them by position.
        dbColumn **path[] = {&item->targetColumn1, &item->targetColumn2, &item->targetColumn3, &item->targetColumn4};
        for (int i = 0; i < 4; ++i) {
            // Each path column on its own: a 0 in the middle does not stop the later ones.
            const int columnID = rowNumber(*row, QStringLiteral("columnID%1").arg(i + 1), &ok);
            // 0 marks an unused place in the path and leaves its pointer null.
            if (columnID > 0)
                *path[i] = GetColumnByID(columnID, false);
        }
        item->compType = rowNumber(*row, QStringLiteral("compType"), &ok);
        item->compValue = row->columnValuesByName.value(QStringLiteral("compValue")).toString();
        // The item number becomes the key in the collection and is what children refer to as their
        // parent, so it must be unique.
        if (!ok || indexes.contains(itemIndex)) {
            TraceProcedure(-procReloadFilterCollection, 13, __LINE__,
                           QStringLiteral("Unreadable or repeated filter item %1 of the view %2").arg(itemIndex).arg(ID));
            // One bad row rejects the whole set: the view keeps its former items, and those read
            // so far are freed by their unique_ptr.
            return;
        }
        indexes.insert(itemIndex);
        items.push_back(std::move(item));
    }
    // Reached only when the rows were accepted, so the old items are given up no earlier than
    // this.
    for (dbFilter *old : vwFiltersByID)
        delete old;
    vwFiltersByID.Clear();
    for (auto &item : items) {
        // The key is taken before release() empties the pointer; within one call the order of the
        // two would not be certain. Item 3 is stored under "3".
        const QString key = QString::number(item->itemIndex);
        vwFiltersByID.Add(item.release(), key);
    }
}

int dbView::WriteFilterSet(const KeyedCollection<dbFilter *> &clNewFilterSet)
{
    return WriteFilterSet(clNewFilterSet.items());
}

// Replaces the stored set as a whole: the view's rows are deleted, then each item is inserted. The
// items in memory stay as they are; ReloadFilterCollectionFromDB brings in the new ones. The
// passed items remain the caller's.
int dbView::WriteFilterSet(const QList<dbFilter *> &clNewFilterSet)
{
    TraceProcedure(procWriteFilterSet);
    dbTable *table = requireTable(codeFilterItems, procWriteFilterSet, __LINE__);
    if (!table)
        return 0;
    // With ID 0 the delete below would select whatever items are stored under view 0.
    if (ID < 1) {
        TraceProcedure(-procWriteFilterSet, 5, __LINE__, QStringLiteral("The view is not stored"));
        return 0;
    }
    TransactionScope transaction;
    if (!isOpened(transaction, procWriteFilterSet, __LINE__))
        return 0;
    sqlQuery removal;
    removal.setWhereConditionByName(table, QStringLiteral("viewID"), 1, ID, 1);
    int result = removal.sqlDelete(table);
    // The result is tested before each round, so the first statement that fails, the delete
    // included, ends the writing.
    for (int i = 0; result == 1 && i < clNewFilterSet.size(); ++i) {
        const dbFilter *item = clNewFilterSet.at(i);
        if (!item) {
            TraceProcedure(-procWriteFilterSet, 91, __LINE__, QStringLiteral("An empty filter item"));
            // Any value other than 1 keeps the commit below from running.
            result = -4;
            break;
        }
        sqlQuery insert;
        // The rows get this view's ID, not the item's own viewID, so items built for another view
        // can be written here.
        insert.insertUpdateSetColumnValByName(QStringLiteral("viewID"), ID, table);
        insert.insertUpdateSetColumnValByName(QStringLiteral("itemID"), int(item->itemIndex), table);
        insert.insertUpdateSetColumnValByName(QStringLiteral("parentID"), int(item->parentIndex), table);
        insert.insertUpdateSetColumnValByName(QStringLiteral("isLogicOperator"), item->isLogicOperator ? 1 : 0, table);
        insert.insertUpdateSetColumnValByName(QStringLiteral("logicType"), item->logicType, table);
        // A logic item compares nothing itself, so path, operator and value are written for
        // conditions only.
        if (!item->isLogicOperator) {
            const dbColumn *path[] = {item->targetColumn1, item->targetColumn2, item->targetColumn3,
                                      item->targetColumn4};
            // All four places are written, with 0 for an empty one, which is how the reload
            // recognises it: a path over fields 12 and 40 is stored as 12, 40, 0, 0.
            for (int k = 0; k < 4; ++k)
                insert.insertUpdateSetColumnValByName(QStringLiteral("columnID%1").arg(k + 1),
                                                      path[k] ? path[k]->ID : 0, table);
            insert.insertUpdateSetColumnValByName(QStringLiteral("compType"), item->compType, table);
            insert.insertUpdateSetColumnValByName(QStringLiteral("compValue"), item->compValue, table);
        }
        result = insert.sqlInsert(table);
    }
    if (result == statusDone)
        result = transaction.commit();
    return result;
}

// ---- view rows --------------------------------------------------------------------------

int dbView::SetDefaultState(bool bReqIsDefault)
{
    TraceProcedure(procSetDefaultState);
    dbTable *table = requireTable(codeViews, procSetDefaultState, __LINE__);
    if (!table)
        return 0;
    TransactionScope transaction;
    if (!isOpened(transaction, procSetDefaultState, __LINE__))
        return 0;
    int result = 0;
    // Clearing comes before setting because the view's own row is among those cleared; the other
    // way round it would lose its flag again. Both share one transaction, so the owner is not left
    // without a default when the second update fails.
    if (bReqIsDefault) {
        // Clear the flag of the siblings (the view itself among them): same type (and user for
        // personal views), same owner.
        sqlQuery siblings;
        siblings.insertUpdateSetColumnValByName(QStringLiteral("isDefault"), 0, table);
        if (vwType == 0) {
            siblings.setWhereConditionByName(table, QStringLiteral("viewType"), 1, 0, 1);
        } else if (vwType == 2) {
            siblings.setWhereConditionByName(table, QStringLiteral("viewType"), 1, 2, 1);
            // Each user has defaults of their own, so the private views of other users keep
            // theirs.
            siblings.setWhereConditionByName(table, QStringLiteral("userID"), 1, currentUserID(), 1);
        }
        // The conditions added here limit the update to one owner; without them the default flags
        // of other owners would go as well.
        switch (vwObjectLoc()) {
        case 1:
            siblings.setWhereConditionByName(table, QStringLiteral("vwColumnID"), 1, xColumnID, 1);
            siblings.setWhereConditionByName(table, QStringLiteral("vwMenuID"), 1, 0, 1);
            break;
        case 2:
            siblings.setWhereConditionByName(table, QStringLiteral("vwMenuID"), 1, menuID, 1);
            break;
        case 7:
            // The table alone is not enough: a view of a relationship field or a menu may carry
            // the same table, so field and menu must be 0.
            siblings.setWhereConditionByName(table, QStringLiteral("vwTableID"), 1, hostTableID, 1);
            siblings.setWhereConditionByName(table, QStringLiteral("vwColumnID"), 1, 0, 1);
            siblings.setWhereConditionByName(table, QStringLiteral("vwMenuID"), 1, 0, 1);
            break;
        default:
            // An owner that is none of the three: only views with exactly the same owner
            // fields, never every view of the type.
            siblings.setWhereConditionByName(table, QStringLiteral("vwTableID"), 1, hostTableID, 1);
            siblings.setWhereConditionByName(table, QStringLiteral("vwColumnID"), 1, xColumnID, 1);
            siblings.setWhereConditionByName(table, QStringLiteral("vwMenuID"), 1, menuID, 1);
            break;
        }
        result = siblings.sqlUpdate(table);
        if (result == 1) {
            sqlQuery own;
            own.insertUpdateSetColumnValByName(QStringLiteral("isDefault"), 1, table);
            own.setWhereConditionByName(table, QStringLiteral("ID"), 1, ID, 1);
            result = own.sqlUpdate(table);
        }
    } else {
        // Taking the flag away concerns this row only; no sibling becomes the default in its
        // place.
        sqlQuery own;
        own.insertUpdateSetColumnValByName(QStringLiteral("isDefault"), 0, table);
        own.setWhereConditionByName(table, QStringLiteral("ID"), 1, ID, 1);
        result = own.sqlUpdate(table);
    }
    // The transaction is settled before the message box opens, so it does not stay open while the
    // user reads.
    if (result == statusDone)
        result = transaction.commit();
    else
        transaction.rollback();
    if (result != 1)
        ShowMessageBox(QStringLiteral("Database error, unable to set default view"), 2, 0, QStringLiteral("SQL Error"));
    return result;
}

int dbView::CreateNewView()
{
    TraceProcedure(procCreateNewView);
    dbTable *table = requireTable(codeViews, procCreateNewView, __LINE__);
    if (!table)
        return 0;
    // Writes name, type, order, link, user and owner only. The column lists are added by
    // UpdateViewProperties and the default flag by a separate update.
    sqlQuery q;
    q.insertUpdateSetColumnValByName(QStringLiteral("viewName"), vwName, table);
    q.insertUpdateSetColumnValByName(QStringLiteral("viewType"), vwType, table);
    q.insertUpdateSetColumnValByName(QStringLiteral("viewOrder"), vwOrder, table);
    q.insertUpdateSetColumnValByName(QStringLiteral("globalViewID"), globalViewID, table);
    q.insertUpdateSetColumnValByName(QStringLiteral("userID"), userID, table);
    q.insertUpdateSetColumnValByName(QStringLiteral("vwTableID"), hostTableID, table);
    q.insertUpdateSetColumnValByName(QStringLiteral("vwColumnID"), xColumnID, table);
    q.insertUpdateSetColumnValByName(QStringLiteral("vwMenuID"), menuID, table);
    // When the insert fails, ID keeps its former value, so a new view still counts as not stored.
    const int result = q.sqlInsert(table);
    // The identifier the insert itself received, never the table's highest one.
    if (result == 1)
        ID = q.lastInsertedID();
    return result;
}

int dbView::UpdateViewProperties(const QVariant &vDispColumns, const QVariant &vSortColumns,
                                 const QVariant &vColWidths, const QString &sNewName)
{
    TraceProcedure(procUpdateViewProperties);
    dbTable *table = requireTable(codeViews, procUpdateViewProperties, __LINE__);
    if (!table)
        return 0;
    sqlQuery q;
    // An empty name means "keep the stored one", as when ViewSaving::CreateView adds the lists to
    // a row it has just inserted.
    if (!sNewName.isEmpty())
        q.insertUpdateSetColumnValByName(QStringLiteral("viewName"), sNewName, table);
    // The display and width lists belong together place by place; one update writes both, so they
    // cannot end up from different saves.
    q.insertUpdateSetColumnValByName(QStringLiteral("displayColumnList"), listText(vDispColumns), table);
    q.insertUpdateSetColumnValByName(QStringLiteral("sortColumnList"), listText(vSortColumns), table);
    q.insertUpdateSetColumnValByName(QStringLiteral("colWidthList"), listText(vColWidths), table);
    return q.sqlUpdateSingleRowByID(table, ID);
}

void dbView::UpdateDisplayOrder(QList<dbView *> &clViewSet, int reqDir)
{
    TraceProcedure(procUpdateDisplayOrder);
    dbTable *table = requireTable(codeViews, procUpdateDisplayOrder, __LINE__);
    if (!table)
        return;
    // A view that is not in the list gives -1; nothing is moved then, but the list is still
    // numbered.
    const int at = int(clViewSet.indexOf(this));
    if (at >= 0) {
        // Direction 1 moves up and 4 moves down; other values only renumber. The first view cannot
        // go up nor the last one down. With A, B, C, moving C up gives A, C, B, stored as 1, 2, 3.
        if (reqDir == 1 && at > 0)
            clViewSet.move(at, at - 1);
        else if (reqDir == 4 && at < clViewSet.size() - 1)
            clViewSet.move(at, at + 1);
    }
    // The whole list is numbered and not just the two that changed places, which also replaces
    // gaps and equal numbers from before. An empty entry is skipped but uses up its number: the
    // views around one in second place get 1 and 3.
    for (int i = 0; i < clViewSet.size(); ++i) {
        if (!clViewSet.at(i))
            continue;
        sqlQuery q;
        q.insertUpdateSetColumnValByName(QStringLiteral("viewOrder"), i + 1, table);
        q.sqlUpdateSingleRowByID(table, clViewSet.at(i)->ID);
    }
}

int dbView::SetViewType(int reqViewType)
{
    TraceProcedure(procSetViewType);
    // Only shared (0) and private (2) are stored; another type is refused before the database is
    // touched.
    if (reqViewType != 0 && reqViewType != 2)
        return 0;
    dbTable *table = requireTable(codeViews, procSetViewType, __LINE__);
    if (!table)
        return 0;
    sqlQuery q;
    q.insertUpdateSetColumnValByName(QStringLiteral("viewType"), reqViewType, table);
    // Type and user change in one update, so a private view gets the current user and a shared one
    // gets 0 together with its new type.
    q.insertUpdateSetColumnValByName(QStringLiteral("userID"), reqViewType == 2 ? currentUserID() : 0, table);
    return q.sqlUpdateSingleRowByID(table, ID);
}

int dbView::DeleteViewFromDB()
{
    TraceProcedure(procDeleteViewFromDB);
    // Both tables are looked up before the transaction begins, so a missing one stops the deletion
    // with nothing changed.
    dbTable *views = requireTable(codeViews, procDeleteViewFromDB, __LINE__);
    dbTable *items = requireTable(codeFilterItems, procDeleteViewFromDB, __LINE__);
    if (!views || !items)
        return 0;
    if (ID < 1) {
        // An unsaved view has nothing stored; its identifier 0 must never select other rows.
        TraceProcedure(-procDeleteViewFromDB, 5, __LINE__, QStringLiteral("The view is not stored"));
        return 0;
    }
    TransactionScope transaction;
    if (!isOpened(transaction, procDeleteViewFromDB, __LINE__))
        return 0;

    // What other folders keep of the view (the report sections that print through it) goes first.
    int result = RunDeletionSteps(DeletedObject::View, ID);
    // Personal copies customised from this view lose the link and remain.
    if (result == 1) {
        sqlQuery unlink;
        unlink.insertUpdateSetColumnValByName(QStringLiteral("globalViewID"), 0, views);
        unlink.setWhereConditionByName(views, QStringLiteral("globalViewID"), 1, ID, 1);
        result = unlink.sqlUpdate(views);
    }
    // The filter items go before the view's row, so that no items are left pointing at a view that
    // is gone.
    if (result == 1) {
        sqlQuery filter;
        filter.setWhereConditionByName(items, QStringLiteral("viewID"), 1, ID, 1);
        result = filter.sqlDelete(items);
    }
    // Each step runs only if the one before returned 1, so the row goes last, once nothing refers
    // to it any more.
    if (result == 1) {
        sqlQuery row;
        result = row.sqlDeleteSingleRowByID(views, ID);
    }
    // Only the stored view is deleted. This object and the cache entry stay until the caller
    // reloads the views.
    if (result == statusDone)
        result = transaction.commit();
    return result;
}

// Deletes the views whose given column holds one of the values, each through DeleteViewFromDB so
// that its links and filter items go too.
int dbView::DeleteViewsWhere(const QString &column, const QList<int> &values)
{
    TraceProcedure(procDeleteViewsWhere);
    dbTable *views = requireTable(codeViews, procDeleteViewsWhere, __LINE__);
    if (!views)
        return 0;
    // Needed because no values would mean no condition: the select would then list every view, and
    // all of them would be deleted.
    if (values.isEmpty())
        return statusDone;
    sqlQuery select;
    select.selFillColumnListByName(QStringLiteral("ID"), views);
    // The last argument is 2 here and 1 elsewhere: the conditions are alternatives, since one
    // column cannot equal 4 and 9 at once.
    for (int value : values)
        select.setWhereConditionByName(views, column, 1, value, 2);
    int result = select.sqlSelect(views, 0, 0);
    QList<int> ids;
    // The identifiers are read to the end before the first deletion, so no view is removed while
    // the select is still being read.
    while (result == statusDone && !select.eofStatus) {
        const std::unique_ptr<dbRecord> row = select.sqlGetNextRow();
        if (!row)
            break;
        ids << row->ID;
    }
    for (int viewID : std::as_const(ids)) {
        // Stops at the first failure and returns its result. Each view has a transaction scope of
        // its own, and none is opened here around the whole loop.
        if (result != statusDone)
            break;
        // An object with just the ID is enough, as DeleteViewFromDB uses no other member.
        dbView view;
        view.ID = viewID;
        result = view.DeleteViewFromDB();
    }
    return result;
}
