/*
 * Lists the users and the user groups on two tabs and starts the dialogs that change them.
 * m_level, taken from the current user, governs the whole window: 0 closes it as soon as it is
 * shown, 1 only lets rows be viewed, and 2 allows the commands. A command on an existing user or
 * group finds its target through the key of the selected row; where it can change what a list
 * shows, that list is loaded and filled again. A refill keeps the sort and the selected row, and
 * RefreshButtonStates then fits the buttons to the selection.
 */
#include "ui/frmDBUserList.h"

#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "system/ShellServices.h"
#include "ui/CollatedTreeItem.h"
#include "ui/ManagementDialogParts.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <exception>

namespace {

enum : int {
    procFormLoad = 27110,
    procFillUserList = 27111,
    procFillUserGroupList = 27112,
    procRefreshButtonStates = 27113,
    // Every command slot of both tabs traces with this one number, so the trace does not tell them
    // apart.
    procCommand = 27114
};

constexpr int taskCreate = 4;
constexpr int taskModify = 6;

QPushButton *commandButton(const QString &caption, const QString &name, QWidget *parent)
{
    return CreateCommandButton(caption, name, parent, 1400);
}

// Fills a list with rows, keeps its sort, selects the remembered row or else the first.
void fillRows(QTreeWidget *list, const QList<UserListRow> &rows, int sortColumn, Qt::SortOrder order)
{
    // The key must be read before clear, which deletes the rows it is kept in.
    const QString remembered = SelectedRowKey(list);
    list->clear();
    for (const UserListRow &row : rows) {
        auto *item = new CollatedTreeItem(list, row.cells);
        item->setData(0, Qt::UserRole, row.key);
    }
    // Sorting comes before the search because it changes the row numbers.
    list->sortItems(sortColumn, order);
    const int found = FindRowByKey(list, remembered);
    // If the remembered row is gone, the negative search result becomes 0, the first row. An empty
    // list has no row 0 and gets -1.
    SelectRow(list, list->topLevelItemCount() == 0 ? -1 : std::max(found, 0));
}

} // namespace

