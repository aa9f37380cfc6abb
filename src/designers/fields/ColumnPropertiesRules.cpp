/*
 * Decides what a field's property dialog shows, offers and says, without touching a widget:
 * callers pass plain values or schema objects and get back states, rows, texts or numbers. Layout
 * turns the current choices into shown and enabled flags per control name. The row functions pair
 * each text with the code that Layout and the computed-field functions test, so codes must agree
 * across them. The computed-field functions walk the loaded catalogs, and the number functions
 * turn typed text into bounded values. Only the final check queries the database.
 */
#include "designers/fields/ColumnPropertiesRules.h"

#include "common/GlobalTables.h"
#include "common/LocaleValues.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "data/query/sqlQuery.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "values/DateTimeText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

const QString crlf = QStringLiteral("\r\n");

bool oneOf(int value, std::initializer_list<int> set)
{
    for (const int v : set) {
        if (v == value)
            return true;
    }
    return false;
}

// Touches one flag of the entry and leaves the other as it was, so visibility and enabling can be
// decided by separate rules in Layout.
void setShown(ColumnPropertiesRules::ControlStates &s, const QString &name, bool shown)
{
    s[name].shown = shown;
}

void setEnabled(ColumnPropertiesRules::ControlStates &s, const QString &name, bool enabled)
{
    s[name].enabled = enabled;
}

void setShown(ColumnPropertiesRules::ControlStates &s, std::initializer_list<const char *> names, bool shown)
{
    for (const char *name : names)
        setShown(s, QLatin1String(name), shown);
}

void setEnabled(ColumnPropertiesRules::ControlStates &s, std::initializer_list<const char *> names, bool enabled)
{
    for (const char *name : names)
        setEnabled(s, QLatin1String(name), enabled);
}

// Puts straight double quotes around a name inside a description; quotes already in the text are
// not escaped.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The last identifier of a path as a number; 0 for an empty path.
int lastPathID(const QString &ids)
{
    if (ids.isEmpty())
        return 0;
    return ids.section(QLatin1Char('/'), -1).toInt();
}

// Walks relationship fields depth first and appends every usable path, as names joined by " > "
// and as identifiers joined by "/". Text and ids carry the path walked so far and are both empty
// at the start. A null table, such as a relationship without a loaded partner, ends that branch
// quietly.
void collectPaths(const dbTable *table, const QString &text, const QString &ids, int computeTask,
                  QList<ColumnPropertiesRules::DataPath> &paths)
{
    if (!table)
        return;
    for (dbColumn *field : table->dbColsByID) {
        if (!field || field->dataType != 40 || (field->xRefType != 3 && field->xRefType != 4))
            continue;
        // Keeps the walk from going straight back through the field it has just followed. Only the
        // last step is compared, so a longer circle of catalogs is stopped by the depth limit
        // below instead.
        if (lastPathID(ids) == field->ID)
            continue;
        const QString pathText = text + (text.isEmpty() ? QString() : QStringLiteral(" > ")) + field->colLocalName;
        const QString pathIDs = ids + (ids.isEmpty() ? QString() : QStringLiteral("/")) + QString::number(field->ID);
        // Copying from a parent record (task 3) ends on a kind 4 relationship; the other tasks end
        // on kind 3, which leads to sub records.
        const bool ends = (field->xRefType == 4 && computeTask == 3) || (field->xRefType == 3 && computeTask != 3);
        if (ends)
            paths.append({pathText, pathIDs});
        // Only kind 4 steps are followed further, so a kind 3 step can only be the last one. The
        // identifiers "5/8/9" hold two slashes and may grow once more; "5/8/9/12" holds three and
        // stops, which limits a path to four fields and guarantees that the recursion ends.
        if (CountTextOccurrences(pathIDs, QStringLiteral("/")) < 3 && field->xRefType == 4)
            collectPaths(field->xRefTable, pathText, pathIDs, computeTask, paths);
    }
}

// A computed field counts as a number only when its stored result type is 11, the code
// ComputedResultType gives for calculations, counts, sums and averages.
bool isNumericComputed(const dbColumn *field)
{
    return field->dataType == 16 && field->optMathDataType == 11;
}

} // namespace

