/*
 * Lets the user choose a catalog, its fields and their order, a file format and a set of records,
 * and then runs the export as a progress task. Choosing a catalog refills the field lists; the
 * included list, from top to bottom, becomes the field order of the export. When a record list
 * hands over its dataStore, its columns are included in advance and its own scopes can be chosen;
 * without one the whole catalog is the fixed scope. At the end exportTo() gathers the state of the
 * controls into ExportRun::Settings, and done() stores the preferences however the window is
 * closed.
 */
#include "ui/frmExport.h"

#include "common/PathHelpers.h"
#include "common/ProgressTaskRunner.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "data/query/sqlQuery.h"
#include "exchange/ExportRun.h"
#include "exchange/ExportScopeRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/CommonDialogs.h"
#include "system/Environment.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/ManagementDialogParts.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowsColour.h"
#include "ui/WindowHelpers.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

enum : int { procFormLoad = 28120, procStart = 28121 };

constexpr int headerColour = 14499599;
// The action for which FillSourceCatalogList() asks the user's right on each catalog.
constexpr int exportAction = 7;

// Extended selection lets several fields be moved at once; moveRows() is written for that.
QListWidget *fieldList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setMinimumSize(LayoutPixels(parent, 2600), LayoutPixels(parent, 3200));
    return list;
}

// Appends the row at the end, and the list owns it. The field's ID travels with the caption
// because everything later finds the field by ID; the caption is for display.
void addRow(QListWidget *list, const QString &caption, const QVariant &id)
{
    auto *item = new QListWidgetItem(caption, list);
    item->setData(Qt::UserRole, id);
}

} // namespace

frmExport::frmExport(dbTable *presetTable, std::shared_ptr<dataStore> handed, QWidget *parent)
    : QDialog(parent), targetTable(presetTable), dsExportData(std::move(handed))
{
    // Remembers which catalog the handed records belong to, since targetTable changes with the
    // user's choice. It stays 0 unless both a table and a store were given. The test reads the
    // member dsExportData, as the parameter has already been moved from.
    m_handedCatalogID = presetTable && dsExportData ? presetTable->ID : 0;
    TraceProcedure(procFormLoad);
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The order matters: the controls must exist before the preferences are applied, and the
    // available fields must be listed before some of them can be moved across. Preselecting adds
    // rows without updating the export button, so that is done last.
    buildWindow();
    LoadExportPreferences();
    FillSourceCatalogList();
    PreselectFromRecordList();
    RefreshStartButton();
}

frmExport::~frmExport() = default;

// The modal flag is ignored, as the window is run with exec() in any case. Nothing is handed back;
// the caller's store is shared with the window while it is open.
DialogRegistry::Values frmExport::openFromRegistry(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    frmExport window(DialogRegistry::value<dbTable *>(handed, QStringLiteral("targetTable")),
                     DialogRegistry::value<std::shared_ptr<dataStore>>(handed, QStringLiteral("dsExportData")), owner);
    window.exec();
    return {};
}

