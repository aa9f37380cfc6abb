#include "users/CurrentUser.h"

#include "users/dbUser.h"

#include <memory>
#include <vector>

namespace {
int g_currentUserID = 0;
bool g_loginSucceeded = false;

// A fresh account, kept alive for the rest of the run like the accounts of the loads, so that a
// reference taken to it stays valid after the next binding.
dbUser *freshAccount()
{
    static std::vector<std::unique_ptr<dbUser>> made;
    made.push_back(std::make_unique<dbUser>());
    return made.back().get();
}

dbUser *&boundUser()
{
    static dbUser *user = freshAccount();
    return user;
}
} // namespace

dbUser &currentUser()
{
    return *boundUser();
}

void setCurrentUser(dbUser *user)
{
    boundUser() = user ? user : freshAccount();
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

bool bLoginSucceeded()
{
    return g_loginSucceeded;
}

void setLoginSucceeded(bool succeeded)
{
    g_loginSucceeded = succeeded;
}
