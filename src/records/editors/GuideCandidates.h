#pragma once

#include <QList>
#include <QString>

class dbColumn;
class dbTable;
class sqlQuery;

// The candidates a guide list offers, found without any window: the records of a referenced
// catalog whose display text begins with (failing that, contains) a typed text, and the values
// a guided small text field already holds. Both offer only what the user could read in the
// catalog's record list: the catalog's select rights (only own records, only other users'
// records, or none) and the field's owner right apply. Text comparisons ignore case on both
// engines, and typed "%" or "_" match only themselves.
class GuideCandidates
{
public:
    struct Candidate {
        int id = 0;      // the record (0 for a value of a text guide)
        QString text;    // the display text or value
    };
    struct Result {
        int count = 0;          // how many matched; more than the maximum means none are listed
        bool tooMany = false;   // count is above the maximum: no rows were read
        bool failed = false;    // a statement failed: no rows
        bool contains = false;  // no display text began with the text; these contain it
        QList<Candidate> rows;  // at most the maximum, in the order the database returns them
        // With tooMany: every record whose display text is the text itself (compared as the
        // database compares texts), in the order the database returns them.
        QList<Candidate> named;
    };

    // Records of the catalog for a relationship picker. The first query takes records whose
    // display text begins with the text (an empty text: every record with a display text), in
    // the active or write-protected state when the catalog keeps activity states; when a text
    // finds none, a second query takes those whose display text contains it, or (withID) whose
    // identifier contains it, in any state. Counts first, reads at most maxCount rows. When more
    // than maxCount begin with the text, none are read but those the first query finds with the
    // whole display text equal to the text (trimmed), so that a typed name still names its record.
    static Result ForRecords(dbTable *catalog, dbColumn *displayColumn, const QString &searchText, bool withID,
                             int maxCount);

    // The first maxCount records that the first query with an empty text finds (every record
    // with a display text the user may read), however many there are: the rows a record picker
    // answered without its window offers.
    static QList<Candidate> ListRecords(dbTable *catalog, dbColumn *displayColumn, int maxCount);

    // Values of a guided small text field for the text guide: the field's values in the
    // catalog's records, split at the separator into trimmed items, that begin with (failing
    // that, contain) the part, compared without regard to case; one item for each spelling that
    // differs only in case, in alphabetical order, at most maxCount. An empty part finds none.
    static Result ForValues(dbColumn *field, const QString &part, const QString &separator, int maxCount);

    // Adds the restriction to what the user may read of the catalog's records and of the field
    // (FieldReadRule: only the records in which the field is readable). False when the user may
    // read the field in none of its records: the statement must not run.
    static bool RestrictToReadable(sqlQuery &query, dbTable *catalog, const dbColumn *field);
};
