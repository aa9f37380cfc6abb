#pragma once

#include "common/Trace.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

// Lookups of model objects (catalogs, fields, views, users, ...) by identifier. A model class
// T offers its identifier as a member `ID` or a function `ID()`, may offer `objectType` and
// `Kill()`, and is default-constructible as the "empty" object (identifier 0, names empty).

// The identifier of a model object.
template <class T>
qint64 ModelObjectID(const T &object)
{
    if constexpr (requires { object.ID(); })
        return qint64(object.ID());
    else
        return qint64(object.ID);
}

// Lets a QVariant that holds std::shared_ptr<T> read as its identifier (qlonglong), so that
// keyed collections and joins can treat such items as objects with an ID.
template <class T>
void registerModelObjectType()
{
    if (!QMetaType::hasRegisteredConverterFunction<std::shared_ptr<T>, qlonglong>())
        QMetaType::registerConverter<std::shared_ptr<T>, qlonglong>(
            [](const std::shared_ptr<T> &object) { return object ? qlonglong(ModelObjectID(*object)) : 0; });
}

// The identifier a lookup argument names: a number, or a text read as the number it begins
// with (0 when it begins with none).
qint64 LookupIdentifier(const QVariant &idOrText);

// A cache of model objects keyed by the identifier's decimal text, in the order they were added.
template <class T>
class ObjectCache
{
public:
    using Pointer = std::shared_ptr<T>;

    // Adds or replaces the object of the same identifier (a replaced one keeps its place).
    void add(const Pointer &object)
    {
        if (!object)
            return;
        const QString key = QString::number(ModelObjectID(*object));
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            m_items[it.value()] = object;
            return;
        }
        m_index.insert(key, int(m_items.size()));
        m_items.append(object);
    }
    void remove(qint64 id)
    {
        const QString key = QString::number(id);
        const auto it = m_index.constFind(key);
        if (it == m_index.constEnd())
            return;
        m_items.removeAt(it.value());
        rebuildIndex();
    }
    Pointer value(const QString &key) const
    {
        const auto it = m_index.constFind(key);
        return it == m_index.constEnd() ? Pointer() : m_items.at(it.value());
    }
    Pointer value(qint64 id) const { return value(QString::number(id)); }
    bool contains(qint64 id) const { return m_index.contains(QString::number(id)); }
    const QList<Pointer> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    void clear()
    {
        m_items.clear();
        m_index.clear();
    }

private:
    void rebuildIndex()
    {
        m_index.clear();
        for (int i = 0; i < m_items.size(); ++i)
            m_index.insert(QString::number(ModelObjectID(*m_items.at(i))), i);
    }
    QList<Pointer> m_items;
    QHash<QString, int> m_index;
};

// The rule every Get...ByID follows. With bCheck an identifier below 1 or not cached gives a
// new empty object, without a report; without it a miss (0 included) is reported through the
// trace with the negated procedure number and gives nothing.
template <class T>
std::shared_ptr<T> LookupObjectByID(const ObjectCache<T> &cache, const QVariant &idOrText, bool bCheck,
                                    int procNo)
{
    const qint64 id = LookupIdentifier(idOrText);
    std::shared_ptr<T> found = id >= 1 ? cache.value(id) : std::shared_ptr<T>();
    if (found)
        return found;
    if (bCheck)
        return std::make_shared<T>();
    TraceProcedure(-procNo, 5, 0, QStringLiteral("No object of identifier %1 is loaded").arg(id));
    return nullptr;
}

// Replaces a held reference by the cached instance of the same identifier after a reload.
// An unset reference, or one whose identifier is 0 or less, stays and gives 1; 1 when it was
// replaced; -1 when the identifier is no longer cached (the reference is left unchanged).
template <class T>
int RefreshObjectReference(std::shared_ptr<T> &ref, const ObjectCache<T> &cache)
{
    if (!ref || ModelObjectID(*ref) <= 0)
        return 1;
    std::shared_ptr<T> current = cache.value(ModelObjectID(*ref));
    if (!current)
        return -1;
    ref = current;
    return 1;
}

// True when the reference is set.
template <class T>
bool IsObjectSet(const std::shared_ptr<T> &ref)
{
    return ref != nullptr;
}
