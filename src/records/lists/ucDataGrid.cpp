#include "records/lists/ucDataGrid.h"

#include "common/GlobalConfig.h"
#include "common/MessageBox.h"
#include "common/MousePointer.h"
#include "common/NumberHelpers.h"
#include "common/OneTimeTip.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "data/connection/dbConnection.h"
#include "data/model/FieldReadRule.h"
#include "data/model/dataStore.h"
#include "data/model/dbDataSet.h"
#include "data/model/dbDatabase.h"
#include "data/query/dbFilter.h"
#include "data/query/dbView.h"
#include "data/query/sqlQuery.h"
#include "data/query/vwColumn.h"
#include "records/lists/FindFormOfGrid.h"
#include "records/lists/FlexGrid.h"
#include "records/lists/GridAppearance.h"
#include "records/lists/GridLayout.h"
#include "records/lists/GridPaging.h"
#include "records/lists/GridScrollRules.h"
#include "records/lists/PageNumberModel.h"
#include "records/lists/RecordListController.h"
#include "records/lists/RecordListForm.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/dataWindowInterface.h"
#include "schema/FieldValueText.h"
#include "schema/dbColumn.h"
#include "schema/ModelCaches.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "script/ScriptControl.h"
#include "script/ScriptEngine.h"
#include "script/scriptMath.h"
#include "ui/ControlEnvironment.h"
#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowHooks.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

enum : int {
    procCreate = 13110,
    procPrepare = 13111,
    procRowCount = 13112,
    procSelectAllRows = 13113,
    procRemoveAllRows = 13114,
    procActivityState = 13115,
    procKill = 13116,
    procLayout = 13117,
    procBuildGridQuery = 13120,
    procReload = 13121,
    procFillPage = 13122,
    procRecalculateStale = 13139,
    procHandOver = 13131,
    procSelectedRecordList = 13132,
    procEnter = 13133
};

// The sizes the parts keep as designed, in twips.
constexpr int navigateHeight = 375;
constexpr int barThickness = 255;

// The grid that last took the wheel: the wheel's target while no controller tells the active
// record list.
QPointer<FlexGrid> &lastWheelGrid()
{
    static QPointer<FlexGrid> grid;
    return grid;
}

QAbstractScrollArea *activeRecordGrid()
{
    if (RecordListController *controller = RecordListController::installed()) {
        ucDataTable *list = controller->GetActiveDataTable();
        ucDataGrid *grid = list ? list->ucGridObject() : nullptr;
        return grid ? grid->refGridControl : nullptr;
    }
    return lastWheelGrid().data();
}

// Notes the grid before the wheel is routed to the active record list.
class WheelRecorder : public QObject
{
public:
    explicit WheelRecorder(FlexGrid *grid) : QObject(grid), m_grid(grid) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel)
            lastWheelGrid() = m_grid;
        return QObject::eventFilter(watched, event);
    }

private:
    FlexGrid *m_grid;
};

void place(QWidget *widget, const QRect &twips)
{
    widget->setGeometry(TwipsToPixels(twips));
}

void placeAt(QWidget *widget, int leftTwips, int topTwips)
{
    widget->move(TwipsToPixels(leftTwips), TwipsToPixels(topTwips));
}

int twipsOf(int pixels)
{
    return pixels * screenTwipsPerPixel;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption = QString())
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// ---- creation -------------------------------------------------------------------------------

ucDataGrid::ucDataGrid(QWidget *parent) : QWidget(parent)
{
    TraceProcedure(procCreate);
    setObjectName(QStringLiteral("ucDataGrid"));
    createControls();
    if (ControlsMayPrepare())
        PrepareControl();
    static const bool providerInstalled = [] {
        setActiveRecordGridProvider(&activeRecordGrid);
        return true;
    }();
    Q_UNUSED(providerInstalled);
    // Entering the control brings it to the front of its container.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        TraceProcedure(procEnter);
        if (now && isEnabled() && isAncestorOf(now) && !(old && isAncestorOf(old)))
            raise();
    });
}

ucDataGrid::~ucDataGrid()
{
    if (gridControl)
        HookMouseWheel(gridControl->viewport(), false);
    ClearSortKeys();
}

