/*
 * Deletes a field, and for a relationship its partner too: first the columns and field rows, then
 * the metadata rows that refer to them, then the placements, and at the end the catalog's stamp
 * and the last-field rule. run() hands one status from step to step, so a step starts only when
 * the one before it gave statusDone. The steps share the two identifiers taken in the constructor,
 * and the loaded field and partner are still read after their rows are gone. Menus, views and
 * placements are deleted through their own classes, the other rows by sqlQuery conditions on
 * system tables.
 */
#include "schema/FieldDeletion.h"

#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "values/DateTimeText.h"

#include <cstdlib>
#include <memory>

namespace {

enum { procFieldDeletion = 7245 };

// Codes that systemTableByCode turns into the system table a step works on.
enum {
    codeTables = 1,
    codeColumns = 2,
    codeOptionLists = 5,
    codeFieldSettings = 6,
    codeViews = 7,
    codeNtoN = 9,
    codeFilterItems = 10,
    codeAccessRights = 12,
    codeDesignObjects = 16,
    codeAlarms = 17,
};

// The unexpected failures of the transactional writers are reported under procedure 0.
constexpr int writerErrorProc = 0;

constexpr int compEqual = 1;
constexpr int joinRequired = 1;
constexpr int joinAlternative = 2;

// Splitting an empty text would give one empty item, which would count as an entry at position 0,
// so an empty text gives an empty list. Empty items inside a text are kept, which keeps the
// positions of the shown fields and their widths in line.
QStringList listItems(const QString &list)
{
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
}

} // namespace

FieldDeletion::FieldDeletion(dbColumn &field) : m_field(field)
{
    m_fieldID = field.ID;
    // Only data type 40 has a partner. In the other cases the pointer stays null and the
    // identifier 0, and the later steps leave out their partner conditions when they see an
    // identifier of 0.
    m_partner = field.dataType == 40 ? field.xRefCounterColumn : nullptr;
    m_partnerID = m_partner ? m_partner->ID : 0;
}

// Reports and gives back statusUnexpected in one call, so a step can end with it in its return
// statement.
int FieldDeletion::unexpected(int line, const QString &what)
{
    TraceProcedure(writerErrorProc, 91, line, what);
    return statusUnexpected;
}

int FieldDeletion::run()
{
    TraceProcedure(procFieldDeletion);
    // Tested before anything is changed, because stampCatalog and applyLastFieldRule follow this
    // pointer without a test of their own.
    if (!m_field.parentTable)
        return unexpected(__LINE__, QStringLiteral("The field %1 has no catalog").arg(m_fieldID));
    int result = dropColumnsAndRows();
    if (result == statusDone)
        result = clearCatalogReferences(QStringLiteral("primaryColumnID"));
    if (result == statusDone)
        result = clearCatalogReferences(QStringLiteral("searchColumnID"));
    if (result == statusDone)
        result = deleteMenus();
    if (result == statusDone)
        result = deleteRowsNamingField(codeOptionLists, QStringLiteral("parentColumnID"));
    if (result == statusDone)
        result = deleteRowsNamingField(codeFieldSettings, QStringLiteral("parentColumnID"));
    // Views owned by the field go before the lists of the views are edited, so no list is
    // rewritten for a view that is about to be deleted.
    if (result == statusDone)
        result = deleteOwnedViews();
    if (result == statusDone)
        result = removeFromViewLists();
    if (result == statusDone)
        result = deleteFilterItems();
    if (result == statusDone)
        currentDatabase().CleanUpAllFilterSets();  // the trees left behind; its status is not looked at
    if (result == statusDone)
        result = deleteDirectives();
    if (result == statusDone)
        result = deletePlacement(&m_field);
    // Without a partner the call must be left out: deletePlacement takes a null owner as a failure
    // and would stop the whole deletion.
    if (result == statusDone && m_partnerID > 0)
        result = deletePlacement(m_partner);
    if (result == statusDone)
        result = deleteReportItems();
    if (result == statusDone)
        result = deleteRowsNamingField(codeAlarms, QStringLiteral("alrColumnID"));
    if (result == statusDone)
        result = stampCatalog();
    if (result == statusDone)
        result = applyLastFieldRule();
    return result;
}

