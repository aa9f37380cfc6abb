/*
 * Converts a user group's rights between the stored digit string and separate fields, answers
 * record-right questions from those fields, and deletes a group together with what refers to it.
 * Decoding and building walk one shared position table, so both directions agree.
 * CheckUserGroupAccessRight reads only the decoded fields, so DecodeOptionSet has to run first on
 * a group filled from its row. Deletion works from the cached accounts and system tables, which
 * must be loaded beforehand.
 */
#include "users/dbUserGroup.h"

#include "common/CollectionHelpers.h"
#include "common/GlobalConstants.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

namespace {

// The number is traced on entry; its negative, with an error code, line and text, reports a
// failure.
enum : int {
    procDecodeOptionSet = 9141,
    procBuildOptionSet = 9142,
    procGetTitleName = 9143,
    procCheckUserGroupAccessRight = 9144,
    procDeleteUserGroupFromDB = 9145
};

constexpr int codeUsers = 4;
constexpr int codeUserGroups = 8;
constexpr int codeAccessRights = 12;
// A value of the authAuthority column, not a table code, although it equals codeUserGroups.
constexpr int authorityGroup = 8;

// The flags of the rights string with their positions (from 1).
struct FlagPosition {
    int position;
    bool dbUserGroup::*flag;
};

// A flag added here is both read and written. Position 1 is left out because it holds a digit, not
// a flag.
constexpr FlagPosition flagPositions[] = {
    {2, &dbUserGroup::allowDBconfig},     {3, &dbUserGroup::allowSysSettings},
    {4, &dbUserGroup::allowPublicViews},  {5, &dbUserGroup::allowPrivateViews},
    {6, &dbUserGroup::allowRemoveProtection},
    {11, &dbUserGroup::recRead},          {12, &dbUserGroup::recCreate},
    {13, &dbUserGroup::recUpdate},        {14, &dbUserGroup::recDelete},
    {15, &dbUserGroup::recActivate},      {16, &dbUserGroup::recProtect},
    {17, &dbUserGroup::recImport},        {18, &dbUserGroup::recExport},
};

} // namespace

void dbUserGroup::DecodeOptionSet()
{
    TraceProcedure(procDecodeOptionSet);
    // The padding keeps every at() below within the text, even for an empty one.
    if (ugOptionSet.size() < optionSetLength)
        ugOptionSet = PadRight(ugOptionSet, QStringLiteral("0"), optionSetLength);
    const QChar first = ugOptionSet.at(0);
    allowAuthControl = first >= QLatin1Char('0') && first <= QLatin1Char('9') ? first.unicode() - '0' : 0;
    // Positions count from 1 and at() from 0, so recRead at position 11 reads index 10.
    for (const FlagPosition &f : flagPositions)
        this->*f.flag = ugOptionSet.at(f.position - 1) == QLatin1Char('1');
}

QString dbUserGroup::BuildOptionSet() const
{
    TraceProcedure(procBuildOptionSet);
    // Positions outside the table stay "0", so other characters there are not carried over when a
    // decoded string is built again.
    QString text(optionSetLength, QLatin1Char('0'));
    // Only the first character is kept, so the level has to be 0 to 9.
    text[0] = QString::number(allowAuthControl).at(0);
    for (const FlagPosition &f : flagPositions)
        text[f.position - 1] = this->*f.flag ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

QString dbUserGroup::getTitleName(bool bFixAndChar) const
{
    TraceProcedure(procGetTitleName);
    return bFixAndChar ? EscapeAmpersands(groupName) : groupName;
}

bool dbUserGroup::CheckUserGroupAccessRight(int reqRight) const
{
    TraceProcedure(procCheckUserGroupAccessRight);
    // The codes do not follow the string positions: code 1 is update, yet position 12 is create.
    switch (reqRight) {
    case 0: return recRead;
    case 1: return recUpdate;
    case 2: return recCreate;
    case 3: return recDelete;
    case 4: return recActivate;
    case 5: return recProtect;
    case 6: return recImport;
    case 7: return recExport;
    default: return false;
    }
}

int dbUserGroup::DeleteUserGroupFromDB()
{
    TraceProcedure(procDeleteUserGroupFromDB);
    dbTable *users = systemTableByCode(codeUsers);
    dbTable *groups = systemTableByCode(codeUserGroups);
    dbTable *rights = systemTableByCode(codeAccessRights);
    if (!users || !groups || !rights) {
        TraceProcedure(-procDeleteUserGroupFromDB, 91, __LINE__, QStringLiteral("The user tables are not loaded"));
        return statusUnexpected;
    }
    // With ID 0, the default, the directive delete below would run for group 0.
    if (ID < 1) {
        TraceProcedure(-procDeleteUserGroupFromDB, 5, __LINE__, QStringLiteral("The group is not stored"));
        return statusRefused;
    }
    TransactionScope transaction;
    if (!transaction.isOpen()) {
        TraceProcedure(-procDeleteUserGroupFromDB, 3, __LINE__, QStringLiteral("Could not open a transaction"));
        return statusDatabaseError;
    }

    int result = statusDone;
    const QString groupID = QString::number(ID);
    for (const dbUser *user : allUsersByID()) {
        // Whole items are compared, so group 2 does not match in "12,3"; removing 12 there leaves
        // "3".
        QStringList groupIDs = SplitToCollection(user->userGroupMemberships, QStringLiteral(","));
        const qsizetype at = groupIDs.indexOf(groupID);
        if (at < 0)
            continue;
        groupIDs.removeAt(at);
        sqlQuery q;
        q.insertUpdateSetColumnValByName(QStringLiteral("userGroupMemberships"),
                                         JoinItems(groupIDs, QStringLiteral(",")), users);
        result = q.sqlUpdateSingleRowByID(users, user->ID);
        // Leaving before commit() also gives up the account rows already written.
        if (result != statusDone)
            return result;
    }

    sqlQuery directives;
    directives.setWhereConditionByName(rights, QStringLiteral("authAuthority"), 1, authorityGroup, 1);
    directives.setWhereConditionByName(rights, QStringLiteral("authUserGroupID"), 1, ID, 1);
    result = directives.sqlDelete(rights);
    if (result != statusDone)
        return result;

    // The built-in group keeps its row, whatever asks for its deletion.
    sqlQuery row;
    row.setWhereConditionByName(groups, QStringLiteral("ID"), 1, ID, 1);
    row.setWhereConditionByName(groups, QStringLiteral("groupName"), 6, globalConstants().adminGroupName, 1);
    result = row.sqlDelete(groups);
    if (result != statusDone)
        return result;
    return transaction.commit();
}
