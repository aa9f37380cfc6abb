/*
 * Turns the stored design values of a record form into rectangles, tab captions, keyboard order
 * and focus targets. Design objects go through LayoutObjectFor into PlanForm, which settles pages,
 * captions and content size; field values go through EditorInputFor into PlaceFieldEditors, which
 * sizes the editors and then stretches them page by page with AutoExpandTabPage. PlaceResize
 * derives the fixed parts from a window size and gets the tab button from PositionTabButton. The
 * methods keep no state between calls, so the caller carries results such as page count, header
 * width and content size from one step to the next.
 */
#include "records/windows/dataWindowLayout.h"

#include "common/TextHelpers.h"
#include "records/editors/FieldEditorKind.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "system/Environment.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double editorExtraWidth = 375;
constexpr double guideListExtraHeight = 1500;
constexpr double dateMinimumControl = 2550;
constexpr double dateMinimumHeight = 2775;
constexpr double pictureExtraWidth = 1200;
constexpr double captionInset = 15;
constexpr double captionDrop = 75;
constexpr double captionGap = 75;
constexpr double expandMargin = 350;
constexpr double tabNameExtra = 60;
// A width, although it has the same value as tabHeaderHigh, which is a height.
constexpr double tabHeaderMinimum = 500;
constexpr int tabHeaderLow = 300;
constexpr int tabHeaderHigh = 500;
constexpr double tabButtonInset = 30;
constexpr double sideMenuCaptionExtra = 600;
constexpr double sideMenuNameExtra = 270;
constexpr double sideMenuPitch = 390;
// Also the starting value of the search for the lowest tab index, so the strict comparison shuts
// out 999 itself.
constexpr int firstFocusBound = 999;

// The row of a sort text: a number as it is written, padded on the left with "0".
QString PaddedNumber(double value, int width)
{
    // Whole values go through qint64 because QString::number(double) keeps six significant digits
    // and would write 1234567 as 1.23457e+06. Text order equals number order for whole values that
    // are not negative and fit the width: 300 at width 5 gives "00300".
    const QString text = value == std::floor(value) ? QString::number(qint64(value)) : QString::number(value);
    return text.rightJustified(width, QLatin1Char('0'));
}

} // namespace

// ---- Twips and pixels -------------------------------------------------------------------------

int dataWindowLayout::toPixels(double twips)
{
    return qRound(twips / twipsPerPixel);
}

