// The field property dialog: showing an existing field, its option items, the paths of a
// computed field, the proposed relationship titles and the relationship preset.

#include "designers/fields/frmDBColumnProperties.h"

#include "common/GlobalConfig.h"
#include "common/ListCollation.h"
#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "data/model/dataStore.h"
#include "data/model/dbRecord.h"
#include "data/query/sqlQuery.h"
#include "designers/fields/ColumnPropertiesControls.h"
#include "designers/fields/ColumnPropertiesRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"
#include "ui/TwipsConversion.h"
#include "values/StoredNumberText.h"
#include "values/dateData.h"
#include "values/numericData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>
#include <memory>

namespace {

// A step that fails is traced under the negative of its number, so -2420 is a problem while a
// field is being loaded. loadComputedSource and loadFileSettings have no number of their own and
// report under procLoadField.
enum : int {
    procLoadField = 2420,
    procLoadOptionItems = 2421,
    procLoadDataPaths = 2422,
    procDataPathChanged = 2423,
    procProposeTitles = 2424,
    procPresetRelationship = 2425
};

void check(QCheckBox *box, bool on)
{
    box->setChecked(on);
}

// Rows of model fields: the name, the identifier as decimal text; sorted by name.
void fillFieldRows(QComboBox *list, const QList<dbColumn *> &fields)
{
    // Sorts a copy, so the caller's list keeps its order. The identifier is stored as text because
    // loadComputedSource looks it up with a piece of the stored path.
    QList<dbColumn *> sorted = fields;
    ListCollation::sortRows(sorted, [](const dbColumn *field) { return field->colLocalName; });
    // Signals are held back until the list is complete. An empty combo box selects its first added
    // row by itself, hence the explicit step back to no selection.
    const QSignalBlocker blocker(list);
    list->clear();
    for (const dbColumn *field : sorted)
        list->addItem(field->colLocalName, QString::number(field->ID));
    list->setCurrentIndex(-1);
}

ColumnPropertiesRules::CatalogNames namesOf(const dbTable *table)
{
    if (!table)
        return {};
    return {table->getTitleName(), table->getItemName(), table->getPluralName()};
}

} // namespace

// ---- showing a field -------------------------------------------------------------------------------

