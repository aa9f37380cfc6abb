// The user and group loads of dbDatabase and the online states of the other users.

#include "data/model/dbDatabase.h"

#include "common/AppRunning.h"
#include "common/MousePointer.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/LogonWithdrawnHook.h"
#include "data/model/dbRecord.h"
#include "data/query/StreamedRow.h"
#include "data/query/SqlDialect.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"
#include "values/DateTimeText.h"
#include "values/dateData.h"

#include <optional>

namespace {

enum : int {
    procReloadAllUsers = 6171,
    procReloadAllUserGroups = 6172,
    procRefreshUserStates = 6173
};

constexpr int codeUsers = 4;
constexpr int codeUserGroups = 8;
constexpr int onlineStateUnknown = 9;
constexpr int secondsUntilUnknown = 60;

// Shows the busy pointer for the length of a block and brings the pointer before it back.
struct BusyPointer {
    BusyPointer() { PushPopMousePointer(11); }
    ~BusyPointer() { PushPopMousePointer(-1); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// The bound system table of the code; reported when the model bound none.
dbTable *requireTable(int tableCode, int procNo, int line)
{
    dbTable *table = systemTableByCode(tableCode);
    if (!table)
        TraceProcedure(-procNo, 91, line, QStringLiteral("The system table %1 is not loaded").arg(tableCode));
    return table;
}

QString textOf(const dbRecord &row, const QString &column)
{
    return NullToEmpty(row.columnValuesByName.value(column));
}

// The positions of the columns of a user row, looked up once per load.
struct UserColumns {
    explicit UserColumns(const StreamedRow &row)
        : id(row.position(QStringLiteral("ID"))), loginName(row.position(QStringLiteral("loginName"))),
          realName(row.position(QStringLiteral("realName"))), isActive(row.position(QStringLiteral("isActive"))),
          lastLogonTime(row.position(QStringLiteral("lastLogonTime"))),
          memberships(row.position(QStringLiteral("userGroupMemberships"))),
          lastCheckOutTime(row.position(QStringLiteral("lastCheckOutTime"))),
          onlineStatus(row.position(QStringLiteral("onlineStatus")))
    {
    }
    int id, loginName, realName, isActive, lastLogonTime, memberships, lastCheckOutTime, onlineStatus;
};

// The positions of the columns of a user group row.
struct GroupColumns {
    explicit GroupColumns(const StreamedRow &row)
        : id(row.position(QStringLiteral("ID"))), name(row.position(QStringLiteral("groupName"))),
          isActive(row.position(QStringLiteral("userGroupIsActive"))),
          authSettings(row.position(QStringLiteral("authSettings")))
    {
    }
    int id, name, isActive, authSettings;
};

// True when the check-out time is no valid date-time or lies more than the threshold of real
// time before now.
bool checkOutIsStale(qint64 lastCheckOutTime, const QDateTime &now)
{
    dateData checkOut;
    if (!checkOut.SetDateTimeFromDB(QString::number(lastCheckOutTime), 22))
        return true;
    return checkOut.GetDate(22).secsTo(now) > secondsUntilUnknown;
}

} // namespace

void dbDatabase::ReloadAllUsers(bool autoRefreshAccessRights)
{
    TraceProcedure(procReloadAllUsers);
    if (!bAppRunning())
        return;
    const BusyPointer busy;

    // The account logged on before the reload (0 before a login).
    const int wasLoggedOn = bLoginSucceeded() ? currentUser().ID : 0;
    // The accounts of the previous load stay alive for whoever still holds them.
    for (const auto &user : m_users.items())
        m_retired.push_back(user);
    m_users.clear();
    allUsersByID().Clear();

    dbTable *users = requireTable(codeUsers, procReloadAllUsers, __LINE__);
    if (!users)
        return;
    // The stored password is never read into memory.
    sqlQuery q;
    for (const char *column : {"loginName", "realName", "isActive", "lastLogonTime", "userGroupMemberships",
                               "lastCheckOutTime", "onlineStatus"})
        q.selFillColumnListByName(QString::fromLatin1(column), users);
    std::optional<UserColumns> at;
    dbUser *loggedOn = nullptr;
    if (q.sqlSelectRows(users, [&](const StreamedRow &row) {
            if (!at)
                at.emplace(row);
            auto user = std::make_shared<dbUser>();
            user->ID = row.wholeNumber(at->id);
            user->loginName = row.text(at->loginName);
            user->realName = row.text(at->realName);
            user->isActive = row.flag(at->isActive);
            user->lastLogonTime = row.text(at->lastLogonTime);
            user->userGroupMemberships = row.text(at->memberships);
            user->lastCheckOutTime = row.wholeNumber64(at->lastCheckOutTime);
            user->onlineStatus = row.wholeNumber(at->onlineStatus);
            m_users.add(user);
            allUsersByID().Add(user.get(), SqlDialect::wholeNumberText(user->ID));
            if (user->ID == currentUser().ID)
                loggedOn = user.get();
        })
        != 1)
        return;
    // An account that was logged on and is now inactive or gone keeps no right: nobody is
    // logged on any more, every right is withdrawn at once (whatever the caller asked), and the
    // program is told, so that it returns to the login window.
    if (wasLoggedOn > 0 && (!loggedOn || !loggedOn->isActive)) {
        setCurrentUser(nullptr);
        setLoginSucceeded(false);
        ReloadAccessRights();
        RunLogonWithdrawnHook();
        return;
    }
    // Once every account is read: the preferences are statements of their own.
    if (loggedOn) {
        setCurrentUser(loggedOn);
        loggedOn->ReloadUserPreferences();
    }
    if (autoRefreshAccessRights)
        ReloadAccessRights();
}

void dbDatabase::ReloadAllUserGroups()
{
    TraceProcedure(procReloadAllUserGroups);
    if (!bAppRunning())
        return;
    for (const auto &group : m_groups.items())
        m_retired.push_back(group);
    m_groups.clear();
    allUserGroupsByID().Clear();

    dbTable *groups = requireTable(codeUserGroups, procReloadAllUserGroups, __LINE__);
    if (!groups)
        return;
    sqlQuery q;
    q.AddAllSelectableColumns(groups);
    std::optional<GroupColumns> at;
    q.sqlSelectRows(groups, [&](const StreamedRow &row) {
        if (!at)
            at.emplace(row);
        auto group = std::make_shared<dbUserGroup>();
        group->ID = row.wholeNumber(at->id);
        group->groupName = row.text(at->name);
        group->isActive = row.flag(at->isActive);
        group->ugOptionSet = row.text(at->authSettings);
        group->DecodeOptionSet();
        m_groups.add(group);
        allUserGroupsByID().Add(group.get(), SqlDialect::wholeNumberText(group->ID));
    });
}

void dbDatabase::RefreshUserStates()
{
    TraceProcedure(procRefreshUserStates);
    dbTable *users = requireTable(codeUsers, procRefreshUserStates, __LINE__);
    if (!users)
        return;
    sqlQuery q;
    q.selFillColumnListByName(QStringLiteral("lastCheckOutTime"), users);
    q.selFillColumnListByName(QStringLiteral("onlineStatus"), users);
    q.setWhereConditionByName(users, QStringLiteral("ID"), 6, currentUser().ID, 1);
    if (q.sqlSelect(users) != 1)
        return;
    const QDateTime now = GetNowDateValue();
    while (const std::unique_ptr<dbRecord> row = q.sqlGetNextRow()) {
        dbUser *user = allUsersByID().value(QString::number(row->ID));
        if (!user)
            continue;
        user->lastCheckOutTime = LeadingWholeNumber64(textOf(*row, QStringLiteral("lastCheckOutTime")));
        user->onlineStatus = LeadingWholeNumber(textOf(*row, QStringLiteral("onlineStatus")));
        // A program that stopped writing its user's state (a crash, a lost connection) leaves
        // the state unknown.
        if (user->onlineStatus != 0 && checkOutIsStale(user->lastCheckOutTime, now))
            user->onlineStatus = onlineStateUnknown;
    }
    currentUser().onlineStatus = currentUser().prefOnlineStatus;
}
