/*
 * Shows a status window that either runs one long operation or waits for a file. Showing it
 * prepares the window once and queues Activate(), which calls the registered task function
 * synchronously or, for the download wait, starts a timer. The running task reports back through
 * the progress methods, and these process events now and then, so clicks are handled only inside
 * such reports. Cancel therefore just leaves a mark that the next value report turns into the
 * cancelled state. Every ending goes through unload(), whose m_unloading flag is what lets the
 * window close.
 */
#include "app/frmProgress.h"

#include "app/ProgressLayout.h"
#include "common/AwaitedFile.h"
#include "common/Clock.h"
#include "common/ProgressTaskRunner.h"
#include "common/Trace.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

enum : int {
    procTopProgressValue = 61251,
    procCurProgressValue = 61252,
    procCurProgressInfo = 61253,
    procActivate = 61254,
    procLoad = 61255,
    procCancel = 61256,
    procTimerDownload = 61257
};

// The bar has 40 steps, so an operation over 1000 records repaints it about once in 25 records.
constexpr int barPositions = 40;
constexpr double yieldSeconds = 0.1;
constexpr int downloadIntervalMs = 2000;

} // namespace

frmProgress::frmProgress(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Status"));

    m_lblProcInfoTop = ShownText::newLabel(QStringLiteral("% Completed:"), this);
    m_lblProcInfoTop->setObjectName(QStringLiteral("lblProcInfoTop"));
    QFont bold = m_lblProcInfoTop->font();
    bold.setBold(true);
    m_lblProcInfoTop->setFont(bold);
    m_lblProcInfoTop->setGeometry(LayoutPixels(this, ProgressLayout::marginLeft), LayoutPixels(this, ProgressLayout::topLineTop),
                                  LayoutPixels(this, ProgressLayout::formWidth - 2 * ProgressLayout::marginLeft),
                                  LayoutPixels(this, ProgressLayout::lineHeight));

    m_progBar = new QProgressBar(this);
    m_progBar->setObjectName(QStringLiteral("progBar"));
    m_progBar->setRange(0, barPositions);
    m_progBar->setValue(0);
    m_progBar->setTextVisible(false);
    m_progBar->setGeometry(LayoutPixels(this, ProgressLayout::marginLeft), LayoutPixels(this, ProgressLayout::barTop),
                           LayoutPixels(this, ProgressLayout::formWidth - 2 * ProgressLayout::marginLeft),
                           LayoutPixels(this, ProgressLayout::barHeight));

    m_lblProcInfoBottom = ShownText::newLabel(QStringLiteral("Process Info...."), this);
    m_lblProcInfoBottom->setObjectName(QStringLiteral("lblProcInfoBottom"));
    m_lblProcInfoBottom->setGeometry(LayoutPixels(this, ProgressLayout::marginLeft), LayoutPixels(this, ProgressLayout::bottomLineTop),
                                     LayoutPixels(this, ProgressLayout::formWidth - 2 * ProgressLayout::marginLeft),
                                     LayoutPixels(this, ProgressLayout::bottomLineHeight));

    m_cmdHide = new QPushButton(QStringLiteral("&Hide"), this);
    m_cmdHide->setObjectName(QStringLiteral("cmdHide"));
    // Buttons in a QDialog are auto-default, so without this the Enter key could press Hide or
    // Cancel.
    m_cmdHide->setAutoDefault(false);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    for (QPushButton *button : {m_cmdHide, m_cmdCancel})
        button->resize(LayoutPixels(this, ProgressLayout::buttonWidth), LayoutPixels(this, ProgressLayout::buttonHeight));
    connect(m_cmdHide, &QPushButton::clicked, this, &frmProgress::cmdHideClick);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmProgress::cmdCancelClick);

    m_timerDownload = new QTimer(this);
    m_timerDownload->setObjectName(QStringLiteral("timerDownload"));
    m_timerDownload->setInterval(downloadIntervalMs);
    connect(m_timerDownload, &QTimer::timeout, this, &frmProgress::timerDownloadTimeout);

    applyLayout();
}

