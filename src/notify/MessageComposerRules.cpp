/*
 * Holds the message composer's decisions as static functions without state of their own. What has
 * to survive between calls, such as the last sorted column or the recipients still to be served,
 * lives in reference parameters that the caller keeps. The life time functions belong together:
 * lifeTimes builds the offered list and lifeTimeIndex finds a position in it.
 */
#include "notify/MessageComposerRules.h"

#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextMeasure.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

namespace {

const QString crlf = QStringLiteral("\r\n");
constexpr int wrapWidth = 4000;
// The cut leaves room for the closing note: 4048 characters, 3 dots, 2 for the line break and 43
// of note make 4096, equal to quoteLimit. Change the note and this number together.
constexpr int cutLength = 4048;

// The lines of a text wrapped to the width, joined behind "> ".
QString quotedLines(const QString &text, const QFont &font)
{
    const QStringList lines = WrapText(text, wrapWidth, font);
    return QStringLiteral("> ") + lines.join(crlf + QStringLiteral("> "));
}

} // namespace

QString MessageComposerRules::QuoteReplyText(const QString &prevText, const QString &prevDate,
                                             const QString &prevWriter, const QFont &font)
{
    const QString header = crlf + crlf + QStringLiteral("On ") + prevDate + QStringLiteral(", ") + prevWriter
                           + QStringLiteral(" wrote:") + crlf;
    // Positions from 1, as the quoting rule counts them.
    const qsizetype p = prevText.indexOf(crlf + QLatin1Char('>')) + 1;
    QString result;
    // 0 means no earlier quote and 1 a quote at the very start; both are quoted as plain text
    // below.
    if (p > 1) {
        // The line break in front of the earlier attribution line.
        const QString before = prevText.left(p - 1);
        // For "Yes", an empty line, "On D, N wrote:" and "> Hi", p is 22 and q is 6. The first 7
        // characters, "Yes" and two line breaks, are the writer's own text; the rest, from "On D"
        // onwards, is the older quote.
        const qsizetype q = before.lastIndexOf(crlf) + 1;
        const QString own = prevText.left(q + 1);
        QString older = prevText.mid(q + 1);
        // Matching the line break as well deepens each quoted line once and leaves a ">" inside a
        // line alone: "> Hi" becomes ">> Hi".
        older.replace(crlf + QLatin1Char('>'), crlf + QStringLiteral(">>"));
        result = header + quotedLines(own, font) + older;
    } else {
        result = header + quotedLines(prevText, font);
    }
    if (result.size() > cutLength)
        result = result.left(cutLength) + QStringLiteral("...") + crlf
                 + QStringLiteral("[Message truncated due to space limitation]");
    return result;
}

QList<MessageComposerRules::LifeTime> MessageComposerRules::lifeTimes(int msgUnreadExpireMin)
{
    const QList<LifeTime> all = {{QStringLiteral("1 hour"), 60},
                                 {QStringLiteral("1 day"), 1440},
                                 {QStringLiteral("1 week"), 10080},
                                 {QStringLiteral("1 month"), 43200},
                                 {QStringLiteral("Keep forever"), 52560000}};
    QList<LifeTime> offered;
    for (const LifeTime &time : all) {
        // The limit is inclusive: 10080 offers the first three entries, and a limit below 60
        // offers none.
        if (time.minutes <= msgUnreadExpireMin)
            offered.append(time);
    }
    return offered;
}

int MessageComposerRules::lifeTimeIndex(const QList<LifeTime> &times, int minutes)
{
    for (int i = 0; i < times.size(); ++i) {
        if (times.at(i).minutes == minutes)
            return i;
    }
    // An unlisted time falls back to the last entry: 43200 in a list that ends at 10080 gives
    // position 2.
    return int(times.size()) - 1;
}

void MessageComposerRules::stateColours(int onlineStatus, bool listHasFocus, int &nameColour, int &stateColour)
{
    nameColour = stateColour = -1;
    if (!listHasFocus) {
        nameColour = stateColour = 13684944;
        return;
    }
    switch (onlineStatus) {
    case 0:
        nameColour = stateColour = 12632256;
        break;
    case 1:
        nameColour = 0;
        stateColour = 32768;
        break;
    case 2:
        nameColour = 0;
        // Red is the lowest byte: 255 + 128 * 256 = 33023, orange.
        stateColour = 33023;
        break;
    case 3:
        nameColour = 0;
        stateColour = 255;
        break;
    default:
        break;
    }
}

Qt::SortOrder MessageComposerRules::nextSort(int &lastSortColumn, int clickedColumn, Qt::SortOrder current)
{
    // With 0 stored and an ascending list, a click on column 1 gives descending; a following click
    // on column 3 gives ascending and stores 3.
    if (lastSortColumn == 0)
        lastSortColumn = 1;
    const Qt::SortOrder order =
        clickedColumn == lastSortColumn ? (current == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder)
                                        : Qt::AscendingOrder;
    lastSortColumn = clickedColumn;
    return order;
}

int MessageComposerRules::SendToRecipients(QStringList &recipients, const QString &text, int minutes, bool urgent,
                                           QString &failedName)
{
    failedName.clear();
    if (text.isEmpty())
        return statusDone;
    while (!recipients.isEmpty()) {
        dbUser *recipient = GetUserByID(LeadingWholeNumber(recipients.first()), false);
        // The unknown user stays first in the list and failedName stays empty, which sets this
        // case apart from a failed send.
        if (!recipient)
            return 0;
        if (recipient->SendMessage(text, minutes, 0, urgent) != statusDone) {
            failedName = recipient->realName;
            return -1;
        }
        // Removed only after a successful send, so the list always begins with the first recipient
        // not yet served.
        recipients.removeFirst();
    }
    return statusDone;
}
