#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class dbColumn;
class dbTable;

// One entry of a picker of a filter condition: what it shows and the number it stands for.
struct FilterChoice {
    QString text;
    qint64 value = 0;
    bool operator==(const FilterChoice &other) const { return text == other.text && value == other.value; }
};

// What a condition row of the filter editor shows at one moment, as its store rule reads it.
struct FilterConditionState {
    // The field identifier chosen at each shown level, from level 1 (0: "<<CURRENT ITEM>>");
    // the deepest level may have no choice yet (lastLevelChosen false).
    QList<int> chain;
    bool lastLevelChosen = false;
    dbColumn *lastColumn = nullptr;  // the field chosen at the deepest level (nullptr: none)
    int compType = 0;                // the chosen operator; 0 when none is chosen
    QString operatorCaption;         // its caption
    bool textShown = false;          // the typed value box is shown
    QString text;                    // what it holds
    bool choiceMade = false;         // a value choice is selected
    qint64 choiceValue = 0;          // and its number
};

// The stored form of one condition: the fields of the chain (0 where none), the operator and
// the value text.
struct FilterConditionContent {
    int columnIDs[4] = {0, 0, 0, 0};
    int compType = 0;
    QString value;
};

// The rules of one condition of a view's filter: which fields each level of the chain offers,
// which operators a field offers and with which captions, how the value is entered, and how the
// row's choices become the stored item (and back). Widget-free: the condition row applies them.
class FilterConditionRules
{
public:
    // How the value is entered: no editor, the text box, or a list of choices.
    enum ValueEditor { NoEditor = 0, TextEditor = 1, ChoiceEditor = 2 };

    // The entries of the field selector of a level (1 to 4) listing the catalog's fields:
    // "<catalog> > <field>" by field identifier; no file, binary or system-table fields, no
    // relationship on level 4; "<<CURRENT ITEM>>" (0) first where OffersCurrentItem says so.
    static QList<FilterChoice> FieldEntries(const dbTable *catalog, int level, const dbTable *hostTable,
                                            int viewOwnerLoc);
    // True on levels 2 to 4 of the filter of a relationship field's or data menu's view when
    // the level lists the catalog on whose record form the list is shown.
    static bool OffersCurrentItem(const dbTable *catalog, int level, const dbTable *hostTable, int viewOwnerLoc);

    // The operators a field offers (caption, code), by its actual data type: numeric wording for
    // Integer and Decimal, the day or moment wording of the relative dates for Date and the other
    // types.
    static QList<FilterChoice> OperatorEntries(const dbColumn *column);
    // True for a period operator counted in periods (its caption holds " X ").
    static bool IsCountOperator(const QString &caption);

    // The value editor of a field of that stored data type under that operator, and the most
    // characters the text box takes (100, 4 for a count of periods).
    static ValueEditor EditorFor(int dataType, int compType, const QString &operatorCaption, int *maxLength = nullptr);
    // The value choices of a check box, option list, system user or activity field, with the
    // entry chosen at first (-1: none). Other fields have none.
    static QList<FilterChoice> ValueChoices(const dbColumn *column, int *preselected = nullptr);

    // The stored form of the row's choices; false when the condition is incomplete: the deepest
    // level has no choice, a date or time of a comparison does not read, or a value that the
    // statement builder could not compare (a number comparison with a value that is no number or
    // does not fit). A number of an Integer, Decimal or numeric computed field is stored as
    // StoredNumberText writes it (WritePiece for a search operator).
    static bool Content(const FilterConditionState &state, FilterConditionContent *content);
    // True for the operators that look for a piece of the value's text ("begins with", "ends
    // with", "contains", "contains (word)", "not contains").
    static bool IsSearchOperator(int compType);
    // The text the value box shows for the stored value of a condition: a number of an Integer,
    // Decimal or numeric computed field in the user's notation (StoredNumberText::Shown, or
    // ShownPiece for a search operator); any other value as stored.
    static QString ShownTextValue(const dbColumn *column, int compType, const QString &compValue);
    // The stored value of a condition on that field as the statement builder takes it: a number
    // in the user's notation (StoredNumberText::ToLocal); any other value as stored.
    static QVariant ReadValue(const dbColumn *column, const QString &compValue);
    // The count of a count-of-periods operator: the whole part of the number the text begins
    // with, at least 1 and at most 9999, as decimal text.
    static QString CountValue(const QString &text);
    // The text the value box shows for a stored value of a date, time or date-time comparison:
    // the user's short form; the null string when the stored digits are no valid value.
    static QString ShownDateValue(const QString &compValue, int dataType);
};
