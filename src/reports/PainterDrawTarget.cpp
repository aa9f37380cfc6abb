/*
 * Draws text, lines, shapes and pictures through a QPainter on a paint device, turning centimetres
 * into device units with a single factor. The drawing methods and the clip band get their painter
 * from painter(), which begins it on first need and returns null once the target has failed or
 * been killed, so those calls then do nothing. Measuring text uses font metrics for the device and
 * needs no open painter. EndDoc, KillDoc and the destructor all close the painter through
 * finish(), which does nothing when it is already closed.
 */
#include "reports/PainterDrawTarget.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QStringList>

#include <algorithm>
#include <cmath>

// A factor of zero or below becomes 1, because TextWidth and TextHeight divide by it.
PainterDrawTarget::PainterDrawTarget(QPaintDevice *device, double unitsPerCm, bool printer, double offX,
                                     double offY)
    : m_device(device), m_unitsPerCm(unitsPerCm > 0 ? unitsPerCm : 1), m_printer(printer)
{
    offsetX = offX;
    offsetY = offY;
}

// The device is neither owned nor deleted here and must outlive the target, as the painter still
// ends on it at this point.
PainterDrawTarget::~PainterDrawTarget()
{
    finish();
}

void PainterDrawTarget::finish()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QPainter *PainterDrawTarget::painter()
{
    if (m_failed || m_killed || !m_device)
        return nullptr;
    if (!m_painter)
        m_painter = std::make_unique<QPainter>();
    if (!m_painter->isActive()) {
        // A failed begin is remembered, so later drawing calls return at once instead of trying
        // the device again.
        if (!m_painter->begin(m_device)) {
            m_failed = true;
            return nullptr;
        }
        // The hints are set after every begin, since begin resets the painter's state.
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return m_painter.get();
}

double PainterDrawTarget::TextWidth(const QString &text) const
{
    if (!m_device || text.isEmpty())
        return 0;
    const QFontMetricsF metrics(m_font, m_device);
    double widest = 0;
    // Carriage returns are dropped as in drawText, so the measured and the drawn line have the
    // same width.
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(QString(line).remove(QLatin1Char('\r'))));
    return widest / m_unitsPerCm;
}

double PainterDrawTarget::TextHeight(const QString &text) const
{
    if (!m_device)
        return 0;
    const QFontMetricsF metrics(m_font, m_device);
    // Two line breaks count as three lines; an empty text still has the height of one line,
    // although its width is 0.
    return metrics.height() * (text.count(QLatin1Char('\n')) + 1) / m_unitsPerCm;
}

