#include "ui/printing/frmPrintPreview.h"

#include "common/Trace.h"
#include "reports/PageMetrics.h"
#include "reports/dbReportTemplate.h"
#include "schema/dbTable.h"
#include "system/ShellServices.h"
#include "ui/ImageStore.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/printing/PreviewPaper.h"
#include "ui/printing/PreviewRules.h"
#include "ui/printing/PrinterDrawTarget.h"
#include "ui/printing/PrinterServices.h"
#include "ui/ucScroller.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <cmath>

namespace {

enum { procZoomPreview = 24301, procFirstActivation = 24302, procPrintButton = 24303 };

constexpr int buttonWidth = 1155;
constexpr int buttonHeight = 360;
constexpr int statusHeight = 315;
constexpr double cmPerTwip = 2.54 / 1440.0;
constexpr int leastWidthTwips = 12000;
constexpr int leastHeightTwips = 4500;

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &picture)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->resize(TwipsToPixels(buttonWidth), TwipsToPixels(buttonHeight));
    if (imgIconStore16px().contains(picture))
        b->setIcon(QIcon(imgIconStore16px().image(picture)));
    return b;
}

// The point size a font really takes on the screen.
double takenSize(QFont font, double size)
{
    font.setPointSizeF(std::max(size, 1.0));
    return QFontInfo(font).pointSizeF();
}

} // namespace

frmPrintPreview::frmPrintPreview(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_run(this)
{
    // Loading.
    isLoading = true;
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    if (QWidget *main = owner ? owner->window() : nullptr)
        setWindowIcon(main->windowIcon());
    setMinimumSize(TwipsToPixels(leastWidthTwips), TwipsToPixels(leastHeightTwips));
    resize(TwipsToPixels(13500), TwipsToPixels(9000));

    cmdPrint = button(this, "cmdPrint", QStringLiteral("P&rint !"), QStringLiteral("print"));
    cmdFirstPage = button(this, "cmdFirstPage", QStringLiteral("&First"), QStringLiteral("leftarrow"));
    cmdPrevPage = button(this, "cmdPrevPage", QStringLiteral("&Prev"), QStringLiteral("leftarrow"));
    cmdNextPage = button(this, "cmdNextPage", QStringLiteral("&Next"), QStringLiteral("rightarrow"));
    cmdLastPage = button(this, "cmdLastPage", QStringLiteral("&Last"), QStringLiteral("rightarrow"));
    cmdExit = button(this, "cmdExit", QStringLiteral("&Exit"), QStringLiteral("exit"));
    lblCurrentPage = new QLabel(QStringLiteral("Page: 1"), this);
    lblCurrentPage->setObjectName(QStringLiteral("lblCurrentPage"));
    uctScroller = new ucScroller(this);
    uctScroller->setObjectName(QStringLiteral("uctScroller"));
    uctScroller->setFocusPolicy(Qt::StrongFocus);
    stsBar = new QStatusBar(this);
    stsBar->setObjectName(QStringLiteral("stsBar"));
    stsBar->setSizeGripEnabled(false);
    stsPanel = new QLabel(stsBar);
    stsPanel->setObjectName(QStringLiteral("stsPanel1"));
    stsBar->addWidget(stsPanel, 1);
    timerResizeDelay = new QTimer(this);
    timerResizeDelay->setObjectName(QStringLiteral("timerResizeDelay"));
    timerResizeDelay->setSingleShot(true);
    timerResizeDelay->setInterval(500);
    m_run.cRetPrintResult = -2;

    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        TraceProcedure(procPrintButton);
        PrintRequestedData(otPrinter);
        accept();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdFirstPage, &QPushButton::clicked, this, [this] { GoToPage(1); });
    connect(cmdPrevPage, &QPushButton::clicked, this, [this] { GoToPage(2); });
    connect(cmdNextPage, &QPushButton::clicked, this, [this] { GoToPage(3); });
    connect(cmdLastPage, &QPushButton::clicked, this, [this] { GoToPage(4); });
    connect(timerResizeDelay, &QTimer::timeout, this, [this] { ZoomPreview(1, 0, 0); });
    connect(uctScroller, &ucScroller::VScroll, this, [this](int) { RefreshPageLabel(); });
    connect(uctScroller, &ucScroller::MouseClick, this, [this](int b, double, double) { viewportClicked(b); });
    connect(uctScroller, &ucScroller::MouseMove, this, [this](int, int, double, double) { giveViewportFocus(); });
    layoutControls();
}

frmPrintPreview::~frmPrintPreview()
{
    if (m_activated)
        HookScrollerWheel(uctScroller, this, false);
    setBusyPointer(false);
}

// ---- life cycle ---------------------------------------------------------------------------------

void frmPrintPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        // The window opens centred on the screen.
        FitFormToScreen(this);
        QTimer::singleShot(0, this, [this] { firstActivation(); });
    }
}

void frmPrintPreview::firstActivation()
{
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
    if (!isLoading)
        timerResizeDelay->start();
}

