#pragma once

#include <QString>

class ScriptField;

// What an expression needs of a catalog: its identifier and its fields by visible name.
class ScriptCatalog
{
public:
    virtual ~ScriptCatalog() = default;
    virtual int ID() const = 0;
    // The first field whose visible name equals the name, trimmed and in any letter case,
    // fields of every kind included; nullptr when there is none.
    virtual ScriptField *GetColumnObjectFromLocalName(const QString &sColLocalName) const = 0;
};
