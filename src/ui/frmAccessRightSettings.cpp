/*
 * Edits one access right directive in a modal dialog, with the rules and the stored values in the
 * DirectiveEditor m_editor. The constructor builds the window, then Load fills the lists and, when
 * modifying, shows the stored directive. From then on data flows from the controls to the editor:
 * syncEditor copies them over before each refresh, toggle or save, and RefreshDirectiveControls
 * shows and enables controls by what the editor answers. Because any refresh overwrites m_editor,
 * values loaded into it have to be copied before the controls are set. openFromRegistry hands
 * openARdefinitionID back to the caller.
 */
#include "ui/frmAccessRightSettings.h"

#include "common/Trace.h"
#include "ui/ListSelection.h"
#include "ui/ManagementDialogParts.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/ucQuickTip.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

enum : int { procFormLoad = 27510, procRefresh = 27511, procFillFieldList = 27512, procSaveClick = 27513 };

constexpr int taskCreate = 4;
constexpr int taskModify = 6;

// One index serves the captions, the names, m_frames, m_choices and the editor's perms. Reordering
// one of them alone would put a permission under the wrong caption.
const char *const permissionCaptions[AccessRightDirective::permissionCount] = {
    "Read:", "Create:", "Update:", "Delete:", "Activity:", "Protection:", "Import:", "Export:"};
const char *const permissionNames[AccessRightDirective::permissionCount] = {
    "optPermRead", "optPermCreate", "optPermUpdate", "optPermDelete",
    "optPermActivate", "optPermProtect", "optPermImport", "optPermExport"};

QComboBox *choiceList(const QString &name, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setMinimumWidth(LayoutPixels(parent, 2600));
    return list;
}

void fillChoices(QComboBox *list, const QList<AccessChoice> &rows)
{
    // The lists are connected before Load fills them, so clear() and the first addItem() can
    // already run their handlers while other lists are still empty.
    list->clear();
    for (const AccessChoice &row : rows)
        list->addItem(row.text, row.id);
}

int selectedID(const QComboBox *list)
{
    // No selection gives 0, so callers can treat 0 as nothing chosen.
    const QVariant data = SelectedItemData(list);
    return data.isValid() ? data.toInt() : 0;
}

// A frame of one choice: its label and its radio buttons, numbered from 0 in the group.
QFrame *choiceFrame(const QString &name, const QString &caption, const QStringList &options,
                    const QString &optionName, QButtonGroup **group, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(6, 2, 6, 2);
    auto *label = ShownText::newLabel(caption, frame);
    // Built from the option name without its first three letters: "optPermRead" gives
    // "lblPermissionsPermRead".
    label->setObjectName(QStringLiteral("lblPermissions") + optionName.mid(3));
    label->setMinimumWidth(LayoutPixels(frame, 1100));
    row->addWidget(label);
    *group = new QButtonGroup(frame);
    // The position in the list becomes the button's id, and the stored values rely on it: with
    // "Deny" and "Grant", a checkedId() of 1 means granted. With three options the ids run from 0
    // to 2.
    for (int i = 0; i < options.size(); ++i) {
        auto *option = new QRadioButton(options.at(i), frame);
        option->setObjectName(optionName + QString::number(i));
        (*group)->addButton(option, i);
        row->addWidget(option);
    }
    // The first option starts out checked, so a new directive denies until something is granted.
    // This needs at least one option, as button(0) would otherwise be null.
    row->addStretch();
    (*group)->button(0)->setChecked(true);
    return frame;
}

} // namespace

frmAccessRightSettings::frmAccessRightSettings(int currentTask, int targetAccessRightID, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAccessRightSettings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The task and the target have to be in the editor before Load(), which branches on the task
    // and lets the editor read the directive.
    m_editor.currentTask = currentTask;
    m_editor.targetAccessRightID = targetAccessRightID;
    buildWindow();
    Load();
}

