/*
 * Shows one user group in a modal dialog and passes the user's edits to UserGroupEditor, which
 * holds the values and does the saving. buildWindow makes and connects the widgets, then
 * Initialize copies the editor's values into them; a successful save ends in Initialize again, so
 * the window shows what the editor then holds. Rules between boxes run from their stateChanged
 * signals and so apply to clicks and to loaded values alike. bUpdatingRM keeps the united box and
 * the record boxes from answering each other.
 */
#include "ui/frmDBUserGrpProperties.h"

#include "common/Trace.h"
#include "system/ShellServices.h"
#include "ui/ManagementDialogParts.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/dbUserGroup.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

enum : int { procInitialize = 27310, procSaveClick = 27311, procMembers = 27312, procUnited = 27313 };

// These numbers must agree with the ones frmDBUserList hands over as "currentTask"; each file
// keeps its own copy.
constexpr int taskCreate = 4;
constexpr int taskModify = 6;

// The united record box: a click checks it unless it is checked; the mixed state is only shown.
class UnitedCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    // A three-state check box would otherwise step through the mixed state on clicks. Here
    // unchecked and mixed both go to checked, and checked goes to unchecked; only code such as
    // RefreshUnitedRMState sets the mixed state.
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

QPushButton *commandButton(const QString &caption, const QString &name, QWidget *parent)
{
    return CreateCommandButton(caption, name, parent, 1300);
}

// The name becomes the box's object name. A row's place in boxDefs is its index in m_boxes, so
// moving a row without its Box value would tie a caption to the wrong right.
struct BoxDef {
    const char *name;
    const char *caption;
};
// The fourteen boxes in UserGroupEditor::Box order.
constexpr BoxDef boxDefs[UserGroupEditor::boxCount] = {
    {"chcAllowAuthControl", "Monitor users && permissions"},
    {"chcAllowDBconfig", "Modify database design"},
    {"chcAllowSystemSettings", "Modify system preferences"},
    {"chcAllowPublicViews", "Manage public views"},
    {"chcAllowPrivateViews", "Allow private views"},
    {"chcAllowRemoveProtection", "Unlock protected records"},
    {"chcRecRead", "Read"},
    {"chcRecCreate", "Create"},
    {"chcRecUpdate", "Update"},
    {"chcRecDelete", "Delete"},
    {"chcRecActivate", "Set Activity"},
    {"chcRecProtect", "Protect"},
    {"chcRecImport", "Import"},
    {"chcRecExport", "Export"},
};

// A check box caption shows "&&" as one "&".
QString shownCaption(const char *caption)
{
    return QString::fromLatin1(caption);
}

} // namespace

