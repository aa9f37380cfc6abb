#pragma once

#include "reports/PrintRunForm.h"
#include "reports/ReportRun.h"
#include "ui/printing/ReportPreviewWindow.h"

#include <QDialog>
#include <QList>

#include <memory>

class PreviewPaper;
class PrinterDrawTarget;
class QLabel;
class QPushButton;
class QStatusBar;
class QTimer;
class ucScroller;

// What the basic and the custom report's preview windows share: a modal "Print Preview" window
// over the window's own report run, holding the run's printer and the column of preview pages
// in a viewport (uctScroller), paged by the buttons First, Prev, Next and Last and told by the
// page label ("Page: n"), with the print and exit buttons, a status panel and the hourglass of a
// run. Each window adds its own zoom, placement, keys and the layout of its controls.
class ReportPreviewDialog : public QDialog, public ReportRunHost, public PrintRunForm, public ReportPreviewWindow
{
    Q_OBJECT

public:
    ~ReportPreviewDialog() override;

    // ---- public variables ----------------------------------------------------------------------
    void setPrintData(std::shared_ptr<dataStore> request) override;
    std::shared_ptr<dataStore> dsPrintData() const;
    int cRetPrintResult() const override;
    int showModal() override { return exec(); }

    // One rendering on the target (51 preview pages, 52 printer), under the progress window.
    void PrintRequestedData(int target) override;
    void ProgressPrintRequestedData(ProgressReporter &progress) override;

    double previewScale() const;
    // The PDF file the last completed printer run wrote ("" for a system queue).
    QString lastWrittenFile() const { return m_lastWrittenFile; }
    // How often a preview was rendered (a rendering on the preview pages).
    int previewRenderCount() const { return m_renderCount; }

    // ---- the page stack ------------------------------------------------------------------------
    int pageWidthTwips = 0;      // the displayed size of every page
    int pageHeightTwips = 0;
    int pageCount() const { return int(picPapers.size()); }
    PreviewPaper *pageAt(int pageNo) const;   // from 1
    // The page in view (from 1; 0 without pages), as PreviewRules::CurrentPage finds it.
    int CurrentPreviewPage() const;
    void RefreshPageLabel();
    // 1 first, 2 previous, 3 next, 4 last page.
    void GoToPage(int command);
    void ClearPreviewPages();

    // ---- ReportRunHost -------------------------------------------------------------------------
    void UnloadPreviewPages() override { ClearPreviewPages(); }
    void UpdateObjectLocations() override;
    void setStatusText(const QString &text) override;
    // The hourglass through the pointer stack: pushed once when a run starts, popped once after.
    void setBusyPointer(bool busy) override;
    QObject *progressParentForm() override { return this; }
    // Opens the PDF file the run wrote, when it wrote one.
    void printerRunCompleted() override;
    // The basic report draws no object boundaries; the custom report's preview shows them.
    bool showBoundaries() const override { return false; }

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
    // The window with its six buttons (1155 by 360 twips, for the window to place); Exit rejects
    // and the four page buttons page the stack. run is the window's own run, a member it
    // constructs after this part (only used once the window is built).
    ReportPreviewDialog(QWidget *owner, ReportRun &run, const QString &objectName, int leastWidthTwips);

    // Creates the page label, the viewport, the status bar and the resize timer (after the
    // window's own controls, which come before them in the tab order).
    void addPageStack();
    // A new printer for a run whose document is named documentName; the old one is dropped.
    ReportDrawTarget *openPrinter(bool forPrinting, const QString &documentName);
    // Adds page pageNo below the last page at leftTwips across the viewport, sized to the page
    // template (pageWidthTwips by pageHeightTwips, inside its border); nullptr when the
    // template is too small to show.
    PreviewPaper *addPreviewPaper(int pageNo, int leftTwips);

private:
    ReportRun &m_reportRun;
    std::unique_ptr<PrinterDrawTarget> m_printer;
    QString m_lastWrittenFile;
    bool m_busy = false;
    int m_renderCount = 0;
};
