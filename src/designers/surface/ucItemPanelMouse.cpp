// The design canvas's mouse: presses on the empty canvas, on items and on the selection frame's
// handles; drags of items, handles and report grid columns; the alignment guides; painting.

#include "designers/surface/ucItemPanel.h"

#include "common/Trace.h"
#include "designers/surface/ItemPanelHost.h"
#include "designers/surface/ReportItemPanelHost.h"
#include "designers/surface/SurfaceGeometry.h"
#include "designers/surface/ucItemResizer.h"
#include "records/windows/dataWindowLayout.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// Pointer events are turned into twips and then sorted by what was pressed. A press is remembered
// as a drag in m_drag, a check box press in m_checkPress or a canvas press in m_canvasPress, and a
// release looks at them in that order. During an item or frame drag each move goes to
// TrackItemDrag, which has SurfaceDragRules work out the effect and then applies it to the item,
// its frame, the guides and the host. EndDrag resets that state and refits the items. Painting
// draws from the background upwards, with the guides on top.
enum : int { procTrackItemDrag = 21151, procMouseDown, procMouseUp, procTimer };

constexpr qint64 systemWindowColour = 2147483653LL;
constexpr int guideColour = 49152;
// In twips, which makes the strip one pixel thick.
constexpr double guideThickness = 15;

} // namespace

QPointF ucItemPanel::twipsOf(const QPointF &pixels)
{
    // Pixels are rounded to whole ones before the conversion, so 10.4 pixels becomes 10 and then
    // 150 twips.
    return QPointF(dataWindowLayout::toTwips(qRound(pixels.x())), dataWindowLayout::toTwips(qRound(pixels.y())));
}

ucItemImage *ucItemPanel::itemAt(const QPointF &t) const
{
    // The item on top: the one loaded last whose rectangle holds the point inside its edges.
    for (auto it = m_items.cend(); it != m_items.cbegin();) {
        --it;
        ucItemImage *item = it.value();
        const QRectF r = item->geometry();
        // The comparisons are strict, so a point on an edge misses. An item with left 150 and
        // width 300 is hit at 165, but not at 150 or 450.
        if (item->isVisible() && r.left() < t.x() && t.x() < r.left() + r.width() && r.top() < t.y()
            && t.y() < r.top() + r.height())
            return item;
    }
    return nullptr;
}

ucItemResizer *ucItemPanel::selectedFrame() const
{
    // With nothing selected the index is 0, which no frame has, so the lookup gives nullptr.
    ucItemResizer *frame = m_frames.value(selectedItemIndex);
    return frame && frame->isVisible() ? frame : nullptr;
}

bool ucItemPanel::alignGuideVisible(Qt::Orientation orientation) const
{
    return orientation == Qt::Vertical ? m_guideVertical.visible : m_guideHorizontal.visible;
}

double ucItemPanel::alignGuidePosition(Qt::Orientation orientation) const
{
    return orientation == Qt::Vertical ? m_guideVertical.position : m_guideHorizontal.position;
}

// ---- presses ---------------------------------------------------------------------------------------

void ucItemPanel::mousePressEvent(QMouseEvent *event)
{
    TraceProcedure(procMouseDown);
    m_buttonsHeld = event->buttons();
    const QPointF t = twipsOf(event->position());
    event->accept();
    // While a drag runs, further presses are swallowed, so they can neither change the selection
    // nor start a second drag.
    if (m_drag.source != DragState::None) {
        // The click that ends a drag begun by code belongs to the drag.
        if (m_drag.byCode)
            m_drag.pressSeen = true;
        return;
    }
    // Handles are tested before items because the frame reaches beyond its item and can lie over a
    // neighbour, which would otherwise take the press.
    if (ucItemResizer *frame = selectedFrame(); frame && frame->HitsHandle(t)) {
        if (event->button() == Qt::LeftButton) {
            // The frame expects the point relative to its own corner, not to the canvas.
            frame->PickNearestHandle(t.x() - frame->Left(), t.y() - frame->Top());
            m_drag = DragState();
            m_drag.source = DragState::Frame;
            setCursor(frame->dragPointer());
        }
        return;
    }
    if (ucItemImage *item = itemAt(t)) {
        const QPointF local = t - item->geometry().topLeft();
        int column = -1;
        switch (item->partAt(local, &column)) {
        case ucItemImage::PressTarget::CheckBox:
            // Nothing is toggled yet: the click counts only if the release is on the check box
            // too.
            m_checkPress = item;
            return;
        case ucItemImage::PressTarget::ColumnDivider:
            item->MouseDown(event->button(), event->buttons(), local, false);
            // The item's MouseDown can lead to host code that unloads the item. The drag starts
            // only if the map still holds this very item, so m_drag does not keep a pointer to one
            // about to be deleted.
            if (event->button() == Qt::LeftButton && m_items.value(item->index()) == item) {
                m_drag = DragState();
                m_drag.source = DragState::Column;
                m_drag.gridItem = item;
                m_drag.column = column;
                setCursor(Qt::SplitHCursor);
            }
            return;
        case ucItemImage::PressTarget::Preview:
            item->MouseDown(event->button(), event->buttons(), local);
            return;
        }
    }
    m_canvasPress = true;
    picPanel_MouseDown(event->button(), t.x(), t.y());
}

