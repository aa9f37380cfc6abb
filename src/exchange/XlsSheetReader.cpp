#include "exchange/XlsSheetReader.h"

#include "exchange/WorkbookCells.h"
#include "exchange/XlsCellNumbers.h"

#include <QFile>

#include <freexl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Workbook {
    const void *handle = nullptr;
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
};

// The date text the sheet library gives for a day number: it counts from 1900-01-01 (the 1904
// system from 1904-01-02) with a 29 February in every fourth year, 1900 and 2100 among them, and
// gives its first day for any lower number.
QString libraryDateText(double serial, bool from1904)
{
    const qint64 count = qint64(std::floor(serial));
    qint64 days = from1904 ? std::max<qint64>(count, 1) : std::max<qint64>(count - 1, 0);
    qint64 year = (from1904 ? 1904 : 1900) + 4 * (days / 1461);
    days %= 1461;
    for (int inCycle = 0; days >= (inCycle == 0 ? 366 : 365); ++inCycle) {
        days -= inCycle == 0 ? 366 : 365;
        ++year;
    }
    const int monthDays[12] = {31, year % 4 == 0 ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    while (month < 11 && days >= monthDays[month])
        days -= monthDays[month++];
    return QString::asprintf("%04lld-%02d-%02lld", static_cast<long long>(year), month + 1, static_cast<long long>(days + 1));
}

// A date, date-time or time cell, read once the sheet's day numbers are.
struct DateCell {
    unsigned row;
    unsigned short column;
    unsigned char type;
    QString text;   // the library's
};

// The cell's value from its stored day number: the day it names in the workbook's date system.
// An UnreadableCell when there is no such day, and when the library's date is not the one of
// that number (then the number read is not the cell's).
QVariant dateCellValue(const DateCell &cell, const XlsCellNumbers &numbers, bool from1904, QString &storedText)
{
    double serial = 0;
    if (!numbers.number(cell.row, cell.column, serial)) {
        storedText = cell.text;
        return QVariant::fromValue(UnreadableCell());
    }
    storedText = WorkbookCells::ValueText(serial);
    if (cell.type == FREEXL_CELL_TIME)
        return WorkbookCells::SerialValue(serial, from1904, WorkbookCells::Shown::Time);
    // The library may take a time a hair before midnight into the next day.
    if (std::isfinite(serial) && std::abs(serial) < 1e7 && !cell.text.startsWith(libraryDateText(serial, from1904))
        && !cell.text.startsWith(libraryDateText(serial + 0.5 / 86400.0, from1904)))
        return QVariant::fromValue(UnreadableCell());
    return WorkbookCells::SerialValue(serial, from1904,
                                      cell.type == FREEXL_CELL_DATE ? WorkbookCells::Shown::Date : WorkbookCells::Shown::DateTime);
}

} // namespace

bool XlsSheetReader::ReadFirstSheet(const QString &path, WorkbookCells &cells)
{
    Workbook workbook;
    if (freexl_open(QFile::encodeName(path).constData(), &workbook.handle) != FREEXL_OK)
        return false;
    unsigned int info = 0;
    if (freexl_get_info(workbook.handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK || info != FREEXL_BIFF_PLAIN)
        return false;
    if (freexl_get_info(workbook.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return false;
    if (freexl_select_active_worksheet(workbook.handle, 0) != FREEXL_OK)
        return false;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(workbook.handle, &rows, &columns) != FREEXL_OK)
        return false;
    if (rows > unsigned(WorkbookCells::sheetRows) || columns > unsigned(WorkbookCells::sheetColumns))
        return false;
    const unsigned short readColumns = std::min<unsigned short>(columns, WorkbookCells::maxColumns);
    // A sample reads its rows only and takes the rest of the extent from the sheet's dimension.
    const unsigned int readRows = cells.rowLimit() > 0 ? std::min(rows, unsigned(cells.rowLimit())) : rows;
    if (readRows < rows && !cells.widenExtent(int(rows), int(columns)))
        return false;
    unsigned int dateMode = 0;
    if (freexl_get_info(workbook.handle, FREEXL_BIFF_DATEMODE, &dateMode) != FREEXL_OK)
        return false;
    std::vector<DateCell> dateCells;
    for (unsigned int r = 0; r < readRows; ++r) {
        for (unsigned short c = 0; c < readColumns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(workbook.handle, r, c, &cell) != FREEXL_OK)
                return false;
            QString text;
            QVariant typed;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                typed = double(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                typed = cell.value.double_value;
                if (!std::isfinite(cell.value.double_value)) {
                    if (!cells.setUnreadable(int(r) + 1, int(c) + 1, WorkbookCells::ValueText(typed)))
                        return false;
                    continue;
                }
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // Set once the day numbers behind the library's dates are read.
                dateCells.push_back({r, c, cell.type, QString::fromUtf8(cell.value.text_value)});
                continue;
            default:
                break;
            }
            if (!(typed.isValid() ? cells.setValue(int(r) + 1, int(c) + 1, typed) : cells.setCell(int(r) + 1, int(c) + 1, text)))
                return false;
        }
    }
    if (dateCells.empty())
        return true;
    std::vector<std::pair<unsigned, unsigned>> positions;
    positions.reserve(dateCells.size());
    for (const DateCell &cell : dateCells)
        positions.emplace_back(cell.row, cell.column);
    XlsCellNumbers numbers;
    numbers.read(path, positions);
    const bool from1904 = dateMode == FREEXL_BIFF_DATEMODE_1904;
    for (const DateCell &cell : dateCells) {
        QString storedText;
        const QVariant typed = dateCellValue(cell, numbers, from1904, storedText);
        const int row = int(cell.row) + 1;
        const int column = int(cell.column) + 1;
        if (!(WorkbookCells::IsUnreadable(typed) ? cells.setUnreadable(row, column, storedText) : cells.setValue(row, column, typed)))
            return false;
    }
    return true;
}
