/*
 * Passes each write straight to the current database, the current user or a system helper, without
 * buffering, and hands the callee's status back unchanged.
 */
#include "users/PreferenceStore.h"

#include "data/model/dbDatabase.h"
#include "system/Registry.h"
#include "system/RunAtLogon.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

int PreferenceStore::WriteGlobalPref(const QString &key, const QString &value)
{
    return currentDatabase().WriteGlobalPrefToDB(key, value);
}

int PreferenceStore::WriteUserPref(const QString &key, const QString &value)
{
    return currentUser().WriteUserPrefToDB(key, value);
}

int PreferenceStore::SavePref(const QString &valueName, const QString &value)
{
    return SaveRegistrySetting(valueName, value, QStringLiteral("Pref"));
}

int PreferenceStore::SetRunAtLogon(const QString &command, const QString &arguments)
{
    // The leading :: reaches the free function; the bare name would find this two-argument member
    // and not compile.
    return ::SetRunAtLogon(QStringLiteral("Quorvel"), command, arguments);
}
