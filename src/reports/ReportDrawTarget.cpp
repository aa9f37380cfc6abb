/*
 * Text starts at the cursor, colours fall back to ForeColor, and the drawing itself goes to the
 * virtual functions each device supplies.
 */
#include "reports/ReportDrawTarget.h"

#include <QColor>
#include <QStringList>

void ReportDrawTarget::PrintText(const QString &text)
{
    drawText(CurrentX, CurrentY, text, -1);
    CurrentX += TextWidth(text);
}

void ReportDrawTarget::PrintLine(const QString &text)
{
    drawText(CurrentX, CurrentY, text, -1);
    // An empty text is measured as "M", so a blank line still moves the cursor down.
    CurrentY += TextHeight(text.isEmpty() ? QStringLiteral("M") : text);
    CurrentX = 0;
}

void ReportDrawTarget::PrintTextSpread(const QString &text, double width)
{
    drawText(CurrentX, CurrentY, text, width);
    CurrentX += width;
}

void ReportDrawTarget::Line(double x1, double y1, double x2, double y2, qint32 color, bool box)
{
    drawLine(x1, y1, x2, y2, color < 0 ? ForeColor : color, box);
    CurrentX = x2;
    CurrentY = y2;
}

void ReportDrawTarget::Circle(double x1, double y1, double x2, double y2, qint32 color)
{
    drawEllipse(x1, y1, x2, y2, color < 0 ? ForeColor : color);
}

void ReportDrawTarget::PaintPicture(const QImage &picture, double x, double y, double width, double height)
{
    drawPicture(picture, x, y, width, height);
}

QColor ColorFromBGR(qint32 bgr)
{
    // Red sits in the lowest byte: 0x0000FF gives red, 0xFF0000 gives blue.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}
