#include "schema/dbTable.h"

#include "schema/dbColumn.h"

dbColumn *dbTable::GetColumnObjectFromDBName(const QString &sColDBname, const QList<int> &colTypes) const
{
    const QString wanted = sColDBname.trimmed();
    for (dbColumn *column : dbColsByID) {
        if (!column || column->colDBname.trimmed().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (colTypes.isEmpty() || colTypes.contains(column->columnType))
            return column;
    }
    return nullptr;
}

bool dbTable::ColumnExists(int lCheckColumnID) const
{
    return dbColsByID.contains(QString::number(lCheckColumnID));
}

int dbTable::GetEffectiveActivityStatus(int recState) const
{
    switch (recState) {
    case 0:
        return optAllowActivity ? 0 : 1;
    case 2:
        return optAllowProtection ? 2 : 1;
    case 3:
        if (optAllowProtection)
            return 3;
        return optAllowActivity ? 0 : 1;
    default:
        return recState;
    }
}

void dbTable::Kill()
{
    dbColsByID.Clear();
    dbColsByName.Clear();
    dbMenusByID.Clear();
    dbDesignItemsByID.Clear();
    dbViewsByID.Clear();
    IDColumn = nullptr;
    primaryColumn = nullptr;
    recStatusColumn = nullptr;
    recOwnerColumn = nullptr;
}