void ucDataGrid::createControls()
{
    gridControl = new FlexGrid(this);
    gridControl->setObjectName(QStringLiteral("gridControl"));

    lblCaption = ShownText::newLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAutoFillBackground(true);
    lblCaption->hide();

    framNavigate = new QFrame(this);
    framNavigate->setObjectName(QStringLiteral("framNavigate"));
    framNavigate->setAutoFillBackground(true);
    cmdShowPopupMenu = makeButton(framNavigate, "cmdShowPopupMenu");
    cmdShowPopupMenu->setToolTip(QStringLiteral("Show available actions for this view"));
    cmdNewSubRecord = makeButton(framNavigate, "cmdNewSubRecord");
    cmdNewSubRecord->hide();
    cmdInsertSubRecord = makeButton(framNavigate, "cmdInsertSubRecord");
    cmdInsertSubRecord->hide();
    lblPage = ShownText::newLabel(QStringLiteral("Page:"), framNavigate);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->adjustSize();
    cmbPages = new QComboBox(framNavigate);
    cmbPages->setObjectName(QStringLiteral("cmbPages"));
    cmbPages->setToolTip(QStringLiteral("Select Page"));
    cmbPages->setEditable(true);
    cmbPages->setInsertPolicy(QComboBox::NoInsert);
    // One item per page, made when shown; a typed number is taken as it stands, so no
    // completer goes over every page each time the box shows another one.
    m_pageNumbers = new PageNumberModel(cmbPages);
    cmbPages->setModel(m_pageNumbers);
    cmbPages->setCompleter(nullptr);
    if (auto *list = qobject_cast<QListView *>(cmbPages->view()))
        list->setUniformItemSizes(true);
    // Its width follows the digits of the last page, not the items.
    cmbPages->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbPages->resize(TwipsToPixels(GridLayout::pageBoxWidth), cmbPages->sizeHint().height());
    cmdFirstPage = makeButton(framNavigate, "cmdFirstPage", QStringLiteral("\u00AB"));
    cmdPrevPage = makeButton(framNavigate, "cmdPrevPage", QStringLiteral("\u2039"));
    cmdNextPage = makeButton(framNavigate, "cmdNextPage", QStringLiteral("\u203A"));
    cmdLastPage = makeButton(framNavigate, "cmdLastPage", QStringLiteral("\u00BB"));
    framNavigate->resize(width(), TwipsToPixels(navigateHeight));

    hScroller = new QScrollBar(Qt::Horizontal, this);
    hScroller->setObjectName(QStringLiteral("hScroller"));
    vScroller = new QScrollBar(Qt::Vertical, this);
    vScroller->setObjectName(QStringLiteral("vScroller"));
    for (QScrollBar *bar : {hScroller, vScroller}) {
        bar->setTracking(false);
        setScrollerActive(bar, false);
    }
    hScroller->resize(hScroller->width(), TwipsToPixels(barThickness));
    vScroller->resize(TwipsToPixels(barThickness), vScroller->height());
    picMask = new QWidget(this);
    picMask->setObjectName(QStringLiteral("picMask"));
    picMask->setAutoFillBackground(true);
    picDragger = new QFrame(this);
    picDragger->setObjectName(QStringLiteral("picDragger"));
    picDragger->hide();
    picDragger200 = ShownText::newLabel(this);
    picDragger200->setObjectName(QStringLiteral("picDragger200"));
    picDragger200->hide();
    lblFontInfo = ShownText::newLabel(this);
    lblFontInfo->setObjectName(QStringLiteral("lblFontInfo"));
    lblFontInfo->hide();

    connect(cmdFirstPage, &QPushButton::clicked, this, [this] { GoToPage(1); });
    connect(cmdPrevPage, &QPushButton::clicked, this, [this] { GoToPage(currentPage - 1); });
    connect(cmdNextPage, &QPushButton::clicked, this, [this] { GoToPage(currentPage + 1); });
    connect(cmdLastPage, &QPushButton::clicked, this, [this] { GoToPage(cmbPages->count()); });
    connect(cmbPages, &QComboBox::activated, this, [this] { PageBoxEntered(); });
    connect(cmbPages->lineEdit(), &QLineEdit::returnPressed, this, [this] { PageBoxEntered(); });
    connect(cmbPages->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!cmbPages->lineEdit()->hasFocus())
            PageBoxEntered();  // leaving the box
    });
    connect(hScroller, &QScrollBar::valueChanged, this, [this] { hScrollerChange(); });
    connect(hScroller, &QScrollBar::sliderMoved, this, [this] {
        if (!m_settingBars)
            RefreshHorizontalScroll();
    });
    connect(vScroller, &QScrollBar::valueChanged, this, [this] { vScrollerMoved(); });
    connect(vScroller, &QScrollBar::sliderMoved, this, [this](int value) {
        if (m_settingBars)
            return;
        const QSignalBlocker quiet(vScroller);
        vScroller->setValue(value);
        vScrollerMoved();
    });
    connect(gridControl, &FlexGrid::Scroll, this, [this] { gridScrolled(); });
    connect(gridControl, &FlexGrid::SelChange, this, [this] { gridControl_SelChange(); });
    connect(gridControl, &FlexGrid::LeaveCell, this, [this] { gridControl_LeaveCell(); });
    // The table's own key releases (Ctrl+A).
    gridControl->installEventFilter(this);
    // The window system delivers the mouse to the header's viewport, events sent to the header
    // itself arrive there: both are watched.
    for (QWidget *watched : {gridControl->viewport(), static_cast<QWidget *>(gridControl->horizontalHeader()),
                             gridControl->horizontalHeader()->viewport()}) {
        watched->installEventFilter(this);
        watched->setMouseTracking(true);
    }
    connect(cmdShowPopupMenu, &QPushButton::clicked, this, [this] { cmdShowPopupMenu_Click(); });
    // The sub-record buttons act on the active record list through the command controller:
    // their own list, which takes the focus first (the buttons take none themselves).
    connect(cmdNewSubRecord, &QPushButton::clicked, this, [this] {
        RecordListController *controller = FocusOwnList() ? RecordListController::installed() : nullptr;
        if (controller)
            controller->PopUpMenu_mnuDTCreateNewRecord();
    });
    connect(cmdInsertSubRecord, &QPushButton::clicked, this, [this] {
        RecordListController *controller = FocusOwnList() ? RecordListController::installed() : nullptr;
        if (controller)
            controller->PopUpMenu_mnuDTInsertExistingRecord();
    });
}

