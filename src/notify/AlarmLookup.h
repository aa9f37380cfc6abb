#pragma once

#include <QVariant>

#include <memory>

class dbAlarm;
class dbColumn;

// The reminder of an identifier (a number, or a text read as the number it begins with) in the
// current user's due queue. With bCheck an identifier below 1 or not queued gives a new empty
// reminder (identifier 0) that stays valid until the process ends, without a report; without
// it the miss is reported through the trace and gives nullptr. A queued reminder stays the
// queue's.
dbAlarm *GetAlarmByID(const QVariant &idOrText, bool bCheck);

// The reminder of a date field and one of its records: the one in the current user's due queue
// whose field and record match, else the first stored reminder of that field and record of any
// user, loaded into `loaded` (which then owns it); nullptr when there is none. A queued reminder
// stays the queue's.
dbAlarm *GetAlarmFor(const dbColumn *reqColumn, int reqRecordID, std::unique_ptr<dbAlarm> &loaded);
