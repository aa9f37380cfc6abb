#pragma once

#include "reports/CustomReportRun.h"
#include "reports/PrintRunForm.h"
#include "ui/printing/ReportPreviewWindow.h"

#include <QDialog>
#include <QList>

#include <memory>

class PreviewPaper;
class PrinterDrawTarget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class ucScroller;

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
class frmReportPreview : public QDialog, public ReportRunHost, public PrintRunForm, public ReportPreviewWindow
{
    Q_OBJECT

public:
    explicit frmReportPreview(QWidget *owner = nullptr);
    ~frmReportPreview() override;

    // ---- public variables ----------------------------------------------------------------------
    void setPrintData(std::shared_ptr<dataStore> request) override { m_run.dsPrintData = std::move(request); }
    std::shared_ptr<dataStore> dsPrintData() const { return m_run.dsPrintData; }
    int cRetPrintResult() const override { return m_run.cRetPrintResult; }
    bool bPreviewSampleData() const { return m_run.bPreviewSampleData; }
    void setPreviewSampleData(bool sample) { m_run.bPreviewSampleData = sample; }
    int showModal() override { return exec(); }

    // One rendering on the target (51 preview pages, 52 printer), under the progress window.
    void PrintRequestedData(int target) override;
    void ProgressPrintRequestedData(ProgressReporter &progress) override;
    CustomReportRun &run() { return m_run; }

    // ---- window state ----------------------------------------------------------------------------
    int zoomCode = 100;          // -2 whole page, -1 page width, else 10 to 400 percent
    bool bIsLoading = true;
    bool bActivated = false;
    int pageWidthTwips = 0;      // the page template: the displayed size of every page
    int pageHeightTwips = 0;
    double previewScale() const { return m_run.previewScale; }
    // How often a preview was rendered (first activation, zooms, refits, the boundaries switch).
    int previewRenderCount() const { return m_renderCount; }
    // The PDF file the last completed printer run wrote ("" for a system queue).
    QString lastWrittenFile() const { return m_lastWrittenFile; }

    void SetZoom(int code);
    int CurrentPreviewPage() const;
    void ClearPreviewPages();
    void RefreshPageLabel();
    // 1 first, 2 previous, 3 next, 4 last page.
    void GoToPage(int command);
    int pageCount() const { return int(picPapers.size()); }
    PreviewPaper *pageAt(int pageNo) const;   // from 1

    // ---- ReportRunHost ---------------------------------------------------------------------------
    ReportDrawTarget *OpenPrinterTarget(bool forPrinting) override;
    ReportDrawTarget *AddPreviewPage(int pageNo) override;
    void UnloadPreviewPages() override { ClearPreviewPages(); }
    void UpdateObjectLocations() override;
    void setStatusText(const QString &text) override;
    void setBusyPointer(bool busy) override;
    QObject *progressParentForm() override { return this; }
    void printerRunCompleted() override;
    bool showBoundaries() const override;

    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdFirstPage = nullptr;
    QPushButton *cmdPrevPage = nullptr;
    QPushButton *cmdNextPage = nullptr;
    QPushButton *cmdLastPage = nullptr;
    QPushButton *cmdExit = nullptr;
    QComboBox *cmbScale = nullptr;
    QCheckBox *chcShowBoundaries = nullptr;
    QLabel *lblCurrentPage = nullptr;
    QLabel *stsPanel = nullptr;
    ucScroller *uctScroller = nullptr;
    QStatusBar *stsBar = nullptr;
    QTimer *timerResizeDelay = nullptr;
    QList<PreviewPaper *> picPapers;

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
    std::unique_ptr<PrinterDrawTarget> m_printer;
    QString m_lastWrittenFile;
    bool m_busy = false;
    bool m_unloaded = false;
    int m_renderCount = 0;
};

// Installs frmReportPreview as the custom report window of the print dialog (and the designer's
// preview), so that the print dialog offers "Custom Reporting".
void InstallCustomReportWindow();
