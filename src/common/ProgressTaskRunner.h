#pragma once

#include "common/ProgressReporter.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class AwaitedFile;
class DownloadWait;
class QObject;

// Long operations run inside the progress window: the caller names a task code, the window
// shows itself and calls back the member that the code's owner registered, and the caller
// continues once the member returned. Core code starts tasks through the installed runner
// (the windowed program installs the progress window; tests install a recorder).

// The task codes.
enum ProgressTaskCode : int {
    ptDownloadWait = 2,             // the wait for a stored file's download (startDownloadWait)
    ptMigrateToServer = 20,
    ptImportRecords = 21,
    ptExportRecords = 22,
    ptImportTemplate = 23,          // cannot be cancelled; the caption names the template
    ptUploadFolder = 24,
    ptPrintRequested = 25,          // yields on every value; no second info line
    ptRecalcComputedFields = 26
};

// What a task's member is given: its code, the object it works on (the template document, the
// catalog or the field to recalculate, ...) and the window that started it (printing runs the
// print member of this window).
struct ProgressTaskContext {
    int currentTask = 0;
    QVariant targetObject;
    QObject *parentForm = nullptr;
};

// A task's member: reports through the progress window, polls its cancel flag and returns its
// result, which the caller reads as retResult.
using ProgressTaskFunction = std::function<int(ProgressReporter &progress, const ProgressTaskContext &context)>;
// The title a task shows in the window's caption ("Importing " + the title of the template).
using ProgressTaskTitle = std::function<QString(const ProgressTaskContext &context)>;

// Registers the member of a task code, replacing an earlier one; an empty member removes it.
void RegisterProgressTask(int taskCode, ProgressTaskFunction task, ProgressTaskTitle title = {});
// The registered member and title of a code; empty when none was registered.
ProgressTaskFunction RegisteredProgressTask(int taskCode);
ProgressTaskTitle RegisteredProgressTaskTitle(int taskCode);

// What the caller reads once a task has run.
struct ProgressTaskOutcome {
    bool started = false;       // a member was registered and was called
    bool retIsCanceled = false;
    int retResult = 0;
};

class ProgressTaskRunner
{
public:
    virtual ~ProgressTaskRunner() = default;
    // Runs the registered member of the task code and returns when it has returned. A code
    // without a member starts nothing.
    virtual ProgressTaskOutcome runTask(const ProgressTaskContext &task) = 0;
    // Opens a wait for the download of the file, one per file, beside the owner window, showing
    // the info text ("Downloading <name>..."). The file's CheckDownloadStatus runs every 2
    // seconds until it ends the wait; the wait keeps the file alive until then, so the file's
    // action at the end still runs when its caller has let go of it. nullptr when no wait could
    // be opened.
    virtual DownloadWait *startDownloadWait(std::shared_ptr<AwaitedFile> file, const QString &info,
                                            QObject *owner) = 0;
};

// The installed runner. Without one, tasks run at once without a window and no download wait
// opens.
ProgressTaskRunner &progressTaskRunner();
// Installs a runner (not owned); nullptr restores the one without a window.
void setProgressTaskRunner(ProgressTaskRunner *runner);

// progressTaskRunner().runTask for the code, object and owner.
ProgressTaskOutcome RunProgressTask(int taskCode, const QVariant &targetObject = QVariant(),
                                    QObject *parentForm = nullptr);
