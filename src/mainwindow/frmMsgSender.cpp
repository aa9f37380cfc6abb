/*
 * Builds the message composer in code, fills it on first show and turns its input into a send. The
 * recipients exist in three places that must agree: the box, the check marks in the user list, and
 * m_recipients. CheckListedRecipients copies m_recipients to the marks, and CollectRecipients
 * rebuilds it from the box and the marks, so a change to one place needs the matching call. While
 * the code itself moves the box, bSkipEvents stops the change from being taken for a user's
 * choice. RefreshSendButton follows such changes, and closing collects once more to store the
 * defaults.
 */
#include "mainwindow/frmMsgSender.h"

#include "common/GlobalConfig.h"
#include "common/GlobalTables.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/model/dbDatabase.h"
#include "notify/MessageComposerRules.h"
#include "notify/MessageRows.h"
#include "system/ShellServices.h"
#include "ui/CollatedTreeItem.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

enum : int { procLoad = 26170, procSend = 26171, procUnload = 26172, procEvents = 26173 };

// The window's outer widths in twips, less the border: the inside the controls use. The inside is
// as high as the buttons at its foot need.
constexpr int borderWidth = 120;
// Outer widths: the collapsed inside is 5880 - 120 = 5760 twips, the open one 9615 - 120 = 9495.
// Control positions below are measured against these insides.
constexpr int collapsedWidth = 5880, openWidth = 9615, insideHeight = 5325;
// Counted in QString units (UTF-16), so a character outside the basic plane uses two of the 8000.
constexpr int textLimit = 8000;
// Waits between a click on a row and the flip of its check mark. The long one is set when several
// default recipients open the list and when the list loses focus; the first tick puts the short
// one back.
constexpr int firstClickDelayMs = 400, clickDelayMs = 10;
const QString multipleRecipients = QStringLiteral("<Multiple Recipients>");

QRect twips(int left, int top, int width, int height)
{
    return TwipsToPixels(QRect(left, top, width, height));
}

QFont arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The label is sized with the font it has at this moment, so a caller that changes the font
// afterwards must size it again.
QLabel *addLabel(QWidget *form, const char *name, const QString &text, int left, int top)
{
    auto *label = ShownText::newLabel(text, form);
    label->setObjectName(QLatin1String(name));
    label->adjustSize();
    label->move(TwipsToPixels(left), TwipsToPixels(top));
    return label;
}

} // namespace

