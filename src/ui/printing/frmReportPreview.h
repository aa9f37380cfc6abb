#pragma once

#include "reports/CustomReportRun.h"
#include "ui/printing/ReportPreviewDialog.h"

class QCheckBox;
class QComboBox;

// The custom report's preview window, "Print Preview": the current report template filled with
// the request's records (CustomReportRun, which the window owns) as a column of pages in a
// viewport, zoomed by the zoom list (25 % to 400 %, "Page Width", "Whole Page"; 93 % at the
// first display while the list shows "100%"), paged by four buttons and the keys Home, End,
// Ctrl+Page Up and Ctrl+Page Down (the window sees them before its controls), with a switch
// for the object boundaries (the user preference "PrintShowBoundaries") and a print button that
// prints and closes. The print dialog and the report designer open it with a request (or
// sample data) and read cRetPrintResult: 1 after a completed printer run, -2 otherwise. A
// print straight to the printer (PrintRequestedData(52)) needs no shown window.
//
// Placement and boundaries are restored at load and saved at unload (closing the window by
// any way; the destructor saves too when it never closed).
class frmReportPreview : public ReportPreviewDialog
{
    Q_OBJECT

public:
    explicit frmReportPreview(QWidget *owner = nullptr);
    ~frmReportPreview() override;

    // ---- public variables ----------------------------------------------------------------------
    bool bPreviewSampleData() const { return m_run.bPreviewSampleData; }
    void setPreviewSampleData(bool sample) { m_run.bPreviewSampleData = sample; }
    CustomReportRun &run() { return m_run; }

    // ---- window state ----------------------------------------------------------------------------
    int zoomCode = 100;          // -2 whole page, -1 page width, else 10 to 400 percent
    bool bIsLoading = true;
    bool bActivated = false;

    void SetZoom(int code);

    // ---- ReportRunHost ---------------------------------------------------------------------------
    ReportDrawTarget *OpenPrinterTarget(bool forPrinting) override;
    ReportDrawTarget *AddPreviewPage(int pageNo) override;
    bool showBoundaries() const override;

    QComboBox *cmbScale = nullptr;
    QCheckBox *chcShowBoundaries = nullptr;

    // The key table of the window: true when the key acts (and is consumed).
    bool previewKeyPress(int key, Qt::KeyboardModifiers modifiers);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void firstActivation();
    void layoutControls();
    void zoomChosen();
    void refitAfterResize();
    void unload();

    CustomReportRun m_run;
    bool m_unloaded = false;
};

// Installs frmReportPreview as the custom report window of the print dialog (and the designer's
// preview), so that the print dialog offers "Custom Reporting".
void InstallCustomReportWindow();
