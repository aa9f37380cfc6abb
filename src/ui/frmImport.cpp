/*
 * Lets the user load a CSV or Excel file into a catalog, either as new records or as updates found
 * through a key field. Choosing a file, catalog, task, separator or header option rebuilds a
 * matcher that pairs each source column with a target field, and the controls are then recomputed
 * from that matcher. Rebuilding has to come before refreshing, because the refresh reads the
 * matcher and writes the target texts into the rows made by the rebuild. IMPORT hands the sampled
 * source and the matcher to a run under a progress task. Source columns count from 1 throughout,
 * while list rows count from 0.
 */
#include "ui/frmImport.h"

#include "common/FileHelpers.h"
#include "common/PathHelpers.h"
#include "common/LocaleValues.h"
#include "common/MessageBox.h"
#include "common/ProgressTaskRunner.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/connection/dbConnection.h"
#include "exchange/ImportControlStates.h"
#include "exchange/ImportMapFile.h"
#include "exchange/ImportOutcome.h"
#include "exchange/ImportRun.h"
#include "exchange/ImportStartChecks.h"
#include "exchange/ImportTargetRules.h"
#include "exchange/SeparatorChoices.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/CommonDialogs.h"
#include "system/Environment.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/ListWindowParts.h"
#include "ui/ManagementDialogParts.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

enum : int { procFormLoad = 28110, procRebuild = 28111, procStart = 28112, procMatch = 28113 };

constexpr int headerColour = 14499599;
constexpr int matchedColour = 32768;
constexpr int unmatchedColour = 255;
constexpr int selectedRowColour = 16760972;
constexpr int rowColour = 16777215;

// The function-local static is created on first use and starts empty. The registry factory passes
// its value to the constructor, so a notice set later reaches only windows opened after that.
std::function<void(dbTable *)> &registeredChangeNotice()
{
    static std::function<void(dbTable *)> notice;
    return notice;
}

// Goes through the call that also makes the matching keys in header mode, so a header is cleaned
// up for display by the same code as for matching. Position 0 stands in for a real column here.
QString trimmedBlanks(const QString &text)
{
    return ImportColumnMatcher::SourceKey(text, 0, true);
}

} // namespace

// The order of the steps matters. The widgets must exist before the preferences are written into
// them, the catalog list is filtered by the task those preferences choose, and the match list
// needs a selected catalog.
frmImport::frmImport(dbTable *presetTable, std::function<void(dbTable *)> changeNotice, QWidget *parent)
    : QDialog(parent), targetTable(presetTable), m_changeNotice(std::move(changeNotice))
{
    TraceProcedure(procFormLoad);
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import Data"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Only a starting value; LoadImportPrefs replaces it with the stored task.
    m_importTask = importTaskInsert;
    buildWindow();
    LoadImportPrefs();
    FillTargetCatalogList();
    // Cleared once the preferences are in. Setting the text of txtSepChar emits textChanged even
    // when code does it, and the handler returns early as long as this flag is set.
    m_loading = false;
    RebuildMatchList();
    RefreshImportControls();

    // The handler gets the ImportRun as an untyped pointer from startTransferClicked and reads the
    // file settings from the controls when the task runs, not when it is registered. A null
    // pointer gives -4, the same result startTransferClicked uses for a task that did not start.
    RegisterProgressTask(ptImportRecords, [this](ProgressReporter &progress, const ProgressTaskContext &context) {
        auto *run = static_cast<ImportRun *>(context.targetObject.value<void *>());
        return run ? run->ImportAllRows(sourceSettings(), &progress) : -4;
    });
}

frmImport::~frmImport()
{
    // The handler registered in the constructor captures this window, so it is replaced by an
    // empty one before the window goes away.
    RegisterProgressTask(ptImportRecords, {});
}

void frmImport::setChangeNotice(std::function<void(dbTable *)> notice)
{
    registeredChangeNotice() = std::move(notice);
}

// The modal argument is ignored: the constructor makes the window modal and exec blocks until it
// closes. The window lives on the stack for that time, and the caller gets an empty set of values
// back.
DialogRegistry::Values frmImport::openFromRegistry(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    frmImport window(DialogRegistry::value<dbTable *>(handed, QStringLiteral("targetTable")), registeredChangeNotice(),
                     owner);
    window.exec();
    return {};
}

