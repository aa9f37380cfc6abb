/*
 * Computes where design objects lie on the canvas, converts those rectangles back for storage, and
 * answers lookup questions over a list of items. FormPlacement pairs with WriteBackForm and
 * ReportPlacement with WriteBackReport: whatever scale or conversion is applied on loading has to
 * be undone by its partner, or sizes drift with each load and save. In between, Relocate applies
 * values read by ReadCentimetres, and RefitRect fits pictures to their proportions. The report
 * conversions arrive as callbacks, so the zoom stays the caller's business.
 */
#include "designers/surface/SurfaceGeometry.h"

#include "common/CollectionHelpers.h"
#include "schema/dbDesObject.h"
#include "values/numericData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double lineThickness = 150;
constexpr float positionLowest = -10;
constexpr float positionHighest = 50;
constexpr float sizeLowest = 0.5f;
constexpr float sizeHighest = 50;

} // namespace

int SurfaceGeometry::HitTest(const QList<SurfaceItem> &items, const QPointF &p)
{
    for (const SurfaceItem &item : items) {
        const QRectF &r = item.rect;
        // Strict on all four sides: an item from 100 to 400 is hit at 101 but not at 100 or 400.
        if (r.left() < p.x() && p.x() < r.left() + r.width() && r.top() < p.y() && p.y() < r.top() + r.height())
            return item.index;
    }
    return 0;
}

int SurfaceGeometry::FindItemIndex(const QList<SurfaceItem> &items, int designObjectID)
{
    int found = 0;
    for (const SurfaceItem &item : items) {
        // Picks the lowest control index whatever the order of the list. Zero can stand for "none
        // yet" because indexes below 1 are skipped.
        if (item.index >= 1 && item.designObjectID == designObjectID && (found == 0 || item.index < found))
            found = item.index;
    }
    return found;
}

QRectF SurfaceGeometry::FormPlacement(const dbDesObject &object, double defaultWidth, double defaultHeight,
                                      double scale)
{
    // The stored size counts only as a pair: a width of 2000 with a height of 0 falls back to the
    // default for both, and the default is not multiplied by the scale.
    if (object.totWidth > 0 && object.totHeight > 0)
        return QRectF(object.posX, object.posY, double(object.totWidth) * scale, double(object.totHeight) * scale);
    return QRectF(object.posX, object.posY, defaultWidth, defaultHeight);
}

QRectF SurfaceGeometry::ReportPlacement(const dbDesObject &object, const CentimetresToTwips &cmToTwips)
{
    const bool line = object.desObjectType == dotLine;
    const double left = cmToTwips(object.posX);
    const double top = cmToTwips(object.posY);
    // For a line one side is thickness rather than length: at rotation 0 the height is fixed and
    // the width converted, at 90 the reverse. At other rotations both sides are converted.
    const double height = line && object.optRotation == 0 ? lineThickness : cmToTwips(object.totHeight);
    const double width = line && object.optRotation == 90 ? lineThickness : cmToTwips(object.totWidth);
    return QRectF(left, top, width, height);
}

std::optional<float> SurfaceGeometry::ReadCentimetres(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return float(value.toDouble());
    case QMetaType::QString:
        break;
    default:
        return std::nullopt;
    }
    // Read as every number entry reads it: the user's decimal symbol is the decimal mark, and so
    // is a "." not followed by exactly three digits ("3.5" in German).
    double number = 0;
    // Infinity and NaN are refused here, before they can reach the limits and the conversion to
    // whole twips.
    if (!numericData::ReadNumberText(value.toString(), number) || !std::isfinite(number))
        return std::nullopt;
    return float(number);
}

SurfaceGeometry::Relocation SurfaceGeometry::Relocate(const QRectF &current,
                                                      const std::array<std::optional<QVariant>, 4> &values,
                                                      const CentimetresToTwips &cmToTwips)
{
    Relocation r;
    r.rect = current;
    for (int i = 0; i < 4; ++i) {
        if (!values[i])
            continue;
        const std::optional<float> cm = ReadCentimetres(*values[i]);
        if (!cm) {
            r.complete = false;
            r.failedArgument = i;
            return r;
        }
        // The limits apply in centimetres, before the zoom: a left of -20 becomes -10 and a width
        // of 0.2 becomes 0.5. An out-of-range number is therefore adjusted, not reported as a
        // failure.
        const float limited = i < 2 ? LimitValue(*cm, positionLowest, positionHighest)
                                    : LimitValue(*cm, sizeLowest, sizeHighest);
        const double twips = cmToTwips(limited);
        switch (i) {
        // moveLeft and moveTop shift the rectangle and keep its size. setLeft would hold the right
        // edge and change the width instead.
        case 0: r.rect.moveLeft(twips); break;
        case 1: r.rect.moveTop(twips); break;
        case 2: r.rect.setWidth(twips); break;
        default: r.rect.setHeight(twips); break;
        }
    }
    return r;
}

QRectF SurfaceGeometry::RefitRect(const SurfaceItem &item)
{
    QRectF r = item.rect;
    if (item.kind != dotImage)
        return r;
    const double ratio = item.picAspectRatio;
    // Written as negated comparisons so that NaN is caught as well. A height of 0 would otherwise
    // be a divisor below.
    if (!(ratio > 0) || !(r.height() > 0))
        return r;
    // Only the side that is too long is cut, and the top left corner stays. With a ratio of 2,
    // 1000 x 400 becomes 800 x 400 and 1000 x 800 becomes 1000 x 500.
    if (r.width() / r.height() > ratio)
        r.setWidth(ratio * r.height());
    else
        r.setHeight(r.width() / ratio);
    return r;
}

void SurfaceGeometry::WriteBackForm(const SurfaceItem &item, dbDesObject &object, double scale)
{
    // A scale of zero, below zero or NaN counts as 1, which keeps the divisions below valid.
    if (!(scale > 0))
        scale = 1;
    object.posX = float(item.rect.left());
    object.posY = float(item.rect.top());
    // Undoes the multiplication in FormPlacement: 3000 twips at a scale of 1.5 are stored as 2000.
    // The position is stored unscaled because it is also loaded unscaled.
    object.totWidth = float(item.rect.width() / scale);
    object.totHeight = float(item.rect.height() / scale);
    object.controlWidth = item.dataBoxWidth;
}

void SurfaceGeometry::WriteBackReport(const SurfaceItem &item, dbDesObject &object,
                                      const TwipsToCentimetres &twipsToCm)
{
    object.posX = twipsToCm(RoundTwips(item.rect.left()));
    object.posY = twipsToCm(RoundTwips(item.rect.top()));
    object.totWidth = twipsToCm(RoundTwips(item.rect.width()));
    // For a line at rotation 0 this stores its thickness too, which ReportPlacement ignores when
    // it loads the line again.
    object.totHeight = twipsToCm(RoundTwips(item.rect.height()));
}

void SurfaceGeometry::GetMaxArea(const QList<SurfaceItem> &items, int &maxWidth, int &maxHeight)
{
    // The maxima only grow from what the caller passes in, so they must be initialised before the
    // call. With no items they come back unchanged.
    for (const SurfaceItem &item : items) {
        if (item.index < 1)
            continue;
        maxWidth = RoundTwips(MaxOf(double(maxWidth), item.rect.left() + item.rect.width()));
        maxHeight = RoundTwips(MaxOf(double(maxHeight), item.rect.top() + item.rect.height()));
    }
}
