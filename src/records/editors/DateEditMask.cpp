/*
 * Turns a date or time value into masked edit text and back, and finds the slots in that text.
 * Text and mask must line up, since each part is read at its token's position in the mask. A
 * navigation form of the mask marks digits with # and the am/pm half with %, and the slot searches
 * work on that form only.
 */
#include "records/editors/DateEditMask.h"

#include "common/NumberHelpers.h"
#include "values/DateTimeText.h"
#include "values/dateData.h"

namespace {

const QString ampmMarker = QStringLiteral("am/pm");

QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// The number at the start of the characters of the text at the pattern's token (0 when the
// token is missing or the characters hold no digits).
int numberAt(const QString &editMask, const QString &text, const QString &token)
{
    const int at = int(editMask.indexOf(token));
    if (at < 0)
        return 0;
    return LeadingWholeNumber(text.mid(at, token.size()));
}

} // namespace

QString DateEditMask::navMask(const QString &editMask)
{
    QString nav = editMask;
    // Replaced first, since its m letters would otherwise become digit slots.
    nav.replace(ampmMarker, QStringLiteral("%"));
    for (QChar &c : nav) {
        if (c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y') || c == QLatin1Char('h')
            || c == QLatin1Char('n'))
            c = QLatin1Char('#');
    }
    return nav;
}

QString DateEditMask::render(const QString &editMask, const dateData &value, bool twelveHour)
{
    QString text = editMask;
    text.replace(QLatin1String("dd"), padded(value.dtDay, 2));
    text.replace(QLatin1String("mm"), padded(value.dtMonth, 2));
    text.replace(QLatin1String("yyyy"), padded(value.dtYear, 4));
    if (twelveHour && text.contains(ampmMarker)) {
        // Hour 0 shows as 12 am, 12 as 12 pm and 15 as 03 pm.
        int hour = value.dtHour;
        QString half = QStringLiteral("pm");
        if (hour == 0) {
            hour = 12;
            half = QStringLiteral("am");
        } else if (hour >= 1 && hour <= 11) {
            half = QStringLiteral("am");
        } else if (hour != 12) {
            hour -= 12;
        }
        text.replace(QLatin1String("hh"), padded(hour, 2));
        text.replace(ampmMarker, half);
    } else {
        text.replace(QLatin1String("hh"), padded(value.dtHour, 2));
    }
    text.replace(QLatin1String("nn"), padded(value.dtMin, 2));
    return text;
}

void DateEditMask::parse(const QString &editMask, const QString &text, int dataType, bool twelveHour, dateData &value)
{
    if (text.trimmed().isEmpty()) {
        value.SetToUndefined();
        return;
    }
    if (dataType == 20 || dataType == 22) {
        const int day = numberAt(editMask, text, QStringLiteral("dd"));
        const int month = numberAt(editMask, text, QStringLiteral("mm"));
        const int year = numberAt(editMask, text, QStringLiteral("yyyy"));
        // Only a date with all three parts 0 becomes undefined, and its time is then not read; a
        // day of 12 with nothing else is stored with zeros for month and year.
        if (day == 0 && month == 0 && year == 0) {
            value.SetToUndefined();
            return;
        }
        value.dtDay = day;
        value.dtMonth = month;
        value.dtYear = year;
    }
    if (dataType == 21 || dataType == 22) {
        int hour = numberAt(editMask, text, QStringLiteral("hh"));
        if (twelveHour) {
            const int at = int(editMask.indexOf(ampmMarker));
            // Only two characters are compared: the five-character marker was rendered as am or
            // pm, so tokens behind it would no longer line up.
            const bool pm = at >= 0 && text.mid(at, 2) == QLatin1String("pm");
            hour = To24Hour(hour, pm);
        }
        value.dtHour = hour;
        value.dtMin = numberAt(editMask, text, QStringLiteral("nn"));
        // A value that had no time yet gets whole minutes.
        if (value.dtSec < 0)
            value.dtSec = 0;
    }
}

int DateEditMask::slotBefore(const QString &nav, int from)
{
    // Searches strictly before the position, which may lie past the end: in ##.## a start of 3
    // gives 1.
    for (int i = qMin(from, int(nav.size())) - 1; i >= 0; --i) {
        if (nav.at(i) == QLatin1Char('#') || nav.at(i) == QLatin1Char('%'))
            return i;
    }
    return -1;
}

int DateEditMask::slotAfter(const QString &nav, int from)
{
    // A start of -1 includes position 0; in ##.## a start of 1 skips the point and gives 3.
    for (int i = qMax(from + 1, 0); i < nav.size(); ++i) {
        if (nav.at(i) == QLatin1Char('#') || nav.at(i) == QLatin1Char('%'))
            return i;
    }
    return -1;
}

int DateEditMask::firstDigit(const QString &nav)
{
    const int at = int(nav.indexOf(QLatin1Char('#')));
    // The answer 0 stands for no digit slot as well as for the first position.
    return at < 0 ? 0 : at;
}

int DateEditMask::lastDigit(const QString &nav)
{
    const int at = int(nav.lastIndexOf(QLatin1Char('#')));
    return at < 0 ? 0 : at;
}

int DateEditMask::slotLength(const QString &nav, int position)
{
    // The single % covers the two characters am or pm in the text.
    return position >= 0 && position < nav.size() && nav.at(position) == QLatin1Char('%') ? 2 : 1;
}