// Creates the widgets from top to bottom, freezes the window size, then adds the help button and
// the signal connections. Widgets get a parent here or through their layout, so Qt deletes them
// with the window.
void frmImport::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    auto *headerRow = new QHBoxLayout;
    lblFormHeader = ShownText::newLabel(QStringLiteral("Import Records"), this);
    lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    QFont headerFont(QStringLiteral("Arial"), 12);
    headerFont.setBold(true);
    lblFormHeader->setFont(headerFont);
    SurfaceColours::paintText(lblFormHeader, ColourFromNumber(headerColour));
    headerRow->addWidget(lblFormHeader, 1);
    headerRow->addSpacing(LayoutPixels(this, 500));
    layout->addLayout(headerRow);

    auto *grid = new QGridLayout;
    auto *lblTarget = ShownText::newLabel(QStringLiteral("Destination Catalog:"), this);
    lblTarget->setObjectName(QStringLiteral("Label2"));
    cmbTargetTable = new QComboBox(this);
    cmbTargetTable->setObjectName(QStringLiteral("cmbTargetTable"));
    cmbTargetTable->setMinimumWidth(LayoutPixels(this, 3000));
    grid->addWidget(lblTarget, 0, 0);
    grid->addWidget(cmbTargetTable, 0, 1);

    auto *lblFile = ShownText::newLabel(QStringLiteral("Source File:"), this);
    lblFile->setObjectName(QStringLiteral("Label1"));
    txtFilePath = new QLineEdit(this);
    txtFilePath->setObjectName(QStringLiteral("txtFilePath"));
    txtFilePath->setReadOnly(true);
    txtFilePath->setMinimumWidth(LayoutPixels(this, 4200));
    cmdOpenFile = new QPushButton(QStringLiteral("CSV or  XLS"), this);
    cmdOpenFile->setObjectName(QStringLiteral("cmdOpenFile"));
    cmdOpenFile->setToolTip(QStringLiteral("Select a file of type CSV or XLS"));
    const QPixmap folder = imgIconStore16px().image(QStringLiteral("folderon"));
    // If the image store has no such picture, the style's own folder icon is used. The icon is set
    // before the size hint is read below, so the minimum width includes it.
    cmdOpenFile->setIcon(folder.isNull() ? style()->standardIcon(QStyle::SP_DirOpenIcon) : QIcon(folder));
    cmdOpenFile->setMinimumWidth(cmdOpenFile->sizeHint().width() + LayoutPixels(this, 240));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFilePath, 1);
    fileRow->addWidget(cmdOpenFile);
    grid->addWidget(lblFile, 1, 0);
    grid->addLayout(fileRow, 1, 1);
    layout->addLayout(grid);

    chcFirstLineIsHeaders = new QCheckBox(QStringLiteral("First line contains field names"), this);
    chcFirstLineIsHeaders->setObjectName(QStringLiteral("chcFirstLineIsHeaders"));

    fraCSVsettings = new QGroupBox(this);
    fraCSVsettings->setObjectName(QStringLiteral("fraCSVsettings"));
    auto *csvRow = new QHBoxLayout(fraCSVsettings);
    auto *lblSep = ShownText::newLabel(QStringLiteral("Field Seperator:"), fraCSVsettings);
    lblSep->setObjectName(QStringLiteral("lblSep"));
    cmbFieldSep = new QComboBox(fraCSVsettings);
    cmbFieldSep->setObjectName(QStringLiteral("cmbFieldSep"));
    // The order of the entries carries meaning. The chosen position is what gets stored as a
    // preference, and it is compared with SeparatorChoices::customPosition, so a reordered list
    // would change what stored positions mean.
    for (const SeparatorChoices::Entry &entry : SeparatorChoices::FieldSeparators())
        cmbFieldSep->addItem(entry.caption, entry.separator);
    txtSepChar = new QLineEdit(fraCSVsettings);
    txtSepChar->setObjectName(QStringLiteral("txtSepChar"));
    txtSepChar->setFixedWidth(LayoutPixels(this, 500));
    QSizePolicy keepPlace = txtSepChar->sizePolicy();
    // The box is shown only for the custom separator. Keeping its space while hidden stops the
    // rest of the row from jumping.
    keepPlace.setRetainSizeWhenHidden(true);
    txtSepChar->setSizePolicy(keepPlace);
    auto *lblLine = ShownText::newLabel(QStringLiteral("Line Seperator:"), fraCSVsettings);
    lblLine->setObjectName(QStringLiteral("Label3"));
    cmbLineSep = new QComboBox(fraCSVsettings);
    cmbLineSep->setObjectName(QStringLiteral("cmbLineSep"));
    // Unlike the field separator, which is looked up by position, the line separator is read back
    // from the item data stored here.
    for (const SeparatorChoices::Entry &entry : SeparatorChoices::LineSeparators())
        cmbLineSep->addItem(entry.caption, entry.separator);
    csvRow->addWidget(lblSep);
    csvRow->addWidget(cmbFieldSep);
    csvRow->addWidget(txtSepChar);
    csvRow->addSpacing(LayoutPixels(this, 300));
    csvRow->addWidget(lblLine);
    csvRow->addWidget(cmbLineSep);
    csvRow->addStretch();
    QSizePolicy groupPlace = fraCSVsettings->sizePolicy();
    // The whole group is hidden for some sources; its reserved space keeps the check box beside it
    // at the same width.
    groupPlace.setRetainSizeWhenHidden(true);
    fraCSVsettings->setSizePolicy(groupPlace);
    auto *optionsRow = new QHBoxLayout;
    optionsRow->addWidget(chcFirstLineIsHeaders);
    optionsRow->addWidget(fraCSVsettings, 1);
    layout->addLayout(optionsRow);

    fraTask = new QGroupBox(QStringLiteral("Task"), this);
    fraTask->setObjectName(QStringLiteral("fraTask"));
    auto *taskGrid = new QGridLayout(fraTask);
    rdSelectTaskCreate = new QRadioButton(QStringLiteral("Insert new records"), fraTask);
    rdSelectTaskCreate->setObjectName(QStringLiteral("rdSelectTaskCreate"));
    rdSelectTaskUpdate = new QRadioButton(QStringLiteral("Update existing records"), fraTask);
    rdSelectTaskUpdate->setObjectName(QStringLiteral("rdSelectTaskUpdate"));
    lblKeyField = ShownText::newLabel(QStringLiteral("Key Field:"), fraTask);
    lblKeyField->setObjectName(QStringLiteral("lblKeyField"));
    cmbKeyField = new QComboBox(fraTask);
    cmbKeyField->setObjectName(QStringLiteral("cmbKeyField"));
    cmbKeyField->setMinimumWidth(LayoutPixels(this, 2200));
    taskGrid->addWidget(rdSelectTaskCreate, 0, 0, 1, 2);
    taskGrid->addWidget(rdSelectTaskUpdate, 1, 0, 1, 2);
    taskGrid->addWidget(lblKeyField, 2, 0);
    taskGrid->addWidget(cmbKeyField, 2, 1);

    fraXrefOptions = new QGroupBox(QStringLiteral("Advanced"), this);
    fraXrefOptions->setObjectName(QStringLiteral("fraXrefOptions"));
    auto *xrefColumn = new QVBoxLayout(fraXrefOptions);
    chcUseIDforXreferences = new QCheckBox(
        QStringLiteral("Treat data in relationship fields as ID keys instead of named values"), fraXrefOptions);
    chcUseIDforXreferences->setObjectName(QStringLiteral("chcUseIDforXreferences"));
    chcAutoCreateXrecordsOnDemand = new QCheckBox(
        QStringLiteral("Auto create new record on parent table if no record matches data in a relationship field"),
        fraXrefOptions);
    chcAutoCreateXrecordsOnDemand->setObjectName(QStringLiteral("chcAutoCreateXrecordsOnDemand"));
    for (QCheckBox *box : {chcUseIDforXreferences, chcAutoCreateXrecordsOnDemand}) {
        box->setStyleSheet(QString());
        xrefColumn->addWidget(box);
    }
    xrefColumn->addStretch();
    auto *groupsRow = new QHBoxLayout;
    groupsRow->addWidget(fraTask);
    groupsRow->addWidget(fraXrefOptions, 1);
    layout->addLayout(groupsRow);

    lblColumnList = ShownText::newLabel(QStringLiteral("Matched Field List:"), this);
    lblColumnList->setObjectName(QStringLiteral("lblColumnList"));
    layout->addWidget(lblColumnList);
    auto *listRow = new QHBoxLayout;
    lvColumnList = new QTreeWidget(this);
    lvColumnList->setObjectName(QStringLiteral("lvColumnList"));
    lvColumnList->setRootIsDecorated(false);
    lvColumnList->setUniformRowHeights(true);
    lvColumnList->setSelectionMode(QAbstractItemView::SingleSelection);
    lvColumnList->setMinimumSize(LayoutPixels(this, 5900), LayoutPixels(this, 2800));
    // Qt emits itemEntered only while mouse tracking is on, and the hover handler connected below
    // depends on it.
    lvColumnList->setMouseTracking(true);
    lvColumnList->header()->setSectionsClickable(false);
    lvColumnList->header()->setStretchLastSection(true);
    listRow->addWidget(lvColumnList, 1);
    cmdMatch = new QPushButton(QStringLiteral("MATCH..."), this);
    cmdMatch->setObjectName(QStringLiteral("cmdMatch"));
    cmdMatch->setMinimumWidth(cmdMatch->sizeHint().width() + LayoutPixels(this, 240));
    auto *matchColumn = new QVBoxLayout;
    matchColumn->addWidget(cmdMatch);
    matchColumn->addStretch();
    listRow->addLayout(matchColumn);
    layout->addLayout(listRow, 1);

    auto *buttons = new QHBoxLayout;
    cmdStartTransfer = CreateCommandButton(QStringLiteral("IMPORT"), QStringLiteral("cmdStartTransfer"), this, 1500);
    cmdExit = CreateCommandButton(QStringLiteral("EXIT"), QStringLiteral("cmdExit"), this, 1500);
    buttons->addStretch();
    buttons->addWidget(cmdStartTransfer);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);

    cmbKeyField->setToolTip(
        QStringLiteral("Select a key field which contains unique data. Quorvel will use this data to find the right ")
        + QStringLiteral("record to update. If the file was previously exported from Quorvel, you should choose ID field."));

    // The size is taken while every row is still visible and is then fixed. Widgets hidden later
    // keep their space, so the contents go on fitting. The help button is created after this and
    // so has no part in the measured size.
    adjustSize();
    setFixedSize(sizeHint());
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    AddQuickTipButton(this, cmdHelp, true);
    uctQuickTips = new ucQuickTip(this);
    uctQuickTips->setObjectName(QStringLiteral("uctQuickTips0"));
    uctQuickTips->setTipData(
        QStringLiteral("Import"),
        QStringLiteral("Large volume of data can be imported both for creating new records ")
            + QStringLiteral("or updating existing ones. CSV and Excel file types are supported.") + QStringLiteral("\r\n")
            + QStringLiteral("Consult online help for details and examples."),
        300, 4, 0, false, QStringLiteral("import"), cmdHelp);
    ConnectQuickTip(this, cmdHelp, uctQuickTips);
    ApplyControlToolTips(this);

    // The activated signal comes only from a choice by the user, not from setCurrentIndex.
    // Refilling the list in code therefore starts no rebuild, and FillTargetCatalogList leaves
    // that step to its callers.
    connect(cmbTargetTable, &QComboBox::activated, this, [this] {
        RebuildMatchList();
        RefreshImportControls();
    });
    connect(cmdOpenFile, &QPushButton::clicked, this, &frmImport::openFileClicked);
    // Connected to clicked rather than toggled, so setting the box from the stored preferences
    // does not start a rebuild.
    connect(chcFirstLineIsHeaders, &QCheckBox::clicked, this, [this] {
        RebuildMatchList();
        RefreshImportControls();
    });
    connect(rdSelectTaskCreate, &QRadioButton::clicked, this, [this] { selectTask(importTaskInsert); });
    connect(rdSelectTaskUpdate, &QRadioButton::clicked, this, [this] { selectTask(importTaskUpdate); });
    // The separator is remembered first, then the file is sampled again with it, since a different
    // separator can split the lines into other columns.
    connect(cmbFieldSep, &QComboBox::activated, this, [this] {
        rememberGoodSeparator();
        RebuildMatchList();
        RefreshImportControls();
    });
    // Each keystroke samples the file again, but only while the custom entry is chosen; for other
    // entries the text has no effect on the source.
    connect(txtSepChar, &QLineEdit::textChanged, this, [this] {
        if (m_loading || cmbFieldSep->currentIndex() != SeparatorChoices::customPosition)
            return;
        rememberGoodSeparator();
        RebuildMatchList();
        RefreshImportControls();
    });
    // This option changes which controls are available but not the matches, so no rebuild is
    // needed and matches made by hand survive.
    connect(chcUseIDforXreferences, &QCheckBox::clicked, this, [this] { RefreshImportControls(); });
    connect(lvColumnList, &QTreeWidget::itemClicked, this, [this] { RefreshImportControls(); });
    connect(lvColumnList, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshImportControls(); });
    // A double click acts as the MATCH button does, and is bound by the same enabled state.
    connect(lvColumnList, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lvColumnList->selectedItems().size() == 1 && cmdMatch->isEnabled())
            matchClicked();
    });
    // Moves the keyboard focus to the list when the mouse passes over a row, but only while this
    // window is in front, so that it does not take the focus from another one.
    connect(lvColumnList, &QTreeWidget::itemEntered, this, [this] {
        if (IsFormInForeground(this))
            lvColumnList->setFocus();
    });
    connect(cmdMatch, &QPushButton::clicked, this, &frmImport::matchClicked);
    connect(cmdStartTransfer, &QPushButton::clicked, this, &frmImport::startTransferClicked);
    // EXIT goes through accept and so reaches done, which stores the preferences.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
}

