#pragma once

#include "script/ScriptCatalog.h"

class dbTable;

// A catalog of the model as an expression sees it. Each catalog gives out one of its own
// (dbTable::scriptCatalog), so the pointers an expression holds stay valid while it lives.
class TableScriptCatalog : public ScriptCatalog
{
public:
    explicit TableScriptCatalog(dbTable &table) : m_table(table) {}

    int ID() const override;
    // The field's own adapter (dbTable::GetColumnObjectFromLocalName, fields of every kind).
    ScriptField *GetColumnObjectFromLocalName(const QString &sColLocalName) const override;

private:
    dbTable &m_table;
};
