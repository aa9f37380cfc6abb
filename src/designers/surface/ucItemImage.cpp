/*
 * Builds, lays out and paints the preview of one design object, and passes the canvas's mouse
 * events on. setInitialValues must run first, with currentTask already set: it has
 * ItemPreviewLayout build m_parts, which the layout, hit-test and paint methods then share. The
 * parts are held in twips relative to the item, while m_rect holds the item's place on the canvas;
 * partPixels joins the two for painting. Layout changes go through resizeContent, which ends by
 * refreshing a report grid's columns. Kill clears m_hasParts, after which the layout methods do
 * nothing.
 */
#include "designers/surface/ucItemImage.h"

#include "common/GlobalConfig.h"
#include "common/Trace.h"
#include "common/TracedRun.h"
#include "designers/surface/ReportItemPanelHost.h"
#include "designers/surface/ucItemPanel.h"
#include "files/dbFile.h"
#include "records/windows/FormShape.h"
#include "records/windows/dataWindowLayout.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/MarkupLabel.h"
#include "ui/SurfaceColours.h"
#include "ui/WindowsColour.h"

#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace {

// Trace numbers count up from the first, so procMouseUp is 21308. An entry inserted in the middle
// renumbers all those after it.
enum : int {
    procSetInitialValues = 21301,
    procSetInitialPositions,
    procResizeContent,
    procRefreshGridColumns,
    procKill,
    procDataBoxWidth,
    procMouseDown,
    procMouseUp
};

// One of the two default fills in paint. The value is above 2147483647, the largest 32-bit int, so
// it needs the wider type.
constexpr qint64 buttonFace = 2147483663LL;
constexpr int white = 16777215;
constexpr double dividerReach = 30;    // twips either side of a column divider that take the mouse
constexpr int smallestColumn = 15;

// The range test relies on the drawing kinds lying next to each other in the enumeration: a kind
// added between dotLine and dotOval counts as a drawing too. dotLabel lies outside the range and
// is tested by itself.
bool IsFormDrawingKind(int kind)
{
    return (kind >= dotLine && kind <= dotOval) || kind == dotLabel;
}

bool IsReportGridKind(int kind)
{
    return kind == dotReportGrid || kind == dotSubRecordGrid;
}

} // namespace

// Reads the file's properties anew on each call and passes on the result of GetOriginalPicture;
// loadPicture takes only 1 as found.
int StoredFilePicture(int fileID, QImage &picture, int &width, int &height)
{
    dbFile file;
    file.LoadPropertiesFromDB(fileID);
    return file.GetOriginalPicture(picture, width, height);
}

// The panel is the QObject parent and so deletes the preview with itself. The empty column is made
// at once, so that columnObject has something to return for kinds without a field.
ucItemImage::ucItemImage(ucItemPanel *panel)
    : QObject(panel)
    , m_panel(panel)
    , m_emptyColumn(std::make_unique<dbColumn>())
{
}

// Defined here because the header only declares dbColumn, and the unique_ptr needs the complete
// type to delete it.
ucItemImage::~ucItemImage() = default;

PreviewBox ucItemImage::activeDataBox() const
{
    // The flag is asked first, so a data box left in m_parts does not count while the preview has
    // no valid parts.
    return m_hasParts ? m_parts.dataBox : PreviewBox::None;
}

dbDesObject *ucItemImage::designObject() const
{
    return m_panel ? m_panel->DesignObjectByID(designObjectID) : nullptr;
}

dbColumn *ucItemImage::columnObject() const
{
    const dbDesObject *object = designObject();
    if (object && object->desObjectType == dotFieldPlacement)
        return object->columnObject();
    // Also reached when the design object cannot be found. The empty column belongs to this
    // preview and lives as long as it does.
    return m_emptyColumn.get();
}

int ucItemImage::dataBoxWidth() const
{
    if (activeDataBox() == PreviewBox::None) {
        const dbDesObject *object = designObject();
        return object ? object->controlWidth : 0;
    }
    // Computed from the item's current width, so during a resize it follows m_rect and not the
    // stored controlWidth.
    return ItemPreviewLayout::DataBoxWidth(m_parts, m_rect.width());
}

