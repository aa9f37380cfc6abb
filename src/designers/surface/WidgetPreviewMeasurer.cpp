/*
 * Measures captions, markup and text in twips by fitting real labels or asking font metrics in the
 * fonts the windows use. Label sizes and text widths are found in pixels and then converted by
 * dataWindowLayout::toTwips. Nothing is cached: each call builds its font from the base font, or
 * from the application's font for data text, so a measurement depends on its arguments and the
 * fonts in force.
 */
#include "designers/surface/WidgetPreviewMeasurer.h"

#include "common/TextMeasure.h"
#include "records/windows/dataWindowLayout.h"
#include "ui/ControlFonts.h"
#include "ui/MarkupLabel.h"
#include "ui/ShownText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QtMath>

#include <memory>

namespace {
constexpr int captionSizeClass = 4;
constexpr int screenTarget = 51;
constexpr int inTwips = 1;
} // namespace

WidgetPreviewMeasurer::WidgetPreviewMeasurer(const QFont &base)
    : m_base(base)
{
}

QFont WidgetPreviewMeasurer::captionFont() const
{
    return UserDataFont(m_base, captionSizeClass);
}

QSizeF WidgetPreviewMeasurer::CaptionSize(const QString &caption) const
{
    // The record window fits a label to the caption; the same label gives the same size here.
    const std::unique_ptr<QLabel> label(ShownText::newLabel(caption, nullptr));
    label->setFont(captionFont());
    // The font must be set first, because adjustSize fits the label to the text in its current
    // font.
    label->adjustSize();
    return QSizeF(dataWindowLayout::toTwips(label->width()), dataWindowLayout::toTwips(label->height()));
}

QSizeF WidgetPreviewMeasurer::MarkupSize(const dbDesObject &object, const QString &markup, double textScale) const
{
    MarkupLabel label;
    label.setFont(DesignObjectFont(m_base, object, textScale));
    label.setText(markup);
    const QSize size = label.sizeHint();
    return QSizeF(dataWindowLayout::toTwips(size.width()), dataWindowLayout::toTwips(size.height()));
}

double WidgetPreviewMeasurer::DataTextWidth(const QString &text) const
{
    const QFontMetricsF metrics(UserDataFont(QApplication::font(), captionSizeClass));
    // Rounded up to a whole pixel before the conversion, so 40.2 pixels count as 41 and the text
    // is not cut.
    return dataWindowLayout::toTwips(qCeil(metrics.horizontalAdvance(text)));
}

double WidgetPreviewMeasurer::TextHeight(const QString &text, const dbDesObject &object, double textScale) const
{
    return GetTextHeight(text, DesignObjectFont(m_base, object, textScale), inTwips, screenTarget);
}
