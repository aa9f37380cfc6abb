#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class dbColumn;
class dbTable;

// The rules of the field property dialog that are tables rather than widgets: which of its
// controls are shown and enabled for a data type, field kind, task, text filter, relationship
// kind, compute task and reminder setting; the description of each data type and the wording
// of the two sides of a relationship; the rows of its fixed lists; the relationship paths a
// computed field can follow and the fields offered at their end; the titles proposed for a new
// relationship; the decimal count of a number field. The dialog applies them to its widgets;
// nothing here touches a widget, and only TextFilterInUse reads the database.
class ColumnPropertiesRules
{
public:
    // One row of a list: its text and its item data.
    using Row = std::pair<QString, int>;

    // What the layout reads from the dialog.
    struct LayoutInput {
        int dataType = 0;          // 0: no data type chosen, the layout changes nothing
        int columnKind = 0;        // ColumnKind of the field being worked on
        int task = 4;              // 4 create, 6 modify
        int computeTask = 0;       // ComputeTask (0 unless the data type is 16)
        int computeRow = -1;       // chosen row of the compute-task list, -1 none
        int textFilter = 0;        // TextFilterKind
        bool partnerChosen = false;
        bool fixedDecimals = false;
        bool reminderEnabled = false;
        int beforeUnit = 0;        // item data of the chosen lead-time unit, 0 none
        double beforeValue = 0;    // the number the before value begins with
        int recurUnit = 0;         // item data of the chosen recurrence after the reset
        bool optionSelected = false;
        int optionCount = 0;
        bool fileObjectChosen = true;
        int dbProvider = 1;        // 1 local database file, 2 server database
    };

    // The shown and enabled state the layout gives a control; an unset member is left as the
    // control has it.
    struct ControlState {
        std::optional<bool> shown;
        std::optional<bool> enabled;
    };
    using ControlStates = QHash<QString, ControlState>;

    // Every governed control by its object name (indexed controls as "uctQuickTips1",
    // "rdStorageMethod3"). Empty for data type 0.
    static ControlStates Layout(const LayoutInput &in);
    // The data types whose general details show a default list instead of a box.
    static bool IsDateOrTimeType(int dataType) { return dataType == 20 || dataType == 21 || dataType == 22; }

    // The lead-time units of a date (20) or date-time (22) field; empty for other types.
    static QList<Row> ReminderUnitRows(int dataType);
    // The before value put in when the unit list is reloaded: "0" for a date, "15" otherwise.
    static QString ReminderBeforeValueAfterReload(int dataType);
    // The texts of the reminder title rows 0 to 4 previewed for a catalog item name and a
    // field name (row 3 keeps its text, given as current).
    static QStringList ReminderTitlePreview(const QString &catalogItemName, const QString &fieldName,
                                           const QStringList &current);

    // ---- texts ------------------------------------------------------------------------------
    struct Description {
        QString text;
        int lines = 1;
    };
    // The description of a data type for a field kind, paragraphs joined by CR LF.
    static Description DataTypeDescription(int dataType, int columnKind);
    // The height of the description label in twips.
    static int DescriptionHeight(int lines) { return lines * 225 + 75; }
    // The warning under the storage choices: 1 shortcut, 2 local copy, anything else remote.
    static QString StorageWarning(int storeMethod);
    // The "SQL Error" text of a field that could not be written: the lead ("Could not create new
    // field "), the field's name in upper case and the database's text, each quoted. On a local
    // file it ends with the advice to compact the database; a server database cannot be
    // compacted from the connection window, so there the advice is left out.
    static QString WriteFailureMessage(const QString &lead, const QString &fieldName, const QString &errorText,
                                       int dbProvider);

    // The names of a catalog as the relationship texts use them, as stored (the group captions
    // double their ampersands themselves).
    struct CatalogNames {
        QString title;
        QString item;
        QString plural;
    };
    struct RelationshipTexts {
        bool wordedBySide = false;   // false: the captions and title labels keep their texts
        QString caption1, caption2;  // group captions, every "&" of a name doubled
        QString info1, info2;        // info labels, names as they stand
        QString title1, title2;      // title labels
    };
    static RelationshipTexts RelationshipWording(int kind, const CatalogNames &own, const CatalogNames &partner);

