/*
 * Builds and runs the form designer window: a tab strip with the canvas on the left, and a panel
 * with the field list, the drawing list and the buttons on the right. The constructor loads the
 * tabs from the table's design items, fills the lists and then loads tab 1 onto the canvas. Clicks
 * in a list select items on the canvas, and RefreshControlStates afterwards sets the buttons from
 * the selection. Edits live in the shared design objects until they are saved; closing passes
 * through confirmClose and ends in Unload, which reloads those objects.
 */
#include "designers/forms/frmDBFormDesigner.h"

#include "common/DeveloperMode.h"
#include "common/MessageBox.h"
#include "common/PromptInterface.h"
#include "common/Trace.h"
#include "data/model/dbDatabase.h"
#include "designers/forms/FormDesignerRules.h"
#include "designers/surface/SurfaceItem.h"
#include "designers/surface/ucItemPanel.h"
#include "records/windows/FormTabPanel.h"
#include "records/windows/dataWindowLayout.h"
#include "schema/ModelCaches.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "schema/dbTable.h"
#include "system/Environment.h"
#include "ui/ListSelection.h"
#include "ui/ManagementDialogParts.h"
#include "ui/ShownText.h"
#include "ui/TwipsConversion.h"
#include "ui/WindowHelpers.h"
#include "ui/ListWindowParts.h"
#include "ui/WindowsColour.h"
#include "ui/ucQuickTip.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSessionManager>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Procedure numbers for TraceProcedure. They count up from 22101, so an entry inserted in the
// middle would shift the numbers of those after it.
enum : int {
    procFormDesignerLoad = 22101,
    procArrangeControls,
    procRefreshFieldList,
    procSelectFormItemIfExists,
    procFormDesignerUnload,
};

constexpr int kLightBlue = 16760972;
constexpr int kWhite = 16777215;
// These sizes are in twips, as are the other layout figures here; they are turned into pixels when
// a geometry is set.
constexpr int kPanelWidth = 3000;
constexpr int kControlsHeight = 2520;
constexpr int kStripTop = 600;   // below the help button, which stands over the strip's right end

QString designerTipText()
{
    const QString gap = QStringLiteral("\r\n\r\n");
    return QStringLiteral("Design a fully customizable input form for entering information here which will allow you "
                          "to create and update records in your catalogs. ")
           + gap
           + QStringLiteral("The large area on left side of this window is the DESIGN AREA where you arrange the "
                            "location of the fields and drawing items. ")
           + QStringLiteral("Use the panel on right side to add, remove or modify the objects in the design area.") + gap
           + QStringLiteral("Place a data input field for each of the fields of your catalog. Optionally, you may "
                            "categorise them into multiple tab segments. ")
           + gap
           + QStringLiteral("It is safe to add or remove form items whenever you wish, as changes you make here never "
                            "effects actual data in your database.");
}

QString itemListTipText()
{
    return QStringLiteral("To place a field you have previously created for your catalog on to the design area, ")
           + QStringLiteral("select the field from the list and click 'add' button. You can then drag and drop the "
                            "field to ")
           + QStringLiteral("any location you wish by using your mouse.") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("You may also add drawing objects for decorative purposes if you wish. ")
           + QStringLiteral("If you select a drawing object in the design area and click ")
           + QStringLiteral("'properties' button, you can adjust various properties like color, text etc. ");
}

QTreeWidget *makeList(QWidget *parent, const QString &name, const QStringList &headers, const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(headers);
    // The labels have to be set before this, because they create the columns whose widths are set
    // here.
    for (int i = 0; i < widths.size(); ++i)
        list->header()->resizeSection(i, TwipsToPixels(widths.at(i)));
    list->header()->setSectionsMovable(false);
    return list;
}

// Reads the identifier or drawing kind stored with a row. No row gives 0, which the callers treat
// as no selection, so 0 must not be used as a real key.
int keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

} // namespace

