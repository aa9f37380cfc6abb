/*
 * Shows the modal window that either creates a catalog or edits the properties of an existing one.
 * The registry's factory sets currentTask and the target table, and only then calls loadDialog,
 * which picks the full or the compact layout and fills the controls. Saving branches on the same
 * currentTask: a new catalog is built from the controls and its ID handed back through
 * lRetNewTableID, while an existing one is changed in place and then stored. Between calls the
 * window remembers the table by ID only and looks it up anew whenever it needs it.
 */
#include "designers/catalogs/frmDBTableProperties.h"

#include "common/ListCollation.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "designers/catalogs/CatalogPropertiesRules.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbTable.h"
#include "system/ShellServices.h"
#include "ui/ListSelection.h"
#include "ui/ManagementDialogParts.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// Numbers handed to TraceProcedure when a procedure starts. The catch blocks pass the same number
// negated, so an entry and a failure of one procedure can be told apart.
enum : int {
    procLoad = 921,
    procActivate = 922,
    procHelp = 923,
    procSave = 924,
    procCreate = 925,
    procUpdate = 926,
    procLoadProperties = 927,
    procCompact = 928,
    procActivity = 929,
    procCache = 930
};

// Lengths are in twips (1440 to the inch, so 6270 is about 4.35 inches) and go through
// LayoutPixels before Qt sees them.
constexpr int clientWidth = 6270;
constexpr int clientHeight = 6030;
// Shared by the item name box and CompactLayout, so the compact places follow when the box is
// moved.
constexpr int itemNameTop = 1620;
constexpr int tipLeft = 5820;
// One top for each quick tip, in the order the tips are created. The creating loop runs to a fixed
// five, so a change in the number of entries needs the loop changed too.
constexpr int tipTops[] = {1050, 2280, 3660, 4080, 4890};

// The rectangle is relative to the parent: a label placed in the frame takes the frame's
// coordinates, not the window's. The parent owns the label.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &twips, bool rightAligned)
{
    auto *label = ShownText::newLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(LayoutPixels(parent, twips));
    label->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

QCheckBox *makeCheckBox(QWidget *parent, const char *name, const QString &text, const QRect &twips)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(LayoutPixels(parent, twips));
    return box;
}

// The rows of a field list in alphabetical order, the special row first with item data 0.
void fillFieldList(QComboBox *list, QList<std::pair<QString, int>> rows, const QString &firstRow)
{
    // Sorts the list's own copy of the rows; the special row is added separately afterwards, so it
    // stays at index 0 whatever its text.
    ListCollation::sortRows(rows, [](const std::pair<QString, int> &row) { return row.first; });
    list->clear();
    list->addItem(firstRow, 0);
    for (const auto &[text, id] : rows)
        list->addItem(text, id);
}

// Selects the row holding the ID, or the special first row if the ID isn't listed. With rows 0, 12
// and 15, a stored 42 makes findData return -1 and row 0 is selected; a later save then reads item
// data 0. Call it after fillFieldList, since it relies on row 0 being there.
void selectByItemData(QComboBox *list, int id)
{
    const int row = list->findData(id);
    list->setCurrentIndex(row >= 0 ? row : 0);
}

} // namespace

// Only builds the controls. Nothing here may depend on the task or the table, because both are set
// after construction and read by loadDialog.
frmDBTableProperties::frmDBTableProperties(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmDBTableProperties"));
    setModal(true);
    setWindowTitle(QStringLiteral("Catalog Properties"));
    setFixedSize(LayoutPixels(this, clientWidth), LayoutPixels(this, clientHeight));
    buildControls();
}

// The modal flag is ignored, as exec runs the window modally in any case. Without a handed
// currentTask the window creates a catalog. lRetNewTableID is returned however the window was
// closed.
DialogRegistry::Values frmDBTableProperties::openFromRegistry(QWidget *owner, bool, const DialogRegistry::Values &handed)
{
    frmDBTableProperties window(owner);
    window.currentTask = DialogRegistry::value<int>(handed, QStringLiteral("currentTask"), CatalogPropertiesRules::TaskCreate);
    window.setTargetTable(DialogRegistry::value<dbTable *>(handed, QStringLiteral("targetTable")));
    // Has to follow the two settings above: it chooses header, button text and layout by the task
    // and reads the table's values.
    window.loadDialog();
    window.exec();
    return {{QStringLiteral("lRetNewTableID"), window.lRetNewTableID}};
}

