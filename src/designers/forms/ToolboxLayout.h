#pragma once

#include "common/KeyedCollection.h"
#include "schema/dbDesObject.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rules of a record list's tool box as its designer arranges it, without a window. The
// statistics boxes stand on two sides: posX 0 or more is the left side, counted from the left
// end of the row, a negative posX the right side, counted back from the right end.
class ToolboxLayout
{
public:
    // Gap between two boxes, twips.
    static constexpr int kBoxGap = 375;
    // Width limits of a box's value field in pixels, and twips a pixel.
    static constexpr int kMinBoxPixels = 25;
    static constexpr int kMaxBoxPixels = 300;
    static constexpr int kTwipsPerPixel = 15;

    // The catalog's tool box items (display location 7, any kind) in tool box order: left
    // boxes by position, then right boxes from the farthest from the right end; equal
    // positions keep the collection's order.
    static QList<dbDesObject *> SortedToolboxItems(const KeyedCollection<dbDesObject *> &items);
    // The order key: posX, plus 150000 when it is negative.
    static double SortKey(const dbDesObject &item);

    // The text of a box's list row: its label, with " (invisible)" while it is hidden.
    static QString RowText(const dbDesObject &item);
    static QString InvisibleSuffix() { return QStringLiteral(" (invisible)"); }
    // A row text following a change of visibility: every suffix dropped when shown, one
    // appended when hidden unless the text holds one.
    static QString RowTextForVisibility(const QString &rowText, bool visible);

    // The value field width in twips for the text of "Box Width:": its leading number of
    // pixels (0 when there is none) limited to 25..300, times 15, rounded.
    static int BoxWidthTwips(const QString &pixelsText);

    // The next free label "Stats-n": the counter is advanced, and again while the label equals
    // one of the texts given (the row texts of the listed statistics boxes, case counting).
    static QString NextStatsLabel(int *counter, const QStringList &statsRowTexts);

    // Whether a row may move one place up or down: never past the first or last row, and
    // never across the sides (a right box above a left one or the reverse).
    static bool CanMoveUp(const QList<dbDesObject *> &rows, int index);
    static bool CanMoveDown(const QList<dbDesObject *> &rows, int index);

    // The width of a whole box: its caption (label and ":") measured in twips, the value
    // field and 60.
    static float TotalWidth(const dbDesObject &box, const TextWidthMeasure &measure);
    // Gives the listed boxes (rows in tool box order) their final positions: the left side
    // from 1 rightwards, each shown box taking its total width and a gap, a hidden one taking
    // no room; the right side from the right end leftwards as negative distances to each box's
    // left edge, hidden boxes keeping their room. Shown boxes get their total width anew;
    // hidden ones keep the stored one.
    static void RenumberToolboxItems(const QList<dbDesObject *> &rows,
                                     const TextWidthMeasure &measure);
};
