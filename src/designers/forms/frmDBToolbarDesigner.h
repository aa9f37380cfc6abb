#pragma once

#include "schema/dbDesObject.h"

#include <QDialog>
#include <QList>
#include <QSet>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class dbTable;
class ucQuickTip;

// The tool box designer of one catalog's record list: the statistics boxes listed left side
// first, then right side, their editors, new boxes, delete, moves that never cross the sides,
// the search box and view selector flags, and the save (positions renumbered, everything in one
// transaction). The rules are ToolboxLayout and ToolboxStore.
class frmDBToolbarDesigner : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBToolbarDesigner(dbTable *table, QWidget *owner = nullptr);
    ~frmDBToolbarDesigner() override;

    dbTable *targetTable = nullptr;

    // The design object of the selected row; an empty one of kind 0 when none is selected.
    dbDesObject *selectedDesignItem();
    void cmdHelp_Click();

    // The commands, as their buttons run them.
    void CreateStatsBoxCommand();
    void DeleteSelected();
    void MoveUp();
    void MoveDown();
    // 1 saved and closed; otherwise the window stays open after the message.
    int SaveToolboxItems();

    // Parts, for tests.
    QListWidget *list() const { return m_lstInstalledItems; }
    QWidget *control(const QString &name) const;
    // Selects the row of the identifier (the first row when none has it).
    void SelectListItemByID(int id);

private:
    void LoadToolboxItems();
    void RefreshEditorStates();
    void LoadItemProperties();
    void ApplyItemProperties();
    void changeSide();
    dbDesObject *CreateStatsBox(int kind, bool visible);
    QString GetNextStatsLabel();
    dbDesObject *itemOfRow(int row) const;
    QList<dbDesObject *> listedBoxes() const;
    void moveRow(int from, int to);

    QList<dbDesObject *> m_clToolboxItems;
    std::vector<std::unique_ptr<dbDesObject>> m_created;
    QSet<int> m_createdIDs;
    dbDesObject m_noItem;
    bool eventsDisabled = false;
    int m_statsLabelCounter = 0;
    int m_tempIDCounter = 0;

    QLabel *m_lblFormHeader = nullptr;
    QListWidget *m_lstInstalledItems = nullptr;
    QPushButton *m_cmdCreateStatsBox = nullptr;
    QPushButton *m_cmdDeleteSelected = nullptr;
    QToolButton *m_cmdMoveUp = nullptr;
    QToolButton *m_cmdMoveDown = nullptr;
    QGroupBox *m_fraProperties = nullptr;
    QLineEdit *m_txtBoxWidth = nullptr;
    QComboBox *m_cmbAlignment = nullptr;
    QLineEdit *m_txtObjectLabel = nullptr;
    QLabel *m_lblObjectLabel = nullptr;
    QCheckBox *m_chcInvisible = nullptr;
    QCheckBox *m_chcUseThousandSep = nullptr;
    QCheckBox *m_chcShowFixedDecimals = nullptr;
    QLineEdit *m_txtDecimalCount = nullptr;
    QToolButton *m_udUp = nullptr;
    QToolButton *m_udDown = nullptr;
    QLabel *m_lblDigits = nullptr;
    QLineEdit *m_txtDecPreText = nullptr;
    QLineEdit *m_txtDecAfterText = nullptr;
    QLineEdit *m_txtFormula = nullptr;
    QList<QLabel *> m_formatLabels;
    QLabel *m_lblBoxWidth = nullptr;
    QLabel *m_lblAlign = nullptr;
    QCheckBox *m_chcShowSearchBox = nullptr;
    QCheckBox *m_chcShowViewBox = nullptr;
    QPushButton *m_cmdSaveAndExit = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdHelp = nullptr;
    ucQuickTip *m_tip = nullptr;
};