QRect dataWindowLayout::toPixels(const QRectF &twips)
{
    // The size comes from the rounded edges, not from rounding the width. A box at 10 with width
    // 10 has its edges at 0.67 and 1.33, both pixel 1, so it is 0 pixels wide, where rounding the
    // width alone would give 1.
    const int left = toPixels(twips.left());
    const int top = toPixels(twips.top());
    const int right = toPixels(twips.left() + twips.width());
    const int bottom = toPixels(twips.top() + twips.height());
    return QRect(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

double dataWindowLayout::toTwips(int pixels)
{
    return double(pixels) * twipsPerPixel;
}

double dataWindowLayout::ScreenScaleFactor()
{
    // The comparison is also false for a NaN, so callers can divide by the result.
    const double factor = environmentValues().screenScaleFactor;
    return factor > 0 ? factor : 1.0;
}

// ---- Laying out the design objects of the form --------------------------------------------------

dataWindowLayout::LayoutObject dataWindowLayout::LayoutObjectFor(const dbDesObject &object, int accessRight,
                                                                 double tabNameWidth)
{
    LayoutObject o;
    o.key = object.ID;
    o.isField = object.desObjectType == dotFieldPlacement;
    o.isVisible = object.isVisible;
    o.displayLocation = object.displayLocation;
    // A drawing ignores the accessRight argument and gets 1, which passes the access test in
    // PlanForm.
    o.accessRight = o.isField ? accessRight : 1;
    o.formTabOrder = object.formTabOrder;
    o.formTabName = object.formTabName;
    o.tabNameWidth = tabNameWidth;
    o.box = QRectF(object.posX, object.posY, object.totWidth, object.totHeight);
    return o;
}

dataWindowLayout::FormPlan dataWindowLayout::PlanForm(const QList<LayoutObject> &objects)
{
    FormPlan plan;
    // Keeps the caption list from being empty when no object creates a page; page 1 later reuses
    // this entry.
    plan.tabCaptions << QString();
    for (int i = 0; i < objects.size(); ++i) {
        const LayoutObject &o = objects.at(i);
        if (o.displayLocation != dlRecordForm)
            continue;
        const int right = o.isField ? o.accessRight : 1;
        if (!o.isVisible || right < 1)
            continue;
        // Tested after visibility and access, so hidden objects are not reported as skipped, and
        // before the caption is stored, where a tab number of 0 would index -1.
        if (o.formTabOrder < 1) {
            plan.skippedNoTab << i;
            continue;
        }
        // Fills gaps in the tab numbers: if the first object sits on tab 3, pages 1 to 3 are
        // created and the captions of 1 and 2 stay empty until an object names them.
        while (plan.pageCount < o.formTabOrder) {
            ++plan.pageCount;
            while (plan.tabCaptions.size() < plan.pageCount)
                plan.tabCaptions << QString();
        }
        // The last object laid out on a tab decides its caption, while the header width below
        // takes in the name width of each object, overwritten names included.
        plan.tabCaptions[o.formTabOrder - 1] = EscapeAmpersands(o.formTabName);
        plan.tabHeaderWidth = std::max(plan.tabHeaderWidth, o.tabNameWidth + tabNameExtra);
        plan.laidOut << i;
        // One content size serves all pages: it is the furthest right and bottom edge found on any
        // of them.
        plan.contentWidth = std::max(plan.contentWidth, std::round(o.box.left() + o.box.width()));
        plan.contentHeight = std::max(plan.contentHeight, std::round(o.box.top() + o.box.height()));
    }
    plan.tabHeaderWidth = std::max(plan.tabHeaderWidth, tabHeaderMinimum);
    plan.tabsPerRow = plan.pageCount + 1;
    return plan;
}

// ---- Field editors ----------------------------------------------------------------------------

dataWindowLayout::EditorInput dataWindowLayout::EditorInputFor(const dbDesObject &placement, const dbColumn &field)
{
    // The identity and type values come from the field, the geometry and expand options from its
    // placement. The key is therefore the field's ID, not the design object's ID that
    // LayoutObjectFor stores, and the two must not be mixed.
    EditorInput e;
    e.key = field.ID;
    e.dataType = field.dataType;
    e.optUseGuide = field.optUseGuide;
    e.xRefType = field.xRefType;
    e.displayType = field.displayType;
    e.formTabOrder = placement.formTabOrder;
    e.posX = placement.posX;
    e.posY = placement.posY;
    e.totWidth = placement.totWidth;
    e.totHeight = placement.totHeight;
    e.controlWidth = placement.controlWidth;
    e.optExpandDown = placement.optExpandDown;
    e.optExpandRight = placement.optExpandRight;
    e.optHideColumnLabel = placement.optHideColumnLabel;
    e.optTabNavOrder = placement.optTabNavOrder;
    return e;
}

bool dataWindowLayout::HasEditor(const EditorInput &editor)
{
    // PlaceFieldEditors does not ask this and gives a rectangle to every entry it receives, so
    // fields without an editor have to be left out beforehand.
    return FieldEditorKindFor(editor.dataType, editor.optUseGuide, editor.xRefType) != FieldEditorKind::None;
}

bool dataWindowLayout::IsSubList(const EditorInput &editor)
{
    return FieldEditorKindFor(editor.dataType, editor.optUseGuide, editor.xRefType) == FieldEditorKind::DataTable;
}

QRectF dataWindowLayout::EditorDesignRect(const EditorInput &e)
{
    // The default size; the cases below replace the width, the height or both where the data type
    // needs other room.
    double width = e.totWidth + editorExtraWidth;
    double height = e.totHeight;
    switch (e.dataType) {
    case 1:
    case 16:
        if (e.optUseGuide)
            height = e.totHeight + guideListExtraHeight;
        break;
    case 20:
    case 22:
        // The part left of the data box keeps its width and the box itself grows to the minimum.
        // With totWidth 3000 and controlWidth 1500 the result is 1500 + 2550 = 4050; the usual
        // extra width is not added.
        width = (e.totWidth - e.controlWidth) + std::max(e.controlWidth, dateMinimumControl);
        height = std::max(e.totHeight, dateMinimumHeight);
        break;
    case 40:
        // The record-list kinds 3 and 5 are not in this test, so they keep their stored height.
        if (e.xRefType == 1 || e.xRefType == 2 || e.xRefType == 4)
            height = e.totHeight + guideListExtraHeight;
        break;
    case 60:
        width = e.totWidth;
        if (e.displayType == 4)
            width = std::max(e.totWidth, e.totWidth + pictureExtraWidth - e.controlWidth);
        break;
    default:
        break;
    }
    return QRectF(e.posX, e.posY, width, height);
}

QRectF dataWindowLayout::EditorRect(const EditorInput &editor, double scale)
{
    const QRectF design = EditorDesignRect(editor);
    // The position stays unscaled, so code that combines this rectangle with others must not
    // assume that its left and top were multiplied too.
    return QRectF(design.left(), design.top(), design.width() * scale, design.height() * scale);
}

QPointF dataWindowLayout::CaptionPosition(const EditorInput &editor, const QRectF &editorRect, double labelWidth,
                                          int formLabelAlignment)
{
    if (IsSubList(editor) || (editor.dataType == 60 && editor.displayType == 4))
        return QPointF(editorRect.left() + captionInset, editorRect.top() + captionInset);
    const double top = editorRect.top() + captionDrop;
    if (formLabelAlignment == 2)
        return QPointF(editorRect.left() + captionInset, top);
    // The width difference is the offset of the data box. With left 100, totWidth 3000,
    // controlWidth 2000 and a label of 600, the label starts at 425 and ends at 1025, 75 before
    // the box at 1100.
    return QPointF(editorRect.left() + (editor.totWidth - editor.controlWidth) - labelWidth - captionGap, top);
}

// ---- Expanding editors ------------------------------------------------------------------------

dataWindowLayout::ExpandResult dataWindowLayout::AutoExpandTabPage(const QList<ExpandItem> &items, double tabWidth,
                                                                   double tabHeight, double tabHeaderHeight)
{
    ExpandResult result;
    for (const ExpandItem &item : items)
        result.rects << item.rect;
    // Both passes read and write this one list, which is how the second pass sees the growth of
    // the first.
    QList<QRectF> &r = result.rects;

    // Indexes are sorted instead of the items, so the rectangles stay in the input's order, which
    // PlaceFieldEditors relies on to write them back.
    QList<int> byTop(items.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    QList<int> byLeft = byTop;
    // Both orders can be fixed before any growth, because growing changes height and width but not
    // top or left. They decide the order of the recorded calls; the stable sort leaves equal
    // positions in creation order.
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) { return r[a].top() < r[b].top(); });
    std::stable_sort(byLeft.begin(), byLeft.end(), [&](int a, int b) { return r[a].left() < r[b].left(); });

    for (int e : byTop) {
        if (!items.at(e).expandDown)
            continue;
        const QRectF E = r[e];
        bool blocked = false;
        for (int x = 0; x < r.size() && !blocked; ++x) {
            const QRectF X = r[x];
            // The editor itself is among those compared, but with a height of 0 or more its top is
            // never beyond its own bottom, so it does not block itself. The comparisons are
            // strict: boxes that only touch do not block.
            blocked = X.top() > E.top() + E.height() && X.left() < E.left() + E.width()
                      && X.left() + X.width() > E.left();
        }
        if (blocked)
            continue;
        // With a tab height of 9000, a header of 300 and a bottom edge at 5000, the growth is 8700
        // - 5000 - 350 = 3350.
        const double growth = std::max(0.0, (tabHeight - tabHeaderHeight) - (E.top() + E.height()) - expandMargin);
        r[e].setHeight(E.height() + growth);
        result.calls << ExpandCall{items.at(e).key, false, growth};
    }

    for (int e : byLeft) {
        if (!items.at(e).expandRight)
            continue;
        const QRectF E = r[e];
        bool blocked = false;
        for (int x = 0; x < r.size() && !blocked; ++x) {
            const QRectF X = r[x];
            // Heights here include the downward growth. An editor stretched from 300 to 5000 high
            // can now be blocked by one on its right starting at 3000, which it did not reach
            // before.
            blocked = X.left() > E.left() + E.width() && X.top() < E.top() + E.height()
                      && X.top() + X.height() > E.top();
        }
        if (blocked)
            continue;
        // The tab header takes height but no width, so it plays no part here.
        const double growth = std::max(0.0, tabWidth - (E.left() + E.width()) - expandMargin);
        r[e].setWidth(E.width() + growth);
        result.calls << ExpandCall{items.at(e).key, true, growth};
    }
    return result;
}

dataWindowLayout::EditorPlacement dataWindowLayout::PlaceFieldEditors(
    const QList<EditorInput> &editors, const QList<double> &labelWidths, double scale, int formLabelAlignment,
    int tabCount, const QSizeF &tabControl, double tabHeaderHeight, double contentWidth, double contentHeight)
{
    EditorPlacement p;
    p.contentWidth = contentWidth;
    p.contentHeight = contentHeight;
    for (int i = 0; i < editors.size(); ++i) {
        const EditorInput &e = editors.at(i);
        const QRectF design = EditorDesignRect(e);
        // Taken from the design rectangle, so neither the scale factor nor the later stretching
        // enlarges the content size.
        p.contentWidth = std::max(p.contentWidth, std::round(design.left() + design.width()));
        p.contentHeight = std::max(p.contentHeight, std::round(design.top() + design.height()));
        const QRectF placed = EditorRect(e, scale);
        p.rects << placed;
        // A label list shorter than the editor list is accepted; the missing widths count as 0.
        p.captions << CaptionPosition(e, placed, i < labelWidths.size() ? labelWidths.at(i) : 0, formLabelAlignment);
    }
    // Pages are expanded separately because editors on different pages may share coordinates
    // without being in each other's way. An editor whose tab number lies outside 1 to tabCount
    // keeps its unexpanded rectangle.
    for (int tab = 1; tab <= tabCount; ++tab) {
        QList<int> onPage;
        QList<ExpandItem> items;
        for (int i = 0; i < editors.size(); ++i) {
            if (editors.at(i).formTabOrder != tab)
                continue;
            // Remembers which input index each page item came from, so the stretched rectangles
            // can be put back in the right places.
            onPage << i;
            items << ExpandItem{editors.at(i).key, p.rects.at(i), editors.at(i).optExpandDown,
                                editors.at(i).optExpandRight};
        }
        if (items.isEmpty())
            continue;
        const ExpandResult r = AutoExpandTabPage(items, tabControl.width(), tabControl.height(), tabHeaderHeight);
        for (int j = 0; j < onPage.size(); ++j)
            p.rects[onPage.at(j)] = r.rects.at(j);
        p.calls << r.calls;
    }
    return p;
}

// ---- Tab header and tab button ----------------------------------------------------------------

int dataWindowLayout::TabHeaderHeight(double tabControlWidth, double tabHeaderWidth, int tabsPerRow)
{
    if (tabHeaderWidth <= 0)
        return tabHeaderLow;
    // With a control width of 9000 and a header width of 1500 there is room for 6 tabs: 6 per row
    // gives the low header, 7 the high one.
    return tabControlWidth / tabHeaderWidth < tabsPerRow ? tabHeaderHigh : tabHeaderLow;
}

int dataWindowLayout::TabSlotWidth(double tabControlWidth, double scale, int tabCount)
{
    if (scale <= 0)
        scale = 1;
    // A negative tabCount counts as 0, so the divisor is at least 1.
    const double share = (tabControlWidth / scale) / double(std::max(tabCount, 0) + 1);
    const long w = std::lround(std::nearbyint(share));   // the default rounding: halves to even
    // A multiple of 15 is a whole number of pixels, so slot borders fall on pixel steps however
    // many slots are added up. For example, 10000 shared by 3 slots gives 3333, lowered to 3330.
    return int(w - w % 15);
}

dataWindowLayout::TabButtonPlace dataWindowLayout::PositionTabButton(const QRectF &tabControl, double scale,
                                                                     int tabCount, int tabsPerRow, int selectedTab,
                                                                     double tabHeaderWidth)
{
    if (scale <= 0)
        scale = 1;
    TabButtonPlace p;
    // The header height is judged by the control's width as passed in, still scaled, while the
    // slot width is worked out from the unscaled width.
    p.headerHeight = TabHeaderHeight(tabControl.width(), tabHeaderWidth, tabsPerRow);
    p.slotWidth = TabSlotWidth(tabControl.width(), scale, tabCount);
    // The header height is divided by the scale before 15 is taken off: 300 at a scale of 1.25
    // gives a button 225 high. With slots of 3330, tab 1 starts 3360 from the control's left and
    // is 3270 wide.
    p.rect = QRectF(tabControl.left() + double(p.slotWidth) * selectedTab + tabButtonInset,
                    tabControl.top() + tabButtonInset, p.slotWidth - 2 * tabButtonInset,
                    p.headerHeight / scale - 15);
    return p;
}

// ---- Drawings ---------------------------------------------------------------------------------

dataWindowLayout::DrawingBox dataWindowLayout::FormDrawingBox(const dbDesObject &object)
{
    DrawingBox d;
    // The stored border width is in pixels and the box in twips, so a width of 2 becomes 30 here.
    const double t = double(object.borderWidth) * twipsPerPixel;
    switch (object.desObjectType) {
    case dotLine:
        d.kind = DrawingKind::Bar;
        d.borderColour = object.foreColor;
        d.fillColour = object.foreColor;
        d.borderPixels = 1;
        // The bar's length comes from totHeight when vertical and totWidth when horizontal, and t
        // is its thickness; both forms move down by t / 2.
        if (object.optRotation == 90)
            d.rect = QRectF(object.posX, object.posY + t / 2, t, object.totHeight);
        else
            d.rect = QRectF(object.posX, object.posY + t / 2, object.totWidth, t);
        break;
    case dotRectangle:
    case dotRoundedRectangle:
    case dotOval:
        d.kind = object.desObjectType == dotRectangle          ? DrawingKind::Rectangle
                 : object.desObjectType == dotRoundedRectangle ? DrawingKind::RoundedRectangle
                                                               : DrawingKind::Oval;
        d.borderColour = object.foreColor;
        d.borderPixels = object.borderWidth < 1 ? 0 : object.borderWidth;
        d.transparentFill = object.isTransparent();
        // With a transparent fill the 0 is only a filler, so transparentFill has to be read before
        // fillColour.
        d.fillColour = object.isTransparent() ? 0 : object.backColor;
        // A border centred on the inset edge reaches exactly to the stored box: width 2 turns a
        // 600 x 300 box at (0, 0) into 570 x 270 at (15, 15).
        d.rect = QRectF(object.posX + t / 2, object.posY + t / 2, object.totWidth - t, object.totHeight - t);
        break;
    case dotLabel:
        d.kind = DrawingKind::Label;
        d.borderColour = object.foreColor;
        d.borderPixels = std::max(object.borderWidth, 0);
        d.transparentFill = object.isTransparent();
        d.fillColour = object.isTransparent() ? 0 : object.backColor;
        // Unlike the shapes above, a label is not inset for its border.
        d.rect = QRectF(object.posX, object.posY, object.totWidth, object.totHeight);
        break;
    default:
        d.kind = DrawingKind::None;
        d.rect = QRectF(object.posX, object.posY, object.totWidth, object.totHeight);
        break;
    }
    return d;
}

Qt::Alignment dataWindowLayout::LabelAlignment(int optAlignment)
{
    switch (optAlignment) {
    case 1: return Qt::AlignHCenter | Qt::AlignTop;
    case 2: return Qt::AlignLeft | Qt::AlignVCenter;
    case 3: return Qt::AlignRight | Qt::AlignVCenter;
    case 4: return Qt::AlignHCenter | Qt::AlignBottom;
    case 5: return Qt::AlignLeft | Qt::AlignTop;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    case 7: return Qt::AlignLeft | Qt::AlignBottom;
    case 8: return Qt::AlignRight | Qt::AlignBottom;
    default: return Qt::AlignCenter;
    }
}

// ---- Side menu --------------------------------------------------------------------------------

dataWindowLayout::SideMenuPlace dataWindowLayout::SideMenuGeometry(double generalCaptionWidth,
                                                                   const QList<double> &menuNameWidths)
{
    SideMenuPlace p;
    // The width is settled over all names before any button is made, because the buttons share it.
    // A caption of 1200 gives 1800, and a menu name of 1900 raises that to 2170.
    double w = std::round(generalCaptionWidth + sideMenuCaptionExtra);
    for (double nameWidth : menuNameWidths)
        w = std::max(w, nameWidth + sideMenuNameExtra);
    p.buttonWidth = w;
    p.buttonHeight = sideMenuPitch;
    // Runs one step more than there are menus, for the form-page button. Three menus give buttons
    // at 0, 390, 780 and 1170 and a frame 1560 high; no menus still give one button.
    for (int i = 0; i <= menuNameWidths.size(); ++i)
        p.buttons << QRectF(0, i * sideMenuPitch, w, sideMenuPitch);
    p.frame = QRectF(0, 0, w, (menuNameWidths.size() + 1) * sideMenuPitch);
    return p;
}

// ---- Keyboard order and focus -----------------------------------------------------------------

QString dataWindowLayout::TabOrderSortText(const TabOrderItem &item, bool byNavigationNumber)
{
    if (byNavigationNumber)
        return PaddedNumber(item.optTabNavOrder, 3);
    // The vertical position comes first and so outweighs the horizontal one: (posY 300, posX 2000)
    // gives "0030002000", which sorts before "0120000000" for (1200, 0).
    return PaddedNumber(item.posY, 5) + PaddedNumber(item.posX, 5);
}

QList<int> dataWindowLayout::KeyboardOrder(const QList<TabOrderItem> &editors)
{
    // A single numbered editor switches the whole form to number order.
    const bool byNumber
        = std::any_of(editors.begin(), editors.end(), [](const TabOrderItem &i) { return i.optTabNavOrder > 0; });
    QList<int> sorted;
    QStringList texts;
    for (int i = 0; i < editors.size(); ++i) {
        if (byNumber && editors.at(i).optTabNavOrder <= 0)
            continue;
        sorted << i;
    }
    // Texts are made for all editors, skipped ones included, so that the indexes held in sorted
    // also fit this list.
    for (const TabOrderItem &item : editors)
        texts << TabOrderSortText(item, byNumber);
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        return QString::compare(texts.at(a), texts.at(b), Qt::CaseInsensitive) < 0;
    });

    // Giving the n-th sorted editor the tab index n moves it to place n and shifts the others
    // behind it: the sorted editors lead, the rest keep their creation order behind them.
    QList<int> order;
    for (const TabOrderItem &item : editors)
        order << item.key;
    for (int n = 0; n < sorted.size(); ++n) {
        const int key = editors.at(sorted.at(n)).key;
        // Places before n are already settled, so the search starts at n. With keys 11, 12, 13 and
        // 13, 11 as the sorted ones, the list becomes 13, 11, 12.
        order.removeAt(order.indexOf(key, n));
        order.insert(n, key);
    }
    return order;
}

