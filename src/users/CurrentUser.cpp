#include "users/CurrentUser.h"

namespace {
int loggedOnUserID = 0;
}

int currentUserID()
{
    return loggedOnUserID;
}

void setCurrentUserID(int userID)
{
    loggedOnUserID = userID;
}
