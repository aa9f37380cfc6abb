/*
 * Supplies the functions and variables an expression may use, evaluated against one record. Init
 * and SetDataSourceInfo prepare the object; the engine then looks names up through hostFunction
 * and hostVariable and runs a function through callHostFunction. Field functions go through
 * GetFieldValue, which reads the record window, the display row or, for a computed field, a nested
 * engine with its own scriptMath. Record counts, sums and averages are passed to ScriptAggregates.
 * Failures are reported in bErrorFlag and sErrorDesc, which stay set until CleanError, while the
 * function still returns a value.
 */
#include "script/scriptMath.h"

#include "common/Clock.h"
#include "common/LocaleValues.h"
#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "script/ScriptAggregates.h"
#include "script/ScriptCatalog.h"
#include "script/ScriptConvert.h"
#include "script/ScriptDataSet.h"
#include "script/ScriptField.h"
#include "script/ScriptLocaleText.h"
#include "script/ScriptOperators.h"
#include "script/ScriptRecordList.h"
#include "script/ScriptRecordWindow.h"
#include "values/DateTimeText.h"
#include "values/numericData.h"

#include <QCryptographicHash>
#include <QHash>

#include <cmath>
#include <exception>

namespace {

// Numbers handed to TraceProcedure: the plain number on entry to a method, the negated one
// together with an error code when something went wrong.
enum Proc {
    procGetParentTable = 2159, procInit = 2161, procSetDataSourceInfo = 2162, procCleanError = 2163,
    procSetEvaluationError = 2164, procSField = 2165, procNField = 2166, procDField = 2167,
    procGetFieldValue = 2168, procCharCount = 2169, procWordCount = 2170, procMD5 = 2171,
    procLimit = 2172, procRoundUp = 2173, procRoundDown = 2174, procSubRecordCount = 2175,
    procSubRecordFieldSum = 2176, procSubRecordFieldAvg = 2177, procRecordCount = 2178,
    procFieldSum = 2179, procFieldAvg = 2180, procXIf = 2182, procEvaluateComputedColumn = 2183,
    procJoinArgumentText = 2184, procKill = 2185, procRelease = 2186
};

// Value modes of GetFieldValue.
enum { modeNumber = 0, modeText = 1, modeDate = 2 };

// Field data types the lookup distinguishes.
enum { typeInteger = 10, typeDecimal = 11, typeComputed = 16, typeDate = 20, typeDateTime = 22,
       typeLeadingNumber = 25, typeOptionList = 30 };

// Ties an entry of the vocabulary to its case in callHostFunction; a new function needs both, and
// a method to run.
enum FunctionId {
    fnSField = 1, fnNField, fnDField, fnCharCount, fnWordCount, fnMD5, fnLimit, fnRoundUp, fnRoundDown,
    fnSubRecordCount, fnSubRecordFieldSum, fnSubRecordFieldAvg, fnRecordCount, fnFieldSum, fnFieldAvg, fnXIf
};

// A parameter that must be given, so its default is the Missing value.
ScriptParam required(ScriptParamType type)
{
    return ScriptParam{type, false, ScriptValue::missing()};
}

// The default is an empty string, which dField and WordCount take as "no format" and "no word".
ScriptParam optionalText()
{
    return ScriptParam{ScriptParamType::String, true, ScriptValue::string(QString())};
}

// Kept field lookups of one run (keepFieldLookups), at most.
constexpr int kMaxKeptFieldLookups = 1024;

const QHash<QString, ScriptFunctionInfo> &vocabulary()
{
    using T = ScriptParamType;
    // Built once, on first use, and not changed afterwards. hostFunction hands out pointers into
    // this table, so it must stay that way.
    static const QHash<QString, ScriptFunctionInfo> table = [] {
        const QList<ScriptFunctionInfo> list = {
            {fnSField, QStringLiteral("sField"), {required(T::String)}},
            {fnNField, QStringLiteral("nField"), {required(T::String)}},
            {fnDField, QStringLiteral("dField"), {required(T::String), optionalText()}},
            {fnCharCount, QStringLiteral("CharCount"), {required(T::String)}},
            {fnWordCount, QStringLiteral("WordCount"), {required(T::String), optionalText()}},
            {fnMD5, QStringLiteral("MD5"), {required(T::String)}},
            {fnLimit, QStringLiteral("Limit"), {required(T::Variant), ScriptParam{T::Variant, true, ScriptValue::missing()},
                                                 ScriptParam{T::Variant, true, ScriptValue::missing()}}},
            {fnRoundUp, QStringLiteral("RoundUp"), {required(T::Variant), ScriptParam{T::Long, true, ScriptValue::longValue(0)}}},
            {fnRoundDown, QStringLiteral("RoundDown"), {required(T::Variant), ScriptParam{T::Long, true, ScriptValue::longValue(0)}}},
            {fnSubRecordCount, QStringLiteral("subRecordCount"), {required(T::String), optionalText()}},
            {fnSubRecordFieldSum, QStringLiteral("subRecordFieldSum"), {required(T::String), required(T::String), optionalText()}},
            {fnSubRecordFieldAvg, QStringLiteral("subRecordFieldAvg"), {required(T::String), required(T::String), optionalText()}},
            {fnRecordCount, QStringLiteral("recordCount"), {optionalText()}},
            {fnFieldSum, QStringLiteral("FieldSum"), {required(T::String), optionalText()}},
            {fnFieldAvg, QStringLiteral("FieldAvg"), {required(T::String), optionalText()}},
            {fnXIf, QStringLiteral("xIf"), {required(T::Boolean), required(T::Variant), required(T::Variant)}},
        };
        // By the lower-case name, and by the name as the vocabulary writes it (as most formulas
        // do), which needs no folding.
        QHash<QString, ScriptFunctionInfo> map;
        // Each function is entered twice, as "sfield" and "sField" for example, so the table holds
        // two copies of its description.
        for (const ScriptFunctionInfo &f : list) {
            map.insert(f.name.toLower(), f);
            map.insert(f.name, f);
        }
        return map;
    }();
    return table;
}

// A field's text read as a locale number, as the field values are read everywhere.
double localeNumber(const QString &text)
{
    double value = 0;
    // The plain reader is tried first; only a text it does not accept goes to the more general
    // GetSafeDoubleValue.
    if (numericData::ReadPlainDecimal(text, value))
        return value;
    return numericData().GetSafeDoubleValue(text);
}

// Stored date digits in the fixed form ("yyyy/mm/dd", with " hh:nn" for a date-time).
QString fixedDateText(const QString &stored, bool withTime)
{
    return DBDateTimeToText(stored.trimmed(), withTime ? QStringLiteral("yyyy/mm/dd hh:nn")
                                                       : QStringLiteral("yyyy/mm/dd"));
}

// A value's text as the messages show it.
QString messageText(const ScriptValue &value)
{
    if (value.isNull())
        return QStringLiteral("Null");
    QString text, error;
    if (value.type() == ScriptValue::Type::Double)
        return scriptNumberText(value.number());
    // A value that cannot be turned into text appears as nothing between the brackets of the
    // message, rather than causing a second error.
    return scriptToText(value, text, error) ? text : QString();
}

// A value's text as the record functions hand it on: numbers in plain locale digits.
QString variantText(const ScriptValue &value)
{
    if (value.type() == ScriptValue::Type::Double)
        return scriptNumberPlainText(value.number());
    QString text, error;
    // A failed conversion is not reported: the caller gets an empty text.
    return scriptToText(value, text, error) ? text : QString();
}

// True, with the number, when a number's text as the record functions hand it on
// (variantText) reads back through the locale number reader as the number itself, so that
// nField may skip the text: a whole Long; a Double of at most 15 significant digits (its
// shortest form), below 1E+15 and of at most 15 decimals, whose 15-digit text is that form;
// zero (read back as +0). Only under the point or the comma as the decimal symbol.
bool readsBackUnchanged(const ScriptValue &value, double &number)
{
    const QString &symbol = localeValues().localeDecimal;
    if (!symbol.isEmpty() && symbol != QLatin1String(".") && symbol != QLatin1String(","))
        return false;
    if (value.type() == ScriptValue::Type::Long) {
        number = value.longPart();
        return true;
    }
    if (value.type() != ScriptValue::Type::Double)
        return false;
    // A whole number below 1E+15 is its own shortest form (zero read back as +0).
    const double v = value.number();
    // Taking the literal 0.0 also turns a negative zero into +0, as the comparison treats both as
    // equal.
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
        number = v == 0.0 ? 0.0 : v;
        return true;
    }
    ScriptShortestDigits shortest;
    if (!scriptShortestDigits(value.number(), shortest)) {
        number = 0.0;   // zero, an infinity or NaN: the text "0"
        return true;
    }
    // The last test counts the decimals: 0.125 has 3 digits and exponent -1, thus 3 - 1 + 1 = 3
    // decimals, and passes. The sum of 0.1 and 0.2 needs 17 digits (0.30000000000000004), so it
    // fails and nField reads the number back from its text.
    if (shortest.count > 15 || shortest.exponent > 14 || shortest.count - 1 - shortest.exponent > 15)
        return false;
    number = value.number();
    return true;
}