// Works through the rules from top to bottom on one map, where a later line overrides an earlier
// one for the same control. Moving a block can therefore change the result, above all the last
// one, which takes back permissions granted earlier.
ColumnPropertiesRules::ControlStates ColumnPropertiesRules::Layout(const LayoutInput &in)
{
    ControlStates s;
    const int t = in.dataType;
    const int f = in.textFilter;
    // With no data type chosen the map stays empty: no control gets a state at all, which differs
    // from being hidden or disabled.
    if (t == 0)
        return s;

    // Name and header.
    setEnabled(s, {"txtColName", "lblColumnName"}, t != 40);
    setShown(s, {"lblXrefType", "cmbSelectXType", "lblTargetTable", "cmbSelectXTable2"}, t == 40);

    // General details.
    setEnabled(s, {"cmbTextFilter"}, t == 1);
    setEnabled(s, {"chcDicGuideActive"}, t == 1);
    setShown(s, {"chcDicGuideActive"}, false);
    const bool uniqueness = oneOf(t, {1, 10, 11, 20, 21, 22, 40});
    setEnabled(s, {"cmbUniqueness"}, uniqueness);
    // Text with filter 4 (Numeric / Phone) has no default value box; it gets the mask string in
    // place of the letter case list a few lines below. Date and time types use the cmbDefaultValue
    // list instead of the text box.
    const bool defaultBox = oneOf(t, {1, 10, 11}) && f != 4;
    setEnabled(s, {"txtDefaultValue"}, defaultBox);
    setShown(s, {"txtDefaultValue"}, !IsDateOrTimeType(t));
    setShown(s, {"cmbDefaultValue"}, IsDateOrTimeType(t));
    setShown(s, {"lblMaskString", "txtMaskString"}, t == 1 && f == 4);
    setShown(s, {"lblTextCase", "cmbTextCase"}, t == 1 && f != 4);
    setShown(s, {"chcUseIndex"}, in.columnKind == 0 && oneOf(t, {1, 2, 10, 11, 20, 21, 22, 60}));

    // Detail frames and help balloons.
    const bool general = !oneOf(t, {30, 40, 60});
    setShown(s, {"fraGenDetails"}, general);
    setShown(s, {"fraNumDetails"}, t == 10 || t == 11);
    setShown(s, {"fraMathDetails"}, t == 16);
    setShown(s, {"fraDateTimeDetails"}, t == 20 || t == 22);
    setShown(s, {"fraOptionListDetails"}, t == 30);
    // The relationship frame waits for a partner catalog, because RelationshipWording needs the
    // names of both sides.
    setShown(s, {"fraXrefDetails"}, t == 40 && in.partnerChosen);
    setShown(s, {"fraFileDetails"}, t == 60);
    setShown(s, {"uctQuickTips1"}, general);
    setShown(s, {"uctQuickTips2"}, t == 1);
    setShown(s, {"uctQuickTips3"}, t == 11 || t == 16);
    setShown(s, {"uctQuickTips4"}, t == 20 || t == 22);
    setShown(s, {"uctQuickTips5"}, in.columnKind == 0 && oneOf(t, {1, 2, 10, 11, 20, 21, 22}));

    // Number format group.
    setShown(s, {"fraNumDigits"}, t != 16 || in.computeTask == 0);
    setEnabled(s, {"chcDecFixed"}, t != 10);
    setEnabled(s, {"txtDecimalCount", "updownDecimalCount"}, in.fixedDecimals);
    setEnabled(s, {"lblDigits"}, t != 10);

    // Computed field.
    setShown(s, {"txtMathExpression", "lblExpression"}, t == 16);
    if (t == 16) {
        // What a computed field calculates can be chosen under task 4 only. For the other data
        // types these names get no enabled rule here.
        setEnabled(s,
                   {"cmbMathTaskType", "cmbMathDataPath", "cmbMathDataField", "cmbMathRefField", "lblMathReturnType",
                    "lblMathDataPath", "lblMathDataField", "lblMathRefField"},
                   in.task == 4);
    }
    // Compares a row position, not a task code: it relies on the three calculations standing first
    // in ComputeTaskRows. The row and the code part ways near the end of that list, where row 7
    // holds code 8 and row 8 holds code 7. With no row chosen (-1) the expression frame is shown
    // too.
    const bool expressionRow = in.computeRow <= 2;
    setShown(s, {"fraMathExpression"}, expressionRow);
    setShown(s, {"cmbMathDataPath", "lblMathDataPath"}, !expressionRow);
    // Only copying, sums, averages and the top or bottom sub record read a particular field;
    // counting sub records (4) needs a path but no field.
    setShown(s, {"cmbMathDataField", "lblMathDataField"}, oneOf(in.computeTask, {3, 5, 6, 7, 8}));
    // Top and bottom sub record also need a field that decides which record comes first, which
    // ReferenceFieldsAtPathEnd supplies.
    setShown(s, {"cmbMathRefField", "lblMathRefField"}, oneOf(in.computeTask, {7, 8}));
    setShown(s, {"cmdRecalculate"}, in.task == 6);

    // Reminders of a date or date-time field.
    if (t == 20 || t == 22) {
        const bool e = in.reminderEnabled;
        setShown(s, {"fraReminder"}, e);
        setEnabled(s, {"chcRemActivateByDefault"}, e);
        setEnabled(s, {"lblRemBefore", "txtRemBeforeVal", "cmbRemBeforeUnit", "lblRemTitle", "cmbRemTitle",
                       "lblRemRecur", "cmbRemRecur"},
                   e);
        // Creating or deleting reminders in bulk needs a field that already exists, hence task 6
        // as well as an enabled reminder.
        setEnabled(s, {"cmdCreateAllReminders", "cmdDeleteAllReminders"}, e && in.task == 6);
        // A time of day makes sense for a date field at once, but for a date-time field only when
        // the reminder comes at least a day ahead. Units 5 and 6 are days and weeks: 2 days before
        // enables the list, while 2 hours before (unit 4) or 0 days before leaves it disabled.
        setEnabled(s, {"lblRemAt", "cmbRemindAt"}, e && (t == 20 || (in.beforeUnit >= 5 && in.beforeValue > 0)));
        // A disabled reminder counts as no recurrence, so the seven weekday boxes disappear even
        // if weekly (6) is still chosen in the list.
        const int recur = e ? in.recurUnit : 0;
        for (int day = 1; day <= 7; ++day)
            setShown(s, QStringLiteral("chcRemWeekDays%1").arg(day), recur == 6);
    }

    // Option list buttons.
    setEnabled(s, {"cmdDeleteOption", "cmdSaveOptionSettings"}, in.optionSelected);
    setEnabled(s, {"cmdDeleteAllOptions"}, in.optionCount > 0);

    // File details.
    setShown(s, {"chcDisplayAsImage", "chcAddToGallery", "grpFileClickAction", "grpFileSaveMethod"},
             in.fileObjectChosen);
    setEnabled(s, {"rdStorageMethod3"}, in.dbProvider != 1);

    // Labels follow their controls.
    setEnabled(s, {"lblTextFilter"}, t == 1);
    setEnabled(s, {"lblUniqueness"}, uniqueness);
    setEnabled(s, {"lblDefaultValue"}, defaultBox || IsDateOrTimeType(t));

    // Built-in and computed fields keep their defaults, duplicates and reminders.
    if (in.task == 6 && in.columnKind != 0) {
        // Has to stay after the rules above. An integer field, for example, had txtDefaultValue
        // enabled earlier, and this switches it off again when the field is built in. Visibility
        // is left alone, so the values can still be read.
        setEnabled(s,
                   {"txtDefaultValue", "cmbDefaultValue", "lblDefaultValue", "cmbUniqueness", "lblUniqueness",
                    "chcEnableReminderFeature", "fraReminder"},
                   false);
    }
    return s;
}

