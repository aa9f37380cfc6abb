/*
 * Checks the rules of the design surface by calling SurfaceGeometry, ResizeFrameGeometry,
 * SurfaceSnapping, SurfaceDragRules and ItemPreviewLayout on small hand-built items and comparing
 * the returned rectangles, flags and guides with worked numbers. Qt Test runs a slot once for each
 * row of the slot of the same name ending in _data, so the column names and types in the two must
 * agree. The preview tests follow a fixed order: Build first fills the missing sizes of a design
 * object and returns the parts, and the re-layout calls then change those parts in place. The
 * shared measurer and the manual clock keep the expected numbers independent of installed fonts
 * and of the day of the run.
 */
#include "TestMain.h"

#include "FixedMeasurer.h"
#include "UserLocale.h"

#include "common/ManualClock.h"
#include "common/TextHelpers.h"
#include "designers/surface/ItemPreviewLayout.h"
#include "designers/surface/ResizeFrameGeometry.h"
#include "designers/surface/SurfaceDragRules.h"
#include "designers/surface/SurfaceGeometry.h"
#include "designers/surface/SurfaceSnapping.h"
#include "schema/dbColumn.h"
#include "schema/dbDesObject.h"
#include "ui/WindowsColour.h"
#include "values/dateData.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>
#include <limits>

using Pair = SurfaceSnapping::EdgePair;
using Frame = ResizeFrameGeometry;

// The design canvas's rules without a window: the hit test, the placement of loaded items, moving
// from centimetres, the selection frame's handles, grid rounding and the search for aligned
// edges, resizing, the refit of pictures, the write-back, and the previews' parts, default sizes
// and re-layout. Text sizes come from a measurer of fixed widths.
class DesignersSurfaceTest : public QObject
{
    Q_OBJECT

    static SurfaceItem item(int index, int kind, QRectF rect, int dataType = 0)
    {
        // The ID is the index plus 100, so a lookup by ID cannot pass by mixing the two up: ID 102
        // must give index 2. The tests list their items in index order from 1, which leaves 0 free
        // to mean "no item".
        SurfaceItem i;
        i.index = index;
        i.designObjectID = 100 + index;
        i.kind = kind;
        i.dataType = dataType;
        i.rect = rect;
        // On by default so that fields can be compared with each other when snapping;
        // formSnapNeedsBothDataBoxes switches it off for one item to show the difference.
        i.hasDataBox = true;
        return i;
    }

    static dbDesObject object(int kind, float w = 0, float h = 0)
    {
        // Sizes left at 0 describe a new object, whose size Build fills in. The unit depends on
        // the test: twips where a form item is laid out, centimetres where reportLinesByRotation
        // places a report item of 5 by 2.
        dbDesObject o;
        o.ID = 7;
        o.desObjectType = kind;
        o.totWidth = w;
        o.totHeight = h;
        return o;
    }

    static std::unique_ptr<dbColumn> field(int dataType, const QString &name = QStringLiteral("Contact person"),
                                           int xRefType = 0, int displayType = 2)
    {
        // The caller owns the column and hands only the raw pointer to Build, so the returned
        // pointer must be kept in a variable for as long as the call needs it. The default name
        // has 14 characters; with the colon of the caption that makes 15, or 1125 twips at 75
        // each, the left edge of many expected boxes.
        auto c = std::make_unique<dbColumn>();
        c->ID = 9;
        c->dataType = dataType;
        c->colLocalName = name;
        c->xRefType = xRefType;
        c->displayType = displayType;
        return c;
    }

    static PreviewContext formContext(int gridUnit = 75)
    {
        // A grid of 75 makes rounding visible in the expected sizes. Tests that pass 1 switch it
        // off in effect, since whole twips then stay as they are; the host remains the form
        // designer until a test changes it.
        PreviewContext c;
        c.hostKind = hostFormDesigner;
        c.gridUnit = gridUnit;
        return c;
    }

    // There are 567 twips to a centimetre here. The expected values show halves going to the even
    // neighbour: 1.5 cm is 850.5 twips and is expected as 850, while writeBack expects 1133.5 to
    // become 1134.
    static int cmToTwips(float cm) { return RoundTwips(double(cm) * 567); }

    // Shared by nearly all preview tests. A test that needs other widths makes its own measurer,
    // as fieldDefaults does with captionExtra, so that the numbers of the others do not shift.
    FixedMeasurer measure;
    // The time is chosen to tell formats apart: 14:07 reads differently on a twelve-hour and a
    // twenty-four-hour clock, and the one-digit day and month show whether zeros are padded.
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};

