#pragma once

#include <QHash>
#include <QList>
#include <QString>

// An ordered collection whose entries also have a key. Entries keep the order in which they
// were added; keys compare without regard to letter case; adding a key that is already present
// fails and changes nothing. The model's caches and a row's values use it.
template <typename T>
class KeyedCollection
{
public:
    // Appends an entry; false when the key is already present.
    bool Add(const T &item, const QString &key)
    {
        const QString folded = foldedKey(key);
        if (m_index.contains(folded))
            return false;
        m_index.insert(folded, int(m_items.size()));
        m_items.append(item);
        m_keys.append(key);
        ++m_revision;
        return true;
    }
    // Room for a number of entries, for a load that knows how many it adds.
    void reserve(int count)
    {
        m_items.reserve(count);
        m_keys.reserve(count);
        m_index.reserve(count);
    }
    bool contains(const QString &key) const { return m_index.contains(foldedKey(key)); }
    // The entry of the key, or the default when there is none.
    T value(const QString &key, const T &defaultValue = T()) const
    {
        const auto it = m_index.constFind(foldedKey(key));
        return it == m_index.cend() ? defaultValue : m_items.at(*it);
    }
    // The entry at a position counted from 0.
    const T &at(int index) const { return m_items.at(index); }
    const QString &keyAt(int index) const { return m_keys.at(index); }
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<T> &items() const { return m_items; }
    // Moves on with every change of the entries, so that what a reader derived from them can
    // tell that it is out of date.
    quint64 revision() const { return m_revision; }
    void Clear()
    {
        m_items.clear();
        m_keys.clear();
        m_index.clear();
        ++m_revision;
    }
    // Removes the entry of the key; false when there is none.
    bool RemoveByKey(const QString &key)
    {
        const auto it = m_index.constFind(foldedKey(key));
        if (it == m_index.cend())
            return false;
        const int at = *it;
        m_items.removeAt(at);
        m_keys.removeAt(at);
        m_index.clear();
        for (int i = 0; i < m_keys.size(); ++i)
            m_index.insert(foldedKey(m_keys.at(i)), i);
        ++m_revision;
        return true;
    }

    typename QList<T>::const_iterator begin() const { return m_items.cbegin(); }
    typename QList<T>::const_iterator end() const { return m_items.cend(); }

private:
    // The key as the index holds it. Most keys are identifiers and lower-case names: a key with
    // no capital and nothing beyond ASCII is its own folded form and is shared as it is.
    static QString foldedKey(const QString &key)
    {
        for (const QChar c : key) {
            const char16_t u = c.unicode();
            if (u >= u'A' && (u <= u'Z' || u >= 0x80))
                return key.toCaseFolded();
        }
        return key;
    }

    QList<T> m_items;
    QList<QString> m_keys;
    QHash<QString, int> m_index;
    quint64 m_revision = 0;
};
