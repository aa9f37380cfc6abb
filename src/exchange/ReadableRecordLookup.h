#pragma once

#include <QList>
#include <QVariant>

class dbColumn;
class dbTable;

// How the import finds records (the record to update by its key, a related record by its
// identifier or its display text): as the record list shows them to the user. Only the records
// he may read take part (FieldReadRule::restrictToReadableRecords), and a field's value decides
// only in the records in which he may read the field. So a value he may not read matches
// nothing, and a record he may not read is one that is not there: no import row, linked record
// or report line tells either apart from a value or a record that does not exist. (A field that
// refuses duplicates is the exception: its check counts every record, as the record form's.)
class ReadableRecordLookup
{
public:
    // The identifiers of at most `limit` records of the catalog whose field equals the value as
    // the database compares.
    static QList<int> FindRecords(dbTable *table, dbColumn *field, const QVariant &value, int limit);

    // A record found, with its owner (0 in a catalog without one).
    struct Found {
        int id = 0;
        int owner = 0;
    };
    // FindRecords of each value, all in one statement (a few hundred values to a statement):
    // for each value in order, at most `limit` records with their owners. False when the
    // statement failed (then nothing is known).
    static bool FindRecordsOfEach(dbTable *table, dbColumn *field, const QVariantList &values, int limit,
                                  QList<QList<Found>> *found);
    // For each value in order, the records of the catalog, readable or not, whose field equals
    // it: as a field that refuses duplicates checks a value. False when the statement failed.
    static bool HoldersOfEach(dbTable *table, dbColumn *field, const QVariantList &values, QList<QList<int>> *holders);
};
