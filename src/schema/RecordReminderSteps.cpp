/*
 * Keeps two callbacks in function-local statics; a setter replaces the former one and a getter
 * returns a copy, which is empty until something is installed and must not be called then.
 */
#include "schema/RecordReminderSteps.h"

#include <utility>

namespace {

StoredReminderRemoval &removalSlot()
{
    static StoredReminderRemoval removal;
    return removal;
}

DeletedRemindersRelease &releaseSlot()
{
    static DeletedRemindersRelease release;
    return release;
}

} // namespace

void setStoredReminderRemoval(StoredReminderRemoval removal)
{
    removalSlot() = std::move(removal);
}

StoredReminderRemoval storedReminderRemoval()
{
    return removalSlot();
}

void setDeletedRemindersRelease(DeletedRemindersRelease release)
{
    releaseSlot() = std::move(release);
}

DeletedRemindersRelease deletedRemindersRelease()
{
    return releaseSlot();
}
