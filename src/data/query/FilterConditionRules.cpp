/*
 * Holds the decisions behind one row of the filter editor, apart from its widgets. The pickers are
 * filled from the catalog, the operator tables, the option lists and the users; Content then turns
 * the row's state into field identifiers, an operator and a value text. Typed dates, period
 * counts, choices and plain text each take their own path there, and plain text is tried on
 * ConditionText before it is accepted. ShownTextValue, ShownDateValue and ReadValue lead back from
 * the stored text to the editor and to the statement builder. The functions keep no state between
 * calls.
 */
#include "data/query/FilterConditionRules.h"

#include "common/GlobalTables.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dbDataSet.h"
#include "data/query/ConditionText.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "values/StoredNumberText.h"
#include "values/dateData.h"

#include <cmath>

namespace {

// Numbers handed to TraceProcedure, counting up from 2590; ValueChoices passes its own negated
// when it reports the missing option list table.
enum : int { procFieldEntries = 2590, procOperatorEntries, procValueChoices, procContent };

constexpr int codeOptionLists = 5;
constexpr int textLimit = 100;
// Used twice: as the length of the box for a count and as the number of characters CountValue
// reads. It belongs with the upper limit of 9999 there.
constexpr int countLimit = 4;

bool isDateType(int dataType)
{
    return dataType == 20 || dataType == 21 || dataType == 22;
}

// For these types Content stores the number of the picked entry and does not look at the text box.
bool isChoiceType(int dataType)
{
    return dataType == 25 || dataType == 30 || dataType == 35 || dataType == 50;
}

// A field whose conditions compare numbers: an Integer or Decimal field, or a computed field
// with a number result.
bool isNumberField(const dbColumn *column)
{
    // Content makes the same test on ID, so a column without a positive identifier is treated as
    // plain text in both places.
    if (!column || column->ID <= 0)
        return false;
    const int type = column->actualDataType();
    return type == 10 || type == 11;
}

} // namespace

bool FilterConditionRules::OffersCurrentItem(const dbTable *catalog, int level, const dbTable *hostTable,
                                             int viewOwnerLoc)
{
    // The null test keeps two null tables from counting as the same catalog.
    return catalog && catalog == hostTable && level >= 2 && (viewOwnerLoc == 1 || viewOwnerLoc == 2);
}

QList<FilterChoice> FilterConditionRules::FieldEntries(const dbTable *catalog, int level, const dbTable *hostTable,
                                                       int viewOwnerLoc)
{
    TraceProcedure(procFieldEntries);
    QList<FilterChoice> entries;
    if (!catalog)
        return entries;
    if (OffersCurrentItem(catalog, level, hostTable, viewOwnerLoc))
        entries.append({QStringLiteral("<<CURRENT ITEM>>"), 0});
    for (const dbColumn *field : catalog->dbColsByID) {
        if (!field || field->dataType == 60 || field->dataType == 61 || field->columnType == 4)
            continue;
        // A relationship leads on to a further level, and a stored condition has room for four.
        if (level >= 4 && field->dataType == 40)
            continue;
        entries.append({catalog->localName + QStringLiteral(" > ") + field->colLocalName, field->ID});
    }
    return entries;
}

QList<FilterChoice> FilterConditionRules::OperatorEntries(const dbColumn *column)
{
    TraceProcedure(procOperatorEntries);
    QList<FilterChoice> entries;
    if (!column)
        return entries;
    const int type = column->actualDataType();
    const bool numeric = type == 10 || type == 11;
    for (int code = 1; code <= 80; ++code) {
        // The call sets the wording of the relative dates for the type, so the caption is read
        // after it.
        if (!IsOperatorAllowed(code, type, 0))
            continue;
        const QStringList &captions = numeric ? NumericOperatorCaptions() : OperatorCaptions();
        // Captions are indexed by operator code; a code beyond the end of the list gets an empty
        // caption but stays selectable by its number.
        entries.append({code < captions.size() ? captions.at(code) : QString(), code});
    }
    return entries;
}

bool FilterConditionRules::IsCountOperator(const QString &caption)
{
    // The blanks are part of the test. A reworded caption has to keep " X ", or EditorFor offers
    // no box and Content stores no count.
    return caption.contains(QStringLiteral(" X "));
}

FilterConditionRules::ValueEditor FilterConditionRules::EditorFor(int dataType, int compType,
                                                                  const QString &operatorCaption, int *maxLength)
{
    int limit = textLimit;
    ValueEditor editor = TextEditor;
    if (dataType == 20 || dataType == 22) {
        // Codes from 20 on are relative periods: with a count they need a short box, otherwise no
        // value. Below 20 the date itself is typed, so the full text limit stays.
        if (compType >= 20) {
            if (IsCountOperator(operatorCaption))
                limit = countLimit;
            else
                editor = NoEditor;
        }
    } else if (isChoiceType(dataType)) {
        editor = ChoiceEditor;
    } else if (dataType == 40) {
        editor = NoEditor;
    }
    if (maxLength)
        *maxLength = limit;
    return editor;
}