void ucItemPanel::picPanel_MouseDown(Qt::MouseButton button, double x, double y)
{
    if (selectedItemIndex > 0)
        RefitAllItems();
    UnselectAllFormItems();
    const int n = SurfaceGeometry::HitTest(surfaceItems(), QPointF(x, y));
    if (ucItemImage *item = m_items.value(n)) {
        SelectFormItem(item->designObjectID);
        // The grab offset is taken after SelectFormItem, which may have refitted the item. A press
        // at x 1000 on an item with left 850 gives 150, the distance the drag keeps between
        // pointer and edge.
        if (button == Qt::LeftButton)
            Item_StartDrag(x - item->Left(), y - item->Top());
        emit ItemClick();
        return;
    }
    emit PanelClick();
}

void ucItemPanel::uctDataItem_ItemMouseDown(int lDesObjectID)
{
    // Selecting comes first, so that a handler of ItemClick already finds the new selection.
    SelectFormItem(lDesObjectID);
    emit ItemClick();
}

// ---- moves -----------------------------------------------------------------------------------------

void ucItemPanel::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF t = twipsOf(event->position());
    const bool overCanvas = rect().contains(event->position().toPoint());
    if (m_drag.source == DragState::Column) {
        // A column drag follows the pointer outside the canvas as well, while item and frame drags
        // below are tracked only over it.
        if (ucItemImage *item = m_drag.gridItem) {
            item->DragColumnDivider(m_drag.column, t.x() - item->Left());
            update();
        }
        return;
    }
    if (m_drag.source != DragState::None) {
        // A drag begun by code has no button down and would fail the button test, so it counts as
        // held.
        const bool held = m_drag.byCode || (event->buttons() & Qt::LeftButton);
        if (overCanvas && held)
            TrackItemDrag(m_drag.source == DragState::Frame ? DragSource::ResizeFrame : DragSource::MovingItem, t.x(),
                          t.y());
        return;
    }
    PropagateMouseMoveOutside(window());
    // With no drag running, the pointer shape previews the nearest handle; away from the handles
    // the canvas's own pointer returns.
    if (ucItemResizer *frame = selectedFrame(); frame && frame->HitsHandle(t)) {
        frame->PickNearestHandle(t.x() - frame->Left(), t.y() - frame->Top());
        setCursor(frame->pointer());
    } else {
        showPointer();
    }
}

void ucItemPanel::TrackItemDrag(DragSource source, double x, double y)
{
    TraceProcedure(procTrackItemDrag);
    ucItemImage *item = SelectedObject();
    ucItemResizer *frame = m_frames.value(selectedItemIndex);
    DragSettings settings;
    settings.hostKind = currentTask;
    settings.gridUnit = lGridUnit;
    settings.snapToObjects = bEnableSnapToObjects;
    settings.grabX = m_grabX;
    settings.grabY = m_grabY;
    settings.resizeDirection = frame ? frame->ResizeDirection : 0;
    // The rules only report what should happen, and the steps below apply it. A failed report, or
    // a missing item or frame, leaves everything as it was.
    const DragReport report
        = SurfaceDragRules::TrackItemDrag(surfaceItems(), selectedItemIndex, source, x, y, settings);
    if (report.failed || !item || !frame)
        return;
    // Clearing must come before the margin lines are redrawn, because they are drawn on this same
    // layer.
    if (report.clearDrawing)
        m_layer.clear();
    ApplyGuides(report.guides);
    if (report.redrawMargins) {
        if (ReportItemPanelHost *host = reportHost())
            host->RedrawMarginLines();
    }
    if (report.moved || report.resized)
        item->Move(report.rect);
    if (report.resized) {
        frame->setNewSize(RoundTwips(item->Width()), RoundTwips(item->Height()));
        item->resizeContent(report.contentDirection);
    }
    // The frame is placed from the item's position after the move, so it stays frameMargin outside
    // the item at each step.
    frame->Move(item->Left() - SurfaceGeometry::frameMargin, item->Top() - SurfaceGeometry::frameMargin);
    update();
    if (report.notify)
        emitNotify(*report.notify);
    if (report.modified) {
        if (ItemPanelHost *host = parentForm())
            host->setModified(true);
    }
}

void ucItemPanel::ApplyGuides(const GuideEffect &g)
{
    // A drag step that did not look for alignments leaves the guides and their timer alone.
    if (!g.searched)
        return;
    // When no new position is found the last one is kept; whether the guide shows is decided
    // separately below.
    if (g.verticalX)
        m_guideVertical.position = *g.verticalX;
    if (g.horizontalY)
        m_guideHorizontal.position = *g.horizontalY;
    if (g.restartTimer) {
        // Each restart begins a full interval again. Finds at 0 and 600 ms hide the guides at 1600
        // ms, not at 1000.
        m_timerCls->stop();
        m_timerCls->start();
    }
    m_guideVertical.visible = g.showVertical;
    m_guideHorizontal.visible = g.showHorizontal;
    update();
}