int FieldDeletion::dropColumnsAndRows()
{
    dbTable *columns = systemTableByCode(codeColumns);
    // The helpers build a new sqlQuery for each statement, so no condition or column of one
    // statement carries over into the next.
    const auto dropColumn = [](dbColumn *field) {
        sqlQuery drop;
        return drop.sqlDropColumn(field);
    };
    const auto deleteFieldRow = [columns](int fieldID) {
        sqlQuery remove;
        return remove.sqlDeleteSingleRowByID(columns, fieldID);
    };

    if (m_field.dataType != 40) {
        // The key column of a catalog stays; only its field row goes.
        const bool keyColumn = m_field.colDBname == QLatin1String("ID") && m_field.columnType == 3;
        const int result = keyColumn ? statusDone : dropColumn(&m_field);
        return result == statusDone ? deleteFieldRow(m_fieldID) : result;
    }

    // A relationship: the link column lies where the kind puts it, and the partner's row goes
    // with the field's (a partner identifier of 0 deletes nothing).
    const int kind = m_field.xRefType;
    // Kinds 2 and 3 drop the partner's column, so a missing partner has to stop the step here,
    // before kind 2 has already dropped the field's own column.
    if ((kind == 2 || kind == 3) && !m_partner)
        return unexpected(__LINE__, QStringLiteral("The partner of the relationship field %1 is not loaded").arg(m_fieldID));
    int result = statusDone;
    // Kind 1 drops the field's column and deletes its row. Kind 2 drops both columns, kind 3 the
    // partner's alone and kind 4 the field's alone, and these three delete both rows. Kind 5 drops
    // no column but deletes both rows and then the link rows below.
    if (kind == 1 || kind == 2 || kind == 4)
        result = dropColumn(&m_field);
    if (result == statusDone && (kind == 2 || kind == 3))
        result = dropColumn(m_partner);
    if (result == statusDone)
        result = deleteFieldRow(m_fieldID);
    if (result == statusDone && kind >= 2 && kind <= 5)
        result = deleteFieldRow(m_partnerID);
    // Link rows may be filed under either side of the relationship, so both identifiers are given
    // as alternatives.
    if (result == statusDone && kind == 5) {
        dbTable *links = systemTableByCode(codeNtoN);
        sqlQuery remove;
        remove.setWhereConditionByName(links, QStringLiteral("xNtoNColumnID"), compEqual, m_fieldID, joinAlternative);
        remove.setWhereConditionByName(links, QStringLiteral("xNtoNColumnID"), compEqual, m_partnerID, joinAlternative);
        result = remove.sqlDelete(links);
    }
    return result;
}

// Sets the given reference to 0 in the catalogs where it names the field or its partner. It takes
// one column per call so that the other reference survives: with primaryColumnID 12 and
// searchColumnID 15, deleting field 12 clears the first and leaves the second at 15.
int FieldDeletion::clearCatalogReferences(const QString &column)
{
    dbTable *tables = systemTableByCode(codeTables);
    sqlQuery update;
    update.insertUpdateSetColumnValByName(column, 0, tables);
    update.setWhereConditionByName(tables, column, compEqual, m_fieldID, joinAlternative);
    if (m_partnerID > 0)
        update.setWhereConditionByName(tables, column, compEqual, m_partnerID, joinAlternative);
    return update.sqlUpdate(tables);
}

int FieldDeletion::deleteMenus()
{
    // The menus are collected first: a deletion leaves the cache as it is, but the walk should
    // not depend on that.
    QList<dbMenu *> bound;
    for (dbMenu *menu : allMenusByID()) {
        // The test for a partner above 0 matters: without it a menu whose xColumnID is 0 would
        // match a field that has no partner and be deleted.
        if (menu && (menu->xColumnID == m_fieldID || (m_partnerID > 0 && menu->xColumnID == m_partnerID)))
            bound.append(menu);
    }
    for (dbMenu *menu : std::as_const(bound)) {
        // The first failure ends the loop. Menus deleted before it come back only through the
        // caller's rollback.
        const int result = menu->DeleteMenuFromDB();
        if (result != statusDone)
            return result;
    }
    return statusDone;
}

