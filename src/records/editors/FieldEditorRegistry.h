#pragma once

#include "records/editors/FieldEditorKind.h"

#include <QHash>

#include <functional>

class QWidget;
class RecordFormItem;
class dbColumn;

// Which maker builds the control of each editor kind. The record floor's own editors are known
// from the start (check box, option list, text and number editor, guided editor, date editor, file box);
// the editors of later parts of the program register theirs when the program starts. A kind
// without a maker gets no control.
class FieldEditorRegistry
{
public:
    // Makes a new control of the kind as a child of parent.
    using Maker = std::function<RecordFormItem *(QWidget *parent)>;

    // Sets the maker of a kind, replacing an earlier one; an empty maker removes it.
    void registerMaker(FieldEditorKind kind, const Maker &maker);
    bool hasMaker(FieldEditorKind kind) const;
    // A new control of the kind; nullptr when the kind has no maker.
    RecordFormItem *makeEditor(FieldEditorKind kind, QWidget *parent) const;
    // The control a record window places for the field (FieldEditorKindFor); nullptr for none.
    RecordFormItem *makeEditorFor(const dbColumn &field, QWidget *parent) const;

private:
    QHash<int, Maker> m_makers;
};

// The process-wide registry, holding the record floor's own makers from the first call.
FieldEditorRegistry &fieldEditorRegistry();
