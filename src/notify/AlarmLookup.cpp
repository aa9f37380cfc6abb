#include "notify/AlarmLookup.h"

#include "common/Trace.h"
#include "notify/AlarmQueue.h"
#include "notify/dbAlarm.h"
#include "schema/dbColumn.h"

namespace {
enum : int { procGetAlarmFor = 26120 };
}

dbAlarm *GetAlarmFor(const dbColumn *reqColumn, int reqRecordID, std::unique_ptr<dbAlarm> &loaded)
{
    TraceProcedure(procGetAlarmFor);
    loaded.reset();
    if (!reqColumn || reqRecordID < 1)
        return nullptr;
    for (dbAlarm *alarm : userAlarmsByID()) {
        if (alarm && !alarm->alrIsCustom && alarm->alrColumnID == reqColumn->ID && alarm->alrRecordID == reqRecordID)
            return alarm;
    }
    auto stored = std::make_unique<dbAlarm>();
    if (stored->LoadFromDatabase(reqColumn, reqRecordID) != 1)
        return nullptr;
    loaded = std::move(stored);
    return loaded.get();
}
