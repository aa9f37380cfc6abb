// dbTable: the recalculation of the stored values of computed fields.

#include "schema/dbTable.h"

#include "common/ProgressTaskRunner.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/ColumnScriptField.h"
#include "schema/RecalcProgressTask.h"
#include "schema/dbColumn.h"
#include "script/ScriptControl.h"
#include "script/ScriptConvert.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLocaleText.h"
#include "script/scriptMath.h"

#include <exception>
#include <memory>

namespace {

enum {
    procRecalculateComputedFieldsForAllRecords = 7160,
    procProgressRecalcComputedFieldsForAllRecords = 7161,
};

enum { typeComputed = 16 };
enum { taskNumeric = 0, taskText = 1, taskDate = 2, taskCopyFromParent = 3, taskTopSubRecord = 8 };
enum { opEqual = 1, opLess = 2 };
constexpr int pageSize = 1000;
// A run over every record writes this many records to a commit: one commit a record would cost
// more than the evaluation, while a batch holds the write lock only for a moment.
constexpr int recordsPerCommit = 250;

// The expression's value as its field stores it; false (counted as failures) when the
// evaluation or the date conversion failed.
QString expressionValue(const dbColumn *field, const QString &expression, ScriptEngine &engine, int *failures)
{
    const ScriptEvalResult result = engine.Eval(expression);
    QString text;
    QString error;
    if (field->optMathTask != taskDate) {
        if (result.ok && scriptToText(result.value, text, error))
            return text;
        ++*failures;
        return QString();
    }
    // A date is stored as the number yyyymmdd. A failed evaluation leaves an empty value whose
    // conversion fails as well.
    if (!result.ok)
        ++*failures;
    double serial = 0;
    QDate date;
    QTime time;
    if (result.ok && scriptToDate(result.value, serial, error) && scriptDateFromSerial(serial, date, time))
        return date.toString(QStringLiteral("yyyyMMdd"));
    ++*failures;
    return QString();
}

} // namespace

