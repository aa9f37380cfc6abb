/*
 * Shows a list of records as a panel: a title, a frame with search, view and statistics boxes, and
 * the grid. The target field, menu or table has to be set before initializeDataTable, whose
 * placement number decides which of them supplies the table and which parts show. ReloadDataTable
 * then loads the views, the grid, the tool boxes and the statistics, in that order. Parts are
 * placed in twips, and m_twipsGeometry keeps those values for later layout steps. bIgnoreBoxEvents
 * is set while the panel changes its own boxes.
 */
#include "records/lists/ucDataTable.h"

#include "common/AppRunning.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/query/dbView.h"
#include "records/editors/FieldEditorRegistry.h"
#include "records/editors/ucTextSimple.h"
#include "records/lists/DataTableLayout.h"
#include "records/lists/FindFormOfGrid.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/RecordListController.h"
#include "records/lists/RecordListForm.h"
#include "records/lists/ucDataGrid.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbMenu.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/ControlEnvironment.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/SurfaceColours.h"
#include "ui/WindowsColour.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <utility>

namespace {

enum : int {
    procCreate = 13200,
    procInitializeDataTable = 13201,
    procReloadDataTable = 13202,
    procReloadToolBoxes = 13203,
    procRefreshStatsBoxes = 13204,
    procRefreshModuleObjects = 13205,
    procKill = 13206,
    procResize = 13207,
    procArrangeToolBoxes = 13208,
    procRefreshOnContentChange = 13209
};

// Colours by number (red in the low byte).
constexpr qint64 headerBlue = 14639161;
// 12632256 is hexadecimal C0C0C0, so red, green and blue are 192 each. headerBlue splits in the
// same way into red 57, green 96 and blue 223.
constexpr qint64 placeholderGrey = 12632256;

// The design places of the parts (left, top, width, height).
const QRectF gridDesign(120, 2430, 6615, 4335);
const QRectF headerDesign(300, 150, 1680, 345);
const QRectF frameDesign(300, 810, 10365, 1335);
const QRectF statsBoxDesign(5970, 150, 1815, 405);

constexpr double statsBoxTop = 30;
// A top this far above the frame keeps a statistics box out of sight without hiding it.
// RefreshStatsBoxes recognises such a box by its negative top.
constexpr double parkedTop = -1000;
// The left part of the frame that is kept for the search box and its buttons; statistics boxes
// start to the right of it.
constexpr double searchAreaWidth = 2500;

// The panel is the control of a sub-list field (relationship kinds 3 and 5) on a record form.
const bool registeredAsEditor = [] {
    // Runs while the program's static objects are set up, before any panel exists. Each editor
    // made this way belongs to the parent widget it is given.
    fieldEditorRegistry().registerMaker(FieldEditorKind::DataTable,
                                        [](QWidget *parent) -> RecordFormItem * { return new ucDataTable(parent); });
    return true;
}();

// Runs a member's body; an unexpected error is reported through the trace.
template <class Body>
bool guarded(int procNo, Body body)
{
    // The result tells whether the body ran through. Members that return a value set it to their
    // failure value first, so an error in the body leaves that value standing.
    return TracedRun(procNo, -4, std::move(body));
}

} // namespace

ucDataTable::ucDataTable(QWidget *parent) : QWidget(parent)
{
    TraceProcedure(procCreate);
    // Only marks the constant as used; the registration itself happened when the constant was
    // initialised.
    Q_UNUSED(registeredAsEditor);
    setObjectName(QStringLiteral("ucDataTable"));
    createControls();
}

ucDataTable::~ucDataTable() = default;

