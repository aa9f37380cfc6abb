/*
 * Runs the modal preferences dialog. Opening it sizes the window, fills the pickers with rows and
 * then copies the stored system settings and the current user's preferences into the controls. The
 * signal handlers are connected before that, so selecting a stored catalog or font also fills the
 * picker that depends on it, while bIsLoading holds back messages meant for a user's click.
 * Enabled, visible and cleared states are worked out together in RefreshDependentControls. Most
 * edits stay in the controls until saving gathers them into one set of values; a custom date
 * format takes effect in memory at once, and closing the dialog reloads the stored settings.
 */
#include "ui/frmSysOptionsGlobal.h"

#include "common/CollectionHelpers.h"
#include "common/ErrorReporter.h"
#include "common/GlobalConfig.h"
#include "common/ListCollation.h"
#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/PathHelpers.h"
#include "common/PromptInterface.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "common/ToolbarAppearanceHook.h"
#include "common/Trace.h"
#include "data/connection/BackupSettings.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/CommonDialogs.h"
#include "system/Environment.h"
#include "system/Registry.h"
#include "system/ShellServices.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/frmInputBox.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/PreferenceChoices.h"
#include "users/PreferencePages.h"
#include "users/PreferenceRules.h"
#include "users/PreferenceStore.h"
#include "users/PreferenceValues.h"
#include "users/PreferencesSave.h"
#include "users/SettingsReloadHook.h"
#include "users/dbUser.h"
#include "values/DateSettings.h"
#include "values/DisplayedTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

namespace {

// Each number names a procedure in the trace. reportFailure sends the same number negated, so a
// failure while opening is traced as -1837 where the normal entry is 1837. Two procedures sharing
// a number could not be told apart there.
enum : int {
    procGetSelectedBackupMode = 1800,
    procDataFontNameChanged = 1801,
    procSaveAndExit = 1802,
    procDateFormatChanged = 1803,
    procBarcodeTableChanged = 1804,
    procBackupModeChanged = 1805,
    procBackupFolderTypeChanged = 1806,
    procSelectBackupFolder = 1807,
    procBackupFolderClick = 1808,
    procBackupCleanupChanged = 1809,
    procRecalcAllTables = 1810,
    procRecalcGridData = 1811,
    procContextTipsClicked = 1812,
    procLoginRemUnameClicked = 1813,
    procLoginRemPwdClicked = 1814,
    procStartWithWindowsClicked = 1815,
    procBackupMouseMove = 1817,
    procPrivacyMouseMove = 1818,
    procColorMainWindow = 1819,
    procColorCatalogTree = 1820,
    procColorDataPanel = 1821,
    procColorDataInput = 1822,
    procResetColors = 1823,
    procResetTipHistory = 1824,
    procUseCustomFontClicked = 1825,
    procHelp = 1826,
    procKeyUp = 1827,
    procPageSelected = 1828,
    procRefreshDependentControls = 1831,
    procSetBackupFolderLabel = 1832,
    procFillDateFormatList = 1833,
    procReloadTreeView = 1834,
    procLoadSystemPrefs = 1835,
    procLoadUserPrefs = 1836,
    procFormLoad = 1837,
    procDisableFixedOptions = 1838,
    procCancel = 1839,
    procFormUnload = 1840
};

// The page area: 7500 x 5000 twips at (2750, 650); the window around it.
constexpr int pageAreaLeft = 2750;
constexpr int pageAreaTop = 650;
constexpr int pageAreaWidth = 7500;
constexpr int pageAreaHeight = 5000;
// A fixed dialog's borders and caption bar take 120 twips of the window's width and 450 of its
// height; the rest is the dialog's own area.
constexpr int borderWidth = 120;
constexpr int captionHeight = 450;

// Colour numbers hold red in the lowest byte, then green, then blue, as the breakdown of the data
// panel colour shows. Hex 1040CA is therefore red 202, green 64, blue 16, and hex DD3F0F is red
// 15, green 63, blue 221.
constexpr int settingsHeaderColour = 1065162;     // hex 1040CA
constexpr int personalHeaderColour = 14499599;    // hex DD3F0F
constexpr int dataPanelColour = 12310244;         // red 228, green 214, blue 187

// An unexpected failure of a procedure: reported with its negated number; the procedure ends.
void reportFailure(int procNo, const std::exception &error)
{
    TraceProcedure(-procNo, 5, 0, QString::fromLocal8Bit(error.what()));
}

// Adds rows to a picker. Adding rows selects none and raises no selection, so the stored value
// decides the selection afterwards.
void fillPicker(QComboBox *picker, QList<PreferenceRow> rows, bool sortByText = false)
{
    // The rows were taken by value, so sorting them leaves the caller's list in its own order.
    if (sortByText)
        ListCollation::sortRows(rows, [](const PreferenceRow &row) { return row.text; });
    // A combo box selects its first row by itself when rows arrive in an empty list, which would
    // run the change handlers on a half-filled picker. The final reset to -1 is covered too, and
    // because of it a later selection of row 0 still counts as a change and reaches the handler.
    // Rows are appended, so a picker that is refilled must be cleared first.
    const QSignalBlocker quiet(picker);
    for (const PreferenceRow &row : std::as_const(rows))
        picker->addItem(row.text, row.value);
    picker->setCurrentIndex(-1);
}

QPixmap storedPicture(const char *name)
{
    return imgIconStore16px().image(QLatin1String(name));
}

} // namespace

// The order of the last steps matters: the controls must exist before they are connected, and they
// must be connected before openDialog, because loading relies on the handlers to fill the barcode
// field and font size pickers.
frmSysOptionsGlobal::frmSysOptionsGlobal(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSysOptionsGlobal"));
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    c.build(this);
    connectHandlers();
    // Installed on the application, the filter sees events of other windows as well; eventFilter
    // sorts out those that belong to this dialog.
    qApp->installEventFilter(this);
    openDialog();
}

frmSysOptionsGlobal::~frmSysOptionsGlobal()
{
    // Taken off while the object is still whole, so that no event is routed to eventFilter while
    // the dialog is being torn down.
    qApp->removeEventFilter(this);
}