// Non-overlapping occurrences, in any letter case.
int countOccurrences(const QString &text, const QString &word)
{
    // An empty word is found at every position and would not move the search forward, so the loop
    // below would not end.
    if (word.isEmpty())
        return 0;
    int count = 0;
    // The search goes on behind the whole match: "aa" occurs twice in "aaaa" and once in "aaa".
    for (int at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + word.size(), Qt::CaseInsensitive))
        ++count;
    return count;
}

// ASCII letters and digits and everything from code 128 up belong to a word, so accented letters
// do not split one. An apostrophe or underscore does: "don't" counts as two words.
bool isWordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u >= 128;
}

}  // namespace

scriptMath::scriptMath() = default;

scriptMath::~scriptMath()
{
    TraceProcedure(procRelease);
    // The engine may outlive this object: it must not call back into it.
    if (m_engine)
        m_engine->AddObject(nullptr);
}

// Starts a run without an error and one level deeper than the caller's. EvaluateComputedColumn
// passes its own depth, so the count grows by one with each computed field that refers to another.
void scriptMath::Init(qint16 iPrevStackDepth)
{
    TraceProcedure(procInit);
    CleanError();
    iStackDepth = qint16(iPrevStackDepth + 1);
}

void scriptMath::CleanError()
{
    TraceProcedure(procCleanError);
    bErrorFlag = false;
    sErrorDesc.clear();
}

