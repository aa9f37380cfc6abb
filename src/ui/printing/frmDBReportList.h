#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// "Report Templates": the manager of the custom report templates of every catalog. Lists them
// (name, catalog, type) sorted by a column that a header click chooses and a second click
// reverses; creates a template and edits the properties of one (frmDBReportProperties), opens one
// in the report designer (through the installed ReportDesignerOpener; "Design..." is disabled
// while none is installed) and deletes one after confirmation, with its sections and items, in
// one transaction. After every action the list is read again and the selected template stays
// selected by its identifier. A template whose catalog is gone shows no catalog name and can be
// deleted. Registered as "frmDBReportList" (values "targetTableID", "selectedReportID").
class frmDBReportList : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBReportList(QWidget *owner = nullptr);

    // Set by the opener before exec(): the catalog proposed for a template created here (0 none;
    // it does not restrict the list), and the template to select at first (0 none).
    int targetTableID = 0;
    int selectedReportID = 0;

    // Reads the templates again and restores the selection (see above).
    void ReloadTemplateList();
    // Runs the opening steps that depend on the public values; exec() calls it once.
    int exec() override;

    QTreeWidget *lvReports = nullptr;
    QPushButton *cmdReportProperties = nullptr;
    QPushButton *cmdDesignReport = nullptr;
    QPushButton *cmdCreateNewReport = nullptr;
    QPushButton *cmdDeleteReport = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdHelp = nullptr;
    QLabel *lblFormHeader = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void RefreshTemplateButtons();
    void headerClicked(int column);
    void propertiesClicked();
    void designClicked();
    void createClicked();
    void deleteClicked();
    int selectedTemplateID() const;

    int lastSortColumn = 0;   // 1-based; 0 until the first header click
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_opened = false;
};
