/*
 * Shows the access right directives in a table and passes the work on: DirectiveList reads and
 * deletes, and dialogs opened through DialogRegistry edit. openFromRegistry builds the window,
 * applies a filter, runs it modally and reloads the rights afterwards. The filter boxes and the
 * commands meet in FillDirectiveList, which rebuilds the table and selects a row again by its key.
 * Each row carries that key and an authority tag as item data, and the commands work from these
 * and not from the visible text. m_level decides what may be done, and m_filterGuard silences the
 * filter handlers while code moves the boxes.
 */
#include "ui/frmAccessRightList.h"

#include "access/DirectiveEditor.h"
#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/ManagementDialogParts.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"
#include "users/CurrentUser.h"
#include "users/UserLookup.h"
#include "users/dbUser.h"
#include "users/dbUserGroup.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace {

enum : int { procFormLoad = 27610, procFillList = 27611, procCommand = 27612 };

// Task codes handed over as "currentTask". frmAccessRightSettings.cpp defines the same 4 and 6 for
// itself, so a change here has to be made there too.
constexpr int taskCreate = 4;
constexpr int taskModify = 6;

QComboBox *filterBox(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(LayoutPixels(parent, 2000));
    return box;
}

// The choices with "Any" (no condition) as row 0.
void fillFilter(QComboBox *box, const QList<AccessChoice> &rows)
{
    // On a box that is already connected, clear(), the first addItem() and the insertion at row 0
    // each move the current index and so send currentIndexChanged. Callers hold m_filterGuard
    // during the fill to avoid a table refill for each of them.
    box->clear();
    for (const AccessChoice &row : rows)
        box->addItem(row.text, row.id);
    // The first added choice has become the current one by now, so this insertion pushes the
    // selection to row 1. FillFilterBoxes sets the index back to 0 afterwards.
    box->insertItem(0, QStringLiteral("Any"), 0);
}

int filterValue(const QComboBox *box)
{
    // Row 0 ("Any") and index -1 (nothing selected) both give 0, which is the value for no
    // condition.
    return box->currentIndex() > 0 ? box->currentData().toInt() : 0;
}

} // namespace

