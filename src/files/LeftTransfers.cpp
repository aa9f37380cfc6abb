/*
 * Reads this computer's queued and running transfer tasks and reduces them to the directions that
 * have work. The start hook then runs at most once for each direction, however many tasks are
 * waiting. The task rows themselves are only read here.
 */
#include "files/LeftTransfers.h"

#include "common/BackgroundTransferHook.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "system/MachineID.h"

#include <QSet>

#include <memory>

namespace {

enum { procResumeLeftTransfers = 16190 };
enum { codeTasks = 15, compEqual = 1, logicAnd = 1 };
constexpr int statusInQueue = 1;
constexpr int statusInProgress = 2;

} // namespace

int LeftTransfers::Resume()
{
    TraceProcedure(procResumeLeftTransfers);
    dbTable *tasks = systemTableByCode(codeTasks);
    if (!tasks)
        return statusDatabaseError;
    sqlQuery q;
    // A failure here is told to the caller by the return code alone, without a message or a busy
    // cursor.
    q.bDisableErrorReporting = true;
    q.bShowHourGlassOnQuery = false;
    q.AddAllSelectableColumns(tasks);
    q.setWhereConditionByName(tasks, QStringLiteral("taskMachineID"), compEqual, MachineID(), logicAnd);
    if (dbColumn *status = tasks->GetColumnObjectFromDBName(QStringLiteral("taskStatus")))
        q.setWhereConditionOneOf(status, {statusInQueue, statusInProgress}, logicAnd);
    else
        return statusDatabaseError;
    if (q.sqlSelect(tasks) != statusDone)
        return statusDatabaseError;
    const std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
    if (!rows)
        return statusDatabaseError;
    QSet<int> directions;
    // Row numbers in the data set start at 1, so the last row is recordCount itself.
    for (int row = 1; row <= rows->recordCount; ++row) {
        rows->currentRowIndex = row;
        directions.insert(rows->columnValueByName(QStringLiteral("taskType")).toInt());
    }
    int started = 0;
    // The fixed list sets the order, which iterating the QSet would not, and passes over task
    // types other than 1 and 2.
    for (const int direction : {1, 2}) {
        if (directions.contains(direction)) {
            RunStartBackgroundTransferHook(direction);
            ++started;
        }
    }
    return started;
}