void ucItemImage::setInitialValues(int inDesObjectID)
{
    TraceProcedure(procSetInitialValues);
    TracedRun(procSetInitialValues, [&] {
        // Must be set before designObject(), which looks the object up by this member. It keeps
        // the new value even when the build stops below.
        designObjectID = inDesObjectID;
        dbDesObject *object = designObject();
        if (!object)
            throw std::runtime_error("The design object is not loaded.");
        // The canvas has to set currentTask beforehand; its initial 0 is no choice of host, and
        // the host kind decides how the parts are built and painted.
        if (currentTask != hostFormDesigner && currentTask != hostReportDesigner)
            throw std::runtime_error("The preview has no host window.");
        PreviewContext context;
        context.hostKind = currentTask;
        context.scale = dataWindowLayout::ScreenScaleFactor();
        context.gridUnit = m_panel->lGridUnit;
        // Without a report host the text scale, captions and widths keep the defaults of
        // PreviewContext.
        if (ReportItemPanelHost *report = m_panel->reportHost()) {
            context.textScale = report->GetScaleFactor();
            context.gridCaptions = report->GridFieldCaptions();
            context.gridWidths = report->GridWidths();
        }
        m_parts = ItemPreviewLayout::Build(*object, object->columnObject(), context, m_panel->previewMeasurer());
        // Set only once Build has returned, so a missing object or host never marks half-built
        // parts as usable.
        m_hasParts = true;
        defaultWidth = float(m_parts.defaultWidth);
        defaultHeight = float(m_parts.defaultHeight);
        if (m_parts.dataBox == PreviewBox::Picture)
            loadPicture(*object);
    });
}

// Chooses the image for a picture box. The "noimage" icon is put in place first, so a field
// placement shown as a picture keeps it and leaves picAspectRatio untouched; only a dotImage item
// goes on to ask the picture source.
void ucItemImage::loadPicture(const dbDesObject &object)
{
    const QPixmap none = imgIconStore32px().contains(QStringLiteral("noimage"))
                             ? imgIconStore32px().image(QStringLiteral("noimage"))
                             : QPixmap();
    m_picture = none.toImage();
    if (object.desObjectType != dotImage)
        return;
    QImage picture;
    int width = 0;
    int height = 0;
    const ItemPictureSource &source = m_panel->pictureSource();
    // A source that was never set gives -1 and so takes the same path as a file that is not found.
    const int found = source ? source(object.dataObjectID, picture, width, height) : -1;
    if (found == 1 && !picture.isNull() && width > 0 && height > 0) {
        m_picture = picture;
        // The ratio comes from the size the source reports, not from the QImage: 400 by 200 gives
        // 2. The check above keeps a zero height out of the division.
        picAspectRatio = float(double(width) / double(height));
    } else {
        // A picture that cannot be found shows "noimage" and counts as 100 x 100.
        if (!picture.isNull())
            m_picture = picture;
        picAspectRatio = 1;
    }
}

void ucItemImage::setInitialPositions()
{
    TraceProcedure(procSetInitialPositions);
    if (!m_hasParts)
        return;
    // Each direction is run through resizeContent as if that handle had been moved, so the first
    // layout and later resizes follow the same rules.
    for (int direction : ItemPreviewLayout::InitialDirections(m_parts))
        resizeContent(direction);
}

void ucItemImage::resizeContent(int resDirecton)
{
    TraceProcedure(procResizeContent);
    if (!m_hasParts)
        return;
    // A false result ends the step before the grid columns are refreshed.
    if (!ItemPreviewLayout::ResizeContent(m_parts, m_rect.width(), m_rect.height(), resDirecton))
        return;
    RefreshGridColumns();
}

void ucItemImage::RefreshGridColumns()
{
    TraceProcedure(procRefreshGridColumns);
    TracedRun(procRefreshGridColumns, [&] {
        // Tested before the object is looked up, so for other kinds a missing object raises no
        // error here.
        if (!m_hasParts || !IsReportGridKind(m_parts.kind))
            return;
        const dbDesObject *object = designObject();
        if (!object)
            throw std::runtime_error("The design object is not loaded.");
        ReportItemPanelHost *report = m_panel->reportHost();
        const QStringList captions = report ? report->GridFieldCaptions() : QStringList();
        const std::optional<QList<double>> widths
            = ItemPreviewLayout::RefreshGridColumns(m_parts, captions, object->optHideColumnLabel, object->totWidth);
        // The scaled widths go back to the report, so that a preview built later from GridWidths
        // starts from them. An empty result or a missing report host writes nothing.
        if (widths && report)
            report->SetGridWidths(*widths);
    });
}

// Clearing the flag stops the layout methods and makes activeDataBox return None. The identifier,
// rectangle and picture stay as they are.
void ucItemImage::Kill()
{
    TraceProcedure(procKill);
    m_hasParts = false;
    m_parts.dataBox = PreviewBox::None;
}

