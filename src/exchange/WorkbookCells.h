#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVariant>

#include <vector>

// The value of a workbook cell that holds something no field can take: a number that is not
// finite, a day number that names no day, a date or time text that names none. The import
// asks its unreadable-value question for such a cell, whatever field it goes to.
struct UnreadableCell {
};
Q_DECLARE_METATYPE(UnreadableCell)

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
    // Sets a cell that cannot be read, with the text the file holds for it ("NaN", "-1").
    bool setUnreadable(int row, int column, const QString &storedText);
    // Widens the extent to the used range that the sheet states (a read that stopped after its
    // row limit has not seen the rest); columns past 256 count as 256. False for a range
    // outside the sheet.
    bool widenExtent(int lastRow, int lastColumn);

    int lastRow() const { return m_lastRow; }
    int lastColumn() const { return m_lastColumn; }
    // The cell's text; "" outside the kept rows.
    QString text(int row, int column) const;
    // A typed cell's value (double, QDate, QTime or QDateTime, or an UnreadableCell); invalid
    // for a text cell.
    QVariant value(int row, int column) const;
    static bool IsUnreadable(const QVariant &value);
    // Whether a kept row holds a non-empty text.
    bool rowHasText(int row) const;

    // A typed value as the program shows it: a number as a stored number (the locale's decimal
    // symbol, no grouping, no exponent; "NaN", "INF" and "-INF" for one that is not finite), a
    // date in the numeric date pattern (four-digit year), a time as "hh:mm:ss" (24 hours), a
    // date-time as both.
    static QString ValueText(const QVariant &value);
    // A date and time as a typed value: a QDate at midnight, else a QDateTime.
    static QVariant DateTimeValue(const QDate &date, const QTime &time);
    // A spreadsheet day number (days since 1899-12-30; the 1904 system counts from 1904-01-01)
    // as a date and time, to the nearest second; false when it names no day: a number that is
    // negative or not finite, a day past 9999-12-31, and in the 1900 system day 0 (0 January
    // 1900) and day 60 (the phantom 29 February 1900), before which the days are one later
    // than the count says.
    static bool SerialToDateTime(double serial, bool from1904, QDate &date, QTime &time);

    // What a cell's number format shows of a day number.
    enum class Shown { Date, Time, DateTime };
    // A day number as the typed value its format shows: a QDate, a QTime (the time of day of any
    // day number that is not negative), or a date-time (DateTimeValue); an UnreadableCell when
    // it names no day (SerialToDateTime) or, for a time, is negative or not finite.
    static QVariant SerialValue(double serial, bool from1904, Shown shown);

private:
    static qint64 key(int row, int column) { return qint64(row) * maxColumns + column; }

    int m_rowLimit;
    int m_lastRow = 0;
    int m_lastColumn = 0;
    QHash<qint64, QString> m_texts;
    QHash<qint64, QVariant> m_values;   // typed cells only
    std::vector<bool> m_rowsWithText;   // by row, from 0
};
