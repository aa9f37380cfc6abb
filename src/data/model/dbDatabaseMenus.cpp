// dbDatabase: the load of the data menus.

#include "data/model/dbDatabase.h"

#include "common/AppRunning.h"
#include "common/MousePointer.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/LoadReport.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"

namespace {
constexpr int procReloadDataMenus = 7141;
constexpr int codeDataMenus = 11;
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
    q.setSortParameterByName(table, QStringLiteral("parentTableID"), 1);
    q.setSortParameterByName(table, QStringLiteral("listOrder"), 1);
    if (q.sqlSelect(table, 0, 0) != 1) {
        PushPopMousePointer(-1);
        return;  // reported by the statement builder
    }

    LoadReport skipped(QStringLiteral("Data menus left out:"));
    while (!q.eofStatus) {
        const std::unique_ptr<dbRecord> row = q.sqlGetNextRow();
        if (!row)
            break;
        const auto value = [&](const char *name) { return row->columnValuesByName.value(QLatin1String(name)); };
        auto menu = std::make_shared<dbMenu>();
        bool numbersRead = true;
        menu->ID = row->ID;
        menu->parentTableID = LoadReport::wholeNumber(value("parentTableID"), &numbersRead);
        menu->xColumnID = LoadReport::wholeNumber(value("xColumnID"), &numbersRead);
        menu->dataTableID = LoadReport::wholeNumber(value("dataTableID"), &numbersRead);
        menu->listOrder = LoadReport::wholeNumber(value("listOrder"), &numbersRead);
        menu->menuName = NullToEmpty(value("menuName"));
        menu->DecodeOptionSet(NullToEmpty(value("menuOptionSet")));

        const QString key = QString::number(menu->ID);
        dbTable *parent = allTablesByID().value(QString::number(menu->parentTableID));
        if (!numbersRead) {
            skipped.add(QStringLiteral("Data menu \"%1\": its numbers do not read.").arg(menu->menuName));
            continue;
        }
        if (!parent) {
            skipped.add(QStringLiteral("Data menu %1 \"%2\": its catalog %3 is not loaded.")
                            .arg(key, menu->menuName)
                            .arg(menu->parentTableID));
            continue;
        }
        if (!allMenusByID().Add(menu.get(), key)) {
            skipped.add(QStringLiteral("Data menu %1 \"%2\": the identifier is used twice.").arg(key, menu->menuName));
            continue;
        }
        parent->dbMenusByID.Add(menu.get(), key);
        m_menus.add(menu);
    }
    skipped.report(procReloadDataMenus, __LINE__);
    PushPopMousePointer(-1);
}
