#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// "Report Properties": the page settings of one report template, on the current report
// template and the current printer. Three cases: a new custom template (currentTask 4), an
// existing one (6 with its identifier) and the Default Template of the basic report (6 with
// identifier -1), which is kept in the "Pref" settings instead of the database.
//
// Choosing a printer, a paper or an orientation applies it to the current printer at once and
// recomputes the page metrics, which drive the page picture, the page size boxes, the margin
// limits (ClampMarginText), the label grid (RecalcLabelGrid) and the check before saving
// (ValidateDimensions); those choices stay applied after the dialog closed, saved or not. Every
// paper, orientation or label change and every save copies the controls into the template.
// Lengths show in inches when the user's locale measures in U.S. units, else in centimetres.
// "Custom Size" is stored as the portrait width and height; the boxes show it in the chosen
// orientation. Only a save stores anything: the template's row (a failed write keeps the dialog
// open with its values) or the Print* settings. A template whose row cannot be loaded shows
// "Could not load report template" and the dialog does not open.
class frmDBReportProperties : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBReportProperties(QWidget *owner = nullptr);

    // Set by the opener before exec().
    int currentTask = 0;              // 4 new custom template; 6 existing template or the Default Template
    int targetReportID = 0;           // the template; 0 new; -1 with task 6 the Default Template
    int lNewReportSourceTableID = 0;  // the catalog proposed for a new template (0 none)
    bool isDefaultTemplate() const { return currentTask == 6 && targetReportID == -1; }

    // Loads the dialog for the public values and shows it modally; Rejected without showing it
    // when the template cannot be loaded.
    int exec() override;

    // The controls, for tests.
    QTabWidget *ssTabStrip = nullptr;
    QWidget *fraReportCustom = nullptr;
    QWidget *fraReportDefault = nullptr;
    QWidget *fraPrinter = nullptr;
    QLineEdit *txtReportName = nullptr;
    QComboBox *cmbCatalogs = nullptr;
    QLabel *lblCatalogs = nullptr;
    QLabel *lblRepType = nullptr;
    QRadioButton *rdFreeform = nullptr;
    QRadioButton *rdLabel = nullptr;
    QRadioButton *rdPortrait = nullptr;
    QRadioButton *rdLandscape = nullptr;
    QLineEdit *txtPageWidth = nullptr;
    QLineEdit *txtPageHeight = nullptr;
    QLabel *lblPageWidth = nullptr;
    QLabel *lblPageHeight = nullptr;
    QComboBox *cmbPrinters = nullptr;
    QComboBox *cmbPaperSizes = nullptr;
    QGroupBox *fraMargins = nullptr;
    QLineEdit *txtMarginTop = nullptr;
    QLineEdit *txtMarginLeft = nullptr;
    QLineEdit *txtMarginRight = nullptr;
    QLineEdit *txtMarginBottom = nullptr;
    QLabel *lblPaper = nullptr;
    QGroupBox *fraLabelProp = nullptr;
    QLineEdit *txtLabelLeftMargin = nullptr;
    QLineEdit *txtLabelTopMargin = nullptr;
    QLineEdit *txtLabelWidth = nullptr;
    QLineEdit *txtLabelHeight = nullptr;
    QLineEdit *txtLabelSpaceX = nullptr;
    QLineEdit *txtLabelSpaceY = nullptr;
    QLineEdit *txtLabelRows = nullptr;
    QLineEdit *txtLabelCols = nullptr;
    QComboBox *cmbFontNames = nullptr;
    QComboBox *cmbFontSizes = nullptr;
    QComboBox *cmbPageNumberPos = nullptr;
    QComboBox *cmbGrid = nullptr;
    QLabel *lblDTtip = nullptr;
    QPushButton *cmdOpenHelpViewSettings = nullptr;
    QPushButton *cmdSaveAndExit = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void buildCustomPage();
    void buildDefaultPage();
    void connectHandlers();
    bool FormLoad();
    bool LoadCustomTemplateValues();
    void LoadDefaultTemplateValues();
    void FillPaperSizes();
    void FillFontNames();
    void FillFontSizes();
    void RefreshPagePreview();
    void RecalcLabelGrid();
    QString ClampMarginText(QLineEdit *box, double strip, double extent);
    void CopyValuesToTemplate();
    void SaveDefaultTemplateSettings();
    void recomputeMetrics();
    void printerChosen();
    void paperChosen();
    void orientationClicked();
    void reportTypeClicked();
    void saveClicked();
    void showPaperMessage();
    QString lengthText(double centimetres, bool rounded) const;

    bool bLoading = false;
    bool m_opened = false;
    double m_displayToCm = 1;
    double m_cmToDisplay = 1;
};
