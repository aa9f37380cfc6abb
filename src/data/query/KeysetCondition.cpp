#include "data/query/KeysetCondition.h"

#include "data/query/SqlDialect.h"

#include <QMetaType>

#include <cmath>

namespace {

// A piece of the condition: always true, never true, or a text.
struct Term {
    enum Kind { True, False, Text };
    Kind kind = Text;
    QString text;
};

Term always()
{
    return {Term::True, QString()};
}

Term never()
{
    return {Term::False, QString()};
}

Term text(const QString &t)
{
    return {Term::Text, t};
}

Term both(const Term &a, const Term &b)
{
    if (a.kind == Term::False || b.kind == Term::False)
        return never();
    if (a.kind == Term::True)
        return b;
    if (b.kind == Term::True)
        return a;
    return text(QLatin1Char('(') + a.text + QStringLiteral(" AND ") + b.text + QLatin1Char(')'));
}

Term either(const Term &a, const Term &b)
{
    if (a.kind == Term::True || b.kind == Term::True)
        return always();
    if (a.kind == Term::False)
        return b;
    if (b.kind == Term::False)
        return a;
    return text(QLatin1Char('(') + a.text + QStringLiteral(" OR ") + b.text + QLatin1Char(')'));
}

// A text, bytes (a stored sort key) or a whole number, which a marker carries as the engine
// read it.
bool bindable(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The literal of a value as the engine read it; empty for NULL. ok false when it has none.
QString literalOf(const SqlDialect &dialect, const QVariant &value, bool *ok)
{
    *ok = true;
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        return dialect.textLiteral(value.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            break;
        // Seventeen digits give the same double back, so the row compares equal to itself.
        return QString::number(d, 'g', 17);
    }
    case QMetaType::QByteArray:
        return dialect.binaryLiteral(value.toByteArray());
    default:
        break;
    }
    *ok = false;
    return QString();
}

} // namespace

QString KeysetCondition::build(const SqlDialect &dialect, const QList<Key> &keys, const QVariantList &values,
                               bool after, QString *error, QVariantList *bound, bool withRow)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    if (keys.isEmpty() || keys.size() != values.size())
        return fail(QStringLiteral("The row to page from belongs to another order"));

    // The values in the order their markers will stand in the text, which is written from the
    // first key's outer comparisons inwards: each key's value is bound once for each of its
    // comparisons, in the order of the text.
    QList<QVariantList> markerValues(keys.size());

    // From the last key to the first: rest = the condition on the keys after this one.
    Term rest = never();
    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        const Key &key = keys.at(i);
        bool ok = false;
        const QVariant &value = values.at(i);
        const bool marked = bound && value.isValid() && !value.isNull() && bindable(value);
        const QString v = marked ? QStringLiteral("?") : literalOf(dialect, value, &ok);
        if (!marked && !ok)
            return fail(QStringLiteral("A sort key value cannot be written"));
        const bool isNull = v.isEmpty();
        const QString &e = key.expression;
        // Toward greater values (where NULL is never found) or toward smaller ones (where it is).
        const bool up = (key.direction >= 0) == after;
        Term strict, nonStrict;
        if (up) {
            strict = isNull ? text(e + QStringLiteral(" IS NOT NULL")) : text(e + QStringLiteral(" > ") + v);
            nonStrict = isNull ? always() : text(e + QStringLiteral(" >= ") + v);
        } else {
            const Term orNull = key.nullable ? text(e + QStringLiteral(" IS NULL")) : never();
            strict = isNull ? never() : either(text(e + QStringLiteral(" < ") + v), orNull);
            nonStrict = isNull ? text(e + QStringLiteral(" IS NULL"))
                               : either(text(e + QStringLiteral(" <= ") + v), orNull);
        }
        // The last key is unique: only a strict step past it, or the row itself too.
        const bool last = i == keys.size() - 1;
        if (marked) {
            // nonStrict, then strict, then the keys after: the order of the markers in the text.
            const int uses = last ? int((withRow ? nonStrict : strict).kind == Term::Text)
                                  : int(nonStrict.kind == Term::Text) + int(strict.kind == Term::Text);
            for (int use = 0; use < uses; ++use)
                markerValues[i] << value;
        }
        rest = last ? (withRow ? nonStrict : strict) : both(nonStrict, either(strict, rest));
    }
    if (bound) {
        for (const QVariantList &keyValues : std::as_const(markerValues))
            *bound += keyValues;
    }
    switch (rest.kind) {
    case Term::True:
        return QStringLiteral("(1=1)");
    case Term::False:
        return QStringLiteral("(1=0)");
    case Term::Text:
        break;
    }
    return QLatin1Char('(') + rest.text + QLatin1Char(')');
}
