/*
 * Edits the settings of one report section in a modal dialog. The constructor builds the controls,
 * LoadSectionControls copies the section's values into them and shows only what suits the
 * section's type, and then limitClicked and RefreshSectionControlStates settle which controls are
 * enabled. Until OK is pressed the changes live in the controls alone; saveClicked gathers them
 * into a SectionPropertyValues and leaves checking and storing to ApplySectionProperties. The
 * caller reads the outcome from returnValue: 1 after a successful save, -2 after Cancel, and 0
 * until one of these has happened.
 */
#include "ui/printing/frmSectionProperties.h"

#include "common/LocaleValues.h"
#include "common/MessageBox.h"
#include "common/NumberHelpers.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbView.h"
#include "reports/ReportDialogRules.h"
#include "reports/ReportLengths.h"
#include "reports/dbPrintSection.h"
#include "reports/dbReportTemplate.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "ui/CollatedListItem.h"
#include "ui/ImageStore.h"
#include "ui/ListSelection.h"
#include "ui/ShownText.h"
#include "ui/WindowHelpers.h"
#include "ui/SurfaceColours.h"
#include "ui/WindowsColour.h"
#include "ui/printing/ReportDialogLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace ReportDialogLayout;

namespace {

enum {
    procFormLoad = 23501,
    procLoadSectionControls = 23502,
    procSave = 23503,
};

// The window and its client area in twips.
constexpr int formWidth = 6015;
constexpr int formHeight = 5835;
// The client area comes to 5895 by 5265 twips. The tabs, the panels and the button row take their
// sizes and places from these two values, so a change here moves them all.
constexpr int clientWidth = formWidth - 120;
constexpr int clientHeight = formHeight - 570;
constexpr int enabledBoxColour = 16777215;
constexpr int disabledBoxColour = 14215660;
// Where the height row goes: level with the hidden first check box, or below the options.
constexpr int firstCheckTop = 0;
// The option frame begins below the first check box and ends at 2080; LoadSectionControls adds 80
// to that for the height row of data sections.
constexpr int optionFrameTop = 360;
constexpr int optionFrameHeight = 1720;

// Gives a null pixmap when the store lacks the icon; callers test for that or show an empty
// picture.
QPixmap storedIcon(const char *name)
{
    const QString key = QString::fromLatin1(name);
    return imgIconStore16px().contains(key) ? imgIconStore16px().image(key) : QPixmap();
}

void setBoxColour(QLineEdit *box, int colour)
{
    // The white or grey of the box, or a dark desktop's own box colours; its number reads there.
    SurfaceColours::plainFill(ColourFromNumber(colour), QPalette::Base).paint(box, {QPalette::Base});
}

// Moves the selected rows of one list to the end of the other (to their alphabetical places in
// the sorted "Available Fields:"); the row after the first moved one (or the first row, after
// several) becomes the source's current row.
void moveSelectedRows(QListWidget *from, QListWidget *to)
{
    // Copies the rows first and removes the originals afterwards, so the row numbers collected
    // here stay valid while the copies are made.
    const QList<QListWidgetItem *> selected = from->selectedItems();
    if (selected.isEmpty())
        return;
    QList<int> rows;
    for (QListWidgetItem *item : selected)
        rows << from->row(item);
    // The selection need not come in row order. Sorting keeps the fields in their list order at
    // the target and lets the removal below run from the bottom up.
    std::sort(rows.begin(), rows.end());
    // After one row is removed, the row that followed it has the same number. Moving row 2 of five
    // selects the new row 2; moving the last, row 4, gives min(4, 3) = 3. An emptied list gives
    // -1, meaning no current row.
    int keep = rows.size() == 1 ? rows.first() : 0;
    for (int row : std::as_const(rows)) {
        const QListWidgetItem *item = from->item(row);
        auto *copy = new CollatedListItem(item->text());
        // The field's ID travels with the text, because saveClicked identifies fields by this data
        // and not by their names.
        copy->setData(Qt::UserRole, item->data(Qt::UserRole));
        to->addItem(copy);
    }
    // Removing from the highest row down leaves the lower row numbers unchanged. A taken item no
    // longer belongs to the list, so it must be deleted here.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete from->takeItem(*it);
    from->clearSelection();
    keep = std::min(keep, from->count() - 1);
    if (keep >= 0) {
        from->setCurrentRow(keep);
        from->item(keep)->setSelected(true);
    } else {
        from->setCurrentRow(-1);
    }
}

} // namespace

