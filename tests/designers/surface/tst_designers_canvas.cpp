/*
 * Loads design objects into a real canvas, works it with mouse events and direct calls, and checks
 * the items' geometry, the selection, the frame and the recorded host calls. Each test builds its
 * own Form or Report fixture, so the item counter starts at 1 and the log is its own. Positions
 * are in twips, 15 to a pixel; the Form stores them as such, the Report in centimetres at 567
 * twips each. Tests usually clear the log after loading, so that the expected list holds just the
 * events of the step being checked. The look tests compare grabbed images pixel by pixel. The
 * clock, icon stores and label alignment are shared by the whole process.
 */
#include "TestMain.h"
#include "WindowShots.h"

#include "StubHosts.h"
#include "TraceReports.h"

#include "common/GlobalConfig.h"
#include "common/ManualClock.h"
#include "common/Trace.h"
#include "designers/surface/ucItemImage.h"
#include "designers/surface/ucItemPanel.h"
#include "designers/surface/ucItemResizer.h"
#include "records/windows/FormShape.h"
#include "records/windows/dataWindowLayout.h"
#include "ui/ControlFonts.h"
#include "ui/ImageStore.h"
#include "ui/WindowsColour.h"

#include <QLabel>
#include <QTimer>

using Mouse::px;

// The design canvas offscreen with stub hosts and real mouse events: dragging onto the grid,
// resizing by a handle, the alignment guides and their timer, presses on the empty canvas, the
// item menu, snapping on the report designer, the item counter, a drag begun by code, moving from
// centimetre texts, the record form's look of drawings and captions, and a scene of every kind.
class DesignersCanvasTest : public QObject
{
    Q_OBJECT

    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};

    // The record-form fixture. The members' order matters: the host takes a reference to the log
    // and the canvas signals write to it, so the log is made first and destroyed last.
    struct Form {
        HostLog log;
        StubFormHost host{log};
        ucItemPanel canvas;
        SurfaceObjects objects;
        explicit Form(QSize size = QSize(700, 400))
        {
            canvas.resize(size);
            canvas.setHost(&host);
            canvas.currentTask = hostFormDesigner;
            canvas.lGridUnit = 75;
            canvas.InitUserControl();
            // Connected last, so signals raised while the canvas is being set up stay out of the
            // log.
            log.listen(canvas);
        }
    };

    // The report fixture. Unlike in Form, the canvas stands before the host, because the host is
    // constructed with a reference to it.
    struct Report {
        HostLog log;
        ucItemPanel canvas;
        StubReportHost host{log, canvas};
        SurfaceObjects objects;
        explicit Report(QSize size = QSize(700, 400))
        {
            canvas.resize(size);
            canvas.setHost(&host);
            canvas.currentTask = hostReportDesigner;
            // With a grid of one twip the grid hardly moves an item, so a jump seen in a test
            // comes from snapping.
            canvas.lGridUnit = 1;
            canvas.bEnableSnapToObjects = true;
            canvas.InitUserControl(16777215);
            log.listen(canvas);
        }
        // An item at a place given in twips (stored in centimetres).
        dbDesObject *item(int kind, QRectF twips, int dataObjectID = 0)
        {
            // For example, a width of 1134 twips is stored as 2 cm, and the host's CMtoTWIPS turns
            // it back into 1134.
            return objects.object(kind, QRectF(twips.x() / 567, twips.y() / 567, twips.width() / 567,
                                               twips.height() / 567),
                                  dataObjectID);
        }
    };

    static QString notify(const QRectF &r)
    {
        // Whole numbers of up to six digits print without a decimal point, so the text equals the
        // one the log builds from integers. A box with fractions would not match.
        return QStringLiteral("notify %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // The pixels of the box in an image, or a marker when they differ from the other image's.
    static bool samePixels(const QImage &a, const QImage &b, const QRect &box)
    {
        // The result is false at the first pixel that differs, with no tolerance. QRect's bottom
        // and right are the last pixels inside, hence the <=, and the box must lie within both
        // images.
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y))
                    return false;
            }
        }
        return true;
    }

    // The smallest rectangle holding the dark pixels (text) of the band.
    static QRect darkPixels(const QImage &image, const QRect &band)
    {
        // Starts as a null rectangle, which united() ignores, so the first dark pixel sets the
        // result by itself. A band without dark pixels gives an empty rectangle.
        QRect found;
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) {
                // Lightness runs from 0 to 255; the limit of 110 leaves out the pale pixels at the
                // edges of smoothed letters.
                if (QColor(image.pixel(x, y)).lightness() < 110)
                    found = found.united(QRect(x, y, 1, 1));
            }
        }
        return found;
    }

    // Gives the same 160 x 100 picture for every identifier. Its colour changes along both axes,
    // so a shifted, flipped or differently scaled picture shows in an image comparison.
    static int pictureSource(int, QImage &picture, int &width, int &height)
    {
        picture = QImage(160, 100, QImage::Format_RGB32);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x)
                picture.setPixel(x, y, qRgb(60 + x, 120 + y, 200));
        width = 160;
        height = 100;
        return 1;
    }