// The codes are shared with Layout, which treats 5 and above as whole days. A date field has no
// time of day, so minutes and hours are offered for date-time only; other types get an empty list.
QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::ReminderUnitRows(int dataType)
{
    if (dataType == 20)
        return {{QStringLiteral("days"), 5}, {QStringLiteral("weeks"), 6}};
    if (dataType == 22)
        return {{QStringLiteral("mins"), 3}, {QStringLiteral("hours"), 4}, {QStringLiteral("days"), 5},
                {QStringLiteral("weeks"), 6}};
    return {};
}

// Follows the smallest unit on offer for the type: 0 suits a date counted in days, 15 a date-time
// counted in minutes.
QString ColumnPropertiesRules::ReminderBeforeValueAfterReload(int dataType)
{
    return dataType == 20 ? QStringLiteral("0") : QStringLiteral("15");
}

// Rewrites the title choices with the real names, in the row order of ReminderTitleRows. For item
// "Invoice" and field "Due Date" the rows become "Invoice", "Due Date", "Invoice Due Date" and, as
// the fifth, "[Record Title] Due Date". The fourth row holds no name and keeps its current text.
// Without a field name the given list comes back unchanged.
QStringList ColumnPropertiesRules::ReminderTitlePreview(const QString &catalogItemName, const QString &fieldName,
                                                       const QStringList &current)
{
    if (fieldName.isEmpty())
        return current;
    QStringList rows = current;
    // Pads a short list so that the fixed indexes below always exist; rows beyond the fifth are
    // kept.
    while (rows.size() < 5)
        rows << QString();
    rows[0] = catalogItemName;
    rows[1] = fieldName;
    rows[2] = catalogItemName + QLatin1Char(' ') + fieldName;
    rows[4] = QStringLiteral("[Record Title] ") + fieldName;
    return rows;
}

