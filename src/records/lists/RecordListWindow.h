#pragma once

#include <QString>

// What a record list asks of the record window that holds it (a sub-list field or a data-menu
// list).
class RecordListWindow
{
public:
    virtual ~RecordListWindow() = default;
    // The short title of the record shown.
    virtual QString shortTitle() const = 0;
};
