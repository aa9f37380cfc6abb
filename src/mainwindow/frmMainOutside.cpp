// What reaches the main window from outside the data browser: the commands of the command
// channel (the restore request of a second start, Vespo's transfer notices), the tray icon and
// its menu, the snooze menu of the reminder pop-ups, and the keys of a barcode scanner.

#include "mainwindow/frmMain.h"

#include "common/GlobalConfig.h"
#include "common/NumberHelpers.h"
#include "common/PopupCommand.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/model/dataStore.h"
#include "data/model/dbDatabase.h"
#include "ui/DialogRegistry.h"
#include "mainwindow/ucTabControl.h"
#include "mainwindow/ucToolBar.h"
#include "notify/AlarmLookup.h"
#include "notify/ReminderSnoozer.h"
#include "notify/dbAlarm.h"
#include "records/windows/DataWindowForms.h"
#include "records/windows/dataWindowFormInterface.h"
#include "records/windows/dataWindowInterface.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "system/SystemTime.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

namespace {

enum : int {
    procLinkExecute = 61103,
    procRestore = 61104,
    procTrayActivated = 61141,
    procTrayContextRequest = 61142,
    procTrayMenu = 61143,
    procSnoozeTime = 61144,
    procSnoozeCustom = 61145,
    procKeyPreview = 61146,
    procBarcodeOperation = 61148
};

constexpr int popupBarcode = 50;
constexpr int taskExistingRecord = 6;
constexpr int tabRecordWindow = 5;

const QString loginFormName = QStringLiteral("frmLogin");
const QString reminderSettingsForm = QStringLiteral("frmDBAlarmSettings");

// One fixed-time item of the snooze menu: what it hands to the reminder's snooze (the unit a
// TimeUnitCode: 3 minutes, 4 hours, 5 days, 6 weeks, 7 months).
struct SnoozeChoice {
    const char *caption;
    int value;
    int unit;
    bool remindOnDayStart;
};

constexpr SnoozeChoice snoozeChoices[10] = {
    {"5 minutes", 5, 3, false},  {"15 minutes", 15, 3, false},       {"30 minutes", 30, 3, false},
    {"1 hour", 1, 4, false},     {"2 hours", 2, 4, false},           {"4 hours", 4, 4, false},
    {"Tomorrow morning", 1, 5, true}, {"2 days", 2, 5, false},       {"1 week", 1, 6, false},
    {"1 month", 1, 7, false}};

std::function<void()> &loginWindowHook()
{
    static std::function<void()> hook;
    return hook;
}

// The visible top-level window of that object name, or nullptr.
QWidget *visibleForm(const QString &formName)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->objectName().compare(formName, Qt::CaseInsensitive) == 0)
            return window;
    }
    return nullptr;
}

} // namespace

// The main window's key preview: an application event filter that hands every key press aimed
// at the main window or a control inside it to the window before the control sees it. Separate
// record windows, dialogs and menus are other windows and are not previewed.
class MainWindowKeyPreview : public QObject
{
public:
    explicit MainWindowKeyPreview(frmMain *main) : QObject(main), m_main(main) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        if (static_cast<QWidget *>(watched)->window() != m_main)
            return false;
        return m_main->previewKeyPress(static_cast<QKeyEvent *>(event));
    }

private:
    frmMain *m_main;
};

void frmMain::createOutsideInputs()
{
    const auto addItem = [this](QMenu *menu, const char *name, const char *caption, std::function<void()> handler) {
        QAction *item = caption ? menu->addAction(tr(caption)) : menu->addSeparator();
        item->setObjectName(QString::fromLatin1(name));
        if (handler)
            connect(item, &QAction::triggered, this, [handler] { TracedRun(procTrayMenu, handler); });
        m_menuItems.insert(item->objectName(), item);
        return item;
    };

    QMenu *tray = mnuPopUpSysTray();
    tray->setTitle(QStringLiteral("Pop SystemTray"));
    addItem(tray, "mnuSysTrayNewReminder", "New Reminder...", [this] { mnuSysTrayNewReminderClick(); });
    addItem(tray, "mnuSysTraySep1", nullptr, {});
    addItem(tray, "mnuSysTrayShow", "Show", [this] { Restore(); });
    addItem(tray, "mnuSysTrayHide", "Hide", [this] { MinimizeToTray(); });
    addItem(tray, "mnuSysTraySep2", nullptr, {});
    addItem(tray, "mnuSysTrayExit", "Exit", [this] { mnuSysTrayExitClick(); });

    QMenu *snooze = mnuPopUpSnooze();
    snooze->setTitle(QStringLiteral("Pop Snooze"));
    for (int index = 1; index <= 10; ++index) {
        QAction *item = snooze->addAction(tr(snoozeChoices[index - 1].caption));
        item->setObjectName(QStringLiteral("mnuSnoozeTime"));
        item->setProperty("index", index);
        connect(item, &QAction::triggered, this, [this, index] { mnuSnoozeTimeClick(index); });
        m_snoozeTimes[index - 1] = item;
    }
    addItem(snooze, "mnuSnoozeSep", nullptr, {});
    addItem(snooze, "mnuSnoozeCustom", "Open reminder settings...", [this] { mnuSnoozeCustomClick(); });

    m_keyPreview = new MainWindowKeyPreview(this);
    qApp->installEventFilter(m_keyPreview);
}

