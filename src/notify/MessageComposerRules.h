#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <Qt>

// The rules of the message composer that need no window: the quoted reply, the life times a
// message can be given, the colours of the users' online states and the sending of one text to
// several recipients. Texts use carriage return and line feed between lines.
class MessageComposerRules
{
public:
    // The longest quoted reply, and the note that ends a reply cut to it.
    static constexpr int quoteLimit = 4096;

    // The reply to an earlier message: two empty lines for the answer, "On <date>, <name>
    // wrote:", then the earlier writer's own text wrapped at 4000 twips in the font, each line
    // behind "> ". An earlier quote in it (a line break followed by ">", not at its very start)
    // is kept unwrapped below, each of its levels one ">" deeper. A result longer than 4048
    // characters is cut there and ends with "...", a line break and "[Message truncated due to
    // space limitation]".
    static QString QuoteReplyText(const QString &prevText, const QString &prevDate, const QString &prevWriter,
                                  const QFont &font);

    // One life time of a message: its text and its minutes.
    struct LifeTime {
        QString text;
        int minutes = 0;
    };
    // "1 hour" to "Keep forever", without those longer than the global limit for unread
    // messages.
    static QList<LifeTime> lifeTimes(int msgUnreadExpireMin);
    // The position of the life time of those minutes; the last one when none has them; -1 for
    // an empty list.
    static int lifeTimeIndex(const QList<LifeTime> &times, int minutes);

    // The colours (colour numbers: blue, green, red bytes) of a user's name and state in the
    // user list: light grey without the focus; with it by the online state (0 grey, 1 black and
    // green, 2 black and orange, 3 black and red); -1 leaves a colour as it is.
    static void stateColours(int onlineStatus, bool listHasFocus, int &nameColour, int &stateColour);

    // The sort after a click on the header column (from 1): the same column flips the order,
    // another sorts ascending. lastSortColumn 0 counts as the first column.
    static Qt::SortOrder nextSort(int &lastSortColumn, int clickedColumn, Qt::SortOrder current);

    // Sends the text to each recipient (user identifiers as decimal texts) in order, each as its
    // own message (two rows in one transaction). A recipient once served leaves the list, so a
    // second attempt reaches only the rest. 1 every recipient served; -1 a send failed
    // (failedName: that user's name); 0 a recipient is no longer a user (reported by the
    // lookup). Nothing is sent for an empty text or list (1).
    static int SendToRecipients(QStringList &recipients, const QString &text, int minutes, bool urgent,
                                QString &failedName);
};
