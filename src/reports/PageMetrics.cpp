/*
 * Turns a Qt page layout and a template's paper settings into page size, printable size and
 * unprintable strips in a chosen unit. GetPrinterMetrics fills the object it is given, and
 * pageMetrics() hands out the one shared instance, which has to be filled before its sizes mean
 * anything. Every conversion goes through PointsToScaleUnit. Independently of this, a replaceable
 * hook supplies the description of the current printer.
 */
#include "reports/PageMetrics.h"

#include "common/Trace.h"
#include "reports/dbReportTemplate.h"

#include <QPageLayout>
#include <QRectF>

#include <utility>

namespace {

enum { procGetPrinterMetrics = 23140 };

std::function<PrinterDescription()> &descriptionHook()
{
    static std::function<PrinterDescription()> hook;
    return hook;
}

} // namespace

PageMetrics &pageMetrics()
{
    static PageMetrics metrics;
    return metrics;
}

// Goes through inches, so 144 points give 2 inches, or 5.08 in unit 7. The resolution matters only
// for unit 3, and an unknown unit is treated as twips.
double PointsToScaleUnit(double points, int scaleUnit, double dotsPerInch)
{
    const double inches = points / 72.0;
    switch (scaleUnit) {
    case 2:
        return points;
    case 3:
        return inches * dotsPerInch;
    case 5:
        return inches;
    case 6:
        return inches * 25.4;
    case 7:
        return inches * 2.54;
    default:
        return inches * 1440.0;   // twips
    }
}

void GetPrinterMetrics(PageMetrics &metrics, const QPageLayout &layout, int scaleUnit, double dotsPerInch,
                       const dbReportTemplate &reportTemplate)
{
    TraceProcedure(procGetPrinterMetrics);
    // Returning before the first assignment leaves the metrics with their previous values.
    if (!layout.isValid()) {
        TraceProcedure(-procGetPrinterMetrics, 482, __LINE__, QStringLiteral("The printer has no valid page."));
        return;
    }
    // Millimetres: the standard sizes are exact in them (in points Qt rounds them to whole points).
    const auto unit = [&](double millimetres) {
        return float(PointsToScaleUnit(millimetres * 72.0 / 25.4, scaleUnit, dotsPerInch));
    };
    metrics.scaleUnit = scaleUnit;
    // 72 points are one inch, so this is the number of units per inch. At 600 dots per inch in
    // centimetres, 600 / 2.54 gives about 236 pixels per unit.
    const double unitsPerInch = PointsToScaleUnit(72.0, scaleUnit, dotsPerInch);
    const double pixelsPerUnit = unitsPerInch > 0 ? dotsPerInch / unitsPerInch : 0;
    metrics.pixelsPerUnitX = pixelsPerUnit;
    metrics.pixelsPerUnitY = pixelsPerUnit;

    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    QPageLayout atMinimum = layout;
    // In full-page mode paintRect ignores the margins, so standard mode is needed to obtain the
    // printable area. The changes are made on a copy, leaving the caller's layout as it was.
    atMinimum.setMode(QPageLayout::StandardMode);
    atMinimum.setMargins(atMinimum.minimumMargins());
    const QRectF printable = atMinimum.paintRect(QPageLayout::Millimeter);
    metrics.printerOffsetX = unit(printable.left() - full.left());
    metrics.printerOffsetY = unit(printable.top() - full.top());

    if (reportTemplate.lPaperCode == customPaperCode) {
        float width = reportTemplate.prefCustomPageWidth;
        float height = reportTemplate.prefCustomPageHeight;
        // Only the custom size needs swapping, as fullRect already takes the layout's orientation
        // into account.
        if (reportTemplate.lPaperOrientation == 2)
            std::swap(width, height);
        // The template holds centimetres.
        const double toUnit = PointsToScaleUnit(72.0 / 2.54, scaleUnit, dotsPerInch);
        metrics.pageWidth = float(width * toUnit);
        metrics.pageHeight = float(height * toUnit);
        metrics.printableWidth = metrics.pageWidth;
        metrics.printableHeight = metrics.pageHeight;
        metrics.unprintableRight = metrics.printerOffsetX;
        metrics.unprintableBottom = metrics.printerOffsetY;
    } else {
        metrics.pageWidth = unit(full.width());
        metrics.pageHeight = unit(full.height());
        metrics.printableWidth = unit(printable.width());
        metrics.printableHeight = unit(printable.height());
        // The right strip is what remains: a page 21 wide with an offset of 0.5 and 19.9 printable
        // leaves 0.6.
        metrics.unprintableRight = metrics.pageWidth - metrics.printerOffsetX - metrics.printableWidth;
        metrics.unprintableBottom = metrics.pageHeight - metrics.printerOffsetY - metrics.printableHeight;
    }
    metrics.widthToHeight = metrics.pageHeight > 0 ? metrics.pageWidth / metrics.pageHeight : 0;
}

void setCurrentPrinterDescriptionHook(std::function<PrinterDescription()> hook)
{
    descriptionHook() = std::move(hook);
}

PrinterDescription currentPrinterDescription()
{
    // Without a hook the result is a default-constructed description.
    return descriptionHook() ? descriptionHook()() : PrinterDescription();
}
