/*
 * Works out where pop-ups go and what they say, without touching a window. Positions are
 * calculated in twips from sizes the caller supplies, and the results go back as rectangles or
 * through reference parameters. The text functions build the title from the distance between event
 * and now, pick the reminder's text by the field's header type and shorten a text to a label's
 * width. No state is kept here; the running message offset belongs to the caller.
 */
#include "notify/PopUpRules.h"

#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "notify/dbAlarm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "values/dateData.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr int typeDate = 20, typeDateTime = 22;
constexpr int minutesPerDay = 1440;

// The minute of a value, counted on one continuous clock (no daylight-saving steps).
qint64 minuteOf(const dateData &value)
{
    // A negative hour or minute, as a value without a time may carry, is taken as 0, which makes
    // it midnight.
    const QDateTime moment(QDate(value.dtYear, value.dtMonth, value.dtDay),
                           QTime(qMax(value.dtHour, 0), qMax(value.dtMin, 0)), Qt::UTC);
    return moment.toSecsSinceEpoch() / 60;
}

QString daysText(qint64 days, const QString &side)
{
    return QStringLiteral("Reminder - %1%2%3").arg(days).arg(days > 1 ? QStringLiteral(" days") : QStringLiteral(" day"), side);
}

QString firstLineOf(const QString &text, bool &several)
{
    const qsizetype crlf = text.indexOf(QLatin1String("\r\n"));
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    // Takes whichever break comes first. In "a\r\nb" the pair at 1 wins over the line feed at 2,
    // so no carriage return is left behind; in "a\nb\r\nc" the line feed at 1 wins.
    const qsizetype cut = crlf >= 0 && (lf < 0 || crlf <= lf) ? crlf : lf;
    several = cut >= 0;
    return several ? text.left(cut) : text;
}

} // namespace

bool PopUpRules::ArrangePopUpStack(const QList<PopUpPlace> &others, const QRect &workArea, int twipsPerPixelX,
                                   int twipsPerPixelY, int popUpWidth, int popUpHeight, int &popUpLeft,
                                   int &popUpTop)
{
    // Aligns the pop-up with the right edge of the work area: 1920 pixels at 15 twips less a width
    // of 4500 give 24300.
    popUpLeft = (workArea.x() + workArea.width()) * twipsPerPixelX - popUpWidth;
    const int baseLine = workArea.height() * twipsPerPixelY;
    QList<PopUpPlace> column;
    for (const PopUpPlace &place : others) {
        // Only pop-ups with exactly this left edge belong to the stack; one placed elsewhere takes
        // up no room in it.
        if (place.left == popUpLeft)
            column.append(place);
    }
    // Lowest first; equal tops keep their opening order.
    std::stable_sort(column.begin(), column.end(),
                     [](const PopUpPlace &a, const PopUpPlace &b) { return a.top > b.top; });
    if (column.isEmpty()) {
        popUpTop = baseLine - popUpHeight;
        return true;
    }
    const PopUpPlace &highest = column.last();
    // The place above the stack is tried first, then the bottom, then the gaps. With a top of 2000
    // and a height of 1800 the new top is 200; a top of exactly 1800 does not qualify.
    if (highest.top > popUpHeight) {
        popUpTop = highest.top - popUpHeight;
        return true;
    }
    const PopUpPlace &lowest = column.first();
    // Room has opened below the lowest one: with a base line of 15600 and a lowest pop-up ending
    // at 13800, a height of 1800 just fits.
    if (baseLine - (lowest.top + lowest.height) >= popUpHeight) {
        popUpTop = baseLine - popUpHeight;
        return true;
    }
    for (int i = 0; i + 1 < column.size(); ++i) {
        const PopUpPlace &lower = column.at(i);
        const PopUpPlace &higher = column.at(i + 1);
        // Gaps are searched from the bottom up. With the lower one starting at 12000 and the
        // higher one ending at 9800, the gap of 2200 takes a height of 1800 at 10200.
        if (lower.top - (higher.top + higher.height) >= popUpHeight) {
            popUpTop = lower.top - popUpHeight;
            return true;
        }
    }
    // No room anywhere: popUpTop keeps the caller's value, although popUpLeft has already been
    // set.
    return false;
}

PopUpRules::Layout PopUpRules::layout(int width, int height, int imType, const QPoint &headerPos,
                                      const QSize &closeSize)
{
    Layout l;
    l.border = QRect(0, 0, width, height);
    l.topBand = QRect(0, 0, width, topBandHeight);
    l.background = QRect(15, 15, width - 30, height - 30);
    l.icon = imType == reminderType ? QRect(300, 650, 240, 240) : QRect(180, 600, 240, 240);
    l.closeButton = QRect(width - closeSize.width() - 90, 60, closeSize.width(), closeSize.height());
    const int messageTop = headerPos.y() + 360;
    l.message = QRect(headerPos.x(), messageTop, width - headerPos.x() - 200, 255);
    // The height never drops below 100, so a low pop-up still gets a valid rectangle.
    l.fullMessage = QRect(180, messageTop, width - 360, qMax(height - messageTop - 600, 100));
    // The check box of a read receipt is never shown; the buttons keep the place it gave them.
    const int receiptTop = l.fullMessage.bottom() + 1 + 180;
    // Reply ends 100 twips before Close begins, and Close ends flush with the right edge of the
    // full message.
    l.reply = QRect(l.fullMessage.x() + l.fullMessage.width() - 1900, receiptTop - 45, 900, 315);
    l.close = QRect(l.fullMessage.x() + l.fullMessage.width() - 900, l.reply.y(), 900, 315);
    // Snooze and Dismiss in one centred row, as CenterButtonRow places buttons.
    const int buttonWidth = 1095, buttonHeight = 345;
    // For a width of 4500 the gap is 150 and the row starts at 1080: Snooze ends at 2175, Dismiss
    // runs from 2325 to 3420, and 1080 is left on the right.
    const int gap = int(std::lround(width / 30.0));
    const int first = int(std::lround((width - 2 * buttonWidth - gap) / 2.0));
    l.snooze = QRect(first, height - 400, buttonWidth, buttonHeight);
    l.dismiss = QRect(first + buttonWidth + gap, height - 400, buttonWidth, buttonHeight);
    return l;
}