// Builds the parts, gives them their design places and tab order, and connects the signals only
// after that, so that the setup does not set off the handlers.
void ucDataTable::createControls()
{
    uctDataGrid = new ucDataGrid(this);
    uctDataGrid->setObjectName(QStringLiteral("uctDataGrid"));

    lblTopHeader = ShownText::newLabel(this);
    lblTopHeader->setObjectName(QStringLiteral("lblTopHeader"));

    fraToolBoxes = new QFrame(this);
    fraToolBoxes->setObjectName(QStringLiteral("fraToolBoxes"));
    fraToolBoxes->setAutoFillBackground(true);
    QFont frameFont(QStringLiteral("Tahoma"));
    frameFont.setPointSizeF(14.25);
    frameFont.setBold(true);
    fraToolBoxes->setFont(frameFont);

    // The tool boxes take the standard font of controls, not the frame's: every attribute is
    // set, so that nothing is inherited from the frame.
    QFont controlFont = QApplication::font();
    // Setting a value to itself is not idle: it marks the attribute as set in the QFont, and Qt
    // then no longer takes it from the parent.
    controlFont.setFamily(controlFont.family());
    controlFont.setPointSizeF(controlFont.pointSizeF());
    controlFont.setBold(false);
    controlFont.setItalic(false);
    // Returns the control it was given, so that creating, naming and setting the font fit in one
    // assignment with the control's own type.
    auto inFrame = [&](auto *control, const char *name) {
        control->setObjectName(QLatin1String(name));
        control->setFont(controlFont);
        return control;
    };
    txtSearch = inFrame(new QLineEdit(fraToolBoxes), "txtSearch");
    txtSearch->setFrame(true);
    txtSearch->setPlaceholderText(QStringLiteral("Search"));
    SurfaceColours::paintText(txtSearch, ColourFromNumber(placeholderGrey), QPalette::PlaceholderText);
    SurfaceColours::paintText(txtSearch, ColourFromNumber(0), QPalette::Text);
    txtSearch->installEventFilter(this);
    cmdSearchMode = inFrame(new QPushButton(fraToolBoxes), "cmdSearchMode");
    // The button's checked state is the only record of whether the advanced search is open;
    // advancedSearchOpen reads it from here.
    cmdSearchMode->setCheckable(true);
    cmdSearchMode->setToolTip(QStringLiteral("Show advanced search options"));
    cmdSearchCancel = inFrame(new QPushButton(fraToolBoxes), "cmdSearchCancel");
    cmdSearchCancel->setToolTip(QStringLiteral("Clear search results"));
    cmbCompMode = inFrame(new QComboBox(fraToolBoxes), "cmbCompMode");
    cmbFields = inFrame(new QComboBox(fraToolBoxes), "cmbFields");
    cmdSearchAdv = inFrame(new QPushButton(fraToolBoxes), "cmdSearchAdv");
    cmdSearchAdv->setText(QStringLiteral("Search"));
    cmdSearchSave = inFrame(new QPushButton(fraToolBoxes), "cmdSearchSave");
    cmdSearchSave->setToolTip(QStringLiteral("Save current search settings as default"));
    lblSelectView = inFrame(ShownText::newLabel(QStringLiteral("View:"), fraToolBoxes), "lblSelectView");
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPointSizeF(9);
    // Replaces the font that inFrame has just set, so it has to come after it, and adjustSize has
    // to come after both.
    lblSelectView->setFont(labelFont);
    lblSelectView->adjustSize();
    lblSelectView->hide();
    cmbSelectView = inFrame(new QComboBox(fraToolBoxes), "cmbSelectView");
    // The view box is picked from, never typed into.
    cmbSelectView->setEditable(false);
    cmbSelectView->hide();

    // The header and the tool boxes show once a placement asks for them.
    lblTopHeader->hide();
    fraToolBoxes->hide();

    placeTwips(uctDataGrid, gridDesign.left(), gridDesign.top(), gridDesign.width(), gridDesign.height());
    placeTwips(lblTopHeader, headerDesign.left(), headerDesign.top(), headerDesign.width(), headerDesign.height());
    placeTwips(fraToolBoxes, frameDesign.left(), frameDesign.top(), frameDesign.width(), frameDesign.height());
    placeTwips(txtSearch, 180, 180, 1455, 315);
    placeTwips(cmdSearchMode, 1740, 180, 330, 315);
    placeTwips(cmdSearchCancel, 2190, 180, 330, 315);
    placeTwips(cmbCompMode, 1290, 720, 1875, 345);
    placeTwips(cmbFields, 4650, 720, 1935, 345);
    placeTwips(cmdSearchAdv, 6720, 750, 1020, 315);
    placeTwips(cmdSearchSave, 8070, 750, 330, 315);
    // Only the position is given; the label keeps the size that adjustSize found for its text.
    moveTwips(lblSelectView, 8430, 240);
    placeTwips(cmbSelectView, 8940, 180, 1275, 345);
    // Tab follows the layout: the tool boxes above the grid come before the grid's controls.
    QWidget *before = cmbSelectView;
    // Each control is chained behind the one before it, starting from the view box. Qt can order
    // only widgets of the same window, hence the window test.
    for (QWidget *control : uctDataGrid->findChildren<QWidget *>()) {
        if ((control->focusPolicy() & Qt::TabFocus) && control->window() == window()) {
            setTabOrder(before, control);
            before = control;
        }
    }

    connect(cmdSearchAdv, &QPushButton::clicked, this, [this] { RunListSearch(false); });
    connect(cmdSearchCancel, &QPushButton::clicked, this, [this] { clearSearch(); });
    connect(cmdSearchMode, &QPushButton::clicked, this, [this] { searchModeClicked(); });
    connect(cmdSearchSave, &QPushButton::clicked, this, [this] { searchSaveClicked(); });
    connect(cmbSelectView, &QComboBox::currentIndexChanged, this, [this] { viewBoxChanged(); });
    connect(cmbFields, &QComboBox::currentIndexChanged, this, [this] { fieldsChanged(); });
    connect(cmbCompMode, &QComboBox::currentIndexChanged, this, [this] { compModeChanged(); });

    if (ControlsMayPrepare()) {
        fraToolBoxes->setFrameShape(QFrame::NoFrame);
        QFont headerFont = lblTopHeader->font();
        headerFont.setBold(true);
        headerFont.setPointSize(13);
        lblTopHeader->setFont(headerFont);
        SurfaceColours::paintText(lblTopHeader, ColourFromNumber(headerBlue));
        // From here on setBackground repaints the title's colour each time the panel's own colour
        // changes.
        m_headerColourSet = true;
        // The panel's own controls; the grid gives its parts their tooltips itself.
        ApplyControlToolTips(fraToolBoxes);
    } else {
        fraToolBoxes->setFrameShape(QFrame::Box);
    }
}