void ucItemImage::Move(double left, double top, double width, double height)
{
    // Compared before m_rect is overwritten. The parts are relative to the item, so a move at the
    // same size needs no new layout. On a new size only ResizeShape runs here; the other parts are
    // laid out by resizeContent, which reads the m_rect set here and so has to come after Move.
    const bool resized = width != m_rect.width() || height != m_rect.height();
    m_rect = QRectF(left, top, width, height);
    if (resized && m_hasParts)
        ItemPreviewLayout::ResizeShape(m_parts, width, height);
}

// A copy of the state at this moment: later moves or resizes do not reach an item already handed
// out. Without a data box, hasDataBox is false and dataBoxWidth carries the object's own
// controlWidth.
SurfaceItem ucItemImage::surfaceItem() const
{
    SurfaceItem item;
    item.index = m_index;
    item.designObjectID = designObjectID;
    item.kind = m_parts.kind;
    item.dataType = m_parts.dataType;
    item.xRefType = m_parts.xRefType;
    item.displayType = m_parts.displayType;
    item.rotation = m_parts.rotation;
    item.rect = m_rect;
    item.hasDataBox = activeDataBox() != PreviewBox::None;
    item.dataBoxLeft = m_parts.box.left();
    item.dataBoxWidth = dataBoxWidth();
    item.picAspectRatio = picAspectRatio;
    return item;
}

// ---- the mouse ------------------------------------------------------------------------------------

ucItemImage::PressTarget ucItemImage::partAt(const QPointF &local, int *column) const
{
    if (activeDataBox() == PreviewBox::CheckBox && m_parts.box.contains(local))
        return PressTarget::CheckBox;
    // The point must lie inside the grid box, so the divider at the box's right edge can be taken
    // only from its inner side, although the reach extends 30 twips both ways.
    if (activeDataBox() == PreviewBox::Grid && IsReportGridKind(m_parts.kind) && m_parts.box.contains(local)) {
        double edge = m_parts.box.left();
        for (int i = 0; i < m_parts.gridColumns.size(); ++i) {
            edge += m_parts.gridColumns.at(i);
            // Edges are running sums: with the box at 0 and columns of 1000 and 2000 they lie at
            // 1000 and 3000, and a press at 2980 takes column 1. Where two reaches overlap, the
            // left divider wins, as the loop stops at the first match.
            if (std::abs(local.x() - edge) <= dividerReach) {
                if (column)
                    *column = i;
                return PressTarget::ColumnDivider;
            }
        }
    }
    return PressTarget::Preview;
}

void ucItemImage::MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, const QPointF &local, bool mayDrag)
{
    TraceProcedure(procMouseDown);
    // Raised for every button and before any drag, so directly connected slots have finished by
    // the time Item_StartDrag runs.
    emit ItemMouseDown(designObjectID);
    if (mayDrag && m_panel && m_panel->bEnableDrag && button == Qt::LeftButton && buttons == Qt::LeftButton)
        m_panel->Item_StartDrag(local.x(), local.y());
}

void ucItemImage::MouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, const QPointF &,
                          const QPoint &globalPosition)
{
    TraceProcedure(procMouseUp);
    // On a release, buttons holds those still down, so NoButton means that the right button was
    // the last one held.
    if (button == Qt::RightButton && buttons == Qt::NoButton && m_panel && m_panel->parentForm())
        m_panel->parentForm()->ShowItemMenu(globalPosition);
}

// Sets the width of the column left of the divider; the columns after it keep their widths and
// shift along. With the box at 0 and columns of 1000 and 2000, dragging divider 1 to 2500 gives
// 1500, and dragging it to 900 gives -100, which is raised to 15.
void ucItemImage::DragColumnDivider(int column, double x)
{
    if (column < 0 || column >= m_parts.gridColumns.size())
        return;
    double left = m_parts.box.left();
    for (int i = 0; i < column; ++i)
        left += m_parts.gridColumns.at(i);
    m_parts.gridColumns[column] = std::max(smallestColumn, RoundTwips(x - left));
}

// During the drag only m_parts changes. This call fits the columns to the grid again and writes
// the widths to the report, so a drag must end with it.
void ucItemImage::EndColumnDrag()
{
    RefreshGridColumns();
}

// ---- painting ----------------------------------------------------------------------------------------