// Creates and connects the controls but loads no data: targetRecipUser and the quoted text are set
// by the opener after construction, so whatever depends on them waits for LoadForm. The window
// starts collapsed.
frmMsgSender::frmMsgSender(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMsgSender"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setModal(false);
    setWindowTitle(QStringLiteral("Send Message"));
    setFont(arial(9, false));
    setFixedHeight(TwipsToPixels(insideHeight));
    setFormWidth(collapsedWidth);

    m_lblFormHeader = addLabel(this, "lblFormHeader", QStringLiteral("Instant Messenger"), 180, 180);
    m_lblFormHeader->setFont(arial(12, true));
    // addLabel sized the label for the form's 9-point font; without a second adjustSize the
    // 12-point bold text would be cut off.
    m_lblFormHeader->adjustSize();
    addLabel(this, "Label1", QStringLiteral("Recipient:"), 480, 960);
    addLabel(this, "Label2", QStringLiteral("Expire Time:"), 285, 1620);
    addLabel(this, "Label3", QStringLiteral("Message Text:"), 180, 2580);

    m_cmbRecipient = new QComboBox(this);
    m_cmbRecipient->setObjectName(QStringLiteral("cmbRecipient"));
    m_cmbRecipient->setGeometry(twips(1380, 900, 2235, 345));
    m_cmdEditRecipients = new QPushButton(QStringLiteral("Select Recipients >>"), this);
    m_cmdEditRecipients->setObjectName(QStringLiteral("cmdEditRecipients"));
    m_cmdEditRecipients->setCheckable(true);
    m_cmdEditRecipients->setGeometry(twips(3720, 885, 1875, 375));
    m_cmbMsgExpireTime = new QComboBox(this);
    m_cmbMsgExpireTime->setObjectName(QStringLiteral("cmbMsgExpireTime"));
    m_cmbMsgExpireTime->setGeometry(twips(1380, 1560, 1755, 345));
    m_chcIsUrgent = new QCheckBox(QStringLiteral("Mark as urgent"), this);
    m_chcIsUrgent->setObjectName(QStringLiteral("chcIsUrgent"));
    m_chcIsUrgent->setGeometry(twips(3780, 1575, 1815, 315));
    m_txtMsgText = new QPlainTextEdit(this);
    m_txtMsgText->setObjectName(QStringLiteral("txtMsgText"));
    m_txtMsgText->setGeometry(twips(180, 2820, 5415, 1815));
    // The filter must be on the text box itself, since the box would otherwise handle Ctrl+A
    // before the form sees it.
    m_txtMsgText->installEventFilter(this);
    m_cmdSendMessage = new QPushButton(QStringLiteral("&SEND"), this);
    m_cmdSendMessage->setObjectName(QStringLiteral("cmdSendMessage"));
    m_cmdSendMessage->setGeometry(twips(1688, 4800, 1095, 375));
    m_cmdExit = new QPushButton(QStringLiteral("&CANCEL"), this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_cmdExit->setGeometry(twips(3128, 4800, 1095, 375));
    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    m_lvUsers = new QTreeWidget(this);
    m_lvUsers->setObjectName(QStringLiteral("lvUsers"));
    // The list begins at 5940, beyond the collapsed inside of 5760, so it exists from the start
    // but is out of view. Opened, its right edge at 5940 + 3315 = 9255 fits into 9495.
    m_lvUsers->setGeometry(twips(5940, 900, 3315, 3795));
    m_lvUsers->setRootIsDecorated(false);
    m_lvUsers->setSelectionMode(QAbstractItemView::MultiSelection);
    m_lvUsers->setColumnCount(2);
    m_lvUsers->setHeaderLabels({QStringLiteral("Real Name"), QStringLiteral("Status")});
    m_lvUsers->setColumnWidth(0, TwipsToPixels(2000));
    m_lvUsers->setColumnWidth(1, TwipsToPixels(1300));
    m_lvUsers->header()->setSectionsClickable(true);
    m_lvUsers->header()->setSortIndicatorShown(true);
    // With ClickFocus the Tab key passes over the list while it lies outside the collapsed window;
    // applyUserListState switches the policy as the list opens and closes.
    m_lvUsers->setFocusPolicy(Qt::ClickFocus);
    m_lvUsers->installEventFilter(this);

    m_timerCheckItem = new QTimer(this);
    m_timerCheckItem->setObjectName(QStringLiteral("timerCheckItem"));
    // Single shot: one click gives one tick, and starting it again while it runs begins the wait
    // anew.
    m_timerCheckItem->setSingleShot(true);
    m_timerCheckItem->setInterval(clickDelayMs);

    // Wraps a handler so that it runs inside TracedRun. The handler is captured by value because
    // the returned function outlives this constructor. It takes no arguments, and Qt drops those
    // of the signal.
    const auto guarded = [this](std::function<void()> handler) {
        return [handler] { TracedRun(procEvents, handler); };
    };
    // currentIndexChanged also fires when code sets the index, not just on a user's choice, which
    // is why cmbRecipient_Click tests bSkipEvents.
    connect(m_cmbRecipient, &QComboBox::currentIndexChanged, this, guarded([this] { cmbRecipient_Click(); }));
    // The button has flipped its pressed state itself.
    connect(m_cmdEditRecipients, &QPushButton::clicked, this, guarded([this] { applyUserListState(); }));
    connect(m_cmbMsgExpireTime, &QComboBox::currentIndexChanged, this, guarded([this] { RefreshSendButton(); }));
    connect(m_txtMsgText, &QPlainTextEdit::textChanged, this, [this] {
        if (m_txtMsgText->toPlainText().size() > textLimit) {
            // setPlainText would emit textChanged again from inside this handler; the blocker
            // keeps it from re-entering. The call also resets the cursor, so it is moved to the
            // end for typing or pasting to go on there.
            const QSignalBlocker block(m_txtMsgText);
            m_txtMsgText->setPlainText(m_txtMsgText->toPlainText().left(textLimit));
            m_txtMsgText->moveCursor(QTextCursor::End);
        }
        RefreshSendButton();
    });
    connect(m_lvUsers, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        lvUsers_ItemClick(m_lvUsers->indexOfTopLevelItem(item));
    });
    // The header counts sections from 0, lvUsers_ColumnClick counts columns from 1.
    connect(m_lvUsers->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { TracedRun(procEvents, [&] { lvUsers_ColumnClick(section + 1); }); });
    connect(m_timerCheckItem, &QTimer::timeout, this, guarded([this] { timerCheckItem_Timer(); }));
    connect(m_cmdSendMessage, &QPushButton::clicked, this, guarded([this] { cmdSendMessage_Click(); }));
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { close(); });
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] { OpenHelpTopic(this, QStringLiteral("messagesender")); });
}