// The pointer is kept and first used when saving, so the store must still exist then. With null,
// saveAndExit falls back to the program's own store.
void frmSysOptionsGlobal::setPreferenceStore(PreferenceStore *store)
{
    m_store = store;
}

// ---- opening --------------------------------------------------------------------------------

void frmSysOptionsGlobal::openDialog()
{
    TraceProcedure(procFormLoad);
    try {
        // While this is set, unticking a recalculation box shows no warning, and ticking the
        // remembered user name does not also tick the start with Windows.
        bIsLoading = true;
        // A scale factor of zero or less counts as 1, since the sizes below are both multiplied
        // and divided by it.
        const double scale = environmentValues().screenScaleFactor > 0 ? environmentValues().screenScaleFactor : 1.0;
        const int areaWidth = int(pageAreaWidth * scale);
        const int areaHeight = int(pageAreaHeight * scale);
        c.fraPref->setGeometry(TwipsToPixels(QRect(pageAreaLeft, pageAreaTop, areaWidth, areaHeight)));
        c.tvPref->setGeometry(TwipsToPixels(
            QRect(180, pageAreaTop + 105, pageAreaLeft - 300, int(areaHeight / scale) - 105)));
        // The scale is divided out again, so apart from rounding the window's size does not depend
        // on it: 7500 + 2750 + 270 gives 10520 twips of width and 5000 + 1700 gives 6700 of
        // height. Less the borders and caption, the dialog's own area is 10400 by 6250.
        const int windowWidth = int(areaWidth / scale) + pageAreaLeft + 270;
        const int windowHeight = int(areaHeight / scale) + 1700;
        setFixedSize(TwipsToPixels(windowWidth - borderWidth), TwipsToPixels(windowHeight - captionHeight));
        c.uctQuickTips2->move(TwipsToPixels(9650), TwipsToPixels(2270));
        c.uctQuickTips2->raise();

        // The same right decides which nodes ReloadTreeView puts in the tree and which topic
        // openHelp opens, so heading, pages and help stay in step.
        const bool settingsRight = currentUser().allowSysSettings;
        c.lblFormHeader->setText(settingsRight ? QStringLiteral("Preferences") : QStringLiteral("My Preferences"));
        SurfaceColours::paintText(c.lblFormHeader,
                                  ColourFromNumber(settingsRight ? settingsHeaderColour : personalHeaderColour));

        c.cmdSelectBackupFolder->setIcon(QIcon(storedPicture("browse")));
        c.imgWarningReload->setPixmap(storedPicture("info"));
        c.imgWarningTray->setPixmap(storedPicture("warning"));
        c.imgWarningBackup->setPixmap(storedPicture("warning"));
        const QPixmap hand = storedPicture("hand");
        // Without a stored hand picture the platform's pointing hand is used. The stored picture
        // acts at its top left corner, the hot spot 0, 0.
        c.lblBackupFolder->setCursor(hand.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand, 0, 0));
        SurfaceColours::paintText(c.lblBackupFolder, ColourFromNumber(personalHeaderColour));
        QFont linkFont = c.lblBackupFolder->font();
        linkFont.setUnderline(true);
        c.lblBackupFolder->setFont(linkFont);

        c.lblWarningBackup->setText(QStringLiteral(
            "Warning!\nYou have selected to disable automatic backup feature.\nYou will not be able to restore from "
            "backup in case of a database failure or \nloss of data because of accidental user action."));
        c.chcRecalcAllTables->setToolTip(QStringLiteral(
            "If checked, computed field values for all records are verified when you click the \"reload\" button. "
            "This ensures accurate data display in tabular format. <br>Consider unchecking this box only if you "
            "observe long recalculation delays."));
        c.chcRecalcGridData->setToolTip(QStringLiteral(
            "If checked, computed field values on current view are always recalculated. This ensures accurate data "
            "display in tabular format. <br>Consider either unchecking this box or decreasing \"records per page\" "
            "only if <br>you observe slow data display."));

        c.chcStartWithWindows->move(c.chcLoginRemPwd->x(), TwipsToPixels(1500));

        // This selects the starting node, which runs pageSelected and through it
        // RefreshDependentControls while the pickers are still empty. The states found then are
        // provisional; the refresh after loading replaces them.
        ReloadTreeView();

        AddQuickTipButton(this, c.cmdHelp, false);
        ApplyControlToolTips(this);
        CenterButtonRow(width() * screenTwipsPerPixel, windowHeight - 950,
                        {c.cmdSaveAndExit, c.cmdCancel});

        // Rows have to be in place before the stored values are loaded, because a stored value is
        // shown by finding its row.
        fillPickerRows();
        fillPicker(c.cmbSystemSounds, PreferenceChoices::RowsOf(QStringLiteral("cmbSystemSounds")));
        c.cmbSystemSounds->setCurrentIndex(1);
        fillCatalogPickers();
        c.chcLoginRemPwd->setEnabled(false);
        c.uctQuickTips2->setTipData(
            QStringLiteral("Send Bug Reports"),
            QStringLiteral("By default, Quorvel automatically sends a bug report to Brasquin Software when an "
                           "application error is encountered.\nThe report only contains technical information "
                           "related to the error and is sent in the background. No user data is included. \nWe "
                           "recommend you to keep this feature active which helps us greatly to bring better "
                           "products to you."),
            300, 8);

        // The refresh follows both loads so that it works from the final values, and bIsLoading is
        // dropped after it, so that ticks set or cleared up to that point raise no messages.
        LoadSystemPrefs();
        LoadUserPrefs();
        RefreshDependentControls();
        bIsLoading = false;
        DisableFixedOptions();
    } catch (const std::exception &error) {
        // The opening ends here; the dialog shows what was set so far.
        reportFailure(procFormLoad, error);
    }
}

