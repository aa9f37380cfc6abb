/*
 * Lets the user edit a form's tabs and the order in which the tab key walks the fields of each
 * one. Tab edits are held in the rows of the left list, where each row carries a key that stays
 * with it when it is renamed or moved, and they reach the tab set and the design objects when OK
 * runs Apply. Field order works differently: each field move or auto sort is written to the design
 * objects at once. Clicking a tab refills the field list from that tab's placements. The caller
 * rebuilds its own tab strip when the dialog ends as accepted.
 */
#include "designers/forms/frmDBFormTabManager.h"

#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "designers/forms/FormTabSet.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/ListWindowParts.h"
#include "ui/WindowsColour.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int kLightBlue = 16760972;
constexpr int kWhite = 16777215;

// The tab name asked through the generic dialog; empty when cancelled or left empty.
QString askTabName(const QString &initial)
{
    PromptRequest request;
    request.kind = PromptKind::TextInput;
    request.title = QStringLiteral("Create Tab");
    request.message = QStringLiteral("Tab Name:");
    request.defaultText = initial;
    request.context = 100;
    request.inputBoxWidth = 2500;
    const PromptAnswer answer = promptInterface().ask(request);
    // Trimming makes a name of blanks come back empty, so both callers treat it like a cancel and
    // change nothing.
    return answer.result == ibrOkValue ? answer.text.trimmed() : QString();
}

// The tree takes ownership of the row through its constructor. The key in Qt::UserRole links it
// back to a tab or a design object, since the shown text may change or repeat.
QTreeWidgetItem *addRow(QTreeWidget *list, int key, const QString &text)
{
    auto *item = new QTreeWidgetItem(list, {text});
    item->setData(0, Qt::UserRole, key);
    return item;
}

} // namespace

frmDBFormTabManager::frmDBFormTabManager(dbTable *table, FormTabSet *tabs, QWidget *owner)
    : QDialog(owner), targetTable(table), m_tabs(tabs)
{
    setObjectName(QStringLiteral("frmDBFormTabManager"));
    setWindowTitle(QStringLiteral("Tab Manager"));
    // CustomizeWindowHint drops the default title bar hints, so just the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    // Sizes are in twips: 8535 - 90 gives a width of 8445, the same width the button row is
    // centred in below.
    setFixedSize(TwipsToPixels(8535 - 90), TwipsToPixels(4470 - 450));

    auto at = [](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(TwipsToPixels(QRect(left, top, width, height)));
    };
    auto heading = [this, &at](const QString &text, int left) {
        auto *l = ShownText::newLabel(text, this);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        at(l, left, 150, 3000, 255);
    };
    auto list = [this, &at](const QString &name, const QString &column, int left) {
        auto *l = new QTreeWidget(this);
        l->setObjectName(name);
        l->setRootIsDecorated(false);
        l->setHeaderLabels({column});
        l->header()->resizeSection(0, TwipsToPixels(2200));
        at(l, left, 450, 2800, 3000);
        return l;
    };
    auto button = [this, &at](const QString &name, const QString &text, int left, int top, int width) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        at(b, left, top, width, 375);
        return b;
    };
    auto arrow = [this, &at](const QString &name, const QString &picture, int left, int top) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(imgIconStore16px().image(picture));
        // The direction is read from the picture's name: "uparrow2" starts with "up" and gives the
        // up arrow, while any other name gives the down arrow.
        b->setArrowType(picture.startsWith(QLatin1String("up")) ? Qt::UpArrow : Qt::DownArrow);
        at(b, left, top, 420, 375);
        return b;
    };

    heading(QStringLiteral("Form Tab Order"), 180);
    m_lvFormTabs = list(QStringLiteral("lvFormTabs"), QStringLiteral("Tab Header"), 180);
    m_cmdTabCreate = button(QStringLiteral("cmdTabCreate"), QStringLiteral("C&reate"), 3060, 450, 1000);
    m_cmdTabRename = button(QStringLiteral("cmdTabRename"), QStringLiteral("&Rename"), 3060, 900, 1000);
    m_cmdTabDelete = button(QStringLiteral("cmdTabDelete"), QStringLiteral("&Delete"), 3060, 1350, 1000);
    QToolButton *tabUp = arrow(QStringLiteral("cmdTabMoveUp"), QStringLiteral("uparrow2"), 3060, 1900);
    QToolButton *tabDown = arrow(QStringLiteral("cmdTabMoveDown"), QStringLiteral("downarrow2"), 3540, 1900);

    heading(QStringLiteral("Field Navigation Order"), 4260);
    m_lvFields = list(QStringLiteral("lvFields"), QStringLiteral("Field Name"), 4260);
    m_lvFields->setToolTip(QStringLiteral("Determine the order of field navigation by pressing tab key"));
    m_cmdFieldsAutoSort = button(QStringLiteral("cmdFieldsAutoSort"), QStringLiteral("Auto Sort"), 7140, 450, 1100);
    m_cmdFieldsAutoSort->setToolTip(QStringLiteral("Sort all fields automatically according to their positions on form"));
    QToolButton *fieldUp = arrow(QStringLiteral("cmdFieldMoveUp"), QStringLiteral("uparrow2"), 7140, 900);
    QToolButton *fieldDown = arrow(QStringLiteral("cmdFieldMoveDown"), QStringLiteral("downarrow2"), 7620, 900);

    // OK and Cancel are created at 0, 0 because CenterButtonRow places them afterwards.
    QPushButton *ok = button(QStringLiteral("cmdSave"), QStringLiteral("&OK"), 0, 0, 1215);
    QPushButton *cancel = button(QStringLiteral("cmdCancel"), QStringLiteral("&CANCEL"), 0, 0, 1215);
    CenterButtonRow(8535 - 90, 3570, {ok, cancel});
    ApplyControlToolTips(this);

    connect(m_cmdTabCreate, &QPushButton::clicked, this, &frmDBFormTabManager::CreateTab);
    connect(m_cmdTabRename, &QPushButton::clicked, this, &frmDBFormTabManager::RenameTab);
    connect(m_cmdTabDelete, &QPushButton::clicked, this, &frmDBFormTabManager::DeleteTab);
    // The lambdas supply the direction. Connected directly, MoveTab would receive the checked flag
    // of clicked as its argument.
    connect(tabUp, &QToolButton::clicked, this, [this] { MoveTab(true); });
    connect(tabDown, &QToolButton::clicked, this, [this] { MoveTab(false); });
    connect(m_cmdFieldsAutoSort, &QPushButton::clicked, this, &frmDBFormTabManager::AutoSort);
    connect(fieldUp, &QToolButton::clicked, this, [this] { MoveField(true); });
    connect(fieldDown, &QToolButton::clicked, this, [this] { MoveField(false); });
    connect(ok, &QPushButton::clicked, this, &frmDBFormTabManager::Apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The fields must be refilled before the states are refreshed, because Auto Sort is enabled by
    // the number of field rows.
    connect(m_lvFormTabs, &QTreeWidget::itemClicked, this, [this] {
        FillFieldList(false);
        RefreshTabManagerStates();
    });
    connect(m_lvFields, &QTreeWidget::itemClicked, this, [this] { RefreshTabManagerStates(); });

    if (m_tabs)
        for (const FormTabManagerRules::TabRow &row : FormTabManagerRules::TabRowsOf(*m_tabs))
            addRow(m_lvFormTabs, row.key, row.name);
    if (m_lvFormTabs->topLevelItemCount() > 0)
        m_lvFormTabs->setCurrentItem(m_lvFormTabs->topLevelItem(0));
    RefreshTabManagerStates();
}

