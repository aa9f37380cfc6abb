// Draws the program's own pictures: the 16- and 32-pixel icons of the two icon stores and the
// About window's logo and background, and the program's icon for the desktop, as PNG files under
// the given folder (16/, 32/, about/, hicolor/).
// The files are kept in the source tree; run this after changing a drawing:
//
//     cmake --build build --target qv-draw-icons && build/bin/qv-draw-icons resources/icons
//
// Every icon is drawn on a grid of 16 units; the 32-pixel ones are the same drawings at twice
// the scale.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Turns tables of named drawing functions into PNG files. main starts an offscreen Qt application,
// walks smallIcons and largeIcons and gives each entry's function to render, which calls it with a
// painter scaled so that 16 units fill the image; save then writes the result. The helpers draw
// one motif each in those units, and the lambdas in the tables combine them. Helpers share nothing
// but the painter, and many leave their pen and brush set on it, so a new one has to set its own
// before drawing. Later calls paint over earlier ones, which makes the call order the stacking
// order.
const QColor ink(60, 60, 60);
const QColor blue(47, 111, 192);
const QColor darkBlue(29, 79, 145);
const QColor green(58, 154, 58);
const QColor red(208, 48, 48);
const QColor yellow(242, 194, 48);
const QColor folderYellow(240, 200, 90);
const QColor folderEdge(176, 132, 40);
const QColor grey(140, 140, 140);
const QColor lightGrey(215, 215, 215);
const QColor paper(255, 255, 255);

