/*
 * Builds the pieces of SQL text that both engines share and turns result values into display text.
 * forProvider() picks the engine's dialect, whose own column types and index keys are fitted into
 * the statements composed here. Names are put in unquoted, so they have to pass isPlainName()
 * first. Numbers take a separate path from valueText() to one of two local formatters, which write
 * digits directly where they can.
 */
#include "data/query/SqlDialect.h"

#include "common/TextHelpers.h"


#include "common/LocaleValues.h"
#include "data/query/PostgresDialect.h"
#include "data/query/SqliteDialect.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMetaType>

#include <algorithm>
#include <charconv>
#include <cmath>

// The two dialects live as long as the program and stay its own; callers must not delete them. An
// unknown provider gives null, which the caller has to test for.
const SqlDialect *SqlDialect::forProvider(int provider)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    switch (provider) {
    case 1:
        return &sqlite;
    case 2:
        return &postgres;
    default:
        return nullptr;
    }
}

QString SqlDialect::textLiteral(const QString &text) const
{
    // Neither engine reads a statement past a NUL character, and the server's text cannot hold
    // one: it is left out.
    QString clean = text;
    clean.remove(QChar(0));
    return QLatin1Char('\'') + SqlQuote(clean) + QLatin1Char('\'');
}

// Wildcards are escaped first and quotes doubled after, since the result becomes the inside of a
// literal. The enclosing quotes are left to the caller.
QString SqlDialect::likePatternBody(const QString &value)
{
    return SqlQuote(EscapeLikePattern(value));
}

// The substitute has to match the column's type: the server refuses a COALESCE that mixes text and
// number.
QString SqlDialect::nullWrap(const QString &ref, bool isText) const
{
    return QStringLiteral("COALESCE(") + ref + (isText ? QStringLiteral(", '')") : QStringLiteral(", 0)"));
}

// Without a positive count there is no page, and the skip is ignored as well. Skipping 40 for 20
// rows gives " LIMIT 20 OFFSET 40"; the leading space lets it be appended as it is.
QString SqlDialect::pageClause(int skipCount, int reqCount) const
{
    if (reqCount <= 0)
        return QString();
    QString tail = QStringLiteral(" LIMIT ") + QString::number(reqCount);
    if (skipCount > 0)
        tail += QStringLiteral(" OFFSET ") + QString::number(skipCount);
    return tail;
}