// The task and group ID go into the editor before Initialize, which works from them. buildWindow
// comes before Initialize too, because that fills the widgets and counts on their signals being
// connected.
frmDBUserGrpProperties::frmDBUserGrpProperties(int currentTask, int targetGroupID, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDBUserGrpProperties"));
    setWindowTitle(QStringLiteral("User Group Properties"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_editor.currentTask = currentTask;
    m_editor.targetGroupID = targetGroupID;
    buildWindow();
    Initialize();
}

void frmDBUserGrpProperties::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    auto *headerRow = new QHBoxLayout;
    lblFormHeader = CreateFormHeader(this, QStringLiteral("Edit User Group"), 11);
    headerRow->addWidget(lblFormHeader, 1);
    headerRow->addSpacing(LayoutPixels(this, 700));
    layout->addLayout(headerRow);

    ssTabStrip = new QTabWidget(this);
    ssTabStrip->setObjectName(QStringLiteral("ssTabStrip"));
    layout->addWidget(ssTabStrip, 1);

    auto *settings = new QWidget;
    auto *settingsLayout = new QVBoxLayout(settings);
    for (int i = 0; i < UserGroupEditor::boxCount; ++i) {
        auto *box = new QCheckBox(shownCaption(boxDefs[i].caption), settings);
        box->setObjectName(QLatin1String(boxDefs[i].name));
        m_boxes[size_t(i)] = box;
    }
    auto *nameRow = new QGridLayout;
    auto *nameLabel = ShownText::newLabel(QStringLiteral("Group Name:"), settings);
    nameLabel->setObjectName(QStringLiteral("lblGroupName"));
    txtUserGroupName = new QLineEdit(settings);
    txtUserGroupName->setObjectName(QStringLiteral("txtUserGroupName"));
    txtUserGroupName->setMaxLength(50);
    txtUserGroupName->setMinimumWidth(LayoutPixels(this, 3600));
    chcIsActive = new QCheckBox(QStringLiteral("User group is active"), settings);
    chcIsActive->setObjectName(QStringLiteral("chcIsActive"));
    nameRow->addWidget(nameLabel, 0, 0);
    nameRow->addWidget(txtUserGroupName, 1, 0);
    nameRow->addWidget(chcIsActive, 1, 1);
    nameRow->setColumnStretch(2, 1);
    settingsLayout->addLayout(nameRow);

    auto *grpSecurity = new QGroupBox(QStringLiteral("Database Administration "), settings);
    grpSecurity->setObjectName(QStringLiteral("grpSecurity"));
    auto *security = new QGridLayout(grpSecurity);
    security->addWidget(m_boxes[UserGroupEditor::boxAuthControl], 0, 0);
    security->addWidget(m_boxes[UserGroupEditor::boxDBconfig], 1, 0);
    security->addWidget(m_boxes[UserGroupEditor::boxSysSettings], 0, 1);
    security->addWidget(m_boxes[UserGroupEditor::boxRemoveProtection], 1, 1);
    auto *grpGeneral = new QGroupBox(QStringLiteral("General"), settings);
    grpGeneral->setObjectName(QStringLiteral("grpGeneral"));
    auto *general = new QVBoxLayout(grpGeneral);
    general->addWidget(m_boxes[UserGroupEditor::boxPublicViews]);
    general->addWidget(m_boxes[UserGroupEditor::boxPrivateViews]);
    auto *frames = new QHBoxLayout;
    frames->addWidget(grpSecurity, 2);
    frames->addWidget(grpGeneral, 1);
    settingsLayout->addLayout(frames);

    // The united box sits in the frame's title, before its text (which begins with seven blanks).
    grpRM = new QGroupBox(QStringLiteral("       Default Permissions for Record Management"), settings);
    grpRM->setObjectName(QStringLiteral("grpRM"));
    auto *record = new QGridLayout(grpRM);
    // Four boxes go to a row: i = 5 gives row 1, column 1.
    for (int i = 0; i < UserGroupEditor::recordBoxCount; ++i)
        record->addWidget(m_boxes[size_t(UserGroupEditor::firstRecordBox + i)], i / 4, i % 4);
    chcUnitedRM = new UnitedCheckBox(grpRM);
    chcUnitedRM->setObjectName(QStringLiteral("chcUnitedRM"));
    chcUnitedRM->setTristate(true);
    chcUnitedRM->setToolTip(QStringLiteral("All record permissions"));
    settingsLayout->addWidget(grpRM);
    settingsLayout->addStretch(1);

    cmdSave = commandButton(QStringLiteral("Create User Group"), QStringLiteral("cmdSave"), settings);
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(cmdSave);
    settingsLayout->addLayout(saveRow);
    ssTabStrip->addTab(settings, QStringLiteral("Group Settings"));

    auto *members = new QWidget;
    auto *membersLayout = new QVBoxLayout(members);
    auto *membersLabel = ShownText::newLabel(QStringLiteral("Members of this group:"), members);
    membersLabel->setObjectName(QStringLiteral("lblMembers"));
    membersLayout->addWidget(membersLabel);
    auto *listRow = new QHBoxLayout;
    lvUsers = new QTreeWidget(members);
    lvUsers->setObjectName(QStringLiteral("lvUsers"));
    PrepareReportList(lvUsers, {QStringLiteral("Real Name"), QStringLiteral("Logon Name"), QStringLiteral("Status")},
                      {0, 1400, 900});
    listRow->addWidget(lvUsers, 1);
    auto *listButtons = new QVBoxLayout;
    cmdAddUserItem = commandButton(QStringLiteral("&Add..."), QStringLiteral("cmdAddUserItem"), members);
    cmdRemoveUserItem = commandButton(QStringLiteral("&Remove"), QStringLiteral("cmdRemoveUserItem"), members);
    listButtons->addWidget(cmdAddUserItem);
    listButtons->addWidget(cmdRemoveUserItem);
    listButtons->addStretch();
    listRow->addLayout(listButtons);
    membersLayout->addLayout(listRow, 1);
    ssTabStrip->addTab(members, QStringLiteral("Group Members"));

    auto *exitRow = new QHBoxLayout;
    exitRow->addStretch();
    cmdExit = commandButton(QStringLiteral("&Exit"), QStringLiteral("cmdExit"), this);
    exitRow->addWidget(cmdExit);
    layout->addLayout(exitRow);

    // The window is laid out and fixed at its size first. The united box is in no layout, so it is
    // then placed by hand in the coordinates of grpRM, and raised to lie above the frame's other
    // children.
    adjustSize();
    setFixedSize(sizeHint());
    chcUnitedRM->move(LayoutPixels(this, 120), 0);
    chcUnitedRM->raise();
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    AddQuickTipButton(this, cmdHelp, false);
    ConnectHelp(this, cmdHelp, [this] { OpenHelpTopic(this, QStringLiteral("usergroupproperties")); });

    // This also answers to values set by code, so loading a group enables Save; Initialize turns
    // it off again near its end.
    const auto enableSave = [this] { cmdSave->setEnabled(true); };
    connect(txtUserGroupName, &QLineEdit::textChanged, this, enableSave);
    connect(chcIsActive, &QCheckBox::stateChanged, this, enableSave);
    for (int i = 0; i < UserGroupEditor::boxCount; ++i) {
        connect(m_boxes[size_t(i)], &QCheckBox::stateChanged, this, enableSave);
        if (i >= UserGroupEditor::firstRecordBox)
            connect(m_boxes[size_t(i)], &QCheckBox::stateChanged, this, [this] { RefreshUnitedRMState(); });
    }
    connect(m_boxes[UserGroupEditor::boxPublicViews], &QCheckBox::stateChanged, this,
            &frmDBUserGrpProperties::publicViewsChanged);
    connect(chcUnitedRM, &QCheckBox::stateChanged, this, &frmDBUserGrpProperties::unitedChanged);
    connect(txtUserGroupName, &QLineEdit::editingFinished, this,
            [this] { txtUserGroupName->setText(txtUserGroupName->text().trimmed()); });
    connect(cmdSave, &QPushButton::clicked, this, &frmDBUserGrpProperties::saveClicked);
    connect(cmdAddUserItem, &QPushButton::clicked, this, &frmDBUserGrpProperties::addMember);
    connect(cmdRemoveUserItem, &QPushButton::clicked, this, &frmDBUserGrpProperties::removeMember);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
}

// A window can be shown more than once, for example after being hidden; m_closedOnShow makes the
// closing request happen a single time.
void frmDBUserGrpProperties::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_editor.managementLevel == 0 && !m_closedOnShow) {
        m_closedOnShow = true;
        CloseWhenShown(this);
    }
}

