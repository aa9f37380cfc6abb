/*
 * Keeps the loaded accounts and groups in two program-wide caches, built on first use, and finds
 * their entries. Both lookups by identifier share one template, which treats a null entry like a
 * missing one. The caches hold bare pointers, so a result must not outlive the loaded object.
 */
#include "users/UserLookup.h"

#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

namespace {
enum { procGetUserByID = 9901, procGetUserGroupByID = 9902, procGetUserByLoginName = 9903 };

// The cached object of the identifier, or by the check flag an empty one or a reported miss.
template <class T>
T *lookUp(const KeyedCollection<T *> &cache, int id, bool bCheck, int procNo, const QString &what)
{
    TraceProcedure(procNo);
    if (T *object = cache.value(QString::number(id)))
        return object;
    if (bCheck) {
        // Each type has its own empty object, shared by its callers. Resetting it removes what an
        // earlier caller wrote into it, and also changes what that caller's pointer shows.
        static T empty;
        empty = T();
        return &empty;
    }
    TraceProcedure(-procNo, 91, 0, what + QString::number(id));
    return nullptr;
}
} // namespace

KeyedCollection<dbUser *> &allUsersByID()
{
    static KeyedCollection<dbUser *> users;
    return users;
}

dbUser *GetUserByID(int lUserID, bool bCheck)
{
    return lookUp(allUsersByID(), lUserID, bCheck, procGetUserByID, QStringLiteral("User not found: "));
}

dbUser *GetUserByLoginName(const QString &sLoginName, bool bActiveOnly)
{
    TraceProcedure(procGetUserByLoginName);
    // The cache is keyed by identifier, so a name needs a walk through the accounts.
    for (dbUser *user : allUsersByID()) {
        if (user && TextEquals(user->loginName, sLoginName))
            return (bActiveOnly && !user->isActive) ? nullptr : user;
    }
    return nullptr;
}

KeyedCollection<dbUserGroup *> &allUserGroupsByID()
{
    static KeyedCollection<dbUserGroup *> groups;
    return groups;
}

dbUserGroup *GetUserGroupByID(int lGroupID, bool bCheck)
{
    return lookUp(allUserGroupsByID(), lGroupID, bCheck, procGetUserGroupByID,
                  QStringLiteral("User group not found: "));
}