// Picks the help text by data type and, for integers and user fields, also by column kind. An
// unknown type, or a user field of a kind without its own text, falls through to the "System
// field" text at the end.
ColumnPropertiesRules::Description ColumnPropertiesRules::DataTypeDescription(int dataType, int columnKind)
{
    const auto join = [](std::initializer_list<QString> paragraphs) {
        return QStringList(paragraphs).join(crlf);
    };
    switch (dataType) {
    case 1:
        return {join({QStringLiteral("Store plain text, web link or formatted numbers containing up to 255 characters. "
                                     "Remember to set ")
                          + quoted(QStringLiteral("Text Filter"))
                          + QStringLiteral(" if you want to save web or email addresses."),
                      QStringLiteral("Examples: Names, Titles, www.example.com etc.")}),
                4};
    case 2:
        return {join({QStringLiteral("Store plain long text information containing up to 64 K characters."),
                      QStringLiteral("You are recommended to prefere small text data type unless you need to save text "
                                     "pieces containing more than 255 characters as this data type has more "
                                     "restrictions."),
                      QStringLiteral("Examples: Notes, Detailed Descriptions etc.")}),
                5};
    case 10:
        // The auto-incrementing identifier is an integer field too, so the kind has to be tested
        // before the general integer text.
        if (columnKind == 3)
            return {QStringLiteral("Built-in field to assign a unique, auto-incrementing integer to each created record."),
                    2};
        return {join({QStringLiteral("Store integer numbers between -2,147,483,648 and 2,147,483,647"),
                      QStringLiteral("Prefere decimal data type if you possibly will need to store larger numbers."),
                      QStringLiteral("Examples: Stock Count, Age etc.")}),
                4};
    case 11:
        return {join({QStringLiteral("Store decimal numbers containing up to 16 digits to the left and up to 8 digits to "
                                     "the right of the decimal point."),
                      QStringLiteral("Examples: Money, Measurement")}),
                3};
    case 16:
        return {join({QStringLiteral("Auto-calculated field, which can compute mathematical expressions or grab data from "
                                     "related records in real time. Expressions may contain parameters refering to the "
                                     "current values of other fields. This field is read-only."),
                      QStringLiteral("Consult help documentation for more info and examples.")}),
                5};
    case 20:
        return {QStringLiteral("Store date information with optional reminder feature."), 1};
    case 21:
        return {QStringLiteral("Store time information."), 1};
    case 22:
        return {QStringLiteral("Store date and time information with optional reminder feature."), 1};
    case 25:
        return {join({QStringLiteral("Store status information which may have two different states only."),
                      QStringLiteral("Examples: Yes/No, In Stock/sold out, checked/unchecked etc.")}),
                2};
    case 30:
        return {join({QStringLiteral("Drop down selection box to store property information which allows you to select "
                                     "a single item from multiple choices."),
                      QStringLiteral("Examples: Color, Grade, Model, Gender, Customer Satisfaction etc.")}),
                3};
    case 35:
        if (columnKind == 0)
            return {join({QStringLiteral("Store user information. Allows you to relate one of the Quorvel users with a "
                                         "record."),
                          QStringLiteral("You should use the built-in ") + quoted(QStringLiteral("Record Owner"))
                              + QStringLiteral(" field instead if you want to apply enhanced access rights to the "
                                               "record owners. (available under system fields)")}),
                    6};
        if (columnKind == 1)
            return {join({QStringLiteral("Built-in field to save ownership information to each record. You may apply "
                                         "elevated access rights to the Quorvel user, who was assigned as the owner of "
                                         "a record."),
                          QStringLiteral("Consult help documentation for more information about access rights and "
                                         "ownership.")}),
                    6};
        if (columnKind == 3)
            return {QStringLiteral("Built-in system field to track creator/modifier information of each record."), 2};
        break;
    case 40:
        return {join({QStringLiteral("Creates a relationship between two catalogs to relate different types of "
                                     "information. This will allow you to quickly move between related information."),
                      QStringLiteral("Avoid type Multi to Multi relationship unless you are sure that other types are "
                                     "not sufficient for your application."),
                      QStringLiteral("Consult help documentation for more info.")}),
                6};
    case 50:
        return {QStringLiteral("Built-in field to track activity/protection status of records."), 1};
    case 60:
        return {QStringLiteral("Store images or files attached to records."), 1};
    default:
        break;
    }
    return {QStringLiteral("System field"), 1};
}