private slots:
    // Runs once before the tests. The clock handed over is a member of this object, so
    // cleanupTestCase has to take it away again before the object goes.
    void initTestCase()
    {
        setClock(&clock);
        for (const char *icon : {"drag", "resizeH", "resizeV", "resizeNWSE", "resizeNESW", "bell"})
            imgIconStore16px().setImage(QLatin1String(icon),
                                        QPixmap(QStringLiteral(":/icons/16/%1.png").arg(QLatin1String(icon))));
        imgIconStore32px().setImage(QStringLiteral("noimage"), QPixmap(QStringLiteral(":/icons/32/noimage.png")));
    }
    void cleanupTestCase() { setClock(nullptr); }

    void dragLandsOnTheGrid()
    {
        Form f;
        dbDesObject *name = f.objects.placement(1, QStringLiteral("Name"), QRectF(975, 300, 3375, 405));
        QCOMPARE(f.canvas.LoadNewFormItem(*name), 1);
        f.canvas.show();
        f.log.events.clear();

        Mouse::press(&f.canvas, px(1500, 405));
        QCOMPARE(f.canvas.selectedItemID, name->ID);
        // Just the first six events are compared, as their order is the point: the old selection
        // is cleared with zeros, the list row is selected while host events are off, the new box
        // is reported, the commands are refreshed and ItemClick comes last.
        QCOMPARE(f.log.events.mid(0, 6),
                 QStringList({QStringLiteral("notify 0 0 0 0"), QStringLiteral("lists page 0"),
                              QStringLiteral("lists column %1 quiet").arg(name->ID), notify(QRectF(975, 300, 3375, 405)),
                              QStringLiteral("refresh"), QStringLiteral("click")}));
        QVERIFY(f.canvas.isDragging());
        // A press alone changes nothing in the design; the modified mark comes with the first
        // move.
        QVERIFY(!f.host.bIsModified());
        // Held at (525, 105) inside the item; the pointer at (2250, 900) puts it at 1725, 825.
        Mouse::move(&f.canvas, px(2250, 900));
        // The numbers fit a hold and a pointer that are each taken down to the 75 grid. Across,
        // 2250 - 525 = 1725. Down, the hold of 105 counts as 75, so 900 - 75 = 825 and not 795.
        // The next move, to 2265 and 915, comes down to the same 2250 and 900.
        QCOMPARE(f.log.last(QStringLiteral("notify")), notify(QRectF(1725, 825, 3375, 405)));
        QVERIFY(f.host.bIsModified());
        Mouse::move(&f.canvas, px(2265, 915));   // within the same grid step: the same place
        QCOMPARE(f.canvas.uctDataItem(1)->geometry(), QRectF(1725, 825, 3375, 405));
        // The frame stands 90 twips outside the item on each side, so it is also 180 wider and 180
        // higher than the item.
        QCOMPARE(f.canvas.ucResizeFrame(1)->Left(), 1725 - 90.0);
        Mouse::release(&f.canvas, px(2265, 915));
        QCOMPARE(f.log.count(QStringLiteral("drop")), 1);
        QVERIFY(!f.canvas.isDragging());
        // Moves after the drop drag nothing.
        Mouse::move(&f.canvas, px(4000, 2000), Qt::NoButton);
        QCOMPARE(f.canvas.uctDataItem(1)->geometry().topLeft(), QPointF(1725, 825));

        // Written back as twips.
        f.canvas.SaveAllObjectPositions();
        QCOMPARE(QPointF(name->posX, name->posY), QPointF(1725, 825));
        QCOMPARE(name->totWidth, 3375.0f);
        // The placement was made without a control width; saving stores the width of the data box
        // as the layout worked it out.
        QCOMPARE(name->controlWidth, f.canvas.uctDataItem(1)->dataBoxWidth());
        QvTest::snap(&f.canvas, QStringLiteral("designers"), QStringLiteral("canvas-dragged"));
    }

    void dragWithoutDragging()
    {
        // With dragging off a press on an item selects it and raises ItemClick, and no drag follows.
        Form f;
        dbDesObject *name = f.objects.placement(1, QStringLiteral("Name"), QRectF(975, 300, 3375, 405));
        f.canvas.LoadNewFormItem(*name);
        // Switched off after loading, so the setting has to be read at the time of the press.
        f.canvas.bEnableDrag = false;
        Mouse::press(&f.canvas, px(1500, 405));
        QVERIFY(!f.canvas.isDragging());
        Mouse::move(&f.canvas, px(3000, 1500));
        Mouse::release(&f.canvas, px(3000, 1500));
        QCOMPARE(f.canvas.uctDataItem(1)->geometry().topLeft(), QPointF(975, 300));
        // Checked before the direct call below, so the count covers the real press alone.
        QCOMPARE(f.log.count(QStringLiteral("click")), 1);
        QCOMPARE(f.log.count(QStringLiteral("drop")), 0);
        // The canvas's own hit test drags whatever the setting.
        f.canvas.picPanel_MouseDown(Qt::LeftButton, 1500, 405);
        // The call above takes twips, so the point goes in without px, and it starts a drag
        // although bEnableDrag is still false.
        QVERIFY(f.canvas.isDragging());
    }

    void handleDragResizes()
    {
        Form f;
        dbDesObject *notes = f.objects.placement(2, QStringLiteral("Notes"), QRectF(900, 300, 4500, 900));
        // The item reaches from 300 to 1200 down the canvas. The heights below are the pointer's y
        // less this top of 300.
        notes->controlWidth = 3600;
        f.canvas.LoadNewFormItem(*notes);
        f.canvas.show();
        f.canvas.SelectFormItem(notes->ID);
        ucItemResizer *frame = f.canvas.ucResizeFrame(1);
        QVERIFY(frame->isVisible());
        QCOMPARE(QSize(frame->Width(), frame->Height()), QSize(4680, 1080));
        // Over the bottom handle the frame picks it and shows the north-south pointer.
        const QPointF bottom = frame->handleOnCanvas(4).center();
        // Sent with no button held: hovering alone must pick the handle, before any press.
        Mouse::move(&f.canvas, px(bottom.x(), bottom.y()), Qt::NoButton);
        QCOMPARE(frame->ResizeDirection, 4);
        QCOMPARE(f.canvas.cursor().shape(), Qt::SizeVerCursor);
        QvTest::snap(&f.canvas, QStringLiteral("designers"), QStringLiteral("canvas-frame"));
        f.log.events.clear();

        Mouse::press(&f.canvas, px(bottom.x(), bottom.y()));
        Mouse::move(&f.canvas, px(3150, 675));   // 375 high: below the minimum, refused
        QCOMPARE(f.canvas.uctDataItem(1)->geometry(), QRectF(900, 300, 4500, 900));
        // Even a refused size is reported, with the unchanged box, and marks the design as
        // modified.
        QCOMPARE(f.log.last(QStringLiteral("notify")), notify(QRectF(900, 300, 4500, 900)));
        QVERIFY(f.host.bIsModified());
        Mouse::move(&f.canvas, px(3150, 750));
        // 750 - 300 = 450 is accepted while 375 was not, so the smallest height lies above 375 and
        // is at most 450.
        QCOMPARE(f.canvas.uctDataItem(1)->geometry(), QRectF(900, 300, 4500, 450));
        QCOMPARE(f.log.last(QStringLiteral("notify")), notify(QRectF(900, 300, 4500, 450)));
        // The data box checked next is measured from the item's own corner, so its bottom is 450
        // although the item ends at 750 on the canvas.
        QCOMPARE(frame->Height(), 450 + 180);
        // The data box follows the bottom edge.
        QCOMPARE(f.canvas.uctDataItem(1)->parts().box.bottom(), 450.0);
        Mouse::release(&f.canvas, px(3150, 750));
        QCOMPARE(f.log.count(QStringLiteral("drop")), 1);
        // Letting go of a handle keeps the item selected.
        QCOMPARE(f.canvas.selectedItemID, notes->ID);
        QvTest::snap(&f.canvas, QStringLiteral("designers"), QStringLiteral("canvas-resized"));
    }

    void guidesShowAndHide()
    {
        Form f;
        dbDesObject *box = f.objects.object(22, QRectF(600, 600, 1500, 900));
        // Loaded second, so it is item 2 in the checks below.
        dbDesObject *oval = f.objects.object(24, QRectF(3000, 3000, 1200, 1200));
        f.canvas.LoadNewFormItem(*box);
        f.canvas.LoadNewFormItem(*oval);
        f.canvas.show();
        Mouse::press(&f.canvas, px(3600, 3600));   // the oval, held at (600, 600)
        // Its left edge would come to 675, 75 right of the box's 600: no find at 75.
        Mouse::move(&f.canvas, px(1275, 4500));
        // The pointer at 1275 is already on the grid: 1275 - 600 = 675.
        QVERIFY(!f.canvas.alignGuideVisible(Qt::Vertical));
        // Here the grid puts its left edge on the box's: the vertical guide shows there.
        Mouse::move(&f.canvas, px(1245, 4500));
        // The pointer at 1245 comes down to 1200 on the grid, and 1200 less the hold of 600 is
        // 600, the box's left edge.
        QCOMPARE(f.canvas.uctDataItem(2)->Left(), 600.0);
        QVERIFY(f.canvas.alignGuideVisible(Qt::Vertical));
        QCOMPARE(f.canvas.alignGuidePosition(Qt::Vertical), 600.0);
        QVERIFY(f.canvas.timerCls()->isActive());
        QvTest::snap(&f.canvas, QStringLiteral("designers"), QStringLiteral("canvas-guide"));
        // The next report without a find hides it at once.
        Mouse::move(&f.canvas, px(2900, 4500));
        // The button is still held here, so the guide goes because of the move and not because of
        // a drop.
        QVERIFY(!f.canvas.alignGuideVisible(Qt::Vertical));
        // A find again, then the timer hides it a second after the last report.
        Mouse::move(&f.canvas, px(1245, 4500));
        QVERIFY(f.canvas.alignGuideVisible(Qt::Vertical));
        // Real time passes here, as the guide's timer does not follow the manual clock. 700 ms is
        // still inside the second, and the poll after it allows up to 1500 ms more for a slow
        // machine.
        QTest::qWait(700);
        QVERIFY(f.canvas.alignGuideVisible(Qt::Vertical));
        QTRY_VERIFY_WITH_TIMEOUT(!f.canvas.alignGuideVisible(Qt::Vertical), 1500);
        QVERIFY(!f.canvas.timerCls()->isActive());
        Mouse::release(&f.canvas, px(1245, 4500));
    }

    void pressesOnTheEmptyCanvas()
    {
        Form f;
        f.canvas.show();
        Mouse::press(&f.canvas, px(3000, 3000));
        // The zeros are reported even though nothing was selected before the press.
        QCOMPARE(f.log.events, QStringList({QStringLiteral("notify 0 0 0 0"), QStringLiteral("panel")}));
        Mouse::release(&f.canvas, px(3000, 3000));
        // The left release on the empty canvas ends with a refresh of the commands.
        QCOMPARE(f.log.events.last(), QStringLiteral("refresh"));
        // Unloading nothing raises nothing.
        f.log.events.clear();
        f.canvas.UnloadAllFormItems();
        QVERIFY(f.log.events.isEmpty());

        // A press on an item's edge misses it.
        dbDesObject *box = f.objects.object(22, QRectF(600, 600, 1500, 900));
        f.canvas.LoadNewFormItem(*box);
        f.log.events.clear();
        // x = 600 is exactly the box's left side, while y = 900 is well inside its height, so the
        // side alone decides.
        Mouse::press(&f.canvas, px(600, 900));
        QCOMPARE(f.canvas.selectedItemID, 0);
        QCOMPARE(f.log.events, QStringList({QStringLiteral("notify 0 0 0 0"), QStringLiteral("panel")}));
        Mouse::release(&f.canvas, px(600, 900));
    }

    void rightReleaseOpensTheMenu()
    {
        Form f;
        dbDesObject *box = f.objects.object(26, QRectF(600, 600, 1500, 900));
        box->labelText = QStringLiteral("Label");
        f.canvas.LoadNewFormItem(*box);
        f.canvas.show();
        const QPoint onItem = px(1200, 1200);
        Mouse::press(&f.canvas, onItem, Qt::RightButton);
        // A right press selects like a left one but starts no drag, so the menu opens for the item
        // under the pointer.
        QCOMPARE(f.canvas.selectedItemID, box->ID);
        QVERIFY(!f.canvas.isDragging());
        Mouse::release(&f.canvas, onItem, Qt::RightButton);
        // The menu position is reported in screen pixels, not in the canvas's twips.
        const QPoint global = f.canvas.mapToGlobal(onItem);
        QCOMPARE(f.log.last(QStringLiteral("menu")), QStringLiteral("menu %1 %2").arg(global.x()).arg(global.y()));
        // On the empty canvas too; a left release opens nothing.
        Mouse::press(&f.canvas, px(6000, 3000), Qt::RightButton);
        Mouse::release(&f.canvas, px(6000, 3000), Qt::RightButton);
        QCOMPARE(f.log.count(QStringLiteral("menu")), 2);
        Mouse::press(&f.canvas, px(6000, 3000));
        Mouse::release(&f.canvas, px(6000, 3000));
        // Still 2: one menu from the item and one from the empty canvas.
        QCOMPARE(f.log.count(QStringLiteral("menu")), 2);
    }

    void reportSnapsFormShowsTheGuide()
    {
        // The report designer with snapping on: the dragged item's right edge 30 twips left of the
        // other's left edge jumps onto it.
        Report r;
        // It reaches from 600 to 1605 across, and its width of 1005 is what carries the right edge
        // to the other item's left side at 3030.
        dbDesObject *moving = r.item(22, QRectF(600, 600, 1005, 600));
        dbDesObject *other = r.item(86, QRectF(3030, 3000, 900, 300));
        other->labelText = QStringLiteral("Total");
        r.canvas.LoadNewFormItem(*moving);
        r.canvas.LoadNewFormItem(*other);
        r.canvas.show();
        QCOMPARE(r.canvas.uctDataItem(1)->geometry(), QRectF(600, 600, 1005, 600));
        Mouse::press(&r.canvas, px(600 + 15 * 10, 600 + 15 * 10));   // held at (150, 150)
        r.log.events.clear();
        Mouse::move(&r.canvas, px(1995 + 150, 1500));   // its right edge would be at 3000
        // 2145 less the hold of 150 is 1995, which puts the right edge at 3000. Snapping adds the
        // missing 30, so the left edge becomes 2025.
        QCOMPARE(r.canvas.uctDataItem(1)->Left(), 3030.0 - 1005);
        QVERIFY(r.canvas.alignGuideVisible(Qt::Vertical));
        QCOMPARE(r.canvas.alignGuidePosition(Qt::Vertical), 3030.0);
        // The margin lines are drawn again before the new box is reported, and the modified mark
        // comes last. The list is exact, so an extra or repeated call fails here.
        QCOMPARE(r.log.events, QStringList({QStringLiteral("margins"), notify(QRectF(2025, 1350, 1005, 600)),
                                            QStringLiteral("modified")}));
        QvTest::snap(&r.canvas, QStringLiteral("designers"), QStringLiteral("canvas-report-snap"));
        Mouse::release(&r.canvas, px(2145, 1500));
        // Snapping off: the item stays under the pointer, no guide, no margin lines.
        r.canvas.bEnableSnapToObjects = false;
        // Switching snapping off does not take the guide away by itself; it goes when its timer
        // runs out, so the test waits before it checks that no new one appears.
        QTRY_VERIFY_WITH_TIMEOUT(!r.canvas.alignGuideVisible(Qt::Vertical), 1500);
        r.log.events.clear();
        Mouse::press(&r.canvas, px(2025 + 150, 1350 + 150));
        Mouse::move(&r.canvas, px(2025 + 150 + 15, 1500));
        // The right edge is now at 3045, just 15 from the other item's 3030, and still nothing
        // pulls it.
        QCOMPARE(r.canvas.uctDataItem(1)->Left(), 2040.0);
        QVERIFY(!r.canvas.alignGuideVisible(Qt::Vertical));
        QCOMPARE(r.log.count(QStringLiteral("margins")), 0);
        Mouse::release(&r.canvas, px(2190, 1500));

        // The form designer only shows the guide: the item keeps its grid place.
        Form f;
        // Both fixtures are alive here. They hold only drawings, so neither registers fields,
        // whose identifiers would otherwise begin at 90000 in both.
        dbDesObject *a = f.objects.object(22, QRectF(600, 600, 1005, 600));
        dbDesObject *b = f.objects.object(23, QRectF(3060, 3000, 900, 300));
        f.canvas.LoadNewFormItem(*a);
        f.canvas.LoadNewFormItem(*b);
        Mouse::press(&f.canvas, px(750, 750));   // held at (150, 150) -> 150 on the grid
        Mouse::move(&f.canvas, px(2175, 1500));
        // 2175 - 150 = 2025 puts the right edge at 3030, 30 short of the other item's 3060. The
        // guide shows at 3060 while the item stays 30 away from it.
        QCOMPARE(f.canvas.uctDataItem(1)->Left(), 2025.0);
        QVERIFY(f.canvas.alignGuideVisible(Qt::Vertical));
        QCOMPARE(f.canvas.alignGuidePosition(Qt::Vertical), 3060.0);
        Mouse::release(&f.canvas, px(2175, 1500));
    }

    void indexesAreNeverReused()
    {
        Form f;
        for (int i = 0; i < 5; ++i) {
            dbDesObject *o = f.objects.object(22, QRectF(300 + i * 300, 300, 300, 300));
            // LoadNewFormItem returns the item's index, which counts from 1.
            QCOMPARE(f.canvas.LoadNewFormItem(*o), i + 1);
        }
        // The fifth object is selected and the second one unloaded next, so the cleared selection
        // cannot come from unloading the selected item.
        f.canvas.SelectFormItem(f.objects.objects().at(4)->ID);
        // Unloading another item still clears the selection.
        f.canvas.UnloadFormItem(f.objects.objects().at(1)->ID);
        QCOMPARE(f.canvas.selectedItemIndex, 0);
        QCOMPARE(f.log.last(QStringLiteral("notify")), QStringLiteral("notify 0 0 0 0"));
        f.log.events.clear();
        f.canvas.UnloadAllFormItems();
        // Four items were left of the five, and unloading each one reports zeros.
        QCOMPARE(f.log.count(QStringLiteral("notify 0 0 0 0")), 4);
        QVERIFY(f.canvas.clFormItems.isEmpty());
        dbDesObject *next = f.objects.object(22, QRectF(300, 300, 300, 300));
        // The counter goes on after the five earlier items although the collection is empty. The
        // index as text is also the item's key.
        QCOMPARE(f.canvas.LoadNewFormItem(*next), 6);
        QCOMPARE(f.canvas.clFormItems.keyAt(0), QStringLiteral("6"));
        // An identifier no item shows: selecting does nothing, unloading is reported.
        f.log.events.clear();
        f.canvas.SelectFormItem(424242);
        QVERIFY(f.log.events.isEmpty());
        TraceReports reports;
        f.canvas.UnloadFormItem(424242);
        QCOMPARE(reports.countOf(-21105), 1);
        // The failed unload leaves the remaining item in place.
        QCOMPARE(f.canvas.clFormItems.Count(), 1);
    }

    void selectingTheSelectedItemAgain()
    {
        Form f;
        dbDesObject *line = f.objects.object(21, QRectF(600, 600, 2250, 150));
        f.canvas.LoadNewFormItem(*line);
        f.canvas.SelectFormItem(line->ID);
        // Puts the frame at a place where selecting would not leave it. If the second selection
        // moved the frame, the check for 0 below would fail.
        f.canvas.ucResizeFrame(1)->Move(0, 0);
        f.log.events.clear();
        f.canvas.SelectFormItem(line->ID);
        // No unselect, the frame not moved, the lists, ItemNotify and the commands once more.
        QCOMPARE(f.log.events, QStringList({QStringLiteral("lists page 1"), QStringLiteral("lists drawing 21 quiet"),
                                            notify(QRectF(600, 600, 2250, 150)), QStringLiteral("refresh")}));
        QCOMPARE(f.canvas.ucResizeFrame(1)->Left(), 0.0);
        // The rows were selected "quiet", and afterwards events must be on again, or the host
        // would stay deaf.
        QVERIFY(!f.host.eventsDisabled());
        // A line of rotation 0 shows only its side handles.
        QVERIFY(f.canvas.ucResizeFrame(1)->handleShown(2) && !f.canvas.ucResizeFrame(1)->handleShown(1));
    }

    void dragBegunByCode()
    {
        Report r;
        dbDesObject *placed = r.item(26, QRectF(1500, 1500, 1500, 450));
        placed->labelText = QStringLiteral("New label");
        dbDesObject *other = r.item(22, QRectF(6000, 600, 1500, 1500));
        // Loaded before the label, so the label gets index 2.
        r.canvas.LoadNewFormItem(*other);
        r.canvas.LoadNewFormItem(*placed);
        r.canvas.show();
        r.canvas.SelectFormItem(placed->ID);
        r.log.events.clear();
        // The offscreen platform cannot grab the mouse: the events below are sent to the canvas.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            // One call covers one warning, and an expected warning that does not come fails the
            // test. The two drags begun by code below must therefore give at least four.
            for (int i = 0; i < 4; ++i)
                QTest::ignoreMessage(QtWarningMsg, "This plugin does not support grabbing the mouse");
        }
        r.canvas.Item_StartDrag(100, 100);
        QVERIFY(r.canvas.isDragging());
        // Pointer moves without a button: the item follows, held at (100, 100).
        Mouse::move(&r.canvas, px(3000, 2400), Qt::NoButton);
        // The hold is taken off the pointer in both directions: 3000 - 100 = 2900 and 2400 - 100 =
        // 2300.
        QCOMPARE(r.canvas.uctDataItem(2)->geometry().topLeft(), QPointF(2900, 2300));
        Mouse::move(&r.canvas, px(6300, 2400), Qt::NoButton);
        // The left edge at 6200 is 200 from the other item's 6000, too far for snapping to pull
        // it.
        QCOMPARE(r.canvas.uctDataItem(2)->geometry().topLeft(), QPointF(6200, 2300));
        // The next click, here over the other item, ends the drag and selects nothing else.
        Mouse::press(&r.canvas, px(6300, 1200));
        Mouse::release(&r.canvas, px(6300, 1200));
        QCOMPARE(r.log.count(QStringLiteral("drop")), 1);
        // The press that ends the drag is used up by it: no ItemClick, and the item under the
        // pointer is not selected.
        QCOMPARE(r.log.count(QStringLiteral("click")), 0);
        QCOMPARE(r.canvas.selectedItemID, placed->ID);
        QVERIFY(!r.canvas.isDragging());
        Mouse::move(&r.canvas, px(600, 600), Qt::NoButton);
        QCOMPARE(r.canvas.uctDataItem(2)->geometry().topLeft(), QPointF(6200, 2300));

        // A click outside the canvas ends such a drag without ItemDrop.
        r.canvas.Item_StartDrag(100, 100);
        Mouse::move(&r.canvas, px(3000, 2400), Qt::NoButton);
        Mouse::press(&r.canvas, QPoint(-40, -40));
        Mouse::release(&r.canvas, QPoint(-40, -40));
        // Still the one drop of the first drag, so the press outside has added none.
        QCOMPARE(r.log.count(QStringLiteral("drop")), 1);
        QVERIFY(!r.canvas.isDragging());
    }

    void relocateFromCentimetres()
    {
        Report r;
        // In centimetres this is a box at 1, 1 that is 2 wide and 1 high.
        dbDesObject *box = r.item(22, QRectF(567, 567, 1134, 567));
        r.canvas.LoadNewFormItem(*box);
        r.canvas.RelocateItem(QStringLiteral("1"));   // nothing selected: nothing happens
        QCOMPARE(r.canvas.uctDataItem(1)->Left(), 567.0);
        r.canvas.SelectFormItem(box->ID);
        r.log.events.clear();
        // The arguments are left, top and width as centimetre texts, and std::nullopt leaves the
        // top alone. The result shows limits at work: -20 stops at -10 cm, which is -5670 twips,
        // and 0.2 is raised to 0.5 cm, where 283.5 rounds to 284.
        r.canvas.RelocateItem(QStringLiteral("-20"), std::nullopt, QStringLiteral("0.2"));
        QCOMPARE(r.canvas.uctDataItem(1)->geometry(), QRectF(-5670, 567, 284, 567));
        // Two cleared reports come first, before the one with the new box.
        QCOMPARE(r.log.events.mid(0, 2), QStringList({QStringLiteral("notify 0 0 0 0"), QStringLiteral("notify 0 0 0 0")}));
        QCOMPARE(r.log.last(QStringLiteral("notify")), QStringLiteral("notify -5670 567 284 567"));
        QCOMPARE(r.canvas.ucResizeFrame(1)->Width(), 284 + 180);
        // A top that is no number: the left is applied, nothing after it; the error is reported.
        TraceReports reports;
        r.log.events.clear();
        r.canvas.RelocateItem(QStringLiteral("2"), QStringLiteral("abc"), QStringLiteral("4"));
        // The left of 2 cm is 1134 twips. The width stays 284 and not the 2268 of 4 cm, because
        // the bad top stops the work before the width is reached.
        QCOMPARE(r.canvas.uctDataItem(1)->geometry(), QRectF(1134, 567, 284, 567));
        // The item has moved, yet no box is reported, as the error comes before that step.
        QVERIFY(r.log.events.filter(QStringLiteral("notify")).isEmpty());
        QCOMPARE(r.canvas.selectedItemID, box->ID);
        QCOMPARE(reports.countOf(-21102), 1);
    }

    void checkBoxStaysChecked()
    {
        Form f;
        dbDesObject *flag = f.objects.placement(25, QStringLiteral("Done"), QRectF(600, 600, 0, 0));
        f.canvas.LoadNewFormItem(*flag);
        ucItemImage *item = f.canvas.uctDataItem(1);
        // The parts are measured from the item's corner, so the check box is shifted by the item's
        // position to get a point on the canvas.
        const QRectF box = item->parts().box.translated(item->geometry().topLeft());
        QVERIFY(!item->isChecked());
        Mouse::press(&f.canvas, px(box.center().x(), box.center().y()));
        Mouse::release(&f.canvas, px(box.center().x(), box.center().y()));
        QVERIFY(item->isChecked());
        Mouse::press(&f.canvas, px(box.center().x(), box.center().y()));
        Mouse::release(&f.canvas, px(box.center().x(), box.center().y()));
        // A second click leaves the mark on: it does not toggle.
        QVERIFY(item->isChecked());
        // The mock check box takes the click: the item is not selected by it.
        QCOMPARE(f.canvas.selectedItemID, 0);
    }

    void reportGridColumns()
    {
        Report r;
        r.host.captions = {QStringLiteral("Name"), QStringLiteral("Town"), QStringLiteral("Notes")};
        r.host.widths = {2, 3, 5};
        dbDesObject *grid = r.item(85, QRectF(567, 567, 5670, 450));
        grid->borderWidth = 1;
        grid->textSize = 9;
        grid->textFont = QStringLiteral("DejaVu Sans");
        r.canvas.LoadNewFormItem(*grid);
        r.canvas.show();
        // The widths add up to 10 cm, so the item's 5670 twips split into 1134, 1701 and 2835. The
        // expected 1700 and 2836 are a twip off through rounding and still add up to 5670.
        ucItemImage *item = r.canvas.uctDataItem(1);
        // The grid fills the item; its columns keep the section's proportions.
        QCOMPARE(item->parts().gridColumns, QList<int>({1134, 1700, 2836}));
        QCOMPARE(item->parts().gridHeaders, r.host.captions);
        // Dragging the first column's divider to 2000 and letting go rescales the columns and
        // writes the section's widths in centimetres.
        const int writes = r.host.widthWrites;
        // The divider is at 1701, but px rounds to pixel 113, which is 1695. The press is thus 6
        // twips beside the divider and must still catch it.
        Mouse::press(&r.canvas, px(567 + 1134, 700));
        Mouse::move(&r.canvas, px(567 + 2000, 700));
        Mouse::release(&r.canvas, px(567 + 2000, 700));
        QCOMPARE(r.canvas.selectedItemID, grid->ID);
        // Moving a divider is not a drag of the item, so no drop is raised, although the press did
        // select the grid.
        QCOMPARE(r.log.count(QStringLiteral("drop")), 0);
        QVERIFY(r.host.widthWrites > writes);
        double sum = 0;
        for (double w : std::as_const(r.host.widths))
            sum += w;
        // The columns are rescaled to the old total of 10 cm; the tolerance of 0.01 cm is less
        // than 6 twips.
        QVERIFY(qAbs(sum - 10) < 0.01);
        // About 2000 + 1700 + 2836 = 6536 twips, brought back to 10 cm, makes the first column
        // roughly 3.06 cm wide instead of 2.
        QVERIFY(r.host.widths.at(0) > 3.0);
        QvTest::snap(&r.canvas, QStringLiteral("designers"), QStringLiteral("canvas-report-grid"));
    }

    // The same design objects are drawn twice, by the canvas and by MakeFormDrawing on a plain
    // page, and each one's box must match in every pixel. Nothing is selected, so no frame covers
    // the canvas's drawings.
    void formDrawingsLookAsOnTheRecordForm()
    {
        Form f(QSize(600, 260));
        // These colours keep red in the lowest byte, so 0x0000FF is red and 0xFF0000 blue, the
        // reverse of the usual web notation.
        const int red = 0x0000FF, blue = 0xFF0000, green = 0x00A000;
        QList<dbDesObject *> drawings;
        drawings << f.objects.object(21, QRectF(300, 300, 3000, 150));     // horizontal line
        drawings.last()->borderWidth = 3;
        drawings.last()->foreColor = blue;
        drawings << f.objects.object(21, QRectF(3600, 300, 150, 3000));    // vertical line
        drawings.last()->borderWidth = 2;
        drawings.last()->foreColor = red;
        drawings.last()->optRotation = 90;
        drawings << f.objects.object(22, QRectF(300, 900, 2250, 1125));    // rectangle, 3-pixel border
        drawings.last()->borderWidth = 3;
        drawings.last()->foreColor = green;
        drawings.last()->backColor = 0x80FFFF;
        drawings << f.objects.object(24, QRectF(4200, 300, 1800, 1500));   // transparent oval
        drawings.last()->borderWidth = 2;
        drawings.last()->foreColor = blue;
        // A back colour of -1 means that the background shows through.
        drawings.last()->backColor = -1;
        drawings << f.objects.object(26, QRectF(4200, 2100, 3600, 900));   // label, border, alignment 6
        drawings.last()->borderWidth = 2;
        drawings.last()->foreColor = red;
        drawings.last()->backColor = 0xE0FFE0;
        drawings.last()->labelText = QStringLiteral("Right & top");
        drawings.last()->textColor = blue;
        drawings.last()->textFont = QStringLiteral("DejaVu Sans");
        drawings.last()->textSize = 10;
        drawings.last()->optAlignment = 6;
        for (dbDesObject *o : std::as_const(drawings))
            f.canvas.LoadNewFormItem(*o);
        f.canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.canvas));

        QWidget page;
        page.resize(f.canvas.size());
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        // The page takes the canvas's own background, because it shows through the transparent
        // oval and around its curve and would otherwise differ.
        palette.setColor(QPalette::Window, f.canvas.backColour());
        page.setPalette(palette);
        QList<QWidget *> made;
        for (dbDesObject *o : std::as_const(drawings))
            made << MakeFormDrawing(*o, &page);
        page.show();
        // Both windows must be on screen before either is grabbed, so that layout and painting are
        // done.
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        const QImage canvasImage = f.canvas.grab().toImage();
        const QImage pageImage = page.grab().toImage();
        QvTest::snap(&f.canvas, QStringLiteral("designers"), QStringLiteral("look-canvas"));
        QvTest::snap(&page, QStringLiteral("designers"), QStringLiteral("look-record-form"));
        for (int i = 0; i < drawings.size(); ++i) {
            const QRect box = dataWindowLayout::toPixels(dataWindowLayout::FormDrawingBox(*drawings.at(i)).rect);
            // The place is checked before the pixels, so a wrong position is reported as such and
            // not as a different look. The list of widgets was filled in the order of the
            // drawings, so the index serves both.
            QCOMPARE(made.at(i)->geometry(), box);
            QVERIFY2(samePixels(canvasImage, pageImage, box), qPrintable(QStringLiteral("drawing %1").arg(i)));
        }
    }

    void captionStandsWhereTheRecordFormPutsIt_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::newRow("alignment 0") << 0;
        QTest::newRow("alignment 2") << 2;
    }
    void captionStandsWhereTheRecordFormPutsIt()
    {
        QFETCH(int, alignment);
        // The alignment belongs to the whole process, so the old value is kept here and put back
        // as the last step.
        const int saved = globalConfig().formLabelAlignment;
        globalConfig().formLabelAlignment = alignment;
        Form f(QSize(400, 120));
        // A width and height of 0 leave the size to the layout, for the canvas and for the record
        // form alike.
        dbDesObject *placement = f.objects.placement(1, QStringLiteral("Customer name"), QRectF(1500, 300, 0, 0));
        f.canvas.LoadNewFormItem(*placement);
        f.canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.canvas));
        const QImage canvasImage = f.canvas.grab().toImage();

        // The record window's caption label at the place its layout gives, on a white page.
        QWidget page;
        page.resize(f.canvas.size());
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, Qt::white);
        page.setPalette(palette);
        auto *label = new QLabel(placement->columnObject()->getTitleName(false) + QLatin1Char(':'), &page);
        ApplyUserDataFont(label, 4, 0);
        // The label must have its final width first, since the caption's position is worked out
        // from that width.
        label->adjustSize();
        const dataWindowLayout::EditorInput editor
            = dataWindowLayout::EditorInputFor(*placement, *placement->columnObject());
        // The layout works in twips, so the label's pixel width is converted on the way in and the
        // position back to pixels afterwards.
        const QPointF at = dataWindowLayout::CaptionPosition(editor, dataWindowLayout::EditorRect(editor, 1),
                                                            dataWindowLayout::toTwips(label->width()), alignment);
        label->move(dataWindowLayout::toPixels(at.x()), dataWindowLayout::toPixels(at.y()));
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QImage pageImage = page.grab().toImage();

        ucItemImage *item = f.canvas.uctDataItem(1);
        const int boxLeft = dataWindowLayout::toPixels(item->Left() + item->parts().box.left());
        // The band covers the space left of the data box and stops a pixel short of it, so the
        // box's border is not taken for text.
        const QRect band(0, dataWindowLayout::toPixels(item->Top()), boxLeft - 1,
                         dataWindowLayout::toPixels(item->Height()));
        const QRect expected = darkPixels(pageImage, band);
        // Without this, two blank bands would count as equal and the test would pass with no
        // caption drawn.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(darkPixels(canvasImage, band), expected);
        QvTest::snap(&f.canvas, QStringLiteral("designers"),
                     QStringLiteral("caption-alignment-%1").arg(alignment));
        globalConfig().formLabelAlignment = saved;
    }

    // Lays out one placement for each row of the table and seven drawings, then checks that
    // saving, unloading and loading again gives the same picture.
    void everyKindOnTheForm()
    {
        Form f(QSize(1100, 660));
        f.canvas.setPictureSource(pictureSource);
        struct FieldRow {
            int dataType;
            const char *name;
            int xRefType;
            int displayType;
        };
        const QList<FieldRow> fields{{1, "Small text", 0, 2},      {2, "Long text", 0, 2},    {10, "Integer", 0, 2},
                                     {11, "Decimal", 0, 2},        {16, "Computed", 0, 2},    {20, "Date", 0, 2},
                                     {21, "Time", 0, 2},           {22, "Date & time", 0, 2}, {25, "Check box", 0, 2},
                                     {30, "Option list", 0, 2},    {35, "System user", 0, 2}, {40, "Company", 4, 2},
                                     {40, "Contacts", 3, 3},       {60, "Photo", 0, 4},       {60, "Contract file", 0, 2},
                                     {50, "Activity", 0, 1}};
        double y = 150;
        double x = 150;
        for (const FieldRow &row : fields) {
            dbDesObject *p = f.objects.placement(row.dataType, QString::fromUtf8(row.name), QRectF(x, y, 0, 0),
                                                 row.xRefType, row.displayType);
            // Set for every row, including those that hold no date.
            p->optDateFormat = 5;
            if (row.dataType == 50) {   // no default size: a stored one
                p->totWidth = 3000;
                p->totHeight = 405;
            }
            f.canvas.LoadNewFormItem(*p);
            // The count serves as the index of the newest item. That holds only because nothing
            // has been unloaded from this canvas yet.
            y += f.canvas.uctDataItem(f.canvas.clFormItems.Count())->Height() + 150;
            // Past 7200 twips the next item starts at the top of a new column, 6000 further right.
            if (y > 7200) {
                y = 150;
                x += 6000;
            }
        }
        QList<dbDesObject *> drawings;
        drawings << f.objects.object(21, QRectF(12300, 150, 3000, 150));
        drawings << f.objects.object(21, QRectF(15600, 150, 150, 2400));
        drawings.last()->optRotation = 90;
        drawings << f.objects.object(22, QRectF(12300, 600, 2250, 1125));
        drawings << f.objects.object(23, QRectF(12300, 1950, 2250, 1125));
        drawings << f.objects.object(24, QRectF(12300, 3300, 1500, 1500));
        drawings << f.objects.object(26, QRectF(12300, 5100, 3000, 600));
        drawings << f.objects.object(27, QRectF(12300, 6000, 2400, 1500));
        for (dbDesObject *o : std::as_const(drawings)) {
            o->borderWidth = 2;
            o->foreColor = 0x804000;
            o->backColor = o->desObjectType == 24 ? -1 : 0xF0E0C0;
            o->labelText = QStringLiteral("A label");
            o->optAlignment = 9;
            f.canvas.LoadNewFormItem(*o);
        }
        f.canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.canvas));
        // Sixteen fields and seven drawings make 23 items, so none was refused.
        QCOMPARE(f.canvas.clFormItems.Count(), fields.size() + drawings.size());
        const QImage first = f.canvas.grab().toImage();
        QvTest::snap(&f.canvas, QStringLiteral("designers"), QStringLiteral("scene-form"));
        f.canvas.SelectFormItem(f.objects.objects().at(1)->ID);
        QvTest::snap(&f.canvas, QStringLiteral("designers"), QStringLiteral("scene-form-selected"));

        // Written back and loaded again from the design objects: the same picture.
        f.canvas.SaveAllObjectPositions();
        // This also clears the selection made for the second snapshot, so the last grab shows no
        // frame, as the first one did not.
        f.canvas.UnloadAllFormItems();
        for (const auto &o : f.objects.objects())
            f.canvas.LoadNewFormItem(*o);
        // Placements that began with a size of 0 are now loaded from their saved sizes. An equal
        // picture shows that the saved size gives the same layout as the default one.
        QCOMPARE(f.canvas.grab().toImage(), first);
    }

    void everyKindOnTheReport()
    {
        Report r(QSize(700, 360));
        r.canvas.setPictureSource(pictureSource);
        r.host.captions = {QStringLiteral("Name"), QStringLiteral("Town"), QStringLiteral("Amount")};
        // Shares of the grid's width that come out in whole twips, so a reload gives the same columns.
        const double grid = 5190 / 567.0;
        // 5190 twips split into 1038, 2076 and 2076, which add up to 5190 with nothing to round.
        r.host.widths = {0.2 * grid, 0.4 * grid, 0.4 * grid};
        QList<dbDesObject *> items;
        items << r.item(21, QRectF(300, 300, 4500, 150));
        items.last()->borderWidth = 2;
        items << r.item(21, QRectF(5100, 300, 150, 2400));
        items.last()->optRotation = 90;
        items.last()->borderWidth = 4;
        items << r.item(22, QRectF(300, 750, 2250, 1125));
        items.last()->borderWidth = 2;
        items << r.item(26, QRectF(2850, 750, 1950, 450));
        items.last()->labelText = QStringLiteral("Customers");
        items.last()->borderWidth = 1;
        items.last()->optAlignment = 2;
        items << r.item(27, QRectF(5700, 300, 2400, 1500));
        items << r.item(85, QRectF(300, 2400, 5190, 450));
        items.last()->borderWidth = 1;
        items << r.item(86, QRectF(300, 3300, 2400, 450));
        items.last()->labelText = QStringLiteral("Name");
        for (dbDesObject *o : std::as_const(items)) {
            o->textFont = QStringLiteral("DejaVu Sans");
            o->textSize = 9;
            o->foreColor = o->desObjectType == 85 ? 0x808080 : 0x800000;
            r.canvas.LoadNewFormItem(*o);
        }
        // Called by hand, since no item is dragged here and the frame would otherwise be missing
        // from the picture.
        r.host.RedrawMarginLines();
        r.canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r.canvas));
        // Lines are 150 twips thick whatever their stored size.
        QCOMPARE(r.canvas.uctDataItem(1)->Height(), 150.0);
        QCOMPARE(r.canvas.uctDataItem(2)->Width(), 150.0);
        // The picture keeps its proportions (160 x 100) inside its box.
        QVERIFY(qAbs(r.canvas.uctDataItem(5)->Width() - 2400) < 0.01);
        // 2400 x 1500 has the picture's own proportions, 1.6 to 1, so it fills its box. The small
        // tolerance allows for the trip through centimetres kept as float.
        QVERIFY(qAbs(r.canvas.uctDataItem(5)->Height() - 1500) < 0.01);
        const QImage first = r.canvas.grab().toImage();
        QvTest::snap(&r.canvas, QStringLiteral("designers"), QStringLiteral("scene-report"));
        // Item 5 of the list is the grid, so this snapshot shows the frame around it.
        r.canvas.SelectFormItem(items.at(5)->ID);
        QvTest::snap(&r.canvas, QStringLiteral("designers"), QStringLiteral("scene-report-selected"));

        r.canvas.SaveAllObjectPositions();
        // The report saves in centimetres: 150 twips become about 0.265 cm.
        QCOMPARE(items.at(0)->totHeight, float(150 / 567.0));
        r.canvas.UnloadAllFormItems();
        for (dbDesObject *o : std::as_const(items))
            r.canvas.LoadNewFormItem(*o);
        // The comparison has no tolerance, so positions, columns and colours must all survive the
        // conversion to centimetres and back.
        QCOMPARE(r.canvas.grab().toImage(), first);
    }
};

// The .moc file included below holds the class's meta-object code. It is needed here because the
// Q_OBJECT class is declared in a .cpp and not in a header.
QV_TEST_MAIN(DesignersCanvasTest)
#include "tst_designers_canvas.moc"
