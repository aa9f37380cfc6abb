#pragma once

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

// The numbers that chosen cells of a legacy ".xls" workbook's first worksheet store, read from
// the file itself: its compound document, the workbook stream and the sheet's number records
// (NUMBER, RK, MULRK and the numeric results of FORMULA). The sheet library hands out the cells
// whose formats show dates and times as texts of a calendar of its own; these are the day
// numbers behind them. Only the cells asked for are kept. Nothing is read for a file that is
// no compound document with a workbook stream, and a stream or chain that leaves the file or
// loops ends the read: the cells not found then have no number.
class XlsCellNumbers
{
public:
    // Reads the numbers of the given cells (row and column from 0); false when the file could
    // not be read as far as its first worksheet.
    bool read(const QString &path, const std::vector<std::pair<unsigned, unsigned>> &cells);
    // The cell's stored number; false when no number record holds one.
    bool number(unsigned row, unsigned column, double &value) const;

private:
    static quint64 key(unsigned row, unsigned column) { return (quint64(row) << 16) | column; }
    QHash<quint64, double> m_numbers;
};
