#pragma once

#include "common/KeyedCollection.h"

class dbAlarm;

// The current user's due queue: the reminders that can fall due for him, keyed by the decimal
// text of their identifier, in ascending fire time. The reminder load of dbDatabase fills it and
// owns the reminders (those of earlier loads stay valid); a deleted reminder leaves it.
KeyedCollection<dbAlarm *> &userAlarmsByID();

// Puts a reminder into the due queue before the position counted from 0 (at the end for a
// position beyond the last); nothing when the key is already queued.
void InsertIntoDueQueue(int position, dbAlarm *alarm, const QString &key);

// A copy of the reminder that lives until the process ends, for the queue to hold when the
// written reminder is not its own (a dialog's or a record save's copy).
dbAlarm *KeepQueuedCopy(const dbAlarm &alarm);