void ucDataGrid::PrepareControl()
{
    TraceProcedure(procPrepare);
    ApplyFixedAppearance();
    lblFontInfo->setText(QStringLiteral("."));
    QFont bold = lblFontInfo->font();
    bold.setBold(true);
    lblFontInfo->setFont(bold);
    framNavigate->setFrameShape(QFrame::NoFrame);
    refGridControl = gridControl;
    refNewSubRecButton = cmdNewSubRecord;
    refInsSubRecButton = cmdInsertSubRecord;
    HookMouseWheel(gridControl->viewport(), true);
    if (WindowHooksAllowed()) {
        gridControl->setWheelRouted(true);
        // Installed after the routing, so that it sees the wheel first.
        gridControl->viewport()->installEventFilter(new WheelRecorder(gridControl));
    }
    InitScriptControl(gridScriptControl, gridMathObject);
    // Starts following Home and End, which the handling of a selection change asks for.
    IsKeyPressed(36);
    m_prepared = true;
}

void ucDataGrid::ApplyFixedAppearance()
{
    FlexGrid *g = gridControl;
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setBackColor(GridAppearance::cellBackground());
    g->setBackColorBkg(GridAppearance::emptyAreaBackground());
    const GridAppearance::State active = GridAppearance::forActivityState(1);
    g->setForeColorFixed(active.headerText);
    g->setBackColorFixed(active.headerBackground);
    g->setBackColorSel(active.selectionBackground);
    g->setForeColorSel(GridAppearance::selectionText());
    g->setHighLight(0);
    g->setRowHeightMin(GridAppearance::rowHeightTwips);
    g->setWordWrap(false);
    g->setRows(1);
    g->Clear();
    g->setRedraw(true);
    g->setOverlayMargins(barThickness + 30, barThickness + 45);
    QPalette mask = picMask->palette();
    mask.setColor(QPalette::Window, GridAppearance::emptyAreaBackground());
    picMask->setPalette(mask);
    // The own scroll bars lie over the grid.
    hScroller->raise();
    vScroller->raise();
    picMask->raise();
}

// ---- public members -----------------------------------------------------------------------------

int ucDataGrid::rowCount(int reqScope) const
{
    TraceProcedure(procRowCount);
    const int rows = gridControl->Rows();
    if (rows <= 1)
        return 0;
    switch (reqScope) {
    case 15:
        if (const int marked = CountMarkedRows(); marked > 0)
            return marked;
        return std::abs(gridControl->Row() - gridControl->RowSel()) + 1;
    case 16:
        return rows - 1;
    default:
        return 0;
    }
}

QLabel *ucDataGrid::labelObject() const
{
    return lblCaption;
}

int ucDataGrid::SelectAllRows()
{
    TraceProcedure(procSelectAllRows);
    FlexGrid *g = gridControl;
    if (g->Rows() <= 1)
        return 0;
    ClearRowMarks();
    g->setCol(0);
    g->setRow(1);
    g->setRowSel(g->Rows() - 1);
    g->setColSel(g->Cols() - 1);
    lastSelStart = 1;
    lastSelCount = g->Rows() - 1;
    ShowStatusText(QString::number(g->Rows() - 1) + QStringLiteral(" rows selected"));
    return std::abs(g->Row() - g->RowSel()) + 1;
}

QList<int> ucDataGrid::GetSelectedRecordList() const
{
    TraceProcedure(procSelectedRecordList);
    QList<int> ids;
    const FlexGrid *g = gridControl;
    if (g->Rows() <= 1)
        return ids;
    for (int row = 1; row < g->Rows(); ++row) {
        const int id = g->RowData(row).toInt();
        if (id < 0)
            ids << -id;
    }
    if (!ids.isEmpty())
        return ids;
    const int low = std::min(g->Row(), g->RowSel());
    const int high = std::max(g->Row(), g->RowSel());
    for (int row = low; row <= high; ++row)
        ids << std::abs(g->RowData(row).toInt());
    return ids;
}

void ucDataGrid::RemoveAllRows()
{
    TraceProcedure(procRemoveAllRows);
    gridControl->setRows(1);
    gridControl->setHighLight(0);
    m_unmarkedColours.clear();
}