// The width is in grid units and grows with the icon: 1.0 is one pixel at size 16 and two at size
// 32. Round caps reach half the width past a line's ends, so a line of width 1 from 2 to 14 covers
// 1.5 to 14.5. Leave that margin when placing something near 0 or 16.
QPen pen(const QColor &colour, double width = 1.0)
{
    QPen p(colour, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// Centres the glyph in the box; size is its font height in grid units. The scale is read from m11
// alone, so the painter must be scaled equally in both directions and not rotated. Under a
// rotation m11 would also hold the cosine of the angle, and the glyph would come out too small.
void text(QPainter &p, const QRectF &box, const QString &glyph, const QColor &colour, double size,
          bool bold = true, const QString &family = QStringLiteral("DejaVu Sans"))
{
    // If the family is not installed, Qt picks another font, so the finished pictures depend on
    // the machine that draws them.
    QFont font(family);
    // Pixel sizes are whole numbers above zero, hence the rounding and the lower bound. A badge of
    // height 14 asks for 14 * 0.72 = 10.08 units, which gives 10 pixels at size 16 and 20 at size
    // 32.
    font.setPixelSize(qMax(1, qRound(size * p.transform().m11())));
    font.setBold(bold);
    p.save();
    // Text at device size, so the glyphs are hinted for the pixel grid.
    const double scale = p.transform().m11();
    // Cancels the painter's scale, so one unit is now one pixel and the box has to be multiplied
    // by the scale instead. At size 32 the box (0, 8, 9, 8) becomes (0, 16, 18, 16). The save and
    // restore around this keep the change from reaching the caller's later drawing.
    p.scale(1 / scale, 1 / scale);
    p.setFont(font);
    p.setPen(colour);
    const QRectF deviceBox(box.x() * scale, box.y() * scale, box.width() * scale, box.height() * scale);
    p.drawText(deviceBox, Qt::AlignCenter, glyph);
    p.restore();
}

// The highlight sits up and to the left of the centre by a fifth of the box. For the box (1, 1,
// 14, 14) the gradient starts at (5.2, 5.2) and has a radius of 9.8. The lower right rim is about
// 11 units away and keeps the plain colour. The radius comes from the width alone, so the box is
// expected to be square.
void disc(QPainter &p, const QRectF &box, const QColor &colour)
{
    QRadialGradient shade(box.center() - QPointF(box.width() / 5, box.height() / 5), box.width() * 0.7);
    shade.setColorAt(0, colour.lighter(135));
    shade.setColorAt(1, colour);
    p.setPen(pen(colour.darker(130), 0.8));
    p.setBrush(shade);
    p.drawEllipse(box);
}

// Only the top of the text box moves, by 0.3, which lowers the glyph's centre by half of that,
// 0.15 units. Glyph size follows the box height, so a badge in a smaller box keeps its
// proportions.
void badge(QPainter &p, const QColor &colour, const QString &glyph, const QRectF &box = {1, 1, 14, 14})
{
    disc(p, box, colour);
    text(p, box.adjusted(0, 0.3, 0, 0), glyph, Qt::white, box.height() * 0.72);
}

void triangleSign(QPainter &p)
{
    QPainterPath sign;
    sign.moveTo(8, 1.2);
    sign.lineTo(15.2, 14.5);
    sign.lineTo(0.8, 14.5);
    sign.closeSubpath();
    p.setPen(pen(QColor(170, 120, 0), 0.9));
    p.setBrush(yellow);
    p.drawPath(sign);
    // This box is centred at y 9.45, below the middle of the sign at 7.85, because the triangle is
    // too narrow further up to hold the mark.
    text(p, QRectF(4, 4.2, 8, 10.5), QStringLiteral("!"), Qt::black, 9.5);
}

// The cut corner measures 0.32 of the width on both axes. For the default box that is 3.2, so the
// cut runs from (9.8, 1.5) to (13, 4.7). Callers that want text lines on the sheet must pass the
// same box to pageLines.
void page(QPainter &p, const QRectF &box = {3, 1.5, 10, 13}, const QColor &fill = paper)
{
    const double fold = box.width() * 0.32;
    QPainterPath sheet;
    sheet.moveTo(box.topLeft());
    sheet.lineTo(box.right() - fold, box.top());
    sheet.lineTo(box.right(), box.top() + fold);
    sheet.lineTo(box.bottomRight());
    sheet.lineTo(box.bottomLeft());
    sheet.closeSubpath();
    p.setPen(pen(QColor(112, 112, 112), 0.9));
    p.setBrush(fill);
    p.drawPath(sheet);
    // Left open on purpose of the outline: filling closes the path by itself, while the pen draws
    // just the two inner edges. The slanted edge has already been drawn as part of the sheet.
    QPainterPath corner;
    corner.moveTo(box.right() - fold, box.top());
    corner.lineTo(box.right() - fold, box.top() + fold);
    corner.lineTo(box.right(), box.top() + fold);
    p.setBrush(lightGrey);
    p.drawPath(corner);
}

// Lines sit at fixed fractions of the height, starting at 0.42 to stay clear of the folded corner.
// In the default box they fall at y 6.96, 8.78, 10.6 and 12.42. A fifth line would come at 0.98 of
// the height, almost on the lower edge. The box must be wider than 4 units, since 2 are left free
// on each side.
void pageLines(QPainter &p, const QRectF &box = {3, 1.5, 10, 13}, int count = 4)
{
    p.setPen(pen(QColor(150, 170, 200), 0.8));
    for (int i = 0; i < count; ++i) {
        const double y = box.top() + box.height() * (0.42 + 0.14 * i);
        p.drawLine(QPointF(box.left() + 2, y), QPointF(box.right() - 2, y));
    }
}

// The back with its tab is painted in a darker shade first and the front over it, both with the
// same pen. The closed front is a rectangle that starts at y 6; the open one is a slanted shape
// that starts at y 7 and leaves more of the back in sight.
void folder(QPainter &p, bool open, const QColor &body = folderYellow)
{
    p.setPen(pen(folderEdge, 0.9));
    p.setBrush(body.darker(110));
    QPainterPath back;
    back.moveTo(1, 3);
    back.lineTo(6, 3);
    back.lineTo(7.5, 4.5);
    back.lineTo(15, 4.5);
    back.lineTo(15, 13.5);
    back.lineTo(1, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(body);
    if (open) {
        QPainterPath front;
        front.moveTo(3.5, 7);
        front.lineTo(15.5, 7);
        front.lineTo(13, 13.5);
        front.lineTo(1, 13.5);
        front.closeSubpath();
        p.drawPath(front);
    } else {
        p.drawRect(QRectF(1, 6, 14, 7.5));
    }
}

// Walks ten corners 36 degrees apart, switching between the full radius and 0.45 of it. The start
// angle of -90 degrees points upwards because y grows downwards. With centre (11.5, 11.5) and
// radius 3.8 the first point is (11.5, 7.7), and the inner corners lie 1.71 from the centre.
void star(QPainter &p, const QPointF &centre, double radius, const QColor &colour)
{
    QPainterPath shape;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? radius : radius * 0.45;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        if (i == 0)
            shape.moveTo(point);
        else
            shape.lineTo(point);
    }
    shape.closeSubpath();
    p.setPen(pen(colour.darker(140), 0.6));
    p.setBrush(colour);
    p.drawPath(shape);
}

// A filled triangle pointing in the direction (0 up, 1 right, 2 down, 3 left) inside the box.
void pointer(QPainter &p, int direction, const QRectF &box, const QColor &colour)
{
    QPolygonF shape;
    const QPointF c = box.center();
    // The tip is the middle of one side of the box and the base is the whole opposite side.
    // Direction 2 in the box (2.5, 4.5, 11, 7) has its tip at (8, 11.5) and its base along y 4.5.
    // Any value other than 0, 1 or 2 points left.
    switch (direction) {
    case 0: shape << QPointF(c.x(), box.top()) << box.bottomRight() << box.bottomLeft(); break;
    case 1: shape << QPointF(box.right(), c.y()) << box.bottomLeft() << box.topLeft(); break;
    case 2: shape << QPointF(c.x(), box.bottom()) << box.topLeft() << box.topRight(); break;
    default: shape << QPointF(box.left(), c.y()) << box.topRight() << box.bottomRight(); break;
    }
    p.setPen(pen(colour.darker(135), 0.7));
    p.setBrush(colour);
    p.drawPolygon(shape);
}

// An arrow with a stem from `from` to `to`.
void arrow(QPainter &p, const QPointF &from, const QPointF &to, const QColor &colour, double width = 2.0,
           double head = 4.0)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // The unit vector along the arrow; n is the same vector turned by a right angle. The two end
    // points must differ, because a length of 0 gives no direction to divide out.
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    p.setPen(pen(colour, width));
    // The stem ends inside the head, so that its round cap does not show beyond the tip. From (8,
    // 1.5) to (8, 14.5) with a head of 6 it stops at y 9.7, while the head's base lies at 8.5.
    p.drawLine(from, to - u * head * 0.8);
    QPolygonF tip;
    // The base is 1.4 times as wide as the head is long: a head of 6 ending at (8, 14.5) has its
    // base corners at (3.8, 8.5) and (12.2, 8.5).
    tip << to << to - u * head + n * head * 0.7 << to - u * head - n * head * 0.7;
    p.setPen(pen(colour, 0.6));
    p.setBrush(colour);
    p.drawPolygon(tip);
}

// Draws two arrows outwards from the middle, so their stems join without a gap. Half the distance
// should be longer than the head, or no stem is left. Between (1, 8) and (15, 8) each half is 7
// units long and the stems reach x 3.8 and 12.2.
void doubleArrow(QPainter &p, const QPointF &a, const QPointF &b, const QColor &colour, double head = 3.5)
{
    const QPointF middle = (a + b) / 2;
    arrow(p, middle, a, colour, 1.4, head);
    arrow(p, middle, b, colour, 1.4, head);
}

// The box gives the ends of the strokes, not the edge of the ink. With the box from 3 to 13 and a
// width of 3, the round caps carry the cross from 1.5 to 14.5.
void cross(QPainter &p, const QRectF &box, const QColor &colour, double width = 2.4)
{
    p.setPen(pen(colour, width));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

// The origin is the left end of the short stroke, and the mark extends both above and below it.
// From (6, 11.5) with size 8 it goes down to (8.8, 14.3) and then up to (14, 7.9).
void check(QPainter &p, const QPointF &origin, double size, const QColor &colour, double width = 2.0)
{
    p.setPen(pen(colour, width));
    QPainterPath mark;
    mark.moveTo(origin);
    mark.lineTo(origin + QPointF(size * 0.35, size * 0.35));
    mark.lineTo(origin + QPointF(size, -size * 0.45));
    // Without this, the brush left by an earlier helper would fill the area between the two
    // strokes.
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
}

// Goes round in sixteen steps of 22.5 degrees, even ones at the full radius for a tooth and odd
// ones at 0.74 of it for a gap. Each step adds both of its ends, so the line from one step's end
// to the next one's start forms the side of a tooth. A radius of 7 gives gaps at 5.18.
void gear(QPainter &p, const QColor &colour, const QPointF &centre = {8, 8}, double radius = 7)
{
    QPainterPath wheel;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = i * M_PI / teeth;
        const double a1 = (i + 1) * M_PI / teeth;
        const double r = (i % 2 == 0) ? radius : radius * 0.74;
        const QPointF p0(centre.x() + r * std::cos(a0), centre.y() + r * std::sin(a0));
        const QPointF p1(centre.x() + r * std::cos(a1), centre.y() + r * std::sin(a1));
        if (i == 0)
            wheel.moveTo(p0);
        else
            wheel.lineTo(p0);
        wheel.lineTo(p1);
    }
    wheel.closeSubpath();
    wheel.addEllipse(centre, radius * 0.3, radius * 0.3);
    // The ellipse lies inside the wheel, and odd-even filling leaves such a doubly enclosed area
    // empty. The hub is therefore a real hole that shows what is behind the gear.
    wheel.setFillRule(Qt::OddEvenFill);
    p.setPen(pen(colour.darker(140), 0.7));
    p.setBrush(colour);
    p.drawPath(wheel);
}

void padlock(QPainter &p, bool open, const QColor &body = QColor(214, 168, 40))
{
    p.setPen(pen(QColor(110, 110, 110), 1.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    if (open) {
        shackle.moveTo(10.5, 7);
        shackle.lineTo(10.5, 4.5);
        // Qt counts angles anticlockwise from the right, so starting at 180 with a sweep of -180
        // runs from the left side over the top to the right. The closed shackle below uses the
        // same arc. Here the right leg stops at y 5.5, above the body, which makes the lock look
        // open.
        shackle.arcTo(QRectF(10.5, 1.2, 5, 6), 180, -180);
        shackle.lineTo(15.5, 5.5);
    } else {
        shackle.moveTo(4.8, 7);
        shackle.lineTo(4.8, 4.5);
        shackle.arcTo(QRectF(4.8, 1.2, 6.4, 6.4), 180, -180);
        shackle.lineTo(11.2, 7);
    }
    p.drawPath(shackle);
    p.setPen(pen(body.darker(150), 0.8));
    p.setBrush(body);
    // Painted after the shackle, so that the body, which starts at y 7, hides the lower ends of
    // the legs.
    p.drawRoundedRect(QRectF(2.5, 7, 11, 8), 1.2, 1.2);
    p.setPen(pen(body.darker(200), 1.2));
    p.drawLine(QPointF(8, 10), QPointF(8, 12.2));
}

// Outline and shutter slot are darkened from the body colour, so a new variant needs one colour
// only. The label at the bottom is where the table's combined icons put their cross or star.
void floppy(QPainter &p, const QColor &body)
{
    p.setPen(pen(body.darker(160), 0.8));
    p.setBrush(body);
    QPainterPath disk;
    disk.moveTo(1.5, 1.5);
    disk.lineTo(12.5, 1.5);
    disk.lineTo(14.5, 3.5);
    disk.lineTo(14.5, 14.5);
    disk.lineTo(1.5, 14.5);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(4, 1.5, 7.5, 4.5));
    p.setBrush(body.darker(140));
    p.drawRect(QRectF(8.7, 2.3, 1.8, 2.8));
    p.setBrush(paper);
    p.drawRect(QRectF(3.5, 8.5, 9, 6));
}

// Six arms 60 degrees apart, the first pointing up. Each carries two side branches that leave it
// at 0.58 of its length, 0.75 radians to either side. With r = 7 the branches start 4.06 from the
// centre and reach about 5.8 outwards, so the arm's own tip stays the outermost point.
void snowflake(QPainter &p, const QColor &colour, const QPointF &c = {8, 8}, double r = 7)
{
    p.setPen(pen(colour, 1.3));
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3 - M_PI / 2;
        const QPointF tip(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        p.drawLine(c, tip);
        const QPointF joint = c + (tip - c) * 0.58;
        for (double turn : {0.75, -0.75})
            p.drawLine(joint, joint + QPointF(r * 0.34 * std::cos(a + turn), r * 0.34 * std::sin(a + turn)));
    }
}

// The right half mirrors the left about x = 8, so control points have to be changed in pairs:
// (3.5, 8) on the left belongs to (12.5, 8) on the right. The clapper and the knob reuse the pen
// and brush of the body.
void bell(QPainter &p, const QColor &colour)
{
    QPainterPath shape;
    shape.moveTo(2, 12.5);
    shape.cubicTo(4, 11, 3.5, 8, 4, 6);
    shape.cubicTo(4.5, 3, 6.5, 2, 8, 2);
    shape.cubicTo(9.5, 2, 11.5, 3, 12, 6);
    shape.cubicTo(12.5, 8, 12, 11, 14, 12.5);
    shape.closeSubpath();
    p.setPen(pen(colour.darker(150), 0.8));
    p.setBrush(colour);
    p.drawPath(shape);
    p.drawEllipse(QRectF(6.6, 12.5, 2.8, 2.6));
    p.drawEllipse(QRectF(7.2, 0.6, 1.6, 1.6));
}

void clockFace(QPainter &p)
{
    disc(p, QRectF(1, 1, 14, 14), QColor(250, 250, 250));
    p.setPen(pen(darkBlue, 1.2));
    // The second circle replaces the rim that disc drew in its own colour; an active brush would
    // cover the shaded face as well.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(pen(ink, 1.3));
    p.drawLine(QPointF(8, 8), QPointF(8, 3.8));
    p.drawLine(QPointF(8, 8), QPointF(11.3, 9.8));
}

// A single outline that runs from the left of the wrist round the thumb, up the raised finger and
// over the three folded ones. Each curve begins where the previous one ended, so moving an end
// point changes the shapes on both sides of it.
void hand(QPainter &p)
{
    QPainterPath shape;
    shape.moveTo(5.5, 15);
    shape.lineTo(3.2, 10.5);
    shape.cubicTo(2.6, 9.3, 3.8, 8.6, 4.6, 9.5);
    shape.lineTo(5.6, 10.6);
    shape.lineTo(5.6, 2.2);
    shape.cubicTo(5.6, 0.9, 7.6, 0.9, 7.6, 2.2);
    shape.lineTo(7.6, 7);
    shape.cubicTo(7.6, 6, 9.6, 6, 9.6, 7.2);
    shape.cubicTo(9.6, 6.3, 11.6, 6.3, 11.6, 7.6);
    shape.cubicTo(11.6, 6.9, 13.5, 6.9, 13.5, 8.2);
    shape.lineTo(13.5, 11.5);
    shape.lineTo(12, 15);
    shape.closeSubpath();
    p.setPen(pen(Qt::black, 0.9));
    p.setBrush(Qt::white);
    p.drawPath(shape);
}

// The block of pages goes down first, shifted to the right and down. The cover then leaves a strip
// of it in sight, 2 units wide at the right and 0.8 high at the bottom.
void catalogBook(QPainter &p, const QColor &colour)
{
    p.setPen(pen(colour.darker(160), 0.8));
    p.setBrush(paper);
    p.drawRect(QRectF(4, 2, 10.5, 12.5));
    QLinearGradient cover(2, 0, 13, 0);
    cover.setColorAt(0, colour.darker(115));
    cover.setColorAt(1, colour.lighter(120));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(2, 1.2, 10.5, 12.5), 0.8, 0.8);
    p.setPen(pen(colour.darker(170), 1.0));
    p.drawLine(QPointF(4, 1.5), QPointF(4, 13.4));
    p.setPen(pen(QColor(255, 255, 255, 200), 0.9));
    p.drawLine(QPointF(6, 4.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(6, 6.5), QPointF(9.5, 6.5));
}

void calendar(QPainter &p, const QColor &header)
{
    p.setPen(pen(QColor(110, 110, 110), 0.8));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 1, 1);
    p.setBrush(header);
    p.drawRect(QRectF(1.5, 2.5, 13, 3.5));
    p.setPen(pen(ink, 1.0));
    p.drawLine(QPointF(4.5, 1), QPointF(4.5, 3.8));
    p.drawLine(QPointF(11.5, 1), QPointF(11.5, 3.8));
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    // Twelve day marks in steps of 2.7 by 2.3. The last one covers x 11.1 to 12.7 and y 11.9 to
    // 13.2, inside the sheet that ends at 14.5 both ways; another row or column would not fit at
    // these steps.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(3 + col * 2.7, 7.3 + row * 2.3, 1.6, 1.3));
    }
}

