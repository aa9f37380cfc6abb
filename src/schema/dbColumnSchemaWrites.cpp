// dbColumn: the schema writers that rename, change and delete a field.

#include "schema/dbColumn.h"

#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/DeletionSteps.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/FieldDeletion.h"
#include "schema/ModelCaches.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <exception>
#include <memory>

namespace {

enum {
    procRename = 7240,
    procDropColumnFromDB = 7241,
    procDeleteFieldFiles = 7242,
    procUpdateProperties = 7243,
};

enum { codeColumns = 2 };

// The unexpected failures of the transactional writers are reported under procedure 0.
constexpr int writerErrorProc = 0;

} // namespace

// The caller's string is trimmed before any check, so it changes even when nothing gets written. A
// name of blanks alone becomes empty and ends here with 0.
int dbColumn::Rename(QString &sNewColName)
{
    TraceProcedure(procRename);
    sNewColName = sNewColName.trimmed();
    if (sNewColName.isEmpty())
        return 0;
    dbTable *columns = systemTableByCode(codeColumns);
    if (!columns) {
        TraceProcedure(-procRename, 91, __LINE__, QStringLiteral("The field table is not loaded"));
        return 0;
    }
    sqlQuery update;
    update.insertUpdateSetColumnValByName(QStringLiteral("colLocalName"), sNewColName, columns);
    return update.sqlUpdateSingleRowByID(columns, ID);
}

// The steps run in a fixed order inside one scope: the index, the stored files, then the field
// itself through FieldDeletion. The result starts as an unexpected failure, and only the status of
// deletion.run() can turn it into done.
int dbColumn::DropColumnFromDB()
{
    TraceProcedure(procDropColumnFromDB);
    TransactionScope transaction;
    if (!transaction.isOpen())
        return 0;
    int result = statusUnexpected;
    try {
        sqlQuery index;
        if (optUseIndex)
            index.sqlDropIndex(this);  // an engine that made no index here has none to drop
        // DeleteFieldFiles selects from the column itself, so it must run before FieldDeletion
        // removes that column.
        if (dataType == 60)
            DeleteFieldFiles();
        FieldDeletion deletion(*this);
        result = deletion.run();
    } catch (const std::exception &ex) {
        // Catching here turns an exception into a status, so the method still returns normally and
        // the commit below is skipped.
        TraceProcedure(writerErrorProc, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        result = statusUnexpected;
    }
    if (result == statusDone)
        result = transaction.commit();
    return result;
}

int dbColumn::DeleteFieldFiles()
{
    TraceProcedure(procDeleteFieldFiles);
    if (!parentTable) {
        TraceProcedure(-procDeleteFieldFiles, 91, __LINE__, QStringLiteral("The file field has no catalog"));
        return 0;
    }
    sqlQuery select;
    select.selFillColumnList(this);
    select.setWhereCondition(this, 4, 0, 1);
    const int result = select.sqlSelect(parentTable);
    if (result != statusDone)
        return result;
    const std::unique_ptr<dbDataSet> rows = select.getFullDataSet(0, -1);
    // The identifiers are collected in full before the first deletion, so no deletion step runs
    // while the rows are being walked. Duplicates are kept: an identifier found in two records is
    // handed over twice.
    QList<int> fileIDs;
    for (; !rows->eofStatus; rows->moveNext())
        fileIDs << LeadingWholeNumber(rows->columnValueByID(ID));
    // A file that cannot be loaded or deleted is left alone; the walk goes on.
    for (int fileID : std::as_const(fileIDs))
        RunDeletionSteps(DeletedObject::FieldFile, fileID);
    return result;
}

// This field supplies the identifier and the stored state, and the other object only the wanted
// values. The tests of kind and data type read this field, so a different type in the changed copy
// has no effect on which columns are written.
int dbColumn::UpdatePropertiesOnDB(const dbColumn &changed, dbDesObject *placement, dbColumn *counter,
                                   const dbColumn *changedCounter)
{
    dbColumn &field = *this;
    TraceProcedure(procUpdateProperties);
    dbTable *columns = systemTableByCode(codeColumns);
    if (!columns) {
        TraceProcedure(-procUpdateProperties, 91, __LINE__, QStringLiteral("The field table is not loaded"));
        return 0;
    }
    const bool userField = field.columnType == 0;
    const bool indexChanged = userField && changed.optUseIndex != field.optUseIndex;
    const bool relationship = field.dataType == 40;
    // The partner's row is written only when both objects are given; with one of them missing, the
    // relationship's own row is still updated.
    const bool withCounter = relationship && counter && changedCounter;
    // A relationship without a lookup field is stored with identifier 0.
    const auto displayIDOf = [](const dbColumn &column) {
        return column.xRefDisplayColumn ? column.xRefDisplayColumn->ID : 0;
    };
    TransactionScope transaction;
    if (!transaction.isOpen())
        return 0;
    int result = statusUnexpected;
    try {
        sqlQuery update;
        update.insertUpdateSetColumnValByName(QStringLiteral("colLocalName"), changed.colLocalName, columns);
        if (userField) {
            update.insertUpdateSetColumnValByName(QStringLiteral("isUnique"), changed.dupAction, columns);
            update.insertUpdateSetColumnValByName(QStringLiteral("textFilter"), changed.textFilter, columns);
            update.insertUpdateSetColumnValByName(QStringLiteral("optionSet"), changed.BuildOptionSet(), columns);
            if (field.dataType != 30)
                update.insertUpdateSetColumnValByName(QStringLiteral("defaultValue"), changed.defaultValue, columns);
        }
        if (relationship)
            update.insertUpdateSetColumnValByName(QStringLiteral("xDisplayColumnID"), displayIDOf(changed), columns);
        // From here on a step runs only while the ones before it were done, so at the end the
        // result holds the status of the first failure.
        result = update.sqlUpdateSingleRowByID(columns, field.ID);
        if (result == statusDone && withCounter) {
            sqlQuery partner;
            partner.insertUpdateSetColumnValByName(QStringLiteral("colLocalName"), changedCounter->colLocalName, columns);
            partner.insertUpdateSetColumnValByName(QStringLiteral("xDisplayColumnID"), displayIDOf(*changedCounter),
                                                   columns);
            partner.insertUpdateSetColumnValByName(QStringLiteral("optionSet"), changedCounter->BuildOptionSet(), columns);
            result = partner.sqlUpdateSingleRowByID(columns, counter->ID);
        }
        // A ticked box makes the index whenever it is missing, also when the box did not
        // change (a field whose index an engine did not make before).
        if (result == statusDone && userField && changed.optUseIndex) {
            sqlQuery index;
            // Each failure of the index becomes a database error. That keeps the commit from being
            // reached, so the settings written above are given up along with the index.
            result = index.sqlCreateIndex(&field, true) == statusDone ? statusDone : statusDatabaseError;
        } else if (result == statusDone && indexChanged) {
            // Only a cleared box gets here, as a ticked one took the branch above: the field had
            // optUseIndex set and the changed copy has not.
            sqlQuery index;
            index.sqlDropIndex(&field);  // an engine that made no index here has none to drop
        }
        // The placement comes last, in the same transaction. WriteToDatabase gives -1 when it
        // refuses a text, and that also undoes the updates of the field rows.
        if (result == statusDone && placement)
            result = placement->WriteToDatabase();
    } catch (const std::exception &ex) {
        TraceProcedure(writerErrorProc, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        result = statusUnexpected;
    }
    if (result == statusDone)
        result = transaction.commit();
    return result;
}