void ucDataGrid::ShowNoRecords()
{
    RemoveAllRows();
    m_listed = ListedPage();
    currentPage = 1;
    RefreshPager(0);
    ShowStatusOfPage(0);
}

void ucDataGrid::setActivityState(int newActState)
{
    TraceProcedure(procActivityState);
    const GridAppearance::State look = GridAppearance::forActivityState(newActState);
    if (!look.known)
        return;
    m_activityState = newActState;
    gridControl->setEnabled(true);
    lblCaption->setEnabled(look.captionEnabled);
    paintCaptionText();
    framNavigate->setEnabled(look.navigateEnabled);
    gridControl->setForeColorFixed(look.headerText);
    gridControl->setBackColorFixed(look.headerBackground);
    gridControl->setBackColorSel(look.selectionBackground);
}

void ucDataGrid::paintCaptionText()
{
    const GridAppearance::State look = GridAppearance::forActivityState(m_activityState);
    SurfaceColours::paintText(lblCaption, look.captionText);
    QPalette caption = lblCaption->palette();
    caption.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    lblCaption->setPalette(caption);
}

void ucDataGrid::Kill()
{
    TraceProcedure(procKill);
    targetTable = nullptr;
    targetColumn = nullptr;
    targetMenu = nullptr;
    currentView = nullptr;
    designObject = nullptr;
    ClearSortKeys();
    displayedColumns.clear();
    refGridControl = nullptr;
    refNewSubRecButton = nullptr;
    refInsSubRecButton = nullptr;
    setEnabled(false);
}

namespace {

// A record-list request that owns the statement it hands over.
struct HandedRequest {
    std::shared_ptr<sqlQuery> statement;
    dataStore request;
};

} // namespace

void ucDataGrid::HandOverRecordSet(int task, int scope, sqlQuery &statement, qint64 skip, int take)
{
    TraceProcedure(procHandOver);
    TracedRun(procHandOver, [&] {
        auto holder = std::make_shared<HandedRequest>();
        // The statement the reload built lives as long as the request; another one is only lent.
        if (m_handOverStatement.get() == &statement)
            holder->statement = m_handOverStatement;
        std::shared_ptr<dataStore> request(holder, &holder->request);
        if (gridControl->Rows() > 1 && scope == 15) {
            request->dtQuerySkipCount = int(skip);
            request->dtQueryReqCount = take;
            request->dtSelRecList = GetSelectedRecordList();
        }
        request->dtObjectType = 4;
        RecordListController *controller = RecordListController::installed();
        dataWindowInterface *window = controller ? controller->GetActiveDataWindow() : nullptr;
        request->dtTargetDW = window ? window->widget() : nullptr;
        request->dtTargetDT = GetHostDataTable();
        request->dtQuery = &statement;
        request->dtDispColumnList = displayedColumns;
        request->dtScope = scope;
        switch (task) {
        case 22:
            if (controller) {
                controller->HandOverToForm(QStringLiteral("frmExport"),
                                           {{QStringLiteral("targetTable"), targetTable},
                                            {QStringLiteral("dsExportData"), request}});
            }
            break;
        case 25:
            if (controller)
                controller->HandOverToForm(QStringLiteral("frmPrintSettings"), {{QStringLiteral("dsPrintData"), request}});
            break;
        case 27:
            targetTable->CopyRecordsToClipboard(*request);
            break;
        default:
            break;
        }
    });
}

// ---- the hosts ----------------------------------------------------------------------------------

ucDataTable *ucDataGrid::GetHostDataTable() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *table = qobject_cast<ucDataTable *>(w))
            return table;
    }
    return nullptr;
}

RecordListForm *ucDataGrid::GetParentForm() const
{
    return FindFormOfGrid(this);
}

bool ucDataGrid::IsSeenOnForm(RecordListForm *form) const
{
    // Shown on the form: no page, tab or side-menu entry around the grid is hidden.
    if (const auto *formWidget = dynamic_cast<const QWidget *>(form); formWidget && isVisibleTo(formWidget))
        return true;
    // The active record list: a list tab that is opened is kept hidden until its first page is in.
    RecordListController *controller = RecordListController::installed();
    ucDataTable *host = GetHostDataTable();
    return controller && host && controller->GetActiveDataTable() == host;
}

void ucDataGrid::ReportReadFailure()
{
    // A list whose fields could not be read reads no records either: one message says it.
    if (m_readFailureTold)
        return;
    m_readFailureTold = true;
    dbConnection &conn = currentConnection();
    QString text = QStringLiteral("Database error, could not reload current view\n\n");
    if (conn.connectionLost())
        text += conn.LostConnectionText() + QStringLiteral("\nCheck network connection and try again.\n\n");
    ShowMessageBox(text + lastErrorText(), 2, 0, QStringLiteral("SQL Error"), 2);
}

