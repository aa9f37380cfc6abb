// dbDatabase: the load of the design objects.

#include "data/model/dbDatabase.h"

#include "common/AppRunning.h"
#include "common/MousePointer.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"

namespace {

constexpr int procReloadDesignObjects = 7114;
constexpr int maxSkippedRowsListed = 20;
constexpr int compNotEqual = 6;

// Fills a design object from the current row of the cursor; its identifier, kind, catalog and
// field are already read.
void readDesignObject(dbDataSet &rows, dbDesObject &object)
{
    const auto text = [&rows](const QString &column) { return rows.columnValueByName(column); };
    const auto whole = [&text](const QString &column) { return LeadingWholeNumber(text(column)); };
    const auto number = [&text](const QString &column) { return float(LeadingNumber(text(column))); };
    object.displayLocation = whole(QStringLiteral("displayLocation"));
    object.isVisible = ParseBoolean(text(QStringLiteral("isVisible")));
    object.formTabName = text(QStringLiteral("formTabName"));
    object.formTabOrder = whole(QStringLiteral("formTabOrder"));
    object.posX = number(QStringLiteral("itemPosX"));
    object.posY = number(QStringLiteral("itemPosY"));
    object.totWidth = number(QStringLiteral("totWidth"));
    object.totHeight = number(QStringLiteral("totHeight"));
    object.controlWidth = whole(QStringLiteral("controlWidth"));
    object.borderWidth = whole(QStringLiteral("borderWidth"));
    object.defaultColWidth = whole(QStringLiteral("defaultColWidth"));
    object.foreColor = whole(QStringLiteral("foreColor"));
    object.backColor = whole(QStringLiteral("backColor"));
    object.mathFormula = text(QStringLiteral("mathFormula"));
    object.labelText = text(QStringLiteral("labelText"));
    object.DecodeDisplayFormat(text(QStringLiteral("displayFormat")));
    object.DecodeTextStyle(text(QStringLiteral("textStyle")));
    // Last: the date default of a placement reads its field.
    object.DecodeOptionSet(text(QStringLiteral("desOptionSet")));
}

} // namespace

void dbDatabase::ReloadDesignObjects()
{
    TraceProcedure(procReloadDesignObjects);
    if (!bAppRunning())
        return;
    PushPopMousePointer(11);

    // Objects of an earlier load stay alive for whoever still holds them; the collections start empty.
    for (const auto &object : m_designObjects)
        m_retired.push_back(object);
    m_designObjects.clear();
    allDesObjectsByID().Clear();
    for (dbTable *catalog : allTablesByID())
        catalog->dbDesignItemsByID.Clear();

    QStringList skipped;
    dbTable *table = systemTableByCode(16);
    if (!table) {
        TraceProcedure(-procReloadDesignObjects, 91, __LINE__, QStringLiteral("The design object table is not loaded"));
    } else {
        sqlQuery q;
        q.AddAllSelectableColumns(table);
        // Report items come with their template.
        q.setWhereConditionByName(table, QStringLiteral("displayLocation"), compNotEqual, dlReportSection, 1);
        if (q.sqlSelect(table) == 1) {
            const std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
            allDesObjectsByID().reserve(rows->recordCount);
            m_designObjects.reserve(rows->recordCount);
            for (; !rows->eofStatus; rows->moveNext()) {
                const int id = rows->currentRowID();
                const int catalogID = LeadingWholeNumber(rows->columnValueByName(QStringLiteral("desTableID")));
                const int type = LeadingWholeNumber(rows->columnValueByName(QStringLiteral("desObjectType")));
                const int fieldID = LeadingWholeNumber(rows->columnValueByName(QStringLiteral("desObjectID")));
                dbTable *catalog = catalogID > 0 ? allTablesByID().value(QString::number(catalogID)) : nullptr;
                dbColumn *field = type == dotFieldPlacement ? allColumnsByID().value(QString::number(fieldID)) : nullptr;
                if (catalogID > 0 && !catalog) {
                    skipped << QStringLiteral("Design object %1: its catalog %2 is not loaded.").arg(id).arg(catalogID);
                    continue;
                }
                if (type == dotFieldPlacement && !field) {
                    skipped << QStringLiteral("Design object %1: its field %2 is not loaded.").arg(id).arg(fieldID);
                    continue;
                }
                const QString key = QString::number(id);
                if (allDesObjectsByID().contains(key)) {
                    skipped << QStringLiteral("Design object %1: the identifier is listed twice.").arg(id);
                    continue;
                }
                auto object = std::make_shared<dbDesObject>();
                object->ID = id;
                object->desObjectType = type;
                object->parentTableID = catalogID;
                object->dataObjectID = fieldID;
                readDesignObject(*rows, *object);
                allDesObjectsByID().Add(object.get(), key);
                if (catalog)
                    catalog->dbDesignItemsByID.Add(object.get(), key);
                if (field)
                    field->setDesignObject(object.get());
                m_designObjects.push_back(std::move(object));
            }
        }
    }

    if (!skipped.isEmpty()) {
        QStringList lines = skipped.mid(0, maxSkippedRowsListed);
        if (skipped.size() > maxSkippedRowsListed)
            lines << QStringLiteral("... and %1 more.").arg(skipped.size() - maxSkippedRowsListed);
        TraceProcedure(-procReloadDesignObjects, 5, __LINE__,
                       QStringLiteral("Design objects left out:\n") + lines.join(QLatin1Char('\n')));
    }
    for (dbTable *catalog : allTablesByID())
        catalog->RefreshFormItemZorder(nullptr, 0);
    PushPopMousePointer(-1);
}
