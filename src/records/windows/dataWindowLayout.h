#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class dbColumn;
class dbDesObject;

// The arithmetic of the record form (ucDataWindow), without a window: where each field editor
// and its caption stand, how expanding editors stretch, the tab header and its tab button, the
// boxes of the drawings, the side menu, the keyboard order and the first focus, the size the form
// needs and where a resize puts the fixed parts. Every position and size is in twips; the
// widget converts at its edge with toPixels / toTwips (15 twips to a pixel).
class dataWindowLayout
{
public:
    // ---- Twips and pixels -------------------------------------------------------------------

    static constexpr int twipsPerPixel = 15;
    // A rectangle in twips as pixels: each edge rounded to the nearest pixel, so that boxes
    // placed edge to edge in twips stay edge to edge on the screen.
    static QRect toPixels(const QRectF &twips);
    static int toPixels(double twips);
    static double toTwips(int pixels);
    // The screen scale factor the form's sizes are shown with (environmentValues()), 1 when it is
    // not a positive number. Record-form sizes are stored divided by it.
    static double ScreenScaleFactor();

    // ---- Laying out the design objects of the form ------------------------------------------

    // One visible record-form design object as the layout sees it, in the catalog's back-to-front
    // order.
    struct LayoutObject {
        int key = 0;               // the design object's identifier
        bool isField = false;      // a field placement (type 2); anything else is a drawing
        bool isVisible = false;
        int displayLocation = 0;   // only 1 (record form) is laid out
        int accessRight = 1;       // for a field placement the field's access right (0 none)
        int formTabOrder = 0;      // 1-based tab number
        QString formTabName;
        double tabNameWidth = 0;   // width of formTabName in the tab button's font, twips
        QRectF box;                // posX, posY, totWidth, totHeight
    };
    static LayoutObject LayoutObjectFor(const dbDesObject &object, int accessRight, double tabNameWidth);

    // What the walk over the design objects decides before any editor is placed.
    struct FormPlan {
        int pageCount = 0;              // pages created (up to the highest tab used)
        QStringList tabCaptions;        // one per tab (at least one); "&" doubled; "" when no object named it
        double tabHeaderWidth = 500;    // the widest tab name + 60, at least 500
        int tabsPerRow = 1;             // pageCount + 1
        QList<int> laidOut;             // indexes into the input of the objects to create, in order
        QList<int> skippedNoTab;        // indexes of visible objects with formTabOrder below 1
        double contentWidth = 0;        // right and bottom edge of the boxes laid out
        double contentHeight = 0;
    };
    // Objects of another location, invisible ones and fields without access are left out and
    // create no page. An object whose tab number is below 1 is left out and listed; the walk
    // goes on with the next one.
    static FormPlan PlanForm(const QList<LayoutObject> &objects);

    // ---- Field editors ----------------------------------------------------------------------

    // The values of a field placement and its field that placing needs.
    struct EditorInput {
        int key = 0;                 // the field's identifier
        int dataType = 0;            // FieldDataType
        bool optUseGuide = false;
        int xRefType = 0;            // RelationshipKind
        int displayType = 0;         // 3 sub-list, 4 a file shown as a picture
        int formTabOrder = 0;
        double posX = 0;
        double posY = 0;
        double totWidth = 0;
        double totHeight = 0;
        double controlWidth = 0;
        bool optExpandDown = false;
        bool optExpandRight = false;
        bool optHideColumnLabel = false;
        int optTabNavOrder = 0;
    };
    static EditorInput EditorInputFor(const dbDesObject &placement, const dbColumn &field);

    // Whether the field gets an editor on the form at all (activity, binary data and a
    // relationship of no kind do not).
    static bool HasEditor(const EditorInput &editor);
    // Whether the field is shown as a record list (a relationship of kind 3 or 5).
    static bool IsSubList(const EditorInput &editor);

    // The editor's rectangle before scaling: at (posX, posY) with the width and height of its
    // data type. Its right and bottom edge count toward the form's content size.
    static QRectF EditorDesignRect(const EditorInput &editor);
    // The rectangle the editor gets: the design rectangle with only its width and height
    // multiplied by the screen scale factor.
    static QRectF EditorRect(const EditorInput &editor, double scale);

