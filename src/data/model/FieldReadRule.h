#pragma once

#include <QList>
#include <QString>

class dbColumn;
class dbTable;
class sqlQuery;

// What the current user may read of a field in a record: the one rule that every path which
// shows, searches, sorts, sums, copies, exports or prints a value follows, so that a value the
// user may not read in a record is empty there and decides nothing (which records match, their
// order, a computed value, a sum).
//
// A field's level in a record is the field's owner level for the user's own records and its
// any-user level for the others' (0 none, 1 read, 2 read and write), as the rights resolution
// left them. A computed field takes the least level of its own and of every field its formula
// reads, through other computed fields too: the fields an expression names (sField, nField,
// dField, CharCount, WordCount, MD5, Limit, RoundUp, RoundDown, FieldSum, FieldAvg,
// subRecordFieldSum, subRecordFieldAvg), the relationship, data and reference fields of a data
// path. A field of another catalog counts with the least of its two levels, and only when the
// user may read every record of that catalog (so do the catalogs recordCount and
// subRecordCount count); a relationship field it reads gives its related record's title, and
// counts only when the user may read the title of every record of the related catalog; an
// expression that names a field through a computed text, or that cannot be read, counts as
// reading every user and computed field of its catalog. Formulas are parsed once for each text
// they have.
class FieldReadRule
{
public:
    // The records in which a field is readable.
    enum Rows { NoRows = 0, OwnRows = 1, OtherRows = 2, AllRows = 3 };

    // The two levels of a field after the rule: in the user's own records and in the others'.
    struct Levels {
        int owner = 0;
        int anyUser = 0;
        int forOwner(bool own) const { return own ? owner : anyUser; }
        Rows rows() const { return Rows((owner > 0 ? OwnRows : 0) | (anyUser > 0 ? OtherRows : 0)); }
    };

    static Levels levels(const dbColumn *field);
    // The level in a record of that owner; 0 for no field.
    static int level(const dbColumn *field, int rowOwnerID);
    static bool readable(const dbColumn *field, int rowOwnerID) { return level(field, rowOwnerID) > 0; }
    static Rows readableRows(const dbColumn *field) { return levels(field).rows(); }

    // The records of a catalog the user may read, by its owner and any-user select rights (all
    // or none of a catalog without a record-owner field).
    static Rows readableRecords(const dbTable *catalog);
    // The row restriction of a catalog on every statement that lists, searches, counts, sums,
    // prints, exports, copies or looks up its records for the user (the one place such a
    // statement takes it from): without the any-user select right only the user's own records,
    // without the owner select right only the others'; and for the catalogs whose rows belong
    // to single users the restriction to the user's own (restrictToUsersOwnRows). False (no
    // condition added) when the user may read no record of it at all.
    static bool restrictToReadableRecords(sqlQuery &q, dbTable *catalog);
    // The Message Box and the System Reminders hold the rows of every user, which the program
    // keeps apart whatever the rights and the view: a user reaches only his own copies of
    // messages, and his own reminders and those for all users. Adds that condition for these two
    // catalogs, nothing for any other; restrictToReadableRecords adds it too.
    static void restrictToUsersOwnRows(sqlQuery &q, const dbTable *catalog);
    // Restricts the statement further to the records in which the field is readable; false
    // when it is readable in none (nothing added: the caller gives no value).
    static bool restrictToRowsReading(sqlQuery &q, const dbColumn *field);

    // The related records whose title a relationship field shows the user: those he may read,
    // in which he may read the related catalog's display field. Elsewhere the title is empty,
    // as a value he may not read. NoRows for a field without a related catalog or display field.
    static Rows readableTitles(const dbColumn *relationship);
    // True when the related record exists and the user may not read its title: a link he sees
    // no title of, which is there all the same. False for a readable title, for a record that is
    // not there and when it cannot be told.
    static bool titleHidden(const dbColumn *relationship, int recordID);

    // The names an expression reads, as written: fields of its own catalog in `own`, and pairs
    // "relationship or data menu name" + "/" + "field name" of related catalogs in `related`;
    // `counted` the relationship or menu names whose records it counts (an empty name: the
    // catalog's own records). False when a name is not a plain text or the expression cannot be
    // parsed. For tests; the rule reads it through levels().
    static bool expressionReads(const QString &expression, QStringList *own, QStringList *related,
                                QStringList *counted);
    // The fields of the record whose stored values the recalculation of these computed fields
    // reads, through the computed fields their formulas refer to (a copy from a parent record
    // by its stored copy); the record's identifier is not listed. False when a formula names a
    // field through a computed text or cannot be parsed: then it may read any field.
    static bool storedFieldsRead(const QList<dbColumn *> &computed, QList<dbColumn *> *read);
};