frmAccessRightList::frmAccessRightList(QWidget *parent)
    : QDialog(parent)
{
    TraceProcedure(procFormLoad);
    setObjectName(QStringLiteral("frmAccessRightList"));
    setWindowTitle(QStringLiteral("Access Rights"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Has to be set before buildWindow(), which lays out the command row differently for level 1.
    m_level = currentUser().allowAuthControl;
    // buildWindow() connects the boxes before they are filled. With the guard up, filling them
    // does not touch the table, and the single FillDirectiveList() below runs once all four stand
    // on "Any".
    m_filterGuard = true;
    buildWindow();
    FillFilterBoxes();
    FillDirectiveList();
    m_filterGuard = false;
}

void frmAccessRightList::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    auto *headerRow = new QHBoxLayout;
    headerRow->addWidget(CreateFormHeader(this, QStringLiteral("Advanced Access Rights Manager"), 12), 1);
    headerRow->addSpacing(LayoutPixels(this, 700));
    layout->addLayout(headerRow);

    auto *filterCaption = ShownText::newLabel(QStringLiteral("Filter By..."), this);
    filterCaption->setObjectName(QStringLiteral("lblFilterBy"));
    QFont bold = filterCaption->font();
    bold.setBold(true);
    filterCaption->setFont(bold);
    layout->addWidget(filterCaption);
    auto *filters = new QHBoxLayout;
    cmbFilterByUG = filterBox(QStringLiteral("cmbFilterByUG"), this);
    cmbFilterByUser = filterBox(QStringLiteral("cmbFilterByUser"), this);
    cmbObjectType = filterBox(QStringLiteral("cmbObjectType"), this);
    cmbObjectType->setMinimumWidth(LayoutPixels(this, 1300));
    cmbFilterByTable = filterBox(QStringLiteral("cmbFilterByTable"), this);
    const QList<std::pair<QString, QComboBox *>> boxes = {{QStringLiteral("User Group:"), cmbFilterByUG},
                                                          {QStringLiteral("User:"), cmbFilterByUser},
                                                          {QStringLiteral("Type:"), cmbObjectType},
                                                          {QStringLiteral("Catalog:"), cmbFilterByTable}};
    for (const auto &[caption, box] : boxes) {
        auto *label = ShownText::newLabel(caption, this);
        // The label takes its object name from its box by swapping the three-letter prefix:
        // "cmbFilterByUG" gives "lblFilterByUG".
        label->setObjectName(QStringLiteral("lbl") + box->objectName().mid(3));
        filters->addWidget(label);
        filters->addWidget(box);
        filters->addSpacing(8);
    }
    filters->addStretch();
    layout->addLayout(filters);

    lvAccessRights = new QTreeWidget(this);
    lvAccessRights->setObjectName(QStringLiteral("lvAccessRights"));
    PrepareReportList(lvAccessRights, DirectiveList::headers(),
                      {500, 2200, 1100, 1700, 1700, 800, 850, 800, 800, 850, 800, 800, 800});
    // The permission columns run from firstPermissionColumn to the last one. FillDirectiveList
    // centres the cells of the same columns, so headings and values line up.
    for (int column = DirectiveList::firstPermissionColumn; column < DirectiveList::headers().size(); ++column)
        lvAccessRights->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    lvAccessRights->header()->setSectionsClickable(false);
    lvAccessRights->setMinimumSize(LayoutPixels(this, 14000), LayoutPixels(this, 4200));
    layout->addWidget(lvAccessRights, 1);

    auto *infoRow = new QHBoxLayout;
    auto *warning = ShownText::newLabel(this);
    warning->setObjectName(QStringLiteral("imgWarning"));
    // The style's own warning icon steps in when the store has no picture under that name.
    const QPixmap stored = imgIconStore32px().image(QStringLiteral("warning"));
    warning->setPixmap(stored.isNull() ? style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32) : stored);
    warning->setAlignment(Qt::AlignTop);
    infoRow->addWidget(warning);
    const QString crlf = QStringLiteral("\r\n");
    lblInfo = ShownText::newLabel(
        QStringLiteral("Any Access Right Directive (ARD) listed here precedes the general default rights set on user "
                       "group settings window.")
            + crlf + QStringLiteral("Any ARD on \"user\" level precedes other ARDs on \"user group\" level.") + crlf
            + QStringLiteral("Any ARD on \"field\" level precedes other ARDs for the same authority on \"catalog\" "
                             "level.")
            + crlf
            + QStringLiteral("Any ARD with \"apply to record owners\" exception precedes other ARDs for the same "
                             "authority and catalog/field object.")
            + crlf
            + QStringLiteral("Hint: Directives above are listed in the order of their priority, ie. any ARD in the "
                             "list precedes all others below it."),
        this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    infoRow->addWidget(lblInfo, 1);
    layout->addLayout(infoRow);

    auto *buttons = new QHBoxLayout;
    const auto button = [this](const QString &caption, const QString &name) {
        return CreateCommandButton(caption, name, this, 1700);
    };
    cmdModifyAR = button(QStringLiteral("Modify Access Right..."), QStringLiteral("cmdModifyAR"));
    cmdModifyAuthority = button(QStringLiteral("Modify Authority..."), QStringLiteral("cmdModifyAuthority"));
    cmdCreateNewAR = button(QStringLiteral("Create New..."), QStringLiteral("cmdCreateNewAR"));
    cmdDeleteAR = button(QStringLiteral("Delete!"), QStringLiteral("cmdDeleteAR"));
    cmdExit = button(QStringLiteral("&Exit"), QStringLiteral("cmdExit"));
    for (QPushButton *b : {cmdModifyAR, cmdModifyAuthority, cmdCreateNewAR, cmdDeleteAR})
        buttons->addWidget(b);
    buttons->addStretch();
    if (m_level == 1) {
        // View only: the commands are hidden, "Exit" moves up beside the hint and the window
        // is the shorter by their row.
        for (QPushButton *b : {cmdModifyAR, cmdModifyAuthority, cmdCreateNewAR, cmdDeleteAR})
            b->setVisible(false);
        infoRow->addWidget(cmdExit, 0, Qt::AlignBottom);
        // This row was never added to the window's layout, so nothing else would free it. A layout
        // does not own its widgets: the four hidden buttons stay children of the dialog, and
        // RefreshButtonStates can go on using their pointers.
        delete buttons;
    } else {
        buttons->addWidget(cmdExit);
        layout->addLayout(buttons);
    }

    // The size is frozen once the rows above are laid out for the current level. The help button
    // is created after this and has no share in it.
    adjustSize();
    setFixedSize(sizeHint());
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    AddQuickTipButton(this, cmdHelp, true);
    uctQuickTips = new ucQuickTip(this);
    uctQuickTips->setObjectName(QStringLiteral("uctQuickTips0"));
    uctQuickTips->setTipData(
        QStringLiteral("Advanced Access Rights"),
        QStringLiteral("When using Quorvel with multiple users") + QStringLiteral(", sophisticated ")
            + QStringLiteral("access rights arrangement might be needed in order to control who can read or modify "
                             "different portions of your database. ")
            + crlf
            + QStringLiteral("Before deciding to utilize this feature, make sure that the basic access control thru "
                             "USERGROUP SETTINGS ")
            + QStringLiteral("window is not sufficient for your needs.  ") + crlf
            + QStringLiteral("Consult online help for details."),
        360, 8, 0, false, QStringLiteral("accessrightlist"), cmdHelp);
    ConnectQuickTip(this, cmdHelp, uctQuickTips);

    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCreateNewAR, &QPushButton::clicked, this, &frmAccessRightList::createDirective);
    connect(cmdModifyAR, &QPushButton::clicked, this, &frmAccessRightList::modifyDirective);
    connect(cmdModifyAuthority, &QPushButton::clicked, this, &frmAccessRightList::modifyAuthority);
    connect(cmdDeleteAR, &QPushButton::clicked, this, &frmAccessRightList::deleteDirective);
    // A double click stands for cmdModifyAR but does not pass through the button, so the level and
    // the button's enabled state are tested here.
    connect(lvAccessRights, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_level == 2 && cmdModifyAR->isEnabled())
            modifyDirective();
    });
    connect(lvAccessRights, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshButtonStates(); });
    connect(cmbFilterByUG, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filterGuard)
            return;
        // Group and user exclude each other. Without the guard, resetting the user box would run
        // its handler, which would set this box back to "Any" and lose the choice just made. With
        // it, picking a group while a user is chosen silently clears the user and refills the
        // table once.
        m_filterGuard = true;
        cmbFilterByUser->setCurrentIndex(0);
        m_filterGuard = false;
        FillDirectiveList();
    });
    connect(cmbFilterByUser, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filterGuard)
            return;
        // The mirror image of the group handler: the group box returns to "Any" unheard, then one
        // refill follows.
        m_filterGuard = true;
        cmbFilterByUG->setCurrentIndex(0);
        m_filterGuard = false;
        FillDirectiveList();
    });
    // Level and catalog narrow the list together with either a group or a user, so they reset
    // nothing.
    for (QComboBox *box : {cmbObjectType, cmbFilterByTable}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filterGuard)
                FillDirectiveList();
        });
    }
}