// The caller gives the column because the tables name the field differently: parentColumnID in
// option lists and field settings, alrColumnID in alarms.
int FieldDeletion::deleteRowsNamingField(int tableCode, const QString &column)
{
    dbTable *table = systemTableByCode(tableCode);
    sqlQuery remove;
    remove.setWhereConditionByName(table, column, compEqual, m_fieldID, joinRequired);
    return remove.sqlDelete(table);
}

int FieldDeletion::deleteOwnedViews()
{
    dbTable *views = systemTableByCode(codeViews);
    sqlQuery select;
    select.selFillColumnListByName(QStringLiteral("ID"), views);
    select.setWhereConditionByName(views, QStringLiteral("vwColumnID"), compEqual, m_fieldID, joinAlternative);
    if (m_partnerID > 0)
        select.setWhereConditionByName(views, QStringLiteral("vwColumnID"), compEqual, m_partnerID, joinAlternative);
    int result = select.sqlSelect(views);
    if (result != statusDone)
        return result;
    const std::unique_ptr<dbDataSet> rows = select.getFullDataSet(0, -1);
    // The identifiers are gathered before the first deletion, so the walk over the result is
    // finished when rows of the same table start to go.
    QList<int> owned;
    for (; !rows->eofStatus; rows->moveNext())
        owned << rows->currentRowID();
    for (int viewID : std::as_const(owned)) {
        dbView view;
        view.ID = viewID;
        result = view.DeleteViewFromDB();
        if (result != statusDone)
            return result;
    }
    return statusDone;
}

// Example: with shown fields "12,15,18", widths "80,120,60" and sort keys "-15,12", removing field
// 15 gives "12,18", "80,60" and "12". The lists are edited as copies and written back at the end,
// which is what leaves the caller's texts untouched when nothing matches.
bool FieldDeletion::RemoveFromViewLists(QString &displayList, QString &widthList, QString &sortList, int fieldID,
                                        int partnerID)
{
    // A partner of 0 means there is none, so an entry of 0 must not match it.
    const auto names = [fieldID, partnerID](double value) {
        return value == fieldID || (partnerID > 0 && value == partnerID);
    };
    QStringList display = listItems(displayList);
    QStringList widths = listItems(widthList);
    QStringList sort = listItems(sortList);
    bool removed = false;
    for (qsizetype i = 0; i < display.size(); ++i) {
        if (names(LeadingNumber(display.at(i)))) {
            display.removeAt(i);
            // The width list may be shorter than the list of shown fields. With fields "12,15" and
            // the single width "80", removing 15 leaves "80" as it is.
            if (i < widths.size())
                widths.removeAt(i);
            removed = true;
            break;
        }
    }
    // A sort key is negative for a descending sort.
    for (qsizetype i = 0; i < sort.size(); ++i) {
        if (names(std::abs(LeadingNumber(sort.at(i))))) {
            sort.removeAt(i);
            removed = true;
            break;
        }
    }
    if (!removed)
        return false;
    displayList = display.join(QLatin1Char(','));
    widthList = widths.join(QLatin1Char(','));
    sortList = sort.join(QLatin1Char(','));
    return true;
}

// Reads the lists of the views without a condition, since a field's number sits inside a
// comma-separated text and has to be looked for here. Only views whose lists changed are written.
int FieldDeletion::removeFromViewLists()
{
    dbTable *views = systemTableByCode(codeViews);
    sqlQuery select;
    for (const char *column : {"displayColumnList", "colWidthList", "sortColumnList"})
        select.selFillColumnListByName(QString::fromLatin1(column), views);
    int result = select.sqlSelect(views);
    if (result != statusDone)
        return result;
    const std::unique_ptr<dbDataSet> rows = select.getFullDataSet(0, -1);
    for (; !rows->eofStatus; rows->moveNext()) {
        QString display = rows->columnValueByName(QStringLiteral("displayColumnList"));
        QString widths = rows->columnValueByName(QStringLiteral("colWidthList"));
        QString sort = rows->columnValueByName(QStringLiteral("sortColumnList"));
        if (!RemoveFromViewLists(display, widths, sort, m_fieldID, m_partnerID))
            continue;
        dbView view;
        view.ID = rows->currentRowID();
        // The order of the lists differs between the two calls: RemoveFromViewLists takes the
        // widths second, UpdateViewProperties takes the sort keys second. All are plain texts, so
        // the compiler would not notice a swap.
        result = view.UpdateViewProperties(display, sort, widths, QString());
        if (result != statusDone)
            return result;
    }
    return statusDone;
}

