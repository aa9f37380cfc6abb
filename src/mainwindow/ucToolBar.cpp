/*
 * Keeps a bar of record buttons, and the matching menu items of the main window, in step with the
 * active list or record window. A refresh finds that object, condenses it and the user's rights
 * into a snapshot, lets ToolbarPermissions decide and applies the result; ToolbarLayout then works
 * out captions and places. The last result, the full captions and the tops are kept between
 * refreshes and feed the next one, so permissions have to be applied before the appearance. While
 * a separate record window is active, that window refreshes itself and this bar takes a shorter
 * path. Values handed over for a dialog also wait here until it is opened.
 */
#include "mainwindow/ucToolBar.h"

#include "common/AppRunning.h"
#include "common/GlobalConfig.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "data/model/AccessRightsChangedHook.h"
#include "data/model/dbDatabase.h"
#include "data/model/dataStore.h"
#include "mainwindow/ToolbarLayout.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucTabControl.h"
#include "records/lists/ucDataGrid.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/dataWindowFormInterface.h"
#include "records/windows/dataWindowInterface.h"
#include "schema/ModelCaches.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <exception>

namespace {

// Numbers passed to TraceProcedure: as they stand on entry, negated when the procedure caught an
// exception.
enum : int {
    procRefreshCurrentObjectInfo = 62101,
    procEnabled = 62113,
    procRefreshToolbarPermissions = 62102,
    procRefreshToolbarAppearance = 62106
};

// Arguments of ucDataTable::rowCount: this one counts rows for the snapshot, the next tells
// whether the active list has rows at all.
constexpr int scopeRowsSelected = 15;
constexpr int scopeRowsShown = 16;

// Paired with the buttons by index, so the order must follow the ToolbarButton values. A list that
// is too short still compiles and leaves null names at its end.
constexpr std::array<const char *, tbButtonCount> buttonNames {
    "cmdReload",  "cmdNewRecord", "cmdSaveOnly", "cmdSaveAndClose", "cmdSaveAndNew",
    "cmdActControl", "cmdLockControl", "cmdCopy", "cmdExport", "cmdPrint",
    "cmdGallery", "cmdAlarmList", "cmdMessenger", "cmdBarcode"};

// The separate record window whose window is `form`, or nullptr.
dataWindowFormInterface *separateRecordWindow(const QWidget *form)
{
    if (!form)
        return nullptr;
    for (dataWindowFormInterface *candidate : openDataWindowForms()) {
        if (candidate && candidate->formWidget() == form)
            return candidate;
    }
    return nullptr;
}

// A static inside the function is built on first use, so a factory can be set even while other
// static objects are still being initialised.
std::function<ucToolBar *(QWidget *)> &barFactory()
{
    static std::function<ucToolBar *(QWidget *)> factory;
    return factory;
}

// The bar whose permission refresh the rights-changed hook runs.
ucToolBar *rightsHookOwner = nullptr;

// Copies the rights into plain values, so the permission rules work without a pointer to the
// table. No table gives a default Catalog.
ToolbarPermissions::Catalog catalogOf(const dbTable *table)
{
    ToolbarPermissions::Catalog catalog;
    if (!table)
        return catalog;
    catalog.tableType = table->tableType;
    catalog.authCreateAnyUser = table->authCreateAnyUser;
    catalog.authUpdateAnyUser = table->authUpdateAnyUser;
    catalog.authExportAnyUser = table->authExportAnyUser;
    catalog.authExportOwner = table->authExportOwner;
    catalog.optAllowActivity = table->optAllowActivity;
    catalog.itemName = table->getItemName(false);
    catalog.itemNameCaption = table->getItemName(true);
    return catalog;
}

} // namespace

ucToolBar *ucToolBar::create(QWidget *parent)
{
    // A factory may decline by returning nullptr; the plain bar is made then, as without a
    // factory.
    if (barFactory()) {
        if (ucToolBar *made = barFactory()(parent))
            return made;
    }
    return new ucToolBar(parent);
}

void ucToolBar::setFactory(std::function<ucToolBar *(QWidget *)> factory)
{
    // Affects only bars that create makes from now on; an empty function brings the plain bar
    // back.
    barFactory() = std::move(factory);
}

