// dbDatabase: the load of the data menus.

#include "data/model/dbDatabase.h"

#include "common/AppRunning.h"
#include "common/MousePointer.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/LoadReport.h"
#include "data/query/StreamedRow.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"

#include <optional>

namespace {
// Replaces the data menus in memory with those the database holds now. The menus of the earlier
// load are retired, the lookups emptied, and the rows of the data menu table streamed through one
// callback that builds a menu, tests it and hangs it on its catalog. The catalogs must be loaded
// before, since a menu without its catalog is left out. A rejected row ends just its own call of
// the callback; the reasons are gathered and reported once after the select.
constexpr int procReloadDataMenus = 7141;
constexpr int codeDataMenus = 11;

// The positions of the columns of a data menu row, looked up once per load.
struct MenuColumns {
    explicit MenuColumns(const StreamedRow &row)
        : id(row.position(QStringLiteral("ID"))), parentTable(row.position(QStringLiteral("parentTableID"))),
          xColumn(row.position(QStringLiteral("xColumnID"))), dataTable(row.position(QStringLiteral("dataTableID"))),
          listOrder(row.position(QStringLiteral("listOrder"))), name(row.position(QStringLiteral("menuName"))),
          optionSet(row.position(QStringLiteral("menuOptionSet")))
    {
    }
    int id, parentTable, xColumn, dataTable, listOrder, name, optionSet;
};
} // namespace

void dbDatabase::ReloadDataMenus()
{
    TraceProcedure(procReloadDataMenus);
    if (!bAppRunning())
        return;
    PushPopMousePointer(11);

    // Menus of an earlier load stay alive, with their view lists, for whoever still holds them.
    for (const auto &menu : m_menus.items())
        m_retired.push_back(menu);
    // In a full reload RetireModelCaches has emptied this list already, so the retiring above
    // finds something when the menus are loaded on their own.
    m_menus.clear();
    allMenusByID().Clear();
    for (dbTable *table : allTablesByID())
        table->dbMenusByID.Clear();

    dbTable *table = systemTableByCode(codeDataMenus);
    if (!table) {
        TraceProcedure(-procReloadDataMenus, 91, __LINE__, QStringLiteral("The data menu table is not loaded"));
        PushPopMousePointer(-1);
        return;
    }
    sqlQuery q;
    q.AddAllSelectableColumns(table);
    // The catalog is the first sort key, so a catalog's menus arrive together and are added to it
    // by their listOrder.
    q.setSortParameterByName(table, QStringLiteral("parentTableID"), 1);
    q.setSortParameterByName(table, QStringLiteral("listOrder"), 1);

    LoadReport skipped(QStringLiteral("Data menus left out:"));
    std::optional<MenuColumns> at;
    // A failed select is reported by the statement builder.
    q.sqlSelectRows(table, [&](const StreamedRow &row) {
        if (!at)
            at.emplace(row);
        auto menu = std::make_shared<dbMenu>();
        // One flag serves the four reads below, so a single number that does not read rejects the
        // whole row.
        bool numbersRead = true;
        menu->ID = row.wholeNumber(at->id);
        menu->parentTableID = LoadReport::wholeNumber(row, at->parentTable, &numbersRead);
        menu->xColumnID = LoadReport::wholeNumber(row, at->xColumn, &numbersRead);
        menu->dataTableID = LoadReport::wholeNumber(row, at->dataTable, &numbersRead);
        menu->listOrder = LoadReport::wholeNumber(row, at->listOrder, &numbersRead);
        menu->menuName = row.text(at->name);
        menu->DecodeOptionSet(row.text(at->optionSet));

        const QString key = SqlDialect::wholeNumberText(menu->ID);
        dbTable *parent = allTablesByID().value(SqlDialect::wholeNumberText(menu->parentTableID));
        // Tested ahead of the catalog, so that a catalog number that did not read is not reported
        // as a catalog that is not loaded.
        if (!numbersRead) {
            skipped.add(QStringLiteral("Data menu \"%1\": its numbers do not read.").arg(menu->menuName));
            return;
        }
        if (!parent) {
            skipped.add(QStringLiteral("Data menu %1 \"%2\": its catalog %3 is not loaded.")
                            .arg(key, menu->menuName)
                            .arg(menu->parentTableID));
            return;
        }
        // The overall lookup refuses a key it already holds, so the menu that arrived first stays.
        // Adding here before the catalog's list keeps the repeat out of both; it is freed when the
        // callback returns.
        if (!allMenusByID().Add(menu.get(), key)) {
            skipped.add(QStringLiteral("Data menu %1 \"%2\": the identifier is used twice.").arg(key, menu->menuName));
            return;
        }
        parent->dbMenusByID.Add(menu.get(), key);
        m_menus.add(menu);
    });
    skipped.report(procReloadDataMenus, __LINE__);
    PushPopMousePointer(-1);
}
