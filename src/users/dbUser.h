#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class dbUserGroup;

// One user account: a row of KS_sysUsers (table code 4) held in memory with the account's
// effective global rights and, for the logged-on account, its personal preferences. The user
// load of dbDatabase keeps every account in allUsersByID (UserLookup.h); the logged-on one is
// currentUser() (CurrentUser.h).
//
// The members write the account's own rows: its password (argon2id), messages sent to it, its
// online state, its group memberships and its deletion. Such writes reach the cached objects
// only with the next user load. No password or digest is ever kept in memory.
// Status results: 1 done, -1 refused, -2 cancelled, -3 a statement failed, -4 unexpected.
class dbUser
{
public:
    int ID = 0;
    QString loginName;
    QString realName;               // the user's full name, shown for user fields
    bool isActive = false;          // only active accounts log on
    QString lastLogonTime;          // yyyymmddhhnnss of the last login
    QString userGroupMemberships;   // group identifiers joined by "," in the order added
    qint64 lastCheckOutTime = 0;    // yyyymmddhhnnss of the last online-state write
    int onlineStatus = 0;           // 0 offline, 1 online, 2 busy, 3 do not disturb, 9 unknown
    // The effective global rights, resolved from the account's active groups.
    int allowAuthControl = 0;       // users and permissions: 0 none, 1 view, 2 view and modify
    bool allowDBconfig = false;
    bool allowSysSettings = false;
    bool allowRemoveProtection = false;
    bool allowPublicViews = false;
    bool allowPrivateViews = false;
    // The personal preferences (ReloadUserPreferences). Colours are stored colour numbers:
    // blue, green and red bytes; a negative number names a system colour.
    bool prefMinToTrayOnMinimize = false;
    bool prefMinToTrayOnExit = false;
    QStringList prefMsgDefRecipients;
    int prefMsgDefExpireTime = 0;   // minutes
    int prefAlrDefaultSnoozeMin = 0;
    int prefOnlineStatus = 0;       // the state written while the program runs
    int prefSystemSounds = 0;       // 0 every sound, 1 notification sounds only, 2 none
    bool prefMouseSensQuickTips = false;
    int prefDefaultTableID = 0;     // the catalog the main window opens first; 0 none
    bool prefNewTabForNewDT = false;
    bool prefNewWinForNewDW = false;
    bool prefUseCustomFont = false;
    QString prefDataFontName;
    int prefDataFontSize = 0;       // points
    int prefBackColorMainWindow = 0;
    int prefBackColorCatalogTree = 0;
    int prefBackColorDataPanel = 0;
    int prefBackColorDataInput = 0;
    int objectType = 7;

    // The colour number of the system's button face.
    static constexpr int systemButtonFaceColour = -2147483633;
    // White.
    static constexpr int whiteColour = 16777215;
    // The record panels' colour of a user who chose none (red 228, green 214, blue 187).
    static constexpr int defaultDataPanelColour = 12310244;

    // The real name; with bFixAndChar ampersands doubled for a caption.
    QString getTitleName(bool bFixAndChar) const;

    // Sends a message from currentUser() to this account: the sender's copy (sent box, owned by
    // the sender) and the recipient's (inbox, owned by this account), in one transaction, both
    // with the same audit stamps. expireTime in minutes; popMsgType is not used.
    int SendMessage(const QString &sMsgText, int expireTime, int popMsgType, bool bIsUrgent);
    // Writes the check-out time (now) and the online state: currentUser()'s prefOnlineStatus
    // while the program runs, 0 once shutdown has begun. A failure is logged, not shown.
    // 1, 0 nothing written, -3 failed.
    int updateUserOnlineStatusOnDB();

    // ---- personal preferences (KS_sysConfig rows of this account) -------------------------
    // Stores the value as text under the key: inserts the row when there is none, else updates
    // every row of the key. An account not stored (identifier 0) writes nothing (-1), so no
    // personal value lands among the global ones. 1, -3 failed (reported); callers may ignore it.
    int WriteUserPrefToDB(const QString &sConfName, const QVariant &vConfValue);
    // The stored text of the key (the first row when there are several), else the default.
    QString ReadUserPrefFromDB(const QString &sConfName, const QString &sDefaultValue);
    // Sets every pref field from the account's rows and their defaults, then sets the sound
    // level from currentUser() and calls the preferences-applied hook (UserPreferencesHook.h)
    // with it. A failed read changes nothing.
    void ReloadUserPreferences();

    // In one transaction: clears the account's identifier in every user field of every user
    // catalog, deletes its access-right directives, its own views (with their filter items),
    // its messages, the field settings it created and its row. 1 done, else the status of the
    // step that failed, everything rolled back. The caches are not changed.
    int DeleteUserFromDB();
    // True when one of the account's active groups grants the record action (AccessActionCode
    // 0 read ... 7 export); false with no groups. A listed group that is not loaded is reported
    // and ends the check.
    bool CheckGlobalAccessRight(int reqRight) const;
    // Adds the group to the stored membership list unless it is listed (then 1 and nothing is
    // written). Only the row changes; userGroupMemberships keeps its text until the next load.
    int addToUserGroup(const dbUserGroup *targetUserGroup);
    // Removes the first listing of the group from the stored list; 1 without a write when it is
    // not listed. Only the row changes.
    int removeFromUserGroup(const dbUserGroup *targetUserGroup);
    // Asks twice for a new password ("Change Login Password"), until both entries agree or the
    // user cancels, then changes it and says whether that worked. 1 changed, -2 otherwise.
    int RequestChangeUserPassword();
    // Stores the new password in its salted form (a new salt each time). The row update's status.
    int ChangePassword(const QString &sNewPassword);
    // 1 when the password matches the stored form read fresh from the account's row, -1 when it
    // does not (a malformed or empty stored text never matches), 0 when the row cannot be read.
    // storedInOldForm tells whether the row holds the old MD5 form (to be replaced at logon).
    int verifyUserPassword(const QString &sPassword, bool *storedInOldForm = nullptr) const;
    // Clears the six effective rights.
    void ResetAuthRights();
    void Kill();

    // The stored form of a password: argon2id with a new random salt and the interactive limits,
    // as libsodium writes it ("$argon2id$v=19$m=65536,t=2,p=1$...", under 128 characters). ""
    // (reported) when it cannot be made.
    static QString HashUserPassword(const QString &password);
    // Whether the password matches a stored form, new or old; compared in constant time, and
    // the old form at the cost of the new one. An empty or malformed stored text never matches.
    static bool VerifyStoredPassword(const QString &password, const QString &stored);
    // Runs a verification against a fixed form made once per run, for a name without an
    // account: a refusal then takes as long as for a known name.
    static void VerifyAgainstFixedForm(const QString &password);
    // The argon2id verifications run so far in this run (each logon check runs exactly one).
    static int passwordVerifications();
    // The old stored form, still accepted at logon: the MD5 digest of the UTF-8 bytes of
    // password and salt as 32 upper-case hexadecimal digits, ":", the salt.
    static QString StoredPasswordForm(const QString &password, const QString &salt);
};