// Keeps the ID instead of the pointer, so the window doesn't hold on to a table object while it is
// open. Null becomes 0, which targetTable answers with null.
void frmDBTableProperties::setTargetTable(const dbTable *table)
{
    m_tableID = table ? table->ID : 0;
}

// Looks the table up on every call and can return null, in the create task for instance, so
// callers must test the result.
dbTable *frmDBTableProperties::targetTable() const
{
    return m_tableID > 0 ? GetTableByID(m_tableID, false) : nullptr;
}

// Counts from 1 like the object names: 5 gives uctQuickTips5, held at position 4. An index outside
// the list gives null.
ucQuickTip *frmDBTableProperties::quickTip(int index) const
{
    return index >= 1 && index <= m_quickTips.size() ? m_quickTips.at(index - 1) : nullptr;
}

void frmDBTableProperties::buildControls()
{
    m_lblFormHeader = ShownText::newLabel(QStringLiteral("Properties of Catalog"), this);
    m_lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    QFont header(QStringLiteral("Arial"));
    header.setPointSizeF(11.25);
    header.setBold(true);
    m_lblFormHeader->setFont(header);
    m_lblFormHeader->move(LayoutPixels(this, 240), LayoutPixels(this, 300));
    m_lblFormHeader->adjustSize();

    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    makeLabel(this, "Label5", QStringLiteral("Catalog Title:"), QRect(1230, 1095, 1200, 255), true);
    m_txtCatalogTitleName = new QLineEdit(this);
    m_txtCatalogTitleName->setObjectName(QStringLiteral("txtCatalogTitleName"));
    m_txtCatalogTitleName->setGeometry(LayoutPixels(this, QRect(2490, 1035, 2190, 375)));
    m_txtCatalogTitleName->setMaxLength(CatalogPropertiesRules::NameCharacters);
    makeLabel(this, "label8", QStringLiteral("Item Name (Singular):"), QRect(300, 1680, 2130, 255), true);
    m_txtCatalogItemName = new QLineEdit(this);
    m_txtCatalogItemName->setObjectName(QStringLiteral("txtCatalogItemName"));
    m_txtCatalogItemName->setGeometry(LayoutPixels(this, QRect(2490, itemNameTop, 2190, 375)));
    m_txtCatalogItemName->setMaxLength(CatalogPropertiesRules::NameCharacters);

    m_fraExtProperties = new QFrame(this);
    m_fraExtProperties->setObjectName(QStringLiteral("fraExtProperties"));
    // Children of this frame are placed relative to it. The primary field box, at 180 inside a
    // frame at 2070, lies at 2250 in the window, level with the second tip at 2280. Hiding the
    // frame hides them all together.
    m_fraExtProperties->setGeometry(LayoutPixels(this, QRect(1035, 2070, 4455, 3225)));
    m_fraExtProperties->setFrameShape(QFrame::Box);
    makeLabel(m_fraExtProperties, "lblPrimary", QStringLiteral("Primary Field:"), QRect(150, 225, 1245, 255), false);
    m_cmbPrimaryColumn = new QComboBox(m_fraExtProperties);
    m_cmbPrimaryColumn->setObjectName(QStringLiteral("cmbPrimaryColumn"));
    m_cmbPrimaryColumn->setGeometry(LayoutPixels(this, QRect(1455, 180, 2655, 360)));
    makeLabel(m_fraExtProperties, "lblSearch", QStringLiteral("Search Field:"), QRect(180, 855, 1215, 255), false);
    m_cmbSearchColumn = new QComboBox(m_fraExtProperties);
    m_cmbSearchColumn->setObjectName(QStringLiteral("cmbSearchColumn"));
    m_cmbSearchColumn->setGeometry(LayoutPixels(this, QRect(1455, 795, 2655, 360)));
    m_cmbSearchColumn->setToolTip(QStringLiteral("Select the field to be used as the default for search actions."));
    m_chcActivityControl = makeCheckBox(m_fraExtProperties, "chcActivityControl",
                                        QStringLiteral("Enable activity control"), QRect(1395, 2025, 2835, 255));
    m_chcRecordProtection = makeCheckBox(m_fraExtProperties, "chcRecordProtection",
                                         QStringLiteral("Enable record locking"), QRect(1665, 2355, 2685, 255));
    m_chcUseCache = makeCheckBox(m_fraExtProperties, "chcUseCache", QStringLiteral("Use cache"),
                                 QRect(1395, 2850, 2835, 255));
    // A child of the window, although it lies within the frame's area, so it stays visible when
    // the compact layout hides the frame. Being created after the frame, it is also stacked above
    // it.
    m_chcDisplayOnDesktop = makeCheckBox(this, "chcDisplayOnDesktop", QStringLiteral("Display on Catalog Tree"),
                                         QRect(2430, 3660, 2595, 255));
    // The starting value for a new catalog; for an existing one LoadCatalogProperties replaces it.
    m_chcDisplayOnDesktop->setChecked(true);

    m_cmdSaveAndExit = new QPushButton(QStringLiteral("&Save && Exit"), this);
    m_cmdSaveAndExit->setObjectName(QStringLiteral("cmdSaveAndExit"));
    m_cmdSaveAndExit->setGeometry(LayoutPixels(this, QRect(1215, 5550, 1725, 375)));
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(LayoutPixels(this, QRect(3330, 5550, 1725, 375)));

    // The order of creation fixes the positions used later: 0 names, 1 primary field, 2 display, 3
    // activity and locking, 4 cache.
    for (int i = 0; i < 5; ++i) {
        auto *tip = new ucQuickTip(this);
        tip->setObjectName(QStringLiteral("uctQuickTips%1").arg(i + 1));
        tip->setGeometry(LayoutPixels(this, QRect(tipLeft, tipTops[i], 375, 315)));
        m_quickTips << tip;
    }

    // The item name box isn't in this array, so the two calls below link title, item name and
    // primary field by hand. The loop therefore starts at 1 and links the remaining neighbours,
    // from the primary field through to Cancel.
    QWidget *order[] = {m_txtCatalogTitleName, m_cmbPrimaryColumn, m_cmbSearchColumn, m_chcDisplayOnDesktop,
                        m_chcActivityControl, m_chcRecordProtection, m_chcUseCache, m_cmdSaveAndExit, m_cmdCancel};
    QWidget::setTabOrder(m_txtCatalogTitleName, m_txtCatalogItemName);
    QWidget::setTabOrder(m_txtCatalogItemName, m_cmbPrimaryColumn);
    for (size_t i = 1; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    m_txtCatalogTitleName->setFocus();

    for (QLineEdit *box : {m_txtCatalogTitleName, m_txtCatalogItemName})
        box->installEventFilter(this);
    // Without mouse tracking Qt reports moves only while a button is held down. The frame covers
    // part of the window and receives its own moves, so it needs tracking and the filter as well.
    setMouseTracking(true);
    installEventFilter(this);
    m_fraExtProperties->setMouseTracking(true);
    m_fraExtProperties->installEventFilter(this);

    // The boxes are connected by clicked, not toggled: setChecked doesn't emit clicked, so loading
    // stored values neither brings up the cache warning nor clears the locking box.
    connect(m_chcActivityControl, &QCheckBox::clicked, this, &frmDBTableProperties::activityClicked);
    connect(m_chcUseCache, &QCheckBox::clicked, this, &frmDBTableProperties::cacheClicked);
    connect(m_cmdSaveAndExit, &QPushButton::clicked, this, &frmDBTableProperties::saveAndExit);
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelp(this, m_cmdHelp, [this] {
        TraceProcedure(procHelp);
        OpenHelpTopic(this, QStringLiteral("tableproperties"));
    });
}

// Completes the window before it is shown: tip texts, then header, layout and values for the task.
// It runs after buildControls and needs currentTask and the target table set.
void frmDBTableProperties::loadDialog()
{
    TraceProcedure(procLoad);
    SurfaceColours::paintText(m_lblFormHeader, ColourFromNumber(CatalogPropertiesRules::HeaderColour));
    AddQuickTipButton(this, m_cmdHelp, false);
    // Takes away the box shape given in buildControls, so the frame groups its controls without a
    // visible border.
    m_fraExtProperties->setFrameShape(QFrame::NoFrame);

    m_quickTips.at(0)->setTipData(
        QStringLiteral("Catalog Name"),
        QStringLiteral("Catalog Title: Type a name for the catalog. \r\n"
                       "Examples: Customers, Document Library, Book Reviews, Bug Tracker etc.\r\n\r\n"
                       "Item Name: Type the name you will use for the items saved in this catalog in SINGULAR form.\r\n"
                       "Examples:  Customer, Document, Book, Bug etc."),
        300, 7);
    m_quickTips.at(1)->setTipData(QStringLiteral("Primary Field"),
                                  QStringLiteral("Select the most descriptive field here. The primary field is used as "
                                                 "title for each record wherever needed."),
                                  250, 3);
    m_quickTips.at(2)->setTipData(
        QStringLiteral("Display On Desktop"),
        QStringLiteral("Uncheck if you wish to hide the catalog link from catalog tree.\r\n"
                       "You may want to hide catalogs which contain a fixed set of data like 'countries' or which "
                       "contain shared data for multiple catalogs like 'notes'."),
        250, 6);
    m_quickTips.at(3)->setTipData(
        QStringLiteral("Activity & Protection"),
        QStringLiteral("Activity control allows you to set records as active or inactive.\r\n"
                       "Deactivating records makes it possible to hide records without deleting them permanently.\r\n"
                       "Locking records allows you to set records into an irreversible 'protected' status. "
                       "Consult online help documentation for detailed info."),
        300, 7, 0, true);
    m_quickTips.at(4)->setTipData(
        QStringLiteral("Use Cache"),
        QStringLiteral("If checked, Quorvel will create a cache after first retrieval of records. "
                       "This data is then used for all subsequent retrievals to speed up data display.\r\n\r\n"
                       "You should use this option only if you experience slow response when navigating thru data "
                       "pages. Beware that any changes made to records will not show up when displaying cached data "
                       "until you click the reload button."),
        300, 9, 0, true);
    ApplyControlToolTips(this);

    const dbTable *table = targetTable();
    if (currentTask == CatalogPropertiesRules::TaskCreate) {
        m_lblFormHeader->setText(CatalogPropertiesRules::HeaderText(currentTask, QString()));
        m_cmdSaveAndExit->setText(QStringLiteral("Create Catalog"));
        // In this task the frame's controls are hidden and stay unfilled; CreateNewCatalog still
        // reads the two activity boxes in their unchecked state.
        ArrangeCompactLayout();
    } else {
        m_lblFormHeader->setText(CatalogPropertiesRules::HeaderText(currentTask, table ? table->getTitleName(false) : QString()));
        // The compact layout hides the frame for other table types, but the values are loaded all
        // the same. SaveCatalogProperties reads the cache box and both field lists for these types
        // too, so they must hold the stored values.
        if (!table || table->tableType != 1)
            ArrangeCompactLayout();
        LoadCatalogProperties();
    }
    // The label was sized for the text it had in buildControls and would cut off a longer header.
    m_lblFormHeader->adjustSize();
    m_txtCatalogTitleName->setFocus();
}

// Hides the frame with the field, activity and cache controls and puts the display box, its tip
// and the two buttons at the tops CompactLayout works out from itemNameTop. Only the vertical
// places change. Nothing here restores the full layout, so it is meant for a window still being
// loaded.
void frmDBTableProperties::ArrangeCompactLayout()
{
    TraceProcedure(procCompact);
    m_fraExtProperties->hide();
    m_quickTips.at(1)->hide();
    m_quickTips.at(3)->hide();
    const CatalogPropertiesRules::CompactPlaces places = CatalogPropertiesRules::CompactLayout(itemNameTop);
    m_chcDisplayOnDesktop->move(m_chcDisplayOnDesktop->x(), LayoutPixels(this, places.displayTop));
    m_quickTips.at(2)->move(m_quickTips.at(2)->x(), LayoutPixels(this, places.displayTipTop));
    m_cmdSaveAndExit->move(m_cmdSaveAndExit->x(), LayoutPixels(this, places.buttonsTop));
    m_cmdCancel->move(m_cmdCancel->x(), LayoutPixels(this, places.buttonsTop));
    // The constructor fixed the window's size, so the height has to be fixed anew for the window
    // to shrink.
    setFixedHeight(LayoutPixels(this, places.windowHeight));
}

// Copies the table's values into the controls; without a table they stay as they were built.
// SaveCatalogProperties is the way back, so a property added here needs its counterpart there.
void frmDBTableProperties::LoadCatalogProperties()
{
    TraceProcedure(procLoadProperties);
    const dbTable *table = targetTable();
    if (!table)
        return;
    m_txtCatalogItemName->setText(table->localName);
    m_txtCatalogTitleName->setText(table->localTitleName);
    QList<std::pair<QString, int>> primaries;
    QList<std::pair<QString, int>> searches;
    // The collection may hold null entries, which are skipped. The two tests are independent, so a
    // field can be offered in both lists, in one or in neither.
    for (const dbColumn *field : table->dbColsByID) {
        if (!field)
            continue;
        if (CatalogPropertiesRules::OffersAsPrimary(*field))
            primaries << std::pair{field->colLocalName, field->ID};
        if (CatalogPropertiesRules::OffersAsSearch(*field))
            searches << std::pair{field->colLocalName, field->ID};
    }
    fillFieldList(m_cmbPrimaryColumn, primaries, QStringLiteral("[Auto]"));
    // No primary field gives ID 0 and so the "[Auto]" row.
    selectByItemData(m_cmbPrimaryColumn, table->primaryColumn ? table->primaryColumn->ID : 0);
    fillFieldList(m_cmbSearchColumn, searches, QStringLiteral("All Fields"));
    selectByItemData(m_cmbSearchColumn, table->searchColID);

    m_chcActivityControl->setChecked(table->optAllowActivity);
    // Loading doesn't run activityClicked, so the dependence of locking on activity control is set
    // up here, after the activity box has its value.
    m_chcRecordProtection->setEnabled(m_chcActivityControl->isChecked());
    m_chcRecordProtection->setChecked(table->optAllowProtection);
    m_chcDisplayOnDesktop->setChecked(table->optDisplayOnDesktop);
    m_chcUseCache->setChecked(table->optUseCachedRecset);
}

// Trims and checks the names, then creates or updates according to the task. The window closes
// only on statusDone; otherwise a message appears and the window stays open with what was typed.
void frmDBTableProperties::saveAndExit()
{
    TraceProcedure(procSave);
    // The focus-out trimming may not have run yet: Enter or the button's shortcut can trigger
    // saving while a name box still has the focus.
    for (QLineEdit *box : {m_txtCatalogTitleName, m_txtCatalogItemName})
        box->setText(box->text().trimmed());
    if (!CatalogPropertiesRules::NamesFilled(m_txtCatalogTitleName->text(), m_txtCatalogItemName->text())) {
        ShowMessageBox(QStringLiteral("Please fill in the catalog names!"), 1, 0, QStringLiteral("Warning"));
        return;
    }
    if (currentTask == CatalogPropertiesRules::TaskCreate) {
        const QString title = m_txtCatalogTitleName->text();
        if (CreateNewCatalog() == statusDone) {
            ShowMessageBox(CatalogPropertiesRules::CreatedMessage(title), 0, 0, QStringLiteral("New catalog created"));
            accept();
        } else {
            ShowMessageBox(CatalogPropertiesRules::CreateFailedMessage(title), 2, 0, QStringLiteral("SQL Error"));
        }
        return;
    }
    if (SaveCatalogProperties() == statusDone)
        accept();
    else
        ShowMessageBox(QStringLiteral("Database error, unable to update catalog properties"), 2, 0,
                       QStringLiteral("SQL Error"));
}

// Builds the new catalog in a local dbTable, which is gone when the method returns; only its
// status and ID are passed on. Exceptions are caught because they must not escape through a Qt
// slot.
int frmDBTableProperties::CreateNewCatalog()
{
    TraceProcedure(procCreate);
    try {
        dbTable catalog;
        CatalogPropertiesRules::FillNewCatalog(catalog, m_txtCatalogTitleName->text(), m_txtCatalogItemName->text(),
                                               m_chcDisplayOnDesktop->isChecked());
        // Hidden and unchecked in this task: a new catalog starts without activity control.
        catalog.optAllowActivity = m_chcActivityControl->isChecked();
        catalog.optAllowProtection = m_chcRecordProtection->isChecked();
        const int status = catalog.CreateNewUserTable();
        // Read after the create call and before the local object is destroyed. It is copied
        // whatever the status is.
        lRetNewTableID = catalog.ID;
        return status;
    } catch (...) {
        TraceProcedure(-procCreate, 0, __LINE__, QStringLiteral("The catalog could not be created"));
        return 0;
    }
}

// Writes the controls into the table object found by ID, then stores it with UpdateUserTable, so
// each value must be assigned before that last call. Returns that call's status, or 0 if the table
// is missing, the user lacks the configuration right, or an exception was thrown.
int frmDBTableProperties::SaveCatalogProperties()
{
    TraceProcedure(procUpdate);
    dbTable *table = targetTable();
    if (!table || !currentUser().allowDBconfig)
        return 0;
    try {
        table->localName = m_txtCatalogItemName->text().trimmed();
        table->localTitleName = m_txtCatalogTitleName->text().trimmed();
        // Other table types keep their activity and locking settings untouched.
        if (table->tableType == 1) {
            table->optAllowActivity = m_chcActivityControl->isChecked();
            table->optAllowProtection = m_chcRecordProtection->isChecked();
        }
        table->optDisplayOnDesktop = m_chcDisplayOnDesktop->isChecked();
        table->optUseCachedRecset = m_chcUseCache->isChecked();
        // The "[Auto]" row carries 0, and an empty list also yields 0, since toInt on an invalid
        // variant is 0. Both lead to the automatic choice below. When the window is next opened,
        // the list shows the field that was chosen, if it is offered there, instead of "[Auto]".
        const int primaryID = m_cmbPrimaryColumn->currentData().toInt();
        // "[Auto]" stores the field chosen now, not a mark for a later choice.
        table->primaryColumn = primaryID > 0 ? GetColumnByID(primaryID, false) : table->GetOptimumDisplayColumn();
        // 0, from the "All Fields" row, is stored as it is and selects that row again on loading.
        table->searchColID = m_cmbSearchColumn->currentData().toInt();
        return table->UpdateUserTable();
    } catch (...) {
        TraceProcedure(-procUpdate, 0, __LINE__, QStringLiteral("The catalog properties could not be saved"));
        return 0;
    }
}

// Keeps the locking box in step with activity control. Switching activity off unchecks and
// disables locking; switching it on again only enables the box, so a lock setting cleared this way
// has to be ticked again.
void frmDBTableProperties::activityClicked()
{
    TraceProcedure(procActivity);
    // Records can be locked only in a catalog with activity control.
    if (!m_chcActivityControl->isChecked())
        m_chcRecordProtection->setChecked(false);
    m_chcRecordProtection->setEnabled(m_chcActivityControl->isChecked());
}

void frmDBTableProperties::cacheClicked()
{
    TraceProcedure(procCache);
    const dbTable *table = targetTable();
    // Asks only when the cache is being newly switched on. If the table already has the option,
    // unticking and ticking the box again raises no question.
    if (!m_chcUseCache->isChecked() || (table && table->optUseCachedRecset))
        return;
    const int answer = ShowMessageBox(CatalogPropertiesRules::CacheWarningText(), 1, 5, QStringLiteral("Warning"),
                                      ibrCustom2, false, false,
                                      {QStringLiteral("Use Cache"), QStringLiteral("Cancel")});
    // Anything but the first button counts as a refusal. Unchecking from code emits no clicked
    // signal, so this method isn't entered again.
    if (answer != ibrCustom1)
        m_chcUseCache->setChecked(false);
}

// ActivationChange comes both when the window gains and when it loses activation; isActiveWindow
// leaves only the gain. The right is thus checked at each activation, not just at opening.
void frmDBTableProperties::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        TraceProcedure(procActivate);
        // The zero timer puts the closing off until the activation event has been handled, so the
        // dialog doesn't end in the middle of it.
        if (!currentUser().allowDBconfig)
            QTimer::singleShot(0, this, &QDialog::reject);
    }
}

// Serves the two name boxes as well as the window and its frame, told apart by the watched object.
// It only adds behaviour: the event goes on to the base class and isn't swallowed here.
bool frmDBTableProperties::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *box = qobject_cast<QLineEdit *>(watched)) {
        // Selecting is delayed by a zero timer because the mouse press that gives the focus would
        // then set the cursor and drop the selection. The box is the timer's context, so nothing
        // runs if it is destroyed first. On leaving, the text is set only if trimming changes it,
        // since setText clears the undo history.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        else if (event->type() == QEvent::FocusOut && box->text() != box->text().trimmed())
            box->setText(box->text().trimmed());
    } else if ((watched == this || watched == m_fraExtProperties) && event->type() == QEvent::MouseMove) {
        PropagateMouseMoveOutside(this);
    }
    return QDialog::eventFilter(watched, event);
}
