#pragma once

#include <QString>
#include <QVariant>

class superCollection;

// The rows of the settings table KS_sysConfig (table code 3), through the statement builder:
// one value, always text, per owner (configUserID: 0 for the whole database, else a user's
// identifier) and key (configName). Nothing is kept in memory; every read goes to the database.
// Failures are reported under the procedure number of the caller.
namespace ConfigRows {

// The value of the owner's key: the default only when there is no such row; an existing empty
// value gives "". A failed select gives the default (the statement builder reports it); any
// other failure (no settings table) is reported and gives "".
QString Read(int ownerID, const QString &key, const QString &defaultValue, int procNo);

// Every row of the owner, in the order the database returns them, into `rows` (item the value
// text, key the name; appended). False when the rows could not be read (the statement builder
// has reported a failed select; a missing settings table is reported here).
bool ReadAll(int ownerID, superCollection *rows, int procNo);

// Writes the value as text: inserts a row when the owner has none for the key (the builder adds
// the audit stamps), else updates every row of that owner and key. 1 written, -3 failed.
int Write(int ownerID, const QString &key, const QVariant &value, int procNo);

} // namespace ConfigRows
