#pragma once

#include "exchange/ReadableRecordLookup.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class ImportColumnMatcher;
class ImportSource;
class dbColumn;
class dbTable;

// What the rows of an import run name, looked up a page of rows at a time (one statement a page
// for each kind) instead of one statement a row: the record each key names (updates), the related
// record of each relationship cell, and the records that already hold each value of a field that
// refuses duplicates. Every answer is the one the row's own lookup would give at its turn:
// what the run writes meanwhile is followed (a related record it creates is found by the rows
// after it, a value it stores is held for the rows after it, a key it changes is looked up
// again), and where a write's effect cannot be told the rows after it are looked up one by one.
// Related records found stay known for the run; the lookups of a relationship to the imported
// catalog itself, and everything when the run may create records of it, go row by row.
//
// The run reports its writes: noteWrite for each field value a row's statement sets, then
// rowWritten once the row is in (or rowUndone when it is left out or rolled back, which also
// forgets the related records the row created).
class ImportLookups
{
public:
    struct Settings {
        bool create = true;            // the create task; else updates by the key column
        int keyColumn = 0;             // updates: the key's source column (from 1)
        bool identifiers = false;      // relationship cells hold identifiers
        bool autoCreate = false;       // related records are made for texts that name none
        int rowsPerStatement = 100;    // 1 looks up every row on its own
    };
    ImportLookups(dbTable *table, const ImportSource &source, const ImportColumnMatcher &matcher,
                  const Settings &settings);

    // RecordKeyLookup::FindRecordIDByKey of the row's key text, with the found record's owner.
    int recordByKey(int row, int &matches, int &owner);
    // RecordKeyLookup::FindRelatedRecordID of the row's relationship cell in that column, with
    // the number of records the text named; beforeCreating runs before a related record is made.
    int relatedRecord(int row, int column, const QString &text, int &recordID, const std::function<void()> &beforeCreating,
                      int *matches = nullptr);
    // True when the row may make a related record: a cell of it names no known record.
    bool mayCreateRecords(int row);
    // dbTable::rowExistsByColumnValue: a record other than excludeRecordID holds the value of
    // the field (which refuses duplicates) in that column of the row.
    bool heldByAnother(int row, int column, const QVariant &value, int excludeRecordID);

    void noteWrite(const dbColumn *field, const QVariant &value);
    void rowWritten(int row, int recordID);
    void rowUndone();

private:
    // What the page's lookups found for one value.
    struct Entry {
        QVariant value;                               // as looked up
        QList<ReadableRecordLookup::Found> found;     // keys and relationships (at most two)
        QList<int> holders;                           // values that refuse duplicates
        int valueClass = -1;                          // equal values share one (-1 not told)
        bool known = false;                           // false: looked up on its own
    };
    // A page's lookups of one source column.
    struct ColumnLookups {
        int column = 0;
        dbColumn *field = nullptr;
        enum Kind { Key, Relationship, Unique } kind = Key;
        bool batched = false;
        QList<Entry> entries;
        QList<int> entryOfRow;                        // by row from the page's first; -1 none
        bool classesTold = false;
    };

    void prepare(int row);
    void lookUpPage(ColumnLookups &lookups);
    ColumnLookups *lookupsOf(int column);
    Entry *entryOf(ColumnLookups &lookups, int row);
    // The found records of a relationship cell's text, from what is known; false when it must
    // be looked up on its own.
    bool knownRelated(const dbColumn *field, const QString &text, QList<int> *ids);
    void noteCreated(const dbColumn *field, const QString &text, int recordID);
    bool tellClasses(ColumnLookups &lookups);
    QVariant convertedCell(int row, const ColumnLookups &lookups) const;

    dbTable *m_table;
    const ImportSource &m_source;
    const ImportColumnMatcher &m_matcher;
    Settings m_settings;
    int m_pageStart = -1;
    int m_pageEnd = -1;
    std::vector<ColumnLookups> m_columns;
    // Related records found by display field and text, for the run.
    QHash<const dbColumn *, QHash<QString, QList<int>>> m_knownRelated;
    struct Write {
        const dbColumn *field;
        QVariant value;
    };
    QList<Write> m_rowWrites;
    struct Created {
        const dbColumn *display;
        QString text;
    };
    QList<Created> m_rowCreated;
};
