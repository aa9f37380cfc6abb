#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// An ordered list of entries (item, key, sort value), positions counted from 1. Entries keep
// the order they were added in until a sort is asked for; every sort is stable and moves
// items, keys and sort values together.
class superCollection
{
public:
    // The item at the position (an empty value outside 1..Count).
    QVariant Item(int position) const;
    // The key at the position.
    QVariant Key(int position) const;
    void SetKey(int position, const QVariant &key);
    void SetSortValue(int position, const QVariant &value);
    // The items in their order.
    QVariantList GetCollection() const;

    // The item of the first entry whose key equals the key (texts exactly, case counts;
    // numbers numerically), else the default. An integer default reads the item as the number
    // its text begins with (0 when none); a text default gives the item's text.
    QVariant getItemByKey(const QVariant &key, const QVariant &defaultValue = QVariant()) const;
    double getItemByKey(const QVariant &key, int defaultValue) const;
    QString getItemByKey(const QVariant &key, const QString &defaultValue) const;
    QString getItemByKey(const QVariant &key, const char *defaultValue) const;
    // Any other default (a double among them) leaves the item unchanged.
    QVariant getItemByKey(const QVariant &key, double defaultValue) const;

    // Position -1 or any value outside 0..Count appends, 0 inserts in front, 1..Count inserts
    // before that position. Without a sort value an item that is not an object sorts by itself.
    void Add(const QVariant &item, const QVariant &key = QString(), int position = -1,
             const QVariant &sortValue = QVariant());
    void RemoveByIndex(int position);
    // Removes the first entry with that key (compared as getItemByKey does).
    void RemoveByKey(const QVariant &key);

    // Ascending by the lower-cased sort values (character codes).
    void SortAlpha();
    // Ascending by the sort values in the language's alphabetical order, case ignored
    // (ListCollation).
    void SortAlphaFast();
    // By the numeric value of the sort values: direction 1 ascending, any other descending.
    void SortNumeric(int direction = 1);

    int Count() const { return int(m_entries.size()); }
    void Clear() { m_entries.clear(); }

private:
    struct Entry {
        QVariant item;
        QVariant key;
        QVariant sortValue;
    };
    int indexOfKey(const QVariant &key) const;
    bool validPosition(int position) const { return position >= 1 && position <= m_entries.size(); }
    QList<Entry> m_entries;
};

// True when a value holds an object (a model object or any other non-plain value) rather than
// a number, text, flag or date.
bool IsObjectValue(const QVariant &value);
// Values compared as VB variants: numbers numerically, anything else by exact text.
bool VariantsEqual(const QVariant &a, const QVariant &b);
// True for the numeric types (and flags).
bool IsNumericValue(const QVariant &value);