// The handle starts just outside the lens radius, as 0.72 on both axes is 1.02 along the diagonal,
// and the lens drawn afterwards covers its inner end. With the defaults it runs from (9.74, 9.74)
// to about (13.14, 13.14). The glass is slightly transparent, so a folder beneath it shines
// through.
void magnifier(QPainter &p, const QPointF &centre = {6.5, 6.5}, double radius = 4.5)
{
    p.setPen(pen(QColor(110, 80, 40), 2.6));
    const QPointF d(radius * 0.72, radius * 0.72);
    p.drawLine(centre + d, centre + d * 2.05);
    p.setPen(pen(ink, 1.3));
    p.setBrush(QColor(200, 225, 250, 220));
    p.drawEllipse(centre, radius, radius);
}

// Sun and hills are placed by fractions of the box, so the motif fits other sizes too. The hills
// keep 0.5 away from the frame to leave its line visible. The sun takes both radii from the width,
// which keeps it round in a box that is not square: in the default box it sits at (11.08, 5.8)
// with radius 1.4.
void picture(QPainter &p, const QRectF &box = {1, 2.5, 14, 11})
{
    p.setPen(pen(QColor(110, 110, 110), 0.9));
    p.setBrush(QColor(190, 225, 250));
    p.drawRect(box);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(box.left() + box.width() * 0.72, box.top() + box.height() * 0.3), box.width() * 0.1,
                  box.width() * 0.1);
    QPolygonF hills;
    hills << QPointF(box.left() + 0.5, box.bottom() - 0.5) << QPointF(box.left() + box.width() * 0.35, box.top() + box.height() * 0.4)
          << QPointF(box.left() + box.width() * 0.6, box.bottom() - box.height() * 0.3)
          << QPointF(box.left() + box.width() * 0.75, box.top() + box.height() * 0.55)
          << QPointF(box.right() - 0.5, box.bottom() - 0.5);
    p.setBrush(QColor(80, 160, 80));
    p.drawPolygon(hills);
}

