#pragma once

#include "common/DownloadWait.h"
#include "common/ProgressTaskRunner.h"

#include <QList>
#include <QStringList>

#include <memory>

// A progress runner for tests: runs each task at once without a window, as the reporter of its
// own, and records what the task reports. It can press Cancel at a value; download waits are
// recorded and checked when the test says so. Installs itself on construction and restores
// the runner without a window on destruction.
class ProgressRecorder : public ProgressTaskRunner, public ProgressReporter
{
public:
    ProgressRecorder();
    ~ProgressRecorder() override;

    ProgressTaskOutcome runTask(const ProgressTaskContext &task) override;
    DownloadWait *startDownloadWait(std::shared_ptr<AwaitedFile> file, const QString &info, QObject *owner) override;

    void topProgressValue(double maximum) override;
    void IncrementProgressByOne() override;
    void curProgressValue(double value) override;
    void curProgressInfo(const QString &info) override;
    bool retIsCanceled() const override { return m_canceled; }
    int retResult() const override { return 0; }

    // The user presses Cancel once a value of at least this is reported; the task sees it at
    // that value.
    void cancelAtValue(double value) { m_cancelAt = value; }
    // Runs the download check of every open wait, as the wait window's timer does.
    void checkDownloads();
    // Presses Cancel on every open wait: the check runs at once with the cancel set.
    void cancelDownloads();
    int openDownloadWaits() const;

    QList<int> tasks;           // the codes run, in order
    QList<QObject *> owners;    // the window each of them was shown over (its parentForm)
    QList<double> maxima;
    QList<double> values;
    QStringList infos;
    QStringList downloadInfos;  // the info text of each download wait opened

private:
    class Wait;
    QList<std::shared_ptr<Wait>> m_waits;
    double m_maximum = 0;
    double m_value = 0;
    double m_cancelAt = -1;
    bool m_canceled = false;
};