QAction *frmMain::mnuSnoozeTime(int index) const
{
    return index >= 1 && index <= 10 ? m_snoozeTimes[index - 1] : nullptr;
}

// ---- restore ------------------------------------------------------------------------------

void frmMain::setLoginWindowHook(std::function<void()> hook)
{
    loginWindowHook() = std::move(hook);
}

int frmMain::Restore(bool bSkipLogin)
{
    TraceProcedure(procRestore);
    int result = 0;
    QPointer<frmMain> self(this);
    TracedRun(procRestore, [&] {
        if (m_unloaded)
            return;
        if (!bSkipLogin && !bLoginSucceeded()) {
            // One login window at a time: a restore asked for while it is shown brings it forward.
            if (QWidget *login = visibleForm(loginFormName)) {
                BringWindowToFront(login);
                return;
            }
            if (const std::function<void()> hook = loginWindowHook())
                hook();
            if (!self || m_unloaded || !bLoginSucceeded())
                return;
        }
        m_startMinimised = false;
        const Qt::WindowStates last = m_lastWindowState == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
        if (isVisible() && isMinimized()) {
            setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | last);
            raise();
            activateWindow();
        } else if (isVisible()) {
            BringWindowToFront(this);
        } else {
            // Back from the notification area, maximised again when it was.
            if (m_inTray)
                setRestingInTray(false);
            setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | last);
            show();
            raise();
            activateWindow();
        }
        result = 1;
    });
    return result;
}

// ---- the command channel ------------------------------------------------------------------

void frmMain::LinkExecute(const QString &command)
{
    TraceProcedure(procLinkExecute);
    if (m_unloaded)
        return;
    // Every command counts as accepted (the receiver acknowledged it already); one that fails
    // here is reported and its handling ends.
    TracedRun(procLinkExecute, [&] {
        if (command.compare(QLatin1String("RESTORE"), Qt::CaseInsensitive) == 0) {
            // The login a restore may show runs an event loop, in which the program can end.
            const QPointer<frmMain> self(this);
            Restore();
            if (!self)
                return;
            ++m_restoreCount;
            emit restored();
            return;
        }
        // Vespo's notices: "UploadNotify" or "DownloadNotify", "@" and the file's identifier, for
        // the record windows in tabs and in separate windows.
        const int at = command.indexOf(QLatin1Char('@'));
        const QString item = at < 0 ? command : command.left(at);
        int direction = 0;
        if (item == QLatin1String("UploadNotify"))
            direction = 1;
        else if (item == QLatin1String("DownloadNotify"))
            direction = 2;
        if (direction == 0)
            return;
        const int fileID = at < 0 ? 0 : LeadingWholeNumber(command.mid(at + 1));
        for (int n = 1; n <= m_browser->tabCount(); ++n) {
            const dataStore *info = m_browser->GetTabInfoByOrder(n);
            if (info && info->tabObjectType == tabRecordWindow) {
                if (dataWindowInterface *window = m_windows.value(info->tabObjectID))
                    window->NotifyFileBox(direction, fileID);
            }
        }
        const QList<dataWindowFormInterface *> forms = openDataWindowForms();
        for (dataWindowFormInterface *form : forms) {
            if (openDataWindowForms().contains(form)) {
                if (dataWindowInterface *window = form->dwObject())
                    window->NotifyFileBox(direction, fileID);
            }
        }
    });
}

// ---- the tray icon and its menu -----------------------------------------------------------