void frmExport::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    lblFormHeader = ShownText::newLabel(QStringLiteral("Export Records"), this);
    lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    QFont headerFont(QStringLiteral("Arial"), 12);
    headerFont.setBold(true);
    lblFormHeader->setFont(headerFont);
    SurfaceColours::paintText(lblFormHeader, ColourFromNumber(headerColour));
    auto *headerRow = new QHBoxLayout;
    headerRow->addWidget(lblFormHeader, 1);
    // Leaves room at the right end of the header for the help button, which is added later and is
    // in no layout.
    headerRow->addSpacing(LayoutPixels(this, 500));
    layout->addLayout(headerRow);

    auto *catalogRow = new QHBoxLayout;
    auto *lblCatalog = ShownText::newLabel(QStringLiteral("Source Catalog:"), this);
    lblCatalog->setObjectName(QStringLiteral("Label2"));
    cmbSourceTable = new QComboBox(this);
    cmbSourceTable->setObjectName(QStringLiteral("cmbSourceTable"));
    cmbSourceTable->setMinimumWidth(LayoutPixels(this, 3000));
    catalogRow->addWidget(lblCatalog);
    catalogRow->addWidget(cmbSourceTable);
    catalogRow->addStretch();
    layout->addLayout(catalogRow);

    auto *lists = new QGridLayout;
    auto *lblAvailable = ShownText::newLabel(QStringLiteral("Available Fields"), this);
    lblAvailable->setObjectName(QStringLiteral("Label3"));
    auto *lblIncluded = ShownText::newLabel(QStringLiteral("Included Fields"), this);
    lblIncluded->setObjectName(QStringLiteral("Label1"));
    lstDBCols = fieldList(QStringLiteral("lstDBCols"), this);
    lstExportCols = fieldList(QStringLiteral("lstExportCols"), this);
    const auto button = [this](const QString &caption, const QString &name) {
        return CreateCommandButton(caption, name, this, 1400);
    };
    cmdAddCol = button(QStringLiteral("ADD >>"), QStringLiteral("cmdAddCol"));
    cmdRemoveCol = button(QStringLiteral("<< REMOVE"), QStringLiteral("cmdRemoveCol"));
    cmdAddAll = button(QStringLiteral("ADD ALL >>"), QStringLiteral("cmdAddAll"));
    cmdRemoveAll = button(QStringLiteral("<< REMOVE ALL"), QStringLiteral("cmdRemoveAll"));
    auto *moveColumn = new QVBoxLayout;
    moveColumn->addStretch();
    for (QPushButton *b : {cmdAddCol, cmdRemoveCol, cmdAddAll, cmdRemoveAll})
        moveColumn->addWidget(b);
    moveColumn->addStretch();
    cmdMoveUp = new QPushButton(this);
    cmdMoveUp->setObjectName(QStringLiteral("cmdMoveUp"));
    cmdMoveDown = new QPushButton(this);
    cmdMoveDown->setObjectName(QStringLiteral("cmdMoveDown"));
    const QPixmap up = imgIconStore16px().image(QStringLiteral("uparrow2"));
    const QPixmap down = imgIconStore16px().image(QStringLiteral("downarrow2"));
    // Falls back to the arrows of the current style when the icon store has no picture of that
    // name.
    cmdMoveUp->setIcon(up.isNull() ? style()->standardIcon(QStyle::SP_ArrowUp) : QIcon(up));
    cmdMoveDown->setIcon(down.isNull() ? style()->standardIcon(QStyle::SP_ArrowDown) : QIcon(down));
    auto *orderColumn = new QVBoxLayout;
    orderColumn->addStretch();
    orderColumn->addWidget(cmdMoveUp);
    orderColumn->addWidget(cmdMoveDown);
    orderColumn->addStretch();
    lists->addWidget(lblAvailable, 0, 0);
    lists->addWidget(lblIncluded, 0, 2);
    lists->addWidget(lstDBCols, 1, 0);
    lists->addLayout(moveColumn, 1, 1);
    lists->addWidget(lstExportCols, 1, 2);
    lists->addLayout(orderColumn, 1, 3);
    layout->addLayout(lists, 1);

    chcIncludeIDColumn = new QCheckBox(QStringLiteral("Include ID information (required for importing back)"), this);
    chcIncludeIDColumn->setObjectName(QStringLiteral("chcIncludeIDColumn"));
    layout->addWidget(chcIncludeIDColumn);

    auto *options = new QGridLayout;
    auto *lblFileFormat = ShownText::newLabel(QStringLiteral("File Format:"), this);
    lblFileFormat->setObjectName(QStringLiteral("Label4"));
    rdFileFormatCSV = new QRadioButton(QStringLiteral("CSV"), this);
    rdFileFormatCSV->setObjectName(QStringLiteral("rdFileFormat0"));
    rdFileFormatXLS = new QRadioButton(QStringLiteral("XLS"), this);
    rdFileFormatXLS->setObjectName(QStringLiteral("rdFileFormat1"));
    auto *formatGroup = new QButtonGroup(this);
    formatGroup->addButton(rdFileFormatCSV);
    formatGroup->addButton(rdFileFormatXLS);
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(rdFileFormatCSV);
    formatRow->addWidget(rdFileFormatXLS);
    formatRow->addStretch();
    lblCSVSepChar = ShownText::newLabel(QStringLiteral("CSV Seperator:"), this);
    lblCSVSepChar->setObjectName(QStringLiteral("lblCSVSepChar"));
    cmbCSVSepChar = new QComboBox(this);
    cmbCSVSepChar->setObjectName(QStringLiteral("cmbCSVSepChar"));
    // The entry's data is the separator itself, which exportTo() passes on. The position matters
    // too: the stored preference is an index into this list, so the order must not change.
    cmbCSVSepChar->addItem(QStringLiteral("Comma (,)"), QStringLiteral(","));
    cmbCSVSepChar->addItem(QStringLiteral("Semicolon (;)"), QStringLiteral(";"));
    cmbCSVSepChar->addItem(QStringLiteral("Tab"), QStringLiteral("\t"));
    // Keeps the space of the two controls when formatChanged() hides them, so the rest of the
    // options does not shift in the fixed-size window.
    for (QWidget *w : std::initializer_list<QWidget *>{lblCSVSepChar, cmbCSVSepChar}) {
        QSizePolicy keep = w->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        w->setSizePolicy(keep);
    }
    auto *lblFormat = ShownText::newLabel(QStringLiteral("Data Format:"), this);
    lblFormat->setObjectName(QStringLiteral("lblFormat"));
    cmbFormatting = new QComboBox(this);
    cmbFormatting->setObjectName(QStringLiteral("cmbFormatting"));
    cmbFormatting->addItem(QStringLiteral("Standard"));
    cmbFormatting->addItem(QStringLiteral("As Displayed"));
    auto *lblScope = ShownText::newLabel(QStringLiteral("Data Source:"), this);
    lblScope->setObjectName(QStringLiteral("lblScope"));
    cmbDataScope = new QComboBox(this);
    cmbDataScope->setObjectName(QStringLiteral("cmbDataScope"));
    // The scope code is stored as the entry's data; GetChosenScope() and the selection by key rely
    // on it and not on the position.
    for (const ExportScopeRules::ScopeEntry &entry : ExportScopeRules::ScopeEntries())
        cmbDataScope->addItem(entry.caption, entry.scope);
    cmbDataScope->setCurrentIndex(0);
    lblRecordCount = ShownText::newLabel(QStringLiteral("# record to export"), this);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    options->addWidget(lblFileFormat, 0, 0);
    options->addLayout(formatRow, 0, 1);
    options->addWidget(lblCSVSepChar, 0, 2);
    options->addWidget(cmbCSVSepChar, 0, 3);
    options->addWidget(lblFormat, 1, 0);
    options->addWidget(cmbFormatting, 1, 1);
    options->addWidget(lblScope, 2, 0);
    options->addWidget(cmbDataScope, 2, 1);
    options->addWidget(lblRecordCount, 2, 2, 1, 2);
    options->setColumnStretch(4, 1);
    layout->addLayout(options);

    auto *buttons = new QHBoxLayout;
    cmdStartTransfer = button(QStringLiteral("EXPORT"), QStringLiteral("cmdStartTransfer"));
    cmdExit = button(QStringLiteral("EXIT"), QStringLiteral("cmdExit"));
    buttons->addStretch();
    buttons->addWidget(cmdStartTransfer);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);

    adjustSize();
    // Fixes the window at the size of its finished layout, so every control that takes part in the
    // layout must have been added before.
    setFixedSize(sizeHint());
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    AddQuickTipButton(this, cmdHelp, true);
    uctQuickTips = new ucQuickTip(this);
    uctQuickTips->setObjectName(QStringLiteral("uctQuickTips0"));
    const QString twoLines = QStringLiteral("\r\n\r\n");
    uctQuickTips->setTipData(
        QStringLiteral("Export"),
        QStringLiteral("Exports all records of the selected catalog to file. Select and add the fields ")
            + QStringLiteral("you wish to export. The order of the fields can also be adjusted using arrow buttons. ")
            + twoLines
            + QStringLiteral("If you plan to edit the exported file and then import it back to update the same records, ")
            + QStringLiteral("you should check the ") + QStringLiteral("\"include ID information\"") + QStringLiteral(" box. ")
            + twoLines + QStringLiteral("You may select between CSV or Excel file types."),
        330, 9, 0, false, QStringLiteral("export"), cmdHelp);
    ConnectQuickTip(this, cmdHelp, uctQuickTips);
    ApplyControlToolTips(this);

    // The signals are connected after all controls exist and the boxes are filled. Filling a combo
    // box already changes its current index, and scopeChanged() writes to lblRecordCount, which is
    // created after the scope box.
    connect(cmbSourceTable, &QComboBox::currentIndexChanged, this, [this] { FillAvailableFieldList(); });
    connect(cmdAddCol, &QPushButton::clicked, this, [this] { moveRows(lstDBCols, lstExportCols); });
    connect(cmdRemoveCol, &QPushButton::clicked, this, [this] { moveRows(lstExportCols, lstDBCols); });
    connect(lstDBCols, &QListWidget::itemDoubleClicked, this, [this] { moveRows(lstDBCols, lstExportCols); });
    connect(lstExportCols, &QListWidget::itemDoubleClicked, this, [this] { moveRows(lstExportCols, lstDBCols); });
    connect(cmdAddAll, &QPushButton::clicked, this, [this] { moveAll(lstDBCols, lstExportCols); });
    connect(cmdRemoveAll, &QPushButton::clicked, this, [this] { moveAll(lstExportCols, lstDBCols); });
    connect(cmdMoveUp, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(cmdMoveDown, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(cmbDataScope, &QComboBox::currentIndexChanged, this, [this] { scopeChanged(); });
    // Listening to one button is enough, because the two formats exclude each other and a switch
    // in either direction toggles this one.
    connect(rdFileFormatCSV, &QRadioButton::toggled, this, [this] { formatChanged(); });
    connect(cmdStartTransfer, &QPushButton::clicked, this, &frmExport::startTransferClicked);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmExport::LoadExportPreferences()
{
    dbUser &user = currentUser();
    // The preference is the index of the separator: 0 comma, 1 semicolon, 2 tab. Any other number,
    // such as 5, falls back to the comma, and so does text that is no number.
    const int separator = user.ReadUserPrefFromDB(QStringLiteral("ImportCSVsepCharOption"), QStringLiteral("0")).toInt();
    cmbCSVSepChar->setCurrentIndex(separator >= 0 && separator < 3 ? separator : 0);
    cmbFormatting->setCurrentIndex(
        user.ReadUserPrefFromDB(QStringLiteral("ExportUseDisplayFormat"), QStringLiteral("0")) == QLatin1String("1") ? 1 : 0);
    // The last export path serves twice: it is offered in the file dialog and decides the format
    // to start with. Whatever is not recognised as XLS starts as CSV.
    m_lastExportPath = user.ReadUserPrefFromDB(QStringLiteral("ExportLastFilePath"), environmentValues().lastUsedSaveDir);
    const bool workbook = ExportScopeRules::FormatFromPath(m_lastExportPath) == QLatin1String("XLS");
    rdFileFormatXLS->setChecked(workbook);
    rdFileFormatCSV->setChecked(!workbook);
    // Called directly because toggled reports changes alone. With XLS preset the CSV button was
    // unchecked before and stays so, no signal comes, and the separator box would remain visible.
    formatChanged();
}

void frmExport::SaveExportPreferences()
{
    // Writes the preferences once in the life of the window, even if done() should run again.
    if (m_prefsSaved)
        return;
    m_prefsSaved = true;
    dbUser &user = currentUser();
    user.WriteUserPrefToDB(QStringLiteral("ExportUseDisplayFormat"), cmbFormatting->currentIndex());
    user.WriteUserPrefToDB(QStringLiteral("ExportLastFilePath"), m_lastExportPath);
}

// Accepting, rejecting and the close box all pass through here, so the preferences are stored even
// when nothing was exported.
void frmExport::done(int result)
{
    SaveExportPreferences();
    QDialog::done(result);
}

void frmExport::FillSourceCatalogList()
{
    // The first entry added would become current and trigger FillAvailableFieldList() for a
    // catalog nobody chose. With the signal blocked, the method is called once by hand at the end,
    // when the choice is final.
    const QSignalBlocker quiet(cmbSourceTable);
    cmbSourceTable->clear();
    const KeyedCollection<dbTable *> &tables = allTablesByID();
    for (int i = 0; i < tables.Count(); ++i) {
        dbTable *table = tables.at(i);
        // A catalog is offered when the user's right to export it is not 0.
        if (table->tableType == 1 && currentDatabase().GetImportExportRight(table, exportAction) != 0)
            cmbSourceTable->addItem(table->localTitleName, table->ID);
    }
    // Without a preset table no catalog is selected, and the export button stays disabled until
    // the user picks one.
    cmbSourceTable->setCurrentIndex(targetTable ? FindListIndexByKey(cmbSourceTable, targetTable->ID) : -1);
    FillAvailableFieldList();
}

// Starts over for the chosen catalog: both lists are emptied, so fields included from the previous
// catalog are dropped.
void frmExport::FillAvailableFieldList()
{
    lstDBCols->clear();
    lstExportCols->clear();
    // Without a choice targetTable keeps its earlier value. Code that must know whether a catalog
    // is selected therefore also checks the index of the box, as scopeChanged() does.
    dbTable *chosen = cmbSourceTable->currentIndex() >= 0 ? GetTableByID(cmbSourceTable->currentData(), false) : nullptr;
    if (chosen) {
        targetTable = chosen;
        for (dbColumn *field : chosen->dbColsByID)
            if (ExportScopeRules::IsAvailableField(field))
                addRow(lstDBCols, field->colLocalName, field->ID);
    }
    // The list's own scopes serve only the list's catalog: another one is exported whole.
    const ExportScopeRules::ScopeState state
        = ExportScopeRules::ScopeForCatalog(m_handedCatalogID, chosen ? chosen->ID : 0, GetChosenScope());
    // Without a store PreselectFromRecordList() sets the scope once and disables the box, so there
    // is nothing to adapt here.
    if (dsExportData) {
        SelectListItemsByKey(cmbDataScope, state.scope);
        cmbDataScope->setEnabled(state.listScopesEnabled);
    }
    RefreshStartButton();
}

// Moves the columns shown in the record list to the included fields, in the order of that list. It
// works on the rows that FillAvailableFieldList() has put into lstDBCols, so a column that is not
// available for export is passed over.
void frmExport::PreselectFromRecordList()
{
    // Without a record list there are no selected records and no view to export, which leaves the
    // whole catalog.
    if (!dsExportData) {
        SelectListItemsByKey(cmbDataScope, int(ExportScopeRules::scopeWholeCatalog));
        cmbDataScope->setEnabled(false);
        return;
    }
    for (const dbColumn *field : dsExportData->dtDispColumnList) {
        if (!field)
            continue;
        for (int i = 0; i < lstDBCols->count(); ++i) {
            if (lstDBCols->item(i)->data(Qt::UserRole).toInt() == field->ID) {
                // takeItem() releases the row to the caller, so it must be deleted here. The
                // search stops at once, as the rows below have moved up. A column listed twice is
                // still included once, because its row is gone the second time.
                delete lstDBCols->takeItem(i);
                addRow(lstExportCols, field->colLocalName, field->ID);
                break;
            }
        }
    }
    // The box is disabled when the store's records do not serve the chosen catalog; the scope set
    // by FillAvailableFieldList() must then stay.
    if (cmbDataScope->isEnabled())
        SelectListItemsByKey(cmbDataScope, int(ExportScopeRules::scopeSelectedRecords));
    // Called directly because selecting an entry that is already current sends no signal, and the
    // record count would not be filled in.
    scopeChanged();
}

void frmExport::RefreshStartButton()
{
    // An export needs a catalog and at least one included field. Code that changes either has to
    // call this method.
    cmdStartTransfer->setEnabled(cmbSourceTable->currentIndex() >= 0 && lstExportCols->count() > 0);
}

// Moves the selected rows to the end of the other list, in the order in which they stand, and then
// selects a neighbour so that repeated clicks work their way through the list.
void frmExport::moveRows(QListWidget *from, QListWidget *to)
{
    const QList<QListWidgetItem *> selected = from->selectedItems();
    if (selected.isEmpty())
        return;
    // For a single row its position is remembered, to select whatever follows it. After moving
    // several rows the selection returns to the top.
    int p = selected.size() == 1 ? from->row(selected.first()) : 0;
    QList<int> rows;
    for (QListWidgetItem *item : selected)
        rows << from->row(item);
    // The selection does not come in a promised order; sorting keeps the fields in the order they
    // have on screen.
    std::sort(rows.begin(), rows.end());
    // All rows are copied before any is removed, because the row numbers hold only as long as the
    // list is unchanged.
    for (int row : rows)
        addRow(to, from->item(row)->text(), from->item(row)->data(Qt::UserRole));
    // Removing from the bottom up keeps the remaining numbers valid. With rows 1 and 3, taking 1
    // first would turn row 3 into row 2, and the wrong field would be deleted.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete from->takeItem(*it);
    // If the last row was moved, the new last one is taken: of four rows, p is 3, the count is now
    // 3, and p becomes 2. When the list is empty p becomes -1 and nothing is selected.
    if (p >= from->count())
        p = from->count() - 1;
    from->clearSelection();
    if (p >= 0) {
        from->setCurrentRow(p);
        from->item(p)->setSelected(true);
    }
    RefreshStartButton();
}

void frmExport::moveAll(QListWidget *from, QListWidget *to)
{
    // Takes the top row each time, which keeps the order. The rows are added below those already
    // in the other list.
    while (from->count() > 0) {
        QListWidgetItem *item = from->takeItem(0);
        addRow(to, item->text(), item->data(Qt::UserRole));
        delete item;
    }
    RefreshStartButton();
}

// Shifts the current included field by one place, up with -1 and down with 1, and thereby changes
// its place in the export.
void frmExport::moveCurrent(int step)
{
    const int i = lstExportCols->currentRow();
    const int target = i + step;
    // Stops when no row is current and at both ends of the list: from row 0, a step of -1 gives
    // -1.
    if (i < 0 || target < 0 || target >= lstExportCols->count())
        return;
    QListWidgetItem *item = lstExportCols->takeItem(i);
    // The target index also holds after the row has been taken out. With A, B, C and B moved down,
    // A, C remain and B goes in at 2, which gives A, C, B.
    lstExportCols->insertItem(target, item);
    // Keeps the moved field current, so that pressing the button again moves the same one further.
    lstExportCols->setCurrentRow(target);
}

// With no entry selected the whole catalog is the scope.
int frmExport::GetChosenScope() const
{
    return cmbDataScope->currentIndex() >= 0 ? cmbDataScope->currentData().toInt() : int(ExportScopeRules::scopeWholeCatalog);
}

int frmExport::GetChosenFileFormat() const
{
    return rdFileFormatXLS->isChecked() ? ExportRun::Workbook : ExportRun::DelimitedText;
}

void frmExport::scopeChanged()
{
    // Stays at -1 when the data needed for the chosen scope is missing; the label then keeps its
    // text.
    int count = -1;
    switch (GetChosenScope()) {
    case ExportScopeRules::scopeSelectedRecords:
        if (dsExportData)
            count = int(dsExportData->dtSelRecList.size());
        break;
    case ExportScopeRules::scopeWholeCatalog:
        // The index is checked as well because targetTable can still point to a catalog that is no
        // longer selected.
        if (targetTable && cmbSourceTable->currentIndex() >= 0)
            count = targetTable->GetExportableRowCount();    // as many as the export writes
        break;
    case ExportScopeRules::scopeCurrentView:
        if (dsExportData && dsExportData->dtQuery && targetTable)
            count = dsExportData->dtQuery->sqlGetRowCount(targetTable);
        break;
    default:
        break;
    }
    if (count >= 0)
        lblRecordCount->setText(ExportScopeRules::RecordCountText(count));
}

void frmExport::formatChanged()
{
    const bool text = rdFileFormatCSV->isChecked();
    lblCSVSepChar->setVisible(text);
    cmbCSVSepChar->setVisible(text);
}

QString frmExport::ChooseExportFile()
{
    const QString format = GetChosenFileFormat() == ExportRun::Workbook ? QStringLiteral("XLS") : QStringLiteral("CSV");
    const QString path = ShowFileDialog(2, ExportScopeRules::SaveFilterName(format), ExportScopeRules::SaveExtension(format),
                                        1, m_lastExportPath, QString());
    // Cancelling the dialog gives an empty path, and the earlier one is kept. A chosen path is
    // remembered at once, before it is known how the export ends.
    if (!path.isEmpty())
        m_lastExportPath = path;
    return path;
}

// Collects the settings from the controls, runs the export and reports its outcome to the user. An
// empty path, as after a cancelled file dialog, or a missing table ends it silently with 0.
int frmExport::exportTo(const QString &path)
{
    if (path.isEmpty() || !targetTable)
        return 0;
    ExportRun::Settings settings;
    settings.table = targetTable;
    // Follows the included list from top to bottom, so its order becomes the order of the fields.
    // An ID for which no column is found is left out.
    for (int i = 0; i < lstExportCols->count(); ++i)
        if (dbColumn *field = GetColumnByID(lstExportCols->item(i)->data(Qt::UserRole), false))
            settings.fields << field;
    settings.includeID = chcIncludeIDColumn->isChecked();
    settings.format = GetChosenFileFormat();
    settings.fieldSeparator = cmbCSVSepChar->currentData().toString();
    settings.asDisplayed = cmbFormatting->currentIndex() == 1;
    settings.scope = GetChosenScope();
    if (dsExportData) {
        // The scope is also written into the store, which is the caller's own object and not a
        // copy.
        dsExportData->dtScope = settings.scope;
        settings.handed = dsExportData;
    }
    settings.filePath = path;
    ExportRun run(settings);
    // The task refers to the local run object, so it may be registered only as long as that object
    // lives.
    RegisterProgressTask(ptExportRecords, [&run](ProgressReporter &progress, const ProgressTaskContext &) {
        return run.ExportRecords(&progress);
    });
    const ProgressTaskOutcome outcome = RunProgressTask(ptExportRecords, QVariant(), this);
    // Replaces the task with an empty one before run goes out of scope; otherwise the registration
    // would keep a reference to a destroyed object.
    RegisterProgressTask(ptExportRecords, {});
    // A task that could not be started is reported as -4 through the same message as the export's
    // own results.
    const int result = outcome.started ? outcome.retResult : -4;
    ShowExportOutcome(result, settings.format, path, this);
    return result;
}

void frmExport::startTransferClicked()
{
    TraceProcedure(procStart);
    // Both buttons are locked while the file dialog and the export run, so that neither a second
    // export nor the exit can be started with them meanwhile.
    cmdStartTransfer->setEnabled(false);
    cmdExit->setEnabled(false);
    const int result = exportTo(ChooseExportFile());
    cmdExit->setEnabled(true);
    // Works out the state afresh from the catalog and the included fields instead of simply
    // enabling the button.
    RefreshStartButton();
    // The window closes on a result of 1 alone. After a cancelled file dialog or any other outcome
    // it stays open with all choices kept.
    if (result == 1)
        accept();
}
