#pragma once

#include "records/windows/RecordSaveForm.h"

#include <QString>

class dbColumn;
class dbTable;

// The record window of one existing record as the save cycle reads it, with one editor: its
// field and the value typed into it. "Refresh Record" is counted. For programs that save a
// record over and over from several processes at once.
class OneFieldForm : public RecordSaveForm
{
public:
    dbTable *table = nullptr;
    dbColumn *field = nullptr;
    int rowID = 0;
    int ownerID = 0;
    QString value;
    int reloads = 0;

    dbTable *targetTable() const override { return table; }
    int targetRowID() const override { return rowID; }
    int currentTask() const override { return 6; }
    int recordOwnerID() const override { return ownerID; }
    dbColumn *addToXColumn() const override { return nullptr; }
    int addToXRecordID() const override { return 0; }
    int editorCount() const override { return 1; }
    dbColumn *editorColumn(int) const override { return field; }
    QString editorValue(int, bool) const override { return value; }
    bool editorModified(int) const override { return false; }
    bool editorRefused(int) const override { return false; }
    void focusEditor(int) override {}
    ScriptDataSet *displayDataSet() const override { return nullptr; }
    ScriptDataSet *storedDataSet() const override { return nullptr; }
    void recordInserted(int) override {}
    void reloadRecord() override { ++reloads; }
};