void frmDBColumnProperties::LoadFieldIntoDialog()
{
    TraceProcedure(procLoadField);
    const dbColumn *field = targetColumn();
    // Leaves before bFillingControls is set, so a missing field does not block the handlers.
    if (!field) {
        TraceProcedure(-procLoadField, 91, __LINE__, QStringLiteral("No field to show."));
        return;
    }
    // While this is set, saveLowResToggled shows no message and defaultValueTextChanged does not
    // reformat. It is cleared at the very end, so each case of the switch must leave by break; a
    // return in between would keep those handlers silent for good.
    bFillingControls = true;
    const dbDesObject *placement = field->designObject();
    const auto combo = [this](const char *name) { return control<QComboBox>(QLatin1String(name)); };
    const auto edit = [this](const char *name) { return control<QLineEdit>(QLatin1String(name)); };
    const auto box = [this](const char *name) { return control<QCheckBox>(QLatin1String(name)); };

    edit("txtColName")->setText(field->colLocalName);
    // Comes before the other settings because dataTypeChanged resets the filter, the uniqueness,
    // the number format and the default value. It also creates the defaultNumber that the default
    // of a number field needs below.
    SelectListItemsByKey(combo("cmbDataType"), field->dataType);

    auto *defaultBox = edit("txtDefaultValue");
    // A box that is disabled for this field takes no default. Text is shown as stored. A number
    // goes from its stored notation to the local one and through defaultNumber, so that later
    // formatting starts from the same value.
    if (defaultBox->isEnabled()) {
        if (field->dataType == 1) {
            defaultBox->setText(field->defaultValue);
        } else if ((field->dataType == 10 || field->dataType == 11) && defaultNumber) {
            defaultNumber->LoadLocalNumericData(StoredNumberText::ToLocal(field->defaultValue));
            // The display format belongs to the placement; without one the plain local number is
            // shown.
            defaultBox->setText(placement ? defaultNumber->GetDisplayFormatByDesignObject(placement->numberFormat())
                                          : defaultNumber->GetCurrentLocalValue());
        }
    }
    SelectListItemsByKey(combo("cmbUniqueness"), field->dupAction);
    SelectListItemsByKey(combo("cmbTextFilter"), field->textFilter);
    check(box("chcUseIndex"), field->optUseIndex);
    check(box("chcDicGuideActive"), field->optUseGuide);
    // An existing field keeps its data type: it is shown but cannot be changed here.
    control<QWidget>(QStringLiteral("lblDataType"))->setEnabled(false);
    combo("cmbDataType")->setEnabled(false);

    switch (field->dataType) {
    case 1:
        edit("txtMaskString")->setText(placement ? placement->maskString : QString());
        // A stored value that is not in the list falls back to the first row.
        if (!SelectListItemsByKey(combo("cmbTextCase"), field->optAutoFixCase))
            combo("cmbTextCase")->setCurrentIndex(0);
        break;
    case 10:
    case 11:
    case 16:
        // Separators, decimals and surrounding texts are stored with the placement. Without one
        // the controls keep the state they had after the type was selected.
        if (placement) {
            check(box("chcDecThousandSep"), placement->numUseThousandSep);
            // The count is shown for fixed decimals only; otherwise its box stays empty, as
            // fixedDecimalsToggled leaves it.
            if (placement->numUseFixedDecimals) {
                check(box("chcDecFixed"), true);
                edit("txtDecimalCount")->setText(QString::number(placement->numDecimalCount));
            }
            edit("txtDecPreText")->setText(placement->numPreText);
            edit("txtDecAfterText")->setText(placement->numAfterText);
        }
        if (field->dataType == 16)
            loadComputedSource(field);
        break;
    case 20:
    case 22: {
        // A stored -1 means the moment of entry and selects the second row. Other values,
        // including an empty one that reads as 0, select the first.
        combo("cmbDefaultValue")->setCurrentIndex(ValDefault(field->defaultValue) == -1 ? 1 : 0);
        if (placement)
            SelectListItemsByKey(combo("cmbDateFormat"), placement->optDateFormat);
        check(box("chcEnableReminderFeature"), field->optRemEnabled);
        check(box("chcRemActivateByDefault"), field->optRemActiveByDefault);
        edit("txtRemBeforeVal")->setText(QString::number(field->optRemBeforeVal));
        SelectListItemsByKey(combo("cmbRemBeforeUnit"), field->optRemBeforeUnit);
        // Units from 5 upwards go with a time of day; for smaller ones the time box is left alone.
        if (field->optRemBeforeUnit >= 5) {
            dateData time;
            QString text;
            if (time.SetDateTimeFromDB(QString::number(field->optRemRemindAt), 21)) {
                text = time.GetFormattedDateTime(1, 21);
            } else {
                // A stored time that cannot be read is replaced by the start of the working day. A
                // setting of 830 is padded to "0830" and shown as "08:30".
                const QString start = PadLeft(globalConfig().workingHourStartsAt, QStringLiteral("0"), 4);
                text = start.left(2) + QLatin1Char(':') + start.right(2);
            }
            combo("cmbRemindAt")->setEditText(text);
        }
        if (!SelectListItemsByKey(combo("cmbRemTitle"), field->optRemHeaderType))
            combo("cmbRemTitle")->setCurrentIndex(0);
        SelectListItemsByKey(combo("cmbRemRecur"), field->optRemRecurUnit);
        // The days are stored as one digit per weekday, starting with day 1. "0100000" ticks only
        // day 2. Where the text is too short, mid returns an empty piece that reads as 0, so the
        // remaining days stay clear.
        if (field->optRemRecurUnit == 6) {
            for (int day = 1; day <= 7; ++day)
                check(control<QCheckBox>(QStringLiteral("chcRemWeekDays%1").arg(day)),
                      field->optRemRecurDays.mid(day - 1, 1).toInt() != 0);
        }
        break;
    }
    case 21:
        combo("cmbDefaultValue")->setCurrentIndex(ValDefault(field->defaultValue) == -1 ? 1 : 0);
        break;
    case 30:
        LoadOptionItems(false);
        break;
    case 40:
        loadRelationship(field);
        break;
    case 60:
        loadFileSettings(field);
        break;
    default:
        break;
    }
    bFillingControls = false;
}

