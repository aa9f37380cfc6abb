// The field property dialog: the settings taken from its controls (option string, placement
// display settings, default value), the check of those settings and the creation of a new
// field through the catalog model's writers.

#include "designers/fields/frmDBColumnProperties.h"

#include "common/CollectionHelpers.h"
#include "common/GlobalConfig.h"
#include "common/MessageBox.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/connection/TransactionScope.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "designers/fields/ColumnPropertiesRules.h"
#include "schema/ModelCaches.h"
#include "schema/UniqueNames.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"
#include "values/StoredNumberText.h"
#include "values/dateData.h"
#include "values/numericData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <memory>

namespace {

// Turns the state of the dialog's controls into a new field, or into a pair of fields for a
// relationship, and hands it to the dbTable writers. cmdCreateNewUserColumn_Click drives the path:
// ValidateFieldSettings must find no problem, then CreateFieldFromDialog picks one of three
// creators by data type. The creators gather the column in a local dbColumn and its look in a
// local dbDesObject before they write. A status of 1 means success; with it retNewFieldID is set,
// and the click handler uses that ID to look up a new computed field and have its values
// calculated.
enum : int {
    procBuildOptionString = 2430,
    procFillDesignObject = 2431,
    procEncodeDefault = 2432,
    procValidate = 2433,
    procCreateCommand = 2434,
    procCreateStandard = 2435,
    procCreateOptionList = 2436,
    procRecalculate = 2437,
    procCreateRelationship = 2439
};

int wholeOf(const QString &text)
{
    return ColumnPropertiesRules::WholeNumber(text);
}

// An invalid variant gives 0 without reaching the text conversion, so callers can pass list data
// straight in.
int wholeOf(const QVariant &data)
{
    return data.isValid() ? wholeOf(data.toString()) : 0;
}

} // namespace

// ---- settings taken from the dialog -------------------------------------------------------------

