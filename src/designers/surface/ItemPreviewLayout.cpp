/*
 * Turns a design object into the rectangles, texts and column widths of its preview, in twips and
 * without a window. Build chooses the parts by kind and, for a field placement, by the field's
 * data type, and writes missing sizes back into the design object. Its boxes are starting places:
 * the steps named by InitialDirections, run through ResizeContent, fit them to the item's size.
 * Later edge moves change the same PreviewParts, and RefreshGridColumns takes the grid's columns
 * from the box width those moves leave, so it belongs after them.
 */
#include "designers/surface/ItemPreviewLayout.h"

#include "common/NumberHelpers.h"
#include "common/TextHelpers.h"
#include "designers/surface/SurfaceItem.h"
#include "records/windows/dataWindowLayout.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "values/dateData.h"

#include <QDateTime>

#include <algorithm>

namespace {

// First places and sizes of the parts, twips.
constexpr double captionLeft = 15;
// The widths from here on are mostly starting values that HorizontalRule replaces. partHeight
// lasts longer: one-line fields get no vertical step in their first layout.
constexpr double captionTop = 75;
constexpr double boxTop = 15;
constexpr double belowCaption = 45;
constexpr double textBoxWidth = 2175;
constexpr double partHeight = 330;
constexpr double comboWidth = 1875;
constexpr double checkTop = 90;
constexpr double checkWidth = 225;
constexpr double checkHeight = 255;
constexpr double gridWidth = 2595;
constexpr double gridHeight = 1065;
constexpr double pictureWidth = 1395;
constexpr double pictureHeight = 1335;
constexpr double dateGap = 75;        // box end to the item's edge, less the button
constexpr double dateButtonGap = 45;  // box end to the button
constexpr double twipsPerPixel = 15;
// What a date box on the record form takes beside its text: the bell and its gap, and the text
// box's frame and margins.
constexpr double dateBoxExtra = 435 + 75 + 150;
constexpr double textHeightFactor = 1.2;
// The width a report grid column takes when the section gains a field before the columns are
// scaled to the grid.
constexpr int newColumnWidth = 1000;

// The data types with a one-line editor. SetDefaultSize and InitialDirections share this list, and
// BuildField's switch has to agree with it: a type added only here would get a size but no data
// box.
bool IsSingleValueType(int dataType)
{
    switch (dataType) {
    case 1: case 10: case 11: case 16: case 20: case 21: case 22: case 30: case 35:
        return true;
    default:
        return false;
    }
}

bool IsReportGrid(int kind)
{
    return kind == dotReportGrid || kind == dotSubRecordGrid;
}

bool IsReportField(int kind)
{
    return kind == dotReportField || kind == dotSubRecordField;
}

// The default size of the preview's kind and data type, and the design object's missing sizes.
void SetDefaultSize(PreviewParts &p, dbDesObject &o, const PreviewMeasurer &m)
{
    const double c = RoundTwips(p.caption.width());
    double w = p.defaultWidth;
    double h = p.defaultHeight;
    switch (p.kind) {
    case dotFieldPlacement:
        if (p.dataType == 20 || p.dataType == 22) {
            // The box the program sizes shows a date of its format whole.
            const double needed = ItemPreviewLayout::WidestDateText(o.optDateFormat, p.dataType, m) + dateBoxExtra;
            // A text of 2100 twips needs 2760 with dateBoxExtra, which a grid unit of 150 rounds
            // up to 2850. A text of 1200 comes to 1950, so the minimum of 2250 applies.
            w = c + std::max(2250.0, RoundUpToStep(needed, p.gridUnit));
            h = 405;
        } else if (IsSingleValueType(p.dataType)) {
            w = c + 2250;
            h = 405;
        } else if (p.dataType == 2) {
            w = c + 4500;
            h = 900;
        } else if (p.dataType == 25) {
            w = c + 600;
            h = 405;
        } else if (p.dataType == 40 && (p.xRefType == 1 || p.xRefType == 2 || p.xRefType == 4)) {
            w = c + 2250;
            h = 405;
        } else if (p.dataType == 40 && (p.xRefType == 3 || p.xRefType == 5)) {
            w = c + 3750;
            h = 2250;
        } else if (p.dataType == 60 && p.displayType == 2) {
            w = c + 2250;
            h = 405;
        } else if (p.dataType == 60 && p.displayType == 4) {
            w = 1650;
            h = 1950;
        }
        break;
    case dotLine:
        // The thin side is 150 twips, ten pixels, the same ten that Build uses to centre the line
        // on a record form.
        w = p.rotation == 0 ? 2250 : 150;
        h = p.rotation == 0 ? 150 : 2250;
        break;
    case dotRectangle:
    case dotRoundedRectangle:
        w = 2250;
        h = 1125;
        break;
    case dotOval:
        w = 1500;
        h = 1500;
        break;
    case dotLabel:
        w = p.caption.width();
        h = p.caption.height();
        break;
    case dotImage:
        w = 1500;
        h = 1500;
        break;
    case dotReportGrid:
    case dotSubRecordGrid:
        w = 4500;
        // A single letter stands for the row's text: a measured height of 250 gives a row of 300.
        h = textHeightFactor * m.TextHeight(QStringLiteral("X"), o, p.textScale);
        break;
    case dotReportField:
    case dotSubRecordField:
        w = 1500;
        h = textHeightFactor * m.TextHeight(QStringLiteral("X"), o, p.textScale);
        break;
    default:
        break;
    }
    // Narrowed to float so that the remembered default equals the value stored in totWidth and
    // totHeight below.
    p.defaultWidth = float(w);
    p.defaultHeight = float(h);
    if (p.kind == dotFieldPlacement) {
        // Zero means not sized yet. With a caption of 1050 and a default width of 3300 the data
        // box gets 2250. The rounding below also applies to a width that was already stored.
        if (o.controlWidth == 0)
            o.controlWidth = RoundTwips(p.defaultWidth - p.caption.width());
        o.controlWidth = int(RoundDownToStep(o.controlWidth, p.gridUnit));
    }
    if (o.totWidth == 0)
        o.totWidth = float(p.defaultWidth);
    if (o.totHeight == 0)
        o.totHeight = float(p.defaultHeight);
}

// Without a field the data type stays 0, which matches no case below: the caption is shown empty
// and dataBox stays None, so ResizeContent leaves such a preview alone.
void BuildField(PreviewParts &p, dbDesObject &o, const dbColumn *field, const PreviewMeasurer &m)
{
    if (field) {
        p.dataType = field->dataType;
        p.xRefType = field->xRefType;
        p.displayType = field->displayType;
        p.captionText = field->getTitleName(false) + QLatin1Char(':');
    }
    const QSizeF fitted = m.CaptionSize(p.captionText);
    // Kept apart from the caption's rectangle, whose width is rounded up to the grid;
    // FormCaptionPlace needs the width of the text itself.
    p.captionTextWidth = fitted.width();
    p.caption = QRectF(captionLeft, captionTop, RoundUpToStep(fitted.width(), p.gridUnit), fitted.height());
    // Must come after the caption and before X, because it fills the totWidth and controlWidth
    // that X is computed from.
    SetDefaultSize(p, o, m);
    o.totWidth = float(RoundUpToStep(o.totWidth, p.gridUnit));
    p.captionShown = true;

    dateData sample;
    sample.setDateTimeToNow();
    sample.setDataType(p.dataType);

    // The data box takes the right-hand controlWidth of the item: 3300 less 2250 puts its left
    // edge at 1050.
    const double X = double(o.totWidth) - o.controlWidth;
    switch (p.dataType) {
    case 1: case 10: case 11: case 16:
        p.dataBox = PreviewBox::TextBox;
        p.box = QRectF(X, boxTop, textBoxWidth, partHeight);
        break;
    case 2:
        p.dataBox = PreviewBox::LongText;
        p.box = QRectF(X, boxTop, textBoxWidth, partHeight);
        break;
    case 21:
        p.dataBox = PreviewBox::TextBox;
        p.box = QRectF(X, boxTop, textBoxWidth, partHeight);
        p.sampleText = sample.GetFormattedDateTime(3, 0);
        break;
    case 20:
    case 22:
        p.dataBox = PreviewBox::TextBox;
        p.box = QRectF(X, boxTop, textBoxWidth, partHeight);
        p.sampleText = sample.GetFormattedDateTime(o.optDateFormat, 0);
        p.hasDateButton = true;
        // Touches the box only until the first horizontal step, which shortens the box and sets
        // the button behind a gap.
        p.dateButton = QRectF(p.box.left() + p.box.width(), p.box.top(), ItemPreviewLayout::dateButtonWidth,
                              partHeight);
        break;
    case 25:
        p.dataBox = PreviewBox::CheckBox;
        p.box = QRectF(X, checkTop, checkWidth, checkHeight);
        break;
    case 30:
    case 35:
        p.dataBox = PreviewBox::ComboBox;
        p.box = QRectF(X, boxTop, comboWidth, partHeight);
        break;
    case 40:
        if (p.xRefType == 1 || p.xRefType == 2 || p.xRefType == 4) {
            p.dataBox = PreviewBox::ComboBox;
            p.box = QRectF(X, boxTop, comboWidth, partHeight);
        } else if (p.xRefType == 3 || p.xRefType == 5) {
            // Lists and pictures have their caption above the box instead of beside it, so the box
            // starts at the left edge and its top follows from the caption's height: 240 gives
            // 285.
            p.caption.moveTo(1, 1);
            p.dataBox = PreviewBox::Grid;
            p.box = QRectF(1, p.caption.height() + belowCaption, gridWidth, gridHeight);
        }
        break;
    case 60:
        if (p.displayType == 2) {
            p.dataBox = PreviewBox::TextBox;
            p.box = QRectF(X, boxTop, textBoxWidth, partHeight);
        } else if (p.displayType == 4) {
            p.caption.moveTo(1, 1);
            p.dataBox = PreviewBox::Picture;
            p.box = QRectF(1, p.caption.height() + belowCaption, pictureWidth, pictureHeight);
        }
        break;
    default:
        break;
    }
}

// Splits the starting box among the section's grid fields. The headers stay empty here;
// RefreshGridColumns fills them in.
void BuildGrid(PreviewParts &p, dbDesObject &o, const PreviewContext &ctx, const PreviewMeasurer &m)
{
    p.box = QRectF(0, 0, gridWidth, gridHeight);
    p.gridRowHeight = RoundTwips(p.box.height());
    p.gridColumns = {RoundTwips(p.box.width())};
    p.gridHeaders = {QString()};
    const int n = int(ctx.gridCaptions.size());
    // Without stored widths the single full-width column stays, however many captions there are.
    if (n >= 1 && !ctx.gridWidths.isEmpty()) {
        p.gridColumns.clear();
        p.gridHeaders.clear();
        for (int i = 0; i < n; ++i) {
            // A grid without a size, or a field without a stored width, takes an equal share.
            const double share = o.totWidth > 0 && i < ctx.gridWidths.size()
                                     ? ctx.gridWidths.at(i) / double(o.totWidth)
                                     : 1.0 / n;
            // A stored width of 4 in a totWidth of 10 is a share of 0.4, so 1038 of the 2595
            // twips.
            p.gridColumns << RoundTwips(share * p.box.width());
            p.gridHeaders << QString();
        }
    }
    p.dataBox = PreviewBox::Grid;
    // Comes last because it replaces a zero totWidth with the default, and the loop above relies
    // on seeing that zero to share the width equally.
    SetDefaultSize(p, o, m);
}

} // namespace