frmProgress::~frmProgress()
{
    // The awaited file may go with this window; its wait is over and must not unload it again.
    m_unloading = true;
    m_timerDownload->stop();
    targetFile.reset();
}

void frmProgress::topProgressValue(double maximum)
{
    TraceProcedure(procTopProgressValue);
    m_maximum = maximum;
    m_value = 0;
    // Each phase starts from an empty bar, also one with nothing to count: the bar never shows
    // what the phase before it reached.
    showBarPosition(0);
    // Takes up a cancel clicked in the phase before and, with a maximum other than 0, gives events
    // a chance to run.
    curProgressValue(0);
}

void frmProgress::IncrementProgressByOne()
{
    curProgressValue(m_value + 1);
}

void frmProgress::curProgressValue(double value)
{
    TraceProcedure(procCurProgressValue);
    // A click handled while report 10 processes events becomes visible in retIsCanceled() only
    // with report 11. This comes before the check of the maximum, so a phase with nothing to count
    // still takes up the cancel.
    if (m_pendingCancel) {
        m_pendingCancel = false;
        m_retIsCanceled = true;
    }
    // Also keeps the division below from dividing by zero.
    if (m_maximum == 0)
        return;
    // With a maximum of 200, a value of 50 gives 50 / 200 * 40 = position 10. A value of 250 is
    // stored as 200, so later single steps stay at the full bar.
    m_value = qMin(value, m_maximum);
    showBarPosition(qBound(0, qRound(m_value / m_maximum * barPositions), barPositions));
    yieldEvents();
}

// The bar is touched only when its rounded position changes, so an operation may report every
// record. It is painted at once, whatever the size of the step: between two event yields the
// screen shows the step reached, with the info line of that step.
void frmProgress::showBarPosition(int position)
{
    if (position == m_lastBarPosition)
        return;
    m_progBar->setValue(position);
    m_lastBarPosition = position;
    if (m_progBar->isVisible())
        m_progBar->repaint();
}

void frmProgress::curProgressInfo(const QString &info)
{
    TraceProcedure(procCurProgressInfo);
    // isHidden() tells whether the line itself was hidden, as for printing; isVisible() would also
    // be false while the whole window is not shown.
    QLabel *line = m_lblProcInfoBottom->isHidden() ? m_lblProcInfoTop : m_lblProcInfoBottom;
    line->setText(info);
    if (line->isVisible())
        line->repaint();
    yieldEvents();
}

// Lets the interface breathe at most every 0.1 s (on every call with force-yield), so the
// window repaints and its buttons work while the operation runs.
void frmProgress::yieldEvents()
{
    const double now = currentClock().tickSeconds();
    if (now - m_lastYield > yieldSeconds || m_forceYield) {
        // Stamped before the events run, so a report made from inside one of their handlers does
        // not yield again at once, unless force-yield is on.
        m_lastYield = now;
        QCoreApplication::processEvents();
    }
}

void frmProgress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window hidden and shown again keeps its state and does not queue its task a second time.
    if (m_loaded)
        return;
    loadForTask();
    // The task starts once the window is up, from the event loop of its modal show.
    QMetaObject::invokeMethod(this, &frmProgress::Activate, Qt::QueuedConnection);
}