// Puts the stored choices into the controls. Missing values fall back to inserting new records,
// headers in the first line, a field separator based on the locale's list separator and the last
// used folder.
void frmImport::LoadImportPrefs()
{
    dbUser &user = currentUser();
    const bool create = user.ReadUserPrefFromDB(QStringLiteral("ImportTaskNewRecords"), QStringLiteral("1"))
                        == QLatin1String("1");
    m_importTask = create ? importTaskInsert : importTaskUpdate;
    rdSelectTaskCreate->setChecked(create);
    rdSelectTaskUpdate->setChecked(!create);
    chcFirstLineIsHeaders->setChecked(
        user.ReadUserPrefFromDB(QStringLiteral("ImportHeadersFromFirstLine"), QStringLiteral("1")).toInt() != 0);
    cmbFieldSep->setCurrentIndex(SeparatorChoices::InitialFieldSeparatorPosition(
        user.ReadUserPrefFromDB(QStringLiteral("ImportCSVsepCharOption"), QStringLiteral("-1")),
        localeValues().localeListSeparator));
    txtSepChar->setText(user.ReadUserPrefFromDB(QStringLiteral("ImportCSVsepCharValue"), QString()));
    // A stored custom separator that reads nothing is no good one to fall back to.
    m_goodSeparatorPosition =
        SeparatorChoices::InitialFieldSeparatorPosition(QStringLiteral("-1"), localeValues().localeListSeparator);
    rememberGoodSeparator();
    // The line separator is not stored between openings; each one starts with the first entry.
    cmbLineSep->setCurrentIndex(0);
    m_lastFilePath = user.ReadUserPrefFromDB(QStringLiteral("ImportLastFilePath"), environmentValues().lastUsedOpenDir);
}

