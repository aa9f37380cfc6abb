#include "ui/printing/frmReportPreview.h"

#include "common/Trace.h"
#include "reports/PageMetrics.h"
#include "reports/dbReportTemplate.h"
#include "system/ShellServices.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/TwipsConversion.h"
#include "ui/printing/PreviewPaper.h"
#include "ui/printing/PreviewPlacement.h"
#include "ui/printing/PreviewRules.h"
#include "ui/printing/PrinterDrawTarget.h"
#include "ui/printing/PrinterServices.h"
#include "ui/ucScroller.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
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
constexpr int leastHeightTwips = 4500;
constexpr double twipsPerCm = 1440.0 / 2.54;
const QString boundariesPref = QStringLiteral("PrintShowBoundaries");

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &picture, int left,
                    int width)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(TwipsToPixels(left), TwipsToPixels(90), TwipsToPixels(width), TwipsToPixels(360));
    if (imgIconStore16px().contains(picture))
        b->setIcon(QIcon(imgIconStore16px().image(picture)));
    return b;
}

} // namespace

frmReportPreview::frmReportPreview(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_run(this)
{
    // Loading.
    bIsLoading = true;
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    if (QWidget *main = owner ? owner->window() : nullptr)
        setWindowIcon(main->windowIcon());
    setMinimumSize(TwipsToPixels(leastWidthTwips), TwipsToPixels(leastHeightTwips));

    cmdPrint = button(this, "cmdPrint", QStringLiteral("P&rint !"), QStringLiteral("print"), 60, 1155);
    cmdFirstPage = button(this, "cmdFirstPage", QStringLiteral("&First"), QStringLiteral("leftarrow"), 1530, 1005);
    cmdPrevPage = button(this, "cmdPrevPage", QStringLiteral("&Prev"), QStringLiteral("leftarrow"), 2655, 1005);
    cmdNextPage = button(this, "cmdNextPage", QStringLiteral("&Next"), QStringLiteral("rightarrow"), 3795, 1005);
    cmdLastPage = button(this, "cmdLastPage", QStringLiteral("&Last"), QStringLiteral("rightarrow"), 4920, 1005);
    cmdExit = button(this, "cmdExit", QStringLiteral("&Exit"), QStringLiteral("exit"), 11820, 1155);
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
    lblCurrentPage = new QLabel(QStringLiteral("Page: 1"), this);
    lblCurrentPage->setObjectName(QStringLiteral("lblCurrentPage"));
    lblCurrentPage->move(TwipsToPixels(10470), TwipsToPixels(165));
    lblCurrentPage->adjustSize();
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

    SaveRestorePreviewPlacement(this, 37);
    m_run.cRetPrintResult = -2;
    chcShowBoundaries->setChecked(currentUser().ReadUserPrefFromDB(boundariesPref, QStringLiteral("1")).trimmed()
                                  == QLatin1String("1"));
    const QList<std::pair<QString, int>> zooms = {
        {QStringLiteral("25%"), 25},   {QStringLiteral("50%"), 50},   {QStringLiteral("75%"), 75},
        {QStringLiteral("100%"), 100}, {QStringLiteral("150%"), 150}, {QStringLiteral("200%"), 200},
        {QStringLiteral("400%"), 400}, {QStringLiteral("Page Width"), -1}, {QStringLiteral("Whole Page"), -2}};
    for (const auto &[text, code] : zooms)
        cmbScale->addItem(text, code);
    SelectListItemsByKey(cmbScale, 100);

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
    connect(cmbScale, &QComboBox::currentIndexChanged, this, [this] { zoomChosen(); });
    connect(chcShowBoundaries, &QCheckBox::toggled, this, [this] {
        TraceProcedure(procBoundaries);
        if (bIsLoading)
            return;
        PrintRequestedData(otPreviewPages);
        RefreshPageLabel();
    });
    connect(timerResizeDelay, &QTimer::timeout, this, [this] { refitAfterResize(); });
    connect(uctScroller, &ucScroller::VScroll, this, [this](int) { RefreshPageLabel(); });
    // The window sees every key before the focused control.
    qApp->installEventFilter(this);
    layoutControls();
}

frmReportPreview::~frmReportPreview()
{
    qApp->removeEventFilter(this);
    if (bActivated)
        HookScrollerWheel(uctScroller, this, false);
    setBusyPointer(false);
}

// ---- life cycle ---------------------------------------------------------------------------------

void frmReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!bActivated)
        QTimer::singleShot(0, this, [this] { firstActivation(); });
}

void frmReportPreview::firstActivation()
{
    if (bActivated)
        return;
    TraceProcedure(procFirstActivation);
    bActivated = true;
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
    if (!bIsLoading) {
        timerResizeDelay->stop();
        timerResizeDelay->start();
    }
}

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

void frmReportPreview::PrintRequestedData(int target)
{
    if (target == otPreviewPages)
        ++m_renderCount;
    m_run.PrintRequestedData(target);
    for (PreviewPaper *page : std::as_const(picPapers))
        page->finishDrawing();
}

void frmReportPreview::ProgressPrintRequestedData(ProgressReporter &progress)
{
    m_run.ProgressPrintRequestedData(progress);
}

