#pragma once

#include "common/ProgressTaskRunner.h"

// Runs long operations in the progress window: a modal window per task, a modeless window
// per awaited download. The windowed program installs it at start-up.
class ProgressWindowRunner : public ProgressTaskRunner
{
public:
    ProgressTaskOutcome runTask(const ProgressTaskContext &task) override;
    DownloadWait *startDownloadWait(std::shared_ptr<AwaitedFile> file, const QString &info, QObject *owner) override;

    // Installs the process-wide instance (setProgressTaskRunner).
    static void install();
};
