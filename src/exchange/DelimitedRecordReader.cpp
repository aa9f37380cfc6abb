#include "exchange/DelimitedRecordReader.h"

#include "common/AnsiCodec.h"
#include "common/LargeBuffers.h"
#include "common/ProgressReporter.h"
#include "exchange/DelimitedRecordWriter.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

enum class LineEnds { Any, CrOnly, LfOnly };

// How often (in characters) the walk reports progress and polls the cancel flag.
constexpr qsizetype progressStride = 4096;

// The cells the bytes read so far may give: rows shorter than line 1 are filled up to its
// columns, so a short text could ask for far more cells than it has bytes. A read that goes
// beyond is refused.
qsizetype cellLimit(qsizetype bytesRead)
{
    constexpr qsizetype baseCells = qsizetype(32) * 1024 * 1024;
    constexpr qsizetype cellsPerByte = 16;
    return baseCells + cellsPerByte * bytesRead;
}

// The lines that end before the first empty line after the text's start (which ends the data):
// the rows the data holds, as far as a count of line ends tells without reading the quotes.
qsizetype linesBeforeEmptyLine(const char *data, qsizetype from, qsizetype length, char lineEnd)
{
    qsizetype count = 0;
    const char *p = data + from;
    const char *const end = data + length;
    while (p < end) {
        const auto *found = static_cast<const char *>(std::memchr(p, lineEnd, size_t(end - p)));
        if (!found)
            break;
        ++count;
        p = found + 1;
        if (p < end && (*p == lineEnd || (lineEnd == '\n' && *p == '\r' && p + 1 < end && p[1] == '\n')))
            break;
    }
    return count;
}

} // namespace

QString DelimitedRecordReader::DecodeSourceBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return AnsiCodec::local().fromBytes(bytes);
}

QString DelimitedRecordReader::tooLargeText()
{
    return QStringLiteral("The file is too large to read.");
}

void DelimitedRecordReader::clear()
{
    m_text = QByteArray();
    m_cells.clear();
    m_builtText = QByteArray();
    m_lineNumbers.clear();
    m_columnCount = 0;
}

int DelimitedRecordReader::read(const QString &text, const QString &fieldSeparator,
                                const QString &lineSeparator, bool sampleOnly,
                                ProgressReporter *progress)
{
    return readUtf8(text.toUtf8(), 0, fieldSeparator, lineSeparator, sampleOnly, progress);
}

int DelimitedRecordReader::readSource(const QByteArray &bytes, const QString &fieldSeparator,
                                      const QString &lineSeparator, bool sampleOnly, ProgressReporter *progress)
{
    // UTF-8 (most files) is read where it stands; any other encoding as UTF-8 made of its text.
    // After a UTF-8 mark, a second one is no text either (as the decoder drops it).
    static constexpr char mark[] = "\xEF\xBB\xBF";
    if (bytes.startsWith(mark)) {
        const qsizetype from = QByteArrayView(bytes).sliced(3).startsWith(mark) ? 6 : 3;
        return readUtf8(bytes, from, fieldSeparator, lineSeparator, sampleOnly, progress);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || !QByteArrayView(bytes).isValidUtf8())
        return readUtf8(DecodeSourceBytes(bytes).toUtf8(), 0, fieldSeparator, lineSeparator, sampleOnly, progress);
    return readUtf8(bytes, 0, fieldSeparator, lineSeparator, sampleOnly, progress);
}

