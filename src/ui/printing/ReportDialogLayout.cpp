/*
 * Builds the header label and moves controls for the report windows, converting twips to pixels at
 * the last step so that callers work in twips throughout.
 */
#include "ui/printing/ReportDialogLayout.h"

#include "ui/SurfaceColours.h"
#include "ui/ShownText.h"
#include "ui/WindowsColour.h"

#include <QPalette>

namespace ReportDialogLayout {

QLabel *header(QWidget *parent, const QString &text, int left, int top, int width)
{
    auto *label = place(ShownText::newLabel(text, parent), "lblFormHeader", left, top, width, 360);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    font.setBold(true);
    label->setFont(font);
    SurfaceColours::paintText(label, ColourFromNumber(headerColour));
    return label;
}

// Unlike place(), this leaves the object name and size alone.
void moveTwips(QWidget *widget, int left, int top)
{
    widget->move(TwipsToPixels(left), TwipsToPixels(top));
}

} // namespace ReportDialogLayout
