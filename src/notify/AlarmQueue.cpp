#include "notify/AlarmQueue.h"

KeyedCollection<dbAlarm *> &userAlarmsByID()
{
    static KeyedCollection<dbAlarm *> queue;
    return queue;
}