QRect ucItemImage::partPixels(const QRectF &part) const
{
    // Moved to the canvas position before the conversion, so rounding to pixels applies to the
    // final place and not to the offset within the item.
    return dataWindowLayout::toPixels(part.translated(m_rect.topLeft()));
}

void ucItemImage::paint(QPainter &p, const QWidget *canvas) const
{
    if (!m_visible)
        return;
    const dbDesObject *object = designObject();
    if (!object)
        return;
    const int kind = object->desObjectType;
    // Drawings on the record form are painted from the design object alone, without the background
    // fill or the laid-out parts used below.
    if (currentTask == hostFormDesigner && IsFormDrawingKind(kind)) {
        paintFormDrawing(p, canvas, *object);
        return;
    }
    const QRect itemPixels = dataWindowLayout::toPixels(m_rect);
    QColor back = ColourFromNumber(currentTask == hostReportDesigner ? white : buttonFace);
    // Replaces the host's fill, so a field looks the same on both designers.
    if (kind == dotFieldPlacement)
        back = ColourFromNumber(ItemPreviewLayout::fieldBackColour);
    p.save();
    p.setClipRect(itemPixels);
    p.fillRect(itemPixels, back);
    const QRect box = partPixels(m_parts.box);
    // A field's text box, combo box and check box match no case here, and its record list falls
    // through to the default; paintField draws them afterwards.
    switch (activeDataBox()) {
    case PreviewBox::Shape: {
        dataWindowLayout::DrawingBox d;
        // Any shape that is not one of the three named kinds is drawn as an oval.
        d.kind = kind == dotLine            ? dataWindowLayout::DrawingKind::Bar
                 : kind == dotRectangle     ? dataWindowLayout::DrawingKind::Rectangle
                 : kind == dotRoundedRectangle ? dataWindowLayout::DrawingKind::RoundedRectangle
                                               : dataWindowLayout::DrawingKind::Oval;
        d.borderPixels = kind == dotLine ? 1 : std::max(object->borderWidth, 0);
        d.borderColour = object->foreColor;
        // A line is a bar filled with its fore colour and is never transparent; the other shapes
        // take the back colour and may be.
        d.fillColour = kind == dotLine ? object->foreColor : object->backColor;
        d.transparentFill = kind != dotLine && object->isTransparent();
        FormShape::PaintDrawing(p, box, d);
        break;
    }
    case PreviewBox::Markup: {
        const QString markup = ItemPreviewLayout::MarkupOf(*object);
        p.setFont(DesignObjectFont(canvas->font(), *object, m_parts.textScale));
        // A text without a fill of its own lies on the item's fill.
        QPalette under = canvas->palette();
        under.setColor(QPalette::Window, back);
        MarkupLabel::PaintMarkup(p, box, MarkupLabel::Parse(markup), markup, true, under);
        break;
    }
    case PreviewBox::Picture:
        // A box that rounds to nothing is widened to at least one pixel each way, so the picture
        // always has an area to be drawn in.
        if (!m_picture.isNull())
            p.drawImage(QRect(box.topLeft(), box.size().expandedTo(QSize(1, 1))), m_picture);
        break;
    case PreviewBox::Grid:
        if (IsReportGridKind(kind)) {
            paintReportGrid(p, canvas, *object);
            break;
        }
        [[fallthrough]];
    default:
        break;
    }
    // Lifts the item clip before paintField runs, because the caption may have to be drawn outside
    // the item.
    p.restore();
    if (kind == dotFieldPlacement)
        paintField(p, canvas);
}

void ucItemImage::paintFormDrawing(QPainter &p, const QWidget *canvas, const dbDesObject &object) const
{
    // The record window's drawing of the object, at the item's place and size.
    dbDesObject placed = object;
    // Only the copy takes the item's current place and size; painting leaves the design object
    // unchanged.
    placed.posX = float(m_rect.left());
    placed.posY = float(m_rect.top());
    placed.totWidth = float(m_rect.width());
    placed.totHeight = float(m_rect.height());
    const dataWindowLayout::DrawingBox d = dataWindowLayout::FormDrawingBox(placed);
    const QRect r = dataWindowLayout::toPixels(d.rect);
    p.save();
    p.setClipRect(r);
    if (d.kind == dataWindowLayout::DrawingKind::Label) {
        const QString markup = ItemPreviewLayout::MarkupOf(object);
        // The record form has no text scale, so 1.0 stands here where the report paths use
        // m_parts.textScale.
        p.setFont(DesignObjectFont(canvas->font(), object, 1.0));
        MarkupLabel::PaintMarkup(p, r, MarkupLabel::Parse(markup), markup, object.isTransparent(), canvas->palette());
    } else if (d.kind != dataWindowLayout::DrawingKind::None) {
        FormShape::PaintDrawing(p, r, d);
    }
    p.restore();
}