void recycleBin(QPainter &p)
{
    p.setPen(pen(QColor(90, 90, 90), 0.8));
    p.setBrush(QColor(170, 190, 210));
    QPolygonF bin;
    bin << QPointF(3, 4.5) << QPointF(13, 4.5) << QPointF(12, 15) << QPointF(4, 15);
    p.drawPolygon(bin);
    p.setBrush(QColor(140, 160, 185));
    p.drawRoundedRect(QRectF(2, 2.5, 12, 2), 0.6, 0.6);
    p.drawRect(QRectF(6.5, 1.2, 3, 1.3));
    p.setPen(pen(green, 1.1));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree. The arc starts at 30 degrees and runs 300
    // anticlockwise, which leaves a gap of 60 degrees at the right; the arrowhead is set above it,
    // where the arc begins.
    p.drawArc(QRectF(5, 7, 6, 6), 30 * 16, 300 * 16);
    pointer(p, 1, QRectF(9.6, 6.4, 2.2, 2.2), green);
}

void circularArrow(QPainter &p, const QColor &colour)
{
    p.setPen(pen(colour, 1.8));
    p.setBrush(Qt::NoBrush);
    // From 60 degrees through 280 anticlockwise, leaving 80 degrees open. The arc begins near
    // (10.75, 3.24), and the triangle below is laid over that point.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
    QPolygonF tip;
    tip << QPointF(11.8, 0.8) << QPointF(12.6, 6) << QPointF(7.6, 4.2);
    // The thinner pen keeps the triangle's corners sharp; the arc's 1.8 would round and swell
    // them.
    p.setPen(pen(colour, 0.6));
    p.setBrush(colour);
    p.drawPolygon(tip);
}

void envelope(QPainter &p, const QColor &body = QColor(250, 240, 200))
{
    p.setPen(pen(QColor(120, 100, 60), 0.9));
    p.setBrush(body);
    p.drawRect(QRectF(1, 3.5, 14, 9.5));
    // The flap is an open path and is meant as two lines only, so the brush is switched off before
    // drawing it.
    p.setBrush(Qt::NoBrush);
    QPainterPath flap;
    flap.moveTo(1, 3.5);
    flap.lineTo(8, 9);
    flap.lineTo(15, 3.5);
    p.drawPath(flap);
}

void speechBubble(QPainter &p, const QColor &colour)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1, 1.5, 14, 10), 3, 3);
    QPainterPath tail;
    tail.moveTo(4, 10);
    tail.lineTo(3, 15);
    tail.lineTo(8, 11);
    // Merging the two shapes gives one outline. Drawn separately, a border line would cross the
    // place where the tail meets the bubble. The tail's upper corners lie inside the bubble so
    // that the shapes overlap.
    bubble = bubble.united(tail);
    p.setPen(pen(colour.darker(150), 0.9));
    p.setBrush(colour);
    p.drawPath(bubble);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (double x : {4.8, 8.0, 11.2})
        p.drawEllipse(QPointF(x, 6.5), 1.0, 1.0);
}

// The title bar is 3 units high whatever the box, and its cross is placed from the right edge, at
// x 12.5 to 14 for the default box. A box must therefore be clearly higher than 3.
void windowFrame(QPainter &p, const QRectF &box = {1, 2, 14, 12})
{
    p.setPen(pen(QColor(80, 90, 110), 0.9));
    p.setBrush(paper);
    p.drawRect(box);
    p.setBrush(blue);
    p.drawRect(QRectF(box.left(), box.top(), box.width(), 3));
    p.setPen(pen(Qt::white, 0.8));
    p.drawLine(QPointF(box.right() - 2.5, box.top() + 0.9), QPointF(box.right() - 1, box.top() + 2.1));
    p.drawLine(QPointF(box.right() - 1, box.top() + 0.9), QPointF(box.right() - 2.5, box.top() + 2.1));
}

void house(QPainter &p)
{
    p.setPen(pen(QColor(120, 60, 40), 0.9));
    p.setBrush(QColor(200, 70, 50));
    QPolygonF roof;
    roof << QPointF(8, 1.5) << QPointF(15.2, 8) << QPointF(0.8, 8);
    p.drawPolygon(roof);
    p.setPen(pen(QColor(110, 90, 70), 0.9));
    p.setBrush(QColor(245, 230, 200));
    p.drawRect(QRectF(3, 8, 10, 6.5));
    p.setBrush(QColor(140, 90, 50));
    p.drawRect(QRectF(6.8, 10, 2.6, 4.5));
}

void grid(QPainter &p, const QRectF &box = {1, 2, 14, 12})
{
    p.setPen(pen(QColor(90, 110, 140), 0.8));
    p.setBrush(paper);
    p.drawRect(box);
    p.setBrush(QColor(150, 185, 225));
    p.drawRect(QRectF(box.left(), box.top(), box.width(), 3));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(box.left() + box.width() * i / 3, box.top()), QPointF(box.left() + box.width() * i / 3, box.bottom()));
    // Begins at the lower edge of the header and stops before the frame: for the default box the
    // lines fall at 5, 8 and 11, and 14 fails the test because the border is already there.
    for (double y = box.top() + 3; y < box.bottom(); y += 3)
        p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
}

// Order gives the depth here: the upper sheet comes before the casing, which hides its lower end,
// and the printed sheet comes after the casing and lies in front of it.
void printer(QPainter &p)
{
    p.setPen(pen(QColor(90, 90, 90), 0.8));
    p.setBrush(paper);
    p.drawRect(QRectF(4, 1, 8, 5));
    p.setBrush(QColor(175, 180, 190));
    p.drawRoundedRect(QRectF(1, 5, 14, 6.5), 1, 1);
    p.setBrush(paper);
    p.drawRect(QRectF(4, 9.5, 8, 5.5));
    p.setPen(pen(grey, 0.7));
    p.drawLine(QPointF(5.5, 11.5), QPointF(10.5, 11.5));
    p.drawLine(QPointF(5.5, 13.2), QPointF(10.5, 13.2));
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawEllipse(QPointF(12.8, 7), 0.8, 0.8);
}