PreviewParts ItemPreviewLayout::Build(dbDesObject &o, const dbColumn *field, const PreviewContext &ctx,
                                      const PreviewMeasurer &m)
{
    PreviewParts p;
    p.kind = o.desObjectType;
    p.rotation = o.optRotation;
    p.borderWidth = o.borderWidth;
    p.hostKind = ctx.hostKind;
    // The layout rules divide by the scale, so zero and negative values become 1.
    p.scale = ctx.scale > 0 ? ctx.scale : 1;
    p.textScale = ctx.hostKind == hostReportDesigner && ctx.textScale > 0 ? ctx.textScale : 1;
    p.gridUnit = ctx.gridUnit >= 1 ? ctx.gridUnit : 1;
    const double b = o.borderWidth;

    switch (p.kind) {
    case dotFieldPlacement:
        BuildField(p, o, field, m);
        break;
    case dotLine: {
        SetDefaultSize(p, o, m);
        p.dataBox = PreviewBox::Shape;
        // On a record form the line sits in the middle of its band; a report prints it along
        // the item's top (a vertical one along its left), so the report designer shows it there.
        const double inset = p.hostKind == hostReportDesigner ? 0 : (10 - b) / 2 * twipsPerPixel;
        if (p.rotation == 0)
            p.box = QRectF(0, inset, pictureWidth, pictureHeight);
        else
            p.box = QRectF(inset, 0, pictureWidth, pictureHeight);
        break;
    }
    case dotRectangle:
    case dotRoundedRectangle:
    case dotOval: {
        SetDefaultSize(p, o, m);
        p.dataBox = PreviewBox::Shape;
        // Rounded down to whole pixels: a borderWidth of 3 gives 22.5 and so 15, a borderWidth of
        // 1 gives 0.
        const double inset = RoundDownToStep(b / 2 * twipsPerPixel, twipsPerPixel);
        p.box = QRectF(inset, inset, pictureWidth, pictureHeight);
        break;
    }
    case dotLabel:
    case dotReportField:
    case dotSubRecordField: {
        // The fitted size becomes both the caption and the data box, and SetDefaultSize takes a
        // label's default size from it, so measuring comes first.
        const QSizeF fitted = m.MarkupSize(o, MarkupOf(o), p.textScale);
        p.caption = QRectF(QPointF(0, 0), fitted);
        p.captionShown = true;
        p.dataBox = PreviewBox::Markup;
        p.box = p.caption;
        SetDefaultSize(p, o, m);
        break;
    }
    case dotImage:
        p.dataBox = PreviewBox::Picture;
        p.box = QRectF(b / 2 * twipsPerPixel, b / 2 * twipsPerPixel, pictureWidth, pictureHeight);
        SetDefaultSize(p, o, m);
        break;
    case dotReportGrid:
    case dotSubRecordGrid:
        BuildGrid(p, o, ctx, m);
        break;
    default:
        break;
    }
    return p;
}