QPushButton *frmDBFormTabManager::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

// Setting the current row from code does not emit itemClicked, so the two steps of the click
// handler are repeated here.
void frmDBFormTabManager::SelectTabRow(int row)
{
    m_lvFormTabs->setCurrentItem(m_lvFormTabs->topLevelItem(row));
    FillFieldList(false);
    RefreshTabManagerStates();
}

// Gives the key stored in the current row, not its position, and 0 when no tab is selected.
int frmDBFormTabManager::selectedTabKey() const
{
    const QTreeWidgetItem *item = m_lvFormTabs->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

// The row order is the new tab order, and the key tells which tab a row stood for before the
// edits. With keys 1, 2, 3, moving the last row up once gives 1, 3, 2; a deleted tab is simply
// absent.
QList<FormTabManagerRules::TabRow> frmDBFormTabManager::tabRows() const
{
    QList<FormTabManagerRules::TabRow> rows;
    for (int i = 0; i < m_lvFormTabs->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_lvFormTabs->topLevelItem(i);
        rows.append({item->data(0, Qt::UserRole).toInt(), item->text(0)});
    }
    return rows;
}

void frmDBFormTabManager::FillFieldList(bool forcePositionSort)
{
    const QTreeWidgetItem *selected = m_lvFields->currentItem();
    // The key is copied before clear() deletes the rows, as the item pointer is invalid after
    // that. It is used to restore the selection at the end.
    const QVariant selectedKey = selected ? selected->data(0, Qt::UserRole) : QVariant();
    m_lvFields->clear();
    if (targetTable) {
        for (dbDesObject *placement : FormTabManagerRules::GetSortedTabFields(
                 targetTable->dbDesignItemsByID, selectedTabKey(), dotFieldPlacement, forcePositionSort)) {
            const dbColumn *column = placement->columnObject();
            // A placement without a column still gets a row, with an empty name, so it keeps its
            // place when the order is written.
            addRow(m_lvFields, placement->ID, column ? column->colLocalName : QString());
        }
    }
    SelectListItemsByKey(m_lvFields, selectedKey);
}

// Turns the rows from top to bottom into design objects and hands them over in that order. Rows
// whose object is not found are skipped.
void frmDBFormTabManager::WriteTabNavOrder()
{
    QList<dbDesObject *> rows;
    for (int i = 0; i < m_lvFields->topLevelItemCount(); ++i)
        if (dbDesObject *placement = GetDesignObjectByID(m_lvFields->topLevelItem(i)->data(0, Qt::UserRole), false))
            rows.append(placement);
    FormTabManagerRules::WriteTabNavOrder(rows);
}

// With no current row the method leaves at once, and the rows keep the fill they had.
void frmDBFormTabManager::markRows(QTreeWidget *list)
{
    if (!list->currentItem())
        return;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        PaintListRow(item, ListRowFill(item == list->currentItem(), kLightBlue, kWhite));
    }
}