// ---- geometry -------------------------------------------------------------------------------------

void ucDataTable::placeTwips(QWidget *part, double left, double top, double width, double height)
{
    // The twips are kept because pixels are too coarse to calculate back from: at 15 twips to the
    // pixel, 100 twips become 6 or 7 pixels, which read back as 90 or 105. The map is keyed by the
    // widget's address, so an entry has to go when its widget does.
    m_twipsGeometry.insert(part, QRectF(left, top, width, height));
    part->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// Keeps the part's present height, for parts whose width alone follows the layout.
void ucDataTable::placeTwips(QWidget *part, double left, double top, double width)
{
    placeTwips(part, left, top, width, twips(part).height());
}

void ucDataTable::moveTwips(QWidget *part, double left, double top)
{
    const QRectF was = twips(part);
    placeTwips(part, left, top, was.width(), was.height());
}

// Gives the stored place, or one worked out from the pixels for a part that was never placed in
// twips or whose entry was removed.
QRectF ucDataTable::twips(const QWidget *part) const
{
    if (m_twipsGeometry.contains(part))
        return m_twipsGeometry.value(part);
    const QRect g = part->geometry();
    return QRectF(g.x() * screenTwipsPerPixel, g.y() * screenTwipsPerPixel, g.width() * screenTwipsPerPixel,
                  g.height() * screenTwipsPerPixel);
}

void ucDataTable::setBackground(QWidget *part, qint64 colour)
{
    // A button's face takes the colour; the other controls of the frame keep their own faces.
    const SurfaceColours look = SurfaceColours::userColour(colour);
    if (qobject_cast<QPushButton *>(part))
        look.paint(part, {QPalette::Window, QPalette::Button});
    else
        look.paint(part);
    // Without this flag Qt does not fill a plain child widget, and the parent's colour would show
    // through.
    part->setAutoFillBackground(true);
    // The title reads on the panel's colour.
    if (part == this && m_headerColourSet)
        SurfaceColours::paintText(lblTopHeader, ColourFromNumber(headerBlue));
}

// Placement 7 has a colour preference of its own; the other placements share the one for data
// input.
qint64 ucDataTable::panelColour() const
{
    return displayLocation == 7 ? currentUser().prefBackColorDataPanel : currentUser().prefBackColorDataInput;
}

// ---- the panel's members --------------------------------------------------------------------------

ScriptCatalog *ucDataTable::targetTable() const
{
    return m_targetTable ? m_targetTable->scriptCatalog() : nullptr;
}

FlexGrid *ucDataTable::gridControl() const
{
    return uctDataGrid ? uctDataGrid->refGridControl : nullptr;
}

QLabel *ucDataTable::labelObject() const
{
    return uctDataGrid ? uctDataGrid->labelObject() : nullptr;
}

int ucDataTable::rowCount(int reqScope) const
{
    return uctDataGrid ? uctDataGrid->rowCount(reqScope) : 0;
}

// Reloads the panel when the given table can affect what it shows. A result of 1 means that the
// reload was run, not that it succeeded, since ReloadDataTable reports nothing back.
int ucDataTable::RefreshOnContentChange(dbTable *reqTable)
{
    TraceProcedure(procRefreshOnContentChange);
    int result = 0;
    guarded(procRefreshOnContentChange, [&] {
        if (!reqTable || !uctDataGrid)
            return;
        // The panel depends on its own table, and also on a table that a displayed column of data
        // type 40 and relation kind 4 refers to.
        bool depends = m_targetTable == reqTable;
        for (const dbColumn *field : uctDataGrid->displayedColumns) {
            if (depends)
                break;
            depends = field && field->dataType == 40 && field->xRefType == 4 && field->xRefTable == reqTable;
        }
        if (!depends)
            return;
        // The change may have moved the page shown.
        uctDataGrid->noteRecordsChanged();
        ReloadDataTable(1, 0);
        result = 1;
    });
    return result;
}

double ucDataTable::FieldMenuButtonPosX() const
{
    return uctDataGrid ? twips(uctDataGrid).width() : 0;
}

// In twips, 300 below the top of the grid: at the design place of 2430 this gives 2730.
double ucDataTable::FieldMenuButtonPosY() const
{
    return uctDataGrid ? twips(uctDataGrid).top() + 300 : 300;
}

void ucDataTable::AutoExpand(std::optional<double> vExpRight, std::optional<double> vExpBottom)
{
    Q_UNUSED(vExpRight)
    Q_UNUSED(vExpBottom)
}

RecordListForm *ucDataTable::GetParentForm() const
{
    return uctDataGrid ? FindFormOfGrid(uctDataGrid) : FindFormOfGrid(this);
}

bool ucDataTable::advancedSearchOpen() const
{
    return cmdSearchMode && cmdSearchMode->isChecked();
}

// The label is fitted after its font is set, because ArrangeToolBoxes places it by its stored
// width.
void ucDataTable::applyFonts()
{
    ApplyUserDataFont(txtSearch, 4, 0);
    ApplyUserDataFont(cmbSelectView, 3, -1);
    ApplyUserDataFont(lblSelectView, 3, -1);
    fitLabel(lblSelectView);
}

// adjustSize changes only the pixel size, so the stored twips are renewed here. The top left
// corner stays, and layout code then works with the width of the present text.
void ucDataTable::fitLabel(QLabel *label)
{
    label->adjustSize();
    const QRectF was = twips(label);
    m_twipsGeometry.insert(label, QRectF(was.topLeft(), QSizeF(label->width() * screenTwipsPerPixel,
                                                               label->height() * screenTwipsPerPixel)));
}

// Ties the panel to its placement. Placement 1 takes the table from the target field, 2 from the
// target menu, and 7 uses the table already set. Without a field or menu the table becomes null,
// and later steps then leave the tool boxes alone. Another placement number changes neither table
// nor title.
void ucDataTable::initializeDataTable(int dispLoc)
{
    TraceProcedure(procInitializeDataTable);
    // Setting up the boxes must not count as user input. The flag is lowered outside the guarded
    // body, so an error inside cannot leave the boxes dead.
    bIgnoreBoxEvents = true;
    guarded(procInitializeDataTable, [&] {
        displayLocation = dispLoc;
        uctDataGrid->designObject = designObject;
        cmdSearchAdv->setIcon(imgIconStore16px().image(QStringLiteral("browse")));
        cmdSearchCancel->setIcon(imgIconStore16px().image(QStringLiteral("xicon14")));
        cmdSearchSave->setIcon(imgIconStore16px().image(QStringLiteral("save1")));
        cmdSearchSave->hide();
        cmdSearchSave->setEnabled(false);
        // The small icon buttons lie flat like tool buttons.
        for (QPushButton *button : {cmdSearchMode, cmdSearchCancel, cmdSearchSave})
            button->setFlat(true);
        switch (dispLoc) {
        case 1:
            // The control's own background shows the record form behind it.
            setAutoFillBackground(false);
            m_targetTable = m_targetColumn ? m_targetColumn->xRefTable : nullptr;
            // The grid gets its target first, as initializeItemView is passed only numbers here.
            uctDataGrid->targetColumn = m_targetColumn;
            uctDataGrid->initializeItemView(2, 1);
            lblTopHeader->setText(m_targetColumn ? m_targetColumn->colLocalName : QString());
            lblTopHeader->hide();
            fraToolBoxes->hide();
            // A list inside a record form has no tool boxes. ReloadToolBoxes and LayoutPanel test
            // for this placement as well, so the frame stays hidden after a reload.
            fraToolBoxes->setEnabled(false);
            break;
        case 2:
            m_targetTable = m_targetMenu ? m_targetMenu->SourceTable() : nullptr;
            uctDataGrid->targetColumn = m_targetColumn;
            uctDataGrid->targetMenu = m_targetMenu;
            uctDataGrid->initializeItemView(2, 2);
            setBackground(this, currentUser().prefBackColorDataInput);
            lblTopHeader->setText(m_targetMenu ? m_targetMenu->menuName : QString());
            lblTopHeader->hide();
            fraToolBoxes->show();
            break;
        case 7:
            // Here the table is not looked up: whoever placed the panel has to set it beforehand.
            uctDataGrid->targetTable = m_targetTable;
            uctDataGrid->initializeItemView(2, 7);
            lblTopHeader->setText(m_targetTable ? m_targetTable->getTitleName(false) : QString());
            setBackground(this, currentUser().prefBackColorDataPanel);
            lblTopHeader->show();
            fraToolBoxes->show();
            break;
        default:
            break;
        }
        showPlaceholder();
    });
    bIgnoreBoxEvents = false;
}

int ucDataTable::activityState() const
{
    return uctDataGrid->activityState();
}

// Loads or reloads the whole panel; initializeDataTable has to come first, as the placement it
// stores steers the colours, the title and the layout. The steps depend on each other, so their
// order matters.
void ucDataTable::ReloadDataTable(int actStatus, int lReqViewID)
{
    TraceProcedure(procReloadDataTable);
    bIgnoreBoxEvents = true;
    const bool done = guarded(procReloadDataTable, [&] {
        // The placeholder returns only when no search text is present, so a reload does not wipe a
        // search in use.
        if (GetSearchText().isEmpty())
            showPlaceholder();
        uctDataGrid->xFilterObjectRowID = m_xFilterRecordID;
        uctDataGrid->setActivityState(actStatus);
        // Qt shows an ampersand as it stands: the title needs no doubling.
        if (displayLocation == 7 && m_targetTable) {
            lblTopHeader->setText(m_targetTable->getTitleName(false));
            fitLabel(lblTopHeader);
        }
        applyFonts();
        const qint64 colour = panelColour();
        // In placement 1 the panel itself stays unpainted so that the form shows through, but its
        // frame and buttons still take the colour.
        if (displayLocation != 1)
            setBackground(this, colour);
        for (QWidget *part : std::initializer_list<QWidget *>{fraToolBoxes, cmdSearchAdv, cmdSearchMode,
                                                              cmdSearchCancel, cmdSearchSave})
            setBackground(part, colour);
        // The views are loaded first because the grid is then set up with m_selectedView.
        LoadViewList(lReqViewID);
        uctDataGrid->initializeItemView(2, displayLocation, m_selectedView);
        uctDataGrid->ReloadDataGridContent();
        // ReloadToolBoxes creates and places the statistics boxes; only then can RefreshStatsBoxes
        // tell which are in sight and need calculating.
        ReloadToolBoxes();
        RefreshStatsBoxes();
        if (RecordListController *controller = RecordListController::installed())
            controller->RefreshToolbarPermissions();
        if (uctDataGrid->isVisible()) {
            // The grid takes the focus only when its form is in the active window, so a reload in
            // the background does not pull the keyboard away from the user.
            auto *form = dynamic_cast<QWidget *>(GetParentForm());
            if (form && form->window() == QApplication::activeWindow() && gridControl())
                gridControl()->setFocus();
        }
        CopyFont(fraToolBoxes, lblTopHeader);
        ApplyUserDataFont(lblTopHeader, 5, 4);
        // The title was measured before its font changed, so it is measured again here.
        fitLabel(lblTopHeader);
        applyFonts();
    });
    // The boxes answer the user again whatever happened above.
    bIgnoreBoxEvents = false;
    // A reload that broke off leaves isLoaded as it was.
    if (done)
        isLoaded = true;
}

void ucDataTable::ReloadToolBoxes()
{
    TraceProcedure(procReloadToolBoxes);
    guarded(procReloadToolBoxes, [&] {
        // The frame stays hidden while its boxes are replaced, and remains so when there is no
        // table.
        fraToolBoxes->hide();
        if (!m_targetTable)
            return;
        txtSearch->setVisible(m_targetTable->optShowSearchBox);
        cmdSearchMode->setVisible(m_targetTable->optShowSearchBox);
        // Without the search box its other parts stay out of sight too (the search box's
        // refresh shows them by mode).
        if (!m_targetTable->optShowSearchBox) {
            for (QWidget *part : std::initializer_list<QWidget *>{cmdSearchCancel, cmbFields, cmbCompMode, cmdSearchAdv})
                part->hide();
        }
        lblSelectView->setVisible(m_targetTable->optShowViewBox);
        cmbSelectView->setVisible(m_targetTable->optShowViewBox);
        // The old boxes have to go first: the map holds one box for each design ID, and new
        // entries would replace the pointers needed to remove them.
        unloadStatsBoxes();
        const qint64 colour = panelColour();
        for (dbDesObject *item : m_targetTable->dbDesignItemsByID) {
            if (!item || !item->isVisible || item->displayLocation != 7 || item->desObjectType != 33)
                continue;
            auto *box = new ucTextSimple(fraToolBoxes);
            box->setObjectName(QStringLiteral("uctStatsBox_%1").arg(item->ID));
            // The design ID is the key by which ArrangeToolBoxes finds the box for each place it
            // receives.
            uctStatsBox.insert(item->ID, box);
            // The design object is set before initializeItemView, which is passed only numbers.
            box->designObject = item;
            // A first place only: an item 1500 wide gets 1800 here, and ArrangeToolBoxes then sets
            // the final left edge and width or parks the box.
            placeTwips(box, statsBoxDesign.left(), statsBoxDesign.top(), item->totWidth + 300, statsBoxDesign.height());
            box->initializeItemView(1, 7);
            if (QLabel *caption = box->labelObject())
                setBackground(caption, colour);
            box->show();
        }
        // The boxes are placed while the frame is still hidden, so they are not seen jumping from
        // their first place.
        LayoutPanel();
        if (displayLocation != 1)
            fraToolBoxes->show();
    });
}

void ucDataTable::unloadStatsBoxes()
{
    for (ucTextSimple *box : std::as_const(uctStatsBox)) {
        box->Kill();
        // A later box could be created at the same address and would otherwise inherit this one's
        // place.
        m_twipsGeometry.remove(box);
        // deleteLater frees the box only once control is back in the event loop, so it is hidden
        // now.
        box->hide();
        box->deleteLater();
    }
    uctStatsBox.clear();
}

void ucDataTable::RefreshStatsBoxes()
{
    TraceProcedure(procRefreshStatsBoxes);
    guarded(procRefreshStatsBoxes, [&] {
        for (ucTextSimple *box : std::as_const(uctStatsBox)) {
            // A parked box has its top at -1000 and is skipped, which saves its calculation; a
            // placed one has its top at 30.
            if (twips(box).top() > -1)
                box->CalculateStatsBox();
        }
    });
}

// Points the panel's schema objects at the entries now in the caches, then has the grid do the
// same. It returns 1 only when every step succeeds; the first failure ends the work with -4.
int ucDataTable::RefreshModuleObjects()
{
    TraceProcedure(procRefreshModuleObjects);
    // Preset to the failure value, so an early return or a caught error gives the same answer.
    int result = -4;
    guarded(procRefreshModuleObjects, [&] {
        if (!rebindToCache(m_targetTable, allTablesByID()) || !rebindToCache(m_targetColumn, allColumnsByID())
            || !rebindToCache(m_targetMenu, allMenusByID()) || !rebindToCache(m_selectedView, allViewsByID())
            || !rebindToCache(designObject, allDesObjectsByID()))
            return;
        if (uctDataGrid->RefreshModuleObjects() != 1)
            return;
        result = 1;
    });
    return result;
}

// Lets go of the schema objects but keeps the widgets. With m_targetTable null, later layout calls
// do nothing, and a resize simply lets the grid fill the panel.
void ucDataTable::Kill()
{
    TraceProcedure(procKill);
    guarded(procKill, [&] {
        unloadStatsBoxes();
        uctDataGrid->Kill();
        m_targetTable = nullptr;
        m_targetColumn = nullptr;
        m_targetMenu = nullptr;
        m_selectedView = nullptr;
        designObject = nullptr;
    });
}

// ---- layout ---------------------------------------------------------------------------------------

void ucDataTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A panel nobody set up yet (a bare holder of a grid) lets its grid fill it.
    if (displayLocation == 0 || !m_targetTable) {
        uctDataGrid->setGeometry(rect());
        // The grid was sized in pixels, so its stored twips no longer hold; without the entry
        // twips() reads the real geometry.
        m_twipsGeometry.remove(uctDataGrid);
        return;
    }
    LayoutPanel();
}

