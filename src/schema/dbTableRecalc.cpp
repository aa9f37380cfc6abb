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

#include <algorithm>
#include <exception>
#include <memory>

namespace {

enum {
    procRecalculateComputedFieldsForAllRecords = 7160,
    procProgressRecalcComputedFieldsForAllRecords = 7161,
    procRecalculateComputedFieldsForRecords = 7162,
};

enum { typeComputed = 16 };
enum { taskNumeric = 0, taskText = 1, taskDate = 2, taskCopyFromParent = 3, taskTopSubRecord = 8 };
enum { opEqual = 1, opLess = 2 };
enum { orGroup = 2 };
constexpr int pageSize = 1000;
// Listed records are read a slice of identifiers to a page, each an equality in one OR group
// that both engines answer from the key.
constexpr int listedPerPage = 200;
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

namespace {

// One run over records of a catalog: its computed fields (all, or the one asked for), the
// script engine and "Math" made once, one prepared update for every record.
class RecalcRun
{
public:
    // Which records a run walks: every record from the highest identifier down, one record,
    // or a list of records (a slice of their identifiers a page).
    enum class Scope { Every, One, Listed };

    RecalcRun(dbTable &catalog, dbColumn *targetColumn) : m_catalog(catalog), m_targetColumn(targetColumn) {}

    // The failure count (0 or more), -2 cancelled, -3 a page could not be read or a batch not
    // committed, 0 no record (or an engine that cannot be made).
    int run(ProgressReporter *progress, Scope scope, const QList<int> &recordIDs);

private:
    // The page query of the run: the fields the formulas read (every field when that cannot
    // be told), from the highest identifier down.
    void preparePage(sqlQuery &page) const;
    // Recomputes and writes the record the data set stands on.
    void writeRecord(dbDataSet &rows, int recordID);
    // While a run over several records writes, the catalog carries the recalculation mark: it
    // is set before the first batch and cleared once every record is done, so that a run cut
    // short (cancelled, failed, killed) leaves it for the record lists. A run of one field, or
    // of a list of records, clears only a mark it set itself: other fields or records may
    // still be stale.
    void setMark();
    void clearMark();