QString frmDBColumnProperties::BuildFieldOptionString() const
{
    TraceProcedure(procBuildOptionString);
    // A box that is not found counts as unticked, so this lookup is tolerant of a missing control,
    // unlike the direct control calls further down.
    const auto ticked = [this](const QString &name) {
        const auto *box = control<QCheckBox>(name);
        return box && box->isChecked();
    };
    const auto listData = [this](const char *name) {
        return SelectedItemData(control<QComboBox>(QLatin1String(name)));
    };
    // A scratch column collects the options; nothing but its encoded string leaves the method.
    // fillNewFieldMembers decodes that string into the real column, so an option set here reaches
    // the new field through BuildOptionSet and DecodeOptionSet.
    dbColumn field;
    field.dataType = SelectedDataType();
    field.optUseGuide = ticked(QStringLiteral("chcDicGuideActive"));
    field.optAutoCompress = ticked(QStringLiteral("chcAutoCompress"));
    field.optUseIndex = ticked(QStringLiteral("chcUseIndex"));
    switch (field.dataType) {
    case 1:
        field.optAutoFixCase = wholeOf(listData("cmbTextCase"));
        break;
    case 16:
        field.optMathTask = SelectedComputeTask();
        field.optMathDataType = ComputedResultDataType();
        break;
    case 20:
    case 22: {
        field.optRemEnabled = ticked(QStringLiteral("chcEnableReminderFeature"));
        field.optRemActiveByDefault = ticked(QStringLiteral("chcRemActivateByDefault"));
        const auto *remindAt = control<QComboBox>(QStringLiteral("cmbRemindAt"));
        // With the list disabled, optRemRemindAt keeps the value a new dbColumn starts with. Text
        // that cannot be read as a time falls back to the configured start of the working day.
        if (remindAt->isEnabled()) {
            dateData time;
            if (time.ExtractDateTimeFromFreeText(remindAt->currentText(), 21) == 1)
                field.optRemRemindAt = wholeOf(time.GetDBDateTime(21));
            else
                field.optRemRemindAt = globalConfig().workingHourStartsAt;
        }
        field.optRemBeforeVal = wholeOf(control<QLineEdit>(QStringLiteral("txtRemBeforeVal"))->text());
        // Without a lead time the unit list is ignored and a fixed unit is stored: 5 for type 20,
        // 3 for type 22.
        if (field.optRemBeforeVal != 0)
            field.optRemBeforeUnit = wholeOf(listData("cmbRemBeforeUnit"));
        else
            field.optRemBeforeUnit = field.dataType == 20 ? 5 : 3;
        field.optRemHeaderType = wholeOf(listData("cmbRemTitle"));
        field.optRemRecurUnit = wholeOf(listData("cmbRemRecur"));
        if (field.optRemRecurUnit == 6) {
            // One character per weekday box, in box order: ticks on days 1 and 3 give "1010000".
            for (int day = 1; day <= 7; ++day)
                field.optRemRecurDays += ticked(QStringLiteral("chcRemWeekDays%1").arg(day)) ? QLatin1Char('1')
                                                                                              : QLatin1Char('0');
            // Unit 6 needs at least one day, so with no box ticked the recurrence is set back to
            // 0.
            if (field.optRemRecurDays == QLatin1String("0000000"))
                field.optRemRecurUnit = 0;
        }
        break;
    }
    case 60:
        // The low resolution setting depends on showing the image: it is read from its box just
        // when chcDisplayAsImage is ticked.
        if (ticked(QStringLiteral("chcDisplayAsImage"))) {
            field.optDisplayAsImage = true;
            field.optSaveLowResImage = ticked(QStringLiteral("chcSaveLowRes"));
        }
        field.optAddToGallery = ticked(QStringLiteral("chcAddToGallery"));
        // The number in the radio button's name is the stored value, so renaming a button changes
        // what is saved. If none is checked, the member keeps its initial value. The click action
        // below works the same way.
        for (int index = 1; index <= 3; ++index) {
            if (control<QRadioButton>(QStringLiteral("rdStorageMethod%1").arg(index))->isChecked())
                field.optStoreMode = index;
        }
        for (int index = 1; index <= 3; ++index) {
            if (control<QRadioButton>(QStringLiteral("rdClickAction%1").arg(index))->isChecked())
                field.optClickAction = index;
        }
        break;
    default:
        break;
    }
    return field.BuildOptionSet();
}

// Without withFixedDecimals the two decimal members are left untouched; that is how type 10 is
// filled, while type 11 and compute task 0 take the decimals too.
void frmDBColumnProperties::fillNumberMembers(dbDesObject &placement, bool withFixedDecimals) const
{
    placement.numUseThousandSep = control<QCheckBox>(QStringLiteral("chcDecThousandSep"))->isChecked();
    if (withFixedDecimals) {
        const bool fixed = control<QCheckBox>(QStringLiteral("chcDecFixed"))->isChecked();
        placement.numUseFixedDecimals = fixed;
        // A number left in the box has no effect while the fixed option is off: "2" in
        // txtDecimalCount is stored as 2 with the box ticked and as 0 without.
        placement.numDecimalCount = fixed ? wholeOf(control<QLineEdit>(QStringLiteral("txtDecimalCount"))->text()) : 0;
    }
    placement.numPreText = control<QLineEdit>(QStringLiteral("txtDecPreText"))->text();
    placement.numAfterText = control<QLineEdit>(QStringLiteral("txtDecAfterText"))->text();
}