void frmSysOptionsGlobal::fillPickerRows()
{
    for (const QString &name : PreferenceChoices::FixedPickers()) {
        if (name == QLatin1String("cmbButtonStyle")) {
            // The screen fonts come before the toolbar styles: every family, numbered from 1 in
            // the system's list, shown by name.
            QList<PreferenceRow> fonts;
            const QStringList families = QFontDatabase::families();
            // The number is the family's place in the system's list, given before the rows are
            // sorted: the third family keeps the value 3 wherever sorting by name puts it.
            for (int i = 0; i < families.size(); ++i)
                fonts << PreferenceRow{families.at(i), i + 1};
            fillPicker(c.cmbDataFontName, fonts, true);
        }
        // Pickers are found by object name, so the name of a control must match its entry in
        // PreferenceChoices; a name without a picker is passed over.
        if (auto *picker = findChild<QComboBox *>(name))
            fillPicker(picker, PreferenceChoices::RowsOf(name));
    }
}

void frmSysOptionsGlobal::fillCatalogPickers()
{
    // One walk: the user catalogs shown on the desktop; the default catalog only among those
    // the user may read, the barcode catalog whatever the rights.
    QList<PreferenceRow> readable;
    QList<PreferenceRow> all;
    for (const dbTable *table : allTablesByID()) {
        if (!table || table->tableType != 1 || !table->optDisplayOnDesktop)
            continue;
        const PreferenceRow row{table->localTitleName, table->ID};
        // Either of the two select rights is enough. A desktop catalog with neither is still added
        // to the barcode list below but cannot be offered as the default catalog.
        if (table->authSelectOwner || table->authSelectAnyUser)
            readable << row;
        all << row;
    }
    fillPicker(c.cmbDefaultCatalog, readable, true);
    fillPicker(c.cmbBarcodeTable, all, true);
}

void frmSysOptionsGlobal::ReloadTreeView()
{
    TraceProcedure(procReloadTreeView);
    try {
        c.tvPref->clear();
        QList<QIcon> icons;
        for (const QString &name : PreferencePages::TreeIcons())
            icons << QIcon(imgIconStore16px().image(name));
        QHash<int, QTreeWidgetItem *> groups;
        // A parent must come before its children in this list. The lookup gives null for a key not
        // yet met, and the node would then land at the top level instead of under its group.
        for (const PreferenceNode &node : PreferencePages::TreeNodes(currentUser().allowSysSettings)) {
            QTreeWidgetItem *parentItem = groups.value(node.parentKey);
            auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(c.tvPref);
            item->setText(0, node.text);
            item->setData(0, Qt::UserRole, node.key);
            // Icon numbers count from 1 while the list counts from 0, so icon 1 takes entry 0. A
            // number outside the list, such as 0, gives an empty icon rather than a failure.
            item->setIcon(0, icons.value(node.icon - 1));
            if (node.parentKey < 0)
                groups.insert(node.key, item);
        }
        for (QTreeWidgetItem *group : std::as_const(groups))
            group->setExpanded(true);
        // The second node in tree order: its selection shows the first page.
        QTreeWidgetItemIterator second(c.tvPref);
        // Tree order goes into a group before moving to the next one, so the second node is the
        // first group's first child when it has one. The checks cover a tree with no node or a
        // single one, where nothing is selected.
        if (*second)
            ++second;
        if (*second)
            c.tvPref->setCurrentItem(*second);
    } catch (const std::exception &error) {
        reportFailure(procReloadTreeView, error);
    }
}

void frmSysOptionsGlobal::LoadSystemPrefs()
{
    TraceProcedure(procLoadSystemPrefs);
    try {
        // Shown is what is stored, not what an earlier edit left in memory.
        ReloadStoredSettings();
        // Must come before the selection by key below, because it clears the picker, adds the rows
        // anew and leaves row 0 selected.
        FillDateFormatList();

        const GlobalConfig &config = globalConfig();
        const DateSettings &dates = dateSettings();
        SelectListItemsByKey(c.cmbDateFormat, dates.dateDisplayFormatLong);
        SelectListItemsByKey(c.cmbDateOrder, dates.dateDisplayOrder);
        SelectListItemsByKey(c.cmbTimeFormat, dates.timeDisplayFormat12Hour ? 1 : 0);
        SelectListItemsByKey(c.cmbWeekdays, dates.firstDayOfWeek);
        c.chcStickyFieldLabels->setChecked(config.formLabelAlignment == 3);
        SelectListItemsByKey(c.cmbButtonStyle, config.toolbarButtonStyle);
        SelectListItemsByKey(c.cmbMaxRecsPerPage, config.maxRecordsPerPage);
        SelectListItemsByKey(c.cmbMaxGuideItemCount, config.maxGuideItemCount);
        SelectListItemsByKey(c.cmbKeepReadMsgTime, config.msgReadKeepMin);
        SelectListItemsByKey(c.cmbUnreadMsgMaxExpireTime, config.msgUnreadExpireMin);
        const DisplayedTexts &texts = displayedTexts();
        c.txtTextForYes->setText(texts.displayedTextForTrue);
        c.txtTextForNo->setText(texts.displayedTextForFalse);
        c.txtTextForGeneral->setText(texts.displayedTextForGeneral);
        c.chcCopyHeaders->setChecked(config.copyIncludeHeaders);
        c.chcCopySkipEmptyFields->setChecked(config.copySkipEmptyFields);
        c.chcCopyUseQuotes->setChecked(config.copyUseQuotes);
        SelectListItemsByKey(c.cmbCopyFieldSep, config.copyFieldSeperator);
        SelectListItemsByKey(c.cmbCopyRecordSep, config.copyRecordSeperator);
        SelectListItemsByKey(c.cmbCopyHeaderSep, config.copyHeaderSeperator);
        SelectListItemsByKey(c.cmbCopyFormat, config.copyUseDisplayFormat ? 1 : 0);

        // The barcode field and its catalog, when the field is loaded; the catalog's selection
        // fills the field picker.
        if (currentDatabase().CheckColumnExistsByID(config.barcodeColumnID)) {
            const dbColumn *field = GetColumnByID(config.barcodeColumnID, false);
            if (field && field->parentTable) {
                SelectListItemsByKey(c.cmbBarcodeTable, field->parentTable->ID);
                // The field comes second: its rows appear when selecting the catalog runs
                // barcodeTableChanged, and that handler also empties any earlier selection.
                SelectListItemsByKey(c.cmbBarcodeField, field->ID);
            }
        }

        SelectListItemsByKey(c.cmbBackupMode, config.dbAutoBackupMode);
        // The interval must follow the mode. Selecting the mode runs backupModeChanged, which puts
        // the interval back to row 0 for a mode other than 34 and would wipe out an interval
        // selected earlier.
        SelectListItemsByKey(c.cmbBackupInterval, config.dbAutoBackupInterval);
        const QString backupFolder = dbBackupFolder();
        c.cmbBackupFolderType->setCurrentIndex(backupFolder == currentConnection().sDefaultBackupFolder ? 0 : 1);
        // Set after the folder type, because the type's handler ends in RefreshDependentControls,
        // which can put the default folder on the label.
        SetBackupFolderLabel(backupFolder);
        const int deleteAfter = dbAutoBackupDeleteAfter();
        // A stored 0 selects row 0 and another value selects row 1. A stored 30 thus shows row 1
        // with 30 in the days box; a value that is not positive leaves the box's text alone.
        c.cmbBackupCleanup->setCurrentIndex(deleteAfter == 0 ? 0 : 1);
        if (deleteAfter > 0)
            c.txtBackupCleanupDays->setText(QString::number(LimitValue(deleteAfter, 1, 9999)));

        // A stored separator that is none of the rows shows as the picker's text.
        const QList<std::pair<QComboBox *, QString>> separators = {{c.cmbCopyFieldSep, config.copyFieldSeperator},
                                                                   {c.cmbCopyRecordSep, config.copyRecordSeperator},
                                                                   {c.cmbCopyHeaderSep, config.copyHeaderSeperator}};
        for (const auto &[picker, stored] : separators) {
            if (picker->currentIndex() < 0)
                picker->setEditText(stored);
        }

        // A last resort for pickers whose stored value matched no row. A negative index stands for
        // the last row, so -1 on a picker with four rows selects row 3. Pickers that already have
        // a selection, or have no rows, are left alone. Signals are live here, so the handlers run
        // for a fallback as for a stored value.
        for (const auto &[name, index] : PreferenceChoices::Fallbacks()) {
            auto *picker = findChild<QComboBox *>(name);
            if (picker && picker->currentIndex() < 0 && picker->count() > 0)
                picker->setCurrentIndex(index < 0 ? picker->count() - 1 : index);
        }

        c.chcDisplayDevMessages->setChecked(config.devMessagesDisplay);
        c.chcAutoSendBugReports->setChecked(sysSendBugReports());
        c.chcRecalcAllTables->setChecked(config.sysRecalcGlobal);
        c.chcRecalcGridData->setChecked(config.sysRecalcGridData);
    } catch (const std::exception &error) {
        reportFailure(procLoadSystemPrefs, error);
    }
}

