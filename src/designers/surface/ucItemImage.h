#pragma once

#include "designers/surface/ItemPreviewLayout.h"
#include "designers/surface/SurfaceItem.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QRectF>

#include <functional>
#include <memory>

class dbColumn;
class dbDesObject;
class QPainter;
class QWidget;
class ucItemPanel;

// Where a picture item finds its picture: the stored file's full picture and its size in pixels;
// 1 found, anything else (then the "noimage" picture at 100 x 100 is shown).
using ItemPictureSource = std::function<int(int fileID, QImage &picture, int &width, int &height)>;
// The stored file of that identifier (dbFile::GetOriginalPicture).
int StoredFilePicture(int fileID, QImage &picture, int &width, int &height);

// The design-time preview of one design object on a design canvas: a field placement as its
// caption and a mock editor chosen by the field's data type (on light green), a line or shape,
// a label or report field as bordered text, a picture, a report grid with the current section's
// columns. The preview is painted by its canvas, not made of live widgets: the mock editors
// never take the focus and show no record's data; date and time fields show the current date
// or time. The layout rules are ItemPreviewLayout's; this class applies them, paints the parts
// and turns the canvas's mouse presses on it into ItemMouseDown and drags.
//
// A preview holds its design object's identifier, not the object: designObject() asks its canvas
// for the object on every use. It lives from the canvas's LoadNewFormItem to UnloadFormItem,
// which calls Kill first.
class ucItemImage : public QObject
{
    Q_OBJECT

public:
    explicit ucItemImage(ucItemPanel *panel);
    ~ucItemImage() override;

    int designObjectID = 0;       // the design object shown
    float defaultWidth = 0;       // the size of a new item of this kind and data type (0: none)
    float defaultHeight = 0;
    int currentTask = 0;          // the host kind, set by the canvas before setInitialValues
    float picAspectRatio = 0;     // a picture item's picture: width over height; 0 for other kinds

    // The part that carries the content (PreviewBox::None until setInitialValues chose one, and
    // after Kill).
    PreviewBox activeDataBox() const;
    // The design object shown, from the canvas; nullptr (reported) when it has none.
    dbDesObject *designObject() const;
    // A field placement's field; for every other kind an empty field.
    dbColumn *columnObject() const;
    // The data box's width from its left edge to the item's right edge, as a field placement
    // stores it (controlWidth); a preview without a data box gives the object's own value.
    int dataBoxWidth() const;

    // Builds the preview of the design object (looked up by identifier) and fills the object's
    // missing default sizes. Stops, reported, when the object or the host is missing.
    void setInitialValues(int inDesObjectID);
    // Lays the parts out in the item's size, as the kind's first layout.
    void setInitialPositions();
    // Re-lays the parts after the item's edge or corner `resDirecton` moved (the handle
    // numbers); then repaints the picture and re-lays a report grid's columns.
    void resizeContent(int resDirecton);
    // A report grid's columns scaled to the grid, the headers from the current section's grid
    // fields, and the section's grid widths written back; nothing for other kinds.
    void RefreshGridColumns();
    void Refresh() {}
    void Kill();

    // ---- The control on the canvas ----------------------------------------------------------

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    QRectF geometry() const { return m_rect; }
    double Left() const { return m_rect.left(); }
    double Top() const { return m_rect.top(); }
    double Width() const { return m_rect.width(); }
    double Height() const { return m_rect.height(); }
    // Moves and sizes the control; a new size lets a shape follow it.
    void Move(double left, double top, double width, double height);
    void Move(const QRectF &rect) { Move(rect.left(), rect.top(), rect.width(), rect.height()); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    const PreviewParts &parts() const { return m_parts; }
    // The item as the geometry rules see it.
    SurfaceItem surfaceItem() const;
    void setDragIcon(const QPixmap &icon) { m_dragIcon = icon; }
    const QPixmap &dragIcon() const { return m_dragIcon; }
    // The mock check box has been clicked: it shows checked from then on.
    bool isChecked() const { return m_checked; }
    // The picture shown by a picture item or a file shown as a picture.
    const QImage &picture() const { return m_picture; }

    // Paints the preview in the canvas's pixels; `canvas` lends its style, palette and font.
    void paint(QPainter &painter, const QWidget *canvas) const;

    // What a press at a point of the item (its own twips) reaches.
    enum class PressTarget { Preview, CheckBox, ColumnDivider };
    PressTarget partAt(const QPointF &local, int *column = nullptr) const;
    // The mouse on the preview, points in the item's own twips: a press raises ItemMouseDown and
    // then, with dragging enabled and the left button alone, starts dragging the item held at
    // that point (not when the press takes a report grid's column divider: `mayDrag` false); a
    // release of the right button alone opens the host's item menu.
    void MouseDown(Qt::MouseButton button, Qt::MouseButtons buttons, const QPointF &local, bool mayDrag = true);
    void MouseUp(Qt::MouseButton button, Qt::MouseButtons buttons, const QPointF &local,
                 const QPoint &globalPosition);
    // The mock check box clicked.
    void CheckBoxClick() { m_checked = true; }
    // A report grid's column divider dragged to x (the item's own twips) and let go.
    void DragColumnDivider(int column, double x);
    void EndColumnDrag();

signals:
    void ItemMouseDown(int lDesObjectID);

private:
    void paintFormDrawing(QPainter &painter, const QWidget *canvas, const dbDesObject &object) const;
    void paintField(QPainter &painter, const QWidget *canvas) const;
    void paintReportGrid(QPainter &painter, const QWidget *canvas, const dbDesObject &object) const;
    QRect partPixels(const QRectF &part) const;
    void loadPicture(const dbDesObject &object);

    ucItemPanel *m_panel = nullptr;
    int m_index = 0;
    QRectF m_rect;
    bool m_visible = false;
    bool m_hasParts = false;
    PreviewParts m_parts;
    QImage m_picture;
    QPixmap m_dragIcon;
    bool m_checked = false;
    std::unique_ptr<dbColumn> m_emptyColumn;
};
