#include "exchange/DelimitedRecordReader.h"

#include "common/AnsiCodec.h"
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
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return AnsiCodec::local().fromBytes(bytes);
}

void DelimitedRecordReader::clear()
{
    m_rows.clear();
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

    if (progress) {
        progress->topProgressValue(double(length));
        progress->curProgressInfo(QStringLiteral("Loading document data..."));
    }

    // The cell being read and what its raw text began and ended with.
    QString cell;
    qsizetype cellRawLength = 0;
    bool cellStartsWithQuote = false;
    bool cellEndsWithQuote = false;
    // The row being read.
    QStringList row;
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

    auto finishCell = [&]() {
        const int limit = m_rows.isEmpty() ? int(maxColumns) : m_columnCount;
        if (rowFields < limit) {
            if (cellStartsWithQuote && cellEndsWithQuote)
                row.append(cellRawLength == 1 ? QString() : cell.mid(1, cell.size() - 2));
            else
                row.append(cell.isEmpty() ? QString() : QString(cell.constData(), cell.size()));
        }
        ++rowFields;
        // The cell's buffer is kept for the next cell (the row holds a copy of its own size).
        cell.resize(0);
        cellRawLength = 0;
        cellStartsWithQuote = false;
        cellEndsWithQuote = false;
    };
    // Ends the row at a line end; false once the data has ended.
    auto finishRow = [&]() -> bool {
        if (m_rows.isEmpty()) {
            if (rowEmpty) {
                row.clear();
                rowFields = 0;
            } else {
                finishCell();
            }
            m_columnCount = int(row.size());
        } else {
            if (rowBlank) {
                dataEnded = true;
                return false;
            }
            finishCell();
            while (row.size() < m_columnCount)
                row.append(QString());
        }
        m_rows.append(row);
        m_lineNumbers.append(rowLine);
        row = QStringList();
        row.reserve(m_columnCount);
        rowFields = 0;
        rowBlank = true;
        rowEmpty = true;
        if (sampleOnly && m_rows.size() >= sampleRows) {
            dataEnded = true;
            return false;
        }
        return true;
    };

    qsizetype i = 0;
    while (i < length && !dataEnded) {
        if (progress && i % progressStride == 0 && i > 0) {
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
        ++m_steps;
        const QChar c = data[i];
        if (inQuotes) {
            if (c == quote) {
                if (i + 1 < length && data[i + 1] == quote) {
                    cell += quote;
                    cellRawLength += 2;
                    cellEndsWithQuote = false;
                    i += 2;
                    continue;
                }
                inQuotes = false;
                cell += quote;
                ++cellRawLength;
                cellEndsWithQuote = true;
                ++i;
                continue;
            }
            if (c == u'\n' || (c == u'\r' && !(i + 1 < length && data[i + 1] == u'\n')))
                ++line;
            cell += c;
            ++cellRawLength;
            cellEndsWithQuote = false;
            ++i;
            continue;
        }
        // Outside quotes: a line end, a field separator, a quote or a plain character.
        qsizetype breakLength = 0;
        if (c == u'\r' && lineEnds != LineEnds::LfOnly)
            breakLength = (lineEnds == LineEnds::Any && i + 1 < length && data[i + 1] == u'\n') ? 2 : 1;
        else if (c == u'\n' && lineEnds != LineEnds::CrOnly)
            breakLength = 1;
        if (breakLength > 0) {
            i += breakLength;
            ++line;
            if (!finishRow())
                break;
            rowLine = line;
            continue;
        }
        rowEmpty = false;
        if (c != u' ')
            rowBlank = false;
        if (sepLength > 0 && c == sepFirst
            && (sepLength == 1 || QStringView(data + i, std::min(sepLength, length - i)) == fieldSeparator)) {
            finishCell();
            i += sepLength;
            continue;
        }
        if (c == quote) {
            inQuotes = true;
            quoteLine = line;
            quotePos = i;
            quoteAtFieldStart = cellRawLength == 0;
            if (cellRawLength == 0)
                cellStartsWithQuote = true;
            cellEndsWithQuote = true;
        } else {
            if (c == u'\n' || (c == u'\r' && !(i + 1 < length && data[i + 1] == u'\n')))
                ++line;
            cellEndsWithQuote = false;
        }
        cell += c;
        ++cellRawLength;
        ++i;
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
            cell = QString(quote);
            cellRawLength = 1;
            cellStartsWithQuote = true;
            cellEndsWithQuote = true;
        }
        if (!rowEmpty)
            finishRow();
    }

    if (m_rows.isEmpty()) {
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
    if (rowIndex < 1 || rowIndex > m_rows.size())
        return QString();
    const QStringList &row = m_rows.at(rowIndex - 1);
    if (columnIndex < 1 || columnIndex > row.size())
        return QString();
    return row.at(columnIndex - 1);
}

int DelimitedRecordReader::lineNumber(int rowIndex) const
{
    if (rowIndex < 1 || rowIndex > m_lineNumbers.size())
        return 0;
    return m_lineNumbers.at(rowIndex - 1);
}