    // ---- fixed lists ------------------------------------------------------------------------
    static QList<Row> ComputeTaskRows();
    static QList<Row> DateFormatRows();
    // The 48 half-hour times of a day, on the 12-hour clock or as "hh:nn".
    static QList<Row> RemindAtRows(bool twelveHour);
    static QList<Row> ReminderTitleRows();
    static QList<Row> RecurrenceRows();
    static QList<Row> DefaultValueRows();
    static QList<Row> TextFilterRows();
    static QList<Row> TextCaseRows();
    static QList<Row> UniquenessRows();
    static QList<Row> RelationshipKindRows();
    // The data-type rows: task 4 the 13 types a new field may have, "Small Text / URL" first;
    // task 6 all 15, each reading the shown field's own type name.
    static QList<Row> DataTypeRows(int task, const QString &ownTypeName);
    // The first row of each fixed list chosen at load.
    static int ChosenDateFormatRow() { return 1; }
    static int ChosenRemindAtRow() { return 12; }
    static int ChosenReminderTitleRow() { return 4; }

    // ---- computed fields ----------------------------------------------------------------------
    struct DataPath {
        QString text;   // the field names joined by " > "
        QString ids;    // the field identifiers joined by "/"
    };
    // The relationship paths from the catalog that a computed field of the task can follow,
    // depth first: up to three many-to-one fields, then for task 3 nothing more (the path ends
    // at a parent), for the other tasks one one-to-many field. No field twice in a row.
    static QList<DataPath> ComputedDataPaths(const dbTable *start, int computeTask);
    // The fields of the catalog at a path's end offered as data field and as reference field.
    static QList<dbColumn *> DataFieldsAtPathEnd(const dbTable *end, int computeTask);
    static QList<dbColumn *> ReferenceFieldsAtPathEnd(const dbTable *end, int computeTask);
    // The data type a computed field of the task stores; for tasks 3, 7 and 8 the data field's
    // (0 without one).
    static int ComputedResultType(int computeTask, const dbColumn *dataField);

    // ---- relationship titles ----------------------------------------------------------------
    // The title box text after a proposal: side 1 stands for the dialog's catalog, side 2 for
    // the partner. A text that does not begin with "Related " or "Parent " stays.
    static QString ProposedTitle(const QString &current, int side, int kind, const CatalogNames &own,
                                 const CatalogNames &partner);

    // ---- numbers -----------------------------------------------------------------------------
    // The decimal count box text with fixed decimals on: the number it begins with, "0" for
    // none or one below 0, "8" for one above 8.
    static QString NormalizedDecimalCountText(const QString &text);
    // The count the formatting uses: the number the text begins with, rounded half to even and
    // held within 0 to 8.
    static int DecimalCountForFormatting(const QString &text);
    // The number a text begins with ("." as decimal point); nullopt when it begins with none.
    // Unlike the common LeadingNumber it reads no exponent ("2e1" is 2), passes over line breaks
    // before the number as well as blanks, and gives a number too large for a double as infinity:
    // the dialog's boxes show and store what they read this way.
    static std::optional<double> LeadingNumber(const QString &text);
    // The whole number a box's text gives a setting: its leading number rounded half away from
    // zero, 0 without one, and held within the range of a whole number (a longer run of digits
    // gives the largest, not a number wrapped around).
    static int WholeNumber(const QString &text);
    // An option item's value as its box shows it: every digit, no exponent and no grouping,
    // the user's decimal symbol ("1000000", "1234,5678" under a comma).
    static QString OptionValueText(double value);
    // The value typed into that box, read as a number of the user's locale (ValDot): grouping
    // dropped, the decimal symbol and an exponent applied; 0 for a text that is no number.
    static double OptionValueFromText(const QString &text);

    // ---- database ----------------------------------------------------------------------------
    // True when a field of the catalog other than exceptColumnID (0: none excepted) has the
    // text filter; false on a failed count (reported by the statement builder).
    static bool TextFilterInUse(int tableID, int textFilter, int exceptColumnID);
};
