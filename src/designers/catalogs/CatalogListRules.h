#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The rules of the catalog list that are tables rather than widgets: which catalogs are listed
// and what their five cells show, the row keys, the header text, which buttons are enabled for
// the selection, the renumbering of a move, and the catalog the form designer opens on for a
// newly created field. The dialog applies them to its widgets; nothing here touches a widget or
// the database.
class CatalogListRules
{
public:
    // What a row is built from, read from the catalog cache by the dialog.
    struct Catalog {
        int id = 0;
        int kind = 0;              // CatalogKind: 1 user, 2 system with records, 3 system table
        QString title;             // localTitleName
        bool visible = false;      // optDisplayOnDesktop
        QString primaryField;      // colLocalName of the primary field, empty when unreadable
        qint64 records = 0;        // unrestricted row count
    };

    struct Cell {
        QString text;
        bool red = false;
    };

    struct Row {
        QString key;               // "ID<id>"
        int id = 0;
        int kind = 0;
        QList<Cell> cells;         // the five columns
    };

    // Colours as Windows BGR numbers (ColourFromNumber reads them).
    static constexpr qint64 SelectedBackground = 0xFFC08C;  // red 140, green 192, blue 255
    static constexpr qint64 NormalBackground = 0xFFFFFF;
    static constexpr qint64 RedText = 0xFF;
    static constexpr qint64 HeaderColour = 0x1040CA;        // red 202, green 64, blue 16

    static QStringList ColumnHeaders();
    static QList<int> ColumnWidthsTwips();

    static QString KeyFor(int catalogID);
    // The identifier a key names; 0 when the text is not a key.
    static int IDFromKey(const QString &key);

    // Kind 1 always, kind 2 with the system catalogs shown, anything else never.
    static bool IsListed(int kind, bool showSystem);
    static Row MakeRow(const Catalog &catalog);
    // The rows of the listed catalogs, in the given (cache) order.
    static QList<Row> Rows(const QList<Catalog> &catalogs, bool showSystem);

    static QString HeaderText(bool showSystem);

    // The row selected after a fill: the row of the remembered key, else the first row, else -1.
    static int SelectionAfterFill(const QList<Row> &rows, const QString &rememberedKey);

    // Enabled state of every button by object name, for the selected row's kind (0: none).
    static QHash<QString, bool> ButtonStates(bool rowSelected, int selectedKind);

    // The new displayOrder of each row (by its position before the move, 0-based) after moving
    // the selected row up or down; empty when nothing moves.
    static QList<int> MoveOrders(int rowCount, int selectedRow, bool up);

    // The catalog the form designer opens on for a field newly created in the field list: the
    // related catalog for a relationship of kind 3, the field's own catalog for kind 4 and for
    // every other relationship kind but 5 (1 and 2 included), the selected catalog for a field
    // that is not a relationship; 0 for a many-to-many relationship (kind 5).
    static int DesignerCatalogForNewField(int dataType, int xRefType, int xRefCatalog,
                                          int parentCatalog, int selectedCatalog);
};
