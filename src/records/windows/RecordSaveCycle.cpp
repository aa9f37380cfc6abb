/*
 * Saves the record edited in a form, from the check of its editors to the write and the messages
 * about the outcome. The form supplies editors, table, row and task; the cycle keeps the values
 * last read, the composed name parts and the values of the current save. A save refuses invalid
 * input, compares the stored row with the one read, composes names, checks for duplicates,
 * collects the values and then inserts or updates. The names must be composed before the duplicate
 * check and the collecting, since both read them.
 */
#include "records/windows/RecordSaveCycle.h"

#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/PromptInterface.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "notify/FieldReminderUpdate.h"
#include "records/windows/RecordSaveForm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "script/ScriptControl.h"
#include "script/ScriptConvert.h"
#include "script/ScriptEngine.h"
#include "script/ScriptField.h"
#include "script/ScriptLocaleText.h"
#include "script/scriptMath.h"
#include "users/CurrentUser.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <memory>

namespace {

enum : int {
    procSaveRecord = 15170,
    procCreateUpdateDBrecord = 15171,
    procGetPanelItemValue = 15172,
    procComposeNameParts = 15173,
    procCheckUniqueValues = 15174,
    procEvaluateComputedField = 15180,
    procUpdateFieldReminders = 15183,
};

constexpr int taskNewRecord = 4, taskNewLinkedRecord = 5, taskExistingRecord = 6;
constexpr int displayActivity = 1, displayEditor = 2;
constexpr int typeComputed = 16, typeFile = 60;
constexpr int kindUserField = 0, kindStatusOrOwner = 1;
constexpr int rightWrite = 2;
constexpr int relationManyToMany = 5;

const QString crlf = QStringLiteral("\r\n");
const QString modifiedOnColumn = QStringLiteral("sysModifiedOn");
const QString modifiedByColumn = QStringLiteral("sysModifiedBy");

qint64 stampNumber(const QString &stamp)
{
    return LeadingWholeNumber64(stamp.trimmed());
}

bool isNewRecordTask(int task)
{
    return task == taskNewRecord || task == taskNewLinkedRecord;
}

// The computed value of a date expression: yyyymmdd of a date (its time dropped), "-2" for
// anything that is no date.
QString dateExpressionDigits(const ScriptValue &value)
{
    double serial = 0;
    bool isDate = false;
    if (value.type() == ScriptValue::Type::Date) {
        serial = value.number();
        isDate = true;
    } else if (value.isString()) {
        isDate = scriptReadDate(value.text(), serial);
    }
    QDate date;
    QTime time;
    if (!isDate || !scriptDateFromSerial(serial, date, time))
        return QStringLiteral("-2");
    // Padded to fixed widths: 5 March 2024 becomes "20240305".
    return QStringLiteral("%1%2%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// The value of a numeric or text expression as the engine returned it.
QVariant expressionValue(const ScriptValue &value)
{
    // Booleans and dates leave as plain numbers, a date as its serial; a type not listed becomes
    // empty text.
    switch (value.type()) {
    case ScriptValue::Type::Long:
        return QVariant(value.longPart());
    case ScriptValue::Type::Double:
    case ScriptValue::Type::Boolean:
    case ScriptValue::Type::Date:
        return QVariant(value.number());
    case ScriptValue::Type::String:
        return QVariant(value.text());
    default:
        return QVariant(QString());
    }
}

} // namespace

// ---- the form as expressions see it --------------------------------------------------------

ScriptCatalog *RecordSaveCycle::FormScriptWindow::targetTable() const
{
    dbTable *table = m_cycle.m_form.targetTable();
    return table ? table->scriptCatalog() : nullptr;
}

int RecordSaveCycle::FormScriptWindow::targetRowID() const
{
    return m_cycle.m_form.targetRowID();
}

int RecordSaveCycle::FormScriptWindow::currentTask() const
{
    return m_cycle.m_form.currentTask();
}

bool RecordSaveCycle::FormScriptWindow::GetPanelItemValue(ScriptField *reqColumn, QString &sCurDBValue,
                                                          QString &sCurTextValue) const
{
    if (!reqColumn)
        return false;
    // Scripts know a field by its ID, so the schema column is looked up here; for an unknown ID
    // both texts stay as the caller set them.
    dbColumn *column = allColumnsByID().value(QString::number(reqColumn->ID()));
    if (!column)
        return false;
    return m_cycle.GetPanelItemValue(column, sCurDBValue, sCurTextValue);
}

// ---- the cycle -----------------------------------------------------------------------------

RecordSaveCycle::RecordSaveCycle(RecordSaveForm &form) : m_form(form), m_scriptWindow(*this) {}

RecordSaveCycle::~RecordSaveCycle() = default;

// Sets what the next save compares with. Stored values decide alone when given; the time counts
// only when they are empty, see recordChangedSince.
void RecordSaveCycle::setRetrieved(qint64 retrieveTime, const StoredRow &storedValues)
{
    m_retrieveTime = retrieveTime;
    m_expected = storedValues;
}

// Takes over a field that was written to the open record outside this cycle, so that the next save
// does not report the user's own write as another's change. If the row cannot be read, the old
// values stay and the save may ask.
void RecordSaveCycle::takeOwnWrite(const dbColumn *field)
{
    dbTable *table = m_form.targetTable();
    if (!field || !table || m_form.currentTask() != taskExistingRecord)
        return;
    int status = 0;
    const StoredRow now = readStoredValues(table, m_form.targetRowID(), false, &status);
    if (status != 1)
        return;
    if (m_expected.isEmpty()) {
        // Only the time of reading is known: the write's own stamp is taken as read.
        m_retrieveTime = std::max(m_retrieveTime, stampNumber(now.value(modifiedOnColumn)));
        return;
    }
    // The field and the stamps of the update; every other column keeps what was read, so that
    // a change by someone else still shows at the save.
    for (const QString &column : {field->colDBname, modifiedOnColumn, modifiedByColumn}) {
        if (m_expected.contains(column) && now.contains(column))
            m_expected.insert(column, now.value(column));
    }
}

RecordSaveCycle::StoredRow RecordSaveCycle::storedValuesOf(dbTable *table, dbDataSet &storedRead, int rowNumber)
{
    StoredRow values;
    if (!table || storedRead.recordCount < 1)
        return values;
    for (const dbColumn *column : std::as_const(table->dbColsByID)) {
        if (column && storedRead.ColumnExists(column))
            values.insert(column->colDBname, storedRead.columnValueByID(column->ID, rowNumber));
    }
    return values;
}

// Reads one row by its ID into values keyed by column name. The status becomes 1 with a row, 0
// when there is no table or no such row, and -3 when the select does not return 1. Callers need it
// to tell a deleted record from a database error, as the result is empty in both cases.
RecordSaveCycle::StoredRow RecordSaveCycle::readStoredValues(dbTable *table, int rowID, bool lockRow, int *status)
{
    *status = 0;
    if (!table)
        return StoredRow();
    sqlQuery q;
    q.selectNamedValues = false;
    q.bLockSelectedRows = lockRow;
    q.AddAllSelectableColumns(table);
    q.setWhereConditionByName(table, QStringLiteral("ID"), 1, rowID, 1);
    const int read = q.sqlSelect(table, 0, 0);
    if (read != 1) {
        *status = -3;
        return StoredRow();
    }
    std::unique_ptr<dbDataSet> row = q.getFullDataSet(0, -1);
    if (!row || row->recordCount < 1)
        return StoredRow();
    *status = 1;
    return storedValuesOf(table, *row, 1);
}

// Callers learn only saved or not: the -3 of a database error becomes 0 as well, its message
// having been shown in the cycle.
int RecordSaveCycle::SaveRecord()
{
    TraceProcedure(procSaveRecord);
    return CreateUpdateDBrecord() == 1 ? 1 : 0;
}

int RecordSaveCycle::CreateUpdateDBrecord()
{
    TraceProcedure(procCreateUpdateDBrecord);
    try {
        // A save the database could not take because the way to it is gone runs again when the
        // user answers Retry; the edits wait in the window meanwhile.
        bool retry = false;
        int result = 0;
        // Each turn runs the whole cycle anew, with the row read and the values collected again,
        // because the stored row may have changed while the connection was down.
        do {
            result = runCycle(&retry);
        } while (retry);
        return result;
    } catch (...) {
        TraceProcedure(-procCreateUpdateDBrecord, 0, __LINE__, QStringLiteral("Unexpected failure of the save"));
        return 0;
    }
}

// One attempt at a save. It returns 1 on success, 0 when refused, cancelled or empty, and
// otherwise the result of the database call; the retry flag is set only by the closing message.
// The early returns inside the loop have already shown a message or reloaded the record, so they
// skip showResult.
int RecordSaveCycle::runCycle(bool *retry)
{
    *retry = false;
    m_written.clear();
    m_saveErrorText.clear();
    dbTable *table = m_form.targetTable();
    if (!table || m_form.editorCount() == 0) {
        showResult(0);
        return 0;
    }
    // A refused number or date would be written as the value before it, or not at all.
    if (refuseInvalidValue())
        return 0;
    const int task = m_form.currentTask();
    int result = 0;
    int writtenID = 0;
    bool wrote = false;
    // Set when the row moved between the check and the update: the question comes again.
    bool rowMovedBefore = false;

    for (;;) {
        // The check of an existing record against changes made since it was read.
        bool rowChecked = false;
        StoredRow expectedAtWrite;
        if (task == taskExistingRecord) {
            int readStatus = 0;
            const StoredRow now = readStoredValues(table, m_form.targetRowID(), false, &readStatus);
            if (readStatus == 0) {
                showRecordNotFound();
                return 0;
            }
            // Stands as the result if no value is collected below: an existing record that was
            // read ends as 1 without a write, while a new record keeps 0 and gets the message that
            // no data items were found.
            result = readStatus;
            if (readStatus == 1) {
                // After a move found under the lock the question is put even if the comparison
                // shows nothing, as it may when only the time of reading is known.
                if (rowMovedBefore || recordChangedSince(now)) {
                    const int answer = askRecordChanged();
                    if (answer == ibrCustom2) {
                        m_form.reloadRecord();
                        return 0;
                    }
                    if (answer != ibrCustom1)
                        return 0;
                    // The user has agreed to overwrite this state of the row, so it becomes the
                    // one to compare with. A still later change differs from it and is asked about
                    // again.
                    m_expected = now;
                }
                rowChecked = true;
                // Without the values of a reading, the row as it passed the check.
                expectedAtWrite = m_expected.isEmpty() ? now : m_expected;
            }
        }

        ComposeNameParts();
        if (CheckUniqueValues())
            return 0;

        dbRecord record;
        m_written.clear();
        const int counted = collectValues(record, task);
        if (counted == 0)
            break;  // nothing to write: the provisional result stands

        if (isNewRecordTask(task)) {
            record.ID = 0;
            result = record.WriteToDatabase(table);
            if (result != 1 || record.ID < 1) {
                m_saveErrorText = lastErrorText();
                if (result == 1)
                    result = 0;  // an insert that gave no identifier wrote nothing usable
                break;
            }
            writtenID = record.ID;
            wrote = true;
            if (afterInsertHook)
                afterInsertHook();
            dbColumn *xColumn = m_form.addToXColumn();
            // The link needs the identifier of the new record, so it can only be added after the
            // insert. Other relation kinds are not linked here; a counter column takes
            // addToXRecordID() as its value in GetPanelItemValue.
            if (task == taskNewLinkedRecord && xColumn && xColumn->xRefType == relationManyToMany)
                xColumn->addRecordToXcontent(writtenID, m_form.addToXRecordID());
            m_form.recordInserted(writtenID);
        } else if (task == taskExistingRecord) {
            if (record.writeColumns.isEmpty()) {
                result = 0;  // a file field alone: nothing for this cycle to send
                break;
            }
            if (beforeUpdateHook)
                beforeUpdateHook();
            record.ID = m_form.targetRowID();
            bool rowMoved = false, recordGone = false;
            result = writeUpdate(record, table, rowChecked, expectedAtWrite, &rowMoved, &recordGone);
            if (recordGone) {
                showRecordNotFound();
                return 0;
            }
            // The question is asked at the top of the loop, after writeUpdate has returned and its
            // transaction scope has ended, so the row is not kept locked while the user reads it.
            if (rowMoved) {
                rowMovedBefore = true;
                continue;
            }
            if (result == 1) {
                writtenID = record.ID;
                wrote = true;
            }
        } else {
            result = 0;
        }
        break;
    }

    // The stored row's computed fields; a new record gets its related-data values here.
    if (wrote && result == 1 && writtenID > 0)
        table->RecalculateComputedFieldsForAllRecords(nullptr, nullptr, writtenID);

    *retry = showResult(result);
    if (result == 1)
        UpdateFieldReminders(writtenID);
    return result;
}

// Fills the record with the columns to write, and m_written with their values, and returns how
// many counted as data. The two can differ: a file field counts without being added, and a new
// record's column without an editor is written with its default without being counted. On a table
// without computed or file fields, a new record made of defaults alone therefore returns 0 and is
// not inserted.
int RecordSaveCycle::collectValues(dbRecord &record, int task)
{
    const dbDatabase &db = currentDatabase();
    int counted = 0;
    for (dbColumn *column : std::as_const(m_form.targetTable()->dbColsByID)) {
        if (!column)
            continue;
        // Computed fields are worked out anew at each save and written whatever the access right
        // or display type.
        if (column->dataType == typeComputed) {
            column->Value = EvaluateComputedField(column);
            record.writeColumns.append(column);
            m_written.insert(column, column->Value);
            ++counted;
            continue;
        }
        if (column->dataType == typeFile) {
            ++counted;
            continue;
        }
        if ((column->columnType != kindUserField && column->columnType != kindStatusOrOwner)
            || (column->displayType != displayEditor && column->displayType != displayActivity))
            continue;
        const int right = db.checkColumnAccessRight(column, m_form.recordOwnerID());
        QString dbValue, textValue;
        if (isNewRecordTask(task)) {
            if (right == rightWrite) {
                if (GetPanelItemValue(column, dbValue, textValue))
                    ++counted;
                column->Value = dbValue;
            } else {
                column->Value = column->localDefaultValue();
            }
        } else if (task == taskExistingRecord) {
            // An update sends only what the form can supply; a column left out keeps its stored
            // value instead of being reset to a default.
            if (right != rightWrite || !GetPanelItemValue(column, dbValue, textValue))
                continue;
            column->Value = dbValue;
            ++counted;
        } else {
            continue;
        }
        record.writeColumns.append(column);
        m_written.insert(column, column->Value);
    }
    return counted;
}

// Checks the row again under its lock and updates it in one transaction. 1 means committed; 0 with
// rowMoved or recordGone set means that nothing was sent. Each return before commit() leaves the
// transaction scope uncommitted.
int RecordSaveCycle::writeUpdate(dbRecord &record, dbTable *table, bool check, const StoredRow &expected,
                                 bool *rowMoved, bool *recordGone)
{
    TransactionScope transaction;
    if (!transaction.isOpen()) {
        m_saveErrorText = lastErrorText();
        return -3;
    }
    if (check) {
        // Under the row's write lock: no other save can come between this read and the update.
        int readStatus = 0;
        const StoredRow now = readStoredValues(table, record.ID, true, &readStatus);
        if (readStatus == 0) {
            *recordGone = true;
            return 0;
        }
        if (readStatus != 1) {
            m_saveErrorText = lastErrorText();
            return -3;
        }
        if (rowDiffers(expected, now)) {
            *rowMoved = true;
            return 0;
        }
    }
    const int result = record.WriteToDatabase(table);
    if (result != 1) {
        // Read at once, since a later database call may replace the last error; showResult prefers
        // this text.
        m_saveErrorText = lastErrorText();
        return result;
    }
    const int committed = transaction.commit();
    if (committed != 1)
        m_saveErrorText = lastErrorText();
    return committed;
}

// Looks only at the expected columns: {A=1, B=2} against {A=1, B=2, C=3} is no difference, while a
// missing B or another value for it is. An empty expected row never differs.
bool RecordSaveCycle::rowDiffers(const StoredRow &expected, const StoredRow &now)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const auto found = now.constFind(it.key());
        if (found == now.cend() || found.value() != it.value())
            return true;
    }
    return false;
}

