#pragma once

class dbColumn;

// One shown field or one sort key of a view. A field that is both shown and sorted has one
// object in each of the view's two collections.
class vwColumn
{
public:
    int viewID = 0;
    dbColumn *targetColumn = nullptr;  // not owned
    int displayOrder = 0;    // 1-based position among the shown fields
    int sortOrder = 0;       // 1-based position among the sort keys
    int sortDirection = 0;   // 1 ascending, -1 descending
    int columnWidth = 0;     // twips
    int objectType = 14;

    // Releases the field reference.
    void Kill() { targetColumn = nullptr; }
};
