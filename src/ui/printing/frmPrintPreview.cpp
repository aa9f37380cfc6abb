/*
 * Shows a report as a scrollable stack of page pictures, lets clicks change the zoom, and prints
 * the same report on request. A click on a page, or beside the pages, ends in PageClicked, which
 * picks the next zoomState; ZoomPreview turns that state into a scale, sets the page size and left
 * edge, and then has the run draw the pages again. Positions and sizes are held in twips, with 15
 * to the pixel, while page metrics are in centimetres. The scroller must be initialised before the
 * first zoom, so drawing waits for firstActivation, and isLoading holds back resize redraws until
 * then.
 */
#include "ui/printing/frmPrintPreview.h"

#include "common/Trace.h"
#include "reports/PageMetrics.h"
#include "reports/PainterDrawTarget.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbTable.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/printing/PreviewPaper.h"
#include "ui/printing/PreviewRules.h"
#include "ui/ucScroller.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <cmath>

namespace {

enum { procZoomPreview = 24301, procFirstActivation = 24302, procPrintButton = 24303 };

constexpr int buttonWidth = 1155;
constexpr int statusHeight = 315;
constexpr double cmPerTwip = 2.54 / 1440.0;
constexpr int leastWidthTwips = 12000;

// The point size a font really takes on the screen.
double takenSize(QFont font, double size)
{
    // Qt accepts only point sizes above zero, hence the floor of 1.
    font.setPointSizeF(std::max(size, 1.0));
    return QFontInfo(font).pointSizeF();
}

} // namespace

// The base constructor runs before m_run is constructed, so it may bind to m_run but must not use
// it.
frmPrintPreview::frmPrintPreview(QWidget *owner)
    : ReportPreviewDialog(owner, m_run, QStringLiteral("frmPrintPreview"), leastWidthTwips), m_run(this)
{
    // Loading.
    isLoading = true;
    resize(TwipsToPixels(13500), TwipsToPixels(9000));
    addPageStack();

    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        TraceProcedure(procPrintButton);
        PrintRequestedData(otPrinter);
        accept();
    });
    // Zero coordinates mean there is no clicked point: the zoom state stays, the scale is
    // recomputed for the new window size and the scroll correction is skipped.
    connect(timerResizeDelay, &QTimer::timeout, this, [this] { ZoomPreview(1, 0, 0); });
    connect(uctScroller, &ucScroller::MouseClick, this, [this](int b, double, double) { viewportClicked(b); });
    connect(uctScroller, &ucScroller::MouseMove, this, [this](int, int, double, double) { giveViewportFocus(); });
    layoutControls();
}

frmPrintPreview::~frmPrintPreview()
{
    // The wheel hook is set in firstActivation, so a dialog that was never activated has nothing
    // to undo.
    if (m_activated)
        HookScrollerWheel(uctScroller, this, false);
}

// ---- life cycle ---------------------------------------------------------------------------------

void frmPrintPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        // The window opens centred on the screen.
        FitFormToScreen(this);
        // Queued to the event loop, so the first drawing happens after this show event has been
        // handled.
        QTimer::singleShot(0, this, [this] { firstActivation(); });
    }
}

void frmPrintPreview::firstActivation()
{
    // A second show before the queued call runs would queue another one, because m_activated is
    // still false then.
    if (m_activated)
        return;
    TraceProcedure(procFirstActivation);
    m_activated = true;
    layoutControls();
    uctScroller->InitScroller(150, 150, 150, 150, 9, 9);
    HookScrollerWheel(uctScroller, this, true);
    zoomState = 1;
    ZoomPreview(1, 0, 0);
    RefreshPageLabel();
    isLoading = false;
}

void frmPrintPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
    if (!isVisible() || isMinimized())
        return;
    // Controls move at once, but the pages wait: each start() restarts the delay while the user is
    // still dragging.
    if (!isLoading)
        timerResizeDelay->start();
}

void frmPrintPreview::layoutControls()
{
    const int w = width() * 15;
    const int h = height() * 15;
    cmdPrint->move(TwipsToPixels(90), TwipsToPixels(90));
    // The height leaves out the 600 twips above, the status bar and a 120 gap: a 9000-twip window
    // gives 7965. The floor of 600 keeps the size positive in a tiny window.
    uctScroller->setGeometry(TwipsToPixels(150), TwipsToPixels(600), TwipsToPixels(std::max(600, w - 300)),
                             TwipsToPixels(std::max(600, h - 600 - statusHeight - 120)));
    CenterButtonRow(w, 90, {cmdFirstPage, cmdPrevPage, cmdNextPage, cmdLastPage});
    lblCurrentPage->adjustSize();
    lblCurrentPage->move(cmdLastPage->geometry().right() + 1 + TwipsToPixels(240),
                         TwipsToPixels(90) + (cmdLastPage->height() - lblCurrentPage->height()) / 2);
    cmdExit->move(TwipsToPixels(w - buttonWidth - 260), TwipsToPixels(90));
    stsBar->setGeometry(0, height() - TwipsToPixels(statusHeight), width(), TwipsToPixels(statusHeight));
}

// ---- the run ------------------------------------------------------------------------------------

ReportDrawTarget *frmPrintPreview::OpenPrinterTarget(bool forPrinting)
{
    dbTable *table = m_run.GetRequestTable();
    return openPrinter(forPrinting, QStringLiteral("Quorvel - ") + (table ? table->localTitleName : QString()));
}

