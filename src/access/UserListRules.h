#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of the accounts or groups list: its key ("ID" and the identifier) and its cells.
struct UserListRow {
    int ID = 0;
    QString key;
    QStringList cells;
};

// The header-click sorting of one list: the clicked column becomes the sort column; a click on
// the last sorted column reverses the order, any other click sorts ascending. The accounts list
// counts its first column as sorted before the first click (so that click sorts descending);
// the groups list does not. Columns count from 1.
class ListSortRule
{
public:
    explicit ListSortRule(bool firstColumnCountsAsSorted) : m_firstColumnCounts(firstColumnCountsAsSorted) {}
    // The new order after a click on the column: true ascending.
    bool click(int column);
    int lastColumn() const { return m_lastColumn; }

private:
    bool m_firstColumnCounts = false;
    int m_lastColumn = 0;
    bool m_ascending = true;
};

// The rules of the users and groups list without its window: the rows of both lists, the
// buttons each management level offers, and the deletions with their confirmations (the own
// account is never deleted, "System Administrators" never, a group with members is confirmed
// twice). Messages go through the prompt interface.
class UserListRules
{
public:
    // The accounts as cached: real name, logon name, status, last login ("-" when never).
    static QList<UserListRow> UserRows();
    // The groups as cached: name, status.
    static QList<UserListRow> GroupRows();
    // A stored last-logon time as the list shows it: the date in the configured order and
    // separator, a blank and hh:nn:ss; "-" when empty, "0" or not a valid date and time.
    static QString LastLoginText(const QString &stored);

    // What the command buttons of both tabs show.
    struct Buttons {
        bool otherCommandsVisible = true;   // New/Create, Access Rights, Delete (hidden at level 1)
        bool userPropertiesEnabled = false;
        bool userCommandsEnabled = false;   // Access Rights..., Delete User
        bool groupPropertiesEnabled = false;
        bool groupAccessEnabled = false;
        bool groupDeleteEnabled = false;
        QString propertiesCaption;          // "Modify..." or "View Details"
    };
    static Buttons ButtonStates(int managementLevel, bool userSelected, bool groupSelected,
                                const QString &selectedGroupText);

    // Deletes the account after its confirmation. 1 deleted; -1 refused (the own account),
    // -2 not confirmed, else the failing status (reported as "SQL Error").
    static int DeleteUser(int userID);
    // Deletes the group after one confirmation and, when it has members, a second one. 1
    // deleted; -1 refused (the built-in group), -2 not confirmed, else the failing status.
    static int DeleteUserGroup(int groupID, const QString &listedName);
};
