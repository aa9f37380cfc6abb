/*
 * Gives a schema field its behaviour: packing its settings into a fixed-width option string and
 * back, naming its type, finding option-list entries, resolving its formula path and working out
 * computed values. Reading and writing the option string share the same position tables. Computed
 * values split on optMathTask: tasks 3 to 8 use the row's stored value or a query over related
 * data, the others evaluate a script expression. The placement is held by identifier and looked up
 * when needed, while related model objects are plain pointers that Kill clears.
 */
#include "schema/dbColumn.h"

#include "common/CollectionHelpers.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/sqlQuery.h"
#include "schema/ColumnScriptField.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "schema/ModelCaches.h"
#include "script/ScriptConvert.h"
#include "script/ScriptEngine.h"
#include "script/scriptMath.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/DisplayText.h"
#include "values/StoredNumberText.h"

#include <algorithm>

namespace {

// The field of a path element: its leading whole number as a field identifier.
dbColumn *pathColumn(const QString &element)
{
    // Only the digits in front count: "125 abc" gives 125. An element without leading digits gives
    // 0, which the lookup reports as a miss and answers with nullptr.
    const QString trimmed = element.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed.at(end).isDigit())
        ++end;
    return GetColumnByID(trimmed.left(end).toInt(), false);
}

enum {
    procDecodeOptionSet = 7201,
    procBuildOptionSet = 7202,
    procGetDataTypeName = 7203,
    procResetAuthRights = 7204,
    procGetComputedFieldValue = 7205,
    procCalculateComputedFieldForRelatedData = 7206,
};

constexpr int fieldOptionWidth = 40;

// Positions (from 1) and widths of the numbers and texts of a field's option string.
constexpr int posStoreMode = 7, posClickAction = 8, posRemRemindAt = 14, posRemBeforeVal = 18,
              posRemBeforeUnit = 21, posRemHeaderType = 22, posRemRecurUnit = 23, posRemRecurDays = 24,
              posAutoFixCase = 33, posMathTask = 34, posMathDataType = 35;
// The wider entries fill positions 14 to 17, 18 to 20, 24 to 30 and 35 to 36, so a width cannot
// grow without running into its neighbour or the next free place. Positions 3 and 37 to 40 belong
// to no member.
constexpr int widthRemRemindAt = 4, widthRemBeforeVal = 3, widthRemRecurDays = 7, widthMathDataType = 2;

// The flags of a field's option string and their positions.
struct FlagPosition {
    bool dbColumn::*member;
    int position;
};
// DecodeOptionSet and BuildOptionSet both walk this list, so a flag added here is read and written
// alike. Its position must not be used by another entry.
constexpr FlagPosition flagPositions[] = {
    {&dbColumn::optUseGuide, 1},     {&dbColumn::optDisplayAsImage, 2},     {&dbColumn::optSaveLowResImage, 4},
    {&dbColumn::optAutoCompress, 5}, {&dbColumn::optIsEncrypted, 6},        {&dbColumn::optAddToGallery, 9},
    {&dbColumn::isAppObject, 10},    {&dbColumn::optRemEnabled, 11},        {&dbColumn::optRemActiveByDefault, 12},
    {&dbColumn::optRemAllUsers, 13}, {&dbColumn::optXListWithID, 31},       {&dbColumn::optUseIndex, 32},
};

// The one-digit numbers of a field's option string and their positions.
struct DigitPosition {
    int dbColumn::*member;
    int position;
};
constexpr DigitPosition digitPositions[] = {
    {&dbColumn::optStoreMode, posStoreMode},         {&dbColumn::optClickAction, posClickAction},
    {&dbColumn::optRemBeforeUnit, posRemBeforeUnit}, {&dbColumn::optRemHeaderType, posRemHeaderType},
    {&dbColumn::optRemRecurUnit, posRemRecurUnit},   {&dbColumn::optAutoFixCase, posAutoFixCase},
};