// Both outlines return to their starting points, (8, 0.8) and (8, 7.5), so they need no closing
// call. When moving a start point, change the last point of the same path too.
void flame(QPainter &p)
{
    QPainterPath outer;
    outer.moveTo(8, 0.8);
    outer.cubicTo(9, 4, 14, 6, 13, 10.5);
    outer.cubicTo(12.3, 13.8, 9.8, 15.2, 8, 15.2);
    outer.cubicTo(5.2, 15.2, 2.8, 13, 3, 10);
    outer.cubicTo(3.2, 7.5, 5, 6.5, 5.2, 4.5);
    outer.cubicTo(6.6, 5.8, 6.6, 7, 6.5, 8);
    outer.cubicTo(8, 6, 8.5, 3.5, 8, 0.8);
    p.setPen(pen(QColor(180, 50, 10), 0.8));
    p.setBrush(QColor(240, 100, 30));
    p.drawPath(outer);
    QPainterPath inner;
    inner.moveTo(8, 7.5);
    inner.cubicTo(9.5, 9.5, 11, 10.5, 10.5, 12.5);
    inner.cubicTo(10.2, 14, 9, 14.5, 8, 14.5);
    inner.cubicTo(6.5, 14.5, 5.5, 13.3, 5.7, 12);
    inner.cubicTo(5.9, 10.5, 7.5, 9.8, 8, 7.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 215, 80));
    p.drawPath(inner);
}

void barcode(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Bars and gaps take turns: entries at even positions are painted, those at odd positions only
    // move x on. The first bar covers 1.5 to 2.5 and the next starts at 3.1, after a gap of 0.5
    // and two extra steps of 0.05. The loop's 12 must match the number of entries.
    const double widths[] = {1, 0.5, 1.5, 0.5, 0.5, 1, 0.5, 1.5, 0.5, 1, 0.5, 1};
    double x = 1.5;
    for (int i = 0; i < 12; ++i) {
        if (i % 2 == 0)
            p.drawRect(QRectF(x, 2.5, widths[i], 11));
        x += widths[i] + 0.05;
    }
}

void clipboard(QPainter &p)
{
    p.setPen(pen(QColor(120, 80, 40), 0.8));
    p.setBrush(QColor(200, 150, 90));
    p.drawRoundedRect(QRectF(2, 2, 10, 13), 1, 1);
    p.setBrush(paper);
    p.drawRect(QRectF(3.5, 4, 7, 9.5));
    p.setBrush(grey);
    p.drawRoundedRect(QRectF(4.5, 1, 5, 2.5), 0.8, 0.8);
    page(p, QRectF(7.5, 6.5, 7.5, 8.8));
}

void pipette(QPainter &p)
{
    p.setPen(pen(QColor(80, 80, 80), 0.8));
    p.setBrush(QColor(190, 220, 240));
    QPainterPath tube;
    tube.moveTo(2, 14);
    tube.lineTo(3, 11);
    tube.lineTo(9.5, 4.5);
    tube.lineTo(11.5, 6.5);
    tube.lineTo(5, 13);
    tube.closeSubpath();
    p.drawPath(tube);
    p.setBrush(QColor(60, 60, 60));
    p.save();
    // The bulb is drawn as an upright shape around its own origin and turned by 45 degrees to lie
    // in line with the slanted tube. The restore afterwards returns the painter to icon
    // coordinates.
    p.translate(12, 4);
    p.rotate(45);
    p.drawRoundedRect(QRectF(-2.2, -3, 4.4, 4.5), 1.5, 1.5);
    p.restore();
}

void paintCan(QPainter &p)
{
    // Handle, bucket and paint surface are drawn upright around the origin and leaned 30 degrees
    // to the left together. The drip follows after the restore, in plain icon coordinates, so
    // changing the angle does not move it. Its blue is given separately from the paint's and has
    // to be changed with it.
    p.save();
    p.translate(6.5, 8.5);
    p.rotate(-30);
    p.setPen(pen(QColor(90, 90, 90), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-4, -7.5, 8, 7), 0, 180 * 16);
    p.setBrush(QColor(205, 210, 220));
    QPolygonF bucket;
    bucket << QPointF(-4.5, -4) << QPointF(4.5, -4) << QPointF(3.5, 5) << QPointF(-3.5, 5);
    p.drawPolygon(bucket);
    p.setBrush(QColor(40, 110, 210));
    p.drawEllipse(QRectF(-4.5, -5, 9, 2));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 110, 210));
    QPainterPath drip;
    drip.moveTo(11, 5.5);
    drip.cubicTo(14, 7.5, 15.2, 10.5, 14.2, 12.5);
    drip.cubicTo(13.5, 13.8, 12, 13.6, 12.2, 12);
    drip.cubicTo(12.4, 10.5, 12.8, 8, 11, 5.5);
    p.drawPath(drip);
}

void target(QPainter &p)
{
    // From the largest circle to the smallest, since each covers the middle of the one before: red
    // with radius 7, white with 4.7, red with 2.4.
    for (int i = 0; i < 3; ++i) {
        const double r = 7 - i * 2.3;
        p.setPen(pen(red.darker(120), 0.7));
        p.setBrush(i % 2 == 0 ? red : Qt::white);
        p.drawEllipse(QPointF(8, 8), r, r);
    }
}

void globe(QPainter &p)
{
    disc(p, QRectF(1, 1, 14, 14), QColor(70, 140, 210));
    p.setPen(pen(QColor(255, 255, 255, 190), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4.8, 1, 6.4, 14));
    p.drawLine(QPointF(8, 1), QPointF(8, 15));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    // The upper and lower parallels are shorter than the equator, to stay inside the round rim:
    // 3.4 units off the centre the circle is about 6.1 wide to each side, and these lines use 5.4.
    p.drawLine(QPointF(2.6, 4.6), QPointF(13.4, 4.6));
    p.drawLine(QPointF(2.6, 11.4), QPointF(13.4, 11.4));
}

void person(QPainter &p, const QColor &colour)
{
    p.setPen(pen(colour.darker(150), 0.8));
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QPointF(8, 5), 3, 3.2);
    p.setBrush(colour);
    QPainterPath body;
    body.moveTo(2, 15);
    body.cubicTo(2, 10.5, 5, 9, 8, 9);
    body.cubicTo(11, 9, 14, 10.5, 14, 15);
    body.closeSubpath();
    p.drawPath(body);
}

void door(QPainter &p)
{
    p.setPen(pen(QColor(100, 70, 40), 0.8));
    p.setBrush(QColor(170, 120, 70));
    p.drawRect(QRectF(2, 1.5, 8, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 220, 100));
    p.drawEllipse(QPointF(8.2, 8.5), 0.8, 0.8);
    // Starts inside the door, whose right edge is at x 10, and is drawn last, so that it appears
    // to lead out of it.
    arrow(p, QPointF(8.5, 8), QPointF(15.5, 8), green, 1.8, 3.5);
}