// Writes just the members that apply to the selected data type and leaves the others as the caller
// set them, which is why the creators can set the z-order and expansion flags beforehand.
void frmDBColumnProperties::FillDesignObject(dbDesObject &placement) const
{
    TraceProcedure(procFillDesignObject);
    const int dataType = SelectedDataType();
    if (dataType == 1 && SelectedTextFilter() == 4)
        placement.maskString = control<QLineEdit>(QStringLiteral("txtMaskString"))->text();
    if (dataType == 20 || dataType == 22)
        placement.optDateFormat = wholeOf(SelectedItemData(control<QComboBox>(QStringLiteral("cmbDateFormat"))));
    if (dataType == 10)
        fillNumberMembers(placement, false);
    if (dataType == 11)
        fillNumberMembers(placement, true);
    // The rest concerns computed fields, whose formula is kept in the placement and not in the
    // column.
    if (dataType != 16)
        return;
    const int task = SelectedComputeTask();
    const QString expression = control<QPlainTextEdit>(QStringLiteral("txtMathExpression"))->toPlainText().trimmed();
    const QVariant path = SelectedItemData(control<QComboBox>(QStringLiteral("cmbMathDataPath")));
    switch (task) {
    case 0:
        fillNumberMembers(placement, true);
        placement.mathFormula = expression;
        break;
    case 1:
    case 2:
        placement.mathFormula = expression;
        break;
    // Task 4 needs a path but no data field, which matches settingsProblem letting it pass without
    // one.
    case 4:
        placement.mathFormula = path.toString();
        break;
    case 3:
    case 5:
    case 6:
    case 7:
    case 8: {
        const QVariant dataField = SelectedItemData(control<QComboBox>(QStringLiteral("cmbMathDataField")));
        // The formula is a slash-separated list of the items' data: path 12 and field 34 give
        // "12/34", and tasks 7 and 8 add the reference field, as in "12/34/56". The order of the
        // parts matters to whatever reads the formula.
        placement.mathFormula = path.toString() + QLatin1Char('/') + dataField.toString();
        if (task == 7 || task == 8)
            placement.mathFormula += QLatin1Char('/')
                                     + SelectedItemData(control<QComboBox>(QStringLiteral("cmbMathRefField"))).toString();
        const dbColumn *source = dataField.isValid() ? GetColumnByID(dataField, false) : nullptr;
        const dbDesObject *sourcePlacement = source ? source->designObject() : nullptr;
        // A value fetched from another field takes over that field's number and date format as it
        // is now. This is a copy, and if the source or its placement is not found the placement
        // keeps its own settings.
        if (sourcePlacement) {
            placement.numUseThousandSep = sourcePlacement->numUseThousandSep;
            placement.numUseFixedDecimals = sourcePlacement->numUseFixedDecimals;
            placement.numDecimalCount = sourcePlacement->numDecimalCount;
            placement.numPreText = sourcePlacement->numPreText;
            placement.numAfterText = sourcePlacement->numAfterText;
            placement.optDateFormat = sourcePlacement->optDateFormat;
        }
        break;
    }
    default:
        break;
    }
}

// Gives the default as text for every data type. For dates the text is a code and not a date: "-1"
// or "-2".
QString frmDBColumnProperties::EncodeDefaultValue() const
{
    TraceProcedure(procEncodeDefault);
    switch (SelectedDataType()) {
    case 1:
        return control<QLineEdit>(QStringLiteral("txtDefaultValue"))->text();
    case 2:
        return QString();
    case 10:
    case 11:
        // Stored so that every user reads the same number (its own notation, not the locale's).
        return defaultNumber ? StoredNumberText::Written(*defaultNumber) : QStringLiteral("0");
    case 16:
        // A computed field has no default control to read, so the text follows from the type of
        // its result: "0" for numbers, "-2" for dates, empty for the rest.
        switch (ComputedResultDataType()) {
        case 10:
        case 11:
            return QStringLiteral("0");
        case 20:
        case 21:
        case 22:
            return QStringLiteral("-2");
        default:
            return QString();
        }
    case 20:
    case 21:
    case 22:
        // Position 1 gives "-1"; any other position, including no selection at all, gives "-2".
        return control<QComboBox>(QStringLiteral("cmbDefaultValue"))->currentIndex() == 1 ? QStringLiteral("-1")
                                                                                         : QStringLiteral("-2");
    default:
        return QStringLiteral("0");
    }
}

// ---- checking the settings --------------------------------------------------------------------------