ucToolBar::ucToolBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uctToolBar"));
    // The state before the first refresh: applyPermissions compares new icon keys with it, and
    // ToolbarPermissions::compute receives it as the previous result.
    m_permissions = ToolbarPermissions::initial();
    createButtons();
    // The buttons and the record menus follow every new resolution of the user's rights.
    rightsHookOwner = this;
    setAccessRightsChangedHook([this] { RefreshToolbarPermissions(); });
}

ucToolBar::~ucToolBar()
{
    // When two bars exist, the later one owns the hook, and the end of the earlier must not take
    // it away. The owner has to clear it, because the hook's function holds a pointer to this bar.
    if (rightsHookOwner == this) {
        rightsHookOwner = nullptr;
        setAccessRightsChangedHook({});
    }
    // Withdrawn only if this bar is still the installed controller, so that another one stays in
    // place.
    if (RecordListController::installed() == this)
        RecordListController::install(nullptr);
}

static QToolButton *newBarButton(QWidget *bar, const QString &name)
{
    auto *created = new QToolButton(bar);
    created->setObjectName(name);
    created->setCursor(Qt::PointingHandCursor);
    created->setAutoRaise(false);
    // The bar's buttons stay disabled until applyPermissions gives them their state.
    created->setEnabled(false);
    created->setIconSize(QSize(16, 16));
    // The bar's fixed widths hold the longer captions ("Save & Close") only in a small font.
    QFont small = created->font();
    // Only ever makes the font smaller: 9 points become 7.5, while 7 stay 7.
    small.setPointSizeF(std::min(small.pointSizeF(), 7.5));
    created->setFont(small);
    return created;
}

// An empty or unknown key leaves the button with the icon it has.
void ucToolBar::setIconByKey(QToolButton *target, const QString &key)
{
    if (key.isEmpty() || !imgIconStore16px().contains(key))
        return;
    target->setIcon(QIcon(imgIconStore16px().image(key)));
}