QString PopUpRules::reminderTitle(int dataType, const dateData &event, const dateData &now, const QString &current)
{
    // Without two valid moments there is no distance to state, so the title stays as it was.
    if ((dataType != typeDate && dataType != typeDateTime) || !event.isValid(typeDateTime) || !now.isValid(typeDateTime))
        return current;
    const qint64 signedMinutes = minuteOf(event) - minuteOf(now);
    const qint64 m = std::llabs(signedMinutes);
    // Days are counted by calendar date, not in blocks of 24 hours: from Monday 23:00 to Wednesday
    // 00:30 is 1530 minutes, which passes the one-day threshold and reads "2 days left".
    const qint64 d = std::llabs(QDate(now.dtYear, now.dtMonth, now.dtDay)
                                    .daysTo(QDate(event.dtYear, event.dtMonth, event.dtDay)));
    const QString side = signedMinutes < 0 ? QStringLiteral(" past") : QStringLiteral(" left");
    if (m >= minutesPerDay)
        return daysText(d, side);
    if (dataType == typeDate)
        return QStringLiteral("Reminder - Today");
    if (m >= 60) {
        // 135 minutes give "2 hr. 15 min.".
        const qint64 h = m / 60;
        return QStringLiteral("Reminder - %1 hr. %2 min.%3").arg(h).arg(m - 60 * h).arg(side);
    }
    if (m >= 1)
        return QStringLiteral("Reminder - %1 min.%2").arg(m).arg(side);
    return QStringLiteral("Reminder - Now");
}

QString PopUpRules::excerpt(const QString &text, double labelWidth, const QFont &font)
{
    bool several = false;
    const QString first = firstLineOf(text, several);
    // Clipping comes before escaping, so that the added ampersands neither count towards the width
    // nor get cut apart.
    if (!several)
        return EscapeAmpersands(ClipTextToWidth(text, labelWidth, font, QStringLiteral("...")));
    // The dots after a complete first line show that more lines follow.
    if (GetTextWidth(first + QStringLiteral(" ..."), font) <= labelWidth)
        return EscapeAmpersands(first) + QStringLiteral(" ...");
    return EscapeAmpersands(ClipTextToWidth(first, labelWidth - 200, font, QStringLiteral("...")));
}

QString PopUpRules::reminderText(dbAlarm &alarm, bool &ok)
{
    ok = true;
    if (alarm.alrIsCustom)
        return alarm.alrDescription.isEmpty() ? QStringLiteral("(No Message)") : alarm.alrDescription;
    const dbColumn *field = GetColumnByID(alarm.alrColumnID, false);
    if (!field) {
        // Only a missing field clears ok; an empty text with ok still true is a valid result, as
        // for an unlisted header type.
        ok = false;
        return QString();
    }
    const QString catalogName = field->parentTable ? field->parentTable->localName : QString();
    switch (field->optRemHeaderType) {
    case 1:
        return catalogName;
    case 2:
        return field->colLocalName;
    case 3:
        return catalogName + QLatin1Char(' ') + field->colLocalName;
    case 4:
    case 5:
        // A save empties this header through UpdateFieldReminders, so that a changed record title
        // shows up in the next pop-up.
        return alarm.alrRecordHeader();
    default:
        return QString();
    }
}

int PopUpRules::nextMessageOffset(int &msgOffset, bool anyEnlarged, int twipsPerPixelX)
{
    // With no enlarged pop-up open the cascade restarts: -15 + 25 gives 10, then 35, 60 and so on
    // to 185, after which 210 % 200 leads back to 10. The caller must keep msgOffset between
    // calls.
    if (!anyEnlarged)
        msgOffset = -15;
    msgOffset = (msgOffset + 25) % 200;
    return msgOffset * twipsPerPixelX;
}

QRect PopUpRules::enlargedPlace(int screenWidth, int screenHeight, int offset)
{
    // Centred on the screen, then shifted right and down by the same offset so that stacked
    // messages stay distinguishable.
    return QRect((screenWidth - enlargedWidth) / 2 + offset, (screenHeight - enlargedHeight) / 2 + offset,
                 enlargedWidth, enlargedHeight);
}

QRect PopUpRules::enlargingStep(const QRect &from, const QRect &to, int step)
{
    // Step 0 gives the start and step 10 the target; from 100 to 200, step 3 gives 130. Each step
    // is calculated from the two end rectangles, so rounding errors do not add up.
    const double f = step / 10.0;
    const auto between = [f](int a, int b) { return int(std::lround(a + f * (b - a))); };
    return QRect(between(from.x(), to.x()), between(from.y(), to.y()), between(from.width(), to.width()),
                 between(from.height(), to.height()));
}