// The order matters where 3 precedes 2. In a 3300 wide item with the box at 1050, step 3 widens it
// to 2250 and step 2 then finds it in place; reversed, step 2 would move the starting width of
// 2175 to 1125 and the stored controlWidth would no longer match.
QList<int> ItemPreviewLayout::InitialDirections(const PreviewParts &p)
{
    switch (p.kind) {
    case dotFieldPlacement:
        if (IsSingleValueType(p.dataType))
            return {3, 2};
        if (p.dataType == 2)
            return {3, 2, 4};
        // A check box keeps its size, so it is only moved towards the right edge.
        if (p.dataType == 25)
            return {2};
        if (p.dataType == 40 && (p.xRefType == 1 || p.xRefType == 2 || p.xRefType == 4))
            return {3, 2};
        if (p.dataType == 40 && (p.xRefType == 3 || p.xRefType == 5))
            return {3, 4};
        if (p.dataType == 60)
            return p.displayType == 4 ? QList<int>{3, 2, 4} : QList<int>{3, 2};
        return {};
    case dotLine: case dotRectangle: case dotRoundedRectangle: case dotOval: case dotLabel: case dotImage:
    case dotReportGrid: case dotReportField: case dotSubRecordGrid: case dotSubRecordField:
        return {3, 4};
    default:
        return {};
    }
}

