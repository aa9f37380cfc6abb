#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>

#include <vector>

// The cell texts of a workbook's first worksheet, as the import reads them: rows and columns
// counted from 1, numbers and dates already written as texts in the user's forms, every text
// without leading and trailing blanks. The extent is the last row and column that hold a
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
    // Widens the extent to the used range that the sheet states (a read that stopped after its
    // row limit has not seen the rest); columns past 256 count as 256. False for a range
    // outside the sheet.
    bool widenExtent(int lastRow, int lastColumn);

    int lastRow() const { return m_lastRow; }
    int lastColumn() const { return m_lastColumn; }
    // The cell's text; "" outside the kept rows.
    QString text(int row, int column) const;
    // Whether a kept row holds a non-empty text.
    bool rowHasText(int row) const;

    // Typed values as texts in the user's forms: a number as the locale writes it, a date in
    // the short date pattern, a time as "hh:mm:ss" (24 hours), a date-time as both.
    static QString NumberText(double value);
    static QString DateText(const QDate &date);
    static QString TimeText(const QTime &time);
    static QString DateTimeText(const QDate &date, const QTime &time);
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
    std::vector<bool> m_rowsWithText;   // by row, from 0
};
