#include "notify/AlarmQueue.h"

#include "notify/dbAlarm.h"

#include <deque>
#include <memory>

KeyedCollection<dbAlarm *> &userAlarmsByID()
{
    static KeyedCollection<dbAlarm *> queue;
    return queue;
}

void InsertIntoDueQueue(int position, dbAlarm *alarm, const QString &key)
{
    KeyedCollection<dbAlarm *> &queue = userAlarmsByID();
    if (queue.contains(key))
        return;
    if (position < 0 || position >= queue.Count()) {
        queue.Add(alarm, key);
        return;
    }
    // The collection appends only: it is laid down again with the reminder in its place.
    const QList<dbAlarm *> items = queue.items();
    QStringList keys;
    keys.reserve(items.size());
    for (int i = 0; i < queue.Count(); ++i)
        keys << queue.keyAt(i);
    queue.Clear();
    for (int i = 0; i < items.size(); ++i) {
        if (i == position)
            queue.Add(alarm, key);
        queue.Add(items.at(i), keys.at(i));
    }
}

dbAlarm *KeepQueuedCopy(const dbAlarm &alarm)
{
    // Whoever read the queue before may still hold a copy placed there earlier.
    static std::deque<std::unique_ptr<dbAlarm>> copies;
    copies.push_back(std::make_unique<dbAlarm>(alarm));
    return copies.back().get();
}