// Writes text over the options from a position on, at most `width` characters.
void writeAt(QString &options, int position, const QString &text, int width)
{
    // Replaces exactly as many characters as it writes, so the string keeps its length and later
    // positions do not shift. Text shorter than the width leaves the remaining characters as they
    // were.
    const QString part = text.left(width);
    options.replace(position - 1, part.size(), part);
}

const QString dataTypeNames[] = {
    QStringLiteral("Small Text"), QStringLiteral("Long Text"), QStringLiteral("Integer"), QStringLiteral("Decimal"),
    QStringLiteral("Computed Field"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("DateTime"),
    QStringLiteral("Check Box"), QStringLiteral("Option List"), QStringLiteral("System User"),
    QStringLiteral("Relationship"), QStringLiteral("Activity"), QStringLiteral("File / Image"),
    QStringLiteral("Binary Data")};
// Runs parallel to dataTypeNames and is matched by index: code 16 stands at index 4, as does
// "Computed Field". A code added here needs its name at the same place there.
constexpr int dataTypeCodes[] = {1, 2, 10, 11, 16, 20, 21, 22, 25, 30, 35, 40, 50, 60, 61};

// The formula of the field's placement; "" when it has none.
QString placementFormula(const dbColumn &column)
{
    const dbDesObject *placement = column.designObject();
    return placement ? placement->mathFormula : QString();
}

} // namespace

dbColumn::dbColumn() = default;

dbColumn::~dbColumn() = default;

QString dbColumn::getTitleName(bool bFixAndChar) const
{
    return bFixAndChar ? EscapeAmpersands(colLocalName) : colLocalName;
}

bool dbColumn::isIDcolumn() const
{
    return parentTable && parentTable->IDColumn == this;
}

QString dbColumn::DataTypeName(int dataType)
{
    for (size_t i = 0; i < std::size(dataTypeCodes); ++i) {
        if (dataTypeCodes[i] == dataType)
            return dataTypeNames[i];
    }
    return QString();
}

QString dbColumn::GetDataTypeName() const
{
    TraceProcedure(procGetDataTypeName);
    // Only codes outside 0 to 80 are reported. A code inside the range but absent from the table,
    // such as 5, gives an empty name silently.
    if (dataType < 0 || dataType > 80) {
        TraceProcedure(-procGetDataTypeName, 9, 0, QStringLiteral("Data type %1 has no name").arg(dataType));
        return QString();
    }
    QString name = DataTypeName(dataType);
    // A field's role in its catalog replaces the name of its type. The tests run in sequence
    // without an else, so "Record ID" wins over the other two roles.
    if (parentTable) {
        if (parentTable->recOwnerColumn && parentTable->recOwnerColumn == this)
            name = QStringLiteral("Record Owner");
        if (parentTable->recStatusColumn && parentTable->recStatusColumn == this)
            name = QStringLiteral("Record Status");
        if (parentTable->IDColumn && parentTable->IDColumn == this)
            name = QStringLiteral("Record ID");
    }
    return name;
}

int dbColumn::GetDefaultViewID() const
{
    // The field's own panel view comes first, with 0 meaning that none is set; then the referenced
    // catalog decides.
    if (panelViewID != 0)
        return panelViewID;
    return xRefTable ? xRefTable->GetDefaultViewID() : 0;
}

