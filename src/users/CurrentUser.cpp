#include "users/CurrentUser.h"

#include "users/dbUser.h"

#include <vector>

namespace {
int g_currentUserID = 0;

std::shared_ptr<dbUser> &boundUser()
{
    static std::shared_ptr<dbUser> user = std::make_shared<dbUser>();
    return user;
}
} // namespace

dbUser &currentUser()
{
    return *boundUser();
}

void setCurrentUser(const std::shared_ptr<dbUser> &user)
{
    // A reference taken to the account bound before stays valid, as the loads keep theirs.
    static std::vector<std::shared_ptr<dbUser>> unbound;
    if (boundUser().use_count() == 1)
        unbound.push_back(boundUser());
    boundUser() = user ? user : std::make_shared<dbUser>();
    g_currentUserID = boundUser()->ID;
}

void ResetCurrentUser()
{
    setCurrentUser(nullptr);
}

int currentUserID()
{
    return g_currentUserID;
}

void setCurrentUserID(int userID)
{
    g_currentUserID = userID;
}
