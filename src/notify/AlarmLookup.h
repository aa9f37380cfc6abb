#pragma once

#include <memory>

class dbAlarm;
class dbColumn;

// The reminder of a date field and one of its records: the one in the current user's due queue
// whose field and record match, else the first stored reminder of that field and record of any
// user, loaded into `loaded` (which then owns it); nullptr when there is none. A queued reminder
// stays the queue's.
dbAlarm *GetAlarmFor(const dbColumn *reqColumn, int reqRecordID, std::unique_ptr<dbAlarm> &loaded);
