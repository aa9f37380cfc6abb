#pragma once

#include <QList>
#include <QString>

#include <functional>

class QPageLayout;
class dbReportTemplate;

// Paper codes as the printer settings store them: the Windows paper codes (9 A4, 1 Letter,
// 5 Legal, ...); a size that has none gets 1000 + its QPageSize::PageSizeId. 256 is the
// template's "Custom Size", which is never given to a printer.
enum { customPaperCode = 256, pageSizeIdPaperBase = 1000 };

// One paper a printer offers: its name and paper code.
struct PaperEntry {
    QString name;
    int code = 0;
};

// The page of the current printer, paper and orientation in one scale unit (7 cm, 6 mm,
// 5 inches, 2 points, 1 twips, 3 pixels): what the report dialogs, the report layout and the
// renderers measure against. The left and top unprintable strips are the printer's offsets,
// which drawing on the printer subtracts; the right and bottom strips are what is left of the
// page beside the printable area.
struct PageMetrics {
    int scaleUnit = 7;
    double pixelsPerUnitX = 0;   // device pixels per unit across and down
    double pixelsPerUnitY = 0;
    float pageWidth = 0;
    float pageHeight = 0;
    float printableWidth = 0;
    float printableHeight = 0;
    float printerOffsetX = 0;     // the unprintable left strip
    float printerOffsetY = 0;     // the unprintable top strip
    float unprintableRight = 0;
    float unprintableBottom = 0;
    float widthToHeight = 0;      // page width / page height; 0 for an empty page
    QList<PaperEntry> paperList;  // the printer's papers (GetPrinterPaperNames)
};

// The shared record: the print dialog fills it before every run, the template dialogs whenever
// the printer, paper or orientation changes.
PageMetrics &pageMetrics();

// Fills the metrics in the unit from a page layout (the printer's, with its minimum margins
// as the unprintable strips) at the device's resolution: page = the full rectangle, printable
// = the paint rectangle at the minimum margins, left and top strips = the offsets, right and
// bottom by difference. With the template's paper code 256 the page is the template's custom
// size (swapped in landscape), printable = the page, right and bottom strips = left and top.
// The paper list is left as it is.
void GetPrinterMetrics(PageMetrics &metrics, const QPageLayout &layout, int scaleUnit, double dotsPerInch,
                       const dbReportTemplate &reportTemplate);

// A length in points in the scale unit (pixels at the resolution given).
double PointsToScaleUnit(double points, int scaleUnit, double dotsPerInch);

// What core code knows of the current printer; the printing services of the windowed program
// install where it comes from. Without them: no device name, paper code 0.
struct PrinterDescription {
    QString deviceName;
    int paperCode = 0;
};
void setCurrentPrinterDescriptionHook(std::function<PrinterDescription()> hook);
PrinterDescription currentPrinterDescription();
