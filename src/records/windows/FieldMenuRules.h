#pragma once

#include <QList>
#include <QString>

#include <optional>

class RecordFormItem;
class dbColumn;

// One item of the field menu as a composition leaves it: shown or hidden, its enabled state
// (unset: left as the last composition left it) and its caption (empty: left as it is).
struct FieldMenuItem {
    QString name;
    bool visible = false;
    std::optional<bool> enabled;
    QString caption;
};

// What composing the field menu reads of a field and its editor.
struct FieldMenuFacts {
    int dataType = 0;
    int textFilter = 0;
    int xRefType = 0;
    int displayType = 0;
    int optStoreMode = 0;       // the field's storage option (1 link to the file)
    bool recordOwnerField = false;
    bool writable = false;      // the editor's isWritable (a file field: its file box's)
    int fileID = 0;             // a file field's current file; 0 none (or no file box)
    int fileStoreMode = 0;      // that file's storage mode (4 a folder link)
};

// The composition of a record window's field menu, without widgets: which items of the menu are
// shown, enabled and how they are captioned for the field the menu serves.
class FieldMenuRules
{
public:
    // The facts of a field and its editor. A file field whose editor is no file box has no file
    // and is not writable.
    static FieldMenuFacts factsOf(const dbColumn &field, const RecordFormItem *editor);
    // Every item the composition touches, in the menu's order.
    static QList<FieldMenuItem> compose(const FieldMenuFacts &facts);
};
