#pragma once

#include "common/KeyedCollection.h"
#include "designers/surface/ItemPanelLayer.h"
#include "designers/surface/SurfaceDragRules.h"
#include "designers/surface/SurfaceItem.h"
#include "designers/surface/ucItemImage.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>

class FormItemPanelHost;
class ItemPanelHost;
class PreviewMeasurer;
class QTimer;
class ReportItemPanelHost;
class dbDesObject;
class ucItemResizer;

// The design canvas shared by the record-form designer (currentTask 40) and the custom report
// designer (41): a plain widget of a fixed size, scrolled by its host, on which every design
// object handed to LoadNewFormItem shows as an item preview (ucItemImage) with a selection frame
// (ucItemResizer). It keeps the loaded items and the single selection, turns mouse presses into
// selections, drags and resizes, shows alignment guides, and raises ItemNotify, ItemClick,
// ItemDrop and PanelClick to its host; it calls the host back only through ItemPanelHost.
//
// Geometry is in twips (15 to a pixel): each twips rectangle is drawn at
// dataWindowLayout::toPixels, and pointer pixels are read with dataWindowLayout::toTwips. The
// rules live in SurfaceGeometry, SurfaceDragRules, SurfaceSnapping, ResizeFrameGeometry and
// ItemPreviewLayout; this class applies them.
//
// The host gives the canvas itself (setHost) and its kind (currentTask), then the grid step and
// InitUserControl, before it loads items. A design object handed to LoadNewFormItem must outlive
// its item: the canvas writes positions into it (SaveAllObjectPositions) until the item is
// unloaded. Dragging is the canvas's own press-move-release handling: every move with the button
// held over the canvas is one drag report; a drag begun by code while no button is held
// (Item_StartDrag) follows the pointer until the next click.
class ucItemPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ucItemPanel(QWidget *parent = nullptr);
    ~ucItemPanel() override;

    // ---- Public variables ---------------------------------------------------------------------

    // The loaded items in load order, each keyed by the text of its control index ("1", "2" ...).
    KeyedCollection<ucItemImage *> clFormItems;
    int selectedItemID = 0;       // the selected item's design object, 0 when none
    int selectedItemIndex = 0;    // the selected item's control index, 0 when none
    bool bEnableDrag = false;     // items may be dragged with the mouse (InitUserControl sets it)
    bool bEnableSnapToObjects = false;   // a dragged or resized item jumps onto a found alignment
    int lGridUnit = 0;            // grid step of dragged positions, twips (form 75, report 1)
    int currentTask = 0;          // host kind: 40 record-form designer, 41 custom report designer

    // ---- The host --------------------------------------------------------------------------------

    // The window that hosts the canvas (not owned); set before the first item is loaded.
    void setHost(ItemPanelHost *host) { m_host = host; }
    // The host when it is of the kind currentTask names, else nullptr.
    ItemPanelHost *parentForm() const;
    FormItemPanelHost *formHost() const;
    ReportItemPanelHost *reportHost() const;

    // ---- Public members ------------------------------------------------------------------------

    // The drawing surface behind the items (the report designer's margin lines), as large as the
    // canvas is.
    ItemPanelLayer &getPicPanel();
    // The selected item, nullptr when none.
    ucItemImage *SelectedObject() const;
    // The canvas's mouse pointer code (0 default, 2 cross while the report designer pastes a style).
    void setMousePointer(int reqMousePointer);
    int mousePointer() const { return m_mousePointer; }
    // Loads and places one item for the design object at the next control index, above every item
    // loaded before, and refits all items; the item is not selected. Returns the index, 0 when the
    // load failed (reported; the canvas keeps the items it has).
    int LoadNewFormItem(dbDesObject &designObject);
    // Moves and sizes the selected item from the report designer's four position boxes (texts or
    // numbers in centimetres; an absent one keeps its value), then selects it again so that
    // ItemNotify reports what was applied. A text that is not wholly a number in the user's locale
    // is reported and ends the step there; the values before it stay applied.
    void RelocateItem(const std::optional<QVariant> &vLeft = std::nullopt,
                      const std::optional<QVariant> &vTop = std::nullopt,
                      const std::optional<QVariant> &vWidth = std::nullopt,
                      const std::optional<QVariant> &vHeight = std::nullopt);
    // Selects the item that shows the design object: its frame shows, the form designer's lists
    // follow, ItemNotify reports the item's geometry and the host refreshes its commands. An
    // identifier that no loaded item shows does nothing.
    void SelectFormItem(int desObjectID);
    // Clears the selection and raises ItemNotify with zeros (also when nothing was selected).
    void UnselectAllFormItems();
    // Removes the item that shows the design object and clears the selection; 0 does nothing.
    void UnloadFormItem(int targetItemID);
    // Removes every item; the control index keeps counting.
    void UnloadAllFormItems();
    // Starts dragging the selected item, held at the grab offsets (twips from its left and top).
    void Item_StartDrag(double xOffset, double yOffset);
    // The drop mode of the drawing surface: 1 (manual) at the start, 0 none; drops do nothing.
    void setPanelDropMode(bool enableDropActions) { m_dropMode = enableDropActions ? 1 : 0; }
    int panelDropMode() const { return m_dropMode; }
    // Writes every item's position and size into its design object (after refitting them all):
    // twips and sizes over the screen scale with controlWidth on the form, centimetres through the
    // host's TWIPStoCM on a report, where report grids also write their column widths.
    void SaveAllObjectPositions();
    // Raises maxWidth and maxHeight to the right and bottom edges of the items, in whole twips.
    void GetMaxArea(int &maxWidth, int &maxHeight) const;
    // The canvas's background colour (a colour number; the default is the button face) and
    // dragging allowed.
    void InitUserControl(qint64 reqBackColor = 2147483663LL);

    // ---- The controls -------------------------------------------------------------------------

    ucItemImage *uctDataItem(int index) const { return m_items.value(index); }
    ucItemResizer *ucResizeFrame(int index) const { return m_frames.value(index); }
    // The loaded items as the geometry rules see them, in load order.
    QList<SurfaceItem> surfaceItems() const;
    // The design object an item shows: the one handed to LoadNewFormItem under that identifier,
    // else the design-object cache's.
    dbDesObject *DesignObjectByID(int designObjectID) const;
    QColor backColour() const { return m_backColour; }
    // The alignment guides: shown or not, and where (twips); hidden 1 s after the last find.
    bool alignGuideVisible(Qt::Orientation orientation) const;
    double alignGuidePosition(Qt::Orientation orientation) const;
    QTimer *timerCls() const { return m_timerCls; }
    // A drag (of an item, a frame handle or a grid column) is going on.
    bool isDragging() const { return m_drag.source != DragState::None; }

    // Pictures of picture items (the stored files' by default).
    void setPictureSource(ItemPictureSource source) { m_pictureSource = std::move(source); }
    const ItemPictureSource &pictureSource() const { return m_pictureSource; }
    // How previews measure their texts (the windows' fonts by default).
    void setPreviewMeasurer(std::shared_ptr<PreviewMeasurer> measurer);
    const PreviewMeasurer &previewMeasurer() const { return *m_measurer; }

    // A press of the canvas itself, outside every item's own handling, at canvas twips: clears the
    // selection, then selects the first loaded item strictly containing the point (a left press
    // also drags it, whether dragging is enabled or not) and raises ItemClick; elsewhere PanelClick.
    void picPanel_MouseDown(Qt::MouseButton button, double x, double y);

