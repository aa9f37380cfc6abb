#pragma once

#include "access/UserListRules.h"
#include "ui/DialogRegistry.h"

#include <QDialog>

class QPushButton;
class QTabWidget;
class QTreeWidget;

// "User Configuration": every user account and user group of the database, the starting point
// of creating, opening and deleting them and of the access-right directives of one account or
// group. It edits nothing itself: the account, group and directive windows do (opened by form
// name), the deletions run in UserListRules. A user of management level 1 only looks; level 0
// sees the window close at once.
class frmDBUserList : public QDialog
{
    Q_OBJECT

public:
    // initUserGroupsTab: open on the "User Groups" tab.
    explicit frmDBUserList(bool initUserGroupsTab = false, QWidget *parent = nullptr);

    // The registry's factory: handed "initUserGroupsTab" (bool); hands nothing back.
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    int managementLevel() const { return m_level; }
    // The order of a list's rows after a header click (the accounts list when users is set).
    Qt::SortOrder sortOrder(bool users) const { return users ? m_userOrder : m_groupOrder; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    void FillUserList();
    void FillUserGroupList();
    void RefreshButtonStates();
    void headerClicked(QTreeWidget *list, ListSortRule &rule, int column);
    void openHelp();

    void userProperties();
    void createUser();
    void userAccessRights();
    void deleteUser();
    void groupProperties();
    void createGroup();
    void groupAccessRights();
    void deleteGroup();

    int m_level = 0;
    bool m_closedOnShow = false;
    ListSortRule m_userSort{true};
    ListSortRule m_groupSort{false};
    Qt::SortOrder m_userOrder = Qt::AscendingOrder;
    Qt::SortOrder m_groupOrder = Qt::AscendingOrder;

    QTabWidget *ssTabStrip = nullptr;
    QTreeWidget *lvUsers = nullptr;
    QTreeWidget *lvUserGroups = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdUserProperties = nullptr;
    QPushButton *cmdCreateNewUser = nullptr;
    QPushButton *cmdUserAccessRights = nullptr;
    QPushButton *cmdDeleteUser = nullptr;
    QPushButton *cmdUGProperties = nullptr;
    QPushButton *cmdCreateNewUG = nullptr;
    QPushButton *cmdUGAccessRights = nullptr;
    QPushButton *cmdDeleteUG = nullptr;
    QPushButton *cmdExit = nullptr;
};
