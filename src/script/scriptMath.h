#pragma once

#include "script/ScriptEngine.h"
#include "script/ScriptHost.h"
#include "script/ScriptValue.h"

#include <QHash>
#include <QPair>
#include <QStringList>

#include <array>
#include <memory>

struct ScriptAggregateContext;
class ScriptCatalog;
class ScriptDataSet;
class ScriptField;
class ScriptRecordList;
class ScriptRecordWindow;

// The evaluation context of one computed-field or statistics-box expression: the object an
// expression reaches as "Math". It is bound to a record (record window, display and stored
// data sets) or to a record list, and its functions read that record's fields. A failing
// function records its message (the last one wins) and returns a neutral value; it never
// makes the expression fail. Bound objects are not owned and must outlive the binding.
class scriptMath : public ScriptHost
{
public:
    // Deepest nesting of computed fields that refer to computed fields.
    static constexpr int kMaxStackDepth = 10;

    scriptMath();
    ~scriptMath() override;

    bool bErrorFlag = false;
    QString sErrorDesc;
    qint16 iStackDepth = 0;
    ScriptRecordWindow *parentDW = nullptr;
    ScriptRecordList *parentDT = nullptr;

    // Clears the error state and sets the depth to iPrevStackDepth + 1.
    void Init(qint16 iPrevStackDepth = 0);
    // Binds the context; what a call does not bind keeps its earlier binding. Without a window
    // or list the catalog is that of myColumn.
    void SetDataSourceInfo(ScriptDataSet *dwDispDataSet, ScriptDataSet *dwOrigDataSet, ScriptField *myColumn);
    void SetDataSourceInfo(ScriptDataSet *dwDispDataSet, ScriptDataSet *dwOrigDataSet,
                           ScriptRecordWindow *dispObject, ScriptField *myColumn);
    void SetDataSourceInfo(ScriptDataSet *dwDispDataSet, ScriptDataSet *dwOrigDataSet,
                           ScriptRecordList *dispObject, ScriptField *myColumn);
    void CleanError();
    // Drops the bound window, list and data sets.
    void Kill();
    // Keeps each field found by name for the evaluations to come (and the nested ones they
    // start), for a run over a model that does not change meanwhile, as a recalculation of
    // many records; off again, every name is looked up in its catalog.
    void keepFieldLookups(bool keep);

    // Identifier of the bound record (the parent record of the related-record aggregates).
    int currentRecordID() const { return evalRecordID; }

    // The expression functions on the current record.
    ScriptValue sField(const QString &sFieldName);
    ScriptValue nField(const QString &sFieldName);
    ScriptValue dField(const QString &sFieldName, const QString &sDateFormat = QString());
    ScriptValue CharCount(const QString &sFieldName);
    ScriptValue WordCount(const QString &sFieldName, const QString &sWord = QString());
    ScriptValue MD5(const QString &sSource);
    ScriptValue Limit(const ScriptValue &vValue, const ScriptValue &vMinValue = ScriptValue::missing(),
                      const ScriptValue &vMaxValue = ScriptValue::missing());
    ScriptValue RoundUp(const ScriptValue &vValue, qint32 lDigits = 0);
    ScriptValue RoundDown(const ScriptValue &vValue, qint32 lDigits = 0);
    ScriptValue xIf(bool bExprResult, const ScriptValue &vExprResultForTrue, const ScriptValue &vExprResultForFalse);
    // Aggregates over related records and views, through the installed ScriptAggregates
    // (without one each records its failure and gives 0). The averages divide the sum by the
    // number of records and give 0, with their own message, once any error was recorded.
    ScriptValue subRecordCount(const QString &sXObjectName, const QString &sViewName = QString());
    ScriptValue subRecordFieldSum(const QString &sXObjectName, const QString &sSubRecFieldName,
                                  const QString &sViewName = QString());
    ScriptValue subRecordFieldAvg(const QString &sXObjectName, const QString &sSubRecFieldName,
                                  const QString &sViewName = QString());
    ScriptValue recordCount(const QString &sViewName = QString());
    ScriptValue FieldSum(const QString &sFieldName, const QString &sViewName = QString());
    ScriptValue FieldAvg(const QString &sFieldName, const QString &sViewName = QString());

    // ScriptHost: the vocabulary and the read-only variables bErrorFlag, sErrorDesc, iStackDepth.
    void attachEngine(ScriptEngine *engine) override;
    const ScriptFunctionInfo *hostFunction(const QString &name) const override;
    ScriptValue callHostFunction(const ScriptFunctionInfo &function, const QList<ScriptValue> &args) override;
    bool hostVariable(const QString &name, ScriptValue &value) const override;

    // The non-empty texts joined by "," (the arguments quoted in messages).
    static QString JoinArgumentText(const QStringList &arguments);

private:
    ScriptCatalog *GetParentTable() const;
    void SetEvaluationError(const QString &message);
    ScriptValue GetFieldValue(const QString &sColLocalName, int reqValueMode);
    ScriptValue EvaluateComputedColumn(ScriptField *column);
    ScriptAggregateContext aggregateContext();
    ScriptField *findField(const QString &name) const;
    ScriptValue valueFromWindow(ScriptField *column, int mode);
    ScriptValue valueFromDataSet(ScriptField *column, int mode);
    ScriptValue valueForNewRecord(ScriptField *column, int mode);
    void bindCatalog(ScriptCatalog *catalog);

    ScriptDataSet *dispDataSet = nullptr;
    ScriptDataSet *origDataSet = nullptr;
    int evalTableID = 0;
    int evalRecordID = 0;
    ScriptCatalog *m_evalTable = nullptr;
    ScriptEngine *m_engine = nullptr;
    // The fields found by catalog and name while lookups are kept (keepFieldLookups); the last
    // few are compared before the table is hashed into (the formulas of a run name the same
    // few fields for every record).
    struct FieldLookups {
        struct Recent {
            const ScriptCatalog *catalog = nullptr;
            QString name;
            ScriptField *field = nullptr;
        };
        static constexpr int kRecent = 4;
        QHash<QPair<const ScriptCatalog *, QString>, ScriptField *> found;
        std::array<Recent, kRecent> recent;
        int nextRecent = 0;
    };
    std::shared_ptr<FieldLookups> m_fieldLookups;
};
