/*
 * Loads a delimited text file or the first sheet of a workbook and serves its cells by row and
 * column, whichever it came from. The file's kind picks the reader, and every load first drops
 * what was held before. Reads run inside readWithin(), which turns a failed allocation into -1.
 * m_fromSheet is set only when a workbook's read has succeeded, and the getters use it to choose
 * between m_sheet and m_text, so a load has to come before them.
 */
#include "exchange/ImportSource.h"

#include "common/LargeBuffers.h"
#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/PathHelpers.h"
#include "common/ProgressReporter.h"
#include "exchange/XlsSheetReader.h"
#include "exchange/XlsxSheetReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The whole file into bytes, in a buffer sized (and advised) once for its length; anything
// written to the file meanwhile is read on as well. False when the read failed.
bool readWholeFile(QFile &file, QByteArray &bytes)
{
    const qint64 size = file.size();
    // A file that reports size 0 skips the loop and is taken whole by readAll() below.
    bytes.resize(qMax<qint64>(size, 0));
    AdviseLargePages(bytes.data(), bytes.size());
    qint64 got = 0;
    // read() may give fewer bytes than asked for, so each pass goes on behind what has arrived.
    while (got < bytes.size()) {
        const qint64 read = file.read(bytes.data() + got, bytes.size() - got);
        if (read <= 0)
            break;
        got += read;
    }
    // If the file shrank after size() was taken, the end of the buffer holds none of its content:
    // of 1000 bytes reserved and 900 read, 900 stay. The cut must come before readAll() appends.
    bytes.truncate(got);
    bytes += file.readAll();
    // The loop stops alike at the end of the file and on a failure; only the error state tells
    // them apart.
    return file.error() == QFileDevice::NoError;
}

constexpr int kindWorkbook = 1;
// Both loads refuse kinds from this one up; a lower kind that is not a workbook is read as
// delimited text.
constexpr int firstPictureKind = 3;
constexpr int sheetSampleRows = 10;

// A zip archive (an .ods, .docx or any other package), a compound document (an .xls or .doc
// under another name) or binary data (a NUL byte among the first bytes): no delimited text.
bool isDelimitedContent(const QByteArray &bytes)
{
    constexpr qsizetype looked = 8192;
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06") || bytes.startsWith("PK\x07\x08"))
        return false;
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return false;
    // first() must not be asked for more bytes than the array has, hence the qMin; a NUL beyond
    // the first 8192 bytes goes unnoticed.
    return !QByteArrayView(bytes).first(qMin(bytes.size(), looked)).contains('\0');
}

// The two workbook suffixes are settled here in either case, so "LIST.XLSX" gives 1 without asking
// GetFileKind().
int sourceKind(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return kindWorkbook;
    return GetFileKind(path);
}

} // namespace

QString ImportSource::GetSourceFileKind(const QString &path)
{
    return QString::number(sourceKind(path));
}

QString ImportSource::unreadableKindText()
{
    return QStringLiteral("This file is of no kind the import reads.\r\n\r\n"
                          "The import reads delimited text files (such as .csv and .txt) and Excel workbooks "
                          "(.xlsx and .xls). Save other workbooks (such as .ods) as one of these first.");
}

int ImportSource::LoadSourceSample(const Settings &settings)
{
    const int kind = sourceKind(settings.filePath);
    if (kind >= firstPictureKind) {
        clear();
        return 0;
    }
    if (kind == kindWorkbook)
        return readWithin([&] { return ReadWorkbook(settings, true, nullptr); });
    // Only text gets its pointer here, as ReadWorkbook() sets its own for a sample. A failed
    // allocation comes back from readWithin() as a result, so the pointer is still restored below.
    PushPopMousePointer(13);
    const int result = readWithin([&] { return ReadDelimitedTextFile(settings, true, nullptr); });
    PushPopMousePointer(-1);
    return result;
}

// A refused kind gives 0 without a message, while a -1 has already been shown to the user;
// ImportAllRows() passes both on as -1.
int ImportSource::LoadSourceData(const Settings &settings, ProgressReporter *progress)
{
    const int kind = sourceKind(settings.filePath);
    if (kind >= firstPictureKind) {
        clear();
        return 0;
    }
    if (kind == kindWorkbook)
        return readWithin([&] { return ReadWorkbook(settings, false, progress); });
    return readWithin([&] { return ReadDelimitedTextFile(settings, false, progress); });
}

// Catches failed allocations only. Other exceptions go on to the caller; ImportAllRows() catches
// those derived from std::exception.
int ImportSource::readWithin(const std::function<int()> &read)
{
    try {
        return read();
    } catch (const std::bad_alloc &) {
        // What the file asks for does not fit in memory: nothing of the read is kept.
        clear();
        ShowMessageBox(QStringLiteral("Could not read data from file!"), 2, 0, QStringLiteral("Error"));
        return -1;
    }
}

