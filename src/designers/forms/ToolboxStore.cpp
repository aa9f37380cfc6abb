/*
 * Writes the tool box items and the table's two flags inside one transaction. The status variable
 * steers the whole run: it starts from whether the transaction opened, the first failing step ends
 * the loop, and the table row is written only after the items succeeded. The end of the function
 * commits or rolls back and restores the flags on failure.
 */
#include "ToolboxStore.h"

#include "common/StatusCode.h"
#include "data/connection/TransactionScope.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

int ToolboxStore::SaveToolboxItems(dbTable &table, const QList<dbDesObject *> &items,
                                   const QSet<int> &listed, const QSet<int> &created,
                                   bool showSearchBox, bool showViewBox, QString *message,
                                   const Writers &writers)
{
    const auto write = writers.write ? writers.write : [](dbDesObject &o) { return o.WriteToDatabase(); };
    const auto remove = writers.remove ? writers.remove : [](dbDesObject &o) { return o.DeleteFromDatabase(); };
    const auto writeTable = writers.writeTable ? writers.writeTable : [](dbTable &t) { return t.UpdateUserTable(); };

    // Kept so that the table in memory can be set back when the database refuses the change.
    const bool oldSearch = table.optShowSearchBox;
    const bool oldView = table.optShowViewBox;
    TransactionScope transaction;
    int status = transaction.isOpen() ? int(statusDone) : int(statusDatabaseError);
    for (dbDesObject *item : items) {
        if (status != statusDone)
            break;
        const bool isNew = created.contains(item->ID);
        if (listed.contains(item->ID)) {
            if (isNew) {
                // Inserted under a new identifier whatever the temporary one is.
                const int temporary = item->ID;
                item->ID = 0;
                status = write(*item);
                // Put back even after a failed write, because listed and created know the box by
                // its temporary identifier.
                item->ID = temporary;
            } else {
                status = write(*item);
            }
        } else if (!isNew && item->ID > 0) {
            // A box that was created and removed again before saving has no stored row, so it is
            // passed over.
            status = remove(*item);
        }
    }
    if (status == statusDone) {
        table.optShowSearchBox = showSearchBox;
        table.optShowViewBox = showViewBox;
        status = writeTable(table);
    }
    // The result of the commit becomes the status, so a failing commit also restores the flags and
    // sets the message.
    if (status == statusDone)
        status = transaction.commit();
    else
        transaction.rollback();
    if (status != statusDone) {
        table.optShowSearchBox = oldSearch;
        table.optShowViewBox = oldView;
        if (message)
            *message = QStringLiteral("The toolbar could not be saved to the database.");
    }
    return status;
}
