#pragma once

#include <QString>

// One user account as loaded from KS_sysUsers.
class dbUser
{
public:
    int ID = 0;
    QString loginName;
    QString realName;        // the user's full name, shown for user fields
    bool isActive = false;
    int onlineStatus = 0;    // 0 offline
    bool allowDBconfig = false;
    int objectType = 7;

    void Kill() {}
};
