#pragma once

#include "common/DownloadWait.h"
#include "common/ProgressReporter.h"

#include <QDialog>
#include <QVariant>

#include <memory>

class AwaitedFile;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress window of long operations. The caller sets currentTask and, by task,
// targetObject or parentForm, and shows it modally; once shown, the window calls the member
// registered for the task code (common/ProgressTaskRunner.h), which reports through it and
// polls retIsCanceled(); when the member returns the window unloads. The download wait (task
// 2) is a modeless window of its own per file that calls the file's download check every 2 s
// until the check ends the wait.
class frmProgress : public QDialog, public ProgressReporter, public DownloadWait
{
    Q_OBJECT

public:
    explicit frmProgress(QWidget *parent = nullptr);
    ~frmProgress() override;

    // What the caller sets before showing the window.
    int currentTask = 0;
    std::shared_ptr<AwaitedFile> targetFile; // task 2: the stored file whose download is awaited (kept alive until unload)
    QObject *parentForm = nullptr;          // the window that started the task (printing: its print member)
    QVariant targetObject;                  // the template document, the catalog or field, ...

    // ProgressReporter
    void topProgressValue(double maximum) override;
    void IncrementProgressByOne() override;
    void curProgressValue(double value) override;
    void curProgressInfo(const QString &info) override;
    bool retIsCanceled() const override { return m_retIsCanceled; }
    int retResult() const override { return m_retResult; }

    // The activation handler: starts the task on the window's first activation only (the
    // window calls it after it is first shown; the download wait calls it right after show).
    void Activate();
    // True once a registered task member was called.
    bool taskStarted() const { return m_taskStarted; }

    // DownloadWait: unloads the wait window (deleted later).
    void closeWait() override;

    QTimer *timerDownload() const { return m_timerDownload; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void loadForTask();
    void applyLayout();
    void yieldEvents();
    void showBarPosition(int position);
    void unload();
    void cmdHideClick();
    void cmdCancelClick();
    void timerDownloadTimeout();

    QProgressBar *m_progBar = nullptr;
    QLabel *m_lblProcInfoTop = nullptr;
    QLabel *m_lblProcInfoBottom = nullptr;
    QPushButton *m_cmdHide = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QTimer *m_timerDownload = nullptr;

    bool m_retIsCanceled = false;
    int m_retResult = 0;
    double m_maximum = 0;
    double m_value = 0;
    bool m_pendingCancel = false;
    bool m_forceYield = false;
    int m_lastBarPosition = 0;
    double m_lastYield = 0;
    bool m_loaded = false;
    bool m_started = false;
    bool m_taskStarted = false;
    bool m_unloading = false;
};
