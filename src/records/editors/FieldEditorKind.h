#pragma once

class dbColumn;

// The kinds of control a record window places for a field of its form.
enum class FieldEditorKind : int {
    None = 0,        // the field gets no control (activity, binary data, unknown types)
    TextGuided,      // ucTextGuided: guided small text, relationship picker
    TextSimple,      // ucTextSimple: text, long text, numbers, computed fields
    DateBox,         // ucDateBox: date, time, date and time
    CheckBox,        // ucCheckBox
    OptionListBox,   // ucOptionListBox: option lists and system users
    DataTable,       // ucDataTable: the record list of a sub-list field
    FileBox          // ucFileBox: files and images
};

// The control for a field: by its data type (FieldDataType), whether a small text field uses a
// guide list, and the relationship kind of a relationship field (1, 2, 4 a picker; 3 and 5 a
// record list; any other kind nothing).
FieldEditorKind FieldEditorKindFor(int dataType, bool optUseGuide, int xRefType);
FieldEditorKind FieldEditorKindFor(const dbColumn &field);
