#include "exchange/XlsxSheetReader.h"

#include "exchange/WorkbookCells.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr qint64 maxPartBytes = qint64(512) * 1024 * 1024;
constexpr int pieceBytes = 64 * 1024;
// The inflated bytes of all parts read together, at most this many times the package's size
// and a little more: sheets inflate some 10 to 20 times, and a package whose parts inflate far
// further is a bomb, not a workbook.
constexpr qint64 inflatedPerPackageByte = 50;
constexpr qint64 inflatedAllowance = qint64(8) * 1024 * 1024;

const QString relationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

struct Archive {
    zip_t *zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

// One part of the package, fed to the XML reader piece by piece as the reader asks for more;
// every part read takes its inflated bytes from the same budget.
class PartReader
{
public:
    PartReader(zip_t *zip, const QString &name, qint64 &budget) : m_budget(budget)
    {
        const QByteArray utf8 = name.toUtf8();
        m_file = zip_fopen(zip, utf8.constData(), 0);
        m_failed = m_file == nullptr;
    }
    ~PartReader()
    {
        if (m_file)
            zip_fclose(m_file);
    }
    PartReader(const PartReader &) = delete;
    PartReader &operator=(const PartReader &) = delete;

    bool exists() const { return m_file != nullptr; }
    // Advances to the next token; false at the end of the part or on an error (failed()).
    bool next()
    {
        while (!m_failed) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::DTD) {
                m_failed = true;
                break;
            }
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (m_atEnd || !feed())
                    m_failed = true;
                continue;
            }
            if (xml.hasError()) {
                m_failed = true;
                break;
            }
            if (token == QXmlStreamReader::EndDocument)
                return false;
            return true;
        }
        return false;
    }
    bool failed() const { return m_failed; }
    // The text of the current element up to its end (character tokens joined).
    QString elementText()
    {
        QString text;
        int depth = 1;
        while (depth > 0 && next()) {
            if (xml.isStartElement())
                ++depth;
            else if (xml.isEndElement())
                --depth;
            else if (xml.isCharacters())
                text += xml.text();
        }
        return text;
    }

    QXmlStreamReader xml;

private:
    bool feed()
    {
        char piece[pieceBytes];
        const zip_int64_t n = zip_fread(m_file, piece, sizeof piece);
        if (n < 0)
            return false;
        if (n == 0) {
            m_atEnd = true;
            return true;
        }
        m_total += n;
        m_budget -= n;
        if (m_total > maxPartBytes || m_budget < 0)
            return false;
        xml.addData(QByteArray(piece, int(n)));
        return true;
    }

    qint64 &m_budget;
    zip_file_t *m_file = nullptr;
    bool m_failed = false;
    bool m_atEnd = false;
    qint64 m_total = 0;
};

QString attribute(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// The folder of a part name ("xl/workbook.xml" -> "xl").
QString partFolder(const QString &part)
{
    const int slash = int(part.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : part.left(slash);
}

// A relationship's target as a part name: "/x" from the package root, else beside the source.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                   : sourceFolder.isEmpty()            ? target
                                                       : sourceFolder + QLatin1Char('/') + target;
    path = QDir::cleanPath(path);
    return path.startsWith(QLatin1String("../")) ? QString() : path;
}

struct Relationship {
    QString id, type, target;
};

bool readRelationships(zip_t *zip, const QString &relsPart, qint64 &budget, QList<Relationship> &out)
{
    PartReader part(zip, relsPart, budget);
    if (!part.exists())
        return true;
    while (part.next()) {
        if (part.xml.isStartElement() && part.xml.name() == QLatin1String("Relationship"))
            out.append({attribute(part.xml, "Id"), attribute(part.xml, "Type"), attribute(part.xml, "Target")});
    }
    return !part.failed();
}

QString relsPartOf(const QString &part)
{
    const QString folder = partFolder(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file
           + QStringLiteral(".rels");
}

// The shared strings of the given indices (ascending, without repeats), read up to the last
// of them; false when the part fails or ends before it.
bool readSharedStrings(zip_t *zip, const QString &partName, qint64 &budget, const std::vector<int> &wanted,
                       QHash<int, QString> &strings)
{
    if (wanted.empty())
        return true;
    if (partName.isEmpty())
        return false;
    PartReader part(zip, partName, budget);
    if (!part.exists())
        return false;
    QString current;
    bool inItem = false;
    int phoneticDepth = 0;
    int index = 0;
    auto next = wanted.cbegin();
    while (next != wanted.cend() && part.next()) {
        const QXmlStreamReader &xml = part.xml;
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("si")) {
                inItem = true;
                current.clear();
            } else if (xml.name() == QLatin1String("rPh")) {
                ++phoneticDepth;
            } else if (inItem && phoneticDepth == 0 && *next == index && xml.name() == QLatin1String("t")) {
                current += part.elementText();
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("si")) {
                if (*next == index) {
                    strings.insert(index, current);
                    ++next;
                }
                ++index;
                inItem = false;
            } else if (xml.name() == QLatin1String("rPh")) {
                --phoneticDepth;
            }
        }
    }
    return !part.failed() && next == wanted.cend();
}

