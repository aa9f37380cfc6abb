#pragma once

#include <QString>

class WorkbookCells;

// Reads the first worksheet of a legacy ".xls" workbook (BIFF 2 to 8, through freexl) into its
// cells: texts, numbers as numbers, and dates and times by their cell formats as the days and
// times their stored day numbers name in the workbook's date system (XlsCellNumbers). A number
// that is not finite and a day number that names no day are unreadable cells. False for a file
// that is not such a workbook, one with a password, or one the library cannot read.
class XlsSheetReader
{
public:
    static bool ReadFirstSheet(const QString &path, WorkbookCells &cells);
};
