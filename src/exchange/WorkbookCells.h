#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVariant>

#include <vector>

// The cells of a workbook's first worksheet, as the import reads them: rows and columns counted
// from 1, every text without leading and trailing blanks. A number, date, time or date-time cell
// keeps its value as well as its text: the value goes into number and date fields whatever the
// locale, the text (the form the program shows such a value in) into text fields, keys and the
// import dialog's sample. The extent is the last row and column that hold a
// non-empty text; only the first rows up to the read's row limit keep their texts. Only cells
// with a text take room, so a far cell costs no more than a near one.
class WorkbookCells
{
public:
    // The columns read, and the rows and columns a sheet may have at all (1,048,576 and XFD).
    enum { maxColumns = 256, sheetRows = 1048576, sheetColumns = 16384 };

    explicit WorkbookCells(int rowLimit = 0) : m_rowLimit(rowLimit) {}

    // The rows whose texts are kept (0: all); a reader may stop after them.
    int rowLimit() const { return m_rowLimit; }
    // Sets one cell (row and column from 1). Columns past 256 are left out; an empty text
    // changes nothing. False for a cell outside the sheet (a row past 1,048,576 or a column past
    // XFD): the workbook is refused.
    bool setCell(int row, int column, const QString &text);
    // Sets a typed cell: a double, a QDate, a QTime or a QDateTime, with its text (ValueText).
    bool setValue(int row, int column, const QVariant &value);
    // Widens the extent to the used range that the sheet states (a read that stopped after its
    // row limit has not seen the rest); columns past 256 count as 256. False for a range
    // outside the sheet.
    bool widenExtent(int lastRow, int lastColumn);

    int lastRow() const { return m_lastRow; }
    int lastColumn() const { return m_lastColumn; }
    // The cell's text; "" outside the kept rows.
    QString text(int row, int column) const;
    // A typed cell's value (double, QDate, QTime or QDateTime); invalid for a text cell.
    QVariant value(int row, int column) const;
    // Whether a kept row holds a non-empty text.
    bool rowHasText(int row) const;

    // A typed value as the program shows it: a number as a stored number (the locale's decimal
    // symbol, no grouping, no exponent), a date in the numeric date pattern (four-digit year),
    // a time as "hh:mm:ss" (24 hours), a date-time as both.
    static QString ValueText(const QVariant &value);
    // A date and time as a typed value: a QDate at midnight, else a QDateTime.
    static QVariant DateTimeValue(const QDate &date, const QTime &time);
    // A spreadsheet day number (days since 1899-12-30; the 1904 system counts from 1904-01-01)
    // as a date and time; false when out of range. The 1900 system's day 60 does not exist
    // (the phantom 29 February 1900) and days before it are one later than the count says.
    static bool SerialToDateTime(double serial, bool from1904, QDate &date, QTime &time);

private:
    static qint64 key(int row, int column) { return qint64(row) * maxColumns + column; }

    int m_rowLimit;
    int m_lastRow = 0;
    int m_lastColumn = 0;
    QHash<qint64, QString> m_texts;
    QHash<qint64, QVariant> m_values;   // typed cells only
    std::vector<bool> m_rowsWithText;   // by row, from 0
};
