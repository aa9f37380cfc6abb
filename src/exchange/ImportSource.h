#pragma once

#include "exchange/DelimitedRecordReader.h"
#include "exchange/WorkbookCells.h"

#include <QString>

#include <functional>

class ProgressReporter;

// The import's loaded source file: read by its extension as delimited text or as a workbook,
// then handed out cell by cell. A read reports its own failures to the user (OK-only
// messages); a failed or cancelled read leaves no data.
class ImportSource
{
public:
    // What the dialog's controls say about the file.
    struct Settings {
        QString filePath;
        QString fieldSeparator;
        QString lineSeparator = QStringLiteral("\r\n");
    };

    // "1" a workbook (xls or xlsx in any case), "2" delimited text (csv), "0" any other
    // extension (read as delimited text, unless its content is a zip archive, a compound
    // document or binary data: such a file is refused, naming the kinds read), "3" to "6"
    // pictures (not read).
    static QString GetSourceFileKind(const QString &path);
    // The message of a file whose content is of no kind the import reads.
    static QString unreadableKindText();

    // The sample the column matching shows: 1 read, -1 failed, 0 a picture kind.
    int LoadSourceSample(const Settings &settings);
    // The whole source for a run: 1 read, -1 failed, -2 cancelled, 0 a picture kind.
    int LoadSourceData(const Settings &settings, ProgressReporter *progress);

    // A cell, both counted from 1, row 1 being the file's first line; "" outside the data.
    QString GetSourceCellText(int rowIndex, int columnIndex) const;
    // A workbook cell's number, date, time or date-time (see WorkbookCells::value); invalid for
    // a text cell, a delimited text's cell and outside the data.
    QVariant GetSourceCellValue(int rowIndex, int columnIndex) const;
    int sourceRowCount() const;
    int sourceColumnCount() const;
    // The file line (or sheet row) where a source row (from 1) begins; 0 outside the data.
    int sourceLineNumber(int rowIndex) const;

private:
    // Runs a read; one that runs out of memory gives "Could not read data from file!", -1 and
    // no data.
    int readWithin(const std::function<int()> &read);
    int ReadDelimitedTextFile(const Settings &settings, bool sampleOnly, ProgressReporter *progress);
    int ReadWorkbook(const Settings &settings, bool sampleOnly, ProgressReporter *progress);
    void clear();

    // A delimited text's rows, or a workbook's first sheet: the sample keeps its first 10 rows
    // and counts rows to the sheet's last used one; the full read ends at the first empty row.
    DelimitedRecordReader m_text;
    WorkbookCells m_sheet;
    bool m_fromSheet = false;
    int m_sheetRows = 0;
    int m_sheetColumns = 0;
};