void frmSysOptionsGlobal::LoadUserPrefs()
{
    TraceProcedure(procLoadUserPrefs);
    try {
        dbUser &user = currentUser();
        // Read afresh so that the controls start from the stored preferences. The tip, remembered
        // login and Windows start ticks come from the environment values instead, not from the
        // user object.
        user.ReloadUserPreferences();
        const EnvironmentValues &environment = environmentValues();
        c.chcNewTabForNewDT->setChecked(user.prefNewTabForNewDT);
        c.chcNewWinForNewDW->setChecked(user.prefNewWinForNewDW);
        c.chcContextSensitiveTips->setChecked(environment.ShowOneTimeTips);
        c.chcMouseSensitiveTipButtons->setChecked(user.prefMouseSensQuickTips);
        c.chcMinToTrayOnMinimize->setChecked(user.prefMinToTrayOnMinimize);
        c.chcMinToTrayOnExit->setChecked(user.prefMinToTrayOnExit);
        SelectListItemsByKey(c.cmbDefaultCatalog, user.prefDefaultTableID);
        SelectListItemsByKey(c.cmbSystemSounds, user.prefSystemSounds);
        c.txtAlrSnoozeMin->setText(QString::number(user.prefAlrDefaultSnoozeMin));
        // The start with Windows tick comes last of these three because its handler refreshes the
        // dependent states, and a refresh may clear the password and start ticks according to what
        // is ticked at that moment. In this order the name and password are already in place.
        c.chcLoginRemUname->setChecked(environment.RememberUID);
        c.chcLoginRemPwd->setChecked(environment.RememberPass);
        c.chcStartWithWindows->setChecked(environment.StartWithWindows);
        c.chcRequirePassword->setChecked(globalConfig().reqPasswordOnStartUp);
        c.chcRequirePassword->hide();

        c.chcUseCustomFont->setChecked(user.prefUseCustomFont);
        // The font's selection fills its sizes. A name or size no row has leaves the first row
        // selected: a font that is not installed shows the first font with its first size.
        const bool fontFound = SelectListItemByText(c.cmbDataFontName, user.prefDataFontName);
        SelectListItemByText(c.cmbDataFontSize, QString::number(user.prefDataFontSize));
        // When the stored font is missing, no font is selected and the size list is empty, so the
        // stored size, say 12, finds no row either. Selecting row 0 runs dataFontNameChanged,
        // which fills the sizes of the first font and, with no earlier size to keep, selects the
        // first one.
        if (!fontFound && c.cmbDataFontName->count() > 0)
            c.cmbDataFontName->setCurrentIndex(0);
        if (c.cmbDataFontSize->currentIndex() < 0 && c.cmbDataFontSize->count() > 0)
            c.cmbDataFontSize->setCurrentIndex(0);

        // The chosen colour is held by its button: chooseColour reads it back from there and
        // resetColours overwrites it there.
        SysOptionsControls::setColour(c.cmdColorMainWindow, user.prefBackColorMainWindow);
        SysOptionsControls::setColour(c.cmdColorCatalogTree, user.prefBackColorCatalogTree);
        SysOptionsControls::setColour(c.cmdColorDataPanel, user.prefBackColorDataPanel);
        SysOptionsControls::setColour(c.cmdColorDataInput, user.prefBackColorDataInput);
    } catch (const std::exception &error) {
        reportFailure(procLoadUserPrefs, error);
    }
}

