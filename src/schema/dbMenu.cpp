/*
 * Answers questions about a data menu from its loaded views and writes its row in the menus table.
 * The lookups try the menu's own views first and turn to the source catalog only when
 * optInheritViews is set. The writing methods fetch the system table first and return 0 without
 * it; otherwise they return the status of the step that ended them. Deletion runs in one
 * transaction and goes on only while each step reports statusDone.
 */
#include "schema/dbMenu.h"

#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/DeletionSteps.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"

namespace {

// Only the first number is given and the rest count on from it, so an entry put in the middle
// shifts the numbers traced for those after it.
enum {
    procSourceTable = 7131,
    procGetDefaultViewID,
    procViewExists,
    procDecodeOptionSet,
    procBuildOptionSet,
    procGetViewObjectFromViewName,
    procUpdatePropertiesOnDB,
    procCreateNewMenu,
    procDeleteMenuFromDB,
    procKill,
};

constexpr int codeViews = 7;
constexpr int codeDataMenus = 11;
constexpr int menuOptionWidth = 10;

// The bound system table of the code; reported when the model bound none.
dbTable *requireTable(int tableCode, int procNo, int line)
{
    dbTable *table = systemTableByCode(tableCode);
    if (!table)
        TraceProcedure(-procNo, 91, line, QStringLiteral("The system table %1 is not loaded").arg(tableCode));
    return table;
}

} // namespace

dbTable *dbMenu::SourceTable() const
{
    TraceProcedure(procSourceTable);
    return GetTableByID(dataTableID, false);
}

QString dbMenu::getTitleName(bool bFixAndChar) const
{
    return bFixAndChar ? EscapeAmpersands(menuName) : menuName;
}

int dbMenu::GetDefaultViewID() const
{
    TraceProcedure(procGetDefaultViewID);
    // A later source is asked only while viewID is still 0. With both defaults 0 and a first own
    // view of ID 12 the result is 12, and the source catalog is not looked up.
    int viewID = defaultUserViewID;
    if (viewID == 0)
        viewID = defaultPublicViewID;
    if (viewID == 0 && !dbViewsByID.isEmpty() && dbViewsByID.at(0))
        viewID = dbViewsByID.at(0)->ID;
    if (viewID == 0 && optInheritViews) {
        if (const dbTable *source = SourceTable())
            viewID = source->GetDefaultViewID();
    }
    return viewID;
}

bool dbMenu::ViewExists(int lCheckViewID) const
{
    TraceProcedure(procViewExists);
    const QString key = QString::number(lCheckViewID);
    if (dbViewsByID.contains(key))
        return true;
    if (!optInheritViews)
        return false;
    const dbTable *source = SourceTable();
    return source && source->dbViewsByID.contains(key);
}

void dbMenu::DecodeOptionSet(QString &sSourceOptionSet)
{
    TraceProcedure(procDecodeOptionSet);
    sSourceOptionSet = PadRight(sSourceOptionSet, QStringLiteral("0"), menuOptionWidth);
    optInheritViews = OptionFlagAt(sSourceOptionSet, 1);
}

void dbMenu::DecodeOptionSet(const QString &sSourceOptionSet)
{
    // The copy is a non-const variable, so the call below picks the overload that pads in place,
    // and the caller's text stays as it was.
    QString padded = sSourceOptionSet;
    DecodeOptionSet(padded);
}

QString dbMenu::BuildOptionSet() const
{
    TraceProcedure(procBuildOptionSet);
    QString options(menuOptionWidth, QLatin1Char('0'));
    // Position 1 of the option string is index 0 here. DecodeOptionSet reads the same position, so
    // the two must change together.
    options[0] = optInheritViews ? QLatin1Char('1') : QLatin1Char('0');
    return options;
}

dbView *dbMenu::GetViewObjectFromViewName(const QString &sViewName) const
{
    TraceProcedure(procGetViewObjectFromViewName);
    // When two views share a name, the first in collection order wins.
    for (dbView *view : dbViewsByID) {
        if (view && NameEqualsStored(sViewName, view->vwName))
            return view;
    }
    return nullptr;
}

