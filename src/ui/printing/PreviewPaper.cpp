/*
 * Records a page's drawing and replays it on each paint. The constructor ties the target to the
 * picture, callers draw through the target, and finishDrawing closes the recording and asks for a
 * repaint. Until then paintEvent shows just the blank bordered sheet.
 */
#include "ui/printing/PreviewPaper.h"

#include "reports/PainterDrawTarget.h"
#include "ui/ImageStore.h"
#include "ui/TwipsConversion.h"
#include "ui/ucScroller.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double twipsPerPixel = 15.0;
}

PreviewPaper::PreviewPaper(QWidget *viewport, int outerWidth, int outerHeight, double pageWidthCm)
    : QWidget(viewport)
{
    setObjectName(QStringLiteral("picPapers"));
    setFixedSize(outerWidth, outerHeight);
    setMouseTracking(true);
    const double drawWidth = std::max(1, outerWidth - 2);
    // The scale is pixels per centimetre: an outer width of 422 and a 21 cm page give 420 / 21 =
    // 20. A page width of zero or less falls back to 1, which avoids dividing by it.
    m_target = std::make_unique<PainterDrawTarget>(&m_picture, pageWidthCm > 0 ? drawWidth / pageWidthCm : 1, false);
    if (imgIconStore32px().contains(QStringLiteral("magnify")))
        setCursor(QCursor(imgIconStore32px().image(QStringLiteral("magnify"))));
    else
        setCursor(Qt::CrossCursor);
}

PreviewPaper::~PreviewPaper()
{
    // The target holds a pointer to m_picture, so it must go before the picture does.
    m_target.reset();
}

void PreviewPaper::finishDrawing()
{
    if (m_target)
        m_target->finish();
    update();
}

void PreviewPaper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only the viewport's client area shows pages; its scroll bars and the strips beside them
    // stay clear.
    if (auto *viewport = qobject_cast<ucScroller *>(parentWidget())) {
        const QRect client(0, 0, TwipsToPixels(viewport->ClientWidth()), TwipsToPixels(viewport->ClientHeight()));
        // The client area is in the parent's coordinates and the painter works in the page's own,
        // so a page at y = -200 gets a clip starting at y = 200.
        painter.setClipRect(QRect(mapFromParent(client.topLeft()), client.size()));
    }
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(64, 64, 64));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // A page being drawn shows once its drawing is finished.
    if (m_target && !m_target->documentOpen()) {
        // Intersecting keeps the viewport clip set above; replacing it would let the drawing spill
        // over the scroll bars.
        painter.setClipRect(rect().adjusted(1, 1, -1, -1), Qt::IntersectClip);
        painter.drawPicture(1, 1, m_picture);
    }
}

void PreviewPaper::mouseReleaseEvent(QMouseEvent *event)
{
    // Any button other than left or right is reported as 4.
    int button = 4;
    if (event->button() == Qt::LeftButton)
        button = 1;
    else if (event->button() == Qt::RightButton)
        button = 2;
    emit released(this, button, event->position().x() * twipsPerPixel, event->position().y() * twipsPerPixel);
}

void PreviewPaper::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved();
    QWidget::mouseMoveEvent(event);
}
