// The field property dialog: the layout per data type and its description texts.

#include "designers/fields/frmDBColumnProperties.h"

#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "designers/fields/ColumnPropertiesControls.h"
#include "designers/fields/ColumnPropertiesRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowsColour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Trace numbers of the layout pass and of the description texts, which are the last step of that
// pass.
enum : int { procArrange = 2410, procDescriptions = 2411 };

// The number holds 240 in each of its three colour bytes, a light grey that is the same whichever
// end red is stored at.
constexpr qint64 disabledNameColour = 15790320;

// Distances in this dialog are given in twips while Qt works in pixels. Positions are summed up in
// twips and converted back once at the end, so rounding does not add up.
int twips(int pixels)
{
    return pixels * screenTwipsPerPixel;
}

// A table that is not known gives empty names, so callers may pass a null pointer. The order is
// title, item name, plural name.
ColumnPropertiesRules::CatalogNames namesOf(const dbTable *table)
{
    if (!table)
        return {};
    return {table->getTitleName(), table->getItemName(), table->getPluralName()};
}

} // namespace

// Brings the whole dialog in line with the current selections. The handlers call it after almost
// every change, so it must be repeatable: it works from the present state of the controls and not
// from what has just changed. Groups are placed first, then visibility and enabling are set, and
// the texts come last.
void frmDBColumnProperties::ArrangeForDataType()
{
    TraceProcedure(procArrange);
    const int dataType = SelectedDataType();
    // No type is selected yet, so the layout stays as it is.
    if (dataType == 0)
        return;

    // Name and header.
    auto *name = control<QLineEdit>(QStringLiteral("txtColName"));
    QPalette palette = name->palette();
    // A relationship takes its names from the two title boxes, so the general name box is emptied
    // and greyed. For other types an empty QPalette removes the grey and lets the inherited
    // colours through again.
    if (dataType == 40) {
        palette.setColor(QPalette::Base, ColourFromNumber(disabledNameColour));
        name->setPalette(palette);
        name->clear();
    } else {
        name->setPalette(QPalette());
    }
    auto *defaultList = control<QComboBox>(QStringLiteral("cmbDefaultValue"));
    // The second row stands for the moment of entry and is worded for the type: the day for type
    // 20, the time otherwise. The count test covers a list that has not been filled yet.
    if (defaultList->count() > 1)
        defaultList->setItemText(1, dataType == 20 ? QStringLiteral("Current Day") : QStringLiteral("Current Time"));
    // Numbers read from the right.
    control<QLineEdit>(QStringLiteral("txtDefaultValue"))
        ->setAlignment(dataType == 10 || dataType == 11 ? Qt::AlignRight : Qt::AlignLeft);

    placeNumberDigits(dataType);
    auto *math = control<QWidget>(QStringLiteral("fraMathDetails"));
    auto *recalculate = control<QPushButton>(QStringLiteral("cmdRecalculate"));
    // Keeps the button in the lower right corner of the frame with a margin of 200 twips. At 15
    // twips per pixel, a frame 400 pixels wide and a button of 80 give 6000 - 1200 - 200 = 4600
    // twips for the left edge.
    recalculate->move(TwipsToPixels(twips(math->width()) - twips(recalculate->width()) - 200),
                      TwipsToPixels(twips(math->height()) - twips(recalculate->height()) - 200));

    // Has to run before applyStates, which reads the reminder unit, the value before it and the
    // recurrence that this step may reset.
    if (dataType == 20 || dataType == 22)
        arrangeReminders(dataType);
    // The doubled ampersand appears as a single one; a lone ampersand in a group title would mark
    // a shortcut key.
    control<QGroupBox>(QStringLiteral("fraDateTimeDetails"))
        ->setTitle(dataType == 22 ? QStringLiteral("Date && Time Field Details") : QStringLiteral("Date Field Details"));

    applyStates();
    ApplyDescriptionTexts();
}