// The lead runs straight into the opening quote, so the caller supplies the space after it. The
// field name follows in capitals, then the database's error text in quotes on a paragraph of its
// own. The hint about compacting is left out for provider 2.
QString ColumnPropertiesRules::WriteFailureMessage(const QString &lead, const QString &fieldName,
                                                  const QString &errorText, int dbProvider)
{
    QString text = lead + QLatin1Char('"') + UpperCaseTR(fieldName) + QStringLiteral("\"\n\n\"") + errorText
                   + QLatin1Char('"');
    if (dbProvider != 2)
        text += QStringLiteral("\n\nTry compacting your database from connection window. ");
    return text;
}

// Every code other than 1 and 2 gets the text about uploading to the database, so a new storage
// method would need its own branch before that.
QString ColumnPropertiesRules::StorageWarning(int storeMethod)
{
    if (storeMethod == 1)
        return QStringLiteral("The path of the file is saved only. The file will be opened/updated from its original "
                              "location whenever requested. Beware that the shortcut will no longer work if the file is "
                              "moved, renamed or any folder in its path is renamed!");
    if (storeMethod == 2)
        return QStringLiteral("The file is copied into the data folder of Quorvel. When requested, Quorvel will always "
                              "open the copied version of the file. The file in its original location will never be "
                              "accessed or refered anymore.");
    return QStringLiteral("The file is uploaded to the remote database. When requested, Quorvel will always download and "
                          "open the copied version of the file. The file in its original location will never be "
                          "accessed or refered anymore.");
}

// Words both sides of a relationship from the item and plural names of the two catalogs. For kind
// 3 with own catalog Customer and partner Order, the first caption reads "Display a List of
// 'Orders' on each 'Customer' record" and the second "Display a 'Customer' Lookup Box on each
// 'Order' record". Kind 4 swaps list and lookup box, and kind 5 gives both sides a list.
ColumnPropertiesRules::RelationshipTexts ColumnPropertiesRules::RelationshipWording(int kind, const CatalogNames &own,
                                                                                     const CatalogNames &partner)
{
    RelationshipTexts r;
    // These general texts stand when no kind is chosen yet. For kinds 3 to 5 both are replaced
    // below.
    r.info1 = QStringLiteral("This setting will let you add or remove any number of records from 2nd catalog to a "
                             "dedicated LIST of a selected record on '")
              + own.title + QLatin1Char('\'');
    r.info2 = QStringLiteral("This setting will let you add or remove any number of records from '") + own.title
              + QStringLiteral("' to a dedicated LIST of a selected record on 2nd catalog");
    if (kind != 3 && kind != 4 && kind != 5)
        return r;
    r.wordedBySide = true;
    // One group: its own catalog o receives a list of x records or a lookup box of x.
    const auto word = [](bool list, const CatalogNames &o, const CatalogNames &x, QString &caption, QString &info,
                         QString &title) {
        if (list) {
            // Captions are escaped because Qt would take a single ampersand in a control's caption
            // as the mark of an access key and not show it.
            caption = QStringLiteral("Display a List of '") + EscapeAmpersands(x.plural) + QStringLiteral("' on each '")
                      + EscapeAmpersands(o.item) + QStringLiteral("' record");
            info = QStringLiteral("This setting will allow you to create and maintain a dedicated list of related ")
                   + UpperCaseTR(x.plural) + QStringLiteral(" for each individual ") + UpperCaseTR(o.item)
                   + QStringLiteral(" record. You will then be able to add or remove any number of existing ")
                   + UpperCaseTR(x.plural) + QStringLiteral(" to/from this list.");
            title = QStringLiteral("Menu Title:");
        } else {
            caption = QStringLiteral("Display a '") + EscapeAmpersands(x.item) + QStringLiteral("' Lookup Box on each '")
                      + EscapeAmpersands(o.item) + QStringLiteral("' record");
            info = QStringLiteral("This setting will create a selection box on each individual ") + UpperCaseTR(o.item)
                   + QStringLiteral(" record, where you will be able to select a single ") + UpperCaseTR(x.item)
                   + QStringLiteral(" which is related to that ") + UpperCaseTR(o.item) + QLatin1Char('.');
            title = QStringLiteral("Lookup Field Title:");
        }
    };
    word(kind == 3 || kind == 5, own, partner, r.caption1, r.info1, r.title1);
    // The catalogs change places here, so the same wording serves the second side: the partner now
    // receives the list or lookup box.
    word(kind == 4 || kind == 5, partner, own, r.caption2, r.info2, r.title2);
    return r;
}

