#pragma once

#include "data/query/ViewEditorLists.h"
#include "ui/DialogRegistry.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class dbTable;
class ucQuickTip;

// The view editor: which fields a view of a catalog, data menu or relationship field shows and
// in which order (at most 50), its sort keys (at most 10), its column widths and its name, for
// one of five tasks (8 create a shared view, 9 change one, 10 customise a shared view into a new
// view linked to it, 11 create a private view, 12 change one; 8 and 11 from a given view make a
// copy). The lists' rules are ViewEditorLists; "Save && Exit" is ViewSaving. Opened by form
// name "frmDBViewConfig" with the six public variables below; closing writes nothing.
class frmDBViewConfig : public QDialog
{
    Q_OBJECT

public:
    frmDBViewConfig(int task, int viewID, int ownerLoc, int tableID, int columnID, int menuID,
                    QWidget *owner = nullptr);

    int currentTask = 0;
    int modifyViewID = 0;
    int parentObjectLoc = 7;
    int parentTableID = 0;
    int parentColumnID = 0;
    int parentMenuID = 0;

    // The name box's text without leading and trailing blanks.
    QString GetEnteredViewName() const;
    // The widths of the displayed fields in list order, joined by "," (the kept-aside fields'
    // widths in their places).
    QString BuildColumnWidthList() const;
    // The catalog whose fields the view shows (by owner).
    dbTable *fieldSource() const;

    // The registry's factory: builds the editor from the handed variables and shows it modally.
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    // State and parts, for tests.
    const ViewEditorLists &lists() const { return m_lists; }
    QListWidget *availableList() const { return m_lstAllColumns; }
    QListWidget *displayedList() const { return m_lstViewColumns; }
    QListWidget *sortList() const { return m_lstSortColumns; }
    QTableWidget *widthGrid() const { return m_gridDW; }
    QTabWidget *pages() const { return m_tabStripMain; }
    QLineEdit *nameBox() const { return m_txtViewName; }
    QLabel *header() const { return m_lblFormHeader; }
    QPushButton *button(const QString &name) const;

    // The commands, as their buttons run them.
    void AddToView();
    void RemoveFromView();
    void AddAll();
    void RemoveAll();
    void MoveDisplayed(bool up);
    void MoveSortKey(bool up);
    void AddToSort();
    void RemoveFromSort();
    void InvertSortDirection();
    void FillWidthGrid();
    void TakeGridWidths();
    void SaveView();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void openDialog();
    void SetTaskCaptions();
    void FillAvailableColumns();
    void LoadViewDefinition();
    void refreshLists(int availableRow, int displayedRow, int sortRow);
    void pageChosen(int index);
    void nameBoxLeft();

    ViewEditorLists m_lists;
    bool m_filling = false;

    QLabel *m_lblFormHeader = nullptr;
    QLineEdit *m_txtViewName = nullptr;
    QTabWidget *m_tabStripMain = nullptr;
    QListWidget *m_lstAllColumns = nullptr;
    QListWidget *m_lstViewColumns = nullptr;
    QListWidget *m_lstSortColumns = nullptr;
    QTableWidget *m_gridDW = nullptr;
    QPushButton *m_cmdSaveView = nullptr;
    QPushButton *m_cmdCancelAndExit = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    ucQuickTip *m_quickTip = nullptr;
};
