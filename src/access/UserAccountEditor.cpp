/*
 * Runs the editing of one user account: loading it, checking and saving its names, active flag and
 * password, and changing its group memberships. Load takes the management level from the current
 * user and, in change mode, the stored values of the account. Save validates the members, has the
 * password retyped and hands over to CreateUserAccount or UpdateUserAccount, depending on
 * currentTask. A successful creation switches to change mode, so a further save updates the same
 * account. Saving and changing memberships both need management level 2, so Load must run before
 * them.
 */
#include "access/UserAccountEditor.h"

#include "access/BuiltInGroup.h"
#include "common/CollectionHelpers.h"
#include "common/GlobalTables.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

#include <exception>

namespace {

enum : int {
    procLoad = 27201,
    procIsDuplicateLoginName = 27202,
    procSave = 27203,
    procCreateUserAccount = 27204,
    procUpdateUserAccount = 27205,
    procReloadMembershipList = 27206,
    procAddMembership = 27207,
    procRemoveMembership = 27208
};

// Codes under which systemTableByCode finds the user and the user group table.
constexpr int codeUsers = 4;
constexpr int codeUserGroups = 8;
// Values of currentTask. Save writes nothing for any other value.
constexpr int taskCreate = 4;
constexpr int taskModify = 6;

const QString crlf = QStringLiteral("\r\n");
const QChar quote = QLatin1Char('"');

void invalidInput(const QString &text)
{
    ShowMessageBox(text, 2, 0, QStringLiteral("Invalid Data Input"));
}

// Prefers the name from ActivityStateNames() and uses the English word when that is empty.
QString stateName(bool active)
{
    const QString name = ActivityStateNames().value(active ? 1 : 0);
    if (!name.isEmpty())
        return name;
    return active ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

} // namespace

// Looks the user up anew on each call instead of keeping a pointer, because several methods here
// reload the users in between. An account not yet created has no identifier and gives null, so
// callers must test the result.
dbUser *UserAccountEditor::targetUser() const
{
    if (targetUserID <= 0)
        return nullptr;
    return GetUserByID(targetUserID, false);
}

void UserAccountEditor::Load()
{
    TraceProcedure(procLoad);
    // Set before the early return, so that create mode has its level too.
    managementLevel = currentUser().allowAuthControl;
    if (currentTask != taskModify)
        return;
    // Reloaded before the members are filled, so that the boxes start from the stored values and
    // not from an older copy.
    currentDatabase().ReloadAllUsers(true);
    // Reloading may have changed the current user's rights.
    managementLevel = currentUser().allowAuthControl;
    // If the account is no longer found, the members keep what they held.
    if (const dbUser *user = targetUser()) {
        loginName = user->loginName;
        realName = user->realName;
        isActive = user->isActive;
    }
}

QString UserAccountEditor::WindowCaption() const
{
    return currentTask == taskCreate ? QStringLiteral("Create New User") : QStringLiteral("User Properties");
}

// Level 1 is tested first, so someone who may only view gets the viewing text whatever the task.
// The name comes from the loaded user when there is one, so the heading does not follow what is
// being typed.
QString UserAccountEditor::HeaderText() const
{
    const dbUser *user = targetUser();
    const QString name = user ? user->realName : realName;
    if (managementLevel == 1)
        return QStringLiteral("View User Information of ") + quote + name + quote;
    if (currentTask == taskCreate)
        return QStringLiteral("Create New System User");
    return QStringLiteral("Edit System User ") + quote + name + quote;
}

QString UserAccountEditor::MembershipHeader() const
{
    if (currentTask == taskCreate)
        return QStringLiteral("Current memberships:");
    const dbUser *user = targetUser();
    return QStringLiteral("Current memberships of ") + quote + (user ? user->realName : realName) + quote;
}

QString UserAccountEditor::SaveCaption() const
{
    return currentTask == taskCreate ? QStringLiteral("Create User") : QStringLiteral("&Save");
}

bool UserAccountEditor::ActiveBoxEnabled() const
{
    // Users cannot switch the flag of their own account: with current user 5 and target 5 the box
    // is disabled even at level 2. A new account has no target yet and passes.
    return managementLevel == 2 && !(targetUserID > 0 && targetUserID == currentUser().ID);
}

// A name is valid when CleanText leaves it unchanged, so the permitted characters are decided
// there and not here.
bool UserAccountEditor::IsValidLoginName(const QString &name)
{
    return !name.isEmpty() && CleanText(name) == name;
}

bool UserAccountEditor::IsDuplicateLoginName() const
{
    TraceProcedure(procIsDuplicateLoginName);
    dbTable *users = systemTableByCode(codeUsers);
    if (!users)
        return false;
    try {
        sqlQuery q;
        q.setWhereConditionByName(users, QStringLiteral("loginName"), 1, loginName, 1);
        // In change mode the condition on the identifier keeps the account from matching itself.
        // Without it, saving with an unchanged login name would be reported as a duplicate.
        if (currentTask == taskModify)
            q.setWhereConditionByName(users, QStringLiteral("ID"), 6, targetUserID, 1);
        bool failed = false;
        const int count = q.sqlGetRowCount(users, &failed);
        return !failed && count > 0;
    } catch (const std::exception &e) {
        TraceProcedure(-procIsDuplicateLoginName, 5, __LINE__, QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// The checks run in order and the first failure ends the save, so nothing is written until all
// have passed. Each outcome has its own SaveResult, and the failures found by validation are
// reported here before returning.
UserAccountEditor::SaveResult UserAccountEditor::Save()
{
    TraceProcedure(procSave);
    if (managementLevel != 2)
        return SaveResult::NotAllowed;
    // The boxes lose their outer blanks when the focus leaves them, as it does for the click.
    loginName = loginName.trimmed();
    realName = realName.trimmed();
    // Works on the trimmed names, so the text that is checked, searched for and stored is the
    // same.
    if (!IsValidLoginName(loginName)) {
        invalidInput(QStringLiteral("Username field cannot be left blank or contain other than alphanumeric "
                                    "characters!"));
        return SaveResult::Invalid;
    }
    // Input of blanks alone has become empty through the trimming and is caught here.
    if (realName.isEmpty()) {
        invalidInput(QStringLiteral("Real Name field cannot be left blank!"));
        return SaveResult::Invalid;
    }
    // Comes after the format check, so the query never runs for an empty or malformed name.
    if (IsDuplicateLoginName()) {
        invalidInput(QStringLiteral("Username ") + quote + loginName + quote
                     + QStringLiteral(" already exists, please type a different username"));
        return SaveResult::Invalid;
    }
    if (password.isEmpty()) {
        ShowMessageBox(QStringLiteral("Password set as empty"), 0, 0, QStringLiteral("Info"));
    } else {
        // The confirmation comes back as typed: blanks around a password belong to it.
        PromptRequest request;
        request.kind = PromptKind::PasswordInput;
        request.title = QStringLiteral("Retype Password");
        request.message = QStringLiteral("Verify login password:");
        request.context = maxTextLength;
        request.inputBoxWidth = 1800;
        request.keepBlanks = true;
        const PromptAnswer answer = promptInterface().ask(request);
        // Cancelling ends the save without a message and before any write.
        if (answer.result == ibrCancel)
            return SaveResult::Cancelled;
        // An exact comparison: "abc" and "abc " differ, as do upper and lower case.
        if (answer.text != password) {
            ShowMessageBox(QStringLiteral("Entries for password do not match!") + crlf
                               + QStringLiteral("Please reenter password"),
                           1, 0, QStringLiteral("Enter Password"));
            return SaveResult::PasswordMismatch;
        }
    }
    if (currentTask == taskCreate) {
        if (CreateUserAccount() != statusDone) {
            ShowMessageBox(QStringLiteral("Database error, could not create new user"), 2, 0,
                           QStringLiteral("SQL Error"));
            return SaveResult::Failed;
        }
        // CreateUserAccount has already set targetUserID. Without this switch a second save would
        // try to insert the account again.
        currentTask = taskModify;
        return SaveResult::Created;
    }
    if (currentTask == taskModify) {
        if (UpdateUserAccount() != statusDone) {
            ShowMessageBox(QStringLiteral("Database error, could not update user"), 2, 0, QStringLiteral("SQL Error"));
            return SaveResult::Failed;
        }
        return SaveResult::Updated;
    }
    return SaveResult::NotAllowed;
}

// Save does not show this itself; it returns Created and leaves the advice to its caller.
void UserAccountEditor::ShowCreatedAdvice()
{
    ShowMessageBox(QStringLiteral("You have successfully created a new user account. ") + crlf
                       + QStringLiteral("It is recommended to add the new user into one or more user groups. ") + crlf
                       + QStringLiteral("A user without a user group assignment will have no access to data on your "
                                        "database! "),
                   0, 0, QStringLiteral("Warning"));
}

// Works in two steps, because ChangePassword belongs to a loaded user: the row is inserted first,
// the users are reloaded, and the new user then gets the password. The returned status is that of
// the insert.
int UserAccountEditor::CreateUserAccount()
{
    TraceProcedure(procCreateUserAccount);
    // Declared outside the try block so that the handler can return it: 0 if the exception came
    // before the insert finished, else the status of the insert.
    int result = 0;
    try {
        dbTable *users = systemTableByCode(codeUsers);
        if (!users)
            return statusDatabaseError;
        sqlQuery q;
        q.defaultTable = users;
        q.insertUpdateSetColumnValByName(QStringLiteral("loginName"), loginName);
        q.insertUpdateSetColumnValByName(QStringLiteral("realName"), realName);
        q.insertUpdateSetColumnValByName(QStringLiteral("loginPassword"), QString());
        q.insertUpdateSetColumnValByName(QStringLiteral("isActive"), isActive ? 1 : 0);
        result = q.sqlInsert(users);
        if (result == statusDone) {
            // The new identifier must be set before targetUser() is asked, and the reload must
            // come between the two, or the new account would not be found.
            targetUserID = q.lastInsertedID();
            currentDatabase().ReloadAllUsers(true);
            dbUser *created = targetUser();
            // A failed password change is reported but does not change the result, since the
            // account itself exists by then.
            if (!created || created->ChangePassword(password) != statusDone)
                ShowMessageBox(QStringLiteral("Failed to set user password"), 2, 0,
                               QStringLiteral("Create System User"));
        } else {
            ShowMessageBox(QStringLiteral("Failed to create user!"), 2, 0, QStringLiteral("Create System User"));
            currentDatabase().ReloadAllUsers(true);
        }
        return result;
    } catch (const std::exception &e) {
        TraceProcedure(-procCreateUserAccount, 5, __LINE__, QString::fromLocal8Bit(e.what()));
        return result;
    }
}

// Writes the names and the active flag in one update. The password is not among the columns and
// goes through ChangePassword afterwards, and only if the update succeeded.
int UserAccountEditor::UpdateUserAccount()
{
    TraceProcedure(procUpdateUserAccount);
    int result = 0;
    try {
        dbTable *users = systemTableByCode(codeUsers);
        if (!users || targetUserID <= 0)
            return statusDatabaseError;
        sqlQuery q;
        q.defaultTable = users;
        q.insertUpdateSetColumnValByName(QStringLiteral("loginName"), loginName);
        q.insertUpdateSetColumnValByName(QStringLiteral("realName"), realName);
        q.insertUpdateSetColumnValByName(QStringLiteral("isActive"), isActive ? 1 : 0);
        result = q.sqlUpdateSingleRowByID(users, targetUserID);
        // In change mode an empty password leaves the stored one as it is, so the other fields can
        // be saved without entering it.
        if (result == statusDone && !password.isEmpty()) {
            dbUser *user = targetUser();
            if (!user || user->ChangePassword(password) != statusDone)
                ShowMessageBox(QStringLiteral("Failed to set user password"), 2, 0,
                               QStringLiteral("Update System User"));
        }
        return result;
    } catch (const std::exception &e) {
        TraceProcedure(-procUpdateUserAccount, 5, __LINE__, QString::fromLocal8Bit(e.what()));
        return result;
    }
}

QList<MembershipRow> UserAccountEditor::ReloadMembershipList() const
{
    TraceProcedure(procReloadMembershipList);
    QList<MembershipRow> rows;
    // Groups and users are both reloaded, and the user is looked up only afterwards, so the rows
    // show the stored memberships and current group names.
    currentDatabase().ReloadAllUserGroups();
    currentDatabase().ReloadAllUsers(true);
    const dbUser *user = targetUser();
    if (!user)
        return rows;
    // The memberships are a comma-separated list of group identifiers: "3,7" gives rows for groups
    // 3 and 7, or only for 3 if 7 is not loaded.
    for (const QString &entry : SplitToCollection(user->userGroupMemberships, QStringLiteral(","))) {
        const dbUserGroup *group = allUserGroupsByID().value(QString::number(LeadingWholeNumber(entry)));
        // Leaves out blank entries, as a trailing comma would produce, and identifiers without a
        // loaded group.
        if (!group || entry.trimmed().isEmpty())
            continue;
        rows << MembershipRow{group->ID, QStringLiteral("ID") + QString::number(group->ID), group->groupName,
                              stateName(group->isActive)};
    }
    return rows;
}

// Returns the chosen group's identifier, or 0 when nothing was chosen or the change is not
// possible. The identifier also comes back for a group already in the list; alreadyListed tells
// the two cases apart.
int UserAccountEditor::AddMembership(const QList<MembershipRow> &listed, bool *alreadyListed)
{
    TraceProcedure(procAddMembership);
    if (alreadyListed)
        *alreadyListed = false;
    if (managementLevel != 2)
        return 0;
    dbUser *user = targetUser();
    const dbTable *groups = systemTableByCode(codeUserGroups);
    if (!user || !groups)
        return 0;
    const dbColumn *nameField = groups->dbColsByName.value(QStringLiteral("groupName"));
    PromptRequest request;
    request.kind = PromptKind::OptionList;
    request.title = QStringLiteral("Select User Group");
    request.message = QStringLiteral("User Group:");
    request.inputBoxWidth = 2400;
    // The option list is told by the identifier of the groupName field what to offer; 0 is passed
    // when that field is not loaded.
    request.context = nameField ? nameField->ID : 0;
    const PromptAnswer answer = promptInterface().ask(request);
    if (answer.result != ibrOkValue)
        return 0;
    const int groupID = answer.value.toInt();
    if (groupID <= 0)
        return 0;
    // Compares with the rows the caller passes in and returns before the group is added, so a
    // listed membership is not added a second time.
    for (const MembershipRow &row : listed) {
        if (row.groupID == groupID) {
            if (alreadyListed)
                *alreadyListed = true;
            return groupID;
        }
    }
    const dbUserGroup *group = GetUserGroupByID(groupID, false);
    if (!group)
        return 0;
    user->addToUserGroup(group);
    return groupID;
}

int UserAccountEditor::RemoveMembership(int groupID)
{
    TraceProcedure(procRemoveMembership);
    if (managementLevel != 2)
        return statusRefused;
    dbUser *user = targetUser();
    const dbUserGroup *group = GetUserGroupByID(groupID, false);
    if (!user || !group)
        return statusRefused;
    // Keeps the current user from giving up their own management rights. It covers the built-in
    // group by name and any other group of level 2. Removing someone else passes, and so does
    // leaving a group of a lower level.
    if ((group->groupName == BuiltInGroupName() || group->allowAuthControl == 2) && user->ID == currentUser().ID) {
        ShowMessageBox(QStringLiteral("You may not remove yourself from ") + quote + BuiltInGroupName() + quote
                           + QStringLiteral(" group!") + crlf + crlf
                           + QStringLiteral("Please logon using a different account with administrative privileges "
                                            "to carry out this action."),
                       2, 0, QStringLiteral("Modify Group Memberships"));
        return statusRefused;
    }
    user->removeFromUserGroup(group);
    return statusDone;
}