QList<FilterChoice> FilterConditionRules::ValueChoices(const dbColumn *column, int *preselected)
{
    TraceProcedure(procValueChoices);
    QList<FilterChoice> entries;
    // A position in the list, not the value of an entry.
    int first = -1;
    if (!column) {
        if (preselected)
            *preselected = first;
        return entries;
    }
    switch (column->dataType) {
    case 25:
        entries = {{QStringLiteral("FALSE"), 0}, {QStringLiteral("TRUE"), 1}};
        break;
    case 30: {
        entries.append({QStringLiteral("Not Assigned"), 0});
        first = 0;
        dbTable *lists = systemTableByCode(codeOptionLists);
        if (!lists) {
            TraceProcedure(-procValueChoices, 91, __LINE__, QStringLiteral("The option list table is not loaded"));
            break;
        }
        sqlQuery q;
        q.selFillColumnListByName(QStringLiteral("optionValue"), lists);
        // Limits the options to those of this field. If the select fails, the list still holds
        // "Not Assigned".
        q.setWhereConditionByName(lists, QStringLiteral("parentColumnID"), 1, column->ID, 1);
        q.setSortParameterByName(lists, QStringLiteral("listOrder"), 1);
        if (q.sqlSelect(lists, 0, 0) != 1)
            break;  // reported by the statement builder
        const std::unique_ptr<dbDataSet> rows = q.getFullDataSet(0, -1);
        for (; rows && !rows->eofStatus; rows->moveNext())
            entries.append({rows->columnValueByName(QStringLiteral("optionValue")), rows->currentRowID()});
        break;
    }
    case 35:
        // -1 is a marker, not a user's identifier: ConditionText::build replaces it with the
        // current user.
        entries = {{QStringLiteral("Not Assigned"), 0}, {QStringLiteral("<<CURRENT USER>>"), -1}};
        first = 0;
        for (const dbUser *user : allUsersByID()) {
            if (user)
                entries.append({user->realName, user->ID});
        }
        break;
    case 50: {
        const QStringList &names = ActivityStateNames();
        // The third and fourth states are offered just for tables that allow protection.
        const int states = column->parentTable && column->parentTable->optAllowProtection ? 4 : 2;
        for (int state = 0; state < states; ++state)
            entries.append({state < names.size() ? names.at(state) : QString(), state});
        break;
    }
    default:
        break;
    }
    if (preselected)
        *preselected = first;
    return entries;
}

QString FilterConditionRules::CountValue(const QString &text)
{
    // Examples: "3.7" gives "3", "0" gives "1", and "12345" is cut to "1234" first.
    const double number = std::trunc(LeadingNumber(text.left(countLimit)));
    // Written as a negation so that NaN, which fails every ordered comparison, also ends up as 1.
    if (!(number >= 1))  // also a text that begins with no number
        return QStringLiteral("1");
    return QString::number(number > 9999 ? 9999 : int(number));
}

QString FilterConditionRules::ShownDateValue(const QString &compValue, int dataType)
{
    dateData value;
    value.setDataType(dataType);
    if (!value.SetDateTimeFromDB(compValue, dataType))
        return QString();
    return value.GetFormattedDateTime(1, dataType);
}

// The content is reset first and filled step by step, so after false it may hold fields and
// operator without a value. Use it on true alone.
bool FilterConditionRules::Content(const FilterConditionState &state, FilterConditionContent *content)
{
    TraceProcedure(procContent);
    *content = FilterConditionContent();
    if (state.chain.isEmpty() || !state.lastLevelChosen)
        return false;
    // Unused levels stay 0, the same number that stands for "<<CURRENT ITEM>>".
    for (int level = 0; level < state.chain.size() && level < 4; ++level)
        content->columnIDs[level] = state.chain.at(level);
    content->compType = state.compType;

    const dbColumn *column = state.lastColumn;
    const int dataType = column && column->ID > 0 ? column->dataType : 0;
    if (isDateType(dataType)) {
        // Without a box there is nothing to read: the condition is complete with an empty value.
        if (!state.textShown)
            return true;
        // A comparison needs a date that reads, and fails otherwise. A counted period cannot fail,
        // since CountValue falls back to 1; another period keeps the value empty.
        if (state.compType < 20) {
            dateData value;
            value.setDataType(dataType);
            if (value.ExtractDateTimeFromFreeText(state.text, dataType) != 1)
                return false;
            content->value = value.GetDBDateTime(dataType);
        } else if (IsCountOperator(state.operatorCaption)) {
            content->value = CountValue(state.text);
        }
        return true;
    }
    if (isChoiceType(dataType)) {
        // With no entry picked the value is 0, which ValueChoices lists as "FALSE" or "Not
        // Assigned" for types 25, 30 and 35.
        content->value = state.choiceMade ? QString::number(state.choiceValue) : QStringLiteral("0");
        return true;
    }
    // The order matters below: the text is tested while still in the user's notation, the form
    // ReadValue gives the statement builder, and is rewritten for storage afterwards.
    content->value = state.text.trimmed();
    // A value the statement builder cannot compare would make it refuse the whole filter.
    if (column && column->ID > 0 && dataType != 40
        && !ConditionText::isWritableValue(column, state.compType, content->value))
        return false;
    // A typed number is stored so that every user of the view reads the same number.
    if (isNumberField(column))
        content->value = IsSearchOperator(state.compType) ? StoredNumberText::WritePiece(content->value)
                                                          : StoredNumberText::Write(content->value);
    return true;
}

bool FilterConditionRules::IsSearchOperator(int compType)
{
    // Has to agree with the searched codes in ConditionText::build, where a typed piece need not
    // be a number.
    return compType >= 7 && compType <= 11;
}

QString FilterConditionRules::ShownTextValue(const dbColumn *column, int compType, const QString &compValue)
{
    if (!isNumberField(column))
        return compValue;
    // Mirrors the choice made in Content, so the operator passed must be the one the value was
    // stored under: WritePiece pairs with ShownPiece, Write with Shown.
    return IsSearchOperator(compType) ? StoredNumberText::ShownPiece(compValue) : StoredNumberText::Shown(compValue);
}

QVariant FilterConditionRules::ReadValue(const dbColumn *column, const QString &compValue)
{
    if (!isNumberField(column))
        return compValue;
    return StoredNumberText::ToLocal(compValue);
}
