#pragma once

#include <QString>
#include <QVariant>

// What a mouse click on a record grid means, without a window. Positions are twips within the
// grid, rows and columns those of the grid (row 0 the header, the last column the filler).
class GridClickRules
{
public:
    // Where the pointer is and what lies under it.
    struct Pointer {
        int mouseRow = 0;          // the row under the pointer; the last row below the rows
        int mouseCol = 0;
        int rows = 0;              // the header row included
        int cols = 0;              // the filler column included
        bool lastRowVisible = false;
        int lastRowBottom = 0;     // the bottom of the last data row in the grid
        double x = 0;
        double y = 0;
    };
    // The cell under the pointer as far as a link needs it.
    struct Cell {
        bool relationship = false; // the column shows a relationship field
        QString text;              // its display text
        int colLeft = 0;           // the column's left edge in the grid
        double textWidth = 0;      // the trimmed text's width in the grid's font
    };
    // The space between a cell's left edge and its text.
    static constexpr int textIndent = 45;

    // True when the pointer is below the last data row (or the grid has none) while the last
    // row is visible: the empty area under the rows.
    static bool isBelowRows(const Pointer &p);
    // True when the pointer is over the text of a non-empty relationship cell of a data row.
    static bool isOverLinkText(const Pointer &p, const Cell &cell);

    // What a double-click opens.
    enum class Opening { Nothing, RecordWindow, Message, File };
    // A double-click on the grid's rows: nothing over a link's text (its first click opened
    // it), on the header or below the rows; else by the listed catalog: a user catalog
    // (tableType 1) its record window, the messages table the message, the files table the
    // file, any other catalog nothing.
    static Opening doubleClickOpening(const Pointer &p, bool overLinkText, int tableType, bool isMessages,
                                      bool isFiles);

    // The record identifier of a row's data (a marked row carries it negated).
    static int recordIDOf(const QVariant &rowData);
    // The identifier in a stored relationship value: the number its text starts with, 0 for an
    // empty or non-numeric text.
    static int referencedIDOf(const QString &storedValue);
};