namespace {

// Changes the height only; the box's top stays. Each subtraction is held to at least 1 twip, so an
// item dragged very small cannot give a negative height.
void VerticalRule(PreviewParts &p, double H)
{
    const double b = p.borderWidth;
    QRectF &box = p.box;
    if (p.kind == dotFieldPlacement)
        box.setHeight(std::max(H - box.top(), 1.0) * p.scale);
    else if (p.kind == dotLine)
        box.setHeight(p.rotation == 0 ? b * twipsPerPixel : H);
    else if (IsReportField(p.kind))
        box.setHeight(std::max(H - b * twipsPerPixel, 1.0) * p.scale);
    else
        box.setHeight(std::max(H - (b - 1) * twipsPerPixel, 1.0));
}

// Coordinates are relative to the item, so when its left edge moves, the box keeps its width and
// is placed again from the right edge; when the right edge moves, the box keeps its left and
// changes width. Field widths are stored multiplied by the scale and are divided by it again when
// a left edge is computed.
void HorizontalRule(PreviewParts &p, double W, bool left)
{
    const double b = p.borderWidth;
    const double s = p.scale;
    QRectF &box = p.box;
    if (p.kind == dotFieldPlacement) {
        if (p.dataType == 20 || p.dataType == 22) {
            const double button = p.dateButton.width();
            if (left)
                box.moveLeft(W - box.width() / s - button - dateGap);
            else
                box.setWidth(std::max(W - box.left() - button - dateGap, 1.0) * s);
            // Runs for both edges, since the button hangs on the box. In a 3300 wide item with the
            // box at 1050, the box gets 1830 and the button runs from 2925 to 3270, 30 short of
            // the edge.
            p.dateButton.moveLeft(box.left() + box.width() + dateButtonGap);
        } else if (p.dataType == 25) {
            box.moveLeft(left ? W - box.width() / s : W - box.width());
        } else if (p.displayType == 3 || p.displayType == 4) {
            // These display types stretch from a fixed left whichever edge moved.
            box.setWidth(std::max(W - box.left(), 1.0) * s);
        } else if (left) {
            box.moveLeft(W - box.width() / s);
        } else {
            box.setWidth(std::max(W - box.left(), 1.0) * s);
        }
    } else if (p.kind == dotLine) {
        box.setWidth(p.rotation == 0 ? W : b * twipsPerPixel);
    } else if (IsReportField(p.kind)) {
        box.setWidth(std::max(W - b * twipsPerPixel, 1.0) * s);
    } else {
        box.setWidth(std::max(W - (b - 1) * twipsPerPixel, 1.0));
    }
}

} // namespace