frmDBFormDesigner::frmDBFormDesigner(dbTable *table, QWidget *owner) : QDialog(owner), targetTable(table)
{
    TraceProcedure(procFormDesignerLoad);
    setObjectName(QStringLiteral("frmDBFormDesigner"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    setFont(font);
    // 90 and 450 twips are taken off for the frame, as in ArrangeControls, because resize sets the
    // client area: 13380 by 7410 twips remain.
    resize(TwipsToPixels(13470 - 90), TwipsToPixels(7860 - 450));
    m_modified = false;
    // Keeps the list and page handlers away from the canvas while the window is still being put
    // together.
    m_eventsDisabled = true;
    if (owner)
        setWindowIcon(owner->window()->windowIcon());

    buildControls();
    setWindowTitle(ShownText::title(QStringLiteral("Form Designer - ")
                                    + (targetTable ? targetTable->getItemName(false) : QString())
                                    + QStringLiteral(" Form")));

    m_uctQuickTips0->setTipData(QStringLiteral("Form Designer"), designerTipText(), 400, 12, 0, false,
                                QStringLiteral("formdesigner"), m_cmdHelp);
    m_uctQuickTips1->setTipData(QStringLiteral("Item List"), itemListTipText(), 320, 9);
    AddQuickTipButton(this, m_cmdHelp, true);
    ConnectQuickTip(this, m_cmdHelp, m_uctQuickTips0);

    // The tabs must be loaded before RebuildTabStrip, which reads captions and count from them.
    // Without a table the set stays empty and the strip falls back to a single tab.
    if (targetTable)
        m_tabs.Load(targetTable->dbDesignItemsByID);
    RebuildTabStrip();
    // The first value of each pair is the kind by which the row is found again, the second is the
    // text shown.
    for (const auto &row : FormDesignerRules::DrawingRows()) {
        auto *item = new QTreeWidgetItem(m_lvDrawings, {row.second});
        item->setData(0, Qt::UserRole, row.first);
    }
    // This call leaves m_eventsDisabled false, which is why the flag is set once more before the
    // first tab is selected.
    RefreshFieldList();

    m_canvas->setHost(this);
    m_canvas->InitUserControl();
    m_canvas->currentTask = hostFormDesigner;
    m_canvas->lGridUnit = 75;

    // Tab 1 is loaded without the empty canvas being written into memory first.
    m_eventsDisabled = true;
    {
        const QSignalBlocker blocker(m_tabStrip);
        // The strip counts its tabs from 0, the tab set from 1, so this is tab 1.
        m_tabStrip->setSelectedTab(0);
    }
    LoadActiveTabItems();
    ShowObjectListPage(0);
    // Called directly because page 0 is already the current one, so QTabWidget sends no
    // currentChanged and the button captions would stay at their initial texts.
    objectPage_Changed(0);
    m_eventsDisabled = false;

    ArrangeControls();
    FitFormToScreen(this);
    RefreshControlStates();

    // At the end of the session the window closes without its question.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { m_sessionEnding = true; });
}

// Unload comes first because its reload may already take the drawings out of the shared
// collections. What is left must be removed here, before m_created lets go of the objects, or the
// collections would keep pointers to freed memory.
frmDBFormDesigner::~frmDBFormDesigner()
{
    Unload();
    // Drawings made here that a reload did not already take out of the collections.
    for (const auto &object : m_created) {
        const QString key = QString::number(object->ID);
        // The pointers are compared, not just the identifiers, so that another object now stored
        // under the same key is not thrown out.
        if (allDesObjectsByID().value(key) == object.get())
            allDesObjectsByID().RemoveByKey(key);
        if (targetTable && targetTable->dbDesignItemsByID.value(key) == object.get())
            targetTable->dbDesignItemsByID.RemoveByKey(key);
    }
}

void frmDBFormDesigner::buildControls()
{
    auto button = [this](QWidget *parent, const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, parent);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default from the start, and Enter pressed in a list
        // would then click one of them.
        b->setAutoDefault(false);
        return b;
    };

    m_tabStrip = new FormTabPanel(this);
    m_tabStrip->setObjectName(QStringLiteral("tabstUserForm"));
    m_tabStrip->setSpareSlot(false);
    connect(m_tabStrip, &FormTabPanel::tabClick, this, &frmDBFormDesigner::tabStrip_Click);
    // The canvas is a child of the strip, so RebuildTabStrip places it in the strip's own
    // coordinates.
    m_canvas = new ucItemPanel(m_tabStrip);
    m_canvas->setObjectName(QStringLiteral("uctItemPanel"));

    m_fraCpanel = new QGroupBox(this);
    m_fraCpanel->setObjectName(QStringLiteral("fraCpanel"));
    auto *header = new QGroupBox(QStringLiteral("Item List "), m_fraCpanel);
    header->setObjectName(QStringLiteral("GroupBox1"));
    header->setGeometry(TwipsToPixels(QRect(100, 120, kPanelWidth - 200, 360)));
    header->setFlat(true);

    m_tabstObjectList = new QTabWidget(m_fraCpanel);
    m_tabstObjectList->setObjectName(QStringLiteral("tabstObjectList"));
    // Made without a parent; addTab below hands both lists to the tab widget, which then owns
    // them.
    m_lvColumns = makeList(nullptr, QStringLiteral("lvColumns"),
                           {QStringLiteral("Field Name"), QStringLiteral("Tab"), QStringLiteral("Data Type")},
                           {1500, 800, 1200});
    m_lvDrawings = makeList(nullptr, QStringLiteral("lvDrawings"), {QStringLiteral("Shape Types")}, {2550});
    m_tabstObjectList->addTab(m_lvColumns, QStringLiteral("Fields"));
    m_tabstObjectList->addTab(m_lvDrawings, QStringLiteral("Drawings"));
    m_lvColumns->setMouseTracking(true);
    // Mouse events of a scrolling list arrive at its viewport, so the filter is installed there
    // and eventFilter compares against the viewport, not the list.
    m_lvColumns->viewport()->installEventFilter(this);
    connect(m_tabstObjectList, &QTabWidget::currentChanged, this, &frmDBFormDesigner::objectPage_Changed);
    // Qt sends itemClicked for mouse clicks, not when code changes the current row. Code that
    // wants the effect of a click must call the handler itself, as ClickFieldRow and
    // ClickDrawingRow do.
    connect(m_lvColumns, &QTreeWidget::itemClicked, this, [this] { fieldRow_Clicked(); });
    connect(m_lvDrawings, &QTreeWidget::itemClicked, this, [this] { drawingRow_Clicked(); });
    for (QTreeWidget *list : {m_lvColumns, m_lvDrawings})
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] {
            // A double click reaches the list even while Insert is disabled, so the button's state
            // is checked here to keep a placed field from being inserted again.
            if (m_cmdItemAdd->isEnabled())
                ItemAdd();
        });

    m_fraControls = new QWidget(m_fraCpanel);
    m_fraControls->setObjectName(QStringLiteral("fraControls"));
    m_cmdItemAdd = button(m_fraControls, QStringLiteral("Insert"), QStringLiteral("cmdItemAdd"));
    m_cmdItemRemove = button(m_fraControls, QStringLiteral("Remove"), QStringLiteral("cmdItemRemove"));
    m_cmdItemProperties = button(m_fraControls, QStringLiteral("Properties"), QStringLiteral("cmdItemProperties"));
    m_cmdTabManager = button(m_fraControls, QStringLiteral("Tab Manager"), QStringLiteral("cmdTabManager"));
    m_cmdItemToTop = button(m_fraControls, QStringLiteral("Bring to front"), QStringLiteral("cmdItemToTop"));
    m_cmdItemToBack = button(m_fraControls, QStringLiteral("Send to Back"), QStringLiteral("cmdItemToBack"));
    m_cmdSaveToDBexit = button(m_fraControls, QStringLiteral("Save Changes && Exit"), QStringLiteral("cmdSaveToDBexit"));
    m_cmdCancelAndExit = button(m_fraControls, QStringLiteral("&Cancel"), QStringLiteral("cmdCancelAndExit"));
    // Two columns with a gap of 100: (3000 - 200 - 100) / 2 gives 1350, the right column starts at
    // 1450, and the full-width buttons are 2800 wide.
    const int half = (kPanelWidth - 200 - 100) / 2;
    const struct {
        QPushButton *button;
        QRect place;
    } places[] = {
        {m_cmdItemAdd, QRect(0, 0, half, 375)},
        {m_cmdItemRemove, QRect(half + 100, 0, half, 375)},
        {m_cmdItemProperties, QRect(0, 450, half, 375)},
        {m_cmdTabManager, QRect(half + 100, 450, half, 375)},
        {m_cmdItemToTop, QRect(0, 900, half, 375)},
        {m_cmdItemToBack, QRect(half + 100, 900, half, 375)},
        {m_cmdSaveToDBexit, QRect(0, 1560, 2 * half + 100, 420)},
        {m_cmdCancelAndExit, QRect(0, 2070, 2 * half + 100, 420)},
    };
    for (const auto &p : places)
        p.button->setGeometry(TwipsToPixels(p.place));
    connect(m_cmdItemAdd, &QPushButton::clicked, this, &frmDBFormDesigner::ItemAdd);
    connect(m_cmdItemRemove, &QPushButton::clicked, this, &frmDBFormDesigner::ItemRemove);
    connect(m_cmdItemProperties, &QPushButton::clicked, this, &frmDBFormDesigner::ItemProperties);
    connect(m_cmdTabManager, &QPushButton::clicked, this, &frmDBFormDesigner::OpenTabManager);
    connect(m_cmdItemToTop, &QPushButton::clicked, this, &frmDBFormDesigner::ItemToFront);
    connect(m_cmdItemToBack, &QPushButton::clicked, this, &frmDBFormDesigner::ItemToBack);
    connect(m_cmdSaveToDBexit, &QPushButton::clicked, this, [this] { SaveToDBexit(); });
    // close leads to closeEvent and from there to reject, so Cancel asks the same question as the
    // window's close button.
    connect(m_cmdCancelAndExit, &QPushButton::clicked, this, &frmDBFormDesigner::close);

    m_cmdHelp = new QPushButton(this);
    m_cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdHelp->setToolTip(QStringLiteral("Help"));
    m_cmdHelp->setAutoDefault(false);
    m_uctQuickTips0 = new ucQuickTip(this);
    m_uctQuickTips0->setObjectName(QStringLiteral("uctQuickTips0"));
    m_uctQuickTips1 = new ucQuickTip(this);
    m_uctQuickTips1->setObjectName(QStringLiteral("uctQuickTips1"));
    m_stsBar = new QStatusBar(this);
    m_stsBar->setObjectName(QStringLiteral("stsBar"));
    m_stsBar->setSizeGripEnabled(true);

    m_mnuPopUpItemActions = new QMenu(QStringLiteral("Popup Actions"), this);
    m_mnuPopUpItemActions->setObjectName(QStringLiteral("mnuPopUpItemActions"));
    // The menu runs the same methods as the buttons. This action and Remove are kept in members so
    // that RefreshControlStates can enable them together with their buttons.
    m_mnuPopProperties = m_mnuPopUpItemActions->addAction(QStringLiteral("Properties..."), this,
                                                          &frmDBFormDesigner::ItemProperties);
    m_mnuPopUpItemActions->addAction(QStringLiteral("Send to Back"), this, &frmDBFormDesigner::ItemToBack);
    m_mnuPopUpItemActions->addAction(QStringLiteral("Bring to Front"), this, &frmDBFormDesigner::ItemToFront);
    m_mnuPopUpItemActions->addSeparator();
    m_mnuPopRemove = m_mnuPopUpItemActions->addAction(QStringLiteral("Remove"), this, &frmDBFormDesigner::ItemRemove);
}