enum class ShownAs { Number, Date, Time, DateTime };

// What a number format code shows: the first section, with quoted texts, escaped characters,
// fill and padding characters and bracketed parts (colours, conditions, locales) left out;
// elapsed-time brackets ([h], [mm], [ss]) count as time.
ShownAs shownAsOfCode(const QString &code)
{
    bool date = false;
    bool time = false;
    bool monthOrMinute = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char(';'))
            break;
        if (c == QLatin1Char('"')) {
            const int close = int(code.indexOf(QLatin1Char('"'), i + 1));
            if (close < 0)
                break;
            i = close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int close = int(code.indexOf(QLatin1Char(']'), i + 1));
            if (close < 0)
                break;
            const QString inner = code.mid(i + 1, close - i - 1).toLower();
            if (!inner.isEmpty() && (inner.at(0) == QLatin1Char('h') || inner.at(0) == QLatin1Char('m')
                                     || inner.at(0) == QLatin1Char('s'))
                && inner.count(inner.at(0)) == inner.size())
                time = true;
            i = close;
        } else {
            switch (c.toLower().unicode()) {
            case 'd': case 'y': date = true; break;
            case 'h': case 's': time = true; break;
            case 'm': monthOrMinute = true; break;
            default: break;
            }
        }
    }
    if (monthOrMinute && !time)
        date = true;
    if (date && time)
        return ShownAs::DateTime;
    if (date)
        return ShownAs::Date;
    if (time)
        return ShownAs::Time;
    return ShownAs::Number;
}

ShownAs shownAsOfBuiltIn(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return ShownAs::Date;
    if (id == 22)
        return ShownAs::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return ShownAs::Time;
    return ShownAs::Number;
}

// A number format id as a key, read whole: its digits without leading zeros ("" for none).
QString formatIdKey(const QString &id)
{
    QString key = id.trimmed();
    int zeros = 0;
    while (zeros + 1 < key.size() && key.at(zeros) == u'0')
        ++zeros;
    return key.mid(zeros);
}

bool readStyles(zip_t *zip, const QString &partName, qint64 &budget, QList<ShownAs> &cellFormats)
{
    if (partName.isEmpty())
        return true;
    PartReader part(zip, partName, budget);
    if (!part.exists())
        return true;
    QHash<QString, ShownAs> customFormats;
    bool inCellFormats = false;
    while (part.next()) {
        const QXmlStreamReader &xml = part.xml;
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt")) {
                customFormats.insert(formatIdKey(attribute(xml, "numFmtId")), shownAsOfCode(attribute(xml, "formatCode")));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellFormats = true;
            } else if (inCellFormats && xml.name() == QLatin1String("xf")) {
                // A format of the workbook's own decides over a built-in one of the same id; an id
                // that names neither shows a plain number.
                const QString id = formatIdKey(attribute(xml, "numFmtId"));
                const auto custom = customFormats.constFind(id);
                bool builtIn = false;
                const int builtInId = id.size() <= 3 ? id.toInt(&builtIn) : -1;
                cellFormats.append(custom != customFormats.constEnd() ? custom.value()
                                   : builtIn                          ? shownAsOfBuiltIn(builtInId)
                                                                      : ShownAs::Number);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellFormats = false;
        }
    }
    return !part.failed();
}

// "BC12" -> column 55, row 12; false when the reference is not of that form.
bool parseCellReference(QStringView reference, int &row, int &column)
{
    int i = 0;
    column = 0;
    while (i < reference.size() && reference.at(i).isLetter() && reference.at(i).unicode() < 128) {
        column = column * 26 + (reference.at(i).toUpper().unicode() - 'A' + 1);
        if (column > 16384)
            return false;
        ++i;
    }
    bool ok = false;
    row = reference.mid(i).toInt(&ok);
    return i > 0 && ok && row >= 1 && row <= WorkbookCells::sheetRows;
}