bool frmDBColumnProperties::ValidateFieldSettings()
{
    // The result reads the other way round from what the name suggests: true means a problem was
    // found and shown, and the caller must stop.
    TraceProcedure(procValidate);
    const QString message = settingsProblem();
    if (message.isEmpty())
        return false;
    ShowMessageBox(message, 1, 0, QStringLiteral("Missing/Invalid Settings"));
    return true;
}

QString frmDBColumnProperties::settingsProblem() const
{
    const auto combo = [this](const char *name) { return control<QComboBox>(QLatin1String(name)); };
    const auto edit = [this](const char *name) { return control<QLineEdit>(QLatin1String(name)); };
    // The control's own visible setting, whatever its frame shows.
    const auto ownVisible = [](const QWidget *w) { return !w->isHidden(); };
    // The checks run one after another and a later one overwrites the message of an earlier one,
    // so the user sees the last problem found. Moving a check changes which message wins; an empty
    // result means no problem.
    QString message;
    // The name is checked just while its box is enabled, and a name of blanks counts as empty.
    if (edit("txtColName")->isEnabled() && edit("txtColName")->text().trimmed().isEmpty())
        message = QStringLiteral("Please enter field name");
    const int dataType = SelectedDataType();
    if (dataType == 1 && SelectedTextFilter() == 4 && !edit("txtMaskString")->text().contains(QLatin1Char('#')))
        message = QStringLiteral("You have selected Numeric/Phone filter.\n\n"
                                 "Please enter \"#\" characters into the \"Mask String\" box for each numeric digit \n"
                                 "allowed to be entered into the data field.");
    // This test goes by position in the list, so the first three entries skip the path checks,
    // while the branches below go by the task number. Reordering the list would move the limit.
    if (dataType == 16 && combo("cmbMathTaskType")->currentIndex() >= 3) {
        const int task = SelectedComputeTask();
        const QComboBox *paths = combo("cmbMathDataPath");
        const QComboBox *dataFields = combo("cmbMathDataField");
        if (paths->count() == 0) {
            message = QStringLiteral("There are no applicable related fields.\nPlease choose a different return type.");
        } else if (paths->currentIndex() < 0) {
            message = QStringLiteral("Please select data path to access related information.");
        } else if (dataFields->currentIndex() < 0) {
            // Task 4 works on the path alone, so a missing data field is no problem for it.
            if (task != 4)
                message = QStringLiteral("Please select data field from which information should be displayed.");
        } else if (task == 3) {
            const QString chosen = SelectedItemData(dataFields).toString();
            const dbTable *table = targetTable();
            if (!table)
                return message;
            for (const dbColumn *other : table->dbColsByID) {
                // Another task 3 field counts as a rival, but the field the dialog is working on
                // must not be compared with itself.
                if (!other || other->dataType != 16 || other->optMathTask != 3 || other->ID == m_targetColumnID)
                    continue;
                const dbColumn *copied = other->GetMathXrefDataColumn();
                // The list data is held as text here, so the ID is turned into text for the
                // comparison: a column with ID 57 matches the item "57".
                if (copied && QString::number(copied->ID) == chosen) {
                    message = QStringLiteral("A field with an identical task already exists.\n"
                                             "Duplicate fields are not allowed.\nCheck field: ")
                              + UpperCaseTR(other->colLocalName);
                    break;
                }
            }
        } else if ((task == 7 || task == 8) && combo("cmbMathRefField")->currentIndex() < 0) {
            message = QStringLiteral("Please select reference field which will be used to find the top/bottom record.");
        }
    }
    const QString incomplete = QStringLiteral("Please complete relationship information.");
    for (const char *name : {"txtXcolumnName2", "txtXcolumnName1"}) {
        const QLineEdit *box = edit(name);
        if (box->isEnabled() && ownVisible(box) && box->text().isEmpty())
            message = incomplete;
    }
    for (const char *name : {"cmbDisplayColumn2", "cmbDisplayColumn1", "cmbSelectXTable2"}) {
        const QComboBox *list = combo(name);
        if (list->isEnabled() && ownVisible(list) && list->currentIndex() < 0)
            message = incomplete;
    }
    return message;
}