// Closing by the title bar gets here twice, first from closeEvent and then from done, which
// QDialog's own close handling calls through reject. The flag makes the second call do nothing.
void frmImport::SaveImportPrefs()
{
    if (m_prefsSaved)
        return;
    m_prefsSaved = true;
    dbUser &user = currentUser();
    user.WriteUserPrefToDB(QStringLiteral("ImportTaskNewRecords"), rdSelectTaskCreate->isChecked() ? 1 : 0);
    user.WriteUserPrefToDB(QStringLiteral("ImportHeadersFromFirstLine"), chcFirstLineIsHeaders->isChecked() ? 1 : 0);
    // The separator last chosen that reads a file: an empty or unusable custom one would make
    // every later opening start with a separator that reads nothing.
    user.WriteUserPrefToDB(QStringLiteral("ImportCSVsepCharOption"), m_goodSeparatorPosition);
    user.WriteUserPrefToDB(QStringLiteral("ImportCSVsepCharValue"), m_goodSeparatorText);
    user.WriteUserPrefToDB(QStringLiteral("ImportLastFilePath"), m_lastFilePath);
}

// Keeps position and text together as the last pair that passed the check. If the user moves to a
// custom text that fails it, the earlier pair stays and is what SaveImportPrefs writes.
void frmImport::rememberGoodSeparator()
{
    const int position = cmbFieldSep->currentIndex();
    if (position < 0
        || !SeparatorChoices::IsValidCustomSeparator(SeparatorChoices::FieldSeparatorAt(position, txtSepChar->text())))
        return;
    m_goodSeparatorPosition = position;
    m_goodSeparatorText = txtSepChar->text();
}

