// Report template rules that need no database: option strings, section defaults, the dimension
// checks, the basic report's settings, page metrics and paper codes, and the dialogs' rules.

#include "TestMain.h"

#include "common/LocaleValues.h"
#include "reports/PageMetrics.h"
#include "reports/PaperCodes.h"
#include "reports/ReportDialogRules.h"
#include "reports/ReportLengths.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbDesObject.h"
#include "system/Registry.h"

#include <QPageLayout>

namespace {

// Puts all eight options into one line, so a data row can state the whole expected result and a
// failure shows every field.
QString options(const dbPrintSection &s)
{
    return QStringLiteral("c%1 h%2 n%3 k%4 l%5 t%6 s%7 d%8")
        .arg(s.optColumnCount).arg(int(s.optHideOnFirstPage)).arg(int(s.optStartWithNewPage))
        .arg(int(s.optKeepTogether)).arg(s.optMaxRecPerPage).arg(int(s.optTabularFormat))
        .arg(int(s.optShowColumnHeaders)).arg(int(s.optDisabled));
}

// A page of the size in cm with the same unprintable strip on every side.
void setPage(float width, float height, float strip)
{
    // Writes the shared page metrics, which the width and dimension rules read, and they stay
    // until the next caller changes them. The printable width and height are not set and keep
    // their earlier values.
    PageMetrics &page = pageMetrics();
    page.pageWidth = width;
    page.pageHeight = height;
    page.printerOffsetX = page.printerOffsetY = page.unprintableRight = page.unprintableBottom = strip;
}

// Lengths in cm become mm rounded to a tenth, which hides the float error: 29.7f times 100 rounds
// to 2970 and shows as 297.
QString metricsText(const PageMetrics &m)
{
    const auto mm = [](float cm) { return QString::number(qRound(double(cm) * 100.0) / 10.0); };
    return QStringLiteral("%1x%2 printable %3x%4 strips %5 %6 %7 %8")
        .arg(mm(m.pageWidth), mm(m.pageHeight), mm(m.printableWidth), mm(m.printableHeight), mm(m.printerOffsetX),
             mm(m.printerOffsetY), mm(m.unprintableRight), mm(m.unprintableBottom));
}

// The locale of a decimal comma for as long as it lives.
struct CommaLocale {
    LocaleValues saved = localeValues();
    CommaLocale()
    {
        LocaleValues comma = saved;
        comma.localeDecimal = QStringLiteral(",");
        comma.localeThousands = QStringLiteral(".");
        setLocaleValues(comma);
    }
    // Runs also when a failed QCOMPARE returns from the test early, so the comma locale cannot
    // leak into the tests after it.
    ~CommaLocale() { setLocaleValues(saved); }
};

} // namespace

// The tests run in the order declared here and share the page metrics, the current template and
// the stored settings. No init puts these back, so a test sets what it needs, and
// basicReportDefaults has to come before settingLengthsIgnoreTheLocale, which saves print
// settings.
class tst_reports_rules : public QObject
{
    Q_OBJECT

private slots:
    void sectionOptionsAreBuilt()
    {
        dbPrintSection section;
        section.optColumnCount = 12;
        section.optHideOnFirstPage = true;
        section.optKeepTogether = true;
        section.optMaxRecPerPage = 1500;
        section.optTabularFormat = true;
        // Read by place: columns 9, hide 1, new page 0, keep together 1, limit 999, tabular 1,
        // headers 0, disabled 0. One digit holds the columns and three the limit, so 12 is stored
        // as 9 and 1500 as 999.
        QCOMPARE(section.BuildOptionSet(), QStringLiteral("9101999100"));
        dbPrintSection plain;
        plain.optKeepTogether = true;
        // A column count that was not set is written as 1, and no limit as 000.
        QCOMPARE(plain.BuildOptionSet(), QStringLiteral("1001000000"));
    }

