#pragma once

#include <QString>

class dbColumn;

// Who reads a stored value under named values. A row of the statement builder turns option-list
// and user fields into their texts; the result cursor also computed fields that copy such a
// field from a parent record.
enum class NamedValueReader { Row, Cursor };

// The text a reader gives for a stored value t of a field when the query asked for named
// values: for an option-list field (30) the text of its option with the identifier t ("" when
// the field has none); for a system-user field (35) the realName of that user ("" for an
// unknown or empty identifier); for the cursor, a computed field that copies from a parent
// record (task 3) with a result type of 30 or 35 the same through the field its data path ends
// on. Every other value, and a field of nullptr, comes back unchanged. Identifiers are read as
// the leading whole number of t.
QString NamedValueText(const dbColumn *field, const QString &t, NamedValueReader reader);
