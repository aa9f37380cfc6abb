/*
 * Searches, splits, joins, parses, sorts and compares lists of variants and strings. Searching and
 * comparing share plainText(), so values of different types can meet as text, and the maximum,
 * minimum and limit functions all rest on CompareValues(). Nothing here keeps state between calls.
 */
#include "common/CollectionHelpers.h"

#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int procIsInArray = 60140;

QString plainText(const QVariant &value)
{
    // QVariant itself would write "true" and "false" in lower case.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

QString joinText(const QVariant &item)
{
    // An object is joined as its number when it converts to one, otherwise as an empty text that
    // still keeps its place between separators.
    if (IsObjectValue(item)) {
        if (item.canConvert<qlonglong>())
            return QString::number(item.value<qlonglong>());
        return QString();
    }
    return plainText(item);
}

// The whole number a piece begins with; 0 (as after the reset) when it does not fit the type.
template <class D>
D wholeNumberOf(const QString &piece)
{
    // Cuts towards zero, so -3.9 becomes -3. The range is checked before the cast because
    // converting a double that does not fit is undefined in C++.
    const double value = std::trunc(LeadingNumber(piece));
    // The limits as doubles: the lowest is exact, the highest rounds up to the first value beyond.
    constexpr double lowest = double(std::numeric_limits<D>::min());
    // D must be a signed type. For a 32-bit int the bounds are -2147483648 and 2147483648, so
    // 2147483647 is kept and 2147483648 gives 0.
    constexpr double beyond = -lowest;
    return value >= lowest && value < beyond ? D(value) : D{};
}

} // namespace

// Returns the position counted from 1 of the first match, or 0 for none. Objects match only equal
// objects; other values match by text, so the number 5 finds the text "5".
int CollectionIndexOf(const QVariantList &collection, const QVariant &value)
{
    const bool object = IsObjectValue(value);
    for (int i = 0; i < collection.size(); ++i) {
        const QVariant &member = collection.at(i);
        if (object ? (IsObjectValue(member) && member == value)
                   : (!IsObjectValue(member) && plainText(member) == plainText(value)))
            return i + 1;
    }
    return 0;
}

bool IsInArray(const QVariant &value, const QVariantList &array)
{
    TraceProcedure(procIsInArray);
    try {
        return CollectionIndexOf(array, value) > 0;
    } catch (...) {
        // A failed search is traced under the negative code and counts as not found.
        TraceProcedure(-procIsInArray, -1, __LINE__, QStringLiteral("The list could not be searched"));
        return false;
    }
}

bool IsInArray(const QString &value, const QStringList &array)
{
    return array.contains(value);
}

QStringList SplitToCollection(const QString &text, const QString &separator)
{
    // QString::split would return one empty piece here; callers get an empty list instead.
    if (text.isEmpty())
        return QStringList();
    // An empty separator would make split cut between the characters, so the text stays whole.
    if (separator.isEmpty())
        return QStringList{text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString JoinItems(const QVariantList &items, const QString &separator)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const QVariant &item : items)
        texts.append(joinText(item));
    return texts.join(separator);
}

QString JoinItems(const QStringList &items, const QString &separator)
{
    return items.join(separator);
}

QString JoinItems(const superCollection &items, const QString &separator)
{
    return JoinItems(items.GetCollection(), separator);
}

QString JoinValues(const QString &separator, const QVariantList &values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &value : values) {
        // Truth values become 1 and 0 here, unlike the True and False of plainText().
        if (value.typeId() == QMetaType::Bool)
            texts.append(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        else
            texts.append(value.toString());
    }
    return texts.join(separator);
}

void ParseValueList(const QString &text, const QString &separator, const QList<ValueTarget> &targets)
{
    // Clears every target first, so one without a piece does not keep an old value: "7,8" read
    // into three integers gives 7, 8 and 0.
    for (const ValueTarget &target : targets) {
        std::visit(
            [](auto *destination) {
                using D = std::remove_pointer_t<decltype(destination)>;
                if (!destination)
                    return;
                if constexpr (std::is_same_v<D, QVariant>)
                    *destination = QVariant();
                else
                    *destination = D{};
            },
            target);
    }
    const QStringList pieces = text.split(separator.isEmpty() ? QStringLiteral(",") : separator);
    // Targets and pieces pair up by position. Surplus pieces are ignored, and a null target skips
    // its piece without shifting those after it.
    for (int i = 0; i < targets.size() && i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        std::visit(
            [&piece](auto *destination) {
                using D = std::remove_pointer_t<decltype(destination)>;
                if (!destination)
                    return;
                if constexpr (std::is_same_v<D, QString>)
                    *destination = piece;
                else if constexpr (std::is_same_v<D, bool>)
                    *destination = ParseBoolean(piece);
                else if constexpr (std::is_same_v<D, QVariant>)
                    *destination = piece;
                else if constexpr (std::is_same_v<D, double>)
                    *destination = LeadingNumber(piece);
                else
                    *destination = wholeNumberOf<D>(piece);
            },
            targets.at(i));
    }
}

void QuickSortStrings(QStringList &array, int first, int last, int order)
{
    // -1 stands for the start or the end of the list; other limits are clamped to it, and both
    // ends are included. Sorting positions 1 to 2 of d, c, a, b gives d, a, c, b.
    if (first == -1)
        first = 0;
    if (last == -1)
        last = int(array.size()) - 1;
    first = std::max(first, 0);
    last = std::min(last, int(array.size()) - 1);
    if (first >= last)
        return;
    std::sort(array.begin() + first, array.begin() + last + 1,
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    // Any order other than -1 leaves the range ascending.
    if (order == -1)
        std::reverse(array.begin() + first, array.begin() + last + 1);
}

int CompareValues(const QVariant &a, const QVariant &b)
{
    // Numbers come first because text would put 10 before 9.
    if (IsNumericValue(a) && IsNumericValue(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if ((a.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate)
        && a.typeId() == b.typeId())
        return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
    // Everything else, including a date against a date with time, is compared as case-sensitive
    // text.
    const int c = QString::compare(plainText(a), plainText(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QVariant MaxOf(const QVariantList &values)
{
    QVariant best;
    for (int i = 0; i < values.size(); ++i) {
        // The first value is taken without comparing it to the still invalid best. Later ones must
        // be strictly greater, so the earliest of equals stays, and an empty list returns an
        // invalid QVariant.
        if (i == 0 || CompareValues(values.at(i), best) > 0)
            best = values.at(i);
    }
    return best;
}

QVariant MinOf(const QVariantList &values)
{
    QVariant best;
    for (int i = 0; i < values.size(); ++i) {
        if (i == 0 || CompareValues(values.at(i), best) < 0)
            best = values.at(i);
    }
    return best;
}

QVariant LimitValue(const QVariant &value, const std::optional<QVariant> &lower,
                    const std::optional<QVariant> &upper)
{
    QVariant result = value;
    if (lower && CompareValues(result, *lower) < 0)
        result = *lower;
    // Applied last, so the upper limit wins when the two cross: 5 with lower 10 and upper 3
    // becomes 10, then 3.
    if (upper && CompareValues(result, *upper) > 0)
        result = *upper;
    return result;
}