    // Where the caption label of a field stands, given the editor's rectangle and the label's
    // width: a sub-list and a picture file box carry it inside at +15, +15; every other editor
    // 75 below its top, at left + 15 for formLabelAlignment 2 and otherwise ending 75 before the
    // data box.
    static QPointF CaptionPosition(const EditorInput &editor, const QRectF &editorRect, double labelWidth,
                                   int formLabelAlignment);

    // ---- Expanding editors ------------------------------------------------------------------

    // One editor of a tab page, in creation order, with its current rectangle.
    struct ExpandItem {
        int key = 0;
        QRectF rect;
        bool expandDown = false;
        bool expandRight = false;
    };
    // One AutoExpand call owed to an editor: growth to the right, or downward.
    struct ExpandCall {
        int key = 0;
        bool right = false;
        double growth = 0;
    };
    struct ExpandResult {
        QList<QRectF> rects;        // the rectangles after both passes, in the input's order
        QList<ExpandCall> calls;    // the AutoExpand calls in the order they are made
    };
    // The downward pass (in top order) and then the rightward pass (in left order; it sees the
    // new heights). An editor with another one starting below it and overlapping it across does
    // not grow down; one with another starting right of it and overlapping it along does not
    // grow right. Growth is the room left to the tab control's edge minus 350, at least 0; an
    // unblocked editor gets its AutoExpand call even when its growth is 0.
    static ExpandResult AutoExpandTabPage(const QList<ExpandItem> &items, double tabWidth, double tabHeight,
                                          double tabHeaderHeight);

    // Everything the placing of a form's editors decides, in one call. Editors in creation
    // order, each with the width of its caption label; the tab control's size as the widget has
    // it (scaled). Each editor gets its rectangle (size scaled) and its caption position; the
    // content size grows by the design rectangles; then every page from 1 to tabCount runs its
    // expand passes, whose rectangles replace the placed ones and whose AutoExpand calls are
    // listed page by page.
    struct EditorPlacement {
        QList<QRectF> rects;            // in the input's order, after expanding
        QList<QPointF> captions;        // caption label positions (from the unexpanded rectangles)
        double contentWidth = 0;
        double contentHeight = 0;
        QList<ExpandCall> calls;
    };
    static EditorPlacement PlaceFieldEditors(const QList<EditorInput> &editors, const QList<double> &labelWidths,
                                             double scale, int formLabelAlignment, int tabCount,
                                             const QSizeF &tabControl, double tabHeaderHeight,
                                             double contentWidth, double contentHeight);

    // ---- Tab header and tab button ----------------------------------------------------------

    // 500 when the tab control's width divided by the widest tab name is less than the tabs per
    // row (the captions need two lines), otherwise 300.
    static int TabHeaderHeight(double tabControlWidth, double tabHeaderWidth, int tabsPerRow);
    // The width of one header slot: the unscaled tab control width shared by tabCount + 1
    // slots, rounded half to even, then lowered to a multiple of 15.
    static int TabSlotWidth(double tabControlWidth, double scale, int tabCount);

    struct TabButtonPlace {
        int headerHeight = 300;
        int slotWidth = 0;
        QRectF rect;                // the tab button, in the tab control's parent
    };
    // The tab button laid over the selected tab's slot (selectedTab 0-based): 30 in from the
    // slot's left and the control's top, 60 narrower than the slot, as high as the header less 15.
    static TabButtonPlace PositionTabButton(const QRectF &tabControl, double scale, int tabCount,
                                            int tabsPerRow, int selectedTab, double tabHeaderWidth);

    // ---- Drawings ---------------------------------------------------------------------------

    enum class DrawingKind { None, Bar, Rectangle, RoundedRectangle, Oval, Label };
    struct DrawingBox {
        DrawingKind kind = DrawingKind::None;
        QRectF rect;                  // relative to the tab page
        int borderPixels = 0;         // 0: no border
        int borderColour = 0;         // colour numbers (BGR)
        int fillColour = 0;
        bool transparentFill = false;
    };
    // A line is a filled bar of borderWidth x 15 twips moved down by half of it (vertical when
    // optRotation is 90); a rectangle, rounded rectangle or oval is inset by half its border on
    // every side, with no border below a width of 1 and a transparent fill for a negative
    // backColor; a label fills its box. Every other type is not drawn (kind None).
    static DrawingBox FormDrawingBox(const dbDesObject &object);
    // The horizontal and vertical placing of a label's text for alignment codes 1-9 (any other
    // code centres both ways), as Qt alignment flags.
    static Qt::Alignment LabelAlignment(int optAlignment);