// "A1:C13" (or "B2") -> the last row 13 and column 3; false when the range is not of that form.
bool parseRangeEnd(QStringView range, int &lastRow, int &lastColumn)
{
    const qsizetype colon = range.indexOf(u':');
    return parseCellReference(colon < 0 ? range : range.mid(colon + 1), lastRow, lastColumn);
}

// A number cell's value: by its format a date, time or date-time, else the number; an
// UnreadableCell for a number that is not finite (also one too large for a double) or a day
// number that names no day; invalid when the text is no number at all.
QVariant numberCellValue(const QString &raw, ShownAs shownAs, bool from1904)
{
    bool ok = false;
    const double value = raw.trimmed().toDouble(&ok);
    if (!ok && !std::isinf(value))
        return QVariant();
    if (!std::isfinite(value))
        return QVariant::fromValue(UnreadableCell());
    switch (shownAs) {
    case ShownAs::Date: return WorkbookCells::SerialValue(value, from1904, WorkbookCells::Shown::Date);
    case ShownAs::Time: return WorkbookCells::SerialValue(value, from1904, WorkbookCells::Shown::Time);
    case ShownAs::DateTime: return WorkbookCells::SerialValue(value, from1904, WorkbookCells::Shown::DateTime);
    case ShownAs::Number: break;
    }
    return value;
}

// A date cell of type "d": an ISO 8601 date, date-time or time, each whole; an UnreadableCell
// for any other text (an hour 25, a 30 February).
QVariant isoCellValue(const QString &raw)
{
    const QString text = raw.trimmed();
    QVariant value;
    if (text.contains(u'T')) {
        const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
        if (dateTime.isValid())
            value = WorkbookCells::DateTimeValue(dateTime.date(), dateTime.time());
    } else if (text.contains(u':')) {
        const QTime time = QTime::fromString(text, Qt::ISODate);
        if (time.isValid())
            value = time;
    } else if (text.size() == 10) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            value = date;
    }
    return value.isValid() ? value : QVariant::fromValue(UnreadableCell());
}

// A cell whose text is a shared string, set once the strings the sheet uses are read.
struct SharedCell {
    int row;
    int column;
    int index;
};

// Reads the sheet's cells; those of shared strings are listed instead. A read with a row limit
// stops at the first row past it and takes the rest of the extent from the sheet's dimension.
bool readSheet(zip_t *zip, const QString &partName, qint64 &budget, const QList<ShownAs> &cellFormats,
               bool from1904, WorkbookCells &cells, QList<SharedCell> &sharedCells)
{
    PartReader part(zip, partName, budget);
    if (!part.exists())
        return false;
    int row = 0;
    int column = 0;
    QString type;
    int style = 0;
    QString value;
    QString inlineText;
    bool inCell = false;
    bool inInline = false;
    int phoneticDepth = 0;
    int statedRows = 0;
    int statedColumns = 0;
    while (part.next()) {
        const QXmlStreamReader &xml = part.xml;
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("row")) {
                const QString r = attribute(xml, "r");
                row = r.isEmpty() ? row + 1 : r.toInt();
                if (row < 1 || row > WorkbookCells::sheetRows)
                    return false;
                if (cells.rowLimit() > 0 && row > cells.rowLimit())
                    return cells.widenExtent(statedRows, statedColumns);
                column = 0;
            } else if (name == QLatin1String("c")) {
                const QString reference = attribute(xml, "r");
                int cellRow = row;
                if (reference.isEmpty())
                    ++column;
                else if (!parseCellReference(reference, cellRow, column) || cellRow != row)
                    return false;
                type = attribute(xml, "t");
                // A style index read whole; one past any style shows a plain number.
                const QString styleIndex = attribute(xml, "s");
                bool styleRead = true;
                const qint64 index = styleIndex.isEmpty() ? 0 : styleIndex.trimmed().toLongLong(&styleRead);
                style = styleRead && index >= 0 && index <= std::numeric_limits<int>::max() ? int(index) : -1;
                value.clear();
                inlineText.clear();
                inCell = true;
            } else if (inCell && name == QLatin1String("v")) {
                value = part.elementText();
            } else if (inCell && name == QLatin1String("is")) {
                inInline = true;
            } else if (name == QLatin1String("rPh")) {
                ++phoneticDepth;
            } else if (inInline && phoneticDepth == 0 && name == QLatin1String("t")) {
                inlineText += part.elementText();
            } else if (name == QLatin1String("dimension") && !parseRangeEnd(attribute(xml, "ref"), statedRows, statedColumns)) {
                statedRows = statedColumns = 0;
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("rPh")) {
                --phoneticDepth;
            } else if (name == QLatin1String("is")) {
                inInline = false;
            } else if (name == QLatin1String("c") && inCell) {
                inCell = false;
                QString text;
                QVariant typed;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = value.trimmed().toInt(&ok);
                    if (!value.isEmpty()) {
                        if (!ok || index < 0 || column < 1 || column > WorkbookCells::sheetColumns)
                            return false;
                        if (column <= WorkbookCells::maxColumns)
                            sharedCells.append({row, column, index});
                    }
                } else if (type == QLatin1String("inlineStr")) {
                    text = inlineText;
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    text = value;
                } else if (type == QLatin1String("b")) {
                    if (!value.isEmpty())
                        text = value.trimmed() == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False");
                } else if (type == QLatin1String("d")) {
                    if (!value.trimmed().isEmpty())
                        typed = isoCellValue(value);
                } else if (!value.isEmpty()) {
                    const ShownAs shownAs = style >= 0 && style < cellFormats.size() ? cellFormats.at(style) : ShownAs::Number;
                    typed = numberCellValue(value, shownAs, from1904);
                    if (!typed.isValid())
                        return false;
                }
                const bool set = WorkbookCells::IsUnreadable(typed) ? cells.setUnreadable(row, column, value.trimmed())
                                 : typed.isValid()                  ? cells.setValue(row, column, typed)
                                                                    : cells.setCell(row, column, text);
                if (!set)
                    return false;
            }
        }
    }
    return !part.failed();
}

} // namespace