// Lets go of the window, the list and both rows, which belong to others. The catalog, the record
// number and the engine stay as they were.
void scriptMath::Kill()
{
    TraceProcedure(procKill);
    parentDW = nullptr;
    parentDT = nullptr;
    dispDataSet = nullptr;
    origDataSet = nullptr;
}

// Sets the catalog and its number together, because GetParentTable decides by the number whether
// there is a catalog; no catalog gives 0.
void scriptMath::bindCatalog(ScriptCatalog *catalog)
{
    m_evalTable = catalog;
    evalTableID = catalog ? catalog->ID() : 0;
}

// For use without a window or list: the catalog comes from the field. EvaluateComputedColumn takes
// this way when there is no record window.
void scriptMath::SetDataSourceInfo(ScriptDataSet *dwDispDataSet, ScriptDataSet *dwOrigDataSet, ScriptField *myColumn)
{
    TraceProcedure(procSetDataSourceInfo);
    // Without a field there is no catalog to bind, so the call is traced and leaves the object as
    // it was, rows included.
    if (!myColumn) {
        TraceProcedure(-procSetDataSourceInfo, 91, 0,
                       QStringLiteral("Neither a record window, a record list nor a field to take the catalog from"));
        return;
    }
    bindCatalog(myColumn->parentTable());
    // The cast picks the window overload, since a bare nullptr would fit the list overload just as
    // well. A null window leaves the catalog bound above in place.
    SetDataSourceInfo(dwDispDataSet, dwOrigDataSet, static_cast<ScriptRecordWindow *>(nullptr), myColumn);
}

void scriptMath::SetDataSourceInfo(ScriptDataSet *dwDispDataSet, ScriptDataSet *dwOrigDataSet,
                                   ScriptRecordWindow *dispObject, ScriptField *myColumn)
{
    TraceProcedure(procSetDataSourceInfo);
    Q_UNUSED(myColumn);
    // The two other overloads come through here with a null window, so null must mean "keep what
    // is set" and not "clear it". The rows below, in contrast, are always replaced, also by null.
    if (dispObject) {
        parentDW = dispObject;
        bindCatalog(dispObject->targetTable());
        evalRecordID = dispObject->targetRowID();
    }
    dispDataSet = dwDispDataSet;
    origDataSet = dwOrigDataSet;
    // The stored-value row wins over the display row, and both over the window.
    if (dispDataSet)
        evalRecordID = dispDataSet->currentRowID();
    // With a display row on record 5 and a stored-value row on record 7 the evaluation is about
    // record 7. If neither row is given, the window's record number stands.
    if (origDataSet)
        evalRecordID = origDataSet->currentRowID();
}

void scriptMath::SetDataSourceInfo(ScriptDataSet *dwDispDataSet, ScriptDataSet *dwOrigDataSet,
                                   ScriptRecordList *dispObject, ScriptField *myColumn)
{
    // The list only supplies the catalog and the context of the aggregates; the record still comes
    // from the rows.
    if (dispObject) {
        parentDT = dispObject;
        bindCatalog(dispObject->targetTable());
    }
    SetDataSourceInfo(dwDispDataSet, dwOrigDataSet, static_cast<ScriptRecordWindow *>(nullptr), myColumn);
}

ScriptCatalog *scriptMath::GetParentTable() const
{
    TraceProcedure(procGetParentTable);
    // A catalog whose number is 0 or negative counts as none, and field names then cannot be
    // resolved.
    return evalTableID > 0 ? m_evalTable : nullptr;
}

// The latest message replaces an earlier one, so an outer function can put its own wording over
// that of an inner failure. The averages rely on this.
void scriptMath::SetEvaluationError(const QString &message)
{
    TraceProcedure(procSetEvaluationError);
    bErrorFlag = true;
    sErrorDesc = message;
}

// Switching on twice keeps what has been collected; switching off drops this object's share only.
// Nested evaluations hold the same shared lookups, so these live until the last holder lets go.
void scriptMath::keepFieldLookups(bool keep)
{
    if (!keep)
        m_fieldLookups.reset();
    else if (!m_fieldLookups)
        m_fieldLookups = std::make_shared<FieldLookups>();
}