// ---- fixed lists ------------------------------------------------------------------------------

QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::ComputeTaskRows()
{
    return {{QStringLiteral("Calculate to numeric"), 0},
            {QStringLiteral("Calculate to text"), 1},
            {QStringLiteral("Calculate to date"), 2},
            {QStringLiteral("Copy data from parent record"), 3},
            {QStringLiteral("Count sub records"), 4},
            {QStringLiteral("Get sum of a field from sub records"), 5},
            {QStringLiteral("Get average of a field from sub records"), 6},
            {QStringLiteral("Get data from top sub record"), 8},
            {QStringLiteral("Get data from bottom sub record"), 7}};
}

// Codes are not in row order, so a saved format has to be looked up by its item data.
QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::DateFormatRows()
{
    return {{QStringLiteral("Short"), 1}, {QStringLiteral("Long, no weekday"), 4}, {QStringLiteral("User defined"), 3}};
}

// Gives 48 half-hour rows from midnight to 23:30, in either clock style. Only the text depends on
// the style; the codes stay the same.
QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::RemindAtRows(bool twelveHour)
{
    QList<Row> rows;
    for (int hour = 0; hour < 24; ++hour) {
        for (const int minute : {0, 30}) {
            const QString text = twelveHour ? FormatTime12h(hour, minute, QStringLiteral("  "))
                                            : QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0'))
                                                  .arg(minute, 2, 10, QLatin1Char('0'));
            // The code is the hour and minute written side by side, not a count of minutes: 9:30
            // becomes 930 and 14:30 becomes 1430. To split it, divide by 100 and take the
            // remainder.
            rows.append({text, hour * 100 + minute});
        }
    }
    return rows;
}

QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::ReminderTitleRows()
{
    return {{QStringLiteral("Catalog Name"), 1},
            {QStringLiteral("Field Name"), 2},
            {QStringLiteral("Catalog & Field Name"), 3},
            {QStringLiteral("[Record Title]"), 4},
            {QStringLiteral("[Record Title] & Field Name"), 5}};
}

// Code 6 is the one Layout tests to show the weekday boxes.
QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::RecurrenceRows()
{
    return {{QStringLiteral("none"), 0}, {QStringLiteral("weekly"), 6}, {QStringLiteral("monthly"), 7},
            {QStringLiteral("yearly"), 8}};
}

QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::DefaultValueRows()
{
    return {{QStringLiteral("Empty"), 0}, {QStringLiteral("Current Day"), 1}};
}

// Code 4 stands second in the list. It is the one Layout answers with a mask string instead of the
// default value and letter case.
QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::TextFilterRows()
{
    return {{QStringLiteral("None"), 0},       {QStringLiteral("Numeric / Phone"), 4}, {QStringLiteral("First Name"), 1},
            {QStringLiteral("Last Name"), 2},  {QStringLiteral("Full Name"), 3},       {QStringLiteral("E-Mail"), 5},
            {QStringLiteral("Web Link"), 6}};
}

QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::TextCaseRows()
{
    return {{QStringLiteral("No"), 0}, {QStringLiteral("Lower Case"), 1}, {QStringLiteral("Upper Case"), 2},
            {QStringLiteral("Title Case"), 3}};
}

