#pragma once

#include "ui/DialogRegistry.h"
#include "values/dateData.h"

#include <QDialog>

#include <memory>

class LockableComboBox;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class dbAlarm;

// The reminder settings dialog "Reminder": creates (identifier below 1) or changes one reminder
// handed as targetAlarm, edited in place: status, a custom reminder's event date (from the pop-up
// calendar) and time, the recipient, when it fires (a lead time "before" the event, or a date and
// time "on" of its own), the remind-at time, the recurrence with its week days, and a custom
// reminder's message. Saving lets the reminder work out its fire time and writes it
// (ReminderSettingsRules::Save); a refused time keeps the dialog open with nothing written.
// However it closes, the current user's due queue is reloaded from the database. Modal.
class frmDBAlarmSettings : public QDialog
{
    Q_OBJECT

public:
    explicit frmDBAlarmSettings(QWidget *owner = nullptr);
    ~frmDBAlarmSettings() override;

    // Set by the opener before the dialog is shown.
    std::shared_ptr<dbAlarm> targetAlarm;

    // Registered under "frmDBAlarmSettings": shows the dialog for the handed "targetAlarm"
    // (std::shared_ptr<dbAlarm>) modally over the owner; nothing without one.
    static DialogRegistry::Values Open(QWidget *owner, bool modal, const DialogRegistry::Values &handed);

    void cmdSave_Click();
    // A day picked in the calendar for the date box that opened it.
    void pickCalendarDate(const QDate &date);

    QLabel *lblFormHeader() const { return m_lblFormHeader; }
    QLabel *lblTopInfo() const { return m_lblTopInfo; }
    LockableComboBox *cmbRemindStatus() const { return m_cmbRemindStatus; }
    QLineEdit *txtEventOn() const { return m_txtEventOn; }
    QComboBox *cmbEventAt() const { return m_cmbEventAt; }
    QLabel *lblEventDateTime() const { return m_lblEventDateTime; }
    QComboBox *cmbRemindTo() const { return m_cmbRemindTo; }
    LockableComboBox *cmbRemCalcMode() const { return m_cmbRemCalcMode; }
    QLineEdit *txtRemBeforeVal() const { return m_txtRemBeforeVal; }
    QComboBox *cmbRemBeforeUnit() const { return m_cmbRemBeforeUnit; }
    QLineEdit *txtRemindOn() const { return m_txtRemindOn; }
    QComboBox *cmbRemindAt() const { return m_cmbRemindAt; }
    QComboBox *cmbRemRecur() const { return m_cmbRemRecur; }
    QLabel *lblRecurTip() const { return m_lblRecurTip; }
    QCheckBox *chcRemWeekDays(int day) const { return m_weekDays[day - 1]; }
    QPlainTextEdit *txtRemMessage() const { return m_txtRemMessage; }
    QPushButton *cmdSave() const { return m_cmdSave; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QCalendarWidget *mCalendar() const { return m_calendar; }
    const dateData &eventDateTime() const { return m_eventDateTime; }
    const dateData &remindOnDateTime() const { return m_remindOnDateTime; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadForm();
    void LoadReminderValues();
    void RefreshReminderControls();
    void ShowCalendar(QLineEdit *dateBox);
    void HideCalendar();
    QLabel *addLabel(const QString &text, int top);

    QLabel *m_lblFormHeader = nullptr;
    QLabel *m_imgTopInfo = nullptr;
    QLabel *m_lblTopInfo = nullptr;
    QLabel *m_lblStatus = nullptr;
    QLabel *m_lblEventOn = nullptr;
    QLabel *m_lblRemindTo = nullptr;
    QLabel *m_lblRemind = nullptr;
    QLabel *m_lblRemindAt = nullptr;
    QLabel *m_lblRecurrence = nullptr;
    QLabel *m_lblMessage = nullptr;
    LockableComboBox *m_cmbRemindStatus = nullptr;
    QLineEdit *m_txtEventOn = nullptr;
    QComboBox *m_cmbEventAt = nullptr;
    QLabel *m_lblEventDateTime = nullptr;
    QComboBox *m_cmbRemindTo = nullptr;
    LockableComboBox *m_cmbRemCalcMode = nullptr;
    QLineEdit *m_txtRemBeforeVal = nullptr;
    QComboBox *m_cmbRemBeforeUnit = nullptr;
    QLineEdit *m_txtRemindOn = nullptr;
    QComboBox *m_cmbRemindAt = nullptr;
    QComboBox *m_cmbRemRecur = nullptr;
    QLabel *m_lblRecurTip = nullptr;
    QCheckBox *m_weekDays[7] = {};
    QPlainTextEdit *m_txtRemMessage = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QFrame *m_cmdBorder = nullptr;
    QFrame *m_cmdShadow = nullptr;
    QLineEdit *m_calendarFor = nullptr;

    dateData m_eventDateTime;
    dateData m_remindOnDateTime;
    bool bRefreshing = false;
    bool m_loaded = false;
    bool m_closed = false;
    int m_oldStatus = 0;
};
