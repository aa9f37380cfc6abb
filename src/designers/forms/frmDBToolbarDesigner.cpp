/*
 * Builds the dialog in which a table's toolbar boxes are listed, ordered and edited, then stored.
 * Loading keeps the toolbox items in m_clToolboxItems and gives statistics boxes a row that
 * carries the box's ID; the later work goes from row to ID to box. Edits in the property fields
 * are written into the selected box at once, while row order and deletions take effect on the
 * boxes only in SaveToolboxItems. Because filling the fields would fire the same signals as
 * typing, eventsDisabled is raised whenever code changes them. LoadItemProperties must run before
 * RefreshEditorStates, which reads a check box the load has set.
 */
#include "designers/forms/frmDBToolbarDesigner.h"

#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/StatusCode.h"
#include "common/TextHelpers.h"
#include "common/TextMeasure.h"
#include "designers/forms/ToolboxLayout.h"
#include "designers/forms/ToolboxStore.h"
#include "schema/dbTable.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

// These values are the item data of the alignment combo only. A box itself keeps its side as the
// sign of posX: below zero is right, the rest is left.
constexpr int kLeftSide = 2;
constexpr int kRightSide = 3;

QString tipText()
{
    const QString gap = QStringLiteral("\r\n\r\n");
    return QStringLiteral("When records are displayed in tabular form, ")
           + QStringLiteral("there are several types of toolboxes which can be displayed on top of the list.") + gap
           + QStringLiteral("Search Box: Allows you to filter out records according to search keywords") + gap
           + QStringLiteral("View Selector: Allows you to select one of the existing views to list records") + gap
           + QStringLiteral("Stats Box: Automatically shows a calculated statistical information about currently "
                            "listed records by applying the math expression you entered.")
           + gap + QStringLiteral("Changes you make here does not effect actual data in your database. ")
           + QStringLiteral("You may safely modify the toolboxes any time you wish.");
}

} // namespace

