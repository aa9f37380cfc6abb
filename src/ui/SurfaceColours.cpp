/*
 * Picks pairs of background and text colour by contrast and writes them into widget palettes.
 * userColour, fill and plainFill build a pair against the application's palette, and paint puts it
 * into the chosen roles of a widget. The choices rest on contrast, which isDark, readableText and
 * readableAccent share. The application's palette is read at the moment of the call, so a pair
 * built earlier does not follow a later palette change.
 */
#include "ui/SurfaceColours.h"

#include "ui/WindowsColour.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <cmath>

namespace {

// Undoes the sRGB curve, giving linear light from 0 for 0 to 1 for 255.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1. The conversion to RGB comes first because
// a colour may be held in another model, such as HSL.
double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

QColor desktopColour(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active)
{
    return QApplication::palette().color(group, role);
}

// The background role a text role is drawn on.
QPalette::ColorRole backgroundRoleOf(QPalette::ColorRole text)
{
    switch (text) {
    case QPalette::Text: return QPalette::Base;
    case QPalette::ButtonText: return QPalette::Button;
    case QPalette::ToolTipText: return QPalette::ToolTipBase;
    case QPalette::HighlightedText: return QPalette::Highlight;
    default: return QPalette::Window;
    }
}

// The share belongs to the first colour: black over white at 0.45 gives 255 * 0.55, rounded to 140
// in each channel.
QColor mixed(const QColor &a, const QColor &b, double share)
{
    const QColor x = a.toRgb(), y = b.toRgb();
    return QColor(qRound(x.red() * share + y.red() * (1 - share)), qRound(x.green() * share + y.green() * (1 - share)),
                  qRound(x.blue() * share + y.blue() * (1 - share)));
}

} // namespace

SurfaceColours SurfaceColours::userColour(qint64 number)
{
    // Numbers outside 0 to 0x7FFFFFFF are system colours, with the index in the lowest byte.
    // 0x80000005 and the same 32 bits read as a negative number both give 5, hence Base.
    if (number < 0 || number >= 0x80000000LL) {
        constexpr int systemWindow = 5;
        const QPalette::ColorRole role = (number & 0xFF) == systemWindow ? QPalette::Base : QPalette::Button;
        return SurfaceColours(desktopColour(role), desktopColour(textRole(role)));
    }
    // Must come before the general case, which would keep this light fill on a dark desktop as
    // well.
    if (number == dbUser::defaultDataPanelColour)
        return plainFill(ColourFromNumber(number), QPalette::Window);
    return fill(ColourFromNumber(number));
}

SurfaceColours SurfaceColours::fill(const QColor &fill)
{
    return SurfaceColours(fill, readableText(fill, desktopColour(QPalette::WindowText)));
}

// Only the desktop's colour of the role is tested, not the fill. On a dark desktop both the fill
// and designedText are dropped.
SurfaceColours SurfaceColours::plainFill(const QColor &fill, QPalette::ColorRole role, const QColor &designedText)
{
    const QColor desktop = desktopColour(role);
    if (isDark(desktop))
        return SurfaceColours(desktop, readableText(desktop, desktopColour(textRole(role))));
    return SurfaceColours(fill, designedText.isValid() ? designedText
                                                       : readableText(fill, desktopColour(textRole(role))));
}

// Starts from the widget's present palette, so roles not listed keep their colours. Base and
// AlternateBase share one text role, so listing both sets Text twice to the same colour.
void SurfaceColours::paint(QWidget *widget, std::initializer_list<QPalette::ColorRole> roles, States states) const
{
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : roles) {
        const QPalette::ColorRole textColour = textRole(role);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, role, background);
            palette.setColor(group, textColour, text);
        }
        if (states == States::Enabled)
            continue;
        palette.setColor(QPalette::Disabled, role, background);
        // Text equal to the desktop's keeps the desktop's disabled colour; any other is dimmed to
        // 45 percent text and 55 percent background, since the desktop's disabled text was not
        // chosen for this background.
        if (text != desktopColour(textColour))
            palette.setColor(QPalette::Disabled, textColour, mixed(text, background, 0.45));
        else
            palette.setColor(QPalette::Disabled, textColour, desktopColour(textColour, QPalette::Disabled));
    }
    widget->setPalette(palette);
}

QString SurfaceColours::styleSheetColours() const
{
    return QStringLiteral("background: %1; color: %2;").arg(background.name(), text.name());
}

