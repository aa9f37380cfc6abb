#pragma once

#include <QString>

#include <functional>

class SqlDialect;
class dbColumn;

// The statement that computes a field from related records for one record: the value of a
// field of the parent record (task 3), the number of sub records (4), the sum (5) or average
// (6) of a field over them, or a field of the sub record with the lowest (7) or highest (8)
// value of a comparison field. It starts at the data field's catalog and walks the field's
// relationship path back to the record's own catalog with inner joins (only "1 to Many" and
// "Many to 1" steps can be walked).
class RelatedDataQuery
{
public:
    // The statement text, the record's identifier a "?" marker, so that one prepared statement
    // serves every record; empty, with the reason in error, when the field's task or path
    // cannot be written. newAlias gives the next join alias of the statement.
    static QString statementText(const SqlDialect &dialect, const dbColumn *computed,
                                 const std::function<QString()> &newAlias, QString *error = nullptr);
    // A FROM text that already joins catalogs, in parentheses, so that a further join can
    // follow it (the form of the select assembly too); other texts unchanged.
    static QString encloseJoinedFrom(const QString &from);
};