private slots:
    // The address of a member is handed out, so it has to be withdrawn while this object still
    // exists; cleanupTestCase does that after the last test has run.
    void initTestCase() { setClock(&clock); }
    void cleanupTestCase() { setClock(nullptr); }

    // ---- the canvas: hits, placement, relocation ------------------------------------------------

    void hitTest_data()
    {
        // Item 1 covers x 975 to 3975 and y 300 to 1500, item 2 covers x 3000 to 6000 and y 750 to
        // 1950. The four edge rows lie exactly on the border of item 1 and outside item 2, so an
        // answer of 0 proves that the border does not belong to an item.
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("index");
        QTest::newRow("inside") << QPointF(1500, 600) << 1;
        QTest::newRow("left edge") << QPointF(975, 600) << 0;
        QTest::newRow("right edge") << QPointF(975 + 3000, 600) << 0;
        QTest::newRow("top edge") << QPointF(1500, 300) << 0;
        QTest::newRow("bottom edge") << QPointF(1500, 300 + 1200) << 0;
        // The point (3500, 1000) lies inside both items. The lower index is expected, so the
        // search runs from the front of the list and stops at its first hit.
        QTest::newRow("overlap goes to the first loaded") << QPointF(3500, 1000) << 1;
        QTest::newRow("only the later one") << QPointF(4500, 1000) << 2;
        QTest::newRow("outside") << QPointF(9000, 9000) << 0;
    }
    void hitTest()
    {
        QFETCH(QPointF, point);
        QFETCH(int, index);
        const QList<SurfaceItem> items{item(1, 22, QRectF(975, 300, 3000, 1200)),
                                       item(2, 22, QRectF(3000, 750, 3000, 1200))};
        QCOMPARE(SurfaceGeometry::HitTest(items, point), index);
        // The lookup by design object ID returns the index kept in the list, and 0 for an ID that
        // no item has, the same "none" as the hit test.
        QCOMPARE(SurfaceGeometry::FindItemIndex(items, 102), 2);
        QCOMPARE(SurfaceGeometry::FindItemIndex(items, 55), 0);
    }

    void formPlacementOnLoad()
    {
        // A stored width of -1 keeps the preview's default size as it is; a width of 0 is filled
        // by the preview and then shown times the screen scale.
        const auto text = field(1);
        // Build changes the object it is given, and FormPlacement then reads the changed object,
        // so the order matters. Here -1 is rounded up on the grid of 75 and becomes 0, and the
        // default size reported in the parts takes over.
        dbDesObject negative = object(2, -1, 405);
        negative.posX = 600;
        negative.posY = 300;
        const PreviewParts a = ItemPreviewLayout::Build(negative, text.get(), formContext(), measure);
        QCOMPARE(negative.totWidth, 0.0f);   // rounded up to the grid after the default size kept it
        // The screen scale of 1.5 leaves this rectangle alone: the width is the plain default
        // 3375, the height stays 405 and the position stays 600, 300.
        QCOMPARE(SurfaceGeometry::FormPlacement(negative, a.defaultWidth, a.defaultHeight, 1.5),
                 QRectF(600, 300, 3375, 405));

        dbDesObject zero = object(2, 0, 0);
        const PreviewParts b = ItemPreviewLayout::Build(zero, text.get(), formContext(), measure);
        // With a stored 0 Build writes the default into the object itself, 1125 for the caption
        // plus 2250 for the box. The width then counts as stored, so the placement below
        // multiplies it by 1.5.
        QCOMPARE(zero.totWidth, 3375.0f);
        QCOMPARE(SurfaceGeometry::FormPlacement(zero, b.defaultWidth, b.defaultHeight, 1.5),
                 QRectF(0, 0, 3375 * 1.5, 405 * 1.5));
        // At a scale of 1 the two ways of loading must give the same size, so only the position of
        // 600, 300 separates them.
        QCOMPARE(SurfaceGeometry::FormPlacement(zero, b.defaultWidth, b.defaultHeight, 1),
                 SurfaceGeometry::FormPlacement(negative, a.defaultWidth, a.defaultHeight, 1).translated(-600, -300));
    }

    void reportLinesByRotation_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QRectF>("rect");
        // The object is 5 by 2 cm at 1, 2 cm, which is 2835 by 1134 twips at 567, 1134. A line
        // lying flat keeps its length and gets a band of 150 for its height, an upright one a band
        // of 150 for its width; a slanted line needs both sizes, as a rectangle does.
        QTest::newRow("horizontal line") << 21 << 0 << QRectF(567, 1134, 2835, 150);
        QTest::newRow("vertical line") << 21 << 90 << QRectF(567, 1134, 150, 1134);
        QTest::newRow("slanted line") << 21 << 45 << QRectF(567, 1134, 2835, 1134);
        QTest::newRow("rectangle") << 22 << 0 << QRectF(567, 1134, 2835, 1134);
    }
    void reportLinesByRotation()
    {
        QFETCH(int, kind);
        QFETCH(int, rotation);
        QFETCH(QRectF, rect);
        dbDesObject o = object(kind, 5, 2);
        o.posX = 1;
        o.posY = 2;
        o.optRotation = rotation;
        // The conversion is passed in as a function, so the placement takes its unit from the
        // caller and the test can use the same rounding for the values it expects.
        QCOMPARE(SurfaceGeometry::ReportPlacement(o, cmToTwips), rect);
    }

    void relocate_data()
    {
        QTest::addColumn<QVariantList>("values");   // left, top, width, height; invalid = absent
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<int>("failed");
        // The start rectangle is 1 cm from the left and the top, 2 cm wide and 1 cm high. A row
        // without a given value must find that side of it unchanged.
        const QRectF start(567, 567, 1134, 567);
        // Values out of range are pulled back to the limit and still count as success: a left of
        // -20 becomes -10 cm or -5670 twips, a width of 0.2 becomes 0.5 cm, and a width of 80
        // becomes 50 cm or 28350 twips.
        QTest::newRow("left below the range") << QVariantList{QStringLiteral("-20"), {}, {}, {}}
                                              << QRectF(-5670, 567, 1134, 567) << -1;
        QTest::newRow("narrow width") << QVariantList{{}, {}, QStringLiteral("0.2"), {}}
                                      << QRectF(567, 567, cmToTwips(0.5f), 567) << -1;
        QTest::newRow("wide width") << QVariantList{{}, {}, QStringLiteral("80"), {}}
                                    << QRectF(567, 567, 28350, 567) << -1;
        QTest::newRow("width only") << QVariantList{{}, {}, QStringLiteral(" 3 "), {}}
                                    << QRectF(567, 567, 1701, 567) << -1;
        QTest::newRow("numbers") << QVariantList{2, 1.5, 4, 1} << QRectF(1134, 850, 2268, 567) << -1;
        // The arguments are applied one after another up to the first one that cannot be read. The
        // left of 2 cm has already been taken over as 1134, the top fails as argument 1, and the
        // width of 4 behind it is no longer applied.
        QTest::newRow("a top that is no number")
            << QVariantList{QStringLiteral("2"), QStringLiteral("abc"), QStringLiteral("4"), {}}
            << QRectF(1134, 567, 1134, 567) << 1;
        // An empty text is a given value that fails, not an absent one: the variant holding it is
        // valid. So argument 0 is reported and the good top of 3 behind it has no effect.
        QTest::newRow("an empty left") << QVariantList{QString(), QStringLiteral("3"), {}, {}} << start << 0;
        QTest::newRow("trailing letters") << QVariantList{QStringLiteral("2cm"), {}, {}, {}} << start << 0;
    }
    void relocate()
    {
        QFETCH(QVariantList, values);
        QFETCH(QRectF, rect);
        QFETCH(int, failed);
        // An empty optional means "leave this side alone". The loop passes on only valid variants,
        // which keeps a missing argument apart from one that was given as an empty text.
        std::array<std::optional<QVariant>, 4> args;
        for (int i = 0; i < 4; ++i) {
            if (values.at(i).isValid())
                args[i] = values.at(i);
        }
        const SurfaceGeometry::Relocation r = SurfaceGeometry::Relocate(QRectF(567, 567, 1134, 567), args, cmToTwips);
        QCOMPARE(r.rect, rect);
        QCOMPARE(r.failedArgument, failed);
        // The two results must agree: a relocation is complete exactly when no argument failed,
        // and -1 stands for no failure.
        QCOMPARE(r.complete, failed < 0);
    }

    void relocateReadsNumbersAsEveryEntry_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("centimetres");   // NaN: refused
        // NaN marks a row whose text must be refused. It serves as a marker because no row expects
        // it as a real result, but it never equals itself, so the test has to ask isnan and cannot
        // simply compare.
        const float refused = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("German comma") << "de_DE" << "2,5" << 2.5f;
        QTest::newRow("German point") << "de_DE" << "2.5" << 2.5f;
        // A point is read by its place under the German locale. In "1.234" it parts off a full
        // group of three digits and gives 1234, while in "2.5" it cannot group and is taken as the
        // decimal point.
        QTest::newRow("German thousand") << "de_DE" << "1.234" << 1234.0f;
        QTest::newRow("French point") << "fr_FR" << "2.5" << 2.5f;
        QTest::newRow("French comma") << "fr_FR" << " -2,5 " << -2.5f;
        QTest::newRow("English point") << "en_US" << "-2.5" << -2.5f;
        // Under the English locale the comma is the group separator, and "2,5" is no proper group.
        // It is refused instead of being read as 25 or as 2.5, so a mistyped entry cannot move an
        // item to a far place.
        QTest::newRow("English comma cannot group") << "en_US" << "2,5" << refused;
        QTest::newRow("German unit") << "de_DE" << "2,5 cm" << refused;
        QTest::newRow("German two commas") << "de_DE" << "1,2,3" << refused;
        QTest::newRow("empty") << "de_DE" << "" << refused;
    }
    // A position box's text reads as the record form's number entry reads it under the user's
    // locale; anything that is not wholly one number is refused.
    void relocateReadsNumbersAsEveryEntry()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(float, centimetres);
        // Kept in a named variable so that it lives until the end of the test; a temporary would
        // be destroyed before the text is read in the next statement.
        const UserLocale user(locale);
        const std::optional<float> read = SurfaceGeometry::ReadCentimetres(text);
        if (std::isnan(centimetres))
            QCOMPARE(read, std::optional<float>());
        else
            QCOMPARE(read, std::optional<float>(centimetres));
    }

    // ---- the selection frame ---------------------------------------------------------------------

    void frameHandles()
    {
        // An item of 0 x 0 has a 180 x 180 frame; the middle handles sit at 45.
        QCOMPARE(Frame::frameWidth(0), 180);
        // Handles are 90 square and centred along their side: (180 - 90) / 2 = 45. The top handle
        // starts 60 below the frame's top and the bottom one ends 60 above its bottom, 180 - 60 -
        // 90 = 30, so on an item without size the bottom handle sits higher than the top one.
        QCOMPARE(Frame::HandleRect(1, 180, 180), QRectF(45, 60, 90, 90));
        QCOMPARE(Frame::HandleRect(4, 180, 180), QRectF(45, 30, 90, 90));
        QCOMPARE(Frame::HandleRect(2, 180, 180).top(), 45.0);
        QCOMPARE(Frame::HandleRect(3, 180, 180).top(), 45.0);
        // Half twips are kept.
        QCOMPARE(Frame::HandleRect(1, 1181, 586), QRectF(545.5, 60, 90, 90));
        // The corner follows the same inset on both axes: 1180 - 60 - 90 = 1030 and 585 - 60 - 90
        // = 435. There are eight handles, so number 9 gives a null rectangle.
        QCOMPARE(Frame::HandleRect(8, 1180, 585), QRectF(1030, 435, 90, 90));
        QCOMPARE(Frame::HandleRect(9, 1180, 585), QRectF());
    }

    void pickNearestHandle_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("pointerCode");
        const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8};
        // For an item of size 0 the centre of handle 1 is at (90, 105) and that of handle 4 at
        // (90, 75), both 15 from the pointer. Handle 1 is expected, so a later handle has to be
        // strictly nearer to replace an earlier one.
        QTest::newRow("a tie goes to handle 1") << 0 << all << QPointF(90, 90) << 1 << 7;
        // The pointer lies straight below the centre of handle 1, so its distance is the added
        // number itself. At 999 no handle is chosen and both results are 0; at 998 the handle is
        // still within reach.
        QTest::newRow("999 away chooses none") << 0 << all << QPointF(90, 105 + 999) << 0 << 0;
        QTest::newRow("998 away chooses") << 0 << all << QPointF(90, 105 + 998) << 1 << 7;
        QTest::newRow("top right corner") << 1000 << all << QPointF(1100, 100) << 6 << 6;
        QTest::newRow("bottom right corner") << 1000 << all << QPointF(1100, 1100) << 8 << 8;
        // The same pointer picks corner 6 when all handles are shown. With only 2 and 3 shown the
        // hidden corner takes no part, and the right side handle wins although it is much farther
        // away.
        QTest::newRow("hidden corner: the side handle") << 1000 << QList<int>{2, 3} << QPointF(1100, 100) << 3 << 9;
        QTest::newRow("left side") << 1000 << QList<int>{2, 3} << QPointF(90, 590) << 2 << 9;
    }
    void pickNearestHandle()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, shown);
        QFETCH(QPointF, pointer);
        QFETCH(int, direction);
        QFETCH(int, pointerCode);
        // The frame is larger than the item, 180 for an item of 0, and the handles are placed in
        // the frame. The pointer positions in the rows are therefore counted from the frame's
        // corner and not from the item's.
        const int W = Frame::frameWidth(size);
        const Frame::Pick pick = Frame::PickNearestHandle(W, W, Frame::handlesOf(shown), pointer.x(), pointer.y());
        QCOMPARE(pick.direction, direction);
        QCOMPARE(pick.pointerCode, pointerCode);
    }

    void handleIcons()
    {
        // The handle number leads to a pointer code and the code to an icon key, so a change to
        // either table shows up here. Code 0, which the search returns when no handle is near,
        // must give a null key.
        QCOMPARE(Frame::IconKeyOf(Frame::PointerCodeOf(1)), QStringLiteral("resizeV"));
        QCOMPARE(Frame::IconKeyOf(Frame::PointerCodeOf(3)), QStringLiteral("resizeH"));
        QCOMPARE(Frame::IconKeyOf(Frame::PointerCodeOf(5)), QStringLiteral("resizeNWSE"));
        QCOMPARE(Frame::IconKeyOf(Frame::PointerCodeOf(7)), QStringLiteral("resizeNESW"));
        QCOMPARE(Frame::IconKeyOf(0), QString());
    }

    void handleSets_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("xRefType");
        QTest::addColumn<int>("displayType");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QList<int>>("handles");   // empty: unchanged
        const QList<int> sides{2, 3};
        const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8};
        // For kind 2 the data type decides, together with the relationship and display types where
        // they matter. Fields of one line get the two side handles only, since their height is not
        // to be dragged, while long texts, lists and pictures get all eight.
        QTest::newRow("Small Text") << 2 << 1 << 0 << 2 << 0 << sides;
        QTest::newRow("Date") << 2 << 20 << 0 << 2 << 0 << sides;
        QTest::newRow("Check Box") << 2 << 25 << 0 << 2 << 0 << sides;
        QTest::newRow("Long Text") << 2 << 2 << 0 << 2 << 0 << all;
        QTest::newRow("one related record") << 2 << 40 << 4 << 2 << 0 << sides;
        QTest::newRow("list of related records") << 2 << 40 << 3 << 3 << 0 << all;
        // An empty list in a row stands for "no answer", which is not the same as a frame without
        // handles: HandlesFor then returns nothing and the handles shown are left as they were.
        QTest::newRow("relationship of no kind") << 2 << 40 << 0 << 2 << 0 << QList<int>();
        QTest::newRow("file box") << 2 << 60 << 0 << 2 << 0 << sides;
        QTest::newRow("picture file") << 2 << 60 << 0 << 4 << 0 << all;
        QTest::newRow("Activity") << 2 << 50 << 0 << 1 << 0 << QList<int>();
        QTest::newRow("line 0") << 21 << 0 << 0 << 0 << 0 << sides;
        // A line lying flat is stretched at its sides, an upright one at top and bottom. The
        // slanted line shares the upright one's pair, so only a rotation of 0 leads to the side
        // handles.
        QTest::newRow("line 90") << 21 << 0 << 0 << 0 << 90 << QList<int>{1, 4};
        QTest::newRow("line 45") << 21 << 0 << 0 << 0 << 45 << QList<int>{1, 4};
        QTest::newRow("oval") << 24 << 0 << 0 << 0 << 0 << all;
        QTest::newRow("picture") << 27 << 0 << 0 << 0 << 0 << all;
        QTest::newRow("report field") << 86 << 0 << 0 << 0 << 0 << all;
        QTest::newRow("statistics box") << 33 << 0 << 0 << 0 << 0 << QList<int>();
    }
    void handleSets()
    {
        QFETCH(int, kind);
        QFETCH(int, dataType);
        QFETCH(int, xRefType);
        QFETCH(int, displayType);
        QFETCH(int, rotation);
        QFETCH(QList<int>, handles);
        const std::optional<QList<int>> got = Frame::HandlesFor(kind, dataType, xRefType, displayType, rotation);
        // The presence of a result is compared first, so that the list is read only when there is
        // one.
        QCOMPARE(got.has_value(), !handles.isEmpty());
        if (got)
            QCOMPARE(*got, handles);
    }

    // ---- dragging and snapping -------------------------------------------------------------------

    void gridRounding_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("grid");
        QTest::addColumn<double>("pointer");
        QTest::addColumn<int>("grab");
        QTest::addColumn<double>("left");
        // On the form the grab offset is rounded down to the grid first, 100 to 75, and then the
        // new left, 1000 - 75 = 925, to 900.
        QTest::newRow("form: pointer 1000, grab 100") << 40 << 75 << 1000.0 << 100 << 900.0;
        // Rounding goes towards the lower grid line and not towards zero: -10 becomes -75, so the
        // grid keeps its even steps across the canvas edge.
        QTest::newRow("form: pointer -10") << 40 << 75 << -10.0 << 0 << -75.0;
        // This row tells rounded and raw grabs apart. An offset of 149 becomes 75 and leads to
        // 900; used as it is, it would give 851 and then 825.
        QTest::newRow("form: grab rounded down") << 40 << 75 << 1000.0 << 149 << 900.0;
        QTest::newRow("report: raw grab") << 41 << 1 << 1000.0 << 149 << 851.0;
        QTest::newRow("report: 0.9 rounds down") << 41 << 1 << 0.9 << 0 << 0.0;
        // A grid of 0 would make the rounding divide by nothing, so it counts as 1 and 1000.5 goes
        // down to 1000.
        QTest::newRow("no grid step counts as 1") << 40 << 0 << 1000.5 << 0 << 1000.0;
    }
    void gridRounding()
    {
        QFETCH(int, host);
        QFETCH(int, grid);
        QFETCH(double, pointer);
        QFETCH(int, grab);
        QFETCH(double, left);
        const QList<SurfaceItem> items{item(1, 22, QRectF(300, 300, 1500, 1500))};
        DragSettings s;
        s.hostKind = host;
        s.gridUnit = grid;
        s.grabX = grab;
        // Only the left edge is under test. Dragging must leave the size alone, mark the host as
        // modified and report the new position in whole twips through notify.
        const DragReport r = SurfaceDragRules::TrackItemDrag(items, 1, DragSource::MovingItem, pointer, 5000, s);
        QVERIFY(r.moved);
        QCOMPARE(r.rect.left(), left);
        QCOMPARE(r.rect.size(), QSizeF(1500, 1500));
        QVERIFY(r.modified);
        QCOMPARE(r.notify->xPos, RoundTwips(left));
    }

    void dragReportsMarkTheHost()
    {
        const QList<SurfaceItem> items{item(1, 22, QRectF(300, 300, 1500, 1500))};
        DragSettings s;
        s.hostKind = 40;
        // The outcome depends on the drag source and on a selected index other than 0. Without a
        // selection the call reports failure and must not mark the host, or an untouched design
        // would count as changed.
        s.gridUnit = 75;
        // A report of another source moves nothing and still marks the host.
        const DragReport other = SurfaceDragRules::TrackItemDrag(items, 1, DragSource::Other, 900, 900, s);
        QVERIFY(!other.moved && other.modified && !other.notify);
        // With nothing selected nothing happens at all.
        const DragReport none = SurfaceDragRules::TrackItemDrag(items, 0, DragSource::MovingItem, 900, 900, s);
        QVERIFY(none.failed && !none.modified);
    }

    void snapThreshold_data()
    {
        QTest::addColumn<double>("otherLeft");
        QTest::addColumn<bool>("aligns");
        // The distance is rounded to whole twips before it is compared, and it must be below 75.
        // With the dragged left edge at 1000, a left of 1074.5 is 74.5 away, which rounds to 74
        // and aligns; 1075.5 rounds to 76 and does not.
        QTest::newRow("74.5 rounds to 74") << 1074.5 << true;
        QTest::newRow("exactly 75") << 1075.0 << false;
        QTest::newRow("75.5 rounds to 76") << 1075.5 << false;
        // The distance counts the same in both directions: 926 lies 74 to the left of the dragged
        // edge.
        QTest::newRow("74") << 926.0 << true;
    }
    void snapThreshold()
    {
        QFETCH(double, otherLeft);
        QFETCH(bool, aligns);
        // Far apart vertically, so only the left edges can meet.
        const QList<SurfaceItem> items{item(1, 22, QRectF(0, 0, 500, 500)),
                                       item(2, 22, QRectF(otherLeft, 5000, 3000, 700))};
        // The dragged item's place is given by the arguments 1000 and 0; its stored rectangle
        // supplies only the size. When an edge is found the item jumps to the other edge in whole
        // twips, so 1074.5 becomes 1074, otherwise x comes back unchanged.
        const SnapResult r = SurfaceSnapping::SnapToObjects(items, 1, 1000, 0, hostReportDesigner, true);
        QCOMPARE(r.foundX, aligns);
        QCOMPARE(r.x, aligns ? RoundTwips(otherLeft) : 1000.0);
        QCOMPARE(r.guides.showVertical, aligns);
        QCOMPARE(r.guides.restartTimer, aligns);
    }

    void snapTieGoesToTheLowerIndex()
    {
        // Items 2 and 3 both 40 twips from the dragged item's left edge.
        const QList<SurfaceItem> items{item(1, 22, QRectF(0, 0, 500, 500)),
                                       item(2, 22, QRectF(1040, 5000, 900, 900)),
                                       item(3, 22, QRectF(960, 7000, 900, 900))};
        // Both candidates are 40 away, one to the right at 1040 and one to the left at 960. The
        // first one found is kept, so a tie is settled by list order and not by direction.
        const SnapResult r = SurfaceSnapping::SnapToObjects(items, 1, 1000, 0, hostReportDesigner, true);
        QCOMPARE(r.x, 1040.0);
        QCOMPARE(*r.guides.verticalX, 1040.0);
    }

    void formPairs_data()
    {
        QTest::addColumn<int>("selectedKind");
        QTest::addColumn<int>("otherKind");
        QTest::addColumn<QRectF>("other");
        QTest::addColumn<bool>("foundX");
        QTest::addColumn<double>("guideX");
        // The dragged item lies at x 1000, 1500 wide, data box at 600 (fields).
        QTest::newRow("fields: left edges") << 2 << 2 << QRectF(1030, 5000, 3000, 405) << true << 1030.0;
        QTest::newRow("fields: right edges") << 2 << 2 << QRectF(-470, 5000, 3000, 405) << true << 2530.0;
        // The other item's right edge is at -530 + 1500 = 970, only 30 from the dragged left edge.
        // Two fields are not compared in this pairing, so nothing is found; two drawings with the
        // same rectangle do align, at 970.
        QTest::newRow("fields: no left-right") << 2 << 2 << QRectF(-530, 5000, 1500, 405) << false << 0.0;
        QTest::newRow("fields: no centres") << 2 << 2 << QRectF(-200, 5000, 3900, 405) << false << 0.0;
        // The left edges are 70 apart and would align on their own, but the data boxes are nearer:
        // 930 + 640 = 1570 against 1600. The smallest distance decides, so the guide stands at
        // 1570.
        QTest::newRow("fields: data boxes") << 2 << 2 << QRectF(930, 5000, 3000, 405) << true << 1570.0;
        QTest::newRow("drawing to field: no left-right") << 22 << 2 << QRectF(-530, 5000, 1500, 405) << false << 0.0;
        // The rectangle of the data box row again, but with a drawing being dragged. The data box
        // is left out of the comparison and the left edge at 930 wins, though it is 70 away.
        QTest::newRow("drawing to field: left edges only") << 22 << 2 << QRectF(930, 5000, 3000, 405) << true << 930.0;
        QTest::newRow("drawings: left to right") << 22 << 23 << QRectF(-530, 5000, 1500, 405) << true << 970.0;
        QTest::newRow("drawings: centres") << 22 << 24 << QRectF(-200, 5000, 3900, 405) << true << 1750.0;
        QTest::newRow("drawings: right to left") << 22 << 26 << QRectF(2530, 5000, 900, 405) << true << 2530.0;
    }
    void formPairs()
    {
        QFETCH(int, selectedKind);
        QFETCH(int, otherKind);
        QFETCH(QRectF, other);
        QFETCH(bool, foundX);
        QFETCH(double, guideX);
        SurfaceItem s = item(1, selectedKind, QRectF(0, 0, 1500, 405), selectedKind == 2 ? 1 : 0);
        SurfaceItem o = item(2, otherKind, other, otherKind == 2 ? 1 : 0);
        // The data boxes begin at different offsets, 600 and 640, so that aligned data boxes and
        // aligned left edges never fall on the same place.
        s.dataBoxLeft = 600;
        o.dataBoxLeft = 640;
        const SnapResult r = SurfaceSnapping::SnapToObjects({s, o}, 1, 1000, 0, hostFormDesigner, false);
        QCOMPARE(r.foundX, foundX);
        // The guide position is read only after a find, because it is held in an optional that may
        // be empty.
        if (foundX)
            QCOMPARE(*r.guides.verticalX, guideX);
        // The form designer never jumps: the guide shows, the item stays.
        QCOMPARE(r.x, 1000.0);
        QVERIFY(!r.redrawMargins);
    }

    void formSnapNeedsBothDataBoxes()
    {
        SurfaceItem s = item(1, 2, QRectF(0, 0, 1500, 405), 1);
        // The left edges are only 30 apart and would align if the pair were compared. As the
        // second field has no data box the pair is skipped, and since there is no other item the
        // result does not even count as a search.
        SurfaceItem o = item(2, 2, QRectF(1030, 300, 1500, 405), 50);
        o.hasDataBox = false;
        const SnapResult r = SurfaceSnapping::SnapToObjects({s, o}, 1, 1000, 0, hostFormDesigner, false);
        QVERIFY(!r.guides.searched);
        QVERIFY(!r.foundX);
    }

    void reportRightLeftTouch()
    {
        // The dragged item's right edge would be 30 left of the other's left edge: it jumps to touch.
        const QList<SurfaceItem> items{item(1, 22, QRectF(0, 0, 1000, 600)), item(2, 86, QRectF(3030, 4000, 800, 300))};
        DragSettings s;
        s.hostKind = hostReportDesigner;
        s.gridUnit = 1;
        s.snapToObjects = true;
        const DragReport on = SurfaceDragRules::TrackItemDrag(items, 1, DragSource::MovingItem, 2000, 100, s);
        QCOMPARE(on.rect.left(), 2030.0);
        QVERIFY(on.guides.showVertical);
        QCOMPARE(*on.guides.verticalX, 3030.0);
        QVERIFY(on.redrawMargins);
        // The host is told the position after the jump and not the one under the pointer, so the
        // two cannot drift apart.
        QCOMPARE(on.notify->xPos, 2030);
        // Snapping off: no search, no guide, no redrawn margins.
        s.snapToObjects = false;
        const DragReport off = SurfaceDragRules::TrackItemDrag(items, 1, DragSource::MovingItem, 2000, 100, s);
        QCOMPARE(off.rect.left(), 2000.0);
        QVERIFY(!off.guides.searched);
        QVERIFY(!off.redrawMargins);
    }

    void guideOnTheCanvasEdge()
    {
        // The guide is due at x 0, which is a real position and must not be taken for "no guide".
        // That is why the show flag is checked apart from the value. The items are far apart
        // vertically, so no horizontal guide may appear.
        const QList<SurfaceItem> items{item(1, 22, QRectF(900, 900, 500, 500)), item(2, 22, QRectF(0, 4000, 800, 300))};
        const SnapResult r = SurfaceSnapping::SnapToObjects(items, 1, 40, 900, hostFormDesigner, false);
        QVERIFY(r.guides.showVertical);
        QCOMPARE(*r.guides.verticalX, 0.0);
        QVERIFY(!r.guides.showHorizontal);
    }

    // ---- resizing -------------------------------------------------------------------------------

    void resize_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QRectF>("start");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRectF>("result");   // empty: the step stops
        // The item spans x 900 to 5400 and y 300 to 1200. A row moves only the edges its handle
        // belongs to, and the pointer coordinate that does not matter is mostly set to 0.
        const QRectF longText(900, 300, 4500, 900);
        QTest::newRow("Long Text bottom to 675: 375 high") << 40 << 2 << 2 << longText << 4 << QPoint(0, 675) << QRectF();
        // The bottom edge at 750 leaves a height of 450, which is accepted; at 675 the height
        // would be 375 and the step stops.
        QTest::newRow("Long Text bottom to 750") << 40 << 2 << 2 << longText << 4 << QPoint(0, 750)
                                                 << QRectF(900, 300, 4500, 450);
        QTest::newRow("Long Text bottom-left to 375") << 40 << 2 << 2 << longText << 7 << QPoint(900, 375) << QRectF();
        QTest::newRow("Long Text top-right 100 wide") << 40 << 2 << 2 << longText << 6 << QPoint(1000, 0) << QRectF();
        // The corner opposite the dragged one stays where it is: the right edge at 5400 and the
        // bottom at 1200 give a width of 5400 - 450 = 4950 and a height of 1200 - 150 = 1050.
        QTest::newRow("Long Text top-left") << 40 << 2 << 2 << longText << 5 << QPoint(450, 150)
                                            << QRectF(450, 150, 4950, 1050);
        QTest::newRow("Long Text top") << 40 << 2 << 2 << longText << 1 << QPoint(0, 600) << QRectF(900, 600, 4500, 600);
        QTest::newRow("right edge") << 40 << 2 << 1 << QRectF(900, 300, 3375, 405) << 3 << QPoint(3000, 0)
                                    << QRectF(900, 300, 2100, 405);
        // The right edge stays at 900. A left of 760 would leave a width of 140, which stops the
        // step; a left of 750 leaves 150, the smallest width this pair of rows shows as allowed.
        QTest::newRow("report rectangle left to 760") << 41 << 22 << 0 << QRectF(600, 300, 300, 300) << 2
                                                      << QPoint(760, 0) << QRectF();
        QTest::newRow("report rectangle left to 750") << 41 << 22 << 0 << QRectF(600, 300, 300, 300) << 2
                                                      << QPoint(750, 0) << QRectF(750, 300, 150, 300);
        QTest::newRow("bottom-right") << 41 << 22 << 0 << QRectF(600, 300, 300, 300) << 8 << QPoint(1600, 1300)
                                      << QRectF(600, 300, 1000, 1000);
        // Direction 0 means that no handle is held. The rectangle stays the same, yet this does
        // not count as a stopped step.
        QTest::newRow("no handle") << 40 << 22 << 0 << QRectF(600, 300, 300, 300) << 0 << QPoint(5000, 5000)
                                   << QRectF(600, 300, 300, 300);
    }
    void resize()
    {
        QFETCH(int, host);
        QFETCH(int, kind);
        QFETCH(int, dataType);
        QFETCH(QRectF, start);
        QFETCH(int, direction);
        QFETCH(QPoint, pointer);
        QFETCH(QRectF, result);
        // The item is alone in the list, so no other edge can attract the moving one although
        // snapping is switched on for the call.
        const QList<SurfaceItem> items{item(1, kind, start, dataType)};
        const ResizeOutcome r
            = SurfaceDragRules::ResizeSelectedItem(items, 1, pointer.x(), pointer.y(), direction, host, true);
        QCOMPARE(r.stopped, result.isNull());
        // A stopped step returns the starting rectangle, not one cut down to the smallest size.
        // The drawing is cleared in both cases.
        QCOMPARE(r.rect, result.isNull() ? start : result);
        QVERIFY(r.clearDrawing);
    }

    void fileBoxRule_data()
    {
        QTest::addColumn<int>("dataBoxWidth");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("pointerX");
        QTest::addColumn<bool>("stopped");
        // The item is 3105 wide with its right edge at 4005. With a data box of 1100 the right
        // handle may widen it but not narrow it; a box of 1200 still has room to give, so the same
        // pointer is accepted.
        QTest::newRow("narrow box: right handle narrower") << 1100 << 3 << 3900 << true;
        QTest::newRow("narrow box: right handle wider") << 1100 << 3 << 4200 << false;
        QTest::newRow("wide box: right handle narrower") << 1200 << 3 << 3900 << false;
        QTest::newRow("narrow box: left handle narrower") << 1100 << 2 << 1500 << false;
        // The left handle is not bound by the width of the data box but by the item's own smallest
        // width: 4005 - 3600 = 405 is allowed, 4005 - 3650 = 355 stops.
        QTest::newRow("narrow box: left handle to 405") << 1100 << 2 << 3600 << false;
        QTest::newRow("narrow box: left handle below 405") << 1100 << 2 << 3650 << true;
    }
    void fileBoxRule()
    {
        QFETCH(int, dataBoxWidth);
        QFETCH(int, direction);
        QFETCH(int, pointerX);
        QFETCH(bool, stopped);
        SurfaceItem file = item(1, 2, QRectF(900, 300, 3105, 405), 60);
        file.displayType = 2;
        file.dataBoxWidth = dataBoxWidth;
        const ResizeOutcome r = SurfaceDragRules::ResizeSelectedItem({file}, 1, pointerX, 0, direction, 40, false);
        QCOMPARE(r.stopped, stopped);
    }

    void resizeSearches()
    {
        // On the report designer with snapping on the moving edge jumps onto another's edge; of a
        // corner's four searches the last sets the guides, so the vertical guide ends hidden.
        const QList<SurfaceItem> items{item(1, 22, QRectF(600, 600, 1000, 1000)), item(2, 22, QRectF(2040, 2030, 500, 500))};
        // The right edge is dragged to 2000, 40 short of the other item's left edge, and jumps
        // onto it: 2040 - 600 = 1440 wide. The corner below does the same on both axes, and its
        // height becomes 2030 - 600 = 1430.
        const ResizeOutcome right = SurfaceDragRules::ResizeSelectedItem(items, 1, 2000, 0, 3, 41, true);
        QCOMPARE(right.rect, QRectF(600, 600, 1440, 1000));
        QVERIFY(right.guides.showVertical);
        QCOMPARE(*right.guides.verticalX, 2040.0);
        QVERIFY(right.redrawMargins);
        const ResizeOutcome corner = SurfaceDragRules::ResizeSelectedItem(items, 1, 2000, 2000, 8, 41, true);
        QCOMPARE(corner.rect, QRectF(600, 600, 1440, 1430));
        QVERIFY(!corner.guides.showVertical);
        QVERIFY(corner.guides.showHorizontal);
        // Only the show flag is reset by the later search. The position found earlier remains in
        // the guides, so a reader must look at the flag before using the value.
        QCOMPARE(*corner.guides.verticalX, 2040.0);
        // Snapping off on the report designer: no search and no redrawn margin lines.
        const ResizeOutcome off = SurfaceDragRules::ResizeSelectedItem(items, 1, 2000, 0, 3, 41, false);
        QCOMPARE(off.rect, QRectF(600, 600, 1400, 1000));
        QVERIFY(!off.guides.searched && !off.redrawMargins && off.clearDrawing);
        // The form designer shows the guide and keeps the grid position.
        const ResizeOutcome form = SurfaceDragRules::ResizeSelectedItem(items, 1, 2000, 0, 3, 40, false);
        QCOMPARE(form.rect, QRectF(600, 600, 1400, 1000));
        QVERIFY(form.guides.showVertical);
    }

    // ---- refit, write-back, extent ---------------------------------------------------------------

    void pictureRefit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSizeF>("before");
        QTest::addColumn<QSizeF>("after");
        // The ratio is width to height, and the picture is fitted inside the box from its upper
        // left corner. A box of 3000 by 1000 is too wide for 1.5, so the width shrinks to 1500; a
        // tall one keeps its width of 1000 and the height shrinks to about 667.
        QTest::newRow("wide box") << 27 << 1.5 << QSizeF(3000, 1000) << QSizeF(1500, 1000);
        QTest::newRow("tall box") << 27 << 1.5 << QSizeF(1000, 3000) << QSizeF(1000, 1000 / 1.5);
        // A ratio of 0 or below is treated as unknown and leaves the rectangle as it is, which
        // also avoids a division by zero. A kind other than the picture is left alone even with a
        // usable ratio.
        QTest::newRow("no ratio") << 27 << 0.0 << QSizeF(3000, 1000) << QSizeF(3000, 1000);
        QTest::newRow("negative ratio") << 27 << -2.0 << QSizeF(3000, 1000) << QSizeF(3000, 1000);
        QTest::newRow("not a picture") << 22 << 1.5 << QSizeF(3000, 1000) << QSizeF(3000, 1000);
    }
    void pictureRefit()
    {
        QFETCH(int, kind);
        QFETCH(double, ratio);
        QFETCH(QSizeF, before);
        QFETCH(QSizeF, after);
        SurfaceItem i = item(1, kind, QRectF(QPointF(150, 150), before));
        i.picAspectRatio = ratio;
        QCOMPARE(SurfaceGeometry::RefitRect(i), QRectF(QPointF(150, 150), after));
    }

    void writeBack()
    {
        SurfaceItem i = item(1, 2, QRectF(975, 300, 4200, 405), 1);
        i.dataBoxWidth = 2250;
        dbDesObject o = object(2);
        // At a scale of 1 the rectangle goes into the object unchanged, together with the width of
        // the data box.
        SurfaceGeometry::WriteBackForm(i, o, 1);
        QCOMPARE(QList<float>({o.posX, o.posY, o.totWidth, o.totHeight}), QList<float>({975, 300, 4200, 405}));
        QCOMPARE(o.controlWidth, 2250);
        SurfaceGeometry::WriteBackForm(i, o, 1.25);
        // Only the sizes are divided by the screen scale, 4200 / 1.25 = 3360 and 405 / 1.25 = 324.
        // The position stays at 975, which mirrors the placement on load, where the position is
        // not multiplied either.
        QCOMPARE(QList<float>({o.posX, o.totWidth, o.totHeight}), QList<float>({975, 3360, 324}));

        // The report: each value rounded to whole twips, then centimetres.
        i.rect = QRectF(566.6, 1133.5, 1700.4, 666.67);
        // The values are chosen to show the rounding before the conversion: 566.6 becomes 567,
        // 1133.5 becomes 1134, 1700.4 becomes 1700 and 666.67 becomes 667. The function passed in
        // takes whole twips, so a fraction cannot reach the stored centimetres.
        SurfaceGeometry::WriteBackReport(i, o, [](int twips) { return float(twips) / 567.0f; });
        QCOMPARE(o.posX, 567 / 567.0f);
        QCOMPARE(o.posY, 1134 / 567.0f);
        QCOMPARE(o.totWidth, 1700 / 567.0f);
        QCOMPARE(o.totHeight, 667 / 567.0f);
    }

    void maxArea()
    {
        int w = 0;
        int h = 0;
        // Width and height are passed in and out, and an item can only raise them. An empty list
        // leaves both as they were.
        SurfaceGeometry::GetMaxArea({}, w, h);
        QCOMPARE(QPoint(w, h), QPoint(0, 0));
        w = 99999;
        // The item's right edge of 1100 is below the 99999 already held, so the width stays, while
        // the height rises to the bottom edge, 200 + 500.5 in whole twips. The values carry over
        // into the next call, where the right edge of 101000 is larger and replaces the width.
        SurfaceGeometry::GetMaxArea({item(1, 22, QRectF(100, 200, 1000, 500.5))}, w, h);
        QCOMPARE(QPoint(w, h), QPoint(99999, 700));
        SurfaceGeometry::GetMaxArea({item(1, 22, QRectF(100000, 200, 1000, 500))}, w, h);
        QCOMPARE(w, 101000);
    }

    // ---- previews: default sizes and first places ------------------------------------------------

    void defaultSizes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("xRefType");
        QTest::addColumn<int>("displayType");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QSizeF>("size");
        // The caption "Contact person:" is 15 characters: 1125 twips.
        QTest::newRow("Small Text") << 2 << 1 << 0 << 2 << 0 << QSizeF(3375, 405);
        QTest::newRow("Long Text") << 2 << 2 << 0 << 2 << 0 << QSizeF(5625, 900);
        QTest::newRow("Check Box") << 2 << 25 << 0 << 2 << 0 << QSizeF(1725, 405);
        QTest::newRow("one related record") << 2 << 40 << 2 << 2 << 0 << QSizeF(3375, 405);
        QTest::newRow("list of related records") << 2 << 40 << 5 << 3 << 0 << QSizeF(4875, 2250);
        QTest::newRow("file box") << 2 << 60 << 0 << 2 << 0 << QSizeF(3375, 405);
        QTest::newRow("file as picture") << 2 << 60 << 0 << 4 << 0 << QSizeF(1650, 1950);
        // An Activity field has no box to show, so it gets no default size, and the object's own
        // size stays 0 as well.
        QTest::newRow("Activity") << 2 << 50 << 0 << 1 << 0 << QSizeF(0, 0);
        QTest::newRow("horizontal line") << 21 << 0 << 0 << 0 << 0 << QSizeF(2250, 150);
        QTest::newRow("vertical line") << 21 << 0 << 0 << 0 << 90 << QSizeF(150, 2250);
        QTest::newRow("rounded rectangle") << 23 << 0 << 0 << 0 << 0 << QSizeF(2250, 1125);
        QTest::newRow("oval") << 24 << 0 << 0 << 0 << 0 << QSizeF(1500, 1500);
        QTest::newRow("picture") << 27 << 0 << 0 << 0 << 0 << QSizeF(1500, 1500);
        QTest::newRow("report grid") << 85 << 0 << 0 << 0 << 0 << QSizeF(4500, 270);
        QTest::newRow("report field") << 89 << 0 << 0 << 0 << 0 << QSizeF(1500, 270);
        QTest::newRow("statistics box") << 33 << 0 << 0 << 0 << 0 << QSizeF(0, 0);
    }
    void defaultSizes()
    {
        QFETCH(int, kind);
        QFETCH(int, dataType);
        QFETCH(int, xRefType);
        QFETCH(int, displayType);
        QFETCH(int, rotation);
        QFETCH(QSizeF, size);
        dbDesObject o = object(kind);
        o.optRotation = rotation;
        o.textSize = 15;
        const auto f = field(dataType, QStringLiteral("Contact person"), xRefType, displayType);
        // Only kind 2 stands for a field, so the other kinds get a null column, and Build must be
        // able to lay them out without one.
        const PreviewParts p = ItemPreviewLayout::Build(o, kind == 2 ? f.get() : nullptr, formContext(), measure);
        QCOMPARE(QSizeF(p.defaultWidth, p.defaultHeight), size);
        // The object came in with no size, so Build has to write the default it reports back into
        // the object too.
        QCOMPARE(QSizeF(o.totWidth, o.totHeight), size);
    }

    // A new date field's box is the default 2250 wide, or as wide as the widest date of its
    // format (weekday and month names included) with the bell and the box's margins (660).
    void newDateBoxFitsTheWidestDate_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("dateFormat");
        QTest::addColumn<int>("controlWidth");
        // A numeric date at 75 a character needs less than the default with its 660 of extras, so
        // 2250 stays the lower limit.
        QTest::newRow("numeric date") << 20 << 1 << 2250;
        // "Wednesday, September 25, 2024": 29 characters, up to the grid.
        QTest::newRow("long date") << 20 << 3 << 2850;
        // The long date takes 29 * 75 + 660 = 2835, which the grid of 75 raises to 2850. A format
        // of 0 gives the same width as format 3, so a field without a chosen format is measured as
        // a long date.
        QTest::newRow("a new field's long date") << 20 << 0 << 2850;
        // With the twelve-hour time " 11:59 pm": 38 characters.
        QTest::newRow("long date and time") << 22 << 3 << 3525;
    }
    void newDateBoxFitsTheWidestDate()
    {
        QFETCH(int, dataType);
        QFETCH(int, dateFormat);
        QFETCH(int, controlWidth);
        const auto date = field(dataType);
        dbDesObject o = object(2);
        o.optDateFormat = dateFormat;
        ItemPreviewLayout::Build(o, date.get(), formContext(), measure);
        QCOMPARE(o.controlWidth, controlWidth);
        // The item grows with its box: the caption keeps its 1125 and the widened box is added to
        // it.
        QCOMPARE(o.totWidth, float(1125 + controlWidth));
        // A box the user sized stays.
        dbDesObject sized = object(2, 3375, 405);
        // The box is widened only for a new object. With sizes already stored it stays at 2250,
        // even for the long formats that would ask for 2850 or more.
        sized.controlWidth = 2250;
        sized.optDateFormat = dateFormat;
        ItemPreviewLayout::Build(sized, date.get(), formContext(), measure);
        QCOMPARE(sized.controlWidth, 2250);
    }

    void fieldDefaults()
    {
        const auto text = field(1);
        dbDesObject o = object(2);
        PreviewParts p = ItemPreviewLayout::Build(o, text.get(), formContext(), measure);
        QCOMPARE(o.controlWidth, 2250);
        // The caption at 15, 75, its width rounded up to the grid; the box at totWidth - controlWidth.
        QCOMPARE(p.caption, QRectF(15, 75, 1125, 240));
        // The box starts at 3375 - 2250 = 1125. Its first width of 2175 does not yet reach the
        // item's right edge; the re-layout that follows Build stretches it, as the relayout rows
        // show.
        QCOMPARE(p.box, QRectF(1125, 15, 2175, 330));

        const auto shortName = field(1, QStringLiteral("Name"));   // "Name:" fitted to 400 -> 450
        dbDesObject n = object(2);
        FixedMeasurer wider;
        // The 5 characters of "Name:" take 375, and the extra 25 make 400. The caption's rectangle
        // is rounded up to 450, while the measured text width is kept at 400 beside it.
        wider.captionExtra = 25;
        p = ItemPreviewLayout::Build(n, shortName.get(), formContext(), wider);
        QCOMPARE(p.caption.width(), 450.0);
        QCOMPARE(p.captionTextWidth, 400.0);

        // A stored controlWidth is rounded down to the grid on the form, kept on a report (grid 1);
        // a stored totWidth up.
        dbDesObject stored = object(2, 3376, 405);
        // The two sizes round in opposite directions: 2300 goes down to 2250 and 3376 goes up to
        // 3450, so rounding never makes the item too narrow for its box.
        stored.controlWidth = 2300;
        ItemPreviewLayout::Build(stored, text.get(), formContext(), measure);
        QCOMPARE(stored.controlWidth, 2250);
        QCOMPARE(stored.totWidth, 3450.0f);
        // A width that is already on the grid must not gain another step, or the item would grow
        // each time it is loaded.
        dbDesObject exact = object(2, 3375, 405);
        ItemPreviewLayout::Build(exact, text.get(), formContext(), measure);
        QCOMPARE(exact.totWidth, 3375.0f);
        dbDesObject report = object(2, 3376, 405);
        report.controlWidth = 2300;
        ItemPreviewLayout::Build(report, text.get(), formContext(1), measure);
        QCOMPARE(report.controlWidth, 2300);
        QCOMPARE(report.totWidth, 3376.0f);
        // A negative stored size of a drawing stays.
        dbDesObject negative = object(22, -1, -1);
        ItemPreviewLayout::Build(negative, nullptr, formContext(), measure);
        QCOMPARE(negative.totWidth, -1.0f);
        QCOMPARE(negative.totHeight, -1.0f);
    }

    // Where the content of a new item's preview starts. A line sits in the middle of its band on
    // the record form; in the report designer it lies along the item's top (a vertical one along
    // its left), where the report prints it.
    void firstPlaces_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QPointF>("place");
        const int form = hostFormDesigner, report = hostReportDesigner;
        // The band is 150 high and a border unit takes 15 twips. A border of 4 is 60 thick, which
        // leaves (150 - 60) / 2 = 45 above it; a border of 3 leaves 52.5, so half twips are kept.
        QTest::newRow("horizontal line, border 4") << form << 21 << 4 << 0 << QPointF(0, 45);
        QTest::newRow("vertical line, border 4") << form << 21 << 4 << 90 << QPointF(45, 0);
        QTest::newRow("line, border 3") << form << 21 << 3 << 0 << QPointF(0, 52.5);
        QTest::newRow("report, horizontal line, border 1") << report << 21 << 1 << 0 << QPointF(0, 0);
        QTest::newRow("report, vertical line, border 4") << report << 21 << 4 << 90 << QPointF(0, 0);
        // Outlines are drawn on their middle line, so the shape moves inwards by half the border.
        // For rectangles and ovals the expected places fit a half in whole units: 3 gives 1 unit
        // or 15, 1 gives 0 and 6 gives 45. The picture keeps the exact half, 22.5.
        QTest::newRow("rectangle, border 3") << form << 22 << 3 << 0 << QPointF(15, 15);
        QTest::newRow("rectangle, border 1") << form << 22 << 1 << 0 << QPointF(0, 0);
        QTest::newRow("oval, border 6") << form << 24 << 6 << 0 << QPointF(45, 45);
        QTest::newRow("picture, border 3") << form << 27 << 3 << 0 << QPointF(22.5, 22.5);
        QTest::newRow("label") << form << 26 << 3 << 0 << QPointF(0, 0);
        QTest::newRow("report grid") << form << 88 << 3 << 0 << QPointF(0, 0);
    }
    void firstPlaces()
    {
        QFETCH(int, host);
        QFETCH(int, kind);
        QFETCH(int, border);
        QFETCH(int, rotation);
        QFETCH(QPointF, place);
        dbDesObject o = object(kind);
        o.borderWidth = border;
        o.optRotation = rotation;
        PreviewContext context = formContext();
        // The host is set apart from the grid, which stays at 75, so a difference between the form
        // and report rows comes from the host alone.
        context.hostKind = host;
        const PreviewParts p = ItemPreviewLayout::Build(o, nullptr, context, measure);
        QCOMPARE(p.box.topLeft(), place);
    }

    void fieldEditorsByDataType_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("xRefType");
        QTest::addColumn<int>("displayType");
        QTest::addColumn<int>("box");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("caption");
        const QPointF cap(15, 75);
        QTest::newRow("Integer") << 10 << 0 << 2 << int(PreviewBox::TextBox) << QRectF(1125, 15, 2175, 330) << cap;
        QTest::newRow("Long Text") << 2 << 0 << 2 << int(PreviewBox::LongText) << QRectF(1125, 15, 2175, 330) << cap;
        // The check box has a size of its own, 225 by 255, and sits lower than the other editors.
        // A combo box is 300 narrower than a text box at this stage.
        QTest::newRow("Check Box") << 25 << 0 << 2 << int(PreviewBox::CheckBox) << QRectF(1125, 90, 225, 255) << cap;
        QTest::newRow("Option List") << 30 << 0 << 2 << int(PreviewBox::ComboBox) << QRectF(1125, 15, 1875, 330) << cap;
        QTest::newRow("related record") << 40 << 1 << 2 << int(PreviewBox::ComboBox) << QRectF(1125, 15, 1875, 330) << cap;
        // For lists and pictures the caption moves above the box to 1, 1 and the box starts below
        // it at 285, instead of the two standing side by side.
        QTest::newRow("related list") << 40 << 3 << 3 << int(PreviewBox::Grid) << QRectF(1, 285, 2595, 1065)
                                      << QPointF(1, 1);
        QTest::newRow("file as picture") << 60 << 0 << 4 << int(PreviewBox::Picture) << QRectF(1, 285, 1395, 1335)
                                         << QPointF(1, 1);
        // Without an editor the box is a null rectangle, yet the caption is still built and shown
        // in its usual place.
        QTest::newRow("Binary Data") << 61 << 0 << 0 << int(PreviewBox::None) << QRectF() << cap;
    }
    void fieldEditorsByDataType()
    {
        QFETCH(int, dataType);
        QFETCH(int, xRefType);
        QFETCH(int, displayType);
        QFETCH(int, box);
        QFETCH(QRectF, rect);
        QFETCH(QPointF, caption);
        dbDesObject o = object(2);
        const auto f = field(dataType, QStringLiteral("Contact person"), xRefType, displayType);
        const PreviewParts p = ItemPreviewLayout::Build(o, f.get(), formContext(), measure);
        QCOMPARE(int(p.dataBox), box);
        QCOMPARE(p.box, rect);
        QCOMPARE(p.caption.topLeft(), caption);
        QVERIFY(p.captionShown);
        QCOMPARE(p.captionText, QStringLiteral("Contact person:"));
    }

    void dateAndTimeSamples()
    {
        dbDesObject date = object(2);
        date.optDateFormat = 5;
        const auto dateField = field(20);
        const PreviewParts d = ItemPreviewLayout::Build(date, dateField.get(), formContext(), measure);
        QCOMPARE(d.sampleText, QStringLiteral("2024-03-05"));
        QVERIFY(d.hasDateButton);
        // Build puts the button directly behind the box at 1125 + 2175 = 3300, so at first it
        // reaches past the item's width of 3375. The re-layout brings both inside, which is why
        // the parts should not be drawn before it has run.
        QCOMPARE(d.dateButton, QRectF(1125 + 2175, 15, 345, 330));

        dbDesObject time = object(2);
        const auto timeField = field(21);
        const PreviewParts t = ItemPreviewLayout::Build(time, timeField.get(), formContext(), measure);
        dateData expected;
        // The expected text is made from the same manual clock, so the two cannot differ by a
        // minute that passes between the calls.
        expected.setDateTimeToNow();
        expected.setDataType(21);
        QCOMPARE(t.sampleText, expected.GetFormattedDateTime(3, 0));
        // The user's settings may ask for a twelve-hour or a twenty-four-hour clock, so both
        // beginnings are accepted.
        QVERIFY(t.sampleText.startsWith(QLatin1String("2:07")) || t.sampleText.startsWith(QLatin1String("14:07")));
        QVERIFY(!t.hasDateButton);
    }

    // ---- previews: re-layout ---------------------------------------------------------------------

    void relayout_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QList<int>>("directions");   // after the first layout at 3375 x 405
        QTest::addColumn<QSizeF>("resized");
        QTest::addColumn<QRectF>("box");
        // First layout of a Small Text: the box grows to the right edge: 1125 .. 3375.
        QTest::newRow("first layout") << 1 << QList<int>() << QSizeF(3375, 405) << QRectF(1125, 15, 2250, 330);
        // When the left edge is dragged the box keeps its width and stays at the right end: 4000 -
        // 2250 = 1750. Dragging the right edge keeps its left side instead and gives 4000 - 1125 =
        // 2875.
        QTest::newRow("left edge keeps the box") << 1 << QList<int>{2} << QSizeF(4000, 405)
                                                 << QRectF(1750, 15, 2250, 330);
        QTest::newRow("right edge widens it") << 1 << QList<int>{3} << QSizeF(4000, 405) << QRectF(1125, 15, 2875, 330);
        // A check box cannot grow sideways, so it follows the right edge: 2000 - 225 = 1775. The
        // refit in direction 8 also fits its height, 405 - 90 = 315.
        QTest::newRow("check box moves with the edge") << 25 << QList<int>{3} << QSizeF(2000, 405)
                                                       << QRectF(1775, 90, 225, 255);
        QTest::newRow("refit of a check box") << 25 << QList<int>{8} << QSizeF(2000, 405)
                                              << QRectF(1775, 90, 225, 315);
        // The button of 345 and a margin of 75 are taken off the box's share, which leaves 2455.
        // In the next row the left handle keeps the box at 3375 - 1125 - 420 = 1830 and moves it
        // to 2750.
        QTest::newRow("date box and button") << 20 << QList<int>{3} << QSizeF(4000, 405)
                                             << QRectF(1125, 15, 4000 - 1125 - 345 - 75, 330);
        QTest::newRow("date left edge") << 22 << QList<int>{2} << QSizeF(5000, 405)
                                        << QRectF(5000 - (3375 - 1125 - 420) - 420, 15, 3375 - 1125 - 420, 330);
    }
    void relayout()
    {
        QFETCH(int, dataType);
        QFETCH(QList<int>, directions);
        QFETCH(QSizeF, resized);
        QFETCH(QRectF, box);
        dbDesObject o = object(2);
        o.optDateFormat = 1;   // a numeric date fits the default box of a date field
        const auto f = field(dataType);
        PreviewParts p = ItemPreviewLayout::Build(o, f.get(), formContext(), measure);
        // These directions have to run first, at the size Build has filled in. They stretch the
        // box to the item's edge, and the row's own directions start from that state.
        for (int d : ItemPreviewLayout::InitialDirections(p))
            QVERIFY(ItemPreviewLayout::ResizeContent(p, o.totWidth, o.totHeight, d));
        for (int d : directions)
            ItemPreviewLayout::ResizeContent(p, resized.width(), resized.height(), d);
        QCOMPARE(p.box, box);
        if (p.hasDateButton) {
            // The box ends 345 + 75 before the item's right edge, the button 45 after the box.
            QCOMPARE(p.box.right(), resized.width() - 420);
            QCOMPARE(p.dateButton.left(), p.box.right() + 45);
        }
        // The stored box width reaches from the box's left side to the item's right edge, so for a
        // date it includes the button: 4000 - 1125 = 2875, not 2455.
        QCOMPARE(ItemPreviewLayout::DataBoxWidth(p, resized.width()), RoundTwips(resized.width() - p.box.left()));
    }

    void longTextTopAndBottomAgree()
    {
        dbDesObject o = object(2);
        const auto f = field(2);
        PreviewParts top = ItemPreviewLayout::Build(o, f.get(), formContext(), measure);
        // A copy of the parts, so that each direction starts from the same first layout and
        // neither call sees the other's change.
        PreviewParts bottom = top;
        // Only the item's final size matters here, not the edge that was dragged: the box fills
        // the height from 15 down to 1500 in both cases.
        ItemPreviewLayout::ResizeContent(top, 5625, 1500, 1);
        ItemPreviewLayout::ResizeContent(bottom, 5625, 1500, 4);
        QCOMPARE(top.box, bottom.box);
        QCOMPARE(top.box.top(), 15.0);
        QCOMPARE(top.box.bottom(), 1500.0);
    }

    void shapesAndLabelsFillTheItem()
    {
        dbDesObject rectangle = object(22);
        rectangle.borderWidth = 3;
        PreviewParts p = ItemPreviewLayout::Build(rectangle, nullptr, formContext(), measure);
        // The border of 3 takes 15 on each side, so the box is 30 smaller than the item both ways.
        // The second call at the same size must give the same box, which shows that the border is
        // not taken off again from an already reduced one.
        ItemPreviewLayout::ResizeShape(p, 1500, 1125);
        QCOMPARE(p.box.size(), QSizeF(1470, 1095));
        ItemPreviewLayout::ResizeContent(p, 1500, 1125, 8);
        QCOMPARE(p.box.size(), QSizeF(1470, 1095));

        dbDesObject line = object(21);
        line.borderWidth = 2;
        PreviewParts l = ItemPreviewLayout::Build(line, nullptr, formContext(), measure);
        ItemPreviewLayout::ResizeContent(l, 3000, 150, 8);
        // The line keeps its thickness of 2 * 15 = 30 and stays in the middle of the band, (150 -
        // 30) / 2 = 60, while only its length follows the item.
        QCOMPARE(l.box, QRectF(0, 60, 3000, 30));

        dbDesObject field = object(86);
        field.borderWidth = 2;
        PreviewParts f = ItemPreviewLayout::Build(field, nullptr, formContext(1), measure);
        ItemPreviewLayout::ResizeContent(f, 1500, 300, 8);
        // A report field starts at 0, 0 and gives up the border of 30 only at its right and
        // bottom. Its text area is the box itself, so both must be changed together.
        QCOMPARE(f.box, QRectF(0, 0, 1470, 270));
        QCOMPARE(f.caption, f.box);
    }

    void reportTextsFollowTheZoom()
    {
        // A label of the report designer at zoom 1.5 is measured, and drawn, at 1.5 times its size;
        // on the record form the zoom does not apply.
        dbDesObject label = object(26);
        label.labelText = QStringLiteral("Total");
        PreviewContext report = formContext(1);
        report.hostKind = hostReportDesigner;
        report.textScale = 1.5;
        const PreviewParts zoomed = ItemPreviewLayout::Build(label, nullptr, report, measure);
        QCOMPARE(zoomed.textScale, 1.5);
        // The 5 characters are scaled to 562.5 and the margin of 60 is added afterwards without
        // scaling, which makes 622.5.
        QCOMPARE(zoomed.defaultWidth, 5 * 75 * 1.5 + 60);
        dbDesObject same = object(26);
        same.labelText = QStringLiteral("Total");
        PreviewContext form = formContext();
        form.textScale = 1.5;
        QCOMPARE(ItemPreviewLayout::Build(same, nullptr, form, measure).textScale, 1.0);
    }

    void noDataBoxNoLayout()
    {
        dbDesObject o = object(2);
        const auto activity = field(50);
        PreviewParts p = ItemPreviewLayout::Build(o, activity.get(), formContext(), measure);
        // With nothing to lay out the call returns false, and the list of first directions is
        // empty, so the usual loop over it does nothing.
        QVERIFY(!ItemPreviewLayout::ResizeContent(p, 3000, 405, 8));
        QVERIFY(ItemPreviewLayout::InitialDirections(p).isEmpty());
    }

    // ---- previews: report grids, markup ----------------------------------------------------------

    void gridColumns()
    {
        dbDesObject grid = object(85, 10, 1);
        PreviewParts p = ItemPreviewLayout::Build(grid, nullptr, formContext(1), measure);
        // The box and the columns are set by hand so that the shares are easy to follow: columns
        // adding up to 4000 have to fill 6000, a factor of 1.5.
        p.box = QRectF(0, 0, 6000, 300);
        p.gridColumns = {1000, 1000, 2000};
        const QStringList captions{QStringLiteral("Name"), QStringLiteral("Town"), QStringLiteral("Notes")};
        const std::optional<QList<double>> widths = ItemPreviewLayout::RefreshGridColumns(p, captions, false, 10);
        QCOMPARE(p.gridColumns, QList<int>({1500, 1500, 3000}));
        // The returned widths divide the section's 10 cm in the same shares: 1500 of 6000 is a
        // quarter, or 2.5 cm. They are handed back for the caller to store, while the parts hold
        // twips.
        QCOMPARE(*widths, QList<double>({2.5, 2.5, 5}));
        QCOMPARE(p.gridHeaders, captions);
        QCOMPARE(p.gridRowHeight, 300);

        // Hidden labels leave the header cells empty.
        ItemPreviewLayout::RefreshGridColumns(p, captions, true, 10);
        QCOMPARE(p.gridHeaders, QStringList({QString(), QString(), QString()}));
        // Columns that add up to nothing share the grid equally.
        p.gridColumns = {0, 0, 0};
        ItemPreviewLayout::RefreshGridColumns(p, captions, false, 10);
        QCOMPARE(p.gridColumns, QList<int>({2000, 2000, 2000}));
        // Without grid fields: one column across the grid, the section's widths untouched.
        QVERIFY(!ItemPreviewLayout::RefreshGridColumns(p, {}, false, 10));
        QCOMPARE(p.gridColumns, QList<int>({6000}));
        // Not a report grid: nothing.
        dbDesObject label = object(26);
        PreviewParts other = ItemPreviewLayout::Build(label, nullptr, formContext(1), measure);
        QVERIFY(!ItemPreviewLayout::RefreshGridColumns(other, captions, false, 10));
    }

    void gridColumnsFromTheSection()
    {
        dbDesObject grid = object(88, 10, 1);
        PreviewContext c = formContext(1);
        c.hostKind = hostReportDesigner;
        c.gridCaptions = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        // The widths count only by their proportions. In 2 : 3 : 5 they divide 2595 twips into
        // 519, 778.5 and 1297.5, and rounding halves to the even number gives 778 and 1298, so the
        // sum is still 2595.
        c.gridWidths = {2, 3, 5};
        const PreviewParts p = ItemPreviewLayout::Build(grid, nullptr, c, measure);
        QCOMPARE(p.gridColumns, QList<int>({519, 778, 1298}));
        QCOMPARE(p.gridRowHeight, 1065);
    }

    void markupArguments_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("back");
        QTest::addColumn<int>("thickness");
        QTest::addColumn<int>("borderColour");
        // A label without a border keeps a thickness of 0 and its own fore colour. A report field
        // in the same state gets a line of 1 in the fixed colour 12632256 instead, and with a
        // border of its own both kinds use the stored values.
        QTest::newRow("label without border") << 26 << 0 << 0xFFFFFF << 0 << 0x0000FF;
        QTest::newRow("label with border") << 26 << 2 << -1 << 2 << 0x0000FF;
        QTest::newRow("report field without border") << 86 << 0 << -1 << 1 << 12632256;
        QTest::newRow("report field with border") << 89 << 3 << 0xFFFFFF << 3 << 0x0000FF;
    }
    void markupArguments()
    {
        QFETCH(int, kind);
        QFETCH(int, border);
        QFETCH(int, back);
        QFETCH(int, thickness);
        QFETCH(int, borderColour);
        dbDesObject o = object(kind);
        o.labelText = QStringLiteral("Total & sum");
        o.borderWidth = border;
        o.foreColor = 0x0000FF;
        o.backColor = back;
        o.textColor = 0x008000;
        o.optAlignment = 6;
        const MarkupArguments a = ItemPreviewLayout::MarkupArgumentsOf(o);
        QCOMPARE(a.thickness, thickness);
        QCOMPARE(a.borderColour, borderColour);
        const QString markup = ItemPreviewLayout::MarkupOf(o);
        // The markup must be what the shared helper makes from the same arguments, so the preview
        // and other users of that helper cannot differ.
        QCOMPARE(markup, BuildTooltipMarkup(o.labelText, thickness, borderColour, back, 0x008000, 6));
        // A negative back colour means that there is none, and the attribute is then left out
        // altogether.
        QCOMPARE(markup.contains(QLatin1String("Background=")), back >= 0);
    }

    void systemColours()
    {
        const QPalette palette = QGuiApplication::palette();
        // The number is 2147483648 + 5, that is the top bit and an index into the system colours,
        // and it needs a 64-bit literal. The third check passes the same 32 bits read as a signed
        // number, which must lead to the same palette entry.
        QCOMPARE(ColourFromNumber(2147483653LL), palette.color(QPalette::Base));
        QCOMPARE(ColourFromNumber(2147483663LL), palette.color(QPalette::Button));
        QCOMPARE(ColourFromNumber(-2147483643LL), palette.color(QPalette::Base));
        QCOMPARE(ColourFromNumber(-1), palette.color(QPalette::Button));
        // A plain number holds red in its lowest byte: 11858095 is 180 * 65536 + 240 * 256 + 175,
        // so red is 175, green 240 and blue 180.
        QCOMPARE(ColourFromNumber(11858095), QColor(175, 240, 180));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code is included at the very end, after the class is complete.
QV_TEST_MAIN(DesignersSurfaceTest)
#include "tst_designers_surface.moc"