int dbTable::RecalculateComputedFieldsForAllRecords(QObject *frmParent, dbColumn *targetColumn, int targetRecordID)
{
    TraceProcedure(procRecalculateComputedFieldsForAllRecords);
    try {
        if (targetRecordID > 0) {
            const int result = ProgressRecalcComputedFieldsForAllRecords(nullptr, targetColumn, targetRecordID);
            if (result == statusDatabaseError)
                return statusDatabaseError;
            return result > 0 ? statusRefused : statusDone;
        }
        const QVariant target = targetColumn ? QVariant::fromValue(targetColumn) : QVariant::fromValue(this);
        const ProgressTaskOutcome outcome = RunProgressTask(ptRecalcComputedFields, target, frmParent);
        if (!outcome.started) {
            TraceProcedure(-procRecalculateComputedFieldsForAllRecords, 91, __LINE__,
                           QStringLiteral("The recalculation task is not registered"));
            return 0;
        }
        if (outcome.retIsCanceled)
            return statusCancelled;
        if (outcome.retResult == statusDatabaseError || outcome.retResult == statusCancelled)
            return outcome.retResult;
        return statusDone;
    } catch (const std::exception &ex) {
        TraceProcedure(-procRecalculateComputedFieldsForAllRecords, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

int dbTable::ProgressRecalcComputedFieldsForAllRecords(ProgressReporter *progress, dbColumn *targetColumn,
                                                       int targetRecordID)
{
    TraceProcedure(procProgressRecalcComputedFieldsForAllRecords);
    try {
        std::unique_ptr<ScriptEngine> engine;
        std::unique_ptr<scriptMath> math;
        if (InitScriptControl(engine, math) != statusDone || !engine || !math)
            return 0;
        math->keepFieldLookups(true);

        QList<dbColumn *> fields;
        QStringList expressions;  // the formula of each field, read once for the run
        for (int i = 0; i < dbColsByID.Count(); ++i) {
            dbColumn *field = dbColsByID.at(i);
            if (field->dataType == typeComputed && (!targetColumn || field == targetColumn)) {
                fields.append(field);
                expressions.append(field->scriptField()->getMathExpression());
            }
        }

        // The pages hold the fields the formulas read (all of them when that cannot be told).
        QList<dbColumn *> read;
        const bool readKnown = FieldReadRule::storedFieldsRead(fields, &read);

        const bool allRecords = targetRecordID < 1;
        const int limit = allRecords ? GetRowCount(-1) : 1;
        if (allRecords && progress) {
            progress->topProgressValue(limit);
            progress->curProgressInfo(QStringLiteral("Recalculating Computed Field..."));
        }

        int failures = 0;
        int done = 0;
        // One update statement for the run, prepared once and bound for every record.
        sqlQuery update;
        update.bShowHourGlassOnQuery = false;
        update.bPrepareWrites = true;
        // Each page holds the records below the last one of the page before: no page reads
        // past the records before it.
        int lastRecordID = 0;
        // The records written since the last commit, in one transaction; what a cancel or a
        // broken run leaves is the records committed before and the batch it commits.
        std::unique_ptr<TransactionScope> batch;
        int inBatch = 0;
        const auto commitBatch = [&batch, &inBatch] {
            const int committed = batch ? batch->commit() : statusDone;
            batch.reset();
            inBatch = 0;
            return committed;
        };
        for (int skip = 0; skip < limit; skip += pageSize) {
            sqlQuery page;
            page.bShowHourGlassOnQuery = false;
            page.selectNamedValues = true;
            // The stored results are every user's: a formula reads every related title.
            page.bTitlesOfEveryRecord = true;
            if (readKnown) {
                page.selFillColumnList(IDColumn);
                for (dbColumn *field : std::as_const(read))
                    page.selFillColumnList(field);
            } else {
                page.AddAllSelectableColumns(this);
            }
            page.setSortParameter(IDColumn, -1);
            if (!allRecords)
                page.setWhereCondition(IDColumn, opEqual, targetRecordID, 1);
            else if (lastRecordID > 0)
                page.setWhereCondition(IDColumn, opLess, lastRecordID, 1);
            if (page.sqlSelect(this, 0, pageSize) != statusDone) {
                commitBatch();
                return statusDatabaseError;
            }
            const std::unique_ptr<dbDataSet> rows = page.getFullDataSet(0, -1);
            if (!rows || rows->recordCount < 1)
                return commitBatch() == statusDone ? 0 : statusDatabaseError;
            for (int row = 1; row <= rows->recordCount; ++row) {
                rows->currentRowIndex = row;
                const int recordID = rows->currentRowID();
                lastRecordID = recordID;
                if (allRecords && !fields.isEmpty() && !batch) {
                    batch = std::make_unique<TransactionScope>();
                    if (!batch->isOpen())
                        return statusDatabaseError;
                }
                update.clearSetColumns();
                // The record is the source of every formula (of one catalog) evaluated for it.
                if (!fields.isEmpty())
                    math->SetDataSourceInfo(rows->scriptDataSet(), nullptr, fields.first()->scriptField());
                for (int f = 0; f < fields.size(); ++f) {
                    dbColumn *field = fields.at(f);
                    QString value;
                    if (field->optMathTask >= taskCopyFromParent && field->optMathTask <= taskTopSubRecord) {
                        value = field->CalculateComputedFieldForRelatedData(recordID);
                    } else {
                        math->Init(0);
                        value = expressionValue(field, expressions.at(f), *engine, &failures);
                    }
                    update.insertUpdateSetColumnValue(field, value);
                }
                if (!fields.isEmpty())
                    update.sqlUpdateSingleRowByID(this, recordID);
                ++done;
                ++inBatch;
                if (allRecords && progress) {
                    progress->curProgressValue(done);
                    progress->curProgressInfo(QStringLiteral("Calculating record# ") + QString::number(done));
                }
                if (done >= limit || inBatch >= recordsPerCommit) {
                    if (commitBatch() != statusDone)
                        return statusDatabaseError;
                    if (done >= limit)
                        return failures;
                }
                if (allRecords && progress && progress->retIsCanceled())
                    return commitBatch() == statusDone ? statusCancelled : statusDatabaseError;
            }
        }
        return commitBatch() == statusDone ? failures : statusDatabaseError;
    } catch (const std::exception &ex) {
        TraceProcedure(-procProgressRecalcComputedFieldsForAllRecords, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

void RegisterRecalcProgressTask()
{
    RegisterProgressTask(ptRecalcComputedFields, [](ProgressReporter &progress, const ProgressTaskContext &context) {
        if (auto *field = context.targetObject.value<dbColumn *>()) {
            if (!field->parentTable)
                return 0;
            return field->parentTable->ProgressRecalcComputedFieldsForAllRecords(&progress, field);
        }
        if (auto *catalog = context.targetObject.value<dbTable *>())
            return catalog->ProgressRecalcComputedFieldsForAllRecords(&progress);
        return 0;
    });
}
