/*
 * Searches the current user's queue first, by identifier or by field and record. A search by
 * identifier ends there, while one by field goes on to the database.
 */
#include "notify/AlarmLookup.h"

#include "common/ObjectLookup.h"
#include "common/Trace.h"
#include "notify/AlarmQueue.h"
#include "notify/dbAlarm.h"
#include "schema/dbColumn.h"

#include <deque>

namespace {
enum : int { procGetAlarmFor = 26120, procGetAlarmByID = 26121 };
}

dbAlarm *GetAlarmByID(const QVariant &idOrText, bool bCheck)
{
    TraceProcedure(procGetAlarmByID);
    const qint64 id = LookupIdentifier(idOrText);
    if (id >= 1) {
        // The queue is keyed by text, so the number is written back in plain decimal: "007" is
        // looked up as "7".
        if (dbAlarm *found = userAlarmsByID().value(QString::number(id)))
            return found;
    }
    if (bCheck) {
        // A caller may fill the empty reminder in and keep it, so each one lives on.
        static std::deque<std::unique_ptr<dbAlarm>> handedOut;
        handedOut.push_back(std::make_unique<dbAlarm>());
        return handedOut.back().get();
    }
    TraceProcedure(-procGetAlarmByID, 5, 0, QStringLiteral("No reminder of identifier %1 is queued").arg(id));
    return nullptr;
}

dbAlarm *GetAlarmFor(const dbColumn *reqColumn, int reqRecordID, std::unique_ptr<dbAlarm> &loaded)
{
    TraceProcedure(procGetAlarmFor);
    // Emptied first, so a filled pointer afterwards means the result came from the database and
    // belongs to the caller.
    loaded.reset();
    if (!reqColumn || reqRecordID < 1)
        return nullptr;
    for (dbAlarm *alarm : userAlarmsByID()) {
        // Custom reminders are passed over even when field and record match.
        if (alarm && !alarm->alrIsCustom && alarm->alrColumnID == reqColumn->ID && alarm->alrRecordID == reqRecordID)
            return alarm;
    }
    auto stored = std::make_unique<dbAlarm>();
    if (stored->LoadFromDatabase(reqColumn, reqRecordID) != 1)
        return nullptr;
    loaded = std::move(stored);
    return loaded.get();
}