frmMsgSender::~frmMsgSender() = default;

// Opens a composer without a reply target, so it starts from the user's defaults. Both ways return
// empty values, since the composer hands nothing back to its opener.
DialogRegistry::Values frmMsgSender::Open(QWidget *owner, bool modal, const DialogRegistry::Values &handed)
{
    Q_UNUSED(handed)
    auto *composer = new frmMsgSender(owner);
    if (modal) {
        // exec() deletes a dialog that has WA_DeleteOnClose when it returns; left on, the delete
        // below would be a second one.
        composer->setAttribute(Qt::WA_DeleteOnClose, false);
        composer->exec();
        delete composer;
    } else {
        composer->show();
    }
    return {};
}

void frmMsgSender::setFormWidth(int widthTwips)
{
    setFixedWidth(TwipsToPixels(widthTwips - borderWidth));
}

void frmMsgSender::showEvent(QShowEvent *event)
{
    // Loading happens on the first show, when the opener has set the reply fields. The flag keeps
    // a later show, such as after hiding, from adding the users and life times a second time.
    if (!m_loaded) {
        m_loaded = true;
        TracedRun(procLoad, [this] { LoadForm(); });
    }
    QDialog::showEvent(event);
}

// ---- opening ------------------------------------------------------------------------------

void frmMsgSender::LoadForm()
{
    TraceProcedure(procLoad);
    setFormWidth(collapsedWidth);
    // Must come before the rows are built, because they copy onlineStatus as text.
    currentDatabase().RefreshUserStates();
    // A combo box selects its first entry by itself when filled from empty. Without the flag that
    // would reach cmbRecipient_Click and replace the recipients just set with the first user.
    bSkipEvents = true;
    if (targetRecipUser) {
        m_recipients = {QString::number(targetRecipUser->ID)};
        m_txtMsgText->setPlainText(DisplayedLineBreaks(MessageComposerRules::QuoteReplyText(
            StoredLineBreaks(sPrevMsgText), sPrevMsgDate, targetRecipUser->realName, m_txtMsgText->font())));
    } else {
        m_recipients = currentUser().prefMsgDefRecipients;
    }
    for (const dbUser *user : allUsersByID().items())
        m_cmbRecipient->addItem(user->realName, user->ID);
    // The entry for several recipients has to stay last: the code recognises it by the position
    // count() - 1, not by its data 0.
    m_cmbRecipient->addItem(multipleRecipients, 0);
    m_cmbRecipient->setCurrentIndex(-1);
    for (const MessageComposerRules::LifeTime &time : MessageComposerRules::lifeTimes(globalConfig().msgUnreadExpireMin))
        m_cmbMsgExpireTime->addItem(time.text, time.minutes);
    m_cmbMsgExpireTime->setCurrentIndex(-1);
    AddQuickTipButton(this, m_cmdHelp, false);
    SurfaceColours::paintText(m_lblFormHeader, ColourFromNumber(14499599));
    for (const dbUser *user : allUsersByID().items()) {
        auto *row = new CollatedTreeItem(QStringList{user->realName, OnlineStateNames().value(user->onlineStatus)});
        // The identifier is kept as text to compare directly with the entries of m_recipients,
        // while the recipient box holds it as a number. Hence the LeadingWholeNumber conversion
        // before each findData.
        row->setData(0, Qt::UserRole, QString::number(user->ID));
        row->setCheckState(0, Qt::Unchecked);
        // The composer flips the marks itself, once for each click on a row.
        row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
        m_lvUsers->addTopLevelItem(row);
    }
    m_lvUsers->sortItems(0, Qt::AscendingOrder);
    m_lvUsers->header()->setSortIndicator(0, Qt::AscendingOrder);
    // Cleared before the defaults are applied, so that selecting a single recipient there runs
    // cmbRecipient_Click and marks the user's row as well.
    bSkipEvents = false;
    ApplyMessageDefaults();
    ColorUserList(true);
    RefreshSendButton();
}

