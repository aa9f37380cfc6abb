#pragma once

#include <QList>
#include <QString>

#include <array>

class dbUserGroup;

// One member of a group as its member list shows it.
struct MemberRow {
    int userID = 0;
    QString key;        // "ID" and the user's identifier
    QString realName;
    QString loginName;
    QString status;     // "Active" / "Inactive"
};

// The rules of the user group dialog without its window: the fourteen rights boxes and the
// rights string they build, the united record box, the built-in group ("System
// Administrators", always management level 2, name and active flag locked), the duplicate name
// test (without regard to case), the save, and the members added and removed at once.
// Messages and questions go through the prompt interface.
class UserGroupEditor
{
public:
    // The rights boxes in the order of the rights string's members.
    enum Box { boxAuthControl, boxDBconfig, boxSysSettings, boxPublicViews, boxPrivateViews, boxRemoveProtection,
               boxRead, boxCreate, boxUpdate, boxDelete, boxActivate, boxProtect, boxImport, boxExport, boxCount };
    static constexpr int firstRecordBox = boxRead;
    static constexpr int recordBoxCount = 8;

    enum class SaveResult {
        NotAllowed,     // management level below 2: nothing happens
        InvalidName,    // empty or duplicate name (reported): the name box takes the focus
        Created,        // the group was created; currentTask is now 6 on the new group
        Updated,
        Failed          // the write failed (reported); the dialog keeps its values and mode
    };

    int currentTask = 4;        // 4 create, 6 change targetGroupID
    int targetGroupID = 0;
    int managementLevel = 0;    // the current user's allowAuthControl, read by Initialize()

    // What the window's controls hold; a box is 1 checked, 0 not.
    QString groupName;
    bool isActive = true;
    std::array<int, boxCount> boxes{};

    // The group as cached (nullptr while creating).
    dbUserGroup *targetGroup() const;
    // The cached target group is the built-in group (change mode only).
    bool IsBuiltIn() const;
    // Reads the management level and, in change mode, the group's row into the members.
    void Initialize();
    // Reads the target group's row: name, active flag and the boxes from its rights string
    // (the management box from the stored digit: any level for an ordinary group, 2 for the
    // built-in one). 1 read, 0 no such row, -3 failed.
    int LoadUserGroup();

    // ---- captions ------------------------------------------------------------------------------
    QString WindowCaption() const;
    QString HeaderText() const;
    QString SaveCaption() const;
    QString AuthBoxCaption() const;

    // ---- rights --------------------------------------------------------------------------------
    // The 30-character rights string of the boxes; management level 2 whenever the name is
    // exactly the built-in group's, else the management box's 0 or 1.
    QString BuildAuthSettings() const;
    // The united record box for the eight record boxes: 0 none checked, 2 some, 1 all.
    static int UnitedState(const std::array<int, recordBoxCount> &recordBoxes);
    std::array<int, recordBoxCount> recordBoxes() const;

    // ---- save -----------------------------------------------------------------------------------
    // Another group (not this one) has that name, without regard to case.
    bool IsDuplicateGroupName() const;
    SaveResult Save();
    // Inserts (taking the identifier the insert returned, the groups reloaded) or updates the
    // group's name, active flag and rights string. The statement's status; 0 otherwise.
    int SaveUserGroup();

    // ---- members -----------------------------------------------------------------------------------
    // Reloads the users (rights resolved again) and lists every account listing the group.
    QList<MemberRow> FillMemberList() const;
    // Asks for a user (every account by real name) and adds it to the group at once. The chosen
    // user's identifier, 0 when nothing was chosen; *alreadyListed when it was a member already.
    int AddMember(const QList<MemberRow> &listed, bool *alreadyListed);
    // Removes the user from the group at once; the logged-on user may not leave the built-in
    // group or a group of management level 2 (said so). 1 removed, -1 refused.
    int RemoveMember(int userID);
};