namespace {

// A whole number as plain digits, as QString::number writes it, without its general formatting.
// The small numbers of flags, kinds, positions and sizes, which fill most number cells of a
// result, share one text each.
QString wholeText(qint64 v)
{
    // Covers 0 to 9999, built once at the first call. Handing one out copies only a reference to
    // the shared text.
    constexpr int sharedCount = 10000;
    static const QList<QString> shared = [] {
        QList<QString> texts;
        texts.reserve(sharedCount);
        for (int i = 0; i < sharedCount; ++i)
            texts.append(QString::number(i));
        return texts;
    }();
    if (v >= 0 && v < sharedCount)
        return shared.at(int(v));
    // The longest value, -9223372036854775808, takes exactly 20 characters with its sign.
    char16_t digits[20];
    char16_t *const end = digits + 20;
    char16_t *first = end;
    // Subtracting as unsigned also holds for the smallest value, whose positive counterpart does
    // not fit a qint64.
    quint64 magnitude = v < 0 ? 0 - quint64(v) : quint64(v);
    // Fills the buffer from its end, last digit first, and runs at least once.
    do {
        *--first = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (v < 0)
        *--first = u'-';
    return QString(reinterpret_cast<const QChar *>(first), end - first);
}

// A double as at most 15 significant digits, without exponent and trailing zeros.
QString decimalText(double v)
{
    if (!std::isfinite(v))
        return QString();
    // Catches negative zero as well, which compares equal to 0.0.
    if (v == 0.0)
        return QStringLiteral("0");
    // A whole number (a size or position in a real column) has no decimals to cut.
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return wholeText(qint64(v));
    // The power of ten of the first digit: 2 for 123.45, -2 for 0.05.
    const int magnitude = int(std::floor(std::log10(std::fabs(v))));
    // Places after the point that make 15 significant digits: 12 for 123.45. The limits give 0
    // places to numbers too large for decimals and at most 40 to very small ones.
    const int decimals = std::clamp(14 - magnitude, 0, 40);
    // A double whose shortest digits are at most 15, of that magnitude, rounds to them at 15
    // significant digits (it lies within half a unit of its last place of them, below half a
    // unit of the fifteenth digit): those digits are the text, without the rounding.
    if (decimals == 14 - magnitude && magnitude <= 14) {
        char shortest[32];
        const auto written = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific);
        const char *const end = written.ptr;
        const char *p = shortest;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        // The digits without their point: 123.45 is written as 1.2345e+02 and leaves 12345 with
        // exponent 2.
        char digits[20];
        int count = 0;
        for (; p < end && *p != 'e'; ++p) {
            if (*p != '.' && count < 20)
                digits[count++] = *p;
        }
        int exponent = 0;
        // from_chars accepts no plus sign, so one after the "e" is stepped over.
        bool readExponent = written.ec == std::errc() && p < end
                            && std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent).ec == std::errc();
        // 0.1 + 0.2 needs 17 digits and goes on to the rounding below, which gives 0.3. The
        // exponents can differ just under a power of ten, where log10 may round up; the general
        // way takes those too.
        if (readExponent && count <= 15 && exponent == magnitude) {
            QString text;
            text.reserve(count + 20);
            if (negative)
                text += QLatin1Char('-');
            // For 0.05 the exponent is -2, so one zero stands between the decimal sign and the 5.
            if (exponent < 0) {
                text += QLatin1Char('0');
                text += localeValues().localeDecimal;
                text += QString(-exponent - 1, QLatin1Char('0'));
                text += QLatin1String(digits, count);
            } else if (count > exponent + 1) {
                // For 123.45 the first three digits precede the decimal sign and the other two
                // follow it.
                text += QLatin1String(digits, exponent + 1);
                text += localeValues().localeDecimal;
                text += QLatin1String(digits + exponent + 1, count - exponent - 1);
            } else {
                readExponent = false;  // whole: the general reading
            }
            if (readExponent)
                return text;
        }
    }
    QString text = QString::number(v, 'f', decimals);
    // Zeros are cut only behind a point; 1000000000000000 has none and keeps its own.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A negative number too small for 40 places is cut down to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // The locale's sign goes in last, because the trimming above looks for a point.
    const QString &decimal = localeValues().localeDecimal;
    if (decimal != QLatin1String("."))
        text.replace(QLatin1Char('.'), decimal);
    return text;
}

} // namespace

QString SqlDialect::wholeNumberText(qint64 value)
{
    return wholeText(value);
}

// NULL and invalid values become an empty text, while texts and byte arrays pass through
// unchanged.
QVariant SqlDialect::valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString(QLatin1String(""));
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return wholeText(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Unsigned values do not go through wholeText(), which takes a signed number: those above
        // 9223372036854775807 would come out negative.
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return decimalText(value.toDouble());
    default:
        return value.toString();
    }
}

// ---- definitions ------------------------------------------------------------------------

QString SqlDialect::columnDefinition(int dataType) const
{
    // An empty type stands for a kind the engine has no column for, and the definition is then
    // empty too. Except for kind 61, columns are NOT NULL with a default, which lets them be added
    // to a table that already holds records.
    const QString type = columnType(dataType);
    if (type.isEmpty())
        return QString();
    if (dataType == 61)
        return type + QStringLiteral(" NULL");
    if (dataType == 1 || dataType == 2)
        return type + QStringLiteral(" DEFAULT '' NOT NULL");
    return type + QStringLiteral(" DEFAULT 0 NOT NULL");
}

