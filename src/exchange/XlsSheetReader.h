#pragma once

#include <QString>

class WorkbookCells;

// Reads the first worksheet of a legacy ".xls" workbook (BIFF 2 to 8, through freexl) into cell
// texts: texts, numbers, and dates and times as the user's forms. False for a file that is not
// such a workbook, one with a password, or one the library cannot read.
class XlsSheetReader
{
public:
    static bool ReadFirstSheet(const QString &path, WorkbookCells &cells);
};
