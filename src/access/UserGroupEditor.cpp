/*
 * Carries one user group through creating, editing and member changes, working on plain values
 * that a window can copy in and out. Initialize comes first: it reads the management level, which
 * starts at 0, and Save, AddMember and RemoveMember refuse unless it is 2. Stored rights go from
 * the row's authSettings text through a temporary dbUserGroup into the boxes, and back the same
 * way on saving. currentTask and targetGroupID choose between insert and update; a successful
 * create changes both, so the same object goes on editing the new group. Member changes do not
 * wait for Save but go straight to the user.
 */
#include "access/UserGroupEditor.h"

#include "access/BuiltInGroup.h"
#include "common/GlobalTables.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

#include <algorithm>
#include <exception>

namespace {

// The catch blocks pass the negated number to TraceProcedure, which keeps a failure distinct from
// the entry into the same procedure, so the numbers must stay positive and unique.
enum : int {
    procInitialize = 27301,
    procLoadUserGroup = 27302,
    procBuildAuthSettings = 27303,
    procIsDuplicateGroupName = 27304,
    procSave = 27305,
    procSaveUserGroup = 27306,
    procFillMemberList = 27307,
    procAddMember = 27308,
    procRemoveMember = 27309
};

constexpr int codeUserGroups = 8;
// Callers set the public currentTask as a plain int, so these two values must agree with the 4 and
// 6 documented there.
constexpr int taskCreate = 4;
constexpr int taskModify = 6;

const QChar quote = QLatin1Char('"');

// The flags of a group in the order of the boxes after the management box.
constexpr bool dbUserGroup::*boxFlags[] = {
    &dbUserGroup::allowDBconfig,  &dbUserGroup::allowSysSettings, &dbUserGroup::allowPublicViews,
    &dbUserGroup::allowPrivateViews, &dbUserGroup::allowRemoveProtection,
    &dbUserGroup::recRead,        &dbUserGroup::recCreate,        &dbUserGroup::recUpdate,
    &dbUserGroup::recDelete,      &dbUserGroup::recActivate,      &dbUserGroup::recProtect,
    &dbUserGroup::recImport,      &dbUserGroup::recExport};

// The configured names are looked up by position, 1 for active and 0 for inactive. An absent or
// empty name falls back to the fixed English word, so the status cell is not left blank.
QString stateName(bool active)
{
    const QString name = ActivityStateNames().value(active ? 1 : 0);
    if (!name.isEmpty())
        return name;
    return active ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

void critical(const QString &text, const QString &title)
{
    ShowMessageBox(text, 2, 0, title, 2);
}

} // namespace

dbUserGroup *UserGroupEditor::targetGroup() const
{
    // A group that is not stored yet has no positive identifier, so the cache is not asked for it.
    if (targetGroupID <= 0)
        return nullptr;
    return GetUserGroupByID(targetGroupID, false);
}

bool UserGroupEditor::IsBuiltIn() const
{
    if (currentTask != taskModify)
        return false;
    // The cached name decides, not the groupName member, so typing in the name box does not change
    // the answer.
    const dbUserGroup *group = targetGroup();
    return group && group->groupName == BuiltInGroupName();
}

void UserGroupEditor::Initialize()
{
    TraceProcedure(procInitialize);
    // Must be read in both modes, as Save would otherwise still see the initial 0 and answer
    // NotAllowed.
    managementLevel = currentUser().allowAuthControl;
    // A new group starts active with no row to read; groupName and the boxes are left as the
    // caller set them.
    if (currentTask == taskCreate) {
        isActive = true;
        return;
    }
    if (currentTask == taskModify)
        LoadUserGroup();
}

int UserGroupEditor::LoadUserGroup()
{
    TraceProcedure(procLoadUserGroup);
    dbTable *groups = systemTableByCode(codeUserGroups);
    if (!groups)
        return statusDatabaseError;
    try {
        sqlQuery q;
        q.AddAllSelectableColumns(groups);
        q.setWhereConditionByName(groups, QStringLiteral("ID"), 1, targetGroupID, 1);
        if (q.sqlSelect(groups, 0, 0) != 1)
            return statusDatabaseError;
        // An empty result is kept apart from a failed select: 0 means that the group no longer has
        // a row.
        const std::unique_ptr<dbRecord> row = q.sqlGetNextRow();
        if (!row)
            return 0;
        const auto text = [&](const char *column) {
            return NullToEmpty(row->columnValuesByName.value(QLatin1String(column)));
        };
        groupName = text("groupName");
        isActive = LeadingWholeNumber(text("userGroupIsActive")) != 0;
        // The rights text is decoded in a temporary group, so the cached group keeps its own
        // rights. ugOptionSet has to be filled before DecodeOptionSet is called.
        dbUserGroup rights;
        rights.ugOptionSet = text("authSettings");
        rights.DecodeOptionSet();
        const dbUserGroup *cached = targetGroup();
        // The cached group, not the row just read, tells which meaning the management box has. For
        // an ordinary group a stored level 1 checks the box; for the built-in group, a group
        // cached at level 2 or one not in the cache, only a stored level 2 does, so level 1 leaves
        // it unchecked.
        const bool ordinary = cached && cached->groupName != BuiltInGroupName() && cached->allowAuthControl != 2;
        boxes[boxAuthControl] = ordinary ? (rights.allowAuthControl != 0 ? 1 : 0) : (rights.allowAuthControl == 2 ? 1 : 0);
        // The management box takes index 0, so flag i belongs to box i + 1: recRead is flag 5 and
        // lands in boxes[6], which is boxRead. The order of boxFlags and of the Box enum must be
        // changed together, here and in BuildAuthSettings.
        for (size_t i = 0; i < std::size(boxFlags); ++i)
            boxes[i + 1] = rights.*boxFlags[i] ? 1 : 0;
        return statusDone;
    } catch (const std::exception &e) {
        TraceProcedure(-procLoadUserGroup, 5, __LINE__, QString::fromLocal8Bit(e.what()));
        return statusUnexpected;
    }
}

QString UserGroupEditor::WindowCaption() const
{
    return currentTask == taskCreate ? QStringLiteral("Create User Group") : QStringLiteral("User Group Properties");
}

QString UserGroupEditor::HeaderText() const
{
    const dbUserGroup *group = targetGroup();
    // The stored name is preferred, so the header does not follow unsaved typing; the member
    // serves when no cached group is found.
    const QString name = group ? group->groupName : groupName;
    // Tested before the mode, so a viewer at level 1 gets the view wording even for the built-in
    // group.
    if (managementLevel == 1)
        return QStringLiteral("View User Group ") + quote + name + quote;
    if (currentTask == taskCreate)
        return QStringLiteral("Create New User Group");
    if (IsBuiltIn())
        return QStringLiteral("Built-in User Group ") + quote + name + quote;
    return QStringLiteral("Edit User Group ") + quote + name + quote;
}

QString UserGroupEditor::SaveCaption() const
{
    return currentTask == taskCreate ? QStringLiteral("Create User Group") : QStringLiteral("&Save Changes");
}

QString UserGroupEditor::AuthBoxCaption() const
{
    // The doubled ampersand is Qt's way to show a single one in a caption instead of marking a
    // shortcut key.
    return IsBuiltIn() ? QStringLiteral("Modify users && permissions") : QStringLiteral("Monitor users && permissions");
}

QString UserGroupEditor::BuildAuthSettings() const
{
    TraceProcedure(procBuildAuthSettings);
    dbUserGroup rights;
    for (size_t i = 0; i < std::size(boxFlags); ++i)
        rights.*boxFlags[i] = boxes[i + 1] != 0;
    // The name decides, as the box may show anything for the built-in group.
    rights.allowAuthControl = groupName == BuiltInGroupName() ? 2 : (boxes[boxAuthControl] != 0 ? 1 : 0);
    return rights.BuildOptionSet();
}

int UserGroupEditor::UnitedState(const std::array<int, recordBoxCount> &recordBoxes)
{
    // Counts boxes holding exactly 1. With eight boxes, none checked gives 0, three give 2 and
    // eight give 1, the numbering of Qt's check states apart from 1 and 2 being exchanged.
    const auto checked = std::count(recordBoxes.cbegin(), recordBoxes.cend(), 1);
    if (checked == 0)
        return 0;
    return checked == recordBoxCount ? 1 : 2;
}

std::array<int, UserGroupEditor::recordBoxCount> UserGroupEditor::recordBoxes() const
{
    std::array<int, recordBoxCount> record{};
    // Copies boxes 6 to 13, the tail of the array. The eight record boxes must stay adjacent in
    // the enum, with firstRecordBox on the first of them.
    std::copy_n(boxes.cbegin() + firstRecordBox, recordBoxCount, record.begin());
    return record;
}

bool UserGroupEditor::IsDuplicateGroupName() const
{
    TraceProcedure(procIsDuplicateGroupName);
    dbTable *groups = systemTableByCode(codeUserGroups);
    if (!groups)
        return false;
    sqlQuery q;
    q.setWhereConditionByName(groups, QStringLiteral("groupName"), 1, groupName, 1);
    // In change mode the group's own identifier is passed so that its unchanged name does not
    // count as a duplicate; a new group has none, so 0 is passed.
    q.setWhereConditionByName(groups, QStringLiteral("ID"), 6, currentTask == taskModify ? targetGroupID : 0, 1);
    bool failed = false;
    const int count = q.sqlGetRowCount(groups, &failed);
    // A failed count answers false and lets Save go on to the write, which reports its own
    // failure.
    return !failed && count > 0;
}

UserGroupEditor::SaveResult UserGroupEditor::Save()
{
    TraceProcedure(procSave);
    if (managementLevel != 2)
        return SaveResult::NotAllowed;
    // Trimmed in the member itself, so the duplicate test and the write see the same text, and a
    // name of blanks alone counts as empty.
    groupName = groupName.trimmed();
    if (groupName.isEmpty()) {
        critical(QStringLiteral("Please type a name for the user group"), QStringLiteral("Invalid Data Input"));
        return SaveResult::InvalidName;
    }
    if (IsDuplicateGroupName()) {
        critical(QStringLiteral("User Group ") + quote + groupName + quote
                     + QStringLiteral(" already exists, please type a different group name"),
                 QStringLiteral("Invalid Data Input"));
        return SaveResult::InvalidName;
    }
    if (currentTask == taskCreate) {
        if (SaveUserGroup() != statusDone) {
            critical(QStringLiteral("Database error, could not create new user group"), QStringLiteral("SQL Error"));
            return SaveResult::Failed;
        }
        // Switched only after the insert succeeded. SaveUserGroup has set targetGroupID by then,
        // so the next Save updates this group instead of inserting a second one.
        currentTask = taskModify;
        return SaveResult::Created;
    }
    if (currentTask == taskModify) {
        if (SaveUserGroup() != statusDone) {
            critical(QStringLiteral("Database error, could not update user group"), QStringLiteral("SQL Error"));
            return SaveResult::Failed;
        }
        return SaveResult::Updated;
    }
    return SaveResult::NotAllowed;
}

int UserGroupEditor::SaveUserGroup()
{
    TraceProcedure(procSaveUserGroup);
    try {
        dbTable *groups = systemTableByCode(codeUserGroups);
        if (!groups)
            return 0;
        sqlQuery q;
        q.defaultTable = groups;
        q.insertUpdateSetColumnValByName(QStringLiteral("groupName"), groupName);
        q.insertUpdateSetColumnValByName(QStringLiteral("userGroupIsActive"), isActive ? 1 : 0);
        q.insertUpdateSetColumnValByName(QStringLiteral("authSettings"), BuildAuthSettings());
        if (currentTask == taskCreate) {
            const int result = q.sqlInsert(groups);
            if (result == statusDone) {
                // The identifier is taken before the reload, which then brings the new group into
                // the cache where targetGroup looks for it.
                targetGroupID = q.lastInsertedID();
                currentDatabase().ReloadAllUserGroups();
            }
            return result;
        }
        if (currentTask == taskModify)
            return q.sqlUpdateSingleRowByID(groups, targetGroupID);
        // An unknown mode writes nothing; Save treats this 0, like the one after an exception, as
        // a failure.
        return 0;
    } catch (const std::exception &e) {
        TraceProcedure(-procSaveUserGroup, 5, __LINE__, QString::fromLocal8Bit(e.what()));
        return 0;
    }
}

QList<MemberRow> UserGroupEditor::FillMemberList() const
{
    TraceProcedure(procFillMemberList);
    QList<MemberRow> rows;
    // Runs before the identifier is tested, so the users are refreshed even while a group is still
    // being created and the list stays empty.
    currentDatabase().ReloadAllUsers(true);
    if (targetGroupID <= 0)
        return rows;
    const QString groupID = QString::number(targetGroupID);
    for (const dbUser *user : allUsersByID()) {
        if (TextMatchesCondition(user->userGroupMemberships, groupID, 10))
            rows << MemberRow{user->ID, QStringLiteral("ID") + QString::number(user->ID), user->realName,
                              user->loginName, stateName(user->isActive)};
    }
    return rows;
}

int UserGroupEditor::AddMember(const QList<MemberRow> &listed, bool *alreadyListed)
{
    TraceProcedure(procAddMember);
    if (alreadyListed)
        *alreadyListed = false;
    if (managementLevel != 2)
        return 0;
    const dbUserGroup *group = targetGroup();
    if (!group)
        return 0;
    // Filled in step with request.choices, so the position the prompt answers with is also the
    // position of the user's identifier.
    QList<int> ids;
    PromptRequest request;
    request.kind = PromptKind::SingleChoice;
    request.title = QStringLiteral("Select User");
    request.message = QStringLiteral("User Name:");
    request.inputBoxWidth = 2500;
    for (const dbUser *user : allUsersByID()) {
        request.choices << user->getTitleName(false);
        ids << user->ID;
    }
    const PromptAnswer answer = promptInterface().ask(request);
    if (answer.result != ibrOkValue || answer.choice < 0 || answer.choice >= ids.size())
        return 0;
    const int userID = ids.at(answer.choice);
    // A user already listed is answered with its identifier but not added again, so the caller
    // needs alreadyListed to tell the two cases apart.
    for (const MemberRow &row : listed) {
        if (row.userID == userID) {
            if (alreadyListed)
                *alreadyListed = true;
            return userID;
        }
    }
    dbUser *user = GetUserByID(userID, false);
    if (!user)
        return 0;
    user->addToUserGroup(group);
    return userID;
}

int UserGroupEditor::RemoveMember(int userID)
{
    TraceProcedure(procRemoveMember);
    if (managementLevel != 2)
        return statusRefused;
    const dbUserGroup *group = targetGroup();
    dbUser *user = GetUserByID(userID, false);
    if (!group || !user)
        return statusRefused;
    // Keeps the logged-on user from giving up their own administrative rights; other users can be
    // removed from the same group.
    if (user->ID == currentUser().ID && (group->groupName == BuiltInGroupName() || group->allowAuthControl == 2)) {
        critical(QStringLiteral("You may not remove yourself from ") + quote + BuiltInGroupName() + quote
                     + QStringLiteral(" group!\r\n\r\nPlease logon using a different account with administrative "
                                      "privileges to carry out this action."),
                 QStringLiteral("Modify Group Memberships"));
        return statusRefused;
    }
    user->removeFromUserGroup(group);
    return statusDone;
}