void frmAccessRightList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A close requested in the constructor would come too early, since exec() shows the window
    // only later. m_closedOnShow makes sure that a further show event does not request it again.
    if (m_level == 0 && !m_closedOnShow) {
        m_closedOnShow = true;
        CloseWhenShown(this);
    }
}

void frmAccessRightList::FillFilterBoxes()
{
    fillFilter(cmbFilterByUG, DirectiveEditor::GroupChoices());
    fillFilter(cmbFilterByUser, DirectiveEditor::UserChoices());
    fillFilter(cmbObjectType, DirectiveEditor::LevelChoices());
    fillFilter(cmbFilterByTable, DirectiveEditor::CatalogChoices());
    // The level box keeps its order: "Any", "Catalog", "Field".
    for (QComboBox *box : {cmbFilterByUG, cmbFilterByUser, cmbObjectType, cmbFilterByTable})
        box->setCurrentIndex(0);
}

void frmAccessRightList::filterByUser(int userID)
{
    // Called without the guard, so the change of index runs the box's handler, which clears the
    // group box and refills. An identifier that is not listed gives index -1, which filterValue
    // reads as no condition: the box is blank and the list is not narrowed by user.
    cmbFilterByUser->setCurrentIndex(FindListIndexByKey(cmbFilterByUser, userID));
}