void frmImport::closeEvent(QCloseEvent *event)
{
    SaveImportPrefs();
    QDialog::closeEvent(event);
}

// Covers accept and reject, which both end here without necessarily sending a close event.
void frmImport::done(int result)
{
    SaveImportPrefs();
    QDialog::done(result);
}

// The task decides which catalogs are offered and which fields can be targets, so catalogs,
// matches and controls are redone in that order.
void frmImport::selectTask(int task)
{
    m_importTask = task;
    FillTargetCatalogList();
    RebuildMatchList();
    RefreshImportControls();
}

// Rebuilds the list for the current task and tries to keep the selected catalog by its ID, since
// its position can change with the filter. The preset table counts only when nothing was selected
// before, as on opening; 0 stands for no selection.
void frmImport::FillTargetCatalogList()
{
    const int remembered = cmbTargetTable->currentIndex() >= 0 ? cmbTargetTable->currentData().toInt() : 0;
    cmbTargetTable->clear();
    int preset = -1;
    const KeyedCollection<dbTable *> &tables = allTablesByID();
    for (int i = 0; i < tables.Count(); ++i) {
        dbTable *table = tables.at(i);
        if (!MayImportIntoCatalog(table, m_importTask))
            continue;
        cmbTargetTable->addItem(table->localTitleName, table->ID);
        if (remembered == 0 && table == targetTable)
            preset = cmbTargetTable->count() - 1;
    }
    cmbTargetTable->setCurrentIndex(remembered != 0 ? FindListIndexByKey(cmbTargetTable, remembered) : preset);
}

// Read from the controls at each call. Both the sample and the import itself take their settings
// from here, so the two read the file in the same way.
ImportSource::Settings frmImport::sourceSettings() const
{
    ImportSource::Settings settings;
    settings.filePath = txtFilePath->text();
    settings.fieldSeparator = SeparatorChoices::FieldSeparatorAt(cmbFieldSep->currentIndex(), txtSepChar->text());
    settings.lineSeparator = cmbLineSep->currentData().toString();
    return settings;
}

// With headers the columns are source field 0, sample 1 and target 2; without them, sample 0 and
// target 1. It follows the flag set by the last rebuild and not the check box, so it fits the
// columns the list really has.
int frmImport::targetColumnIndex() const
{
    return m_headersInMatching ? 2 : 1;
}

