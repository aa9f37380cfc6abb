/*
 * Converts source cells into the values that fields store, with a converter for each kind of data
 * and two entry points that choose among them. The entry that also takes a workbook cell's value
 * refuses unreadable cells, uses a native number, date or time where it suits the field, and hands
 * the rest to the text entry, which selects by the field's data type. Converters return 1 for
 * success and 0 for failure, and after a 0 the output value must not be used. A blank cell often
 * converts successfully, to a value that depends on the type.
 */
#include "exchange/SourceValueRules.h"

#include "common/TextHelpers.h"
#include "exchange/WorkbookCells.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "values/DisplayedTexts.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DisplayText.h"
#include "values/dateData.h"
#include "values/numericData.h"

#include <QDateTime>

#include <cmath>

namespace SourceValueRules {

namespace {

constexpr int numericPhoneFilter = 4;
constexpr int smallTextLimit = 255;
constexpr int dateType = 20;
constexpr int timeType = 21;
constexpr int dateTimeType = 22;

// Compares with ASCII digits, because QChar::isDigit would also accept the digits of other
// scripts. An empty text is refused, as the loop alone would pass it.
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The parts of "yyyy-mm-dd", with "hh:mm" or "hh:mm:ss" after a blank or "T" (ASCII digits;
// month, day and hour of one or two digits). False when the text has another form.
bool readIsoDateTime(QStringView t, int parts[6], bool &withTime)
{
    // The reading position shared by both helpers below; it moves only when one of them succeeds.
    qsizetype i = 0;
    // A run of count ASCII digits at i, between least and most of them; its value in number.
    auto digits = [&](qsizetype least, qsizetype most, int &number) {
        qsizetype k = i;
        number = 0;
        // Reads at most one digit more than allowed. That is enough to notice a run that is too
        // long, and it keeps number from overflowing: with most 2, "12345" stops at count 3 and
        // fails.
        while (k < t.size() && k - i < most + 1 && t.at(k) >= u'0' && t.at(k) <= u'9') {
            number = number * 10 + (t.at(k).unicode() - u'0');
            ++k;
        }
        const qsizetype count = k - i;
        if (count < least || count > most)
            return false;
        i = k;
        return true;
    };
    auto mark = [&](char16_t c) {
        if (i < t.size() && t.at(i) == c) {
            ++i;
            return true;
        }
        return false;
    };
    for (int p = 0; p < 6; ++p)
        parts[p] = 0;
    withTime = false;
    // Only the form is checked, not the ranges: "2024-13-05" passes here with month 13, and the
    // caller's isValid has to judge it.
    if (!digits(4, 4, parts[0]) || !mark(u'-') || !digits(1, 2, parts[1]) || !mark(u'-') || !digits(1, 2, parts[2]))
        return false;
    if (i == t.size())
        return true;
    if (!(mark(u' ') || mark(u'T')))
        return false;
    // "2024-3-5 7:30" gives the parts 2024, 3, 5, 7, 30 and 0; minutes need both digits, so "7:3"
    // fails.
    if (!digits(1, 2, parts[3]) || !mark(u':') || !digits(2, 2, parts[4]))
        return false;
    withTime = true;
    if (i == t.size())
        return true;
    // The text must end after the seconds, so a fraction or a zone mark such as "Z" makes the form
    // unknown.
    return mark(u':') && digits(2, 2, parts[5]) && i == t.size();
}

} // namespace

int ConvertSmallText(const QString &text, int textFilter, int maskDigits, QString &value)
{
    if (textFilter == numericPhoneFilter) {
        value = DigitsOnly(text);
        // Zeros go in front: seven digits with a mask of ten get three zeros. A number longer than
        // the mask is kept whole.
        if (value.size() < maskDigits)
            value = QString(maskDigits - value.size(), u'0') + value;
        return 1;
    }
    value = text;
    // Breaks are removed before the cut, so they take no room within the 255 characters. Nothing
    // replaces them: "a", CRLF, "b" becomes "ab".
    value.remove(u'\r');
    value.remove(u'\n');
    value.truncate(smallTextLimit);
    return 1;
}

int ConvertLongText(const QString &text, QString &value)
{
    // Text that already holds a CRLF is kept as it is. The loop below would double such a break,
    // since it turns CR and LF each into a full CRLF.
    if (text.contains(QLatin1String("\r\n"))) {
        value = text;
        return 1;
    }
    value.clear();
    value.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n')
            value += QLatin1String("\r\n");
        else
            value += c;
    }
    return 1;
}

int ConvertNumber(const QString &text, double &value)
{
    if (numericData::ReadPlainDecimal(text, value))
        return 1;
    // GetSafeDoubleValue returns just a double and cannot report a text that is no number, so the
    // test has to come first.
    if (!numericData::IsNumberText(text))
        return 0;
    numericData number;
    value = number.GetSafeDoubleValue(text);
    return 1;
}

int ConvertDateTime(const QString &text, int dataType, QString &value)
{
    if (dataType != dateType && dataType != timeType && dataType != dateTimeType)
        return 0;
    const QString trimmed = text.trimmed();
    // A blank cell is a success and gives a fixed text: "-2" for a time, "0" for a date or
    // date-time.
    if (trimmed.isEmpty()) {
        value = dataType == timeType ? QStringLiteral("-2") : QStringLiteral("0");
        return 1;
    }
    // A text of digits alone is first tried as the database's own form. If that is refused it goes
    // on to the free text reading at the end, as it has no "-" to match the ISO form.
    if (allDigits(trimmed)) {
        dateData parsed;
        parsed.setDataType(dataType);
        if (parsed.SetDateTimeFromDB(trimmed, dataType)) {
            value = parsed.GetDBDateTime(dataType);
            return 1;
        }
    }
    if (dataType != timeType) {
        // "yyyy-mm-dd", with "hh:mm" or "hh:mm:ss" after a blank or "T", whatever the locale.
        int parts[6];
        bool withTime = false;
        if (readIsoDateTime(trimmed, parts, withTime)) {
            dateData isoValue;
            isoValue.setDataType(dataType);
            isoValue.dtYear = parts[0];
            isoValue.dtMonth = parts[1];
            isoValue.dtDay = parts[2];
            isoValue.dtHour = withTime ? parts[3] : 0;
            isoValue.dtMin = withTime ? parts[4] : 0;
            isoValue.dtSec = withTime ? parts[5] : 0;
            if (isoValue.isValid(dataType)) {
                value = isoValue.GetDBDateTime(dataType);
                return 1;
            }
            // A text in ISO form with impossible parts fails at once, so the free text reading
            // gets no chance to take the same digits in another way.
            return 0;
        }
    }
    dateData typed;
    typed.setDataType(dataType);
    // Both tests are needed: the text must be recognised, and the parts found in it must form a
    // valid value for the type.
    if (typed.ExtractDateTimeFromFreeText(trimmed, dataType) == 1 && typed.isValid(dataType)) {
        value = typed.GetDBDateTime(dataType);
        return 1;
    }
    return 0;
}

int ConvertCheckBox(const QString &text, QString &value)
{
    value = ParseBoolean(text) ? QStringLiteral("1") : QStringLiteral("0");
    return 1;
}

int ConvertActivity(const QString &text, const QStringList &stateTexts, bool allowProtection,
                    const QString &defaultValue, int &state)
{
    const QString word = LowerCaseTR(text);
    state = -1;
    if (!word.isEmpty()) {
        // The position in stateTexts is the state. These texts come before the built-in words, so
        // if the text of state 0 were "yes", a cell "yes" would give 0 although the list below has
        // it under 1.
        for (int s = 0; s < stateTexts.size() && s < 4 && state < 0; ++s)
            if (!stateTexts.at(s).isEmpty() && word == LowerCaseTR(stateTexts.at(s)))
                state = s;
    }
    if (state < 0 && !word.isEmpty()) {
        static const QStringList words[] = {
            {QStringLiteral("false"), QStringLiteral("inactive"), QStringLiteral("passive"), QStringLiteral("no"),
             QStringLiteral("pasif"), QString::fromUtf8("hayır"), QString::fromUtf8("yanlış"), QStringLiteral("0")},
            {QStringLiteral("true"), QStringLiteral("active"), QStringLiteral("yes"), QStringLiteral("aktif"),
             QStringLiteral("evet"), QString::fromUtf8("doğru"), QStringLiteral("1")},
            {QStringLiteral("protect"), QStringLiteral("protected"), QStringLiteral("locked")},
            {QStringLiteral("discard"), QStringLiteral("discarded")}};
        for (int s = 0; s < 4 && state < 0; ++s)
            if (words[s].contains(word))
                state = s;
        // An unknown word fails instead of taking the default, which is kept for an empty text.
        if (state < 0)
            return 0;
    }
    if (state < 0) {
        numericData number;
        state = int(number.GetSafeDoubleValue(defaultValue.isEmpty() ? QStringLiteral("0") : defaultValue));
    }
    // Also applies to a state taken from the default: with default "2", an empty cell fails where
    // protection is not allowed.
    if ((state == 2 || state == 3) && !allowProtection)
        return 0;
    return 1;
}

int ConvertOptionItem(const dbColumn *field, const QString &text, int &optionID)
{
    optionID = 0;
    if (!field)
        return 0;
    // A blank cell means no option and succeeds with 0; a name that yields no positive identifier
    // fails.
    if (text.trimmed().isEmpty())
        return 1;
    optionID = field->GetOptionIDfromOptionName(text);
    return optionID > 0 ? 1 : 0;
}

int ConvertSystemUser(const QString &text, int &userID)
{
    userID = 0;
    // Unlike for options, the text is not trimmed, so a cell of blanks is searched as a name.
    if (text.isEmpty())
        return 1;
    const KeyedCollection<dbUser *> &users = allUsersByID();
    for (int i = 0; i < users.Count(); ++i) {
        const dbUser *user = users.at(i);
        // The comparison is exact, including case, and the first user in the collection whose
        // login or real name fits is taken.
        if (user && (user->loginName == text || user->realName == text)) {
            userID = user->ID;
            return 1;
        }
    }
    return 0;
}

int ConvertSourceValue(const dbColumn *field, const QString &text, QVariant &value)
{
    // Cleared first, so that a failed conversion leaves an invalid value and not one from an
    // earlier cell.
    value = QVariant();
    if (!field)
        return 0;
    QString converted;
    switch (field->dataType) {
    case 1: {
        // Only the numeric phone filter pads to its mask's digits.
        int maskDigits = 0;
        // The "#" signs of the mask are counted as its digits: "(###) ###" gives 6.
        if (field->textFilter == numericPhoneFilter)
            if (const dbDesObject *placement = field->designObject())
            maskDigits = CountTextOccurrences(placement->maskString, QStringLiteral("#"));
        ConvertSmallText(text, field->textFilter, maskDigits, converted);
        value = converted;
        return 1;
    }
    case 2:
        ConvertLongText(text, converted);
        value = converted;
        return 1;
    case 10:
    case 11: {
        double number = 0;
        if (!ConvertNumber(text, number))
            return 0;
        value = number;
        return 1;
    }
    case dateType:
    case timeType:
    case dateTimeType:
        if (!ConvertDateTime(text, field->dataType, converted))
            return 0;
        value = converted;
        return 1;
    case 25:
        ConvertCheckBox(text, converted);
        value = converted;
        return 1;
    case 30: {
        int optionID = 0;
        if (!ConvertOptionItem(field, text, optionID))
            return 0;
        value = optionID;
        return 1;
    }
    case 35: {
        int userID = 0;
        if (!ConvertSystemUser(text, userID))
            return 0;
        value = userID;
        return 1;
    }
    case 50: {
        const DisplayedTexts &texts = displayedTexts();
        // A field without a parent table counts as one that does not allow protection, so states 2
        // and 3 are refused.
        const bool allowProtection = field->parentTable && field->parentTable->optAllowProtection;
        int state = 0;
        // The four texts must stand in the order of the states 0 to 3, because ConvertActivity
        // returns the position of the match.
        if (!ConvertActivity(text,
                             {texts.displayedTextForInActive, texts.displayedTextForActive,
                              texts.displayedTextForProtected, texts.displayedTextForDiscarded},
                             allowProtection, field->defaultValue, state))
            return 0;
        value = state;
        return 1;
    }
    default:
        return 0;
    }
}

int ConvertSourceValue(const dbColumn *field, const QString &text, const QVariant &cellValue, QVariant &value)
{
    // Must come before the fallback to text, which would otherwise convert the cell's text as if
    // it had been read properly.
    if (WorkbookCells::IsUnreadable(cellValue)) {
        value = QVariant();
        return 0;
    }
    if (!field || !cellValue.isValid())
        return ConvertSourceValue(field, text, value);
    const int type = field->dataType;
    // The cell's own double is taken, so no digits are lost or read differently by way of its
    // text.
    if ((type == 10 || type == 11) && cellValue.typeId() == QMetaType::Double) {
        if (!std::isfinite(cellValue.toDouble()))
            return 0;
        value = cellValue;
        return 1;
    }
    if (type == dateType || type == timeType || type == dateTimeType) {
        const bool hasDate = cellValue.typeId() == QMetaType::QDate || cellValue.typeId() == QMetaType::QDateTime;
        const bool hasTime = cellValue.typeId() == QMetaType::QTime || cellValue.typeId() == QMetaType::QDateTime;
        // A date-time cell suits all three types. A pure time in a date field, or a pure date in a
        // time field, goes on to the text conversion.
        if ((type == timeType && hasTime) || (type != timeType && hasDate)) {
            // A date gets midnight and a time gets 2000-01-01 as a carrier date, so that all six
            // parts can be filled. UTC has no skipped hours, so the clock time stays as given.
            const QDateTime at = cellValue.typeId() == QMetaType::QDate   ? QDateTime(cellValue.toDate(), QTime(0, 0), Qt::UTC)
                                 : cellValue.typeId() == QMetaType::QTime ? QDateTime(QDate(2000, 1, 1), cellValue.toTime(), Qt::UTC)
                                                                          : cellValue.toDateTime();
            dateData typed;
            typed.setDataType(type);
            typed.dtYear = at.date().year();
            typed.dtMonth = at.date().month();
            typed.dtDay = at.date().day();
            typed.dtHour = at.time().hour();
            typed.dtMin = at.time().minute();
            typed.dtSec = at.time().second();
            // A native value that is not valid for the type fails here and is not tried again as
            // text.
            if (!typed.isValid(type))
                return 0;
            value = typed.GetDBDateTime(type);
            return 1;
        }
    }
    // Reached by the remaining pairs of field and cell type, such as a number cell for a text
    // field.
    return ConvertSourceValue(field, text, value);
}

} // namespace SourceValueRules