void dbColumn::DecodeOptionSet(QString &sSourceOptionSet)
{
    TraceProcedure(procDecodeOptionSet);
    // The padding comes first so that a short string reads as zeros at the positions it lacks. It
    // is done on the caller's string, which is therefore changed as well.
    sSourceOptionSet = PadRight(sSourceOptionSet, QStringLiteral("0"), fieldOptionWidth);
    const QString &options = sSourceOptionSet;
    for (const FlagPosition &flag : flagPositions)
        this->*flag.member = OptionFlagAt(options, flag.position);
    for (const DigitPosition &digit : digitPositions)
        this->*digit.member = OptionNumberAt(options, digit.position, 1);
    optRemRemindAt = OptionNumberAt(options, posRemRemindAt, widthRemRemindAt);
    optRemBeforeVal = OptionNumberAt(options, posRemBeforeVal, widthRemBeforeVal);
    optRemRecurDays = options.mid(posRemRecurDays - 1, widthRemRecurDays);
    optMathTask = OptionNumberAt(options, posMathTask, 1);
    optMathDataType = OptionNumberAt(options, posMathDataType, widthMathDataType);
    // A computed field without a stored result type counts as Decimal, so actualDataType does not
    // answer 0 for it.
    if (dataType == 16 && optMathDataType == 0)
        optMathDataType = 11;

    // displayType is derived here and is not part of the option string. dataType and xRefType must
    // therefore be set before decoding, and the flags must already be read, since type 60 gives 4
    // or 2 depending on optDisplayAsImage.
    switch (dataType) {
    case 40:
        displayType = (xRefType == 5 || xRefType == 3) ? 3 : 2;
        break;
    case 50:
        displayType = 1;
        break;
    case 60:
        displayType = optDisplayAsImage ? 4 : 2;
        break;
    case 61:
        displayType = 0;
        break;
    default:
        displayType = 2;
        break;
    }
}

void dbColumn::DecodeOptionSet(const QString &sSourceOptionSet)
{
    // Pads a copy, so this form leaves the caller's text alone.
    QString padded = sSourceOptionSet;
    DecodeOptionSet(padded);
}

QString dbColumn::BuildOptionSet() const
{
    TraceProcedure(procBuildOptionSet);
    // Starting from all zeros gives the positions that no member uses a defined content.
    QString options(fieldOptionWidth, QLatin1Char('0'));
    for (const FlagPosition &flag : flagPositions)
        options[flag.position - 1] = this->*flag.member ? QLatin1Char('1') : QLatin1Char('0');
    // One character is kept, so these members must lie within 0 to 9 to come back unchanged from
    // decoding.
    for (const DigitPosition &digit : digitPositions)
        writeAt(options, digit.position, QString::number(this->*digit.member), 1);
    const QString zero = QStringLiteral("0");
    // Left padding keeps the value at its fixed width: 45 is written as 0045, whereas a bare 45
    // over the zeros would read back as 4500.
    writeAt(options, posRemRemindAt, PadLeft(optRemRemindAt, zero, widthRemRemindAt), widthRemRemindAt);
    writeAt(options, posRemBeforeVal, PadLeft(optRemBeforeVal, zero, widthRemBeforeVal), widthRemBeforeVal);
    writeAt(options, posMathDataType, PadLeft(optMathDataType, zero, widthMathDataType), widthMathDataType);
    // The recurrence days are text, not a number, so they are written from the left, and a shorter
    // text is followed by zeros.
    writeAt(options, posRemRecurDays, optRemRecurDays, widthRemRecurDays);
    // Clamping differs from the cut in writeAt: 12 is stored as 9 instead of 1, and a negative
    // value as 0 instead of a minus sign.
    writeAt(options, posMathTask, QString::number(std::clamp(optMathTask, 0, 9)), 1);
    return options;
}

int dbColumn::actualDataType() const
{
    // A computed field stands for the type of its result; other fields stand for their own type.
    return dataType == 16 ? optMathDataType : dataType;
}

QString dbColumn::localDefaultValue() const
{
    // Tests the declared type, so the default of a computed field comes back as held, even when
    // its result is numeric.
    if (dataType == 10 || dataType == 11)
        return StoredNumberText::ToLocal(defaultValue);
    return defaultValue;
}

int dbColumn::dbDataType() const
{
    if (dataType != 16)
        return dataType;
    // Check-box, option, user and activity results are kept as Small Text, matching the words that
    // CalculateComputedFieldForRelatedData returns for them. Other result types, dates included,
    // map to Decimal.
    switch (optMathDataType) {
    case 1:
    case 25:
    case 30:
    case 35:
    case 50:
        return 1;
    default:
        return 11;
    }
}

bool dbColumn::isOfDataType(const QList<int> &checkDataTypes) const
{
    // Compares the declared type: a computed field matches 16, not the type of its result.
    return checkDataTypes.contains(dataType);
}

