/*
 * Supplies the contents and behaviour of the users and groups lists: sort order after header
 * clicks, rows, button states and deletions. Rows are built from the cached users and groups, and
 * nothing here reloads them. ListSortRule keeps state between clicks, so each list needs its own
 * object, while UserListRules is static and gets selection and level from the caller. A deletion
 * looks up the cached record, applies its refusals, asks for confirmation and then lets the record
 * delete itself; its status tells the caller which step ended it.
 */
#include "access/UserListRules.h"

#include "access/BuiltInGroup.h"
#include "common/MessageBox.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"
#include "values/DateTimeText.h"
#include "values/dateData.h"

#include <exception>

namespace {

// As in the group editor, the catch blocks trace the negated number, so these must stay positive.
enum : int { procDeleteUser = 27101, procDeleteUserGroup = 27102, procUserRows = 27103, procGroupRows = 27104 };

const QString crlf = QStringLiteral("\r\n");
const QChar quote = QLatin1Char('"');

// The two fixed words of the lists (not the configurable display texts of record states).
QString statusText(bool active)
{
    return active ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

} // namespace

bool ListSortRule::click(int column)
{
    // Column 0 means that nothing was clicked yet. The accounts list turns it into 1, so a first
    // click on column 1 finds the same column and flips ascending to descending, and a second
    // click flips it back. The groups list keeps 0, so its first click sorts ascending on
    // whichever column is hit.
    if (m_firstColumnCounts && m_lastColumn == 0)
        m_lastColumn = 1;
    // Compares with the previous column, so it must run before m_lastColumn is overwritten.
    m_ascending = column == m_lastColumn ? !m_ascending : true;
    m_lastColumn = column;
    return m_ascending;
}

QString UserListRules::LastLoginText(const QString &stored)
{
    dateData value;
    int dataType = 22;
    QString pattern;
    // value is read only after a successful parse; a text that cannot be parsed shows as a dash
    // instead of an error.
    if (!ParseDateTimeText(stored, value, dataType, pattern))
        return QStringLiteral("-");
    return value.dtCustomFormat;
}

QList<UserListRow> UserListRules::UserRows()
{
    TraceProcedure(procUserRows);
    QList<UserListRow> rows;
    for (const dbUser *user : allUsersByID()) {
        // The cells are in column order. As ListSortRule counts from 1, the last login is cell 3
        // but column 4.
        rows << UserListRow{user->ID, QStringLiteral("ID") + QString::number(user->ID),
                            {user->realName, user->loginName, statusText(user->isActive),
                             LastLoginText(user->lastLogonTime)}};
    }
    return rows;
}

QList<UserListRow> UserListRules::GroupRows()
{
    TraceProcedure(procGroupRows);
    QList<UserListRow> rows;
    for (const dbUserGroup *group : allUserGroupsByID()) {
        rows << UserListRow{group->ID, QStringLiteral("ID") + QString::number(group->ID),
                            {group->groupName, statusText(group->isActive)}};
    }
    return rows;
}

UserListRules::Buttons UserListRules::ButtonStates(int managementLevel, bool userSelected, bool groupSelected,
                                                   const QString &selectedGroupText)
{
    Buttons b;
    // At this level the selection is not looked at: both properties buttons are enabled even with
    // no row selected, and the remaining enabled flags keep their default false.
    if (managementLevel == 1) {
        // View only: the other commands are hidden, "View Details" stays enabled.
        b.otherCommandsVisible = false;
        b.userPropertiesEnabled = true;
        b.groupPropertiesEnabled = true;
        b.propertiesCaption = QStringLiteral("View Details");
        return b;
    }
    b.propertiesCaption = QStringLiteral("Modify...");
    b.userPropertiesEnabled = userSelected;
    b.userCommandsEnabled = userSelected;
    b.groupPropertiesEnabled = groupSelected;
    b.groupAccessEnabled = groupSelected;
    // The built-in group is recognised by the text of the selected row, so the caller has to pass
    // the name exactly as GroupRows lists it.
    b.groupDeleteEnabled = groupSelected && selectedGroupText != BuiltInGroupName();
    return b;
}

int UserListRules::DeleteUser(int userID)
{
    TraceProcedure(procDeleteUser);
    try {
        dbUser *user = GetUserByID(userID, false);
        if (!user)
            return statusRefused;
        // Tested before the question, so nobody is asked to confirm a deletion that is refused
        // anyway.
        if (user->ID == currentUser().ID) {
            ShowMessageBox(QStringLiteral("You may not delete the account used for current logon session!") + crlf + crlf
                               + QStringLiteral("Please logon using a different Quorvel account with administrative "
                                                "privileges ")
                               + crlf + QStringLiteral("if you wish to delete this account."),
                           2, 0, QStringLiteral("Delete Account"), 2);
            return statusRefused;
        }
        const QString question =
            QStringLiteral("The following user will be deleted: ") + UpperCaseTR(user->realName) + QStringLiteral(" (")
            + user->loginName + QStringLiteral(")") + crlf + crlf
            + QStringLiteral("Any customized content by this user like views, filters, etc. will permanently be lost.")
            + crlf + QStringLiteral("It is recommended to DEACTIVATE user accounts instead of deleting them") + crlf + crlf
            + QStringLiteral("This process is not reversible. Proceed?");
        // Only the answer 2 goes on; any other result counts as cancelled and leaves the account
        // untouched.
        if (ShowMessageBox(question, 1, 1, QStringLiteral("Delete User"), 3) != 2)
            return statusCancelled;
        const int deleted = user->DeleteUserFromDB();
        if (deleted != statusDone)
            ShowMessageBox(QStringLiteral("Database error, unable to delete selected user"), 2, 0,
                           QStringLiteral("SQL Error"));
        return deleted;
    } catch (const std::exception &e) {
        TraceProcedure(-procDeleteUser, 5, __LINE__, QString::fromLocal8Bit(e.what()));
        return statusUnexpected;
    }
}

int UserListRules::DeleteUserGroup(int groupID, const QString &listedName)
{
    TraceProcedure(procDeleteUserGroup);
    try {
        dbUserGroup *group = GetUserGroupByID(groupID, false);
        if (!group)
            return statusRefused;
        // Goes by the caller's listedName, while the question below shows the name of the cached
        // group.
        if (listedName == BuiltInGroupName()) {
            ShowMessageBox(QStringLiteral("User group ") + quote + BuiltInGroupName() + quote
                               + QStringLiteral(" cannot be deleted!"),
                           2, 0, QStringLiteral("Not allowed"), 2);
            return statusRefused;
        }
        const QString question = QStringLiteral("The following user group will be deleted: ")
                                 + UpperCaseTR(group->groupName) + crlf + crlf
                                 + QStringLiteral("Any access rights defined under this user group will be lost.")
                                 + crlf + QStringLiteral("Proceed?");
        if (ShowMessageBox(question, 1, 1, QStringLiteral("Delete User Group"), 3) != 2)
            return statusCancelled;
        // Memberships are stored as text, so the identifier is compared as text, with the same
        // condition that FillMemberList uses to list members.
        const QString id = QString::number(group->ID);
        // Looks for the first member only. With twelve members the warning still appears once, as
        // the break leaves the loop after it is accepted; with none the loop ends silently and the
        // first confirmation is enough.
        for (const dbUser *user : allUsersByID()) {
            if (!TextMatchesCondition(user->userGroupMemberships, id, 10))
                continue;
            const QString warning =
                QStringLiteral("There are users who are members of the user group ") + quote + listedName + quote
                + QStringLiteral(".") + crlf
                + QStringLiteral("Deleting this group will remove all access rights gained through this group from "
                                 "these users.")
                + crlf + QStringLiteral("Proceed anyway?");
            if (ShowMessageBox(warning, 1, 1, QStringLiteral("Delete User Group"), 0) != 2)
                return statusCancelled;
            break;
        }
        // Reached only after each question that was asked got the answer 2. A failing status is
        // reported here and also returned, so the caller need not show it again.
        const int deleted = group->DeleteUserGroupFromDB();
        if (deleted != statusDone)
            ShowMessageBox(QStringLiteral("Database error, unable to delete selected usergroup"), 2, 0,
                           QStringLiteral("SQL Error"));
        return deleted;
    } catch (const std::exception &e) {
        TraceProcedure(-procDeleteUserGroup, 5, __LINE__, QString::fromLocal8Bit(e.what()));
        return statusUnexpected;
    }
}