// The section is not owned and may be null. In that case nothing is loaded, the "Print this
// section" box stays unticked and both panels are therefore hidden.
frmSectionProperties::frmSectionProperties(dbPrintSection *section, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      targetSection(section)
{
    TraceProcedure(procFormLoad);
    setObjectName(QStringLiteral("frmSectionProperties"));
    setWindowTitle(QStringLiteral("Section Properties"));
    setModal(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(TwipsToPixels(clientWidth), TwipsToPixels(clientHeight));
    buildControls();

    returnValue = 0;
    const bool inches = localeValues().bUseInches;
    // The section's height is kept in centimetres. m_cmToDisplay converts it when it is loaded
    // into the box, and m_displayToCm is passed along at saving to convert it back.
    m_displayToCm = displayToCm(inches);
    m_cmToDisplay = cmToDisplay(inches);
    // Arrows drawn by the style stand in for pictures the icon store does not hold.
    const QPixmap up = storedIcon("uparrow3");
    const QPixmap down = storedIcon("downarrow3");
    up.isNull() ? cmdMoveUp->setArrowType(Qt::UpArrow) : cmdMoveUp->setIcon(up);
    down.isNull() ? cmdMoveDown->setArrowType(Qt::DownArrow) : cmdMoveDown->setIcon(down);
    imgSubrecordTip->setPixmap(storedIcon("info"));
    CenterButtonRow(clientWidth, clientHeight - 480, {cmdSave, cmdCancel});
    ApplyControlToolTips(this);
    ssTabStrip->setCurrentIndex(0);
    if (targetSection)
        LoadSectionControls();
    // Ticking a box from code does not emit clicked, so both handlers are called by hand once the
    // values are loaded. Without this the limit box and the field lists would not match their
    // check boxes.
    limitClicked();
    RefreshSectionControlStates();
}

// Creates all the controls with positions in twips inside their parent panel. It has to run before
// anything else in the constructor that touches a control. The section's type plays no part here:
// LoadSectionControls hides, shows and moves the controls afterwards.
void frmSectionProperties::buildControls()
{
    lblFormHeader = header(this, QString(), 150, 120, clientWidth - 300);
    ssTabStrip = place(new QTabWidget(this), "ssTabStrip", 150, 600, clientWidth - 300, clientHeight - 1200);
    auto *properties = new QWidget;
    auto *data = new QWidget;
    ssTabStrip->addTab(properties, QStringLiteral("Properties"));
    ssTabStrip->addTab(data, QStringLiteral("Data"));

    // This box sits on the tab page itself, outside fraSecProperties. It therefore stays reachable
    // when RefreshSectionControlStates hides that panel, and the section can be switched on again.
    chcEnabled = place(new QCheckBox(QStringLiteral("Print this section"), properties), "chcEnabled", 150, 120, 3500, 300);
    chcEnabled->setToolTip(QStringLiteral(
        "Uncheck this box if you want this page section to be skipped during print without deleting it."));
    fraSecProperties = panel(properties, "fraSecProperties", 0, 460, clientWidth - 420, 3000);
    chcHideOnFirstPage = place(new QCheckBox(QStringLiteral("Hide on first page"), fraSecProperties),
                               "chcHideOnFirstPage", 150, firstCheckTop, 3500, 300);
    // Shares its place with "Hide on first page". LoadSectionControls shows at most one of the
    // two, depending on the section's type.
    chcStartWithNewPage = place(new QCheckBox(QStringLiteral("Start with new page"), fraSecProperties),
                                "chcStartWithNewPage", 150, firstCheckTop, 3500, 300);

    fraOptGroup = panel(fraSecProperties, "fraOptGroup", 0, optionFrameTop, clientWidth - 420, optionFrameHeight);
    chcKeepTogether = place(new QCheckBox(QStringLiteral("Keep together"), fraOptGroup), "chcKeepTogether", 150, 0, 3500, 300);
    chcKeepTogether->setToolTip(QStringLiteral("Keep all section content for each record together. Otherwise start "
                                               "the record from the next column/page."));
    chcLimitMaxRecPerPage = place(new QCheckBox(QStringLiteral("Limit max. records per page to:"), fraOptGroup),
                                  "chcLimitMaxRecPerPage", 150, 360, 2900, 300);
    txtMaxRecPerPage = place(new QLineEdit(fraOptGroup), "txtMaxRecPerPage", 3150, 352, 600, fieldHeight);
    // Three characters match the upper limit of 999 that limitClicked applies.
    txtMaxRecPerPage->setMaxLength(3);
    lblColCount = caption(fraOptGroup, "lblColCount", QStringLiteral("Number of columns:"), 450, 720, 2600);
    txtColCount = place(new QLineEdit(fraOptGroup), "txtColCount", 3150, 720, 360, fieldHeight);
    // A single character matches the top count of 9 at which stepColumnCount stops.
    txtColCount->setMaxLength(1);
    cmdColCountUp = place(new QToolButton(fraOptGroup), "cmdColCountUp", 3510, 720, 240, fieldHeight / 2);
    cmdColCountUp->setArrowType(Qt::UpArrow);
    // The lower arrow takes what the halving leaves over, so the two together are exactly as high
    // as the box even for an odd height: 285 would split into 142 and 143.
    cmdColCountDown = place(new QToolButton(fraOptGroup), "cmdColCountDown", 3510, 720 + fieldHeight / 2, 240,
                            fieldHeight - fieldHeight / 2);
    cmdColCountDown->setArrowType(Qt::DownArrow);
    lblTipColCount = caption(fraOptGroup, "lblTipColCount", QStringLiteral("(set by parent data section)"), 3150, 1020, 2300);
    lblSelectView = caption(fraOptGroup, "lblSelectView", QStringLiteral("Prefered View:"), 450, 1360, 2600);
    cmbSelectView = place(new QComboBox(fraOptGroup), "cmbSelectView", 3150, 1353, 2200, 330);
    cmbSelectView->setToolTip(QStringLiteral("Select view to sort and filter records"));

    lblSectionHeight = caption(fraSecProperties, "lblSectionHeight", QStringLiteral("Section height:"), 150, 0, 2800);
    txtSectionHeight = place(new QLineEdit(fraSecProperties), "txtSectionHeight", 3150, 0, 800, fieldHeight);
    txtSectionHeight->setMaxLength(6);
    txtSectionHeight->setAlignment(Qt::AlignRight);
    txtSectionHeight->setToolTip(QStringLiteral("Enter the desired height for this page section"));
    txtSectionHeight->installEventFilter(this);
    lblTipSecHeight = caption(fraSecProperties, "lblTipSecHeight", QStringLiteral("(set by page margin)"), 3150, 340, 2300);
    imgSubrecordTip = place(ShownText::newLabel(fraSecProperties), "imgSubrecordTip", 150, 2520, 240, 240);
    lblSubrecordTip = caption(fraSecProperties, "lblSubrecordTip",
                              QStringLiteral("Whole section content will be repeated for each record."), 450, 2480, 5000);

    fraFieldSet = panel(data, "fraFieldSet", 0, 0, clientWidth - 420, clientHeight - 1600);
    chcTabularFormat = place(new QCheckBox(QStringLiteral("Show data in tabular format"), fraFieldSet),
                             "chcTabularFormat", 150, 120, 4000, 300);
    caption(fraFieldSet, "lblAllColumns", QStringLiteral("Available Fields:"), 150, 480, 2200);
    lstAllColumns = place(new QListWidget(fraFieldSet), "lstAllColumns", 150, 800, 2250, 2550);
    lstAllColumns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorting stays on, so an added item goes straight to its sorted place. The displayed list is
    // left unsorted, because its row order is the order of the fields that gets saved.
    lstAllColumns->setSortingEnabled(true);
    cmdAddColumn = place(new QPushButton(QStringLiteral(">"), fraFieldSet), "cmdAddColumn", 2500, 1500, 480, buttonHeight);
    cmdRemoveColumn = place(new QPushButton(QStringLiteral("<"), fraFieldSet), "cmdRemoveColumn", 2500, 2000, 480, buttonHeight);
    caption(fraFieldSet, "lblDispColumns", QStringLiteral("Displayed Fields:"), 3080, 480, 2000);
    lstDispColumns = place(new QListWidget(fraFieldSet), "lstDispColumns", 3080, 800, 2000, 2550);
    cmdMoveUp = place(new QToolButton(fraFieldSet), "cmdMoveUp", 5150, 1500, 330, buttonHeight);
    cmdMoveDown = place(new QToolButton(fraFieldSet), "cmdMoveDown", 5150, 2000, 330, buttonHeight);

    cmdSave = place(new QPushButton(QStringLiteral("&OK"), this), "cmdSave", 0, 0, 1300, buttonHeight);
    cmdCancel = place(new QPushButton(QStringLiteral("&CANCEL"), this), "cmdCancel", 0, 0, 1300, buttonHeight);
    cmdSave->setDefault(true);

    // The check boxes are connected by clicked and not by toggled, so that only the user's action
    // runs the handlers. Loading values, or tabularClicked taking back a tick, does not set them
    // off.
    connect(chcEnabled, &QCheckBox::clicked, this, [this] { RefreshSectionControlStates(); });
    connect(chcLimitMaxRecPerPage, &QCheckBox::clicked, this, [this] { limitClicked(); });
    connect(chcTabularFormat, &QCheckBox::clicked, this, [this] { tabularClicked(); });
    connect(cmdColCountUp, &QToolButton::clicked, this, [this] { stepColumnCount(1); });
    connect(cmdColCountDown, &QToolButton::clicked, this, [this] { stepColumnCount(-1); });
    connect(cmdAddColumn, &QPushButton::clicked, this, [this] { addColumns(); });
    connect(cmdRemoveColumn, &QPushButton::clicked, this, [this] { removeColumns(); });
    connect(lstAllColumns, &QListWidget::itemDoubleClicked, this, [this] { addColumns(); });
    connect(lstDispColumns, &QListWidget::itemDoubleClicked, this, [this] { removeColumns(); });
    connect(cmdMoveUp, &QToolButton::clicked, this, [this] { moveColumn(-1); });
    connect(cmdMoveDown, &QToolButton::clicked, this, [this] { moveColumn(1); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { saveClicked(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cancelClicked(); });
}

bool frmSectionProperties::eventFilter(QObject *watched, QEvent *event)
{
    // The selection waits for the event loop because the mouse press that brings the focus also
    // sets the cursor, which would undo a selection made at once. The box is the timer's context,
    // so the call is dropped if the box is destroyed first. The event itself is passed on.
    if (watched == txtSectionHeight && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtSectionHeight, [box = txtSectionHeight] { box->selectAll(); });
    return QDialog::eventFilter(watched, event);
}

// Needs a section, which the constructor checks before the call. It is meant to run once: the
// lists and the view box are only added to and not cleared, so a second call would double their
// entries.
void frmSectionProperties::LoadSectionControls()
{
    TraceProcedure(procLoadSectionControls);
    dbPrintSection &section = *targetSection;
    const dbReportTemplate &current = currentReportTemplate();
    // Everything that depends on the section's type is hidden first; each case below then shows
    // only what it needs.
    for (QWidget *hidden : std::initializer_list<QWidget *>{chcHideOnFirstPage, chcStartWithNewPage, fraOptGroup,
                                                           lblTipColCount, lblTipSecHeight, imgSubrecordTip,
                                                           lblSubrecordTip})
        hidden->hide();

    // The top of the height row, below the first check box by default. A report header shows no
    // check box and uses 0; data sections use 360 + 1720 + 80 = 2160, below the option frame.
    int heightTop = firstCheckTop + 600;
    bool dataTab = false;
    dbTable *source = nullptr;
    const dbMenu *menu = nullptr;
    switch (section.secType) {
    case rstPageHeader:
    case rstPageFooter:
        lblFormHeader->setText(section.secType == rstPageHeader ? QStringLiteral("Page Header") : QStringLiteral("Page Footer"));
        chcHideOnFirstPage->show();
        // The height of a page header or footer follows the page margin, so it is shown but cannot
        // be typed.
        txtSectionHeight->setEnabled(false);
        lblTipSecHeight->show();
        break;
    case rstReportHeader:
        lblFormHeader->setText(QStringLiteral("Report Header"));
        heightTop = firstCheckTop;
        break;
    case rstReportFooter:
        lblFormHeader->setText(QStringLiteral("Report Footer"));
        chcStartWithNewPage->show();
        break;
    case rstData:
    case rstSubRecords: {
        chcStartWithNewPage->show();
        fraOptGroup->show();
        heightTop = optionFrameTop + optionFrameHeight + 80;
        dataTab = true;
        if (section.secType == rstData) {
            source = current.SourceTable();
            lblFormHeader->setText((source ? source->localTitleName : QString()) + QStringLiteral(" Section"));
            // A main data section offers no choice of view. Its list stays empty, and saveClicked
            // then passes 0 as the view.
            lblSelectView->setEnabled(false);
            cmbSelectView->setEnabled(false);
        } else {
            // The menu may not be found. The title is then empty and no views or fields are
            // offered, but the dialog still opens.
            menu = GetMenuByID(section.menuID, false);
            source = menu ? menu->SourceTable() : nullptr;
            lblFormHeader->setText(menu ? menu->menuName : QString());
            lblSubrecordTip->show();
            imgSubrecordTip->show();
            if (menu) {
                for (const dbView *view : menu->dbViewsByID)
                    cmbSelectView->addItem(view->vwName, view->ID);
            }
            SelectListItemsByKey(cmbSelectView, section.viewID);
            // When the template itself has more than one column, or any count other than 1, a
            // sub-record section cannot choose its own, so the count is locked and the hint beside
            // it explains why.
            if (current.ColumnCount() != 1) {
                lblColCount->setEnabled(false);
                txtColCount->setEnabled(false);
                cmdColCountUp->setEnabled(false);
                cmdColCountDown->setEnabled(false);
                lblTipColCount->show();
            }
        }
        break;
    }
    default:
        break;
    }
    // The hints move along with the height row: at 2160 the icon goes to 2620 and its text to
    // 2580, which still fits the panel's height of 3000.
    moveTwips(lblSectionHeight, 150, heightTop);
    moveTwips(txtSectionHeight, 3150, heightTop);
    moveTwips(lblTipSecHeight, 3150, heightTop + 340);
    moveTwips(imgSubrecordTip, 150, heightTop + 460);
    moveTwips(lblSubrecordTip, 450, heightTop + 420);
    // Tab 1 holds the field lists, which have a meaning only for data and sub-record sections.
    // Hiding it keeps its controls alive, so saveClicked can still read them.
    ssTabStrip->setTabVisible(1, dataTab);

    // Fields the current user may read on records of any owner, except lists of related records
    // and fields of system tables.
    dbDatabase &database = currentDatabase();
    const auto readable = [&database](const dbColumn *field) { return database.checkColumnAccessRight(field, 0) > 0; };
    if (source) {
        for (const dbColumn *field : source->dbColsByID) {
            if (field->displayType == 3 || field->columnType == 4 || !readable(field))
                continue;
            auto *item = new CollatedListItem(field->colLocalName);
            item->setData(Qt::UserRole, field->ID);
            lstAllColumns->addItem(item);
        }
    }
    // The stored fields are added in their stored order. Each one is then taken out of the
    // available list, so that a field stands in only one of the two lists.
    if (section.optTabularFormat) {
        for (const dbColumn *field : std::as_const(section.clGridFields)) {
            if (!field || !readable(field))
                continue;
            auto *item = new CollatedListItem(field->colLocalName);
            item->setData(Qt::UserRole, field->ID);
            lstDispColumns->addItem(item);
            // Runs backwards because taking a row out shifts those after it.
            for (int row = lstAllColumns->count() - 1; row >= 0; --row) {
                if (lstAllColumns->item(row)->data(Qt::UserRole).toInt() == field->ID)
                    delete lstAllColumns->takeItem(row);
            }
        }
    }

    // The section stores the opposite of what the box shows: optDisabled false means ticked.
    chcEnabled->setChecked(!section.optDisabled);
    chcHideOnFirstPage->setChecked(section.optHideOnFirstPage);
    chcStartWithNewPage->setChecked(section.optStartWithNewPage);
    chcKeepTogether->setChecked(section.optKeepTogether);
    // A stored limit of 0 means no limit. A value of 25 ticks the box and shows "25"; 0 leaves the
    // box unticked and the text empty.
    chcLimitMaxRecPerPage->setChecked(section.optMaxRecPerPage > 0);
    txtMaxRecPerPage->setText(section.optMaxRecPerPage > 0 ? QString::number(section.optMaxRecPerPage) : QString());
    txtColCount->setText(QString::number(section.optColumnCount));
    txtSectionHeight->setText(OneOrTwoDecimalsText(double(section.secHeight) * m_cmToDisplay));
    chcTabularFormat->setChecked(section.optTabularFormat);
}

// Brings the enabled and visible states in line with the two check boxes. It only reads their
// state, so it can be called at any time after buildControls, also without a section.
void frmSectionProperties::RefreshSectionControlStates()
{
    const bool dataSection = targetSection
                             && (targetSection->secType == rstData || targetSection->secType == rstSubRecords);
    chcTabularFormat->setEnabled(dataSection);
    const bool tabular = chcTabularFormat->isChecked();
    // The search covers all widgets inside the panel, including captions that have no member of
    // their own. The check box is left out, since disabling it would make it impossible to tick it
    // again.
    for (QWidget *child : fraFieldSet->findChildren<QWidget *>()) {
        if (child != chcTabularFormat)
            child->setEnabled(tabular);
    }
    // Hiding the panels does not clear them: their values are still collected at saving, and they
    // show again when the box is ticked.
    fraSecProperties->setVisible(chcEnabled->isChecked());
    fraFieldSet->setVisible(chcEnabled->isChecked());
}

void frmSectionProperties::limitClicked()
{
    if (chcLimitMaxRecPerPage->isChecked()) {
        txtMaxRecPerPage->setEnabled(true);
        setBoxColour(txtMaxRecPerPage, enabledBoxColour);
        // Brings the number into 1 to 999, so "0" becomes 1 and "25" stays. This happens at the
        // click only; what is typed later goes to ApplySectionProperties as text.
        const int limit = int(std::clamp(LeadingNumber(txtMaxRecPerPage->text()), 1.0, 999.0));
        txtMaxRecPerPage->setText(QString::number(limit));
    } else {
        txtMaxRecPerPage->setEnabled(false);
        txtMaxRecPerPage->clear();
        setBoxColour(txtMaxRecPerPage, disabledBoxColour);
    }
}

void frmSectionProperties::tabularClicked()
{
    // Asks only when a section that is not yet stored as tabular has design elements to lose.
    // Unticking, or ticking again on a section already stored as a grid, needs no question.
    // Nothing is deleted at this point; the answer only decides whether the tick stays.
    if (chcTabularFormat->isChecked() && targetSection && targetSection->clItems.Count() > 0
        && !targetSection->optTabularFormat) {
        const int answer = ShowMessageBox(
            QStringLiteral("A grid data viewer cannot be used with other items.\r\n"
                           "All existing design elements on current section will be deleted if you proceed!"),
            1, 5, QStringLiteral("Warning"), ibrCustom2, false, false,
            {QStringLiteral("Delete All Design Elements"), QStringLiteral("Cancel")});
        // Any answer other than the first button takes the tick back. The refresh comes after
        // this, so that it sees the final state.
        if (answer != ibrCustom1)
            chcTabularFormat->setChecked(false);
    }
    RefreshSectionControlStates();
}

void frmSectionProperties::stepColumnCount(int step)
{
    const int count = int(LeadingNumber(txtColCount->text()));
    // The up arrow stops at 9 and the down arrow at 1, so a count within 1 to 9 stays there.
    if ((step > 0 && count != 9) || (step < 0 && count != 1))
        txtColCount->setText(QString::number(count + step));
}

// A double click on a row runs this too. It moves the whole selection, not just the row that was
// clicked.
void frmSectionProperties::addColumns()
{
    moveSelectedRows(lstAllColumns, lstDispColumns);
}

void frmSectionProperties::removeColumns()
{
    moveSelectedRows(lstDispColumns, lstAllColumns);
}

void frmSectionProperties::moveColumn(int step)
{
    const QList<QListWidgetItem *> selected = lstDispColumns->selectedItems();
    if (selected.size() != 1)
        return;
    // The target is the row number after the item has been taken out. Moving A down in A, B, C
    // takes it out to leave B, C and inserts it at 1, giving B, A, C. A step past either end is
    // ignored.
    const int row = lstDispColumns->row(selected.first());
    const int target = row + step;
    if (target < 0 || target >= lstDispColumns->count())
        return;
    QListWidgetItem *item = lstDispColumns->takeItem(row);
    lstDispColumns->insertItem(target, item);
    // Selecting the moved item again lets the next click on the arrow carry the same field
    // further.
    lstDispColumns->clearSelection();
    lstDispColumns->setCurrentItem(item);
    item->setSelected(true);
}

void frmSectionProperties::saveClicked()
{
    TraceProcedure(procSave);
    // Without a section there is nothing to store; the dialog closes and returnValue keeps its 0.
    if (!targetSection) {
        reject();
        return;
    }
    // The numbers are passed on as typed, and controls hidden for this type of section are read as
    // well. Converting and checking the values is left to ApplySectionProperties.
    SectionPropertyValues values;
    values.printSection = chcEnabled->isChecked();
    values.hideOnFirstPage = chcHideOnFirstPage->isChecked();
    values.startWithNewPage = chcStartWithNewPage->isChecked();
    values.keepTogether = chcKeepTogether->isChecked();
    values.limitRecords = chcLimitMaxRecPerPage->isChecked();
    values.maxRecordsText = txtMaxRecPerPage->text();
    values.columnCountText = txtColCount->text();
    values.heightText = txtSectionHeight->text();
    values.tabular = chcTabularFormat->isChecked();
    // No selected view, as in a main data section, is passed as 0.
    values.viewID = cmbSelectView->currentIndex() >= 0 ? cmbSelectView->currentData().toInt() : 0;
    for (int row = 0; row < lstDispColumns->count(); ++row)
        values.displayedFieldIDs << lstDispColumns->item(row)->data(Qt::UserRole).toInt();
    // Only the result 1 counts as stored. Otherwise the dialog stays open and keeps targetSection,
    // so the user can correct the height and press OK again. The first tab is brought up before
    // the focus is set, because the height box is on it.
    if (ApplySectionProperties(*targetSection, values, m_displayToCm, currentReportTemplate()) != 1) {
        ShowMessageBox(QStringLiteral("Please enter the section height as a number."), 1, 0, QStringLiteral("Warning"));
        ssTabStrip->setCurrentIndex(0);
        txtSectionHeight->setFocus();
        return;
    }
    // The pointer is dropped before the dialog closes, so the dialog holds no reference to the
    // section afterwards.
    targetSection = nullptr;
    returnValue = 1;
    accept();
}

// Nothing has to be undone, since the handlers change only the controls until the save. The value
// -2 tells the caller that the user cancelled.
void frmSectionProperties::cancelClicked()
{
    targetSection = nullptr;
    returnValue = -2;
    reject();
}
