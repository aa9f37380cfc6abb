#pragma once

#include <QString>

// The rows of the message table KS_sysMessages (table code 13) as the pop-ups read and mark
// them. Message texts keep their line breaks as carriage return and line feed.

struct MessageRow {
    bool found = false;      // false: no such row, or the read failed (reported)
    int fromUserID = 0;
    int toUserID = 0;
    QString createdOn;       // 14 digits yyyymmddhhnnss
    int priority = 0;        // 0 normal, anything else urgent
    QString text;
};

// The message row of that identifier.
MessageRow ReadMessageRow(int msgID);

// Marks the row read (msgStatus 1) and stamps its change; the statement's status. Only the row of
// that identifier changes: the other copy of the same message keeps its state.
int MarkMessageRead(int msgID);

// The text with every line break as carriage return and line feed (as stored), and the same for
// a text box, which shows line feeds alone.
QString StoredLineBreaks(const QString &text);
QString DisplayedLineBreaks(const QString &text);