// Puts the life time and m_recipients into the controls. One recipient is selected in the box;
// several are checked in the list, which is then opened; none leaves the box empty. It relies on
// the list being closed, since cmdEditRecipients_Click toggles.
void frmMsgSender::ApplyMessageDefaults()
{
    // Built by the same call that filled the box, so an index into this list is also an index into
    // the box.
    const QList<MessageComposerRules::LifeTime> times =
        MessageComposerRules::lifeTimes(globalConfig().msgUnreadExpireMin);
    m_cmbMsgExpireTime->setCurrentIndex(MessageComposerRules::lifeTimeIndex(times, currentUser().prefMsgDefExpireTime));
    const int n = int(m_recipients.size());
    if (n == 1) {
        const int index = m_cmbRecipient->findData(LeadingWholeNumber(m_recipients.first()));
        // A default recipient who is not among the listed users leaves the box without a
        // selection, and SEND stays disabled until someone is chosen.
        if (index >= 0)
            m_cmbRecipient->setCurrentIndex(index);
        return;
    }
    if (n == 0)
        return;
    for (int row = 0; row < m_lvUsers->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_lvUsers->topLevelItem(row);
        if (m_recipients.contains(item->data(0, Qt::UserRole).toString()))
            item->setCheckState(0, Qt::Checked);
    }
    cmdEditRecipients_Click();
    m_timerCheckItem->setInterval(firstClickDelayMs);
}

// ---- recipients ---------------------------------------------------------------------------

void frmMsgSender::cmbRecipient_Click()
{
    if (bSkipEvents)
        return;
    // Choosing the last entry opens the user list instead of naming a recipient. The box is
    // disabled while the list is open, so the toggle cannot close it from here. Another entry
    // replaces the recipients with that one user.
    if (m_cmbRecipient->currentIndex() == m_cmbRecipient->count() - 1 && m_cmbRecipient->count() > 0) {
        cmdEditRecipients_Click();
    } else if (m_cmbRecipient->currentIndex() >= 0) {
        m_recipients = {m_cmbRecipient->currentData().toString()};
        CheckListedRecipients();
    }
    RefreshSendButton();
}

bool frmMsgSender::userListOpen() const
{
    return m_cmdEditRecipients->isChecked();
}

// For callers other than the button: setChecked does not emit clicked, so the state is flipped and
// applied by hand. A real click has already flipped it and goes straight to applyUserListState;
// calling this method for it would undo the click.
void frmMsgSender::cmdEditRecipients_Click()
{
    {
        const QSignalBlocker block(m_cmdEditRecipients);
        m_cmdEditRecipients->setChecked(!m_cmdEditRecipients->isChecked());
    }
    applyUserListState();
}

void frmMsgSender::applyUserListState()
{
    // Opening moves the box to its last entry. Unguarded, that change would run
    // cmbRecipient_Click, which would toggle the list shut again.
    bSkipEvents = true;
    if (userListOpen()) {
        setFormWidth(openWidth);
        m_lvUsers->setFocusPolicy(Qt::StrongFocus);
        m_cmbRecipient->setCurrentIndex(m_cmbRecipient->count() - 1);
        // The marks come first, because SelectCheckedUsers derives the highlighted rows from them.
        CheckListedRecipients();
        SelectCheckedUsers();
        ColorUserList(true);
        if (isVisible())
            m_lvUsers->setFocus();
    } else {
        setFormWidth(collapsedWidth);
        m_lvUsers->setFocusPolicy(Qt::ClickFocus);
        // The collapsed box must show what was chosen in the list: nothing for no recipient, the
        // user for one, the last entry for two or more.
        const int n = int(m_recipients.size());
        if (n == 0)
            m_cmbRecipient->setCurrentIndex(-1);
        else if (n == 1)
            m_cmbRecipient->setCurrentIndex(m_cmbRecipient->findData(LeadingWholeNumber(m_recipients.first())));
        else
            m_cmbRecipient->setCurrentIndex(m_cmbRecipient->count() - 1);
    }
    // While the list is open its check marks decide the recipients, and CollectRecipients relies
    // on the box staying at the last entry.
    m_cmbRecipient->setEnabled(!userListOpen());
    bSkipEvents = false;
    RefreshSendButton();
}

