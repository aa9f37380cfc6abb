#pragma once

#include "ui/DialogRegistry.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class dbTable;
class ucQuickTip;

// Creates a user catalog from its title and item name (task 4), or changes a catalog's names,
// primary field, search field and options (task 6). The dialog fills one catalog object and lets
// it write itself; it never reloads the model: its opener does that after it has closed. A save
// that fails leaves the dialog open with what was typed. Form "frmDBTableProperties".
class frmDBTableProperties : public QDialog
{
    Q_OBJECT

public:
    // Set before loadDialog(): 4 create, 6 change the catalog of setTargetTable.
    int currentTask = 4;
    // Task 4: the identifier of the catalog object of the last create attempt (0 before one); it
    // names no catalog when that attempt failed and was undone.
    int lRetNewTableID = 0;

    explicit frmDBTableProperties(QWidget *owner = nullptr);

    // Keeps the catalog's identifier; targetTable() looks it up again on every use.
    void setTargetTable(const dbTable *table);
    dbTable *targetTable() const;

    // Lays the window out for the task and fills it; call once, before exec().
    void loadDialog();

    // The registry's factory: reads "currentTask" (int) and "targetTable" (dbTable *), shows the
    // dialog modally and hands back "lRetNewTableID".
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    // Parts, for tests.
    QLineEdit *titleBox() const { return m_txtCatalogTitleName; }
    QLineEdit *itemNameBox() const { return m_txtCatalogItemName; }
    QComboBox *primaryList() const { return m_cmbPrimaryColumn; }
    QComboBox *searchList() const { return m_cmbSearchColumn; }
    QCheckBox *activityBox() const { return m_chcActivityControl; }
    QCheckBox *lockingBox() const { return m_chcRecordProtection; }
    QCheckBox *cacheBox() const { return m_chcUseCache; }
    QCheckBox *treeBox() const { return m_chcDisplayOnDesktop; }
    QFrame *extendedProperties() const { return m_fraExtProperties; }
    QLabel *header() const { return m_lblFormHeader; }
    QPushButton *saveButton() const { return m_cmdSaveAndExit; }
    QPushButton *cancelButton() const { return m_cmdCancel; }
    ucQuickTip *quickTip(int index) const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void ArrangeCompactLayout();
    void LoadCatalogProperties();
    int CreateNewCatalog();
    int SaveCatalogProperties();
    void saveAndExit();
    void activityClicked();
    void cacheClicked();

    int m_tableID = 0;
    QLabel *m_lblFormHeader = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    QLineEdit *m_txtCatalogTitleName = nullptr;
    QLineEdit *m_txtCatalogItemName = nullptr;
    QFrame *m_fraExtProperties = nullptr;
    QComboBox *m_cmbPrimaryColumn = nullptr;
    QComboBox *m_cmbSearchColumn = nullptr;
    QCheckBox *m_chcActivityControl = nullptr;
    QCheckBox *m_chcRecordProtection = nullptr;
    QCheckBox *m_chcUseCache = nullptr;
    QCheckBox *m_chcDisplayOnDesktop = nullptr;
    QPushButton *m_cmdSaveAndExit = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QList<ucQuickTip *> m_quickTips;
};