void frmAccessRightSettings::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    auto *headerRow = new QHBoxLayout;
    lblFormHeader = CreateFormHeader(this, QStringLiteral("Create New Access Right"), 11);
    headerRow->addWidget(lblFormHeader, 1);
    headerRow->addSpacing(LayoutPixels(this, 700));
    layout->addLayout(headerRow);

    auto *choices = new QGridLayout;
    const auto label = [this](const QString &text, const QString &name) {
        auto *l = ShownText::newLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    cmbAuthority = choiceList(QStringLiteral("cmbAuthority"), this);
    lblAuthObject = label(QStringLiteral("User Group:"), QStringLiteral("lblAuthObject"));
    cmbSelectUserGroup = choiceList(QStringLiteral("cmbSelectUserGroup"), this);
    cmbSelectUser = choiceList(QStringLiteral("cmbSelectUser"), this);
    cmbObjectType = choiceList(QStringLiteral("cmbObjectType"), this);
    cmbSelectTable = choiceList(QStringLiteral("cmbSelectTable"), this);
    lblSelectColumn = label(QStringLiteral("Select Field:"), QStringLiteral("lblSelectColumn"));
    cmbSelectColumn = choiceList(QStringLiteral("cmbSelectColumn"), this);
    choices->addWidget(label(QStringLiteral("Authority:"), QStringLiteral("lblAuthority")), 0, 0);
    choices->addWidget(cmbAuthority, 0, 1);
    choices->addWidget(lblAuthObject, 0, 2);
    // The group list and the user list share one grid cell; authorityChanged shows one and hides
    // the other.
    choices->addWidget(cmbSelectUserGroup, 0, 3);
    choices->addWidget(cmbSelectUser, 0, 3);
    choices->addWidget(label(QStringLiteral("Apply To:"), QStringLiteral("lblObjectType")), 1, 0);
    choices->addWidget(cmbObjectType, 1, 1);
    choices->addWidget(label(QStringLiteral("Select Catalog:"), QStringLiteral("lblSelectTable")), 2, 0);
    choices->addWidget(cmbSelectTable, 2, 1);
    choices->addWidget(lblSelectColumn, 2, 2);
    choices->addWidget(cmbSelectColumn, 2, 3);
    layout->addLayout(choices);

    chcIsActive = new QCheckBox(QStringLiteral("Is Active"), this);
    chcIsActive->setObjectName(QStringLiteral("chcIsActive"));
    chcIsActive->setChecked(true);
    chcApplyToRecordOwner = new QCheckBox(QStringLiteral("Apply to record owners only!"), this);
    chcApplyToRecordOwner->setObjectName(QStringLiteral("chcApplyToRecordOwner"));
    layout->addWidget(chcIsActive);
    layout->addWidget(chcApplyToRecordOwner);

    auto *permissionsHeader = ShownText::newLabel(QStringLiteral("Access Permissions For Record Management:"), this);
    permissionsHeader->setObjectName(QStringLiteral("lblPermissionsHeader"));
    QFont bold = permissionsHeader->font();
    bold.setBold(true);
    permissionsHeader->setFont(bold);
    layout->addWidget(permissionsHeader);

    auto *permissions = new QGridLayout;
    for (int i = 0; i < AccessRightDirective::permissionCount; ++i) {
        m_frames[size_t(i)] = choiceFrame(QStringLiteral("GroupBox") + QString::number(i + 1),
                                          QLatin1String(permissionCaptions[i]),
                                          {QStringLiteral("Deny"), QStringLiteral("Grant")},
                                          QLatin1String(permissionNames[i]), &m_choices[size_t(i)], this);
        // Fills downwards, four to a column: the frame with i = 5 lands in row 1 of column 1.
        permissions->addWidget(m_frames[size_t(i)], i % 4, i / 4);
    }
    framColumnAccess = choiceFrame(QStringLiteral("framColumnAccess"), QStringLiteral("Field Access:"),
                                   {QStringLiteral("Deny"), QStringLiteral("Read"), QStringLiteral("Write")},
                                   QStringLiteral("optColumnAccess"), &optColumnAccess, this);
    // Shares the cell of the first permission frame. That works because RefreshDirectiveControls
    // shows the permission frames at catalog level and this one at field level, never both.
    permissions->addWidget(framColumnAccess, 0, 0);
    layout->addLayout(permissions);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    cmdToogleSelectAll = CreateCommandButton(QStringLiteral("GRANT/DENY &ALL"), QStringLiteral("cmdToogleSelectAll"), this, 1500);
    cmdSaveAndExit = CreateCommandButton(QStringLiteral("&Save && Exit"), QStringLiteral("cmdSaveAndExit"), this, 1500);
    cmdCancel = CreateCommandButton(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this, 1500);
    buttons->addWidget(cmdToogleSelectAll);
    buttons->addStretch();
    buttons->addWidget(cmdSaveAndExit);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // Measured while no control has been hidden yet, so the fixed size has room for the catalog
    // and the field layout alike, and switching the level does not resize the window.
    adjustSize();
    setFixedSize(sizeHint().expandedTo(QSize(LayoutPixels(this, 9000), LayoutPixels(this, 6400))));
    cmdHelp = new QPushButton(this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    AddQuickTipButton(this, cmdHelp, true);
    uctQuickTips = new ucQuickTip(this);
    uctQuickTips->setObjectName(QStringLiteral("uctQuickTips0"));
    const QString crlf = QStringLiteral("\r\n");
    uctQuickTips->setTipData(
        QStringLiteral("Access Right Setting"),
        QStringLiteral("Creates/Updates an access right directive for the selected authority ")
            + QStringLiteral("i.e. user group or single user. ") + crlf + crlf
            + QStringLiteral("You may define the setting on catalog or field level.") + crlf
            + QStringLiteral("You may grant or restrict the selected authority from performing each type of "
                             "operations for the selected catalog/field.")
            + crlf + crlf + QStringLiteral("Uncheck the \"Is Active\" checkbox to disable this setting temporarily. "),
        300, 10, 0, false, QStringLiteral("accessrightsetting"), cmdHelp);
    ConnectQuickTip(this, cmdHelp, uctQuickTips);

    // Connected before Load() runs, so the changes of index made there pass through these handlers
    // too. The radio buttons and check boxes are not connected; their state is picked up at the
    // next syncEditor.
    connect(cmbAuthority, &QComboBox::currentIndexChanged, this, &frmAccessRightSettings::authorityChanged);
    for (QComboBox *list : {cmbObjectType, cmbSelectUserGroup, cmbSelectUser, cmbSelectColumn})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { RefreshDirectiveControls(); });
    // The field list has to follow the catalog before the refresh, or the editor would judge the
    // new catalog together with a field of the old one. FillFieldList blocks the signals of the
    // field list, so the refresh is called here.
    connect(cmbSelectTable, &QComboBox::currentIndexChanged, this, [this] {
        FillFieldList();
        RefreshDirectiveControls();
    });
    connect(cmdToogleSelectAll, &QPushButton::clicked, this, &frmAccessRightSettings::toggleClicked);
    connect(cmdSaveAndExit, &QPushButton::clicked, this, &frmAccessRightSettings::saveClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAccessRightSettings::Load()
{
    TraceProcedure(procFormLoad);
    fillChoices(cmbAuthority, DirectiveEditor::AuthorityChoices());
    fillChoices(cmbObjectType, DirectiveEditor::LevelChoices());
    cmbObjectType->setCurrentIndex(0);
    cmbAuthority->setCurrentIndex(0);
    // Called directly because setting index 0 sends no signal when the filled list already stands
    // there, and the group and user lists would both stay visible.
    authorityChanged();
    // Has to come before the directive is loaded, since the indexes below are searched for in
    // these lists.
    FillSelectionLists();
    if (m_editor.currentTask == taskModify) {
        lblFormHeader->setText(QStringLiteral("Modify Access Right"));
        setWindowTitle(QStringLiteral("Modify Access Right"));
        if (m_editor.LoadDirective() == 1) {
            // Worked from a copy, since each change of index below can run
            // RefreshDirectiveControls, and its syncEditor writes the half-set controls into
            // m_editor. Selecting the authority, for instance, would replace the loaded catalog
            // with the first one in the list before it had been read.
            const DirectiveEditor loaded = m_editor;
            cmbAuthority->setCurrentIndex(FindListIndexByKey(cmbAuthority, loaded.authority));
            // Authority 7 binds a user and 8 a user group; only the list that belongs to it is
            // set, and the other keeps its first entry.
            if (loaded.authority == 7)
                cmbSelectUser->setCurrentIndex(FindListIndexByKey(cmbSelectUser, loaded.userID));
            else if (loaded.authority == 8)
                cmbSelectUserGroup->setCurrentIndex(FindListIndexByKey(cmbSelectUserGroup, loaded.userGroupID));
            chcIsActive->setChecked(loaded.isActive);
            chcApplyToRecordOwner->setChecked(loaded.ownerChecked);
            cmbObjectType->setCurrentIndex(FindListIndexByKey(cmbObjectType, loaded.objectType));
            // The catalog goes before the field: its handler refills the field list and selects
            // the first field, which would undo a field chosen earlier.
            cmbSelectTable->setCurrentIndex(FindListIndexByKey(cmbSelectTable, loaded.tableID));
            if (loaded.objectType == 1) {
                // Level 1, the catalog, uses the separate permissions; level 2, a field, has the
                // single access value instead. Any stored value other than 0 shows as "Grant".
                for (size_t i = 0; i < m_choices.size(); ++i)
                    m_choices[i]->button(loaded.perms[i] ? 1 : 0)->setChecked(true);
            } else if (loaded.objectType == 2) {
                cmbSelectColumn->setCurrentIndex(FindListIndexByKey(cmbSelectColumn, loaded.columnID));
                // Clamped to the ids of the three buttons, because button() returns null for an
                // unknown id: a stored 5 would show as 2, "Write".
                optColumnAccess->button(std::clamp(loaded.fieldAccess, 0, 2))->setChecked(true);
            }
        }
    } else {
        lblFormHeader->setText(QStringLiteral("Create New Access Right"));
        setWindowTitle(QStringLiteral("Create Access Right"));
    }
    // Needed even after all the handlers above, as a list whose index did not change has sent no
    // signal.
    RefreshDirectiveControls();
    // Stands after the refresh, which decides whether the box is enabled. A tick loaded into a box
    // that is disabled for this selection is taken out here.
    if (!chcApplyToRecordOwner->isEnabled())
        chcApplyToRecordOwner->setChecked(false);
}

void frmAccessRightSettings::FillSelectionLists()
{
    fillChoices(cmbSelectUserGroup, DirectiveEditor::GroupChoices());
    // An empty list gets index -1, which selectedID turns into 0, so the editor sees nothing
    // chosen.
    cmbSelectUserGroup->setCurrentIndex(cmbSelectUserGroup->count() > 0 ? 0 : -1);
    fillChoices(cmbSelectUser, DirectiveEditor::UserChoices());
    cmbSelectUser->setCurrentIndex(cmbSelectUser->count() > 0 ? 0 : -1);
    fillChoices(cmbSelectTable, DirectiveEditor::CatalogChoices());
    cmbSelectTable->setCurrentIndex(cmbSelectTable->count() > 0 ? 0 : -1);
    // Called directly as well, so that the field list matches the catalog list even when that one
    // is empty and its index never moved.
    FillFieldList();
}

void frmAccessRightSettings::FillFieldList()
{
    TraceProcedure(procFillFieldList);
    // Keeps the refill from running a refresh for every change of index. It lasts until the method
    // returns, by the early return too, so the caller has to refresh the controls itself.
    const QSignalBlocker quiet(cmbSelectColumn);
    cmbSelectColumn->clear();
    const int catalogID = selectedID(cmbSelectTable);
    // Without a catalog the field list stays empty.
    if (catalogID <= 0)
        return;
    fillChoices(cmbSelectColumn, DirectiveEditor::FieldChoices(catalogID));
    cmbSelectColumn->setCurrentIndex(cmbSelectColumn->count() > 0 ? 0 : -1);
}

void frmAccessRightSettings::authorityChanged()
{
    // Any code other than 7, also 0 for no selection, shows the user group list.
    const bool user = selectedID(cmbAuthority) == 7;
    cmbSelectUser->setVisible(user);
    cmbSelectUserGroup->setVisible(!user);
    lblAuthObject->setText(user ? QStringLiteral("User:") : QStringLiteral("User Group:"));
    // The authority list has no refresh of its own connected, so it is done here, after the right
    // list is visible.
    RefreshDirectiveControls();
}

void frmAccessRightSettings::syncEditor()
{
    // Copies one way only, from the controls to the editor. Group and user are both taken over,
    // including the hidden one; the authority tells which of them counts.
    m_editor.authority = selectedID(cmbAuthority);
    m_editor.userGroupID = selectedID(cmbSelectUserGroup);
    m_editor.userID = selectedID(cmbSelectUser);
    m_editor.objectType = selectedID(cmbObjectType);
    m_editor.tableID = selectedID(cmbSelectTable);
    m_editor.columnID = selectedID(cmbSelectColumn);
    m_editor.isActive = chcIsActive->isChecked();
    m_editor.ownerChecked = chcApplyToRecordOwner->isChecked();
    // Only id 1, "Grant", becomes 1; "Deny" and a group without a checked button become 0.
    for (size_t i = 0; i < m_choices.size(); ++i)
        m_editor.perms[i] = m_choices[i]->checkedId() == 1 ? 1 : 0;
    // checkedId() is -1 when no button is checked, which is raised to 0, "Deny".
    m_editor.fieldAccess = std::max(optColumnAccess->checkedId(), 0);
}

void frmAccessRightSettings::RefreshDirectiveControls()
{
    TraceProcedure(procRefresh);
    // A null button means that the window is not built yet, and the controls used below could be
    // null as well.
    if (!cmdSaveAndExit)
        return;
    // Has to come first: the level, SelectionComplete() and OwnerBoxEnabled() below are answered
    // from the editor's fields and not from the controls.
    syncEditor();
    // The two levels exclude each other. With no level chosen the type is 0, and both sets of
    // controls are hidden.
    const bool fieldLevel = m_editor.objectType == 2;
    const bool catalogLevel = m_editor.objectType == 1;
    lblSelectColumn->setVisible(fieldLevel);
    cmbSelectColumn->setVisible(fieldLevel);
    for (QFrame *frame : m_frames)
        frame->setVisible(catalogLevel);
    framColumnAccess->setVisible(fieldLevel);
    cmdToogleSelectAll->setVisible(catalogLevel);
    const bool complete = m_editor.SelectionComplete();
    // The label and buttons inside each frame are switched, hidden frames included, so they are
    // already in the right state when the level changes.
    for (QFrame *frame : m_frames) {
        for (QWidget *control : frame->findChildren<QWidget *>())
            control->setEnabled(complete);
    }
    for (QWidget *control : framColumnAccess->findChildren<QWidget *>())
        control->setEnabled(complete);
    chcApplyToRecordOwner->setEnabled(m_editor.OwnerBoxEnabled());
    cmdToogleSelectAll->setEnabled(complete);
    cmdSaveAndExit->setEnabled(complete);
}

void frmAccessRightSettings::toggleClicked()
{
    // Toggle() works on the editor's permissions, so the buttons are read first; otherwise choices
    // made since the last refresh would be lost.
    syncEditor();
    m_editor.Toggle();
    // Only the catalog permissions are written back. The button is hidden at field level, so the
    // field access has no part in this.
    for (size_t i = 0; i < m_choices.size(); ++i)
        m_choices[i]->button(m_editor.perms[i] ? 1 : 0)->setChecked(true);
}

void frmAccessRightSettings::saveClicked()
{
    TraceProcedure(procSaveClick);
    // Takes in the radio buttons and check boxes, whose changes have not triggered a sync.
    syncEditor();
    // When Save returns false the dialog stays open with the entries as they are. The identifier
    // it can write reaches frmAccessRightList::afterEditor, which looks for that directive and
    // opens it when the value is above 0.
    if (m_editor.Save(&openARdefinitionID))
        accept();
}

DialogRegistry::Values frmAccessRightSettings::openFromRegistry(QWidget *owner, bool modal,
                                                               const DialogRegistry::Values &handed)
{
    Q_UNUSED(modal);    // always modal
    // A caller that hands over no task gets a new directive, and a missing target counts as 0.
    frmAccessRightSettings window(DialogRegistry::value<int>(handed, QStringLiteral("currentTask"), taskCreate),
                                  DialogRegistry::value<int>(handed, QStringLiteral("targetAccessRightID"), 0), owner);
    window.exec();
    // Read after exec() whichever way the dialog was closed, while the window still exists.
    return {{QStringLiteral("openARdefinitionID"), window.openARdefinitionID}};
}