// Reads the leading number of a stored default and cuts off its fraction, so 3.7 gives 3. Text
// without a leading number gives 0.
int frmDBColumnProperties::ValDefault(const QString &text)
{
    return int(ColumnPropertiesRules::LeadingNumber(text).value_or(0));
}

// Splits the stored formula back into the selections it was made of. Tasks outside 3 to 8 hold a
// free expression, task 4 a path alone, tasks 3, 5 and 6 a path and a data field, and tasks 7 and
// 8 a path, a data field and a reference field.
void frmDBColumnProperties::loadComputedSource(const dbColumn *field)
{
    const dbDesObject *placement = field->designObject();
    const QString formula = placement ? placement->mathFormula : QString();
    auto *paths = control<QComboBox>(QStringLiteral("cmbMathDataPath"));
    // The order of the selections matters: the task determines which paths are offered, and the
    // path determines which fields are. A field selected before its path would be looked up in a
    // list that is not filled for it yet.
    SelectListItemsByKey(control<QComboBox>(QStringLiteral("cmbMathTaskType")), field->optMathTask);
    const int task = field->optMathTask;
    if (task < 3 || task > 8) {
        control<QPlainTextEdit>(QStringLiteral("txtMathExpression"))->setPlainText(formula);
        return;
    }
    if (task == 4) {
        SelectListItemsByKey(paths, formula);
        return;
    }
    // The last slash separates the path from the final field. For task 5, "12/34/56" gives the
    // path "12/34" and the data field 56.
    const int last = int(formula.lastIndexOf(QLatin1Char('/')));
    if (last < 0) {
        TraceProcedure(-procLoadField, 91, __LINE__, QStringLiteral("The computed field's path holds no field."));
        return;
    }
    if (task == 3 || task == 5 || task == 6) {
        SelectListItemsByKey(paths, formula.left(last));
        SelectListItemsByKey(control<QComboBox>(QStringLiteral("cmbMathDataField")), formula.mid(last + 1));
        return;
    }
    // Tasks 7 and 8 are cut twice. "12/34/56/78" first gives the reference field 78 and the rest
    // "12/34/56", then the data field 56 and the path "12/34".
    const QString reference = formula.mid(last + 1);
    const QString rest = formula.left(last);
    const int beforeData = int(rest.lastIndexOf(QLatin1Char('/')));
    if (beforeData < 0) {
        TraceProcedure(-procLoadField, 91, __LINE__, QStringLiteral("The computed field's path holds no data field."));
        return;
    }
    SelectListItemsByKey(paths, rest.left(beforeData));
    SelectListItemsByKey(control<QComboBox>(QStringLiteral("cmbMathDataField")), rest.mid(beforeData + 1));
    SelectListItemsByKey(control<QComboBox>(QStringLiteral("cmbMathRefField")), reference);
}

