/*
 * Works out positions and sizes for the report designer's canvas from the numbers and sections it
 * is given, keeping nothing between calls. Lengths pass between centimetres and twips through a
 * scale that ScaleFactor derives from the canvas width, so a new width from CanvasSize or
 * RefitCanvas calls for a new scale. Guides stay in centimetres, while item rectangles are handled
 * in twips.
 */
#include "designers/reports/ReportCanvasRules.h"

#include "reports/dbPrintSection.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {
// The nearest whole number, halves to the even one.
double roundHalfEven(double value)
{
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and then put back. 2.5 gives 2 and 3.5 gives 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(mode);
    return rounded;
}
}

double ReportCanvasRules::ScaleFactor(bool hasSection, double canvasWidthTwips, double designWidthCm)
{
    if (!hasSection || designWidthCm <= 0)
        return 1;
    // A canvas of 14400 twips is 25.4 cm wide; for a design width of 12.7 cm the scale is 2.
    return canvasWidthTwips / twipsPerCm / designWidthCm;
}

int ReportCanvasRules::CMtoTWIPS(double centimetres, double scale)
{
    return int(roundHalfEven(centimetres * twipsPerCm * scale));
}

float ReportCanvasRules::TWIPStoCM(int twips, double scale)
{
    // A scale of 0 counts as 1 to avoid dividing by it. At scale 2, 1440 twips come back as 1.27
    // cm.
    if (scale == 0)
        scale = 1;
    return float(double(twips) / twipsPerCm / scale);
}

QSizeF ReportCanvasRules::CanvasSize(int zoomCode, double designWidth, double sectionHeight, double viewWidth,
                                     double viewHeight, int *appliedZoom)
{
    QSizeF size;
    if (zoomCode == zoomFit) {
        // The two ratios are compared as single-precision numbers.
        const float viewRatio = viewHeight > 0 ? float(viewWidth / viewHeight) : 0.0f;
        const float sectionRatio = sectionHeight > 0 ? float(designWidth / sectionHeight) : 0.0f;
        // A view of 20000 x 10000 has ratio 2; a square section has ratio 1, so height decides:
        // 9500 high and 9500 wide. The test on sectionHeight guards the division, and a section
        // without height is fitted by width.
        if (viewRatio >= sectionRatio && sectionHeight > 0) {
            size.setHeight(0.95 * viewHeight);
            size.setWidth(size.height() * designWidth / sectionHeight);
        } else {
            size.setWidth(0.95 * viewWidth);
            size.setHeight(designWidth > 0 ? size.width() * sectionHeight / designWidth : 0);
        }
    } else {
        // A code of 500 is applied as 400 and reported so through appliedZoom. At 50, a design
        // width of 2.54 cm gives 720 twips.
        zoomCode = std::clamp(zoomCode, 10, 400);
        size.setWidth(zoomCode / 100.0 * designWidth * twipsPerCm);
        size.setHeight(zoomCode / 100.0 * sectionHeight * twipsPerCm);
    }
    if (appliedZoom)
        *appliedZoom = zoomCode;
    return size;
}

ReportCanvasRules::Refit ReportCanvasRules::RefitCanvas(int zoomCode, double viewWidth, double viewHeight,
                                                        double canvasWidth, double canvasHeight)
{
    Refit refit;
    // Only codes from 0 up can keep their canvas; a negative one, such as zoomFit, is always
    // fitted again.
    if (zoomCode >= 0 && (0.95 * viewWidth <= canvasWidth || 0.95 * viewHeight <= canvasHeight))
        return refit;
    refit.fit = true;
    // The canvas's own proportions stand in for the section's. A 4000 x 4000 canvas in a 10000 x
    // 5000 view gets 1 x 5000 x 0.95 = 4750. Zero heights skip the divisions and go by width.
    if (viewHeight > 0 && canvasHeight > 0 && viewWidth / viewHeight >= canvasWidth / canvasHeight)
        refit.canvasWidth = canvasWidth / canvasHeight * viewHeight * 0.95;
    else
        refit.canvasWidth = 0.95 * viewWidth;
    return refit;
}

