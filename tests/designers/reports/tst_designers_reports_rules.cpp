// The custom report designer's rules, without a window: scale and zoom, the sections tree order,
// keeping items on the canvas, guides, new items and their styles, section places and moves,
// the tabular grid, z-order and the preview's records.

#include "TestMain.h"

#include "data/model/dataStore.h"
#include "designers/reports/ReportCanvasRules.h"
#include "designers/reports/ReportItemFactory.h"
#include "designers/reports/ReportPreviewSource.h"
#include "designers/reports/ReportSectionRules.h"
#include "reports/PageMetrics.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

#include <QLocale>

#include <memory>

namespace {

using Guide = ReportCanvasRules::Guide;

// Sections of the current template, made by the template so that it owns them.
dbPrintSection *addSection(dbReportTemplate &t, int type, int id)
{
    // The ID and the collection key are set from the same number here, so a lookup by the text of
    // the ID finds the section. New sections go to the end of the collection, and the order of
    // calls is therefore the stored order that the tests rely on.
    dbPrintSection *section = t.CreateSection(type);
    section->ID = id;
    section->secType = type;
    t.clSections.Add(section, QString::number(id));
    return section;
}

// Writes the section types in stored order, such as "1,4,7,8", so that a test compares a whole
// arrangement in one step and a failure shows where the order went wrong.
QString typesOf(const KeyedCollection<dbPrintSection *> &sections)
{
    QStringList types;
    for (const dbPrintSection *s : sections)
        types << QString::number(s->secType);
    return types.join(QLatin1Char(','));
}

// Texts measure 1 cm wide for every 4 characters and 0.5 cm high.
QSizeF fixedMeasure(const dbDesObject &item)
{
    // Sizes depend only on the number of characters, never on the fonts installed: "[PC]" has 4
    // characters and measures 1 cm. Dividing by 4.0 keeps the fraction, so 13 characters give 3.25
    // cm and not 3.
    return QSizeF(item.labelText.size() / 4.0, 0.5);
}

} // namespace

// The rules read shared state: the current template, the page metrics and the collections of
// columns and design objects by ID. Tests that need a template renew it first, so their sections
// do not carry over. Each pair of a slot and its _data slot runs once per row, with the expected
// values in the row's last columns.
class tst_designers_reports_rules : public QObject
{
    Q_OBJECT

    std::unique_ptr<dbColumn> m_field;

    // A freeform template on a 19 cm page with 1 cm margins; its section of that height.
    dbPrintSection *pageSection(float height, bool labelSheet = false)
    {
        // Renewing comes first because the settings below belong to the new template. For the same
        // reason a test that changes a margin or the source table does so after calling this
        // helper, or its change would be lost.
        dbReportTemplate &t = RenewCurrentReportTemplate();
        t.prefMarginLeft = 1;
        t.prefMarginRight = 1;
        // The label width of 6 cm is set in both modes, but the tests count on it only for a label
        // sheet, where it bounds an item's width in place of the 19 cm page.
        t.bModeLabelPrint = labelSheet;
        t.dLabelWidth = 6;
        // Page metrics are shared and not part of the template, so renewing the template does not
        // reset them. They are set on each call to give the same 19 x 27 cm page whichever test
        // ran before.
        pageMetrics().pageWidth = 19;
        pageMetrics().pageHeight = 27;
        // The section gets ID -1, which is also the first ID a new factory gives to an item. The
        // two are kept in different collections, and the tests check the item's parentSectionID
        // against this -1.
        dbPrintSection *section = addSection(t, rstData, -1);
        section->optColumnCount = 1;
        section->secHeight = height;
        return section;
    }

private slots:
    void initTestCase()
    {
        // The column is looked up by CreateFieldItem through the shared collection, so its ID and
        // its key there must be the same number. Its local name "Name" gives the texts "[Name]"
        // and "Name:" that the field test expects.
        m_field = std::make_unique<dbColumn>();
        m_field->ID = 77001;
        m_field->colLocalName = QStringLiteral("Name");
        allColumnsByID().Add(m_field.get(), QStringLiteral("77001"));
    }

    // The collection holds a plain pointer while this object owns the column. The entry has to go
    // before the test object is destroyed, or the shared collection would keep a pointer to a
    // deleted column.
    void cleanupTestCase() { allColumnsByID().RemoveByKey(QStringLiteral("77001")); }

    // ---- scale and zoom --------------------------------------------------------------------------

    void scaleWithoutSectionIsOne()
    {
        // Without a section the scale is 1 even though a canvas width is given, and with a design
        // width of 0 it is 1 as well, which avoids a division by zero.
        QCOMPARE(ReportCanvasRules::ScaleFactor(false, 5000, 19), 1.0);
        QCOMPARE(ReportCanvasRules::ScaleFactor(true, 5000, 0), 1.0);
        QCOMPARE(ReportCanvasRules::CMtoTWIPS(1, 1), 567);
        // Halves go to the even number: 0.5 twips at a scale that gives exactly 0.5 and 1.5.
        QCOMPARE(ReportCanvasRules::CMtoTWIPS(float(0.5 / ReportCanvasRules::twipsPerCm), 1), 0);
        // The pair of ties tells rounding to even from rounding up: 0.5 goes down to 0 while 1.5
        // goes up to 2. Rounding halves up would give 1 for the first value.
        QCOMPARE(ReportCanvasRules::CMtoTWIPS(float(1.5 / ReportCanvasRules::twipsPerCm), 1), 2);
        // The scale is the canvas width divided by the design width in twips. A canvas twice as
        // wide as 19 cm gives 2, so 1 cm becomes 1134 twips, and converting back must return 1 cm
        // but for the rounding to whole twips.
        const double scale = ReportCanvasRules::ScaleFactor(true, 2 * 19 * ReportCanvasRules::twipsPerCm, 19);
        QCOMPARE(scale, 2.0);
        QCOMPARE(ReportCanvasRules::CMtoTWIPS(1, scale), 1134);
        QVERIFY(qAbs(ReportCanvasRules::TWIPStoCM(1134, scale) - 1.0f) < 0.001f);
    }

