#pragma once

#include <QList>
#include <QString>

class dbUser;

// One row of an account's group memberships: the group, its name and its state text.
struct MembershipRow {
    int groupID = 0;
    QString key;        // "ID" and the group's identifier
    QString groupName;
    QString status;     // "Active" / "Inactive"
};

// The rules of the user account dialog without its window: creating and changing an account
// (login name of ASCII letters and digits only, no second account of the same login name
// without regard to case, the password confirmed and stored salted), the memberships written at
// once, and the captions of each mode. Messages and questions go through the prompt interface.
//
// The new account takes the identifier its own insert returned, so its password and its
// memberships never land on a row another client inserted meanwhile.
class UserAccountEditor
{
public:
    enum class SaveResult {
        NotAllowed,         // management level below 2: nothing happens
        Invalid,            // a check failed and was reported; nothing written
        PasswordMismatch,   // the confirmation differed (reported): empty and focus the password
        Cancelled,          // the confirmation was cancelled: nothing written, nothing reset
        Created,            // the account was created (currentTask is now 6)
        Updated,            // the account was changed
        Failed              // the insert or update failed (reported)
    };

    // The most characters a login name, real name or password takes.
    static constexpr int maxTextLength = 50;

    int currentTask = 4;        // 4 create, 6 show or change targetUserID
    int targetUserID = 0;
    int managementLevel = 0;    // the current user's allowAuthControl, read by Load()

    // What the window's boxes hold.
    QString loginName;
    QString realName;
    QString password;
    bool isActive = true;

    // The target account in the users cache (nullptr before it is created).
    dbUser *targetUser() const;
    // Reads the management level; in change mode reloads the users (rights resolved again) and
    // the boxes from the account (the password box is left as it is).
    void Load();

    // ---- captions ------------------------------------------------------------------------------
    QString WindowCaption() const;
    QString HeaderText() const;
    QString MembershipHeader() const;
    QString SaveCaption() const;
    // The account may switch its active flag here (not the logged-on account itself).
    bool ActiveBoxEnabled() const;

    // ---- save -----------------------------------------------------------------------------------
    // Only ASCII letters and digits, at least one.
    static bool IsValidLoginName(const QString &name);
    // Another stored account (the target excepted in change mode) has that login name, without
    // regard to case. A failed count answers false.
    bool IsDuplicateLoginName() const;
    // The checks, the confirmation of a typed password and the insert or update, each with
    // its message. A successful create ends with the advice to add the account to groups.
    SaveResult Save();
    // The advice after a create: add the new account to one or more groups.
    static void ShowCreatedAdvice();
    // Inserts the account with an empty stored password, takes the identifier the insert
    // returned, reloads the users and stores the password. The insert's status.
    int CreateUserAccount();
    // Updates login name, real name and active flag; a typed password is stored anew, an
    // empty box keeps the stored one. The update's status.
    int UpdateUserAccount();

    // ---- memberships -----------------------------------------------------------------------------
    // Reloads groups and users and lists the target's memberships in stored order (groups no
    // longer loaded left out).
    QList<MembershipRow> ReloadMembershipList() const;
    // Asks for a group (every group by name) and adds the account to it at once. The chosen
    // group's identifier, 0 when nothing was chosen or the level is not 2; *alreadyListed tells
    // that the group was listed already (then nothing is written).
    int AddMembership(const QList<MembershipRow> &listed, bool *alreadyListed);
    // Removes the account from the group at once; the logged-on user may not leave the built-in
    // group or a group of management level 2 (said so). 1 removed (or not a member), -1 refused.
    int RemoveMembership(int groupID);
};