bool dbColumn::isNumeric() const
{
    return dataType == 10 || dataType == 11
           || (dataType == 16 && (optMathDataType == 10 || optMathDataType == 11));
}

QString dbColumn::GetOptionNameFromOptionID(int lOptionID) const
{
    const dataStore *entry = clOptionList.value(QString::number(lOptionID));
    return entry ? entry->dataValue : QString();
}

int dbColumn::GetOptionIDfromOptionName(const QString &sOptionName) const
{
    // 0 means that no entry has this name.
    const dataStore *entry = optionByName(sOptionName);
    return entry ? entry->dataID : 0;
}

double dbColumn::GetOptionNumericValue(const QVariant &vOptionInfo) const
{
    // Text is taken as an option's name and other values as its identifier. The string "3" looks
    // for an option named 3, the number 3 for the option with identifier 3.
    const int type = vOptionInfo.typeId();
    const dataStore *entry = (type == QMetaType::QString || type == QMetaType::QChar)
        ? optionByName(vOptionInfo.toString())
        : clOptionList.value(QString::number(LeadingWholeNumber(NullToEmpty(vOptionInfo))));
    return entry ? entry->dataNumValue : 0.0;
}

const dataStore *dbColumn::optionByName(const QString &name) const
{
    // Goes through the list in order, so the first entry wins when two names compare equal.
    for (const dataStore *entry : clOptionList) {
        if (entry && TextEquals(entry->dataValue, name))
            return entry;
    }
    return nullptr;
}

dbDesObject *dbColumn::designObject() const
{
    // Looked up on each call rather than held as a pointer, so a placement reloaded under the same
    // identifier is found again. Without a placement the result is nullptr and the miss is traced.
    return GetDesignObjectByID(m_designObjectID, false);
}

void dbColumn::setDesignObject(const dbDesObject *placement)
{
    m_designObjectID = placement ? placement->ID : 0;
}

QList<dbColumn *> dbColumn::GetMathXrefDataPathCols() const
{
    const QStringList elements = SplitToCollection(placementFormula(*this), QStringLiteral("/"));
    // Counts the elements at the end that are not steps of the path. For the formula
    // "12/34/56/78", task 5 gives the path 12, 34, 56 with data column 78; task 7 gives the path
    // 12, 34 with data column 56 and reference column 78.
    int dropped = 0;
    if (optMathTask == 3 || optMathTask == 5 || optMathTask == 6)
        dropped = 1;
    else if (optMathTask == 7 || optMathTask == 8)
        dropped = 2;
    QList<dbColumn *> path;
    // The size is signed, so a formula shorter than the dropped part simply gives an empty path. A
    // field that is not loaded is appended as nullptr, which keeps the steps in position but has
    // to be tested for by the caller.
    for (qsizetype i = 0; i < elements.size() - dropped; ++i)
        path.append(pathColumn(elements.at(i)));
    return path;
}

dbColumn *dbColumn::GetMathXrefDataColumn() const
{
    // A field whose placement holds no formula yet has no path: nothing, and nothing to report.
    QStringList elements = SplitToCollection(placementFormula(*this), QStringLiteral("/"));
    // For these tasks the last element is the reference column and the data column stands before
    // it. A lone element is kept and serves as the data column.
    if ((optMathTask == 7 || optMathTask == 8) && elements.size() > 1)
        elements.removeLast();
    return elements.isEmpty() ? nullptr : pathColumn(elements.constLast());
}

dbColumn *dbColumn::GetMathXrefReferenceColumn() const
{
    // The task is not checked here. The last element is a separate reference column only for tasks
    // 7 and 8; for the others it is the one GetMathXrefDataColumn returns.
    const QStringList elements = SplitToCollection(placementFormula(*this), QStringLiteral("/"));
    return elements.isEmpty() ? nullptr : pathColumn(elements.constLast());
}

