/*
 * Shows the current report as a column of zoomed pages and prints it on request. The constructor
 * builds and connects the controls while bIsLoading holds the zoom and boundary handlers back; the
 * first show event queues firstActivation, which lays out the viewport, sets the zoom and makes
 * the first preview. A zoom choice or a refit after a resize takes the same two steps in the same
 * order: SetZoom turns a zoom code into a page size in twips and a scale in m_run, then
 * PrintRequestedData runs the report again. AddPreviewPage places a page by that size. Closing
 * goes through done, where unload saves the window's state once.
 */
#include "ui/printing/frmReportPreview.h"

#include "common/Trace.h"
#include "reports/PageMetrics.h"
#include "reports/PainterDrawTarget.h"
#include "reports/dbReportTemplate.h"
#include "ui/ListSelection.h"
#include "ui/TwipsConversion.h"
#include "ui/printing/PreviewPaper.h"
#include "ui/printing/PreviewPlacement.h"
#include "ui/ucScroller.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <cmath>

namespace {

enum {
    procFirstActivation = 24310,
    procPrintButton = 24311,
    procZoomChosen = 24312,
    procBoundaries = 24313,
    procResizeTimer = 24314,
    procUnload = 24315,
    procKeys = 24316
};

constexpr int statusHeight = 315;
constexpr int leastWidthTwips = 13500;
constexpr double twipsPerCm = 1440.0 / 2.54;
const QString boundariesPref = QStringLiteral("PrintShowBoundaries");

// Places a button of the top row.
void place(QPushButton *button, int left, int width)
{
    button->setGeometry(TwipsToPixels(left), TwipsToPixels(90), TwipsToPixels(width), TwipsToPixels(360));
}

} // namespace

// The base class is constructed before m_run, so its constructor may only bind the reference it is
// given, not use the run.
frmReportPreview::frmReportPreview(QWidget *owner)
    : ReportPreviewDialog(owner, m_run, QStringLiteral("frmReportPreview"), leastWidthTwips), m_run(this)
{
    // Loading.
    bIsLoading = true;
    place(cmdPrint, 60, 1155);
    place(cmdFirstPage, 1530, 1005);
    place(cmdPrevPage, 2655, 1005);
    place(cmdNextPage, 3795, 1005);
    place(cmdLastPage, 4920, 1005);
    place(cmdExit, 11820, 1155);
    cmdFirstPage->setToolTip(QStringLiteral("First Page (CTRL+Home)"));
    cmdPrevPage->setToolTip(QStringLiteral("Previous Page (CTRL+PgUp)"));
    cmdNextPage->setToolTip(QStringLiteral("Next Page (CTRL+PgDown)"));
    cmdLastPage->setToolTip(QStringLiteral("Last Page (CTRL+End)"));
    cmbScale = new QComboBox(this);
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    cmbScale->setToolTip(QStringLiteral("Zoom"));
    cmbScale->setGeometry(TwipsToPixels(6150), TwipsToPixels(105), TwipsToPixels(1425), TwipsToPixels(345));
    chcShowBoundaries = new QCheckBox(QStringLiteral("Show object boundaries"), this);
    chcShowBoundaries->setObjectName(QStringLiteral("chcShowBoundaries"));
    chcShowBoundaries->setGeometry(TwipsToPixels(7920), TwipsToPixels(150), TwipsToPixels(2415), TwipsToPixels(255));
    addPageStack();
    lblCurrentPage->move(TwipsToPixels(10470), TwipsToPixels(165));
    lblCurrentPage->adjustSize();

    SaveRestorePreviewPlacement(this, 37);
    // Only the stored text "1" ticks the box; unload writes the state back as 1 or 0.
    chcShowBoundaries->setChecked(currentUser().ReadUserPrefFromDB(boundariesPref, QStringLiteral("1")).trimmed()
                                  == QLatin1String("1"));
    const QList<std::pair<QString, int>> zooms = {
        {QStringLiteral("25%"), 25},   {QStringLiteral("50%"), 50},   {QStringLiteral("75%"), 75},
        {QStringLiteral("100%"), 100}, {QStringLiteral("150%"), 150}, {QStringLiteral("200%"), 200},
        {QStringLiteral("400%"), 400}, {QStringLiteral("Page Width"), -1}, {QStringLiteral("Whole Page"), -2}};
    for (const auto &[text, code] : zooms)
        cmbScale->addItem(text, code);
    // Selected before the signals are connected below, so filling the list does not start a
    // preview.
    SelectListItemsByKey(cmbScale, 100);

    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        TraceProcedure(procPrintButton);
        // The window closes after the run whatever its outcome, which is not looked at here.
        PrintRequestedData(otPrinter);
        accept();
    });
    connect(cmbScale, &QComboBox::currentIndexChanged, this, [this] { zoomChosen(); });
    connect(chcShowBoundaries, &QCheckBox::toggled, this, [this] {
        TraceProcedure(procBoundaries);
        if (bIsLoading)
            return;
        PrintRequestedData(otPreviewPages);
        RefreshPageLabel();
    });
    connect(timerResizeDelay, &QTimer::timeout, this, [this] { refitAfterResize(); });
    // The window sees every key before the focused control.
    qApp->installEventFilter(this);
    layoutControls();
}

