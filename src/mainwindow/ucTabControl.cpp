/*
 * Runs a strip of tabs above a host area and keeps one heap-allocated dataStore per tab, whose
 * address sits in the strip's tab data. Lookups go from an identifier to a strip index and from
 * there to that record. Adding a tab, switching and closing the selected tab end in
 * selectionChanged, which places the tab's object, settles visibility and focus and refreshes the
 * toolbar. While AddTab and CloseTab rearrange the strip, m_changing holds back its own signal, so
 * those steps run once. An event filter on the strip and its close buttons records the mouse
 * position, which later tells which tab a close button belongs to.
 */
#include "mainwindow/ucTabControl.h"

#include "common/AppRunning.h"
#include "common/TextHelpers.h"
#include "common/Trace.h"
#include "data/model/dataStore.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/ucToolBar.h"
#include "records/lists/ucDataTable.h"
#include "records/windows/dataWindowInterface.h"
#include "schema/dbTable.h"
#include "ui/SurfaceColours.h"
#include "ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Numbers passed to TraceProcedure: as they stand on entry, negated when no tab carries the wanted
// identifier.
enum : int {
    procAddTab = 61171,
    procCloseTab = 61172,
    procGetTabDataObject = 61173,
    procSetTabCaption = 61174,
    procShowTabWarningIcon = 61175,
    procSelectionChanged = 61176,
    procTryToSwitch = 61177
};

// The Windows virtual-key code that IsKeyPressed is called with, not a Qt::Key value.
constexpr int vbKeyControl = 17;

} // namespace

ucTabControl::ucTabControl(frmMain *mainWindow, QWidget *parent)
    : QWidget(parent), m_main(mainWindow), m_strip(new QTabBar(this)), m_host(new QWidget(this))
{
    setObjectName(QStringLiteral("tbDataBrowser"));
    m_strip->setObjectName(QStringLiteral("tbControl"));
    m_host->setObjectName(QStringLiteral("tbClientArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_strip);
    layout->addWidget(m_host, 1);
    // The filter sees the strip's events before the strip does. Mouse tracking delivers moves with
    // no button held, so m_lastMouse stays current between clicks.
    m_strip->installEventFilter(this);
    m_strip->setMouseTracking(true);
    // A click, a key or setCurrentIndex arrives here. AddTab and CloseTab set m_changing and call
    // selectionChanged themselves.
    connect(m_strip, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_changing)
            selectionChanged(index);
    });
}

// The strip holds the records as plain numbers and cannot free them. They are deleted here while
// the strip still exists; as a child it goes later, in the QWidget destructor.
ucTabControl::~ucTabControl()
{
    for (int i = 0; i < m_strip->count(); ++i)
        delete infoAt(i);
}

int ucTabControl::tabCount() const
{
    return m_strip->count();
}

int ucTabControl::GetClientLeft() const
{
    return m_host->x();
}

int ucTabControl::GetClientTop() const
{
    return m_host->y();
}

int ucTabControl::GetClientWidth() const
{
    return m_host->width();
}

int ucTabControl::GetClientHeight() const
{
    return m_host->height();
}

// The bounds check turns -1, the index of an empty strip or a failed lookup, into nullptr, so
// callers may pass currentIndex() or indexOfID() unchecked. A tab without data holds no address
// and yields nullptr too.
dataStore *ucTabControl::infoAt(int index) const
{
    if (index < 0 || index >= m_strip->count())
        return nullptr;
    return reinterpret_cast<dataStore *>(m_strip->tabData(index).value<quintptr>());
}

// For 0 or less the result is the selected index, which is -1 on an empty strip. Otherwise the
// first tab from the left with the identifier wins; nothing here keeps identifiers unique.
int ucTabControl::indexOfID(int tabID) const
{
    if (tabID <= 0)
        return m_strip->currentIndex();
    for (int i = 0; i < m_strip->count(); ++i) {
        if (const dataStore *info = infoAt(i); info && info->tabObjectID == tabID)
            return i;
    }
    return -1;
}

// QTabBar reads a lone ampersand as the mark of a shortcut key, so captions pass through here on
// their way to the strip. The record's tabCaption keeps the unescaped text.
QString ucTabControl::escaped(const QString &caption) const
{
    return EscapeAmpersands(caption);
}

// With no selection the index is -1 and every object is hidden. A tab whose reference is null or
// not a widget is passed over.
void ucTabControl::RefreshTabVisibility()
{
    const int selected = m_strip->currentIndex();
    for (int i = 0; i < m_strip->count(); ++i) {
        if (const dataStore *info = infoAt(i)) {
            if (auto *object = qobject_cast<QWidget *>(info->tabObjectRef.data()))
                object->setVisible(i == selected);
        }
    }
}

