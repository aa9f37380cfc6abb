/*
 * Builds the reminder dialog and keeps its rows in step with the reminders held in m_listAlarms.
 * Choosing a filter runs ReloadAlarmList, which reads the reminders again and stores each one's ID
 * in its row; GetListAlarm leads from that ID back to the object. The buttons and the context menu
 * act on the reminders found this way and then reload the list. Each reload replaces m_listAlarms,
 * so the raw dbAlarm pointers passed around inside the class must not be kept across one. Closing
 * the dialog refreshes the database's user alarms once.
 */
#include "mainwindow/frmDBAlarmList.h"

#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/model/dbDatabase.h"
#include "mainwindow/frmDBAlarmSettings.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "notify/ReminderListRules.h"
#include "notify/dbAlarm.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "ui/DialogRegistry.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "values/DateSettings.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {

enum : int { procLoad = 26152, procReload = 26153, procCommands = 26154 };

using Rules = ReminderListRules;

// The window's outer size in twips; the controls' places count inside it.
constexpr int outsideWidth = 10125, outsideHeight = 5055;
// Taken off the outer size to get the client area: 10125 - 120 = 10005 wide and 5055 - 510 = 4545
// high.
constexpr int borderWidth = 120, captionHeight = 510;

QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QRect twips(int left, int top, int width, int height)
{
    return TwipsToPixels(QRect(left, top, width, height));
}

// The button belongs to the form and gets only its size here; arrange() places it.
QPushButton *addButton(QWidget *form, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, form);
    button->setObjectName(QLatin1String(name));
    button->resize(TwipsToPixels(1575), TwipsToPixels(375));
    return button;
}

} // namespace