void ucDataGrid::ShowStatusText(const QString &text) const
{
    // A list that reloads out of the user's sight leaves the status bar to the list they see.
    RecordListForm *form = GetParentForm();
    if (form && IsSeenOnForm(form))
        form->SetStatusPanelText(text);
}

// ---- layout ---------------------------------------------------------------------------------------

void ucDataGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

void ucDataGrid::LayoutControls()
{
    TraceProcedure(procLayout);
    if (!ControlsMayPrepare())
        return;
    lblCaption->adjustSize();
    GridLayout::Input in;
    in.placement = placement;
    in.width = twipsOf(width());
    in.height = twipsOf(height());
    in.captionHeight = twipsOf(lblCaption->height());
    in.navigateHeight = navigateHeight;
    in.pageBoxWidth = twipsOf(cmbPages->width());
    lblPage->adjustSize();
    in.pageLabelWidth = twipsOf(lblPage->width());
    in.pageLabelHeight = twipsOf(lblPage->height());
    in.pageBoxHeight = twipsOf(cmbPages->height());
    in.hBarHeight = barThickness;
    in.vBarWidth = barThickness;
    in.currentGrid = QRect(twipsOf(gridControl->x()), twipsOf(gridControl->y()), gridControl->Width(),
                           gridControl->Height());
    in.currentNavigate = QRect(twipsOf(framNavigate->x()), twipsOf(framNavigate->y()), twipsOf(framNavigate->width()),
                               twipsOf(framNavigate->height()));
    const GridLayout::Places p = GridLayout::compute(in);
    if (placement == 1)
        placeAt(lblCaption, p.caption.left(), p.caption.top());
    place(gridControl, p.grid);
    place(framNavigate, p.navigate);
    placeAt(cmbPages, p.pageBox.left(), p.pageBox.top());
    placeAt(lblPage, p.pageLabel.left(), p.pageLabel.top());
    place(cmdFirstPage, p.firstPage);
    place(cmdPrevPage, p.previousPage);
    place(cmdNextPage, p.nextPage);
    place(cmdLastPage, p.lastPage);
    place(hScroller, p.hBar);
    place(vScroller, p.vBar);
    place(picMask, p.mask);
    RefreshHorizontalScroll();
    RefreshVerticalScroll();
}

// ---- the statement and the page -----------------------------------------------------------------

std::unique_ptr<sqlQuery> ucDataGrid::BuildGridQuery()
{
    TraceProcedure(procBuildGridQuery);
    auto q = std::make_unique<sqlQuery>();
    RecordListController *controller = RecordListController::installed();
    const bool byUser = controller && controller->bReloadByUser();

    // Nothing to show: a statement that yields no rows. Fields missing because they could not
    // be read (the database out of reach) are no fault of the view or the rights.
    if (displayedColumns.isEmpty() || (!targetTable->authSelectOwner && !targetTable->authSelectAnyUser)) {
        RemoveAllRows();
        if (byUser && currentConnection().connectionLost()) {
            ReportReadFailure();
        } else if (byUser) {
            ShowMessageBox(QStringLiteral("There are no fields to display in current view!\n"
                                          "Add fields to current view or check access rights."),
                           2, 0, QStringLiteral("Warning"));
        }
        q->setWhereCondition(targetTable->IDColumn, 1, QStringLiteral("0"), 0);
        return q;
    }

    // The sub-list link.
    if ((placement == 1 || placement == 2) && targetColumn) {
        if (targetColumn->xRefType == 3)
            q->setWhereCondition(targetColumn->xRefCounterColumn, 1, xFilterObjectRowID, 1);
        else if (targetColumn->xRefType == 5)
            q->setNtoNfilter(targetColumn, xFilterObjectRowID);
    }

    // The owner restriction.
    FieldReadRule::restrictToReadableRecords(*q, targetTable);

    // The panel's search, as one OR group; a field decides only where the user may read it.
    if (ucDataTable *host = GetHostDataTable(); host && host->searchFilterIsActive()) {
        QString unread;
        for (const std::shared_ptr<dataStore> &condition : host->GetSearchQueryData(unread)) {
            if (condition)
                q->setReadableWhereCondition(condition->condColumn, condition->condCompType,
                                             condition->condCompValue, 2);
        }
    }

    // The selected fields: every selectable one when an expression may read any of them.
    const bool computedShown = std::any_of(displayedColumns.cbegin(), displayedColumns.cend(),
                                           [](const dbColumn *f) { return f->dataType == 16; });
    if (computedShown) {
        q->AddAllSelectableColumns(targetTable);
    } else {
        for (dbColumn *field : std::as_const(displayedColumns))
            q->selFillColumnList(field);
        for (const vwColumn *key : sortKeys)
            q->selFillColumnList(key->targetColumn);
    }

    // The sort keys, and the identifier last so that equal keys keep one order.
    bool idKey = false;
    for (const vwColumn *key : sortKeys) {
        q->setReadableSortParameter(key->targetColumn, key->sortDirection);
        if (key->targetColumn && key->targetColumn->colDBname == QLatin1String("ID"))
            idKey = true;
    }
    if (!idKey)
        q->setSortParameterByName(targetTable, QStringLiteral("ID"), 1);

    q->filterList = currentView ? &currentView->vwFiltersByID : nullptr;
    q->bFilterOnReadableValues = true;
    q->xFilterObjectRowID = xFilterObjectRowID;
    if (byUser && globalConfig().sysRecalcGlobal)
        RecalculateStaleComputedFields();
    return q;
}

