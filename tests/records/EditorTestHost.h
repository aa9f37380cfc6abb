#pragma once

#include "script/ScriptRecordWindow.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <optional>

class FieldEditor;
class dbColumn;
class dbDataSet;
class dbDesObject;
class dbTable;

// A record form as the record window drives its field editors, in the window's calling order:
// create (by the editor registry, field and placement set, initialised with the field's right
// and location 1, shown), place (at the placement's position, totWidth + 375 wide and totHeight
// high), expand, load (existing or new record; computed fields recalculated afterwards), read
// the values at save, rebind after a reload, kill. It is the record window expressions read
// fields from.
class EditorTestHost : public QWidget, public ScriptRecordWindow
{
public:
    explicit EditorTestHost(dbTable *catalog, QWidget *parent = nullptr);
    ~EditorTestHost() override;

    // Creates and initialises the editor of the field; nullptr when its kind has no maker.
    FieldEditor *addEditor(dbColumn *field, dbDesObject *placement, int accessRight);
    FieldEditor *editorOf(const dbColumn *field) const;
    const QList<FieldEditor *> &editors() const { return m_editors; }
    // Places every editor and sizes the form to hold them.
    void placeAll();
    // Grows the editor by the amounts (twips) and tells it.
    void expand(FieldEditor *editor, std::optional<double> right, std::optional<double> bottom);
    // An existing record (task 6): LoadSavedValue on every editor, then RefreshMathField on the
    // computed ones.
    void loadExisting(dbDataSet &disp, dbDataSet &orig);
    // A new record (task 4): LoadDefaultValue with each field's default value.
    void loadNew();
    // The values a save writes, by field identifier: currentValue() and currentValue(true).
    QHash<int, QPair<QString, QString>> valuesAtSave() const;
    // The record counts as modified: an editor that is writable and modified.
    bool recordModified() const;
    // RefreshModuleObjects on every editor; the first -4 stops and is returned.
    int rebind();
    void killAll();

    // ScriptRecordWindow
    ScriptCatalog *targetTable() const override;
    int targetRowID() const override { return m_rowID; }
    int currentTask() const override { return m_task; }
    bool GetPanelItemValue(ScriptField *reqColumn, QString &sCurDBValue, QString &sCurTextValue) const override;

private:
    dbTable *m_catalog = nullptr;
    QList<FieldEditor *> m_editors;
    int m_rowID = 0;
    int m_task = 4;
};