void frmProgress::loadForTask()
{
    TraceProcedure(procLoad);
    m_loaded = true;
    m_progBar->setValue(0);
    m_lastBarPosition = 0;
    m_retIsCanceled = false;
    m_pendingCancel = false;
    m_timerDownload->stop();
    m_timerDownload->setInterval(downloadIntervalMs);
    // The download wait keeps its Hide button and its position; other tasks lose the button and
    // are centred on the screen.
    if (currentTask == ptDownloadWait)
        return;
    m_cmdHide->hide();
    // Hiding the button changes the arrangement, and centring needs the final size, so this comes
    // before the move.
    applyLayout();
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmProgress::Activate()
{
    TraceProcedure(procActivate);
    // The queued call and a direct call after show may both arrive; the first one wins, and a
    // window already unloaded starts nothing.
    if (m_started || m_unloading)
        return;
    m_started = true;
    if (currentTask == ptDownloadWait) {
        // An equal minimum and maximum of 0 makes QProgressBar show a busy indicator, as the wait
        // has no known total.
        m_progBar->setRange(0, 0);
        m_timerDownload->start();
        return;
    }
    // Task codes outside this range are not looked up. Like a code without a registered function,
    // they close the window with taskStarted() false and the result still 0.
    const ProgressTaskFunction member = currentTask >= ptMigrateToServer && currentTask <= ptRecalcComputedFields
                                            ? RegisteredProgressTask(currentTask)
                                            : ProgressTaskFunction();
    if (!member) {
        unload();
        return;
    }
    ProgressTaskContext context;
    context.currentTask = currentTask;
    context.targetObject = targetObject;
    context.parentForm = parentForm;

    // Without the bottom line, curProgressInfo() writes to the top one, and the layout has to be
    // computed again.
    m_lblProcInfoBottom->setHidden(currentTask == ptPrintRequested);
    applyLayout();
    if (currentTask == ptImportTemplate) {
        m_cmdCancel->setEnabled(false);
        const ProgressTaskTitle title = RegisteredProgressTaskTitle(currentTask);
        setWindowTitle(ShownText::title(QStringLiteral("Importing ") + (title ? title(context) : QString())));
    }
    if (currentTask == ptPrintRequested)
        m_forceYield = true;
    m_taskStarted = true;
    // Runs the whole operation before returning. The result is stored before unload(), which
    // leaves it alone, so the caller can read it after the window has closed.
    m_retResult = member(*this, context);
    unload();
}

// Places the buttons and fixes the size from what is currently shown. It reads isHidden(), which
// is already right before the window first appears, so the constructor can call it too. Call it
// again after hiding or showing the bottom line or the Hide button.
void frmProgress::applyLayout()
{
    ProgressLayout layout;
    layout.bottomLineVisible = !m_lblProcInfoBottom->isHidden();
    layout.hideVisible = !m_cmdHide->isHidden();
    layout.Resize();
    m_cmdCancel->move(LayoutPixels(this, layout.cancelLeft), LayoutPixels(this, layout.cancelTop));
    m_cmdHide->move(LayoutPixels(this, layout.hideLeft), LayoutPixels(this, layout.cancelTop));
    setFixedSize(LayoutPixels(this, ProgressLayout::formWidth), LayoutPixels(this, layout.formHeight - ProgressLayout::nonClientHeight));
}

void frmProgress::cmdHideClick()
{
    // Only takes the window off the screen: the timer keeps running and the wait goes on until
    // unload().
    hide();
}

void frmProgress::cmdCancelClick()
{
    TraceProcedure(procCancel);
    if (currentTask == ptDownloadWait) {
        // The wait has no progress reports to take up a pending cancel, so the state is set
        // directly and the check runs now instead of at the next tick.
        m_retIsCanceled = true;
        // The local copy keeps the file alive during the call: the check may end the wait, and
        // unload() then drops targetFile, perhaps the last other reference.
        if (const std::shared_ptr<AwaitedFile> file = targetFile)
            file->CheckDownloadStatus(*this);
        return;
    }
    m_pendingCancel = true;
}

void frmProgress::timerDownloadTimeout()
{
    TraceProcedure(procTimerDownload);
    // Holds its own reference for the same reason as the cancel click.
    if (const std::shared_ptr<AwaitedFile> file = targetFile)
        file->CheckDownloadStatus(*this);
}

void frmProgress::closeWait()
{
    unload();
}

void frmProgress::unload()
{
    if (m_unloading)
        return;
    // Set before close(), because closeEvent() and reject() refuse until it is on; it also turns a
    // repeated unload into a no-op.
    m_unloading = true;
    m_timerDownload->stop();
    targetFile.reset();
    parentForm = nullptr;
    close();
}

// The window closes only by unloading: not by Escape, nor by the window manager.
void frmProgress::reject()
{
    if (m_unloading)
        QDialog::reject();
}

// Needed beside reject(): Escape reaches reject() without a close event, while the window manager
// sends a close event. When unloading, QDialog's handler calls reject() in turn for a visible
// window, so both must let it pass.
void frmProgress::closeEvent(QCloseEvent *event)
{
    if (m_unloading)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