// Takes away the options that cannot be changed in this dialog; they keep the values loaded into
// them. A control hidden explicitly stays hidden when its frame is shown again, so changing pages
// does not bring these back.
void frmSysOptionsGlobal::DisableFixedOptions()
{
    TraceProcedure(procDisableFixedOptions);
    c.chcStickyFieldLabels->setEnabled(false);
    c.chcDisplayDevMessages->hide();
    c.uctQuickTips1->hide();
    c.chcRequirePassword->hide();
    c.cmdColorMainWindow->hide();
    c.cmdColorCatalogTree->hide();
    c.lblColorMainWindow->hide();
    c.lblColorCatalogTree->hide();
}

// Accepting, rejecting and the close box all end here. The reload undoes a date format that
// dateFormatChanged put in memory without saving; after a successful save it reads back what was
// just stored. The flag keeps a second call from reloading again.
void frmSysOptionsGlobal::done(int result)
{
    // Whatever closes the dialog: the settings in memory become the stored ones again.
    if (!m_unloaded) {
        m_unloaded = true;
        TraceProcedure(procFormUnload);
        ReloadStoredSettings();
    }
    // Called after the reload, so that whoever waits for the dialog to finish finds the stored
    // settings in memory.
    QDialog::done(result);
}

// ---- editing --------------------------------------------------------------------------------

void frmSysOptionsGlobal::connectHandlers()
{
    connect(c.tvPref, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { pageSelected(node); });
    // This signal, like toggled on the check boxes, is also raised when code changes the control,
    // not just when the user does. The loaders count on that, and handlers that must not react to
    // loading have to test bIsLoading. The clicked signals of the buttons come from presses.
    connect(c.cmbDataFontName, &QComboBox::currentIndexChanged, this, [this] { dataFontNameChanged(); });
    connect(c.cmbDateFormat, &QComboBox::currentIndexChanged, this, [this] { dateFormatChanged(); });
    connect(c.cmbBarcodeTable, &QComboBox::currentIndexChanged, this, [this] { barcodeTableChanged(); });
    connect(c.cmbBackupMode, &QComboBox::currentIndexChanged, this, [this] { backupModeChanged(); });
    connect(c.cmbBackupFolderType, &QComboBox::currentIndexChanged, this, [this] { backupFolderTypeChanged(); });
    connect(c.cmdSelectBackupFolder, &QPushButton::clicked, this, [this] { selectBackupFolder(); });
    connect(c.cmbBackupCleanup, &QComboBox::currentIndexChanged, this, [this] {
        TraceProcedure(procBackupCleanupChanged);
        RefreshDependentControls();
    });
    connect(c.chcRecalcAllTables, &QCheckBox::toggled, this, [this](bool checked) {
        recalcClicked(procRecalcAllTables, checked, globalConfig().sysRecalcGlobal,
                      QStringLiteral("Beware that, if you have have employed computed fields in your views or filter "
                                     "settings, data displayed \nin tabular format may contain wrong selection of "
                                     "records or might be sorted incorrectly."));
    });
    connect(c.chcRecalcGridData, &QCheckBox::toggled, this, [this](bool checked) {
        recalcClicked(procRecalcGridData, checked, globalConfig().sysRecalcGridData,
                      QStringLiteral("Beware that computed fields on tabular views will now show cached values \nwhich "
                                     "may not be up-to-date at all times."));
    });
    connect(c.chcContextSensitiveTips, &QCheckBox::toggled, this, [this] {
        TraceProcedure(procContextTipsClicked);
        RefreshDependentControls();
    });
    connect(c.chcLoginRemUname, &QCheckBox::toggled, this, [this](bool checked) { loginRemUnameClicked(checked); });
    connect(c.chcLoginRemPwd, &QCheckBox::toggled, this, [] { TraceProcedure(procLoginRemPwdClicked); });
    connect(c.chcStartWithWindows, &QCheckBox::toggled, this, [this] {
        TraceProcedure(procStartWithWindowsClicked);
        RefreshDependentControls();
    });
    connect(c.chcUseCustomFont, &QCheckBox::toggled, this, [this] {
        TraceProcedure(procUseCustomFontClicked);
        RefreshDependentControls();
    });
    const QList<std::pair<QPushButton *, int>> colourButtons = {{c.cmdColorMainWindow, procColorMainWindow},
                                                                {c.cmdColorCatalogTree, procColorCatalogTree},
                                                                {c.cmdColorDataPanel, procColorDataPanel},
                                                                {c.cmdColorDataInput, procColorDataInput}};
    for (const auto &[button, procNo] : colourButtons) {
        // The names bound by the loop are copied into plain variables because a lambda cannot
        // portably capture structured bindings.
        QPushButton *target = button;
        const int number = procNo;
        connect(button, &QPushButton::clicked, this, [this, target, number] { chooseColour(number, target); });
    }
    connect(c.cmdResetColors, &QPushButton::clicked, this, [this] { resetColours(); });
    connect(c.cmdResetTipHistory, &QPushButton::clicked, this, [this] { resetTipHistory(); });
    connect(c.cmdHelp, &QPushButton::clicked, this, [this] { openHelp(); });
    connect(c.cmdSaveAndExit, &QPushButton::clicked, this, [this] { saveAndExit(); });
    connect(c.cmdCancel, &QPushButton::clicked, this, [this] {
        TraceProcedure(procCancel);
        reject();
    });
    // Without tracking, a widget receives mouse moves just while a button is held down;
    // eventFilter waits for plain moves over these two frames.
    c.fraBackup->setMouseTracking(true);
    c.fraPrivacy->setMouseTracking(true);
}

