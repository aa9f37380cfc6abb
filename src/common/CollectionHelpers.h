#pragma once

#include "common/ObjectLookup.h"
#include "common/superCollection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// Helpers over collections: lists of model objects (std::shared_ptr<T>), lists of values
// (QVariantList, QStringList) and superCollection.

// Adds the object unless the same object is already there; true when added.
template <class T>
bool AddUniqueToCollection(QList<std::shared_ptr<T>> &collection, const std::shared_ptr<T> &object)
{
    if (!object || collection.contains(object))
        return false;
    collection.append(object);
    return true;
}

// True when a member's identifier equals the number the value's text begins with.
template <class T>
bool CollectionHasID(const QList<std::shared_ptr<T>> &collection, const QVariant &value)
{
    const qint64 id = LookupIdentifier(value);
    for (const auto &member : collection) {
        if (member && ModelObjectID(*member) == id)
            return true;
    }
    return false;
}

// True when the collection holds a column with the same identifier as the object.
template <class T>
bool CollectionHasColumn(const QList<std::shared_ptr<T>> &collection, const std::shared_ptr<T> &column)
{
    if (!column)
        return false;
    const qint64 id = ModelObjectID(*column);
    for (const auto &member : collection) {
        if (member && ModelObjectID(*member) == id)
            return true;
    }
    return false;
}

// True when a column's database name equals the text exactly, or its identifier is the text.
template <class T>
bool CollectionHasColumn(const QList<std::shared_ptr<T>> &collection, const QString &text)
{
    for (const auto &member : collection) {
        if (!member)
            continue;
        QString dbName;
        if constexpr (requires { member->colDBname(); })
            dbName = member->colDBname();
        else
            dbName = member->colDBname;
        if (dbName == text || QString::number(ModelObjectID(*member)) == text)
            return true;
    }
    return false;
}

// The 1-based position of the object (by identity); 0 when absent.
template <class T>
int CollectionIndexOf(const QList<std::shared_ptr<T>> &collection, const std::shared_ptr<T> &object)
{
    const qsizetype at = collection.indexOf(object);
    return at < 0 ? 0 : int(at) + 1;
}
// The 1-based position of the first value with the same text (objects: the same object).
int CollectionIndexOf(const QVariantList &collection, const QVariant &value);

// Calls Kill on every member that has one, then empties the collection.
template <class T>
void KillCollection(QList<std::shared_ptr<T>> &collection)
{
    for (const auto &member : collection) {
        if constexpr (requires { member->Kill(); }) {
            if (member)
                member->Kill();
        }
    }
    collection.clear();
}

// True when an element equals the value: objects by identity, other values by exact text.
bool IsInArray(const QVariant &value, const QVariantList &array);
bool IsInArray(const QString &value, const QStringList &array);

// The pieces between separators, empty pieces included; an empty text gives no pieces, an
// empty separator one piece (the whole text).
QStringList SplitToCollection(const QString &text, const QString &separator);

// The items joined with the separator; an object item contributes its identifier.
QString JoinItems(const QVariantList &items, const QString &separator);
QString JoinItems(const QStringList &items, const QString &separator);
QString JoinItems(const superCollection &items, const QString &separator);
// The values joined with the separator; flags written "1" / "0".
QString JoinValues(const QString &separator, const QVariantList &values);

// One typed destination of ParseValueList.
using ValueTarget = std::variant<int *, qint64 *, double *, QString *, bool *, QVariant *>;
// Resets every target (numbers 0, texts "", flags false), then gives piece i of the text (split
// at the separator, "," when empty) to target i while both exist.
void ParseValueList(const QString &text, const QString &separator, const QList<ValueTarget> &targets);

// Sorts elements first..last (0-based; -1 = the list's first or last index) ascending by exact,
// case-sensitive text; order -1 reverses the sorted range. Nothing when first is not below last.
void QuickSortStrings(QStringList &array, int first = -1, int last = -1, int order = 0);

// -1, 0 or 1: numbers compare as numbers, anything else as text.
int CompareValues(const QVariant &a, const QVariant &b);

// The largest of the values; of equal values the first is kept.
template <class T, class... Rest>
T MaxOf(const T &first, const Rest &...rest)
{
    T best = first;
    ((rest > best ? (void)(best = rest) : (void)0), ...);
    return best;
}
QVariant MaxOf(const QVariantList &values);
// The smallest of the values; of equal values the first is kept.
template <class T, class... Rest>
T MinOf(const T &first, const Rest &...rest)
{
    T best = first;
    ((rest < best ? (void)(best = rest) : (void)0), ...);
    return best;
}
QVariant MinOf(const QVariantList &values);

// Raised to the lower bound when below it, then lowered to the upper bound when above it (the
// upper bound wins when they cross). The result is whichever value won, with its own type.
QVariant LimitValue(const QVariant &value, const std::optional<QVariant> &lower,
                    const std::optional<QVariant> &upper = std::nullopt);
template <class T>
T LimitValue(T value, std::type_identity_t<std::optional<T>> lower,
             std::type_identity_t<std::optional<T>> upper = std::nullopt)
{
    if (lower && value < *lower)
        value = *lower;
    if (upper && value > *upper)
        value = *upper;
    return value;
}
