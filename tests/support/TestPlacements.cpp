/*
 * Owns the placements it makes while the shared cache and the fields hold plain pointers to them,
 * so the destructor takes them out of the cache before they are freed.
 */
#include "TestPlacements.h"

#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"

TestPlacements::~TestPlacements()
{
    for (const auto &placement : m_placements) {
        const QString key = QString::number(placement->ID);
        // An entry that another object has since put under the same key is left alone.
        if (allDesObjectsByID().value(key) == placement.get())
            allDesObjectsByID().RemoveByKey(key);
    }
}

dbDesObject *TestPlacements::bind(dbColumn *field, const QString &formula)
{
    // Field 12 gets placement 100012; a second bind finds that identifier and changes the formula
    // of the same object.
    const int id = 100000 + field->ID;
    for (const auto &placement : m_placements) {
        if (placement->ID == id) {
            placement->mathFormula = formula;
            field->setDesignObject(placement.get());
            return placement.get();
        }
    }
    auto placement = std::make_unique<dbDesObject>();
    placement->ID = id;
    placement->desObjectType = dotFieldPlacement;
    placement->displayLocation = dlRecordForm;
    placement->dataObjectID = field->ID;
    placement->parentTableID = field->tableID;
    placement->mathFormula = formula;
    allDesObjectsByID().RemoveByKey(QString::number(id));
    allDesObjectsByID().Add(placement.get(), QString::number(id));
    field->setDesignObject(placement.get());
    m_placements.push_back(std::move(placement));
    // The object sits on the heap, so this pointer stays valid when the vector grows.
    return m_placements.back().get();
}
