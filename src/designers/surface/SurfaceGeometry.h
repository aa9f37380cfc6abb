#pragma once

#include "designers/surface/SurfaceItem.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

class dbDesObject;

// The report designer's conversions between centimetres and canvas twips at its zoom.
using CentimetresToTwips = std::function<int(float centimetres)>;
using TwipsToCentimetres = std::function<float(int twips)>;

// The rules of the design canvas that need no window: which item a press hits, where an item
// goes when it is loaded, moving and sizing from centimetre texts, the refit of pictures, the
// write-back of positions into design objects and the extent of the items. Items are given in
// load order (ascending control index); geometry is in canvas twips.
class SurfaceGeometry
{
public:
    static constexpr double frameMargin = 90;

    // The first item (in load order) with Left < x < Left + Width and Top < y < Top + Height:
    // a point on an edge does not hit. 0 when none.
    static int HitTest(const QList<SurfaceItem> &items, const QPointF &point);
    // The control index of the first item that shows the design object; 0 when none does.
    static int FindItemIndex(const QList<SurfaceItem> &items, int designObjectID);

    // Where the record-form designer puts a loaded item: at posX, posY with the stored size times
    // the screen scale when both sizes are above 0, else with the preview's default size as it is.
    static QRectF FormPlacement(const dbDesObject &object, double defaultWidth, double defaultHeight, double scale);
    // Where the report designer puts a loaded item: every value through the host's conversion,
    // except the thickness of a line (150 twips high at rotation 0, 150 wide at rotation 90).
    static QRectF ReportPlacement(const dbDesObject &object, const CentimetresToTwips &cmToTwips);

    // Moving and sizing the selected item from the report designer's four position boxes (left,
    // top, width, height in centimetres; an absent one keeps its value). Left and top are held
    // to -10 .. 50 cm, width and height to 0.5 .. 50 cm. A text must be wholly a number as the
    // record form's number entry reads it; the first that is not ends the step there: the values
    // before it stay applied, `complete` is false and `failedArgument` names it (0 left ... 3
    // height).
    struct Relocation {
        QRectF rect;
        bool complete = true;
        int failedArgument = -1;
    };
    static Relocation Relocate(const QRectF &current, const std::array<std::optional<QVariant>, 4> &values,
                               const CentimetresToTwips &cmToTwips);
    // A value of a position box as centimetres: a number as it is, a text that the record form's
    // number entry reads (numericData::ReadNumberText: "3,5" and "3.5" under a German locale,
    // blanks around it allowed). nullopt for anything else.
    static std::optional<float> ReadCentimetres(const QVariant &value);

    // The rectangle an item gets when every item is refitted: a picture shrinks to its picture's
    // proportions inside its bounds; every other item, and a picture whose ratio is 0 or less,
    // keeps its rectangle.
    static QRectF RefitRect(const SurfaceItem &item);

    // The write-back of one item into its design object. Record form: posX, posY as they are,
    // totWidth and totHeight divided by the screen scale, controlWidth the data box's width.
    // Report: the four values, each first rounded to whole twips, through the host's conversion.
    static void WriteBackForm(const SurfaceItem &item, dbDesObject &object, double scale);
    static void WriteBackReport(const SurfaceItem &item, dbDesObject &object, const TwipsToCentimetres &twipsToCm);

    // Raises maxWidth and maxHeight to the right and bottom edges of the items, as whole twips.
    static void GetMaxArea(const QList<SurfaceItem> &items, int &maxWidth, int &maxHeight);
};
