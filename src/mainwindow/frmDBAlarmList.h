#pragma once

#include "ui/DialogRegistry.h"

#include <QDialog>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class dbAlarm;

// The reminder list "Reminder Settings": the current user's and every user's reminders whose
// fire time lies less than a year back or later, by filter (active, custom, dismissed or
// disabled; ReminderListRules), read from the database for the list. From it the user creates a
// custom reminder, edits one in the settings dialog, opens a field reminder's record, and
// activates, dismisses, disables or deletes the selected reminders from the context menu. When
// it closes, the due queue is reloaded. Modal over the main window.
class frmDBAlarmList : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBAlarmList(QWidget *owner = nullptr);
    ~frmDBAlarmList() override;

    // Registered under "frmDBAlarmList": shows the list modally over the owner.
    static DialogRegistry::Values Open(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    // Fills the list for the chosen filter.
    void ReloadAlarmList();
    void cmdNewReminder_Click();
    void cmdEditReminder_Click();
    void cmdOpenRecord_Click();
    // Sets the context menu's items for the selection; the menu as it will pop up.
    QMenu *PrepareContextMenu();
    void RefreshListButtons();

    QComboBox *cmbRemStatus() const { return m_cmbRemStatus; }
    QTreeWidget *lvAlarms() const { return m_lvAlarms; }
    QPushButton *cmdNewReminder() const { return m_cmdNewReminder; }
    QPushButton *cmdEditReminder() const { return m_cmdEditReminder; }
    QPushButton *cmdOpenRecord() const { return m_cmdOpenRecord; }
    QPushButton *cmdExit() const { return m_cmdExit; }
    QMenu *mnuPop() const { return m_mnuPop; }
    QAction *mnuRemActivate() const { return m_mnuRemActivate; }
    QAction *mnuRemDismiss() const { return m_mnuRemDismiss; }
    QAction *mnuRemDisable() const { return m_mnuRemDisable; }
    QAction *mnuRemDelete() const { return m_mnuRemDelete; }
    // The listed reminders, in the list's order.
    const std::vector<std::shared_ptr<dbAlarm>> &listAlarmsByID() const { return m_listAlarms; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    dbAlarm *GetListAlarm(const QString &key) const;
    QList<dbAlarm *> GetSelectedAlarms() const;
    void runCommand(int command);
    void arrange();

    QLabel *m_lblFormHeader = nullptr;
    QComboBox *m_cmbRemStatus = nullptr;
    QTreeWidget *m_lvAlarms = nullptr;
    QPushButton *m_cmdNewReminder = nullptr;
    QPushButton *m_cmdEditReminder = nullptr;
    QPushButton *m_cmdOpenRecord = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QMenu *m_mnuPop = nullptr;
    QAction *m_mnuRemActivate = nullptr;
    QAction *m_mnuRemDismiss = nullptr;
    QAction *m_mnuRemDisable = nullptr;
    QAction *m_mnuRemDelete = nullptr;
    std::vector<std::shared_ptr<dbAlarm>> m_listAlarms;
    bool m_closed = false;
};
