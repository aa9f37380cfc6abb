/*
 * Ties a painter target to the current printer's page metrics, which must be up to date before
 * construction because offsets and margins are read from them once.
 */
#include "ui/printing/PrinterDrawTarget.h"

#include "reports/PageMetrics.h"
#include "ui/printing/PrinterServices.h"

#include <QPrinter>

PrinterDrawTarget::PrinterDrawTarget(QPrinter &printer, bool forPrinting, const QString &documentName)
    : PainterDrawTarget(&printer, printer.resolution() / 2.54, true, pageMetrics().printerOffsetX,
                        pageMetrics().printerOffsetY),
      m_printer(printer)
{
    const PageMetrics &metrics = pageMetrics();
    printer.setFullPage(false);
    // The metrics are in centimetres and the margins in millimetres, so an offset of 0.5 becomes
    // 5.
    printer.setPageMargins(QMarginsF(metrics.printerOffsetX * 10.0, metrics.printerOffsetY * 10.0,
                                     metrics.unprintableRight * 10.0, metrics.unprintableBottom * 10.0),
                           QPageLayout::Millimeter);
    if (forPrinting)
        outputFile = BeginPrinterDocument(documentName);
}

void PrinterDrawTarget::abortDevice()
{
    if (!CurrentPrinterIsPdf())
        m_printer.abort();
}