// Known values decide before the time does. Without them, a record read at 100 whose stamp is now
// 105 counts as changed, while a stamp of 100 does not.
bool RecordSaveCycle::recordChangedSince(const StoredRow &now) const
{
    if (!m_expected.isEmpty())
        return rowDiffers(m_expected, now);
    // Nothing known of the reading but its time: a later stamp is someone else's change.
    return stampNumber(now.value(modifiedOnColumn)) > m_retrieveTime;
}

int RecordSaveCycle::editorIndexOf(const dbColumn *column) const
{
    const int count = m_form.editorCount();
    for (int i = 0; i < count; ++i) {
        if (m_form.editorColumn(i) == column)
            return i;
    }
    return -1;
}

// Finds the value a column would be saved with. True means that the form supplied it, by an editor
// or a composed name part, and both texts are set. False with a column given means a fallback:
// only sCurDBValue is filled, and sCurTextValue stays as the caller passed it.
bool RecordSaveCycle::GetPanelItemValue(dbColumn *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const
{
    TraceProcedure(procGetPanelItemValue);
    if (!reqColumn)
        return false;
    if (reqColumn->displayType == displayEditor) {
        const int index = editorIndexOf(reqColumn);
        if (index >= 0) {
            sCurDBValue = m_form.editorValue(index, false);
            sCurTextValue = m_form.editorValue(index, true);
            return true;
        }
        // Lets a name column without its own editor take its part from the names edited on the
        // form. One filled part is enough: a part that is empty is then returned as a value too.
        if (!(sFirstNamePart + sLastNamePart + sFullNamePart).isEmpty()) {
            const QString *part = reqColumn->textFilter == 1   ? &sFirstNamePart
                                  : reqColumn->textFilter == 2 ? &sLastNamePart
                                  : reqColumn->textFilter == 3 ? &sFullNamePart
                                                               : nullptr;
            if (part) {
                sCurDBValue = *part;
                sCurTextValue = *part;
                return true;
            }
        }
    }
    const dbColumn *xColumn = m_form.addToXColumn();
    const dbTable *table = reqColumn->parentTable;
    // The fallbacks go by priority: the column that points to the linked record takes that
    // record's ID, the table's owner column the current user, and the rest the column's default.
    if (m_form.currentTask() == taskNewLinkedRecord && xColumn && xColumn->xRefCounterColumn == reqColumn)
        sCurDBValue = QString::number(m_form.addToXRecordID());
    else if (table && table->recOwnerColumn == reqColumn)
        sCurDBValue = QString::number(currentUserID());
    else
        sCurDBValue = reqColumn->localDefaultValue();
    return false;
}

// Collects the first, last and full name from the editors whose textFilter is 1, 2 and 3, then
// hands them to SplitFullName. Clearing first matters: parts of an earlier save would otherwise be
// taken as values for columns without an editor. If two editors share a filter, the later one
// counts.
void RecordSaveCycle::ComposeNameParts()
{
    TraceProcedure(procComposeNameParts);
    sFirstNamePart.clear();
    sLastNamePart.clear();
    sFullNamePart.clear();
    const int count = m_form.editorCount();
    for (int i = 0; i < count; ++i) {
        const dbColumn *column = m_form.editorColumn(i);
        if (!column || column->displayType != displayEditor)
            continue;
        if (column->textFilter == 1)
            sFirstNamePart = m_form.editorValue(i);
        else if (column->textFilter == 2)
            sLastNamePart = m_form.editorValue(i);
        else if (column->textFilter == 3)
            sFullNamePart = m_form.editorValue(i);
    }
    SplitFullName(sFullNamePart, sFirstNamePart, sLastNamePart);
}

bool RecordSaveCycle::CheckUniqueValues()
{
    TraceProcedure(procCheckUniqueValues);
    dbTable *table = m_form.targetTable();
    if (!table)
        return false;
    const int rowID = m_form.targetRowID();
    bool firstNameSeen = false, lastNameSeen = false;
    QString duplicate;
    bool found = false;
    const int count = m_form.editorCount();
    for (int i = 0; i < count && !found; ++i) {
        dbColumn *column = m_form.editorColumn(i);
        if (!column || column->displayType != displayEditor)
            continue;
        // Noted before the tests below, so a name editor counts as present even when it is empty
        // or allows duplicates.
        firstNameSeen = firstNameSeen || column->textFilter == 1;
        lastNameSeen = lastNameSeen || column->textFilter == 2;
        const QString value = m_form.editorValue(i);
        if (value.isEmpty() || column->dupAction != 2)
            continue;
        if (table->rowExistsByColumnValue(column, value, rowID)) {
            duplicate = m_form.editorValue(i, true);
            found = true;
        }
    }
    // The composed full name, when both name parts are edited on the form; an empty name is
    // never a duplicate.
    if (!found && firstNameSeen && lastNameSeen && !sFullNamePart.isEmpty()) {
        // Searches the table's columns rather than the editors, because the full name may have no
        // editor on the form.
        for (dbColumn *column : std::as_const(table->dbColsByID)) {
            if (column && column->textFilter == 3 && column->dupAction == 2
                && table->rowExistsByColumnValue(column, sFullNamePart, rowID)) {
                duplicate = sFullNamePart;
                found = true;
                break;
            }
        }
    }
    if (!found)
        return false;
    ShowMessageBox(QLatin1Char('"') + duplicate + QLatin1Char('"') + crlf + QStringLiteral("already exists on another record!")
                       + crlf + QStringLiteral("Duplicate values are not allowed for this field."),
                   2, 0, QStringLiteral("Uniqueness Violation"), ibrOk);
    return true;
}

// Stops at the first editor whose input was refused, names the field and puts the focus there.
// Fields without the write right are passed over, as their editors supply nothing to the save.
bool RecordSaveCycle::refuseInvalidValue()
{
    const dbDatabase &db = currentDatabase();
    for (int i = 0; i < m_form.editorCount(); ++i) {
        dbColumn *column = m_form.editorColumn(i);
        if (!column || !m_form.editorRefused(i) || db.checkColumnAccessRight(column, m_form.recordOwnerID()) != rightWrite)
            continue;
        const int type = column->dataType;
        const QString kind = type == 40                    ? QStringLiteral("No matching record!")
                             : type == 21                  ? QStringLiteral("Invalid time!")
                             : type == 20 || type == 22    ? QStringLiteral("Invalid date!")
                                                           : QStringLiteral("Invalid numeric!");
        ShowMessageBox(kind + crlf + crlf
                           + QStringLiteral("The value \"%1\" cannot be stored in the field \"%2\".")
                                 .arg(m_form.editorValue(i, true), column->colLocalName),
                       2, 0, QStringLiteral("Error"), ibrOk);
        m_form.focusEditor(i);
        return true;
    }
    return false;
}

// optMathTask picks the way: 3 to 8 compute from related data, 0 to 2 evaluate the expression and
// differ only in the form of the result, and anything else gives empty text. A failed evaluation
// also gives empty text, so one broken expression does not stop the save.
QVariant RecordSaveCycle::EvaluateComputedField(dbColumn *column)
{
    TraceProcedure(procEvaluateComputedField);
    if (!column)
        return QString();
    try {
        const int task = column->optMathTask;
        if (task >= 3 && task <= 8)
            return column->CalculateComputedFieldForRelatedData(m_form.targetRowID());
        if (task < 0 || task > 2)
            return QString();
        std::unique_ptr<ScriptEngine> engine;
        std::unique_ptr<scriptMath> math;
        if (InitScriptControl(engine, math) != 1 || !engine || !math)
            return QString();
        math->Init(0);
        // The form acts as the record window here, so an expression that asks it for a field gets
        // the value being edited through GetPanelItemValue, not the stored one.
        math->SetDataSourceInfo(m_form.displayDataSet(), m_form.storedDataSet(), &m_scriptWindow, column->scriptField());
        const ScriptEvalResult result = engine->Eval(column->scriptField()->getMathExpression());
        math->Kill();
        if (!result.ok)
            return QString();
        if (task == 0)
            return expressionValue(result.value);
        if (task == 1) {
            QString text, error;
            return scriptToText(result.value, text, error) ? text : QString();
        }
        return dateExpressionDigits(result.value);
    } catch (...) {
        return QString();
    }
}

void RecordSaveCycle::UpdateFieldReminders(int recordID)
{
    TraceProcedure(procUpdateFieldReminders);
    if (recordID < 1)
        return;
    QList<FieldReminderUpdate::Change> changes;
    const int count = m_form.editorCount();
    for (int i = 0; i < count; ++i) {
        dbColumn *column = m_form.editorColumn(i);
        // Only values this save wrote: a field's shared Value may hold another window's.
        if (!column || !m_form.editorModified(i) || !m_written.contains(column))
            continue;
        changes.append({column, m_written.value(column).toString()});
    }
    FieldReminderUpdate::UpdateFieldReminders(changes, recordID);
}

// ---- messages ------------------------------------------------------------------------------

void RecordSaveCycle::showRecordNotFound() const
{
    ShowMessageBox(QStringLiteral("Current record not found on database!") + crlf + QStringLiteral("Record may have been deleted."),
                   2, 0, QStringLiteral("Record Not Found"), ibrOk);
}

// The order of the captions matters: runCycle takes ibrCustom1, the first button, as overwrite and
// ibrCustom2, the second, as reload.
int RecordSaveCycle::askRecordChanged() const
{
    return ShowMessageBox(QStringLiteral("Warning: Record changed between retrieve and update!") + crlf
                              + QStringLiteral("This record has been recently modified by another user after you opened it. ")
                              + crlf + QStringLiteral("Do you want to overwrite changes or refresh to the last saved state?"),
                          1, 5, QStringLiteral("Record Changed"), 0, false, false,
                          {QStringLiteral("Proceed && Overwrite"), QStringLiteral("Refresh Record")});
}

// Shows the outcome of an attempt and returns true only if it should run again. Success and codes
// other than -3 and 0 show nothing.
bool RecordSaveCycle::showResult(int result) const
{
    if (result == -3) {
        const QString error = m_saveErrorText.isEmpty() ? lastErrorText() : m_saveErrorText;
        // The way to the database gone (a server outage): the retry a refused commit offers.
        const int offered = currentConnection().OfferRetryWhenConnectionLost(error);
        if (offered == 1)
            return true;
        if (offered == 0)
            ShowMessageBox(QStringLiteral("Database error while attempting to save record!") + crlf + crlf + error, 1, 0,
                           QStringLiteral("Save"), ibrOk);
    } else if (result == 0) {
        ShowMessageBox(QStringLiteral("No data items found to save!"), 1, 0, QStringLiteral("Save"), ibrOk);
    }
    return false;
}