// Each case fills the titles and display columns that relationshipKindChanged shows for the same
// kind. Kind and partner are selected first, because their handlers refill the first display list
// and propose titles; the stored titles must come later to replace those proposals.
void frmDBColumnProperties::loadRelationship(const dbColumn *field)
{
    const auto combo = [this](const char *name) { return control<QComboBox>(QLatin1String(name)); };
    const auto edit = [this](const char *name) { return control<QLineEdit>(QLatin1String(name)); };
    SelectListItemsByKey(combo("cmbSelectXType"), field->xRefType);
    SelectListItemsByKey(combo("cmbSelectXTable2"), field->xRefTable ? field->xRefTable->ID : 0);
    // The counter column supplies the title and display column of side 2, the field itself those
    // of side 1. If there is none, the title stays empty and the key is 0.
    const dbColumn *counter = field->xRefCounterColumn;
    const auto displayID = [](const dbColumn *column) {
        return column && column->xRefDisplayColumn ? column->xRefDisplayColumn->ID : 0;
    };
    switch (field->xRefType) {
    case 1:
        SelectListItemsByKey(combo("cmbDisplayColumn1"), displayID(field));
        edit("txtXcolumnName1")->setText(field->colLocalName);
        break;
    case 2:
        SelectListItemsByKey(combo("cmbDisplayColumn2"), displayID(counter));
        edit("txtXcolumnName2")->setText(counter ? counter->colLocalName : QString());
        SelectListItemsByKey(combo("cmbDisplayColumn1"), displayID(field));
        edit("txtXcolumnName1")->setText(field->colLocalName);
        break;
    case 3:
        SelectListItemsByKey(combo("cmbDisplayColumn2"), displayID(counter));
        edit("txtXcolumnName2")->setText(counter ? counter->colLocalName : QString());
        edit("txtXcolumnName1")->setText(field->colLocalName);
        // The list option follows the side that has the display column: the counter column for
        // kind 3, the field itself for kind 4.
        control<QCheckBox>(QStringLiteral("chcShowXListWithID2"))->setChecked(counter && counter->optXListWithID);
        break;
    case 4:
        SelectListItemsByKey(combo("cmbDisplayColumn1"), displayID(field));
        edit("txtXcolumnName2")->setText(counter ? counter->colLocalName : QString());
        edit("txtXcolumnName1")->setText(field->colLocalName);
        control<QCheckBox>(QStringLiteral("chcShowXListWithID1"))->setChecked(field->optXListWithID);
        break;
    case 5:
        edit("txtXcolumnName2")->setText(counter ? counter->colLocalName : QString());
        edit("txtXcolumnName1")->setText(field->colLocalName);
        break;
    default:
        break;
    }
}

void frmDBColumnProperties::loadFileSettings(const dbColumn *field)
{
    const auto box = [this](const char *name) { return control<QCheckBox>(QLatin1String(name)); };
    check(box("chcDisplayAsImage"), field->optDisplayAsImage);
    check(box("chcAddToGallery"), field->optAddToGallery);
    // The low resolution setting is shown only together with image display, even if it is stored
    // on its own.
    check(box("chcSaveLowRes"), field->optDisplayAsImage && field->optSaveLowResImage);
    // Judged by the stored mode and not by the radio button, which is set only further down.
    box("chcSaveLowRes")->setEnabled(field->optStoreMode == 3 && field->optDisplayAsImage);
    check(box("chcAutoCompress"), field->optAutoCompress);
    // The button is found by the stored number, so mode 2 leads to rdStorageMethod2. A number
    // without a button is traced and ends the method, which leaves the click action as it was.
    auto *store = control<QRadioButton>(QStringLiteral("rdStorageMethod%1").arg(field->optStoreMode));
    if (!store) {
        TraceProcedure(-procLoadField, 91, __LINE__, QStringLiteral("The file field's storage mode is not 1, 2 or 3."));
        return;
    }
    store->setChecked(true);
    auto *click = control<QRadioButton>(QStringLiteral("rdClickAction%1").arg(field->optClickAction));
    if (!click) {
        TraceProcedure(-procLoadField, 91, __LINE__, QStringLiteral("The file field's click action is not 1, 2 or 3."));
        return;
    }
    click->setChecked(true);
    // Storage method 3 is not offered with database provider 1.
    control<QRadioButton>(QStringLiteral("rdStorageMethod3"))->setEnabled(currentConnection().dbProvider != 1);
}

// ---- option items ------------------------------------------------------------------------------------

