#pragma once

#include "reports/BasicReportRun.h"
#include "ui/printing/ReportPreviewDialog.h"

class PreviewPaper;

// The basic report's preview window: the pages of the basic report (a record list's table or a
// record's form) in a scrollable stack, zoomed by clicks on the pages (whole page, page width,
// twice the page width; the right button steps back), paged by four buttons and printed by its
// print button. The print dialog hands it the request (dsPrintData) and shows it modally, or
// calls PrintRequestedData(52) without showing it; cRetPrintResult is 1 after a completed
// printer run, -2 otherwise. The run itself is BasicReportRun, which this window owns.
class frmPrintPreview : public ReportPreviewDialog
{
    Q_OBJECT

public:
    explicit frmPrintPreview(QWidget *owner = nullptr);
    ~frmPrintPreview() override;

    // ---- window state ----------------------------------------------------------------------------
    int zoomState = 1;
    int pageLeft = 0;
    int lastMouseButton = 0;
    double zoomPointX = 0;
    double zoomPointY = 0;
    bool isLoading = true;
    BasicReportRun &run() { return m_run; }

    // ---- the page stack ----------------------------------------------------------------------
    int GetCurrentPage() const { return CurrentPreviewPage(); }
    void ZoomPreview(int pageIndex, double x, double y);
    // The click on page i (from 1) with the last stored button and zoom point.
    void PageClicked(int pageIndex);

    // ---- ReportRunHost ---------------------------------------------------------------------------
    ReportDrawTarget *OpenPrinterTarget(bool forPrinting) override;
    ReportDrawTarget *AddPreviewPage(int pageNo) override;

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
    bool m_activated = false;
};