// Finds a button by its object name, at any depth, so the names given in buildControls must stay
// as they are for callers. An unknown name gives null.
QPushButton *frmDBFormDesigner::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

// Index 0 is the tip on the designer as a whole; any other index gives the item list's tip.
ucQuickTip *frmDBFormDesigner::quickTip(int index) const
{
    return index == 0 ? m_uctQuickTips0 : m_uctQuickTips1;
}

void frmDBFormDesigner::cmdHelp_Click()
{
    m_uctQuickTips0->ShowTipWindow();
}

// ---- Layout ---------------------------------------------------------------------------------------

void frmDBFormDesigner::ArrangeControls()
{
    TraceProcedure(procArrangeControls);
    // resizeEvent calls this as well, so it has to cope with a strip that does not exist yet.
    // Without a table nothing is placed, since the least size depends on its items.
    if (!m_tabStrip || !targetTable)
        return;
    const double scale = dataWindowLayout::ScreenScaleFactor();
    const QSize extent = FormDesignerRules::GetFormItemsExtent(targetTable->dbDesignItemsByID.items(), scale);
    const EnvironmentValues &env = environmentValues();
    QSize workArea(env.workAreaWidth, env.workAreaHeight);
    // Without a stored work area the screen's pixels are taken at 15 twips each: 1920 by 1080
    // becomes 28800 by 16200.
    if (workArea.width() <= 0 || workArea.height() <= 0) {
        const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
        workArea = QSize(area.width() * 15, area.height() * 15);
    }
    // The least size is the frame's; the client loses the title bar and the borders.
    const QSize least = FormDesignerRules::MinimumWindowSize(kPanelWidth, extent, workArea);
    const QSize leastClient(TwipsToPixels(least.width() - 90), TwipsToPixels(least.height() - 450));
    setMinimumSize(leastClient);
    // This only ever enlarges the window. The resize may bring a nested call through resizeEvent,
    // which then finds the window large enough and does not resize again. The width and height for
    // the layout are read after this point, so they are the final ones.
    if (!isMaximized() && !isMinimized() && (width() < leastClient.width() || height() < leastClient.height()))
        resize(std::max(width(), leastClient.width()), std::max(height(), leastClient.height()));

    const int w = int(dataWindowLayout::toTwips(width()));
    const int h = int(dataWindowLayout::toTwips(height()));
    const int status = int(dataWindowLayout::toTwips(m_stsBar->sizeHint().height()));
    m_stsBar->setGeometry(0, height() - m_stsBar->sizeHint().height(), width(), m_stsBar->sizeHint().height());

    // The panel hangs on the right edge and keeps its width, so extra window width goes to the
    // strip. At a width of 13380 the panel starts at 10150, and the strip runs from 110 to 9960.
    const QRect panel(w - kPanelWidth - 230, 120, kPanelWidth, h - status - 240);
    m_fraCpanel->setGeometry(TwipsToPixels(panel));
    // The pages take the height the buttons leave over. With a panel height H they end at H -
    // 2640, and the button block of 2520 follows about 120 lower and reaches the panel's foot.
    const QRect pages(100, 600, panel.width() - 200, panel.height() - kControlsHeight - 720);
    m_tabstObjectList->setGeometry(TwipsToPixels(pages));
    m_fraControls->setGeometry(TwipsToPixels(QRect(100, pages.bottom() + 120, panel.width() - 200, kControlsHeight)));
    m_uctQuickTips1->setGeometry(TwipsToPixels(QRect(panel.left() + panel.width() - 400, panel.top() + 200, 315, 315)));
    m_uctQuickTips1->raise();

    // The height is chosen so that the strip ends level with the panel, although it starts lower.
    const QRect strip(110, kStripTop, panel.left() - 300, panel.top() + panel.height() - kStripTop);
    m_tabStrip->setGeometry(TwipsToPixels(strip));
    // Only the horizontal place follows the strip's right end; the button's height above it is
    // left unchanged. It is raised afterwards so that the strip cannot cover it.
    m_cmdHelp->move(TwipsToPixels(strip.left() + strip.width()) - m_cmdHelp->width(), m_cmdHelp->y());
    m_cmdHelp->raise();
    m_uctQuickTips0->SetTipPosition(dataWindowLayout::toTwips(m_cmdHelp->x()),
                                    dataWindowLayout::toTwips(m_cmdHelp->y()) + 0.8 * dataWindowLayout::toTwips(m_cmdHelp->height()),
                                    6);
    // Must come after the strip has its new size, because the header height and the canvas are
    // computed from that size.
    RebuildTabStrip();
    PropagateMouseMoveOutside(this);
}

