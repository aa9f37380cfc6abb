#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What an import run tells the user at its end: the counts, and every row that was not
// written or was written with a field left at its default, by the file line where the record
// begins (the sheet row for workbooks) and the reason.
class ImportReport
{
public:
    enum { listedInReport = 20 };

    // Why a row was skipped or written incompletely.
    enum class Reason {
        KeyMatchesNoRecord,
        KeyMatchesSeveralRecords,
        AnotherUsersRecord,
        DuplicateValue,     // in the field named
        UnreadableValue,    // in the field named
        AmbiguousValue,     // the field named: its text names several related records
        DatabaseRefusal     // the database's own message as detail
    };

    void clear();
    void setFoundCount(int found) { m_found = found; }
    void addImported() { ++m_imported; }
    // A row that was not written.
    void addSkippedRow(int lineNumber, Reason reason, const QString &detail = QString());
    // A row written with the named field left at its default, as its value was unreadable or
    // ambiguous.
    void addRowWithDefault(int lineNumber, const QString &fieldName, Reason reason = Reason::UnreadableValue);

    int foundCount() const { return m_found; }
    int importedCount() const { return m_imported; }
    int failedCount() const { return m_found - m_imported; }
    // Each listed row as "Line n: reason".
    QStringList rowLines() const { return m_rows; }
    // The report's message: the counts, then the first 20 rows and "... and n more".
    QString ReportText() const;
    // Every listed row, one a line, for the clipboard.
    QString FullListText() const;

private:
    // Keeps the listed rows in line order (rows written in batches are known out of order).
    void place(int lineNumber, const QString &text);

    int m_found = 0;
    int m_imported = 0;
    QStringList m_rows;
    QList<int> m_rowLineNumbers;
};
