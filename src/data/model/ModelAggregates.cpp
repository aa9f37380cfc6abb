#include "data/model/ModelAggregates.h"

#include "common/Trace.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dataStore.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "script/ScriptRecordList.h"
#include "script/scriptMath.h"

#include <exception>

namespace {

enum {
    procSubRecordCount = 2175,
    procSubRecordFieldSum = 2176,
    procRecordCount = 2178,
    procFieldSum = 2179,
    procBuildViewQuery = 2181,
};

// The evaluation's catalog; an empty one (no fields, no views) when it is not loaded.
dbTable *evaluationCatalog(const ScriptAggregateContext &context)
{
    return GetTableByID(context.catalogID, true);
}

void record(const ScriptAggregateContext &context, const QString &message)
{
    if (context.recordError)
        context.recordError(message);
}

// Restricts the statement to the records related to parentRecordID through the field: the
// partner field equal to it (one to many), the link table (many to many); other kinds restrict
// nothing. False when the field's partner is missing.
bool addLinkCondition(sqlQuery &q, dbColumn *link, int parentRecordID)
{
    if (link->xRefType == 3) {
        if (!link->xRefCounterColumn)
            return false;
        q.setWhereCondition(link->xRefCounterColumn, 1, parentRecordID, 1);
    } else if (link->xRefType == 5) {
        q.setNtoNfilter(link, parentRecordID);
    }
    return true;
}

// Restricts the statement to the records the user may read; a catalog of which he may read no
// record counts nothing.
void readableRecordsOnly(sqlQuery &q, dbTable *catalog)
{
    if (catalog && !FieldReadRule::restrictToReadableRecords(q, catalog) && catalog->IDColumn)
        q.setWhereCondition(catalog->IDColumn, 1, 0, 1);
}

// The sum of the field under the statement over the records in which the user may read it;
// nothing when he may read it in none. A sum the database cannot take records its message and
// gives 0.
std::optional<double> takeSum(const ScriptAggregateContext &context, sqlQuery &q, dbColumn *field,
                              const QString &arguments)
{
    if (!FieldReadRule::restrictToRowsReading(q, field))
        return std::nullopt;
    bool sumFailed = false;
    const double sum = q.sqlGetSumValue(field, nullptr, &sumFailed);
    if (!sumFailed)
        return sum;
    record(context, QStringLiteral("Evaluation error on ") + QStringLiteral("FieldSUM[") + arguments
                        + QStringLiteral("] Check field data type"));
    return 0;
}

// What a related-record function reaches from the current record: a field of the evaluation's
// catalog of that name, else a data menu of the catalog of that name.
struct RelatedObject {
    dbColumn *field = nullptr;    // the field named
    dbMenu *menu = nullptr;       // else the data menu named
    dbTable *related = nullptr;   // the related catalog: the field's partner catalog, the menu's
                                  // relationship's or else the menu's source catalog
    dbColumn *link = nullptr;     // the field, or the menu's relationship field (none without one)
    // False when the name is neither, or names no related catalog. A menu whose relationship
    // field is not loaded is invalid too: without its link it would count every record.
    bool valid() const
    {
        if (field)
            return related != nullptr;
        return menu && related && (menu->xColumnID <= 0 || link);
    }
};

RelatedObject findRelatedObject(const dbTable &catalog, const QString &sXObjectName)
{
    RelatedObject object;
    object.field = catalog.GetColumnObjectFromLocalName(sXObjectName);
    if (object.field) {
        object.related = object.field->xRefTable;
        object.link = object.field;
        return object;
    }
    object.menu = catalog.GetMenuObjectFromMenuName(sXObjectName);
    if (!object.menu)
        return object;
    if (object.menu->xColumnID > 0)
        object.link = GetColumnByID(object.menu->xColumnID, false);
    object.related = object.link && object.link->xRefTable ? object.link->xRefTable : object.menu->SourceTable();
    return object;
}

// The view of that name for a related-record function: the data menu's own first, then the
// catalog's; nullptr for an empty name or one that matches none.
dbView *relatedView(const RelatedObject &object, const dbTable *catalog, const QString &sViewName)
{
    if (sViewName.isEmpty())
        return nullptr;
    dbView *view = object.menu ? object.menu->GetViewObjectFromViewName(sViewName) : nullptr;
    if (!view && catalog)
        view = catalog->GetViewObjectFromViewName(sViewName);
    return view;
}

// The statement of the related-record functions: the view of that name (a name that matches
// none is ignored) and the link to the current record; without a link field (a data menu
// without relationship) the view's filter items that end on a relationship compare with the
// current record. False, reported under procNo, when the link cannot be made.
bool prepareRelatedQuery(sqlQuery &q, const ScriptAggregateContext &context, const RelatedObject &object,
                         const dbTable *viewCatalog, const QString &sViewName, int procNo)
{
    q.bShowHourGlassOnQuery = false;
    q.bFilterOnReadableValues = true;
    readableRecordsOnly(q, object.related);
    if (dbView *view = relatedView(object, viewCatalog, sViewName))
        q.filterList = &view->vwFiltersByID;
    if (!object.link) {
        q.xFilterObjectRowID = context.recordID;
        return true;
    }
    if (addLinkCondition(q, object.link, context.recordID))
        return true;
    TraceProcedure(-procNo, 91, __LINE__, QStringLiteral("Relationship field %1 has no partner field").arg(object.link->ID));
    return false;
}

} // namespace

