/*
 * Installs itself as the progress runner, calls each registered task function directly with itself
 * as the reporter, and appends what is reported to public lists. Cancel is a flag that
 * curProgressValue() sets at a chosen value. Download waits stay in m_waits until a check finds
 * them closed.
 */
#include "ProgressRecorder.h"

#include "common/AwaitedFile.h"

class ProgressRecorder::Wait : public DownloadWait
{
public:
    Wait(std::shared_ptr<AwaitedFile> file, const QString &info) : file(std::move(file)), info(info) {}
    // The file may end its wait as it goes; it goes while this wait is still whole.
    ~Wait() override
    {
        // Moving empties the member first, so a closeWait() called while the file is destroyed
        // finds nothing left to release.
        const std::shared_ptr<AwaitedFile> last = std::move(file);
    }
    bool retIsCanceled() const override { return canceled; }
    void curProgressInfo(const QString &text) override { info = text; }
    void closeWait() override
    {
        closed = true;
        file.reset();
    }

    std::shared_ptr<AwaitedFile> file;
    QString info;
    bool canceled = false;
    bool closed = false;
};

ProgressRecorder::ProgressRecorder()
{
    setProgressTaskRunner(this);
}

ProgressRecorder::~ProgressRecorder()
{
    setProgressTaskRunner(nullptr);
}

ProgressTaskOutcome ProgressRecorder::runTask(const ProgressTaskContext &task)
{
    ProgressTaskOutcome outcome;
    // Recorded before the lookup, so a code without a registered function shows up too.
    tasks << task.currentTask;
    owners << task.parentForm;
    const ProgressTaskFunction member = RegisteredProgressTask(task.currentTask);
    if (!member)
        return outcome;
    // Cancel and position start afresh for each task, while the recorded lists and the cancel
    // value carry over.
    m_canceled = false;
    m_maximum = 0;
    m_value = 0;
    outcome.started = true;
    outcome.retResult = member(*this, task);
    outcome.retIsCanceled = m_canceled;
    return outcome;
}

DownloadWait *ProgressRecorder::startDownloadWait(std::shared_ptr<AwaitedFile> file, const QString &info, QObject *)
{
    if (!file)
        return nullptr;
    downloadInfos << info;
    m_waits << std::make_shared<Wait>(std::move(file), info);
    // The list owns the wait; the pointer is good until checkDownloads() removes it as closed.
    return m_waits.constLast().get();
}

void ProgressRecorder::topProgressValue(double maximum)
{
    maxima << maximum;
    m_maximum = maximum;
    m_value = 0;
}

void ProgressRecorder::IncrementProgressByOne()
{
    curProgressValue(m_value + 1);
}

void ProgressRecorder::curProgressValue(double value)
{
    values << value;
    // The position stops at the maximum but the list keeps the raw value: at 3 of 3, another
    // increment records 4 and stays at 3.
    m_value = m_maximum > 0 ? qMin(value, m_maximum) : value;
    if (m_cancelAt >= 0 && value >= m_cancelAt)
        m_canceled = true;
}

void ProgressRecorder::curProgressInfo(const QString &info)
{
    infos << info;
}

void ProgressRecorder::checkDownloads()
{
    // A copy, since a check may open a new wait and change m_waits during the loop.
    const auto waits = m_waits;
    for (const std::shared_ptr<Wait> &wait : waits) {
        if (!wait->closed) {
            // Keeps the file alive through its own check, in which closeWait() may drop the wait's
            // reference.
            const std::shared_ptr<AwaitedFile> file = wait->file;
            file->CheckDownloadStatus(*wait);
        }
    }
    m_waits.removeIf([](const std::shared_ptr<Wait> &wait) { return wait->closed; });
}

void ProgressRecorder::cancelDownloads()
{
    for (const std::shared_ptr<Wait> &wait : std::as_const(m_waits))
        wait->canceled = true;
    checkDownloads();
}

int ProgressRecorder::openDownloadWaits() const
{
    int open = 0;
    for (const std::shared_ptr<Wait> &wait : m_waits)
        open += wait->closed ? 0 : 1;
    return open;
}
