// Feeds arbitrary bytes to the delimited record reader. The first bytes choose the field and
// line separators, the header flag and the sample mode; the rest is the file. Beside the
// sanitizers it checks: at most 256 columns, no cell longer than the text, one walk step at
// most per byte, that the file's bytes read as its decoded text reads, and that cells written
// by the export's line format read back equal.

#include "exchange/DelimitedRecordReader.h"
#include "exchange/DelimitedRecordWriter.h"
#include "exchange/ImportColumnMatcher.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// A separator character that the dialog accepts: no quote, CR or LF.
QChar separatorChar(uint8_t byte)
{
    if (byte == '"' || byte == '\r' || byte == '\n' || byte == 0)
        return QChar(u'|');
    return QChar(char16_t(byte));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    size_t used = 1;
    QString fieldSeparator;
    switch (mode & 3) {
    case 0: fieldSeparator = QStringLiteral(","); break;
    case 1: fieldSeparator = QStringLiteral(";"); break;
    case 2: fieldSeparator = QStringLiteral("\t"); break;
    default: {
        const size_t length = size > 1 ? 1 + (data[1] & 1) : 1;
        used = 2;
        for (size_t k = 0; k < length; ++k, ++used)
            fieldSeparator += separatorChar(used < size ? data[used] : uint8_t(','));
        break;
    }
    }
    static const QString lineSeparators[] = {QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n")};
    const QString lineSeparator = lineSeparators[((mode >> 2) & 3) % 3];
    const bool headersInFirstLine = mode & 0x10;
    const bool sampleOnly = mode & 0x20;
    if (used > size)
        used = size;

    const QByteArray bytes(reinterpret_cast<const char *>(data + used), qsizetype(size - used));
    const QString text = DelimitedRecordReader::DecodeSourceBytes(bytes);
    DelimitedRecordReader reader;
    const int result = reader.readSource(bytes, fieldSeparator, lineSeparator, sampleOnly);
    check(result == 1 || result == -1);
    check(reader.stepCount() <= text.toUtf8().size());
    DelimitedRecordReader decoded;
    check(decoded.read(text, fieldSeparator, lineSeparator, sampleOnly) == result);
    check(decoded.errorText() == reader.errorText() && decoded.rowCount() == reader.rowCount()
          && decoded.columnCount() == reader.columnCount());
    if (result != 1)
        return 0;
    for (int r = 1; r <= reader.rowCount(); ++r) {
        check(decoded.lineNumber(r) == reader.lineNumber(r));
        for (int c = 1; c <= reader.columnCount(); ++c)
            check(decoded.cellText(r, c) == reader.cellText(r, c));
    }
    check(reader.columnCount() >= 0 && reader.columnCount() <= DelimitedRecordReader::maxColumns);
    check(reader.rowCount() >= 1);

    QString written;
    for (int r = 1; r <= reader.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= reader.columnCount(); ++c) {
            cells << reader.cellText(r, c);
            check(cells.last().size() <= text.size());
        }
        check(reader.lineNumber(r) >= 1);
        written += DelimitedRecordWriter::FormatLine(cells, fieldSeparator);
    }
    for (int c = 1; c <= reader.columnCount(); ++c)
        ImportColumnMatcher::SourceKey(reader.cellText(1, c), c, headersInFirstLine);

    if (reader.columnCount() == 0)
        return 0;
    DelimitedRecordReader again;
    check(again.read(written, fieldSeparator, QStringLiteral("\r\n"), false) == 1);
    check(again.rowCount() == reader.rowCount() && again.columnCount() == reader.columnCount());
    for (int r = 1; r <= reader.rowCount(); ++r)
        for (int c = 1; c <= reader.columnCount(); ++c)
            check(again.cellText(r, c) == reader.cellText(r, c));
    return 0;
}
