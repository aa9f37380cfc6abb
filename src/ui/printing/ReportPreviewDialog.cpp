/*
 * Provides the shared body of the preview windows: it forwards print requests to the report run
 * and, as the run's host, supplies the printer target, preview pages, status text and busy pointer
 * the run needs. A derived window constructs it, adds its own controls and then calls
 * addPageStack(), which must happen before paging, status or scrolling is used, since those
 * widgets are null until then. Pages are stacked downwards in picPapers, whose order gives the
 * page numbers. Paging measures where the pages now stand in the viewport, asks PreviewRules for a
 * target and scrolls there.
 */
#include "ui/printing/ReportPreviewDialog.h"

#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "reports/PageMetrics.h"
#include "system/ShellServices.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/printing/PreviewPaper.h"
#include "ui/printing/PreviewRules.h"
#include "ui/printing/PrinterDrawTarget.h"
#include "ui/printing/PrinterServices.h"
#include "ui/ucScroller.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <cmath>

namespace {

constexpr int leastHeightTwips = 4500;
constexpr int pointerHourglass = 11;

// A picture missing from the icon store leaves a button with its caption only.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &picture)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->resize(TwipsToPixels(1155), TwipsToPixels(360));
    if (imgIconStore16px().contains(picture))
        b->setIcon(QIcon(imgIconStore16px().image(picture)));
    return b;
}

} // namespace

// run is bound only as a reference here and must not be used in this constructor, because the
// derived window's member does not exist yet.
ReportPreviewDialog::ReportPreviewDialog(QWidget *owner, ReportRun &run, const QString &objectName,
                                         int leastWidthTwips)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_reportRun(run)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    if (QWidget *main = owner ? owner->window() : nullptr)
        setWindowIcon(main->windowIcon());
    setMinimumSize(TwipsToPixels(leastWidthTwips), TwipsToPixels(leastHeightTwips));

    cmdPrint = button(this, "cmdPrint", QStringLiteral("P&rint !"), QStringLiteral("print"));
    cmdFirstPage = button(this, "cmdFirstPage", QStringLiteral("&First"), QStringLiteral("leftarrow"));
    cmdPrevPage = button(this, "cmdPrevPage", QStringLiteral("&Prev"), QStringLiteral("leftarrow"));
    cmdNextPage = button(this, "cmdNextPage", QStringLiteral("&Next"), QStringLiteral("rightarrow"));
    cmdLastPage = button(this, "cmdLastPage", QStringLiteral("&Last"), QStringLiteral("rightarrow"));
    cmdExit = button(this, "cmdExit", QStringLiteral("&Exit"), QStringLiteral("exit"));
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdFirstPage, &QPushButton::clicked, this, [this] { GoToPage(1); });
    connect(cmdPrevPage, &QPushButton::clicked, this, [this] { GoToPage(2); });
    connect(cmdNextPage, &QPushButton::clicked, this, [this] { GoToPage(3); });
    connect(cmdLastPage, &QPushButton::clicked, this, [this] { GoToPage(4); });
}

// Restores the pointer when the window goes while a run still counts as busy, so the pointer stack
// stays balanced.
ReportPreviewDialog::~ReportPreviewDialog()
{
    setBusyPointer(false);
}

void ReportPreviewDialog::addPageStack()
{
    lblCurrentPage = ShownText::newLabel(QStringLiteral("Page: 1"), this);
    lblCurrentPage->setObjectName(QStringLiteral("lblCurrentPage"));
    uctScroller = new ucScroller(this);
    uctScroller->setObjectName(QStringLiteral("uctScroller"));
    uctScroller->setFocusPolicy(Qt::StrongFocus);
    stsBar = new QStatusBar(this);
    stsBar->setObjectName(QStringLiteral("stsBar"));
    stsBar->setSizeGripEnabled(false);
    stsPanel = ShownText::newLabel(stsBar);
    stsPanel->setObjectName(QStringLiteral("stsPanel1"));
    stsBar->addWidget(stsPanel, 1);
    timerResizeDelay = new QTimer(this);
    timerResizeDelay->setObjectName(QStringLiteral("timerResizeDelay"));
    // Being single-shot, the timer fires once, 500 ms after its latest start; restarting it on
    // every resize event therefore yields one timeout after the last of them.
    timerResizeDelay->setSingleShot(true);
    timerResizeDelay->setInterval(500);
    // Scrolling can bring another page into view, so the label follows each vertical scroll.
    connect(uctScroller, &ucScroller::VScroll, this, [this](int) { RefreshPageLabel(); });
}

// ---- the run ------------------------------------------------------------------------------------

void ReportPreviewDialog::setPrintData(std::shared_ptr<dataStore> request)
{
    m_reportRun.dsPrintData = std::move(request);
}

std::shared_ptr<dataStore> ReportPreviewDialog::dsPrintData() const
{
    return m_reportRun.dsPrintData;
}

int ReportPreviewDialog::cRetPrintResult() const
{
    return m_reportRun.cRetPrintResult;
}

double ReportPreviewDialog::previewScale() const
{
    return m_reportRun.previewScale;
}

// Only renderings on the preview pages are counted. Afterwards every page is told that its drawing
// is finished, which the last page needs in particular: addPreviewPaper finishes a page only when
// a successor is added.
void ReportPreviewDialog::PrintRequestedData(int target)
{
    if (target == otPreviewPages)
        ++m_renderCount;
    m_reportRun.PrintRequestedData(target);
    for (PreviewPaper *page : std::as_const(picPapers))
        page->finishDrawing();
}