// Starts from an empty two-column list without a matcher. Each early return leaves it like that,
// which IsSourceReady then reports as not ready, so a file that cannot be read never keeps the
// matches of the one before it.
void frmImport::RebuildMatchList()
{
    TraceProcedure(procRebuild);
    // Matches made by hand live only in the matcher. They are lost here unless an import has saved
    // them to the map file, from which the new matcher is filled.
    m_matcher.reset();
    lvColumnList->clear();
    lvColumnList->setColumnCount(2);
    lvColumnList->setHeaderLabels({QStringLiteral("Source Sample Data"), QStringLiteral("Target Field")});
    lvColumnList->setColumnWidth(0, LayoutPixels(this, 2000));
    m_headersInMatching = false;
    const ImportSource::Settings settings = sourceSettings();
    if (!FileExists(settings.filePath) || cmbTargetTable->currentIndex() < 0)
        return;
    // Kind "1" is the Excel kind, which needs no separator; for the others a separator that fails
    // the check ends the rebuild before the file is read.
    if (ImportSource::GetSourceFileKind(settings.filePath) != QLatin1String("1")
        && !SeparatorChoices::IsValidCustomSeparator(settings.fieldSeparator))
        return;
    if (m_source.LoadSourceSample(settings) != 1 || m_source.sourceColumnCount() == 0)
        return;
    // From here targetTable is the catalog selected in the list and no longer the preset one. The
    // import uses this same pointer, so the table and the matcher belong together.
    targetTable = GetTableByID(cmbTargetTable->currentData(), false);
    if (!targetTable)
        return;

    const bool headers = chcFirstLineIsHeaders->isChecked();
    m_headersInMatching = headers;
    // Copied so that the field filter holds the task by value and stays with the task this matcher
    // was built for.
    const int task = m_importTask;
    m_matcher = std::make_unique<ImportColumnMatcher>(
        targetTable, [task](const dbColumn *field) { return IsImportTargetColumn(field, task); });
    QStringList keys;
    const int columns = m_source.sourceColumnCount();
    // Columns count from 1 but the list of keys from 0, so the key of column 3 is at index 2. Row
    // 1 supplies the text whether or not it holds headers; the flag tells SourceKey which case
    // applies.
    for (int c = 1; c <= columns; ++c)
        keys << ImportColumnMatcher::SourceKey(m_source.GetSourceCellText(1, c), c, headers);
    m_matcher->Rebuild(ImportMapFile::Load(currentConnection().sLocalDataRootFolder, targetTable->dbName), keys,
                       headers);

    if (headers) {
        lvColumnList->setColumnCount(3);
        lvColumnList->setHeaderLabels(
            {QStringLiteral("Source Field"), QStringLiteral("Source Sample Data"), QStringLiteral("Target Field")});
        lvColumnList->setColumnWidth(0, LayoutPixels(this, 1800));
        lvColumnList->setColumnWidth(1, LayoutPixels(this, 2000));
    } else {
        lvColumnList->setColumnWidth(0, LayoutPixels(this, 2600));
    }
    // With headers row 1 holds names, so row 2 is the sample. Without them row 2 is still
    // preferred, but a file with a single row gives min(2, 1) = 1 and shows that row.
    const int sampleRow = headers ? 2 : std::min(2, m_source.sourceRowCount());
    for (int c = 1; c <= columns; ++c) {
        // Rows are appended in column order, and the other methods rely on row i being source
        // column i + 1. The target text is left empty for RefreshImportControls to fill.
        auto *item = new QTreeWidgetItem(lvColumnList);
        const QString sample = m_source.GetSourceCellText(sampleRow, c);
        if (headers) {
            item->setText(0, trimmedBlanks(m_source.GetSourceCellText(1, c)));
            item->setText(1, sample);
        } else {
            item->setText(0, sample);
        }
    }
    FillKeyFieldList();
}

// Lists every source column, matched or not, with its 1-based number as item data. It runs after
// each rebuild and each match change so that the captions follow the matcher.
void frmImport::FillKeyFieldList()
{
    if (!m_matcher)
        return;
    const int remembered = cmbKeyField->currentIndex();
    cmbKeyField->clear();
    for (int c = 1; c <= m_matcher->columnCount(); ++c)
        cmbKeyField->addItem(m_matcher->KeyFieldText(c, m_source.GetSourceCellText(1, c), m_headersInMatching), c);
    // The selection is kept by position, not by name. With index 2 remembered, a new list of three
    // columns keeps index 2, while a list of two columns ends with nothing selected.
    cmbKeyField->setCurrentIndex(remembered < cmbKeyField->count() ? remembered : -1);
}

bool frmImport::IsSourceReady() const
{
    return m_matcher && m_matcher->columnCount() > 0 && cmbTargetTable->currentIndex() >= 0;
}