ReportDrawTarget *frmPrintPreview::AddPreviewPage(int pageNo)
{
    PreviewPaper *page = addPreviewPaper(pageNo, pageLeft);
    if (!page)
        return nullptr;
    connect(page, &PreviewPaper::released, this, &frmPrintPreview::pageReleased);
    connect(page, &PreviewPaper::pointerMoved, this, [this] { giveViewportFocus(); });
    return page->target();
}

// ---- zoom ---------------------------------------------------------------------------------------

void frmPrintPreview::ZoomPreview(int pageIndex, double x, double y)
{
    TraceProcedure(procZoomPreview);
    const dbReportTemplate &t = currentReportTemplate();
    const double pageWidth = pageMetrics().pageWidth;
    const double pageHeight = pageMetrics().pageHeight;
    if (pageWidth <= 0 || pageHeight <= 0 || t.prefFontSize <= 0)
        return;
    QFont templateFont(t.prefFontName);
    const double fontSize = t.prefFontSize;
    const double s0 = m_run.previewScale > 0 ? m_run.previewScale : 1;

    // State 0 fits a whole page, less 150 twips of pad above and below. With 8100 twips of height
    // and a 29.7 cm page, the scale is about 0.463.
    const double wholeScale = (uctScroller->ClientHeight() - 300) * cmPerTwip / pageHeight;
    const double fH = fontSize * wholeScale;
    // The page's border (30 twips) is kept inside the 150-twip pads too, so that a page at the
    // page width needs no horizontal scrolling.
    const double widthScale = (uctScroller->ClientWidth() - 330) * cmPerTwip / pageWidth;
    double fW = fontSize * widthScale;
    // The largest size in steps of 0.25 that the font takes without exceeding the exact size;
    // never below the smallest size it takes (1 point at the least).
    while (fW > 1 && takenSize(templateFont, fW) > fontSize * widthScale + 1e-6)
        fW -= 0.25;
    // State 0 uses the exact fit; the other states, page width and about twice that, follow a size
    // the font really takes.
    double scale = widthScale;
    if (zoomState == 0)
        scale = fH / fontSize;
    else if (zoomState == 1)
        scale = takenSize(templateFont, fW) / fontSize;
    else
        scale = takenSize(templateFont, 2 * fW) / fontSize;
    // A view no taller than the pads gives a zero or negative scale in state 0; the previous scale
    // is then kept.
    if (scale <= 0)
        return;
    m_run.previewScale = scale;

    pageHeightTwips = int(std::lround(pageHeight * scale / cmPerTwip));
    // Derived from the rounded height to keep the proportions: 21 x 29.7 cm at 0.5 gives 8419 high
    // and 5953 wide.
    pageWidthTwips = int(std::lround(pageWidth / pageHeight * pageHeightTwips));
    // A page narrower than the view is centred. Otherwise the left edge shifts so the clicked
    // point stays put: at double scale with x 3000, an edge at 150 moves to -2850, and the point
    // remains at 3150.
    if (x < 0 || y < 0 || pageWidthTwips < uctScroller->ClientWidth())
        pageLeft = int(std::lround(uctScroller->ClientWidth() / 2.0 - pageWidthTwips / 2.0));
    else
        pageLeft = int(std::lround(pageLeft - (scale / s0 - 1) * x));
    double t0 = 0;
    // Must be read before the pages are drawn again, as the correction below needs the clicked
    // page's old top.
    if (PreviewPaper *page = pageAt(pageIndex))
        t0 = std::round(ucScroller::logicalTop(page));

    PrintRequestedData(otPreviewPages);

    if (x > 0 && y > 0) {
        // Finds the top of page 1 that keeps the clicked point at its height. For page 2 at 600,
        // new height 8000, double scale and y 1000, it is -8550; page 2 then starts at -400 and
        // the point stays at 1600. The sideways shift is already in pageLeft.
        int vertical = int(std::lround(t0 - (pageIndex - 1) * (pageHeightTwips + 150.0) - (scale / s0 - 1) * y));
        int horizontal = 0;
        uctScroller->UpdateObjectLocations(vertical, horizontal);
    }
    RefreshPageLabel();
}

void frmPrintPreview::pageReleased(PreviewPaper *page, int button, double x, double y)
{
    // Page numbers start at 1, so a page missing from the list (-1) becomes 0 and is ignored.
    const int index = int(picPapers.indexOf(page)) + 1;
    if (index <= 0)
        return;
    lastMouseButton = button;
    zoomPointX = x;
    zoomPointY = y;
    PageClicked(index);
}

void frmPrintPreview::PageClicked(int pageIndex)
{
    bool zoom = false;
    // The state is stored even when no zoom is requested; only the flag decides whether the pages
    // are redrawn.
    zoomState = PreviewRules::NextZoomState(zoomState, lastMouseButton, &zoom);
    if (zoom)
        ZoomPreview(pageIndex, zoomPointX, zoomPointY);
}

void frmPrintPreview::viewportClicked(int button)
{
    const int current = GetCurrentPage();
    PreviewPaper *page = pageAt(current);
    if (!page)
        return;
    lastMouseButton = button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : 4;
    // A click beside the pages zooms around the middle of the current page, converted from pixels
    // to twips.
    zoomPointX = page->width() * 15 / 2.0;
    zoomPointY = page->height() * 15 / 2.0;
    PageClicked(current);
}

void frmPrintPreview::giveViewportFocus()
{
    // Without this test, moving the pointer over a preview in the background would shift the
    // focus.
    if (IsFormInForeground(this))
        uctScroller->setFocus();
}