// ---- creating the field --------------------------------------------------------------------------------

void frmDBColumnProperties::cmdCreateNewUserColumn_Click()
{
    TraceProcedure(procCreateCommand);
    // The command belongs to create mode; its button is hidden while a field is shown.
    if (currentTask != 4 || ValidateFieldSettings())
        return;
    // Any status other than 1 ends in the failure message, including the 0 that the creators
    // return before they have written anything. The dialog then stays open with its settings.
    const int status = CreateFieldFromDialog();
    if (status != 1) {
        showWriteFailure(QStringLiteral("Could not create new field "));
        return;
    }
    // The creator borrowed raw pointers to the items held by this list, so it may be cleared now
    // that the writer has returned, not earlier.
    control<QListWidget>(QStringLiteral("lstOptionList"))->clear();
    if (SelectedDataType() == 16) {
        // The reload comes first, and both the new column and the table are looked up after it, so
        // no pointer obtained earlier is used for the recalculation.
        currentDatabase().ReloadDatabaseObjects();
        dbColumn *created = GetColumnByID(retNewFieldID, false);
        dbTable *table = targetTable();
        if (created && table)
            table->RecalculateComputedFieldsForAllRecords(this, created, 0);
    }
    // Reached after a successful creation, even if the new computed field was not found for
    // recalculation.
    accept();
}

QString frmDBColumnProperties::failedFieldName() const
{
    // A relationship has no name of its own: it is named by the titles of its two fields.
    if (SelectedDataType() == 40)
        return control<QLineEdit>(QStringLiteral("txtXcolumnName1"))->text() + QStringLiteral(" / ")
               + control<QLineEdit>(QStringLiteral("txtXcolumnName2"))->text();
    return control<QLineEdit>(QStringLiteral("txtColName"))->text();
}

void frmDBColumnProperties::showWriteFailure(const QString &lead) const
{
    ShowMessageBox(ColumnPropertiesRules::WriteFailureMessage(lead, failedFieldName(), lastErrorText(),
                                                              currentConnection().dbProvider),
                   2, 0, QStringLiteral("SQL Error"));
}

// Returns the creator's status, or 0 if the target table cannot be found. Every type other than 30
// and 40 takes the standard path.
int frmDBColumnProperties::CreateFieldFromDialog()
{
    dbTable *table = targetTable();
    if (!table)
        return 0;
    switch (SelectedDataType()) {
    case 30:
        return CreateOptionListField(table);
    case 40:
        return CreateRelationshipField(table);
    default:
        return CreateStandardField(table);
    }
}

// Sets what standard and option list fields have in common. The two names may come back empty, and
// the callers must test them before writing. EncodeDefaultValue and BuildFieldOptionString read
// the type from the dialog and not from dataType, so the argument has to agree with the selection.
void frmDBColumnProperties::fillNewFieldMembers(dbColumn &field, dbTable *table, int dataType) const
{
    const QString typed = control<QLineEdit>(QStringLiteral("txtColName"))->text();
    field.parentTable = table;
    field.tableID = table->ID;
    field.colDBname = MakeUniqueDBName(typed, unkFieldColumn, QString());
    field.dataType = dataType;
    field.columnType = 0;
    field.colLocalName = MakeUniqueLocalName(typed, table);
    // Type 30 keeps the initial text filter and default value of a new dbColumn.
    if (dataType != 30) {
        field.textFilter = SelectedTextFilter();
        field.defaultValue = EncodeDefaultValue();
    }
    field.dupAction = wholeOf(SelectedItemData(control<QComboBox>(QStringLiteral("cmbUniqueness"))));
    field.DecodeOptionSet(BuildFieldOptionString());
}

// Places the new item after the existing ones, within 1 to 999: 4 items give 5, while 999 or more
// give 999, so the number is not unique in very large tables.
int frmDBColumnProperties::nextZorder(const dbTable *table)
{
    return LimitValue<int>(table->dbDesignItemsByID.Count() + 1, 1, 999);
}