ReportDrawTarget *frmReportPreview::OpenPrinterTarget(bool forPrinting)
{
    m_printer.reset();
    const QString name = QStringLiteral("Quorvel - ") + currentReportTemplate().sTemplateName;
    m_printer = std::make_unique<PrinterDrawTarget>(CurrentPrinterDevice(), forPrinting, name);
    return m_printer.get();
}

ReportDrawTarget *frmReportPreview::AddPreviewPage(int pageNo)
{
    if (!picPapers.isEmpty())
        picPapers.last()->finishDrawing();
    const int outerWidthTwips = pageWidthTwips + 30;
    const int outerWidth = TwipsToPixels(outerWidthTwips);
    const int outerHeight = TwipsToPixels(pageHeightTwips + 30);
    if (outerWidth <= 2 || outerHeight <= 2)
        return nullptr;
    double top = 150;
    if (pageNo > 1 && !picPapers.isEmpty()) {
        PreviewPaper *previous = picPapers.last();
        top = ucScroller::logicalTop(previous) + previous->height() * 15 + 150;
    }
    // Pages are always centred in the viewport.
    const int left = std::max(150, (uctScroller->ClientWidth() - outerWidthTwips) / 2);
    auto *page = new PreviewPaper(uctScroller, outerWidth, outerHeight, pageMetrics().pageWidth);
    page->setCursor(Qt::ArrowCursor);
    page->setProperty("Tag", QString::number(top, 'g', 12));
    page->setProperty("qvLeftTwips", left);
    page->move(TwipsToPixels(left), TwipsToPixels(top));
    connect(page, &PreviewPaper::pointerMoved, this, [this] { uctScroller->setFocus(); });
    page->show();
    picPapers << page;
    return page->target();
}

void frmReportPreview::ClearPreviewPages()
{
    qDeleteAll(picPapers);
    picPapers.clear();
}

void frmReportPreview::UpdateObjectLocations()
{
    uctScroller->UpdateObjectLocations();
}

void frmReportPreview::setStatusText(const QString &text)
{
    stsPanel->setText(text);
}

void frmReportPreview::setBusyPointer(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmReportPreview::printerRunCompleted()
{
    m_lastWrittenFile = m_printer ? m_printer->writtenFile() : QString();
    if (!m_lastWrittenFile.isEmpty() && QFileInfo(m_lastWrittenFile).isFile())
        OpenDocument(this, m_lastWrittenFile, QString(), 0, 0);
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
    if (code == -2 && ch > 0 && cw / ch >= ratio) {
        zoomCode = -2;
        h = 0.95 * ch;
        w = h * ratio;
    } else if (code == -2 || code == -1) {
        zoomCode = code;
        w = 0.95 * cw;
        h = w / ratio;
    } else {
        zoomCode = std::clamp(code, 10, 400);
        w = zoomCode / 100.0 * m.pageWidth * twipsPerCm;
        h = zoomCode / 100.0 * m.pageHeight * twipsPerCm;
    }
    pageWidthTwips = int(std::lround(w));
    pageHeightTwips = int(std::lround(h));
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
    if (zoomCode >= 0)
        return;
    const double before = m_run.previewScale;
    SetZoom(zoomCode);
    if (m_run.previewScale != before) {
        PrintRequestedData(otPreviewPages);
        RefreshPageLabel();
    }
}

// ---- pages and keys -----------------------------------------------------------------------------

PreviewPaper *frmReportPreview::pageAt(int pageNo) const
{
    return pageNo >= 1 && pageNo <= picPapers.size() ? picPapers.at(pageNo - 1) : nullptr;
}

int frmReportPreview::CurrentPreviewPage() const
{
    QList<PreviewRules::PageBox> boxes;
    for (const PreviewPaper *page : picPapers)
        boxes << PreviewRules::PageBox{ucScroller::logicalTop(page), page->height() * 15.0};
    return PreviewRules::CurrentPage(boxes, uctScroller->height() * 15.0);
}

void frmReportPreview::RefreshPageLabel()
{
    lblCurrentPage->setText(QStringLiteral("Page: ") + QString::number(CurrentPreviewPage()));
    lblCurrentPage->adjustSize();
}

void frmReportPreview::GoToPage(int command)
{
    const int target = PreviewRules::NavigationTarget(command, CurrentPreviewPage(), pageCount());
    if (PreviewPaper *page = pageAt(target)) {
        int vertical = int(std::lround(150 - ucScroller::logicalTop(page)));
        int horizontal = 0;
        uctScroller->UpdateObjectLocations(vertical, horizontal);
    }
    RefreshPageLabel();
}

bool frmReportPreview::previewKeyPress(int key, Qt::KeyboardModifiers modifiers)
{
    TraceProcedure(procKeys);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    QPushButton *acting = nullptr;
    int command = 0;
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
    if (!acting || !acting->isEnabled())
        return false;
    GoToPage(command);
    return true;
}

bool frmReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        return previewKeyPress(key->key(), key->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

void InstallCustomReportWindow()
{
    setCustomReportWindowMaker([](QWidget *owner) { return std::make_unique<frmReportPreview>(owner); });
}
