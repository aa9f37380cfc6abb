#pragma once

#include "data/model/FontTarget.h"

#include <QImage>
#include <QString>

// Where a report run draws: the printer (a paged device) or one preview page. Everything is in
// the target's own centimetres: on a preview page they are paper centimetres from the paper's
// top-left corner; on the printer they are measured from the corner of its printable area, and
// GetCursorX / GetCursorY / SetCursorX / SetCursorY add or subtract the unprintable left and top
// strips (offsetX, offsetY), so that a cursor value lands at the same distance from the paper's
// edge on both. Centimetres become device units inside the target; fonts are set in points and
// never scaled through a transformation.
//
// Texts are drawn with their top-left corner at the cursor in the font and ForeColor. PrintText
// leaves the cursor on the same line at the text's end; PrintLine moves it to the start of the
// next line. Line leaves the cursor at its end point. Colours are BGR numbers; a negative
// colour draws nothing.
class ReportDrawTarget : public FontTarget
{
public:
    ~ReportDrawTarget() override = default;

    // The cursor in the target's own centimetres.
    double CurrentX = 0;
    double CurrentY = 0;
    qint32 ForeColor = 0;
    int DrawStyle = 0;        // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    int DrawWidth = 1;        // n/96 inch on paper, never below one device pixel
    int FillStyle = 1;        // 0 solid, 1 transparent
    qint32 FillColor = 0;
    qint16 fontCharset = 0;   // kept as given: fonts here carry no character set

    // The unprintable left and top strips of a printer; 0 on a preview page.
    double offsetX = 0;
    double offsetY = 0;

    virtual bool isPrinter() const { return false; }
    // Device units (pixels, dots) per centimetre.
    virtual double unitsPerCm() const = 0;

    double GetCursorX() const { return CurrentX + offsetX; }
    double GetCursorY() const { return CurrentY + offsetY; }
    void SetCursorX(double x) { CurrentX = x - offsetX; }
    void SetCursorY(double y) { CurrentY = y - offsetY; }

    // FontTarget: the current font; heights in centimetres.
    QFont font() const override { return m_font; }
    void setFont(const QFont &font) override { m_font = font; }
    double textHeight(const QString &text) const override { return TextHeight(text); }

    // Width of the widest line and height of all lines in the current font, in centimetres,
    // measured on the device.
    virtual double TextWidth(const QString &text) const = 0;
    virtual double TextHeight(const QString &text) const = 0;

    // Draws the text at the cursor; the cursor stays on the line, at the text's end.
    void PrintText(const QString &text);
    // Draws the text at the cursor; the cursor moves to the start of the next line.
    void PrintLine(const QString &text);
    // Draws the text at the cursor spread so that it ends `width` further right (the spacing
    // between characters corrected); the cursor stays on the line at that end.
    void PrintTextSpread(const QString &text, double width);
    // A line, or with box a rectangle, from (x1, y1) to (x2, y2); colour -1: ForeColor.
    void Line(double x1, double y1, double x2, double y2, qint32 color = -1, bool box = false);
    // The ellipse inscribed in the rectangle from (x1, y1) to (x2, y2).
    void Circle(double x1, double y1, double x2, double y2, qint32 color = -1);
    // The picture stretched into the rectangle at (x, y).
    void PaintPicture(const QImage &picture, double x, double y, double width, double height);
    // Until ClearClip every drawing is cut to the band from top to bottom (the target's own
    // centimetres, as the drawing calls take them); nothing shows above or below it.
    void ClipToBand(double top, double bottom) { setClipBand(true, top, bottom); }
    void ClearClip() { setClipBand(false, 0, 0); }

    // Printer only: the next sheet, the end of the document, its abandonment. After KillDoc
    // nothing is printed and EndDoc does nothing. Pages: nothing.
    virtual bool NewPage() { return true; }
    virtual void EndDoc() {}
    virtual void KillDoc() {}
    // True once the device refused to draw (a printer that could not start its document).
    virtual bool failed() const { return false; }

protected:
    virtual void drawText(double x, double y, const QString &text, double spreadWidth) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2, qint32 color, bool box) = 0;
    virtual void drawEllipse(double x1, double y1, double x2, double y2, qint32 color) = 0;
    virtual void drawPicture(const QImage &picture, double x, double y, double width, double height) = 0;
    virtual void setClipBand(bool on, double top, double bottom) = 0;

    QFont m_font;
};

// A BGR number as a colour.
QColor ColorFromBGR(qint32 bgr);