int frmDBColumnProperties::CreateStandardField(dbTable *table)
{
    TraceProcedure(procCreateStandard);
    dbColumn field;
    dbDesObject placement;
    fillNewFieldMembers(field, table, SelectedDataType());
    if (field.colDBname.isEmpty() || field.colLocalName.isEmpty())
        return 0;
    // Type 2 is the one type that starts out expanding both to the right and downwards.
    placement.optExpandRight = field.dataType == 2;
    placement.optExpandDown = field.dataType == 2;
    placement.optZorder = nextZorder(table);
    FillDesignObject(placement);
    const int status = table->CreateUserColumnStandart(&field, &placement);
    // The ID is read after the writer has run on the field, and it is passed on just when that
    // succeeded, so a failure leaves retNewFieldID as it was.
    if (status == 1)
        retNewFieldID = field.ID;
    return status;
}

int frmDBColumnProperties::CreateOptionListField(dbTable *table)
{
    TraceProcedure(procCreateOptionList);
    dbColumn field;
    dbDesObject placement;
    fillNewFieldMembers(field, table, 30);
    if (field.colDBname.isEmpty() || field.colLocalName.isEmpty())
        return 0;
    // Holds borrowed pointers. The shared pointers stored in the list rows keep the items alive
    // after the local copy in the loop is gone, so the rows must stay until the writer returns.
    QList<dataStore *> items;
    const auto *list = control<QListWidget>(QStringLiteral("lstOptionList"));
    for (int row = 0; row < list->count(); ++row) {
        const auto item = list->item(row)->data(Qt::UserRole).value<std::shared_ptr<dataStore>>();
        if (item)
            items.append(item.get());
    }
    placement.optZorder = nextZorder(table);
    // No branch of FillDesignObject applies to type 30, so the z-order is the one member this
    // method sets on the placement.
    FillDesignObject(placement);
    const int status = table->CreateUserColumnOptionList(&field, &placement, items);
    if (status == 1)
        retNewFieldID = field.ID;
    return status;
}

