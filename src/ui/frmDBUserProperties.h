#pragma once

#include "access/UserAccountEditor.h"
#include "ui/DialogRegistry.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class dbUser;

// The user account dialog: creates an account (task 4) or shows and changes one (task 6) with
// its login name, real name, password, active flag and group memberships. Thin over
// UserAccountEditor, which checks, writes and asks; memberships are written at once. Management
// level 1 shows everything read-only; level 0 closes the window as soon as it is shown.
class frmDBUserProperties : public QDialog
{
    Q_OBJECT

public:
    frmDBUserProperties(int currentTask, int targetUserID, QWidget *parent = nullptr);

    // The registry's factory: handed "currentTask" (int) and "targetUser" (dbUser *); hands
    // back "targetUserID" (int), the account shown last (the new one after a create).
    static DialogRegistry::Values openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    const UserAccountEditor &editor() const { return m_editor; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildWindow();
    void Load();
    void ReloadMembershipList();
    void saveClicked();
    void addMembership();
    void removeMembership();
    void copyToEditor();

    UserAccountEditor m_editor;
    QList<MembershipRow> m_memberships;
    bool m_closedOnShow = false;

    QLabel *lblFormHeader = nullptr;
    QPushButton *cmdHelp = nullptr;
    QTabWidget *ssTabStrip = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtRealName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QCheckBox *chcShowPassword = nullptr;
    QCheckBox *chcIsActive = nullptr;
    QPushButton *cmdSaveChanges = nullptr;
    QLabel *lblUGHeader = nullptr;
    QTreeWidget *lvUserGroups = nullptr;
    QPushButton *cmdAddUGitem = nullptr;
    QPushButton *cmdRemoveUGitem = nullptr;
    QPushButton *cmdExit = nullptr;
};
