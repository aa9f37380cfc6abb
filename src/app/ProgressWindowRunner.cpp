/*
 * Shows long operations in frmProgress windows, in two ways: runTask blocks in a modal window and
 * copies its results out, while startDownloadWait returns at once with a modeless window that
 * deletes itself on closing.
 */
#include "app/ProgressWindowRunner.h"

#include "app/frmProgress.h"

#include <QApplication>

namespace {

// A widget owner stands for its whole top-level window; a null or non-widget owner falls back to
// the active window, which may be null.
QWidget *ownerWindow(QObject *owner)
{
    if (auto *widget = qobject_cast<QWidget *>(owner))
        return widget->window();
    return QApplication::activeWindow();
}

} // namespace

ProgressTaskOutcome ProgressWindowRunner::runTask(const ProgressTaskContext &task)
{
    ProgressTaskOutcome outcome;
    if (task.currentTask == ptDownloadWait)
        return outcome;     // a download is awaited through startDownloadWait
    frmProgress window(ownerWindow(task.parentForm));
    window.currentTask = task.currentTask;
    window.targetObject = task.targetObject;
    window.parentForm = task.parentForm;
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
    // The results live in the window, so they are copied out before it goes out of scope.
    outcome.started = window.taskStarted();
    outcome.retIsCanceled = window.retIsCanceled();
    outcome.retResult = window.retResult();
    return outcome;
}

DownloadWait *ProgressWindowRunner::startDownloadWait(std::shared_ptr<AwaitedFile> file, const QString &info, QObject *owner)
{
    if (!file)
        return nullptr;
    auto *window = new frmProgress(ownerWindow(owner));
    // Closing deletes the window, so the returned pointer must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->targetFile = std::move(file);
    window->currentTask = ptDownloadWait;
    window->curProgressInfo(info);
    window->show();
    window->Activate();
    return window;
}

void ProgressWindowRunner::install()
{
    static ProgressWindowRunner runner;
    setProgressTaskRunner(&runner);
}
