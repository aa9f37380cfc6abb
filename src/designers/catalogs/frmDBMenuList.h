#pragma once

#include "ui/DialogRegistry.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class dbMenu;
class dbTable;
class ucQuickTip;

// The data menus of one catalog: the buttons of its record form that list related records.
// Left the sources a menu can be made from (the catalog's inline-list relationship fields, then
// every user catalog), right the installed menus in their order. Add, remove, rename, move and
// the views of a menu; every change is written at once and both lists are read again after it.
// Keeps the catalog as an identifier. Its rules are MenuListRules. Form "frmDBMenuList".
class frmDBMenuList : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBMenuList(const dbTable *table, QWidget *owner = nullptr);

    dbTable *targetTable() const;

    // The registry's factory: reads "targetTable" (dbTable *) and shows the list modally; no
    // results (the opener reloads the model).
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    void ReloadMenuLists();
    void RefreshMenuButtons();
    // Writes listOrder 1..n in the order of the installed list; -3 (after its message) when a
    // row could not be written, else 1.
    int SaveMenuOrder();
    void cmdHelp_Click();

    // The actions, as their buttons run them.
    void AddMenu();
    void RemoveMenu();
    void RenameMenu();
    void MoveMenu(bool up);
    void ShowMenuViews();

    // Parts, for tests.
    QListWidget *sourceList() const { return m_lstSourceObjects; }
    QListWidget *menuList() const { return m_lstMenuItems; }
    QLabel *header() const { return m_lblFormHeader; }
    QPushButton *button(const QString &name) const;

private:
    void buildControls();
    void loadDialog();
    void FillSourceList();
    void FillMenuList();
    // The left list follows the selected menu to its source.
    void selectMenuSource();
    dbMenu *selectedMenu() const;
    int createMenu(const QString &name, int xColumnID, int dataTableID);

    int m_tableID = 0;
    bool m_filling = false;
    QLabel *m_lblFormHeader = nullptr;
    QListWidget *m_lstSourceObjects = nullptr;
    QListWidget *m_lstMenuItems = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    ucQuickTip *m_windowTip = nullptr;
    ucQuickTip *m_sourceTip = nullptr;
};
