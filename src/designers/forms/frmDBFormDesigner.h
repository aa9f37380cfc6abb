#pragma once

#include "designers/forms/FormDesignStore.h"
#include "designers/forms/FormDrawingFactory.h"
#include "designers/forms/FormTabSet.h"
#include "designers/surface/FormItemPanelHost.h"

#include <QDialog>

#include <memory>
#include <vector>

class FormTabPanel;
class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class dbDesObject;
class dbTable;
class ucItemPanel;
class ucQuickTip;

// The record-form designer of one catalog: the active form tab on the design canvas, the
// catalog's fields and the drawing kinds in two lists on the right, and the commands that
// place, remove, stack and edit items, manage the tabs and save. Everything is edited on the
// catalog's design objects in memory; only Save Changes & Exit writes the design (in one
// transaction), and the window reloads every design object from the database when it closes,
// which drops what was not saved. The rules are FormTabSet, FormDrawingFactory,
// FormDesignerRules and FormDesignStore.
class frmDBFormDesigner : public QDialog, public FormItemPanelHost
{
    Q_OBJECT

public:
    explicit frmDBFormDesigner(dbTable *table, QWidget *owner = nullptr);
    ~frmDBFormDesigner() override;

    dbTable *targetTable = nullptr;

    // ---- What the canvas calls ----------------------------------------------------------------
    void RefreshControlStates() override;
    bool bIsModified() const override { return m_modified; }
    void setModified(bool modified) override { m_modified = modified; }
    void ShowItemMenu(const QPoint &globalPosition) override;
    bool eventsDisabled() const override { return m_eventsDisabled; }
    void setEventsDisabled(bool disabled) override { m_eventsDisabled = disabled; }
    void ShowObjectListPage(int page) override;
    void SelectColumnRow(int designObjectID) override;
    void SelectDrawingRows(int desObjectType) override;

    // ---- Public members -----------------------------------------------------------------------
    void cmdHelp_Click();
    // Writes the canvas of the active tab into the design objects.
    void SaveItemsOnActiveTabToMemory();
    void SaveAndReloadChanges();
    // True when the design object lies on the form; its tab is then made the active one and
    // the item selected on the canvas.
    bool SelectFormItemIfExists(int designObjectID);

    // ---- The commands, as their buttons and menu items run them --------------------------------
    void ItemAdd();
    void ItemRemove();
    void ItemProperties();
    void ItemToFront();
    void ItemToBack();
    void OpenTabManager();
    // Stores the design; 1 closes the window, anything else keeps it open with the edits.
    int SaveToDBexit();

    // ---- Parts, for tests ---------------------------------------------------------------------
    ucItemPanel *canvas() const { return m_canvas; }
    FormTabPanel *tabStrip() const { return m_tabStrip; }
    const FormTabSet &tabs() const { return m_tabs; }
    QTreeWidget *fieldList() const { return m_lvColumns; }
    QTreeWidget *drawingList() const { return m_lvDrawings; }
    QTabWidget *objectPages() const { return m_tabstObjectList; }
    QPushButton *button(const QString &name) const;
    QMenu *itemMenu() const { return m_mnuPopUpItemActions; }
    ucQuickTip *quickTip(int index) const;
    // Selects the form tab numbered from 1, as a click on it does.
    void SelectFormTab(int tab);
    // Selects a row of a list and runs what a click on it runs.
    void ClickFieldRow(int designObjectID);
    void ClickDrawingRow(int kind);
    // The writer of the save (tests inject failures).
    void setSaveWriter(FormDesignStore::Writer writer) { m_saveWriter = std::move(writer); }

    void reject() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void ArrangeControls();
    void RefreshFieldList();
    void RebuildTabStrip();
    void LoadActiveTabItems();
    int activeTab() const;
    void tabStrip_Click(int previousTab);
    void objectPage_Changed(int page);
    void fieldRow_Clicked();
    void drawingRow_Clicked();
    void markRows(QTreeWidget *list);
    dbDesObject *CreateDrawingObject(int kind);
    int SaveFormDesign();
    bool confirmClose();
    void Unload();

    bool m_modified = false;
    bool m_eventsDisabled = false;
    bool m_sessionEnding = false;
    bool m_unloaded = false;
    FormTabSet m_tabs;
    FormDrawingFactory m_factory;
    std::vector<std::unique_ptr<dbDesObject>> m_created;
    FormDesignStore::Writer m_saveWriter;

    FormTabPanel *m_tabStrip = nullptr;
    ucItemPanel *m_canvas = nullptr;
    QGroupBox *m_fraCpanel = nullptr;
    QTabWidget *m_tabstObjectList = nullptr;
    QTreeWidget *m_lvColumns = nullptr;
    QTreeWidget *m_lvDrawings = nullptr;
    QWidget *m_fraControls = nullptr;
    QPushButton *m_cmdItemAdd = nullptr;
    QPushButton *m_cmdItemProperties = nullptr;
    QPushButton *m_cmdItemRemove = nullptr;
    QPushButton *m_cmdItemToTop = nullptr;
    QPushButton *m_cmdItemToBack = nullptr;
    QPushButton *m_cmdTabManager = nullptr;
    QPushButton *m_cmdSaveToDBexit = nullptr;
    QPushButton *m_cmdCancelAndExit = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    ucQuickTip *m_uctQuickTips0 = nullptr;
    ucQuickTip *m_uctQuickTips1 = nullptr;
    QStatusBar *m_stsBar = nullptr;
    QMenu *m_mnuPopUpItemActions = nullptr;
    QAction *m_mnuPopProperties = nullptr;
    QAction *m_mnuPopRemove = nullptr;
};