    void canvasSize_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("designWidth");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("canvasHeight");
        QTest::addColumn<int>("applied");
        // The expected sizes are written in centimetres times this factor. For a fixed zoom both
        // sides grow alike: 20 x 2 cm at 200 % gives 40 x 4 cm in twips, whatever the size of the
        // view.
        const double cm = ReportCanvasRules::twipsPerCm;
        // The view is 10000 x 5000 twips.
        QTest::newRow("100% wide") << 100 << 20.0 << 2.0 << 20 * cm << 2 * cm << 100;
        QTest::newRow("200% wide") << 200 << 20.0 << 2.0 << 40 * cm << 4 * cm << 200;
        QTest::newRow("100% tall") << 100 << 5.0 << 20.0 << 5 * cm << 20 * cm << 100;
        // Zoom is capped at 400 %, and the applied value reports the cap. A section of 5 x 1 cm
        // therefore becomes 20 x 4 cm and not 50 x 10 cm.
        QTest::newRow("1000% is 400%") << 1000 << 5.0 << 1.0 << 20 * cm << 4 * cm << 400;
        // Auto: a wide section fills 95 % of the view's width, a tall one 95 % of its height.
        QTest::newRow("Auto wide") << -2 << 20.0 << 2.0 << 9500.0 << 950.0 << -2;
        // Auto keeps the section's proportions. The wide section gets 9500 twips of width and 9500
        // x 2 / 20 = 950 of height; the tall one gets 4750 of height and 4750 x 5 / 20 = 1187.5 of
        // width. The code -2 comes back unchanged.
        QTest::newRow("Auto tall") << -2 << 5.0 << 20.0 << 4750.0 / 4 << 4750.0 << -2;
    }
    void canvasSize()
    {
        QFETCH(int, zoom);
        QFETCH(double, designWidth);
        QFETCH(double, height);
        QFETCH(double, width);
        QFETCH(double, canvasHeight);
        QFETCH(int, applied);
        int code = 0;
        // The code is started at 0, which no row expects, so the comparison at the end fails if
        // the function leaves it unset. Sizes may differ by less than half a twip to allow for
        // floating-point error.
        const QSizeF size = ReportCanvasRules::CanvasSize(zoom, designWidth, height, 10000, 5000, &code);
        QVERIFY2(qAbs(size.width() - width) < 0.5, qPrintable(QString::number(size.width())));
        QVERIFY2(qAbs(size.height() - canvasHeight) < 0.5, qPrintable(QString::number(size.height())));
        QCOMPARE(code, applied);
    }

    void refit_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<double>("canvasWidth");
        QTest::addColumn<double>("canvasHeight");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<double>("newWidth");
        // The canvas of 2000 x 1000 is well short of the view in both directions, so it grows to
        // 95 % of the view's width, 9500. Its proportions are those of the view, so the height
        // limit of 4750 is met at the same time.
        QTest::newRow("100%, small canvas refits") << 100 << 2000.0 << 1000.0 << true << 9500.0;
        // Reaching one limit is enough to leave the canvas alone. 9600 is less than the view's
        // full 10000 and 4800 in the next row less than its full 5000, yet both count as reached.
        // The width of 0 in these rows is not compared.
        QTest::newRow("100%, canvas reaches the width") << 100 << 9600.0 << 100.0 << false << 0.0;
        QTest::newRow("100%, canvas reaches the height") << 100 << 100.0 << 4800.0 << false << 0.0;
        // A square canvas in a 10000 x 5000 view is bounded by the height: 95 % of 5000 is 4750,
        // and the width equals the height.
        QTest::newRow("Auto always refits, by height") << -2 << 1000.0 << 1000.0 << true << 4750.0;
    }
    void refit()
    {
        QFETCH(int, zoom);
        QFETCH(double, canvasWidth);
        QFETCH(double, canvasHeight);
        QFETCH(bool, fit);
        QFETCH(double, newWidth);
        const ReportCanvasRules::Refit r = ReportCanvasRules::RefitCanvas(zoom, 10000, 5000, canvasWidth, canvasHeight);
        // The new width is only meaningful when a refit is wanted, so it is compared in that case
        // alone.
        QCOMPARE(r.fit, fit);
        if (fit)
            QCOMPARE(r.canvasWidth, newWidth);
    }

    // ---- the sections tree ------------------------------------------------------------------------

    void treeOrder_data()
    {
        // Each row stores the same six types in another order. The expected tree is the same print
        // order each time, with types 4 and 5 gathered in one folder between the report header and
        // the report footer.
        QTest::addColumn<QList<int>>("stored");
        QTest::newRow("print order") << QList<int>{1, 2, 4, 5, 7, 8};
        QTest::newRow("reversed") << QList<int>{8, 7, 5, 4, 2, 1};
        QTest::newRow("mixed") << QList<int>{7, 4, 1, 8, 5, 2};
    }
    void treeOrder()
    {
        QFETCH(QList<int>, stored);
        dbReportTemplate &t = RenewCurrentReportTemplate();
        // IDs count down from -1, so every section gets a key of its own even when types repeat.
        int id = -1;
        for (int type : stored)
            addSection(t, type, id--);
        QStringList order;
        for (const ReportCanvasRules::TreeRow &row : ReportCanvasRules::SectionTreeRows(t.clSections)) {
            // A row without a section is the folder for the data sections, and its children are in
            // dataSections. It is written in brackets so that the nesting shows in the compared
            // text, for example "[5,4]" for the reversed template.
            if (!row.section) {
                QStringList data;
                for (const dbPrintSection *s : row.dataSections)
                    data << QString::number(s->secType);
                order << QStringLiteral("[") + data.join(QLatin1Char(',')) + QStringLiteral("]");
            } else {
                order << QString::number(row.section->secType);
            }
        }
        // The data sections keep their stored order inside the folder.
        QStringList data;
        // The expected folder content is taken from the stored list and not sorted: 7, 4, 1, 8, 5,
        // 2 gives 4, 5, while the reversed list gives 5, 4.
        for (int type : stored) {
            if (type == 4 || type == 5)
                data << QString::number(type);
        }
        QCOMPARE(order, QStringList({QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("[") + data.join(QLatin1Char(',')) + QStringLiteral("]"),
                                     QStringLiteral("7"), QStringLiteral("8")}));
    }

    // ---- keeping items on the canvas ----------------------------------------------------------------

    void keepInside_data()
    {
        QTest::addColumn<QRect>("item");
        QTest::addColumn<QRect>("kept");
        // The canvas is 1000 x 500 twips.
        QTest::newRow("centre right of the canvas: right edge meets it") << QRect(900, 10, 300, 100) << QRect(700, 10, 300, 100);
        // The item's centre decides, not its edges. Here the centre is at 800 + 150 = 950, inside
        // the width of 1000, so 100 twips may stick out. In the row above it is at 1050, and the
        // item moves to 1000 - 300 = 700.
        QTest::newRow("centre inside keeps its overhang") << QRect(800, 10, 300, 100) << QRect(800, 10, 300, 100);
        // The centre is at -200 + 150 = -50, left of the canvas, so x becomes 0. The size does not
        // change in any row; only the position does.
        QTest::newRow("centre left of the canvas: left edge 0") << QRect(-200, 10, 300, 100) << QRect(0, 10, 300, 100);
        // Vertically the same rule holds against the height of 500: the centre at 480 + 50 = 530
        // is outside, so the top becomes 500 - 100 = 400.
        QTest::newRow("centre below: bottom edge meets it") << QRect(10, 480, 100, 100) << QRect(10, 400, 100, 100);
        QTest::newRow("centre above: top 0") << QRect(10, -80, 100, 100) << QRect(10, 0, 100, 100);
    }
    void keepInside()
    {
        QFETCH(QRect, item);
        QFETCH(QRect, kept);
        QCOMPARE(ReportCanvasRules::KeepInside(item, QSize(1000, 500)), kept);
    }

    // ---- guides -------------------------------------------------------------------------------

    void guides_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("columns");
        // A guide is written as x, y, width, height and a letter for its colour: r for the strips,
        // g for the rest. The left margin stands at 2 and the right one at 21 - 1 = 20, both over
        // the whole page height of 29.7.
        QTest::addColumn<QStringList>("expected");
        // Page 21 x 29.7, strips 0.5 / 0.6 / 0.3 / 0.4, margins 2 / 1 / 1.5 / 2.5, section 3 cm.
        const QString left = QStringLiteral("2 0 0 29.7 g"), right = QStringLiteral("20 0 0 29.7 g");
        // The strip guides stand at 0.5 and 21 - 0.6 = 20.4 and are only as high as the section, 3
        // cm, unlike the margin guides.
        const QString strips[] = {QStringLiteral("0.5 0 0 3 r"), QStringLiteral("20.4 0 0 3 r")};
        // Columns are (21 - 2 - 1) / 3 = 6 cm wide, so the inner guides stand at 2 + 6 = 8 and 2 +
        // 12 = 14. The horizontal guide at y -1 lies above the section's top edge.
        QTest::newRow("three-column data section")
            << 4 << 3
            << QStringList{left, right, QStringLiteral("0 -1 21 0 g"), strips[0], strips[1], QStringLiteral("8 0 0 29.7 g"),
                           QStringLiteral("14 0 0 29.7 g")};
        // In the page header the top strip and the top margin are measured down from the section's
        // top, at 0.3 and 1.5.
        QTest::newRow("page header")
            << 1 << 1
            << QStringList{left, right, QStringLiteral("0 0.3 21 0 r"), QStringLiteral("0 1.5 21 0 g"), strips[0], strips[1]};
        QTest::newRow("report header") << 2 << 1 << QStringList{left, right, QStringLiteral("0 0 21 0 g"), strips[0], strips[1]};
        // The guide stands one pixel, here 0.1 cm, above the section's bottom edge: 3 - 0.1 = 2.9.
        QTest::newRow("report footer") << 7 << 1 << QStringList{left, right, QStringLiteral("0 2.9 21 0 g"), strips[0], strips[1]};
        // In the page footer the distances are measured up from the section's bottom: the strip at
        // 3 - 0.4 = 2.6 and the margin at 3 - 2.5 = 0.5.
        QTest::newRow("page footer")
            << 8 << 1
            << QStringList{left, right, QStringLiteral("0 2.6 21 0 r"), QStringLiteral("0 0.5 21 0 g"), strips[0], strips[1]};
    }
    void guides()
    {
        QFETCH(int, type);
        QFETCH(int, columns);
        QFETCH(QStringList, expected);
        ReportCanvasRules::GuidePage page;
        page.pageWidth = 21;
        page.pageHeight = 29.7;
        page.stripLeft = 0.5;
        page.stripRight = 0.6;
        page.stripTop = 0.3;
        page.stripBottom = 0.4;
        page.marginLeft = 2;
        page.marginRight = 1;
        page.marginTop = 1.5;
        page.marginBottom = 2.5;
        page.pixelHeightCm = 0.1;
        QStringList got;
        // The same column width of 6 cm is passed in every row, so it is the column count that
        // decides whether inner guides are added. The guides are compared as a list, which makes
        // their order part of the rule.
        for (const Guide &g : ReportCanvasRules::SectionGuides(page, type, 3, columns, (21 - 2 - 1) / 3.0)) {
            // Style and colour must go together: style 0 with the strip colour, style 2 with any
            // other.
            QVERIFY(g.style == (g.colour == ReportCanvasRules::stripColour ? 0 : 2));
            // Numbers are written with at most six significant digits, which hides small
            // floating-point errors, so 2.9 compares as "2.9".
            got << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(g.x)
                       .arg(g.y)
                       .arg(g.w)
                       .arg(g.h)
                       .arg(g.colour == ReportCanvasRules::stripColour ? QStringLiteral("r") : QStringLiteral("g"));
        }
        QCOMPARE(got, expected);
    }

    void positionText()
    {
        QCOMPARE(ReportCanvasRules::PositionText(50, QLocale::c()), QStringLiteral("50.00"));
        // 0.125 can be stored exactly in binary, so it is a true tie, and the text ends in the
        // even digit: 0.12 and not 0.13.
        QCOMPARE(ReportCanvasRules::PositionText(0.125, QLocale::c()), QStringLiteral("0.12"));
        QCOMPARE(ReportCanvasRules::PositionText(0.5, QLocale(QLocale::German)), QStringLiteral("0,50"));
        // Of the three combinations tried, closing asks only when the first argument is true and
        // the second false.
        QVERIFY(ReportCanvasRules::AsksOnClose(true, false));
        QVERIFY(!ReportCanvasRules::AsksOnClose(true, true));
        QVERIFY(!ReportCanvasRules::AsksOnClose(false, false));
    }

    // ---- new items --------------------------------------------------------------------------------

    void defaultSizes_data()
    {
        QTest::addColumn<float>("height");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("3 cm: horizontal line") << 3.0f << 21 << 10 << QString() << QSizeF(2, 0.2);
        // Alignment 11 swaps the two sides of the horizontal line and goes with a rotation of 90,
        // which the test body checks from the same number.
        QTest::newRow("3 cm: vertical line") << 3.0f << 21 << 11 << QString() << QSizeF(0.2, 2);
        QTest::newRow("3 cm: rectangle") << 3.0f << 22 << 0 << QString() << QSizeF(2, 1);
        QTest::newRow("3 cm: oval") << 3.0f << 24 << 0 << QString() << QSizeF(2, 1);
        QTest::newRow("3 cm: picture") << 3.0f << 27 << 0 << QString() << QSizeF(5, 2);
        // The text "[PC]" measures 1 x 0.5 cm, and a label gets 1.1 times that, 1.1 x 0.55. The
        // two characters in the next row would give 0.55 cm of width and are raised to the least
        // width of 1.
        QTest::newRow("3 cm: label 1.1 x its text") << 3.0f << 26 << 5 << QStringLiteral("[PC]") << QSizeF(1.1, 0.55);
        QTest::newRow("3 cm: short label at least 1 cm") << 3.0f << 26 << 5 << QStringLiteral("ab") << QSizeF(1, 0.55);
        // In a low section the height is cut to fit: lines and rectangles end at 0.3 cm in a
        // section of 0.4, while a label may take the full 0.4. The width is not affected.
        QTest::newRow("0.4 cm: vertical line") << 0.4f << 21 << 11 << QString() << QSizeF(0.2, 0.3);
        QTest::newRow("0.4 cm: rectangle") << 0.4f << 22 << 0 << QString() << QSizeF(2, 0.3);
        QTest::newRow("0.4 cm: label as high as the section") << 0.4f << 26 << 5 << QStringLiteral("[RC]") << QSizeF(1.1, 0.4);
    }
    void defaultSizes()
    {
        QFETCH(float, height);
        QFETCH(int, kind);
        QFETCH(int, alignment);
        QFETCH(QString, text);
        QFETCH(QSizeF, size);
        dbPrintSection *section = pageSection(height);
        ReportItemFactory factory;
        factory.setTextMeasure(fixedMeasure);
        // The chooser answers in place of a dialog and returns the picture's ID, which must arrive
        // in the item's dataObjectID.
        factory.setPictureChooser([] { return 42; });
        dbDesObject *item = factory.CreateDecorationItem(*section, kind, alignment, text);
        QVERIFY(item);
        QCOMPARE(item->ID, -1);
        QVERIFY2(qAbs(item->totWidth - size.width()) < 0.001 && qAbs(item->totHeight - size.height()) < 0.001,
                 qPrintable(QStringLiteral("%1 x %2").arg(item->totWidth).arg(item->totHeight)));
        // A new item starts at the template's left margin, which pageSection sets to 1 cm, and at
        // the top of the section.
        QCOMPARE(item->posX, 1.0f);
        QCOMPARE(item->posY, 0.0f);
        QCOMPARE(item->displayLocation, int(dlReportSection));
        QCOMPARE(item->parentSectionID, -1);
        QCOMPARE(item->optRotation, alignment == 11 ? 90 : 0);
        if (kind == dotImage)
            QCOMPARE(item->dataObjectID, 42);
        // The factory only makes the item and links it to the section by parentSectionID. Adding
        // it to the section's collection is left to the caller, as the tabular and z-order tests
        // do.
        QVERIFY(section->clItems.isEmpty());
    }

    // A cancelled label dialog or no chosen picture places nothing and uses up an identifier; on
    // a label sheet items start at x 0.
    void cancelledCreationsUseIdentifiers()
    {
        // The left margin is still 1 cm here, so the x of 0 checked below comes from the label
        // sheet mode and not from the margin.
        dbPrintSection *section = pageSection(3, true);
        ReportItemFactory factory;
        factory.setTextMeasure(fixedMeasure);
        factory.setLabelEditor([](dbDesObject &) { return false; });
        // A returned ID of 0 means that no picture was chosen, and the factory then gives null, as
        // it does when the label editor returns false.
        factory.setPictureChooser([] { return 0; });
        QVERIFY(!factory.CreateDecorationItem(*section, dotLabel, 9, QString()));
        QVERIFY(!factory.CreateDecorationItem(*section, dotImage, 0, QString()));
        // The text comes from the editor, because an empty one was passed. Its 13 characters
        // measure 3.25 cm, and times 1.1 that is 3.575 cm, below the 6 cm bound. Measuring before
        // the dialog would have seen an empty text.
        factory.setLabelEditor([](dbDesObject &label) {
            label.labelText = QStringLiteral("Customer list");
            return true;
        });
        dbDesObject *label = factory.CreateDecorationItem(*section, dotLabel, 9, QString());
        QVERIFY(label);
        // The cancelled label used -1 and the missing picture -2, so the first item that is really
        // made gets -3. IDs may have gaps but are not used twice.
        QCOMPARE(label->ID, -3);
        QCOMPARE(label->posX, 0.0f);
        // Measured after the dialog, bounded by the design width (the 6 cm label).
        QVERIFY(qAbs(label->totWidth - 13 / 4.0 * 1.1) < 0.001);
    }

    // A dropped field makes a -1 field item, and its caption label (-2) ends at the field's left
    // edge, at a negative x when the field lies near the left edge.
    void fieldAndCaptionLabel()
    {
        dbPrintSection *section = pageSection(3);
        // The source table belongs to the current template and is set after pageSection has
        // renewed it. The field takes it over as parentTableID.
        currentReportTemplate().lSourceTableID = 55;
        ReportItemFactory factory;
        factory.setTextMeasure(fixedMeasure);
        dbDesObject *field = factory.CreateFieldItem(*section, dotReportField, 77001, 0, 1);
        QVERIFY(field);
        QCOMPARE(field->ID, -1);
        QCOMPARE(field->labelText, QStringLiteral("[Name]"));
        QCOMPARE(field->parentTableID, 55);
        QCOMPARE(field->dataObjectID, 77001);
        QCOMPARE(field->optAlignment, 5);
        // A field has more room than a label: "[Name]" has 6 characters and measures 1.5 x 0.5 cm,
        // which becomes 1.5 x 1.5 = 2.25 wide and 0.5 x 1.3 = 0.65 high.
        QVERIFY(qAbs(field->totWidth - 6 / 4.0 * 1.5) < 0.001);
        QVERIFY(qAbs(field->totHeight - 0.5 * 1.3) < 0.001);
        // The x passed here is where the caption must end, not where it starts. "Name:" needs more
        // than 0.4 cm, so its left edge falls below 0 and is left there, because moving it to 0
        // would make it cover the field.
        dbDesObject *label = factory.CreateCaptionLabel(*section, *field, 0.4f, 1.25f);
        QVERIFY(label);
        QCOMPARE(label->ID, -2);
        QCOMPARE(label->labelText, QStringLiteral("Name:"));
        QCOMPARE(label->posY, 1.25f);
        QVERIFY(qAbs(label->posX + label->totWidth - 0.4f) < 0.0001);
        QVERIFY(label->posX < 0);
        // A label item gets no caption of its own.
        QVERIFY(!factory.CreateCaptionLabel(*section, *label, 3, 0));
        // A column ID that is not in the shared collection gives null and no item, so callers must
        // check the result before using it.
        QVERIFY(!factory.CreateFieldItem(*section, dotReportField, 424242, 0, 1));
    }

    void dateMask_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("mask");
        // Of the three orders only MDY puts the month first. YMD does not get a mask with the year
        // first; it shares the day-first mask with DMY.
        QTest::newRow("MDY") << QStringLiteral("MDY") << QStringLiteral("[m/d/yyyy]");
        QTest::newRow("DMY") << QStringLiteral("DMY") << QStringLiteral("[d/m/yyyy]");
        QTest::newRow("YMD") << QStringLiteral("YMD") << QStringLiteral("[d/m/yyyy]");
    }
    void dateMask()
    {
        QFETCH(QString, order);
        QFETCH(QString, mask);
        QCOMPARE(ReportItemFactory::DateStampMask(order), mask);
    }

    // ---- styles -----------------------------------------------------------------------------------

    void copyPasteStyle_data()
    {
        QTest::addColumn<int>("sourceKind");
        QTest::addColumn<int>("targetKind");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("fore");
        // The rectangle takes border 3 and colour 255 from the line, but not the line's alignment
        // of 9. It gets 5, the value that was in the copied style since loading.
        QTest::newRow("line to rectangle: line's border, earlier alignment") << 21 << 22 << 3 << 5 << 255;
        // Between a field and a label the border 7 and alignment 8 of the target stay. The colour
        // is neither the source's 255 nor the target's 16 but 0, the drawing value.
        QTest::newRow("field to label: label keeps border and alignment, drawing colours") << 86 << 26 << 7 << 8 << 0;
        QTest::newRow("label to label: border and alignment copied") << 26 << 26 << 3 << 9 << 255;
        QTest::newRow("paste before any copy: label keeps its own") << 0 << 26 << 7 << 8 << 0;
        // Before any copy the two kinds differ: a label keeps border 7 and alignment 8, while a
        // rectangle takes the loaded border 1 and alignment 5.
        QTest::newRow("paste before any copy: rectangle gets load values") << 0 << 22 << 1 << 5 << 0;
        QTest::newRow("field to field") << 86 << 89 << 3 << 9 << 255;
    }
    void copyPasteStyle()
    {
        QFETCH(int, sourceKind);
        QFETCH(int, targetKind);
        QFETCH(int, border);
        QFETCH(int, alignment);
        QFETCH(int, fore);
        ReportItemFactory factory;
        // Loading the defaults gives the copied style usable values. The rows without a source
        // depend on it, since their paste must give Arial 10 and not an empty font.
        factory.LoadStyleDefaults(QStringLiteral("Arial"), 10, 0);
        if (sourceKind != 0) {
            dbDesObject source;
            source.desObjectType = sourceKind;
            source.textFont = QStringLiteral("Times New Roman");
            source.textSize = 14;
            source.textBold = true;
            source.borderWidth = 3;
            source.foreColor = 255;
            source.backColor = 65280;
            source.optAlignment = 9;
            factory.CopyStyle(source);
        }
        dbDesObject target;
        target.desObjectType = targetKind;
        // The target starts with values that differ from both the source's and the loaded ones, so
        // each expected number shows where the value came from: kept, copied or loaded.
        target.borderWidth = 7;
        target.optAlignment = 8;
        target.foreColor = 16;
        factory.ApplyCopiedStyle(target);
        // Font, size and bold follow the copied style for every pair of kinds, even from a line to
        // a rectangle. Only border, alignment and colour depend on the kinds.
        QCOMPARE(target.textFont, sourceKind ? QStringLiteral("Times New Roman") : QStringLiteral("Arial"));
        QCOMPARE(target.textSize, sourceKind ? 14 : 10);
        QCOMPARE(target.textBold, sourceKind != 0);
        QCOMPARE(target.borderWidth, border);
        QCOMPARE(target.optAlignment, alignment);
        QCOMPARE(target.foreColor, fore);
    }

    // An empty font name or a size of 0 leaves the copied font and character set, or the size.
    void copyKeepsMissingFont()
    {
        ReportItemFactory factory;
        factory.LoadStyleDefaults(QStringLiteral("Arial"), 10, 162);
        dbDesObject source;
        source.desObjectType = dotLabel;
        // The character set belongs to the font: as the source has no font name, its 0 is ignored
        // and the loaded 162 stays. The object type is taken over even so, because the paste rules
        // need the kind of the source.
        source.textCharset = 0;
        factory.CopyStyle(source);
        QCOMPARE(factory.copiedTextStyle.textFont, QStringLiteral("Arial"));
        QCOMPARE(factory.copiedTextStyle.textSize, 10);
        QCOMPARE(factory.copiedTextStyle.textCharset, 162);
        QCOMPARE(factory.copiedTextStyle.desObjectType, int(dotLabel));
    }

    // ---- sections -----------------------------------------------------------------------------------

    void insertPosition_data()
    {
        QTest::addColumn<QList<int>>("existing");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("after");
        // A data section goes before the first footer, whichever it is: in 1, 4, 7, 8 that is
        // before the 7. Other data sections stay ahead of it, so the newest one prints last among
        // them.
        QTest::newRow("data before both footers") << QList<int>{1, 4, 7, 8} << 4 << QStringLiteral("1,4,4,7,8");
        QTest::newRow("data before the one footer") << QList<int>{4, 8} << 5 << QStringLiteral("4,5,8");
        QTest::newRow("data appended without footers") << QList<int>{2, 4} << 4 << QStringLiteral("2,4,4");
        // Headers and footers have fixed places: the report header follows the page header if
        // there is one and is first otherwise, and the report footer stands before the page footer
        // or at the end.
        QTest::newRow("report header after page header") << QList<int>{1, 4} << 2 << QStringLiteral("1,2,4");
        QTest::newRow("report header first without one") << QList<int>{4, 8} << 2 << QStringLiteral("2,4,8");
        QTest::newRow("page header first") << QList<int>{2, 4} << 1 << QStringLiteral("1,2,4");
        QTest::newRow("report footer before page footer") << QList<int>{4, 8} << 7 << QStringLiteral("4,7,8");
        QTest::newRow("report footer appended") << QList<int>{4} << 7 << QStringLiteral("4,7");
        QTest::newRow("page footer last") << QList<int>{4, 7} << 8 << QStringLiteral("4,7,8");
        QTest::newRow("into an empty template") << QList<int>{} << 7 << QStringLiteral("7");
    }
    void insertPosition()
    {
        QFETCH(QList<int>, existing);
        QFETCH(int, type);
        QFETCH(QString, after);
        dbReportTemplate &t = RenewCurrentReportTemplate();
        int id = -1;
        for (int existingType : existing)
            addSection(t, existingType, id--);
        // The section is made by the template but not added by addSection, since that would append
        // it and there would be nothing left to place. The ID -11 cannot meet the existing ones,
        // which go no lower than -4.
        dbPrintSection *section = t.CreateSection(type);
        section->ID = -11;
        section->secType = type;
        ReportSectionRules::InsertSection(t.clSections, section, ReportSectionRules::InsertPosition(t, type));
        QCOMPARE(typesOf(t.clSections), after);
        // The place alone is not enough: the section must also be found under the text of its ID,
        // as other code looks it up by key.
        QCOMPARE(t.clSections.value(QStringLiteral("-11")), section);
    }

    void sectionChoices()
    {
        // The page header and the report footer are present and so not offered again. Data stays
        // on offer although there is one, because a template may have several data sections.
        dbReportTemplate &t = RenewCurrentReportTemplate();
        addSection(t, rstPageHeader, -1);
        addSection(t, rstData, -2);
        addSection(t, rstReportFooter, -3);
        QStringList keys;
        for (const ReportSectionRules::Choice &c : ReportSectionRules::SectionChoices(t))
            keys << c.key.toString();
        QCOMPARE(keys, QStringList({QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8")}));
        int menu = 0;
        // A key may carry a menu ID after a slash: "5/31" means type 5 for menu 31. The plain
        // number 7 has none, and the variable, still 31 from the first call, must go back to 0.
        QCOMPARE(ReportSectionRules::SectionTypeOfKey(QStringLiteral("5/31"), &menu), 5);
        QCOMPARE(menu, 31);
        QCOMPARE(ReportSectionRules::SectionTypeOfKey(7, &menu), 7);
        QCOMPARE(menu, 0);
    }

    void moveSection_data()
    {
        QTest::addColumn<int>("moved");   // index into 1, 4a, 5, 4b, 7
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        // Types 4 and 5 form one group in which sections change places: moving index 2 up swaps -3
        // with -2. The group's ends stop the move, so a data section does not pass a header or a
        // footer, and those do not move at all.
        QTest::newRow("second data section up") << 2 << true << QStringLiteral("-1,-3,-2,-4,-5");
        QTest::newRow("first data section up: nothing") << 1 << true << QStringLiteral("-1,-2,-3,-4,-5");
        QTest::newRow("last data section down: nothing") << 3 << false << QStringLiteral("-1,-2,-3,-4,-5");
        QTest::newRow("first data section down") << 1 << false << QStringLiteral("-1,-3,-2,-4,-5");
        QTest::newRow("page header: nothing") << 0 << false << QStringLiteral("-1,-2,-3,-4,-5");
        QTest::newRow("report footer up: nothing") << 4 << true << QStringLiteral("-1,-2,-3,-4,-5");
    }
    void moveSection()
    {
        QFETCH(int, moved);
        QFETCH(bool, up);
        QFETCH(QString, after);
        dbReportTemplate &t = RenewCurrentReportTemplate();
        const int types[] = {1, 4, 5, 4, 7};
        for (int i = 0; i < 5; ++i)
            addSection(t, types[i], -1 - i);
        ReportSectionRules::MoveSection(t.clSections, t.clSections.at(moved), up);
        QStringList keys;
        // Keys are compared and not types, because two sections have type 4 and a swap of equal
        // types would not show. It also proves that each key moves along with its section.
        for (int i = 0; i < t.clSections.Count(); ++i)
            keys << t.clSections.keyAt(i);
        QCOMPARE(keys.join(QLatin1Char(',')), after);
    }

    // Switching the tabular format on drops every item and leaves one grid item at the left
    // margin; switching it off removes only that item; deleting the grid item switches it off.
    void tabularGrid()
    {
        dbPrintSection *section = pageSection(3);
        currentReportTemplate().prefMarginLeft = 1.5f;
        ReportItemFactory factory;
        factory.setTextMeasure(fixedMeasure);
        for (int kind : {dotLine, dotRectangle}) {
            dbDesObject *item = factory.CreateDecorationItem(*section, kind, 10, QString());
            section->clItems.Add(item, QString::number(item->ID));
            // Items are entered in two places, in the section and in the collection of all design
            // objects. Switching the tabular format on has to clear both, or the shared collection
            // would still list items that the section has dropped.
            allDesObjectsByID().Add(item, QString::number(item->ID));
        }
        // The flag is set by the caller before the call, and TabularSwitchedOn then brings the
        // items in line with it. The left edge is passed in, here the 1.5 cm margin.
        section->optTabularFormat = true;
        dbDesObject *grid = ReportSectionRules::TabularSwitchedOn(*section, factory, ReportItemFactory::NewItemLeft());
        QVERIFY(grid);
        QCOMPARE(section->clItems.Count(), 1);
        QCOMPARE(section->clItems.at(0), grid);
        QCOMPARE(grid->desObjectType, int(dotReportGrid));
        QCOMPARE(grid->posX, 1.5f);
        QCOMPARE(grid->posY, 0.0f);
        // The grid fills the space between the margins: 19 - 1.5 - 1 = 16.5 cm.
        QVERIFY(qAbs(grid->totWidth - (19 - 1.5 - 1)) < 0.001);
        QCOMPARE(grid->totHeight, 1.0f);
        QVERIFY(!allDesObjectsByID().contains(QStringLiteral("-1")));
        // Unlike an item from CreateDecorationItem, the grid is already entered in both
        // collections when the call returns, so the caller must not add it again.
        QCOMPARE(allDesObjectsByID().value(QString::number(grid->ID)), grid);

        // A label placed after the grid stays when the format goes off.
        dbDesObject *label = factory.CreateDecorationItem(*section, dotLabel, 5, QStringLiteral("[PC]"));
        section->clItems.Add(label, QString::number(label->ID));
        section->optTabularFormat = false;
        // The returned ID tells the caller which item has gone. The label keeps its key although
        // its index changes from 1 to 0.
        QCOMPARE(ReportSectionRules::TabularSwitchedOff(*section), grid->ID);
        QCOMPARE(section->clItems.Count(), 1);
        QCOMPARE(section->clItems.at(0), label);
        QCOMPARE(section->clItems.keyAt(0), QString::number(label->ID));
        QVERIFY(!allDesObjectsByID().contains(QString::number(grid->ID)));

        section->optTabularFormat = true;
        grid = ReportSectionRules::TabularSwitchedOn(*section, factory, 0);
        // A column width is put in so that the last check has something to lose: removing the grid
        // item must clear the widths and the flag as well, without the caller touching either.
        section->clGridWidths = {3};
        ReportSectionRules::RemoveItem(*section, grid);
        QVERIFY(!section->optTabularFormat);
        QVERIFY(section->clItems.isEmpty() && section->clGridWidths.isEmpty());
    }

    // Bring to front on items numbered 1 to 4 makes the item number 4, the others 1 to 3 in order.
    void bringToFrontRenumbers()
    {
        dbPrintSection *section = pageSection(3);
        ReportItemFactory factory;
        QList<dbDesObject *> items;
        for (int i = 0; i < 4; ++i) {
            dbDesObject *item = factory.CreateDecorationItem(*section, dotLine, 10, QString());
            // The z-order starts at 1 and matches the place in the collection. Items are drawn
            // from this order, and ChangeItemZorder has to keep numbers and places in step.
            item->optZorder = i + 1;
            section->clItems.Add(item, QString::number(item->ID));
            items << item;
        }
        // Action 1 moves the second item to the end: 1, 2, 3, 4 becomes 1, 3, 4, 2, and the
        // numbers are given again from 1, so the former fourth item now has 3.
        section->ChangeItemZorder(items.at(1), 1);
        QCOMPARE(section->clItems.items(), QList<dbDesObject *>({items[0], items[2], items[3], items[1]}));
        QCOMPARE(items[1]->optZorder, 4);
        QCOMPARE(items[3]->optZorder, 3);
        // Action 4 goes the other way and makes the item the first, with number 1.
        section->ChangeItemZorder(items.at(3), 4);
        QCOMPARE(section->clItems.at(0), items[3]);
        QCOMPARE(items[3]->optZorder, 1);
    }

    // ---- the palette ---------------------------------------------------------------------------------

    void palette()
    {
        // Without a section the palette still has one entry, so a caller need not handle an empty
        // list.
        QCOMPARE(ReportSectionRules::PaletteFor(nullptr, nullptr, nullptr).entries.size(), 1);
        dbTable catalog;
        catalog.localName = QStringLiteral("Contact");
        dbColumn shown, relation, system, hidden;
        int id = 0;
        // The four columns have the same name and differ only by ID and by the one property
        // changed below, so only the key can tell which of them got into the palette.
        for (dbColumn *c : {&shown, &relation, &system, &hidden}) {
            c->ID = ++id;
            c->colLocalName = QStringLiteral("Name");
            c->authAnyUser = 1;
        }
        relation.displayType = 3;
        system.columnType = 4;
        hidden.authAnyUser = 0;
        for (dbColumn *c : {&shown, &relation, &system, &hidden})
            catalog.dbColsByID.Add(c, QString::number(c->ID));
        dbPrintSection header;
        header.secType = rstPageHeader;
        ReportSectionRules::Palette p = ReportSectionRules::PaletteFor(&header, &catalog, nullptr);
        QCOMPARE(p.entries.size(), 13);
        QCOMPARE(p.entries.at(12).caption, QStringLiteral("Time"));
        QVERIFY(p.expanded.contains(QStringLiteral("1/0/0")));
        dbPrintSection data;
        data.secType = rstData;
        p = ReportSectionRules::PaletteFor(&data, &catalog, nullptr);
        // The data section has two entries more than the page header. The last key, "2/0/1", names
        // column 1, so the relation, the system column and the one without access are left out.
        QCOMPARE(p.entries.size(), 15);
        QCOMPARE(p.entries.last().key, QStringLiteral("2/0/1"));
        QCOMPARE(p.selected, QStringLiteral("2/0/0"));
        QVERIFY(!p.expanded.contains(QStringLiteral("1/0/0")));
        // A palette key holds kind, menu ID and column ID in that order. Kind 3 makes a sub-record
        // field, while "2/0/0" names no column and gives object type 0.
        const ReportSectionRules::PaletteKey key = ReportSectionRules::DecodePaletteKey(QStringLiteral("3/12/40"));
        QCOMPARE(key.kind, 3);
        QCOMPARE(key.menuID, 12);
        QCOMPARE(key.columnID, 40);
        QCOMPARE(key.objectType, int(dotSubRecordField));
        QCOMPARE(ReportSectionRules::DecodePaletteKey(QStringLiteral("2/0/0")).objectType, 0);
    }

    // ---- the preview's records -------------------------------------------------------------------------

    void previewSource_data()
    {
        QTest::addColumn<bool>("dialogOpen");
        QTest::addColumn<bool>("sameCatalog");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("sample");
        QTest::newRow("no print dialog") << false << true << 4 << 5 << true;
        QTest::newRow("another catalog") << true << false << 5 << 5 << true;
        // A request of kind 5 keeps its own record even with a row count of 0, while the list of
        // kind 4 in the last row falls back to sample data when it is empty.
        QTest::newRow("record window") << true << true << 5 << 0 << false;
        QTest::newRow("list with records") << true << true << 4 << 3 << false;
        QTest::newRow("empty list") << true << true << 4 << 0 << true;
    }
    void previewSource()
    {
        QFETCH(bool, dialogOpen);
        QFETCH(bool, sameCatalog);
        QFETCH(int, kind);
        QFETCH(int, rows);
        QFETCH(bool, sample);
        // Both tables are left at their defaults, so only their addresses tell them apart. With
        // another catalog the sample is used even though the request has 5 rows.
        dbTable source, other;
        auto request = std::make_shared<dataStore>();
        request->dtObjectType = kind;
        const ReportPreviewSource chosen = ReportPreviewSource::Choose(
            dialogOpen ? request : nullptr, sameCatalog ? &source : &other, &source,
            [rows](const dataStore &) { return rows; });
        QCOMPARE(chosen.sampleData, sample);
        if (sample) {
            // For sample data a separate request is made, so the print dialog's own one is not
            // changed by the preview.
            QVERIFY(chosen.request != request);
            QCOMPARE(chosen.request->dtScope, 16);
            // The request only points to the query, which the chosen source owns through
            // sampleQuery. The source must therefore live as long as its request is in use.
            QCOMPARE(chosen.request->dtQuery, chosen.sampleQuery.get());
        } else {
            // Real records use the very request that was passed in, shared and not copied.
            QCOMPARE(chosen.request, request);
        }
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included below, after the class.
QV_TEST_MAIN(tst_designers_reports_rules)
#include "tst_designers_reports_rules.moc"
