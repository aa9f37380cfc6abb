#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class dbColumn;
class dbDesObject;

// The part of a preview that stands for the design object's content (its activeDataBox).
enum class PreviewBox {
    None,        // no data box: a field of a type without a mock editor, or a kind without a preview
    TextBox,     // one-line box: text, numbers, computed, date and time fields, a file box
    LongText,    // the multi-line box of a Long Text field
    ComboBox,    // option lists, system users, single related records
    CheckBox,
    Grid,        // a list of related records, or a report grid
    Picture,     // a picture item, or a file shown as a picture
    Shape,       // a line, rectangle, rounded rectangle or oval
    Markup       // the bordered text of a label or report field
};

// Measures the texts of a preview, in twips. The canvas measures in the fonts the record window
// and the report use; tests pass a measurer of fixed widths.
class PreviewMeasurer
{
public:
    virtual ~PreviewMeasurer() = default;
    // A field placement's caption (its title and ":") fitted to its text.
    virtual QSizeF CaptionSize(const QString &caption) const = 0;
    // A label's or report field's box fitted to its markup, in the object's text style with its
    // size times textScale.
    virtual QSizeF MarkupSize(const dbDesObject &object, const QString &markup, double textScale) const = 0;
    // The height of a text in the object's text style with its size times textScale.
    virtual double TextHeight(const QString &text, const dbDesObject &object, double textScale) const = 0;
    // The width of a value's text in a field's data box on the record form.
    virtual double DataTextWidth(const QString &text) const = 0;
};

// What a preview is made of, in the item's own twips: the caption, the data box, a date field's
// button and a grid's columns, with the values the layout rules read.
struct PreviewParts {
    int kind = 0;                // desObjectType
    int dataType = 0;            // a field placement's field
    int xRefType = 0;
    int displayType = 0;
    int rotation = 0;            // a line's
    int borderWidth = 0;         // pixels, 15 twips each
    int hostKind = 0;
    double scale = 1;            // the screen scale factor s
    double textScale = 1;        // the report designer's zoom for text sizes; 1 on the record form
    int gridUnit = 1;

    PreviewBox dataBox = PreviewBox::None;
    QRectF box;                  // the data box
    bool captionShown = false;
    QRectF caption;              // a field's caption (its width rounded up to the grid), a label's box
    double captionTextWidth = 0; // a field caption's own width, before the grid rounding
    QString captionText;         // a field's title and ":"
    bool hasDateButton = false;
    QRectF dateButton;
    QString sampleText;          // the current date or time shown by date and time fields
    int gridRowHeight = 0;       // the header row of a report grid
    QList<int> gridColumns;      // column widths, twips
    QStringList gridHeaders;
    double defaultWidth = 0;     // the size of a new item of this kind and data type; 0 none
    double defaultHeight = 0;
};

// The settings a preview is built with.
struct PreviewContext {
    int hostKind = 0;
    double scale = 1;            // the screen scale factor
    double textScale = 1;        // the report designer's GetScaleFactor; 1 elsewhere
    int gridUnit = 1;            // the canvas's lGridUnit
    QStringList gridCaptions;    // the current report section's grid fields, in column order
    QList<double> gridWidths;    // and their widths in centimetres
};

// The colours and texts of a label's or report field's bordered text, as BuildTooltipMarkup takes them.
struct MarkupArguments {
    QString text;
    int thickness = 0;
    int borderColour = 0;
    int backColour = 0;          // negative: no background
    int textColour = 0;
    int alignment = 0;
    bool operator==(const MarkupArguments &) const = default;
};

// The layout of an item preview without a window: the parts each kind and data type shows and
// their first places, the default size of a new item (written into the design object where it has
// none), the first layout in the item's size, the re-layout after an edge or corner moved, and the
// columns of a report grid.
class ItemPreviewLayout
{
public:
    static constexpr int fieldBackColour = 11858095;
    static constexpr int reportFieldBorderColour = 12632256;
    static constexpr double dateButtonWidth = 345;

    // Builds the parts of the design object's preview and fills the object's missing sizes: a
    // zero totWidth or totHeight takes the default size, a field placement's controlWidth (the
    // default width less the caption's when 0) is rounded down to the grid and its totWidth up.
    // `field` is the placed field of a field placement (nullptr for other kinds).
    static PreviewParts Build(dbDesObject &object, const dbColumn *field, const PreviewContext &context,
                              const PreviewMeasurer &measurer);

    // The directions the first layout applies, in order.
    static QList<int> InitialDirections(const PreviewParts &parts);

    // Re-lays the data box (and a date field's button) after the item's edge or corner moved,
    // the item now W x H: 1 top and 4 bottom size the box's height, 2 left and 3 right its width
    // or place, 5 to 8 a horizontal rule and then a vertical one. False when the preview has no
    // data box (then nothing else of the re-layout runs).
    static bool ResizeContent(PreviewParts &parts, double W, double H, int direction);

    // The shape of a rectangle, rounded rectangle or oval follows the item's size, less the border.
    static void ResizeShape(PreviewParts &parts, double W, double H);

    // A report grid's columns scaled to fill the grid, the header texts from the section's grid
    // fields (empty when the labels are hidden) and the header row as high as the grid. Returns
    // the section's new grid widths in centimetres (each column's share of totWidth), or nullopt
    // when nothing is to be written: not a report grid, or a section without grid fields (the grid
    // then shows one column across its width). Columns whose widths add up to 0 share equally.
    static std::optional<QList<double>> RefreshGridColumns(PreviewParts &parts, const QStringList &fieldCaptions,
                                                           bool hideColumnLabels, double totWidth);

    // The widest text a date or date-time field shows in the display format (0: the user's long
    // date a new field shows), over the days of a year (the weekday and month names of the
    // user's language included), by the measurer's data-box width.
    static double WidestDateText(int dateFormat, int dataType, const PreviewMeasurer &measurer);

    // The data box's width as the design object stores it (controlWidth): the item's width over
    // the screen scale, less the box's left, rounded.
    static int DataBoxWidth(const PreviewParts &parts, double itemWidth);

    // Where a field placement's caption stands on the record form, in the item's twips: inside
    // at 15, 15 for lists and pictures; 15, 75 for formLabelAlignment 2; otherwise ending 75
    // before the data box.
    static QPointF FormCaptionPlace(const PreviewParts &parts, int formLabelAlignment);

    // The bordered text of a label (its border) or report field (a border of at least 1, light
    // grey when the object has none).
    static MarkupArguments MarkupArgumentsOf(const dbDesObject &object);
    static QString MarkupOf(const dbDesObject &object);
};