// W and H are the item's new size, not the distance moved, so repeating a call with the same
// values gives the same layout. A direction outside 1 to 8 changes no size but still returns true.
bool ItemPreviewLayout::ResizeContent(PreviewParts &p, double W, double H, int direction)
{
    if (p.dataBox == PreviewBox::None)
        return false;
    switch (direction) {
    case 1:
    case 4: VerticalRule(p, H); break;
    case 2: HorizontalRule(p, W, true); break;
    case 3: HorizontalRule(p, W, false); break;
    case 5:
    case 7:
        HorizontalRule(p, W, true);
        VerticalRule(p, H);
        break;
    case 6:
    case 8:
        HorizontalRule(p, W, false);
        VerticalRule(p, H);
        break;
    default:
        break;
    }
    // Text and border share one rectangle for labels and report fields, so the caption must follow
    // each change of the box.
    if (p.dataBox == PreviewBox::Markup)
        p.caption = p.box;
    return true;
}

void ItemPreviewLayout::ResizeShape(PreviewParts &p, double W, double H)
{
    if (p.dataBox == PreviewBox::None)
        return;
    if (p.kind != dotRectangle && p.kind != dotRoundedRectangle && p.kind != dotOval)
        return;
    // With a borderWidth of 3 a 2250 wide item gets a box of 2220, which from its inset of 15 ends
    // at 2235 and leaves a pixel free on both sides.
    const double inset = (p.borderWidth - 1) * twipsPerPixel;
    p.box.setSize(QSizeF(std::max(W - inset, 1.0), std::max(H - inset, 1.0)));
}