bool XlsxSheetReader::ReadFirstSheet(const QString &path, WorkbookCells &cells)
{
    Archive archive;
    int error = 0;
    archive.zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive.zip)
        return false;
    zip_t *zip = archive.zip;
    qint64 budget = QFileInfo(path).size() * inflatedPerPackageByte + inflatedAllowance;

    // The package's main part, then its first sheet and the parts the sheet's texts need.
    QList<Relationship> packageRels;
    if (!readRelationships(zip, QStringLiteral("_rels/.rels"), budget, packageRels))
        return false;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship &r : packageRels)
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = resolveTarget(QString(), r.target);

    QString firstSheetId;
    bool from1904 = false;
    {
        PartReader part(zip, workbookPart, budget);
        if (!part.exists())
            return false;
        while (part.next()) {
            const QXmlStreamReader &xml = part.xml;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QString mode = attribute(xml, "date1904");
                from1904 = mode == QLatin1String("1") || mode == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet") && firstSheetId.isEmpty()) {
                firstSheetId = xml.attributes().value(relationshipsNamespace, QLatin1String("id")).toString();
            }
        }
        if (part.failed() || firstSheetId.isEmpty())
            return false;
    }

    QList<Relationship> workbookRels;
    if (!readRelationships(zip, relsPartOf(workbookPart), budget, workbookRels))
        return false;
    const QString folder = partFolder(workbookPart);
    QString sheetPart, sharedStringsPart, stylesPart;
    for (const Relationship &r : workbookRels) {
        if (r.id == firstSheetId)
            sheetPart = resolveTarget(folder, r.target);
        else if (r.type.endsWith(QLatin1String("/sharedStrings")))
            sharedStringsPart = resolveTarget(folder, r.target);
        else if (r.type.endsWith(QLatin1String("/styles")))
            stylesPart = resolveTarget(folder, r.target);
    }
    if (sheetPart.isEmpty())
        return false;

    // The sheet before its shared strings, so that only the strings it uses are read and kept.
    QList<ShownAs> cellFormats;
    QList<SharedCell> sharedCells;
    if (!readStyles(zip, stylesPart, budget, cellFormats)
        || !readSheet(zip, sheetPart, budget, cellFormats, from1904, cells, sharedCells))
        return false;
    std::vector<int> wanted;
    wanted.reserve(size_t(sharedCells.size()));
    for (const SharedCell &cell : std::as_const(sharedCells))
        wanted.push_back(cell.index);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    QHash<int, QString> sharedStrings;
    if (!readSharedStrings(zip, sharedStringsPart, budget, wanted, sharedStrings))
        return false;
    for (const SharedCell &cell : std::as_const(sharedCells)) {
        if (!cells.setCell(cell.row, cell.column, sharedStrings.value(cell.index)))
            return false;
    }
    return true;
}