void frmDBColumnProperties::LoadOptionItems(bool bKeepSelection)
{
    TraceProcedure(procLoadOptionItems);
    auto *list = control<QListWidget>(QStringLiteral("lstOptionList"));
    // Noted before the list is cleared, since clearing it loses the current row.
    const int kept = list->currentRow();
    control<QLineEdit>(QStringLiteral("txtOptionName"))->setText(QString());
    control<QLineEdit>(QStringLiteral("txtOptionNumeric"))->setText(QStringLiteral("0"));
    list->clear();
    control<QCheckBox>(QStringLiteral("chcSetAsDefaultOption"))->setChecked(false);

    const dbColumn *field = targetColumn();
    dbTable *options = systemTableByCode(5);
    // By now the list and the entry boxes are already empty, so nothing of an earlier field
    // remains visible.
    if (!field || !options) {
        TraceProcedure(-procLoadOptionItems, 91, __LINE__, QStringLiteral("No field or option list table."));
        return;
    }
    // For an option field the default value holds the row ID of the default option; it is compared
    // with each row below.
    const int defaultID = ValDefault(field->defaultValue);
    sqlQuery q;
    q.selFillColumnListByName(QStringLiteral("optionValue"), options);
    q.selFillColumnListByName(QStringLiteral("optionNumValue"), options);
    // Restricts the query to the items of this field, and the sort by listOrder gives the list its
    // order.
    q.setWhereConditionByName(options, QStringLiteral("parentColumnID"), 1, field->ID, 1);
    q.setSortParameterByName(options, QStringLiteral("listOrder"), 1);
    // If the query fails the list simply stays empty.
    if (q.sqlSelect(options, 0, 0) != 1)
        return;
    while (!q.eofStatus) {
        std::unique_ptr<dbRecord> row = q.sqlGetNextRow();
        if (!row)
            break;
        auto item = std::make_shared<dataStore>();
        item->dataID = row->ID;
        item->dataValue = NullToEmpty(row->columnValuesByName.value(QStringLiteral("optionValue")));
        // Numbers come back as text with the user's decimal symbol, as the model reads them.
        item->dataNumValue = ValDot(row->columnValuesByName.value(QStringLiteral("optionNumValue")).toString());
        item->dataIsDefault = defaultID == row->ID;
        // Giving the list as parent both appends the entry and hands it over, so the list deletes
        // it. The entry shares ownership of the data item, which lives on as long as the entry or
        // another holder needs it.
        auto *entry = new QListWidgetItem(item->dataValue, list);
        entry->setData(Qt::UserRole, QVariant::fromValue(item));
    }
    // Keeps the position, not the item: after a change of order the same row may show a different
    // option. A value of -1 selects nothing.
    if (bKeepSelection)
        list->setCurrentRow(kept);
}

// ---- computed-field paths -------------------------------------------------------------------------------

void frmDBColumnProperties::LoadComputedDataPaths(dbTable *table)
{
    // Appends the paths offered for the selected task, so the caller has to empty the list first,
    // as computeTaskChanged does.
    TraceProcedure(procLoadDataPaths);
    auto *paths = control<QComboBox>(QStringLiteral("cmbMathDataPath"));
    QList<ColumnPropertiesRules::Row> unused;
    const QList<ColumnPropertiesRules::DataPath> offered =
        ColumnPropertiesRules::ComputedDataPaths(table, SelectedComputeTask());
    {
        // Without the blocker the first added row would be selected and reported, and
        // dataPathChanged could run on a list that is still being filled.
        const QSignalBlocker blocker(paths);
        for (const auto &path : offered) {
            paths->addItem(path.text, path.ids);
            m_maxDataPathWidth =
                std::max(m_maxDataPathWidth, int(GetTextWidth(path.text, paths->font(), 1)) + 600);
        }
        paths->setCurrentIndex(-1);
    }
    const int taskWidth = control<QComboBox>(QStringLiteral("cmbMathTaskType"))->width() * screenTwipsPerPixel;
    // The list is as wide as its longest text plus 600 twips, at least as wide as the task list
    // and at most 6000. A longest text of 4000 beside a task list of 3000 gives 4600; one of 7000
    // gives 6000. The maximum is kept in a member, so the list does not shrink again for shorter
    // paths.
    const int width = std::min(std::max(m_maxDataPathWidth, taskWidth), 6000);
    paths->resize(TwipsToPixels(width), paths->height());
}