frmDBUserList::frmDBUserList(bool initUserGroupsTab, QWidget *parent)
    : QDialog(parent)
{
    TraceProcedure(procFormLoad);
    setObjectName(QStringLiteral("frmDBUserList"));
    setWindowTitle(QStringLiteral("User Configuration"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The level has to be known before buildWindow, which picks button captions and the height of
    // the user list by it.
    m_level = currentUser().allowAuthControl;
    buildWindow();
    ssTabStrip->setCurrentIndex(initUserGroupsTab ? 1 : 0);
    // Both lists are filled whichever tab is in front, since RefreshButtonStates reads the
    // selection of both.
    FillUserList();
    FillUserGroupList();
}

void frmDBUserList::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    auto *headerRow = new QHBoxLayout;
    headerRow->addWidget(CreateFormHeader(this, QStringLiteral("Users & Group Rights"), 12));
    headerRow->addStretch();
    headerRow->addSpacing(LayoutPixels(this, 700));
    layout->addLayout(headerRow);

    ssTabStrip = new QTabWidget(this);
    ssTabStrip->setObjectName(QStringLiteral("ssTabStrip"));
    layout->addWidget(ssTabStrip, 1);

    auto *accounts = new QWidget;
    auto *accountsLayout = new QVBoxLayout(accounts);
    lvUsers = new QTreeWidget(accounts);
    lvUsers->setObjectName(QStringLiteral("lvUsers"));
    PrepareReportList(lvUsers, {QStringLiteral("Real Name"), QStringLiteral("Logon Name"), QStringLiteral("Status"),
                                QStringLiteral("Last Login")},
                      {1800, 1500, 1000, 2500});
    lvUsers->setMinimumSize(LayoutPixels(this, 7200), LayoutPixels(this, m_level == 1 ? 4100 : 3600));
    accountsLayout->addWidget(lvUsers, 1);
    auto *userButtons = new QHBoxLayout;
    cmdUserProperties = commandButton(QStringLiteral("Modify..."), QStringLiteral("cmdUserProperties"), accounts);
    cmdCreateNewUser = commandButton(QStringLiteral("New User..."), QStringLiteral("cmdCreateNewUser"), accounts);
    cmdUserAccessRights =
        commandButton(QStringLiteral("Access Rights..."), QStringLiteral("cmdUserAccessRights"), accounts);
    cmdDeleteUser = commandButton(QStringLiteral("Delete User"), QStringLiteral("cmdDeleteUser"), accounts);
    for (QPushButton *button : {cmdUserProperties, cmdCreateNewUser, cmdUserAccessRights, cmdDeleteUser})
        userButtons->addWidget(button);
    userButtons->addStretch();
    accountsLayout->addLayout(userButtons);
    ssTabStrip->addTab(accounts, QStringLiteral("User Accounts"));

    auto *groups = new QWidget;
    auto *groupsLayout = new QVBoxLayout(groups);
    lvUserGroups = new QTreeWidget(groups);
    lvUserGroups->setObjectName(QStringLiteral("lvUserGroups"));
    PrepareReportList(lvUserGroups, {QStringLiteral("Group Name"), QStringLiteral("Status")}, {2450, 1000});
    groupsLayout->addWidget(lvUserGroups, 1);
    auto *groupButtons = new QHBoxLayout;
    cmdUGProperties = commandButton(QStringLiteral("Modify..."), QStringLiteral("cmdUGProperties"), groups);
    cmdCreateNewUG = commandButton(QStringLiteral("Create New..."), QStringLiteral("cmdCreateNewUG"), groups);
    cmdUGAccessRights = commandButton(QStringLiteral("Access Rights..."), QStringLiteral("cmdUGAccessRights"), groups);
    cmdDeleteUG = commandButton(QStringLiteral("Delete Group"), QStringLiteral("cmdDeleteUG"), groups);
    for (QPushButton *button : {cmdUGProperties, cmdCreateNewUG, cmdUGAccessRights, cmdDeleteUG})
        groupButtons->addWidget(button);
    groupButtons->addStretch();
    groupsLayout->addLayout(groupButtons);
    ssTabStrip->addTab(groups, QStringLiteral("User Groups"));

    auto *exitRow = new QHBoxLayout;
    exitRow->addStretch();
    cmdExit = commandButton(QStringLiteral("&Exit"), QStringLiteral("cmdExit"), this);
    exitRow->addWidget(cmdExit);
    layout->addLayout(exitRow);

    if (m_level == 1) {
        SetButtonCaption(cmdUserProperties, QStringLiteral("View Details"));
        SetButtonCaption(cmdUGProperties, QStringLiteral("View Details"));
    }
    // The size is fixed while all command buttons still count in the layout, so the window keeps
    // its size when RefreshButtonStates hides some of them later.
    adjustSize();
    setFixedSize(sizeHint());
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    AddQuickTipButton(this, cmdHelp, false);
    ConnectHelp(this, cmdHelp, [this] { openHelp(); });

    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdUserProperties, &QPushButton::clicked, this, &frmDBUserList::userProperties);
    connect(cmdCreateNewUser, &QPushButton::clicked, this, &frmDBUserList::createUser);
    connect(cmdUserAccessRights, &QPushButton::clicked, this, &frmDBUserList::userAccessRights);
    connect(cmdDeleteUser, &QPushButton::clicked, this, &frmDBUserList::deleteUser);
    connect(cmdUGProperties, &QPushButton::clicked, this, &frmDBUserList::groupProperties);
    connect(cmdCreateNewUG, &QPushButton::clicked, this, &frmDBUserList::createGroup);
    connect(cmdUGAccessRights, &QPushButton::clicked, this, &frmDBUserList::groupAccessRights);
    connect(cmdDeleteUG, &QPushButton::clicked, this, &frmDBUserList::deleteGroup);
    // itemSelectionChanged covers the keyboard and selections made by code; itemClicked also comes
    // when a click leaves the selection as it was.
    for (QTreeWidget *list : {lvUsers, lvUserGroups}) {
        connect(list, &QTreeWidget::itemClicked, this, [this] { RefreshButtonStates(); });
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshButtonStates(); });
    }
    // Goes through the button, so a double click does nothing while the command is disabled.
    connect(lvUsers, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (cmdUserProperties->isEnabled())
            cmdUserProperties->click();
    });
    connect(lvUserGroups, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (cmdUGProperties->isEnabled())
            cmdUGProperties->click();
    });
    // A header sends sectionClicked only while its sections are clickable, and headerClicked
    // depends on that signal.
    lvUsers->header()->setSectionsClickable(true);
    lvUserGroups->header()->setSectionsClickable(true);
    connect(lvUsers->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { headerClicked(lvUsers, m_userSort, column); });
    connect(lvUserGroups->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { headerClicked(lvUserGroups, m_groupSort, column); });
}