// Finds a field by name in three steps: a short ring of recent answers, the hash, then the catalog
// itself. Without kept lookups each call asks the catalog. The names are compared exactly here, so
// the same field written in another letter case takes an entry of its own.
ScriptField *scriptMath::findField(const QString &name) const
{
    ScriptCatalog *catalog = GetParentTable();
    if (!catalog)
        return nullptr;
    if (!m_fieldLookups)
        return catalog->GetColumnObjectFromLocalName(name);
    FieldLookups &lookups = *m_fieldLookups;
    for (const FieldLookups::Recent &recent : lookups.recent) {
        if (recent.catalog == catalog && recent.name == name)
            return recent.field;
    }
    // The catalog is part of the key because nested evaluations share these lookups and the same
    // name may mean another field in another catalog.
    const auto key = qMakePair(static_cast<const ScriptCatalog *>(catalog), name);
    const auto known = lookups.found.constFind(key);
    ScriptField *field = nullptr;
    if (known != lookups.found.cend()) {
        // The kept answer may be nullptr: an unknown name is remembered too and does not go to the
        // catalog again.
        field = *known;
    } else {
        field = catalog->GetColumnObjectFromLocalName(name);
        // Names built from values may differ in every record: the kept lookups stay bounded.
        if (lookups.found.size() >= kMaxKeptFieldLookups)
            lookups.found.clear();
        lookups.found.insert(key, field);
    }
    // Overwrites the slot filled longest ago. A hit in the ring returns earlier and does not renew
    // its slot.
    lookups.recent[lookups.nextRecent] = {catalog, name, field};
    lookups.nextRecent = (lookups.nextRecent + 1) % FieldLookups::kRecent;
    return field;
}

// Reads one field in the requested mode and chooses the source. The subtype of the result depends
// on the field and the source, not on the mode alone, which is why sField, nField and dField
// convert it themselves. With neither a window nor a row the result is Empty and no error is set.
ScriptValue scriptMath::GetFieldValue(const QString &sColLocalName, int reqValueMode)
{
    TraceProcedure(procGetFieldValue);
    try {
        ScriptField *column = findField(sColLocalName);
        if (!column || column->displayType() != 2) {
            SetEvaluationError(QStringLiteral("Field[") + sColLocalName + QStringLiteral("] unknown"));
            return ScriptValue::empty();
        }
        // Comes before the sources, so a computed field goes through its own evaluation even when
        // the window could show it.
        if (column->dataType() == typeComputed)
            return EvaluateComputedColumn(column);
        if (parentDW)
            return valueFromWindow(column, reqValueMode);
        if (dispDataSet)
            return valueFromDataSet(column, reqValueMode);
        return ScriptValue::empty();
    } catch (...) {
        SetEvaluationError(QStringLiteral("Evaluation Error on fn: ") + QStringLiteral("Field[") + sColLocalName + QLatin1Char(']'));
        return ScriptValue::empty();
    }
}

// Takes the value from the editor in the window, so that input not yet saved counts. The stored
// form serves for numbers and fixed date texts, the display text for the rest.
ScriptValue scriptMath::valueFromWindow(ScriptField *column, int mode)
{
    QString dbValue, textValue;
    if (!parentDW->GetPanelItemValue(column, dbValue, textValue)) {
        // The window has no editor for the field. An existing record (task 6) still has its value
        // in the display row, while a new one has only the default.
        if (parentDW->currentTask() == 6)
            return dispDataSet ? valueFromDataSet(column, mode) : ScriptValue::empty();
        return valueForNewRecord(column, mode);
    }
    switch (column->dataType()) {
    case typeInteger:
    case typeDecimal:
        // Numeric fields give a Double in each mode; sField turns it into text afterwards.
        return ScriptValue::doubleValue(localeNumber(dbValue));
    case typeDate:
        return ScriptValue::string(mode == modeDate ? fixedDateText(dbValue, false) : textValue);
    case typeDateTime:
        return ScriptValue::string(mode == modeDate ? fixedDateText(dbValue, true) : textValue);
    case typeLeadingNumber:
        return mode == modeNumber ? ScriptValue::doubleValue(LeadingNumber(dbValue)) : ScriptValue::string(textValue);
    case typeOptionList:
        // An option has a name and a number: nField gets the number, the other modes get the name.
        return mode == modeNumber ? ScriptValue::doubleValue(column->GetOptionNumericValue(textValue))
                                  : ScriptValue::string(textValue);
    default:
        return ScriptValue::string(textValue);
    }
}

// Takes the value from the display row. Only an option list looks at the mode here; dates are put
// in the fixed form for each mode.
ScriptValue scriptMath::valueFromDataSet(ScriptField *column, int mode)
{
    const QString text = dispDataSet->columnValueByID(column->ID());
    switch (column->dataType()) {
    case typeInteger:
    case typeDecimal:
        return ScriptValue::doubleValue(localeNumber(text));
    case typeDate:
        return ScriptValue::string(fixedDateText(text, false));
    case typeDateTime:
        return ScriptValue::string(fixedDateText(text, true));
    case typeOptionList:
        return mode == modeNumber ? ScriptValue::doubleValue(column->GetOptionNumericValue(text))
                                  : ScriptValue::string(text);
    default:
        return ScriptValue::string(text);
    }
}