void ucTabControl::AddTab(const QString &tabName, QWidget *tabObject, int tabID, int tabObjectType, int tabOrder)
{
    TraceProcedure(procAddTab);
    // With five tabs and index 1 selected, -1 becomes 2, right beside the selected tab; on an
    // empty strip it becomes 0. An order of 9 is clamped to 5, the end of the strip.
    if (tabOrder < 0)
        tabOrder = m_strip->currentIndex() + 1;
    tabOrder = qBound(0, tabOrder, m_strip->count());
    auto *info = new dataStore;
    info->tabObjectID = tabID;
    info->tabObjectType = tabObjectType;
    info->tabCaption = tabName;
    info->tabObjectRef = tabObject;

    // The strip's own selection signals while the item goes in are held back: the steps of a
    // selection change run once, after the tab information exists.
    m_changing = true;
    const int index = m_strip->insertTab(tabOrder, escaped(tabName));
    // From here infoAt finds the record, and CloseTab or the destructor frees it.
    m_strip->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(info)));
    // Type 3 gets no close button, so a desktop page cannot be closed from the strip.
    if (tabObjectType != 3) {
        auto *close = new QToolButton(m_strip);
        close->setObjectName(QStringLiteral("tabClose"));
        close->setAutoRaise(true);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        close->setIconSize(QSize(10, 10));
        close->setFixedSize(16, 16);
        close->setToolTip(tr("Close"));
        // As the strip's own close buttons: clicked, never a stop of Tab between the panes.
        close->setFocusPolicy(Qt::NoFocus);
        connect(close, &QToolButton::clicked, this, &ucTabControl::closeButtonClicked);
        // The button covers part of the strip and receives the mouse events there itself; without
        // the filter m_lastMouse would miss the click that closes the tab.
        close->installEventFilter(this);
        m_strip->setTabButton(index, QTabBar::RightSide, close);
    }
    if (tabObject) {
        // setParent hides a widget even if it was visible, so an object already under the host
        // area is left alone. RefreshTabVisibility shows it afterwards.
        if (tabObject->parentWidget() != m_host)
            tabObject->setParent(m_host);
        tabObject->setGeometry(m_host->rect());
        tabObject->raise();
    }
    m_strip->setCurrentIndex(index);
    m_changing = false;
    // The strip's height may have changed with its first tab: the host area takes its place
    // before the object is laid over it.
    layout()->activate();
    // PlaceTabObject runs in here and sizes the object again, now to the settled host area.
    selectionChanged(index);
}

// Position 3 reads strip index 2; a position past the last tab yields nullptr.
dataStore *ucTabControl::GetTabInfoByOrder(int tabOrder) const
{
    return tabOrder <= 0 ? infoAt(m_strip->currentIndex()) : infoAt(tabOrder - 1);
}

dataStore *ucTabControl::GetTabInfoByID(int tabID) const
{
    return infoAt(indexOfID(tabID));
}

// Only a missing tab is traced as a failure. A tab whose object is null or not a widget returns
// nullptr silently.
QWidget *ucTabControl::GetTabDataObject(int tabID) const
{
    const dataStore *info = GetTabInfoByID(tabID);
    if (!info) {
        TraceProcedure(-procGetTabDataObject, 91, __LINE__, QStringLiteral("No tab %1.").arg(tabID));
        return nullptr;
    }
    return qobject_cast<QWidget *>(info->tabObjectRef.data());
}

// Builds the text from the record's caption again, which overwrites a text from SetTabCaption or a
// mark from showTabWarningIcon. Tabs of types other than 4 and 5 keep their text.
void ucTabControl::RefreshTabCaption()
{
    const int index = m_strip->currentIndex();
    dataStore *info = infoAt(index);
    if (!info)
        return;
    QObject *object = info->tabObjectRef.data();
    if (info->tabObjectType == 4) {
        if (auto *list = qobject_cast<ucDataTable *>(object); list && list->listedTable())
            info->tabCaption = list->listedTable()->localTitleName;
        m_strip->setTabText(index, escaped(info->tabCaption));
    } else if (info->tabObjectType == 5) {
        // A null object or one of another kind gives a null window, and the tab keeps its text.
        auto *window = dynamic_cast<dataWindowInterface *>(object);
        if (!window)
            return;
        info->tabCaption = window->shortTitle();
        m_strip->setTabText(index, escaped(info->tabCaption) + (window->isModified() ? QStringLiteral(" *") : QString()));
    }
}

