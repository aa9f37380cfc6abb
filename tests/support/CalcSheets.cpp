/*
 * Turns workbooks into plain lists that a test can compare, by letting LibreOffice Calc convert
 * them and then parsing its XML output. readInCalc() runs soffice once for the whole batch and
 * hands each resulting .fods path to readFlatSheet(), which walks the XML in a single forward
 * pass. That pass keeps its place in local variables: the number of tables begun, the row and cell
 * being filled, and their repeat counts. Cutting blank rows at the bottom and matching column
 * styles to widths wait until the pass is over.
 */
#include "CalcSheets.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

namespace QvTest {

namespace {

// Columns and rows that Calc repeats to the sheet's end are cut here.
constexpr int keptRepeats = 64;

// Cuts from the end alone, so an empty cell between filled ones stays and later cells keep their
// index: {"n:1", "", "n:2", ""} becomes {"n:1", "", "n:2"}. A blank row becomes an empty list,
// which readFlatSheet() relies on to find blank rows at the bottom.
void dropTrailingEmpty(QStringList &row)
{
    while (!row.isEmpty() && row.last().isEmpty())
        row.removeLast();
}

CalcSheet readFlatSheet(const QString &path)
{
    CalcSheet sheet;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sheet;
    QXmlStreamReader xml(&file);
    QHash<QString, QString> columnStyleWidths;
    QString styleName;
    QStringList columnStyles;
    int tables = 0;
    bool inPageLayout = false;
    QStringList row;
    int rowRepeats = 1;
    QString cell;
    int cellRepeats = 1;
    bool inCell = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (name == QLatin1String("style")) {
                // The column properties are a child element without a name of their own, so the
                // enclosing style's name is held until they come.
                styleName = a.value(QLatin1String("style:name")).toString();
            } else if (name == QLatin1String("table-column-properties")) {
                columnStyleWidths.insert(styleName, a.value(QLatin1String("style:column-width")).toString());
            } else if (name == QLatin1String("page-layout")) {
                inPageLayout = true;
            } else if (inPageLayout) {
                for (const QXmlStreamAttribute &attribute : a)
                    sheet.pageLayout << name.toString() + u' ' + attribute.qualifiedName().toString() + u'='
                                            + attribute.value().toString();
            } else if (name == QLatin1String("table")) {
                // Counts up and never down, so from the second table on the tables == 1 tests fail
                // and further sheets are passed over.
                ++tables;
            } else if (tables == 1 && name == QLatin1String("table-column")) {
                // A missing attribute reads as 0 and is raised to 1; a repeat of 16384 is cut to
                // 64.
                const int repeats = std::min(keptRepeats, std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt()));
                for (int i = 0; i < repeats; ++i)
                    columnStyles << a.value(QLatin1String("table:style-name")).toString();
            } else if (tables == 1 && name == QLatin1String("table-row")) {
                row.clear();
                rowRepeats = std::min(keptRepeats, std::max(1, a.value(QLatin1String("table:number-rows-repeated")).toInt()));
            } else if (tables == 1 && (name == QLatin1String("table-cell") || name == QLatin1String("covered-table-cell"))) {
                inCell = true;
                cellRepeats = std::min(keptRepeats, std::max(1, a.value(QLatin1String("table:number-columns-repeated")).toInt()));
                const QStringView type = a.value(QLatin1String("office:value-type"));
                // The prefix also makes the branch for paragraphs skip this cell: its paragraph
                // holds the number or date as displayed, not the stored value.
                if (type == QLatin1String("float") || type == QLatin1String("currency") || type == QLatin1String("percentage"))
                    cell = QStringLiteral("n:") + a.value(QLatin1String("office:value")).toString();
                else if (type == QLatin1String("date"))
                    cell = QStringLiteral("d:") + a.value(QLatin1String("office:date-value")).toString();
                else
                    cell.clear();
            } else if (inCell && !cell.startsWith(QLatin1String("n:")) && !cell.startsWith(QLatin1String("d:"))
                       && name == QLatin1String("p")) {
                if (!cell.isEmpty())
                    cell += u'\n';
                // Moves the reader past the paragraph's end tag and takes in the text of nested
                // elements such as spans.
                cell += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement()) {
            if (name == QLatin1String("page-layout")) {
                inPageLayout = false;
            } else if (tables == 1 && name == QLatin1String("table-cell")) {
                inCell = false;
                for (int i = 0; i < cellRepeats; ++i)
                    row << cell;
            } else if (tables == 1 && name == QLatin1String("table-row")) {
                dropTrailingEmpty(row);
                for (int i = 0; i < rowRepeats; ++i)
                    sheet.cells << row;
            }
        }
    }
    while (!sheet.cells.isEmpty() && sheet.cells.last().isEmpty())
        sheet.cells.removeLast();
    // The longest trimmed row sets how many widths are kept: rows of 3 and 5 cells give at most 5,
    // however many columns the sheet declares.
    qsizetype used = 0;
    for (const QStringList &r : std::as_const(sheet.cells))
        used = std::max(used, r.size());
    for (qsizetype i = 0; i < used && i < columnStyles.size(); ++i)
        sheet.columnWidths << columnStyleWidths.value(columnStyles.at(i));
    return sheet;
}

} // namespace

bool calcAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}

QList<CalcSheet> readInCalc(const QStringList &workbooks, const QString &workFolder)
{
    const QString out = workFolder + QStringLiteral("/calc-out");
    QDir().mkpath(out);
    QProcess soffice;
    // A separate profile keeps this run apart from a LibreOffice that is already open. The option
    // expects a file URL, not a plain path.
    QStringList arguments{QStringLiteral("-env:UserInstallation=")
                              + QUrl::fromLocalFile(workFolder + QStringLiteral("/calc-profile")).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fods"),
                          QStringLiteral("--outdir"), out};
    arguments << workbooks;
    soffice.start(QStringLiteral("soffice"), arguments);
    // Waits up to five minutes. The wait also returns false when soffice could not be started.
    if (!soffice.waitForFinished(300000) || soffice.exitStatus() != QProcess::NormalExit || soffice.exitCode() != 0) {
        soffice.kill();
        soffice.waitForFinished();
        return {};
    }
    QList<CalcSheet> sheets;
    // The output path is built from the base name alone ("a.b.xlsx" gives "a.b.fods"), so the
    // workbooks of one call need different base names.
    for (const QString &workbook : workbooks)
        sheets << readFlatSheet(out + u'/' + QFileInfo(workbook).completeBaseName() + QStringLiteral(".fods"));
    return sheets;
}

} // namespace QvTest
