/*
 * Checks the arithmetic of a record form's layout with literal numbers and then the widgets that
 * use it. The first tests call functions of dataWindowLayout with plain input structs and compare
 * the returned rectangles, orders and sizes, mostly in twips at 15 to the pixel. The later ones
 * show real widgets, feed them from the same functions and check their pixel geometry, signals and
 * painted colours. The tests share no state; the static helpers only build inputs with fixed
 * defaults, so the expected values depend on those defaults.
 */
#include "TestMain.h"
#include "WindowShots.h"

#include "common/TextHelpers.h"
#include "records/windows/FormShape.h"
#include "records/windows/FormTabPanel.h"
#include "records/windows/dataWindowLayout.h"
#include "schema/dbDesObject.h"
#include "ui/ControlFonts.h"
#include "ui/MarkupLabel.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowsColour.h"

#include <QCursor>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using L = dataWindowLayout;

// The record form's layout rules without a window: editor rectangles, captions, expanding
// editors, the tab header, drawing boxes, the side menu, the keyboard order and first focus, the
// required size and the arrangement on resize. Then the form's own widgets offscreen: the tab
// control, the drawings and the markup label.
class RecordsDwLayoutTest : public QObject
{
    Q_OBJECT

    static L::EditorInput editor(int dataType, double totWidth, double totHeight, double controlWidth)
    {
        // The position 600, 300 and the key 7 are fixed here, and the expected rectangles and
        // caption positions in the tests rely on them. Fields not set keep the defaults of
        // EditorInput.
        L::EditorInput e;
        e.key = 7;
        e.dataType = dataType;
        e.posX = 600;
        e.posY = 300;
        e.totWidth = totWidth;
        e.totHeight = totHeight;
        e.controlWidth = controlWidth;
        e.formTabOrder = 1;
        return e;
    }

    static dbDesObject drawing(int id, int type, QRectF box, int border, int fore, int back)
    {
        // Every drawing is visible, on tab page 1 and at display location 1. The box is given in
        // twips and narrowed to float, which the whole numbers used here survive exactly.
        dbDesObject o;
        o.ID = id;
        o.desObjectType = type;
        o.displayLocation = 1;
        o.isVisible = true;
        o.formTabOrder = 1;
        o.posX = float(box.x());
        o.posY = float(box.y());
        o.totWidth = float(box.width());
        o.totHeight = float(box.height());
        o.borderWidth = border;
        o.foreColor = fore;
        o.backColor = back;
        return o;
    }

    static QColor pixel(const QImage &image, const QPoint &at)
    {
        return image.pixelColor(at);
    }

