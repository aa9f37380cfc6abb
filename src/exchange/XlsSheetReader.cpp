#include "exchange/XlsSheetReader.h"

#include "exchange/WorkbookCells.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

namespace {

struct Workbook {
    const void *handle = nullptr;
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
};

// The library gives dates as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS" and times as
// "HH:MM:SS" (of either date system); invalid for another text.
QVariant dateCellValue(unsigned char type, const QString &text)
{
    if (type == FREEXL_CELL_DATE) {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    if (type == FREEXL_CELL_TIME) {
        const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        return time.isValid() ? QVariant(time) : QVariant();
    }
    const QDateTime dateTime = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dateTime.isValid() ? WorkbookCells::DateTimeValue(dateTime.date(), dateTime.time()) : QVariant();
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
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = QString::fromUtf8(cell.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(cell.value.text_value);
                typed = dateCellValue(cell.type, text);
                break;
            default:
                break;
            }
            if (!(typed.isValid() ? cells.setValue(int(r) + 1, int(c) + 1, typed) : cells.setCell(int(r) + 1, int(c) + 1, text)))
                return false;
        }
    }
    return true;
}