void frmDBFormDesigner::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ArrangeControls();
}

// The strip from the tab set: captions, the header height the record form gives these tabs,
// and the canvas on the tab page's place.
void frmDBFormDesigner::RebuildTabStrip()
{
    // Changing the tabs must not reach tabStrip_Click, which would treat it as the user changing
    // tabs.
    const QSignalBlocker blocker(m_tabStrip);
    // A tab set that was never loaded has no tabs, but the strip and the height calculation still
    // get one; its caption is then empty.
    const int count = std::max(m_tabs.Count(), 1);
    m_tabStrip->setTabCount(count);
    const QFontMetrics metrics(m_tabStrip->font());
    double widest = 0;
    for (int tab = 1; tab <= count; ++tab) {
        m_tabStrip->setTabCaption(tab - 1, m_tabs.Caption(tab));
        // The extra tab at the end is left out of the measure. Names are measured, not captions,
        // since the doubled ampersands of a caption would count as extra width.
        if (tab < count)
            widest = std::max(widest, dataWindowLayout::toTwips(metrics.horizontalAdvance(m_tabs.Name(tab))));
    }
    // The text gets 60 twips of room and the header is never narrower than 500: a widest name of
    // 400 gives 500, one of 900 gives 960.
    const double headerWidth = std::max(widest + 60, 500.0);
    m_tabStrip->setTabsPerRow(count);
    const double stripWidth = dataWindowLayout::toTwips(m_tabStrip->width());
    const int header = dataWindowLayout::TabHeaderHeight(stripWidth, headerWidth, count);
    m_tabStrip->setTabHeight(header);
    const double stripHeight = dataWindowLayout::toTwips(m_tabStrip->height());
    // The lower limits keep the canvas at 15 twips or more each way, even while the strip is still
    // too small to hold it.
    m_canvas->setGeometry(dataWindowLayout::toPixels(
        QRectF(15, header + 15, std::max(stripWidth - 30, 15.0), std::max(stripHeight - header - 60, 15.0))));
}

