/*
 * Translates the identifiers of a template into those of the open database while a template is
 * imported. Add records each pair twice, in the public collection of its kind and in a hash that
 * answers the lookups. GetImportedObject reads an old identifier from an element, looks it up and
 * confirms that the model still holds the object; the typed getters build on it. MapExistingField
 * enters fields the database already has, and it finds their catalogs through the same maps, so
 * catalogs must be entered before fields.
 */
#include "templates/TemplateIdentifierMaps.h"

#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "templates/TemplateValueText.h"
#include "templates/xmlService.h"

namespace {

enum : int { procGetImportedObject = 29141, procMapExistingField = 29142 };

QString attributeOf(const QDomElement &element, const char *name)
{
    return xmlService::ReadTemplateAttribute(element, QString::fromLatin1(name));
}

QString key(int id)
{
    return QString::number(id);
}

} // namespace

void TemplateIdentifierMaps::Clear()
{
    clCatalogMap.Clear();
    clFieldMap.Clear();
    clMenuMap.Clear();
    clViewMap.Clear();
    // The hashes mirror the collections and must be emptied with them, or lookups would still
    // answer with identifiers of an earlier import.
    for (QHash<double, double> &entries : m_firstByOld)
        entries.clear();
}

superCollection &TemplateIdentifierMaps::map(int kind)
{
    switch (kind) {
    case tokCatalog: return clCatalogMap;
    case tokField: return clFieldMap;
    case tokMenu: return clMenuMap;
    default: return clViewMap;
    }
}

// Adding accepts an unknown kind and files it under views, in step with map(), so the array index
// is never negative. A lookup gets -1 instead, so that an unknown kind finds nothing rather than a
// view.
int TemplateIdentifierMaps::slotOf(int kind, bool forAdding)
{
    switch (kind) {
    case tokCatalog: return 0;
    case tokField: return 1;
    case tokMenu: return 2;
    case tokView: return 3;
    default: return forAdding ? 3 : -1;
    }
}

void TemplateIdentifierMaps::Add(int kind, const QString &oldIdentifier, int newID)
{
    const double old = TemplateValueText::readNumber(oldIdentifier);
    map(kind).Add(newID, old, -1);
    QHash<double, double> &entries = m_firstByOld[slotOf(kind, true)];
    const double key = old == 0 ? 0.0 : old;   // one key for 0 and -0
    // The first entry wins: after "12" is added with 340 and then with 355, lookups of 12 still
    // give 340.
    if (!entries.contains(key))
        entries.insert(key, newID);
}

int TemplateIdentifierMaps::mappedField(const QString &oldIdentifier) const
{
    const double old = TemplateValueText::readNumber(oldIdentifier);
    const double found = m_firstByOld[slotOf(tokField, false)].value(old == 0 ? 0.0 : old, 0);
    // A missing key yields 0, which fails the test like any identifier that is not positive. The
    // upper bound keeps the conversion to int within range.
    return found > 0 && found < 2147483647.0 ? int(found) : 0;
}

int TemplateIdentifierMaps::GetImportedObject(const QDomElement &element, const QString &attributeName, int kind) const
{
    TraceProcedure(procGetImportedObject);
    const int old = TemplateValueText::wholeNumber(xmlService::ReadTemplateAttribute(element, attributeName));
    const int slot = slotOf(kind, false);
    // 0 stands for "no reference", so it is never looked up, even if an entry was added under it.
    if (old == 0 || slot < 0)
        return 0;
    const double found = m_firstByOld[slot].value(double(old), 0);
    if (!(found > 0 && found < 2147483647.0))
        return 0;
    // An entry only shows that the object was once created or matched. The model is asked again
    // because the object may have gone since, and then the answer is 0.
    const int id = int(found);
    bool loaded = false;
    switch (kind) {
    case tokCatalog: loaded = allTablesByID().contains(key(id)); break;
    case tokField: loaded = currentDatabase().CheckColumnExistsByID(id); break;
    case tokMenu: loaded = allMenusByID().contains(key(id)); break;
    case tokView: loaded = allViewsByID().contains(key(id)); break;
    default: break;
    }
    return loaded ? id : 0;
}

dbTable *TemplateIdentifierMaps::importedCatalog(const QDomElement &element, const QString &attributeName) const
{
    const int id = GetImportedObject(element, attributeName, tokCatalog);
    return id > 0 ? allTablesByID().value(key(id)) : nullptr;
}

dbColumn *TemplateIdentifierMaps::importedField(const QDomElement &element, const QString &attributeName) const
{
    const int id = GetImportedObject(element, attributeName, tokField);
    // The check before asks the current database and the object comes from the column cache, so
    // callers must test for nullptr even after an entry was found.
    return id > 0 ? allColumnsByID().value(key(id)) : nullptr;
}

dbMenu *TemplateIdentifierMaps::importedMenu(const QDomElement &element, const QString &attributeName) const
{
    const int id = GetImportedObject(element, attributeName, tokMenu);
    return id > 0 ? allMenusByID().value(key(id)) : nullptr;
}

dbView *TemplateIdentifierMaps::importedView(const QDomElement &element, const QString &attributeName) const
{
    const int id = GetImportedObject(element, attributeName, tokView);
    return id > 0 ? allViewsByID().value(key(id)) : nullptr;
}

bool TemplateIdentifierMaps::MapExistingField(const QDomElement &element, int dataType)
{
    TraceProcedure(procMapExistingField);
    if (dataType == 40) {
        const dbTable *first = importedCatalog(element, QStringLiteral("xTable1"));
        const dbTable *second = importedCatalog(element, QStringLiteral("xTable2"));
        bool ok = false;
        // Read before the catalogs are tested, so an unreadable kind is traced even when a catalog
        // is missing too.
        const int kind = TemplateValueText::strictWholeNumber(attributeOf(element, "xType"), &ok);
        if (!ok) {
            TraceProcedure(-procMapExistingField, 13, __LINE__, QStringLiteral("The relationship kind is not a number"));
            return false;
        }
        if (!first || !second)
            return false;
        for (const dbColumn *field : first->dbColsByID) {
            // The partner catalog is compared by address, which works because both pointers come
            // from the currently loaded model.
            if (!field || field->xRefType != kind || field->dataType != 40 || field->xRefTable != second)
                continue;
            if (!field->xRefCounterColumn)
                continue;   // a pair whose partner did not load cannot stand for a template pair
            // Both halves are entered together. With xId1 "7", xId2 "8", a found field 51 and its
            // partner 64, the map leads 7 to 51 and 8 to 64.
            Add(tokField, attributeOf(element, "xId1"), field->ID);
            Add(tokField, attributeOf(element, "xId2"), field->xRefCounterColumn->ID);
            return true;
        }
        return false;
    }
    // Without a mapped and loaded parent catalog there is nothing to search, and no entry is made.
    const dbTable *catalog = importedCatalog(element, QStringLiteral("parentCatalog"));
    if (!catalog)
        return false;
    const QString localName = attributeOf(element, "cLocName");
    const QString dbName = attributeOf(element, "cDbName");
    for (const dbColumn *field : catalog->dbColsByID) {
        // One matching name is enough. A field that matches by name but fails the type test below
        // does not end the search; a later field may still fit.
        if (!field || !(TextEquals(field->colLocalName, localName) || TextEquals(field->colDBname, dbName)))
            continue;
        if (field->dataType != dataType || (field->columnType != 0 && field->columnType != 2))
            continue;
        Add(tokField, attributeOf(element, "id"), field->ID);
        return true;
    }
    return false;
}
