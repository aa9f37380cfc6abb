#pragma once

#include "designers/catalogs/CatalogListRules.h"
#include "ui/DialogRegistry.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class RecordListController;
class dbTable;
class ucQuickTip;

// The user catalogs (and, on request, the system catalogs with records of their own) with kind,
// visibility, primary field and record count: create a catalog, change the catalog order, and
// for the selected catalog open its properties, fields, form designer, data menus, tool box
// designer and views, erase its records or drop it. The catalog commands are the command
// controller's (RecordListController); the order is written to listOrder on every close and
// when a move button loses the focus. Its rules are CatalogListRules. Form "frmDBTableList".
class frmDBTableList : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBTableList(QWidget *owner = nullptr);

    // The registry's factory: builds the list and shows it modally; no results.
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    void FillCatalogList();
    void RefreshCatalogButtons();
    void SaveCatalogOrder();

    // The actions, as their buttons run them.
    void MoveCatalog(bool up);
    void CreateNewCatalog();
    void OpenFields();
    void EraseRecords();
    void ShowProperties();
    void OpenFormDesigner();
    void OpenDataMenus();
    void OpenToolbarDesigner();
    void OpenViews();
    void DropCatalog();

    // State and parts, for tests.
    QTreeWidget *catalogList() const { return m_lvTables; }
    QLabel *header() const { return m_lblFormHeader; }
    QCheckBox *showSystem() const { return m_chcShowSystemTables; }
    QPushButton *button(const QString &name) const;
    dbTable *GetSelectedTable() const;
    QList<int> listedCatalogIDs() const;

protected:
    void changeEvent(QEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadDialog();
    void applyButtonStates();
    // Gives the controller the selected catalog as its tree node and runs the command on it;
    // then fills the list again.
    void runBoundCommand(int procedure, const std::function<void(RecordListController *, dbTable *)> &command);
    void openFieldList(dbTable *table);

    QLabel *m_lblFormHeader = nullptr;
    QTreeWidget *m_lvTables = nullptr;
    QCheckBox *m_chcShowSystemTables = nullptr;
    QPushButton *m_cmdMoveUp = nullptr;
    QPushButton *m_cmdMoveDown = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    ucQuickTip *m_quickTip = nullptr;
};
