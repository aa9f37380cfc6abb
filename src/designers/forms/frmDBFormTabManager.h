#pragma once

#include "designers/forms/FormTabManagerRules.h"

#include <QDialog>

class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class FormTabSet;
class dbTable;

// The form designer's tab manager: the form's tabs in their new order (create, rename, delete,
// move), applied to the design objects in memory and to the designer's tabs only on OK; and the
// keyboard order of the selected tab's fields, written into the placements at once (Auto Sort
// by position, or moved by hand). The rules are FormTabManagerRules.
class frmDBFormTabManager : public QDialog
{
    Q_OBJECT

public:
    // tabs: the designer's tabs; on OK they are replaced (the designer rebuilds its strip from
    // them with its tab handlers held back, then reloads its canvas).
    frmDBFormTabManager(dbTable *table, FormTabSet *tabs, QWidget *owner = nullptr);

    dbTable *targetTable = nullptr;

    // The commands, as their buttons run them.
    void CreateTab();
    void RenameTab();
    void DeleteTab();
    void MoveTab(bool up);
    void AutoSort();
    void MoveField(bool up);
    void Apply();

    // Parts, for tests.
    QTreeWidget *tabList() const { return m_lvFormTabs; }
    QTreeWidget *fieldList() const { return m_lvFields; }
    QPushButton *button(const QString &name) const;
    // Selects a tab row and lists its fields, as a click on it does.
    void SelectTabRow(int row);

private:
    void FillFieldList(bool forcePositionSort);
    void WriteTabNavOrder();
    void RefreshTabManagerStates();
    int selectedTabKey() const;
    QList<FormTabManagerRules::TabRow> tabRows() const;
    static void moveRow(QTreeWidget *list, bool up);
    static void markRows(QTreeWidget *list);

    FormTabSet *m_tabs = nullptr;
    int m_lastNewTabKey = 0;
    QTreeWidget *m_lvFormTabs = nullptr;
    QTreeWidget *m_lvFields = nullptr;
    QPushButton *m_cmdTabCreate = nullptr;
    QPushButton *m_cmdTabRename = nullptr;
    QPushButton *m_cmdTabDelete = nullptr;
    QPushButton *m_cmdFieldsAutoSort = nullptr;
};