// Collects the window's state, lets ComputeImportControlStates decide and applies the answer, then
// rewrites the target text and colours of each row. It keeps no state of its own, so it can be
// called after any change.
void frmImport::RefreshImportControls()
{
    ImportControlInput input;
    input.sourceReady = IsSourceReady();
    const QString kind = ImportSource::GetSourceFileKind(txtFilePath->text());
    input.textSource = !txtFilePath->text().isEmpty() && (kind == QLatin1String("2") || kind == QLatin1String("0"));
    input.catalogSelected = cmbTargetTable->currentIndex() >= 0;
    input.sourceFileExists = !txtFilePath->text().isEmpty() && FileExists(txtFilePath->text());
    input.rowSelected = !lvColumnList->selectedItems().isEmpty();
    input.matchedColumns = m_matcher ? m_matcher->CountMatchedColumns() : 0;
    input.customSeparator = cmbFieldSep->currentIndex() == SeparatorChoices::customPosition;
    input.relationsAsIdentifiers = chcUseIDforXreferences->isChecked();
    input.updateTask = m_importTask == importTaskUpdate;
    const ImportControlStates states = ComputeImportControlStates(input);

    for (QWidget *control : std::initializer_list<QWidget *>{rdSelectTaskCreate, rdSelectTaskUpdate, chcFirstLineIsHeaders,
                                                             fraTask, chcUseIDforXreferences, fraXrefOptions,
                                                             lblColumnList, lvColumnList})
        control->setEnabled(states.sourceControls);
    fraCSVsettings->setVisible(states.separatorGroupVisible);
    txtSepChar->setVisible(states.customSeparatorVisible);
    cmdMatch->setEnabled(states.matchEnabled);
    cmdStartTransfer->setEnabled(states.importEnabled);
    // Unchecked in code, which emits no clicked signal and so does not call this method again.
    if (states.autoCreateCleared)
        chcAutoCreateXrecordsOnDemand->setChecked(false);
    chcAutoCreateXrecordsOnDemand->setEnabled(states.autoCreateEnabled);
    lblKeyField->setEnabled(states.keyFieldEnabled);
    cmbKeyField->setEnabled(states.keyFieldEnabled);
    if (!states.sourceControls || !m_matcher)
        return;

    const int targetColumn = targetColumnIndex();
    // Null when nothing is selected, because QList::value returns a default value for an index out
    // of range.
    QTreeWidgetItem *selected = lvColumnList->selectedItems().value(0);
    for (int i = 0; i < lvColumnList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvColumnList->topLevelItem(i);
        const dbColumn *field = m_matcher->matchedColumn(i + 1);
        item->setText(targetColumn, field ? field->colLocalName : QStringLiteral("No Match, Skip!"));
        // The row's fill, once a row is selected, else the list's own; each text reads on it.
        QColor under = lvColumnList->palette().color(QPalette::Base);
        if (selected) {
            under = ListRowFill(item == selected, selectedRowColour, rowColour);
            PaintListRow(item, under);
        }
        // The fixed colours are adjusted to the fill beneath them, so the row's fill has to be
        // settled first.
        const QColor matched = SurfaceColours::readableColour(ColourFromNumber(matchedColour), under, QPalette::Text);
        item->setForeground(targetColumn, field ? matched
                                                : SurfaceColours::readableColour(ColourFromNumber(unmatchedColour), under,
                                                                                 QPalette::Text));
        // With headers the source name takes the matched colour too, but an unmatched name keeps
        // the normal text colour; only the target text shows the unmatched one.
        if (m_headersInMatching)
            item->setForeground(0, field ? matched
                                         : SurfaceColours::readableText(under, lvColumnList->palette().color(QPalette::Text)));
    }
}

// An empty path means the file dialog was cancelled, and the present file with its matches stays.
// Otherwise the path is also remembered as the start for the next dialog and stored when the
// window closes.
void frmImport::chooseSourceFile(const QString &path)
{
    if (path.isEmpty())
        return;
    txtFilePath->setText(path);
    m_lastFilePath = path;
    RebuildMatchList();
    RefreshImportControls();
}

void frmImport::openFileClicked()
{
    // The conditional applies to the whole "or" expression. If either check takes the last path
    // for an Excel file, the dialog starts on filter 2, the Excel entry; otherwise on 1, the CSV
    // entry.
    const int filter = GetFileKind(m_lastFilePath) == 1 || ImportSource::GetSourceFileKind(m_lastFilePath) == QLatin1String("1") ? 2 : 1;
    chooseSourceFile(ShowFileDialog(1, QStringLiteral("CSV Files&MS Excel Files&All Files"),
                                    QStringLiteral("csv&xls;xlsx&*"), filter, m_lastFilePath, QString()));
}