// Takes the names from the shared table and falls back to fixed English ones when the table is too
// short or has an empty entry, so the list always has three readable rows.
QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::UniquenessRows()
{
    QList<Row> rows;
    const QStringList &names = DuplicateActionNames();
    const QStringList fallback = {QStringLiteral("Allow"), QStringLiteral("Allow w. Warning"), QStringLiteral("Disallow")};
    for (int code = 0; code <= 2; ++code)
        rows.append({code < names.size() && !names.at(code).isEmpty() ? names.at(code) : fallback.at(code), code});
    return rows;
}

// Leaves a row's text empty when the shared names are missing, but keeps its code, so that the
// choice can still be found by kind.
QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::RelationshipKindRows()
{
    QList<Row> rows;
    const QStringList &names = RelationshipKindNames();
    for (const int kind : {3, 4, 5})
        rows.append({kind < names.size() ? names.at(kind) : QString(), kind});
    return rows;
}

// Task 6 gives every offered code the field's own type name, so the list shows that name whichever
// code is selected. Other tasks show the real type names.
QList<ColumnPropertiesRules::Row> ColumnPropertiesRules::DataTypeRows(int task, const QString &ownTypeName)
{
    QList<Row> rows;
    const QStringList &names = DataTypeNames();
    for (const int code : std::as_const(DataTypesOffered())) {
        if (task == 6) {
            rows.append({ownTypeName, code});
            continue;
        }
        // Skipped only when a type is to be chosen: the branch above has already kept both codes
        // for an existing field, which may well have one of them. Type 50 is the built-in activity
        // status.
        if (code == 50 || code == 61)
            continue;
        rows.append({code == 1 ? QStringLiteral("Small Text / URL") : (code < names.size() ? names.at(code) : QString()),
                     code});
    }
    return rows;
}

// ---- computed fields ------------------------------------------------------------------------------

QList<ColumnPropertiesRules::DataPath> ColumnPropertiesRules::ComputedDataPaths(const dbTable *start, int computeTask)
{
    QList<DataPath> paths;
    collectPaths(start, QString(), QString(), computeTask, paths);
    return paths;
}

// Lists the fields a computed field may read in the catalog where its path ends. The pointers are
// those held by that catalog, not copies. Calculations and counting get an empty list because they
// read no field.
QList<dbColumn *> ColumnPropertiesRules::DataFieldsAtPathEnd(const dbTable *end, int computeTask)
{
    QList<dbColumn *> fields;
    if (!end)
        return fields;
    for (dbColumn *field : end->dbColsByID) {
        if (!field)
            continue;
        // Copying and the top or bottom sub record can show nearly any single value; long text,
        // relationships and files are left out.
        if (computeTask == 3 || computeTask == 7 || computeTask == 8) {
            if (oneOf(field->dataType, {1, 10, 11, 16, 20, 21, 22, 25, 30, 35, 50}))
                fields << field;
        } else if (computeTask == 5 || computeTask == 6) {
            // Sums and averages need numbers, and the identifier column is kept out although it is
            // an integer.
            if (!field->isIDcolumn() && (field->dataType == 10 || field->dataType == 11 || isNumericComputed(field)))
                fields << field;
        }
    }
    return fields;
}

// Offers numbers, dates and times, the values by which sub records can be put in order. Unlike the
// list for sums, it does not leave out the identifier column.
QList<dbColumn *> ColumnPropertiesRules::ReferenceFieldsAtPathEnd(const dbTable *end, int computeTask)
{
    QList<dbColumn *> fields;
    if (!end || (computeTask != 7 && computeTask != 8))
        return fields;
    for (dbColumn *field : end->dbColsByID) {
        if (field && (oneOf(field->dataType, {10, 11, 20, 21, 22}) || isNumericComputed(field)))
            fields << field;
    }
    return fields;
}

// Gives the data type of the computed value. Numeric calculations, counts, sums and averages are
// always decimal (11), even over integer fields; a copied value takes the actual type of its
// source, or 0 while no source is chosen.
int ColumnPropertiesRules::ComputedResultType(int computeTask, const dbColumn *dataField)
{
    switch (computeTask) {
    case 0:
    case 4:
    case 5:
    case 6:
        return 11;
    case 1:
        return 1;
    case 2:
        return 20;
    case 3:
    case 7:
    case 8:
        return dataField ? dataField->actualDataType() : 0;
    default:
        return 0;
    }
}