// Places the frame, the grid and the title for the panel's present size. It runs after each resize
// of a panel that has been set up and after the tool boxes are rebuilt, and does nothing without a
// table.
void ucDataTable::LayoutPanel()
{
    TraceProcedure(procResize);
    guarded(procResize, [&] {
        const ControlEnvironment &env = controlEnvironment();
        if (!bAppRunning() || !env.shownInTaskList || !m_targetTable)
            return;
        // The layout is calculated in twips: at 15 twips to the pixel, a panel 800 pixels wide
        // counts as 12000.
        const double w = qRound(double(width()) * screenTwipsPerPixel);
        const double h = qRound(double(height()) * screenTwipsPerPixel);
        // The frame's height depends on whether it has anything to show and on whether the
        // advanced search is open.
        const bool anything = !uctStatsBox.isEmpty() || m_targetTable->optShowViewBox || m_targetTable->optShowSearchBox;
        const double frameHeight = DataTableLayout::FrameHeight(anything, advancedSearchOpen());
        // Both boxes belong to the advanced search and cannot be used while it is closed.
        cmbCompMode->setEnabled(advancedSearchOpen());
        cmbFields->setEnabled(advancedSearchOpen());
        const QRectF grid = twips(uctDataGrid);
        // The grid's present place goes in along with the sizes. The result always places the
        // grid; its flags tell whether the frame and the title move too.
        const DataTableLayout::Panel p = DataTableLayout::PlacePanel(
            displayLocation, w, h, frameHeight, grid.left(), environmentValues().screenScaleFactor, grid);
        if (p.moveFrame)
            placeTwips(fraToolBoxes, p.frame.left(), p.frame.top(), p.frame.width(), p.frame.height());
        placeTwips(uctDataGrid, p.grid.left(), p.grid.top(), p.grid.width(), p.grid.height());
        if (p.moveHeader)
            moveTwips(lblTopHeader, p.headerLeft, p.headerTop);
        // This comes after the frame has been placed, because the tool boxes are arranged by the
        // frame's stored width.
        if (displayLocation != 1)
            ArrangeToolBoxes();
    });
}

