#pragma once

class dbAlarm;

// The open notification pop-ups, each showing one reminder (type 69) or one message (type 70)
// of an identifier. The pop-up windows install an implementation; with none installed no pop-up
// is open and closing one does nothing.
class NotificationPopups
{
public:
    virtual ~NotificationPopups() = default;
    // True when a pop-up of that type and identifier is open.
    virtual bool isOpen(int imType, int imID) const = 0;
    // Closes the first open pop-up of that type and identifier (in opening order) at once,
    // without its fade-out; nothing when there is none.
    virtual void closeFirst(int imType, int imID) = 0;
    // Closes every open pop-up: each is told to stop its fade (terminatePopUp) before it is
    // unloaded. The start of every connect-and-login run and the shutdown call it.
    virtual void closeAll() = 0;
    // Opens a new pop-up for the reminder: loads it (LoadAlarmInfo) and, when that succeeds,
    // displays it with its fade-in and sound (DisplayPopUpWithAnimation); else the pop-up is
    // unloaded. True when it was shown. It returns once the display has started.
    virtual bool showReminder(dbAlarm &alarm) = 0;
    // Opens a new pop-up for the message of that identifier (LoadMessageInfo) and displays it
    // with animation; true when it was shown. It returns once the display has started.
    virtual bool showMessage(int msgID) = 0;
};

// The installed pop-ups, or nullptr.
NotificationPopups *notificationPopups();
// Installs the pop-ups (not owned); nullptr removes them.
void setNotificationPopups(NotificationPopups *popups);