QString dbColumn::GetComputedFieldValue(dbDataSet &qDataSet, ScriptEngine &qScript, scriptMath &qMath,
                                        bool bReqRecalculate)
{
    TraceProcedure(procGetComputedFieldValue);
    // Copies from a parent record are never recalculated here.
    if (optMathTask == 3)
        return qDataSet.columnValueByID(ID);
    // Tasks 4 to 8 cost a query per record when recalculated; otherwise the value already in the
    // data set is returned.
    if (optMathTask >= 4 && optMathTask <= 8) {
        if (bReqRecalculate)
            return CalculateComputedFieldForRelatedData(qDataSet.currentRowID());
        return qDataSet.columnValueByID(ID);
    }

    // The math object is reset and then tied to this data set and field before Eval runs, so
    // nothing from an earlier field's setup should be relied on in between.
    qMath.Init(0);
    qMath.SetDataSourceInfo(qDataSet.scriptDataSet(), nullptr, scriptField());
    const ScriptEvalResult result = qScript.Eval(scriptField()->getMathExpression());
    if (!result.ok)
        return QStringLiteral("Error!");
    // A result that cannot be turned into text gives the same "Error!" as a failed evaluation; the
    // detail in error is not passed on.
    QString text, error;
    return scriptToText(result.value, text, error) ? text : QStringLiteral("Error!");
}

QString dbColumn::CalculateComputedFieldForRelatedData(int lRecordID)
{
    TraceProcedure(procCalculateComputedFieldForRelatedData);
    // Without a record identifier there is nothing to relate to, so no query is run.
    if (lRecordID == 0)
        return QString();
    sqlQuery q;
    const QString value = q.sqlSelectMathRelatedData(this, lRecordID);
    // The query's value passes unchanged for text, numbers and dates. Check-box and activity
    // values are formatted, while option and user results arrive as identifiers and are translated
    // into names.
    switch (optMathDataType) {
    case 1:
    case 10:
    case 11:
    case 20:
    case 21:
    case 22:
        return value;
    case 25:
    case 50:
        return FormatSpecialValue(value, optMathDataType);
    case 30: {
        // The identifier belongs to the option list of the data column at the end of the path, so
        // the name is looked up there and not in this field's own list.
        const dbColumn *dataColumn = GetMathXrefDataColumn();
        return dataColumn ? dataColumn->GetOptionNameFromOptionID(LeadingWholeNumber(value)) : QString();
    }
    case 35: {
        const dbUser *user = GetUserByID(LeadingWholeNumber(value), true);
        return user ? user->realName : QString();
    }
    default:
        return QString();
    }
}

ScriptField *dbColumn::scriptField()
{
    // Built on first use and then given out again on later calls. The field owns the adapter, so
    // callers must neither delete it nor keep it beyond the field's life.
    if (!m_scriptField)
        m_scriptField = std::make_unique<ColumnScriptField>(*this);
    return m_scriptField.get();
}

void dbColumn::ResetAuthRights()
{
    ResetAuthRights(false, false, false);
}

void dbColumn::ResetAuthRights(bool groupRecRead, bool groupRecCreate, bool groupRecUpdate)
{
    TraceProcedure(procResetAuthRights);
    // Both levels are cleared before the catalog is looked up, so a missing catalog or one of
    // tableType 3 leaves the field at 0.
    authAnyUser = 0;
    authOwner = 0;
    const dbTable *catalog = GetTableByID(tableID, false);
    if (!catalog || catalog->tableType == 3)
        return;
    int level = 0;
    // Column types 2 and 3 get level 1 whatever the group may do. Types 0 and 1 depend on the read
    // right: read alone gives 1, read with create or update gives 2, and create or update without
    // read stays at 0.
    switch (columnType) {
    case 2:
    case 3:
        level = 1;
        break;
    case 0:
    case 1:
        if (groupRecRead)
            level = (groupRecCreate || groupRecUpdate) ? 2 : 1;
        break;
    default:
        break;
    }
    authAnyUser = level;
    authOwner = level;
}

// Drops the pointers to other model objects without deleting them. The field itself stays usable,
// but isIDcolumn then answers false and GetDataTypeName gives only the plain type name.
void dbColumn::Kill()
{
    parentTable = nullptr;
    xRefTable = nullptr;
    xRefDisplayColumn = nullptr;
    xRefCounterColumn = nullptr;
}