void menuList(QPainter &p)
{
    p.setPen(pen(QColor(90, 100, 120), 0.8));
    p.setBrush(paper);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    // Rows are 2.8 apart, and the line runs through the middle of its square: 3.6 plus half of 1.5
    // is 4.35. The last square ends at y 13.5, one unit above the frame. The pen changes twice per
    // row because the squares have no outline.
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRect(QRectF(3.5, 3.6 + i * 2.8, 1.5, 1.5));
        p.setPen(pen(ink, 1.0));
        p.drawLine(QPointF(6.5, 4.35 + i * 2.8), QPointF(12.5, 4.35 + i * 2.8));
    }
}

void palette(QPainter &p)
{
    QPainterPath board;
    board.addEllipse(QRectF(1, 2, 14, 12));
    QPainterPath hole;
    hole.addEllipse(QRectF(9.5, 9, 3, 2.6));
    // Cutting the hole out of the shape lets the background show through it and gives it an
    // outline of its own.
    board = board.subtracted(hole);
    p.setPen(pen(QColor(150, 110, 60), 0.8));
    p.setBrush(QColor(235, 200, 150));
    p.drawPath(board);
    // Colours and places are paired by position, so both lists and the loop's 4 change together.
    const QColor colours[] = {red, yellow, green, blue};
    const QPointF places[] = {{4.5, 6}, {7.5, 4.5}, {11, 5.5}, {4.5, 10}};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        p.drawEllipse(places[i], 1.4, 1.4);
    }
}

void magicHat(QPainter &p)
{
    p.setPen(pen(Qt::black, 0.8));
    p.setBrush(QColor(40, 40, 50));
    p.drawRect(QRectF(4, 3, 8, 9));
    p.drawEllipse(QRectF(1, 11, 14, 3.5));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawRect(QRectF(4, 9.5, 8, 1.6));
    star(p, QPointF(12.5, 3), 2.8, yellow);
}

// The rear sheet needs no lines, as the front one covers most of it.
void pages(QPainter &p)
{
    page(p, QRectF(5, 1, 9, 11));
    page(p, QRectF(2, 4, 9, 11));
    pageLines(p, QRectF(2, 4, 9, 11), 3);
}

// The origin moves to the writing point and the x axis is turned to the upper right, so the parts
// can be laid out along x: 2 units of wood, the shaft up to length, then 1.3 of eraser. The length
// must exceed 2. From the tip (7.5, 14.5) with length 8.5 the pencil ends near (14.4, 7.6).
void pencil(QPainter &p, const QPointF &tip, double length = 9)
{
    p.save();
    p.translate(tip);
    p.rotate(-45);
    p.setPen(pen(QColor(90, 70, 30), 0.6));
    p.setBrush(QColor(245, 190, 60));
    p.drawRect(QRectF(2, -1.3, length - 2, 2.6));
    p.setBrush(QColor(240, 220, 180));
    QPolygonF point;
    point << QPointF(0, 0) << QPointF(2, -1.3) << QPointF(2, 1.3);
    p.drawPolygon(point);
    p.setBrush(QColor(230, 120, 130));
    p.drawRect(QRectF(length, -1.3, 1.3, 2.6));
    p.restore();
}