// ---- relationship titles ------------------------------------------------------------------------

QString ColumnPropertiesRules::ProposedTitle(const QString &current, int side, int kind, const CatalogNames &own,
                                             const CatalogNames &partner)
{
    // Only a title that begins with one of the proposed words is replaced, so one the user worded
    // differently survives a change of kind, as does an empty one. The test is case-sensitive and
    // includes the space.
    if (!current.startsWith(QLatin1String("Related ")) && !current.startsWith(QLatin1String("Parent ")))
        return current;
    // Side 1 is the title shown in the own catalog and names the partner; the other side names the
    // own catalog. If the kind changes from 3 to 4 with partner Order, "Related Orders" on side 1
    // becomes "Parent Order".
    if (side == 1) {
        if (kind == 3 || kind == 5)
            return QStringLiteral("Related ") + partner.plural;
        if (kind == 4)
            return QStringLiteral("Parent ") + partner.item;
        return current;
    }
    if (kind == 3)
        return QStringLiteral("Parent ") + own.item;
    if (kind == 4 || kind == 5)
        return QStringLiteral("Related ") + own.plural;
    return current;
}

// ---- numbers -------------------------------------------------------------------------------------

std::optional<double> ColumnPropertiesRules::LeadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble();
}

int ColumnPropertiesRules::WholeNumber(const QString &text)
{
    const double n = LeadingNumber(text).value_or(0.0);
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // The limits are tested before rounding, because converting a double outside the range of int
    // is undefined. "3000000000" therefore ends as 2147483647.
    if (!(n > lowest))
        return std::numeric_limits<int>::min();
    if (!(n < highest))
        return std::numeric_limits<int>::max();
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3, unlike in
    // DecimalCountForFormatting.
    return int(std::lround(n));
}

QString ColumnPropertiesRules::OptionValueText(double value)
{
    // Infinity and NaN have no usable digits, and the test for zero also catches negative zero,
    // which would otherwise print a minus sign.
    if (!std::isfinite(value) || value == 0)
        return QStringLiteral("0");
    // Asks for the fewest digits that still read back as the same double, without an exponent, so
    // 0.1 prints as 0.1. The point is then exchanged for the locale's decimal sign.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    text.replace(QLatin1Char('.'), localeValues().localeDecimal);
    return text;
}

double ColumnPropertiesRules::OptionValueFromText(const QString &text)
{
    return ValDot(text.trimmed());
}

// Corrects what was typed into the decimal count box to the range 0 to 8: "12" becomes "8", while
// "-1" and "abc" become "0". A fraction is kept, so "2.50" turns into "2.5"; rounding is left to
// DecimalCountForFormatting.
QString ColumnPropertiesRules::NormalizedDecimalCountText(const QString &text)
{
    const std::optional<double> n = LeadingNumber(text);
    if (!n || *n < 0)
        return QStringLiteral("0");
    if (*n > 8)
        return QStringLiteral("8");
    return QString::number(*n, 'g', 15);
}

int ColumnPropertiesRules::DecimalCountForFormatting(const QString &text)
{
    const std::optional<double> n = LeadingNumber(text);
    if (!n)
        return 0;
    // So 2.5 gives 2 and 3.5 gives 4. The value is bounded while still a double, which keeps a
    // huge entry from overflowing the conversion to int.
    const double rounded = std::nearbyint(*n);   // the default rounding mode goes half to even
    return int(qBound(0.0, rounded, 8.0));
}

// ---- database ------------------------------------------------------------------------------------

bool ColumnPropertiesRules::TextFilterInUse(int tableID, int textFilter, int exceptColumnID)
{
    dbTable *columns = systemTableByCode(2);
    if (!columns)
        return false;
    sqlQuery q;
    q.setWhereConditionByName(columns, QStringLiteral("parentTableID"), 1, tableID, 1);
    q.setWhereConditionByName(columns, QStringLiteral("textFilter"), 1, textFilter, 1);
    // An identifier of 0 or less adds no condition, which suits a field that has not been saved
    // yet.
    if (exceptColumnID > 0)
        q.setWhereConditionByName(columns, QStringLiteral("ID"), 6, exceptColumnID, 1);
    bool failed = false;
    const int count = q.sqlGetRowCount(columns, &failed);
    return !failed && count > 0;
}