    // ---- Side menu --------------------------------------------------------------------------

    struct SideMenuPlace {
        double buttonWidth = 0;       // every button, the form-page button included
        double buttonHeight = 390;
        QList<QRectF> buttons;        // form-page button first, then one per data menu
        QRectF frame;                 // at (0, 0) of its own place: width and height only
    };
    // The form-page caption's width + 600 (rounded to a whole twip), widened to every menu
    // name's width + 270; buttons 390 apart from the top; the frame holds them all.
    static SideMenuPlace SideMenuGeometry(double generalCaptionWidth, const QList<double> &menuNameWidths);

    // ---- Keyboard order and focus -----------------------------------------------------------

    struct TabOrderItem {
        int key = 0;                  // field identifier
        int optTabNavOrder = 0;
        double posX = 0;
        double posY = 0;
    };
    // The sort text of one editor: the navigation number padded to 3 digits, or (when no editor
    // of the form has one) posY and posX each padded to 5 digits.
    static QString TabOrderSortText(const TabOrderItem &item, bool byNavigationNumber);
    // The keys in keyboard order, editors given in creation order. With navigation numbers the
    // numbered editors come first in number order and the others follow in creation order;
    // without, all editors by position (top to bottom, then left to right). Equal sort texts keep
    // the creation order.
    static QList<int> KeyboardOrder(const QList<TabOrderItem> &editors);

    // An editor as the focus rules see it, in creation order. tabIndex is its place in the
    // keyboard order counted from 1 (999 and above never count).
    struct FocusItem {
        int key = 0;
        bool visible = false;
        bool tabStop = true;
        int dataType = 0;
        int tabIndex = 0;
    };
    // Visible, a tab stop, and not a date or date-time field (those stay reachable with Tab).
    // A read-only editor, a computed field's among them, is a candidate like any other.
    static bool IsFocusCandidate(const FocusItem &item);
    // The candidate with the lowest tab index below 999 (the first in creation order of equal
    // ones); 0 when there is none.
    static int FirstFocusKey(const QList<FocusItem> &editors);
    struct EnterMove {
        int key = 0;                  // the editor to focus; 0 none
        bool wrapped = false;         // no candidate follows: the first focus (key) starts again
    };
    // Where Enter in the focused editor leads: the candidate with the lowest tab index above the
    // focused one's (below 999); after the last one, the first focus. key 0 when the focused
    // editor is unknown or no candidate exists.
    static EnterMove NextFocus(const QList<FocusItem> &editors, int focusedKey);

    // ---- Required size ----------------------------------------------------------------------

    // The content width + (the side-menu frame's width + 240 when the side menu is shown, else
    // 120) + 300.
    static int RequiredWidth(double contentWidth, bool showMenuItems, double menuFrameWidth);
    // The larger of (tab header height + the frame's top + the content height + 300) and (the
    // frame's top + its height + 30), plus 120.
    static int RequiredHeight(double tabHeaderHeight, double contentHeight, const QRectF &menuFrame);

    // ---- Resizing ---------------------------------------------------------------------------

    struct ResizeInput {
        double width = 0;               // the record window, twips
        double height = 0;
        bool appRunning = true;
        QRectF menuFrame;               // the side-menu frame (left 120, top 850 from the start)
        bool showMenuItems = false;
        double scale = 1;
        QRectF header1;                 // catalog title label: its size (auto-sized) is kept
        int tabCount = 1;
        int tabsPerRow = 1;
        int selectedTab = 0;
        double tabHeaderWidth = 500;
    };
    struct ResizePlace {
        bool apply = false;             // false: not running, or lower than 2000 twips
        QRectF header1;
        QRectF arrow;                   // 240 x 240 between the two titles
        QRectF header2;                 // record title label; its width at least 1
        QRectF tabControl;              // size multiplied by the scale factor
        TabButtonPlace tabButton;
        QRectF page;                    // every tab page
        QRectF background;              // behind a related list
        QRectF menuPage;                // every related-list page that exists
        QRectF menuList;                // the list inside its page
    };
    static ResizePlace PlaceResize(const ResizeInput &input);
};
