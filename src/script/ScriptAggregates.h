#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ScriptRecordList;

// The evaluation an aggregate function runs for.
struct ScriptAggregateContext {
    int catalogID = 0;                       // the evaluation's catalog
    int recordID = 0;                        // the current record (the parent of related records)
    ScriptRecordList *recordList = nullptr;  // the record list of a statistics box, or nullptr
    std::function<void(const QString &message)> recordError;  // records a failure message
};

// Counts and sums of records for the aggregate functions of the "Math" object. They run
// statements of the query builder, which lies above the expression engine, and reach the
// model by identifier; the data floor's implementation is installed at start-up
// (app/StartupHooks), as the tests do. Each function records its own failure through the
// context and gives 0; none throws. A sum of a field the user may read in no counted record
// is empty (no value).
class ScriptAggregates
{
public:
    virtual ~ScriptAggregates() = default;
    // Records related to the current record through a relationship field or a data menu.
    virtual qint32 subRecordCount(const ScriptAggregateContext &context, const QString &sXObjectName,
                                  const QString &sViewName) = 0;
    virtual std::optional<double> subRecordFieldSum(const ScriptAggregateContext &context,
                                                    const QString &sXObjectName, const QString &sSubRecFieldName,
                                                    const QString &sViewName) = 0;
    // Records of the evaluation's catalog under a named view, or under the record list's own
    // view and search.
    virtual qint32 recordCount(const ScriptAggregateContext &context, const QString &sViewName) = 0;
    virtual std::optional<double> FieldSum(const ScriptAggregateContext &context, const QString &sFieldName,
                                           const QString &sViewName) = 0;
};

// Installs the implementation (nullptr removes it); the aggregates then record their failure.
void setScriptAggregates(std::shared_ptr<ScriptAggregates> aggregates);
ScriptAggregates *scriptAggregates();