    void sectionOptionsAreRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        // An empty text reads as 0 columns; reading does not raise it to 1 as writing does.
        QTest::newRow("empty") << QString() << QStringLiteral("c0 h0 n0 k0 l0 t0 s0 d0");
        QTest::newRow("one digit") << QStringLiteral("3") << QStringLiteral("c3 h0 n0 k0 l0 t0 s0 d0");
        // The limit is in places 5 to 7, "025", and reads as 25. Places after the end of the text
        // count as 0.
        QTest::newRow("seven characters") << QStringLiteral("2011025") << QStringLiteral("c2 h0 n1 k1 l25 t0 s0 d0");
        // A flag is on for the character 1 alone; T and 2 both read as off.
        QTest::newRow("flags other than 1") << QStringLiteral("1T2T000TT2") << QStringLiteral("c1 h0 n0 k0 l0 t0 s0 d0");
        QTest::newRow("all set") << QStringLiteral("9111999111") << QStringLiteral("c9 h1 n1 k1 l999 t1 s1 d1");
        QTest::newRow("column digit not limited") << QStringLiteral("0") << QStringLiteral("c0 h0 n0 k0 l0 t0 s0 d0");
    }
    void sectionOptionsAreRead()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        dbPrintSection section;
        // DecodeOptionSet changes the text it is given, so it gets a copy that is checked
        // afterwards.
        QString text = stored;
        section.DecodeOptionSet(text);
        QCOMPARE(options(section), read);
        // The text comes back 20 characters long, whatever its length was, from 0 to 10 in these
        // rows.
        QCOMPARE(text.size(), 20);
    }

    void sectionDefaultsByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("defaults");
        // The values are height, columns and limit. The page header is as high as the top margin,
        // 1.25, and the page footer as the bottom margin, 2.5.
        QTest::newRow("page header") << 1 << QStringLiteral("1.25 c1 l0");
        QTest::newRow("report header") << 2 << QStringLiteral("3 c1 l0");
        QTest::newRow("data") << 4 << QStringLiteral("3 c2 l40");
        // Sub-records take their columns and limit from the template's data section, not from
        // defaults of their own.
        QTest::newRow("sub-records") << 5 << QStringLiteral("3 c2 l40");
        QTest::newRow("report footer") << 7 << QStringLiteral("3 c1 l0");
        QTest::newRow("page footer") << 8 << QStringLiteral("2.5 c1 l0");
        QTest::newRow("unknown") << 3 << QStringLiteral("0 c0 l0");
    }
    void sectionDefaultsByType()
    {
        QFETCH(int, type);
        QFETCH(QString, defaults);
        dbReportTemplate t;
        t.ID = 17;
        t.prefMarginTop = 1.25f;
        t.prefMarginBottom = 2.5f;
        dbPrintSection *data = t.CreateSection(rstData);
        data->secType = rstData;
        data->optColumnCount = 2;
        data->optMaxRecPerPage = 40;
        // CreateSection does not put its section into the template; without this Add the section
        // made below would find no data section to copy 2 and 40 from.
        t.clSections.Add(data, QStringLiteral("1"));
        const dbPrintSection *made = t.CreateSection(type);
        QCOMPARE(QStringLiteral("%1 c%2 l%3").arg(double(made->secHeight)).arg(made->optColumnCount).arg(made->optMaxRecPerPage),
                 defaults);
        QCOMPARE(made->parentReportID, 17);
        QVERIFY(made->optKeepTogether && !made->optHideOnFirstPage && !made->optStartWithNewPage);
        QCOMPARE(made->objectType, 54);
        QCOMPARE(t.clSections.Count(), 1);
    }

    // Without a data section a template has one column and no limit; of two sections of a type
    // the first counts.
    void templateLookups()
    {
        dbReportTemplate t;
        QCOMPARE(t.ColumnCount(), 1);
        QCOMPARE(t.MaxRecordsPerPage(), 0);
        QVERIFY(!t.GetSection(rstData));
        dbPrintSection *header = t.CreateSection(rstPageHeader);
        header->secType = rstPageHeader;
        t.clSections.Add(header, QStringLiteral("1"));
        // A page header alone changes nothing: the columns and the limit come from the data
        // section.
        QCOMPARE(t.ColumnCount(), 1);
        QCOMPARE(t.MaxRecordsPerPage(), 0);
        dbPrintSection *first = t.CreateSection(rstData);
        first->secType = rstData;
        first->optColumnCount = 3;
        first->optMaxRecPerPage = 7;
        dbPrintSection *second = t.CreateSection(rstData);
        second->secType = rstData;
        second->optColumnCount = 5;
        t.clSections.Add(first, QStringLiteral("2"));
        t.clSections.Add(second, QStringLiteral("3"));
        QCOMPARE(t.GetSection(rstData), first);
        QVERIFY(t.SectionExists(rstPageHeader) && !t.SectionExists(rstPageFooter));
        QCOMPARE(t.ColumnCount(), 3);
        QCOMPARE(t.MaxRecordsPerPage(), 7);
        t.lPaperOrientation = 2;
        // The template's own option text starts with the paper orientation; 2 is landscape.
        QCOMPARE(t.BuildOptionSet(), QStringLiteral("2000000000"));
    }

    // Design widths on a 21 cm page with margins 2 and 1 cm.
    void designWidths()
    {
        setPage(21, 29.7f, 0);
        // The widths come from the shared page metrics and the current template, so this test
        // changes the current template and not one of its own.
        dbReportTemplate &current = RenewCurrentReportTemplate();
        current.prefMarginLeft = 2;
        current.prefMarginRight = 1;
        dbPrintSection *section = current.CreateSection(rstData);
        section->optColumnCount = 2;
        // The column is (21 - 2 - 1) / 2 = 9 cm wide, and the design width of 11 is that plus the
        // left margin of 2.
        QCOMPARE(section->GetDesignWidth(), 11.0f);
        QCOMPARE(section->pageColumnWidth(), 9.0f);
        section->optColumnCount = 1;
        // With one column the section spans the whole paper, 21 cm, while the print width leaves
        // out the margins: 21 - 2 - 1 = 18.
        QCOMPARE(section->GetDesignWidth(), 21.0f);
        QCOMPARE(current.prefPrintWidth(), 18.0f);
        // In label mode the label's width counts and the 3 columns do not.
        current.bModeLabelPrint = true;
        current.dLabelWidth = 6.5f;
        section->optColumnCount = 3;
        QCOMPARE(section->GetDesignWidth(), 6.5f);
    }

    void zOrder_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("order");
        // The order runs from back to front: direction 4 moves the item to the start, 1 moves it
        // to the end and 0 leaves the order alone.
        QTest::newRow("third to the back") << 3 << 4 << QStringLiteral("3 1 2 4 5");
        QTest::newRow("first to the front") << 1 << 1 << QStringLiteral("2 3 4 5 1");
        QTest::newRow("renumber only") << 2 << 0 << QStringLiteral("1 2 3 4 5");
    }
    void zOrder()
    {
        QFETCH(int, target);
        QFETCH(int, direction);
        QFETCH(QString, order);
        dbPrintSection section;
        for (int n = 1; n <= 5; ++n) {
            dbDesObject *item = section.CreateItem();
            item->ID = n;
            // Gaps of ten show that the numbers are given out anew as 1 to 5, even for direction
            // 0.
            item->optZorder = n * 10;
            section.clItems.Add(item, QString::number(n));
        }
        section.ChangeItemZorder(section.clItems.value(QString::number(target)), direction);
        QStringList ids, keys, numbers;
        // Reads items, keys and numbers by position: the collection itself is reordered, and each
        // key must move with its item, or later lookups by key would give another item.
        for (int i = 0; i < section.clItems.Count(); ++i) {
            ids << QString::number(section.clItems.at(i)->ID);
            keys << section.clItems.keyAt(i);
            numbers << QString::number(section.clItems.at(i)->optZorder);
        }
        QCOMPARE(ids.join(QLatin1Char(' ')), order);
        QCOMPARE(keys.join(QLatin1Char(' ')), order);
        QCOMPARE(numbers.join(QLatin1Char(' ')), QStringLiteral("1 2 3 4 5"));
    }

    void dimensionChecks_data()
    {
        QTest::addColumn<bool>("labels");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<float>("marginTop");
        QTest::addColumn<float>("labelWidth");
        QTest::addColumn<QString>("message");
        // There is room for (21 - 1 - 0.5 + 0.5) / (7.2 + 0.5) = 2.6 columns, so 2. The spacing is
        // added once because no gap follows the last label.
        QTest::newRow("three columns do not fit") << true << 3 << 2 << 1.0f << 7.2f
                                                  << QStringLiteral("3 columns cannot fit into available space!\r\nFixed to 2");
        QTest::newRow("two columns fit") << true << 2 << 2 << 1.0f << 7.2f << QString();
        // Likewise (29.7 - 1 - 0.5 + 0.25) / (2.9 + 0.25) = 9.03 rows, so 9.
        QTest::newRow("no rows") << true << 2 << 0 << 1.0f << 7.2f
                                 << QStringLiteral("0 rows cannot fit into available space!\r\nFixed to 9");
        // The margin of 0.2 lies inside the 0.5 strip and the label width is too small as well;
        // the margin is the one reported.
        QTest::newRow("top margin wins over the label width") << true << 1 << 1 << 0.2f << 0.05f
                                                              << QStringLiteral("Invalid top margin!");
        QTest::newRow("freeform skips the label rules") << false << 3 << 0 << 1.0f << 0.05f << QString();
        // The margin rule holds in both modes; 30 cm is more than the page's height of 29.7.
        QTest::newRow("freeform top margin") << false << 0 << 0 << 30.0f << 0.0f << QStringLiteral("Invalid top margin!");
    }
    void dimensionChecks()
    {
        QFETCH(bool, labels);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(float, marginTop);
        QFETCH(float, labelWidth);
        QFETCH(QString, message);
        setPage(21, 29.7f, 0.5f);
        dbReportTemplate t;
        t.bModeLabelPrint = labels;
        t.prefMarginLeft = 1;
        t.prefMarginTop = marginTop;
        t.dLabelSpacingX = 0.5f;
        t.dLabelWidth = labelWidth;
        t.dLabelSpacingY = 0.25f;
        t.dLabelHeight = 2.9f;
        t.lLabelTotCols = columns;
        t.lLabelTotRows = rows;
        QString info;
        QCOMPARE(t.ValidateDimensions(info), message.isEmpty());
        QCOMPARE(info, message);
    }

    // Without stored settings the basic report prints on the current printer and its paper,
    // portrait, with 2 cm margins, Arial 10, a full grid and no page numbers.
    void basicReportDefaults()
    {
        dbReportTemplate t;
        t.LoadDefaultReportPropertiesFromRegistry();
        // The expected printer and paper are asked for at run time, since they differ between
        // machines.
        const PrinterDescription printer = currentPrinterDescription();
        QCOMPARE(t.sDeviceName, printer.deviceName);
        QVERIFY(!t.sDeviceName.isEmpty());
        QCOMPARE(t.lPaperCode, printer.paperCode);
        QCOMPARE(t.lPaperOrientation, 1);
        QCOMPARE(QList<float>({t.prefMarginLeft, t.prefMarginTop, t.prefMarginRight, t.prefMarginBottom}),
                 QList<float>({2, 2, 2, 2}));
        QCOMPARE(t.prefFontName, QStringLiteral("Arial"));
        QCOMPARE(t.prefFontSize, 10.0f);
        QCOMPARE(t.prefDrawGrid, 12);
        QCOMPARE(t.prefPageNumberPos, 0);

        // Bad values are treated differently: a font size of 0 goes back to 10, but a margin that
        // is no number becomes 0, not the default of 2.
        SavePrefSetting(QStringLiteral("PrintFontSize"), QStringLiteral("0"));
        SavePrefSetting(QStringLiteral("PrintPageMarginTop"), QStringLiteral("none"));
        SavePrefSetting(QStringLiteral("PrintDrawGrid"), QStringLiteral("10"));
        t.LoadDefaultReportPropertiesFromRegistry();
        QCOMPARE(t.prefFontSize, 10.0f);
        QCOMPARE(t.prefMarginTop, 0.0f);
        QCOMPARE(t.prefDrawGrid, 10);
    }

    // Lengths are stored with a "." under any locale and read back as they were; an older
    // setting's "," reads the same.
    void settingLengthsIgnoreTheLocale()
    {
        CommaLocale comma;
        dbReportTemplate t;
        t.LoadDefaultReportPropertiesFromRegistry();
        t.prefMarginLeft = 1.5f;
        t.prefMarginRight = 2.54f;
        t.prefFontSize = 9.5f;
        t.SaveDefaultReportPropertiesToRegistry();
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintPageMarginLeft")), QStringLiteral("1.5"));
        // 2.54f is not exact in binary; the stored text is the short form and not 2.5399999.
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintPageMarginRight")), QStringLiteral("2.54"));
        QCOMPARE(GetPrefSetting(QStringLiteral("PrintFontSize")), QStringLiteral("9.5"));
        // Put in after the save, so that the save cannot overwrite it.
        SavePrefSetting(QStringLiteral("PrintPageMarginTop"), QStringLiteral("1,25"));
        dbReportTemplate back;
        back.LoadDefaultReportPropertiesFromRegistry();
        QCOMPARE(back.prefMarginLeft, 1.5f);
        QCOMPARE(back.prefMarginRight, 2.54f);
        QCOMPARE(back.prefMarginTop, 1.25f);
        QCOMPARE(back.prefFontSize, 9.5f);
    }

    void pageMetricsFromLayouts_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("strip");
        QTest::addColumn<int>("paperCode");
        QTest::addColumn<QString>("metrics");
        QTest::newRow("A4 portrait") << false << 0.0 << 9 << QStringLiteral("210x297 printable 210x297 strips 0 0 0 0");
        QTest::newRow("A4 landscape") << true << 0.0 << 9 << QStringLiteral("297x210 printable 297x210 strips 0 0 0 0");
        // The strips are taken off on both sides: 210 - 2 * 5 = 200 and 297 - 2 * 5 = 287.
        QTest::newRow("A4 portrait, strips") << false << 0.5 << 9
                                             << QStringLiteral("210x297 printable 200x287 strips 5 5 5 5");
        QTest::newRow("A4 landscape, strips") << true << 0.5 << 9
                                              << QStringLiteral("297x210 printable 287x200 strips 5 5 5 5");
        // Paper code 256 takes the size from the template's 10 x 15 cm and not from the A4 layout.
        // The strips are still reported, but the printable size is not reduced by them.
        QTest::newRow("custom portrait") << false << 0.5 << 256
                                         << QStringLiteral("100x150 printable 100x150 strips 5 5 5 5");
        // The template keeps the custom size in portrait; landscape swaps it.
        QTest::newRow("custom landscape") << true << 0.0 << 256
                                          << QStringLiteral("150x100 printable 150x100 strips 0 0 0 0");
    }
    void pageMetricsFromLayouts()
    {
        QFETCH(bool, landscape);
        QFETCH(double, strip);
        QFETCH(int, paperCode);
        QFETCH(QString, metrics);
        const QMarginsF margins(strip * 10, strip * 10, strip * 10, strip * 10);
        const QPageLayout layout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                 margins, QPageLayout::Millimeter, margins);
        dbReportTemplate t;
        t.lPaperCode = paperCode;
        t.lPaperOrientation = landscape ? 2 : 1;
        t.prefCustomPageWidth = 10;
        t.prefCustomPageHeight = 15;
        PageMetrics m;
        GetPrinterMetrics(m, layout, 7, 1200, t);
        QCOMPARE(metricsText(m), metrics);
        QCOMPARE(m.scaleUnit, 7);
        QVERIFY(qAbs(m.pixelsPerUnitX - 1200 / 2.54) < 0.01);
        QVERIFY(qAbs(m.widthToHeight - m.pageWidth / m.pageHeight) < 1e-6);
        PageMetrics inches;
        // Unit 5 gives inches: 21 cm become 8.27, which times 2.54 has to lead back.
        GetPrinterMetrics(inches, layout, 5, 1200, t);
        QVERIFY(qAbs(inches.pageWidth * 2.54 - m.pageWidth) < 0.001);
    }

    void paperCodesRoundTrip_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("pageSize");
        QTest::newRow("A4") << 9 << int(QPageSize::A4);
        QTest::newRow("Letter") << 1 << int(QPageSize::Letter);
        QTest::newRow("Legal") << 5 << int(QPageSize::Legal);
        // A size for which Windows has no code gets 1000 plus its QPageSize id.
        QTest::newRow("without a Windows code") << 1000 + int(QPageSize::A10) << int(QPageSize::A10);
    }
    void paperCodesRoundTrip()
    {
        QFETCH(int, code);
        QFETCH(int, pageSize);
        QCOMPARE(PaperCodeOfPageSize(QPageSize(QPageSize::PageSizeId(pageSize))), code);
        QCOMPARE(int(PageSizeOfPaperCode(code).id()), pageSize);
    }

    // No size gets the custom code, and the custom code and unknown codes give no size.
    void customPaperCodeIsNeverASize()
    {
        // Goes over every id up to LastPageSize, QPageSize::Custom among them.
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
            QVERIFY(PaperCodeOfPageSize(QPageSize(QPageSize::PageSizeId(id))) != customPaperCode);
        QVERIFY(!PageSizeOfPaperCode(customPaperCode).isValid());
        QVERIFY(!PageSizeOfPaperCode(0).isValid());
        // This code has the form of 1000 plus an id, yet Custom has no size of its own.
        QVERIFY(!PageSizeOfPaperCode(1000 + int(QPageSize::Custom)).isValid());
        QVERIFY(!PageSizeOfPaperCode(999999).isValid());
    }

    void marginsAreClamped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("strip");
        QTest::addColumn<double>("extent");
        QTest::addColumn<bool>("inches");
        QTest::addColumn<QString>("shown");
        // The least margin is a hundredth above the strip: 0.42 + 0.01.
        QTest::newRow("zero beyond a 0.42 strip") << QStringLiteral("0") << 0.42 << 21.0 << false << QStringLiteral("0.43");
        // 21 - 0.005 lies on the half and goes to the even neighbour.
        QTest::newRow("beyond the page") << QStringLiteral("35") << 0.0 << 21.0 << false << QStringLiteral("21");
        QTest::newRow("beyond a page of 20.5") << QStringLiteral("35") << 0.0 << 20.5 << false << QStringLiteral("20.5");
        QTest::newRow("rounded to two decimals") << QStringLiteral("2.346") << 0.0 << 21.0 << false << QStringLiteral("2.35");
        // Text that is no number counts as 0 and is then raised to 0.2 + 0.01.
        QTest::newRow("not a number") << QStringLiteral("abc") << 0.2 << 21.0 << false << QStringLiteral("0.21");
        // 0.7874016 inches are 2 cm; the text stays in inches, rounded to 0.79.
        QTest::newRow("inches") << QStringLiteral("0.7874016") << 0.0 << 21.0 << true << QStringLiteral("0.79");
        // PageNumberStrip gives the greater of 2 cm and the strip plus 1: for 0.5 that is 2, for
        // 1.3 it is 2.3. The clamp then adds 0.01.
        QTest::newRow("page numbers need 2 cm") << QStringLiteral("1") << PageNumberStrip(0.5) << 29.7 << false
                                                << QStringLiteral("2.01");
        QTest::newRow("page numbers need strip + 1 cm") << QStringLiteral("1") << PageNumberStrip(1.3) << 29.7 << false
                                                        << QStringLiteral("2.31");
    }
    void marginsAreClamped()
    {
        QFETCH(QString, typed);
        QFETCH(double, strip);
        QFETCH(double, extent);
        QFETCH(bool, inches);
        QFETCH(QString, shown);
        QCOMPARE(ClampMarginText(typed, strip, extent, cmToDisplay(inches)), shown);
    }

    void pageNumberSides()
    {
        // Positions 5, 1 and 6 lie at the top and 7, 4 and 8 at the bottom; 0 belongs to neither
        // side.
        for (int top : {5, 1, 6})
            QVERIFY(PageNumbersAtTop(top) && !PageNumbersAtBottom(top));
        for (int bottom : {7, 4, 8})
            QVERIFY(PageNumbersAtBottom(bottom) && !PageNumbersAtTop(bottom));
        QVERIFY(!PageNumbersAtTop(0) && !PageNumbersAtBottom(0));
    }

    void labelGridFit_data()
    {
        QTest::addColumn<float>("labelWidth");
        QTest::addColumn<float>("spacing");
        QTest::addColumn<int>("columns");
        // (21 - 1 - 0.5 + 0.5) / (6 + 0.5) = 3.08, so 3 columns.
        QTest::newRow("21/1/0.5/0.5/6 gives 3") << 6.0f << 0.5f << 3;
        // -1 stands for a count that is to stay as it is. The rows are worked out separately and
        // come to 8 in every case of this table.
        QTest::newRow("no width leaves the count") << 0.0f << 0.5f << -1;
        QTest::newRow("negative spacing leaves the count") << 6.0f << -0.1f << -1;
        // 19.5 / 30 is below one, so the count is raised to 1.
        QTest::newRow("at least one") << 30.0f << 0.0f << 1;
        // 19.5 / 0.001 would be 19500 columns, cut to 999.
        QTest::newRow("at most 999") << 0.001f << 0.0f << 999;
    }
    void labelGridFit()
    {
        QFETCH(float, labelWidth);
        QFETCH(float, spacing);
        QFETCH(int, columns);
        PageMetrics page;
        page.pageWidth = 21;
        page.pageHeight = 29.7f;
        page.unprintableRight = 0.5f;
        page.unprintableBottom = 0.5f;
        dbReportTemplate t;
        t.prefMarginLeft = 1;
        t.prefMarginTop = 1;
        t.dLabelWidth = labelWidth;
        t.dLabelSpacingX = spacing;
        t.dLabelHeight = 2.7f;
        t.dLabelSpacingY = 0.5f;
        const LabelGridFit fit = RecalcLabelGrid(t, page);
        QCOMPARE(fit.columns, columns);
        QCOMPARE(fit.rows, 8);   // (29.7 - 1 - 0.5 + 0.5) / 3.2
    }

    void sectionPropertiesApplied_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("inches");
        QTest::addColumn<bool>("limit");
        QTest::addColumn<QString>("limitText");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<float>("storedHeight");
        QTest::addColumn<int>("storedLimit");
        QTest::addColumn<int>("storedColumns");
        // Heights are kept between 0.3 and 100 cm. With no limit asked for, the stored limit is 0.
        QTest::newRow("0.1 cm is raised to 0.3") << QStringLiteral("0.1") << false << false << QString() << QStringLiteral("1")
                                                 << 0.3f << 0 << 1;
        QTest::newRow("250 cm is lowered to 100") << QStringLiteral("250") << false << false << QString() << QStringLiteral("2")
                                                  << 100.0f << 0 << 2;
        // Typed lengths are turned into cm before they are stored: 2 * 2.54 = 5.08.
        QTest::newRow("2 inches") << QStringLiteral("2") << true << false << QString() << QStringLiteral("1") << 5.08f << 0 << 1;
        // A limit that is switched on is at least 1, since 0 would mean no limit.
        QTest::newRow("an empty limit is 1") << QStringLiteral("3") << false << true << QString() << QStringLiteral("1")
                                             << 3.0f << 1 << 1;
        QTest::newRow("a limit of 0 is 1") << QStringLiteral("3") << false << true << QStringLiteral("0") << QStringLiteral("1")
                                           << 3.0f << 1 << 1;
        QTest::newRow("column 0 is 1") << QStringLiteral("3") << false << true << QStringLiteral("25") << QStringLiteral("0")
                                       << 3.0f << 25 << 1;
        QTest::newRow("a column that is no digit is 1") << QStringLiteral("3") << false << false << QString()
                                                        << QStringLiteral("x") << 3.0f << 0 << 1;
    }
    void sectionPropertiesApplied()
    {
        QFETCH(QString, height);
        QFETCH(bool, inches);
        QFETCH(bool, limit);
        QFETCH(QString, limitText);
        QFETCH(QString, columns);
        QFETCH(float, storedHeight);
        QFETCH(int, storedLimit);
        QFETCH(int, storedColumns);
        dbReportTemplate t;
        dbPrintSection *data = t.CreateSection(rstData);
        data->secType = rstData;
        data->optColumnCount = 1;
        t.clSections.Add(data, QStringLiteral("1"));
        SectionPropertyValues values;
        values.heightText = height;
        values.limitRecords = limit;
        values.maxRecordsText = limitText;
        values.columnCountText = columns;
        // 1 means the values were taken over; a height that is no number gives -1.
        QCOMPARE(ApplySectionProperties(*data, values, displayToCm(inches), t), 1);
        QCOMPARE(data->secHeight, storedHeight);
        QCOMPARE(data->optMaxRecPerPage, storedLimit);
        QCOMPARE(data->optColumnCount, storedColumns);
    }

    // The data section hands its limit to the data sections and a changed column count to the
    // data and sub-record sections; the grid's widths start afresh only when its fields change;
    // a height that is no number changes nothing.
    void sectionPropertiesReachTheTemplate()
    {
        dbReportTemplate t;
        const auto add = [&t](int type, int key) {
            dbPrintSection *s = t.CreateSection(type);
            s->secType = type;
            s->optColumnCount = 1;
            s->secHeight = 2;
            t.clSections.Add(s, QString::number(key));
            return s;
        };
        dbPrintSection *data = add(rstData, 1);
        dbPrintSection *second = add(rstData, 2);
        dbPrintSection *sub = add(rstSubRecords, 3);
        dbPrintSection *footer = add(rstPageFooter, 4);
        data->optTabularFormat = true;
        data->clGridWidths = {2.5f};

        SectionPropertyValues values;
        values.heightText = QStringLiteral("2");
        values.columnCountText = QStringLiteral("1");
        values.limitRecords = true;
        values.maxRecordsText = QStringLiteral("9");
        values.tabular = true;
        QCOMPARE(ApplySectionProperties(*data, values, 1, t), 1);
        QVERIFY(!data->optTabularFormat);   // no displayed field
        QVERIFY(data->clGridWidths.isEmpty());
        // The limit reaches the other data section but not the sub-records, unlike a changed
        // column count.
        QCOMPARE(second->optMaxRecPerPage, 9);
        QCOMPARE(sub->optMaxRecPerPage, 0);
        QCOMPARE(sub->optColumnCount, 1);   // unchanged count: not handed on

        // A change from 1 to 3, so this time the count is handed on, to the second data section
        // and the sub-records but not to the page footer.
        values.columnCountText = QStringLiteral("3");
        QCOMPARE(ApplySectionProperties(*data, values, 1, t), 1);
        QCOMPARE(second->optColumnCount, 3);
        QCOMPARE(sub->optColumnCount, 3);
        QCOMPARE(footer->optColumnCount, 1);

        // Nothing is stored when the height cannot be read, so the column count of 5 sent with it
        // is refused too.
        values.heightText = QStringLiteral("abc");
        values.columnCountText = QStringLiteral("5");
        QCOMPARE(ApplySectionProperties(*data, values, 1, t), -1);
        QCOMPARE(data->optColumnCount, 3);
        QCOMPARE(data->secHeight, 2.0f);
    }

    void dialogNumbers()
    {
        // The text has at least one decimal and at most two: 1 becomes 1.0 and 3.3333 becomes
        // 3.33.
        QCOMPARE(OneOrTwoDecimalsText(1), QStringLiteral("1.0"));
        QCOMPARE(OneOrTwoDecimalsText(2.54 / 2.54), QStringLiteral("1.0"));
        QCOMPARE(OneOrTwoDecimalsText(3.3333), QStringLiteral("3.33"));
        QCOMPARE(OneOrTwoDecimalsText(0.25), QStringLiteral("0.25"));
        QCOMPARE(DisplayNumberText(float(2 / 2.54), true), QStringLiteral("0.7874016"));
        QCOMPARE(SettingLengthText(2.54f), QStringLiteral("2.54"));
        QCOMPARE(SettingLengthText(2), QStringLiteral("2"));
        // From here on the comma locale holds to the end of the test, so the checks that expect a
        // "." stand above it.
        CommaLocale comma;
        QCOMPARE(OneOrTwoDecimalsText(1.5), QStringLiteral("1,5"));
        bool ok = false;
        // The "." is read as the thousands mark and dropped, the "," as the decimal mark.
        QCOMPARE(ParseLocaleNumber(QStringLiteral("1.234,5"), &ok), 1234.5);
        QVERIFY(ok);
        // ok is true from the call before, so this shows that it is set to false and not just left
        // alone.
        ParseLocaleNumber(QString(), &ok);
        QVERIFY(!ok);
    }
};

QV_TEST_MAIN(tst_reports_rules)
#include "tst_reports_rules.moc"
