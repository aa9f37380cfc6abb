#pragma once

#include <QString>

class WorkbookCells;

// Reads the first worksheet of an ".xlsx" workbook (an Office Open XML package) into its
// cells. The package is a zip; its parts are inflated in pieces and read with a streaming XML
// reader, each part at most 512 MiB inflated and all of them together at most 50 times the
// package's size and 8 MiB. Read: shared and inline strings (rich text runs joined, phonetic
// runs left out), numbers, booleans, error texts, formula results, and numbers whose cell
// format (its number format id read whole) shows a date or time (as dates and times, in the
// workbook's 1900 or 1904 date system). A number that is not finite, a day number that names
// no day and a date cell whose ISO text names none are unreadable cells. The sheet is read before the shared strings, of which only those it uses are read
// and kept; a read with a row limit stops after those rows and takes the extent from the
// sheet's dimension. A part with a DOCTYPE is refused, and so is a cell past row 1,048,576 or
// column XFD. False for anything that is not such a workbook.
class XlsxSheetReader
{
public:
    static bool ReadFirstSheet(const QString &path, WorkbookCells &cells);
};