int DelimitedRecordReader::readUtf8(const QByteArray &text, qsizetype from, const QString &fieldSeparator,
                                    const QString &lineSeparator, bool sampleOnly, ProgressReporter *progress)
{
    clear();
    m_error.clear();
    m_steps = 0;
    // The cells are kept as stretches of the text (no string of their own until asked for).
    m_text = text;

    const char quote = '"';
    if (fieldSeparator.contains(u'"') || fieldSeparator.contains(u'\r') || fieldSeparator.contains(u'\n')) {
        m_error = QStringLiteral("The field separator cannot hold a quote or a line break.");
        return -1;
    }
    // The cells' places are kept in 32 bits.
    if (text.size() > largestText) {
        m_error = tooLargeText();
        return -1;
    }
    const LineEnds lineEnds = lineSeparator == QLatin1String("\r") ? LineEnds::CrOnly
                              : lineSeparator == QLatin1String("\n") ? LineEnds::LfOnly
                                                                     : LineEnds::Any;
    const qsizetype length = text.size();
    const char *data = text.constData();
    const QByteArray separator = fieldSeparator.toUtf8();
    const qsizetype sepLength = separator.size();
    const char sepFirst = sepLength > 0 ? separator.at(0) : '\0';
    // Where the walk stops: the text's end, or the sample's character limit (characters, not
    // bytes: the start of the character after the last one the sample may read).
    qsizetype walkEnd = length;
    if (sampleOnly) {
        qsizetype characters = 0;
        for (walkEnd = from; walkEnd < length; ++walkEnd) {
            if ((data[walkEnd] & 0xC0) != 0x80 && characters++ == sampleCharacters)
                break;
        }
    }

    if (progress) {
        progress->topProgressValue(double(length - from));
        progress->curProgressInfo(QStringLiteral("Loading document data..."));
    }

    // The cell being read: its raw text is the stretch of the file from cellStart, cellRawLength
    // characters long. Until a doubled quote stands in it, the cell is cut from the file's text
    // when it ends; from there on its text (the raw text with doubled quotes made single) is
    // built in `cell`, whose buffer is kept for the next such cell.
    QByteArray cell;
    qsizetype cellStart = 0;
    qsizetype cellRawLength = 0;
    bool cellInBuffer = false;
    bool cellStartsWithQuote = false;
    bool cellEndsWithQuote = false;
    // The row being read: its cells from rowFirstCell in m_cells.
    qsizetype rowFirstCell = 0;
    int rowFields = 0;
    bool rowBlank = true;       // nothing but blanks so far
    bool rowEmpty = true;       // no character at all so far
    int line = 1;               // the file line at the walk's position
    int rowLine = 1;
    // The open quoted stretch.
    bool inQuotes = false;
    int quoteLine = 0;
    qsizetype quotePos = 0;
    bool quoteAtFieldStart = false;
    bool dataEnded = false;
    bool tooManyCells = false;
    qsizetype i = from;         // the walk's position

    // Adds the n raw characters at `from` (the next ones of the file) to the cell.
    auto takeRaw = [&](qsizetype from, qsizetype n) {
        if (cellRawLength == 0)
            cellStart = from;
        if (cellInBuffer)
            cell.append(data + from, n);
        cellRawLength += n;
    };
    auto addCell = [&](qsizetype start, qsizetype cellLength) {
        m_cells.append(CellRef{qint32(start), qint32(cellLength)});
    };
    auto finishCell = [&]() {
        const int limit = m_lineNumbers.isEmpty() ? int(maxColumns) : m_columnCount;
        if (rowFields < limit) {
            if (cellStartsWithQuote && cellEndsWithQuote) {
                if (cellRawLength == 1) {
                    addCell(0, nullCell);
                } else if (cellInBuffer) {
                    addCell(-1 - m_builtText.size(), cell.size() - 2);
                    m_builtText.append(cell.constData() + 1, cell.size() - 2);
                } else {
                    addCell(cellStart + 1, cellRawLength - 2);
                }
            } else if (cellRawLength == 0) {
                addCell(0, nullCell);
            } else if (cellInBuffer) {
                addCell(-1 - m_builtText.size(), cell.size());
                m_builtText.append(cell);
            } else {
                addCell(cellStart, cellRawLength);
            }
        }
        ++rowFields;
        cell.resize(0);
        cellInBuffer = false;
        cellRawLength = 0;
        cellStartsWithQuote = false;
        cellEndsWithQuote = false;
    };
    // Ends the row at a line end; false once the data has ended.
    auto finishRow = [&]() -> bool {
        if (m_lineNumbers.isEmpty()) {
            if (!rowEmpty)
                finishCell();
            m_columnCount = int(m_cells.size());
            // Room for a row per line end up to the first empty line, and for no more cells
            // than the rest of the text has characters (values spanning lines and rows shorter
            // than line 1 make the guess off; the list grows as usual if it falls short).
            if (!sampleOnly && m_columnCount > 0) {
                char lineEnd = '\n';
                if (lineEnds == LineEnds::CrOnly
                    || (lineEnds == LineEnds::Any && !std::memchr(data + i, '\n', size_t(length - i))))
                    lineEnd = '\r';
                const qsizetype rows = linesBeforeEmptyLine(data, i, length, lineEnd) + 1;
                m_cells.reserve(std::min(rows * m_columnCount, length - i + m_columnCount));
                AdviseLargePages(m_cells.data(), m_cells.capacity() * qsizetype(sizeof(CellRef)));
            }
        } else {
            if (rowBlank) {
                m_cells.resize(rowFirstCell);
                dataEnded = true;
                return false;
            }
            finishCell();
            while (m_cells.size() - rowFirstCell < m_columnCount)
                addCell(0, nullCell);
        }
        if (m_cells.size() > cellLimit(i - from)) {
            tooManyCells = true;
            dataEnded = true;
            return false;
        }
        m_lineNumbers.append(rowLine);
        rowFirstCell = m_cells.size();
        rowFields = 0;
        rowBlank = true;
        rowEmpty = true;
        if (sampleOnly && m_lineNumbers.size() >= sampleRows) {
            dataEnded = true;
            return false;
        }
        return true;
    };
    // Counts the file lines a stretch of characters inside quotes ends.
    auto countLines = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            const char c = data[k];
            if (c == '\n' || (c == '\r' && !(k + 1 < length && data[k + 1] == '\n')))
                ++line;
        }
    };

    qsizetype nextProgress = progressStride;
    while (i < length && !dataEnded) {
        if (progress && i >= nextProgress) {
            nextProgress = (i / progressStride + 1) * progressStride;
            progress->curProgressValue(double(i - from));
            if (progress->retIsCanceled()) {
                clear();
                return -2;
            }
        }
        if (sampleOnly && i >= walkEnd) {
            if (!inQuotes && !rowEmpty)
                finishRow();
            inQuotes = false;
            dataEnded = true;
            break;
        }
        const char c = data[i];
        if (inQuotes) {
            if (c == quote) {
                ++m_steps;
                if (i + 1 < length && data[i + 1] == quote) {
                    // Two quotes stand for one: from here on the cell is built in its buffer.
                    if (!cellInBuffer) {
                        cell.append(data + cellStart, cellRawLength);
                        cellInBuffer = true;
                    }
                    if (m_builtText.capacity() == 0) {
                        // The built texts together are never longer than the rest of the file:
                        // room for that once (address space only until it is written) saves
                        // moving them on every growth.
                        m_builtText.reserve(length - i);
                        AdviseLargePages(m_builtText.data(), m_builtText.capacity());
                    }
                    cell += quote;
                    cellRawLength += 2;
                    cellEndsWithQuote = false;
                    i += 2;
                    continue;
                }
                inQuotes = false;
                takeRaw(i, 1);
                cellEndsWithQuote = true;
                ++i;
                continue;
            }
            // The stretch up to the next quote belongs to the value as it stands.
            const auto *found = static_cast<const char *>(std::memchr(data + i + 1, quote, size_t(walkEnd - i - 1)));
            const qsizetype j = found ? found - data : walkEnd;
            if (std::memchr(data + i, '\n', size_t(j - i)) || std::memchr(data + i, '\r', size_t(j - i)))
                countLines(i, j);
            takeRaw(i, j - i);
            m_steps += j - i;
            cellEndsWithQuote = false;
            i = j;
            continue;
        }
        // Outside quotes: a line end, a field separator, a quote or a stretch of plain characters.
        qsizetype breakLength = 0;
        if (c == '\r' && lineEnds != LineEnds::LfOnly)
            breakLength = (lineEnds == LineEnds::Any && i + 1 < length && data[i + 1] == '\n') ? 2 : 1;
        else if (c == '\n' && lineEnds != LineEnds::CrOnly)
            breakLength = 1;
        if (breakLength > 0) {
            ++m_steps;
            i += breakLength;
            ++line;
            if (!finishRow())
                break;
            rowLine = line;
            continue;
        }
        rowEmpty = false;
        if (sepLength > 0 && c == sepFirst
            && (sepLength == 1 || (length - i >= sepLength && std::memcmp(data + i, separator.constData(), size_t(sepLength)) == 0))) {
            ++m_steps;
            if (c != ' ')
                rowBlank = false;
            finishCell();
            i += sepLength;
            continue;
        }
        if (c == quote) {
            ++m_steps;
            rowBlank = false;
            inQuotes = true;
            quoteLine = line;
            quotePos = i;
            quoteAtFieldStart = cellRawLength == 0;
            if (cellRawLength == 0)
                cellStartsWithQuote = true;
            cellEndsWithQuote = true;
            takeRaw(i, 1);
            ++i;
            continue;
        }
        // Plain characters up to the next line end, separator or quote (a CR or LF that ends no
        // line under the chosen line ends is plain and counts its file line).
        qsizetype j = i;
        if (lineEnds == LineEnds::Any) {
            // Every CR and LF ends a line here, so the stretch holds none: it ends at the next
            // quote, line end or separator (the character at i is plain whatever it is).
            const char stop = sepLength > 0 ? sepFirst : quote;
            ++j;
            while (j < walkEnd) {
                const char p = data[j];
                if (p == quote || p == '\r' || p == '\n' || p == stop)
                    break;
                ++j;
            }
            for (qsizetype k = i; rowBlank && k < j; ++k)
                rowBlank = data[k] == ' ';
        } else {
            do {
                const char p = data[j];
                if (p != ' ')
                    rowBlank = false;
                if (p == '\n' || p == '\r') {
                    if (j > i && ((p == '\r' && lineEnds != LineEnds::LfOnly) || (p == '\n' && lineEnds != LineEnds::CrOnly)))
                        break;
                    if (p == '\n' || !(j + 1 < length && data[j + 1] == '\n'))
                        ++line;
                }
                ++j;
            } while (j < walkEnd && data[j] != quote && !(sepLength > 0 && data[j] == sepFirst)
                     && !(data[j] == '\r' && lineEnds != LineEnds::LfOnly)
                     && !(data[j] == '\n' && lineEnds != LineEnds::CrOnly));
        }
        takeRaw(i, j - i);
        m_steps += j - i;
        cellEndsWithQuote = false;
        i = j;
    }

    if (!dataEnded) {
        if (inQuotes) {
            bool onlyBreaksFollow = true;
            for (qsizetype k = quotePos + 1; k < length && onlyBreaksFollow; ++k)
                onlyBreaksFollow = data[k] == '\r' || data[k] == '\n';
            if (!(quoteAtFieldStart && onlyBreaksFollow)) {
                clear();
                m_error = QStringLiteral("Unclosed quote from line %1.").arg(quoteLine);
                return -1;
            }
            // A lone quote at the very end: an empty last cell.
            cellRawLength = 1;
            cellInBuffer = false;
            cellStartsWithQuote = true;
            cellEndsWithQuote = true;
        }
        if (!rowEmpty)
            finishRow();
    }

    if (tooManyCells) {
        clear();
        m_error = tooLargeText();
        return -1;
    }
    if (m_lineNumbers.isEmpty()) {
        clear();
        m_error = QStringLiteral("No data found on this file!");
        return -1;
    }
    if (progress)
        progress->curProgressValue(double(length - from));
    return 1;
}

