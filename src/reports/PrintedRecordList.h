#pragma once

class dbTable;
class dbView;

// What a basic report reads of the record list that asked to print (the request's dtTargetDT):
// where the list is shown, its chosen view, its catalog and the view its grid shows.
class PrintedRecordList
{
public:
    virtual ~PrintedRecordList() = default;
    // 7 a catalog's list tab, 2 a data menu's list in a record window, 1 a sub-list field.
    virtual int printedDisplayLocation() const = 0;
    // The view chosen in the list; nullptr when none.
    virtual dbView *selectedView() const = 0;
    // The catalog listed.
    virtual dbTable *listedTable() const = 0;
    // The view whose columns the grid shows (their widths); nullptr when none.
    virtual dbView *gridCurrentView() const = 0;
};
