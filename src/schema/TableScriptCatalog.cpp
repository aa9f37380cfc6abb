/*
 * Forwards catalog queries from expressions to the wrapped dbTable, turning a found field into its
 * script adapter and a miss into nullptr.
 */
#include "schema/TableScriptCatalog.h"

#include "schema/dbColumn.h"
#include "schema/dbTable.h"

int TableScriptCatalog::ID() const
{
    return m_table.ID;
}

ScriptField *TableScriptCatalog::GetColumnObjectFromLocalName(const QString &sColLocalName) const
{
    dbColumn *column = m_table.GetColumnObjectFromLocalName(sColLocalName);
    return column ? column->scriptField() : nullptr;
}