// Does not flip the mark yet, but remembers the row for timerCheckItem_Timer. A row of -1, given
// for an item that is not at the top level, is ignored.
void frmMsgSender::lvUsers_ItemClick(int row)
{
    if (bSkipEvents || row < 0)
        return;
    // A further click before the tick replaces the pending row.
    pendingCheckIndex = row;
    m_timerCheckItem->start();
}

void frmMsgSender::timerCheckItem_Timer()
{
    m_timerCheckItem->stop();
    // The long wait covers a single click; those that follow use the 10 ms again until the list
    // next loses focus.
    m_timerCheckItem->setInterval(clickDelayMs);
    // topLevelItem gives null for an index out of range, such as the initial -1, and then no mark
    // changes.
    if (QTreeWidgetItem *item = m_lvUsers->topLevelItem(pendingCheckIndex))
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    CollectRecipients();
    RefreshSendButton();
}

// Makes the highlighted rows match the check marks, gives the rows their unfocused colours and
// brings m_recipients up to date. The next click, the first after the focus returns, waits the
// long delay.
void frmMsgSender::lvUsers_LostFocus()
{
    bSkipEvents = true;
    SelectCheckedUsers();
    ColorUserList(false);
    CollectRecipients();
    bSkipEvents = false;
    m_timerCheckItem->setInterval(firstClickDelayMs);
    RefreshSendButton();
}

// Columns count from 1 here, so the initial lastSortColumn of 0 matches no column. Marks and
// identifiers belong to the items and move with them when sorted.
void frmMsgSender::lvUsers_ColumnClick(int column)
{
    m_sortOrder = MessageComposerRules::nextSort(lastSortColumn, column, m_sortOrder);
    m_lvUsers->sortItems(column - 1, m_sortOrder);
    m_lvUsers->header()->setSortIndicator(column - 1, m_sortOrder);
}

// With the focus, a row is coloured by its user's current online status, found through the
// identifier in the row. Without it, status 0 is used for the rows and no user is looked up. A
// colour left at -1 keeps what the item had.
void frmMsgSender::ColorUserList(bool hasFocus)
{
    for (int row = 0; row < m_lvUsers->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_lvUsers->topLevelItem(row);
        int nameColour = -1, stateColour = -1;
        if (hasFocus) {
            const dbUser *user = GetUserByID(LeadingWholeNumber(item->data(0, Qt::UserRole).toString()), false);
            if (!user)
                return;
            MessageComposerRules::stateColours(user->onlineStatus, true, nameColour, stateColour);
        } else {
            MessageComposerRules::stateColours(0, false, nameColour, stateColour);
        }
        if (nameColour >= 0)
            item->setForeground(0, ColourFromNumber(nameColour));
        if (stateColour >= 0)
            item->setForeground(1, ColourFromNumber(stateColour));
    }
}

// Rebuilds m_recipients from the controls. With the box at its last entry the checked rows count,
// in their present sort order; at another entry that one user counts, whatever is checked. Without
// a selection the result is empty.
void frmMsgSender::CollectRecipients()
{
    m_recipients.clear();
    const int selected = m_cmbRecipient->currentIndex();
    if (selected < 0)
        return;
    if (selected == m_cmbRecipient->count() - 1) {
        for (int row = 0; row < m_lvUsers->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = m_lvUsers->topLevelItem(row);
            if (item->checkState(0) == Qt::Checked)
                m_recipients << item->data(0, Qt::UserRole).toString();
        }
    } else {
        m_recipients << m_cmbRecipient->currentData().toString();
    }
}

// The opposite direction of CollectRecipients: rows not in m_recipients are unchecked too, so
// marks from an earlier choice do not linger.
void frmMsgSender::CheckListedRecipients()
{
    for (int row = 0; row < m_lvUsers->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_lvUsers->topLevelItem(row);
        item->setCheckState(0, m_recipients.contains(item->data(0, Qt::UserRole).toString()) ? Qt::Checked
                                                                                              : Qt::Unchecked);
    }
}

