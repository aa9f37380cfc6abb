#pragma once

#include "access/DirectiveList.h"
#include "ui/DialogRegistry.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class ucQuickTip;

// "Access Rights": every access-right directive in the order of precedence (priority 1 at the
// top wins over every row below it), narrowed by group or user (which exclude each other), level
// and catalog; creating and changing them in the directive editor, opening the account or group
// a directive binds, deleting one. Thin over DirectiveList. Management level 1 only looks;
// level 0 sees the window close at once. The rights are resolved again when it closes.
class frmAccessRightList : public QDialog
{
    Q_OBJECT

public:
    explicit frmAccessRightList(QWidget *parent = nullptr);

    // The registry's factory: handed "cmbFilterByUser" or "cmbFilterByUG" (int identifiers) to
    // open filtered; hands nothing back. Resolves the current user's rights when the window has
    // closed.
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    // Selects the filter row carrying the identifier (none when there is none), as a user's
    // choice would, refilling the list.
    void filterByUser(int userID);
    void filterByUserGroup(int groupID);

    const QList<DirectiveListRow> &rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    void FillFilterBoxes();
    void FillDirectiveList();
    void RefreshButtonStates();
    void createDirective();
    void modifyDirective();
    void afterEditor(int openARdefinitionID);
    void modifyAuthority();
    void deleteDirective();

    int m_level = 0;
    bool m_filterGuard = false;
    bool m_closedOnShow = false;
    QList<DirectiveListRow> m_rows;

    QPushButton *cmdHelp = nullptr;
    ucQuickTip *uctQuickTips = nullptr;
    QComboBox *cmbFilterByUG = nullptr;
    QComboBox *cmbFilterByUser = nullptr;
    QComboBox *cmbObjectType = nullptr;
    QComboBox *cmbFilterByTable = nullptr;
    QTreeWidget *lvAccessRights = nullptr;
    QLabel *lblInfo = nullptr;
    QPushButton *cmdModifyAR = nullptr;
    QPushButton *cmdModifyAuthority = nullptr;
    QPushButton *cmdCreateNewAR = nullptr;
    QPushButton *cmdDeleteAR = nullptr;
    QPushButton *cmdExit = nullptr;
};
