// The field property dialog: the settings taken from its controls (option string, placement
// display settings, default value), the check of those settings and the creation of a new
// field through the catalog model's writers.

#include "designers/fields/frmDBColumnProperties.h"

#include "common/CollectionHelpers.h"
#include "common/GlobalConfig.h"
#include "common/MessageBox.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "designers/fields/ColumnPropertiesRules.h"
#include "schema/ModelCaches.h"
#include "schema/UniqueNames.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"
#include "values/dateData.h"
#include "values/numericData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cmath>
#include <memory>

namespace {

enum : int {
    procBuildOptionString = 2430,
    procFillDesignObject = 2431,
    procEncodeDefault = 2432,
    procValidate = 2433,
    procCreateCommand = 2434,
    procCreateStandard = 2435,
    procCreateOptionList = 2436,
    procRecalculate = 2437
};

// The number a text begins with ("." as decimal point), 0 when it begins with none.
double numberOf(const QString &text)
{
    return ColumnPropertiesRules::LeadingNumber(text).value_or(0.0);
}

int wholeOf(const QString &text)
{
    return int(std::lround(numberOf(text)));
}

int wholeOf(const QVariant &data)
{
    return data.isValid() ? wholeOf(data.toString()) : 0;
}

} // namespace

// ---- settings taken from the dialog -------------------------------------------------------------

QString frmDBColumnProperties::BuildFieldOptionString() const
{
    TraceProcedure(procBuildOptionString);
    const auto ticked = [this](const QString &name) {
        const auto *box = control<QCheckBox>(name);
        return box && box->isChecked();
    };
    const auto listData = [this](const char *name) {
        return SelectedItemData(control<QComboBox>(QLatin1String(name)));
    };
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
        if (remindAt->isEnabled()) {
            dateData time;
            if (time.ExtractDateTimeFromFreeText(remindAt->currentText(), 21) == 1)
                field.optRemRemindAt = wholeOf(time.GetDBDateTime(21));
            else
                field.optRemRemindAt = globalConfig().workingHourStartsAt;
        }
        field.optRemBeforeVal = wholeOf(control<QLineEdit>(QStringLiteral("txtRemBeforeVal"))->text());
        if (field.optRemBeforeVal != 0)
            field.optRemBeforeUnit = wholeOf(listData("cmbRemBeforeUnit"));
        else
            field.optRemBeforeUnit = field.dataType == 20 ? 5 : 3;
        field.optRemHeaderType = wholeOf(listData("cmbRemTitle"));
        field.optRemRecurUnit = wholeOf(listData("cmbRemRecur"));
        if (field.optRemRecurUnit == 6) {
            for (int day = 1; day <= 7; ++day)
                field.optRemRecurDays += ticked(QStringLiteral("chcRemWeekDays%1").arg(day)) ? QLatin1Char('1')
                                                                                              : QLatin1Char('0');
            if (field.optRemRecurDays == QLatin1String("0000000"))
                field.optRemRecurUnit = 0;
        }
        break;
    }
    case 60:
        if (ticked(QStringLiteral("chcDisplayAsImage"))) {
            field.optDisplayAsImage = true;
            field.optSaveLowResImage = ticked(QStringLiteral("chcSaveLowRes"));
        }
        field.optAddToGallery = ticked(QStringLiteral("chcAddToGallery"));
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

void frmDBColumnProperties::fillNumberMembers(dbDesObject &placement, bool withFixedDecimals) const
{
    placement.numUseThousandSep = control<QCheckBox>(QStringLiteral("chcDecThousandSep"))->isChecked();
    if (withFixedDecimals) {
        const bool fixed = control<QCheckBox>(QStringLiteral("chcDecFixed"))->isChecked();
        placement.numUseFixedDecimals = fixed;
        placement.numDecimalCount = fixed ? wholeOf(control<QLineEdit>(QStringLiteral("txtDecimalCount"))->text()) : 0;
    }
    placement.numPreText = control<QLineEdit>(QStringLiteral("txtDecPreText"))->text();
    placement.numAfterText = control<QLineEdit>(QStringLiteral("txtDecAfterText"))->text();
}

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
    case 4:
        placement.mathFormula = path.toString();
        break;
    case 3:
    case 5:
    case 6:
    case 7:
    case 8: {
        const QVariant dataField = SelectedItemData(control<QComboBox>(QStringLiteral("cmbMathDataField")));
        placement.mathFormula = path.toString() + QLatin1Char('/') + dataField.toString();
        if (task == 7 || task == 8)
            placement.mathFormula += QLatin1Char('/')
                                     + SelectedItemData(control<QComboBox>(QStringLiteral("cmbMathRefField"))).toString();
        const dbColumn *source = dataField.isValid() ? GetColumnByID(dataField, false) : nullptr;
        const dbDesObject *sourcePlacement = source ? source->designObject() : nullptr;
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
        return defaultNumber ? defaultNumber->GetCurrentLocalValue() : QStringLiteral("0");
    case 16:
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
        return control<QComboBox>(QStringLiteral("cmbDefaultValue"))->currentIndex() == 1 ? QStringLiteral("-1")
                                                                                         : QStringLiteral("-2");
    default:
        return QStringLiteral("0");
    }
}

