/*
 * Keeps guarded pointers to the pop-ups, so one that is destroyed without being removed turns null
 * instead of dangling. Lookups and closing go through popUps(), which leaves out null entries and
 * those in phase 0.
 */
#include "mainwindow/MsgPopUpRegistry.h"

#include "mainwindow/frmMsgPopUp.h"
#include "notify/dbAlarm.h"
#include "ui/WindowHelpers.h"

MsgPopUpRegistry &MsgPopUpRegistry::instance()
{
    static MsgPopUpRegistry registry;
    return registry;
}

MsgPopUpRegistry::MsgPopUpRegistry()
{
    // Only a pop-up in phase 5 counts as a visible form.
    setFormCountFilter(QStringLiteral("frmMsgPopUp"), [](const QWidget *form) {
        const auto *popUp = qobject_cast<const frmMsgPopUp *>(form);
        return popUp && popUp->curPhase == 5;
    });
}

QList<frmMsgPopUp *> MsgPopUpRegistry::popUps() const
{
    QList<frmMsgPopUp *> open;
    for (const QPointer<frmMsgPopUp> &popUp : m_popUps) {
        if (popUp && popUp->curPhase != 0)
            open.append(popUp.data());
    }
    return open;
}

void MsgPopUpRegistry::add(frmMsgPopUp *popUp)
{
    m_popUps.append(popUp);
}

// Also clears out entries whose pop-up is already destroyed.
void MsgPopUpRegistry::remove(frmMsgPopUp *popUp)
{
    m_popUps.removeIf([popUp](const QPointer<frmMsgPopUp> &entry) { return !entry || entry.data() == popUp; });
}

bool MsgPopUpRegistry::isOpen(int imType, int imID) const
{
    for (const frmMsgPopUp *popUp : popUps()) {
        if (popUp->imType == imType && popUp->imID == imID)
            return true;
    }
    return false;
}

void MsgPopUpRegistry::closeFirst(int imType, int imID)
{
    // popUps() returns a separate list, so Unload may change m_popUps during the loop.
    for (frmMsgPopUp *popUp : popUps()) {
        if (popUp->imType == imType && popUp->imID == imID) {
            popUp->terminatePopUp = true;
            popUp->Unload();
            return;
        }
    }
}

void MsgPopUpRegistry::closeAll()
{
    for (frmMsgPopUp *popUp : popUps()) {
        popUp->terminatePopUp = true;
        popUp->Unload();
    }
}

bool MsgPopUpRegistry::showReminder(dbAlarm &alarm)
{
    auto *popUp = new frmMsgPopUp();
    // Any result but 1 means there is nothing to show, and the new pop-up is unloaded without
    // being displayed.
    if (popUp->LoadAlarmInfo(alarm) != 1) {
        popUp->Unload();
        return false;
    }
    popUp->DisplayPopUpWithAnimation();
    return true;
}

// The load result is not examined, so this reports true for every message.
bool MsgPopUpRegistry::showMessage(int msgID)
{
    auto *popUp = new frmMsgPopUp();
    popUp->LoadMessageInfo(msgID);
    popUp->DisplayPopUpWithAnimation();
    return true;
}
