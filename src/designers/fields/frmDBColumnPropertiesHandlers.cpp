// The field property dialog: the change handling of its controls that decides more than a
// re-layout.

#include "designers/fields/frmDBColumnProperties.h"

#include "common/MessageBox.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "designers/fields/ColumnPropertiesControls.h"
#include "designers/fields/ColumnPropertiesRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ListSelection.h"
#include "values/numericData.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Each number names one handler in the trace. lowResRule traces under procFileOptions, and the two
// reminder handlers share procReminder.
enum : int {
    procDataType = 2430,
    procKind = 2431,
    procPartner = 2432,
    procTextFilter = 2433,
    procFileOptions = 2434,
    procReminder = 2435,
    procComputeTask = 2436,
    procFormatDefault = 2437,
    procDecimalCount = 2438
};

} // namespace

// Clears what was entered for the previous type, so that no filter, uniqueness rule, number format
// or expression carries over to the new one. LoadFieldIntoDialog therefore selects the type before
// it fills in the field's own settings.
void frmDBColumnProperties::dataTypeChanged()
{
    TraceProcedure(procDataType);
    ArrangeForDataType();
    control<QComboBox>(QStringLiteral("cmbTextFilter"))->setCurrentIndex(0);
    control<QComboBox>(QStringLiteral("cmbUniqueness"))->setCurrentIndex(0);
    for (const char *name : {"chcDicGuideActive", "chcUseIndex", "chcDecThousandSep", "chcDecFixed"})
        control<QCheckBox>(QLatin1String(name))->setChecked(false);
    control<QLineEdit>(QStringLiteral("txtDecPreText"))->setText(QString());
    control<QLineEdit>(QStringLiteral("txtDecAfterText"))->setText(QString());
    control<QPlainTextEdit>(QStringLiteral("txtMathExpression"))->setPlainText(QString());
    const int dataType = SelectedDataType();
    auto *defaultBox = control<QLineEdit>(QStringLiteral("txtDefaultValue"));
    // A number type gets a fresh numericData, initialised for that type, and starts at 0. For the
    // other types an earlier object stays in defaultNumber, which is why the default value
    // handlers test the data type as well as the pointer.
    if (dataType == 10 || dataType == 11) {
        defaultBox->setText(QStringLiteral("0"));
        defaultNumber = std::make_unique<numericData>();
        defaultNumber->Init(dataType, QString());
    } else {
        defaultBox->setText(QString());
    }
}

// Shows the title and display column controls that the chosen kind needs. Side 1 always has a
// title. Kind 1 adds the first display column, kind 2 shows both sides in full, kind 3 has two
// titles and the second display column, kind 4 two titles and the first display column, and kind 5
// just the two titles.
void frmDBColumnProperties::relationshipKindChanged()
{
    TraceProcedure(procKind);
    const int kind = SelectedItemData(control<QComboBox>(QStringLiteral("cmbSelectXType"))).toInt();
    // The partner list is released in task 4 only; in other tasks its enabled state stays as it
    // was.
    if (currentTask == 4)
        control<QComboBox>(QStringLiteral("cmbSelectXTable2"))->setEnabled(true);
    const auto show = [this](std::initializer_list<const char *> names, bool shown) {
        for (const char *name : names)
            control<QWidget>(QLatin1String(name))->setVisible(shown);
    };
    show({"lblXColName1", "txtXcolumnName1"}, true);
    show({"lblXColumn2", "cmbDisplayColumn1", "chcShowXListWithID1"}, kind == 1 || kind == 2 || kind == 4);
    show({"lblXColName2", "txtXcolumnName2"}, kind >= 2 && kind <= 5);
    show({"lblXColumn1", "cmbDisplayColumn2", "chcShowXListWithID2"}, kind == 2 || kind == 3);
    // The titles are proposed once the new kind is in place, because the proposal depends on it.
    // The layout pass after it rewords the descriptions for the same kind.
    ProposeRelationshipTitles();
    ArrangeForDataType();
}