void ucItemImage::paintField(QPainter &p, const QWidget *canvas) const
{
    QStyle *style = canvas->style();
    const QPalette palette = canvas->palette();
    p.save();
    // Holds the editor and its date button inside the item. The matching restore comes before the
    // caption is drawn.
    p.setClipRect(dataWindowLayout::toPixels(m_rect));
    const QRect box = partPixels(m_parts.box);
    switch (activeDataBox()) {
    case PreviewBox::TextBox:
    case PreviewBox::LongText: {
        QStyleOptionFrame frame;
        // initFrom also sets the option's rect and state from the whole canvas, so the editor's
        // own values must be assigned after it, here and for the controls below.
        frame.initFrom(canvas);
        frame.rect = box;
        frame.state = QStyle::State_Enabled | QStyle::State_Sunken;
        frame.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, canvas);
        frame.midLineWidth = 0;
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, canvas);
        QRect text = box.adjusted(4, 1, -2, -1);
        if (activeDataBox() == PreviewBox::LongText) {
            const int bar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, canvas);
            // A style places a scroll bar's parts from its own origin: paint it there.
            const QRect place(box.right() - bar - 1, box.top() + 2, bar, std::max(box.height() - 4, 1));
            QStyleOptionSlider slider;
            slider.initFrom(canvas);
            slider.orientation = Qt::Vertical;
            slider.rect = QRect(QPoint(0, 0), place.size());
            // Equal limits give a scroll bar with nothing to scroll.
            slider.minimum = 0;
            slider.maximum = 0;
            slider.state = QStyle::State_Enabled;
            slider.subControls = QStyle::SC_All;
            p.save();
            p.translate(place.topLeft());
            style->drawComplexControl(QStyle::CC_ScrollBar, &slider, &p, canvas);
            p.restore();
            // Keeps the text clear of the bar. For a box 200 pixels wide at 0 and a bar of 17, the
            // bar starts at 181 and the text ends at 179.
            text.setRight(place.left() - 2);
        }
        if (!m_parts.sampleText.isEmpty()) {
            p.setPen(palette.color(QPalette::Text));
            p.setFont(canvas->font());
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, m_parts.sampleText);
        }
        break;
    }
    case PreviewBox::ComboBox: {
        QStyleOptionComboBox combo;
        combo.initFrom(canvas);
        combo.rect = QRect(QPoint(0, 0), box.size());
        combo.state = QStyle::State_Enabled;
        combo.editable = false;
        combo.frame = true;
        p.save();
        // Painted from the origin and moved into place by the painter, for the same reason as the
        // scroll bar.
        p.translate(box.topLeft());
        style->drawComplexControl(QStyle::CC_ComboBox, &combo, &p, canvas);
        p.restore();
        break;
    }
    case PreviewBox::CheckBox: {
        QStyleOptionButton check;
        check.initFrom(canvas);
        check.rect = box;
        check.state = QStyle::State_Enabled | (m_checked ? QStyle::State_On : QStyle::State_Off);
        style->drawControl(QStyle::CE_CheckBox, &check, &p, canvas);
        break;
    }
    case PreviewBox::Grid: {
        // An empty list of related records: a white area under a header row.
        p.fillRect(box, palette.color(QPalette::Base));
        // A box lower than 20 pixels consists of the header alone.
        const int header = std::min(box.height(), 20);
        p.fillRect(QRect(box.left(), box.top(), box.width(), header), palette.color(QPalette::Button));
        p.setPen(palette.color(QPalette::Mid));
        // Header dividers stand every 100 pixels whatever the real columns are: a box 250 wide at
        // 0 gets them at 100 and 200.
        for (int x = box.left() + 100; x < box.right(); x += 100)
            p.drawLine(x, box.top(), x, box.top() + header - 1);
        p.drawLine(box.left(), box.top() + header - 1, box.right(), box.top() + header - 1);
        p.setPen(palette.color(QPalette::Dark));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's size each way;
        // without the reduction the right and bottom lines would fall outside the box.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        break;
    }
    case PreviewBox::Picture:
        if (!m_picture.isNull())
            p.drawImage(QRect(box.topLeft(), box.size().expandedTo(QSize(1, 1))), m_picture);
        p.setPen(palette.color(QPalette::Mid));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        break;
    default:
        break;
    }
    // Drawn after the editor, so the button lies on top where the two overlap. Without a "bell"
    // icon in the store it is painted blank.
    if (m_parts.hasDateButton) {
        QStyleOptionButton button;
        button.initFrom(canvas);
        button.rect = partPixels(m_parts.dateButton);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        if (imgIconStore16px().contains(QStringLiteral("bell")))
            button.icon = QIcon(imgIconStore16px().image(QStringLiteral("bell")));
        button.iconSize = QSize(16, 16);
        style->drawControl(QStyle::CE_PushButton, &button, &p, canvas);
    }
    // Ends the clip to the item; the caption below is painted without one.
    p.restore();

    if (!m_parts.captionShown)
        return;
    // The caption stands as the record window shows it (it may reach left of the item), in the
    // record window's caption font; a field the record window shows no editor for, and a field on
    // another host, at the caption's own place.
    QRectF caption = m_parts.caption;
    QFont font = canvas->font();
    if (currentTask == hostFormDesigner) {
        // The same size class that WidgetPreviewMeasurer::captionFont uses. The two must change
        // together, or the painted caption no longer fits its measured width.
        font = UserDataFont(canvas->font(), 4);
        const QPointF at = activeDataBox() != PreviewBox::None
                               ? ItemPreviewLayout::FormCaptionPlace(m_parts, globalConfig().formLabelAlignment)
                               : m_parts.caption.topLeft();
        // The width is that of the caption's text, not of the caption part, so a narrow part does
        // not cut the text.
        caption = QRectF(at, QSizeF(m_parts.captionTextWidth, m_parts.caption.height()));
    }
    p.save();
    p.setFont(font);
    // The caption lies on the field's light fill: a text that reads there.
    p.setPen(SurfaceColours::readableText(ColourFromNumber(ItemPreviewLayout::fieldBackColour),
                                          palette.color(QPalette::WindowText)));
    p.drawText(partPixels(caption), Qt::AlignLeft | Qt::AlignVCenter, m_parts.captionText);
    p.restore();
}