// The value the field would take in a record not yet saved: the default for numbers, options and
// texts, the current date or time for date fields.
ScriptValue scriptMath::valueForNewRecord(ScriptField *column, int mode)
{
    const QString defaultValue = column->defaultValue();
    const QDateTime now = currentClock().now();
    switch (column->dataType()) {
    case typeInteger:
    case typeDecimal:
        return ScriptValue::doubleValue(localeNumber(defaultValue));
    case typeDate:
        return ScriptValue::date(scriptDateSerial(now.date()));
    case typeDateTime:
        // The time is rebuilt from hour, minute and second so that the fraction of a second does
        // not get into the serial number.
        return ScriptValue::date(scriptDateSerial(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
    case typeOptionList: {
        // The default of an option list starts with the option's number; it is looked up by that
        // number here, while the other sources pass the option's text.
        const int optionID = LeadingWholeNumber(defaultValue);
        if (mode == modeNumber)
            return ScriptValue::doubleValue(column->GetOptionNumericValue(QVariant(optionID)));
        return ScriptValue::string(column->GetOptionNameFromOptionID(optionID));
    }
    default:
        return ScriptValue::string(defaultValue);
    }
}

// Calculates a computed field with an engine and a scriptMath of its own, set to the same record.
// An error inside is copied to this object, so it climbs level by level to the outermost
// expression.
ScriptValue scriptMath::EvaluateComputedColumn(ScriptField *column)
{
    TraceProcedure(procEvaluateComputedColumn);
    // Stops fields that refer to each other in a circle. If A uses B and B uses A, each reference
    // adds one to the depth until the limit is passed; the innermost call then reports the error
    // and returns Empty.
    if (iStackDepth > kMaxStackDepth) {
        SetEvaluationError(QStringLiteral("A field reference results in an infinite loop! Review math expressions"));
        return ScriptValue::empty();
    }
    try {
        // The order of these two matters: nested is destroyed first, and its destructor may still
        // call the engine it is attached to.
        ScriptEngine nestedEngine;
        scriptMath nested;
        nested.m_fieldLookups = m_fieldLookups;
        // Nested expressions draw on the budget of the outer engine, so splitting work over
        // several computed fields does not get round the limit.
        if (m_engine)
            nestedEngine.shareBudget(m_engine->budget());
        nestedEngine.AddObject(&nested);
        nested.Init(iStackDepth);
        // Without a window the stored-value row is left out, so the nested record number comes
        // from the display row.
        if (parentDW)
            nested.SetDataSourceInfo(dispDataSet, origDataSet, parentDW, column);
        else
            nested.SetDataSourceInfo(dispDataSet, nullptr, column);

        ScriptValue value;
        const int task = column->optMathTask();
        // Task 3 reads the value already in the row, tasks 4 to 8 have the field calculate over
        // related data, and the others evaluate the field's expression. The first two need the
        // display row; without it the value stays Empty.
        if (task == 3) {
            if (dispDataSet)
                value = ScriptValue::string(dispDataSet->columnValueByID(column->ID()));
        } else if (task >= 4 && task <= 8) {
            if (dispDataSet)
                value = ScriptValue::string(column->CalculateComputedFieldForRelatedData(dispDataSet->currentRowID()));
        } else {
            const ScriptEvalResult outcome = nestedEngine.Eval(column->getMathExpression());
            // A function can report an error while the expression as a whole succeeds; the error
            // is then passed on along with the value. If the evaluation itself failed, its message
            // replaces this one.
            if (nested.bErrorFlag)
                SetEvaluationError(nested.sErrorDesc);
            if (!outcome.ok) {
                SetEvaluationError(QStringLiteral("Math Error! ") + outcome.description);
                return ScriptValue::empty();
            }
            value = outcome.value;
        }
        return value;
    } catch (const std::exception &ex) {
        // Traced only, without setting the error flag. Exceptions of other kinds go on to the
        // handler in GetFieldValue, which does set it.
        TraceProcedure(-procEvaluateComputedColumn, 7, 0, QString::fromLocal8Bit(ex.what()));
        return ScriptValue::empty();
    }
}

// Lists the arguments for an error message and skips the empty ones: "Price", "" and "Open" give
// "Price,Open".
QString scriptMath::JoinArgumentText(const QStringList &arguments)
{
    TraceProcedure(procJoinArgumentText);
    QString text;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += argument;
    }
    return text;
}

ScriptValue scriptMath::sField(const QString &sFieldName)
{
    TraceProcedure(procSField);
    return ScriptValue::string(variantText(GetFieldValue(sFieldName, modeText)));
}

ScriptValue scriptMath::nField(const QString &sFieldName)
{
    TraceProcedure(procNField);
    // Even a number passes through its text, as the locale number reader sees it; a number that
    // its text gives back unchanged is taken as it is.
    const ScriptValue value = GetFieldValue(sFieldName, modeNumber);
    double number = 0;
    if (readsBackUnchanged(value, number))
        return ScriptValue::doubleValue(number);
    return ScriptValue::doubleValue(localeNumber(variantText(value)));
}

// Reads the field in the fixed date form and, when a format is given, reads that text back as a
// date and writes it in the format.
ScriptValue scriptMath::dField(const QString &sFieldName, const QString &sDateFormat)
{
    TraceProcedure(procDField);
    const QString text = variantText(GetFieldValue(sFieldName, modeDate));
    if (text.isEmpty() || sDateFormat.isEmpty())
        return ScriptValue::string(text);
    double serial = 0;
    // A text that does not read as a date is returned as it is.
    if (!scriptReadDate(text, serial))
        return ScriptValue::string(text);
    return ScriptValue::string(scriptFormatDate(serial, sDateFormat));
}

// Counts UTF-16 units, so a character outside the basic plane counts as two. An unknown field
// gives 0 and sets the error through GetFieldValue.
ScriptValue scriptMath::CharCount(const QString &sFieldName)
{
    TraceProcedure(procCharCount);
    return ScriptValue::longValue(qint32(sField(sFieldName).text().size()));
}

ScriptValue scriptMath::WordCount(const QString &sFieldName, const QString &sWord)
{
    TraceProcedure(procWordCount);
    try {
        QString text = sField(sFieldName).text();
        // A given word is counted as a piece of text in any letter case, not as a whole word:
        // "cat" occurs twice in "Catalog cat".
        if (!sWord.isEmpty())
            return ScriptValue::longValue(countOccurrences(text, sWord));
        // Without a word the words are counted by the gaps between them. "Hello, big world" first
        // becomes "Hello  big world", then has its double space reduced to one; two spaces plus
        // one give 3.
        for (QChar &c : text) {
            if (!isWordCharacter(c))
                c = QLatin1Char(' ');
        }
        // One pass only halves a run of spaces, four to two for example, so it is repeated until
        // no pair is left.
        while (text.contains(QLatin1String("  ")))
            text.replace(QLatin1String("  "), QLatin1String(" "));
        return ScriptValue::longValue(countOccurrences(text.trimmed(), QStringLiteral(" ")) + 1);
    } catch (...) {
        SetEvaluationError(QStringLiteral("Evaluation Error on fn: ") + QStringLiteral("WordCount[") + sFieldName + QLatin1Char(']'));
        return ScriptValue::longValue(0);
    }
}

// The argument is a field name if the catalog knows it, otherwise the text to be hashed itself.
// The result is 32 upper-case hexadecimal digits of the UTF-8 bytes.
ScriptValue scriptMath::MD5(const QString &sSource)
{
    TraceProcedure(procMD5);
    try {
        QString source = sSource;
        // The lookup is made directly because GetFieldValue would report plain text as an unknown
        // field.
        if (ScriptField *column = findField(sSource)) {
            if (column->displayType() != 2) {
                source.clear();
                SetEvaluationError(QStringLiteral("Field[") + sSource + QStringLiteral("] unknown"));
            } else {
                source = sField(sSource).text();
            }
        }
        const QByteArray digest = QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Md5);
        return ScriptValue::string(QString::fromLatin1(digest.toHex().toUpper()));
    } catch (...) {
        SetEvaluationError(QStringLiteral("Evaluation Error on fn: ") + QStringLiteral("MD5[") + sSource + QLatin1Char(']'));
        return ScriptValue::string(QString());
    }
}

