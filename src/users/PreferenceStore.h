#pragma once

#include <QString>

// Where the preferences dialog's save writes, one value at a time: the global preferences
// (KS_sysConfig rows of owner 0), the current user's preferences, the values of the settings
// branch "Pref" and the autostart entry "Quorvel". Each member writes at once through the
// program's own writer; a test derives from it to record the order of the writes or to make
// one of them fail. Status results: 1 written, below 1 failed (the database writers report their failures).
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;

    // dbDatabase::WriteGlobalPrefToDB on the current database.
    virtual int WriteGlobalPref(const QString &key, const QString &value);
    // dbUser::WriteUserPrefToDB on the current user.
    virtual int WriteUserPref(const QString &key, const QString &value);
    // A value of the branch "Pref", as SavePrefSetting writes it; -1 when the write failed.
    virtual int SavePref(const QString &valueName, const QString &value);
    // SetRunAtLogon("Quorvel", command, arguments); an empty command removes the entry.
    virtual int SetRunAtLogon(const QString &command, const QString &arguments);
};