void frmDBUserList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_level == 0 && !m_closedOnShow) {
        m_closedOnShow = true;
        CloseWhenShown(this);
    }
}

void frmDBUserList::headerClicked(QTreeWidget *list, ListSortRule &rule, int column)
{
    // The sort rules count columns from one, Qt from zero: a click on column 2 is passed as 3, and
    // the fill methods take the one off again.
    const bool ascending = rule.click(column + 1);
    (list == lvUsers ? m_userOrder : m_groupOrder) = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    list->sortItems(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void frmDBUserList::FillUserList()
{
    TraceProcedure(procFillUserList);
    currentDatabase().ReloadAllUsers(true);
    // A lastColumn() of 3 means column 2. A value of 0 would give -1, which max lifts to the first
    // column.
    const int column = std::max(m_userSort.lastColumn() - 1, 0);
    fillRows(lvUsers, UserListRules::UserRows(), column, m_userOrder);
    // Called directly because filling an empty list with no rows changes no selection and so sends
    // no signal.
    RefreshButtonStates();
}

// Works as FillUserList does, but with the groups' own sort rule and order, so sorting one tab
// does not affect the other.
void frmDBUserList::FillUserGroupList()
{
    TraceProcedure(procFillUserGroupList);
    currentDatabase().ReloadAllUserGroups();
    const int column = std::max(m_groupSort.lastColumn() - 1, 0);
    fillRows(lvUserGroups, UserListRules::GroupRows(), column, m_groupOrder);
    RefreshButtonStates();
}

void frmDBUserList::RefreshButtonStates()
{
    TraceProcedure(procRefreshButtonStates);
    const QList<QTreeWidgetItem *> groupRows = lvUserGroups->selectedItems();
    // first() needs a list that is not empty, so with no group selected an empty name is passed.
    const UserListRules::Buttons b =
        UserListRules::ButtonStates(m_level, !lvUsers->selectedItems().isEmpty(), !groupRows.isEmpty(),
                                    groupRows.isEmpty() ? QString() : groupRows.first()->text(0));
    // The two property buttons are left out of the hiding, because level 1 uses them as "View
    // Details".
    for (QPushButton *button : {cmdCreateNewUser, cmdUserAccessRights, cmdDeleteUser, cmdUGAccessRights,
                                cmdCreateNewUG, cmdDeleteUG})
        button->setVisible(b.otherCommandsVisible);
    cmdUserProperties->setEnabled(b.userPropertiesEnabled);
    cmdUGProperties->setEnabled(b.groupPropertiesEnabled);
    // The two create buttons get no enabled state here: they need no selected row, so only their
    // visibility is set.
    if (m_level != 1) {
        cmdUserAccessRights->setEnabled(b.userCommandsEnabled);
        cmdDeleteUser->setEnabled(b.userCommandsEnabled);
        cmdUGAccessRights->setEnabled(b.groupAccessEnabled);
        cmdDeleteUG->setEnabled(b.groupDeleteEnabled);
    }
}

// The accounts tab is added first, so index 1 is the groups tab; a new tab put before it would
// break this test.
void frmDBUserList::openHelp()
{
    OpenHelpTopic(this, ssTabStrip->currentIndex() == 1 ? QStringLiteral("usergroups") : QStringLiteral("userlist"));
}

// ---- commands of the accounts tab ----------------------------------------------------------------

void frmDBUserList::userProperties()
{
    TraceProcedure(procCommand);
    const int userID = IdentifierOfKey(SelectedRowKey(lvUsers));
    if (userID <= 0)
        return;
    dbUser *user = GetUserByID(userID, false);
    if (!user)
        return;
    DialogRegistry::open(QStringLiteral("frmDBUserProperties"), this,
                         {{QStringLiteral("currentTask"), taskModify}, {QStringLiteral("targetUser"), user}});
    // The dialog's result is not looked at, so the list is refilled however it was closed.
    FillUserList();
}

void frmDBUserList::createUser()
{
    TraceProcedure(procCommand);
    // The level is tested here as well as in the button states, so the command keeps the rule
    // whatever way it is called.
    if (m_level != 2)
        return;
    DialogRegistry::open(QStringLiteral("frmDBUserProperties"), this, {{QStringLiteral("currentTask"), taskCreate}});
    FillUserList();
}

void frmDBUserList::userAccessRights()
{
    TraceProcedure(procCommand);
    const int userID = IdentifierOfKey(SelectedRowKey(lvUsers));
    if (m_level != 2 || userID <= 0)
        return;
    DialogRegistry::open(QStringLiteral("frmAccessRightList"), this, {{QStringLiteral("cmbFilterByUser"), userID}});
    currentDatabase().ReloadAccessRights();
}

void frmDBUserList::deleteUser()
{
    TraceProcedure(procCommand);
    const int userID = IdentifierOfKey(SelectedRowKey(lvUsers));
    if (m_level != 2 || userID <= 0)
        return;
    const int result = UserListRules::DeleteUser(userID);
    // A refused or cancelled deletion leaves the list as it is. Any other result refills it; if
    // the selected row is gone by then, fillRows selects the first one.
    if (result == statusRefused || result == statusCancelled)
        return;
    FillUserList();
}

// ---- commands of the groups tab ----------------------------------------------------------------

void frmDBUserList::groupProperties()
{
    TraceProcedure(procCommand);
    const int groupID = IdentifierOfKey(SelectedRowKey(lvUserGroups));
    if (groupID <= 0)
        return;
    dbUserGroup *group = GetUserGroupByID(groupID, false);
    if (!group)
        return;
    DialogRegistry::open(QStringLiteral("frmDBUserGrpProperties"), this,
                         {{QStringLiteral("currentTask"), taskModify}, {QStringLiteral("targetUserGroup"), group}});
    // The dialog can change members, which concerns users as well as groups, so both are loaded
    // again. The group pointer is not used past this point, as a reload may replace the object
    // behind it.
    currentDatabase().ReloadAllUserGroups();
    currentDatabase().ReloadAllUsers(true);
    FillUserGroupList();
}

void frmDBUserList::createGroup()
{
    TraceProcedure(procCommand);
    if (m_level != 2)
        return;
    // With no "targetUserGroup" handed over, the dialog starts with ID 0. The ID it hands back is
    // not used, so the refill keeps the row that was selected before.
    DialogRegistry::open(QStringLiteral("frmDBUserGrpProperties"), this, {{QStringLiteral("currentTask"), taskCreate}});
    currentDatabase().ReloadAllUserGroups();
    currentDatabase().ReloadAllUsers(true);
    FillUserGroupList();
}

void frmDBUserList::groupAccessRights()
{
    TraceProcedure(procCommand);
    const int groupID = IdentifierOfKey(SelectedRowKey(lvUserGroups));
    if (m_level != 2 || groupID <= 0)
        return;
    DialogRegistry::open(QStringLiteral("frmAccessRightList"), this, {{QStringLiteral("cmbFilterByUG"), groupID}});
    currentDatabase().ReloadAccessRights();
}

void frmDBUserList::deleteGroup()
{
    TraceProcedure(procCommand);
    const QList<QTreeWidgetItem *> selected = lvUserGroups->selectedItems();
    const int groupID = IdentifierOfKey(SelectedRowKey(lvUserGroups));
    // The group's name is read from the row as well as its ID, so an empty selection has to stop
    // here, before first() is called.
    if (m_level != 2 || groupID <= 0 || selected.isEmpty())
        return;
    const int result = UserListRules::DeleteUserGroup(groupID, selected.first()->text(0));
    if (result == statusRefused || result == statusCancelled)
        return;
    FillUserGroupList();
}

DialogRegistry::Values frmDBUserList::openFromRegistry(QWidget *owner, bool modal, const DialogRegistry::Values &handed)
{
    // Without "initUserGroupsTab" the window opens on the accounts tab.
    frmDBUserList window(DialogRegistry::value<bool>(handed, QStringLiteral("initUserGroupsTab"), false), owner);
    // A dialog is placed in screen coordinates, so the owner's top left corner is mapped first. At
    // 96 dpi, with 15 twips to a pixel, the shift is about 133 pixels right and 53 down. Without
    // an owner no position is set here.
    if (owner)
        window.move(owner->mapToGlobal(QPoint(0, 0)) + QPoint(TwipsToPixels(2000), TwipsToPixels(800)));
    Q_UNUSED(modal);    // the list is always modal
    window.exec();
    return {};
}