// Keeps a value within an optional lower and upper bound. A text is taken as a field name, not as
// a number, and bounds are compared by the rules of the comparison operators. The bound itself is
// returned when it applies, with its own subtype.
ScriptValue scriptMath::Limit(const ScriptValue &vValue, const ScriptValue &vMinValue, const ScriptValue &vMaxValue)
{
    TraceProcedure(procLimit);
    ScriptValue value = vValue;
    // Captures `value` by reference, so the message shows the number read from the field once the
    // name has been replaced.
    auto fail = [&]() {
        SetEvaluationError(QStringLiteral("Evaluation Error on fn: ") + QStringLiteral("Limit[") + messageText(value) + QLatin1Char(']'));
        return ScriptValue::empty();
    };
    try {
        if (value.isString())
            value = nField(value.text());
        ScriptValue result = value;
        int order = 0;
        bool isNull = false;
        QString error;
        if (!vMinValue.isMissing()) {
            if (!scriptCompare(result, vMinValue, order, isNull, error))
                return fail();
            // A Null on either side has no order, so such a bound leaves the result alone.
            if (!isNull && order < 0)
                result = vMinValue;
        }
        if (!vMaxValue.isMissing()) {
            // Tests the result of the lower bound, not the original value, so the upper bound wins
            // when the two cross: Limit(5, 10, 8) goes to 10 and then to 8.
            if (!scriptCompare(result, vMaxValue, order, isNull, error))
                return fail();
            if (!isNull && order > 0)
                result = vMaxValue;
        }
        return result;
    } catch (...) {
        return fail();
    }
}

// Rounds towards the larger number at the given count of decimals. RoundUp(2.341, 2) has p = 1000,
// so 234.1 + 0.99999999999 is cut to 235 and gives 2.35; 2.34 stays 2.34. A negative number moves
// towards zero: -2.341 becomes -2.34. A text is taken as a field name.
ScriptValue scriptMath::RoundUp(const ScriptValue &vValue, qint32 lDigits)
{
    TraceProcedure(procRoundUp);
    ScriptValue value = vValue.isString() ? nField(vValue.text()) : vValue;
    double number = 0;
    QString error;
    // The sum is made in 64 bits, as the largest qint32 plus one would overflow.
    const double p = std::pow(10.0, double(qint64(lDigits) + 1));
    // A large digit count makes the power infinite and a very negative one makes it 0, which would
    // divide by zero below; both end in the error.
    if (qint64(lDigits) + 1 <= 2147483647 && scriptToDouble(value, number, error) && std::isfinite(p) && p != 0.0) {
        // Up to the step of 10 in units of one more decimal, with a tolerance of 1E-11.
        const double result = std::floor(number * p / 10.0 + 0.99999999999) * 10.0 / p;
        if (std::isfinite(result))
            return ScriptValue::doubleValue(result);
    }
    SetEvaluationError(QStringLiteral("Evaluation Error on fn: ") + QStringLiteral("RoundUp[") + messageText(value) + QLatin1Char(']'));
    return ScriptValue::empty();
}

