/*
 * Writes a table's record-form design through one transaction: stored drawings are deleted, then
 * drawings and field placements are written in two passes. The first status other than statusDone
 * stops the work and leads to a rollback.
 */
#include "FormDesignStore.h"

#include "common/StatusCode.h"
#include "data/connection/TransactionScope.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

namespace {

QString failureText(int status)
{
    return status == statusDatabaseError
               ? QStringLiteral("The form design could not be written to the database.")
               : QStringLiteral("The form design could not be stored (status %1).").arg(status);
}

} // namespace

int FormDesignStore::SaveFormDesign(dbTable &table, QString *message, const Writer &writer)
{
    // Calling an empty std::function throws, so a missing writer is replaced by the object's own
    // database write.
    const Writer write = writer ? writer : Writer([](dbDesObject &o) { return o.WriteToDatabase(); });
    TransactionScope transaction;
    if (!transaction.isOpen()) {
        if (message)
            *message = QStringLiteral("The form design could not be stored: no transaction could be begun.");
        return statusDatabaseError;
    }
    // Deletion has to precede the passes, which insert the drawings again.
    int status = table.DeleteAllDrawingObjectsFromDB();
    for (int pass = 0; pass < 2 && status == statusDone; ++pass) {
        // Drawings first, then the field placements.
        for (dbDesObject *item : table.dbDesignItemsByID.items()) {
            if (item->displayLocation != dlRecordForm)
                continue;
            if ((item->desObjectType == dotFieldPlacement) != (pass == 1))
                continue;
            status = write(*item);
            // Leaves only the inner loop; the status test in the outer loop's condition prevents
            // the second pass.
            if (status != statusDone)
                break;
        }
    }
    if (status == statusDone)
        status = transaction.commit();
    else
        transaction.rollback();
    if (status != statusDone && message)
        *message = failureText(status);
    return status;
}