bool dataWindowLayout::IsFocusCandidate(const FocusItem &item)
{
    return item.visible && item.tabStop && item.dataType != 20 && item.dataType != 22;
}

int dataWindowLayout::FirstFocusKey(const QList<FocusItem> &editors)
{
    int best = firstFocusBound;
    // 0 stands for no editor, so a real editor's key must not be 0; NextFocus depends on this as
    // well.
    int key = 0;
    for (const FocusItem &item : editors) {
        if (IsFocusCandidate(item) && item.tabIndex < best) {
            best = item.tabIndex;
            key = item.key;
        }
    }
    return key;
}

dataWindowLayout::EnterMove dataWindowLayout::NextFocus(const QList<FocusItem> &editors, int focusedKey)
{
    EnterMove move;
    // The focused editor need not be a candidate itself, so Enter also moves on from a date field.
    const auto focused = std::find_if(editors.begin(), editors.end(),
                                      [focusedKey](const FocusItem &i) { return i.key == focusedKey; });
    if (focused == editors.end())
        return move;
    const int from = focused->tabIndex;
    int best = firstFocusBound;
    for (const FocusItem &item : editors) {
        // With candidates at 1, 3 and 7, focus at 3 leads to 7; at 7 nothing follows and the
        // search starts again at 1. Editors sharing the focused one's index are passed over.
        if (IsFocusCandidate(item) && item.tabIndex > from && item.tabIndex < best) {
            best = item.tabIndex;
            move.key = item.key;
        }
    }
    if (move.key == 0) {
        move.key = FirstFocusKey(editors);
        // Set even when FirstFocusKey finds nothing, so key has to be checked before wrapped is
        // acted on.
        move.wrapped = true;
    }
    return move;
}

