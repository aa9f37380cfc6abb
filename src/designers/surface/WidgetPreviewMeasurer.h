#pragma once

#include "designers/surface/ItemPreviewLayout.h"

#include <QFont>

// Measures item previews the way the windows show them: a field's caption as the record window's
// caption label and a value as its data box (the user's data font of the large size class, on
// top of the application's font as the record window's are), a label's or report field's
// box as a markup label fitted to its text, and text heights on the screen, each in the
// design object's text style on top of `base` (the canvas's own font).
class WidgetPreviewMeasurer : public PreviewMeasurer
{
public:
    explicit WidgetPreviewMeasurer(const QFont &base);

    QSizeF CaptionSize(const QString &caption) const override;
    QSizeF MarkupSize(const dbDesObject &object, const QString &markup, double textScale) const override;
    double TextHeight(const QString &text, const dbDesObject &object, double textScale) const override;
    double DataTextWidth(const QString &text) const override;

    // The font of a field placement's caption on the record form.
    QFont captionFont() const;

private:
    QFont m_base;
};
