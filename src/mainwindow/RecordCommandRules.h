#pragma once

#include <QList>
#include <QString>

#include <utility>

class dbAlarm;
class dbColumn;

// The plain rules behind the record commands of the command bar: the fields a record is copied
// with, the texts of the deletion questions and the new free reminder.
class RecordCommandRules
{
public:
    // The fields of a record window's editors for a copy of its record, in form order (tab page
    // x 1000 + tab index, ascending): values, linked-record lists and pictures; no Binary Data
    // field and no activity field.
    static QList<dbColumn *> copyColumnsInFormOrder(const QList<std::pair<dbColumn *, int>> &places);

    // The question before the selected records of a list are deleted.
    static QString deleteSelectedQuestion(int selectedCount);
    // What a deletion of a list's records reports (unless exactly one went).
    static QString deletedInformation(int deletedCount);
    // The question before a record is deleted: the catalog's item name and the record's title
    // as they read (a message shows "&" as it stands).
    static QString deleteRecordQuestion(const QString &itemName, const QString &title);

    // Sets up a free reminder, bound to no field, of the user, due at the next full hour after
    // the clock's time: active, the lead time beforeValue minutes, the working day's start for
    // lead times of days, no recurrence.
    static void setUpFreeReminder(dbAlarm &alarm, int remindAt, int beforeValue, int userID);
};