void ucItemPanel::timerCls_Timer()
{
    TraceProcedure(procTimer);
    m_guideHorizontal.visible = false;
    m_guideVertical.visible = false;
    if (ReportItemPanelHost *host = reportHost())
        host->RedrawMarginLines();
    // Without this the timer would fire again every second and redraw the margin lines each time.
    m_timerCls->stop();
    update();
}

// ---- releases --------------------------------------------------------------------------------------

void ucItemPanel::mouseReleaseEvent(QMouseEvent *event)
{
    TraceProcedure(procMouseUp);
    m_buttonsHeld = event->buttons();
    const QPointF t = twipsOf(event->position());
    const bool overCanvas = rect().contains(event->position().toPoint());
    event->accept();
    if (m_drag.source == DragState::Column) {
        if (event->button() == Qt::LeftButton) {
            // The grid is copied out and the drag reset before EndColumnDrag runs, so code called
            // from there sees no drag in progress.
            ucItemImage *item = m_drag.gridItem;
            m_drag = DragState();
            showPointer();
            if (item)
                item->EndColumnDrag();
            update();
        }
        return;
    }
    if (m_drag.source != DragState::None) {
        // A drag begun by code ends only on a release that follows a press seen by the canvas; a
        // stray release before that is ignored. Other drags end with the left button.
        if (m_drag.byCode ? m_drag.pressSeen : event->button() == Qt::LeftButton)
            EndDrag(overCanvas);
        return;
    }
    if (m_checkPress) {
        ucItemImage *item = m_checkPress;
        m_checkPress = nullptr;
        // The part under the pointer is looked up again, so sliding off the check box before
        // letting go cancels the click.
        if (item->partAt(t - item->geometry().topLeft()) == ucItemImage::PressTarget::CheckBox) {
            item->CheckBoxClick();
            update();
        }
        return;
    }
    const bool canvasPress = m_canvasPress;
    m_canvasPress = false;
    if (event->button() == Qt::RightButton) {
        ucItemImage *item = itemAt(t);
        // Qt leaves the released button out of buttons(), so NoButton here means that no other
        // button is still down.
        if (item && event->buttons() == Qt::NoButton)
            item->MouseUp(event->button(), event->buttons(), t - item->geometry().topLeft(),
                          event->globalPosition().toPoint());
        else if (!item && parentForm())
            parentForm()->ShowItemMenu(event->globalPosition().toPoint());
    }
    if (canvasPress && overCanvas) {
        if (ItemPanelHost *host = parentForm())
            host->RefreshControlStates();
    }
}

void ucItemPanel::EndDrag(bool overCanvas)
{
    // Both facts are read before m_drag is reset, since the reset clears them.
    const bool grabbed = m_drag.byCode;
    const bool moving = m_drag.source == DragState::Item || m_drag.source == DragState::Frame;
    m_drag = DragState();
    if (grabbed)
        releaseMouse();
    showPointer();
    // The dragged item settles: every item is refitted, as when an item loses the focus.
    RefitAllItems();
    update();
    // ItemDrop is raised after the refit, so handlers read the settled positions. Column drags and
    // releases outside the canvas do not raise it.
    if (moving && overCanvas)
        emit ItemDrop();
}

// ---- painting and size -----------------------------------------------------------------------------

void ucItemPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_backColour);
    if (!m_layer.image().isNull())
        p.drawImage(0, 0, m_layer.image());
    // Index order puts later items on top, matching the order in which itemAt searches. Frames
    // follow in a separate loop so that no item covers them.
    for (ucItemImage *item : std::as_const(m_items))
        item->paint(p, this);
    for (ucItemResizer *frame : std::as_const(m_frames))
        frame->paint(p);
    // The locals hide the widget's functions of the same names, which is why the calls need
    // this->.
    const double height = dataWindowLayout::toTwips(this->height());
    const double width = dataWindowLayout::toTwips(this->width());
    QPen pen(ColourFromNumber(guideColour));
    pen.setStyle(Qt::DashDotLine);
    pen.setWidth(1);
    if (m_guideVertical.visible) {
        const QRect strip = dataWindowLayout::toPixels(QRectF(m_guideVertical.position, 0, guideThickness, height));
        // The strip is filled first so that the gaps in the dashed line show one plain colour
        // instead of the items beneath.
        p.fillRect(strip, ColourFromNumber(systemWindowColour));
        p.setPen(pen);
        p.drawLine(strip.left(), strip.top(), strip.left(), strip.bottom());
    }
    if (m_guideHorizontal.visible) {
        const QRect strip = dataWindowLayout::toPixels(QRectF(0, m_guideHorizontal.position, width, guideThickness));
        p.fillRect(strip, ColourFromNumber(systemWindowColour));
        p.setPen(pen);
        p.drawLine(strip.left(), strip.top(), strip.right(), strip.top());
    }
}

void ucItemPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_layer.resize(size());
}