// Works from the current box width and the previous column widths, so columns keep their
// proportions when the grid is resized.
std::optional<QList<double>> ItemPreviewLayout::RefreshGridColumns(PreviewParts &p, const QStringList &captions,
                                                                   bool hideColumnLabels, double totWidth)
{
    if (!IsReportGrid(p.kind) || p.dataBox != PreviewBox::Grid)
        return std::nullopt;
    const int n = int(captions.size());
    const double width = p.box.width();
    p.gridRowHeight = RoundTwips(p.box.height());
    if (n == 0) {
        p.gridColumns = {RoundTwips(width)};
        if (p.gridHeaders.isEmpty())
            p.gridHeaders = {QString()};
        while (p.gridHeaders.size() > 1)
            p.gridHeaders.removeLast();
        return std::nullopt;
    }
    // Columns are matched by position only: a new field gets its column at the end, and a removed
    // one costs the last column, whichever field it was.
    while (p.gridColumns.size() < n)
        p.gridColumns << newColumnWidth;
    while (p.gridColumns.size() > n)
        p.gridColumns.removeLast();
    // Summed before the loop below overwrites the widths. Two columns of 1500 and a new one of
    // 1000 add up to 4000; in a grid 3000 wide they become 1125, 1125 and 750.
    float sum = 0;
    for (int w : std::as_const(p.gridColumns))
        sum += float(w);
    p.gridHeaders.clear();
    for (int i = 0; i < n; ++i) {
        p.gridHeaders << (hideColumnLabels ? QString() : captions.at(i));
        p.gridColumns[i] = sum > 0 ? RoundTwips(width / double(sum) * p.gridColumns.at(i)) : RoundTwips(width / n);
    }
    // The columns and headers are already updated here; only the stored widths are withheld, as
    // their shares would divide by zero.
    if (!(width > 0))
        return std::nullopt;
    QList<double> widths;
    // Continuing with 1125, 1125 and 750 of 3000, a totWidth of 16 gives 6, 6 and 4.
    for (int w : std::as_const(p.gridColumns))
        widths << double(w) / width * totWidth;
    return widths;
}

int ItemPreviewLayout::DataBoxWidth(const PreviewParts &p, double itemWidth)
{
    const double s = p.scale > 0 ? p.scale : 1;
    // Measures to the item's right edge, so a date field's button and gaps count as part of the
    // width. An item of 3300 at scale 1 with the box at 1050 gives 2250, matching how BuildField
    // places the box.
    return RoundTwips(itemWidth / s - p.box.left());
}

QPointF ItemPreviewLayout::FormCaptionPlace(const PreviewParts &p, int formLabelAlignment)
{
    // The record window places a caption by the data box's left edge within the item, which is
    // the stored totWidth less controlWidth.
    dataWindowLayout::EditorInput editor;
    editor.dataType = p.dataType;
    editor.xRefType = p.xRefType;
    editor.displayType = p.displayType;
    // With controlWidth 0 the difference is the box's present left edge, so the caption follows
    // the box as laid out and not the sizes stored in the object.
    editor.totWidth = p.box.left();
    editor.controlWidth = 0;
    return dataWindowLayout::CaptionPosition(editor, QRectF(0, 0, 0, 0), p.captionTextWidth, formLabelAlignment);
}

// Build measures the markup made from these values, so a change here can also change the default
// size of new labels.
MarkupArguments ItemPreviewLayout::MarkupArgumentsOf(const dbDesObject &o)
{
    MarkupArguments a;
    a.text = o.labelText;
    a.backColour = o.backColor;
    a.textColour = o.textColor;
    a.alignment = o.optAlignment;
    if (IsReportField(o.desObjectType)) {
        a.thickness = std::max(1, o.borderWidth);
        a.borderColour = o.borderWidth > 0 ? o.foreColor : reportFieldBorderColour;
    } else {
        a.thickness = o.borderWidth;
        a.borderColour = o.foreColor;
    }
    return a;
}

// Runs through each day because month and weekday names differ in width. Build comes here for
// every date field, even one that already has a size, at the cost of 366 measurements.
double ItemPreviewLayout::WidestDateText(int dateFormat, int dataType, const PreviewMeasurer &measurer)
{
    constexpr int newFieldFormat = 3;
    dateData date;
    date.setDataType(dataType);
    double widest = 0;
    // A leap year, so 29 February is covered too.
    const QDate first(2024, 1, 1);
    for (QDate day = first; day.year() == first.year(); day = day.addDays(1)) {
        // The time has two digits in each part in a 24-hour format, so date-time texts are not
        // measured too short.
        date.SetDate(QDateTime(day, QTime(23, 59, 59)));
        widest = std::max(widest, measurer.DataTextWidth(date.GetFormattedDateTime(dateFormat > 0 ? dateFormat : newFieldFormat)));
    }
    return widest;
}

QString ItemPreviewLayout::MarkupOf(const dbDesObject &o)
{
    const MarkupArguments a = MarkupArgumentsOf(o);
    return BuildTooltipMarkup(a.text, a.thickness, a.borderColour, a.backColour, a.textColour, a.alignment);
}