std::unique_ptr<sqlQuery> ModelAggregates::BuildViewQuery(const ScriptAggregateContext &context, dbTable *catalog,
                                                          const QString &sViewName, int &state)
{
    TraceProcedure(procBuildViewQuery);
    state = vqFailed;
    try {
        auto q = std::make_unique<sqlQuery>();
        q->bShowHourGlassOnQuery = false;
        q->bFilterOnReadableValues = true;
        readableRecordsOnly(*q, catalog);
        if (!sViewName.isEmpty()) {
            dbView *view = catalog ? catalog->GetViewObjectFromViewName(sViewName) : nullptr;
            if (!view) {
                state = vqUnknownView;
                return nullptr;
            }
            q->filterList = &view->vwFiltersByID;
        }
        // The list's view, search and link: an evaluation without a record list has none.
        ScriptRecordList *list = context.recordList;
        if (!list)
            return nullptr;
        if (sViewName.isEmpty()) {
            if (dbView *selected = list->selectedView())
                q->filterList = &selected->vwFiltersByID;
            if (list->searchFilterIsActive()) {
                QString ignored;
                for (const auto &condition : list->GetSearchQueryData(ignored)) {
                    if (condition)
                        q->setReadableWhereCondition(condition->condColumn, condition->condCompType,
                                                     condition->condCompValue, 2);
                }
            }
        }
        if (list->targetMenu()) {
            if (dbColumn *link = list->targetColumn()) {
                if (!addLinkCondition(*q, link, list->xFilterRecordID()))
                    return nullptr;
            }
            q->xFilterObjectRowID = list->xFilterRecordID();
        }
        state = vqBuilt;
        return q;
    } catch (const std::exception &ex) {
        TraceProcedure(-procBuildViewQuery, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        state = vqFailed;
        return nullptr;
    }
}

std::unique_ptr<sqlQuery> ModelAggregates::viewQueryOrRecord(const ScriptAggregateContext &context, dbTable *catalog,
                                                             const QString &sViewName, const QString &failedMessage)
{
    int state = vqFailed;
    std::unique_ptr<sqlQuery> q = BuildViewQuery(context, catalog, sViewName, state);
    if (state == vqUnknownView)
        record(context, QStringLiteral("View[") + sViewName + QStringLiteral("] unknown"));
    else if (state != vqBuilt || !q)
        record(context, failedMessage);
    return state == vqBuilt ? std::move(q) : nullptr;
}

qint32 ModelAggregates::recordCount(const ScriptAggregateContext &context, const QString &sViewName)
{
    dbTable *catalog = evaluationCatalog(context);
    const std::unique_ptr<sqlQuery> q = viewQueryOrRecord(
        context, catalog, sViewName,
        QStringLiteral("Evaluation Error on ") + QStringLiteral("RecordCount[") + sViewName + QLatin1Char(']'));
    // A failing count gives 0; the query builder has reported it.
    return q ? q->sqlGetRowCount(catalog) : 0;
}

std::optional<double> ModelAggregates::FieldSum(const ScriptAggregateContext &context, const QString &sFieldName,
                                                const QString &sViewName)
{
    const QString arguments = scriptMath::JoinArgumentText({sFieldName, sViewName});
    const QString failed = QStringLiteral("Evaluation error on ") + QStringLiteral("FieldSum[") + arguments + QLatin1Char(']');
    try {
        dbTable *catalog = evaluationCatalog(context);
        dbColumn *field = catalog->GetColumnObjectFromLocalName(sFieldName);
        if (!field || field->displayType != 2) {
            record(context, QStringLiteral("Field[") + sFieldName + QStringLiteral("] unknown"));
            return 0;
        }
        const std::unique_ptr<sqlQuery> q = viewQueryOrRecord(context, catalog, sViewName, failed);
        return q ? takeSum(context, *q, field, arguments) : std::optional<double>(0);
    } catch (const std::exception &ex) {
        TraceProcedure(-procFieldSum, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        record(context, failed);
        return 0;
    }
}

qint32 ModelAggregates::subRecordCount(const ScriptAggregateContext &context, const QString &sXObjectName,
                                       const QString &sViewName)
{
    const QString failed = QStringLiteral("Evaluation Error on ") + QStringLiteral("RecordCount[") + sViewName + QLatin1Char(']');
    try {
        dbTable *catalog = evaluationCatalog(context);
        const RelatedObject object = findRelatedObject(*catalog, sXObjectName);
        if (!object.valid()) {
            record(context, QLatin1Char('[') + sXObjectName + QStringLiteral("] unknown or invalid"));
            return 0;
        }
        sqlQuery q;
        if (!prepareRelatedQuery(q, context, object, object.related, sViewName, procSubRecordCount)) {
            record(context, failed);
            return 0;
        }
        return q.sqlGetRowCount(object.related);
    } catch (const std::exception &ex) {
        TraceProcedure(-procSubRecordCount, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        record(context, failed);
        return 0;
    }
}

std::optional<double> ModelAggregates::subRecordFieldSum(const ScriptAggregateContext &context,
                                                         const QString &sXObjectName, const QString &sSubRecFieldName,
                                                         const QString &sViewName)
{
    const QString arguments = scriptMath::JoinArgumentText({sXObjectName, sSubRecFieldName, sViewName});
    const QString failed = QStringLiteral("Evaluation eror on ") + QStringLiteral("FieldSum[") + arguments + QLatin1Char(']');
    try {
        dbTable *catalog = evaluationCatalog(context);
        const RelatedObject object = findRelatedObject(*catalog, sXObjectName);
        // The summed field: of the field's related catalog, or of the menu's source catalog.
        const dbTable *sourceCatalog = nullptr;
        if (object.valid())
            sourceCatalog = object.field ? object.related : object.menu->SourceTable();
        dbColumn *subField = nullptr;
        if (sourceCatalog) {
            subField = sourceCatalog->GetColumnObjectFromLocalName(sSubRecFieldName);
            if (!subField) {
                record(context, QStringLiteral("Sub record field[") + sSubRecFieldName
                                    + QStringLiteral("] unknown or invalid"));
                return 0;
            }
        }
        if (!subField || subField->displayType != 2) {
            record(context, QStringLiteral("Field[") + sXObjectName + QStringLiteral("] unknown or invalid"));
            return 0;
        }
        sqlQuery q;
        if (!prepareRelatedQuery(q, context, object, subField->parentTable, sViewName, procSubRecordFieldSum)) {
            record(context, failed);
            return 0;
        }
        return takeSum(context, q, subField, arguments);
    } catch (const std::exception &ex) {
        TraceProcedure(-procSubRecordFieldSum, 7, __LINE__, QString::fromLocal8Bit(ex.what()));
        record(context, failed);
        return 0;
    }
}