// ---- checking the settings --------------------------------------------------------------------------

bool frmDBColumnProperties::ValidateFieldSettings()
{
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
    QString message;
    if (edit("txtColName")->isEnabled() && edit("txtColName")->text().trimmed().isEmpty())
        message = QStringLiteral("Please enter field name");
    const int dataType = SelectedDataType();
    if (dataType == 1 && SelectedTextFilter() == 4 && !edit("txtMaskString")->text().contains(QLatin1Char('#')))
        message = QStringLiteral("You have selected Numeric/Phone filter.\n\n"
                                 "Please enter \"#\" characters into the \"Mask String\" box for each numeric digit \n"
                                 "allowed to be entered into the data field.");
    if (dataType == 16 && combo("cmbMathTaskType")->currentIndex() >= 3) {
        const int task = SelectedComputeTask();
        const QComboBox *paths = combo("cmbMathDataPath");
        const QComboBox *dataFields = combo("cmbMathDataField");
        if (paths->count() == 0) {
            message = QStringLiteral("There are no applicable related fields.\nPlease choose a different return type.");
        } else if (paths->currentIndex() < 0) {
            message = QStringLiteral("Please select data path to access related information.");
        } else if (dataFields->currentIndex() < 0) {
            if (task != 4)
                message = QStringLiteral("Please select data field from which information should be displayed.");
        } else if (task == 3) {
            const QString chosen = SelectedItemData(dataFields).toString();
            const dbTable *table = targetTable();
            if (!table)
                return message;
            for (const dbColumn *other : table->dbColsByID) {
                if (!other || other->dataType != 16 || other->optMathTask != 3 || other->ID == m_targetColumnID)
                    continue;
                const dbColumn *copied = other->GetMathXrefDataColumn();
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
    const int status = CreateFieldFromDialog();
    if (status != 1) {
        ShowMessageBox(QStringLiteral("Could not create new field \"") + UpperCaseTR(failedFieldName())
                           + QStringLiteral("\"\n\n\"") + lastErrorText()
                           + QStringLiteral("\"\n\nTry compacting your database from connection window. "),
                       2, 0, QStringLiteral("SQL Error"));
        return;
    }
    control<QListWidget>(QStringLiteral("lstOptionList"))->clear();
    if (SelectedDataType() == 16) {
        currentDatabase().ReloadDatabaseObjects();
        dbColumn *created = GetColumnByID(retNewFieldID, false);
        dbTable *table = targetTable();
        if (created && table)
            table->RecalculateComputedFieldsForAllRecords(this, created, 0);
    }
    accept();
}

QString frmDBColumnProperties::failedFieldName() const
{
    return control<QLineEdit>(QStringLiteral("txtColName"))->text();
}

int frmDBColumnProperties::CreateFieldFromDialog()
{
    dbTable *table = targetTable();
    if (!table)
        return 0;
    switch (SelectedDataType()) {
    case 30:
        return CreateOptionListField(table);
    case 40:
        // A relationship is a pair of fields with their data menus; the dialog cannot make one
        // yet, and the standard writer must not make half of it.
        TraceProcedure(-procCreateCommand, 91, __LINE__, QStringLiteral("Relationships cannot be created here yet."));
        return 0;
    default:
        return CreateStandardField(table);
    }
}

void frmDBColumnProperties::fillNewFieldMembers(dbColumn &field, dbTable *table, int dataType) const
{
    const QString typed = control<QLineEdit>(QStringLiteral("txtColName"))->text();
    field.parentTable = table;
    field.tableID = table->ID;
    field.colDBname = MakeUniqueDBName(typed, unkFieldColumn, QString());
    field.dataType = dataType;
    field.columnType = 0;
    field.colLocalName = MakeUniqueLocalName(typed, table);
    if (dataType != 30) {
        field.textFilter = SelectedTextFilter();
        field.defaultValue = EncodeDefaultValue();
    }
    field.dupAction = wholeOf(SelectedItemData(control<QComboBox>(QStringLiteral("cmbUniqueness"))));
    field.DecodeOptionSet(BuildFieldOptionString());
}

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
    placement.optExpandRight = field.dataType == 2;
    placement.optExpandDown = field.dataType == 2;
    placement.optZorder = nextZorder(table);
    FillDesignObject(placement);
    const int status = table->CreateUserColumnStandart(&field, &placement);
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
    QList<dataStore *> items;
    const auto *list = control<QListWidget>(QStringLiteral("lstOptionList"));
    for (int row = 0; row < list->count(); ++row) {
        const auto item = list->item(row)->data(Qt::UserRole).value<std::shared_ptr<dataStore>>();
        if (item)
            items.append(item.get());
    }
    placement.optZorder = nextZorder(table);
    FillDesignObject(placement);
    const int status = table->CreateUserColumnOptionList(&field, &placement, items);
    if (status == 1)
        retNewFieldID = field.ID;
    return status;
}

void frmDBColumnProperties::cmdRecalculate_Click()
{
    TraceProcedure(procRecalculate);
    dbTable *table = targetTable();
    dbColumn *field = targetColumn();
    if (table && field)
        table->RecalculateComputedFieldsForAllRecords(this, field, 0);
}