void frmAccessRightList::filterByUserGroup(int groupID)
{
    // Works through the group box's handler in the same way, which puts the user box back to
    // "Any".
    cmbFilterByUG->setCurrentIndex(FindListIndexByKey(cmbFilterByUG, groupID));
}

void frmAccessRightList::FillDirectiveList()
{
    TraceProcedure(procFillList);
    // Read before clear() below, which destroys the items and the selection with them.
    const QString remembered = SelectedRowKey(lvAccessRights);
    DirectiveList::Filter filter;
    filter.userGroupID = filterValue(cmbFilterByUG);
    filter.userID = filterValue(cmbFilterByUser);
    filter.objectType = filterValue(cmbObjectType);
    filter.tableID = filterValue(cmbFilterByTable);
    QList<DirectiveListRow> rows;
    const int read = DirectiveList::Fill(filter, &rows);
    // Kept for rows() even when the read failed, so that m_rows matches what the table shows.
    m_rows = rows;
    lvAccessRights->clear();
    for (const DirectiveListRow &row : std::as_const(rows)) {
        // Constructing the item with the tree as its parent appends it, so the table keeps the
        // order of the rows, which is their order of priority.
        auto *item = new QTreeWidgetItem(lvAccessRights, row.cells);
        item->setData(0, Qt::UserRole, row.key);
        // The tag has the form "code:identifier" and names the user or group bound by the
        // directive; modifyAuthority reads it back from column 1.
        item->setData(1, Qt::UserRole, row.tag);
        for (int column = 0; column < row.cells.size(); ++column) {
            if (column >= DirectiveList::firstPermissionColumn)
                item->setTextAlignment(column, Qt::AlignCenter);
            // A column without an entry yields -1 and keeps the default text colour. System
            // colours still get through as numbers from 2147483648 up, but their negative form
            // would be skipped here.
            const qint64 colour = row.colours.value(column, -1);
            if (colour >= 0)
                item->setForeground(column, ColourFromNumber(colour));
        }
    }
    if (read != statusDone)
        return;   // reported; the buttons stay as they were
    // RowToSelect picks the row from the new rows and the remembered key, as the old row may be
    // gone after a deletion or a narrower filter.
    SelectRow(lvAccessRights, DirectiveList::RowToSelect(rows, remembered));
    // Called directly because an empty table brings no selection change, and the buttons would
    // otherwise keep their former state.
    RefreshButtonStates();
}

void frmAccessRightList::RefreshButtonStates()
{
    // Only the commands that act on a row depend on the selection; creating and leaving stay
    // available with an empty list.
    const bool selected = !lvAccessRights->selectedItems().isEmpty();
    for (QPushButton *b : {cmdModifyAR, cmdModifyAuthority, cmdDeleteAR})
        b->setEnabled(selected);
}

void frmAccessRightList::createDirective()
{
    TraceProcedure(procCommand);
    // Level 2 is required in each command itself, so the check holds however the command is
    // reached.
    if (m_level != 2)
        return;
    const DialogRegistry::Outcome outcome = DialogRegistry::open(QStringLiteral("frmAccessRightSettings"), this,
                                                                 {{QStringLiteral("currentTask"), taskCreate}});
    // A result without "openARdefinitionID" counts as 0, and then afterEditor only refills the
    // list.
    afterEditor(DialogRegistry::value<int>(outcome.results, QStringLiteral("openARdefinitionID"), 0));
}

void frmAccessRightList::modifyDirective()
{
    TraceProcedure(procCommand);
    // The identifier comes from the key of the selected row; 0 or less is taken as no directive to
    // work on.
    const int directiveID = IdentifierOfKey(SelectedRowKey(lvAccessRights));
    if (m_level != 2 || directiveID <= 0)
        return;
    const DialogRegistry::Outcome outcome =
        DialogRegistry::open(QStringLiteral("frmAccessRightSettings"), this,
                             {{QStringLiteral("targetAccessRightID"), directiveID},
                              {QStringLiteral("currentTask"), taskModify}});
    afterEditor(DialogRegistry::value<int>(outcome.results, QStringLiteral("openARdefinitionID"), 0));
}

