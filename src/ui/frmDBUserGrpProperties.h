#pragma once

#include "access/UserGroupEditor.h"
#include "ui/DialogRegistry.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The user group dialog: creates a group (task 4) or shows and changes one (task 6): its name,
// active flag, the fourteen rights boxes with the united record box, and its members (written
// at once). Thin over UserGroupEditor. "System Administrators" keeps its name, active flag and
// management level; management level 1 shows the group read-only; level 0 closes the window as
// soon as it is shown.
class frmDBUserGrpProperties : public QDialog
{
    Q_OBJECT

public:
    frmDBUserGrpProperties(int currentTask, int targetGroupID, QWidget *parent = nullptr);

    // The registry's factory: handed "currentTask" (int) and "targetUserGroup" (dbUserGroup *);
    // hands back "targetUserGroupID" (int), the group shown last (the new one after a create).
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    const UserGroupEditor &editor() const { return m_editor; }
    QCheckBox *rightsBox(int box) const { return m_boxes.at(size_t(box)); }
    QCheckBox *unitedBox() const { return chcUnitedRM; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    void Initialize();
    void FillMemberList();
    void RefreshUnitedRMState();
    void unitedChanged(int state);
    void publicViewsChanged();
    void saveClicked();
    void addMember();
    void removeMember();

    UserGroupEditor m_editor;
    QList<MemberRow> m_members;
    bool bUpdatingRM = false;
    bool m_closedOnShow = false;

    QLabel *lblFormHeader = nullptr;
    QPushButton *cmdHelp = nullptr;
    QTabWidget *ssTabStrip = nullptr;
    QLineEdit *txtUserGroupName = nullptr;
    QCheckBox *chcIsActive = nullptr;
    std::array<QCheckBox *, UserGroupEditor::boxCount> m_boxes{};
    QCheckBox *chcUnitedRM = nullptr;
    QGroupBox *grpRM = nullptr;
    QPushButton *cmdSave = nullptr;
    QTreeWidget *lvUsers = nullptr;
    QPushButton *cmdAddUserItem = nullptr;
    QPushButton *cmdRemoveUserItem = nullptr;
    QPushButton *cmdExit = nullptr;
};
