/*
 * Holds the size, shown handles and mouse pointers of one selection frame and paints it, leaving
 * the geometry rules to ResizeFrameGeometry. setNewSize and setInitialValues supply the size and
 * handle set that picking, hit testing and painting read. A mouse move enters PickNearestHandle,
 * which stores the direction and pointer code and then has RefreshResizeIcon turn that code into
 * pointers. Picking works in the frame's own coordinates, while hit testing and painting use
 * canvas coordinates, shifted by m_pos.
 */
#include "designers/surface/ucItemResizer.h"

#include "common/MousePointer.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "records/windows/dataWindowLayout.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "ui/ImageStore.h"
#include "ui/WindowsColour.h"

#include <QPainter>

namespace {

enum : int { procSetNewSize = 21201, procRefreshResizeIcon, procSetInitialValues, procPickNearestHandle };

constexpr int handleColour = 12582912;

} // namespace

ucItemResizer::ucItemResizer(QObject *parent)
    : QObject(parent)
{
}

void ucItemResizer::setNewSize(int newWidth, int newHeight)
{
    TraceProcedure(procSetNewSize);
    m_width = ResizeFrameGeometry::frameWidth(newWidth);
    m_height = ResizeFrameGeometry::frameHeight(newHeight);
}

void ucItemResizer::RefreshResizeIcon()
{
    TraceProcedure(procRefreshResizeIcon);
    m_pointerCode = m_chosenCode;
    if (m_chosenCode > 0) {
        const QString key = ResizeFrameGeometry::IconKeyOf(m_chosenCode);
        // A key the store lacks clears the pixmap, so dragPointer falls back to the shape for
        // m_dragIconCode instead of showing the icon of an earlier handle.
        m_dragIcon = imgIconStore16px().contains(key) ? imgIconStore16px().image(key) : QPixmap();
        m_dragIconCode = m_chosenCode;
    }
}

void ucItemResizer::setInitialValues(const dbDesObject &designObject)
{
    TraceProcedure(procSetInitialValues);
    TracedRun(procSetInitialValues, [&] {
        // These stay 0 unless the object is a field placement whose column is found; HandlesFor is
        // asked either way.
        int dataType = 0;
        int xRefType = 0;
        int displayType = 0;
        if (designObject.desObjectType == dotFieldPlacement) {
            if (const dbColumn *field = designObject.columnObject()) {
                dataType = field->dataType;
                xRefType = field->xRefType;
                displayType = field->displayType;
            }
        }
        const std::optional<QList<int>> handles = ResizeFrameGeometry::HandlesFor(
            designObject.desObjectType, dataType, xRefType, displayType, designObject.optRotation);
        if (handles)
            m_shown = ResizeFrameGeometry::handlesOf(*handles);
    });
}

void ucItemResizer::PickNearestHandle(double x, double y)
{
    TraceProcedure(procPickNearestHandle);
    const ResizeFrameGeometry::Pick pick = ResizeFrameGeometry::PickNearestHandle(m_width, m_height, m_shown, x, y);
    ResizeDirection = pick.direction;
    m_chosenCode = pick.pointerCode;
    RefreshResizeIcon();
}

QRectF ucItemResizer::handleOnCanvas(int handle) const
{
    const QRectF r = ResizeFrameGeometry::HandleRect(handle, m_width, m_height);
    return r.translated(m_pos);
}

bool ucItemResizer::HitsHandle(const QPointF &p) const
{
    if (!m_visible)
        return false;
    // Handle numbers index m_shown directly, so the loop starts at 1 and leaves slot 0 out.
    for (int h = 1; h <= 8; ++h) {
        if (!m_shown[h])
            continue;
        // Square and point both go through toPixels, as in paint; comparing raw twips could miss
        // an edge pixel that rounding has painted.
        const QRectF r = handleOnCanvas(h);
        // A handle takes the mouse over its whole painted square.
        if (dataWindowLayout::toPixels(r).contains(QPoint(dataWindowLayout::toPixels(p.x()),
                                                          dataWindowLayout::toPixels(p.y()))))
            return true;
    }
    return false;
}

QCursor ucItemResizer::pointer() const
{
    return QCursor(MousePointerShape(m_pointerCode));
}

QCursor ucItemResizer::dragPointer() const
{
    if (!m_dragIcon.isNull())
        return QCursor(m_dragIcon);
    return QCursor(MousePointerShape(m_dragIconCode));
}

void ucItemResizer::paint(QPainter &painter) const
{
    if (!m_visible)
        return;
    const QColor colour = ColourFromNumber(handleColour);
    for (int h = 1; h <= 8; ++h) {
        if (m_shown[h])
            painter.fillRect(dataWindowLayout::toPixels(handleOnCanvas(h)), colour);
    }
}
