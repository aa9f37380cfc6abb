#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// The cell texts of a workbook's first worksheet, as the import reads them: rows and columns
// counted from 1, numbers and dates already written as texts in the user's forms, every text
// without leading and trailing blanks. The extent is the last row and column that hold a
// non-empty text; only the first rows up to the read's row limit keep their texts.
class WorkbookCells
{
public:
    enum { maxColumns = 256 };

    explicit WorkbookCells(int rowLimit = 0) : m_rowLimit(rowLimit) {}

    // Sets one cell (row and column from 1). Columns past 256 are left out; an empty text
    // changes nothing.
    void setCell(int row, int column, const QString &text);

    int lastRow() const { return m_lastRow; }
    int lastColumn() const { return m_lastColumn; }
    // The cell's text; "" outside the kept rows.
    QString text(int row, int column) const;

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
    int m_rowLimit;
    int m_lastRow = 0;
    int m_lastColumn = 0;
    QList<QStringList> m_rows;
};
