#pragma once

#include <QString>

class dbColumn;
class dbTable;
class ScriptDataSet;

// What the save cycle reads of a record window and tells it: the record shown, the field
// editors of its form in collection order, and the two changes a save makes to the window
// (a new record became an existing one; the record is to be read again). The record window
// implements it; tests use a stand-in without widgets.
class RecordSaveForm
{
public:
    virtual ~RecordSaveForm() = default;

    virtual dbTable *targetTable() const = 0;
    // 0 for a new record until its insert succeeded.
    virtual int targetRowID() const = 0;
    // 4 new record, 5 new record linked to a parent record, 6 existing record.
    virtual int currentTask() const = 0;
    virtual int recordOwnerID() const = 0;
    // Task 5: the parent side's relationship field and the parent record; nullptr / 0 otherwise.
    virtual dbColumn *addToXColumn() const = 0;
    virtual int addToXRecordID() const = 0;

    // The field editors of the form (clPanelItems), in collection order.
    virtual int editorCount() const = 0;
    virtual dbColumn *editorColumn(int index) const = 0;
    // The editor's value in its stored form, or with displayText its shown text.
    virtual QString editorValue(int index, bool displayText = false) const = 0;
    virtual bool editorModified(int index) const = 0;
    // True when the editor shows a value its field cannot store (a number too large for it or
    // unreadable, digits that form no date or time, a relationship's text naming no record).
    virtual bool editorRefused(int index) const = 0;
    // Puts the focus into the editor, on the form tab that holds it.
    virtual void focusEditor(int index) = 0;

    // The record's rows as loaded, for the expressions of computed fields; nullptr when none.
    virtual ScriptDataSet *displayDataSet() const = 0;
    virtual ScriptDataSet *storedDataSet() const = 0;

    // The insert of a new record succeeded: the window now shows record newRowID as an
    // existing record (targetRowID newRowID, currentTask 6).
    virtual void recordInserted(int newRowID) = 0;
    // "Refresh Record": read the record again, dropping the edits.
    virtual void reloadRecord() = 0;
};
