/*
 * Shows due reminders and new messages as pop-ups, and decides whether the connection is fit for
 * polling. Both polls run through TracedRun and first check that the program runs and the main
 * window is ready. They share a limit on shown windows, checked before the reminder walk but
 * before each message. The last shown message ID, the poll status and the reconnect wait are kept
 * between calls.
 */
#include "app/PopupPolls.h"

#include "app/PeriodicWindows.h"
#include "common/AppRunning.h"
#include "common/Clock.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "notify/AlarmQueue.h"
#include "notify/NotificationPopups.h"
#include "notify/dbAlarm.h"
#include "schema/ModelCaches.h"
#include "users/CurrentUser.h"
#include "values/DateTimeText.h"

#include <algorithm>

namespace {

enum : int { procShowDueReminders = 2153, procShowNewMessages = 2154 };

constexpr int windowLimit = 15;
constexpr int codeMessages = 13;
constexpr int compEqual = 1;
constexpr int compGreater = 4;
constexpr int logicAnd = 1;

int lastShownID = 0;
// Carries the result out of pollMessages, which returns nothing itself, to ShowNewMessages.
int lastPollStatus = statusDone;

// When the polls may try to open a lost connection again (clock seconds), and the wait after
// the next failed try.
constexpr double firstReopenWait = 3;
constexpr double longestReopenWait = 60;
double nextReopenAt = 0;
double reopenWait = firstReopenWait;

bool tooManyWindows()
{
    // The limit itself still passes: 15 shown windows allow another pop-up, 16 do not.
    const PeriodicWindows *windows = periodicWindows();
    return windows && windows->shownWindowCount() > windowLimit;
}

void walkDueQueue()
{
    if (!bAppRunning() || !mainWindowReadyForPeriodicWork() || tooManyWindows())
        return;
    // A copy: the reload that may run while a pop-up shows keeps the reminders alive.
    const QList<dbAlarm *> queue = userAlarmsByID().items();
    if (queue.isEmpty())
        return;
    // Read once for the whole walk, so a reminder that falls due while a pop-up shows waits for
    // the next walk.
    const qint64 now = GetNowDBDateTime(22).toLongLong();
    for (dbAlarm *alarm : queue) {
        if (alarm->PopUpIsOpen())
            continue;
        if (!alarm->IsDue(now)) {
            // The queue is in fire-time order: no later reminder can be due.
            if (alarm->alrStatus == 1 && alarm->fireTimeNumber() > now)
                break;
            continue;
        }
        NotificationPopups *popups = notificationPopups();
        if (!popups)
            return;
        // Events may run while a pop-up shows, so the program may have ended by the time it
        // returns; the rest of the queue is then left alone.
        if (popups->showReminder(*alarm) && !bAppRunning())
            return;
    }
}

void pollMessages()
{
    // Set before the gate, so a poll that is skipped reports done and not the failure of an
    // earlier one.
    lastPollStatus = statusDone;
    if (!bAppRunning() || !mainWindowReadyForPeriodicWork())
        return;
    dbTable *messages = systemTableByCode(codeMessages);
    if (!messages) {
        lastPollStatus = statusUnexpected;
        return;
    }
    const int me = currentUserID();
    sqlQuery q;
    q.bDisableErrorReporting = true;
    q.bShowHourGlassOnQuery = false;
    q.AddAllSelectableColumns(messages);
    q.setWhereConditionByName(messages, QStringLiteral("msgOwnerID"), compEqual, me, logicAnd);
    q.setWhereConditionByName(messages, QStringLiteral("msgToUserID"), compEqual, me, logicAnd);
    q.setWhereConditionByName(messages, QStringLiteral("msgStatus"), compEqual, 0, logicAnd);
    q.setWhereConditionByName(messages, QStringLiteral("msgBox"), compEqual, 0, logicAnd);
    // Only IDs above the last shown one are fetched, and in ascending order, so a message already
    // shown does not come up again.
    q.setWhereConditionByName(messages, QStringLiteral("ID"), compGreater, lastShownID, logicAnd);
    q.setSortParameterByName(messages, QStringLiteral("ID"), 1);
    lastPollStatus = q.sqlSelect(messages);
    if (lastPollStatus != statusDone)
        return;
    const std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
    if (!rows)
        return;
    // Rows are numbered from 1, so recordCount itself is the last valid row.
    for (int row = 1; row <= rows->recordCount; ++row) {
        if (tooManyWindows())
            return;
        NotificationPopups *popups = notificationPopups();
        if (!popups)
            return;
        const int msgID = rows->currentRowID(row);
        if (popups->showMessage(msgID) && msgID > lastShownID)
            lastShownID = msgID;
        if (!bAppRunning())
            return;
    }
}

} // namespace

void ShowDueReminders()
{
    TraceProcedure(procShowDueReminders);
    TracedRun(procShowDueReminders, walkDueQueue);
}

int ShowNewMessages()
{
    TraceProcedure(procShowNewMessages);
    TracedRun(procShowNewMessages, pollMessages);
    return lastPollStatus;
}

// Tries a reconnect only for a connection lost in an outage, and only once the wait is over; one
// closed for another reason just gives false.
bool PollConnectionReady()
{
    dbConnection &conn = currentConnection();
    const double now = currentClock().tickSeconds();
    if (!conn.isAlive() && conn.closedByOutage() && now >= nextReopenAt && !conn.Reconnect()) {
        nextReopenAt = now + reopenWait;
        // The wait doubles up to its ceiling: repeated failures are spaced 3, 6, 12, 24, 48 and
        // then 60 seconds apart.
        reopenWait = std::min(reopenWait * 2, longestReopenWait);
        return false;
    }
    if (!conn.isAlive())
        return false;
    // A live connection resets the wait, so the next outage starts again with an immediate try and
    // 3 seconds after it.
    nextReopenAt = 0;
    reopenWait = firstReopenWait;
    return true;
}

int lastShownMessageID()
{
    return lastShownID;
}

void setLastShownMessageID(int msgID)
{
    lastShownID = msgID;
}