int dbMenu::UpdatePropertiesOnDB()
{
    TraceProcedure(procUpdatePropertiesOnDB);
    dbTable *menus = requireTable(codeDataMenus, procUpdatePropertiesOnDB, __LINE__);
    if (!menus)
        return 0;
    sqlQuery update;
    // Only these two columns are written; a changed parent, source catalog or listOrder on the
    // object does not reach the row here.
    update.insertUpdateSetColumnValByName(QStringLiteral("menuName"), menuName, menus);
    update.insertUpdateSetColumnValByName(QStringLiteral("menuOptionSet"), BuildOptionSet(), menus);
    return update.sqlUpdateSingleRowByID(menus, ID);
}

int dbMenu::CreateNewMenu()
{
    TraceProcedure(procCreateNewMenu);
    dbTable *menus = requireTable(codeDataMenus, procCreateNewMenu, __LINE__);
    if (!menus)
        return 0;
    if (listOrder == 0) {
        // After the last menu of the same parent catalog, relationship field and source catalog.
        sqlQuery highest;
        // The same three members go into the new row below, so the highest place is taken from the
        // menus the new one will stand among.
        highest.setWhereConditionByName(menus, QStringLiteral("parentTableID"), 1, parentTableID, 1);
        highest.setWhereConditionByName(menus, QStringLiteral("xColumnID"), 1, xColumnID, 1);
        highest.setWhereConditionByName(menus, QStringLiteral("dataTableID"), 1, dataTableID, 1);
        bool failed = false;
        const QString top = highest.sqlGetMaxValue(QStringLiteral("listOrder"), menus, &failed);
        if (failed)
            return statusDatabaseError;  // reported by the statement; no row is written
        // A highest place of 4 gives 5. The member keeps the value, so a second call after a
        // failed insert does not ask for it again.
        listOrder = LeadingWholeNumber(top) + 1;
    }
    sqlQuery insert;
    insert.insertUpdateSetColumnValByName(QStringLiteral("menuName"), menuName, menus);
    insert.insertUpdateSetColumnValByName(QStringLiteral("parentTableID"), parentTableID, menus);
    insert.insertUpdateSetColumnValByName(QStringLiteral("xColumnID"), xColumnID, menus);
    insert.insertUpdateSetColumnValByName(QStringLiteral("dataTableID"), dataTableID, menus);
    insert.insertUpdateSetColumnValByName(QStringLiteral("listOrder"), listOrder, menus);
    insert.insertUpdateSetColumnValByName(QStringLiteral("menuOptionSet"), BuildOptionSet(), menus);
    const int result = insert.sqlInsert(menus);
    if (result == statusDone)
        ID = insert.lastInsertedID();
    return result;
}

int dbMenu::DeleteMenuFromDB()
{
    TraceProcedure(procDeleteMenuFromDB);
    dbTable *menus = requireTable(codeDataMenus, procDeleteMenuFromDB, __LINE__);
    // Both tables are fetched before the test, so if both are absent each one is reported.
    dbTable *views = requireTable(codeViews, procDeleteMenuFromDB, __LINE__);
    if (!menus || !views)
        return 0;
    if (ID < 1) {
        // A menu never stored has nothing to delete; its identifier 0 must never select the
        // views of catalogs (vwMenuID 0).
        TraceProcedure(-procDeleteMenuFromDB, 5, __LINE__, QStringLiteral("The data menu is not stored"));
        return 0;
    }
    try {
        TransactionScope transaction;
        if (!transaction.isOpen()) {
            TraceProcedure(0, 3, __LINE__, QStringLiteral("Could not open a transaction"));
            return statusDatabaseError;
        }
        int result = dbView::DeleteViewsWhere(QStringLiteral("vwMenuID"), {ID});
        // What other folders keep of the menu (the report sections that print it).
        if (result == statusDone)
            result = RunDeletionSteps(DeletedObject::Menu, ID);
        // The menu's row goes last, after the views and report sections that refer to it.
        if (result == statusDone) {
            sqlQuery row;
            result = row.sqlDeleteSingleRowByID(menus, ID);
        }
        if (result == statusDone)
            result = transaction.commit();
        return result;  // anything else rolls back as the scope ends
    } catch (...) {
        // The transaction object was destroyed while the exception left the try block, so its
        // scope has already ended here.
        TraceProcedure(0, -1, __LINE__, QStringLiteral("Unexpected failure while deleting the data menu"));
        return statusUnexpected;
    }
}

void dbMenu::Kill()
{
    TraceProcedure(procKill);
    dbViewsByID.Clear();
}
