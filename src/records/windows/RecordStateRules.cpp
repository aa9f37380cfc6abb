/*
 * Maps a record's activity state and modified flag to picture keys and texts, and counts timer
 * ticks; the functions keep no state, so the caller owns the delay counter.
 */
#include "records/windows/RecordStateRules.h"

bool RecordStateRules::statePicture(int actStatus, QString *pictureKey, QString *tooltip)
{
    QString key, tip;
    switch (actStatus) {
    case 0:
        key = QStringLiteral("freeze");
        tip = QStringLiteral("This record is deactivated");
        break;
    case 1:
        // The tip stays empty here, so a tooltip left from another state is cleared.
        key = QStringLiteral("document");
        break;
    case 2:
        key = QStringLiteral("lock");
        tip = QStringLiteral("This record is write protected");
        break;
    case 3:
        key = QStringLiteral("recycle");
        tip = QStringLiteral("This record has been discarded permanently");
        break;
    default:
        return false;
    }
    // Either pointer may be null when the caller wants only one result.
    if (pictureKey)
        *pictureKey = key;
    if (tooltip)
        *tooltip = tip;
    return true;
}

QString RecordStateRules::arrowPictureKey(bool modified)
{
    return modified ? QStringLiteral("dw-arrow-red-trans") : QStringLiteral("dw-arrow-blue-trans");
}

bool RecordStateRules::raisesHotLock(int fromState, int toState)
{
    // A direct jump from 1 to 3 gives false.
    return (fromState == 1 && toState == 2) || (fromState == 2 && toState == 3);
}

bool RecordStateRules::tickDelay(int &counter)
{
    if (counter <= 0)
        return false;
    // After a restart at 1, the ticks give 2, 3, then 4, which passes the limit.
    ++counter;
    if (counter <= 3)
        return false;
    counter = 0;
    return true;
}
