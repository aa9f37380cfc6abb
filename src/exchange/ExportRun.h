#pragma once

#include <QList>
#include <QString>

#include <memory>

class ProgressReporter;
class QObject;
class dataStore;
class dbColumn;
class dbDataSet;
class dbTable;

// One export of a catalog's records to a delimited record file or an ".xlsx" workbook: the
// chosen fields in their order (the identifier first when asked for), the rows the user may
// export (by the export right and each record's owner, and for the selected-records scope by
// the list's selection), each value formatted as shown or in the standard form. The target is
// replaced only by a complete run: a cancel or a failure leaves an existing file as it was.
class ExportRun
{
public:
    enum Format { DelimitedText = 2, Workbook = 1 };

    struct Settings {
        dbTable *table = nullptr;
        QList<dbColumn *> fields;           // the included fields, in order
        bool includeID = false;             // the identifier field goes first
        int format = DelimitedText;
        QString fieldSeparator = QStringLiteral(",");
        bool asDisplayed = true;            // "As Displayed", else "Standard"
        int scope = 16;                     // 15 selected records, 17 the list's query, 16 the catalog
        std::shared_ptr<dataStore> handed;  // the list's hand-over (scopes 15 and 17)
        QString filePath;
    };

    explicit ExportRun(const Settings &settings);
    ~ExportRun();

    // Fetches the rows and writes the file: 1 written, -2 cancelled (nothing written), -4 or -1
    // failed (lastErrorText() says why; nothing written).
    int ExportRecords(ProgressReporter *progress);
    int writtenRecords() const { return m_written; }

    // The columns written, in order.
    const QList<dbColumn *> &exportColumns() const { return m_columns; }

private:
    int fetchRows();
    int writeDelimitedText(ProgressReporter *progress);
    int writeWorkbook(ProgressReporter *progress);
    // Walks the rows the user may export; `write` gets the row number in the file (2 for the
    // first record) and returns false to stop with a failure. -2 when cancelled, 1 done, -4 failed.
    template <typename Write>
    int walkRows(ProgressReporter *progress, Write write);
    // The formatted value of column i for the current row; false when the user may not read it.
    // numberOnly leaves out the texts a placement puts before and after a number.
    bool columnValue(int i, int owner, int maxLength, QString &value, int &alignment, bool numberOnly = false);

    Settings m_settings;
    QList<dbColumn *> m_columns;
    std::unique_ptr<dbDataSet> m_rows;
    struct Scripts;
    std::unique_ptr<Scripts> m_scripts;
    int m_written = 0;
};

// Tells the user how an export ended: 1 opens the workbook, or the folder of a text file; -2
// "You have canceled export process!"; 0 nothing (no file was chosen); any other result
// "Export failed!" with the last error.
void ShowExportOutcome(int result, int format, const QString &filePath, QObject *owner);
