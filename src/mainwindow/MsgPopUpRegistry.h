#pragma once

#include "notify/NotificationPopups.h"

#include <QList>
#include <QPointer>

class frmMsgPopUp;

// The open notification pop-ups in the order they were opened: every pop-up enters when it is
// created and leaves when it unloads. It serves the reminders and the periodic polls as their
// NotificationPopups (the main window installs it while loaded), and counts only enlarged
// pop-ups for CountVisibleForms("frmMsgPopUp").
class MsgPopUpRegistry : public NotificationPopups
{
public:
    static MsgPopUpRegistry &instance();

    bool isOpen(int imType, int imID) const override;
    void closeFirst(int imType, int imID) override;
    void closeAll() override;
    // A new pop-up filled with LoadAlarmInfo and displayed; true when it was shown.
    bool showReminder(dbAlarm &alarm) override;
    // A new pop-up filled with LoadMessageInfo and displayed.
    bool showMessage(int msgID) override;

    // The open pop-ups, first opened first.
    QList<frmMsgPopUp *> popUps() const;
    void add(frmMsgPopUp *popUp);
    void remove(frmMsgPopUp *popUp);

private:
    MsgPopUpRegistry();
    QList<QPointer<frmMsgPopUp>> m_popUps;
};