void frmPrintPreview::layoutControls()
{
    const int w = width() * 15;
    const int h = height() * 15;
    cmdPrint->move(TwipsToPixels(90), TwipsToPixels(90));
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

void frmPrintPreview::PrintRequestedData(int target)
{
    if (target == otPreviewPages)
        ++m_renderCount;
    m_run.PrintRequestedData(target);
    for (PreviewPaper *page : std::as_const(picPapers))
        page->finishDrawing();
}

void frmPrintPreview::ProgressPrintRequestedData(ProgressReporter &progress)
{
    m_run.ProgressPrintRequestedData(progress);
}

ReportDrawTarget *frmPrintPreview::OpenPrinterTarget(bool forPrinting)
{
    m_printer.reset();
    dbTable *table = m_run.GetRequestTable();
    const QString name = QStringLiteral("Quorvel - ") + (table ? table->localTitleName : QString());
    m_printer = std::make_unique<PrinterDrawTarget>(CurrentPrinterDevice(), forPrinting, name);
    return m_printer.get();
}

ReportDrawTarget *frmPrintPreview::AddPreviewPage(int pageNo)
{
    if (!picPapers.isEmpty())
        picPapers.last()->finishDrawing();
    const int outerWidth = TwipsToPixels(pageWidthTwips + 30);
    const int outerHeight = TwipsToPixels(pageHeightTwips + 30);
    if (outerWidth <= 2 || outerHeight <= 2)
        return nullptr;
    double top = 150;
    if (pageNo > 1 && !picPapers.isEmpty()) {
        PreviewPaper *previous = picPapers.last();
        top = ucScroller::logicalTop(previous) + previous->height() * 15 + 150;
    }
    auto *page = new PreviewPaper(uctScroller, outerWidth, outerHeight, pageMetrics().pageWidth);
    page->setProperty("Tag", QString::number(top, 'g', 12));
    page->setProperty("qvLeftTwips", pageLeft);
    page->move(TwipsToPixels(pageLeft), TwipsToPixels(top));
    connect(page, &PreviewPaper::released, this, &frmPrintPreview::pageReleased);
    connect(page, &PreviewPaper::pointerMoved, this, [this] { giveViewportFocus(); });
    page->show();
    picPapers << page;
    return page->target();
}

void frmPrintPreview::UnloadPreviewPages()
{
    qDeleteAll(picPapers);
    picPapers.clear();
}

void frmPrintPreview::UpdateObjectLocations()
{
    uctScroller->UpdateObjectLocations();
}

void frmPrintPreview::setStatusText(const QString &text)
{
    stsPanel->setText(text);
}

void frmPrintPreview::setBusyPointer(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmPrintPreview::printerRunCompleted()
{
    m_lastWrittenFile = m_printer ? m_printer->writtenFile() : QString();
    if (!m_lastWrittenFile.isEmpty() && QFileInfo(m_lastWrittenFile).isFile())
        OpenDocument(this, m_lastWrittenFile, QString(), 0, 0);
}

// ---- pages, navigation, zoom --------------------------------------------------------------------

PreviewPaper *frmPrintPreview::pageAt(int pageNo) const
{
    return pageNo >= 1 && pageNo <= picPapers.size() ? picPapers.at(pageNo - 1) : nullptr;
}

int frmPrintPreview::GetCurrentPage() const
{
    QList<PreviewRules::PageBox> boxes;
    for (const PreviewPaper *page : picPapers)
        boxes << PreviewRules::PageBox{ucScroller::logicalTop(page), page->height() * 15.0};
    return PreviewRules::CurrentPage(boxes, uctScroller->height() * 15.0);
}

void frmPrintPreview::RefreshPageLabel()
{
    lblCurrentPage->setText(QStringLiteral("Page: ") + QString::number(GetCurrentPage()));
    lblCurrentPage->adjustSize();
}

void frmPrintPreview::GoToPage(int command)
{
    const int target = PreviewRules::NavigationTarget(command, GetCurrentPage(), pageCount());
    if (PreviewPaper *page = pageAt(target)) {
        int vertical = int(std::lround(150 - ucScroller::logicalTop(page)));
        int horizontal = 0;
        uctScroller->UpdateObjectLocations(vertical, horizontal);
    }
    RefreshPageLabel();
}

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
    double scale = widthScale;
    if (zoomState == 0)
        scale = fH / fontSize;
    else if (zoomState == 1)
        scale = takenSize(templateFont, fW) / fontSize;
    else
        scale = takenSize(templateFont, 2 * fW) / fontSize;
    if (scale <= 0)
        return;
    m_run.previewScale = scale;

    pageHeightTwips = int(std::lround(pageHeight * scale / cmPerTwip));
    pageWidthTwips = int(std::lround(pageWidth / pageHeight * pageHeightTwips));
    if (x < 0 || y < 0 || pageWidthTwips < uctScroller->ClientWidth())
        pageLeft = int(std::lround(uctScroller->ClientWidth() / 2.0 - pageWidthTwips / 2.0));
    else
        pageLeft = int(std::lround(pageLeft - (scale / s0 - 1) * x));
    double t0 = 0;
    if (PreviewPaper *page = pageAt(pageIndex))
        t0 = std::round(ucScroller::logicalTop(page));

    PrintRequestedData(otPreviewPages);

    if (x > 0 && y > 0) {
        int vertical = int(std::lround(t0 - (pageIndex - 1) * (pageHeightTwips + 150.0) - (scale / s0 - 1) * y));
        int horizontal = 0;
        uctScroller->UpdateObjectLocations(vertical, horizontal);
    }
    RefreshPageLabel();
}

void frmPrintPreview::pageReleased(PreviewPaper *page, int button, double x, double y)
{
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
    zoomPointX = page->width() * 15 / 2.0;
    zoomPointY = page->height() * 15 / 2.0;
    PageClicked(current);
}

void frmPrintPreview::giveViewportFocus()
{
    if (IsFormInForeground(this))
        uctScroller->setFocus();
}
