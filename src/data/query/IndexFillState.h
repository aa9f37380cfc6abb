#pragma once

#include <QString>

class dbConnection;

// The table of the local database file that says what the program keeps of its own in its
// indexes, and how far it has made it: KS_keptIndexes, one row a field whose sort keys it stores
// (the field's column, the rules the keys are made under) and one a catalog whose search index
// is still being filled (the column ""). madeThrough is the highest record identifier done;
// NULL when every record is. A row is written in the same transaction as what it describes, so
// that a program ended at any moment leaves the file sound and the next open goes on from
// there. The table holds no field of any catalog and is never copied to a server.
namespace IndexFillState {

QString table();
// CREATE TABLE IF NOT EXISTS of the table.
QString createStatement();
// Writes the row of a table's column (the search index: column ""); madeThrough "NULL" or digits.
QString rowStatement(const QString &table, const QString &column, const QString &rules, const QString &madeThrough);
// " WHERE tableName = ... AND columnName = ...".
QString rowCondition(const QString &table, const QString &column);
// True when the open local file has the table.
bool exists(dbConnection &conn);

} // namespace IndexFillState
