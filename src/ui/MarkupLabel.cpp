/*
 * Takes the markup of a bordered text block apart with regular expressions and paints the result.
 * setText parses once and keeps both the raw markup and the parsed form, from which the size hint
 * and the painting work. The painting itself is a static function that gets everything as
 * arguments, so it needs no label.
 */
#include "ui/MarkupLabel.h"

#include "ui/SurfaceColours.h"

#include <QPainter>
#include <QRegularExpression>

namespace {

// The value of one attribute (name='value') within a tag's text; empty when absent.
QString Attribute(const QString &tag, const QString &name)
{
    // Only values in single quotes are found, and the name's case matters. The word boundary keeps
    // a name from matching the tail of a longer one, such as Thickness in BorderThickness.
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*'([^']*)'").arg(name));
    const QRegularExpressionMatch m = re.match(tag);
    return m.hasMatch() ? m.captured(1) : QString();
}

std::optional<QColor> ColourOf(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    const QColor c = QColor::fromString(value);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

QString Unescape(QString text)
{
    text.replace(QLatin1String("&#32;"), QLatin1String(" "));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // The ampersand comes last, so each entity is resolved once: "&amp;lt;" becomes "&lt;" and not
    // "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

} // namespace

MarkupLabel::Markup MarkupLabel::Parse(const QString &markup)
{
    Markup result;
    // The whole string must be one Border around one TextBlock, with only white space around and
    // between the tags. The dot also matches line breaks, so the text may span several lines.
    static const QRegularExpression shape(QStringLiteral(
        "^\\s*<Border\\b([^>]*)>\\s*<TextBlock\\b([^>]*)>(.*)</TextBlock>\\s*</Border>\\s*$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(markup);
    if (!m.hasMatch())
        return result;
    const QString border = m.captured(1);
    const QString block = m.captured(2);
    result.valid = true;
    // A missing, negative or non-numeric thickness gives 0, which means no border.
    result.thickness = std::max(Attribute(border, QStringLiteral("BorderThickness")).toInt(), 0);
    result.border = ColourOf(Attribute(border, QStringLiteral("BorderBrush"))).value_or(QColor(Qt::black));
    result.background = ColourOf(Attribute(border, QStringLiteral("Background")));
    result.foreground = ColourOf(Attribute(block, QStringLiteral("Foreground"))).value_or(QColor(Qt::black));

    Qt::Alignment horizontal = Qt::AlignHCenter;
    const QString h = Attribute(block, QStringLiteral("HorizontalAlignment")).toLower();
    if (h == QLatin1String("left"))
        horizontal = Qt::AlignLeft;
    else if (h == QLatin1String("right"))
        horizontal = Qt::AlignRight;
    Qt::Alignment vertical = Qt::AlignVCenter;
    const QString v = Attribute(block, QStringLiteral("VerticalAlignment")).toLower();
    if (v == QLatin1String("top"))
        vertical = Qt::AlignTop;
    else if (v == QLatin1String("bottom"))
        vertical = Qt::AlignBottom;
    result.alignment = horizontal | vertical;
    result.text = Unescape(m.captured(3));
    return result;
}

MarkupLabel::MarkupLabel(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setFocusPolicy(Qt::NoFocus);
}

void MarkupLabel::setText(const QString &markup)
{
    m_text = markup;
    m_markup = Parse(markup);
    // The new text may need another size, so the layout is told to ask sizeHint again.
    updateGeometry();
    update();
}

void MarkupLabel::setTransparentBackground(bool transparent)
{
    m_transparent = transparent;
    update();
}

QSize MarkupLabel::sizeHint() const
{
    const int border = m_markup.valid ? m_markup.thickness : 0;
    const QSize text = fontMetrics().size(0, plainText());
    // Leaves room for the border on both sides and a little air: a thickness of 1 adds 6 pixels to
    // the width and 4 to the height.
    return text + QSize(2 * border + 4, 2 * border + 2);
}

void MarkupLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintMarkup(p, rect(), m_markup, m_text, m_transparent, palette());
}

void MarkupLabel::PaintMarkup(QPainter &p, const QRect &box, const Markup &markup, const QString &text,
                              bool transparent, const QPalette &palette)
{
    p.save();
    if (!markup.valid) {
        if (!transparent)
            p.fillRect(box, palette.window());
        p.setPen(palette.color(QPalette::WindowText));
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        p.restore();
        return;
    }
    if (markup.background)
        p.fillRect(box, *markup.background);
    else if (!transparent)
        p.fillRect(box, palette.window());
    const int t = markup.thickness;
    if (t > 0) {
        // The border lies inside the box, t pixels wide along every edge.
        p.fillRect(QRect(box.left(), box.top(), box.width(), t), markup.border);
        // QRect::bottom() is the last row inside the box, hence the + 1. In a box 20 high from 0,
        // a border of 2 fills rows 18 and 19; the right edge works alike.
        p.fillRect(QRect(box.left(), box.bottom() - t + 1, box.width(), t), markup.border);
        p.fillRect(QRect(box.left(), box.top(), t, box.height()), markup.border);
        p.fillRect(QRect(box.right() - t + 1, box.top(), t, box.height()), markup.border);
    }
    // Keeps the text off the border, with one more pixel free at the left and right.
    const QRect inner = box.adjusted(t + 1, t, -t - 1, -t);
    // A text on a fill of its own is drawn in the colours designed for it. Without a fill the
    // text lies on the form's colour, which a dark desktop may give: it reads there too.
    p.setPen(markup.background ? markup.foreground
                               : SurfaceColours::readableColour(markup.foreground, palette.color(QPalette::Window)));
    p.drawText(inner, int(markup.alignment) | Qt::TextWordWrap, markup.text);
    p.restore();
}
