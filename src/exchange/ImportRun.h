#pragma once

#include "exchange/ImportReport.h"
#include "exchange/ImportSource.h"
#include "exchange/UnreadableCellPolicy.h"

#include <QList>

#include <memory>

class ImportColumnMatcher;
class ImportLookups;
class ProgressReporter;
class dbColumn;
class dbTable;
class sqlQuery;

// One import of a loaded source into a catalog, in one transaction: every row creates a record
// or updates the one its key names, each cell converted for its matched field, and the
// catalog's computed fields are stored for every row written, as a record save stores them
// (read back from the written rows, in pages; no other record is touched). Rows the user's
// rights, a duplicate, an unreadable cell or the database refuse are listed in the report; no
// row is half-written. A cancel asks whether to keep the rows written so far; an unexpected
// failure leaves the catalog as it was.
class ImportRun
{
public:
    struct Options {
        int importTask = 4;                 // ImportTask
        bool headersInFirstLine = true;
        int keyColumn = 0;                  // updates: the key's source column (from 1)
        bool relationsAsIdentifiers = false;
        bool autoCreateRelated = false;
        // Rows whose keys, related records and duplicate values one statement looks up (1:
        // every row on its own).
        int lookupRowsPerStatement = 100;
    };

    ImportRun(dbTable *table, ImportSource &source, const ImportColumnMatcher &matcher, const Options &options);
    ~ImportRun();

    // Reads the whole source, then imports it: 1 done (committed), -2 cancelled and undone (or
    // the source's read cancelled), -1 the source could not be read, -4 failed and undone.
    int ImportAllRows(const ImportSource::Settings &sourceSettings, ProgressReporter *progress);
    const ImportReport &report() const { return m_report; }

private:
    enum RowOutcome { RowWritten, RowSkipped, RowStop };
    RowOutcome importRow(int row, int rowRight);
    void setNewRecordDefaults(sqlQuery &q, QString &fullName, QString &firstName, QString &lastName) const;
    // The progress window's value and text for a data row (from 1) of the source's data rows.
    void showProgress(ProgressReporter *progress, int dataRow, int dataRowCount) const;
    // A field a row took its default for, and why.
    struct DefaultedField {
        QString name;
        ImportReport::Reason reason;
    };
    // A written row counted, with the fields it took defaults for; recordID is the written
    // record (0 when the writer could not tell).
    void countWrittenRow(int line, const QList<DefaultedField> &defaulted, int recordID);
    // The stored values of the computed fields of the rows written so far: 1 done (also with
    // nothing to compute), -2 cancelled (the catalog is then marked for recalculation), -3 a
    // record could not be read or written.
    int storeComputedValues(ProgressReporter *progress);
    // A row the database refused: listed, then the row failure question; RowStop when the user
    // stops the run there.
    RowOutcome refuseRow(int row, int line, const QString &refusal);
    // Writes the new records gathered so far and counts or refuses each; false when the user
    // stopped the run at a refused one (the rows after it are left out).
    bool writeGatheredRows();

    dbTable *m_table;
    ImportSource &m_source;
    const ImportColumnMatcher &m_matcher;
    Options m_options;
    ImportReport m_report;
    UnreadableCellPolicy m_policy;
    bool m_stop = false;
    QList<dbColumn *> m_defaultFields;
    bool m_defaultsTakeNameParts = false;   // a default field is a first, last or full name
    // The catalog has computed fields: the records written are recalculated before the run
    // commits.
    bool m_hasComputedFields = false;
    QList<int> m_writtenIDs;
    bool m_computedCancelled = false;   // the recalculation was cancelled: the catalog is marked
    // The run's writes: one statement per set of written fields, prepared once.
    std::unique_ptr<sqlQuery> m_writer;
    // What the rows name, looked up a page of rows at a time.
    std::unique_ptr<ImportLookups> m_lookups;
    // New records gathered by the writer and not yet written, in order.
    struct GatheredRow {
        int row;
        int line;
        QList<DefaultedField> defaulted;
    };
    QList<GatheredRow> m_gatheredRows;
};