void frmDBFormTabManager::RefreshTabManagerStates()
{
    markRows(m_lvFormTabs);
    markRows(m_lvFields);
    m_cmdTabCreate->setEnabled(FormTabManagerRules::CanCreateTab(m_lvFormTabs->topLevelItemCount()));
    const bool tabSelected = m_lvFormTabs->currentItem() != nullptr;
    m_cmdTabRename->setEnabled(tabSelected);
    m_cmdTabDelete->setEnabled(tabSelected);
    m_cmdFieldsAutoSort->setEnabled(m_lvFields->topLevelItemCount() > 0);
}

void frmDBFormTabManager::CreateTab()
{
    const QString name = askTabName(QString());
    if (name.isEmpty())
        return;
    // The counter is lowered before use, so every new tab in this dialog gets its own key, one
    // below the previous new one. Apply passes that key on with the name.
    addRow(m_lvFormTabs, --m_lastNewTabKey, name);
}

void frmDBFormTabManager::RenameTab()
{
    QTreeWidgetItem *item = m_lvFormTabs->currentItem();
    if (!item)
        return;
    const QString name = askTabName(item->text(0));
    if (!name.isEmpty())
        item->setText(0, name);
}

void frmDBFormTabManager::DeleteTab()
{
    QTreeWidgetItem *item = m_lvFormTabs->currentItem();
    if (!item)
        return;
    // The question appears just when the lookup finds items on the tab; an empty tab goes without
    // asking. Any answer but OK keeps the row.
    if (targetTable
        && !FormTabManagerRules::GetSortedTabFields(targetTable->dbDesignItemsByID, selectedTabKey(), 0, false).isEmpty()) {
        if (ShowMessageBox(FormTabManagerRules::DeleteQuestion(item->text(0)), 1, 1, QStringLiteral("Delete Tab"), ibrCancel)
            != ibrOk)
            return;
    }
    // Deleting the item also takes it out of the tree. The design objects are not touched until
    // Apply.
    delete item;
}

void frmDBFormTabManager::moveRow(QTreeWidget *list, bool up)
{
    QTreeWidgetItem *item = list->currentItem();
    if (!item)
        return;
    const int row = list->indexOfTopLevelItem(item);
    const int to = up ? row - 1 : row + 1;
    if (to < 0 || to >= list->topLevelItemCount())
        return;
    // Taking the row out first makes the target index right in both directions. For A, B, C,
    // moving A down leaves B, C, and inserting at 1 gives B, A, C. The taken row belongs to no
    // tree until it is inserted again, and it must be made current anew so that repeated clicks
    // move the same row.
    list->takeTopLevelItem(row);
    list->insertTopLevelItem(to, item);
    list->setCurrentItem(item);
}

void frmDBFormTabManager::MoveTab(bool up)
{
    moveRow(m_lvFormTabs, up);
}

void frmDBFormTabManager::AutoSort()
{
    if (!m_lvFormTabs->currentItem() || m_lvFields->topLevelItemCount() == 0)
        return;
    // The forced position sort changes just the list; the write that follows stores that sequence
    // as the navigation order.
    FillFieldList(true);
    WriteTabNavOrder();
}

void frmDBFormTabManager::MoveField(bool up)
{
    if (!m_lvFields->currentItem())
        return;
    moveRow(m_lvFields, up);
    // This runs even when the row was already at the edge and did not move; the unchanged order is
    // then written again.
    WriteTabNavOrder();
}

void frmDBFormTabManager::Apply()
{
    // The rules first apply the rows to the design objects, and the tab list they return replaces
    // the one in the set shared with the caller. Without a table or a tab set nothing is applied,
    // yet the dialog still ends as accepted.
    if (targetTable && m_tabs)
        m_tabs->SetTabs(FormTabManagerRules::ApplyTabChanges(targetTable->dbDesignItemsByID, allDesObjectsByID(), tabRows()));
    accept();
}