void frmAccessRightList::afterEditor(int openARdefinitionID)
{
    // Refilled before the identifier is looked at, also after a cancelled editor, so the search
    // below runs on current rows.
    FillDirectiveList();
    if (openARdefinitionID <= 0)
        return;
    // The user chose to open the existing directive instead: when it is listed, open it.
    const int row = FindRowByKey(lvAccessRights, QStringLiteral("ID") + QString::number(openARdefinitionID));
    if (row < 0)
        return;
    SelectRow(lvAccessRights, row);
    // modifyDirective works on the selected row, so the selection has to be set first. It ends in
    // afterEditor again, and the chain stops when an editor hands back no identifier or one that
    // is not listed.
    modifyDirective();
}

void frmAccessRightList::modifyAuthority()
{
    TraceProcedure(procCommand);
    const QList<QTreeWidgetItem *> selected = lvAccessRights->selectedItems();
    if (m_level != 2 || selected.isEmpty())
        return;
    const QString tag = selected.first()->data(1, Qt::UserRole).toString();
    // The part before the first colon is the kind of authority and the rest its identifier: "7:15"
    // stands for user 15 and "8:3" for user group 3. These are the authority codes that
    // frmAccessRightSettings uses as well.
    const int code = LeadingWholeNumber(tag.section(QLatin1Char(':'), 0, 0));
    const int id = LeadingWholeNumber(tag.section(QLatin1Char(':'), 1));
    if (code == 7) {
        dbUser *user = GetUserByID(id, false);
        if (!user)
            return;
        DialogRegistry::open(QStringLiteral("frmDBUserProperties"), this,
                             {{QStringLiteral("currentTask"), taskModify}, {QStringLiteral("targetUser"), user}});
        // Reloaded whatever the outcome of the dialog, which is not looked at; the refill at the
        // end then follows the reload.
        currentDatabase().ReloadAllUsers(true);
    } else if (code == 8) {
        dbUserGroup *group = GetUserGroupByID(id, false);
        if (!group)
            return;
        DialogRegistry::open(QStringLiteral("frmDBUserGrpProperties"), this,
                             {{QStringLiteral("currentTask"), taskModify}, {QStringLiteral("targetUserGroup"), group}});
        // A change to a group reloads the users as well as the groups, the groups first.
        currentDatabase().ReloadAllUserGroups();
        currentDatabase().ReloadAllUsers(true);
    } else {
        // Any other code names no authority that can be opened, so there is nothing to refill
        // either.
        return;
    }
    FillDirectiveList();
}

void frmAccessRightList::deleteDirective()
{
    TraceProcedure(procCommand);
    const int directiveID = IdentifierOfKey(SelectedRowKey(lvAccessRights));
    if (m_level != 2 || directiveID <= 0)
        return;
    // Only a cancelled deletion leaves the table alone. Any other status, a failure included,
    // refills it so that it shows what is stored.
    if (DirectiveList::DeleteDirective(directiveID) == statusCancelled)
        return;
    FillDirectiveList();
}

DialogRegistry::Values frmAccessRightList::openFromRegistry(QWidget *owner, bool modal,
                                                           const DialogRegistry::Values &handed)
{
    Q_UNUSED(modal);    // always modal
    {
        // The inner block destroys the window before the rights are reloaded.
        frmAccessRightList window(owner);
        // A user identifier above 0 wins when both filters are handed over; the group is looked at
        // only without one.
        if (const int userID = DialogRegistry::value<int>(handed, QStringLiteral("cmbFilterByUser"), 0); userID > 0)
            window.filterByUser(userID);
        else if (const int groupID = DialogRegistry::value<int>(handed, QStringLiteral("cmbFilterByUG"), 0); groupID > 0)
            window.filterByUserGroup(groupID);
        window.exec();
    }
    // Directives written here count from now on.
    currentDatabase().ReloadAccessRights();
    return {};
}
