/*
 * Builds the tabbed account window and passes values between its controls and m_editor, which
 * reads, checks and writes the account. The constructor stores the task and account in the editor,
 * creates the controls and then calls Load(), which fills them from the editor. A save goes the
 * other way: saveClicked() copies the boxes into the editor, calls its Save() and, by the result,
 * either loads again or leaves the entries as they stand. Memberships take a shorter path: an add
 * or remove goes straight to the editor, after which m_memberships and the visible list are
 * refreshed together.
 */
#include "ui/frmDBUserProperties.h"

#include "common/Trace.h"
#include "system/ShellServices.h"
#include "ui/ManagementDialogParts.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/dbUser.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Numbers handed to TraceProcedure. One number can cover several methods: the constructor and
// Load() share procFormLoad, and the three membership methods share procMembership.
enum : int { procFormLoad = 27210, procSaveClick = 27211, procMembership = 27212 };

// Load() treats this task as an account that does not exist yet. openFromRegistry() also falls
// back to it when it is handed no task.
constexpr int taskCreate = 4;

QPushButton *commandButton(const QString &caption, const QString &name, QWidget *parent)
{
    return CreateCommandButton(caption, name, parent, 1300);
}

QLineEdit *textBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(UserAccountEditor::maxTextLength);
    box->setMinimumWidth(LayoutPixels(parent, 3000));
    return box;
}

} // namespace