// ---- Required size ----------------------------------------------------------------------------

int dataWindowLayout::RequiredWidth(double contentWidth, bool showMenuItems, double menuFrameWidth)
{
    // For a content width of 9000, a menu frame 1800 wide gives 9000 + 2040 + 300 = 11340; without
    // the menu the result is 9420.
    const double side = showMenuItems ? menuFrameWidth + 240 : 120;
    return int(std::lround(contentWidth + side + 300));
}

int dataWindowLayout::RequiredHeight(double tabHeaderHeight, double contentHeight, const QRectF &menuFrame)
{
    // With a header of 300, a frame top of 850 and a content height of 4000, form is 5450. A frame
    // 1560 high gives menu 2440, so the form decides and the result is 5570.
    const double form = tabHeaderHeight + menuFrame.top() + contentHeight + 300;
    const double menu = menuFrame.top() + menuFrame.height() + 30;
    return int(std::lround(std::max(form, menu) + 120));
}

// ---- Resizing ---------------------------------------------------------------------------------

dataWindowLayout::ResizePlace dataWindowLayout::PlaceResize(const ResizeInput &in)
{
    ResizePlace p;
    // On this early return the rectangles are still empty, so a caller must look at apply before
    // using them.
    if (!in.appRunning || in.height < 2000)
        return p;
    p.apply = true;
    const double scale = in.scale > 0 ? in.scale : 1;

    p.header1 = QRectF(in.menuFrame.left() + 30, 240, in.header1.width(), in.header1.height());
    // Centred on the title's height: a title 360 high at 240 puts the arrow's top at 300.
    p.arrow = QRectF(p.header1.left() + p.header1.width() + 80, p.header1.top() + (p.header1.height() - 240) / 2, 240,
                     240);
    // The 400 is the arrow's 240 with 80 on either side.
    const double header2Left = p.header1.left() + p.header1.width() + 400;
    p.header2 = QRectF(header2Left, p.header1.top(), std::max(in.width - header2Left - 1300, 1.0), p.header1.height());

    const double tabLeft = in.showMenuItems ? in.menuFrame.left() + in.menuFrame.width() + 120 : in.menuFrame.left();
    const double tabTop = in.menuFrame.top();
    // Only the size carries the scale. At 1.25, a window 12000 wide with tabLeft 2000 gives 9850 *
    // 1.25 = 12312.5, which the division below turns back into 9850.
    p.tabControl = QRectF(tabLeft, tabTop, (in.width - tabLeft - 150) * scale, (in.height - tabTop - 150) * scale);

    // Needs the finished tabControl, and must run before the page is placed, because the page
    // starts below the header height it returns.
    p.tabButton = PositionTabButton(p.tabControl, scale, in.tabCount, in.tabsPerRow, in.selectedTab,
                                    in.tabHeaderWidth);
    const double header = p.tabButton.headerHeight / scale;
    const double tabWidth = p.tabControl.width() / scale;
    const double tabHeight = p.tabControl.height() / scale;
    p.page = QRectF(tabLeft + 15, tabTop + header + 15, tabWidth - 30, tabHeight - header - 60);

    p.background = QRectF(tabLeft, tabTop, tabWidth, tabHeight);
    p.menuPage = QRectF(p.background.left() + 75, p.background.top() + 75, p.background.width() - 165,
                        p.background.height() - 150);
    // Positioned relative to its page, hence (0, 0), and scaled in size like the tab control,
    // while the page around it is not.
    p.menuList = QRectF(0, 0, p.menuPage.width() * scale, (p.menuPage.height() - 45) * scale);
    return p;
}
