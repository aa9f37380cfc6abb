// dbDatabase: the deletion of a catalog, field by field and then its own rows and table.

#include "data/model/dbDatabase.h"

#include "common/MessageBox.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"

#include <exception>

namespace {

constexpr int procDropTable = 6195;

bool isRelationship(const dbColumn *field)
{
    return field && field->dataType == 40;
}

bool isUserOrComputed(const dbColumn *field)
{
    return field && (field->columnType == 0 || field->columnType == 2);
}

// The field the next pass drops: the first relationship field, else the first user or computed
// field; nullptr when none is left.
dbColumn *nextFieldToDrop(const dbTable &catalog)
{
    for (dbColumn *field : catalog.dbColsByID) {
        if (isRelationship(field))
            return field;
    }
    for (dbColumn *field : catalog.dbColsByID) {
        if (isUserOrComputed(field))
            return field;
    }
    return nullptr;
}

int fieldsToDrop(const dbTable &catalog)
{
    int count = 0;
    for (const dbColumn *field : catalog.dbColsByID) {
        if (isRelationship(field) || isUserOrComputed(field))
            ++count;
    }
    return count;
}

void showFieldFailure(const dbColumn &field)
{
    ShowMessageBox(QStringLiteral("Could not delete field \"") + field.colLocalName + QLatin1Char('"'), 2, 0,
                   QStringLiteral("Error"));
}

} // namespace

int dbDatabase::DropTable(int lDropTableID)
{
    TraceProcedure(procDropTable);
    try {
        // Each dropped field takes one pass; a relationship may take its partner in the same
        // catalog with it. More drops than fields at the start means a drop that did not take.
        int dropsLeft = -1;
        int droppedID = 0;
        for (;;) {
            ReloadDatabaseObjects();
            dbTable *catalog = GetTableByID(lDropTableID, false);
            if (!catalog)
                return 0;  // reported by the lookup
            if (dropsLeft < 0) {
                // System catalogs and tables keep their fields whatever the caller asks.
                if (catalog->tableType != 1) {
                    TraceProcedure(-procDropTable, 5, __LINE__,
                                   QStringLiteral("The catalog %1 is not a user catalog").arg(lDropTableID));
                    return statusRefused;
                }
                dropsLeft = fieldsToDrop(*catalog);
            }
            dbColumn *field = nextFieldToDrop(*catalog);
            if (!field)
                return catalog->DropTableFromDB();
            if (field->ID == droppedID || dropsLeft-- == 0) {
                TraceProcedure(-procDropTable, 5, __LINE__,
                               QStringLiteral("The field %1 is still there after its deletion").arg(field->ID));
                showFieldFailure(*field);
                return statusUnexpected;
            }
            const int result = field->DropColumnFromDB();
            if (result != statusDone) {
                showFieldFailure(*field);
                return result;
            }
            droppedID = field->ID;
        }
    } catch (const std::exception &ex) {
        TraceProcedure(0, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}
