/*
 * Keeps an ordered list of entries, each with an item, a key and a sort value, addressed by
 * positions counted from 1. Lookups by key walk the list from the front and compare with
 * VariantsEqual, so the key's type matters less than its value. The sorts reorder the entries by
 * sort value, not by item or key, so a position held from before a sort, insertion or removal may
 * mean another entry afterwards.
 */
#include "common/superCollection.h"

#include "common/ListCollation.h"
#include "common/NumberHelpers.h"
#include "common/Trace.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int procGetItemByKey = 60110;
constexpr int procAdd = 60111;
}

// Judges the stored type, not the content: the text "12" is not numeric, while a bool is.
bool IsNumericValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Whatever is neither a number, text, date, time nor null counts as an object, lists and pointers
// included; an invalid variant does not.
bool IsObjectValue(const QVariant &value)
{
    if (!value.isValid() || IsNumericValue(value))
        return false;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::Nullptr:
        return false;
    default:
        return true;
    }
}

bool VariantsEqual(const QVariant &a, const QVariant &b)
{
    // Two numbers compare by value, so the integer 5 equals the double 5.0.
    if (IsNumericValue(a) && IsNumericValue(b))
        return a.toDouble() == b.toDouble();
    if (IsObjectValue(a) || IsObjectValue(b))
        return a == b;
    // A number and a text compare as text, so 5 equals "5". An invalid variant reads as an empty
    // text and so matches an empty key.
    return a.toString() == b.toString();
}

QVariant superCollection::Item(int position) const
{
    return validPosition(position) ? m_entries.at(position - 1).item : QVariant();
}

QVariant superCollection::Key(int position) const
{
    return validPosition(position) ? m_entries.at(position - 1).key : QVariant();
}

void superCollection::SetKey(int position, const QVariant &key)
{
    // Duplicate keys are not refused; a lookup then finds the entry nearest the front.
    if (validPosition(position))
        m_entries[position - 1].key = key;
}

void superCollection::SetSortValue(int position, const QVariant &value)
{
    if (validPosition(position))
        m_entries[position - 1].sortValue = value;
}

QVariantList superCollection::GetCollection() const
{
    QVariantList items;
    items.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        items.append(entry.item);
    return items;
}

int superCollection::indexOfKey(const QVariant &key) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (VariantsEqual(m_entries.at(i).key, key))
            return i;
    }
    return -1;
}

// A missing key gives the default, but an exception during the lookup gives an invalid variant
// instead.
QVariant superCollection::getItemByKey(const QVariant &key, const QVariant &defaultValue) const
{
    TraceProcedure(procGetItemByKey);
    try {
        const int i = indexOfKey(key);
        return i < 0 ? defaultValue : m_entries.at(i).item;
    } catch (...) {
        TraceProcedure(-procGetItemByKey, -1, __LINE__, QStringLiteral("Key lookup failed"));
        return QVariant();
    }
}

double superCollection::getItemByKey(const QVariant &key, int defaultValue) const
{
    TraceProcedure(procGetItemByKey);
    const int i = indexOfKey(key);
    if (i < 0)
        return defaultValue;
    const QVariant &item = m_entries.at(i).item;
    // A numeric item keeps its fraction, whereas a number read from text is cut towards zero.
    if (IsNumericValue(item))
        return item.toDouble();
    return std::trunc(LeadingNumber(item.toString()));
}

QString superCollection::getItemByKey(const QVariant &key, const QString &defaultValue) const
{
    TraceProcedure(procGetItemByKey);
    const int i = indexOfKey(key);
    return i < 0 ? defaultValue : m_entries.at(i).item.toString();
}

QString superCollection::getItemByKey(const QVariant &key, const char *defaultValue) const
{
    return getItemByKey(key, QString::fromUtf8(defaultValue));
}

// Without this overload a double default would convert to int and lose its fraction. Wrapped in a
// QVariant, it selects the overload that returns the item in its own type.
QVariant superCollection::getItemByKey(const QVariant &key, double defaultValue) const
{
    return getItemByKey(key, QVariant(defaultValue));
}

void superCollection::Add(const QVariant &item, const QVariant &key, int position,
                          const QVariant &sortValue)
{
    TraceProcedure(procAdd);
    try {
        Entry entry;
        entry.item = item;
        // An entry without a key is stored under an empty text, so that it can still be compared.
        entry.key = key.isValid() ? key : QVariant(QString());
        // The item itself serves as sort value unless it is an object, which gets an invalid one.
        entry.sortValue = sortValue.isValid() ? sortValue : (IsObjectValue(item) ? QVariant() : item);
        // With three entries, position 0 puts the new one first, 2 makes it the second, and 4 or
        // -1 appends it.
        if (position == 0)
            m_entries.prepend(entry);
        else if (position >= 1 && position <= m_entries.size())
            m_entries.insert(position - 1, entry);
        else
            m_entries.append(entry);
    } catch (...) {
        TraceProcedure(-procAdd, -1, __LINE__, QStringLiteral("The entry was not added"));
    }
}

void superCollection::RemoveByIndex(int position)
{
    if (validPosition(position))
        m_entries.removeAt(position - 1);
}

void superCollection::RemoveByKey(const QVariant &key)
{
    const int i = indexOfKey(key);
    // Removes the first match only; a duplicate further back then becomes the one found.
    if (i >= 0)
        m_entries.removeAt(i);
}

void superCollection::SortAlpha()
{
    // Compares lower-cased text by character code, not by language rules; entries that compare
    // equal keep their order.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
        return a.sortValue.toString().toLower() < b.sortValue.toString().toLower();
    });
}

void superCollection::SortAlphaFast()
{
    ListCollation::sortRows(m_entries, [](const Entry &entry) { return entry.sortValue.toString(); });
}

void superCollection::SortNumeric(int direction)
{
    auto numberOf = [](const QVariant &value) {
        return IsNumericValue(value) ? value.toDouble() : LeadingNumber(value.toString());
    };
    // Any direction other than 1 sorts downwards. The comparison is turned round rather than the
    // sorted list, so equal values keep their order both ways.
    if (direction == 1) {
        std::stable_sort(m_entries.begin(), m_entries.end(), [&](const Entry &a, const Entry &b) {
            return numberOf(a.sortValue) < numberOf(b.sortValue);
        });
    } else {
        std::stable_sort(m_entries.begin(), m_entries.end(), [&](const Entry &a, const Entry &b) {
            return numberOf(a.sortValue) > numberOf(b.sortValue);
        });
    }
}