// Refills the first display column list from the chosen partner, then renews the titles and the
// layout. The list must be complete before a stored display column can be selected in it, so
// loadRelationship selects the partner first.
void frmDBColumnProperties::partnerChanged()
{
    TraceProcedure(procPartner);
    auto *lookup = control<QComboBox>(QStringLiteral("cmbDisplayColumn1"));
    const dbTable *partner = GetTableByID(SelectedItemData(control<QComboBox>(QStringLiteral("cmbSelectXTable2"))), true);
    QList<ColumnPropertiesRules::Row> rows;
    for (const dbColumn *field : partner->dbColsByID) {
        // Empty entries in the map are skipped, and only fields of types 1, 16 and 10 are offered
        // for display. A field "Name" of a table titled "Customers" is listed as "Customers >
        // Name" with the field's ID as its key.
        if (field && field->isOfDataType({1, 16, 10}))
            rows.append({partner->localTitleName + QStringLiteral(" > ") + field->colLocalName, field->ID});
    }
    ColumnPropertiesControls::fillSortedRows(lookup, rows);
    // The partner's primary column is the preselected display column, if it has one.
    if (lookup->count() > 0 && partner->primaryColumn)
        SelectListItemsByKey(lookup, partner->primaryColumn->ID);
    ProposeRelationshipTitles();
    ArrangeForDataType();
}

// Task 6 works on an existing field and passes that field's ID to the rule; other tasks have none
// and pass 0.
bool frmDBColumnProperties::IsTextFilterInUse() const
{
    return ColumnPropertiesRules::TextFilterInUse(m_targetTableID, SelectedTextFilter(),
                                                  currentTask == 6 ? m_targetColumnID : 0);
}

// Filters 1 to 3 may each be used by one field of the table, so a second use is refused and the
// list goes back to its first row. The layout is renewed in every case, since applyStates reads
// the selected filter.
void frmDBColumnProperties::textFilterChanged()
{
    TraceProcedure(procTextFilter);
    auto *filters = control<QComboBox>(QStringLiteral("cmbTextFilter"));
    const int filter = SelectedTextFilter();
    if (filter >= 1 && filter <= 3) {
        if (IsTextFilterInUse()) {
            ShowMessageBox(QLatin1Char('"') + UpperCaseTR(filters->currentText()) + QLatin1Char('"')
                               + QStringLiteral(" filter is already assigned to another field.\r\n"
                                                "You may not use this type of filter more than once!"),
                           2, 0, QStringLiteral("Filter in use"), 0, false, false);
            filters->setCurrentIndex(0);
        }
    } else if (filter == 4) {
        control<QLineEdit>(QStringLiteral("txtDefaultValue"))->setText(QString());
    }
    ArrangeForDataType();
}

// ---- file options ---------------------------------------------------------------------------------

void frmDBColumnProperties::lowResRule()
{
    TraceProcedure(procFileOptions);
    auto *lowRes = control<QCheckBox>(QStringLiteral("chcSaveLowRes"));
    // The low resolution copy needs both conditions: the file is displayed as an image and storage
    // method 3 is selected. loadFileSettings applies the same condition to the stored values.
    const bool allowed = control<QCheckBox>(QStringLiteral("chcDisplayAsImage"))->isChecked()
                         && control<QRadioButton>(QStringLiteral("rdStorageMethod3"))->isChecked();
    // The tick is removed before the box is disabled; otherwise a greyed box could still count as
    // checked.
    if (!allowed)
        lowRes->setChecked(false);
    lowRes->setEnabled(allowed);
}

// Explains the effect of the option the first time the user ticks it. While LoadFieldIntoDialog
// fills the controls, bFillingControls keeps the message away, so opening a field that already
// uses the option shows nothing.
void frmDBColumnProperties::saveLowResToggled(bool checked)
{
    if (!checked || bFillingControls || bLowResWarningShown)
        return;
    const QString crlf = QStringLiteral("\r\n");
    ShowMessageBox(QStringLiteral("Selecting this option will auto-resize images for screen viewing before uploading them "
                                  "into the database. ")
                       + crlf + crlf
                       + QStringLiteral("This will limit their resolution to around 1 MP maximum which will "
                                        "significantly increase ")
                       + crlf
                       + QStringLiteral("upload/download/view speeds up to 10 times and saves disk space for high "
                                        "resolution photos, ")
                       + crlf + QStringLiteral("but the downloaded images are no more suitable for printing purposes.")
                       + crlf + crlf
                       + QStringLiteral("The original image which is used to create the uploaded copy is not effected "
                                        "during this process."),
                   0, 0, QStringLiteral("Warning"), 0, false, false);
    // From here on the message is not repeated, even if the box is cleared and ticked again.
    bLowResWarningShown = true;
}