// ---- The lists ------------------------------------------------------------------------------------

void frmDBFormDesigner::RefreshFieldList()
{
    TraceProcedure(procRefreshFieldList);
    // The current row and the topmost visible row are remembered by key, because clear destroys
    // the row objects and the new list may have other positions.
    const int selectedKey = keyOf(m_lvColumns->currentItem());
    const int topKey = m_lvColumns->topLevelItemCount() > 0 ? keyOf(m_lvColumns->itemAt(0, 0)) : 0;
    m_lvColumns->clear();
    if (targetTable) {
        QStringList missing;
        for (const FormDesignerRules::FieldRow &row : FormDesignerRules::FieldRows(*targetTable, &missing)) {
            auto *item = new QTreeWidgetItem(m_lvColumns, {row.name, row.tab, row.dataType});
            item->setData(0, Qt::UserRole, row.key);
        }
        // Static, so the gap is reported once per program run and not once for each designer
        // window.
        static bool reported = false;
        if (!missing.isEmpty() && !reported) {
            // The field list expects every field's placement to be loaded; report the gap once.
            reported = true;
            TraceProcedure(-procRefreshFieldList, 91, __LINE__,
                           QStringLiteral("Fields without a loaded placement are not listed: %1").arg(missing.join(", ")));
        }
    }
    m_lvColumns->setToolTip(QString());
    m_eventsDisabled = true;
    if (m_lvColumns->topLevelItemCount() > 0) {
        m_lvColumns->scrollToItem(m_lvColumns->topLevelItem(m_lvColumns->topLevelItemCount() - 1));
        if (topKey != 0) {
            const int top = FindListIndexByKey(m_lvColumns, QString::number(topKey));
            if (top >= 0)
                m_lvColumns->scrollToItem(m_lvColumns->topLevelItem(top), QAbstractItemView::PositionAtTop);
        }
        const int selected = selectedKey != 0 ? FindListIndexByKey(m_lvColumns, QString::number(selectedKey)) : -1;
        // A row that is gone gives -1, which max turns into 0, so the first row becomes current.
        // The scroll after this moves the list only when that row is out of view, so the restored
        // top row usually stays.
        m_lvColumns->setCurrentItem(m_lvColumns->topLevelItem(std::max(selected, 0)));
        m_lvColumns->scrollToItem(m_lvColumns->currentItem());
    }
    // The flag is cleared, not set back to its earlier value. A caller that needs it to stay on
    // has to set it again after this call.
    m_eventsDisabled = false;
}