// One delete covers the four column slots of a filter item, with up to eight alternatives when
// there is a partner. An item goes as soon as one slot names either field, even if its other slots
// name fields that stay.
int FieldDeletion::deleteFilterItems()
{
    dbTable *items = systemTableByCode(codeFilterItems);
    sqlQuery remove;
    for (const char *column : {"columnID1", "columnID2", "columnID3", "columnID4"}) {
        remove.setWhereConditionByName(items, QString::fromLatin1(column), compEqual, m_fieldID, joinAlternative);
        if (m_partnerID > 0)
            remove.setWhereConditionByName(items, QString::fromLatin1(column), compEqual, m_partnerID, joinAlternative);
    }
    return remove.sqlDelete(items);
}

int FieldDeletion::deleteDirectives()
{
    dbTable *rights = systemTableByCode(codeAccessRights);
    sqlQuery remove;
    // The object type must be 2, and the column may be either the field or its partner. Rows of
    // another object type stay, even when their authColumnID holds the same number.
    remove.setWhereConditionByName(rights, QStringLiteral("authObjectType"), compEqual, 2, joinRequired);
    remove.setWhereConditionByName(rights, QStringLiteral("authColumnID"), compEqual, m_fieldID, joinAlternative);
    if (m_partnerID > 0)
        remove.setWhereConditionByName(rights, QStringLiteral("authColumnID"), compEqual, m_partnerID, joinAlternative);
    return remove.sqlDelete(rights);
}

// A missing owner or placement counts as a failure, not as nothing to do, so the caller gets a
// status that leads to a rollback. The message shows 0 when there is no owner at all.
int FieldDeletion::deletePlacement(const dbColumn *owner)
{
    dbDesObject *placement = owner ? owner->designObject() : nullptr;
    if (!placement)
        return unexpected(__LINE__, QStringLiteral("The placement of the field %1 is not loaded").arg(owner ? owner->ID : 0));
    return placement->DeleteFromDatabase();
}

int FieldDeletion::deleteReportItems()
{
    dbTable *items = systemTableByCode(codeDesignObjects);
    sqlQuery remove;
    // The identifier alone is not enough: rows with the same desObjectID but another type are left
    // alone, and only the two field types given as alternatives are deleted.
    remove.setWhereConditionByName(items, QStringLiteral("desObjectID"), compEqual, m_fieldID, joinRequired);
    remove.setWhereConditionByName(items, QStringLiteral("desObjectType"), compEqual, int(dotReportField), joinAlternative);
    remove.setWhereConditionByName(items, QStringLiteral("desObjectType"), compEqual, int(dotSubRecordField),
                                   joinAlternative);
    return remove.sqlDelete(items);
}

// Writes the current user and time to the one catalog row the field belonged to, and leaves the
// other catalogs as they are.
int FieldDeletion::stampCatalog()
{
    dbTable *tables = systemTableByCode(codeTables);
    sqlQuery update;
    update.insertUpdateSetColumnValByName(QStringLiteral("sysModifiedBy"), currentUserID(), tables);
    update.insertUpdateSetColumnValByName(QStringLiteral("sysModifiedOn"), GetNowDBDateTime(22), tables);
    return update.sqlUpdateSingleRowByID(tables, m_field.parentTable->ID);
}

int FieldDeletion::applyLastFieldRule()
{
    // The field is still in the loaded catalog: 1 means it was the only user or computed field.
    if (m_field.columnType != 0 || m_field.parentTable->CountUserColumns() != 1)
        return statusDone;
    // No condition is set, so the delete takes in the records of the whole catalog. With three
    // fields counted the method has already returned above; with a count of 1 the field being
    // deleted was the last.
    sqlQuery remove;
    return remove.sqlDelete(m_field.parentTable);
}