void noImage(QPainter &p)
{
    picture(p, QRectF(1.5, 2.5, 13, 11));
    p.setPen(pen(red, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    // The stroke's ends lie 5.37 from the centre, just within the ring's radius of 5.5, so line
    // and ring join.
    p.drawLine(QPointF(4.2, 4.2), QPointF(11.8, 11.8));
}

// The flag names the direction of dragging, not that of the bars: horizontal draws two upright
// bars with arrows to the left and right.
void resizeBar(QPainter &p, bool horizontal)
{
    p.setPen(pen(ink, 1.2));
    if (horizontal) {
        p.drawLine(QPointF(6.8, 2), QPointF(6.8, 14));
        p.drawLine(QPointF(9.2, 2), QPointF(9.2, 14));
        arrow(p, QPointF(6, 8), QPointF(1, 8), ink, 1.3, 3);
        arrow(p, QPointF(10, 8), QPointF(15, 8), ink, 1.3, 3);
    } else {
        p.drawLine(QPointF(2, 6.8), QPointF(14, 6.8));
        p.drawLine(QPointF(2, 9.2), QPointF(14, 9.2));
        arrow(p, QPointF(8, 6), QPointF(8, 1), ink, 1.3, 3);
        arrow(p, QPointF(8, 10), QPointF(8, 15), ink, 1.3, 3);
    }
}

void logo(QPainter &p)
{
    // A rounded square with an open catalog: the product's picture.
    QLinearGradient back(0, 0, 16, 16);
    back.setColorAt(0, QColor(70, 140, 215));
    back.setColorAt(1, QColor(25, 70, 140));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3.2, 3.2);
    p.setPen(pen(QColor(30, 60, 110), 0.4));
    p.setBrush(paper);
    QPainterPath left;
    left.moveTo(8, 5);
    left.cubicTo(6.5, 4, 4.5, 4, 3, 4.5);
    left.lineTo(3, 12);
    left.cubicTo(4.5, 11.5, 6.5, 11.5, 8, 12.5);
    left.closeSubpath();
    p.drawPath(left);
    // Maps x to 16 - x, since the scaling reaches the points before the shift: (3, 4.5) becomes
    // (13, 4.5). Points at x = 8 stay in place, so the two pages meet along the spine. The text
    // lines further down are mirrored by hand, 4.2 against 11.8, and do not follow this transform.
    QTransform mirror;
    mirror.translate(16, 0);
    mirror.scale(-1, 1);
    p.drawPath(mirror.map(left));
    p.setPen(pen(QColor(150, 170, 200), 0.5));
    for (double y : {6.3, 7.8, 9.3}) {
        p.drawLine(QPointF(4.2, y), QPointF(6.8, y + 0.3));
        p.drawLine(QPointF(9.2, y + 0.3), QPointF(11.8, y));
    }
}

// One entry of a store. The name becomes the file name without its ending, and draw receives a
// painter already scaled to the grid.
struct Icon {
    const char *name;
    // A helper that takes nothing but the painter can be entered directly, as with hand. One with
    // further parameters needs a lambda even if they all have defaults, because defaults are not
    // part of a function's type.
    std::function<void(QPainter &)> draw;
};

// The icons of the 16-pixel store.
const std::vector<Icon> &smallIcons()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Names must be unique within a store, or the later picture overwrites the earlier
    // file. The other store may repeat them, since it is written to another folder.
    static const std::vector<Icon> icons = {
        {"brasquin", [](QPainter &p) {
             QPolygonF diamond;
             diamond << QPointF(8, 0.8) << QPointF(15.2, 8) << QPointF(8, 15.2) << QPointF(0.8, 8);
             p.setPen(pen(darkBlue, 0.8));
             p.setBrush(blue);
             p.drawPolygon(diamond);
             text(p, QRectF(1, 1.5, 14, 13), QStringLiteral("B"), Qt::white, 9.5);
         }},
        {"hand", hand},
        {"warning", triangleSign},
        {"info", [](QPainter &p) { badge(p, blue, QStringLiteral("i")); }},
        {"dw-arrow-blue-trans", [](QPainter &p) { arrow(p, QPointF(8, 1.5), QPointF(8, 14.5), blue, 3, 6); }},
        {"dw-arrow-red-trans", [](QPainter &p) { arrow(p, QPointF(8, 1.5), QPointF(8, 14.5), red, 3, 6); }},
        {"down-arrow-red", [](QPainter &p) { pointer(p, 2, QRectF(2.5, 4.5, 11, 7), red); }},
        {"leftarrow", [](QPainter &p) { pointer(p, 3, QRectF(4.5, 3, 6, 10), ink); }},
        {"rightarrow", [](QPainter &p) { pointer(p, 1, QRectF(5.5, 3, 6, 10), ink); }},
        {"uparrow2", [](QPainter &p) { pointer(p, 0, QRectF(3, 5, 10, 6), ink); }},
        {"downarrow2", [](QPainter &p) { pointer(p, 2, QRectF(3, 5, 10, 6), ink); }},
        {"uparrow3", [](QPainter &p) { arrow(p, QPointF(8, 14.5), QPointF(8, 1.5), green, 2.2, 5); }},
        {"downarrow3", [](QPainter &p) { arrow(p, QPointF(8, 1.5), QPointF(8, 14.5), green, 2.2, 5); }},
        {"sort-az", [](QPainter &p) {
             text(p, QRectF(0, 0, 9, 8), QStringLiteral("A"), darkBlue, 7.5);
             text(p, QRectF(0, 8, 9, 8), QStringLiteral("Z"), darkBlue, 7.5);
             arrow(p, QPointF(12.5, 1.5), QPointF(12.5, 14.5), ink, 1.4, 3.5);
         }},
        {"sort-za", [](QPainter &p) {
             // Only the letters change places compared with sort-az; the arrow points down in
             // both.
             text(p, QRectF(0, 0, 9, 8), QStringLiteral("Z"), darkBlue, 7.5);
             text(p, QRectF(0, 8, 9, 8), QStringLiteral("A"), darkBlue, 7.5);
             arrow(p, QPointF(12.5, 1.5), QPointF(12.5, 14.5), ink, 1.4, 3.5);
         }},
        {"browse", [](QPainter &p) {
             folder(p, true);
             p.setPen(Qt::NoPen);
             p.setBrush(ink);
             for (double x : {6.0, 8.5, 11.0})
                 p.drawEllipse(QPointF(x, 10.5), 0.9, 0.9);
         }},
        {"browse2", [](QPainter &p) {
             folder(p, false);
             magnifier(p, QPointF(8.5, 8.5), 3.4);
         }},
        {"tvfolderoff", [](QPainter &p) { folder(p, false); }},
        {"tvfolderon", [](QPainter &p) { folder(p, true); }},
        {"favfolder", [](QPainter &p) {
             folder(p, false);
             star(p, QPointF(8, 9.8), 3.6, QColor(230, 80, 40));
         }},
        {"folderoff", [](QPainter &p) { folder(p, false, QColor(150, 190, 235)); }},
        {"folderon", [](QPainter &p) { folder(p, true, QColor(150, 190, 235)); }},
        {"folderontv", [](QPainter &p) {
             folder(p, true);
             page(p, QRectF(5, 1, 7, 7.5));
             // Painted again over the page, so just the part above the folder's upper edge remains
             // and the page seems to stand inside it.
             folder(p, true);
         }},
        {"viewglobal", globe},
        {"viewprivate", [](QPainter &p) { person(p, QColor(60, 130, 90)); }},
        {"resizeH2", [](QPainter &p) { resizeBar(p, true); }},
        {"resizeV2", [](QPainter &p) { resizeBar(p, false); }},
        {"resizeH", [](QPainter &p) { doubleArrow(p, QPointF(1, 8), QPointF(15, 8), ink); }},
        {"resizeV", [](QPainter &p) { doubleArrow(p, QPointF(8, 1), QPointF(8, 15), ink); }},
        {"resizeNWSE", [](QPainter &p) { doubleArrow(p, QPointF(2, 2), QPointF(14, 14), ink); }},
        {"resizeNESW", [](QPainter &p) { doubleArrow(p, QPointF(14, 2), QPointF(2, 14), ink); }},
        {"drag", [](QPainter &p) {
             doubleArrow(p, QPointF(1, 8), QPointF(15, 8), ink, 3);
             doubleArrow(p, QPointF(8, 1), QPointF(8, 15), ink, 3);
         }},
        {"freeze2", [](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(215, 235, 250));
             p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
             // A radius of 6 instead of the default 7 keeps the tips of the arms within the tile,
             // which ends half a unit from the edge.
             snowflake(p, QColor(40, 110, 190), QPointF(8, 8), 6);
         }},
        {"freeze", [](QPainter &p) { snowflake(p, QColor(40, 120, 200)); }},
        {"fire", flame},
        {"lockXXX", [](QPainter &p) {
             padlock(p, false);
             cross(p, QRectF(8.5, 8.5, 6, 6), red, 2);
         }},
        {"lock", [](QPainter &p) { padlock(p, false); }},
        {"unlock", [](QPainter &p) { padlock(p, true); }},
        {"recycle", recycleBin},
        {"refresh", [](QPainter &p) { circularArrow(p, green); }},
        {"message16", [](QPainter &p) { envelope(p); }},
        {"messenger32", [](QPainter &p) { speechBubble(p, QColor(80, 150, 220)); }},
        {"dialog", [](QPainter &p) { windowFrame(p); }},
        {"home", house},
        {"new-document", [](QPainter &p) {
             page(p);
             star(p, QPointF(11.5, 11.5), 3.8, yellow);
         }},
        {"pages", pages},
        {"edit-document", [](QPainter &p) {
             page(p, QRectF(1.5, 1.5, 10, 13));
             pageLines(p, QRectF(1.5, 1.5, 10, 13), 3);
             pencil(p, QPointF(7.5, 14.5), 8.5);
         }},
        {"saved-document", [](QPainter &p) {
             page(p);
             // Two lines, at y 6.96 and 8.78, leave the lower part of the sheet to the tick.
             pageLines(p, QRectF(3, 1.5, 10, 13), 2);
             check(p, QPointF(6, 11.5), 8, green, 2.2);
         }},
        {"subdocument", [](QPainter &p) {
             page(p, QRectF(1.5, 1, 10, 12));
             page(p, QRectF(7, 7.5, 7.5, 8), QColor(220, 235, 250));
         }},
        {"table", [](QPainter &p) { grid(p); }},
        {"save1", [](QPainter &p) { floppy(p, QColor(60, 100, 170)); }},
        {"save2", [](QPainter &p) { floppy(p, QColor(70, 140, 90)); }},
        {"saveandclose16", [](QPainter &p) {
             floppy(p, QColor(60, 100, 170));
             cross(p, QRectF(9, 9, 5.5, 5.5), red, 2);
         }},
        {"saveandnew16", [](QPainter &p) {
             floppy(p, QColor(60, 100, 170));
             star(p, QPointF(12, 12), 3.6, yellow);
         }},
        {"saveandclose36", [](QPainter &p) {
             floppy(p, QColor(70, 140, 90));
             cross(p, QRectF(9, 9, 5.5, 5.5), red, 2);
         }},
        {"saveandnew36", [](QPainter &p) {
             floppy(p, QColor(70, 140, 90));
             star(p, QPointF(12, 12), 3.6, yellow);
         }},
        {"delete", [](QPainter &p) { cross(p, QRectF(3, 3, 10, 10), red, 3); }},
        {"copy", [](QPainter &p) {
             page(p, QRectF(1.5, 1, 9, 11));
             page(p, QRectF(5.5, 4.5, 9, 11));
             pageLines(p, QRectF(5.5, 4.5, 9, 11), 3);
         }},
        {"paste", clipboard},
        {"pipette", pipette},
        {"paintcan", paintCan},
        {"print", printer},
        {"target", target},
        {"image", [](QPainter &p) { picture(p); }},
        {"settings", [](QPainter &p) { gear(p, QColor(120, 130, 150)); }},
        {"settings-disabled", [](QPainter &p) { gear(p, QColor(200, 200, 200)); }},
        {"xicon16", [](QPainter &p) { cross(p, QRectF(3, 3, 10, 10), ink, 2.2); }},
        {"xicon14", [](QPainter &p) { cross(p, QRectF(4, 4, 8, 8), ink, 1.8); }},
        {"xicon14-disabled", [](QPainter &p) { cross(p, QRectF(4, 4, 8, 8), QColor(190, 190, 190), 1.8); }},
        {"bell", [](QPainter &p) { bell(p, yellow); }},
        {"bell-disabled", [](QPainter &p) { bell(p, QColor(205, 205, 205)); }},
        {"clock", clockFace},
        {"exit", door},
        {"export", [](QPainter &p) {
             page(p, QRectF(1.5, 1.5, 9.5, 13));
             pageLines(p, QRectF(1.5, 1.5, 9.5, 13), 3);
             // The arrow begins on the sheet and ends beyond its right edge at x 11, showing
             // something leaving the document.
             arrow(p, QPointF(6, 9), QPointF(15.5, 9), green, 2, 4);
         }},
        {"dtmenu", menuList},
        {"barcode", barcode},
        {"pimicon", logo},
    };
    return icons;
}