frmDBAlarmList::frmDBAlarmList(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    TraceProcedure(procLoad);
    setObjectName(QStringLiteral("frmDBAlarmList"));
    setWindowTitle(QStringLiteral("Reminder Settings"));
    setFont(arial(9, false));
    setFixedSize(TwipsToPixels(outsideWidth - borderWidth), TwipsToPixels(outsideHeight - captionHeight));

    m_lblFormHeader = ShownText::newLabel(QStringLiteral("Reminders"), this);
    m_lblFormHeader->setObjectName(QStringLiteral("lblFormHeader"));
    m_lblFormHeader->setFont(arial(12, true));
    SurfaceColours::paintText(m_lblFormHeader, QColor(202, 64, 16));
    m_lblFormHeader->adjustSize();
    m_lblFormHeader->move(TwipsToPixels(210), TwipsToPixels(390));
    auto *status = ShownText::newLabel(QStringLiteral("Status:"), this);
    status->setObjectName(QStringLiteral("lblRemStatus"));
    status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->setGeometry(twips(6450, 540, 1140, 345));

    m_cmbRemStatus = new QComboBox(this);
    m_cmbRemStatus->setObjectName(QStringLiteral("cmbRemStatus"));
    m_cmbRemStatus->setGeometry(twips(7680, 540, 2295, 345));

    m_lvAlarms = new QTreeWidget(this);
    m_lvAlarms->setObjectName(QStringLiteral("lvAlarms"));
    m_lvAlarms->setRootIsDecorated(false);
    m_lvAlarms->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvAlarms->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows stay in the order of m_listAlarms, which listAlarmsByID() relies on.
    m_lvAlarms->setSortingEnabled(false);
    m_lvAlarms->setAllColumnsShowFocus(true);
    // Without tracking, Qt sends mouse moves only while a button is held, and the hover focus in
    // eventFilter would not work.
    m_lvAlarms->setMouseTracking(true);
    m_lvAlarms->setContextMenuPolicy(Qt::DefaultContextMenu);
    // A scroll area's mouse and context menu events arrive at its viewport, so the filter has to
    // sit there and not on the tree itself.
    m_lvAlarms->viewport()->installEventFilter(this);
    m_lvAlarms->setHeaderLabels({QStringLiteral("Event On"), QStringLiteral("Remind On"), QStringLiteral("Status"),
                                 QStringLiteral("Recurrence"), QStringLiteral("Event Type"),
                                 QStringLiteral("Description")});
    // Both time columns share one width, which depends on the 12-hour setting.
    const int timeWidth = Rules::timeColumnWidth(dateSettings().timeDisplayFormat12Hour);
    const int widths[6] = {timeWidth, timeWidth, 1100, 1200, 1400, 2400};
    for (int column = 0; column < 6; ++column)
        m_lvAlarms->setColumnWidth(column, TwipsToPixels(widths[column]));
    m_lvAlarms->header()->setSectionsClickable(false);
    m_lvAlarms->header()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #E8EEF8; }"));

    m_cmdNewReminder = addButton(this, "cmdNewReminder", QStringLiteral("&New Reminder"));
    m_cmdEditReminder = addButton(this, "cmdEditReminder", QStringLiteral("&Edit Reminder"));
    m_cmdOpenRecord = addButton(this, "cmdOpenRecord", QStringLiteral("&Open Record"));
    m_cmdExit = addButton(this, "cmdExit", QStringLiteral("E&xit"));

    m_mnuPop = new QMenu(QStringLiteral("Popup Menu"), this);
    m_mnuPop->setObjectName(QStringLiteral("mnuPop"));
    // Each action carries its command as a number, which runCommand casts back to Rules::Command.
    const auto item = [this](const char *name, const QString &caption, int command) {
        QAction *action = m_mnuPop->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
        return action;
    };
    m_mnuRemActivate = item("mnuRemActivate", QStringLiteral("Activate"), Rules::Activate);
    m_mnuRemDismiss = item("mnuRemDismiss", QStringLiteral("Dismiss"), Rules::Dismiss);
    m_mnuRemDisable = item("mnuRemDisable", QStringLiteral("Disable"), Rules::Disable);
    m_mnuPop->addSeparator();
    m_mnuRemDelete = item("mnuRemDelete", QStringLiteral("Delete!"), Rules::Delete);

    // Wraps a member function so that it runs inside TracedRun. member is captured by value
    // because the returned lambda outlives this call. The lambda takes no arguments, which lets it
    // serve signals with different parameters; Qt drops the ones it does not take.
    const auto guarded = [this](void (frmDBAlarmList::*member)()) {
        return [this, member] { TracedRun(procCommands, [&] { (this->*member)(); }); };
    };
    // Has to be connected before the filter texts are added at the end of the constructor: the
    // first text moves the index from -1 to 0, and that signal does the first load. The buttons
    // must exist by then too, since the load sets their state.
    connect(m_cmbRemStatus, &QComboBox::currentIndexChanged, this, guarded(&frmDBAlarmList::ReloadAlarmList));
    connect(m_lvAlarms, &QTreeWidget::itemSelectionChanged, this, guarded(&frmDBAlarmList::RefreshListButtons));
    connect(m_lvAlarms, &QTreeWidget::itemDoubleClicked, this, guarded(&frmDBAlarmList::cmdEditReminder_Click));
    connect(m_cmdNewReminder, &QPushButton::clicked, this, guarded(&frmDBAlarmList::cmdNewReminder_Click));
    connect(m_cmdEditReminder, &QPushButton::clicked, this, guarded(&frmDBAlarmList::cmdEditReminder_Click));
    connect(m_cmdOpenRecord, &QPushButton::clicked, this, guarded(&frmDBAlarmList::cmdOpenRecord_Click));
    connect(m_cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    arrange();
    // The first filter's selection fills the list.
    m_cmbRemStatus->addItems(Rules::filterTexts());
}

frmDBAlarmList::~frmDBAlarmList() = default;

DialogRegistry::Values frmDBAlarmList::Open(QWidget *owner, bool modal, const DialogRegistry::Values &handed)
{
    // Shown modally through exec() whatever the caller asks for. The dialog lives on the stack, so
    // it is gone when this returns, and it hands no values back.
    Q_UNUSED(modal)
    Q_UNUSED(handed)
    frmDBAlarmList list(owner);
    list.exec();
    return {};
}

void frmDBAlarmList::arrange()
{
    // The list is 5055 - 2250 = 2805 twips high and so ends at 3735, above the 4055 given for the
    // button row.
    m_lvAlarms->setGeometry(twips(180, 930, 9795, outsideHeight - 2250));
    CenterButtonRow(outsideWidth - borderWidth, outsideHeight - 1000,
                    {m_cmdNewReminder, m_cmdEditReminder, m_cmdOpenRecord, m_cmdExit});
}

// ---- the list -------------------------------------------------------------------------------

void frmDBAlarmList::ReloadAlarmList()
{
    TraceProcedure(procReload);
    // Assigning the new vector gives up this list's hold on the old reminders, so pointers taken
    // from it earlier may dangle from here on.
    m_listAlarms = Rules::ReadReminders(m_cmbRemStatus->currentIndex());
    m_lvAlarms->clear();
    for (const std::shared_ptr<dbAlarm> &alarm : m_listAlarms) {
        auto *row = new QTreeWidgetItem(Rules::rowTexts(*alarm));
        // The ID is the row's only link to its reminder; the visible texts are not used to find
        // it. The tree owns the row once it is added.
        row->setData(0, Qt::UserRole, QString::number(alarm->ID));
        m_lvAlarms->addTopLevelItem(row);
    }
    // Called directly, because refilling a list that had no selection emits no selection change
    // that would set the buttons.
    RefreshListButtons();
}

// Compares IDs as decimal text after trimming the key, so " 42 " finds ID 42. The result still
// belongs to m_listAlarms, and is null when no reminder matches.
dbAlarm *frmDBAlarmList::GetListAlarm(const QString &key) const
{
    for (const std::shared_ptr<dbAlarm> &alarm : m_listAlarms) {
        if (QString::number(alarm->ID) == key.trimmed())
            return alarm.get();
    }
    return nullptr;
}

QList<dbAlarm *> frmDBAlarmList::GetSelectedAlarms() const
{
    QList<dbAlarm *> selected;
    // Walks the rows from top to bottom, so the reminders come out in list order and not in the
    // order of selection. A row whose ID finds no reminder is left out.
    for (int row = 0; row < m_lvAlarms->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = m_lvAlarms->topLevelItem(row);
        if (item->isSelected()) {
            if (dbAlarm *alarm = GetListAlarm(item->data(0, Qt::UserRole).toString()))
                selected.append(alarm);
        }
    }
    return selected;
}

void frmDBAlarmList::RefreshListButtons()
{
    const QTreeWidgetItem *current = m_lvAlarms->currentItem();
    // Without a current row the rules get a null reminder along with the selection count.
    const dbAlarm *alarm = current ? GetListAlarm(current->data(0, Qt::UserRole).toString()) : nullptr;
    const Rules::Buttons buttons = Rules::listButtons(int(m_lvAlarms->selectedItems().size()), alarm);
    m_cmdEditReminder->setEnabled(buttons.edit);
    m_cmdOpenRecord->setEnabled(buttons.openRecord);
    m_cmdNewReminder->setEnabled(true);
    m_cmdExit->setEnabled(true);
}

// ---- commands -------------------------------------------------------------------------------

void frmDBAlarmList::cmdNewReminder_Click()
{
    // Without a main window nothing is created, but the list is still read again.
    if (frmMain *main = loadedMainWindow())
        main->uctToolBar()->CreateNewReminder(this);
    ReloadAlarmList();
}

void frmDBAlarmList::cmdEditReminder_Click()
{
    // Double-clicking a row comes through here as well, so the single-selection test cannot be
    // left to the button's enabled state.
    if (m_lvAlarms->selectedItems().size() != 1 || !m_lvAlarms->currentItem())
        return;
    dbAlarm *alarm = GetListAlarm(m_lvAlarms->currentItem()->data(0, Qt::UserRole).toString());
    if (!alarm)
        return;
    // The list keeps its reminder; the dialog edits it and writes it.
    const std::shared_ptr<dbAlarm> handed(alarm, [](dbAlarm *) {});
    // The nested dialog runs its own event loop, in which this window may be destroyed. The
    // QPointer turns null then, and the reload is skipped instead of running on a dead object.
    const QPointer<frmDBAlarmList> self(this);
    DialogRegistry::open(QStringLiteral("frmDBAlarmSettings"), this, {{QStringLiteral("targetAlarm"), handed}});
    if (self)
        ReloadAlarmList();
}

void frmDBAlarmList::cmdOpenRecord_Click()
{
    if (m_lvAlarms->selectedItems().size() != 1 || !m_lvAlarms->currentItem())
        return;
    const dbAlarm *alarm = GetListAlarm(m_lvAlarms->currentItem()->data(0, Qt::UserRole).toString());
    // Custom reminders stop here; the steps below need the reminder's column and record IDs.
    if (!alarm || alarm->alrIsCustom)
        return;
    dbColumn *field = GetColumnByID(alarm->alrColumnID, false);
    frmMain *main = loadedMainWindow();
    if (!field || !main)
        return;
    // Copied out first, so nothing after Restore() has to read the reminder again.
    const int recordID = alarm->alrRecordID;
    main->Restore();
    // The main window is looked up anew after Restore() and not reached through the earlier
    // pointer; if there is none, no record is opened.
    if (frmMain *restored = loadedMainWindow()) {
        bool modal = true;
        restored->OpenNewDataWindow(field->parentTable, recordID, 6, nullptr, 0, nullptr, modal);
    }
}

QMenu *frmDBAlarmList::PrepareContextMenu()
{
    // The same menu object is reused for each popup, so its items have to be set again for the
    // current selection. It stays owned by the dialog.
    const Rules::Menu states = Rules::contextMenu(GetSelectedAlarms());
    m_mnuRemActivate->setEnabled(states.activate);
    m_mnuRemDismiss->setEnabled(states.dismiss);
    m_mnuRemDisable->setEnabled(states.disable);
    m_mnuRemDelete->setEnabled(states.remove);
    return m_mnuPop;
}

void frmDBAlarmList::runCommand(int command)
{
    // The selection is read at the moment the command runs. The reload follows outside the traced
    // run and builds new rows, which drops the selection.
    TracedRun(procCommands, [&] { Rules::Apply(Rules::Command(command), GetSelectedAlarms()); });
    ReloadAlarmList();
}

bool frmDBAlarmList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lvAlarms->viewport()) {
        // Moving the mouse over a filled list gives it the focus, but only while this window is in
        // the foreground. The event is not consumed and goes on to the base class.
        if (event->type() == QEvent::MouseMove) {
            if (m_lvAlarms->topLevelItemCount() > 0 && IsFormInForeground(this))
                m_lvAlarms->setFocus();
        } else if (event->type() == QEvent::ContextMenu) {
            const auto *menu = static_cast<QContextMenuEvent *>(event);
            PrepareContextMenu()->exec(menu->globalPos());
            // Returning true ends the handling here, so the tree does not process the same request
            // after the menu has closed.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Exit reaches this through QDialog::reject. The base class runs on each call, while m_closed
// limits the alarm reload to the first; it is set before the reload so that a nested call would
// also stop at the test.
void frmDBAlarmList::done(int result)
{
    QDialog::done(result);
    if (m_closed)
        return;
    m_closed = true;
    // Every change made here reaches the reminders that pop up.
    currentDatabase().ReloadUserAlarms(false);
}