QString DelimitedRecordReader::cellText(int rowIndex, int columnIndex) const
{
    if (rowIndex < 1 || rowIndex > m_lineNumbers.size() || columnIndex < 1 || columnIndex > m_columnCount)
        return QString();
    const CellRef &ref = m_cells.at(qsizetype(rowIndex - 1) * m_columnCount + columnIndex - 1);
    if (ref.length == nullCell)
        return QString();
    const char *bytes = ref.start < 0 ? m_builtText.constData() - 1 - ref.start : m_text.constData() + ref.start;
    // The export's mark before a text a spreadsheet would take for a formula is no text.
    if (ref.length > 0 && bytes[0] == '\'') {
        const QString text = QString::fromUtf8(bytes, ref.length);
        return DelimitedRecordWriter::NeedsFormulaMark(QStringView(text).mid(1)) ? text.mid(1) : text;
    }
    // A cell may begin with U+FEFF, which is text there (the plain conversion would drop it).
    if (ref.length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
        QStringDecoder keepingMarks(QStringConverter::Utf8,
                                    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        return keepingMarks(QByteArrayView(bytes, ref.length));
    }
    return QString::fromUtf8(bytes, ref.length);
}

int DelimitedRecordReader::lineNumber(int rowIndex) const
{
    if (rowIndex < 1 || rowIndex > m_lineNumbers.size())
        return 0;
    return m_lineNumbers.at(rowIndex - 1);
}
