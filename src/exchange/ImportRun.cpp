#include "exchange/ImportRun.h"

#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/ProgressReporter.h"
#include "common/PromptInterface.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "exchange/ImportColumnMatcher.h"
#include "exchange/ImportLookups.h"
#include "exchange/ImportTargetRules.h"
#include "exchange/SourceValueRules.h"
#include "exchange/WorkbookCells.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"

#include <QElapsedTimer>

#include <exception>
#include <optional>
#include <utility>

namespace {

enum { procImportAllRows = 28102 };

constexpr int relationshipType = 40;
constexpr int smallTextType = 1;
constexpr int firstNameFilter = 1;
constexpr int lastNameFilter = 2;
constexpr int fullNameFilter = 3;
constexpr int refusesDuplicates = 2;
constexpr int writeLevel = 2;
constexpr int importAction = 6;
// The progress window is brought up to date at most this often.
constexpr qint64 progressIntervalMs = 100;
// New records written by one statement when rows may be gathered.
constexpr int gatheredRowsPerStatement = 50;
constexpr int computedType = 16;
constexpr int pointerArrowHourglass = 13;

bool isPlainField(const dbColumn *column)
{
    return (column->columnType == 0 || column->columnType == 1)
           && (column->displayType == 1 || column->displayType == 2);
}

} // namespace

ImportRun::ImportRun(dbTable *table, ImportSource &source, const ImportColumnMatcher &matcher, const Options &options)
    : m_table(table), m_source(source), m_matcher(matcher), m_options(options)
{
}

ImportRun::~ImportRun() = default;

void ImportRun::setNewRecordDefaults(sqlQuery &q, QString &fullName, QString &firstName, QString &lastName) const
{
    // Only a first, last or full name field among the defaults takes the completed parts.
    if (m_defaultsTakeNameParts)
        SplitFullName(fullName, firstName, lastName);
    for (dbColumn *column : m_defaultFields) {
        if (column == m_table->recOwnerColumn) {
            q.insertUpdateSetColumnValue(column, currentUserID());
            continue;
        }
        QString value = column->localDefaultValue();
        if (column->dataType == smallTextType) {
            if (column->textFilter == firstNameFilter)
                value = firstName;
            else if (column->textFilter == lastNameFilter)
                value = lastName;
            else if (column->textFilter == fullNameFilter)
                value = fullName;
        }
        q.insertUpdateSetColumnValue(column, value);
    }
}