// Rounds towards the smaller number: RoundDown(2.349, 2) cuts 234.9 to 234 and gives 2.34, while
// -2.341 becomes -2.35. Negative digits round before the decimal point, so 47 with -1 gives 40.
ScriptValue scriptMath::RoundDown(const ScriptValue &vValue, qint32 lDigits)
{
    TraceProcedure(procRoundDown);
    ScriptValue value = vValue.isString() ? nField(vValue.text()) : vValue;
    double number = 0;
    QString error;
    const double p = std::pow(10.0, double(lDigits));
    if (scriptToDouble(value, number, error) && std::isfinite(p) && p != 0.0) {
        const double result = std::floor(number * p) / p;
        // The product can still overflow for a large number, even when the power is finite.
        if (std::isfinite(result))
            return ScriptValue::doubleValue(result);
    }
    SetEvaluationError(QStringLiteral("Evaluation Error on fn: ") + QStringLiteral("RoundDown[") + messageText(value) + QLatin1Char(']'));
    return ScriptValue::empty();
}

// Both results arrive as values; the condition only selects which one is handed back.
ScriptValue scriptMath::xIf(bool bExprResult, const ScriptValue &vExprResultForTrue, const ScriptValue &vExprResultForFalse)
{
    TraceProcedure(procXIf);
    return bExprResult ? vExprResultForTrue : vExprResultForFalse;
}

// Describes the evaluated record to the aggregates. The callback holds a pointer to this object,
// so the context must not be kept beyond its life; the callers here pass it as a temporary.
ScriptAggregateContext scriptMath::aggregateContext()
{
    ScriptAggregateContext context;
    context.catalogID = evalTableID;
    context.recordID = evalRecordID;
    context.recordList = parentDT;
    context.recordError = [this](const QString &message) { SetEvaluationError(message); };
    return context;
}

// The aggregates may not be present, in which case the count is 0 and the error is set.
ScriptValue scriptMath::recordCount(const QString &sViewName)
{
    TraceProcedure(procRecordCount);
    if (ScriptAggregates *aggregates = scriptAggregates())
        return ScriptValue::longValue(aggregates->recordCount(aggregateContext(), sViewName));
    SetEvaluationError(QStringLiteral("Evaluation Error on ") + QStringLiteral("RecordCount[") + sViewName + QLatin1Char(']'));
    return ScriptValue::longValue(0);
}

ScriptValue scriptMath::FieldSum(const QString &sFieldName, const QString &sViewName)
{
    TraceProcedure(procFieldSum);
    if (ScriptAggregates *aggregates = scriptAggregates()) {
        const std::optional<double> sum = aggregates->FieldSum(aggregateContext(), sFieldName, sViewName);
        // No sum at all becomes Empty, which differs from a sum of 0; FieldAvg depends on the
        // difference.
        return sum ? ScriptValue::doubleValue(*sum) : ScriptValue::empty();
    }
    // Without aggregates there is no sum, but an unknown field still gets its own, more exact
    // message.
    ScriptField *column = findField(sFieldName);
    if (!column || column->displayType() != 2) {
        SetEvaluationError(QStringLiteral("Field[") + sFieldName + QStringLiteral("] unknown"));
        return ScriptValue::doubleValue(0);
    }
    SetEvaluationError(QStringLiteral("Evaluation error on ") + QStringLiteral("FieldSum[")
                       + JoinArgumentText({sFieldName, sViewName}) + QLatin1Char(']'));
    return ScriptValue::doubleValue(0);
}

// Divides the sum by the record count of the same view, so both calls must get the same view name:
// a sum of 10 over 4 records gives 2.5, and no records give 0 instead of a division by zero.
ScriptValue scriptMath::FieldAvg(const QString &sFieldName, const QString &sViewName)
{
    TraceProcedure(procFieldAvg);
    const double count = recordCount(sViewName).number();
    const ScriptValue sumValue = FieldSum(sFieldName, sViewName);
    if (sumValue.isEmpty() && !bErrorFlag)
        return sumValue;  // a field the user may not read averages to nothing
    const double sum = sumValue.number();
    // The flag covers everything since the last CleanError, so an error from an earlier part of
    // the expression leads here as well. The message replaces that of the count or the sum.
    if (bErrorFlag) {
        SetEvaluationError(QStringLiteral("Evaluation Error on ") + QStringLiteral("FieldAVG[")
                           + JoinArgumentText({sFieldName, sViewName}) + QStringLiteral("] Check field data type"));
        return ScriptValue::doubleValue(0);
    }
    return ScriptValue::doubleValue(count > 0 ? sum / count : 0.0);
}

ScriptValue scriptMath::subRecordCount(const QString &sXObjectName, const QString &sViewName)
{
    TraceProcedure(procSubRecordCount);
    if (ScriptAggregates *aggregates = scriptAggregates())
        return ScriptValue::longValue(aggregates->subRecordCount(aggregateContext(), sXObjectName, sViewName));
    SetEvaluationError(QStringLiteral("Evaluation Error on ") + QStringLiteral("RecordCount[") + sViewName + QLatin1Char(']'));
    return ScriptValue::longValue(0);
}