bool frmSysOptionsGlobal::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Events of objects that are not widgets, and of widgets in another window, pass through
    // untouched. A message box opened from here is a window of its own, so F1 pressed in it does
    // not open this dialog's help.
    if (!widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyRelease:
        // The dialog sees the keys first: F1 anywhere opens its help.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1 && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
            TraceProcedure(procKeyUp);
            openHelp();
            // Swallowing the key stops it from travelling on to the parent widgets, where it would
            // pass this filter again and open the help once more. Releases produced by holding the
            // key down were sorted out above.
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (watched == c.fraBackup || watched == c.fraPrivacy) {
            TraceProcedure(watched == c.fraBackup ? procBackupMouseMove : procPrivacyMouseMove);
            PropagateMouseMoveOutside(this);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == c.lblBackupFolder && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            TraceProcedure(procBackupFolderClick);
            // The label shows a path that may be clipped, so the folder to open is taken from the
            // Tag property, which holds the full path.
            ExploreFolder(c.lblBackupFolder->property("Tag").toString(), this);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSysOptionsGlobal::pageSelected(QTreeWidgetItem *node)
{
    TraceProcedure(procPageSelected);
    // No current node is reported when the tree is cleared; the page shown then stays.
    if (!node)
        return;
    const int key = node->data(0, Qt::UserRole).toInt();
    // Group headings have no page of their own, so selecting one keeps the page that is already
    // shown.
    if (key == PreferencePages::systemGroupKey || key == PreferencePages::personalGroupKey)
        return;
    try {
        // All frames are hidden first, so the page is made up solely of the frames listed for its
        // key. A listed name without a frame is skipped further down.
        for (const QString &name : PreferencePages::AllFrames()) {
            if (QGroupBox *frame = c.frame(name))
                frame->hide();
        }
        c.uctQuickTips1->hide();
        c.uctQuickTips2->hide();
        const double scale = environmentValues().screenScaleFactor > 0 ? environmentValues().screenScaleFactor : 1.0;
        // The page's width is turned back from pixels into unscaled twips, about 7500. The frames
        // then get a margin of 150 on both sides: they start at 150 and are 7500 - 300 = 7200
        // wide, keeping their own height.
        const int pageWidth = int(c.fraPref->width() * screenTwipsPerPixel / scale);
        for (const PageFrame &page : PreferencePages::FramesOfPage(key)) {
            QGroupBox *frame = c.frame(page.frame);
            if (!frame)
                continue;
            frame->setGeometry(TwipsToPixels(150), TwipsToPixels(page.top), TwipsToPixels(pageWidth - 300),
                               frame->height());
            frame->show();
        }
        if (key == 6) {
            c.fraBackupDetails->setGeometry(TwipsToPixels(90), c.fraBackupDetails->y(), TwipsToPixels(pageWidth - 400),
                                            c.fraBackupDetails->height());
        }
        if (key == 7) {
            // Hidden with every page change above and brought back for this page alone. It lies
            // over the page area, so it is raised above the frames just shown.
            c.uctQuickTips2->show();
            c.uctQuickTips2->raise();
        }
        for (QTreeWidgetItemIterator it(c.tvPref); *it; ++it) {
            QFont nodeFont = (*it)->font(0);
            nodeFont.setBold(*it == node);
            (*it)->setFont(0, nodeFont);
        }
        m_shownPage = key;
        // Runs after the frames are switched, because one of its inputs is whether the backup
        // frame is hidden.
        RefreshDependentControls();
    } catch (const std::exception &error) {
        reportFailure(procPageSelected, error);
    }
}

// A picker without a selection counts as mode 0, the same value backupModeChanged treats as
// automatic backup turned off.
int frmSysOptionsGlobal::GetSelectedBackupMode() const
{
    TraceProcedure(procGetSelectedBackupMode);
    const QVariant mode = SelectedItemData(c.cmbBackupMode);
    return mode.isValid() ? mode.toInt() : 0;
}

// Gathers the state of the controls, lets PreferenceRules decide, and applies the answer. Handlers
// call it after a change instead of switching controls themselves, so a new dependency belongs in
// the rules and not in a single handler.
void frmSysOptionsGlobal::RefreshDependentControls()
{
    TraceProcedure(procRefreshDependentControls);
    DependentInputs in;
    in.rememberUID = c.chcLoginRemUname->isChecked();
    in.rememberPass = c.chcLoginRemPwd->isChecked();
    in.startWithWindows = c.chcStartWithWindows->isChecked();
    in.useCustomFont = c.chcUseCustomFont->isChecked();
    in.contextTips = c.chcContextSensitiveTips->isChecked();
    // Asks whether the frame was hidden on purpose, not whether it is on screen: while the dialog
    // is being opened nothing is visible yet, and the visible state would be false even for the
    // selected page.
    in.backupPageVisible = !c.fraBackup->isHidden();
    in.backupMode = GetSelectedBackupMode();
    in.backupFolderTypeRow = c.cmbBackupFolderType->currentIndex();
    in.backupCleanupRow = c.cmbBackupCleanup->currentIndex();
    const DependentStates out = PreferenceRules::RefreshDependentStates(in);

    c.chcLoginRemPwd->setEnabled(out.rememberPassEnabled);
    // A refresh can clear this tick but does not set it; when the option becomes available again
    // the user has to tick it anew.
    if (!out.rememberPassChecked)
        c.chcLoginRemPwd->setChecked(false);
    c.cmbDataFontName->setEnabled(out.fontPickersEnabled);
    c.cmbDataFontSize->setEnabled(out.fontPickersEnabled);
    c.lblDataFontName->setEnabled(out.fontPickersEnabled);
    c.lblDataFontSize->setEnabled(out.fontPickersEnabled);
    c.fraBackupDetails->setVisible(out.backupDetailsVisible);
    c.imgWarningBackup->setVisible(out.backupWarningVisible);
    c.lblWarningBackup->setVisible(out.backupWarningVisible);
    c.cmbBackupInterval->setEnabled(out.backupIntervalEnabled);
    c.lblBackupInterval->setEnabled(out.backupIntervalEnabled);
    c.cmdSelectBackupFolder->setEnabled(out.selectBackupFolderEnabled);
    if (out.showDefaultBackupFolder)
        SetBackupFolderLabel(currentConnection().sLocalDataRootFolder + QStringLiteral("backup/"));
    c.txtBackupCleanupDays->setVisible(out.cleanupDaysVisible);
    c.lblBackupCleanupDays->setVisible(out.cleanupDaysVisible);
    c.cmdResetTipHistory->setEnabled(out.resetTipHistoryEnabled);
    c.chcStartWithWindows->setEnabled(out.startWithWindowsEnabled);
    // Clearing the tick raises toggled and so runs this method again from within. That ends by
    // itself, because clearing a box that is already clear raises no signal.
    if (!out.startWithWindowsChecked)
        c.chcStartWithWindows->setChecked(false);
    if (out.trayWarningVisible)
        c.lblWarningTray->setText(PreferenceRules::TrayWarningText());
    c.lblWarningTray->setVisible(out.trayWarningVisible);
    c.imgWarningTray->setVisible(out.trayWarningVisible);
}

// The caption is cut to the label's width, so the Tag property is the one place with the whole
// path; code that needs the folder reads it there and not from the text. The tool tip gives the
// full path when the caption had to be cut and is empty otherwise.
void frmSysOptionsGlobal::SetBackupFolderLabel(const QString &path)
{
    TraceProcedure(procSetBackupFolderLabel);
    const QString caption =
        ClipTextToWidth(path, c.lblBackupFolder->width() * screenTwipsPerPixel, c.lblBackupFolder->font(),
                        QStringLiteral(".."), 1);
    c.lblBackupFolder->setText(caption);
    c.lblBackupFolder->setToolTip(ShownText::toolTip(caption == path ? QString() : path));
    c.lblBackupFolder->setProperty("Tag", path);
}

void frmSysOptionsGlobal::FillDateFormatList()
{
    TraceProcedure(procFillDateFormatList);
    {
        // Clearing a picker that has a selection would raise a change to no row and run
        // dateFormatChanged in the middle of the rebuild.
        const QSignalBlocker quiet(c.cmbDateFormat);
        c.cmbDateFormat->clear();
    }
    fillPicker(c.cmbDateFormat, PreferenceRules::DateFormatRows());
    // Signals are live again here, so this runs dateFormatChanged. It returns at once because row
    // 0 is not the last row, which is what keeps the two methods from calling each other without
    // end.
    c.cmbDateFormat->setCurrentIndex(0);
}

void frmSysOptionsGlobal::dataFontNameChanged()
{
    TraceProcedure(procDataFontNameChanged);
    // Noted before the list is cleared, so that changing the font keeps the size where possible:
    // with 12 selected, a new font that offers 12 keeps it, and one that does not falls to its
    // first size.
    const QString remembered = c.cmbDataFontSize->currentIndex() >= 0 ? c.cmbDataFontSize->currentText() : QString();
    {
        const QSignalBlocker quiet(c.cmbDataFontSize);
        c.cmbDataFontSize->clear();
    }
    // With no font selected the size list stays empty.
    if (c.cmbDataFontName->currentIndex() < 0)
        return;
    QList<PreferenceRow> sizes;
    for (int size : GetFontSizes(c.cmbDataFontName->currentText(), 51, 8, 16))
        sizes << PreferenceRow{QString::number(size), QVariant()};
    fillPicker(c.cmbDataFontSize, sizes);
    if (!remembered.isEmpty())
        SelectListItemByText(c.cmbDataFontSize, remembered);
    if (c.cmbDataFontSize->currentIndex() < 0 && c.cmbDataFontSize->count() > 0)
        c.cmbDataFontSize->setCurrentIndex(0);
}

void frmSysOptionsGlobal::dateFormatChanged()
{
    TraceProcedure(procDateFormatChanged);
    const int row = c.cmbDateFormat->currentIndex();
    // Only "Customize...", the one row without a format, asks for a format.
    if (row < 0 || row != c.cmbDateFormat->count() - 1 || c.cmbDateFormat->itemData(row).isValid())
        return;
    frmInputBox box(this);
    box.initializeForDateFormatSelect();
    QVariant entered;
    if (box.Fire(entered, false) == ibrOkValue) {
        // The whole program shows dates in it at once; closing without saving puts the stored
        // format back.
        DateSettings dates = dateSettings();
        dates.dateDisplayFormatLong = entered.toString();
        setDateSettings(dates);
    }
    // Done after a cancelled entry too: the rebuilt list leaves row 0 selected, so "Customize..."
    // does not remain as the selection and choosing it again counts as a change.
    FillDateFormatList();
}

void frmSysOptionsGlobal::barcodeTableChanged()
{
    TraceProcedure(procBarcodeTableChanged);
    {
        // The fields of the previous catalog go first, so the early returns below, for no catalog
        // or one that is not found, leave an empty field list and not fields of another catalog.
        const QSignalBlocker quiet(c.cmbBarcodeField);
        c.cmbBarcodeField->clear();
    }
    const QVariant tableID = SelectedItemData(c.cmbBarcodeTable);
    if (!tableID.isValid())
        return;
    const dbTable *table = GetTableByID(tableID, false);
    if (!table)
        return;
    QList<PreferenceRow> fields;
    for (const dbColumn *field : table->dbColsByID) {
        if (field && (field->columnType == 0 || field->columnType == 2))
            fields << PreferenceRow{field->colLocalName, field->ID};
    }
    // Leaves no field selected, so after a change of catalog the old field does not carry over;
    // LoadSystemPrefs selects the stored one itself.
    fillPicker(c.cmbBarcodeField, fields, true);
}

void frmSysOptionsGlobal::backupModeChanged()
{
    TraceProcedure(procBackupModeChanged);
    const int storedMode = globalConfig().dbAutoBackupMode;
    // Asks when backup is switched off although the stored mode has it on. Selecting the stored
    // mode while loading passes silently: a stored 0 fails the second test and another mode fails
    // the first.
    if (GetSelectedBackupMode() == 0 && storedMode != 0) {
        const int answer = ShowMessageBox(
            QStringLiteral("Warning!\nYou have selected to disable automatic backup feature.\nBackups are essential "
                           "in order to recover from a database failure or accidental user action.\nAre you sure?"),
            1, 2, QStringLiteral("Disable Auto Backup"), ibrNo);
        // Anything but Yes, closing the box included, goes back to the stored mode. That selection
        // runs this handler again from within, where the mode is no longer 0, so the question is
        // not repeated. With 34 stored, the inner and outer runs both find 34 and keep the
        // interval.
        if (answer != ibrYes)
            SelectListItemsByKey(c.cmbBackupMode, storedMode);
    }
    // The interval is kept for mode 34 alone; another mode puts it back to row 0.
    if (GetSelectedBackupMode() != 34)
        c.cmbBackupInterval->setCurrentIndex(0);
    RefreshDependentControls();
}

void frmSysOptionsGlobal::backupFolderTypeChanged()
{
    TraceProcedure(procBackupFolderTypeChanged);
    // Choosing the second row asks for a folder while the label still holds the default one. When
    // a different folder is already shown, as after loading a stored custom folder, the browser
    // does not open.
    if (c.cmbBackupFolderType->currentIndex() == 1
        && c.lblBackupFolder->property("Tag").toString() == currentConnection().sDefaultBackupFolder)
        selectBackupFolder();
    RefreshDependentControls();
}

void frmSysOptionsGlobal::selectBackupFolder()
{
    TraceProcedure(procSelectBackupFolder);
    const dbConnection &connection = currentConnection();
    const QString shown = c.lblBackupFolder->property("Tag").toString();
    // Asks again after a reserved folder, until the user picks an acceptable one or cancels.
    for (;;) {
        const QString chosen = BrowseForFolder(PreferenceRules::BackupBrowseStartFolder(shown));
        if (chosen.isEmpty())
            break;      // cancelled: the backup folder stays as it was
        if (PreferenceRules::IsReservedBackupFolder(chosen, connection)) {
            ShowMessageBox(QStringLiteral("This folder is used by Quorvel for other files.\nPlease select a different folder"),
                           2, 0, QStringLiteral("Warning"));
            continue;
        }
        // Compared without regard to case, so picking the folder already shown, even spelled with
        // other capitals, leaves the label as it is.
        if (chosen.toLower() != shown.toLower()) {
            SetBackupFolderLabel(chosen);
            // Picking the default folder by hand sets the type back to its first row. The label
            // already holds the new path when the type's handler runs, and that row opens no
            // browser.
            if (chosen == connection.sDefaultBackupFolder)
                c.cmbBackupFolderType->setCurrentIndex(0);
        }
        break;
    }
    RefreshDependentControls();
}

void frmSysOptionsGlobal::recalcClicked(int procNo, bool checked, bool storedFlag, const QString &middleLines)
{
    TraceProcedure(procNo);
    // Warns when the user turns off a flag that is stored as on. Ticking a box stays silent, and
    // so does unticking one whose stored flag is already off, since that changes nothing compared
    // with the stored setting.
    if (bIsLoading || checked || !storedFlag)
        return;
    ShowMessageBox(QStringLiteral("You have disabled automatic recalculation of computed fields. \n") + middleLines
                       + QStringLiteral("\n\nTo manually force recalculation, right click \"Catalogs\" from catalog "
                                        "tree and select \"Recalculate\""),
                   1, 0, QStringLiteral("Warning"));
}

void frmSysOptionsGlobal::loginRemUnameClicked(bool checked)
{
    TraceProcedure(procLoginRemUnameClicked);
    // A user who ticks the remembered name gets the start with Windows ticked along with it and
    // may untick it afterwards. While loading this must not happen, or the stored start setting
    // would be overridden.
    if (checked && !bIsLoading)
        c.chcStartWithWindows->setChecked(true);
    RefreshDependentControls();
}

void frmSysOptionsGlobal::chooseColour(int procNo, QPushButton *button)
{
    TraceProcedure(procNo);
    // The button's present colour goes in and the chosen one comes back in the same variable; when
    // no colour is chosen the button keeps what it had.
    int colour = SysOptionsControls::colourOf(button);
    if (ChooseColour(colour))
        SysOptionsControls::setColour(button, colour);
}

// Changes just the colours held by the buttons, including the two buttons that DisableFixedOptions
// hides. Cancel still discards them.
void frmSysOptionsGlobal::resetColours()
{
    TraceProcedure(procResetColors);
    SysOptionsControls::setColour(c.cmdColorMainWindow, dbUser::systemButtonFaceColour);
    SysOptionsControls::setColour(c.cmdColorCatalogTree, dbUser::whiteColour);
    SysOptionsControls::setColour(c.cmdColorDataPanel, dataPanelColour);
    SysOptionsControls::setColour(c.cmdColorDataInput, dbUser::systemButtonFaceColour);
}

void frmSysOptionsGlobal::resetTipHistory()
{
    TraceProcedure(procResetTipHistory);
    c.cmdResetTipHistory->setEnabled(false);
    EnvironmentValues &environment = environmentValues();
    // The history becomes a row of zeros of the same length, so five marks become 00000 and every
    // position stays in place. It is stored right away on the next line, so cancelling the dialog
    // does not bring the old history back.
    environment.OneTimeTipHistory = QString(environment.OneTimeTipHistory.size(), QLatin1Char('0'));
    SavePrefSetting(QStringLiteral("OneTimeTipHistory"), environment.OneTimeTipHistory);
    ShowMessageBox(QStringLiteral("Tips reset"), 0, 0, QStringLiteral("Info"));
}

void frmSysOptionsGlobal::openHelp()
{
    TraceProcedure(procHelp);
    OpenHelpTopic(this, currentUser().allowSysSettings ? QStringLiteral("systemoptions") : QStringLiteral("useroptions"));
}

// ---- saving ---------------------------------------------------------------------------------

void frmSysOptionsGlobal::saveAndExit()
{
    TraceProcedure(procSaveAndExit);
    try {
        // The values are collected from the controls once, and the check and the save work on that
        // same set. If the check refuses them, nothing is saved and the dialog stays open with the
        // edits.
        PreferenceValues values = c.values();
        if (!PreferencesSave::MayBeSaved(values))
            return;
        // Created on the first save that gets this far and kept for later dialogs; it is used when
        // setPreferenceStore was not given a store.
        static PreferenceStore programStores;
        PushPopMousePointer(11);
        const int status = PreferencesSave::SavePreferences(values, m_store ? *m_store : programStores);
        PushPopMousePointer(-1);
        // Runs whatever status the save returned, so the toolbar is refreshed even when the dialog
        // stays open.
        RunRefreshToolbarAppearance();
        // A save that failed keeps the dialog open with the edits, for another try or Cancel.
        if (status == 1)
            accept();
    } catch (const std::exception &error) {
        reportFailure(procSaveAndExit, error);
    }
}
