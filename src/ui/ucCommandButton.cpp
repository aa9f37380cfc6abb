/*
 * Paints a side-menu button and reports its clicks under its index. The setters and the enter and
 * leave handlers record caption, selection and hover and ask for a repaint; paintEvent then picks
 * the look from these together with the enabled and pressed states. Clicks start in
 * QAbstractButton and pass through a connection made in the constructor, which goes quiet after
 * Kill.
 */
#include "ui/ucCommandButton.h"

#include "common/Trace.h"
#include "ui/SurfaceColours.h"

#include <QPainter>

namespace {

enum : int { procCommandButtonKill = 3130 };

const QColor accentColour(0x0F, 0x3F, 0xDD);    // the dialogs' accent blue

} // namespace

ucCommandButton::ucCommandButton(QWidget *parent, int index)
    : QAbstractButton(parent)
    , m_index(index)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // Testing m_killed here, besides the disconnect in Kill, keeps out receivers that connect to
    // Click after Kill.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_killed && isEnabled())
            emit Click(m_index);
    });
}

void ucCommandButton::setCaption(const QString &caption)
{
    setText(caption);
    updateGeometry();
    update();
}

void ucCommandButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ucCommandButton::Kill()
{
    TraceProcedure(procCommandButtonKill);
    m_killed = true;
    disconnect(this, &ucCommandButton::Click, nullptr, nullptr);
}

QSize ucCommandButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A caption measuring 60 by 16 pixels asks for 80 by 28.
    return QSize(metrics.horizontalAdvance(text()) + 20, metrics.height() + 12);
}

void ucCommandButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ucCommandButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ucCommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // drawRect's one-pixel outline falls just outside the rectangle on the right and bottom. A 100
    // by 30 button gives 99 by 29 here, so the outline still lands inside it.
    const QRect area = rect().adjusted(0, 0, -1, -1);
    QColor back = palette().color(QPalette::Button);
    if (m_selected)
        back = QColor(0xC0, 0xD8, 0xFF);
    else if (m_hovered && isEnabled())
        back = back.lighter(110);
    painter.fillRect(area, back);
    if (m_selected) {
        painter.setPen(accentColour);
        painter.drawRect(area);
        painter.fillRect(QRect(0, 0, 3, height()), accentColour);
    } else if (isDown()) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(area);
    }
    // The selected button's light blue stays on every palette; its caption reads on it.
    painter.setPen(isEnabled() ? SurfaceColours::readableColour(palette().color(QPalette::ButtonText), back,
                                                                QPalette::ButtonText)
                               : palette().color(QPalette::Disabled, QPalette::ButtonText));
    QFont captionFont = font();
    captionFont.setBold(m_selected || captionFont.bold());
    painter.setFont(captionFont);
    // The caption starts 8 pixels in, clear of the 3-pixel stripe of a selected button.
    painter.drawText(area.adjusted(8, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
}