// The icons of the 32-pixel store.
const std::vector<Icon> &largeIcons()
{
    // Coordinates here are still those of the 16-unit grid; only the size given to render differs.
    static const std::vector<Icon> icons = {
        {"info", [](QPainter &p) { badge(p, blue, QStringLiteral("i")); }},
        {"info2", [](QPainter &p) { badge(p, green, QStringLiteral("i")); }},
        {"warning", triangleSign},
        {"critical", [](QPainter &p) {
             disc(p, QRectF(1, 1, 14, 14), red);
             cross(p, QRectF(5, 5, 6, 6), Qt::white, 1.8);
         }},
        {"question-right", [](QPainter &p) { badge(p, blue, QStringLiteral("?")); }},
        {"question-left", [](QPainter &p) {
             QPainterPath tail;
             tail.moveTo(2.5, 10);
             tail.lineTo(0.5, 15.5);
             tail.lineTo(6.5, 13);
             p.setPen(pen(blue.darker(130), 0.8));
             p.setBrush(blue);
             p.drawPath(tail);
             // Drawn over the tail. Both of the tail's open ends, (2.5, 10) and (6.5, 13), lie
             // inside the disc, which therefore hides the side that has no outline.
             badge(p, blue, QStringLiteral("?"), QRectF(1.5, 0.5, 14, 14));
         }},
        {"catalog-green", [](QPainter &p) { catalogBook(p, green); }},
        {"catalog-blue", [](QPainter &p) { catalogBook(p, blue); }},
        {"catalog-red", [](QPainter &p) { catalogBook(p, red); }},
        {"catalog", [](QPainter &p) { catalogBook(p, QColor(150, 120, 80)); }},
        {"sxcx", [](QPainter &p) {
             check(p, QPointF(1, 6), 7, green, 2);
             cross(p, QRectF(9.5, 9.5, 5, 5), red, 1.8);
         }},
        {"noimage", noImage},
        {"calendar-old", [](QPainter &p) { calendar(p, QColor(160, 160, 160)); }},
        {"calendar", [](QPainter &p) { calendar(p, red); }},
        {"magnify", [](QPainter &p) { magnifier(p); }},
        {"magichat", magicHat},
        {"config", [](QPainter &p) { gear(p, QColor(120, 130, 150)); }},
        {"palette", palette},
        {"document", [](QPainter &p) {
             page(p);
             pageLines(p);
         }},
        {"freeze", [](QPainter &p) { snowflake(p, QColor(40, 120, 200)); }},
        {"lock", [](QPainter &p) { padlock(p, false); }},
        {"recycle", recycleBin},
    };
    return icons;
}

// Whatever the size, the callback sees a square of 16 by 16 units. At 32 pixels a unit is 2
// pixels; at 22 it is 1.375, so edges fall between pixels and are smoothed by the antialiasing.
QImage render(int pixels, const std::function<void(QPainter &)> &draw)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(pixels / 16.0, pixels / 16.0);
    draw(painter);
    painter.end();
    return image;
}

// Works in pixels, not on the icon grid. The gradient covers the whole image, which is why neither
// a clearing step nor an alpha channel is needed.
QImage aboutBackground()
{
    QImage image(461, 360, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, image.height());
    shade.setColorAt(0, QColor(246, 249, 253));
    shade.setColorAt(1, QColor(222, 232, 245));
    p.fillRect(image.rect(), shade);
    p.setPen(QPen(QColor(255, 255, 255, 150), 18));
    // Stripes 110 pixels apart that lean 260 to the right on their way up. Starting at -2 brings
    // them into the upper left corner too: that stripe runs from (-220, 360) to (40, 0).
    for (int i = -2; i < 6; ++i)
        p.drawLine(QPointF(i * 110.0, image.height()), QPointF(i * 110.0 + 260, 0));
    return image;
}

// Does not create folders, so the target folder must exist. A failure is reported and returned,
// which leaves it to main to go on with the remaining pictures.
bool save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before the application object, which chooses its platform plugin when
    // constructed. With this one no display is needed. The object itself must exist before text is
    // drawn, as Qt's fonts depend on it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is constructed, because Qt removes the options it knows from
    // argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv-draw-icons <resources/icons folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parents and accepts folders that exist. Its result is not looked
    // at here; if a folder is missing, the saves into it fail and set the exit code.
    for (const char *sub : {"16", "32", "about"})
        root.mkpath(QLatin1String(sub));
    bool ok = true;
    // The &= calls save even when ok is already false, so one failure does not keep the other
    // files from being written, and the exit code still becomes 1.
    for (const Icon &icon : smallIcons())
        ok &= save(render(16, icon.draw), root.filePath(QStringLiteral("16/%1.png").arg(QLatin1String(icon.name))));
    for (const Icon &icon : largeIcons())
        ok &= save(render(32, icon.draw), root.filePath(QStringLiteral("32/%1.png").arg(QLatin1String(icon.name))));
    ok &= save(render(64, logo), root.filePath(QStringLiteral("about/logo.png")));
    // The program's icon in the desktop's icon theme, at the sizes of its hicolor folders;
    // hicolor/scalable/apps/ holds the same drawing as SVG, written by hand.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // arg replaces both places marked %1, so 16 gives hicolor/16x16/apps.
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        root.mkpath(folder);
        ok &= save(render(size, logo), root.filePath(folder + QStringLiteral("/example.brasquin.Quorvel.png")));
    }
    ok &= save(aboutBackground(), root.filePath(QStringLiteral("about/background.png")));
    return ok ? 0 : 1;
}
