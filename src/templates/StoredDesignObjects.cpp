/*
 * Answers whether a design object is already stored by comparing keys in memory. keyOf makes the
 * key of an object, catalog makes the keys of the stored rows, and both must round and fold alike,
 * or equal objects would count as different. The lists stay in m_byCatalog as long as this object
 * lives, so a change made elsewhere to a catalog already read is not seen.
 */
#include "templates/StoredDesignObjects.h"

#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbDesObject.h"

#include <cmath>
#include <memory>

namespace {

// Code of KS_sysDesignObjects in SystemSchema.cpp.
constexpr int codeDesignObjects = 16;
constexpr int opEqual = 1;

// Positions and sizes are compared as whole numbers, as their columns are integers. In the default
// rounding mode halves go to the even neighbour: 120.5 gives 120 and 121.5 gives 122.
qint64 storedWhole(double value)
{
    return qint64(std::nearbyint(value));
}

} // namespace

StoredDesignObjects::Key StoredDesignObjects::keyOf(const dbDesObject &object)
{
    Key key;
    key.type = object.desObjectType;
    key.objectID = object.dataObjectID;
    key.location = object.displayLocation;
    key.tabOrder = object.formTabOrder;
    key.x = storedWhole(object.posX);
    key.y = storedWhole(object.posY);
    key.width = storedWhole(object.totWidth);
    key.height = storedWhole(object.totHeight);
    key.formula = LowerCaseTR(object.mathFormula);
    key.label = LowerCaseTR(object.labelText);
    return key;
}

// A missing table or a failed select leaves nothing in the map, so the next call tries again,
// while a catalog without objects is remembered as an empty list. The pointer leads into the hash
// and is meant for use at once, before another catalog is inserted.
QList<StoredDesignObjects::Key> *StoredDesignObjects::catalog(int catalogID)
{
    auto known = m_byCatalog.find(catalogID);
    if (known != m_byCatalog.end())
        return &known.value();
    dbTable *table = systemTableByCode(codeDesignObjects);
    if (!table)
        return nullptr;
    sqlQuery select;
    for (const char *column : {"desObjectType", "desObjectID", "displayLocation", "formTabOrder", "itemPosX", "itemPosY",
                               "totWidth", "totHeight", "mathFormula", "labelText"})
        select.selFillColumnListByName(QString::fromLatin1(column), table);
    select.setWhereConditionByName(table, QStringLiteral("desTableID"), opEqual, catalogID, 1);
    if (select.sqlSelect(table) != statusDone)
        return nullptr;
    QList<Key> keys;
    const std::unique_ptr<dbDataSet> rows = select.getFullDataSet(0, -1);
    for (; rows && !rows->eofStatus; rows->moveNext()) {
        const auto whole = [&rows](const char *column) {
            return storedWhole(rows->columnValueByName(QString::fromLatin1(column)).toDouble());
        };
        Key key;
        key.type = int(whole("desObjectType"));
        key.objectID = int(whole("desObjectID"));
        key.location = int(whole("displayLocation"));
        key.tabOrder = int(whole("formTabOrder"));
        key.x = whole("itemPosX");
        key.y = whole("itemPosY");
        key.width = whole("totWidth");
        key.height = whole("totHeight");
        key.formula = LowerCaseTR(rows->columnValueByName(QStringLiteral("mathFormula")));
        key.label = LowerCaseTR(rows->columnValueByName(QStringLiteral("labelText")));
        keys.append(key);
    }
    return &m_byCatalog.insert(catalogID, keys).value();
}

int StoredDesignObjects::holds(const dbDesObject &object)
{
    const QList<Key> *stored = catalog(object.parentTableID);
    if (!stored)
        return -1;
    return stored->contains(keyOf(object)) ? 1 : 0;
}

// Reads the catalog first if it is not known yet. A key listed twice does not disturb contains();
// after a failed read nothing is noted.
void StoredDesignObjects::add(const dbDesObject &object)
{
    if (QList<Key> *stored = catalog(object.parentTableID))
        stored->append(keyOf(object));
}
