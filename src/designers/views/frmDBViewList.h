#pragma once

#include "data/query/ViewListRules.h"
#include "ui/DialogRegistry.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class dbView;
class ucQuickTip;

// The views of one owner (7 a catalog, 2 a data menu, 1 a relationship field) in their view-box
// order, with access and default state: new, modify or customise, filter, set or unset the
// default, convert, delete, move up and down, and for a data menu whether its view box also
// lists the views of its source catalog. Every action writes at once and the list is read
// again; the selection follows the view's identifier. Its rules are ViewListRules; convert and
// delete are the command controller's (RecordListController). Form "frmDBViewList".
class frmDBViewList : public QDialog
{
    Q_OBJECT

public:
    frmDBViewList(int ownerLoc, int tableID, int columnID, int menuID, QWidget *owner = nullptr);

    int parentObjectLoc = 7;
    int parentTableID = 0;
    int parentColumnID = 0;
    int parentMenuID = 0;

    // The registry's factory: builds the list from the handed owner and shows it modally, at
    // the handed "Left" and "Top" (twips of the screen) when both are given.
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    // Reads the owner's views again and keeps the selected one selected.
    void RefreshViewList();
    void RefreshButtonStates();
    // Writes a view's name (offered by no control). True when it was written.
    bool RenameView(int viewID, const QString &newName);

    // The actions, as their buttons run them.
    void CreateNewView();
    void ModifyView();
    void ModifyFilters();
    void ToggleDefaultState();
    void ConvertViewType();
    void DeleteView();
    void MoveView(bool up);
    void ExitList();

    // State and parts, for tests.
    QTreeWidget *viewList() const { return m_lvViews; }
    QLabel *header() const { return m_lblFormHeader; }
    QCheckBox *inheritViews() const { return m_chcInheritViews; }
    QPushButton *button(const QString &name) const;
    dbView *GetSelectedView() const;
    QList<int> listedViewIDs() const;
    void selectView(int viewID);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void openDialog();
    void openEditor(int task, int viewID);
    void closeWithoutRight();

    QLabel *m_lblFormHeader = nullptr;
    QTreeWidget *m_lvViews = nullptr;
    QPushButton *m_cmdCreateNewView = nullptr;
    QPushButton *m_cmdModifyView = nullptr;
    QPushButton *m_cmdModifyFilters = nullptr;
    QPushButton *m_cmdToggleDefaultState = nullptr;
    QPushButton *m_cmdConvertViewType = nullptr;
    QPushButton *m_cmdDeleteView = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QPushButton *m_cmdMoveUp = nullptr;
    QPushButton *m_cmdMoveDown = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    QCheckBox *m_chcInheritViews = nullptr;
    ucQuickTip *m_quickTip = nullptr;
};
