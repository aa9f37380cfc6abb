#include "users/CurrentUser.h"

namespace {
int g_currentUserID = 0;
}

int currentUserID()
{
    return g_currentUserID;
}

void setCurrentUserID(int userID)
{
    g_currentUserID = userID;
}