void frmDBColumnProperties::dataPathChanged()
{
    TraceProcedure(procDataPathChanged);
    auto *paths = control<QComboBox>(QStringLiteral("cmbMathDataPath"));
    // No path is selected, as after a refill, so there is nothing to offer fields for.
    if (paths->currentIndex() < 0)
        return;
    const QString ids = paths->currentData().toString();
    auto *dataFields = control<QComboBox>(QStringLiteral("cmbMathDataField"));
    auto *refFields = control<QComboBox>(QStringLiteral("cmbMathRefField"));
    // A path is a chain of field identifiers joined by slashes. Only its end counts here: for
    // "12/34" it is field 34, and the table that field refers to supplies both field lists.
    const dbColumn *last = GetColumnByID(ids.section(QLatin1Char('/'), -1), false);
    // Both lists are emptied before the field is checked, so a path that cannot be resolved leaves
    // no fields of the previous one.
    ColumnPropertiesControls::fillRows(dataFields, {});
    ColumnPropertiesControls::fillRows(refFields, {});
    if (!last) {
        TraceProcedure(-procDataPathChanged, 91, __LINE__, QStringLiteral("The path's last field is not loaded."));
        return;
    }
    const int task = SelectedItemData(control<QComboBox>(QStringLiteral("cmbMathTaskType"))).toInt();
    fillFieldRows(dataFields, ColumnPropertiesRules::DataFieldsAtPathEnd(last->xRefTable, task));
    fillFieldRows(refFields, ColumnPropertiesRules::ReferenceFieldsAtPathEnd(last->xRefTable, task));
    ArrangeForDataType();
}

// ---- relationships ---------------------------------------------------------------------------------------

void frmDBColumnProperties::ProposeRelationshipTitles()
{
    TraceProcedure(procProposeTitles);
    auto *partners = control<QComboBox>(QStringLiteral("cmbSelectXTable2"));
    // Without a partner there are no names to build titles from.
    if (partners->currentIndex() < 0)
        return;
    const int kind = SelectedItemData(control<QComboBox>(QStringLiteral("cmbSelectXType"))).toInt();
    const ColumnPropertiesRules::CatalogNames partner = namesOf(GetTableByID(partners->currentData(), false));
    const ColumnPropertiesRules::CatalogNames own = namesOf(targetTable());
    for (int side = 1; side <= 2; ++side) {
        auto *title = control<QLineEdit>(QStringLiteral("txtXcolumnName%1").arg(side));
        // The present text goes into the rule together with the names, so the rule can take it
        // into account. Both sides are handled, even when the kind shows just one of them.
        title->setText(ColumnPropertiesRules::ProposedTitle(title->text(), side, kind, own, partner));
    }
}

// Opens the dialog with a relationship of kind 3 to the given table already chosen and locked, so
// the user supplies only the remaining details.
void frmDBColumnProperties::InitiateCreateRelationShip(const dbTable *xRefTable)
{
    TraceProcedure(procPresetRelationship);
    // Comes first, because the selections below need lists that are already filled.
    LoadDialog();
    const dbTable *table = targetTable();
    // Passing both titles to one arg call replaces them in a single pass, so a title that itself
    // contains "%2" is not altered.
    control<QLabel>(QStringLiteral("lblFormHeader"))
        ->setText(QStringLiteral("Create New Relationship between \"%1\" and \"%2\"")
                      .arg(table ? table->getTitleName() : QString(), xRefTable ? xRefTable->getTitleName() : QString()));
    auto *types = control<QComboBox>(QStringLiteral("cmbDataType"));
    auto *kinds = control<QComboBox>(QStringLiteral("cmbSelectXType"));
    auto *partners = control<QComboBox>(QStringLiteral("cmbSelectXTable2"));
    // The type goes first and the partner last: selecting the partner proposes titles, and these
    // depend on the kind.
    SelectListItemsByKey(types, 40);
    SelectListItemsByKey(kinds, 3);
    SelectListItemsByKey(partners, xRefTable ? xRefTable->ID : 0);
    types->setEnabled(false);
    kinds->setEnabled(false);
    partners->setEnabled(false);
    // If the relationship type or the partner is not offered, the locked lists would leave the
    // user no way to go on, so the dialog closes.
    if (partners->currentIndex() < 0 || types->currentIndex() < 0)
        unloadSelf();
}

// Closes the dialog as rejected. The flag is set and the number object released before that; the
// default value handlers test the pointer, so a late event does nothing with it.
void frmDBColumnProperties::unloadSelf()
{
    m_unloaded = true;
    defaultNumber.reset();
    reject();
}
