#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

// The rules of the field list that are tables rather than widgets: which fields are listed,
// what their four cells show, the header and count texts, the enabled buttons, the sort order
// a header click gives, the count of stored columns, and the lookup of a field's use as the
// lookup field of a relationship. The dialog applies them to its widgets; nothing here touches
// a widget or the database (the lookup reads the loaded field cache).
class dbColumn;
class dbTable;

class ColumnListRules
{
public:
    // What a row is built from, read from the field cache by the dialog.
    struct Field {
        int id = 0;
        int kind = 0;              // ColumnKind: 0 user, 1 and 3 built-in, 2 computed, 4 system table
        QString name;              // colLocalName
        int dataType = 0;
        int xRefType = 0;          // RelationshipKind of a relationship field (data type 40)
        QString dataTypeName;      // GetDataTypeName, used for every data type but 40
        int dupAction = 0;         // DuplicateAction
        bool useIndex = false;     // optUseIndex
    };

    struct Cell {
        QString text;
        bool red = false;
    };

    struct Row {
        QString key;               // the field's identifier in decimal digits
        QList<Cell> cells;         // the four columns
    };

    static constexpr qint64 SelectedBackground = 16760972;
    static constexpr qint64 NormalBackground = 16777215;
    static constexpr qint64 RedText = 255;
    static constexpr qint64 HeaderColour = 1065162;

    static QStringList ColumnHeaders();
    static QList<int> ColumnWidthsTwips();

    // Kinds 0 and 2 without the system fields, kinds 1 and 3 with them; kind 4 never.
    static bool IsListed(int kind, bool showSystem);
    static Row MakeRow(const Field &field, bool showSystem);
    static QList<Row> Rows(const QList<Field> &fields, bool showSystem);

    static QString HeaderText(const QString &catalogTitle);
    static QString CountText(int fieldCount);

    // Enabled state of every button by object name, for the selected field (its display type
    // and kind) or for no selection.
    static QHash<QString, bool> ButtonStates(bool rowSelected, int displayType, int columnKind);

    // The sort after a click on header `clicked` (1-based): the new last sorted column and
    // whether the list sorts ascending. The first click on the first column sorts descending.
    struct Sort {
        int lastColumn = 0;
        bool ascending = true;
    };
    static Sort SortAfterHeaderClick(const Sort &before, int clicked);

    // Fields that take a column of the catalog's table: every field but relationships, plus
    // relationships of kind 4 (many to one), less the seven built-in fields.
    static int CountStoredColumns(const QList<std::pair<int, int>> &dataTypeAndKind);

    // True when the field of the catalog (any field of it when `field` is nullptr) is the lookup
    // field of a relationship field anywhere in the field cache; then the relationship's catalog
    // title and field name are given back. The catalog's fields are searched in their order,
    // each against the cache in its order; the first match counts.
    static bool FindLookupFieldUse(QString *catalogTitle, QString *fieldName, const dbTable *table,
                                   const dbColumn *field);
};