// ---- reminders ----------------------------------------------------------------------------------------

void frmDBColumnProperties::reminderFeatureToggled(bool checked)
{
    TraceProcedure(procReminder);
    // Activation by default depends on the feature, so it goes off with it. Switching the feature
    // on again does not bring the tick back. The layout pass below also returns the recurrence
    // list to its first row while the feature is off.
    if (!checked)
        control<QCheckBox>(QStringLiteral("chcRemActivateByDefault"))->setChecked(false);
    ArrangeForDataType();
}

// Weekdays belong to recurrence 6 alone. With another recurrence all seven boxes are cleared, so
// that no hidden choice of days survives. When a field is loaded, the recurrence has to be
// selected before its days are ticked for the same reason.
void frmDBColumnProperties::recurrenceChanged()
{
    TraceProcedure(procReminder);
    if (SelectedItemData(control<QComboBox>(QStringLiteral("cmbRemRecur"))).toInt() != 6) {
        for (int day = 1; day <= 7; ++day)
            control<QCheckBox>(QStringLiteral("chcRemWeekDays%1").arg(day))->setChecked(false);
    }
    ArrangeForDataType();
}

// ---- computed fields ------------------------------------------------------------------------------------

void frmDBColumnProperties::computeTaskChanged()
{
    TraceProcedure(procComputeTask);
    // The list is emptied here because LoadComputedDataPaths only appends; without this the paths
    // of the previous task would stay in front of the new ones.
    ColumnPropertiesControls::fillRows(control<QComboBox>(QStringLiteral("cmbMathDataPath")), {});
    LoadComputedDataPaths(targetTable());
    ArrangeForDataType();
}

// ---- the default value of a number field ----------------------------------------------------------------

void frmDBColumnProperties::FormatDefaultNumber()
{
    // Writes the number held by defaultNumber into the box in its full display form, with thousand
    // separators, decimals and the texts before and after it. The box's own text is not read, so
    // what the user typed must have passed through defaultNumber earlier.
    TraceProcedure(procFormatDefault);
    const int dataType = SelectedDataType();
    // Other data types, and a dialog that holds no number object, leave the box untouched.
    if ((dataType != 10 && dataType != 11) || !defaultNumber)
        return;
    const QString text = defaultNumber->GetDisplayFormatByValue(
        control<QCheckBox>(QStringLiteral("chcDecThousandSep"))->isChecked(),
        control<QCheckBox>(QStringLiteral("chcDecFixed"))->isChecked(),
        ColumnPropertiesRules::DecimalCountForFormatting(control<QLineEdit>(QStringLiteral("txtDecimalCount"))->text()),
        control<QLineEdit>(QStringLiteral("txtDecPreText"))->text(),
        control<QLineEdit>(QStringLiteral("txtDecAfterText"))->text(), QString());
    control<QLineEdit>(QStringLiteral("txtDefaultValue"))->setText(text);
}

// Turns a number into its editing form when the box is entered; defaultValueLeft brings back the
// display form. The texts before and after the number are not passed on, as they are part of the
// display form only.
void frmDBColumnProperties::defaultValueEntered()
{
    const int dataType = SelectedDataType();
    auto *box = control<QLineEdit>(QStringLiteral("txtDefaultValue"));
    if ((dataType == 10 || dataType == 11) && defaultNumber) {
        QString text = box->text();
        int caret = box->cursorPosition();
        // The call changes text and caret in place. The caret is not used afterwards here, because
        // the selection below replaces it.
        defaultNumber->RealTimeFormatByValue(
            text, caret, control<QCheckBox>(QStringLiteral("chcDecThousandSep"))->isChecked(), true,
            control<QCheckBox>(QStringLiteral("chcDecFixed"))->isChecked(),
            ColumnPropertiesRules::DecimalCountForFormatting(control<QLineEdit>(QStringLiteral("txtDecimalCount"))->text()));
        box->setText(text);
    }
    // Selects from the start up to 99 characters, so that typing replaces a shorter value as a
    // whole.
    box->setSelection(0, 99);
}

