// dbDatabase: the load of the design objects.

#include "data/model/dbDatabase.h"

#include "data/model/DesignObjectReader.h"
#include "data/model/DesignObjectsReloadedHook.h"

#include "common/AppRunning.h"
#include "common/MousePointer.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/query/StreamedRow.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <optional>

namespace {

// Replaces the design objects in memory with those the database holds now. The objects of the
// earlier load are retired and the lookups emptied; then the rows streamed from system table 16
// are checked against the loaded catalogs and fields, turned into objects and hung on them. The
// lookups hold bare pointers, while m_designObjects keeps the objects alive. Catalogs and fields
// must be loaded first, since a row that names a missing one is left out. The z-order, the item
// counts and the hook follow once the rows are in.
constexpr int procReloadDesignObjects = 7114;
constexpr int maxSkippedRowsListed = 20;
constexpr int compNotEqual = 6;

} // namespace

void dbDatabase::ReloadDesignObjects()
{
    TraceProcedure(procReloadDesignObjects);
    if (!bAppRunning())
        return;
    PushPopMousePointer(11);

    // Objects of an earlier load stay alive for whoever still holds them; the collections start empty.
    // The last load tells how many objects to expect.
    const qsizetype expected = qsizetype(m_designObjects.size());
    for (const auto &object : m_designObjects)
        m_retired.push_back(object);
    // The size had to be read before this clear, because it is zero from here on.
    m_designObjects.clear();
    allDesObjectsByID().Clear();
    for (dbTable *catalog : allTablesByID()) {
        catalog->dbDesignItemsByID.Clear();
        catalog->dbDesignItemsByID.reserve(m_lastDesignItemCounts.value(catalog->ID));
    }

    QStringList skipped;
    dbTable *table = systemTableByCode(16);
    if (!table) {
        // There is no early return here: the z-order, the counts, the hook and the pointer reset
        // below still run, with no objects loaded.
        TraceProcedure(-procReloadDesignObjects, 91, __LINE__, QStringLiteral("The design object table is not loaded"));
    } else {
        sqlQuery q;
        q.AddAllSelectableColumns(table);
        // Report items come with their template.
        q.setWhereConditionByName(table, QStringLiteral("displayLocation"), compNotEqual, dlReportSection, 1);
        allDesObjectsByID().reserve(expected);
        m_designObjects.reserve(expected);
        std::optional<DesignObjectColumns> at;
        q.sqlSelectRows(table, [&](const StreamedRow &row) {
            if (!at)
                at.emplace(row);
            const int id = row.wholeNumber(at->id);
            const int catalogID = row.wholeNumber(at->catalog);
            const int type = row.wholeNumber(at->type);
            const int fieldID = row.wholeNumber(at->field);
            // A catalog number of zero or less is accepted: the object goes into the overall
            // lookup but into no catalog's list. Number 12 with no such catalog loaded also gives
            // null, but the test below drops that row.
            dbTable *catalog = catalogID > 0 ? allTablesByID().value(SqlDialect::wholeNumberText(catalogID)) : nullptr;
            dbColumn *field = type == dotFieldPlacement ? allColumnsByID().value(SqlDialect::wholeNumberText(fieldID)) : nullptr;
            if (catalogID > 0 && !catalog) {
                skipped << QStringLiteral("Design object %1: its catalog %2 is not loaded.").arg(id).arg(catalogID);
                return;
            }
            if (type == dotFieldPlacement && !field) {
                skipped << QStringLiteral("Design object %1: its field %2 is not loaded.").arg(id).arg(fieldID);
                return;
            }
            const QString key = SqlDialect::wholeNumberText(id);
            // Tested before the object is created, so the first row with an identifier stays and a
            // repeat changes neither catalog nor field.
            if (allDesObjectsByID().contains(key)) {
                skipped << QStringLiteral("Design object %1: the identifier is listed twice.").arg(id);
                return;
            }
            auto object = std::make_shared<dbDesObject>();
            object->ID = id;
            object->desObjectType = type;
            object->parentTableID = catalogID;
            object->dataObjectID = fieldID;
            readDesignObject(row, *at, *object);
            allDesObjectsByID().Add(object.get(), key);
            if (catalog)
                catalog->dbDesignItemsByID.Add(object.get(), key);
            if (field)
                field->setDesignObject(object.get());
            // Comes last because the move empties the local pointer; the bare pointers stored
            // above stay valid, as only the ownership moves.
            m_designObjects.push_back(std::move(object));
        });
    }

    if (!skipped.isEmpty()) {
        // With 23 rows left out, 20 are listed and a last line says "... and 3 more."; with
        // exactly 20 there is no such line.
        QStringList lines = skipped.mid(0, maxSkippedRowsListed);
        if (skipped.size() > maxSkippedRowsListed)
            lines << QStringLiteral("... and %1 more.").arg(skipped.size() - maxSkippedRowsListed);
        TraceProcedure(-procReloadDesignObjects, 5, __LINE__,
                       QStringLiteral("Design objects left out:\n") + lines.join(QLatin1Char('\n')));
    }
    // Cleared first so that catalogs gone since the last load leave no count behind.
    m_lastDesignItemCounts.clear();
    for (dbTable *catalog : allTablesByID()) {
        catalog->RefreshFormItemZorder(nullptr, 0);
        m_lastDesignItemCounts.insert(catalog->ID, catalog->dbDesignItemsByID.Count());
    }
    // The report items of the loaded template join the emptied cache again.
    RunDesignObjectsReloadedHook();
    PushPopMousePointer(-1);
}