// Collects the state of the controls into a plain input, lets ColumnPropertiesRules::Layout
// decide, and applies the answer. The decisions stay in the rules, so a new condition needs a new
// input value here and its use there.
void frmDBColumnProperties::applyStates()
{
    const int dataType = SelectedDataType();
    ColumnPropertiesRules::LayoutInput in;
    in.dataType = dataType;
    in.columnKind = EffectiveColumnKind();
    in.task = currentTask;
    in.computeTask = SelectedComputeTask();
    in.computeRow = control<QComboBox>(QStringLiteral("cmbMathTaskType"))->currentIndex();
    in.textFilter = SelectedTextFilter();
    in.partnerChosen = control<QComboBox>(QStringLiteral("cmbSelectXTable2"))->currentIndex() >= 0;
    in.fixedDecimals = control<QCheckBox>(QStringLiteral("chcDecFixed"))->isChecked();
    in.reminderEnabled = control<QCheckBox>(QStringLiteral("chcEnableReminderFeature"))->isChecked();
    in.beforeUnit = SelectedItemData(control<QComboBox>(QStringLiteral("cmbRemBeforeUnit"))).toInt();
    // Text without a leading number counts as 0.
    in.beforeValue =
        ColumnPropertiesRules::LeadingNumber(control<QLineEdit>(QStringLiteral("txtRemBeforeVal"))->text()).value_or(0);
    in.recurUnit = SelectedItemData(control<QComboBox>(QStringLiteral("cmbRemRecur"))).toInt();
    auto *options = control<QListWidget>(QStringLiteral("lstOptionList"));
    in.optionSelected = options->currentRow() >= 0;
    in.optionCount = options->count();
    in.fileObjectChosen = control<QRadioButton>(QStringLiteral("rdFileFolder1"))->isChecked();
    in.dbProvider = currentConnection().dbProvider;

    const ColumnPropertiesRules::ControlStates states = ColumnPropertiesRules::Layout(in);
    // The result is keyed by control name, and a name without a control is passed over. An unset
    // shown or enabled value means that this property keeps its present state, which differs from
    // a value of false.
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        QWidget *widget = control<QWidget>(it.key());
        if (!widget)
            continue;
        if (it->shown)
            widget->setVisible(*it->shown);
        if (it->enabled)
            widget->setEnabled(*it->enabled);
    }
}

// The digits group sits in the number frame, or in the computed-field frame under the expression.
void frmDBColumnProperties::placeNumberDigits(int dataType)
{
    auto *digits = control<QWidget>(QStringLiteral("fraNumDigits"));
    auto *expression = control<QWidget>(QStringLiteral("fraMathExpression"));
    if (dataType == 16) {
        auto *math = control<QWidget>(QStringLiteral("fraMathDetails"));
        auto *task = control<QComboBox>(QStringLiteral("cmbMathTaskType"));
        // The expression has to be placed before the digits, whose position is worked out from its
        // lower edge: 150 twips below the task list, then the digits 60 twips below the
        // expression.
        expression->move(TwipsToPixels(270), TwipsToPixels(twips(task->y() + task->height()) + 150));
        if (digits->parentWidget() != math) {
            // setParent hides a widget, so its state is noted first and restored afterwards.
            // isHidden is asked because it reports the widget's own setting; isVisible would also
            // be false when just the surrounding frame is hidden.
            const bool shown = !digits->isHidden();
            digits->setParent(math);
            digits->setVisible(shown);
        }
        digits->move(TwipsToPixels(270), TwipsToPixels(twips(expression->y() + expression->height()) + 60));
    } else {
        auto *number = control<QWidget>(QStringLiteral("fraNumDetails"));
        // The group is moved back only if it sits elsewhere, which spares the reparenting on
        // repeated layout passes.
        if (digits->parentWidget() != number) {
            const bool shown = !digits->isHidden();
            digits->setParent(number);
            digits->setVisible(shown);
        }
        digits->move(TwipsToPixels(300), TwipsToPixels(400));
    }
}