frmReportPreview::~frmReportPreview()
{
    // The filter sits on the application object, which outlives the window, so it is taken off
    // before the window's parts go. The wheel hook exists only once firstActivation has run, hence
    // the test of bActivated.
    qApp->removeEventFilter(this);
    if (bActivated)
        HookScrollerWheel(uctScroller, this, false);
}

// ---- life cycle ---------------------------------------------------------------------------------

void frmReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs the first activation from the event loop, once the show event has been handled. Two
    // early show events can both queue a call; firstActivation tests bActivated again and lets
    // only the first one through.
    if (!bActivated)
        QTimer::singleShot(0, this, [this] { firstActivation(); });
}

void frmReportPreview::firstActivation()
{
    if (bActivated)
        return;
    TraceProcedure(procFirstActivation);
    bActivated = true;
    // The order matters: the viewport needs its size before pages are centred in it, and SetZoom
    // must set the page size before the run adds pages. bIsLoading falls last, so a resize during
    // these steps does not start the refit timer.
    layoutControls();
    uctScroller->InitScroller(150, 150, 150, 150, 9, 9, 300);
    HookScrollerWheel(uctScroller, this, true);
    SetZoom(93);
    PrintRequestedData(otPreviewPages);
    RefreshPageLabel();
    bIsLoading = false;
}

void frmReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
    if (!isVisible() || isMinimized())
        return;
    // Each resize restarts the wait, so dragging the window's edge leads to a refit when the
    // events pause, not to one for each step.
    if (!bIsLoading) {
        timerResizeDelay->stop();
        timerResizeDelay->start();
    }
}

// Works in twips at 15 per pixel, which is 1440 per inch at 96 pixels. A window 900 pixels wide
// gives w = 13500, so the viewport is 13100 wide and the exit button starts at 12085. The floor of
// 600 keeps the viewport's size positive in a very small window.
void frmReportPreview::layoutControls()
{
    const int w = width() * 15;
    const int h = height() * 15;
    uctScroller->setGeometry(TwipsToPixels(150), TwipsToPixels(600), TwipsToPixels(std::max(600, w - 400)),
                             TwipsToPixels(std::max(600, h - 1000 - statusHeight)));
    cmdExit->move(TwipsToPixels(w - 1155 - 260), TwipsToPixels(90));
    stsBar->setGeometry(0, height() - TwipsToPixels(statusHeight), width(), TwipsToPixels(statusHeight));
}

void frmReportPreview::done(int result)
{
    unload();
    QDialog::done(result);
}

// Runs ahead of QDialog::done, so the placement is saved before the dialog is hidden. The flag
// keeps a second call of done from saving again, and stopping the timer drops a refit that is
// still pending.
void frmReportPreview::unload()
{
    if (m_unloaded)
        return;
    TraceProcedure(procUnload);
    m_unloaded = true;
    timerResizeDelay->stop();
    SaveRestorePreviewPlacement(this, 38);
    currentUser().WriteUserPrefToDB(boundariesPref, chcShowBoundaries->isChecked() ? 1 : 0);
}

// ---- the run ------------------------------------------------------------------------------------

ReportDrawTarget *frmReportPreview::OpenPrinterTarget(bool forPrinting)
{
    return openPrinter(forPrinting, QStringLiteral("Quorvel - ") + currentReportTemplate().sTemplateName);
}

// A viewport 12000 twips wide and a page of 6045 give left = (12000 - 6075) / 2 = 2962. A page
// wider than the viewport starts at 150. The result is null when no paper could be added.
ReportDrawTarget *frmReportPreview::AddPreviewPage(int pageNo)
{
    // Pages are always centred in the viewport.
    const int left = std::max(150, (uctScroller->ClientWidth() - (pageWidthTwips + 30)) / 2);
    PreviewPaper *page = addPreviewPaper(pageNo, left);
    if (!page)
        return nullptr;
    page->setCursor(Qt::ArrowCursor);
    connect(page, &PreviewPaper::pointerMoved, this, [this] { uctScroller->setFocus(); });
    return page->target();
}

