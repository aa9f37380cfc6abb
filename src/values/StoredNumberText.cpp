#include "values/StoredNumberText.h"

#include "common/LocaleValues.h"
#include "values/numericData.h"

namespace {

constexpr qsizetype noMark = -1;
constexpr qsizetype localeDependent = -2;

bool isMark(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Where a stored text has its decimal mark when its reading does not depend on the locale:
// the position of its only "." or ",", which is not followed by exactly three digits; noMark
// for a text without either; localeDependent for any other text.
qsizetype alikeMark(QStringView text)
{
    qsizetype at = noMark;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isMark(text.at(i)))
            continue;
        if (at != noMark)
            return localeDependent;
        at = i;
    }
    if (at == noMark)
        return noMark;
    qsizetype digits = 0;
    for (qsizetype i = at + 1; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        ++digits;
    return digits == 3 ? localeDependent : at;
}

// Reads a text that is wholly one number in the user's locale, as a Decimal holds it.
bool readNumber(const QString &text, numericData &number)
{
    if (!numericData::IsNumberText(text))
        return false;
    number.Init(11, text);
    return !number.isRefused();
}

QString userDecimal()
{
    const QString &decimal = localeValues().localeDecimal;
    return decimal.isEmpty() ? QStringLiteral(".") : decimal;
}

} // namespace

QString StoredNumberText::Write(const QString &typed)
{
    const QString text = typed.trimmed();
    numericData number;
    return readNumber(text, number) ? Written(number) : text;
}

QString StoredNumberText::Written(numericData &number)
{
    QString text = number.GetSQLSafeNumericString();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && text.size() - point - 1 == 3)
        text += QLatin1Char('0');
    return text;
}

QString StoredNumberText::ToLocal(const QString &stored)
{
    const qsizetype at = alikeMark(stored);
    if (at < 0)
        return stored;
    return stored.left(at) + userDecimal() + stored.mid(at + 1);
}

QString StoredNumberText::Shown(const QString &stored)
{
    const QString local = ToLocal(stored);
    numericData number;
    return readNumber(local, number) ? number.GetCurrentLocalValue() : local;
}

QString StoredNumberText::WritePiece(const QString &typed)
{
    QString text = typed.trimmed();
    const QString decimal = userDecimal();
    const QString &grouping = localeValues().localeThousands;
    if (!grouping.isEmpty() && grouping != QLatin1String(".") && grouping != decimal)
        text.remove(grouping);
    if (decimal != QLatin1String("."))
        text.replace(decimal, QStringLiteral("."));
    return text;
}

QString StoredNumberText::ShownPiece(const QString &stored)
{
    const QString decimal = userDecimal();
    QString text = stored;
    const qsizetype at = alikeMark(stored);
    if (at >= 0 && stored.at(at) == QLatin1Char(','))
        text = stored.left(at) + QLatin1Char('.') + stored.mid(at + 1);
    if (decimal != QLatin1String("."))
        text.replace(QLatin1Char('.'), decimal);
    return text;
}

bool StoredNumberText::ReadsAlike(const QString &stored)
{
    return alikeMark(stored) != localeDependent;
}
