#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class dbPrintSection;

// "Section Properties": the print options of one section of the current report template, shown
// by the report designer for its current section. Whether the section prints, its height and
// page-break flags; for data sections also keep together, the records per page, the page columns
// and the tabular format with its fields; for sub-record sections the preferred view. The
// controls are the working copy: the section changes only on OK (ApplySectionProperties), which
// also hands the records limit and a changed column count to the template's other data
// sections. Cancel and the close box change nothing; nothing is written to the database.
class frmSectionProperties : public QDialog
{
    Q_OBJECT

public:
    // Loads the dialog for the section (the caller's; it stays the caller's).
    explicit frmSectionProperties(dbPrintSection *section, QWidget *owner = nullptr);

    dbPrintSection *targetSection = nullptr;  // released (nullptr) by OK and Cancel
    int returnValue = 0;                      // 0 closed by the close box, 1 OK, -2 Cancel

    // The controls, for tests.
    QCheckBox *chcEnabled = nullptr;
    QCheckBox *chcHideOnFirstPage = nullptr;
    QCheckBox *chcStartWithNewPage = nullptr;
    QCheckBox *chcKeepTogether = nullptr;
    QCheckBox *chcLimitMaxRecPerPage = nullptr;
    QLineEdit *txtMaxRecPerPage = nullptr;
    QLineEdit *txtColCount = nullptr;
    QToolButton *cmdColCountUp = nullptr;
    QToolButton *cmdColCountDown = nullptr;
    QLabel *lblColCount = nullptr;
    QLabel *lblTipColCount = nullptr;
    QComboBox *cmbSelectView = nullptr;
    QLabel *lblSelectView = nullptr;
    QLineEdit *txtSectionHeight = nullptr;
    QLabel *lblSectionHeight = nullptr;
    QLabel *lblTipSecHeight = nullptr;
    QLabel *imgSubrecordTip = nullptr;
    QLabel *lblSubrecordTip = nullptr;
    QCheckBox *chcTabularFormat = nullptr;
    QListWidget *lstAllColumns = nullptr;
    QListWidget *lstDispColumns = nullptr;
    QPushButton *cmdAddColumn = nullptr;
    QPushButton *cmdRemoveColumn = nullptr;
    QToolButton *cmdMoveUp = nullptr;
    QToolButton *cmdMoveDown = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QTabWidget *ssTabStrip = nullptr;
    QLabel *lblFormHeader = nullptr;
    QFrame *fraSecProperties = nullptr;
    QFrame *fraOptGroup = nullptr;
    QFrame *fraFieldSet = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void LoadSectionControls();
    void RefreshSectionControlStates();
    void limitClicked();
    void tabularClicked();
    void stepColumnCount(int step);
    void addColumns();
    void removeColumns();
    void moveColumn(int step);
    void saveClicked();
    void cancelClicked();

    double m_displayToCm = 1;
    double m_cmToDisplay = 1;
};