// Runs from the constructor and again after each successful save. The values go in first, with
// their rules running; the button states and the read-only lock follow, so that they override what
// the signals did on the way.
void frmDBUserGrpProperties::Initialize()
{
    TraceProcedure(procInitialize);
    m_editor.Initialize();
    const bool creating = m_editor.currentTask == taskCreate;
    setWindowTitle(ShownText::title(m_editor.WindowCaption()));
    QCheckBox *authBox = m_boxes[UserGroupEditor::boxAuthControl];
    authBox->setText(m_editor.AuthBoxCaption());
    if (creating) {
        chcIsActive->setChecked(true);
    } else {
        const bool builtIn = m_editor.IsBuiltIn();
        authBox->setEnabled(!builtIn);
        txtUserGroupName->setReadOnly(builtIn);
        chcIsActive->setEnabled(!builtIn);
        txtUserGroupName->setText(m_editor.groupName);
        chcIsActive->setChecked(m_editor.isActive);
        // The boxes in the order the rules read them; each change runs its rule.
        for (int box : {int(UserGroupEditor::boxAuthControl), int(UserGroupEditor::boxDBconfig),
                        int(UserGroupEditor::boxSysSettings), int(UserGroupEditor::boxRemoveProtection),
                        int(UserGroupEditor::boxPublicViews), int(UserGroupEditor::boxPrivateViews)})
            m_boxes[size_t(box)]->setChecked(m_editor.boxes[size_t(box)] != 0);
        for (int i = UserGroupEditor::firstRecordBox; i < UserGroupEditor::boxCount; ++i)
            m_boxes[size_t(i)]->setChecked(m_editor.boxes[size_t(i)] != 0);
        // A box whose value stays the same sends no signal, so the united box is worked out here
        // even if no record box changed.
        RefreshUnitedRMState();
        FillMemberList();
    }
    SetButtonCaption(cmdSave, m_editor.SaveCaption());
    lblFormHeader->setText(m_editor.HeaderText());
    ssTabStrip->setCurrentIndex(0);
    // Must come after the values are set: each changed field enabled Save through its signal, and
    // without this line the window would open as if something had been edited.
    cmdSave->setEnabled(false);
    cmdAddUserItem->setEnabled(m_editor.currentTask == taskModify);
    cmdRemoveUserItem->setEnabled(cmdAddUserItem->isEnabled());
    // Comes last because the steps above can enable boxes and buttons. findChildren searches every
    // level below the dialog, so the boxes inside tabs and frames are caught, the united one
    // included.
    if (m_editor.managementLevel == 1) {
        for (QCheckBox *box : findChildren<QCheckBox *>())
            box->setEnabled(false);
        // Only Exit stays (F1 still opens the help). The hidden buttons keep their room, so the
        // rest of the window stays where it was.
        for (QPushButton *button : findChildren<QPushButton *>()) {
            if (button == cmdExit)
                continue;
            // sizePolicy() returns a copy, so the changed policy has to be set back on the button.
            QSizePolicy policy = button->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            button->setSizePolicy(policy);
            button->setVisible(false);
        }
        txtUserGroupName->setEnabled(false);
    }
}