void ucDataGrid::RecalculateStaleComputedFields()
{
    TraceProcedure(procRecalculateStale);
    QList<dbTable *> stale;
    auto gather = [&stale](dbTable *catalog) {
        if (catalog && !stale.contains(catalog))
            stale << catalog;
    };
    // Catalogs of the computed fields the view's filter compares.
    if (currentView) {
        for (const dbFilter *item : currentView->vwFiltersByID) {
            if (!item || item->isLogicOperator)
                continue;
            const dbColumn *compared = item->GetDataColumn();
            if (compared && compared->dataType == 16 && compared->parentTable
                && compared->parentTable->optRecalcRequired())
                gather(compared->parentTable);
        }
    }
    // The listed catalog when a sort key, or a shown field over related records, is computed.
    for (const vwColumn *key : sortKeys) {
        if (key->targetColumn && key->targetColumn->dataType == 16) {
            if (targetTable->optRecalcRequired())
                gather(targetTable);
            break;
        }
    }
    if (!stale.contains(targetTable)) {
        for (const dbColumn *field : std::as_const(displayedColumns)) {
            if (field->dataType == 16 && field->optMathTask >= 4 && field->optMathTask <= 8) {
                if (targetTable->optRecalcRequired())
                    gather(targetTable);
                break;
            }
        }
    }

    QObject *owner = dynamic_cast<QObject *>(GetParentForm());
    for (dbTable *catalog : std::as_const(stale)) {
        const int result = catalog->RecalculateComputedFieldsForAllRecords(owner, nullptr, 0);
        if (result == -2) {
            ShowOneTimeTip(1, false, false);
            return;
        }
        // A run that could not read its records leaves the catalog marked; the others go on.
        if (result == 1)
            catalog->setOptRecalcRequired(false);
    }
}

int ucDataGrid::pageSize() const
{
    return std::max(1, globalConfig().maxRecordsPerPage);
}

std::unique_ptr<sqlQuery> ucDataGrid::PrepareGridQuery()
{
    m_readFailureTold = false;
    std::unique_ptr<sqlQuery> q = BuildGridQuery();
    q->bUseCachedRecset = targetTable->optUseCachedRecset;
    q->selectNamedValues = true;
    return q;
}

void ucDataGrid::ReloadDataGridContent(int currentTask, int reqScope)
{
    TraceProcedure(procReload);
    if (!targetTable) {
        TraceProcedure(-procReload, 91, __LINE__, QStringLiteral("The grid lists no catalog"));
        return;
    }
    std::unique_ptr<sqlQuery> q = PrepareGridQuery();
    const bool handOver = currentTask == 22 || currentTask == 25 || currentTask == 27;
    const bool cached = targetTable->optUseCachedRecset;
    // The list's select, which a page turn compares: made with the page where one is read.
    const bool listShown = !handOver && !cached;
    QString listed;
    const int P = pageSize();

    // A search counts the records found in the scan of its page, where the engine can.
    std::unique_ptr<dbDataSet> rows;
    bool fetchFailed = false;
    qint64 total = -1;
    const ucDataTable *host = GetHostDataTable();
    const bool searched = host && host->searchFilterIsActive();
    // The page shown read again from its first row.
    if (!handOver && !cached && ReloadFromFirstRow(*q, searched))
        return;
    m_recordsChanged = false;
    if (!handOver && !cached && searched)
        fetchFailed = !ReadCountedPage(*q, rows, &total, &listed);
    if (total < 0) {
        bool countFailed = false;
        total = q->sqlGetRowCount(targetTable, &countFailed);
        if (countFailed) {
            // Without a count no page can be told: the grid keeps what it shows.
            ReportReadFailure();
            return;
        }
    }
    const GridPaging::Page page = GridPaging::pageOf(total, P, currentPage);
    currentPage = page.currentPage;

    if (handOver) {
        m_handOverStatement = std::move(q);
        HandOverRecordSet(currentTask, reqScope, *m_handOverStatement, page.skip, page.take);
        m_handOverStatement.reset();
        return;
    }

    // The page's rows: a page of the database from the nearer end of the list, or cut from the
    // whole result held in the cache.
    if (!rows && !fetchFailed) {
        if (page.take <= 0) {
            rows = std::make_unique<dbDataSet>();
            rows->eofStatus = true;
        } else if (cached) {
            fetchFailed = q->sqlSelect(targetTable, 0, 0) != 1;
            if (!fetchFailed)
                rows = q->getFullDataSet(int(page.skip), page.take);
        } else {
            fetchFailed = !FetchPage(*q, GridPaging::seekOf(page, total, P, 0), rows, &listed);
        }
    }
    if (listShown && listed.isEmpty())
        listed = q->selectStatementText(targetTable, 0, 0);
    ShowReadPage(*q, std::move(rows), total, fetchFailed, listed);
}