// Reformats a number while the user types. Unlike the call on entry, this one passes false for the
// flag after the thousand separator choice.
void frmDBColumnProperties::defaultValueTextChanged()
{
    const int dataType = SelectedDataType();
    auto *box = control<QLineEdit>(QStringLiteral("txtDefaultValue"));
    // The focus test separates typing from text that the program writes while another control has
    // the focus, such as the display form, which must not be turned back into the editing form.
    if (bFillingControls || (dataType != 10 && dataType != 11) || !defaultNumber || QApplication::focusWidget() != box)
        return;
    QString text = box->text();
    int caret = box->cursorPosition();
    defaultNumber->RealTimeFormatByValue(
        text, caret, control<QCheckBox>(QStringLiteral("chcDecThousandSep"))->isChecked(), false,
        control<QCheckBox>(QStringLiteral("chcDecFixed"))->isChecked(),
        ColumnPropertiesRules::DecimalCountForFormatting(control<QLineEdit>(QStringLiteral("txtDecimalCount"))->text()));
    // Writing only a changed text ends the cycle of change and reformatting. QLineEdit::setText
    // moves the caret to the end, so the caret computed by the formatter is put back afterwards.
    if (text != box->text()) {
        box->setText(text);
        box->setCursorPosition(caret);
    }
}

// Counterpart of defaultValueEntered: a number returns to its display form, and text of other
// types loses its surrounding white space.
void frmDBColumnProperties::defaultValueLeft()
{
    const int dataType = SelectedDataType();
    if (dataType == 10 || dataType == 11)
        FormatDefaultNumber();
    else
        trimOnLeave(control<QLineEdit>(QStringLiteral("txtDefaultValue")));
}

// Fills or clears the decimal count to match the box. In task 6 ticking it brings back the count
// stored with the field's placement, for instance 2; without a placement, and in the other tasks,
// it starts at 0. An empty count belongs to the unfixed state.
void frmDBColumnProperties::fixedDecimalsToggled(bool checked)
{
    auto *count = control<QLineEdit>(QStringLiteral("txtDecimalCount"));
    if (checked) {
        const dbColumn *field = currentTask == 6 ? targetColumn() : nullptr;
        const dbDesObject *placement = field ? field->designObject() : nullptr;
        count->setText(currentTask == 6 && placement ? QString::number(placement->numDecimalCount) : QStringLiteral("0"));
    } else {
        count->setText(QString());
    }
    // Called directly because setText reports no change when the count already had this text,
    // while the fixed setting itself still alters how the number looks.
    FormatDefaultNumber();
    ArrangeForDataType();
}

// With fixed decimals the count is brought to its normal form before the number is formatted with
// it. Without them the text is left as typed and the number is formatted at once.
void frmDBColumnProperties::decimalCountChanged()
{
    TraceProcedure(procDecimalCount);
    auto *count = control<QLineEdit>(QStringLiteral("txtDecimalCount"));
    if (control<QCheckBox>(QStringLiteral("chcDecFixed"))->isChecked()) {
        const QString normalized = ColumnPropertiesRules::NormalizedDecimalCountText(count->text());
        if (normalized != count->text()) {
            count->setText(normalized);   // raises this handler again, which formats
            return;
        }
    }
    FormatDefaultNumber();
}

// Moves the count one step and stops at 8 going up and at 0 going down. "3" becomes "4" or "2". An
// empty box counts as 0, so a step up gives "1" and a step down leaves it empty. The new text is
// formatted through decimalCountChanged.
void frmDBColumnProperties::stepDecimalCount(bool up)
{
    auto *count = control<QLineEdit>(QStringLiteral("txtDecimalCount"));
    const double n = ColumnPropertiesRules::LeadingNumber(count->text()).value_or(0);
    if (up && n != 8)
        count->setText(QString::number(n + 1, 'g', 15));
    else if (!up && n != 0)
        count->setText(QString::number(n - 1, 'g', 15));
}

// Writes back only if trimming removed something, so an untouched box keeps its caret and reports
// no change.
void frmDBColumnProperties::trimOnLeave(QLineEdit *box)
{
    const QString trimmed = TrimWhitespace(box->text());
    if (trimmed != box->text())
        box->setText(trimmed);
}