bool frmMain::mainWindowEnabled() const
{
    // A Qt modal window leaves the windows under it enabled: an open one counts as disabling.
    return isEnabled() && !QApplication::activeModalWidget();
}

void frmMain::sysTrayActivated()
{
    TraceProcedure(procTrayActivated);
    if (!IsFormVisible(loginFormName))
        Restore();
}

void frmMain::sysTrayContextRequest(const QPoint &globalPos)
{
    TraceProcedure(procTrayContextRequest);
    if (m_unloaded || !mainWindowEnabled() || IsFormVisible(loginFormName))
        return;
    menuItem(QStringLiteral("mnuSysTrayHide"))->setEnabled(isVisible());
    const QAction *exit = menuItem(QStringLiteral("mnuRecExitApplication"));
    menuItem(QStringLiteral("mnuSysTrayExit"))->setEnabled(exit && exit->isEnabled());
    mnuPopUpSysTray()->popup(globalPos);
}

void frmMain::mnuSysTrayNewReminderClick()
{
    if (Restore() == 1)
        m_toolBar->CreateNewReminder(this);
}

void frmMain::mnuSysTrayExitClick()
{
    const QAction *exit = menuItem(QStringLiteral("mnuRecExitApplication"));
    if (!exit || !exit->isEnabled() || !mainWindowEnabled())
        return;
    // Shown for the save questions of the closing, without a login and without marking anybody
    // as logged on: an exit cancelled there leaves the program as it was.
    Restore(true);
    m_toolBar->MainMenu_mnuRecExitApplication();
}

// ---- the snooze menu ----------------------------------------------------------------------

void frmMain::mnuSnoozeTimeClick(int index)
{
    TraceProcedure(procSnoozeTime);
    TracedRun(procSnoozeTime, [&] {
        QMenu *menu = mnuPopUpSnooze();
        dbAlarm *alarm = GetAlarmByID(menu->property("target").toString(), false);
        if (!alarm)
            return;
        const SnoozeChoice &choice = snoozeChoices[index - 1];
        // The target stays when nothing was snoozed, so the reminder's pop-up stays open.
        if (SnoozeReminder(alarm, choice.value, choice.unit, choice.remindOnDayStart) != 1)
            return;
        menu->setProperty("target", QString());
    });
}

void frmMain::mnuSnoozeCustomClick()
{
    TraceProcedure(procSnoozeCustom);
    TracedRun(procSnoozeCustom, [&] {
        const QPointer<QMenu> menu = mnuPopUpSnooze();
        dbAlarm *alarm = GetAlarmByID(menu->property("target").toString(), false);
        if (!alarm)
            return;
        // The due queue keeps the reminder: the dialog edits it without taking it over.
        const std::shared_ptr<dbAlarm> handed(alarm, [](dbAlarm *) {});
        DialogRegistry::open(reminderSettingsForm, this, {{QStringLiteral("targetAlarm"), handed}});
        // Whatever the user did in the dialog, the reminder's pop-up closes.
        if (menu)
            menu->setProperty("target", QString());
    });
}

// ---- keys and barcode scans ---------------------------------------------------------------

bool frmMain::previewKeyPress(const QKeyEvent *key)
{
    if (m_unloaded || !m_toolBar->BarcodeActivated())
        return false;
    TraceProcedure(procKeyPreview);
    // Barcode mode: every key belongs to a scan and reaches no control; the lookup runs 500 ms
    // after the last key.
    m_barcodeScan.keyPressed(GetDayRolloverTimer(), key->text());
    SchedulePopupCommand(popupBarcode);
    return true;
}

void frmMain::ExecuteBarcodeOperation()
{
    TraceProcedure(procBarcodeOperation);
    ++m_barcodeOperations;
    if (m_unloaded)
        return;
    TracedRun(procBarcodeOperation, [&] {
        const int columnID = globalConfig().barcodeColumnID;
        if (columnID < 1 || !currentDatabase().CheckColumnExistsByID(columnID))
            return;
        dbColumn *field = GetColumnByID(columnID, false);
        if (!field || !field->parentTable)
            return;
        const int recordID = BarcodeScan::FindRecordID(field, m_barcodeScan.buffer());
        if (recordID < 1)
            return;
        bool modal = false;
        OpenNewDataWindow(field->parentTable, recordID, taskExistingRecord, nullptr, 0, nullptr, modal);
    });
}