// Paints one row of header cells; the rest of the box stays white. Columns, headers and row height
// come from m_parts, colours and line width from the design object.
void ucItemImage::paintReportGrid(QPainter &p, const QWidget *canvas, const dbDesObject &object) const
{
    const QRect box = partPixels(m_parts.box);
    p.fillRect(box, Qt::white);
    // A negative back colour stands for no fill and leaves the cells white.
    const QColor cells = object.backColor >= 0 ? ColourFromNumber(object.backColor) : QColor(Qt::white);
    // A border width of 0 or less still gives one pixel, so the columns remain visible.
    const int line = std::max(object.borderWidth, 1);
    const int rowHeight = dataWindowLayout::toPixels(double(m_parts.gridRowHeight));
    const QColor lineColour = ColourFromNumber(object.foreColor);
    p.setFont(DesignObjectFont(canvas->font(), object, m_parts.textScale));
    double left = m_parts.box.left();
    for (int i = 0; i < m_parts.gridColumns.size(); ++i) {
        // The left edge is summed in twips and converted anew for each cell, so pixel rounding
        // does not add up across the columns. Cutting at the box leaves an empty cell for a column
        // beyond its right edge.
        const QRect cell = partPixels(QRectF(left, m_parts.box.top(), m_parts.gridColumns.at(i),
                                             m_parts.gridRowHeight)).intersected(box);
        left += m_parts.gridColumns.at(i);
        p.fillRect(cell, cells);
        // The line lies inside the cell at its right edge: with the last pixel at 99 and a line of
        // 2 it covers 98 and 99.
        p.fillRect(QRect(cell.right() - line + 1, cell.top(), line, cell.height()), lineColour);
        p.fillRect(QRect(cell.left(), cell.top() + rowHeight - line, cell.width(), line), lineColour);
        // There may be fewer headers than columns; the columns left over get their fill and lines
        // but no text.
        if (i < m_parts.gridHeaders.size() && !m_parts.gridHeaders.at(i).isEmpty()) {
            p.setPen(ColourFromNumber(object.textColor));
            // The right and bottom insets grow with the line width, so a thick border does not run
            // through the header text.
            p.drawText(cell.adjusted(3, 0, -line - 2, -line), Qt::AlignLeft | Qt::AlignVCenter,
                       m_parts.gridHeaders.at(i));
        }
    }
}