void frmMsgSender::SelectCheckedUsers()
{
    for (int row = 0; row < m_lvUsers->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_lvUsers->topLevelItem(row);
        item->setSelected(item->checkState(0) == Qt::Checked);
    }
}

// SEND needs text, a life time, a selection in the box and at least one recipient. The last
// matters for the entry for several recipients, which can be selected with no row checked.
void frmMsgSender::RefreshSendButton()
{
    m_cmdSendMessage->setEnabled(!m_txtMsgText->toPlainText().isEmpty() && m_cmbMsgExpireTime->currentIndex() >= 0
                                 && m_cmbRecipient->currentIndex() >= 0 && !m_recipients.isEmpty());
}

// ---- sending and closing ------------------------------------------------------------------

void frmMsgSender::cmdSendMessage_Click()
{
    TraceProcedure(procSend);
    // Reads the controls afresh, so the send works from what the window shows now.
    CollectRecipients();
    const QString text = m_txtMsgText->toPlainText();
    if (text.isEmpty() || m_recipients.isEmpty())
        return;
    QString failedName;
    const int result = MessageComposerRules::SendToRecipients(m_recipients, StoredLineBreaks(text),
                                                              m_cmbMsgExpireTime->currentData().toInt(),
                                                              m_chcIsUrgent->isChecked(), failedName);
    if (result == 1) {
        // Closes before the marks are touched: UnloadForm collects from the controls again, so the
        // users just served still become the next defaults although the send took them off
        // m_recipients.
        close();
        return;
    }
    // The recipients served are taken off, so that sending again reaches only the rest.
    CheckListedRecipients();
    // With the list closed and one recipient left, the box changes from the entry for several to
    // that user's name.
    if (!userListOpen() && m_recipients.size() == 1)
        m_cmbRecipient->setCurrentIndex(m_cmbRecipient->findData(LeadingWholeNumber(m_recipients.first())));
    RefreshSendButton();
    if (result == -1)
        ShowMessageBox(QStringLiteral("Failed to send message to ") + failedName + QStringLiteral("\r\nSend canceled"), 2,
                       0, QStringLiteral("Send Error"), 2, false, false);
}

// Stores the window's last choice as defaults, once: m_unloaded makes a second close event do
// nothing. The timer is stopped so that no pending click flips a mark afterwards. Without a
// selected life time the earlier default stays.
void frmMsgSender::UnloadForm()
{
    TraceProcedure(procUnload);
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_timerCheckItem->stop();
    CollectRecipients();
    // The defaults of the next composer until the next login; nothing is stored.
    currentUser().prefMsgDefRecipients = m_recipients;
    if (m_cmbMsgExpireTime->currentIndex() >= 0)
        currentUser().prefMsgDefExpireTime = m_cmbMsgExpireTime->currentData().toInt();
}

void frmMsgSender::closeEvent(QCloseEvent *event)
{
    TracedRun(procUnload, [this] { UnloadForm(); });
    QDialog::closeEvent(event);
}

// ---- keys and focus -----------------------------------------------------------------------

void frmMsgSender::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event type is tested first: setFont in the constructor can send a change event while
    // m_txtMsgText is still null. Whenever the window becomes active with text in it, the cursor
    // goes to the start, ahead of a quoted message, and the focus moves to the text.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_txtMsgText->toPlainText().isEmpty()) {
        m_txtMsgText->moveCursor(QTextCursor::Start);
        m_txtMsgText->setFocus();
    }
}

void frmMsgSender::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        OpenHelpTopic(this, QStringLiteral("messagesender"));
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// Handles Ctrl+A for the text box and consumes it. The list's focus events are just observed: they
// go on to the base class, so the list still processes them itself.
bool frmMsgSender::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtMsgText && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
            m_txtMsgText->selectAll();
            return true;
        }
    } else if (watched == m_lvUsers) {
        if (event->type() == QEvent::FocusIn)
            ColorUserList(true);
        else if (event->type() == QEvent::FocusOut)
            TracedRun(procEvents, [this] { lvUsers_LostFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}