// The same names must give the same result each time, since SortKeys finds a field's index by it.
// A table of 30 and a column of 40 characters make 74: the first 54 are kept, then "_" and 8 hash
// digits, 63 in all. The hash separates long names that begin alike.
QString SqlDialect::indexName(const QString &table, const QString &column)
{
    constexpr int serverNameLimit = 63;
    constexpr int hashDigits = 8;
    const QString whole = QStringLiteral("IX_") + table + QLatin1Char('_') + column;
    if (whole.size() <= serverNameLimit)
        return whole;
    // The server compares unquoted names in lower case: the hash reads them so too.
    const QByteArray key = (table + QLatin1Char('.') + column).toLower().toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Md5).toHex().left(hashDigits));
    return whole.left(serverNameLimit - hashDigits - 1) + QLatin1Char('_') + hash.toUpper();
}

QString SqlDialect::freeIndexName(const QString &table, const QString &column, const QStringList &taken)
{
    constexpr int serverNameLimit = 63;
    const QString name = indexName(table, column);
    if (!taken.contains(name, Qt::CaseInsensitive))
        return name;
    // The name is shortened to make room for the number: one of 63 characters keeps 61 before "_2"
    // and 60 before "_10". The list of taken names is finite, so a free one is reached.
    for (int n = 2;; ++n) {
        const QString suffix = QLatin1Char('_') + QString::number(n);
        const QString numbered = name.left(serverNameLimit - int(suffix.size())) + suffix;
        if (!taken.contains(numbered, Qt::CaseInsensitive))
            return numbered;
    }
}

QString SqlDialect::createNamedIndexStatement(const QString &name, const QString &table, const QString &column,
                                             int storageType, bool ifMissing) const
{
    return QStringLiteral("CREATE INDEX ") + (ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString()) + name
           + QStringLiteral(" ON ") + table + QStringLiteral(" (") + indexKey(column, storageType) + QLatin1Char(')');
}

QString SqlDialect::createIndexStatement(const QString &table, const QString &column, int storageType,
                                        bool ifMissing) const
{
    return createNamedIndexStatement(indexName(table, column), table, column, storageType, ifMissing);
}

QString SqlDialect::dropOwnTableStatement(const QString &table) const
{
    return QStringLiteral("DROP TABLE ") + table;
}

bool SqlDialect::isPlainName(const QString &name)
{
    // An ASCII letter or "_", then up to 62 letters, digits or "_": the whole text, read in
    // place (every statement checks each of its names).
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        // A digit passes except in first place: "a2" is plain, "2a" is not. Accented letters fail
        // everywhere, so characters and bytes count the same against the limit.
        if (!letter && (i == 0 || c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

// A NULL owner meets neither form, as SQL yields no truth for either comparison.
QString SqlDialect::ownerTest(const QString &ownerRef, int userID, bool own)
{
    return ownerRef + (own ? QStringLiteral(" = ") : QStringLiteral(" <> ")) + QString::number(userID);
}

// An empty test admits no record, so the condition becomes one that is never true. The parentheses
// enclose the whole and not its parts: a condition with an OR must bring its own, since AND binds
// tighter.
QString SqlDialect::onlyInRecords(const QString &condition, const QString &rowTest)
{
    if (rowTest.isEmpty())
        return QStringLiteral("(1=0)");
    return QLatin1Char('(') + condition + QStringLiteral(" AND ") + rowTest + QLatin1Char(')');
}

// Without an ELSE, records that fail the test give NULL. The test must not be empty here, as CASE
// needs a condition.
QString SqlDialect::valueInRecords(const QString &ref, const QString &rowTest)
{
    return QStringLiteral("CASE WHEN ") + rowTest + QStringLiteral(" THEN ") + ref + QStringLiteral(" END");
}
