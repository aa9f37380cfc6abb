/*
 * Turns one filter condition into a piece of SQL text. build looks at the operator code first: a
 * relative period is resolved to its bounds and returned early, while codes 1 to 11 go on to
 * prepare the value as a literal (V), as unquoted digits (raw) or as a LIKE body (P), and a final
 * switch takes the form its operator needs. An empty result has two meanings, told apart by error:
 * the operator has no text, or the condition was refused. isWritableValue rests on that
 * difference, running build for the reason alone.
 */
#include "data/query/ConditionText.h"

#include "common/Clock.h"
#include "common/LocaleValues.h"
#include "common/TextHelpers.h"
#include "data/model/dataStore.h"
#include "data/query/RelativePeriod.h"
#include "data/query/SqlDialect.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/CurrentUser.h"
#include "values/DateSettings.h"
#include "values/numericData.h"

#include <QMetaType>

#include <cmath>

namespace {

QString fieldRef(const dbColumn *column)
{
    const QString table = column->parentTable ? column->parentTable->dbName : QString();
    return table + QLatin1Char('.') + column->colDBname;
}

bool isWholeNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isDecimalType(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Picks the types that numberDigits must read with toULongLong: read as signed,
// 18446744073709551615 would come out negative.
bool isUnsignedType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// A number value in statement form: sign, digits and "." before the decimals. Empty, with the
// reason, for a value that is no number (a text that does not read as one, an empty text, NaN,
// infinity) and for a number with more digits than a number can hold: compared as 0 it would
// select, or change, other rows.
QString numberDigits(const QVariant &value, QString *reason)
{
    if (isWholeNumberType(value))
        return isUnsignedType(value) ? QString::number(value.toULongLong()) : QString::number(value.toLongLong());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isDecimalType(value)) {
        const double v = value.toDouble();
        if (!std::isfinite(v)) {
            *reason = QStringLiteral("is no number");
            return QString();
        }
        // Fifteen significant digits print a 14-digit date-time such as 20240131120000 without an
        // exponent. 1e20 first comes out as "1e+20" and is then printed again in plain digits.
        QString digits = QString::number(v, 'g', 15);
        if (digits.contains(QLatin1Char('e')))
            digits = QString::number(v, 'f', 0);
        return digits;
    }
    const QString text = value.toString();
    // The text is judged as a whole before it is converted, so "12abc" is refused here and never
    // reaches the conversion.
    if (!numericData::IsNumberText(text)) {
        *reason = QStringLiteral("is no number");
        return QString();
    }
    numericData number;
    const QString digits = number.GetSQLSafeNumericString(text, 11);
    if (number.bDigitLimitExceeded || digits.isEmpty()) {
        *reason = QStringLiteral("does not fit");
        return QString();
    }
    return digits;
}

// Empty text, a sign or a decimal point fails, so the day range of operator 1 is built on plain
// digits alone.
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString ConditionText::build(const SqlDialect &d, const dataStore &condition, const QString &alias, QString *error)
{
    const dbColumn *f = condition.condColumn;
    if (!f) {
        if (error)
            *error = QStringLiteral("A condition without a field");
        return QString();
    }
    const int code = condition.condCompType;
    const bool period = RelativePeriod::isPeriodCode(code);
    // No text for such a code, and error stays untouched: isWritableValue therefore accepts the
    // condition.
    if (!period && (code < 1 || code > 11))
        return QString();

    // The actual type decides how the value is read; the storage type decides whether its literal
    // is quoted and compared through textCompare. A number type stored as text thus gets checked
    // digits in quotes.
    const int type = f->actualDataType();
    const int storage = f->dbDataType();
    const bool textValue = type == 1 || type == 2;
    const bool textStored = storage == 1 || storage == 2;
    const QString own = alias.isEmpty() ? fieldRef(f) : alias + QLatin1Char('.') + f->colDBname;
    // An outer join without a match yields null, and a comparison with null is neither true nor
    // false. Wrapping the field lets such rows take part in the comparison.
    const QString ref = alias.isEmpty() ? own : d.nullWrap(own, textStored);
    const int L = RelativePeriod::digitLength(type);

    // A digit value as a literal: quoted when the field stores text.
    auto literal = [&](const QString &digits) { return textStored ? d.textLiteral(digits) : digits; };
    auto compare = [&](const char *op, const QString &other) {
        return textStored ? d.textCompare(ref, QLatin1String(op), other) : ref + QLatin1String(op) + other;
    };
    auto between = [&](const QString &lower, const QString &upper, bool negate) {
        return ref + (negate ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) + lower
               + QStringLiteral(" AND ") + upper;
    };

    if (period) {
        // The clock and the first day of the week are read at each call, so the same stored
        // condition gives other bounds on another day.
        const RelativePeriod p = RelativePeriod::forCode(code, condition.condCompValue.toString(), type,
                                                         currentClock().now(), dateSettings().firstDayOfWeek);
        if (p.op.isEmpty())
            return QString();
        if (p.op == QLatin1String("BETWEEN"))
            return between(literal(p.lower), literal(p.upper), false);
        return compare(p.op == QLatin1String("=") ? "=" : (p.op == QLatin1String("<") ? "<" : ">"), literal(p.lower));
    }

    // The value V (raw: unquoted digits of a non-text value, padded before quoting) and the
    // LIKE pattern body P.
    QString V, raw, P;
    const bool withColumn = condition.condCompColumn != nullptr;
    const QVariant &value = condition.condCompValue;
    // With a second field V is its reference and raw stays empty, which keeps the padding and the
    // type 22 ranges away from a column name.
    if (withColumn) {
        V = fieldRef(condition.condCompColumn);
    } else if (textValue) {
        const QString text = value.toString();
        V = d.textLiteral(text);
        P = SqlDialect::likePatternBody(text);
    } else if (type == 25) {
        raw = ParseBoolean(value) ? QStringLiteral("1") : QStringLiteral("0");
        V = literal(raw);
    } else {
        QVariant number = value;
        QString reason;
        // The test compares digits, so the variant's type does not matter. The identifier is put
        // in when the text is built, so a stored -1 follows whoever runs the filter.
        if (type == 35 && numberDigits(value, &reason) == QLatin1String("-1"))
            number = currentUserID();
        const bool searched = code >= 7 && code <= 11;
        QString typed;
        // raw and V stay empty on this path; operators 7 to 11 read P alone.
        if (searched && number.typeId() == QMetaType::QString && type != 35) {
            // A piece of the stored number's text is searched for: it need not be a number.
        } else {
            raw = numberDigits(number, &reason);
            if (raw.isEmpty()) {
                if (error)
                    *error = QStringLiteral("The value \"%1\" %2 for the field %3")
                                 .arg(number.toString(), reason, f->colDBname);
                return QString();
            }
            V = literal(raw);
            typed = raw;
        }
        // Both engines write numbers with ".": a typed locale decimal symbol becomes ".".
        if (number.typeId() == QMetaType::QString && type != 35) {
            // The pattern keeps the piece as it was typed instead of the converted digits: with
            // "," as the locale's decimal symbol, " 3,5 " becomes "3.5".
            typed = number.toString().trimmed();
            const QString &decimal = localeValues().localeDecimal;
            if (!decimal.isEmpty() && decimal != QLatin1String("."))
                typed.replace(decimal, QStringLiteral("."));
        }
        P = SqlDialect::likePatternBody(typed);
    }
    P.remove(QChar(0));

    // Completes a partial digit value to length L before quoting, so that the fill lands inside
    // the quotes. With L at 14, 20240131 filled with 0 becomes 20240131000000, the start of the
    // day; filled with 9 it becomes 20240131999999, beyond the day's last moment.
    auto padded = [&](const QChar fill) {
        if (withColumn || raw.isEmpty())
            return V;
        return literal(PadRight(raw, QString(fill), L));
    };
    // LIKE works on text, so a field stored as a number is converted first.
    const QString likeRef = textStored ? ref : d.textOf(ref);
    auto like = [&](const QString &body, bool negate) {
        return d.likeTest(likeRef, QLatin1Char('\'') + body + QLatin1Char('\''), negate);
    };

    switch (code) {
    case 1:
        // Eight digits name a day, not a moment, so equality becomes a range: 20240131 gives
        // BETWEEN 20240131000000 AND 20240131999999. A value of another length is compared as it
        // stands.
        if (type == 22 && !withColumn && raw.size() == 8 && allDigits(raw))
            return between(literal(raw + QStringLiteral("000000")), literal(raw + QStringLiteral("999999")), false);
        return compare("=", V);
    case 2:
        // In operators 2 to 5 the fill picks the edge of a partial value: 0 where its start counts
        // (< and >=), 9 where its end counts (<= and >). "Greater than 20240131" thus leaves out
        // that whole day.
        return compare("<", padded(QLatin1Char('0')));
    case 3:
        return compare("<=", padded(QLatin1Char('9')));
    case 4:
        return compare(">", padded(QLatin1Char('9')));
    case 5:
        return compare(">=", padded(QLatin1Char('0')));
    case 6:
        // The counterpart of the range in operator 1. A value that already has L digits gives two
        // equal bounds and so excludes just itself.
        if (type == 22 && !withColumn && !raw.isEmpty())
            return between(padded(QLatin1Char('0')), padded(QLatin1Char('9')), true);
        return compare("<>", V);
    case 7:
        return like(P + QLatin1Char('%'), false);
    case 8:
        return like(QLatin1Char('%') + P, false);
    case 9:
        return like(QLatin1Char('%') + P + QLatin1Char('%'), false);
    case 10: {
        // The word alone, at the start, between delimiters or at the end: with every delimiter
        // read as a blank and blanks around the whole text, the word stands between blanks.
        QString word = P.trimmed();
        // The word gets the same replacement as the field's text, or a word holding a delimiter
        // could not match: with "," among them, "red,car" is looked for as "red car".
        for (const QChar c : SqlDialect::wordDelimiters())
            word.replace(c, QLatin1Char(' '));
        return d.likeTest(d.wordDelimited(likeRef), QStringLiteral("'% ") + word + QStringLiteral(" %'"), false);
    }
    case 11:
        return like(QLatin1Char('%') + P + QLatin1Char('%'), true);
    default:
        return QString();
    }
}

bool ConditionText::isWritableValue(const dbColumn *field, int compType, const QVariant &value)
{
    if (!field)
        return false;
    dataStore condition;
    // condColumn is a non-const pointer, hence the cast; build reads the field through a const
    // one.
    condition.condColumn = const_cast<dbColumn *>(field);
    condition.condCompType = compType;
    condition.condCompValue = value;
    QString error;
    // The choice of dialect does not affect the answer: a value is refused by numberDigits, which
    // uses no dialect. The text itself is dropped.
    build(*SqlDialect::forProvider(1), condition, QString(), &error);
    return error.isEmpty();
}
