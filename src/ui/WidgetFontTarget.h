#pragma once

#include "data/model/FontTarget.h"

#include <QPointer>

class QWidget;

// The font of a window or control, measured at the program's 96 dpi. A deleted widget leaves
// the target without a font.
class WidgetFontTarget : public FontTarget
{
public:
    explicit WidgetFontTarget(QWidget *widget, int scaleUnit = 1);
    bool available() const override;
    QFont font() const override;
    void setFont(const QFont &font) override;
    double textHeight(const QString &text) const override;

private:
    QPointer<QWidget> m_widget;
    int m_scaleUnit;
};
