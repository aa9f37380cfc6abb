#pragma once

#include "reports/BasicReportRun.h"
#include "reports/PrintRunForm.h"
#include "ui/printing/ReportPreviewWindow.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <memory>

class PreviewPaper;
class PrinterDrawTarget;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class ucScroller;

// The basic report's preview window: the pages of the basic report (a record list's table or a
// record's form) in a scrollable stack, zoomed by clicks on the pages (whole page, page width,
// twice the page width; the right button steps back), paged by four buttons and printed by its
// print button. The print dialog hands it the request (dsPrintData) and shows it modally, or
// calls PrintRequestedData(52) without showing it; cRetPrintResult is 1 after a completed
// printer run, -2 otherwise. The run itself is BasicReportRun, which this window owns.
class frmPrintPreview : public QDialog, public ReportRunHost, public PrintRunForm, public ReportPreviewWindow
{
    Q_OBJECT

public:
    explicit frmPrintPreview(QWidget *owner = nullptr);
    ~frmPrintPreview() override;

    // ---- public variables ----------------------------------------------------------------------
    void setPrintData(std::shared_ptr<dataStore> request) override { m_run.dsPrintData = std::move(request); }
    std::shared_ptr<dataStore> dsPrintData() const { return m_run.dsPrintData; }
    int cRetPrintResult() const override { return m_run.cRetPrintResult; }
    int showModal() override { return exec(); }

    // One rendering on the target (51 preview pages, 52 printer), under the progress window.
    void PrintRequestedData(int target) override;
    void ProgressPrintRequestedData(ProgressReporter &progress) override;

    // ---- window state ----------------------------------------------------------------------------
    int zoomState = 1;
    int pageWidthTwips = 0;
    int pageHeightTwips = 0;
    int pageLeft = 0;
    int lastMouseButton = 0;
    double zoomPointX = 0;
    double zoomPointY = 0;
    bool isLoading = true;
    double previewScale() const { return m_run.previewScale; }
    BasicReportRun &run() { return m_run; }
    // The PDF file the last completed printer run wrote ("" for a system queue).
    QString lastWrittenFile() const { return m_lastWrittenFile; }
    // How often a preview was rendered (the first activation, zooms, resizes).
    int previewRenderCount() const { return m_renderCount; }

    // ---- the page stack ----------------------------------------------------------------------
    int pageCount() const { return int(picPapers.size()); }
    PreviewPaper *pageAt(int pageNo) const;   // from 1
    int GetCurrentPage() const;
    void RefreshPageLabel();
    // 1 first, 2 previous, 3 next, 4 last page.
    void GoToPage(int command);
    void ZoomPreview(int pageIndex, double x, double y);
    // The click on page i (from 1) with the last stored button and zoom point.
    void PageClicked(int pageIndex);

    // ---- ReportRunHost ---------------------------------------------------------------------------
    ReportDrawTarget *OpenPrinterTarget(bool forPrinting) override;
    ReportDrawTarget *AddPreviewPage(int pageNo) override;
    void UnloadPreviewPages() override;
    void UpdateObjectLocations() override;
    void setStatusText(const QString &text) override;
    void setBusyPointer(bool busy) override;
    QObject *progressParentForm() override { return this; }
    void printerRunCompleted() override;

    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdFirstPage = nullptr;
    QPushButton *cmdPrevPage = nullptr;
    QPushButton *cmdNextPage = nullptr;
    QPushButton *cmdLastPage = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *lblCurrentPage = nullptr;
    QLabel *stsPanel = nullptr;
    ucScroller *uctScroller = nullptr;
    QStatusBar *stsBar = nullptr;
    QTimer *timerResizeDelay = nullptr;
    QList<PreviewPaper *> picPapers;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void firstActivation();
    void layoutControls();
    void pageReleased(PreviewPaper *page, int button, double x, double y);
    void viewportClicked(int button);
    void giveViewportFocus();

    BasicReportRun m_run;
    std::unique_ptr<PrinterDrawTarget> m_printer;
    QString m_lastWrittenFile;
    bool m_activated = false;
    bool m_busy = false;
    int m_renderCount = 0;
};
