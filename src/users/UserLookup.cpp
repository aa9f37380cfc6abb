#include "users/UserLookup.h"

#include "common/Trace.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

namespace {
enum { procGetUserByID = 9901, procGetUserGroupByID = 9902 };

// The cached object of the identifier, or by the check flag an empty one or a reported miss.
template <class T>
T *lookUp(const KeyedCollection<T *> &cache, int id, bool bCheck, int procNo, const QString &what)
{
    TraceProcedure(procNo);
    if (T *object = cache.value(QString::number(id)))
        return object;
    if (bCheck) {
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