// Prepares the reminder controls for types 20 and 22. It runs with each layout pass for these
// types, so it changes only what does not fit and otherwise keeps the user's entries.
void frmDBColumnProperties::arrangeReminders(int dataType)
{
    auto *units = control<QComboBox>(QStringLiteral("cmbRemBeforeUnit"));
    auto *before = control<QLineEdit>(QStringLiteral("txtRemBeforeVal"));
    const QList<ColumnPropertiesRules::Row> rows = ColumnPropertiesRules::ReminderUnitRows(dataType);
    // The number of rows decides whether the list belongs to this type; a list of equal length is
    // taken as already loaded. A reload also replaces the value before it, since that value was
    // meant for a unit of the old list.
    if (units->count() != rows.size()) {
        ColumnPropertiesControls::fillRows(units, rows);
        before->setText(ColumnPropertiesRules::ReminderBeforeValueAfterReload(dataType));
    }
    if (units->currentIndex() < 0) {
        // The first unit is chosen as part of filling, not as a user's action. The flag returns to
        // its earlier value and not to false, because a load in progress may have set it already.
        const bool filling = bFillingControls;
        bFillingControls = true;
        units->setCurrentIndex(0);
        bFillingControls = filling;
    }

    const QString fieldName = control<QLineEdit>(QStringLiteral("txtColName"))->text();
    auto *titles = control<QComboBox>(QStringLiteral("cmbRemTitle"));
    // The titles show the table and field name as a preview. Without a field name the present
    // texts remain. Rows are only reworded, not replaced, so the selected title stays selected.
    if (!fieldName.isEmpty()) {
        QStringList current;
        for (int i = 0; i < titles->count(); ++i)
            current << titles->itemText(i);
        const dbTable *table = targetTable();
        const QStringList preview =
            ColumnPropertiesRules::ReminderTitlePreview(table ? table->localName : QString(), fieldName, current);
        for (int i = 0; i < titles->count() && i < preview.size(); ++i)
            titles->setItemText(i, preview.at(i));
    }
    // Without the feature there is no recurrence, so the list goes back to its first row.
    if (!control<QCheckBox>(QStringLiteral("chcEnableReminderFeature"))->isChecked())
        control<QComboBox>(QStringLiteral("cmbRemRecur"))->setCurrentIndex(0);
}

// Sets the storage note, the help text and, for relationships, the wording of both sides, then
// fits the help label and its background to the length of the text.
void frmDBColumnProperties::ApplyDescriptionTexts()
{
    TraceProcedure(procDescriptions);
    control<QLabel>(QStringLiteral("lblFileWarning"))->setText(ColumnPropertiesRules::StorageWarning(selectedStorageMethod()));

    const int dataType = SelectedDataType();
    const ColumnPropertiesRules::Description description =
        ColumnPropertiesRules::DataTypeDescription(dataType, EffectiveColumnKind());
    auto *help = control<QLabel>(QStringLiteral("lblHelp"));
    help->setText(description.text);

    // Only a relationship is worded from its two tables. A partner not chosen yet gives empty
    // names. The group titles and title labels change only if the wording differs by side;
    // otherwise they keep their earlier text.
    if (dataType == 40) {
        const dbTable *partner = GetTableByID(SelectedItemData(control<QComboBox>(QStringLiteral("cmbSelectXTable2"))), true);
        const int kind = SelectedItemData(control<QComboBox>(QStringLiteral("cmbSelectXType"))).toInt();
        const ColumnPropertiesRules::RelationshipTexts texts =
            ColumnPropertiesRules::RelationshipWording(kind, namesOf(targetTable()), namesOf(partner));
        control<QLabel>(QStringLiteral("lblInfo1"))->setText(texts.info1);
        control<QLabel>(QStringLiteral("lblInfo2"))->setText(texts.info2);
        if (texts.wordedBySide) {
            control<QGroupBox>(QStringLiteral("fraXgroup1"))->setTitle(texts.caption1);
            control<QGroupBox>(QStringLiteral("fraXgroup2"))->setTitle(texts.caption2);
            control<QLabel>(QStringLiteral("lblXColName1"))->setText(texts.title1);
            control<QLabel>(QStringLiteral("lblXColName2"))->setText(texts.title2);
        }
    }

    help->resize(help->width(), TwipsToPixels(ColumnPropertiesRules::DescriptionHeight(description.lines)));
    // Measured after the resize, so that the background follows the new height. It reaches 165
    // twips past the label on the left and 225 - 165 = 60 on the right, 90 above and 120 - 90 = 30
    // below.
    m_shpBG3->setGeometry(TwipsToPixels(QRect(twips(help->x()) - 165, twips(help->y()) - 90, twips(help->width()) + 225,
                                              twips(help->height()) + 120)));
    // Puts the background behind its siblings, so that it does not cover the help text.
    m_shpBG3->lower();
}

// Returns the number of the checked storage button, and 3 if none is checked, so callers always
// receive a value from 1 to 3.
int frmDBColumnProperties::selectedStorageMethod() const
{
    for (int i = 1; i <= 3; ++i) {
        if (control<QRadioButton>(QStringLiteral("rdStorageMethod%1").arg(i))->isChecked())
            return i;
    }
    return 3;
}