// Lets the style draw a tab frame into a small image and reads the middle pixel, away from the
// borders. The image is first filled with the window colour, which is the result when the style
// leaves the middle unpainted.
QColor SurfaceColours::tabPageColour(const QWidget *widget)
{
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(widget);
    frame.rect = QRect(0, 0, 32, 32);
    QImage page(frame.rect.size(), QImage::Format_ARGB32_Premultiplied);
    page.fill(frame.palette.color(QPalette::Window));
    QPainter painter(&page);
    widget->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, widget);
    painter.end();
    return page.pixelColor(16, 16);
}

double SurfaceColours::contrast(const QColor &a, const QColor &b)
{
    // The 0.05 keeps the divisor above zero and sets the upper end: black and white give 1.05 /
    // 0.05 = 21. The order of the arguments does not matter.
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

bool SurfaceColours::isDark(const QColor &colour)
{
    return contrast(colour, Qt::white) > contrast(colour, Qt::black);
}

// The better of black and white reaches at least about 4.58 on any opaque background, so the
// fallback meets readableContrast too. Raising that constant above 4.58 would end this.
QColor SurfaceColours::readableText(const QColor &background, const QColor &preferred)
{
    if (contrast(preferred, background) >= readableContrast)
        return preferred;
    return isDark(background) ? QColor(Qt::white) : QColor(Qt::black);
}

QColor SurfaceColours::readableAccent(const QColor &accent, const QColor &background)
{
    if (contrast(accent, background) >= readableContrast)
        return accent;
    // On a light desktop the program's colours on light backgrounds are its designed look.
    const bool darkBackground = isDark(background);
    // Keeps an accent that falls short of the contrast only if three things hold: a light
    // background, an accent darker than it, and a light desktop window colour.
    if (!darkBackground && luminance(accent) < luminance(background) && !isDark(desktopColour(QPalette::Window)))
        return accent;
    const QColor hsl = accent.toHsl();
    const double hue = hsl.hslHueF(), saturation = hsl.hslSaturationF();
    double lightness = hsl.lightnessF();
    const double step = darkBackground ? 0.02 : -0.02;
    // Moves lightness in steps of 0.02 and returns the first colour that reads, which stays
    // closest to the accent. An accent already at lightness 0 or 1 skips the loop: white on a
    // light background ends as black through readableText.
    while (lightness > 0 && lightness < 1) {
        lightness = qBound(0.0, lightness + step, 1.0);
        const QColor moved = QColor::fromHslF(float(hue), float(saturation), float(lightness)).toRgb();
        if (contrast(moved, background) >= readableContrast)
            return moved;
    }
    return readableText(background, accent);
}

// Counterpart of backgroundRoleOf, and the two must agree. AlternateBase has no way back: its text
// role, Text, leads to Base.
QPalette::ColorRole SurfaceColours::textRole(QPalette::ColorRole background)
{
    switch (background) {
    case QPalette::Base:
    case QPalette::AlternateBase: return QPalette::Text;
    case QPalette::Button: return QPalette::ButtonText;
    case QPalette::ToolTipBase: return QPalette::ToolTipText;
    case QPalette::Highlight: return QPalette::HighlightedText;
    default: return QPalette::WindowText;
    }
}

QColor SurfaceColours::readableColour(const QColor &colour, const QColor &background, QPalette::ColorRole role)
{
    // Only exact black counts as plain text; a very dark grey is treated as an accent.
    if (colour.toRgb() == QColor(Qt::black))
        return readableText(background, desktopColour(role));
    return readableAccent(colour, background);
}

// The fill is settled first because the text colour is judged against it. From userColour only the
// background is used, as the text has a number of its own.
void SurfaceColours::paintEditBox(QWidget *box, qint64 backNumber, qint64 textNumber)
{
    const bool system = backNumber < 0 || backNumber >= 0x80000000LL;
    const QColor back = system ? userColour(backNumber).background
                               : plainFill(ColourFromNumber(backNumber), QPalette::Base).background;
    const SurfaceColours look(back, readableColour(ColourFromNumber(textNumber), back, QPalette::Text));
    look.paint(box, {QPalette::Base}, States::Enabled);
}

void SurfaceColours::paintText(QWidget *widget, const QColor &colour, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    // The background is taken from the widget's palette as it is now, so a new background has to
    // be painted before this call.
    const QColor shown = readableColour(colour, palette.color(backgroundRoleOf(role)), role);
    palette.setColor(QPalette::Active, role, shown);
    palette.setColor(QPalette::Inactive, role, shown);
    widget->setPalette(palette);
}
