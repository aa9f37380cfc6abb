#pragma once

#include "common/superCollection.h"

#include <QDomElement>
#include <QHash>
#include <QString>

class dbColumn;
class dbMenu;
class dbTable;
class dbView;

// Object kinds of the identifier maps (the model's objectType codes).
enum TemplateObjectKind : int {
    tokCatalog = 1,
    tokField = 2,
    tokMenu = 6,
    tokView = 67
};

// The four maps of one template import: the identifier an object had in the exporting database
// (the number of its "id", "xId1" or "xId2" text) -> the identifier of the object that now
// stands for it in the open database, created by the import or matched to an existing one.
// Entries are appended in the order the objects are made; the first entry of a key wins. The
// maps hold identifiers, not objects: every lookup fetches the object the model caches hold at
// that moment, so a reload between the sections never leaves a stale reference.
class TemplateIdentifierMaps
{
public:
    superCollection clCatalogMap;
    superCollection clFieldMap;
    superCollection clMenuMap;
    superCollection clViewMap;

    // Empties the four maps.
    void Clear();
    // Appends the new identifier under the number of the old identifier text.
    void Add(int kind, const QString &oldIdentifier, int newID);
    // The new identifier of an old field identifier straight from the field map, whether or not
    // the field is loaded; 0 when the map has none.
    int mappedField(const QString &oldIdentifier) const;

    // The identifier of the object that now stands for the old identifier in the element's
    // attribute: 0 when the attribute is missing, empty, not a number or "0", when the map of
    // the kind has no entry for it, or when the model no longer holds that object.
    int GetImportedObject(const QDomElement &element, const QString &attributeName, int kind) const;
    // The same, as the loaded object (nullptr for nothing).
    dbTable *importedCatalog(const QDomElement &element, const QString &attributeName) const;
    dbColumn *importedField(const QDomElement &element, const QString &attributeName) const;
    dbMenu *importedMenu(const QDomElement &element, const QString &attributeName) const;
    dbView *importedView(const QDomElement &element, const QString &attributeName) const;

    // Looks for a loaded field that can stand for the template element and enters it in the
    // field map. An "XColumn" (dataType 40): the first relationship field of the first catalog
    // of the kind of "xType" whose partner catalog is the second one; both fields of the pair
    // are entered ("xId1", "xId2"). A "Column": the first user or computed field of the parent
    // catalog of that data type whose name or database name is the element's ("cLocName",
    // "cDbName"; trimmed, any letter case). True when a field was found and entered.
    bool MapExistingField(const QDomElement &element, int dataType);

private:
    superCollection &map(int kind);
    // The number of the map of a kind (the view map takes every other kind, as map() does), or
    // -1 for none.
    static int slotOf(int kind, bool forAdding);
    // The same entries by their old identifier, first entry first, so that a lookup needs no
    // walk over the map.
    QHash<double, double> m_firstByOld[4];
};