ImportRun::RowOutcome ImportRun::importRow(int row, int rowRight)
{
    const bool create = m_options.importTask == importTaskInsert;
    const int line = m_source.sourceLineNumber(row);
    int targetID = 0;
    int owner = currentUserID();
    if (!create) {
        int matches = 0;
        targetID = m_lookups->recordByKey(row, matches, owner);
        if (targetID == 0) {
            m_report.addSkippedRow(line, matches > 1 ? ImportReport::Reason::KeyMatchesSeveralRecords
                                                     : ImportReport::Reason::KeyMatchesNoRecord);
            return RowSkipped;
        }
        if ((rowRight == 1 && owner != currentUserID()) || (rowRight == 2 && owner == currentUserID())
            || rowRight == 0) {
            m_report.addSkippedRow(line, ImportReport::Reason::AnotherUsersRecord);
            return RowSkipped;
        }
    }

    // A row that creates related records runs as one level from the first of them, so a refused
    // row leaves none; other rows write one statement. Such a row is written at once, after the
    // rows gathered before it.
    std::optional<TransactionScope> rowScope;
    const auto beforeCreating = [&rowScope] {
        if (!rowScope)
            rowScope.emplace();
    };
    const bool writeAtOnce = m_writer->insertBatchRows > 1 && m_lookups->mayCreateRecords(row);
    if (writeAtOnce && !writeGatheredRows())
        return RowStop;
    // Until the row is in, what it noted for the later rows' lookups is not so.
    struct Undo {
        ImportLookups &lookups;
        bool kept = false;
        ~Undo()
        {
            if (!kept)
                lookups.rowUndone();
        }
    } undo{*m_lookups};
    sqlQuery &q = *m_writer;
    q.clearSetColumns();
    QString fullName, firstName, lastName;
    QList<DefaultedField> defaulted;
    for (int column = 1; column <= m_matcher.columnCount(); ++column) {
        dbColumn *field = m_matcher.matchedColumn(column);
        if (!field || field == m_table->IDColumn)
            continue;
        const QString text = m_source.GetSourceCellText(row, column);
        const QVariant cellValue = m_source.GetSourceCellValue(row, column);
        QVariant value;
        int converted = 0;
        // A related record's name that several records share is readable, and ambiguous.
        bool ambiguous = false;
        if (WorkbookCells::IsUnreadable(cellValue)) {
            converted = 0;
        } else if (field->dataType == relationshipType) {
            int relatedID = 0;
            int matches = 0;
            converted = m_lookups->relatedRecord(row, column, text, relatedID, beforeCreating, &matches);
            ambiguous = converted != 1 && matches > 1;
            value = relatedID;
        } else {
            converted = SourceValueRules::ConvertSourceValue(field, text, cellValue, value);
        }
        if (converted != 1 && !text.trimmed().isEmpty()) {
            // The rows before this one are written before the question, as they would be one
            // by one.
            if (!m_policy.asked() && !writeGatheredRows())
                return RowStop;
            const ImportReport::Reason reason =
                ambiguous ? ImportReport::Reason::AmbiguousValue : ImportReport::Reason::UnreadableValue;
            switch (m_policy.decide(line, field->colLocalName, text)) {
            case UnreadableCellPolicy::ImportWithDefaults:
                defaulted.append({field->colLocalName, reason});
                break;
            case UnreadableCellPolicy::SkipRow:
                m_report.addSkippedRow(line, reason, field->colLocalName);
                return RowSkipped;
            case UnreadableCellPolicy::StopRun:
                return RowStop;
            }
        }
        const bool writable = currentDatabase().checkColumnAccessRight(field, owner) == writeLevel;
        if (converted == 1 && writable) {
            // A field that refuses duplicates refuses a value any other record holds, readable
            // or not, as the record form does; the report names only the field.
            if (field->dupAction == refusesDuplicates && !value.toString().isEmpty()
                && m_lookups->heldByAnother(row, column, value, targetID)) {
                m_report.addSkippedRow(line, ImportReport::Reason::DuplicateValue, field->colLocalName);
                return RowSkipped;
            }
            q.insertUpdateSetColumnValue(field, value);
            m_lookups->noteWrite(field, value);
            if (field->dataType == smallTextType) {
                if (field->textFilter == firstNameFilter)
                    firstName = value.toString();
                else if (field->textFilter == lastNameFilter)
                    lastName = value.toString();
                else if (field->textFilter == fullNameFilter)
                    fullName = value.toString();
            }
        } else if (create) {
            q.insertUpdateSetColumnValue(field, field->defaultValue);
            m_lookups->noteWrite(field, field->defaultValue);
        }
    }
    int result = 0;
    if (create) {
        setNewRecordDefaults(q, fullName, firstName, lastName);
        const int gathering = q.insertBatchRows;
        if (writeAtOnce)
            q.insertBatchRows = 0;
        result = q.sqlInsert(m_table);
        q.insertBatchRows = gathering;
        if (result == 1 && q.insertBatchRows > 1 && !writeAtOnce) {
            // Gathered: counted (or refused) when written.
            undo.kept = true;
            m_gatheredRows.append({row, line, defaulted});
            return RowWritten;
        }
        targetID = q.lastInsertedID();
    } else {
        result = q.sqlUpdateSingleRowByID(m_table, targetID);
        if (result == 0)
            result = 1;     // nothing to change counts as written
    }
    if (result == 1 && (!rowScope || rowScope->commit() == 1)) {
        undo.kept = true;
        m_lookups->rowWritten(row, targetID);
        countWrittenRow(line, defaulted, targetID);
        return RowWritten;
    }
    const QString refusal = lastErrorText();
    if (rowScope)
        rowScope->rollback();
    return refuseRow(row, line, refusal);
}

void ImportRun::countWrittenRow(int line, const QList<DefaultedField> &defaulted, int recordID)
{
    m_report.addImported();
    for (const DefaultedField &field : defaulted)
        m_report.addRowWithDefault(line, field.name, field.reason);
    if (m_hasComputedFields && recordID > 0)
        m_writtenIDs.append(recordID);
}