signals:
    void ItemNotify(int xPos, int yPos, int lWidth, int lHeight);
    void ItemClick();
    void ItemDrop();
    void PanelClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct DragState {
        enum Source { None, Item, Frame, Column } source = None;
        bool byCode = false;       // begun by Item_StartDrag with no button held
        bool pressSeen = false;    // the click that ends a drag begun by code has pressed
        ucItemImage *gridItem = nullptr;
        int column = -1;
    };

    void RefitAllItems();
    void TrackItemDrag(DragSource source, double x, double y);
    void ApplyGuides(const GuideEffect &guides);
    void EndDrag(bool overCanvas);
    void timerCls_Timer();
    void uctDataItem_ItemMouseDown(int lDesObjectID);
    void emitNotify(const ItemNotifyValues &values);
    ucItemImage *itemAt(const QPointF &twips) const;
    ucItemResizer *selectedFrame() const;
    static QPointF twipsOf(const QPointF &pixels);
    void showPointer();

    ItemPanelHost *m_host = nullptr;
    ItemPanelLayer m_layer;
    QMap<int, ucItemImage *> m_items;
    QMap<int, ucItemResizer *> m_frames;
    QHash<int, dbDesObject *> m_objects;
    int m_itemCounter = 0;
    QColor m_backColour;
    int m_mousePointer = 0;
    int m_dropMode = 1;
    int m_grabX = 0;
    int m_grabY = 0;
    DragState m_drag;
    Qt::MouseButtons m_buttonsHeld;
    bool m_canvasPress = false;
    ucItemImage *m_checkPress = nullptr;
    QTimer *m_timerCls = nullptr;
    struct Guide {
        bool visible = false;
        double position = 0;
    };
    Guide m_guideVertical;
    Guide m_guideHorizontal;
    ItemPictureSource m_pictureSource;
    std::shared_ptr<PreviewMeasurer> m_measurer;
};