    // The box is given as left, top, width and height; the two flags allow growth downwards and to
    // the right, in that order.
    static L::ExpandItem item(int key, double x, double y, double w, double h, bool down, bool right)
    {
        return L::ExpandItem{key, QRectF(x, y, w, h), down, right};
    }

private slots:
    void editorRectPerDataType_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<bool>("useGuide");
        QTest::addColumn<int>("xRefType");
        QTest::addColumn<int>("displayType");
        QTest::addColumn<double>("totWidth");
        QTest::addColumn<double>("totHeight");
        QTest::addColumn<double>("controlWidth");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // The room left of the data box is 2500 - 1000 = 1500. The data box itself is widened from
        // 1000 to 2550, giving 4050, and the height is raised from 315 to 2775.
        QTest::newRow("date keeps a calendar's room") << 20 << false << 0 << 2 << 2500.0 << 315.0 << 1000.0 << 4050.0 << 2775.0;
        // Both designed sizes exceed the minimum, so they are kept. The data box may be wider than
        // the total width, as here with 3000 against 2500.
        QTest::newRow("date-time taller than the minimum") << 22 << false << 0 << 2 << 2500.0 << 3000.0 << 3000.0 << 2500.0 << 3000.0;
        // A time field gets 375 on top of its width, 2500 + 375 = 2875, and no calendar room.
        QTest::newRow("time has no minimum") << 21 << false << 0 << 2 << 2500.0 << 315.0 << 1000.0 << 2875.0 << 315.0;
        // The guide list adds 1500 to the height, 315 + 1500 = 1815; the width grows by the same
        // 375 as without a guide.
        QTest::newRow("guided small text gets its list") << 1 << true << 0 << 2 << 3000.0 << 315.0 << 1800.0 << 3375.0 << 1815.0;
        QTest::newRow("plain small text") << 1 << false << 0 << 2 << 3000.0 << 315.0 << 1800.0 << 3375.0 << 315.0;
        QTest::newRow("guided computed field") << 16 << true << 0 << 2 << 3000.0 << 315.0 << 1800.0 << 3375.0 << 1815.0;
        // A relation of kind 4 or 1 gets the list's height without the guide option being set. The
        // sub-list two rows below, of kind 3, keeps its designed height.
        QTest::newRow("record picker, many to one") << 40 << false << 4 << 2 << 3000.0 << 315.0 << 1800.0 << 3375.0 << 1815.0;
        QTest::newRow("record picker, one to one") << 40 << false << 1 << 2 << 3000.0 << 315.0 << 1800.0 << 3375.0 << 1815.0;
        QTest::newRow("sub-list") << 40 << false << 3 << 3 << 5000.0 << 2000.0 << 5000.0 << 5375.0 << 2000.0;
        // Unlike text fields, a file shown as a link gets no extra 375 in width.
        QTest::newRow("file as a link") << 60 << false << 0 << 2 << 3000.0 << 315.0 << 1800.0 << 3000.0 << 315.0;
        QTest::newRow("file as a picture") << 60 << false << 0 << 4 << 3000.0 << 2400.0 << 1800.0 << 3000.0 << 2400.0;
        QTest::newRow("picture narrower than its data box") << 60 << false << 0 << 4 << 3000.0 << 2400.0 << 600.0 << 3600.0 << 2400.0;
        QTest::newRow("check box") << 25 << false << 0 << 2 << 2000.0 << 315.0 << 300.0 << 2375.0 << 315.0;
    }
    void editorRectPerDataType()
    {
        QFETCH(int, dataType);
        QFETCH(bool, useGuide);
        QFETCH(int, xRefType);
        QFETCH(int, displayType);
        QFETCH(double, totWidth);
        QFETCH(double, totHeight);
        QFETCH(double, controlWidth);
        QFETCH(double, width);
        QFETCH(double, height);
        L::EditorInput e = editor(dataType, totWidth, totHeight, controlWidth);
        e.optUseGuide = useGuide;
        e.xRefType = xRefType;
        e.displayType = displayType;
        QCOMPARE(L::EditorDesignRect(e), QRectF(600, 300, width, height));
        // Only the size follows the scale factor; the position is kept as designed.
        QCOMPARE(L::EditorRect(e, 1.5), QRectF(600, 300, width * 1.5, height * 1.5));
    }

    void fieldsWithoutEditor()
    {
        // Types 50 and 61 have no editor at all. Type 40 depends on its relation kind: with the
        // default kind there is none, and with kind 5 there is one, which counts as a sub-list.
        QVERIFY(!L::HasEditor(editor(50, 1000, 300, 500)));
        QVERIFY(!L::HasEditor(editor(61, 1000, 300, 500)));
        L::EditorInput noKind = editor(40, 1000, 300, 500);
        QVERIFY(!L::HasEditor(noKind));
        noKind.xRefType = 5;
        QVERIFY(L::HasEditor(noKind));
        QVERIFY(L::IsSubList(noKind));
    }

    void captionPosition_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("xRefType");
        QTest::addColumn<int>("displayType");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QPointF>("position");
        // The data box starts at 600 + (3000 - 1800) = 1800. A caption 900 wide that ends 75
        // before it starts at 1800 - 900 - 75 = 825. Its top lies 75 below the editor's, at 375.
        QTest::newRow("ends before the data box") << 1 << 0 << 2 << 3 << QPointF(825, 375);
        QTest::newRow("unset preference as 3") << 1 << 0 << 2 << 0 << QPointF(825, 375);
        QTest::newRow("left aligned") << 1 << 0 << 2 << 2 << QPointF(615, 375);
        // A sub-list or a picture fills its own box, so the caption goes inside its top left
        // corner, 15 in from both edges, whatever alignment is asked for.
        QTest::newRow("sub-list inside") << 40 << 3 << 3 << 3 << QPointF(615, 315);
        QTest::newRow("picture inside") << 60 << 0 << 4 << 3 << QPointF(615, 315);
        QTest::newRow("file link beside") << 60 << 0 << 2 << 3 << QPointF(825, 375);
    }
    void captionPosition()
    {
        QFETCH(int, dataType);
        QFETCH(int, xRefType);
        QFETCH(int, displayType);
        QFETCH(int, alignment);
        QFETCH(QPointF, position);
        L::EditorInput e = editor(dataType, 3000, 315, 1800);
        e.xRefType = xRefType;
        e.displayType = displayType;
        // The scale is 1 and the caption's width is fixed at 900, so the rows differ only in the
        // field's kind and the alignment.
        QCOMPARE(L::CaptionPosition(e, L::EditorRect(e, 1), 900, alignment), position);
    }

    void expandDownBlocking_data()
    {
        QTest::addColumn<QRectF>("below");
        QTest::addColumn<bool>("grows");
        // The expanding editor covers 100..2100 across and 100..1100 down.
        QTest::newRow("one twip of overlap blocks") << QRectF(2099, 1200, 1000, 300) << false;
        QTest::newRow("entirely beside does not") << QRectF(2100, 1200, 1000, 300) << true;
        QTest::newRow("entirely left does not") << QRectF(0, 1200, 100, 300) << true;
        QTest::newRow("touching the bottom edge does not") << QRectF(500, 1100, 500, 300) << true;
        QTest::newRow("straight below blocks") << QRectF(500, 1101, 500, 300) << false;
    }
    void expandDownBlocking()
    {
        QFETCH(QRectF, below);
        QFETCH(bool, grows);
        // The page is 9000 by 6000 with a tab header of 300. Only item 1 may grow, so the list of
        // calls shows directly whether item 2 stood in its way.
        const auto r = L::AutoExpandTabPage({item(1, 100, 100, 2000, 1000, true, false), item(2, below.x(), below.y(),
                                                                                               below.width(), below.height(),
                                                                                               false, false)},
                                            9000, 6000, 300);
        QCOMPARE(r.calls.size(), grows ? 1 : 0);
        if (grows) {
            QCOMPARE(r.calls.first().key, 1);
            QCOMPARE(r.calls.first().right, false);
            // The editor ends at 1100, which leaves 6000 - 300 - 1100 - 350 = 4250. Its new bottom
            // is 5350, in page coordinates that exclude the header and keep a margin of 350.
            QCOMPARE(r.calls.first().growth, 6000.0 - 300 - 1100 - 350);
            QCOMPARE(r.rects.first().height(), 1000.0 + 4250);
        } else {
            QCOMPARE(r.rects.first(), QRectF(100, 100, 2000, 1000));
        }
    }

    void expandGrowthNeverNegative()
    {
        // The tab control is smaller than the editor: growth 0, AutoExpand still called both ways.
        const auto r = L::AutoExpandTabPage({item(4, 100, 100, 5000, 5000, true, true)}, 3000, 3000, 300);
        // The room below would be 3000 - 300 - 5100 - 350, which is negative. It is held at 0 so
        // that the editor never shrinks below its design, and both directions are still reported,
        // down before right.
        QCOMPARE(r.calls.size(), 2);
        QCOMPARE(r.calls.at(0).growth, 0.0);
        QCOMPARE(r.calls.at(0).right, false);
        QCOMPARE(r.calls.at(1).growth, 0.0);
        QCOMPARE(r.calls.at(1).right, true);
        QCOMPARE(r.rects.first(), QRectF(100, 100, 5000, 5000));
    }

    void expandRightSeesNewHeights()
    {
        // Editor 1 grows down first; then it reaches beside editor 2, which lies right of and
        // below editor 1's designed height, so editor 1 no longer grows right.
        const auto r = L::AutoExpandTabPage({item(1, 100, 100, 2000, 500, true, true),
                                             item(2, 4000, 2000, 1000, 300, false, false)},
                                            9000, 6000, 300);
        // Growing down by 6000 - 300 - 600 - 350 = 4750 takes editor 1 to a bottom of 5350, past
        // editor 2's top at 2000. The right pass works with that new height and finds editor 2 in
        // the way.
        QCOMPARE(r.calls.size(), 1);
        QCOMPARE(r.calls.first().right, false);
        // Without the downward growth it would have grown right.
        const auto flat = L::AutoExpandTabPage({item(1, 100, 100, 2000, 500, false, true),
                                                item(2, 4000, 2000, 1000, 300, false, false)},
                                               9000, 6000, 300);
        QCOMPARE(flat.calls.size(), 1);
        QCOMPARE(flat.calls.first().right, true);
        // At its designed height editor 1 ends at 600, above editor 2, so it may use the whole
        // 9000 - 2100 - 350 = 6550.
        QCOMPARE(flat.calls.first().growth, 9000.0 - 2100 - 350);
    }

    void expandOrderIsTopThenLeft()
    {
        // Two editors side by side growing down: the one higher up is done first whatever the
        // creation order; the right pass goes by left.
        const auto r = L::AutoExpandTabPage({item(1, 5000, 900, 1000, 300, true, true), item(2, 100, 100, 1000, 300, true, false)},
                                            9000, 6000, 300);
        // The down pass handles every editor before the right pass begins. Editor 2 at top 100
        // comes before editor 1 at top 900, and the third call is editor 1 growing right, the only
        // one allowed to.
        QCOMPARE(r.calls.size(), 3);
        QCOMPARE(r.calls.at(0).key, 2);
        QCOMPARE(r.calls.at(1).key, 1);
        QCOMPARE(r.calls.at(2).key, 1);
        QCOMPARE(r.calls.at(2).right, true);
    }

    void placeFieldEditors()
    {
        // Page 1: a text field growing right beside a date field; page 2: a memo growing down.
        L::EditorInput text = editor(1, 3000, 315, 1800);
        // The keys are set apart because the reported growth calls name editors by key, while the
        // rectangles and captions come back in input order.
        text.key = 1;
        text.optExpandRight = true;
        L::EditorInput date = editor(20, 2500, 315, 1000);
        date.key = 2;
        date.posY = 900;
        L::EditorInput memo = editor(2, 4000, 1200, 3000);
        memo.key = 3;
        memo.formTabOrder = 2;
        memo.optExpandDown = true;
        // After the editors come their caption widths, the scale 1, caption alignment 3, two tab
        // pages, the page area, a header of 300 and the content size known so far, here 0 by 0.
        const auto p = L::PlaceFieldEditors({text, date, memo}, {900, 600, 1000}, 1, 3, 2, QSizeF(9000, 6000), 300,
                                            0, 0);
        // The text field grows right although the date field stands at 900, because its own bottom
        // of 615 leaves the two side by side with no common height.
        QCOMPARE(p.rects.at(0), QRectF(600, 300, 9000 - 600 - 350, 315));
        QCOMPARE(p.rects.at(1), QRectF(600, 900, 4050, 2775));
        // The memo is on page 2, so the editors of page 1 do not block it. Its width is the usual
        // 4000 + 375, and its bottom stops 350 above the page's end.
        QCOMPARE(p.rects.at(2), QRectF(600, 300, 4375, 6000 - 300 - 300 - 350));
        QCOMPARE(p.captions.at(0), QPointF(825, 375));
        QCOMPARE(p.captions.at(1), QPointF(600 + 1500 - 600 - 75, 975));
        // The widest designed extent is the memo's, 600 + 4375 = 4975, and the lowest is the date
        // field's, 900 + 2775 = 3675. Growth is left out: the grown text field reaches 8650, and
        // counting that would make the form demand ever more room.
        QCOMPARE(p.contentWidth, 4975.0);
        QCOMPARE(p.contentHeight, 3675.0);
        QCOMPARE(p.calls.size(), 2);
        QCOMPARE(p.calls.at(0).key, 1);
        QCOMPARE(p.calls.at(1).key, 3);

        // Placing again starts from the design values: nothing accumulates.
        const auto again = L::PlaceFieldEditors({text, date, memo}, {900, 600, 1000}, 1, 3, 2, QSizeF(9000, 6000),
                                                300, p.contentWidth, p.contentHeight);
        QCOMPARE(again.rects, p.rects);
        // Only the sizes follow the scale factor; the content size stays unscaled.
        const auto scaled = L::PlaceFieldEditors({date}, {600}, 2, 3, 1, QSizeF(9000, 6000), 300, 0, 0);
        QCOMPARE(scaled.rects.at(0), QRectF(600, 900, 8100, 5550));
        // 600 + 4050 = 4650 is the unscaled extent, though the rectangle above is 8100 wide at
        // scale 2.
        QCOMPARE(scaled.contentWidth, 4650.0);
    }

    void tabSlotsAndButton()
    {
        // Three tabs with four slots to a row, the second tab selected: a slot is 9000 / 4 = 2250
        // wide. The button starts 30 inside its slot, at 1000 + 2250 + 30, and is 60 narrower than
        // the slot.
        const auto p = L::PositionTabButton(QRectF(1000, 850, 9000, 6000), 1, 3, 4, 1, 500);
        QCOMPARE(p.slotWidth, 2250);
        QCOMPARE(p.rect.left(), 1000.0 + 2280);
        QCOMPARE(p.rect.width(), 2190.0);
        QCOMPARE(p.rect.top(), 880.0);
        QCOMPARE(p.headerHeight, 300);
        // The button is 15 lower than the header, the same relation tabHeaderHeight checks for
        // both header heights.
        QCOMPARE(p.rect.height(), 285.0);
    }

    void tabSlotWidthRounding_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("slot");
        // The width is shared among one slot more than the number given, so 3 gives quarters: 9000
        // / 4 = 2250.
        QTest::newRow("even share") << 9000.0 << 3 << 2250;
        // 9100 / 4 = 2275 is not a whole number of pixels; the next lower multiple of 15 is 2265.
        QTest::newRow("lowered to a multiple of 15") << 9100.0 << 3 << 2265;
        // Half of 2069 is 1034.5, which rounds to the even 1034 and is then lowered to 1020.
        // Rounding up would have given 1035, itself a multiple of 15, so this row tells the two
        // rules apart.
        QTest::newRow("half rounds to even, down") << 2.0 * 1034.5 << 1 << 1020;
        // Here 1049.5 rounds to the even 1050, already a multiple of 15. Rounding down would have
        // ended at 1035.
        QTest::newRow("half rounds to even, up") << 2.0 * 1049.5 << 1 << 1050;
        QTest::newRow("no tab pages") << 3000.0 << 1 << 1500;
    }
    void tabSlotWidthRounding()
    {
        QFETCH(double, width);
        QFETCH(int, tabs);
        QFETCH(int, slot);
        QCOMPARE(L::TabSlotWidth(width, 1, tabs), slot);
    }

    void tabHeaderHeight_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("widest");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<int>("height");
        QTest::newRow("captions fit") << 9000.0 << 2000.0 << 4 << 300;
        // Four captions of 2000 need exactly 8000, so the limit itself still counts as fitting.
        // One twip less, in the next row, calls for the high header of 500.
        QTest::newRow("exactly fit") << 8000.0 << 2000.0 << 4 << 300;
        QTest::newRow("captions too wide") << 7999.0 << 2000.0 << 4 << 500;
    }
    void tabHeaderHeight()
    {
        QFETCH(double, width);
        QFETCH(double, widest);
        QFETCH(int, perRow);
        QFETCH(int, height);
        QCOMPARE(L::TabHeaderHeight(width, widest, perRow), height);
        // Goes through PositionTabButton as well, to show that the button follows the same
        // decision about the header's height.
        const auto p = L::PositionTabButton(QRectF(0, 0, width, 5000), 1, perRow - 1, perRow, 0, widest);
        QCOMPARE(p.headerHeight, height);
        QCOMPARE(p.rect.height(), height - 15.0);
    }

    void drawingBoxes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("back");
        QTest::addColumn<QRectF>("design");
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<int>("borderPixels");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<int>("kind");
        // A border of 3 pixels is 45 twips, drawn centred on the edge. The box moves in by half,
        // 22.5, on each side, so 1000 becomes 955 and 500 becomes 455.
        QTest::newRow("rectangle inset by half its border") << 22 << 3 << 0 << 255 << QRectF(100, 100, 1000, 500)
                                                             << QRectF(122.5, 122.5, 955, 455) << 3 << false
                                                             << int(L::DrawingKind::Rectangle);
        QTest::newRow("rectangle without border fills its box") << 22 << 0 << 0 << 255 << QRectF(100, 100, 1000, 500)
                                                                 << QRectF(100, 100, 1000, 500) << 0 << false
                                                                 << int(L::DrawingKind::Rectangle);
        // A background of -1 means transparent. The number 0 does not: the rounded rectangle below
        // has it and counts as filled.
        QTest::newRow("transparent oval") << 24 << 1 << 0 << -1 << QRectF(0, 0, 1500, 900) << QRectF(7.5, 7.5, 1485, 885)
                                          << 1 << true << int(L::DrawingKind::Oval);
        QTest::newRow("rounded rectangle") << 23 << 2 << 0 << 0 << QRectF(0, 0, 1500, 900) << QRectF(15, 15, 1470, 870)
                                           << 2 << false << int(L::DrawingKind::RoundedRectangle);
        // A line has no height in the design; its border of 2 pixels becomes a bar 30 high, and
        // the box moves down by half of that, from 200 to 215.
        QTest::newRow("horizontal line") << 21 << 2 << 0 << 0 << QRectF(100, 200, 3000, 0) << QRectF(100, 215, 3000, 30)
                                         << 1 << false << int(L::DrawingKind::Bar);
        // A rotation of 90 makes the bar vertical, so its width is now the 30. The shift of 15 is
        // applied to the top here too, and the left edge stays at 100.
        QTest::newRow("vertical line") << 21 << 2 << 90 << 0 << QRectF(100, 200, 0, 1500) << QRectF(100, 215, 30, 1500)
                                       << 1 << false << int(L::DrawingKind::Bar);
        // A label is not moved in by its border, unlike the shapes above.
        QTest::newRow("label fills its box") << 26 << 1 << 0 << -1 << QRectF(100, 200, 2000, 400)
                                             << QRectF(100, 200, 2000, 400) << 1 << true << int(L::DrawingKind::Label);
        // For an object that is not drawn the result has kind None and no border pixels, but the
        // designed box is still returned.
        QTest::newRow("image is not drawn") << 27 << 1 << 0 << 0 << QRectF(100, 200, 2000, 400)
                                            << QRectF(100, 200, 2000, 400) << 0 << false << int(L::DrawingKind::None);
    }
    void drawingBoxes()
    {
        QFETCH(int, type);
        QFETCH(int, border);
        QFETCH(int, rotation);
        QFETCH(int, back);
        QFETCH(QRectF, design);
        QFETCH(QRectF, box);
        QFETCH(int, borderPixels);
        QFETCH(bool, transparent);
        QFETCH(int, kind);
        dbDesObject o;
        o.desObjectType = type;
        o.borderWidth = border;
        o.optRotation = rotation;
        o.backColor = back;
        // The line colour differs from the backgrounds used in the table, so the check for type 21
        // at the end can tell which of the two fills a line.
        o.foreColor = 0x0000FF;
        o.posX = float(design.x());
        o.posY = float(design.y());
        o.totWidth = float(design.width());
        o.totHeight = float(design.height());
        const L::DrawingBox d = L::FormDrawingBox(o);
        QCOMPARE(int(d.kind), kind);
        QCOMPARE(d.rect, box);
        QCOMPARE(d.borderPixels, borderPixels);
        QCOMPARE(d.transparentFill, transparent);
        if (type == 21)
            QCOMPARE(d.fillColour, 0x0000FF);   // a line is filled in its line colour
    }

    void labelAlignment()
    {
        QCOMPARE(L::LabelAlignment(1), Qt::AlignHCenter | Qt::AlignTop);
        QCOMPARE(L::LabelAlignment(2), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(L::LabelAlignment(3), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(L::LabelAlignment(4), Qt::AlignHCenter | Qt::AlignBottom);
        QCOMPARE(L::LabelAlignment(5), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(L::LabelAlignment(6), Qt::AlignRight | Qt::AlignTop);
        QCOMPARE(L::LabelAlignment(7), Qt::AlignLeft | Qt::AlignBottom);
        QCOMPARE(L::LabelAlignment(8), Qt::AlignRight | Qt::AlignBottom);
        // Centre is a single enum value, while the combinations above are already flag sets. It is
        // wrapped in Qt::Alignment so that QCOMPARE gets the same type on both sides. Both 9 and 0
        // give the centre.
        QCOMPARE(L::LabelAlignment(9), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(L::LabelAlignment(0), Qt::Alignment(Qt::AlignCenter));
    }

    void sideMenuWidths()
    {
        const auto p = L::SideMenuGeometry(700, {900, 1500});
        // The widest menu name plus 270, 1500 + 270 = 1770, beats the caption's 700 + 600 = 1300.
        QCOMPARE(p.buttonWidth, 1770.0);
        QCOMPARE(p.frame.size(), QSizeF(1770, 1170));
        // There is one button more than there are menus, for the form page. At 390 each, three
        // buttons make the frame 1170 high, and the third starts at 780.
        QCOMPARE(p.buttons.size(), 3);
        QCOMPARE(p.buttons.at(2), QRectF(0, 780, 1770, 390));
        // The caption's width + 600 wins over short menu names.
        QCOMPARE(L::SideMenuGeometry(1500.4, {900}).buttonWidth, 2100.0);
        // No data menus: the form-page button alone, a frame 390 high.
        QCOMPARE(L::SideMenuGeometry(700, {}).frame.size(), QSizeF(1300, 390));
    }

    void requiredSize()
    {
        const QRectF frame(120, 850, 1770, 1170);
        // With the menu shown the width comes to 10310. Without it the frame's width no longer
        // counts, and a single 120 remains in place of the 240.
        QCOMPARE(L::RequiredWidth(8000, true, frame.width()), 8000 + 1770 + 240 + 300);
        QCOMPARE(L::RequiredWidth(8000, false, frame.width()), 8000 + 120 + 300);
        // Header, frame top, content and margins add up to 6570, far more than the menu frame
        // needs with its bottom at 2020.
        QCOMPARE(L::RequiredHeight(300, 5000, frame), 300 + 850 + 5000 + 300 + 120);
        // A tall side menu beside a short form sets the height.
        QCOMPARE(L::RequiredHeight(300, 200, QRectF(120, 850, 1770, 3900)), 850 + 3900 + 30 + 120);
    }

    void planForm()
    {
        // The tab name's width is taken as 100 per character instead of being measured, which
        // keeps the test independent of the installed fonts.
        auto obj = [](int key, bool field, int tab, const QString &name, int access, QRectF box) {
            L::LayoutObject o;
            o.key = key;
            o.isField = field;
            o.isVisible = true;
            o.displayLocation = 1;
            o.accessRight = access;
            o.formTabOrder = tab;
            o.formTabName = name;
            o.tabNameWidth = name.size() * 100.0;
            o.box = box;
            return o;
        };
        QList<L::LayoutObject> objects{
            obj(1, true, 3, QStringLiteral("Notes"), 2, QRectF(100, 100, 3000, 300)),
            obj(2, true, 3, QStringLiteral("Notes & more"), 0, QRectF(100, 100, 9000, 9000)),   // no access
            obj(3, false, 0, QStringLiteral("Lost"), 1, QRectF(100, 100, 4000, 300)),          // no tab
            obj(4, false, 1, QStringLiteral("A & B"), 1, QRectF(200, 5000, 1000, 400.4)),
            obj(5, true, 1, QStringLiteral("Main"), 1, QRectF(100, 100, 2000, 300)),
        };
        objects[1].isVisible = true;
        // Lies at display location 7, outside the form page. Its width of 20000 must not reach the
        // content size, nor its tab name page 2.
        L::LayoutObject other = obj(6, true, 2, QStringLiteral("Tool box"), 2, QRectF(0, 0, 20000, 300));
        other.displayLocation = 7;
        objects << other;
        const L::FormPlan plan = L::PlanForm(objects);
        // The highest tab number in use is 3, so page 2 exists although nothing is laid out on it,
        // and its caption stays empty. A row holds one slot more than there are pages.
        QCOMPARE(plan.pageCount, 3);
        QCOMPARE(plan.tabsPerRow, 4);
        // Two laid-out objects name page 1; the later one, which is the field, provides the
        // caption "Main".
        QCOMPARE(plan.tabCaptions, (QStringList{QStringLiteral("Main"), QString(), QStringLiteral("Notes")}));
        // These are positions in the input list and not keys: index 1 drops out for its access
        // right of 0, index 2 for its tab number 0 and index 5 for its display location. Only the
        // one without a tab is reported as skipped.
        QCOMPARE(plan.laidOut, (QList<int>{0, 3, 4}));
        QCOMPARE(plan.skippedNoTab, QList<int>{2});
        // The object at index 0 reaches furthest right, 100 + 3000. The lowest edge is that of
        // index 3, 5000 + 400.4, rounded to 5400.
        QCOMPARE(plan.contentWidth, 3100.0);
        QCOMPARE(plan.contentHeight, 5400.0);
        // The name without access, "Notes & more", would have given 1200 + 60, so it is not
        // measured.
        QCOMPARE(plan.tabHeaderWidth, 560.0);   // "A & B" 500 + 60

        // Even a form without objects keeps one slot with an empty caption and a header width of
        // 500, so the calculations that divide by the slots still have one.
        const L::FormPlan empty = L::PlanForm({});
        QCOMPARE(empty.pageCount, 0);
        QCOMPARE(empty.tabsPerRow, 1);
        QCOMPARE(empty.tabCaptions, QStringList{QString()});
        QCOMPARE(empty.tabHeaderWidth, 500.0);
    }

    void keyboardOrder_data()
    {
        QTest::addColumn<QList<int>>("navigation");
        QTest::addColumn<QList<int>>("posY");
        QTest::addColumn<QList<int>>("posX");
        QTest::addColumn<QList<int>>("order");
        // Editors have the keys 11..15 in creation order.
        QTest::newRow("numbers 2 and 1 lead, the rest keep their order")
            << QList<int>{0, 2, 0, 1, 0} << QList<int>{0, 100, 200, 300, 400} << QList<int>{0, 0, 0, 0, 0}
            << QList<int>{14, 12, 11, 13, 15};
        // The editor at 90 comes first. The two at 100 are ordered by their left edges, 200 before
        // 3000, and the one at 900 comes last.
        QTest::newRow("positions: top to bottom, then left to right")
            << QList<int>{0, 0, 0, 0, 0} << QList<int>{900, 100, 100, 500, 90} << QList<int>{0, 3000, 200, 0, 9000}
            << QList<int>{15, 13, 12, 14, 11};
        QTest::newRow("equal positions keep the creation order")
            << QList<int>{0, 0, 0, 0, 0} << QList<int>{100, 100, 50, 100, 100} << QList<int>{200, 200, 0, 100, 200}
            << QList<int>{13, 14, 11, 12, 15};
        // Numbered editors go by number, 1, 1, 3, 3, and ties fall back on creation order. The one
        // without a number, 14, follows them all.
        QTest::newRow("equal numbers keep the creation order")
            << QList<int>{3, 1, 3, 0, 1} << QList<int>{0, 0, 0, 0, 0} << QList<int>{0, 0, 0, 0, 0}
            << QList<int>{12, 15, 11, 13, 14};
    }
    void keyboardOrder()
    {
        QFETCH(QList<int>, navigation);
        QFETCH(QList<int>, posY);
        QFETCH(QList<int>, posX);
        QFETCH(QList<int>, order);
        QList<L::TabOrderItem> items;
        // The struct takes left before top, so posX is passed first although top is the stronger
        // sort criterion.
        for (int i = 0; i < navigation.size(); ++i)
            items << L::TabOrderItem{11 + i, navigation.at(i), double(posX.at(i)), double(posY.at(i))};
        QCOMPARE(L::KeyboardOrder(items), order);
    }

    void sortTexts()
    {
        // A navigation number is padded to three digits, while a position becomes five digits of
        // top followed by five of left. The padding makes comparing the texts give the same order
        // as comparing the numbers.
        QCOMPARE(L::TabOrderSortText(L::TabOrderItem{1, 7, 30, 450}, true), QStringLiteral("007"));
        QCOMPARE(L::TabOrderSortText(L::TabOrderItem{1, 0, 30, 450}, false), QStringLiteral("0045000030"));
        // Longer numbers are not cut.
        QCOMPARE(L::TabOrderSortText(L::TabOrderItem{1, 0, 123456, 450}, false), QStringLiteral("00450123456"));
    }

    void firstFocusAndEnter()
    {
        // Keyboard order: date 1, text 2, date-time 3, hidden 4, check box 5, time 6.
        QList<L::FocusItem> items{
            {21, true, true, 20, 1}, {22, true, true, 1, 2}, {23, true, true, 22, 3},
            {24, false, true, 1, 4}, {25, true, true, 25, 5}, {26, true, true, 21, 6},
        };
        QCOMPARE(L::FirstFocusKey(items), 22);               // never the date field
        QCOMPARE(L::NextFocus(items, 22).key, 25);           // skips date-time and hidden
        QCOMPARE(L::NextFocus(items, 25).key, 26);           // a time field is a candidate
        // After the last candidate the search starts over with the first focus and says so through
        // the wrapped flag. Leaving the date field also leads to 22, but as an ordinary step
        // forward, hence no wrap.
        const L::EnterMove last = L::NextFocus(items, 26);   // the last one wraps to the first focus
        QCOMPARE(last.key, 22);
        QVERIFY(last.wrapped);
        const L::EnterMove fromDate = L::NextFocus(items, 21);
        QCOMPARE(fromDate.key, 22);
        QVERIFY(!fromDate.wrapped);
        QCOMPARE(L::NextFocus(items, 99).key, 0);            // unknown editor: nothing

        // Ties go to the first in creation order; tab index 999 never counts.
        QCOMPARE(L::FirstFocusKey({{31, true, true, 1, 4}, {32, true, true, 1, 4}}), 31);
        QCOMPARE(L::FirstFocusKey({{31, true, true, 1, 999}}), 0);
        // Either flag being off is enough to rule an editor out. With no candidate left the answer
        // is key 0.
        QCOMPARE(L::FirstFocusKey({{31, true, false, 1, 1}, {32, false, true, 1, 2}}), 0);
        // Only dates and date-times are passed over: a computed field takes the first focus and
        // the Enter move like any other tab stop.
        const QList<L::FocusItem> computed{{41, true, true, 16, 1}, {42, true, true, 1, 2}, {43, true, true, 16, 3}};
        QCOMPARE(L::FirstFocusKey(computed), 41);
        QCOMPARE(L::NextFocus(computed, 42).key, 43);
        QVERIFY(!L::NextFocus(computed, 42).wrapped);
    }

    void resizeArrangement()
    {
        // A window of 12000 by 8000 with the side menu shown. The expected values below are
        // written as sums where a margin or a neighbour takes its share.
        L::ResizeInput in;
        in.width = 12000;
        in.height = 8000;
        in.menuFrame = QRectF(120, 850, 1770, 1170);
        in.showMenuItems = true;
        in.header1 = QRectF(0, 0, 2000, 420);
        in.tabCount = 2;
        in.tabsPerRow = 3;
        in.selectedTab = 0;
        in.tabHeaderWidth = 1200;
        const L::ResizePlace p = L::PlaceResize(in);
        QVERIFY(p.apply);
        QCOMPARE(p.header1, QRectF(150, 240, 2000, 420));
        // The arrow follows the first heading after a gap of 80, 150 + 2000 + 80 = 2230, and is
        // centred on its height: 240 + (420 - 240) / 2 = 330. The second heading starts another 80
        // after the arrow's right edge of 2470.
        QCOMPARE(p.arrow, QRectF(2230, 330, 240, 240));
        QCOMPARE(p.header2, QRectF(2550, 240, 12000 - 2550 - 1300, 420));
        // The left edge is the frame's left plus its width plus 120, so 120 + 1770 + 120 = 2010.
        // The control keeps 150 free at the right and at the bottom, which leaves 9840 by 7000.
        QCOMPARE(p.tabControl, QRectF(2010, 850, 12000 - 2010 - 150, 8000 - 850 - 150));
        // Three captions of 1200 need 3600, well within 9840, so the low header is used.
        QCOMPARE(p.tabButton.headerHeight, 300);
        // The page sits 15 inside the control and below the header: 850 + 300 + 15 = 1165.
        QCOMPARE(p.page, QRectF(2025, 1165, 9840 - 30, 7000 - 300 - 60));
        QCOMPARE(p.background, p.tabControl);
        QCOMPARE(p.menuPage, QRectF(2085, 925, 9840 - 165, 7000 - 150));
        // The list is placed relative to the menu page it lies in, hence the origin 0, 0, and it
        // ends 45 above the page's bottom.
        QCOMPARE(p.menuList, QRectF(0, 0, 9675, 6850 - 45));

        // Without the side menu the tab control starts at the frame's left edge.
        in.showMenuItems = false;
        QCOMPARE(L::PlaceResize(in).tabControl.left(), 120.0);
        // A very narrow window keeps the record title 1 wide.
        in.width = 3000;
        // The sum would be 3000 - 2550 - 1300 = -850, and a negative width is no usable size for a
        // widget.
        QCOMPARE(L::PlaceResize(in).header2.width(), 1.0);
        // Too low, or shutting down: nothing is arranged.
        in.height = 1999;
        QVERIFY(!L::PlaceResize(in).apply);
        // The height is restored first, so that the second refusal is due to appRunning alone.
        in.height = 8000;
        in.appRunning = false;
        QVERIFY(!L::PlaceResize(in).apply);
    }

    void markupParsing()
    {
        // The colour arguments are border, background and text. The numbers hold red in the lowest
        // byte, so 0x0000FF is a red border and 0xFF0000 is blue text. The text contains markup
        // characters on purpose: it has to come back unchanged after being escaped and parsed.
        const QString markup = BuildTooltipMarkup(QStringLiteral("Tom & <Jerry>"), 2, 0x0000FF, -1, 0xFF0000, 7);
        const MarkupLabel::Markup m = MarkupLabel::Parse(markup);
        QVERIFY(m.valid);
        QCOMPARE(m.thickness, 2);
        QCOMPARE(m.border, QColor(255, 0, 0));
        // The -1 for the background comes back as no value at all, not as some colour.
        QVERIFY(!m.background.has_value());
        QCOMPARE(m.foreground, QColor(0, 0, 255));
        QCOMPARE(m.alignment, Qt::AlignLeft | Qt::AlignBottom);
        QCOMPARE(m.text, QStringLiteral("Tom & <Jerry>"));

        const MarkupLabel::Markup filled = MarkupLabel::Parse(BuildTooltipMarkup(QStringLiteral("x"), 0, 0, 0x00FFFF, 0, 9));
        QVERIFY(filled.valid);
        // 0x00FFFF has red and green at full strength, which is yellow. The background is
        // dereferenced only here, where one was given.
        QCOMPARE(*filled.background, QColor(255, 255, 0));
        QCOMPARE(filled.alignment, Qt::Alignment(Qt::AlignCenter));
        QVERIFY(!MarkupLabel::Parse(QStringLiteral("plain text")).valid);

        // The label keeps the exact markup it was given.
        MarkupLabel label;
        label.setText(markup);
        QCOMPARE(label.text(), markup);
        QCOMPARE(label.plainText(), QStringLiteral("Tom & <Jerry>"));
        // Text that does not parse as markup is shown as it is, including the ampersand.
        label.setText(QStringLiteral("plain & simple"));
        QCOMPARE(label.plainText(), QStringLiteral("plain & simple"));
    }

    void designObjectFont()
    {
        QWidget target;
        dbDesObject o;
        o.textFont = QStringLiteral("DejaVu Serif");
        o.textSize = 12;
        o.textBold = true;
        o.textItalic = true;
        o.textColor = 0x008000;
        // The size is multiplied by the scale, 12 * 1.5 = 18 points, and the text colour lands in
        // the widget's palette.
        QVERIFY(ApplyDesignObjectFont(&target, o, 1.5));
        QCOMPARE(target.font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(target.font().pointSizeF(), 18.0);
        QVERIFY(target.font().bold());
        QVERIFY(target.font().italic());
        QCOMPARE(target.palette().color(QPalette::WindowText), QColor(0, 128, 0));
        // An empty face and a size of 0 keep the control's own.
        dbDesObject bare;
        // The second call works on the already styled widget: face and size stay as the first call
        // left them, whereas bold is written every time and is therefore switched off.
        QVERIFY(ApplyDesignObjectFont(&target, bare, 1));
        QCOMPARE(target.font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(target.font().pointSizeF(), 18.0);
        QVERIFY(!target.font().bold());
        QVERIFY(!ApplyDesignObjectFont(nullptr, o, 1));
    }

    void cursorOverWindow()
    {
        QWidget form;
        form.setGeometry(100, 100, 300, 200);
        auto *inner = new QWidget(&form);
        inner->setGeometry(50, 40, 100, 60);
        form.show();
        // Mapping to screen coordinates is only dependable once the window has been placed on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPoint origin = inner->mapToGlobal(QPoint(0, 0));
        QCursor::setPos(origin + QPoint(10, 10));
        QVERIFY(IsCursorOverWindow(inner));
        // The widget is 100 by 60, so its last pixel is 99, 59. The point 100, 60 lies one beyond
        // it and still counts; 101 does not.
        QCursor::setPos(origin + QPoint(100, 60));   // the far edges count
        QVERIFY(IsCursorOverWindow(inner));
        QCursor::setPos(origin + QPoint(101, 10));
        QVERIFY(!IsCursorOverWindow(inner));
        QVERIFY(IsCursorOverWindow(&form));
        QVERIFY(!IsCursorOverWindow(nullptr));
    }

    void tabPanelSlotsAndClicks()
    {
        QWidget form;
        form.resize(700, 300);
        form.setStyleSheet(QString());
        auto *panel = new FormTabPanel(&form);
        panel->setGeometry(20, 20, 600, 260);   // 9000 twips wide
        panel->setTabCount(3);
        panel->setTabsPerRow(4);
        panel->setTabCaption(0, QStringLiteral("General"));
        panel->setTabCaption(1, QStringLiteral("Notes && Links"));
        panel->setTabCaption(2, QStringLiteral("Pictures"));
        // Four captions of 1500 fit into 9000, so the header is 300 twips, or 20 pixels. A slot is
        // 9000 / 4 = 2250 twips, or 150 pixels, which gives the rectangle checked below.
        const int header = L::TabHeaderHeight(9000, 1500, 4);
        panel->setTabHeight(header);
        QCOMPARE(panel->slotRect(1), QRect(150, 0, 150, 20));

        // The tab button lies over the selected slot, as the form places it.
        auto *button = new QPushButton(&form);
        button->setObjectName(QStringLiteral("cmdTabButton"));
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        double widest = 1500;
        // Reads the panel's place in twips, lets the layout decide, then writes the header height
        // back to the panel and the rectangle to the button. The button is the panel's sibling and
        // has to be raised to stay on top of it. widest is captured by reference, so changing it
        // and calling this again is enough to lay out anew.
        auto place = [&] {
            const auto p = L::PositionTabButton(QRectF(L::toTwips(panel->x()), L::toTwips(panel->y()),
                                                       L::toTwips(panel->width()), L::toTwips(panel->height())),
                                                1, panel->tabCount(), panel->tabsPerRow(), panel->selectedTab(), widest);
            panel->setTabHeight(p.headerHeight);
            button->setGeometry(L::toPixels(p.rect));
            button->setText(panel->tabCaption(panel->selectedTab()));
            button->raise();
        };
        QSignalSpy clicks(panel, &FormTabPanel::tabClick);
        // The form moves the button whenever the panel reports a click, and so does the test. This
        // makes the button's geometry after a click a check of the signal's timing too: the new
        // selection must be set before the signal goes out.
        connect(panel, &FormTabPanel::tabClick, button, place);
        place();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The panel's left edge of 20 pixels is 300 twips, plus 30 makes 330, or 22 pixels. The
        // width of 2190 gives 146 and the height of 285 gives 19.
        QCOMPARE(button->geometry(), QRect(22, 22, 146, 19));
        QvTest::snap(&form, QStringLiteral("records"), QStringLiteral("dwlayout-tabs-first"));

        // A click on the third slot reports the first tab as the previous one.
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->slotRect(2).center());
        QCOMPARE(panel->selectedTab(), 2);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).toInt(), 0);
        // The third slot starts two slots further on: 300 + 4500 + 30 = 4830 twips, or 322 pixels.
        QCOMPARE(button->geometry(), QRect(322, 22, 146, 19));
        // The empty slot at the row's end and the selected tab's slot do nothing.
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->slotRect(3).center());
        panel->setSelectedTab(2);
        QCOMPARE(clicks.size(), 1);
        // Selecting from code reports like a click.
        panel->setSelectedTab(1);
        QCOMPARE(clicks.size(), 2);
        // The signal carries the tab that was left, here 2; the new one is asked from the panel.
        QCOMPARE(clicks.at(1).at(0).toInt(), 2);
        QvTest::snap(&form, QStringLiteral("records"), QStringLiteral("dwlayout-tabs-second"));

        // A high header for captions that need two lines.
        panel->setTabCaption(0, QStringLiteral("Addresses and phone numbers"));
        // Four captions of 2400 need 9600 and no longer fit into 9000, so the header switches to
        // 500, which is 33 pixels.
        widest = 2400;
        place();
        QCOMPARE(panel->tabHeight(), 500);
        QCOMPARE(panel->slotRect(0).height(), 33);
        // The button's lower edge is at 330 + 485 = 815 twips, or 54 pixels, so starting at 22 it
        // is 32 high.
        QCOMPARE(button->geometry(), QRect(172, 22, 146, 32));
        QvTest::snap(&form, QStringLiteral("records"), QStringLiteral("dwlayout-tabs-high"));
        // Fewer tabs: the selection falls back without a click.
        panel->setTabCount(1);
        // Tab 1 was selected and no longer exists. Code that relies on the signal to follow the
        // selection does not hear of this change.
        QCOMPARE(panel->selectedTab(), 0);
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(panel->tabCaption(1), QString());
    }

    void drawingsOnAPage()
    {
        QWidget page;
        page.resize(560, 330);
        // A white page gives the transparent drawings a known colour to show through.
        page.setAutoFillBackground(true);
        QPalette pal = page.palette();
        pal.setColor(QPalette::Window, Qt::white);
        page.setPalette(pal);

        // Colour numbers with red in the lowest byte, so 0xFF0000 is blue.
        const int red = 0x0000FF, blue = 0xFF0000, green = 0x00A000, yellow = 0x80FFFF;
        QList<dbDesObject> objects{
            drawing(1, 22, QRectF(150, 150, 3000, 1500), 3, blue, yellow),        // filled rectangle
            drawing(2, 23, QRectF(3450, 150, 2400, 1500), 2, green, -1),           // transparent rounded
            drawing(3, 24, QRectF(6150, 150, 1800, 1500), 1, red, 0xE0E0E0),      // oval
            drawing(4, 21, QRectF(150, 1950, 7800, 0), 2, blue, 0),               // horizontal line
            drawing(5, 21, QRectF(8100, 150, 0, 4500), 4, red, 0),                // vertical line
            drawing(6, 26, QRectF(150, 2250, 3600, 900), 1, blue, 0xC0FFC0),      // label, filled
            drawing(7, 26, QRectF(3900, 2250, 3600, 900), 2, red, -1),            // label, transparent
            drawing(8, 27, QRectF(150, 3300, 3000, 1200), 1, red, 0),             // image: not drawn
            drawing(9, 26, QRectF(1200, 900, 2400, 600), 0, 0, -1),               // label over the rectangle
        };
        // Indexes are one below the IDs given above: this turns drawing 5, whose width is 0, into
        // the vertical line.
        objects[4].optRotation = 90;
        objects[5].labelText = QStringLiteral("Left & top");
        objects[5].optAlignment = 5;
        objects[5].textColor = 0x800000;
        objects[5].textFont = QStringLiteral("DejaVu Sans");
        objects[5].textSize = 10;
        objects[6].labelText = QStringLiteral("Right, bottom");
        objects[6].optAlignment = 8;
        objects[6].textColor = red;
        objects[6].textBold = true;
        objects[8].labelText = QStringLiteral("Centred on top");
        objects[8].optAlignment = 0;

        QList<QWidget *> made;
        for (const dbDesObject &o : objects)
            made << MakeFormDrawing(o, &page);
        // The image yields a null pointer, which is kept in the list so that made and objects
        // share their indexes.
        QVERIFY(made.at(7) == nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        QCOMPARE(made.at(0)->geometry(), L::toPixels(QRectF(172.5, 172.5, 2955, 1455)));
        // The line's top is 1950 + 15 = 1965 twips, or 131 pixels, and its 2 pixels of border are
        // the bar's height.
        QCOMPARE(made.at(3)->geometry(), QRect(10, 131, 520, 2));
        // Half of the 4-pixel border is 30 twips, so the top is (150 + 30) / 15 = 12. The left
        // edge stays at 8100 / 15 = 540.
        QCOMPARE(made.at(4)->geometry(), QRect(540, 12, 4, 300));
        QCOMPARE(made.at(5)->objectName(), QStringLiteral("lblDrawing"));
        QCOMPARE(made.at(0)->objectName(), QStringLiteral("shpDrawing"));
        QCOMPARE(made.at(5)->property("designObjectID").toInt(), 6);
        auto *label = qobject_cast<MarkupLabel *>(made.at(5));
        QVERIFY(label);
        // The label must carry exactly the markup the builder makes from the object's border, line
        // colour, fill, text colour and alignment.
        QCOMPARE(label->text(), BuildTooltipMarkup(QStringLiteral("Left & top"), 1, blue, 0xC0FFC0, 0x800000, 5));
        QCOMPARE(label->font().pointSizeF(), 10.0);
        QVERIFY(qobject_cast<MarkupLabel *>(made.at(6))->transparentBackground());
        QVERIFY(qobject_cast<MarkupLabel *>(made.at(6))->font().bold());
        // Later drawings lie above earlier ones.
        QCOMPARE(page.childAt(made.at(8)->geometry().center()), made.at(8));

        const QImage image = page.grab().toImage();
        QvTest::snap(&page, QStringLiteral("records"), QStringLiteral("dwlayout-drawings"));
        // The rectangle's fill and border, the transparent rounded rectangle's inside shows the page.
        QVERIFY(QvTest::nearColour(pixel(image, made.at(0)->geometry().topLeft() + QPoint(20, 20)), ColourFromNumber(yellow)));
        QVERIFY(QvTest::nearColour(pixel(image, made.at(0)->geometry().topLeft() + QPoint(1, 40)), ColourFromNumber(blue)));
        QVERIFY(QvTest::nearColour(pixel(image, made.at(1)->geometry().center()), Qt::white));
        QVERIFY(QvTest::nearColour(pixel(image, made.at(3)->geometry().center()), ColourFromNumber(blue)));
        QVERIFY(QvTest::nearColour(pixel(image, made.at(4)->geometry().center()), ColourFromNumber(red)));
        // A filled label shows its background; a transparent one the page behind it.
        QVERIFY(QvTest::nearColour(pixel(image, made.at(5)->geometry().bottomRight() - QPoint(4, 4)), ColourFromNumber(0xC0FFC0)));
        QVERIFY(QvTest::nearColour(pixel(image, made.at(6)->geometry().topLeft() + QPoint(6, 6)), Qt::white));
        QVERIFY(QvTest::holdsColour(image, made.at(6)->geometry(), ColourFromNumber(red)));
    }

    void twipsAndPixels()
    {
        // The edges are rounded, not the size: the top at 8.17 gives 8 and the bottom at 38.5
        // gives 39, so the height is 31. Rounding 455 / 15 on its own would give 30.
        QCOMPARE(L::toPixels(QRectF(122.5, 122.5, 955, 455)), QRect(8, 8, 64, 31));
        QCOMPARE(L::toPixels(150.0), 10);
        QCOMPARE(L::toTwips(10), 150.0);
        // Boxes edge to edge in twips stay edge to edge in pixels.
        const QRect a = L::toPixels(QRectF(0, 0, 1010, 100));
        const QRect b = L::toPixels(QRectF(1010, 0, 1010, 100));
        QCOMPARE(a.right() + 1, b.left());
    }
};

QV_TEST_MAIN(RecordsDwLayoutTest)

#include "tst_records_dwlayout.moc"
