#pragma once

class ScriptCatalog;

// What an expression needs of the record list a statistics box belongs to.
class ScriptRecordList
{
public:
    virtual ~ScriptRecordList() = default;
    virtual ScriptCatalog *targetTable() const = 0;
};
