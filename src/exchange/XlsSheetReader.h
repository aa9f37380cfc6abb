#pragma once

#include <QString>

class WorkbookCells;

// Reads the first worksheet of a legacy ".xls" workbook (BIFF 2 to 8, through freexl) into its
// cells: texts, numbers as numbers, and dates and times by their cell formats (in either date
// system) as dates and times. False for a file that is not such a workbook, one with a
// password, or one the library cannot read.
class XlsSheetReader
{
public:
    static bool ReadFirstSheet(const QString &path, WorkbookCells &cells);
};
