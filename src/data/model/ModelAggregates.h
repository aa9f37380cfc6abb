#pragma once

#include "script/ScriptAggregates.h"

#include <memory>

class dbTable;
class sqlQuery;

// The aggregate functions of expressions over the model: each builds one statement of the query
// builder, without the hourglass, and counts or sums the records of the evaluation's catalog
// (looked up by identifier) or the records related to the current record through a relationship
// field or, failing a field of that name, a data menu of the catalog. Failures are
// recorded with the messages expressions have always shown, letter case and spelling included.
// They count and sum only what the current user may read (FieldReadRule): the records a list
// of the catalog would show him, a view's filter and the list's search deciding only by values
// he may read; a field is summed over the records in which he may read it, and a field he may
// read in none of them sums to nothing.
class ModelAggregates : public ScriptAggregates
{
public:
    qint32 subRecordCount(const ScriptAggregateContext &context, const QString &sXObjectName,
                          const QString &sViewName) override;
    std::optional<double> subRecordFieldSum(const ScriptAggregateContext &context, const QString &sXObjectName,
                                            const QString &sSubRecFieldName, const QString &sViewName) override;
    qint32 recordCount(const ScriptAggregateContext &context, const QString &sViewName) override;
    std::optional<double> FieldSum(const ScriptAggregateContext &context, const QString &sFieldName,
                                   const QString &sViewName) override;

private:
    // States of BuildViewQuery.
    enum ViewQueryState { vqBuilt = 0, vqUnknownView = 2, vqFailed = 3 };
    // The statement of the catalog functions: the named view's filter, or with no name the
    // record list's selected view and its search conditions (joined by OR); and, whatever the
    // name, the link of a data-menu list to its parent record and the records the user may read.
    // No statement when the view is unknown (state 2) or no record list is bound or anything
    // fails (state 3).
    std::unique_ptr<sqlQuery> BuildViewQuery(const ScriptAggregateContext &context, dbTable *catalog,
                                             const QString &sViewName, int &state);
    // BuildViewQuery, recording "View[...] unknown" for state 2 and failedMessage for state 3.
    std::unique_ptr<sqlQuery> viewQueryOrRecord(const ScriptAggregateContext &context, dbTable *catalog,
                                                const QString &sViewName, const QString &failedMessage);
};
