#include "users/UserLookup.h"

#include "common/Trace.h"
#include "users/dbUser.h"

namespace {
enum { procGetUserByID = 9901 };
}

KeyedCollection<dbUser *> &allUsersByID()
{
    static KeyedCollection<dbUser *> users;
    return users;
}

dbUser *GetUserByID(int lUserID, bool bCheck)
{
    TraceProcedure(procGetUserByID);
    if (dbUser *user = allUsersByID().value(QString::number(lUserID)))
        return user;
    if (bCheck) {
        static dbUser emptyUser;
        emptyUser = dbUser();
        return &emptyUser;
    }
    TraceProcedure(-procGetUserByID, 91, 0, QStringLiteral("User not found: ") + QString::number(lUserID));
    return nullptr;
}
