#pragma once

#include "designers/catalogs/ColumnListRules.h"
#include "ui/DialogRegistry.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class dbColumn;
class dbTable;
class ucQuickTip;

// The fields of one catalog: its own (user and computed) fields, or its built-in fields with
// "Show system fields", with data type, duplicate rule and index. Rename, properties, a new
// field, the views of an inline-list relationship and deleting a field; after each change the
// model is reloaded and the list filled again. Keeps the catalog and the rows as identifiers.
// Its rules are ColumnListRules. Form "frmDBColumnList".
class frmDBColumnList : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBColumnList(const dbTable *table, QWidget *owner = nullptr);

    // The identifier of the last field made through Create New... (0 when none).
    int retNewFieldID = 0;

    dbTable *targetTable() const;

    // The registry's factory: reads "targetTable" (dbTable *), and "Left" and "Top" (twips of the
    // screen) when both are given; hands back "retNewFieldID".
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    void RefreshColumnList();
    void RefreshColumnButtons();
    int CountStoredColumns() const;

    // The actions, as their buttons run them.
    void RenameColumn();
    void ShowColumnProperties();
    void CreateNewColumn();
    void ShowColumnViews();
    void DropColumn();
    void SortByColumn(int column);

    // State and parts, for tests.
    QTreeWidget *columnList() const { return m_lvColumns; }
    QLabel *header() const { return m_lblFormHeader; }
    QLabel *countLabel() const { return m_lblColCount; }
    QCheckBox *showSystem() const { return m_chcShowSystemCols; }
    QPushButton *button(const QString &name) const;
    dbColumn *GetSelectedColumn() const;
    QList<int> listedColumnIDs() const;

private:
    void buildControls();
    void loadDialog();
    void selectKey(const QString &key);

    int m_tableID = 0;
    ColumnListRules::Sort m_sort;
    QLabel *m_lblFormHeader = nullptr;
    QLabel *m_lblColCount = nullptr;
    QTreeWidget *m_lvColumns = nullptr;
    QCheckBox *m_chcShowSystemCols = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    ucQuickTip *m_quickTip = nullptr;
};
