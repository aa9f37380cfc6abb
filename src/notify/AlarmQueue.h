#pragma once

#include "common/KeyedCollection.h"

class dbAlarm;

// The current user's due queue: the reminders that can fall due for him, keyed by the decimal
// text of their identifier, in ascending fire time. The reminder load of dbDatabase fills it and
// owns the reminders (those of earlier loads stay valid); a deleted reminder leaves it.
KeyedCollection<dbAlarm *> &userAlarmsByID();