bool frmReportPreview::showBoundaries() const
{
    return chcShowBoundaries && chcShowBoundaries->isChecked();
}

// ---- zoom ---------------------------------------------------------------------------------------

void frmReportPreview::SetZoom(int code)
{
    const PageMetrics &m = pageMetrics();
    if (m.pageWidth <= 0 || m.pageHeight <= 0)
        return;
    const double ratio = double(m.pageWidth) / m.pageHeight;
    const double cw = uctScroller->ClientWidth();
    const double ch = uctScroller->ClientHeight();
    double w = 0;
    double h = 0;
    // The height sets the size when the viewport is wider in proportion than the page. A page of
    // 21 by 29.7 cm (ratio 0.707) in a viewport of 12000 by 9000 gets h = 8550 and w of about
    // 6045. Otherwise the next branch fits the width but keeps code -2, so a later resize decides
    // afresh. Testing ch first avoids a division by zero.
    if (code == -2 && ch > 0 && cw / ch >= ratio) {
        zoomCode = -2;
        h = 0.95 * ch;
        w = h * ratio;
    } else if (code == -2 || code == -1) {
        zoomCode = code;
        w = 0.95 * cw;
        h = w / ratio;
    } else {
        // The percentage is held to 10 to 400 and applied to the page size in centimetres: 100
        // with a width of 21 cm gives 11906 twips.
        zoomCode = std::clamp(code, 10, 400);
        w = zoomCode / 100.0 * m.pageWidth * twipsPerCm;
        h = zoomCode / 100.0 * m.pageHeight * twipsPerCm;
    }
    pageWidthTwips = int(std::lround(w));
    pageHeightTwips = int(std::lround(h));
    // The scale comes from the rounded width, so it matches the page as placed. A width of 0
    // leaves the former scale standing.
    if (pageWidthTwips > 0)
        m_run.previewScale = pageWidthTwips / twipsPerCm / m.pageWidth;
}

void frmReportPreview::zoomChosen()
{
    TraceProcedure(procZoomChosen);
    if (bIsLoading)
        return;
    SetZoom(cmbScale->currentData().toInt());
    PrintRequestedData(otPreviewPages);
    RefreshPageLabel();
}

void frmReportPreview::refitAfterResize()
{
    TraceProcedure(procResizeTimer);
    timerResizeDelay->stop();
    // Only the negative codes depend on the viewport's size; at a fixed percentage the pages stay
    // as they are.
    if (zoomCode >= 0)
        return;
    const double before = m_run.previewScale;
    SetZoom(zoomCode);
    // The same rounded page width gives exactly the same scale, so a plain comparison is enough to
    // skip a needless run.
    if (m_run.previewScale != before) {
        PrintRequestedData(otPreviewPages);
        RefreshPageLabel();
    }
}

// ---- keys ---------------------------------------------------------------------------------------

bool frmReportPreview::previewKeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    TraceProcedure(procKeys);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    QPushButton *acting = nullptr;
    int command = 0;
    // Home and End act with or without Ctrl, while Page Up and Page Down need it and otherwise
    // pass on. The commands 1 to 4 stand for first, previous, next and last page.
    if (key == Qt::Key_Home) {
        acting = cmdFirstPage;
        command = 1;
    } else if (key == Qt::Key_PageUp && ctrl) {
        acting = cmdPrevPage;
        command = 2;
    } else if (key == Qt::Key_PageDown && ctrl) {
        acting = cmdNextPage;
        command = 3;
    } else if (key == Qt::Key_End) {
        acting = cmdLastPage;
        command = 4;
    }
    // The button's state decides for its key too: while the button is disabled, the key goes on to
    // the focused control.
    if (!acting || !acting->isEnabled())
        return false;
    GoToPage(command);
    return true;
}

bool frmReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is called for the whole application, so the test of window() limits it to this
    // window's own widgets. An open drop-down list is a window of its own and keeps its keys.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        return previewKeyPress(key->key(), key->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

// Each call of the maker builds a new window and hands its ownership to the caller.
void InstallCustomReportWindow()
{
    setCustomReportWindowMaker([](QWidget *owner) { return std::make_unique<frmReportPreview>(owner); });
}
