// The field property dialog: its frame, the load sequence, the fixed lists and the readers.

#include "designers/fields/frmDBColumnProperties.h"

#include "common/Trace.h"
#include "designers/fields/ColumnPropertiesControls.h"
#include "designers/fields/ColumnPropertiesRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/ShellServices.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"
#include "values/DateSettings.h"
#include "values/numericData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

using namespace ColumnPropertiesControls;

namespace {

// Numbers that identify the procedures to TraceProcedure. A procedure passes its number on entry
// and the same number negated when it reports that something it needs is absent, so two procedures
// must not share one.
enum : int {
    procLoad = 2401,
    procFillSelectionCombos = 2402,
    procComputedResultDataType = 2406,
    procHelp = 2408
};

// The dialog's size in twips; the client area leaves the border and the caption out.
constexpr int dialogWidth = 12750;
constexpr int dialogHeight = 8250;
// setFixedSize counts the client area only, so LoadDialog sizes the window from these: 12750 - 90
// = 12660 by 8250 - 480 = 7770 twips. The button row is still placed by the full dialog size.
constexpr int clientWidth = dialogWidth - 90;
constexpr int clientHeight = dialogHeight - 480;
QFont arial(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

} // namespace

// Only builds the controls and connects them. Lists, texts and the field's values wait for
// LoadDialog, because they depend on currentTask and the targets, which the caller sets after
// construction.
frmDBColumnProperties::frmDBColumnProperties(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDBColumnProperties"));
    setModal(true);
    setWindowTitle(QStringLiteral("Field Properties"));
    setFont(arial(9));
    buildControls();
    connectHandlers();
}

// Defined here, where numericData is a complete type: the unique_ptr in defaultNumber needs that
// to delete its object.
frmDBColumnProperties::~frmDBColumnProperties() = default;

// Keeps the identifier and not the pointer, so targetTable looks the catalog up anew on each call.
// Null is stored as 0, which means no target.
void frmDBColumnProperties::setTargetTable(const dbTable *table)
{
    m_targetTableID = table ? table->ID : 0;
}

// Gives null without a target identifier, so callers must test the result before using it.
dbTable *frmDBColumnProperties::targetTable() const
{
    return m_targetTableID > 0 ? GetTableByID(m_targetTableID, false) : nullptr;
}

// Works like setTargetTable: the identifier is stored, with 0 for null. Setting it does not
// refresh a dialog that is already loaded, so it belongs before LoadDialog.
void frmDBColumnProperties::setTargetColumn(const dbColumn *column)
{
    m_targetColumnID = column ? column->ID : 0;
}

// The field is looked up on each call, and the result is null when no target was set, as for a
// field still to be created.
dbColumn *frmDBColumnProperties::targetColumn() const
{
    return m_targetColumnID > 0 ? GetColumnByID(m_targetColumnID, false) : nullptr;
}

// Runs the dialog for a caller that knows it only through the registry: arguments come in as named
// values and the result goes out the same way. The dialog lives on the stack, so whatever the
// caller needs must be in the returned values. Without a handed currentTask it opens for modifying
// (6).
DialogRegistry::Values frmDBColumnProperties::openFromRegistry(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    frmDBColumnProperties dialog(owner);
    dialog.currentTask = DialogRegistry::value<int>(handed, QStringLiteral("currentTask"), 6);
    // When no catalog is handed, this identifier must lead to a field, since the field's
    // parentTable is read next.
    const dbColumn *field = GetColumnByID(DialogRegistry::value<int>(handed, QStringLiteral("targetColumn")), true);
    const dbTable *table = DialogRegistry::value<dbTable *>(handed, QStringLiteral("targetTable"));
    // A field handed without its catalog belongs to its own.
    dialog.setTargetTable(table ? table : field->parentTable);
    dialog.setTargetColumn(field);
    // Loaded before exec so that an unload during loading is noticed and the dialog is then not
    // shown. The call in showEvent finds m_loaded set and does nothing.
    dialog.LoadDialog();
    if (!dialog.isUnloaded())
        dialog.exec();
    // The result is returned whether the dialog was saved, cancelled or not shown at all. The
    // outcome of exec is not passed on, so the caller has only retNewFieldID to go by.
    return {{QStringLiteral("retNewFieldID"), dialog.retNewFieldID}};
}

// Covers callers that show the dialog without calling LoadDialog themselves. Loading comes before
// the base class handler so that the contents are in place first, and later show events load
// nothing.
void frmDBColumnProperties::showEvent(QShowEvent *event)
{
    LoadDialog();
    QDialog::showEvent(event);
}

// ---- the load sequence ---------------------------------------------------------------------------

void frmDBColumnProperties::LoadDialog()
{
    if (m_loaded)
        return;
    // Set before the work starts, so that a show event arriving during the load cannot start a
    // second one.
    m_loaded = true;
    TraceProcedure(procLoad);
    setFixedSize(TwipsToPixels(clientWidth), TwipsToPixels(clientHeight));

    // Buttons: the save and cancel buttons centred in one row; create in the place of save.
    auto *save = control<QPushButton>(QStringLiteral("cmdUpdateToDBandExit"));
    auto *create = control<QPushButton>(QStringLiteral("cmdCreateNewUserColumn"));
    // The row's top is at 8250 - 1000 = 7250 twips. Create is not part of the centred row, because
    // it shares the place of save and the two are not shown together.
    CenterButtonRow(dialogWidth, dialogHeight - 1000, {save, control<QPushButton>(QStringLiteral("cmdCancel"))});
    // Must follow the centring, which gives save its final position.
    create->move(save->pos());

    control<QCheckBox>(QStringLiteral("chcSaveLowRes"))->setEnabled(false);
    defaultNumber = std::make_unique<numericData>();
    control<QRadioButton>(QStringLiteral("rdStorageMethod3"))->hide();
    control<QCheckBox>(QStringLiteral("chcSaveLowRes"))->hide();

    fillFixedLists();
    // "Related " is one of the two beginnings that ProposedTitle replaces. Starting with it lets
    // the first proposal fill the box, while a title the user has worded differently is kept.
    control<QLineEdit>(QStringLiteral("txtXcolumnName1"))->setText(QStringLiteral("Related "));
    control<QLineEdit>(QStringLiteral("txtXcolumnName2"))->setText(QStringLiteral("Related "));

    // Task 4 shows create and task 6 shows save; with another task neither would be visible.
    create->setVisible(currentTask == 4);
    save->setVisible(currentTask == 6);
    for (const char *frame : {"fraXrefDetails", "fraOptionListDetails", "fraDateTimeDetails"})
        control<QWidget>(QLatin1String(frame))->hide();

    // Sets a picture by control name, trying a button first and then a label, because buttons take
    // an icon and labels a pixmap. A name that fits neither is passed over without a message. The
    // store is a parameter because the help picture comes from the 32 pixel store and the others
    // from the 16 pixel one.
    const auto picture = [this](const char *name, ImageStore &store, const char *key) {
        const QPixmap image = store.image(QLatin1String(key));
        if (auto *button = control<QAbstractButton>(QLatin1String(name)))
            button->setIcon(QIcon(image));
        else if (auto *label = control<QLabel>(QLatin1String(name)))
            label->setPixmap(image);
    };
    picture("cmdMoveUp", imgIconStore16px(), "uparrow3");
    picture("cmdMoveDown", imgIconStore16px(), "downarrow3");
    picture("imgOptionListWarning", imgIconStore16px(), "warning");
    picture("imgFileWarning", imgIconStore16px(), "warning");
    picture("cmdImportOptions", imgIconStore16px(), "folderon");
    picture("cmdSortOptionsAZ", imgIconStore16px(), "sort-az");
    picture("imgHelp", imgIconStore32px(), "info2");

    setBalloons();
    setToolTips();
    AddQuickTipButton(this, control<QPushButton>(QStringLiteral("cmdHelp")), false);
    ApplyControlToolTips(this);

    // Must run before LoadFieldIntoDialog: it sets its lists back to their first rows and would
    // undo the choices made for the field.
    FillSelectionCombos();

    auto *header = control<QLabel>(QStringLiteral("lblFormHeader"));
    auto *warning = control<QLabel>(QStringLiteral("lblOptionListWarning"));
    auto *warningImage = control<QLabel>(QStringLiteral("imgOptionListWarning"));
    if (currentTask == 4) {
        setWindowTitle(QStringLiteral("Create New Field"));
        const dbTable *table = targetTable();
        // A catalog that cannot be found leaves the quotes in the header empty instead of stopping
        // the load.
        header->setText(QStringLiteral("Create New Field on Catalog \"%1\"").arg(table ? table->getTitleName() : QString()));
        warning->hide();
        warningImage->hide();
        // A field that is not created yet has no records with dates, so there is nothing to create
        // or delete reminders for.
        control<QPushButton>(QStringLiteral("cmdCreateAllReminders"))->setEnabled(false);
        control<QPushButton>(QStringLiteral("cmdDeleteAllReminders"))->setEnabled(false);
    } else if (currentTask == 6) {
        setWindowTitle(QStringLiteral("Modify Field"));
        const dbColumn *field = targetColumn();
        header->setText(QStringLiteral("Properties of Field \"%1\"").arg(field ? field->getTitleName() : QString()));
        warning->setText(QStringLiteral("Warning!  Any changes you made here are immediately saved to the database!\r\n"
                                        "Clicking cancel button will not undo changes."));
        warning->setFrameShape(QFrame::NoFrame);
        warning->show();
        warningImage->show();
        // The relationship kind and the partner catalog can be chosen only while creating; for an
        // existing field they are shown but locked.
        for (const char *name : {"lblXrefType", "cmbSelectXType", "lblTargetTable", "cmbSelectXTable2"})
            control<QWidget>(QLatin1String(name))->setEnabled(false);
        LoadFieldIntoDialog();
    }
    // Comes last because the layout depends on the chosen data type, compute task, text filter and
    // the like, which are settled only once the lists are filled and the field is loaded.
    ArrangeForDataType();
}

// Fills the lists that depend neither on the catalog nor on the field, and gives each a starting
// row. The row numbers come from ColumnPropertiesRules, next to the rows themselves, so a change
// in the order of rows must be matched there.
void frmDBColumnProperties::fillFixedLists()
{
    fillRows(control<QComboBox>(QStringLiteral("cmbMathTaskType")), ColumnPropertiesRules::ComputeTaskRows());
    control<QComboBox>(QStringLiteral("cmbMathTaskType"))->setCurrentIndex(0);
    auto *dateFormat = control<QComboBox>(QStringLiteral("cmbDateFormat"));
    fillRows(dateFormat, ColumnPropertiesRules::DateFormatRows());
    dateFormat->setCurrentIndex(ColumnPropertiesRules::ChosenDateFormatRow());
    // The user's clock setting decides both the wording of the times and, further down, the width
    // of the box.
    const bool twelveHour = dateSettings().timeDisplayFormat12Hour;
    auto *remindAt = control<QComboBox>(QStringLiteral("cmbRemindAt"));
    fillRows(remindAt, ColumnPropertiesRules::RemindAtRows(twelveHour));
    remindAt->setCurrentIndex(ColumnPropertiesRules::ChosenRemindAtRow());
    auto *title = control<QComboBox>(QStringLiteral("cmbRemTitle"));
    fillRows(title, ColumnPropertiesRules::ReminderTitleRows());
    title->setCurrentIndex(ColumnPropertiesRules::ChosenReminderTitleRow());
    QRect at = remindAt->geometry();
    // Times on the 12-hour clock get 100 twips more. Only the width changes; the left edge stays
    // where it was built.
    at.setWidth(TwipsToPixels(twelveHour ? 1300 : 1200));
    remindAt->setGeometry(at);
    // A combo box has a line edit only when it is editable, hence the test.
    if (remindAt->lineEdit())
        remindAt->lineEdit()->setCursorPosition(99);
    auto *recur = control<QComboBox>(QStringLiteral("cmbRemRecur"));
    fillRows(recur, ColumnPropertiesRules::RecurrenceRows());
    recur->setCurrentIndex(0);
}

// Fills the lists used to describe a field, then those of the relationship frame, which depend on
// the loaded catalogs. The partner list needs no target catalog and is complete even when the
// procedure returns early; the list of the catalog's own fields is not.
void frmDBColumnProperties::FillSelectionCombos()
{
    TraceProcedure(procFillSelectionCombos);
    const auto combo = [this](const char *name) { return control<QComboBox>(QLatin1String(name)); };
    fillRows(combo("cmbDefaultValue"), ColumnPropertiesRules::DefaultValueRows());
    combo("cmbDefaultValue")->setCurrentIndex(0);
    fillRows(combo("cmbTextFilter"), ColumnPropertiesRules::TextFilterRows());
    combo("cmbTextFilter")->setCurrentIndex(0);
    fillRows(combo("cmbTextCase"), ColumnPropertiesRules::TextCaseRows());
    combo("cmbTextCase")->setCurrentIndex(0);
    fillRows(combo("cmbUniqueness"), ColumnPropertiesRules::UniquenessRows());
    combo("cmbUniqueness")->setCurrentIndex(0);

    // Only an existing field has a type name to show. For task 4 an empty name is passed and
    // DataTypeRows offers the types a new field may have.
    const dbColumn *field = currentTask == 6 ? targetColumn() : nullptr;
    const QList<ColumnPropertiesRules::Row> typeRows =
        ColumnPropertiesRules::DataTypeRows(currentTask, field ? field->GetDataTypeName() : QString());
    fillRows(combo("cmbDataType"), typeRows);
    // Row 0 is chosen only if there is one; -1 leaves the box without a choice, which
    // SelectedDataType reads as 0.
    combo("cmbDataType")->setCurrentIndex(combo("cmbDataType")->count() > 0 ? 0 : -1);
    fillRows(combo("cmbSelectXType"), ColumnPropertiesRules::RelationshipKindRows());
    combo("cmbSelectXType")->setCurrentIndex(0);

    auto *partners = combo("cmbSelectXTable2");
    auto *ownFields = combo("cmbDisplayColumn2");
    // The relationship lists are handed no rows first, so the early return below for a missing
    // catalog leaves no fields offered in cmbDisplayColumn2.
    fillRows(partners, {});
    fillRows(ownFields, {});
    fillRows(combo("cmbDisplayColumn1"), {});

    // Partner catalogs: every user catalog, in alphabetical order of the titles.
    QList<ColumnPropertiesRules::Row> partnerRows;
    // The target catalog itself is not left out, so a field can relate a catalog to itself.
    for (const dbTable *table : allTablesByID()) {
        if (table && table->tableType == 1)
            partnerRows.append({table->localTitleName, table->ID});
    }
    fillSortedRows(partners, partnerRows);

    const dbTable *table = targetTable();
    if (!table) {
        TraceProcedure(-procFillSelectionCombos, 91, __LINE__, QStringLiteral("No target catalog."));
        return;
    }
    QList<ColumnPropertiesRules::Row> rows;
    // A field is offered if it has column type 0 or is the ID column, and if its data type is also
    // 1 or 10. A computed field (column type 2) is thus left out unless it is the ID column.
    for (const dbColumn *column : table->dbColsByID) {
        if (column && (column->columnType == 0 || column->isIDcolumn()) && column->isOfDataType({1, 10}))
            rows.append({table->localTitleName + QStringLiteral(" > ") + column->colLocalName, column->ID});
    }
    fillSortedRows(ownFields, rows);
    // The primary field is proposed as the display field when the catalog has one; otherwise no
    // choice is made here.
    if (ownFields->count() > 0 && table->primaryColumn)
        SelectListItemsByKey(ownFields, table->primaryColumn->ID);
}

// Gives the five help balloons their texts and then places them. The places are worked out from
// the current geometry of the frames and rows, so the controls must be built and positioned before
// this runs.
void frmDBColumnProperties::setBalloons()
{
    const auto balloon = [this](int index) { return control<ucQuickTip>(QStringLiteral("uctQuickTips%1").arg(index)); };
    const QString crlf = QStringLiteral("\r\n");
    balloon(1)->setTipData(
        QStringLiteral("Field Properties"),
        QStringLiteral("Default Value: When you create a new record, the field can automatically be filled with a default "
                       "value at the beginning of the editing session.")
            + crlf + crlf
            + QStringLiteral("Allow Duplicate: You can disallow the users to enter the same value into this field for "
                             "multiple records or tell Quorvel to just display a warning."),
        300, 7);
    balloon(2)->setTipData(
        QStringLiteral("Text Filter"),
        QStringLiteral("Select the appropiate option if the data to be entered into this field conforms to one of the "
                       "text types listed. This helps Quorvel to optimize the user experience when data is displayed, "
                       "edited or searched.")
            + crlf + crlf
            + QStringLiteral("Numeric/Phone: This filter allows you to apply a fixed display format for numeric "
                             "information like phone numbers. Use \"#\" for each place where a digit is required to be "
                             "entered.")
            + crlf + QStringLiteral("Example: (###) ###-####"),
        340, 9);
    balloon(3)->setTipData(
        QStringLiteral("Numeric/Computed Field Properties"),
        QStringLiteral("Decimal Places: Select the number of decimal places stored after decimal point. You may store and "
                       "display either variable (as entered) or a fixed number of decimal places.")
            + crlf + crlf
            + QStringLiteral("Expression: Enter a mathematical expression which will calculate the resulting field value. ")
            + crlf + crlf
            + QStringLiteral("Calculate to numeric/text/date: Select the data type which will return when the expression "
                             "is computed.")
            + crlf + crlf
            + QStringLiteral("Copy data from parent record: Grab and display data from any field of a related record.")
            + crlf + crlf + QStringLiteral("Count records: Find the number of related records.") + crlf + crlf
            + QStringLiteral("Get sum/average: Calculate the sum/average of the selected numeric field for all related "
                             "records."),
        340, 17, 0, true, QStringLiteral("math"));
    balloon(4)->setTipData(
        QStringLiteral("Reminders"),
        QStringLiteral("If you enable reminder feature, a button will be displayed with the date box where you can set a "
                       "reminder for each record.")
            + crlf + crlf
            + QStringLiteral("If you also check auto-activate, Quorvel will automatically create a reminder whenever you "
                             "create a new record or update the date/time value. If you leave it unchecked, you may still "
                             "activate the reminder for each record manually.")
            + crlf + crlf
            + QStringLiteral("Beware that enabling the reminder feature will NOT create reminders for existing records. "
                             "Use the create reminders button if you need reminders for existing records."),
        350, 11);
    balloon(5)->setTipData(
        QStringLiteral("Create Index"),
        QStringLiteral("Creating an index typically improves performance for accessing/searching records but may slow "
                       "down creating/importing records. ")
            + crlf
            + QStringLiteral("Recommended only if you have large number of records on this catalog and feel slow "
                             "performance."),
        300, 5);

    // Places in dialog twips: beside the general rows, at the top right of the detail frames.
    const QRect general = control<QWidget>(QStringLiteral("fraGenDetails"))->geometry();
    // Geometry comes in pixels while the offsets below are in twips, so positions are turned into
    // twips here and back into pixels when the balloon is moved.
    const int generalRight = (general.x() + general.width()) * screenTwipsPerPixel;
    const int generalTop = general.y() * screenTwipsPerPixel;
    // A row's y is relative to its frame, whereas the balloons are placed in dialog coordinates;
    // the frame's top is therefore added. This holds for direct children of fraGenDetails only.
    const auto topIn = [this, generalTop](const char *name) {
        return generalTop + control<QWidget>(QLatin1String(name))->y() * screenTwipsPerPixel;
    };
    const QRect number = control<QWidget>(QStringLiteral("fraNumDetails"))->geometry();
    const int numberRight = (number.x() + number.width()) * screenTwipsPerPixel;
    const int numberTop = number.y() * screenTwipsPerPixel;
    // The order is that of the balloon numbers: the first place belongs to balloon 1. The third
    // and fourth both hang on fraNumDetails, 430 twips in from its right edge, so moving that
    // frame also moves the reminders balloon.
    const QList<QPoint> places = {{generalRight - 800, topIn("txtDefaultValue") + 30},
                                  {generalRight - 800, topIn("cmbTextFilter") + 30},
                                  {numberRight - 430, numberTop + 240},
                                  {numberRight - 430, numberTop + 200},
                                  {generalRight - 800, topIn("chcUseIndex")}};
    for (int i = 0; i < places.size(); ++i) {
        balloon(i + 1)->move(TwipsToPixels(places.at(i).x()), TwipsToPixels(places.at(i).y()));
        // Brings the balloon to the front, as a frame stacked above it would otherwise cover it.
        balloon(i + 1)->raise();
    }
}

void frmDBColumnProperties::setToolTips()
{
    // Each name must be that of an existing control, because the loop below uses the lookup's
    // result without a test. Renaming a control means renaming it here too.
    const QList<std::pair<const char *, QString>> tips = {
        {"cmdCreateAllReminders",
         QStringLiteral("Create reminders for ALL records for which a date has been set. Beware that this may result in a "
                        "huge number of reminders depending on the number of records.")},
        {"cmdDeleteAllReminders", QStringLiteral("Delete all reminders which are created from this field.")},
        {"txtDecPreText", QStringLiteral("Fixed text phrase which you want to be <br>displayed before the field data.<br>"
                                         "e.g. Currency symbols")},
        {"txtDecAfterText", QStringLiteral("Fixed text phrase which you want to be displayed after the field data.")},
        {"cmdImportOptions", QStringLiteral("Import from text file. File should be plain text with a single option name "
                                            "on each line")},
        {"cmbRemTitle", QStringLiteral("Determines the title displayed on reminder window. The title allows you to get a "
                                       "quick idea what the reminder is about.")},
        {"cmbMathDataField", QStringLiteral("Select the field from which data will be displayed")},
        {"cmbMathRefField", QStringLiteral("Select the field which should carry max/min value to determine the "
                                           "top/bottom record")},
        {"chcDisplayAsImage", QStringLiteral("Determine whether the file should be displayed as clickable link or image")}};
    for (const auto &tip : tips)
        control<QWidget>(QLatin1String(tip.first))->setToolTip(ShownText::toolTip(tip.second));
}

// ---- readers --------------------------------------------------------------------------------------

int frmDBColumnProperties::SelectedDataType() const
{
    const QVariant data = SelectedItemData(control<QComboBox>(QStringLiteral("cmbDataType")));
    return data.isValid() ? data.toInt() : 0;
}

// An existing field keeps its stored kind whatever the type list shows. For a new field the kind
// follows from the type: 16 gives 2 (computed), any other type 0.
int frmDBColumnProperties::EffectiveColumnKind() const
{
    if (currentTask == 6) {
        const dbColumn *field = targetColumn();
        return field ? field->columnType : 0;
    }
    return SelectedDataType() == 16 ? 2 : 0;
}

int frmDBColumnProperties::SelectedComputeTask() const
{
    // The compute-task list has a row chosen from the load on, even for a text or date field, so
    // the data type must be tested first or a task would be reported for every field.
    if (SelectedDataType() != 16)
        return 0;
    const QVariant data = SelectedItemData(control<QComboBox>(QStringLiteral("cmbMathTaskType")));
    return data.isValid() ? data.toInt() : 0;
}

// Finds the data type a computed field will store. For tasks 3, 7 and 8 it is taken from the
// chosen data field; for the others the task alone decides and the data field list is not read.
int frmDBColumnProperties::ComputedResultDataType() const
{
    TraceProcedure(procComputedResultDataType);
    const int task = SelectedComputeTask();
    const dbColumn *dataField = nullptr;
    if (task == 3 || task == 7 || task == 8) {
        const QVariant data = SelectedItemData(control<QComboBox>(QStringLiteral("cmbMathDataField")));
        if (!data.isValid()) {
            TraceProcedure(-procComputedResultDataType, 91, __LINE__, QStringLiteral("No data field is chosen."));
            // Without a data field the type cannot be known, and 0 tells the caller so.
            return 0;
        }
        dataField = GetColumnByID(data, false);
    }
    return ColumnPropertiesRules::ComputedResultType(task, dataField);
}

// Reads the filter from the item data of the chosen row; 0 stands for no choice.
int frmDBColumnProperties::SelectedTextFilter() const
{
    const QVariant data = SelectedItemData(control<QComboBox>(QStringLiteral("cmbTextFilter")));
    return data.isValid() ? data.toInt() : 0;
}

void frmDBColumnProperties::cmdHelp_Click()
{
    TraceProcedure(procHelp);
    OpenHelpTopic(this, QStringLiteral("columnproperties"));
}


// Closes the dialog without saving anything further. Changes already written while the dialog was
// open stay in the database, as the warning shown for task 6 says.
void frmDBColumnProperties::cmdCancel_Click()
{
    reject();
}