int ImportRun::storeComputedValues(ProgressReporter *progress)
{
    if (!m_hasComputedFields || m_report.importedCount() == 0 || m_writtenIDs.isEmpty())
        return 1;
    // As a record save does after its write: the records' fields from their stored rows, the
    // records written and no other.
    const int result = m_table->RecalculateComputedFieldsForRecords(progress, m_writtenIDs);
    if (result == -2) {
        // The records not yet recalculated are stale: the catalog stays marked.
        m_computedCancelled = true;
        m_table->setOptRecalcRequired(true);
    }
    return result == -2 || result == -3 ? result : 1;
}

ImportRun::RowOutcome ImportRun::refuseRow(int row, int line, const QString &refusal)
{
    m_report.addSkippedRow(line, ImportReport::Reason::DatabaseRefusal, refusal);
    const int answer = ShowMessageBox(QStringLiteral("Data transfer failure on row %1\r\n\r\nProceed with next row?").arg(row),
                                      1, 5, QStringLiteral("Transfer Error"), ibrCustom1, false, false,
                                      {QStringLiteral("Skip this record and continue"), QStringLiteral("Stop transfer and exit")});
    return answer == ibrCustom2 ? RowStop : RowSkipped;
}

bool ImportRun::writeGatheredRows()
{
    if (!m_writer || m_writer->gatheredInsertCount() == 0)
        return true;
    const QList<GatheredRow> rows = std::exchange(m_gatheredRows, {});
    const int flushed = m_writer->FlushGatheredInserts([&](int index, bool written, const QString &refusal) {
        const GatheredRow &gathered = rows.at(index);
        if (written) {
            countWrittenRow(gathered.line, gathered.defaulted, 0);
            return true;
        }
        return refuseRow(gathered.row, gathered.line, refusal) != RowStop;
    });
    // The new records' identifiers come by the batch, for their computed fields.
    const QList<int> written = m_writer->takeFlushedInsertIDs();
    if (m_hasComputedFields)
        m_writtenIDs.append(written);
    return flushed == 1;
}

void ImportRun::showProgress(ProgressReporter *progress, int dataRow, int dataRowCount) const
{
    progress->curProgressValue(dataRow);
    progress->curProgressInfo(QStringLiteral("Importing row %1 of %2").arg(dataRow).arg(dataRowCount));
}