// At 236.22 units per cm (600 dpi) a DrawWidth of 1 gives 236.22 x 2.54 / 96 = 6.25 units. Flat
// caps end a line exactly at its end points, and a DrawStyle outside 1 to 5 is solid.
QPen PainterDrawTarget::currentPen(qint32 color) const
{
    // n/96 inch: n x (units per cm x 2.54 / 96) device units, at least one.
    const double width = std::max(1.0, DrawWidth * m_unitsPerCm * 2.54 / 96.0);
    QPen pen(ColorFromBGR(color), width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (DrawStyle) {
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    case 5: pen.setStyle(Qt::NoPen); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

void PainterDrawTarget::drawText(double x, double y, const QString &text, double spreadWidth)
{
    QPainter *p = painter();
    if (!p || ForeColor < 0)
        return;
    p->setFont(m_font);
    p->setPen(ColorFromBGR(ForeColor));
    const QFontMetricsF metrics(m_font, m_device);
    const double left = x * m_unitsPerCm;
    // QPainter places text by its baseline while y is the top of the text, so the ascent is added
    // once; each further line moves down by the height TextHeight counts.
    double baseline = y * m_unitsPerCm + metrics.ascent();
    const QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // A negative spreadWidth means natural spacing. Lines under two characters also go this
        // way, as they have no gap to share and the division below would be by zero or less.
        if (spreadWidth < 0 || line.size() < 2) {
            p->drawText(QPointF(left, baseline), line);
        } else {
            // Each character where its own advance puts it, less an even share of the
            // difference to the width wanted, so that the line ends where the printer's does.
            const double natural = metrics.horizontalAdvance(line);
            // A natural width of 110 units, a wanted 100 and 11 characters give a share of 1, so
            // the last character moves 10 units left. A wider target makes the share negative and
            // pushes the characters apart.
            const double share = (natural - spreadWidth * m_unitsPerCm) / (line.size() - 1);
            for (int i = 0; i < line.size(); ++i) {
                const double at = left + metrics.horizontalAdvance(line.left(i)) - share * i;
                p->drawText(QPointF(at, baseline), QString(line.at(i)));
            }
        }
        baseline += metrics.height();
    }
}

void PainterDrawTarget::drawLine(double x1, double y1, double x2, double y2, qint32 color, bool box)
{
    QPainter *p = painter();
    // A negative line colour suppresses the whole shape, the fill of a box included.
    if (!p || color < 0)
        return;
    p->setPen(currentPen(color));
    // Whole device units: the shared edges of neighbouring boxes fall on the same pixels.
    const QPointF a(std::round(x1 * m_unitsPerCm), std::round(y1 * m_unitsPerCm));
    const QPointF b(std::round(x2 * m_unitsPerCm), std::round(y2 * m_unitsPerCm));
    if (box) {
        // The brush is set even when there is no fill, because the painter would otherwise keep
        // the one from the previous shape.
        p->setBrush(FillStyle == 0 && FillColor >= 0 ? QBrush(ColorFromBGR(FillColor)) : Qt::NoBrush);
        p->drawRect(QRectF(a, b).normalized());
    } else {
        p->drawLine(a, b);
    }
}

void PainterDrawTarget::drawEllipse(double x1, double y1, double x2, double y2, qint32 color)
{
    QPainter *p = painter();
    if (!p || color < 0)
        return;
    p->setPen(currentPen(color));
    p->setBrush(FillStyle == 0 && FillColor >= 0 ? QBrush(ColorFromBGR(FillColor)) : Qt::NoBrush);
    // Corners may come in any order thanks to normalized(); unlike in drawLine they are not
    // rounded to whole units.
    p->drawEllipse(QRectF(QPointF(x1 * m_unitsPerCm, y1 * m_unitsPerCm), QPointF(x2 * m_unitsPerCm, y2 * m_unitsPerCm))
                       .normalized());
}

void PainterDrawTarget::drawPicture(const QImage &picture, double x, double y, double width, double height)
{
    QPainter *p = painter();
    if (!p || picture.isNull())
        return;
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The picture is stretched to the rectangle, so the caller must choose a width and height that
    // keep its proportions.
    p->drawImage(QRectF(x * m_unitsPerCm, y * m_unitsPerCm, width * m_unitsPerCm, height * m_unitsPerCm), picture);
}

void PainterDrawTarget::setClipBand(bool on, double top, double bottom)
{
    QPainter *p = painter();
    if (!p)
        return;
    if (!on) {
        p->setClipping(false);
        return;
    }
    // As wide as any device: only the band's top and bottom cut.
    constexpr double everywhere = 1.0e7;
    // Replaces any earlier band and switches clipping back on; a bottom above the top gives a band
    // of height 0.
    p->setClipRect(QRectF(-everywhere, top * m_unitsPerCm, 2 * everywhere, std::max(0.0, bottom - top) * m_unitsPerCm));
}

bool PainterDrawTarget::NewPage()
{
    auto *paged = dynamic_cast<QPagedPaintDevice *>(m_device);
    // Calling painter() first opens the document when nothing has been drawn yet, so a blank first
    // page still counts as a page.
    if (!paged || !painter())
        return false;
    return paged->newPage();
}

void PainterDrawTarget::EndDoc()
{
    finish();
}

void PainterDrawTarget::KillDoc()
{
    if (m_killed)
        return;
    // The order matters: abortDevice needs the painter still active, and the file is removed only
    // after the painter has ended. Setting m_killed keeps later drawing from opening the document
    // again.
    if (m_painter && m_painter->isActive())
        abortDevice();
    finish();
    m_killed = true;
    if (!outputFile.isEmpty())
        QFile::remove(outputFile);
}
