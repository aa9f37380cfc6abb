#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class SqlRow;

// The reader of the rows of a streamed select (sqlQuery::sqlSelectRows,
// dbConnection::ExecuteRows) as the model's loaders read them. A loader looks up the position
// of each column once, by name, then reads every row by position: the text a cursor would give
// for the cell, or a number read straight from the engine's value where the engine gave one (no
// text is made for it) and from that text otherwise, so that both read alike.
class StreamedRow
{
public:
    // The columns by name in result order; a name listed twice keeps its first position.
    explicit StreamedRow(const QStringList &columnNames);

    // The position of the column of that name (any case); -1 when the result has none. Reading
    // position -1 gives the value of an empty cell.
    int position(const QString &name) const;
    // The row the reads go to; valid while the engine hands it out.
    void setRow(const SqlRow *row) { m_row = row; }

    // The engine's value; invalid for a database null and for a position outside the row.
    const QVariant &value(int position) const;
    bool isNull(int position) const;
    // The cell in the system's text form, as dbDataSet and dbRecord read it: "" for a null.
    QString text(int position) const;
    // LeadingWholeNumber(text(position)).
    int wholeNumber(int position) const;
    // LeadingWholeNumber64(text(position)).
    qint64 wholeNumber64(int position) const;
    // LeadingNumber(text(position)).
    double leadingNumber(int position) const;
    // ParseBoolean(text(position)).
    bool flag(int position) const;
    // The cell as a whole number when the engine gave a whole number (a whole real included)
    // of fewer than 16 digits; false for any other value, which is then read from its text.
    bool engineWhole(int position, qint64 *number) const;

private:
    QStringList m_folded;
    const SqlRow *m_row = nullptr;
};
