#pragma once

#include "data/query/FilterTreeRules.h"
#include "ui/DialogRegistry.h"

#include <QDialog>
#include <QMap>

class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class dbTable;
class dbView;
class ucFilterItem;
class ucQuickTip;
class ucScroller;

// The filter editor of one view: its filter as a tree of AND/OR containers over conditions,
// one row (ucFilterItem) an item in a scrolling viewport, indented by depth and joined to its
// container by a connector bar. Insert a condition or a container, invert, delete a branch,
// clean up, revert to the stored tree, and save (the whole tree in one transaction) and close.
// The tree's rules are FilterTreeRules; the rows hold the conditions. Opened only through
// dbView::openFilterSettingsWindow (form "frmDBFilterSettings", value "targetView").
class frmDBFilterSettings : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBFilterSettings(dbView *view, QWidget *owner = nullptr);
    ~frmDBFilterSettings() override;

    dbView *targetView = nullptr;

    // Removes every row and connector and starts numbering from 0.
    void resetFilterPanel();

    // The registry's factory: builds the editor on the handed "targetView" and shows it modally.
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    // State and parts, for tests.
    const FilterTreeRules &tree() const { return m_tree; }
    int selectedItemIndex() const { return m_selectedItemIndex; }
    ucFilterItem *row(int itemIndex) const { return m_rows.value(itemIndex); }
    QFrame *connector(int itemIndex) const { return m_lines.value(itemIndex); }
    dbTable *filterTable() const { return m_filterTable; }
    QPushButton *button(const QString &name) const;
    ucScroller *viewport() const { return m_scroller; }

    // Gives a row the focus, which selects it, as a click on it does.
    void SelectItem(int itemIndex);

    // The commands, as their buttons run them.
    void InsertFilterItem();
    void InsertOperator();
    void InvertOperators();
    void DeleteBranch();
    void CleanUp();
    // 1 saved (the dialog closes), else the result of the write (0: refused as incomplete).
    int SaveAndClose();
    void Revert();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void firstActivation();
    void findFilterTable();
    void LoadFilterTree();
    void RelayoutFilterTree();
    void RefreshTreeButtons();
    int SaveFilterTree();
    ucFilterItem *loadItem(const FilterTreeNode &node);
    void unloadItem(int itemIndex);
    void applyRenumbering(const QHash<int, int> &moved);
    void syncRowsWithTree();
    void rowFocused(ucFilterItem *row);
    void forgetRemovedSelection();

    FilterTreeRules m_tree;
    dbTable *m_filterTable = nullptr;
    int m_selectedItemIndex = 0;
    bool m_treeLoaded = false;
    bool m_invertEnabled = false;
    QMap<int, ucFilterItem *> m_rows;
    QMap<int, QFrame *> m_lines;

    QLabel *m_lblFormHeader = nullptr;
    QPushButton *m_cmdInsertOperator = nullptr;
    QPushButton *m_cmdInsertCondition = nullptr;
    QPushButton *m_cmdSimplify = nullptr;
    QPushButton *m_cmdInvertOperators = nullptr;
    QPushButton *m_cmdDeleteBranch = nullptr;
    QPushButton *m_cmdRevert = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    ucQuickTip *m_quickTip = nullptr;
    ucScroller *m_scroller = nullptr;
    QStatusBar *m_stsBar = nullptr;
};