void frmDBFormDesigner::ShowObjectListPage(int page)
{
    m_tabstObjectList->setCurrentIndex(page);
}

// Moves the current row without running fieldRow_Clicked, so the canvas selection is not changed
// from here. An identifier that is not listed leaves the list as it was.
void frmDBFormDesigner::SelectColumnRow(int designObjectID)
{
    const int row = FindListIndexByKey(m_lvColumns, QString::number(designObjectID));
    if (row < 0)
        return;
    m_lvColumns->setCurrentItem(m_lvColumns->topLevelItem(row));
    m_lvColumns->scrollToItem(m_lvColumns->topLevelItem(row));
}

// A type without a row leaves no current row, and RefreshControlStates then disables Insert on the
// drawings page.
void frmDBFormDesigner::SelectDrawingRows(int desObjectType)
{
    const int row = FindListIndexByKey(m_lvDrawings, QString::number(desObjectType));
    m_lvDrawings->clearSelection();
    if (row >= 0)
        m_lvDrawings->setCurrentItem(m_lvDrawings->topLevelItem(row));
    else
        m_lvDrawings->setCurrentItem(nullptr);
}

void frmDBFormDesigner::objectPage_Changed(int page)
{
    // The captions are set before the check, so they match the page even while events are
    // disabled; only the canvas and button updates are held back.
    m_cmdItemAdd->setText(FormDesignerRules::AddCaption(page));
    m_cmdItemRemove->setText(FormDesignerRules::RemoveCaption(page));
    if (m_eventsDisabled)
        return;
    m_canvas->UnselectAllFormItems();
    RefreshControlStates();
}