// Geometry is given in twips and converted on the way in. The table may be null: the title is then
// blank, the list is empty and saving returns statusUnexpected.
frmDBToolbarDesigner::frmDBToolbarDesigner(dbTable *table, QWidget *owner) : QDialog(owner), targetTable(table)
{
    setObjectName(QStringLiteral("frmDBToolbarDesigner"));
    setWindowTitle(QStringLiteral("Toolbar Designer"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(TwipsToPixels(10125 - 90), TwipsToPixels(5460 - 450));
    // Handlers are connected while the controls are still being made, and loading sets their
    // values, so they stay held back until the last line of the constructor.
    eventsDisabled = true;

    auto at = [](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(TwipsToPixels(QRect(left, top, width, height)));
    };
    auto label = [&at](QWidget *parent, const QString &text, int left, int top, int width) {
        auto *l = ShownText::newLabel(text, parent);
        at(l, left, top, width, 255);
        return l;
    };
    // Every text change, a setText from code included, goes straight into the selected box unless
    // eventsDisabled is set. Code that fills these fields must therefore raise the flag first, or
    // half-loaded fields would overwrite the box.
    auto edit = [&at, this](QWidget *parent, const QString &name, int left, int top, int width) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(name);
        at(e, left, top, width, 315);
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!eventsDisabled)
                ApplyItemProperties();
        });
        return e;
    };
    auto check = [&at](QWidget *parent, const QString &name, const QString &text, int left, int top, int width) {
        auto *c = new QCheckBox(text, parent);
        c->setObjectName(name);
        at(c, left, top, width, 255);
        // The given width is a minimum: the box grows to its size hint, so a caption wider than
        // planned in the current font isn't cut off.
        c->resize(std::max(c->width(), c->sizeHint().width()), c->height());
        return c;
    };

    m_lblFormHeader = ShownText::newLabel(this);
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPointSize(12);
    headerFont.setBold(true);
    m_lblFormHeader->setFont(headerFont);
    SurfaceColours::paintText(m_lblFormHeader, ColourFromNumber(1065162));
    at(m_lblFormHeader, 180, 120, 8600, 360);
    m_lblFormHeader->setText(QStringLiteral("Toolbar Items for Catalog \"%1\"")
                                 .arg(targetTable ? targetTable->getTitleName(false) : QString()));

    label(this, QStringLiteral("Installed Tools:"), 180, 600, 2400);
    m_lstInstalledItems = new QListWidget(this);
    m_lstInstalledItems->setObjectName(QStringLiteral("lstInstalledItems"));
    at(m_lstInstalledItems, 180, 870, 3000, 2900);
    connect(m_lstInstalledItems, &QListWidget::itemClicked, this, [this] {
        if (eventsDisabled)
            return;
        // The second refresh is the one that counts for the digit fields, because they depend on
        // the fixed-decimals tick that LoadItemProperties has just set for the newly clicked box.
        RefreshEditorStates();
        LoadItemProperties();
        RefreshEditorStates();
    });

    m_cmdCreateStatsBox = new QPushButton(QStringLiteral("New Stats Box"), this);
    m_cmdCreateStatsBox->setObjectName(QStringLiteral("cmdCreateStatsBox"));
    at(m_cmdCreateStatsBox, 3300, 870, 1500, 375);
    m_cmdDeleteSelected = new QPushButton(QStringLiteral("Delete"), this);
    m_cmdDeleteSelected->setObjectName(QStringLiteral("cmdDeleteSelected"));
    at(m_cmdDeleteSelected, 3300, 1320, 1500, 375);
    m_cmdMoveUp = new QToolButton(this);
    m_cmdMoveUp->setObjectName(QStringLiteral("cmdMoveUp"));
    m_cmdMoveUp->setToolTip(QStringLiteral("Move Up"));
    m_cmdMoveUp->setIcon(imgIconStore16px().image(QStringLiteral("uparrow3")));
    at(m_cmdMoveUp, 3300, 1860, 420, 375);
    m_cmdMoveDown = new QToolButton(this);
    m_cmdMoveDown->setObjectName(QStringLiteral("cmdMoveDown"));
    m_cmdMoveDown->setToolTip(QStringLiteral("Move Down"));
    m_cmdMoveDown->setIcon(imgIconStore16px().image(QStringLiteral("downarrow3")));
    at(m_cmdMoveDown, 3780, 1860, 420, 375);
    connect(m_cmdCreateStatsBox, &QPushButton::clicked, this, &frmDBToolbarDesigner::CreateStatsBoxCommand);
    connect(m_cmdDeleteSelected, &QPushButton::clicked, this, &frmDBToolbarDesigner::DeleteSelected);
    connect(m_cmdMoveUp, &QToolButton::clicked, this, &frmDBToolbarDesigner::MoveUp);
    connect(m_cmdMoveDown, &QToolButton::clicked, this, &frmDBToolbarDesigner::MoveDown);

    m_fraProperties = new QGroupBox(QStringLiteral("Properties"), this);
    m_fraProperties->setObjectName(QStringLiteral("fraProperties"));
    at(m_fraProperties, 4950, 600, 4995, 3900);
    QWidget *p = m_fraProperties;
    m_lblObjectLabel = label(p, QStringLiteral("Object Label:"), 150, 330, 1500);
    m_txtObjectLabel = edit(p, QStringLiteral("txtObjectLabel"), 1700, 300, 3100);
    // Labels put in m_formatLabels are enabled and disabled together with the number format fields
    // in RefreshEditorStates; a new format label must be added there too.
    m_formatLabels << label(p, QStringLiteral("Math Expression:"), 150, 730, 1500);
    m_txtFormula = edit(p, QStringLiteral("txtFormula"), 1700, 700, 3100);
    m_lblBoxWidth = label(p, QStringLiteral("Box Width:"), 150, 1130, 1500);
    m_txtBoxWidth = edit(p, QStringLiteral("txtBoxWidth"), 1700, 1100, 700);
    // An emptied field is left empty here. Otherwise the text is replaced by the converted width
    // divided by 15, and if that differs from what was typed, textChanged stores it again.
    connect(m_txtBoxWidth, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field shows the width that is stored.
        if (!m_txtBoxWidth->text().isEmpty())
            m_txtBoxWidth->setText(QString::number(ToolboxLayout::BoxWidthTwips(m_txtBoxWidth->text()) / 15));
    });
    m_lblAlign = label(p, QStringLiteral("Align To:"), 2550, 1130, 900);
    m_cmbAlignment = new QComboBox(p);
    m_cmbAlignment->setObjectName(QStringLiteral("cmbAlignment"));
    at(m_cmbAlignment, 3450, 1100, 1350, 315);
    // The order matters as well as the data: LoadItemProperties picks the entry by index, 0 for
    // left and 1 for right, while the other methods read the data value.
    m_cmbAlignment->addItem(QStringLiteral("Left"), kLeftSide);
    m_cmbAlignment->addItem(QStringLiteral("Right"), kRightSide);
    // The activated signal comes only from a choice by the user, so setting the index while
    // loading a box doesn't move its row.
    connect(m_cmbAlignment, qOverload<int>(&QComboBox::activated), this, [this] { changeSide(); });
    m_chcInvisible = check(p, QStringLiteral("chcInvisible"), QStringLiteral("Invisible"), 1700, 1530, 1500);
    m_chcUseThousandSep = check(p, QStringLiteral("chcUseThousandSep"), QStringLiteral("Use thousands seperator"), 1700, 1880, 3000);
    m_chcShowFixedDecimals = check(p, QStringLiteral("chcShowFixedDecimals"),
                                   QStringLiteral("Show fixed number of decimal places"), 1700, 2230, 3100);
    for (QCheckBox *c : {m_chcInvisible, m_chcUseThousandSep})
        connect(c, &QCheckBox::clicked, this, [this] {
            if (!eventsDisabled)
                ApplyItemProperties();
        });
    // Unticking resets the count to 0, which may already store the box through textChanged. The
    // refresh then switches the digit fields to match the tick, and the final apply covers the
    // case where the count was 0 before and no text signal came.
    connect(m_chcShowFixedDecimals, &QCheckBox::clicked, this, [this](bool checked) {
        if (eventsDisabled)
            return;
        if (!checked)
            m_txtDecimalCount->setText(QStringLiteral("0"));
        RefreshEditorStates();
        ApplyItemProperties();
    });
    m_txtDecimalCount = edit(p, QStringLiteral("txtDecimalCount"), 1950, 2580, 450);
    m_udUp = new QToolButton(p);
    m_udUp->setArrowType(Qt::UpArrow);
    at(m_udUp, 2420, 2565, 255, 172);
    m_udDown = new QToolButton(p);
    m_udDown->setArrowType(Qt::DownArrow);
    at(m_udDown, 2420, 2737, 255, 172);
    // Setting the text stores the new count through textChanged. From 7 a click gives 8, and at 8
    // a further click changes nothing; the down button stops the same way at 0.
    connect(m_udUp, &QToolButton::clicked, this, [this] {
        const double n = LeadingNumber(m_txtDecimalCount->text());
        if (n != 8)
            m_txtDecimalCount->setText(QString::number(n + 1));
    });
    connect(m_udDown, &QToolButton::clicked, this, [this] {
        const double n = LeadingNumber(m_txtDecimalCount->text());
        if (n != 0)
            m_txtDecimalCount->setText(QString::number(n - 1));
    });
    m_lblDigits = label(p, QStringLiteral("(digits)"), 2750, 2610, 900);
    m_formatLabels << label(p, QStringLiteral("Pre Text:"), 150, 3080, 800);
    m_txtDecPreText = edit(p, QStringLiteral("txtDecPreText"), 950, 3050, 1500);
    m_formatLabels << label(p, QStringLiteral("After Text:"), 2550, 3080, 900);
    m_txtDecAfterText = edit(p, QStringLiteral("txtDecAfterText"), 3450, 3050, 1350);
    // Text made only of blanks is cleared on leaving the field, and the clearing is stored in
    // turn. A blank next to other characters stays, so " kg" keeps its leading space.
    for (QLineEdit *e : {m_txtDecPreText, m_txtDecAfterText})
        connect(e, &QLineEdit::editingFinished, this, [e] {
            if (!e->text().isEmpty() && e->text().trimmed().isEmpty())
                e->clear();
        });

    // These two boxes belong to the table, not to a list row, so they have no change handler;
    // their state is read once, in SaveToolboxItems.
    m_chcShowSearchBox = check(this, QStringLiteral("chcShowSearchBox"), QStringLiteral("Show search box"), 180, 3900, 3000);
    m_chcShowViewBox = check(this, QStringLiteral("chcShowViewBox"), QStringLiteral("Show view selection box"), 180, 4200, 3000);

    m_cmdSaveAndExit = new QPushButton(QStringLiteral("&Save && Exit"), this);
    m_cmdSaveAndExit->setObjectName(QStringLiteral("cmdSaveAndExit"));
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {m_cmdSaveAndExit, m_cmdCancel})
        b->resize(TwipsToPixels(1500), TwipsToPixels(375));
    CenterButtonRow(10125 - 90, 4560, {m_cmdSaveAndExit, m_cmdCancel});
    connect(m_cmdSaveAndExit, &QPushButton::clicked, this, [this] { SaveToolboxItems(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_tip = new ucQuickTip(this);
    m_tip->setTipData(QStringLiteral("Record List Designer"), tipText(), 400, 12, 0, false,
                      QStringLiteral("recordlistdesigner"), m_cmdHelp);
    AddQuickTipButton(this, m_cmdHelp, true);
    connect(m_cmdHelp, &QPushButton::clicked, this, &frmDBToolbarDesigner::cmdHelp_Click);

    // No row is current after loading, so this first refresh leaves the properties frame and the
    // move buttons disabled until a box is chosen.
    LoadToolboxItems();
    RefreshEditorStates();
    eventsDisabled = false;
}

frmDBToolbarDesigner::~frmDBToolbarDesigner() = default;

// Looks the control up by object name through all levels of children, so the fields inside the
// properties frame are found as well. Returns null when no child has the name.
QWidget *frmDBToolbarDesigner::control(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void frmDBToolbarDesigner::cmdHelp_Click()
{
    m_tip->ShowTipWindow();
}

// Goes from the row to the ID in its user data and then searches m_clToolboxItems. Row numbers
// can't index that list, since it also holds items that have no row and isn't reordered when rows
// move. Returns null for row -1, which is the current row when nothing is selected.
dbDesObject *frmDBToolbarDesigner::itemOfRow(int row) const
{
    if (row < 0 || row >= m_lstInstalledItems->count())
        return nullptr;
    const int id = m_lstInstalledItems->item(row)->data(Qt::UserRole).toInt();
    for (dbDesObject *item : m_clToolboxItems)
        if (item->ID == id)
            return item;
    return nullptr;
}

// Never returns null, so callers can read the type directly. Without a selected box it hands out
// m_noItem, reset to defaults on each such call so that nothing written to it earlier shows up
// again.
dbDesObject *frmDBToolbarDesigner::selectedDesignItem()
{
    dbDesObject *item = itemOfRow(m_lstInstalledItems->currentRow());
    if (item)
        return item;
    m_noItem = dbDesObject();
    return &m_noItem;
}

// The boxes from top to bottom as listed now. Each row is made from an item in m_clToolboxItems,
// so positions in the result match row numbers, which MoveUp and MoveDown rely on.
QList<dbDesObject *> frmDBToolbarDesigner::listedBoxes() const
{
    QList<dbDesObject *> rows;
    for (int row = 0; row < m_lstInstalledItems->count(); ++row)
        if (dbDesObject *item = itemOfRow(row))
            rows.append(item);
    return rows;
}

void frmDBToolbarDesigner::LoadToolboxItems()
{
    m_clToolboxItems = targetTable ? ToolboxLayout::SortedToolboxItems(targetTable->dbDesignItemsByID)
                                   : QList<dbDesObject *>();
    m_lstInstalledItems->clear();
    // Only statistics boxes get a row. The other items stay in m_clToolboxItems and are still
    // handed to the store on saving.
    for (dbDesObject *item : m_clToolboxItems) {
        if (item->desObjectType != dotStatisticsBox)
            continue;
        auto *row = new QListWidgetItem(ToolboxLayout::RowText(*item), m_lstInstalledItems);
        row->setData(Qt::UserRole, item->ID);
    }
    m_chcShowSearchBox->setChecked(targetTable && targetTable->optShowSearchBox);
    m_chcShowViewBox->setChecked(targetTable && targetTable->optShowViewBox);
}

// Sets what can be edited from the current row, its type and the fixed-decimals tick. It changes
// no values, so it can be called at any time after the controls exist.
void frmDBToolbarDesigner::RefreshEditorStates()
{
    const bool selected = m_lstInstalledItems->currentRow() >= 0;
    const bool stats = selectedDesignItem()->desObjectType == dotStatisticsBox;
    m_cmdDeleteSelected->setEnabled(stats);
    m_cmdMoveUp->setEnabled(selected);
    m_cmdMoveDown->setEnabled(selected);
    m_fraProperties->setEnabled(selected);
    const bool statsEditors = stats && selected;
    for (QWidget *w : std::initializer_list<QWidget *>{m_lblObjectLabel, m_txtObjectLabel, m_chcUseThousandSep,
                                                       m_chcShowFixedDecimals})
        w->setEnabled(statsEditors);
    for (QWidget *w : std::initializer_list<QWidget *>{m_lblBoxWidth, m_txtBoxWidth, m_lblAlign, m_cmbAlignment,
                                                       m_chcInvisible})
        w->setEnabled(selected);
    // isEnabled also takes the parent into account, so this is true only when both the frame and
    // the check box were enabled above. The lines must stay below those steps, or the format
    // fields would follow the previous selection.
    const bool formatOn = m_chcUseThousandSep->isEnabled();
    const bool digitsOn = formatOn && m_chcShowFixedDecimals->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{m_txtDecimalCount, m_udUp, m_udDown, m_lblDigits})
        w->setEnabled(digitsOn);
    for (QWidget *w : std::initializer_list<QWidget *>{m_txtDecPreText, m_txtDecAfterText, m_txtFormula})
        w->setEnabled(formatOn);
    for (QLabel *l : m_formatLabels)
        l->setEnabled(formatOn);
}

// Copies the selected box into the fields, and does nothing without one. The flag's former value
// is put back at the end, so a caller that already held the handlers back keeps them so.
void frmDBToolbarDesigner::LoadItemProperties()
{
    dbDesObject *box = itemOfRow(m_lstInstalledItems->currentRow());
    if (!box)
        return;
    const bool was = eventsDisabled;
    eventsDisabled = true;
    m_txtObjectLabel->setText(box->desObjectType == dotStatisticsBox ? box->labelText : QString());
    m_chcInvisible->setChecked(!box->isVisible);
    // The field shows the width in units of 15 twips, so a new box of 1200 shows 80. The division
    // is whole: 1210 shows 80 too.
    m_txtBoxWidth->setText(QString::number(box->controlWidth / 15));
    m_cmbAlignment->setCurrentIndex(box->posX < 0 ? 1 : 0);
    m_chcUseThousandSep->setChecked(box->numUseThousandSep);
    m_chcShowFixedDecimals->setChecked(box->numUseFixedDecimals);
    m_txtDecimalCount->setText(QString::number(box->numDecimalCount));
    m_txtDecPreText->setText(box->numPreText);
    m_txtDecAfterText->setText(box->numAfterText);
    m_txtFormula->setText(box->mathFormula);
    eventsDisabled = was;
}

// Writes all fields into the current box, not just the changed one, so they must have been loaded
// from that same box. It ends with eventsDisabled false whatever it was before; a caller that
// needs the handlers held back must raise the flag again.
void frmDBToolbarDesigner::ApplyItemProperties()
{
    const int row = m_lstInstalledItems->currentRow();
    dbDesObject *box = itemOfRow(row);
    if (!box)
        return;
    eventsDisabled = true;
    box->controlWidth = ToolboxLayout::BoxWidthTwips(m_txtBoxWidth->text());
    box->isVisible = !m_chcInvisible->isChecked();
    QListWidgetItem *item = m_lstInstalledItems->item(row);
    // The row text is worked out from the text already there plus the visibility, so the row
    // follows the Invisible tick without the list being rebuilt.
    item->setText(ToolboxLayout::RowTextForVisibility(item->text(), box->isVisible));
    // The label, number format and formula are written for statistics boxes only; width,
    // visibility and side apply to any type.
    if (box->desObjectType == dotStatisticsBox) {
        box->labelText = m_txtObjectLabel->text().trimmed();
        box->numUseThousandSep = m_chcUseThousandSep->isChecked();
        box->numUseFixedDecimals = m_chcShowFixedDecimals->isChecked();
        box->numDecimalCount = LeadingWholeNumber(m_txtDecimalCount->text());
        box->numPreText = m_txtDecPreText->text();
        box->numAfterText = m_txtDecAfterText->text();
        box->mathFormula = m_txtFormula->text().trimmed();
    }
    // Only the side is recorded here, as 1 or -1. The place within the side comes from the row
    // order, which is handed to RenumberToolboxItems on saving.
    box->posX = m_cmbAlignment->currentData().toInt() == kLeftSide ? 1 : -1;
    SelectListItemByID(box->ID);
    eventsDisabled = false;
}

// Makes the row with this ID current. An ID that isn't listed falls back to the first row, and an
// empty list is left alone.
void frmDBToolbarDesigner::SelectListItemByID(int id)
{
    const bool was = eventsDisabled;
    eventsDisabled = true;
    int found = 0;
    for (int row = 0; row < m_lstInstalledItems->count(); ++row) {
        if (m_lstInstalledItems->item(row)->data(Qt::UserRole).toInt() == id) {
            found = row;
            break;
        }
    }
    if (m_lstInstalledItems->count() > 0)
        m_lstInstalledItems->setCurrentRow(found);
    eventsDisabled = was;
}

// The target index counts rows after the item has been taken out. With A, B, C, moving row 1 to 2
// leaves A, C and inserts B at 2, giving A, C, B. The row must exist; takeItem passes the item's
// ownership out and insertItem gives it back. The moved row is made current again because removal
// shifts the selection.
void frmDBToolbarDesigner::moveRow(int from, int to)
{
    QListWidgetItem *item = m_lstInstalledItems->takeItem(from);
    m_lstInstalledItems->insertItem(to, item);
    const bool was = eventsDisabled;
    eventsDisabled = true;
    m_lstInstalledItems->setCurrentRow(to);
    eventsDisabled = was;
}

// When this runs, the combo shows the new side while posX still holds the old one, and comparing
// them tells a real change from choosing the same side again. A box sent left goes to the top of
// the list, one sent right to the bottom. ApplyItemProperties has to come before the move because
// it writes to the current row.
void frmDBToolbarDesigner::changeSide()
{
    const int row = m_lstInstalledItems->currentRow();
    dbDesObject *box = itemOfRow(row);
    if (eventsDisabled || !box)
        return;
    const bool left = m_cmbAlignment->currentData().toInt() == kLeftSide;
    if (left && box->posX < 0) {
        ApplyItemProperties();
        moveRow(m_lstInstalledItems->currentRow(), 0);
    } else if (!left && box->posX >= 0) {
        ApplyItemProperties();
        moveRow(m_lstInstalledItems->currentRow(), m_lstInstalledItems->count() - 1);
    }
    SelectListItemByID(box->ID);
    LoadItemProperties();
}

// Makes a box in memory and adds it to m_clToolboxItems, but gives it no row; the caller does
// that. Its ID is temporary, counted from 10000001 within this dialog, and is noted in
// m_createdIDs so that the store can tell new boxes from existing ones.
dbDesObject *frmDBToolbarDesigner::CreateStatsBox(int kind, bool visible)
{
    ++m_tempIDCounter;
    auto box = std::make_unique<dbDesObject>();
    box->ID = 10000000 + m_tempIDCounter;
    box->desObjectType = kind;
    box->dataObjectID = targetTable ? targetTable->ID : 0;
    box->parentTableID = box->dataObjectID;
    box->displayLocation = dlToolBox;
    box->isVisible = visible;
    box->posX = 1;
    box->controlWidth = 1200;
    // The new box has no row yet, so its own label isn't among the texts that the next label is
    // chosen from.
    box->labelText = GetNextStatsLabel();
    dbDesObject *made = box.get();
    // m_created owns the box for as long as the dialog lives, while the lists hold plain pointers.
    // Growth of the container moves only the owning pointers, so the box's address stays good.
    m_created.push_back(std::move(box));
    m_createdIDs.insert(made->ID);
    m_clToolboxItems.append(made);
    return made;
}

// Collects the row texts as shown, not the stored labels. The counter is a member passed by
// address, so its value carries over from one new box to the next.
QString frmDBToolbarDesigner::GetNextStatsLabel()
{
    QStringList texts;
    for (int row = 0; row < m_lstInstalledItems->count(); ++row) {
        const dbDesObject *item = itemOfRow(row);
        if (item && item->desObjectType == dotStatisticsBox)
            texts.append(m_lstInstalledItems->item(row)->text());
    }
    return ToolboxLayout::NextStatsLabel(&m_statsLabelCounter, texts);
}

// The row goes to the top, the same place changeSide gives a box sent to the left, which is the
// side a new box starts on.
void frmDBToolbarDesigner::CreateStatsBoxCommand()
{
    dbDesObject *box = CreateStatsBox(dotStatisticsBox, true);
    auto *row = new QListWidgetItem(box->labelText);
    row->setData(Qt::UserRole, box->ID);
    m_lstInstalledItems->insertItem(0, row);
    SelectListItemByID(box->ID);
    LoadItemProperties();
    RefreshEditorStates();
}

void frmDBToolbarDesigner::DeleteSelected()
{
    if (selectedDesignItem()->desObjectType != dotStatisticsBox)
        return;
    // Only the row is deleted. The box stays in m_clToolboxItems, and its ID missing from the
    // listed set is what tells the store on saving.
    delete m_lstInstalledItems->takeItem(m_lstInstalledItems->currentRow());
    // Taking a row out can make a neighbour current, whose values the fields don't show. Clearing
    // the selection makes the refresh disable the fields, so they can't be applied to that
    // neighbour.
    m_lstInstalledItems->setCurrentRow(-1);
    RefreshEditorStates();
}

// The rule decides from the boxes in their listed order whether the step is allowed; the row alone
// moves here, and the box's position is left for saving.
void frmDBToolbarDesigner::MoveUp()
{
    const int row = m_lstInstalledItems->currentRow();
    if (ToolboxLayout::CanMoveUp(listedBoxes(), row))
        moveRow(row, row - 1);
}

void frmDBToolbarDesigner::MoveDown()
{
    const int row = m_lstInstalledItems->currentRow();
    if (ToolboxLayout::CanMoveDown(listedBoxes(), row))
        moveRow(row, row + 1);
}

// Renumbers the boxes from their row order, then passes everything to the store. The dialog closes
// only on statusDone; on any other status the message is shown and it stays open with the rows as
// they were, so saving can be tried again.
int frmDBToolbarDesigner::SaveToolboxItems()
{
    if (!targetTable)
        return statusUnexpected;
    const QList<dbDesObject *> rows = listedBoxes();
    // A box's caption is measured in the font the record list gives it: the user's data font
    // over the standard control font, one step smaller.
    QFont controlFont = QApplication::font();
    controlFont.setBold(false);
    controlFont.setItalic(false);
    const QFont captionFont = UserDataFont(controlFont, 3, -1);
    // This must come before the store call, so that the positions saved are those of the current
    // row order.
    ToolboxLayout::RenumberToolboxItems(rows, [&captionFont](const QString &text) { return GetTextWidth(text, captionFont); });
    // Holds the IDs that still have a row. m_clToolboxItems alone can't show this, since deleted
    // boxes remain in it.
    QSet<int> listed;
    for (const dbDesObject *box : rows)
        listed.insert(box->ID);
    QString message;
    const int status = ToolboxStore::SaveToolboxItems(*targetTable, m_clToolboxItems, listed, m_createdIDs,
                                                      m_chcShowSearchBox->isChecked(), m_chcShowViewBox->isChecked(),
                                                      &message);
    if (status != statusDone) {
        ShowMessageBox(message, 2, 0, windowTitle());
        return status;
    }
    accept();
    return statusDone;
}