void frmDBUserGrpProperties::FillMemberList()
{
    TraceProcedure(procMembers);
    m_members = m_editor.FillMemberList();
    lvUsers->clear();
    // as_const keeps the range loop from detaching the shared QList, which could copy it.
    for (const MemberRow &row : std::as_const(m_members)) {
        auto *item = new QTreeWidgetItem(lvUsers, {row.realName, row.loginName, row.status});
        item->setData(0, Qt::UserRole, row.key);
    }
    SelectRow(lvUsers, lvUsers->topLevelItemCount() > 0 ? 0 : -1);
}

// Makes the united box follow the record boxes. The editor turns their 1 and 0 values into one
// state: 1 shows as checked, 2 as mixed, anything else as unchecked. Setting it can call
// unitedChanged in turn.
void frmDBUserGrpProperties::RefreshUnitedRMState()
{
    if (bUpdatingRM)
        return;
    std::array<int, UserGroupEditor::recordBoxCount> values{};
    for (int i = 0; i < UserGroupEditor::recordBoxCount; ++i)
        values[size_t(i)] = m_boxes[size_t(UserGroupEditor::firstRecordBox + i)]->isChecked() ? 1 : 0;
    const int united = UserGroupEditor::UnitedState(values);
    chcUnitedRM->setCheckState(united == 1 ? Qt::Checked : united == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Carries a checked or unchecked united state over to the record boxes. It returns on the mixed
// state, since writing one value to them all would wipe the differing values they hold.
void frmDBUserGrpProperties::unitedChanged(int state)
{
    TraceProcedure(procUnited);
    if (state == Qt::PartiallyChecked)
        return;
    // Each box that changes calls RefreshUnitedRMState. Without the flag, checking the first of
    // several empty boxes could turn the united box to mixed in the middle of the loop. The Save
    // handler is not held back, so a click on the united box still enables Save.
    bUpdatingRM = true;
    for (int i = 0; i < UserGroupEditor::recordBoxCount; ++i)
        m_boxes[size_t(UserGroupEditor::firstRecordBox + i)]->setChecked(state == Qt::Checked);
    bUpdatingRM = false;
}

// A checked public box checks and locks the private one. Unchecking it only lifts the lock; the
// private box stays checked until it is cleared itself. At level 1 the lock stays, since this also
// runs while Initialize loads values.
void frmDBUserGrpProperties::publicViewsChanged()
{
    QCheckBox *privateViews = m_boxes[UserGroupEditor::boxPrivateViews];
    if (m_boxes[UserGroupEditor::boxPublicViews]->isChecked()) {
        privateViews->setChecked(true);
        privateViews->setEnabled(false);
    } else {
        privateViews->setEnabled(m_editor.managementLevel != 1);
    }
}

void frmDBUserGrpProperties::saveClicked()
{
    TraceProcedure(procSaveClick);
    txtUserGroupName->setText(txtUserGroupName->text().trimmed());
    m_editor.groupName = txtUserGroupName->text();
    m_editor.isActive = chcIsActive->isChecked();
    // isChecked does not depend on the box being enabled, so a private views box locked by the
    // public one is still saved as checked.
    for (int i = 0; i < UserGroupEditor::boxCount; ++i)
        m_editor.boxes[size_t(i)] = m_boxes[size_t(i)]->isChecked() ? 1 : 0;
    // After NotAllowed or Failed the window keeps its entries, so the user can change them and try
    // again.
    switch (m_editor.Save()) {
    case UserGroupEditor::SaveResult::NotAllowed:
    case UserGroupEditor::SaveResult::Failed:
        return;
    case UserGroupEditor::SaveResult::InvalidName:
        // A length of 99 reaches past the 50 characters the field allows, so the whole name is
        // selected and typing replaces it.
        txtUserGroupName->setSelection(0, 99);
        txtUserGroupName->setFocus();
        return;
    case UserGroupEditor::SaveResult::Created:
    case UserGroupEditor::SaveResult::Updated:
        // Loads everything again from the editor and turns Save off. Once the editor's task is
        // taskModify, this also enables the member buttons.
        Initialize();
        return;
    }
}

// The editor gets the rows shown now and reports through listed whether a refill can be skipped.
// An ID of 0 or less ends the call with the list untouched.
void frmDBUserGrpProperties::addMember()
{
    TraceProcedure(procMembers);
    bool listed = false;
    const int userID = m_editor.AddMember(m_members, &listed);
    if (userID <= 0)
        return;
    if (!listed)
        FillMemberList();
    // The refill selects the first row, so this lookup has to come after it. For user 12 the key
    // is "ID12"; if no row has it, the selection stays.
    const int row = FindRowByKey(lvUsers, QStringLiteral("ID") + QString::number(userID));
    if (row >= 0)
        SelectRow(lvUsers, row);
}

void frmDBUserGrpProperties::removeMember()
{
    TraceProcedure(procMembers);
    const int userID = IdentifierOfKey(SelectedRowKey(lvUsers));
    if (userID <= 0)
        return;
    if (m_editor.RemoveMember(userID) == 1)
        FillMemberList();
}

DialogRegistry::Values frmDBUserGrpProperties::openFromRegistry(QWidget *owner, bool modal,
                                                               const DialogRegistry::Values &handed)
{
    Q_UNUSED(modal);    // always modal
    const dbUserGroup *group = DialogRegistry::value<dbUserGroup *>(handed, QStringLiteral("targetUserGroup"), nullptr);
    // Without a "currentTask" the dialog creates a group, and without a group the ID is 0.
    frmDBUserGrpProperties window(DialogRegistry::value<int>(handed, QStringLiteral("currentTask"), taskCreate),
                                  group ? group->ID : 0, owner);
    window.exec();
    // exec returns once the dialog is closed. The ID is read from the editor only then, so a group
    // created meanwhile is reported and not the 0 passed in.
    return {{QStringLiteral("targetUserGroupID"), window.editor().targetGroupID}};
}