void frmDBFormDesigner::fieldRow_Clicked()
{
    const int key = keyOf(m_lvColumns->currentItem());
    if (const dbDesObject *placement = allDesObjectsByID().value(QString::number(key))) {
        const dbColumn *field = placement->columnObject();
        if (field)
            m_lvColumns->setToolTip(ShownText::toolTip(field->colLocalName + QStringLiteral(" (")
                                                       + field->GetDataTypeName() + QStringLiteral(")")));
    }
    if (m_eventsDisabled)
        return;
    // A field that is not on the form has nothing to select, so the old canvas selection is
    // dropped and Remove or Properties cannot act on an item other than the row clicked.
    if (!SelectFormItemIfExists(key))
        m_canvas->UnselectAllFormItems();
    RefreshControlStates();
}

void frmDBFormDesigner::drawingRow_Clicked()
{
    if (m_eventsDisabled)
        return;
    // A drawing row stands for a kind of shape and not for a particular item, so there is nothing
    // on the canvas to select for it.
    m_canvas->UnselectAllFormItems();
    RefreshControlStates();
}

void frmDBFormDesigner::ClickFieldRow(int designObjectID)
{
    const int row = FindListIndexByKey(m_lvColumns, QString::number(designObjectID));
    if (row < 0)
        return;
    // The page is changed first because a real change runs objectPage_Changed, which clears the
    // canvas selection. Done later, it would undo the selection fieldRow_Clicked makes.
    ShowObjectListPage(0);
    m_lvColumns->setCurrentItem(m_lvColumns->topLevelItem(row));
    fieldRow_Clicked();
}

void frmDBFormDesigner::ClickDrawingRow(int kind)
{
    const int row = FindListIndexByKey(m_lvDrawings, QString::number(kind));
    if (row < 0)
        return;
    // RefreshControlStates judges Insert by the visible page, so the drawings page has to be in
    // front before the handler runs.
    ShowObjectListPage(1);
    m_lvDrawings->setCurrentItem(m_lvDrawings->topLevelItem(row));
    drawingRow_Clicked();
}

void frmDBFormDesigner::markRows(QTreeWidget *list)
{
    // Without a current row nothing is repainted and the rows keep the fills they have.
    if (!list->currentItem())
        return;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        PaintListRow(item, ListRowFill(item == list->currentItem(), kLightBlue, kWhite));
    }
}

void frmDBFormDesigner::RefreshControlStates()
{
    m_cmdItemProperties->setEnabled(false);
    const int page = m_tabstObjectList->currentIndex();
    if (page == 0) {
        const dbDesObject *placement =
            m_lvColumns->currentItem() ? allDesObjectsByID().value(QString::number(keyOf(m_lvColumns->currentItem())))
                                       : nullptr;
        // A field has one placement, so Insert is offered only while that placement is off the
        // form. Drawings have no such limit, and a current row is enough for them.
        m_cmdItemAdd->setEnabled(placement && !placement->isVisible);
        markRows(m_lvColumns);
    } else {
        m_cmdItemAdd->setEnabled(m_lvDrawings->currentItem() != nullptr);
        markRows(m_lvDrawings);
    }
    // The canvas reports 0 when no item is selected, and the item buttons follow this whichever
    // list page is shown.
    const bool selected = m_canvas->selectedItemID != 0;
    m_cmdItemProperties->setEnabled(selected);
    m_cmdItemRemove->setEnabled(selected);
    m_cmdItemToTop->setEnabled(selected);
    m_cmdItemToBack->setEnabled(selected);
    m_mnuPopProperties->setEnabled(selected);
    m_mnuPopRemove->setEnabled(selected);
}

