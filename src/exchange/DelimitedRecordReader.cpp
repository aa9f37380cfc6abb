#include "exchange/DelimitedRecordReader.h"

#include "common/AnsiCodec.h"
#include "common/LargeBuffers.h"
#include "common/ProgressReporter.h"

#include <QStringDecoder>

namespace {

enum class LineEnds { Any, CrOnly, LfOnly };

// How often (in characters) the walk reports progress and polls the cancel flag.
constexpr qsizetype progressStride = 4096;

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
    QString text(utf8.requiredSpace(bytes.size()), Qt::Uninitialized);
    AdviseLargePages(text.data(), text.size() * qsizetype(sizeof(QChar)));
    text.truncate(utf8.appendToBuffer(text.data(), bytes) - text.constData());
    if (!utf8.hasError())
        return text;
    return AnsiCodec::local().fromBytes(bytes);
}

void DelimitedRecordReader::clear()
{
    m_text = QString();
    m_cells.clear();
    m_builtText = QString();
    m_lineNumbers.clear();
    m_columnCount = 0;
}

int DelimitedRecordReader::read(const QString &text, const QString &fieldSeparator,
                                const QString &lineSeparator, bool sampleOnly,
                                ProgressReporter *progress)
{
    clear();
    m_error.clear();
    m_steps = 0;
    // The cells are kept as stretches of the text (no string of their own until asked for).
    m_text = text;

    const QChar quote(u'"');
    if (fieldSeparator.contains(quote) || fieldSeparator.contains(u'\r')
        || fieldSeparator.contains(u'\n')) {
        m_error = QStringLiteral("The field separator cannot hold a quote or a line break.");
        return -1;
    }
    const LineEnds lineEnds = lineSeparator == QLatin1String("\r") ? LineEnds::CrOnly
                              : lineSeparator == QLatin1String("\n") ? LineEnds::LfOnly
                                                                     : LineEnds::Any;
    const qsizetype length = text.size();
    const QChar *data = text.constData();
    const qsizetype sepLength = fieldSeparator.size();
    const QChar sepFirst = sepLength > 0 ? fieldSeparator.at(0) : QChar();
    // Where the walk stops: the text's end, or the sample's character limit.
    const qsizetype walkEnd = sampleOnly ? std::min<qsizetype>(length, sampleCharacters) : length;

    if (progress) {
        progress->topProgressValue(double(length));
        progress->curProgressInfo(QStringLiteral("Loading document data..."));
    }

    // The cell being read: its raw text is the stretch of the file from cellStart, cellRawLength
    // characters long. Until a doubled quote stands in it, the cell is cut from the file's text
    // when it ends; from there on its text (the raw text with doubled quotes made single) is
    // built in `cell`, whose buffer is kept for the next such cell.
    QString cell;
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
    qsizetype i = 0;            // the walk's position

    // Adds the n raw characters at `from` (the next ones of the file) to the cell.
    auto takeRaw = [&](qsizetype from, qsizetype n) {
        if (cellRawLength == 0)
            cellStart = from;
        if (cellInBuffer)
            cell.append(data + from, n);
        cellRawLength += n;
    };
    auto finishCell = [&]() {
        const int limit = m_lineNumbers.isEmpty() ? int(maxColumns) : m_columnCount;
        if (rowFields < limit) {
            if (cellStartsWithQuote && cellEndsWithQuote) {
                if (cellRawLength == 1) {
                    m_cells.append(CellRef{0, nullCell});
                } else if (cellInBuffer) {
                    m_cells.append(CellRef{-1 - m_builtText.size(), cell.size() - 2});
                    m_builtText.append(QStringView(cell).sliced(1, cell.size() - 2));
                } else {
                    m_cells.append(CellRef{cellStart + 1, cellRawLength - 2});
                }
            } else if (cellRawLength == 0) {
                m_cells.append(CellRef{0, nullCell});
            } else if (cellInBuffer) {
                m_cells.append(CellRef{-1 - m_builtText.size(), cell.size()});
                m_builtText.append(cell);
            } else {
                m_cells.append(CellRef{cellStart, cellRawLength});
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
            // Room for a row per line end of the whole text (values spanning lines make that
            // a little more than needed; the list grows as usual if the guess falls short).
            if (!sampleOnly && m_columnCount > 0) {
                const QStringView rest(data + i, length - i);
                qsizetype lineEndCount = rest.count(lineEnds == LineEnds::CrOnly ? u'\r' : u'\n');
                if (lineEndCount == 0 && lineEnds == LineEnds::Any)
                    lineEndCount = rest.count(u'\r');
                m_cells.reserve((lineEndCount + 1) * m_columnCount);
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
                m_cells.append(CellRef{0, nullCell});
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
            const QChar c = data[k];
            if (c == u'\n' || (c == u'\r' && !(k + 1 < length && data[k + 1] == u'\n')))
                ++line;
        }
    };

    qsizetype nextProgress = progressStride;
    while (i < length && !dataEnded) {
        if (progress && i >= nextProgress) {
            nextProgress = (i / progressStride + 1) * progressStride;
            progress->curProgressValue(double(i));
            if (progress->retIsCanceled()) {
                clear();
                return -2;
            }
        }
        if (sampleOnly && i >= sampleCharacters) {
            if (!inQuotes && !rowEmpty)
                finishRow();
            inQuotes = false;
            dataEnded = true;
            break;
        }
        const QChar c = data[i];
        if (inQuotes) {
            if (c == quote) {
                ++m_steps;
                if (i + 1 < length && data[i + 1] == quote) {
                    // Two quotes stand for one: from here on the cell is built in its buffer.
                    if (!cellInBuffer) {
                        cell.append(data + cellStart, cellRawLength);
                        cellInBuffer = true;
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
            const qsizetype found = QStringView(data + i + 1, walkEnd - i - 1).indexOf(quote);
            const qsizetype j = found < 0 ? walkEnd : i + 1 + found;
            const QStringView stretch(data + i, j - i);
            if (stretch.contains(u'\n') || stretch.contains(u'\r'))
                countLines(i, j);
            takeRaw(i, j - i);
            m_steps += j - i;
            cellEndsWithQuote = false;
            i = j;
            continue;
        }
        // Outside quotes: a line end, a field separator, a quote or a stretch of plain characters.
        qsizetype breakLength = 0;
        if (c == u'\r' && lineEnds != LineEnds::LfOnly)
            breakLength = (lineEnds == LineEnds::Any && i + 1 < length && data[i + 1] == u'\n') ? 2 : 1;
        else if (c == u'\n' && lineEnds != LineEnds::CrOnly)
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
            && (sepLength == 1 || QStringView(data + i, std::min(sepLength, length - i)) == fieldSeparator)) {
            ++m_steps;
            if (c != u' ')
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
            const char16_t separator = sepLength > 0 ? sepFirst.unicode() : u'"';
            ++j;
            while (j < walkEnd) {
                const char16_t p = data[j].unicode();
                if (p == u'"' || p == u'\r' || p == u'\n' || p == separator)
                    break;
                ++j;
            }
            for (qsizetype k = i; rowBlank && k < j; ++k)
                rowBlank = data[k] == u' ';
        } else {
            do {
                const QChar p = data[j];
                if (p != u' ')
                    rowBlank = false;
                if (p == u'\n' || p == u'\r') {
                    if (j > i && ((p == u'\r' && lineEnds != LineEnds::LfOnly) || (p == u'\n' && lineEnds != LineEnds::CrOnly)))
                        break;
                    if (p == u'\n' || !(j + 1 < length && data[j + 1] == u'\n'))
                        ++line;
                }
                ++j;
            } while (j < walkEnd && data[j] != quote && !(sepLength > 0 && data[j] == sepFirst)
                     && !(data[j] == u'\r' && lineEnds != LineEnds::LfOnly)
                     && !(data[j] == u'\n' && lineEnds != LineEnds::CrOnly));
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
                onlyBreaksFollow = data[k] == u'\r' || data[k] == u'\n';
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

    if (m_lineNumbers.isEmpty()) {
        clear();
        m_error = QStringLiteral("No data found on this file!");
        return -1;
    }
    if (progress)
        progress->curProgressValue(double(length));
    return 1;
}

QString DelimitedRecordReader::cellText(int rowIndex, int columnIndex) const
{
    if (rowIndex < 1 || rowIndex > m_lineNumbers.size() || columnIndex < 1 || columnIndex > m_columnCount)
        return QString();
    const CellRef &ref = m_cells.at(qsizetype(rowIndex - 1) * m_columnCount + columnIndex - 1);
    if (ref.length == nullCell)
        return QString();
    if (ref.start < 0)
        return QString(m_builtText.constData() - 1 - ref.start, ref.length);
    return QString(m_text.constData() + ref.start, ref.length);
}

int DelimitedRecordReader::lineNumber(int rowIndex) const
{
    if (rowIndex < 1 || rowIndex > m_lineNumbers.size())
        return 0;
    return m_lineNumbers.at(rowIndex - 1);
}