QRect ReportCanvasRules::KeepInside(const QRect &item, const QSize &canvas)
{
    int left = item.x();
    int top = item.y();
    const int w = item.width();
    const int h = item.height();
    // At width 100, an item at -60 has its centre at -10 and moves to 0, while one at -50 stays.
    // On a canvas 1000 wide, one at 960 has its centre at 1010 and moves to 900.
    if (left + w / 2.0 < 0)
        left = 0;
    if (left + w / 2.0 > canvas.width())
        left = canvas.width() - w;
    if (top + h / 2.0 < 0)
        top = 0;
    if (top + h / 2.0 > canvas.height())
        top = canvas.height() - h;
    return QRect(left, top, w, h);
}

QList<ReportCanvasRules::Guide> ReportCanvasRules::SectionGuides(const GuidePage &page, int secType,
                                                                 double sectionHeight, int columnCount,
                                                                 double pageColumnWidth)
{
    QList<Guide> guides;
    auto add = [&guides](double x, double y, double w, double h, int colour, int style) {
        guides.append(Guide{x, y, w, h, colour, style});
    };
    add(page.marginLeft, 0, 0, page.pageHeight, guideColour, 2);
    add(page.pageWidth - page.marginRight, 0, 0, page.pageHeight, guideColour, 2);
    if (secType == rstPageHeader)
        add(0, page.stripTop, page.pageWidth, 0, stripColour, 0);
    if (secType == rstPageFooter)
        add(0, sectionHeight - page.stripBottom, page.pageWidth, 0, stripColour, 0);
    // For types not listed the edge stays at -1, so the list still gets this line, placed 1 cm
    // above the section's top.
    double edge = -1;
    switch (secType) {
    case rstPageHeader: edge = page.marginTop; break;
    case rstReportHeader: edge = 0; break;
    case rstReportFooter: edge = sectionHeight - page.pixelHeightCm; break;
    case rstPageFooter: edge = sectionHeight - page.marginBottom; break;
    default: break;
    }
    add(0, edge, page.pageWidth, 0, guideColour, 2);
    add(page.stripLeft, 0, 0, sectionHeight, stripColour, 0);
    add(page.pageWidth - page.stripRight, 0, 0, sectionHeight, stripColour, 0);
    // Dividers stand between columns: three columns give two, and a count of 1 or less gives none.
    for (int i = 1; i < columnCount; ++i)
        add(page.marginLeft + i * pageColumnWidth, 0, 0, page.pageHeight, guideColour, 2);
    return guides;
}

QList<ReportCanvasRules::TreeRow> ReportCanvasRules::SectionTreeRows(const KeyedCollection<dbPrintSection *> &sections)
{
    // The list starts with the data folder alone, and later rows are placed around it. It is never
    // removed, so folder() finds it each time, even after inserts have moved it.
    QList<TreeRow> rows{TreeRow{}};
    auto folder = [&rows] {
        for (int i = 0; i < rows.size(); ++i) {
            if (!rows.at(i).section)
                return i;
        }
        return 0;
    };
    for (dbPrintSection *section : sections) {
        // A null section would look like the data folder, which is known by its null pointer.
        if (!section)
            continue;
        switch (section->secType) {
        case rstPageHeader: rows.insert(0, TreeRow{section, {}}); break;
        case rstReportHeader: rows.insert(folder(), TreeRow{section, {}}); break;
        case rstData:
        case rstSubRecords: rows[folder()].dataSections.append(section); break;
        // Going in directly after the folder keeps it ahead of a page footer added earlier:
        // folder, page footer becomes folder, report footer, page footer.
        case rstReportFooter: rows.insert(folder() + 1, TreeRow{section, {}}); break;
        case rstPageFooter: rows.append(TreeRow{section, {}}); break;
        default: break;
        }
    }
    return rows;
}

QString ReportCanvasRules::PositionText(double centimetres, const QLocale &locale)
{
    // Rounded before formatting so that ties go to the even digit: 0.125 becomes 12.5, then 12,
    // and is shown as 0.12.
    const double hundredths = roundHalfEven(centimetres * 100.0);
    return locale.toString(hundredths / 100.0, 'f', 2);
}