    dbTable &m_catalog;
    dbColumn *m_targetColumn;
    std::unique_ptr<ScriptEngine> m_engine;
    std::unique_ptr<scriptMath> m_math;
    QList<dbColumn *> m_fields;
    QStringList m_expressions;  // the formula of each field, read once for the run
    QList<dbColumn *> m_read;
    bool m_readKnown = false;
    sqlQuery m_update;
    int m_failures = 0;
    bool m_marked = false;      // this run set the mark
    bool m_clearsAnyMark = false;
};

void RecalcRun::preparePage(sqlQuery &page) const
{
    page.bShowHourGlassOnQuery = false;
    page.selectNamedValues = true;
    // The stored results are every user's: a formula reads every related title.
    page.bTitlesOfEveryRecord = true;
    if (m_readKnown) {
        page.selFillColumnList(m_catalog.IDColumn);
        for (dbColumn *field : std::as_const(m_read))
            page.selFillColumnList(field);
    } else {
        page.AddAllSelectableColumns(&m_catalog);
    }
    page.setSortParameter(m_catalog.IDColumn, -1);
}

void RecalcRun::writeRecord(dbDataSet &rows, int recordID)
{
    m_update.clearSetColumns();
    // The record is the source of every formula (of one catalog) evaluated for it.
    m_math->SetDataSourceInfo(rows.scriptDataSet(), nullptr, m_fields.first()->scriptField());
    for (int f = 0; f < m_fields.size(); ++f) {
        dbColumn *field = m_fields.at(f);
        QString value;
        if (field->optMathTask >= taskCopyFromParent && field->optMathTask <= taskTopSubRecord) {
            value = field->CalculateComputedFieldForRelatedData(recordID);
        } else {
            m_math->Init(0);
            value = expressionValue(field, m_expressions.at(f), *m_engine, &m_failures);
        }
        m_update.insertUpdateSetColumnValue(field, value);
    }
    m_update.sqlUpdateSingleRowByID(&m_catalog, recordID);
}

void RecalcRun::setMark()
{
    bool wasSet = false;
    if (m_catalog.setOptRecalcRequired(true, &wasSet) == statusDone)
        m_marked = !wasSet;
}

void RecalcRun::clearMark()
{
    if (m_clearsAnyMark || m_marked)
        m_catalog.setOptRecalcRequired(false);
    m_marked = false;
}

int RecalcRun::run(ProgressReporter *progress, Scope scope, const QList<int> &recordIDs)
{
    if (InitScriptControl(m_engine, m_math) != statusDone || !m_engine || !m_math)
        return 0;
    m_math->keepFieldLookups(true);
    for (int i = 0; i < m_catalog.dbColsByID.Count(); ++i) {
        dbColumn *field = m_catalog.dbColsByID.at(i);
        if (field->dataType == typeComputed && (!m_targetColumn || field == m_targetColumn)) {
            m_fields.append(field);
            m_expressions.append(field->scriptField()->getMathExpression());
        }
    }
    // The pages hold the fields the formulas read (all of them when that cannot be told).
    m_readKnown = FieldReadRule::storedFieldsRead(m_fields, &m_read);

    const bool reports = scope != Scope::One && progress;
    const int limit = scope == Scope::Every ? m_catalog.GetRowCount(-1)
                      : scope == Scope::One ? 1
                                            : int(recordIDs.size());
    if (reports) {
        progress->topProgressValue(limit);
        progress->curProgressInfo(QStringLiteral("Recalculating Computed Field..."));
    }
    m_update.bShowHourGlassOnQuery = false;
    m_update.bPrepareWrites = true;
    const bool batched = scope != Scope::One && !m_fields.isEmpty();
    m_clearsAnyMark = scope == Scope::Every && !m_targetColumn;

    int done = 0;
    // Every record: each page holds the records below the last one of the page before, so
    // that no page reads past the records before it. Listed records: a page a slice.
    int lastRecordID = 0;
    int nextListed = 0;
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
    // The end of the run: the batch under way committed, the mark cleared when every record
    // is done.
    const auto finish = [&](int result, bool complete) {
        if (commitBatch() != statusDone)
            return int(statusDatabaseError);
        if (complete && batched)
            clearMark();
        return result;
    };
    if (batched && limit > 0)
        setMark();
    while (done < limit) {
        sqlQuery page;
        preparePage(page);
        if (scope == Scope::One) {
            page.setWhereCondition(m_catalog.IDColumn, opEqual, recordIDs.first(), 1);
        } else if (scope == Scope::Listed) {
            if (nextListed >= recordIDs.size())
                break;
            const int slice = std::min<int>(listedPerPage, int(recordIDs.size()) - nextListed);
            for (int i = 0; i < slice; ++i)
                page.setWhereCondition(m_catalog.IDColumn, opEqual, recordIDs.at(nextListed + i), orGroup);
            nextListed += slice;
        } else if (lastRecordID > 0) {
            page.setWhereCondition(m_catalog.IDColumn, opLess, lastRecordID, 1);
        }
        if (page.sqlSelect(&m_catalog, 0, pageSize) != statusDone)
            return finish(statusDatabaseError, false);
        const std::unique_ptr<dbDataSet> rows = page.getFullDataSet(0, -1);
        const int rowCount = rows ? rows->recordCount : 0;
        // A listed slice whose records are gone moves on to the next slice.
        if (rowCount < 1 && scope != Scope::Listed)
            return finish(0, true);
        for (int row = 1; row <= rowCount; ++row) {
            rows->currentRowIndex = row;
            const int recordID = rows->currentRowID();
            lastRecordID = recordID;
            if (batched && !batch) {
                batch = std::make_unique<TransactionScope>();
                if (!batch->isOpen())
                    return statusDatabaseError;
            }
            if (!m_fields.isEmpty())
                writeRecord(*rows, recordID);
            ++done;
            ++inBatch;
            if (reports) {
                progress->curProgressValue(done);
                progress->curProgressInfo(QStringLiteral("Calculating record# ") + QString::number(done));
            }
            if (done >= limit)
                return finish(m_failures, true);
            if (inBatch >= recordsPerCommit && commitBatch() != statusDone)
                return statusDatabaseError;
            if (reports && progress->retIsCanceled())
                return finish(statusCancelled, false);
        }
    }
    return finish(m_failures, true);
}

} // namespace

int dbTable::ProgressRecalcComputedFieldsForAllRecords(ProgressReporter *progress, dbColumn *targetColumn,
                                                       int targetRecordID)
{
    TraceProcedure(procProgressRecalcComputedFieldsForAllRecords);
    try {
        RecalcRun run(*this, targetColumn);
        if (targetRecordID >= 1)
            return run.run(nullptr, RecalcRun::Scope::One, {targetRecordID});
        return run.run(progress, RecalcRun::Scope::Every, {});
    } catch (const std::exception &ex) {
        TraceProcedure(-procProgressRecalcComputedFieldsForAllRecords, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        return 0;
    }
}

int dbTable::RecalculateComputedFieldsForRecords(ProgressReporter *progress, const QList<int> &recordIDs)
{
    TraceProcedure(procRecalculateComputedFieldsForRecords);
    try {
        // A record written twice is recalculated once.
        QList<int> records = recordIDs;
        std::sort(records.begin(), records.end());
        records.erase(std::unique(records.begin(), records.end()), records.end());
        if (records.isEmpty())
            return 0;
        RecalcRun run(*this, nullptr);
        return run.run(progress, RecalcRun::Scope::Listed, records);
    } catch (const std::exception &ex) {
        TraceProcedure(-procRecalculateComputedFieldsForRecords, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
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