void ucToolBar::createButtons()
{
    const ToolbarPermissions::Result initial = ToolbarPermissions::initial();
    for (int i = 0; i < tbButtonCount; ++i) {
        const ToolbarPermissions::Button &design = initial.buttons[i];
        QToolButton *created = newBarButton(this, QString::fromLatin1(buttonNames[i]));
        // Keeps the full caption even while the button shows an icon alone.
        // RefreshToolbarAppearance hands these captions to the layout, so the text is not lost
        // when the shown one is empty.
        m_tags[i] = design.caption;
        m_topTwips[i] = ToolbarLayout::shownTop;
        created->setText(design.caption);
        created->setToolTip(ShownText::toolTip(design.toolTip));
        setIconByKey(created, design.iconKey);
        m_buttons[i] = created;
    }
    // The barcode button is a toggle: each click switches the barcode-reader mode.
    m_buttons[tbBarcode]->setCheckable(true);
    // Two buttons of the control never stand on the bar.
    m_cmdDelete = newBarButton(this, QStringLiteral("cmdDelete"));
    m_cmdDelete->setText(QStringLiteral("Delete"));
    m_cmdOpenDesktop = newBarButton(this, QStringLiteral("cmdOpenDesktop"));
    m_cmdOpenDesktop->setText(QStringLiteral("Desktop"));
    // Hidden and moved off the row. They stay outside m_buttons, so neither the permissions nor
    // the layout's placement reaches them.
    for (QToolButton *parked : {m_cmdDelete, m_cmdOpenDesktop}) {
        parked->move(0, TwipsToPixels(ToolbarLayout::parkedTop));
        parked->hide();
    }
    connect(m_buttons[tbReload], &QToolButton::clicked, this, [this] { cmdReload_Click(); });
    connect(m_buttons[tbNewRecord], &QToolButton::clicked, this, [this] { CreateNewRecord(); });
    connect(m_buttons[tbSaveOnly], &QToolButton::clicked, this, [this] { cmdSaveOnly_Click(); });
    connect(m_buttons[tbSaveAndClose], &QToolButton::clicked, this, [this] { cmdSaveAndClose_Click(); });
    connect(m_buttons[tbSaveAndNew], &QToolButton::clicked, this, [this] { cmdSaveAndNew_Click(); });
    connect(m_buttons[tbActControl], &QToolButton::clicked, this, [this] { cmdActControl_Click(); });
    connect(m_buttons[tbLockControl], &QToolButton::clicked, this, [this] { cmdLockControl_Click(); });
    connect(m_buttons[tbCopy], &QToolButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(m_buttons[tbExport], &QToolButton::clicked, this, [this] { cmdExport_Click(); });
    connect(m_buttons[tbPrint], &QToolButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(m_buttons[tbGallery], &QToolButton::clicked, this, [this] { cmdGallery_Click(); });
    connect(m_buttons[tbAlarmList], &QToolButton::clicked, this, [this] { cmdAlarmList_Click(); });
    connect(m_buttons[tbMessenger], &QToolButton::clicked, this, [this] { cmdMessenger_Click(); });
    connect(m_cmdDelete, &QToolButton::clicked, this, [this] { cmdDelete_Click(); });
}

// A bar inside another top-level window finds a different form in window() and falls back to the
// loaded main window. The result can be null, so callers check it.
frmMain *ucToolBar::mainForm() const
{
    if (auto *form = qobject_cast<frmMain *>(window()))
        return form;
    return loadedMainWindow();
}

void ucToolBar::Enabled(bool enableStatus)
{
    TraceProcedure(procEnabled);
    // Set before the refresh below, which returns at once while the bar counts as disabled.
    barDisabled = !enableStatus;
    frmMain *main = mainForm();
    if (enableStatus) {
        if (main && main->mnuSecurity() && main->mnuDatabase()) {
            main->mnuSecurity()->setEnabled(true);
            main->mnuDatabase()->setEnabled(true);
        }
        // The buttons are not simply switched on: rights, record or tab may have changed in the
        // meantime, so their state is worked out anew.
        RefreshToolbarPermissions();
        return;
    }
    // Reaches every button below the bar, the two parked ones included.
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->setEnabled(false);
    if (main && main->mnuSecurity() && main->mnuDatabase()) {
        main->mnuSecurity()->setEnabled(false);
        main->mnuDatabase()->setEnabled(false);
    }
}

QWidget *ucToolBar::ownerForm() const
{
    if (frmMain *main = mainForm())
        return main;
    return window();
}

// The toggle's checked state is where the mode is kept; there is no second flag to hold in step.
bool ucToolBar::BarcodeActivated() const
{
    return m_buttons[tbBarcode]->isChecked();
}

void ucToolBar::setBarcodeActivated(bool bEnableStatus)
{
    m_buttons[tbBarcode]->setChecked(bEnableStatus);
}

bool ucToolBar::recordsInSeparateWindows()
{
    // Without separate record windows every record opens in a tab, whatever the preference.
    return currentUser().prefNewWinForNewDW && bool(dataWindowFormFactory());
}

// The active form counts only if it is visible, belongs to the open record windows and already has
// a record window object. Otherwise the result is nullptr, and the main window's selected tab
// decides.
dataWindowFormInterface *ucToolBar::activeSeparateWindow() const
{
    frmMain *main = mainForm();
    QWidget *form = GetActiveForm(main);
    if (!form || !form->isVisible())
        return nullptr;
    dataWindowFormInterface *separate = separateRecordWindow(form);
    return separate && separate->dwObject() ? separate : nullptr;
}

// The m_active fields and currentObjectType describe the object that commands act on, the m_fm
// fields the selected tab of the main window. They differ only while a separate record window is
// active.
void ucToolBar::clearObjectInfo()
{
    m_activeDT = nullptr;
    m_activeDW = nullptr;
    currentObjectType = 0;
    m_activeListHasRows = false;
    m_fmCurDT = nullptr;
    m_fmCurDW = nullptr;
    m_fmCurObjectType = 0;
}

void ucToolBar::RefreshCurrentObjectInfo()
{
    TraceProcedure(procRefreshCurrentObjectInfo);
    ++objectInfoRefreshes;
    // Cleared first, so that a failure part-way never leaves the previous command's object.
    clearObjectInfo();
    try {
        frmMain *main = mainForm();
        if (!main)
            return;
        ucTabControl *browser = main->tbDataBrowser();
        if (browser && browser->tabCount() > 0) {
            // Called without an identifier, which means the selected tab.
            if (const dataStore *tab = browser->GetTabInfoByID()) {
                m_fmCurObjectType = tab->tabObjectType;
                if (m_fmCurObjectType == 4) {
                    m_fmCurDT = main->uctDataTable(tab->tabObjectID);
                } else if (m_fmCurObjectType == 5) {
                    // A record window can have an active list inside it, so for type 5 both the
                    // window and a list may be set.
                    m_fmCurDW = main->uctDataWindow(tab->tabObjectID);
                    if (m_fmCurDW)
                        m_fmCurDT = m_fmCurDW->activeDT();
                }
            }
        }

        // An active form that is not shown does not count: the main window and its tab decide.
        dataWindowFormInterface *separate = activeSeparateWindow();
        dataWindowInterface *separateDW = separate ? separate->dwObject() : nullptr;
        // A separate window outranks the tab. With a list tab behind an active record window,
        // m_fmCurObjectType stays 4 while currentObjectType becomes 5; RefreshToolbarPermissions
        // uses the first for the export right.
        if (separateDW) {
            currentObjectType = 5;
            m_activeDW = separateDW;
            m_activeDT = separateDW->activeDT();
        } else {
            currentObjectType = m_fmCurObjectType;
            m_activeDW = m_fmCurDW;
            m_activeDT = m_fmCurDT;
        }
        if (m_activeDT)
            m_activeListHasRows = m_activeDT->rowCount(scopeRowsShown) > 0;
    } catch (const std::exception &e) {
        // The failure ends here. If it came before the choice between separate window and tab, the
        // active list and window are still null from clearObjectInfo, even when the tab's own were
        // found.
        TraceProcedure(-procRefreshCurrentObjectInfo, 91, __LINE__, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procRefreshCurrentObjectInfo, 91, __LINE__, QStringLiteral("Unexpected failure."));
    }
}

// Looks the list up on every call, since tab, focus or window may have changed. The pointer can be
// null and describes this moment only.
ucDataTable *ucToolBar::GetActiveDataTable()
{
    RefreshCurrentObjectInfo();
    return m_activeDT;
}

dataWindowInterface *ucToolBar::GetActiveDataWindow()
{
    RefreshCurrentObjectInfo();
    return m_activeDW;
}

// A second hand-over for the same form replaces the first as a whole; the two are not merged.
void ucToolBar::HandOverToForm(const QString &formName, const QHash<QString, std::any> &values)
{
    m_handedOver.insert(formName, values);
}

DialogRegistry::Outcome ucToolBar::OpenFormWithHandOver(const QString &formName, QWidget *owner,
                                                        const DialogRegistry::Values &handed, bool modal)
{
    // The kept values (and the statement their request holds) live until the dialog was opened.
    DialogRegistry::Values values = m_handedOver.take(formName);
    // Values given with this call win over kept ones with the same key. The kept ones have left
    // the store, so opening the form again starts without them.
    for (auto it = handed.cbegin(); it != handed.cend(); ++it)
        values.insert(it.key(), it.value());
    return DialogRegistry::open(formName, owner, values, modal);
}

// Passes the notice on to the main window; without one it is dropped.
void ucToolBar::NotifyDataObjectsOnChange(dbTable *reqTable, int targetRecordID)
{
    if (frmMain *main = mainForm())
        main->NotifyDataObjectsOnChange(reqTable, targetRecordID);
}

// Reads the fields set by RefreshCurrentObjectInfo, which therefore has to run first, as it does
// in RefreshToolbarPermissions. If the object for the current type is null, its part of the
// snapshot keeps the default values.
ToolbarPermissions::Snapshot ucToolBar::takeSnapshot() const
{
    ToolbarPermissions::Snapshot in;
    in.currentObjectType = currentObjectType;
    if (currentObjectType == 4 && m_activeDT) {
        in.list = catalogOf(m_activeDT->listedTable());
        in.listSelectedRows = m_activeDT->rowCount(scopeRowsSelected);
    }
    if (currentObjectType == 5 && m_activeDW) {
        const dbTable *table = m_activeDW->targetTable();
        in.window = catalogOf(table);
        in.task = m_activeDW->currentTask();
        in.state = m_activeDW->actStatus();
        in.hotLocked = m_activeDW->hotLocked();
        in.isModified = m_activeDW->isModified();
        in.relatedListShown = m_activeDW->activeMenuIndex() != 0;
        // A focused object that is not a list counts as an editor. With nothing focused and no
        // active list, both focus flags are false.
        QWidget *focused = m_activeDW->activeObject();
        in.focusInList = m_activeDT != nullptr;
        in.focusInEditor = focused && !qobject_cast<ucDataTable *>(focused);
        if (m_activeDT) {
            in.focusList = catalogOf(m_activeDT->listedTable());
            in.focusListIsSubList = m_activeDT->targetColumn() != nullptr;
        }
        // Rights for actions 1 to 5 are asked for the record's owner, not just for the table, so
        // two records of one table can differ. Without a table each is false and the database is
        // not asked.
        for (int action = 1; action <= 5; ++action)
            in.rowRight[action] = table && currentDatabase().checkRowAccessRight(table, action, m_activeDW->recordOwnerID());
    }
    const dbUser &user = currentUser();
    in.allowRemoveProtection = user.allowRemoveProtection;
    in.allowDBconfig = user.allowDBconfig;
    in.allowAuthControl = user.allowAuthControl;
    // The effective setting and not the bare preference: it is false while no separate record
    // windows can be made.
    in.prefNewWinForNewDW = recordsInSeparateWindows();
    return in;
}

// An item the main window does not have is passed over. An empty caption means that the text
// stays, which is how most callers here use it.
void ucToolBar::setMenuItem(const char *name, bool enabled, const QString &caption)
{
    frmMain *main = mainForm();
    QAction *item = main ? main->menuItem(QString::fromLatin1(name)) : nullptr;
    if (!item)
        return;
    item->setEnabled(enabled);
    if (!caption.isEmpty())
        item->setText(caption);
}

void ucToolBar::showMenuItem(const char *name, bool shown)
{
    frmMain *main = mainForm();
    if (QAction *item = main ? main->menuItem(QString::fromLatin1(name)) : nullptr)
        item->setVisible(shown);
}

void ucToolBar::applyPermissions(const ToolbarPermissions::Result &result, bool mainPath)
{
    for (int i = 0; i < tbButtonCount; ++i) {
        const ToolbarPermissions::Button &set = result.buttons[i];
        QToolButton *target = m_buttons[i];
        target->setEnabled(set.enabled);
        // Off the main path only the enabled states change; captions, icons, menus and places stay
        // as the last main-path refresh left them.
        if (!mainPath)
            continue;
        m_tags[i] = set.caption;
        if (target->toolTip() != set.toolTip)
            target->setToolTip(ShownText::toolTip(set.toolTip));
        // m_permissions still holds the previous result here, so an icon is set only when its key
        // changed or the button has none. Storing the new result before this loop would make the
        // keys look unchanged.
        if (set.iconKey != m_permissions.buttons[i].iconKey || target->icon().isNull())
            setIconByKey(target, set.iconKey);
    }
    // Stored on both paths, as the next refresh is worked out from it.
    m_permissions = result;
    if (!mainPath)
        return;

    // The grid buttons of the sub-list that has the focus.
    if (result.setsSubListButtons && m_activeDT && m_activeDT->ucGridObject()) {
        // Either grid button may be missing. The insert button is touched only when the result
        // says it decides about it, and otherwise keeps its state.
        ucDataGrid *grid = m_activeDT->ucGridObject();
        if (grid->refNewSubRecButton)
            grid->refNewSubRecButton->setEnabled(result.subListNewEnabled);
        if (result.setsSubListInsert && grid->refInsSubRecButton)
            grid->refInsSubRecButton->setEnabled(result.subListInsertEnabled);
    }

    const ToolbarPermissions::Menus &m = result.menus;
    setMenuItem("mnuRecRemoveProtection", m.recRemoveProtection);
    setMenuItem("mnuRecDelete", m.recDelete);
    setMenuItem("mnuRecNew", m.recNew);
    setMenuItem("mnuRecSave", m.recSave);
    setMenuItem("mnuRecClose", m.recClose);
    setMenuItem("mnuRecReload", m.recReload);
    setMenuItem("mnuRecCopy", m.recCopy);
    setMenuItem("mnuRecPrint", m.recPrint);
    // The mirrored captions are shown as stored: "&&" is one ampersand.
    setMenuItem("mnuRecActControl", m.recActControl, m.recActControlCaption);
    setMenuItem("mnuRecLockControl", m.recLockControl, m.recLockControlCaption);
    setMenuItem("mnuRecImport", m.recImport);
    setMenuItem("mnuRecExport", m.recExport);
    for (const char *shown : {"mnuRecImport", "mnuRecExport", "mnuRecSep5", "mnuDBReportManager", "mnuSecChangePassword"})
        showMenuItem(shown, true);
    // The separators are in the group as well, so that none is left standing between hidden items.
    for (const char *configItem : {"mnuDBCatalogConfig", "mnuDBInformation", "mnuDBBackupRestore", "mnuDBDatabaseConfig",
                                   "mnuDBImportApplication", "mnuDBExportApplication", "mnuDBCreateNewDatabase",
                                   "mnuDBSep1", "mnuDBSep2"})
        showMenuItem(configItem, m.dbConfigShown);
    for (const char *adminItem : {"mnuSecUsers", "mnuSecUserGroups", "mnuSecAccessRights", "mnuSecSep1"})
        showMenuItem(adminItem, m.securityAdminShown);
    // A menu in a menu bar is shown or hidden through its menuAction, not through the menu widget
    // itself.
    if (frmMain *main = mainForm(); main && main->mnuSecurity())
        main->mnuSecurity()->menuAction()->setVisible(m.securityShown);

    // Records that open in separate windows bring their own save, activity and protection
    // buttons: the bar's stand off it.
    for (ToolbarButton recordButton : {tbSaveOnly, tbSaveAndClose, tbSaveAndNew, tbActControl, tbLockControl})
        m_topTwips[recordButton] = result.recordButtonsOnBar ? m_topTwips[tbReload] : ToolbarLayout::parkedTop;
    // Reload's top stands for the row of the bar. The tops are only noted here;
    // RefreshToolbarAppearance moves the widgets.
    m_topTwips[tbMessenger] = m_topTwips[tbReload];
    m_topTwips[tbGallery] = m_topTwips[tbReload];
}

void ucToolBar::RefreshToolbarPermissions()
{
    TraceProcedure(procRefreshToolbarPermissions);
    ++permissionRefreshes;
    // A change of rights that arrives through the hook stops here too while the bar is disabled.
    // Enabled(true) makes up for it with a refresh of its own.
    if (barDisabled)
        return;
    try {
        RefreshCurrentObjectInfo();
        if (dataWindowFormInterface *separate = activeSeparateWindow()) {
            // The separate window has its own bar; the main bar changes only Copy, Export and
            // Print, by the export right of the list tab selected behind it.
            separate->RefreshToolbarPermissions();
            // Reads the tab's list and not m_activeDT, which belongs to the separate window at
            // this point.
            const dbTable *tabCatalog = m_fmCurDT ? m_fmCurDT->listedTable() : nullptr;
            const bool exportRight = tabCatalog && (tabCatalog->authExportAnyUser || tabCatalog->authExportOwner);
            applyPermissions(ToolbarPermissions::separateWindow(m_permissions, m_fmCurObjectType == 4, exportRight),
                             false);
            // Leaves out the menus and the layout; they catch up with the next refresh that finds
            // no separate window active.
            return;
        }
        applyPermissions(ToolbarPermissions::compute(takeSnapshot(), m_permissions), true);
        // Must follow applyPermissions, which sets the captions, tops and recordButtonsOnBar that
        // the layout starts from.
        RefreshToolbarAppearance();
        ApplyControlToolTips(this);
    } catch (const std::exception &e) {
        // The refresh is started by the rights hook and by changes of tab, so a failure is traced
        // and goes no further. Buttons set before it keep their new state.
        TraceProcedure(-procRefreshToolbarPermissions, 91, __LINE__, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procRefreshToolbarPermissions, 91, __LINE__, QStringLiteral("Unexpected failure."));
    }
}

// Collects the captions that the New button's width is measured against. A table counts if it is
// of type 1 or 2, is flagged for the desktop and can be read by the user, be it all records or
// only the user's own.
QStringList ucToolBar::desktopCatalogItemCaptions() const
{
    QStringList captions;
    for (const dbTable *table : allTablesByID()) {
        if (!table || (table->tableType != 1 && table->tableType != 2) || !table->optDisplayOnDesktop)
            continue;
        if (!table->authSelectAnyUser && !table->authSelectOwner)
            continue;
        captions << table->getItemName(true);
    }
    return captions;
}

void ucToolBar::RefreshToolbarAppearance()
{
    TraceProcedure(procRefreshToolbarAppearance);
    ++appearanceRefreshes;
    // Before the application runs the call is counted but nothing is laid out.
    if (!bAppRunning())
        return;
    try {
        // A fallback for these two buttons: the icon key from the permission rules may have been
        // empty or missing from the store, which leaves no icon.
        if (m_buttons[tbActControl]->icon().isNull())
            setIconByKey(m_buttons[tbActControl], QStringLiteral("freeze"));
        if (m_buttons[tbLockControl]->icon().isNull())
            setIconByKey(m_buttons[tbLockControl], QStringLiteral("lock"));

        ToolbarLayout::Input in;
        in.preferredStyle = globalConfig().toolbarButtonStyle;
        in.barWidth = width() * screenTwipsPerPixel;
        const QFont font = m_buttons[tbNewRecord]->font();
        // The width is worked out from the button's own caption and the catalog captions, measured
        // in the font the button really uses. The measuring is passed in as a function, so the
        // layout code needs no widget.
        in.newButtonWidth = ToolbarLayout::newButtonWidth(
            m_tags[tbNewRecord], desktopCatalogItemCaptions(),
            [&font](const QString &text) { return int(GetTextWidth(text, font)); });
        m_newButtonWidth = in.newButtonWidth;
        for (int i = 0; i < tbButtonCount; ++i) {
            // A top above -1 counts as standing on the bar; the same test on the computed top
            // decides below whether the button is visible.
            in.shown[i] = m_topTwips[i] > -1;
            in.captions[i] = m_tags[i];
        }
        // As the last main-path refresh placed them.
        in.recordButtonsOnBar = m_permissions.recordButtonsOnBar;
        in.globalExportRight = currentUser().CheckGlobalAccessRight(7);

        const ToolbarLayout::Result out = ToolbarLayout::compute(in);
        m_appliedStyle = out.style;
        setIconByKey(m_buttons[tbSaveAndClose], out.saveAndCloseIcon);
        setIconByKey(m_buttons[tbSaveAndNew], out.saveAndNewIcon);
        setIconByKey(m_buttons[tbMessenger], out.messengerIcon);
        // Style 3 is the one with large icons. The style is read from the layout's result and not
        // from the preference, which is only its input.
        const QSize iconSize = out.style == 3 ? QSize(32, 32) : QSize(16, 16);
        for (int i = 0; i < tbButtonCount; ++i) {
            const ToolbarLayout::Button &placed = out.buttons[i];
            QToolButton *target = m_buttons[i];
            // Written back so that the next refresh starts from the places given by this one.
            m_topTwips[i] = placed.top;
            // A button the layout does not place keeps its x position, while its top and size are
            // set all the same.
            const int left = placed.placed ? TwipsToPixels(placed.left) : target->x();
            target->setGeometry(left, TwipsToPixels(placed.top), TwipsToPixels(placed.width),
                                TwipsToPixels(placed.height));
            target->setText(placed.caption);
            // With an empty caption the button shows its icon alone; the full caption stays in
            // m_tags.
            target->setToolButtonStyle(placed.caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                                : Qt::ToolButtonTextBesideIcon);
            target->setIconSize(iconSize);
            target->setVisible(placed.top > -1);
        }
        // The parked buttons follow the size of the row but are neither moved nor shown.
        for (QToolButton *parked : {m_cmdDelete, m_cmdOpenDesktop})
            parked->resize(TwipsToPixels(out.otherWidth), TwipsToPixels(out.height));
    } catch (const std::exception &e) {
        TraceProcedure(-procRefreshToolbarAppearance, 91, __LINE__, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TraceProcedure(-procRefreshToolbarAppearance, 91, __LINE__, QStringLiteral("Unexpected failure."));
    }
}

