/*
 * Connects record forms and the snooze menu to dbAlarm by handing over one shared writer and a
 * snoozer function.
 */
#include "notify/ReminderWriters.h"

#include "common/StatusCode.h"
#include "notify/FieldReminderWriter.h"
#include "notify/ReminderSnoozer.h"
#include "notify/dbAlarm.h"

namespace {

class dbAlarmRecordWriter : public FieldReminderWriter
{
public:
    void RecalculateFirstFireTime(dbAlarm &alarm) override { alarm.RecalculateFirstFireTime(); }
    int WriteToDatabase(dbAlarm &alarm) override { return alarm.WriteToDatabase(); }
};

dbAlarmRecordWriter &recordWriter()
{
    // A static object, so the pointers handed out stay valid after registration.
    static dbAlarmRecordWriter writer;
    return writer;
}

} // namespace

FieldReminderWriter *reminderRecordWriter()
{
    return &recordWriter();
}

void RegisterReminderWriters()
{
    setFieldReminderWriter(&recordWriter());
    setReminderSnoozer([](dbAlarm &alarm, int reqTimeVal, int reqTimeUnit, bool bRemindOnDayStart) {
        // A status other than done, such as -3, becomes 0.
        return alarm.Snooze(reqTimeVal, reqTimeUnit, bRemindOnDayStart) == statusDone ? 1 : 0;
    });
}