bool ucDataGrid::ReadCountedPage(sqlQuery &statement, std::unique_ptr<dbDataSet> &rows, qint64 *total, QString *list)
{
    const int P = pageSize();
    statement.bCountWithPage = true;
    const qint64 skip = qint64(std::max(1, currentPage) - 1) * P;
    const bool read = statement.sqlSelectPage(targetTable, PageSeek{PageSeek::From::Start, {}, skip, P}, list) == 1;
    statement.bCountWithPage = false;
    *total = read ? statement.countedRows() : -1;
    if (*total >= 0)
        rows = statement.getFullDataSet(0, -1);
    return read;
}

bool ucDataGrid::FetchPage(sqlQuery &statement, const PageSeek &seek, std::unique_ptr<dbDataSet> &rows, QString *list)
{
    if (statement.sqlSelectPage(targetTable, seek, list) != 1)
        return false;
    rows = statement.getFullDataSet(0, -1);
    return true;
}

void ucDataGrid::ShowReadPage(sqlQuery &statement, std::unique_ptr<dbDataSet> rows, qint64 total, bool fetchFailed,
                              const QString &listed)
{
    const int P = pageSize();
    bool staleShown = false;
    if (!fetchFailed && rows) {
        gridControl->setRedraw(false);
        ReleaseRowsForPage();
        PushPopMousePointer(13);
        staleShown = FillPage(*rows, P);
        PushPopMousePointer(-1);
    }
    FlexGrid *g = gridControl;
    if (g->Rows() > 1) {
        g->setCol(0);
        g->setRow(1);
        g->setColSel(g->Cols() - 1);
        g->setHighLight(1);
    }
    RefreshPager(total);
    ShowStatusOfPage(total);
    RefreshHorizontalScroll();
    RefreshVerticalScroll();
    isLoaded = true;
    g->setRedraw(true);
    // A page turn of this list keeps its count and goes on from the rows of this page.
    m_listed = ListedPage();
    if (!fetchFailed && !listed.isEmpty())
        m_listed = {listed, total, currentPage, statement.firstRowSortKeys(), statement.lastRowSortKeys()};
    if (staleShown)
        ShowOneTimeTip(4, false, false);
    if (fetchFailed)
        ReportReadFailure();
}

void ucDataGrid::ReleaseRowsForPage()
{
    TraceProcedure(procRemoveAllRows);
    gridControl->clearSelectedRows();
    gridControl->setTopRow(1);
    gridControl->setHighLight(0);
    m_unmarkedColours.clear();
}