// Changes only the text on the strip. The record's tabCaption stays, so the next RefreshTabCaption
// on a list or record window replaces this text.
void ucTabControl::SetTabCaption(const QString &newCaption, int tabID)
{
    const int index = indexOfID(tabID);
    if (index < 0) {
        TraceProcedure(-procSetTabCaption, 91, __LINE__, QStringLiteral("No tab %1.").arg(tabID));
        return;
    }
    m_strip->setTabText(index, escaped(newCaption));
}

void ucTabControl::showTabWarningIcon(bool displayIcon, int tabID)
{
    const int index = indexOfID(tabID);
    if (index < 0) {
        TraceProcedure(-procShowTabWarningIcon, 91, __LINE__, QStringLiteral("No tab %1.").arg(tabID));
        return;
    }
    // The mark is a trailing " *": hiding it turns "Orders *" into "Orders" and leaves "Orders" as
    // it is. The text read back is already escaped, so it is not escaped again, which would double
    // its ampersands once more.
    QString caption = m_strip->tabText(index);
    if (displayIcon)
        caption += QStringLiteral(" *");
    else if (caption.endsWith(QStringLiteral(" *")))
        caption.chop(2);
    m_strip->setTabText(index, caption);
}

int ucTabControl::TryToSwitchExistingDataTab(int dataObjectType, dbTable *targetTable, int targetRowID)
{
    TraceProcedure(procTryToSwitch);
    if (m_strip->count() == 0 || (dataObjectType != 3 && IsKeyPressed(vbKeyControl)))
        return 0;
    // The selected tab is tried first, so among several matches the one in view wins: with four
    // tabs and index 2 selected the order is 2, 0, 1, 3.
    QList<int> order;
    if (m_strip->currentIndex() >= 0)
        order << m_strip->currentIndex();
    for (int i = 0; i < m_strip->count(); ++i) {
        if (i != m_strip->currentIndex())
            order << i;
    }
    for (int index : order) {
        const dataStore *info = infoAt(index);
        if (!info || info->tabObjectType != dataObjectType)
            continue;
        bool match = false;
        QObject *object = info->tabObjectRef.data();
        // A desktop page matches whatever table or row was asked for. A list must show the same
        // table object, compared by address, and a record window must agree in both row and table.
        if (dataObjectType == 3) {
            match = true;
        } else if (dataObjectType == 4) {
            auto *list = qobject_cast<ucDataTable *>(object);
            match = list && list->listedTable() == targetTable;
        } else if (dataObjectType == 5) {
            auto *window = dynamic_cast<dataWindowInterface *>(object);
            match = window && window->targetRowID() == targetRowID && window->targetTable() == targetTable;
        }
        if (match) {
            // setCurrentIndex emits nothing for the tab already selected, so its steps are run
            // directly; otherwise the strip's signal runs them.
            if (index == m_strip->currentIndex())
                selectionChanged(index);
            else
                m_strip->setCurrentIndex(index);
            return 1;
        }
    }
    return 0;
}

bool ucTabControl::CloseTab(int tabID)
{
    TraceProcedure(procCloseTab);
    const int index = indexOfID(tabID);
    if (index < 0) {
        TraceProcedure(-procCloseTab, 91, __LINE__, QStringLiteral("No tab %1.").arg(tabID));
        return false;
    }
    dataStore *info = infoAt(index);
    // Cleared before the delete, so that infoAt yields nullptr and not a freed address until the
    // tab is gone.
    m_strip->setTabData(index, QVariant());
    delete info;
    // Read before removeTab, which can move the current index.
    const bool wasSelected = index == m_strip->currentIndex();
    m_changing = true;
    m_strip->removeTab(index);
    m_changing = false;
    layout()->activate();
    // An empty strip still needs the toolbar refreshed and the status panel cleared. Closing a tab
    // that was not selected leaves the object in view as it is.
    if (m_strip->count() == 0)
        selectionChanged(-1);
    else if (wasSelected)
        selectionChanged(m_strip->currentIndex());
    return true;
}

void ucTabControl::InitializeForDataBrowser()
{
    m_strip->setDocumentMode(true);
    // Tabs take the width their caption needs, within the 60 to 200 pixels of the style sheet
    // below. Longer captions end in an ellipsis, and tabs that do not fit the strip are reached
    // with scroll buttons.
    m_strip->setExpanding(false);
    m_strip->setDrawBase(true);
    m_strip->setElideMode(Qt::ElideRight);
    m_strip->setUsesScrollButtons(true);
    m_strip->setMovable(false);
    // The first fill goes into the rule for every tab, the second into the rule that overrides it
    // for the selected one.
    const SurfaceColours tab = SurfaceColours::plainFill(QColor(0xe4, 0xe4, 0xe4), QPalette::Button);
    const SurfaceColours selected = SurfaceColours::plainFill(Qt::white, QPalette::Base);
    m_strip->setStyleSheet(QStringLiteral(
        "QTabBar::tab { min-width: 60px; max-width: 200px; padding: 4px 10px; border: 1px solid #a0a0a0;"
        " border-bottom: none; %1 margin-right: 2px; }"
        "QTabBar::tab:selected { %2 }").arg(tab.styleSheetColours(), selected.styleSheetColours()));
}