int ImportRun::ImportAllRows(const ImportSource::Settings &sourceSettings, ProgressReporter *progress)
{
    m_report.clear();
    m_policy = UnreadableCellPolicy();
    m_stop = false;
    // The read reports its own failures (an allocation failure or a limit among them); anything
    // else it raises ends the run as a failure before anything is written.
    int loaded = -4;
    try {
        loaded = m_source.LoadSourceData(sourceSettings, progress);
    } catch (const std::exception &ex) {
        setLastErrorText(QString::fromUtf8(ex.what()));
        TraceProcedure(-procImportAllRows, 1, __LINE__, lastErrorText());
    }
    if (loaded != 1)
        return loaded == 0 ? -1 : loaded;
    if (!m_table)
        return -4;
    // The fields a new record takes defaults for, once per run.
    m_defaultFields.clear();
    for (int i = 0; i < m_table->dbColsByID.Count(); ++i) {
        dbColumn *column = m_table->dbColsByID.at(i);
        if (column && column != m_table->IDColumn && isPlainField(column) && m_matcher.PositionOfField(column) == 0)
            m_defaultFields.append(column);
    }
    m_defaultsTakeNameParts = false;
    for (const dbColumn *column : std::as_const(m_defaultFields)) {
        if (column->dataType == smallTextType && column->textFilter >= firstNameFilter
            && column->textFilter <= fullNameFilter)
            m_defaultsTakeNameParts = true;
    }
    m_writer = std::make_unique<sqlQuery>();
    m_writer->bShowHourGlassOnQuery = false;
    m_writer->bDisableErrorReporting = true;
    m_writer->bPrepareWrites = true;
    ImportLookups::Settings lookups;
    lookups.create = m_options.importTask == importTaskInsert;
    lookups.keyColumn = m_options.keyColumn;
    lookups.identifiers = m_options.relationsAsIdentifiers;
    lookups.autoCreate = m_options.autoCreateRelated;
    lookups.rowsPerStatement = m_options.lookupRowsPerStatement;
    m_lookups = std::make_unique<ImportLookups>(m_table, m_source, m_matcher, lookups);
    const int firstRow = m_options.headersInFirstLine ? 2 : 1;
    const int rowCount = m_source.sourceRowCount();
    // Computed fields: the records written are recalculated before the run commits.
    m_hasComputedFields = false;
    for (int i = 0; i < m_table->dbColsByID.Count(); ++i) {
        if (const dbColumn *column = m_table->dbColsByID.at(i); column && column->dataType == computedType)
            m_hasComputedFields = true;
    }
    m_writtenIDs.clear();
    m_computedCancelled = false;
    // New records go a batch to a statement when no row reads the catalog before the rows
    // before it are in: no duplicate check and no relationship to the catalog itself (a
    // relationship's lookups read its related catalog, and a row that makes related records
    // is written at once).
    bool gather = m_options.importTask == importTaskInsert;
    for (int column = 1; column <= m_matcher.columnCount(); ++column) {
        const dbColumn *field = m_matcher.matchedColumn(column);
        if (field && field->dupAction == refusesDuplicates)
            gather = false;
        if (field && field->dataType == relationshipType
            && (field->xRefTable == m_table || m_options.lookupRowsPerStatement <= 1))
            gather = false;
    }
    m_writer->insertBatchRows = gather ? gatheredRowsPerStatement : 0;
    m_gatheredRows.clear();
    m_report.setFoundCount(std::max(0, rowCount - firstRow + 1));

    TraceProcedure(procImportAllRows);
    int result = 1;
    TransactionScope run;
    // The arrow with the hourglass while the rows are written; the default pointer again before
    // the cancel question.
    PushPopMousePointer(pointerArrowHourglass);
    try {
        const int rowRight = m_options.importTask == importTaskUpdate
                                 ? currentDatabase().GetImportExportRight(m_table, importAction)
                                 : 3;
        // The progress counts the data rows: a header line is none.
        const int dataRowCount = std::max(0, rowCount - firstRow + 1);
        if (progress) {
            progress->topProgressValue(dataRowCount);
            progress->curProgressInfo(QStringLiteral("Importing Data..."));
        }
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        for (int row = firstRow; row <= rowCount; ++row) {
            if (importRow(row, rowRight) == RowStop)
                m_stop = true;
            if (!m_stop && m_writer->gatheredInsertCount() >= gatheredRowsPerStatement && !writeGatheredRows())
                m_stop = true;
            if (progress) {
                // The clock is looked at every few rows only: reading it costs more than a row's
                // other bookkeeping.
                if (row == rowCount || ((row & 63) == 0 && sinceProgress.elapsed() >= progressIntervalMs)) {
                    sinceProgress.restart();
                    showProgress(progress, row - firstRow + 1, dataRowCount);
                }
                if (progress->retIsCanceled())
                    m_stop = true;
            }
            if (m_stop) {
                result = -2;
                break;
            }
        }
        // The rows gathered last (or before a stop, as they would have been written already).
        if (!writeGatheredRows() && result == 1)
            result = -2;
        if (result == 1) {
            const int computed = storeComputedValues(progress);
            if (computed == -3)
                result = -4;
            else if (computed == -2)
                result = -2;
        }
    } catch (const std::exception &ex) {
        setLastErrorText(QString::fromUtf8(ex.what()));
        TraceProcedure(-procImportAllRows, 1, __LINE__, lastErrorText());
        result = -4;
    }
    PushPopMousePointer(-1);
    if (result == -2) {
        const int answer = ShowMessageBox(
            QStringLiteral("You have canceled import process.\r\n"
                           "Would you like to write partially imported data to the database or undo all changes?"),
            3, 5, QStringLiteral("Import Canceled"), 0, false, false,
            {QStringLiteral("Write To Database"), QStringLiteral("Undo All Changes")});
        if (answer == ibrCustom1) {
            // The rows kept get their computed values too (no cancel left to ask about).
            if (!m_computedCancelled && storeComputedValues(nullptr) == -3) {
                run.rollback();
                return -4;
            }
            return run.commit() == 1 ? 1 : -4;
        }
        run.rollback();
        return -2;
    }
    if (result == 1)
        return run.commit() == 1 ? 1 : -4;
    run.rollback();
    return result;
}