// Shares out the frame: the search area on the left, the view box with its label on the right, and
// the statistics boxes between leftStart and rightLimit.
void ucDataTable::ArrangeToolBoxes()
{
    TraceProcedure(procArrangeToolBoxes);
    if (!m_targetTable)
        return;
    double leftStart = 0;
    if (m_targetTable->optShowSearchBox) {
        RefreshSearchBox();
        leftStart = searchAreaWidth;
    }
    const double frameWidth = twips(fraToolBoxes).width();
    // Without a view box, the statistics boxes may use the frame up to its right edge.
    double rightLimit = qRound(frameWidth);
    if (m_targetTable->optShowViewBox) {
        const double boxWidth = GetViewBoxWidth();
        // Placed from the right edge inwards. In a frame 10365 wide, a view box of 1275 starts at
        // 9045; a label 500 wide then starts at 8485, and the statistics boxes end at 8185.
        placeTwips(cmbSelectView, frameWidth - boxWidth - 45, 30, boxWidth);
        const QRectF label = twips(lblSelectView);
        // Reads the place the view box has just been given, so the box has to be placed before its
        // label.
        moveTwips(lblSelectView, twips(cmbSelectView).left() - label.width() - 60, 75);
        rightLimit = qRound(twips(lblSelectView).left() - 300);
    }
    QList<DataTableLayout::Item> items;
    // Visible items without a statistics box are passed along too, and the last value tells the
    // two apart.
    for (dbDesObject *item : m_targetTable->dbDesignItemsByID) {
        if (item && item->isVisible && item->displayLocation == 7)
            items << DataTableLayout::Item{item->ID, item->posX, item->totWidth,
                                           item->desObjectType == 33 && uctStatsBox.contains(item->ID)};
    }
    for (const DataTableLayout::Place &place : DataTableLayout::PlaceItems(items, leftStart, rightLimit)) {
        ucTextSimple *box = uctStatsBox.value(place.designID);
        // A place whose item has no box needs no widget moved.
        if (!box)
            continue;
        // A parked box keeps its left edge and size and only moves out of sight, so a later layout
        // can bring it back.
        if (place.parked)
            moveTwips(box, twips(box).left(), parkedTop);
        else
            placeTwips(box, place.left, statsBoxTop, place.width);
    }
}
