#pragma once

#include <QString>

class WorkbookCells;

// Reads the first worksheet of an ".xlsx" workbook (an Office Open XML package) into cell
// texts. The package is a zip; its parts are inflated in pieces and read with a streaming XML
// reader, each part at most 512 MiB inflated. Read: shared and inline strings (rich text runs
// joined, phonetic runs left out), numbers, booleans, error texts, formula results, and
// numbers whose cell format shows a date or time (as dates and times). A part with a DOCTYPE is
// refused. False for anything that is not such a workbook.
class XlsxSheetReader
{
public:
    static bool ReadFirstSheet(const QString &path, WorkbookCells &cells);
};