void ReportPreviewDialog::ProgressPrintRequestedData(ProgressReporter &progress)
{
    m_reportRun.ProgressPrintRequestedData(progress);
}

ReportDrawTarget *ReportPreviewDialog::openPrinter(bool forPrinting, const QString &documentName)
{
    // The old target is destroyed before the new one is built, because both work on the same
    // current QPrinter. Pointers returned by an earlier call become invalid here.
    m_printer.reset();
    m_printer = std::make_unique<PrinterDrawTarget>(CurrentPrinterDevice(), forPrinting, documentName);
    return m_printer.get();
}

// Places a page 150 twips below the one before it, or 150 twips from the top when it is the first.
// The viewport is the parent of the new page, and picPapers only lists it.
PreviewPaper *ReportPreviewDialog::addPreviewPaper(int pageNo, int leftTwips)
{
    if (!picPapers.isEmpty())
        picPapers.last()->finishDrawing();
    // At 15 twips to the pixel, the extra 30 twips are one border pixel on each side; an outer
    // size of 2 pixels or less would leave nothing to draw on.
    const int outerWidth = TwipsToPixels(pageWidthTwips + 30);
    const int outerHeight = TwipsToPixels(pageHeightTwips + 30);
    if (outerWidth <= 2 || outerHeight <= 2)
        return nullptr;
    double top = 150;
    if (pageNo > 1 && !picPapers.isEmpty()) {
        PreviewPaper *previous = picPapers.last();
        // A previous page at 150 twips and 1122 pixels high gives 150 + 16830 + 150 = 17130.
        top = ucScroller::logicalTop(previous) + previous->height() * 15 + 150;
    }
    auto *page = new PreviewPaper(uctScroller, outerWidth, outerHeight, pageMetrics().pageWidth);
    // The place is also kept in twips as properties, because the widget's own position is held in
    // whole pixels.
    page->setProperty("Tag", QString::number(top, 'g', 12));
    page->setProperty("qvLeftTwips", leftTwips);
    page->move(TwipsToPixels(leftTwips), TwipsToPixels(top));
    page->show();
    picPapers << page;
    return page;
}

// The pages are deleted at once, so page pointers obtained earlier, from pageAt() for example,
// must not be used afterwards.
void ReportPreviewDialog::ClearPreviewPages()
{
    qDeleteAll(picPapers);
    picPapers.clear();
}

void ReportPreviewDialog::UpdateObjectLocations()
{
    uctScroller->UpdateObjectLocations();
}

void ReportPreviewDialog::setStatusText(const QString &text)
{
    stsPanel->setText(text);
}

void ReportPreviewDialog::setBusyPointer(bool busy)
{
    // Repeated calls with the same value do nothing, so each push of the hourglass is matched by
    // one pop.
    if (busy == m_busy)
        return;
    m_busy = busy;
    PushPopMousePointer(busy ? pointerHourglass : -1);
}

void ReportPreviewDialog::printerRunCompleted()
{
    // Without a printer target, or with one on a system queue, the name is empty and nothing is
    // opened. The name is kept even when no such file exists.
    m_lastWrittenFile = m_printer ? m_printer->writtenFile() : QString();
    if (m_lastWrittenFile.isEmpty() || !QFileInfo(m_lastWrittenFile).isFile())
        return;
    // The file opens in the desktop's viewer; where none opens it, the user is told where it is.
    if (OpenDocument(this, m_lastWrittenFile, QString(), 0, 0) != 1)
        ShowMessageBox(QStringLiteral("The print was written to the file:") + QStringLiteral("\r\n")
                           + QDir::toNativeSeparators(m_lastWrittenFile),
                       0, 0, QStringLiteral("Print"));
}

// ---- paging -------------------------------------------------------------------------------------

PreviewPaper *ReportPreviewDialog::pageAt(int pageNo) const
{
    // Numbers outside the stack, including the 0 that stands for no page, give nullptr.
    return pageNo >= 1 && pageNo <= picPapers.size() ? picPapers.at(pageNo - 1) : nullptr;
}

int ReportPreviewDialog::CurrentPreviewPage() const
{
    QList<PreviewRules::PageBox> boxes;
    // Heights in pixels are multiplied by 15 so that they are in twips like the logical tops.
    for (const PreviewPaper *page : picPapers)
        boxes << PreviewRules::PageBox{ucScroller::logicalTop(page), page->height() * 15.0};
    return PreviewRules::CurrentPage(boxes, uctScroller->height() * 15.0);
}

// When no page qualifies the label reads "Page: 0".
void ReportPreviewDialog::RefreshPageLabel()
{
    lblCurrentPage->setText(QStringLiteral("Page: ") + QString::number(CurrentPreviewPage()));
    lblCurrentPage->adjustSize();
}

void ReportPreviewDialog::GoToPage(int command)
{
    const int target = PreviewRules::NavigationTarget(command, CurrentPreviewPage(), pageCount());
    if (PreviewPaper *page = pageAt(target)) {
        // The shift that brings the page's top to 150 twips, the place of a first page: a page now
        // at 17130 gives -16980, and one scrolled up to -8000 gives 8150.
        int vertical = int(std::lround(150 - ucScroller::logicalTop(page)));
        int horizontal = 0;
        uctScroller->UpdateObjectLocations(vertical, horizontal);
    }
    // Refreshed even when there was no page to go to, so the label also matches an empty stack.
    RefreshPageLabel();
}