QString ucTabControl::shownCaption(int index) const
{
    return m_strip->tabText(index);
}

// Yields nullptr for a desktop page, which has no such button, and for an index outside the strip.
QWidget *ucTabControl::closeButton(int index) const
{
    return m_strip->tabButton(index, QTabBar::RightSide);
}

// Sets the geometry only; showing and hiding is left to RefreshTabVisibility. The object stands in
// no layout, so each change of the host area's size has to come through here.
void ucTabControl::PlaceTabObject(int index)
{
    const dataStore *info = infoAt(index);
    if (!info || info->tabObjectType < 3 || info->tabObjectType > 5)
        return;
    if (auto *object = qobject_cast<QWidget *>(info->tabObjectRef.data()))
        object->setGeometry(m_host->rect());
    if (info->tabObjectType == 3 && m_main)
        m_main->RefreshTaskPanelContent();
}

void ucTabControl::selectionChanged(int index)
{
    TraceProcedure(procSelectionChanged);
    // Hidden first, whatever is selected next, so that a list, a desktop page or an empty strip is
    // not left with it.
    if (m_main)
        m_main->picDWicon()->hide();
    if (const dataStore *info = infoAt(index)) {
        PlaceTabObject(index);
        QObject *object = info->tabObjectRef.data();
        if (info->tabObjectType == 3) {
            RefreshTabVisibility();
        } else if (info->tabObjectType == 4) {
            auto *list = qobject_cast<ucDataTable *>(object);
            // For a list that is not loaded the visibility stays as it is: the previous tab's
            // object remains in view until a later RefreshTabVisibility.
            if (list && list->isLoaded) {
                RefreshTabVisibility();
                if (m_main && IsFormInForeground(m_main))
                    list->setFocus();
            }
        } else if (info->tabObjectType == 5) {
            // Shown before the focus call below, because Qt gives the keyboard focus only to a
            // visible widget.
            RefreshTabVisibility();
            if (auto *window = dynamic_cast<dataWindowInterface *>(object)) {
                if (m_main)
                    m_main->EnlargeToDataWindowOnDemand(window);
                window->SetFocusToTopMostDataControl();
                window->RefreshRecStateIcon();
            }
        }
    }
    // Comes last because the toolbar looks up the selected tab and its object anew.
    if (m_main) {
        m_main->uctToolBar()->RefreshToolbarPermissions();
        m_main->SetStatusPanelText(QString());
    }
}

void ucTabControl::closeButtonClicked()
{
    // The tab under the last mouse position, which need not be the selected one.
    const int index = m_strip->tabAt(m_lastMouse);
    if (index < 0 || !m_main)
        return;
    // Only a request: the tab and its record stay until CloseTab is called.
    m_main->ReqCloseDataBrowserTab(infoAt(index), true);
}

void ucTabControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceTabObject(m_strip->currentIndex());
    // Only a change of size comes here: an editor being typed in keeps the focus while nothing
    // resizes the browser.
    if (bAppRunning() && m_main && m_main->isEnabled() && IsFormInForeground(m_main))
        m_strip->setFocus(Qt::OtherFocusReason);
}

bool ucTabControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress
        || event->type() == QEvent::Enter) {
        if (auto *mouse = dynamic_cast<QMouseEvent *>(event)) {
            // The event may come from a close button, whose local positions start at the button's
            // own corner. The way through global coordinates gives the position in the strip.
            const QPoint global = mouse->globalPosition().toPoint();
            m_lastMouse = m_strip->mapFromGlobal(global);
            if (watched == m_strip && event->type() == QEvent::MouseButtonPress
                && mouse->button() == Qt::RightButton && m_strip->count() > 1) {
                const int index = m_strip->tabAt(mouse->position().toPoint());
                if (index >= 0) {
                    // The tab is selected before its menu opens, and returning true keeps the
                    // press from the strip. With a single tab the press passes on and no menu
                    // appears.
                    m_strip->setCurrentIndex(index);
                    if (m_main && !m_main->mnuPopUpTabControl()->isEmpty())
                        m_main->mnuPopUpTabControl()->popup(global);
                    return true;
                }
            }
        }
    }
    // The strip can change size without the control being resized, so the selected object is laid
    // over the host area again.
    if (event->type() == QEvent::Resize && watched == m_strip)
        PlaceTabObject(m_strip->currentIndex());
    return QWidget::eventFilter(watched, event);
}