// Asks for the target field of the selected row and updates the matcher, keeping a field from
// being matched to two source columns. A cancelled prompt changes no match, but the selection is
// cleared in either case.
void frmImport::matchClicked()
{
    TraceProcedure(procMatch);
    QTreeWidgetItem *selected = lvColumnList->selectedItems().value(0);
    if (!selected || !m_matcher)
        return;
    const int p = lvColumnList->indexOfTopLevelItem(selected) + 1;
    const dbColumn *current = m_matcher->matchedColumn(p);
    const QList<ImportColumnMatcher::Choice> choices = m_matcher->TargetChoices();

    PromptRequest request;
    request.kind = PromptKind::SingleChoice;
    request.title = QStringLiteral("Select Target Field");
    request.message = QStringLiteral("Field Name:");
    request.inputBoxWidth = 2500;
    request.context = m_headersInMatching
                          ? QStringLiteral("Select the target field which will receive data from") + QStringLiteral("\r\n")
                                + QStringLiteral("the source field \"") + selected->text(0) + QStringLiteral("\"")
                          : QStringLiteral("Select the target field which will receive data you ") + QStringLiteral("\r\n")
                                + QStringLiteral("selected");
    for (int i = 0; i < choices.size(); ++i) {
        request.choices << choices.at(i).first;
        // Preselects the current match. The second part of a choice is the field's ID, with 0 for
        // no match, so an unmatched row starts on the entry with 0.
        if (choices.at(i).second == (current ? current->ID : 0))
            request.defaultChoice = i;
    }
    const PromptAnswer answer = promptInterface().ask(request);
    if (answer.result == ibrOkValue && answer.choice >= 0 && answer.choice < choices.size()) {
        int key = choices.at(answer.choice).second;
        if (key > 0) {
            dbColumn *field = GetColumnByID(key, false);
            // q is the source column that already holds the field. If row 2 is to get a field held
            // by column 5, then p = 2 and q = 5 and the user is asked; with q equal to p the same
            // match is simply set again.
            const int q = m_matcher->PositionOfField(field);
            if (field && q > 0 && q != p) {
                QTreeWidgetItem *other = lvColumnList->topLevelItem(q - 1);
                const int reply = ShowMessageBox(
                    QStringLiteral("The database field \"") + field->colLocalName
                        + QStringLiteral("\" you selected was already matched with \"") + (other ? other->text(0) : QString())
                        + QStringLiteral("\"") + QStringLiteral("\r\n") + QStringLiteral("Do you want to clear the previous match?"),
                    1, 2, QStringLiteral("Duplicate Matches"));
                if (reply == ibrYes) {
                    // The old column is released before the new one takes the field, so the field
                    // is never held by both.
                    m_matcher->SetColumnMatch(q, nullptr);
                    m_matcher->SetColumnMatch(p, field);
                } else {
                    key = 0;
                }
            } else if (field) {
                m_matcher->SetColumnMatch(p, field);
            } else {
                key = 0;
            }
        }
        // Key 0 clears the row's match. It comes from the no-match choice, but also from the
        // branches above when the user declines to move the field or the field is not found.
        if (key == 0)
            m_matcher->SetColumnMatch(p, nullptr);
    }
    lvColumnList->clearSelection();
    RefreshImportControls();
    // Comes after the match has changed, because the key field captions are taken from the
    // matcher.
    FillKeyFieldList();
}

// Checks the start conditions, runs the import and deals with its outcome. The early return stands
// before the buttons are disabled, so they cannot be left disabled by it.
void frmImport::startTransferClicked()
{
    TraceProcedure(procStart);
    if (!m_matcher || !targetTable)
        return;
    cmdStartTransfer->setEnabled(false);
    cmdExit->setEnabled(false);

    ImportStartState state;
    state.matchedColumns = m_matcher->CountMatchedColumns();
    state.unmatchedColumns = m_matcher->CountUnmatchedColumns();
    state.importTask = m_importTask;
    // The item data is the 1-based source column, so 0 is free to mean that no key field is
    // chosen.
    state.keyColumn = cmbKeyField->currentIndex() >= 0 ? cmbKeyField->currentData().toInt() : 0;
    const dbColumn *keyField = m_matcher->matchedColumn(state.keyColumn);
    state.keyColumnMatched = keyField != nullptr;
    state.keyFieldDataType = keyField ? keyField->dataType : 0;
    const ImportStartDecision decision = CheckImportStart(state);
    // Separate from the decision to start: the focus can be sent to the key field while the import
    // is refused.
    if (decision.focusKeyField)
        cmbKeyField->setFocus();
    if (decision.start) {
        ImportRun::Options options;
        options.importTask = m_importTask;
        options.headersInFirstLine = chcFirstLineIsHeaders->isChecked();
        // An insert passes 0 whatever the key field list shows, as only updates search for
        // existing records.
        options.keyColumn = m_importTask == importTaskUpdate ? state.keyColumn : 0;
        options.relationsAsIdentifiers = chcUseIDforXreferences->isChecked();
        // Creating related records is left out when relationship data is treated as IDs, whatever
        // the check box says.
        options.autoCreateRelated = chcAutoCreateXrecordsOnDemand->isChecked() && !options.relationsAsIdentifiers;
        ImportRun run(targetTable, m_source, *m_matcher, options);
        // The run travels as a plain pointer that the handler from the constructor casts back to
        // ImportRun, so both sides must name exactly that type. The run is a local object and is
        // used again below for its report.
        const ProgressTaskOutcome outcome
            = RunProgressTask(ptImportRecords, QVariant::fromValue(static_cast<void *>(&run)), this);
        const int result = outcome.started ? outcome.retResult : -4;
        if (ShowImportOutcome(result, run.report())) {
            // The notice may be empty, and calling an empty std::function throws.
            if (m_changeNotice)
                m_changeNotice(targetTable);
            // Stored under the table's dbName, where RebuildMatchList looks for it, so the matches
            // come back for the next file for this catalog. This happens only when
            // ShowImportOutcome returns true.
            ImportMapFile::Save(currentConnection().sLocalDataRootFolder, targetTable->dbName,
                                m_matcher->ImportMapWrites());
        }
    }
    // EXIT is simply enabled again, while the refresh works out the state of IMPORT from the
    // current matches.
    cmdExit->setEnabled(true);
    RefreshImportControls();
}