bool frmDBFormDesigner::SelectFormItemIfExists(int designObjectID)
{
    TraceProcedure(procSelectFormItemIfExists);
    if (designObjectID == 0)
        return false;
    const dbDesObject *object = allDesObjectsByID().value(QString::number(designObjectID));
    // Falls back to the table's own items when the shared collection does not hold the identifier.
    if (!object && targetTable)
        object = targetTable->dbDesignItemsByID.value(QString::number(designObjectID));
    // A hidden placement or an item outside the record form cannot be selected; false tells the
    // caller to clear the selection instead.
    if (!object || object->displayLocation != dlRecordForm || !object->isVisible)
        return false;
    const int tab = FormTabSet::ItemTab(*object);
    // The item's tab is brought up before the selection, because the canvas works with the items
    // of the active tab.
    if (tab != activeTab())
        SelectFormTab(tab);
    m_canvas->SelectFormItem(designObjectID);
    return true;
}

void frmDBFormDesigner::ShowItemMenu(const QPoint &globalPosition)
{
    // popup returns at once without waiting for a choice, so the menu entries must be set to the
    // present selection before it opens.
    RefreshControlStates();
    m_mnuPopUpItemActions->popup(globalPosition);
}

bool frmDBFormDesigner::eventFilter(QObject *watched, QEvent *event)
{
    // Over the field list the balloons end their hover, and the list takes the focus when the
    // designer is the foreground window.
    if (watched == m_lvColumns->viewport() && event->type() == QEvent::MouseMove) {
        PropagateMouseMoveOutside(this);
        if (IsFormInForeground(this) && m_lvColumns->topLevelItemCount() > 0)
            m_lvColumns->setFocus();
    }
    // The event is passed on and not consumed, so the list still handles the mouse move itself.
    return QDialog::eventFilter(watched, event);
}

// ---- Closing --------------------------------------------------------------------------------------

bool frmDBFormDesigner::confirmClose()
{
    if (!FormDesignerRules::AsksOnClose(m_modified, developerMode(), m_sessionEnding))
        return true;
    const int answer = ShowMessageBox(FormDesignerRules::CloseQuestion(), 1, 3,
                                      FormDesignerRules::CloseQuestionTitle(), ibrCancel);
    // No lets the window close without saving, and the edits are then dropped by the reload in
    // Unload. Any answer other than Yes or No keeps the window open.
    if (answer == ibrNo)
        return true;
    if (answer != ibrYes)
        return false;
    // A save that fails keeps the window open with the edits.
    if (SaveFormDesign() != 1)
        return false;
    // Cleared after a successful save so that a further close attempt does not ask about edits
    // already stored.
    m_modified = false;
    return true;
}

// QDialog also calls this for the Escape key, so the key, the Cancel button and the close button
// share one question.
void frmDBFormDesigner::reject()
{
    if (!confirmClose())
        return;
    QDialog::reject();
}

void frmDBFormDesigner::closeEvent(QCloseEvent *event)
{
    // Every close goes through the question; done() unloads.
    event->ignore();
    // The close event itself stays refused even when the user agrees; the window is closed by
    // reject through done instead. A window already hidden is not asked about again.
    if (isVisible())
        reject();
}

// Both accepting and rejecting end here. The base call hides the window and sends its finished
// signal first, so receivers connected directly still see the design objects before the reload.
void frmDBFormDesigner::done(int result)
{
    QDialog::done(result);
    Unload();
}

// Reached from done and again from the destructor; m_unloaded makes the second call do nothing, so
// the design objects are reloaded once. The canvas is emptied before the reload, so that it does
// not go on showing items while the collections beneath it change.
void frmDBFormDesigner::Unload()
{
    if (m_unloaded)
        return;
    TraceProcedure(procFormDesignerUnload);
    m_unloaded = true;
    if (m_canvas)
        m_canvas->UnloadAllFormItems();
    // Every edit that was not saved is dropped; saved drawings get their stored identifiers.
    currentDatabase().ReloadDesignObjects();
}