int ImportSource::ReadDelimitedTextFile(const Settings &settings, bool sampleOnly, ProgressReporter *progress)
{
    clear();
    QFile file(settings.filePath);
    QByteArray bytes;
    bool readable = QFileInfo(settings.filePath).isFile() && file.open(QIODevice::ReadOnly);
    // The size is checked before the read, so a file over the limit never gets a buffer.
    if (readable && file.size() > DelimitedRecordReader::largestText) {
        ShowMessageBox(DelimitedRecordReader::tooLargeText(), 1, 0, QStringLiteral("Read Error"));
        return -1;
    }
    if (readable)
        readable = readWholeFile(file, bytes);
    if (!readable) {
        ShowMessageBox(QStringLiteral("Could not read from file!"), 1, 0, QStringLiteral("File Access Error"));
        return -1;
    }
    // The content decides here, whatever the suffix says: a zip archive named list.csv is refused.
    if (!isDelimitedContent(bytes)) {
        ShowMessageBox(unreadableKindText(), 1, 0, QStringLiteral("Read Error"));
        return -1;
    }
    const int result = m_text.readSource(bytes, settings.fieldSeparator, settings.lineSeparator, sampleOnly, progress);
    // Only -1 gets a message; other results go to the caller as they are.
    if (result == -1)
        ShowMessageBox(m_text.errorText(), 1, 0, QStringLiteral("Read Error"));
    return result;
}

// With m_fromSheet false, the getters turn to the fresh, empty text reader.
void ImportSource::clear()
{
    m_text = DelimitedRecordReader();
    m_sheet = WorkbookCells();
    m_fromSheet = false;
    m_sheetRows = 0;
    m_sheetColumns = 0;
}

// Fills a local cell store and moves it into m_sheet only at the end, so a failed or cancelled
// read leaves the source cleared, not half filled. Returns 1 when read, -1 on failure and -2 on
// cancel.
int ImportSource::ReadWorkbook(const Settings &settings, bool sampleOnly, ProgressReporter *progress)
{
    clear();
    WorkbookCells cells(sampleOnly ? sheetSampleRows : 0);
    const bool legacy = QFileInfo(settings.filePath).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
    if (sampleOnly)
        PushPopMousePointer(13);
    const bool read = QFileInfo(settings.filePath).isFile()
                      && (legacy ? XlsSheetReader::ReadFirstSheet(settings.filePath, cells)
                                 : XlsxSheetReader::ReadFirstSheet(settings.filePath, cells));
    if (sampleOnly)
        PushPopMousePointer(-1);
    if (!read) {
        ShowMessageBox(QStringLiteral("Could not read data from file!"), 2, 0, QStringLiteral("Error"));
        return -1;
    }
    int rows = cells.lastRow();
    const int columns = cells.lastColumn();
    // A full load ends before the first row without text: with rows 1 to 5 and 7 filled, rows
    // becomes 5 and row 7 is not imported. A sample skips this check and keeps the last row as the
    // cells report it.
    if (!sampleOnly) {
        if (progress) {
            progress->topProgressValue(double(rows));
            progress->curProgressInfo(QStringLiteral("Loading document data..."));
        }
        for (int r = 1; r <= rows; ++r) {
            if (!cells.rowHasText(r)) {
                rows = r - 1;
                break;
            }
            if (progress) {
                progress->curProgressValue(double(r - 1));
                if (progress->retIsCanceled())
                    return -2;
            }
        }
    }
    m_sheet = std::move(cells);
    m_fromSheet = true;
    m_sheetRows = rows;
    m_sheetColumns = columns;
    return 1;
}

// The cells may still hold rows below the gap where the load ended, so the check against
// m_sheetRows is what keeps them out.
QString ImportSource::GetSourceCellText(int rowIndex, int columnIndex) const
{
    if (m_fromSheet)
        return rowIndex <= m_sheetRows && columnIndex <= m_sheetColumns ? m_sheet.text(rowIndex, columnIndex) : QString();
    return m_text.cellText(rowIndex, columnIndex);
}

// Delimited text has no typed values: the result is then an invalid QVariant, and the cell's text
// is all there is to convert.
QVariant ImportSource::GetSourceCellValue(int rowIndex, int columnIndex) const
{
    if (!m_fromSheet || rowIndex > m_sheetRows || columnIndex > m_sheetColumns)
        return QVariant();
    return m_sheet.value(rowIndex, columnIndex);
}

int ImportSource::sourceRowCount() const
{
    return m_fromSheet ? m_sheetRows : m_text.rowCount();
}

int ImportSource::sourceColumnCount() const
{
    return m_fromSheet ? m_sheetColumns : m_text.columnCount();
}

// A sheet row is its own line number, with 0 for a row outside the sheet. A text record can span
// several lines, so there the reader supplies the number.
int ImportSource::sourceLineNumber(int rowIndex) const
{
    if (m_fromSheet)
        return rowIndex >= 1 && rowIndex <= m_sheetRows ? rowIndex : 0;
    return m_text.lineNumber(rowIndex);
}