// Builds two columns that refer to each other: the first in the dialog's table, the second in the
// partner table. Both are filled and checked completely before the transaction opens, so a return
// of 0 up to that point has written nothing.
int frmDBColumnProperties::CreateRelationshipField(dbTable *table)
{
    TraceProcedure(procCreateRelationship);
    const auto combo = [this](const char *name) { return control<QComboBox>(QLatin1String(name)); };
    const auto title = [this](int side) {
        return control<QLineEdit>(QStringLiteral("txtXcolumnName%1").arg(side))->text();
    };
    const auto ticked = [this](const char *name) { return control<QCheckBox>(QLatin1String(name))->isChecked(); };
    dbTable *partner = GetTableByID(SelectedItemData(combo("cmbSelectXTable2")), true);
    if (!partner)
        return 0;
    const int kind = wholeOf(SelectedItemData(combo("cmbSelectXType")));
    dbColumn first;
    dbColumn second;
    // The lookup field and "list with ID" belong to the field of kind 4, whose title is made
    // unique within its catalog; the other title stays as typed.
    switch (kind) {
    // Kinds 3 and 4 mirror each other. The kind describes the first field and the second gets the
    // counterpart: kind 3 gives the pair 3 and 4, kind 4 gives 4 and 3. Kind 5 gives 5 on both
    // sides and needs no lookup field.
    case 3: {
        dbColumn *lookup = GetColumnByID(SelectedItemData(combo("cmbDisplayColumn2")), false);
        // The field of type 4 cannot do without a lookup column, so a missing selection or an
        // unknown ID ends the creation here.
        if (combo("cmbDisplayColumn2")->currentIndex() < 0 || !lookup)
            return 0;
        second.xRefDisplayColumn = lookup;
        first.xRefType = 3;
        second.xRefType = 4;
        second.optXListWithID = ticked("chcShowXListWithID2");
        first.colLocalName = title(1);
        second.colLocalName = MakeUniqueLocalName(title(2), partner);
        break;
    }
    case 4: {
        dbColumn *lookup = GetColumnByID(SelectedItemData(combo("cmbDisplayColumn1")), false);
        if (combo("cmbDisplayColumn1")->currentIndex() < 0 || !lookup)
            return 0;
        first.xRefDisplayColumn = lookup;
        first.xRefType = 4;
        second.xRefType = 3;
        first.optXListWithID = ticked("chcShowXListWithID1");
        first.colLocalName = MakeUniqueLocalName(title(1), table);
        second.colLocalName = title(2);
        break;
    }
    case 5:
        first.xRefType = 5;
        second.xRefType = 5;
        first.colLocalName = title(1);
        second.colLocalName = title(2);
        break;
    default:
        return 0;
    }
    first.parentTable = table;
    first.tableID = table->ID;
    first.colDBname = MakeUniqueDBName(title(1), unkFieldColumn, QString());
    first.dataType = 40;
    // Each column names the other one's table, not its own; swapping these would point the
    // relationship back at itself.
    first.xRefTable = partner;
    first.columnType = 0;
    second.parentTable = partner;
    second.tableID = partner->ID;
    // A relationship of a catalog with itself: the second column must not take the first's name.
    second.colDBname = MakeUniqueDBName(title(2), unkFieldColumn, first.colDBname);
    second.dataType = 40;
    second.xRefTable = table;
    second.columnType = 0;
    // Titles taken over as typed have not been tested so far in this method, so this check covers
    // them as well as the generated names.
    if (first.colDBname.isEmpty() || second.colDBname.isEmpty() || first.colLocalName.isEmpty()
        || second.colLocalName.isEmpty())
        return 0;
    dbDesObject placement;
    // The one placement belongs to the first field, so its z-order is counted in the dialog's
    // table and not in the partner's.
    placement.optZorder = nextZorder(table);
    FillDesignObject(placement);

    // The pair and its data menus are one unit: a menu that cannot be written takes the fields
    // back with it.
    TransactionScope transaction;
    if (!transaction.isOpen())
        return 0;
    int status = table->CreateUserColumnXReference(&first, &second, &placement);
    // Leaving without a commit is what gives up the writes made inside the transaction.
    if (status != 1)
        return status;
    // A menu goes to each side whose field has type 3 or 5: kind 3 makes the first menu, kind 4
    // the second and kind 5 both. The menu needs the column's ID, so the pair has to be created
    // before it.
    if (kind == 3 || kind == 5) {
        dbMenu menu;
        menu.menuName = first.colLocalName;
        menu.parentTableID = table->ID;
        menu.xColumnID = first.ID;
        menu.dataTableID = partner->ID;
        // Appends the menu at the end: with 4 menus present the new one gets position 5.
        menu.listOrder = table->GetMenuCount() + 1;
        status = menu.CreateNewMenu();
    }
    // A failed first menu skips the second one and the commit, and its status is returned to the
    // caller.
    if (status == 1 && (kind == 4 || kind == 5)) {
        dbMenu menu;
        menu.menuName = second.colLocalName;
        menu.parentTableID = partner->ID;
        menu.xColumnID = second.ID;
        menu.dataTableID = table->ID;
        menu.listOrder = partner->GetMenuCount() + 1;
        status = menu.CreateNewMenu();
    }
    // The result of the commit replaces the status, so a commit that fails is reported as a failed
    // creation.
    if (status == 1)
        status = transaction.commit();
    // The first field is the one in the table the dialog was opened for, so its ID stands for the
    // pair.
    if (status == 1)
        retNewFieldID = first.ID;
    return status;
}

// Recalculates the existing field over all records with the same call that follows the creation of
// a computed field. Without a table or a target column it does nothing and shows no message.
void frmDBColumnProperties::cmdRecalculate_Click()
{
    TraceProcedure(procRecalculate);
    dbTable *table = targetTable();
    dbColumn *field = targetColumn();
    if (table && field)
        table->RecalculateComputedFieldsForAllRecords(this, field, 0);
}