bool ucDataGrid::FillPage(dbDataSet &rows, int pageSize)
{
    TraceProcedure(procFillPage);
    FlexGrid *g = gridControl;
    // Computed fields over related records: computed afresh for every cell, or their stored
    // values, marked when the catalog waits for a recalculation.
    const bool recalcCells = globalConfig().sysRecalcGridData;
    const bool storedMayBeStale = !recalcCells && targetTable->optRecalcRequired();
    if (!gridScriptControl || !gridMathObject)
        InitScriptControl(gridScriptControl, gridMathObject);
    bool staleShown = false;
    // One row for each record of the page, at most a page, over the rows shown before; every cell
    // of them is written below.
    const int first = 1;
    const int records = rows.recordCount > 0 && !rows.eofStatus
                            ? std::min(rows.recordCount - rows.currentRowIndex + 1, pageSize)
                            : 0;
    g->setRowsToWrite(first + records);
    RecordGridModel *const cells = g->gridModel();
    // What each shown field needs of every row, taken once for the page: what the user may read
    // of it in his own records and in the others', its display settings and its look.
    struct Shown {
        dbColumn *field = nullptr;
        int position = 0;   // in the rows read; 0: not among them
        FieldReadRule::Levels read;
        bool computed = false;
        NumberFormatSettings numbers;
        int dateFormat = 0;
        bool rightAligned = false;   // dates and times stand right whatever the text says
        bool link = false;
        bool markStale = false;
        // An option list or user field shows few different values: the cells of each stored
        // value are made once for the page.
        bool fewValues = false;
        std::vector<std::pair<QString, RecordGridModel::Cell>> made;
        // The same for values the engine gave as whole numbers (identifiers of options and users).
        std::vector<std::pair<qint64, RecordGridModel::Cell>> madeWhole;
        // Whole numbers and dates: formatted from the engine's number, without its text.
        bool wholeValues = false;
        // Options and users show their names for the stored value; every other field's value is
        // its stored text.
        bool named = true;
    };
    QList<Shown> shown;
    shown.reserve(displayedColumns.size());
    for (dbColumn *field : std::as_const(displayedColumns)) {
        Shown s;
        s.field = field;
        s.position = rows.positionOfColumnID(field->ID);
        s.read = FieldReadRule::levels(field);
        s.computed = field->dataType == 16;
        if (const dbDesObject *placement = field->designObject()) {
            s.numbers = placement->numberFormat();
            s.dateFormat = placement->optDateFormat;
        }
        const int shownType = field->actualDataType();
        s.rightAligned = shownType >= 20 && shownType <= 22;
        s.link = field->dataType == 40;
        s.markStale = s.computed && field->optMathTask >= 4 && field->optMathTask <= 8 && storedMayBeStale;
        s.fewValues = (field->dataType == 30 || field->dataType == 35) && s.position > 0;
        s.wholeValues = field->dataType == 10 || field->dataType == 20;
        s.named = field->dataType == 30 || field->dataType == 35 || field->dataType == 16;
        shown << s;
    }
    // The identifier's position, looked up once (the name otherwise).
    const int idPosition = targetTable->IDColumn ? rows.positionOfColumnID(targetTable->IDColumn->ID) : 0;
    const int me = currentUser().ID;
    const int columns = g->Cols();
    int row = first;
    for (; row < g->Rows() && !rows.eofStatus; ++row) {
        g->setRowData(row, idPosition > 0 ? rows.wholeNumberAt(idPosition) : rows.currentRowID());
        const int owner = rows.currentRowOwnerID();
        for (int j = 0; j < shown.size(); ++j) {
            Shown &s = shown[j];
            // A field the user may not read in this record leaves its cell empty; a computed
            // one is then neither evaluated nor shown from its stored value.
            if (s.read.forOwner(owner == me) <= 0) {
                cells->setCell(row, j, RecordGridModel::Cell());
                continue;
            }
            QString stored;
            qint64 whole = 0;
            bool storedWhole = false;
            if (s.fewValues) {
                // The cell made already for this stored value, if any.
                const auto madeFor = [&](const auto &made, const auto &value) {
                    const auto known = std::find_if(made.cbegin(), made.cend(),
                                                    [&value](const auto &m) { return m.first == value; });
                    if (known != made.cend())
                        cells->setCell(row, j, known->second);
                    return known != made.cend();
                };
                storedWhole = rows.engineWholeNumberAt(s.position, &whole);
                if (!storedWhole)
                    stored = rows.storedTextAt(s.position);
                if (storedWhole ? madeFor(s.madeWhole, whole) : madeFor(s.made, stored))
                    continue;
            }
            int alignment = 2;
            RecordGridModel::Cell cell;
            if (s.wholeValues && rows.engineWholeNumberAt(s.position, &whole)) {
                cell.text = FormatValueForDisplay(s.field, whole, 39, 300, alignment, s.numbers, s.dateFormat);
            } else {
                const QString value = s.computed ? s.field->GetComputedFieldValue(rows, *gridScriptControl,
                                                                                  *gridMathObject, recalcCells)
                                                 : s.named ? rows.columnValueAt(s.position)
                                                           : rows.storedTextAt(s.position);
                cell.text = FormatValueForDisplay(s.field, value, 39, 300, alignment, s.numbers, s.dateFormat);
            }
            // Numbers stand right as the display text tells; dates and times too.
            if (alignment == 3 || s.rightAligned)
                cell.alignment = 7;
            if (s.link) {
                cell.foreColor = GridAppearance::linkText();
                cell.underline = true;
            }
            if (s.markStale) {
                cell.backColor = GridAppearance::staleComputedBackground();
                staleShown = true;
            }
            if (s.fewValues && storedWhole && s.madeWhole.size() < 32)
                s.madeWhole.emplace_back(whole, cell);
            else if (s.fewValues && !storedWhole && s.made.size() < 32)
                s.made.emplace_back(stored, cell);
            cells->setCell(row, j, std::move(cell));
        }
        // The filler column past the fields.
        for (int j = int(shown.size()); j < columns; ++j)
            cells->setCell(row, j, RecordGridModel::Cell());
        rows.moveNext();
    }
    // Rows the records ran out before (none when the count above holds) stay empty.
    for (; row < g->Rows(); ++row) {
        for (int j = 0; j < columns; ++j)
            cells->setCell(row, j, RecordGridModel::Cell());
    }
    return staleShown;
}

void ucDataGrid::ShowStatusOfPage(qint64 total)
{
    const int shown = gridControl->Rows() - 1;
    QString text = RecordCountText(total) + QStringLiteral(" found.");
    if (shown > 0)
        text += QLatin1Char(' ') + RecordCountText(shown) + QStringLiteral(" shown.");
    if (RecordListController *controller = RecordListController::installed()) {
        ucDataTable *active = controller->GetActiveDataTable();
        if (active && active->searchFilterIsActive())
            text += QStringLiteral(" Effective search filter: ") + active->GetSelectedFilterDescription();
    }
    ShowStatusText(text);
}
