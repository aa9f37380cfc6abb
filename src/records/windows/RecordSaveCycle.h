#pragma once

#include "script/ScriptRecordWindow.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

class dbColumn;
class dbDataSet;
class dbRecord;
class dbTable;
class RecordSaveForm;

// The save cycle of a record window: the check against changes made by others since the record
// was read, the name parts, the uniqueness check, the values to write (per task, field right,
// display kind and field kind), one insert or update, the parent link of a new record, the
// recalculation of the stored row, the result message and the reminders of the date fields.
// It reads the form through RecordSaveForm and puts every question and message to the user
// through the prompt interface, so it runs without a window.
//
// A save that fails changes nothing in the window: the editors, their modified flags, the
// record identifier and the task stay as they were. One that failed because the way to the
// database is gone (a server outage) offers the "Database Error" dialog's Retry, and runs again
// once the connection is open again.
//
// Changes by others: the window hands over the stored values of the one reading its editors
// were loaded from. The record counts as changed when any of those columns now holds another
// value (a change within the same second of the stamp is seen too). An existing record is
// updated in one transaction that reads the row again under its write lock; when it moved since
// the check, nothing is written and the check, with its question, runs again. "Proceed &&
// Overwrite" takes the values just read as the expected ones.
class RecordSaveCycle
{
public:
    explicit RecordSaveCycle(RecordSaveForm &form);
    ~RecordSaveCycle();
    RecordSaveCycle(const RecordSaveCycle &) = delete;
    RecordSaveCycle &operator=(const RecordSaveCycle &) = delete;

    // The name parts of the last save (empty before the first).
    QString sFirstNamePart, sLastNamePart, sFullNamePart;

    // A record's stored values by column database name, as the statement builder reads them.
    using StoredRow = QMap<QString, QString>;

    // Called whenever the window has read an existing record: the time of reading (this
    // machine's date-time as yyyymmddhhnnss) and the stored values of the reading the editors
    // were loaded from. Without stored values the check falls back on the stamp: a stored
    // sysModifiedOn later than the time of reading counts as a change.
    void setRetrieved(qint64 retrieveTime, const StoredRow &storedValues);
    qint64 retrieveTime() const { return m_retrieveTime; }
    // The stored values a save expects to find: those read with the record, or those the user
    // chose to overwrite.
    const StoredRow &expectedValues() const { return m_expected; }
    QString expectedModifiedOn() const { return m_expected.value(QStringLiteral("sysModifiedOn")); }
    // The window itself wrote the field of the stored record (a file box's file): the values
    // expected take the field and the modification stamps as they are stored now.
    void takeOwnWrite(const dbColumn *field);

    // The stored values of row rowNumber of a reading with stored values (not named values):
    // every field of the catalog the reading holds.
    static StoredRow storedValuesOf(dbTable *table, dbDataSet &storedRead, int rowNumber = 0);
    // Reads the record's stored values (every selectable field), under the row's write lock when
    // asked; *status 1 read, 0 no such record, -3 the read failed.
    static StoredRow readStoredValues(dbTable *table, int rowID, bool lockRow, int *status);

    // Runs the cycle: 1 when it returned 1, else 0.
    int SaveRecord();
    // The cycle: 1 written (or an existing record with nothing to write), 0 nothing written
    // (refused, cancelled, refreshed, record gone, nothing to save), -3 a database error.
    int CreateUpdateDBrecord();
    // The value the form holds for a field: an editor's (stored form and shown text) or a
    // composed name part, true; else false with sCurDBValue the value a new record takes (the
    // parent record for the link field of task 5, the current user for the owner field, else
    // the default) and sCurTextValue untouched.
    bool GetPanelItemValue(dbColumn *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const;
    // Fills the three name parts from the name editors of the form.
    void ComposeNameParts();
    // True when a value that must be unique is held by another record; the user has then been
    // told, quoting the value.
    bool CheckUniqueValues();
    // The value to write for a computed field, evaluated now from the form in a fresh context;
    // "" on any failure.
    QVariant EvaluateComputedField(dbColumn *column);
    // The reminders of the modified date and date-time editors after a save of record recordID.
    void UpdateFieldReminders(int recordID);

    // The form as expressions see it (its values through GetPanelItemValue).
    ScriptRecordWindow &scriptWindow() { return m_scriptWindow; }

    // Test hooks: run after the check of an existing record, right before its update's
    // transaction; and right after a new record's insert, before its parent link.
    std::function<void()> beforeUpdateHook;
    std::function<void()> afterInsertHook;

private:
    class FormScriptWindow : public ScriptRecordWindow
    {
    public:
        explicit FormScriptWindow(RecordSaveCycle &cycle) : m_cycle(cycle) {}
        ScriptCatalog *targetTable() const override;
        int targetRowID() const override;
        int currentTask() const override;
        bool GetPanelItemValue(ScriptField *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const override;

    private:
        RecordSaveCycle &m_cycle;
    };

    // The cycle without the guard against unexpected failures; *retry when the user chose to
    // run it again after the database could not be reached.
    int runCycle(bool *retry);
    // Steps 5: the fields to write into the record; the number of items that count.
    int collectValues(dbRecord &record, int task);
    // The update of an existing record in its transaction; with check, *rowMoved when the row
    // read under the lock differs from expected (nothing written then), *recordGone when the
    // row is gone.
    int writeUpdate(dbRecord &record, dbTable *table, bool check, const StoredRow &expected, bool *rowMoved,
                    bool *recordGone);
    // True when the stored row now differs from expected in any column expected holds.
    static bool rowDiffers(const StoredRow &expected, const StoredRow &now);
    // True when the stored row shows a change by someone else since the record was read.
    bool recordChangedSince(const StoredRow &now) const;
    // The editor index of the field's first editor; -1 when none.
    int editorIndexOf(const dbColumn *column) const;
    // True when a writable editor holds a number, date or time its field cannot store, or a
    // relationship's text that names no record: the user has been told ("Invalid numeric!",
    // "Invalid date!", "Invalid time!" or "No matching record!", then the text and the field's
    // name) and the focus is in that editor.
    bool refuseInvalidValue();
    // Messages of the cycle.
    void showRecordNotFound() const;
    int askRecordChanged() const;
    // The outcome told; true when a save that failed because the way to the database is gone
    // is to run again (the user answered Retry and the connection is open again).
    bool showResult(int result) const;

    RecordSaveForm &m_form;
    FormScriptWindow m_scriptWindow;
    qint64 m_retrieveTime = 0;
    StoredRow m_expected;
    QString m_saveErrorText;
    // The values this save wrote, by field.
    QHash<const dbColumn *, QVariant> m_written;
};