frmDBUserProperties::frmDBUserProperties(int currentTask, int targetUserID, QWidget *parent)
    : QDialog(parent)
{
    TraceProcedure(procFormLoad);
    setObjectName(QStringLiteral("frmDBUserProperties"));
    setWindowTitle(QStringLiteral("User Properties"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Both values must be in the editor before Load() runs, because the editor's own Load() takes
    // no arguments and the create or edit mode is read from currentTask.
    m_editor.currentTask = currentTask;
    m_editor.targetUserID = targetUserID;
    buildWindow();
    Load();
    // The save button is enabled when the window opens.
    cmdSaveChanges->setEnabled(true);
}

void frmDBUserProperties::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    auto *headerRow = new QHBoxLayout;
    lblFormHeader = CreateFormHeader(this, QStringLiteral("Edit System User"), 11);
    headerRow->addWidget(lblFormHeader, 1);
    headerRow->addSpacing(LayoutPixels(this, 700));
    layout->addLayout(headerRow);

    ssTabStrip = new QTabWidget(this);
    ssTabStrip->setObjectName(QStringLiteral("ssTabStrip"));
    layout->addWidget(ssTabStrip, 1);

    // Created without a parent: addTab() below hands the page to the tab widget, which owns it
    // from then on. The groups page works the same way.
    auto *information = new QWidget;
    auto *form = new QFormLayout(information);
    txtUserName = textBox(QStringLiteral("txtUserName"), information);
    txtRealName = textBox(QStringLiteral("txtRealName"), information);
    txtPassword = textBox(QStringLiteral("txtPassword"), information);
    txtPassword->setEchoMode(QLineEdit::Password);
    // The style sheet property takes a character code; 42 is the asterisk.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    chcShowPassword = new QCheckBox(QStringLiteral("Show"), information);
    chcShowPassword->setObjectName(QStringLiteral("chcShowPassword"));
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(txtPassword, 1);
    passwordRow->addWidget(chcShowPassword);
    chcIsActive = new QCheckBox(QStringLiteral("Account is active"), information);
    chcIsActive->setObjectName(QStringLiteral("chcIsActive"));
    // Ties each caption to its input box as buddy. The password row needs this most, since its
    // field is a layout holding two controls and not the box itself.
    const auto label = [information](const QString &text, const QString &name, QWidget *buddy) {
        auto *l = ShownText::newLabel(text, information);
        l->setObjectName(name);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label(QStringLiteral("Login Name:"), QStringLiteral("lblUserName"), txtUserName), txtUserName);
    form->addRow(label(QStringLiteral("Real Name:"), QStringLiteral("lblRealName"), txtRealName), txtRealName);
    form->addRow(label(QStringLiteral("Password:"), QStringLiteral("lblPassword"), txtPassword), passwordRow);
    form->addRow(QString(), chcIsActive);
    cmdSaveChanges = commandButton(QStringLiteral("&Save Changes"), QStringLiteral("cmdSaveChanges"), information);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(cmdSaveChanges);
    form->addRow(saveRow);
    ssTabStrip->addTab(information, QStringLiteral("User Information"));

    auto *groups = new QWidget;
    auto *groupsLayout = new QVBoxLayout(groups);
    lblUGHeader = ShownText::newLabel(QStringLiteral("Current memberships:"), groups);
    lblUGHeader->setObjectName(QStringLiteral("lblUGHeader"));
    groupsLayout->addWidget(lblUGHeader);
    auto *listRow = new QHBoxLayout;
    lvUserGroups = new QTreeWidget(groups);
    lvUserGroups->setObjectName(QStringLiteral("lvUserGroups"));
    PrepareReportList(lvUserGroups, {QStringLiteral("Group Name"), QStringLiteral("Status")}, {0, 1100});
    listRow->addWidget(lvUserGroups, 1);
    auto *listButtons = new QVBoxLayout;
    cmdAddUGitem = commandButton(QStringLiteral("Add..."), QStringLiteral("cmdAddUGitem"), groups);
    cmdRemoveUGitem = commandButton(QStringLiteral("&Remove"), QStringLiteral("cmdRemoveUGitem"), groups);
    listButtons->addWidget(cmdAddUGitem);
    listButtons->addWidget(cmdRemoveUGitem);
    listButtons->addStretch();
    listRow->addLayout(listButtons);
    groupsLayout->addLayout(listRow, 1);
    ssTabStrip->addTab(groups, QStringLiteral("User Groups"));

    auto *exitRow = new QHBoxLayout;
    exitRow->addStretch();
    cmdExit = commandButton(QStringLiteral("&Exit"), QStringLiteral("cmdExit"), this);
    exitRow->addWidget(cmdExit);
    layout->addLayout(exitRow);

    adjustSize();
    // The window takes the size its contents ask for, but no less than the given minimum in either
    // direction, and cannot be resized afterwards. The help button is created after this and is in
    // no layout; the spacing at the end of the header row leaves room beside the caption.
    setFixedSize(sizeHint().expandedTo(QSize(LayoutPixels(this, 6600), LayoutPixels(this, 4800))));
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    AddQuickTipButton(this, cmdHelp, false);
    ConnectHelp(this, cmdHelp, [this] { OpenHelpTopic(this, QStringLiteral("userproperties")); });

    // textChanged also reports text set by code, so Load() has to block the name boxes while it
    // fills them. The active box is tied to clicked, which reports the user's clicks and not
    // setChecked().
    const auto enableSave = [this] { cmdSaveChanges->setEnabled(true); };
    connect(txtUserName, &QLineEdit::textChanged, this, enableSave);
    connect(txtRealName, &QLineEdit::textChanged, this, enableSave);
    connect(txtPassword, &QLineEdit::textChanged, this, enableSave);
    connect(chcIsActive, &QCheckBox::clicked, this, enableSave);
    // Outer spaces go as soon as the user leaves the box. The password has no such handler,
    // because spaces may be part of it.
    connect(txtUserName, &QLineEdit::editingFinished, this, [this] { txtUserName->setText(txtUserName->text().trimmed()); });
    connect(txtRealName, &QLineEdit::editingFinished, this, [this] { txtRealName->setText(txtRealName->text().trimmed()); });
    connect(chcShowPassword, &QCheckBox::toggled, this, [this](bool shown) {
        txtPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(cmdSaveChanges, &QPushButton::clicked, this, &frmDBUserProperties::saveClicked);
    connect(cmdAddUGitem, &QPushButton::clicked, this, &frmDBUserProperties::addMembership);
    connect(cmdRemoveUGitem, &QPushButton::clicked, this, &frmDBUserProperties::removeMembership);
    // Exit accepts the dialog, but the result code carries no meaning here: openFromRegistry()
    // ignores it and reads the account from the editor.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
}

void frmDBUserProperties::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can receive more than one show event, for example when it is restored after being
    // minimised. The flag makes sure that the closing is requested once.
    if (m_editor.managementLevel == 0 && !m_closedOnShow) {
        m_closedOnShow = true;
        CloseWhenShown(this);
    }
}

// Brings the whole window in line with the editor. It runs at opening and again after a save that
// was carried out or failed, so it must work on controls that are already filled.
void frmDBUserProperties::Load()
{
    TraceProcedure(procFormLoad);
    m_editor.Load();
    const bool creating = m_editor.currentTask == taskCreate;
    setWindowTitle(ShownText::title(m_editor.WindowCaption()));
    SetButtonCaption(cmdSaveChanges, m_editor.SaveCaption());
    lblUGHeader->setText(m_editor.MembershipHeader());
    cmdAddUGitem->setEnabled(!creating);
    cmdRemoveUGitem->setEnabled(!creating);
    {
        // Filling the boxes with what is stored is no change.
        const QSignalBlocker b1(txtUserName), b2(txtRealName), b3(chcIsActive);
        // A new account starts out active; the name boxes are left untouched. For an existing
        // account the stored values are shown, but the password box is not filled, so what it
        // holds is what the user typed.
        if (creating) {
            chcIsActive->setChecked(true);
        } else {
            txtUserName->setText(m_editor.loginName);
            txtRealName->setText(m_editor.realName);
            chcIsActive->setChecked(m_editor.isActive);
        }
    }
    // Memberships belong to an existing account. While one is being created the list is not read,
    // and the add and remove buttons are disabled above.
    if (!creating)
        ReloadMembershipList();
    ssTabStrip->setCurrentIndex(0);
    lblFormHeader->setText(m_editor.HeaderText());
    // The inputs are disabled so that their values stay readable, while the buttons that would
    // change something disappear.
    if (m_editor.managementLevel == 1) {
        for (QWidget *control : std::initializer_list<QWidget *>{txtUserName, txtRealName, txtPassword, chcIsActive})
            control->setEnabled(false);
        for (QWidget *control : std::initializer_list<QWidget *>{cmdSaveChanges, cmdAddUGitem, cmdRemoveUGitem})
            control->setVisible(false);
    }
    // Can only take the box away, not give it back: it comes after the level check, so it cannot
    // undo the read-only state set there.
    if (!m_editor.ActiveBoxEnabled())
        chcIsActive->setEnabled(false);
}

void frmDBUserProperties::ReloadMembershipList()
{
    TraceProcedure(procMembership);
    // The rows are kept as well as shown because addMembership() hands them to the editor. Both
    // must come from the same read, or that list would no longer match what the user sees.
    m_memberships = m_editor.ReloadMembershipList();
    lvUserGroups->clear();
    for (const MembershipRow &row : std::as_const(m_memberships)) {
        auto *item = new QTreeWidgetItem(lvUserGroups, {row.groupName, row.status});
        // The key identifies the row later: addMembership() searches for it and removeMembership()
        // takes the group's number from the selected one.
        item->setData(0, Qt::UserRole, row.key);
    }
}

void frmDBUserProperties::copyToEditor()
{
    m_editor.loginName = txtUserName->text();
    m_editor.realName = txtRealName->text();
    m_editor.password = txtPassword->text();
    m_editor.isActive = chcIsActive->isChecked();
}

void frmDBUserProperties::saveClicked()
{
    TraceProcedure(procSaveClick);
    copyToEditor();
    // The boxes show the trimmed names even when the save is turned down and nothing is loaded
    // again.
    txtUserName->setText(m_editor.loginName.trimmed());
    txtRealName->setText(m_editor.realName.trimmed());
    switch (m_editor.Save()) {
    // Nothing is reloaded for these results, so the user's entries stay in the boxes and can be
    // corrected or saved again.
    case UserAccountEditor::SaveResult::NotAllowed:
    case UserAccountEditor::SaveResult::Invalid:
    case UserAccountEditor::SaveResult::Cancelled:
        return;
    case UserAccountEditor::SaveResult::PasswordMismatch:
        // The password alone has to be typed again; the other entries are kept.
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    case UserAccountEditor::SaveResult::Created:
        // The reload must come before the tab is changed, since Load() ends on the first tab. The
        // user lands on the second one, where groups can be given to the new account.
        Load();
        cmdSaveChanges->setEnabled(false);
        UserAccountEditor::ShowCreatedAdvice();
        ssTabStrip->setCurrentIndex(1);
        return;
    case UserAccountEditor::SaveResult::Updated:
        Load();
        cmdSaveChanges->setEnabled(false);
        return;
    case UserAccountEditor::SaveResult::Failed:
        // Shows what the editor holds now in place of the entries. The save button stays enabled,
        // unlike after a successful save, so another attempt is possible.
        Load();
        return;
    }
}

void frmDBUserProperties::addMembership()
{
    TraceProcedure(procMembership);
    bool listed = false;
    // The editor receives the rows on show and reports through listed whether the group is already
    // among them. A result of 0 or less means that there is no group to show.
    const int groupID = m_editor.AddMembership(m_memberships, &listed);
    if (groupID <= 0)
        return;
    if (!listed)
        ReloadMembershipList();
    // Selects the group whether it was just added or already listed. The key is "ID" followed by
    // the number, so group 12 is looked up as "ID12".
    SelectRow(lvUserGroups, FindRowByKey(lvUserGroups, QStringLiteral("ID") + QString::number(groupID)));
}

void frmDBUserProperties::removeMembership()
{
    TraceProcedure(procMembership);
    // Without a usable selection the identifier is not above 0 and nothing is removed.
    const int groupID = IdentifierOfKey(SelectedRowKey(lvUserGroups));
    if (groupID <= 0)
        return;
    // The list is read again on a result of 1 alone; after any other result the rows stay as they
    // are.
    if (m_editor.RemoveMembership(groupID) == 1)
        ReloadMembershipList();
}

DialogRegistry::Values frmDBUserProperties::openFromRegistry(QWidget *owner, bool modal,
                                                            const DialogRegistry::Values &handed)
{
    Q_UNUSED(modal);    // always modal
    // Without a user the account number is 0. The window takes over the number and does not keep
    // the pointer.
    const dbUser *user = DialogRegistry::value<dbUser *>(handed, QStringLiteral("targetUser"), nullptr);
    frmDBUserProperties window(DialogRegistry::value<int>(handed, QStringLiteral("currentTask"), taskCreate),
                               user ? user->ID : 0, owner);
    window.exec();
    // Read from the editor after the window has closed, however it was closed.
    return {{QStringLiteral("targetUserID"), window.editor().targetUserID}};
}
