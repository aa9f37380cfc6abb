#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class dataStore;
class dbTable;

// The print dialog "Print Settings": where every print of records starts. The caller hands the
// request (dsPrintData: a record list with its query and selection, or one record of a record
// window) and the printed catalog; the user chooses the report type and template, the printer,
// paper, orientation, copies and (for a list) the record scope, and previews or prints. The
// dialog sets the current report template, the current printer and pageMetrics(), remembers the
// choices (PrintLastReportID, the basic report's Print* settings) and hands the request to the
// report window of the chosen type. A preview hides the dialog and shows it again with its
// choices unless the preview printed; a completed print closes it.
class frmPrintSettings : public QDialog
{
    Q_OBJECT

public:
    // The request must be set; a table of nullptr takes the request window's catalog.
    frmPrintSettings(std::shared_ptr<dataStore> request, dbTable *table, QWidget *owner = nullptr);
    ~frmPrintSettings() override;

    std::shared_ptr<dataStore> dsPrintData;
    dbTable *targetTable() const { return m_targetTable; }
    // The printed catalog of a request: the list's catalog (4), the record window's (5).
    static dbTable *RequestTable(const dataStore &request);
    // The print dialog that is open now, if any (the report designer's preview reads its request).
    static frmPrintSettings *openDialog();

    // Runs the opening once, then the dialog; a preview that did not print shows it again.
    int exec() override;

    // 15, 17 or 16 by the chosen scope button.
    int GetSelectedScope() const;
    // The report type: 0 basic, 1 custom.
    int reportType() const;
    int selectedTemplateID() const;   // 0 when none is chosen

    QTabWidget *ssTabStrip = nullptr;
    QGroupBox *fraPage = nullptr;
    QComboBox *cmbReportMode = nullptr;
    QComboBox *cmbReportTemplates = nullptr;
    QPushButton *cmdReportSettings = nullptr;
    QPushButton *cmdReportManager = nullptr;
    QComboBox *cmbPrinters = nullptr;
    QComboBox *cmbPaperSizes = nullptr;
    QRadioButton *rdOrientation[2] = {nullptr, nullptr};
    QLineEdit *txtCopies = nullptr;
    QToolButton *udCopiesUp = nullptr;
    QToolButton *udCopiesDown = nullptr;
    QFrame *fraScope = nullptr;
    QRadioButton *rdScope[3] = {nullptr, nullptr, nullptr};
    QLabel *lblRecordCount = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdOpenPreview = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormLoad();
    void ReportTypeChosen();
    void LoadTemplateList();
    void TemplateChosen();
    void RefreshDialogState();
    void ApplyTemplatePrinterSettings();
    void ScopeChosen();
    void LoadPaperSizes();
    void PrinterChosen();
    void PaperChosen();
    bool PrepareRun();
    void SavePrintSettings();
    void PreviewClicked();
    void PrintClicked();
    void ReportSettingsClicked();
    void ReportManagerClicked();
    std::unique_ptr<class ReportPreviewWindow> MakeReportWindow(QWidget *owner);

    dbTable *m_targetTable = nullptr;
    bool m_opened = false;
    bool m_previewRequested = false;
    int m_lastPreviewResult = 0;
};
