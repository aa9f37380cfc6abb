#pragma once

#include <QHash>
#include <QList>
#include <QString>

class dbDesObject;

// The design objects other than field placements that catalogs hold, as the template import
// compares them: an object of the same kind, catalog, object, location, tab order, position,
// size, formula and label text (the texts without regard to case) is stored only once. A
// catalog's objects are read with one statement the first time it is asked for; the objects
// the import writes are added as it goes, so that no object costs a statement of its own.
class StoredDesignObjects
{
public:
    // 1 when an object like `object` is stored, 0 when none is, -1 when the catalog's objects
    // could not be read.
    int holds(const dbDesObject &object);
    // Counts `object` as stored.
    void add(const dbDesObject &object);

private:
    struct Key {
        int type = 0, objectID = 0, location = 0, tabOrder = 0;
        qint64 x = 0, y = 0, width = 0, height = 0;
        QString formula, label;   // folded
        bool operator==(const Key &other) const = default;
    };
    static Key keyOf(const dbDesObject &object);
    // The catalog's objects, read when first asked for; nullptr when the read failed.
    QList<Key> *catalog(int catalogID);

    QHash<int, QList<Key>> m_byCatalog;
};
