#pragma once

class dbColumn;
class dbDesObject;

// Writes the changed settings of a stored field in one transaction: the display name from
// `changed`, and for a user field (kind 0) also its duplicate action, text filter, option
// string and (but for option lists, which keep theirs) default value, with the index made or
// dropped when optUseIndex changed; then the placement, when given, through
// dbDesObject::WriteToDatabase. The database name, data type and kind never change. 1 written
// (the field then takes the members over), else the failing step's status after a rollback;
// 0 no transaction.
int UpdatePropertiesOnDB(dbColumn &field, const dbColumn &changed, dbDesObject *placement);