// Works as FieldSum does, for the records below the evaluated one: Empty stands for no sum, and
// missing aggregates give 0 with the error set.
ScriptValue scriptMath::subRecordFieldSum(const QString &sXObjectName, const QString &sSubRecFieldName, const QString &sViewName)
{
    TraceProcedure(procSubRecordFieldSum);
    if (ScriptAggregates *aggregates = scriptAggregates()) {
        const std::optional<double> sum =
            aggregates->subRecordFieldSum(aggregateContext(), sXObjectName, sSubRecFieldName, sViewName);
        return sum ? ScriptValue::doubleValue(*sum) : ScriptValue::empty();
    }
    SetEvaluationError(QStringLiteral("Evaluation eror on ") + QStringLiteral("FieldSum[")
                       + JoinArgumentText({sXObjectName, sSubRecFieldName, sViewName}) + QLatin1Char(']'));
    return ScriptValue::doubleValue(0);
}

// The same steps as FieldAvg, with the count and the sum taken from one sub list under one view.
ScriptValue scriptMath::subRecordFieldAvg(const QString &sXObjectName, const QString &sSubRecFieldName, const QString &sViewName)
{
    TraceProcedure(procSubRecordFieldAvg);
    const double count = subRecordCount(sXObjectName, sViewName).number();
    const ScriptValue sumValue = subRecordFieldSum(sXObjectName, sSubRecFieldName, sViewName);
    if (sumValue.isEmpty() && !bErrorFlag)
        return sumValue;
    const double sum = sumValue.number();
    if (bErrorFlag) {
        SetEvaluationError(QStringLiteral("Evaluation Error on ") + QStringLiteral("subRecordFieldAvg[")
                           + JoinArgumentText({sXObjectName, sSubRecFieldName, sViewName})
                           + QStringLiteral("] Check field data type"));
        return ScriptValue::doubleValue(0);
    }
    return ScriptValue::doubleValue(count > 0 ? sum / count : 0.0);
}

// The engine is not owned and may be null. It is used for the shared budget and is told to let go
// of this object in the destructor.
void scriptMath::attachEngine(ScriptEngine *engine)
{
    m_engine = engine;
}

// The name is tried as written first, which spares the folding in the usual case. The pointer
// leads into the static table and stays valid after this object is gone.
const ScriptFunctionInfo *scriptMath::hostFunction(const QString &name) const
{
    const auto &table = vocabulary();
    auto it = table.constFind(name);
    if (it == table.constEnd())
        it = table.constFind(name.toLower());
    return it == table.constEnd() ? nullptr : &it.value();
}

// Makes the error state and the depth readable in an expression, in any letter case. For another
// name the result is false and `value` is untouched.
bool scriptMath::hostVariable(const QString &name, ScriptValue &value) const
{
    if (name.compare(QLatin1String("bErrorFlag"), Qt::CaseInsensitive) == 0)
        value = ScriptValue::boolean(bErrorFlag);
    else if (name.compare(QLatin1String("sErrorDesc"), Qt::CaseInsensitive) == 0)
        value = ScriptValue::string(sErrorDesc);
    else if (name.compare(QLatin1String("iStackDepth"), Qt::CaseInsensitive) == 0)
        value = ScriptValue::longValue(iStackDepth);
    else
        return false;
    return true;
}

// Reads the arguments by position without checking their number, so the list must hold one entry
// per declared parameter, with defaults filled in. They must also have the declared subtype
// already: text() of a number would be empty and longPart() of a Double would be 0.
ScriptValue scriptMath::callHostFunction(const ScriptFunctionInfo &function, const QList<ScriptValue> &a)
{
    try {
        switch (function.id) {
        case fnSField: return sField(a[0].text());
        case fnNField: return nField(a[0].text());
        case fnDField: return dField(a[0].text(), a[1].text());
        case fnCharCount: return CharCount(a[0].text());
        case fnWordCount: return WordCount(a[0].text(), a[1].text());
        case fnMD5: return MD5(a[0].text());
        case fnLimit: return Limit(a[0], a[1], a[2]);
        case fnRoundUp: return RoundUp(a[0], a[1].longPart());
        case fnRoundDown: return RoundDown(a[0], a[1].longPart());
        case fnSubRecordCount: return subRecordCount(a[0].text(), a[1].text());
        case fnSubRecordFieldSum: return subRecordFieldSum(a[0].text(), a[1].text(), a[2].text());
        case fnSubRecordFieldAvg: return subRecordFieldAvg(a[0].text(), a[1].text(), a[2].text());
        case fnRecordCount: return recordCount(a[0].text());
        case fnFieldSum: return FieldSum(a[0].text(), a[1].text());
        case fnFieldAvg: return FieldAvg(a[0].text(), a[1].text());
        case fnXIf: return xIf(a[0].boolValue(), a[1], a[2]);
        default: break;
        }
    } catch (const std::exception &ex) {
        // An exception stops here and does not reach the engine; it is traced under the negated
        // function number and the call gives Empty.
        TraceProcedure(-function.id, 7, 0, QString::fromLocal8Bit(ex.what()));
    }
    return ScriptValue::empty();
}
