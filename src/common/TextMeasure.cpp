#include "common/TextMeasure.h"

#include "common/Trace.h"

#include <QFontMetricsF>
#include <QImage>

namespace {

enum : int {
    procGetTextWidth = 3190,
    procGetTextHeight = 3191,
    procWrapText = 3192,
    procClipTextToWidth = 3193
};

// The font a size code outside 2-5 leaves in place: the one measured last.
QFont &lastSizeCodeFont()
{
    static QFont font = FontForSizeCode(3);
    return font;
}

// Measures on an image of exactly 96 dpi, so results do not depend on the screen.
const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);   // 96 dpi
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

double pixelsToUnit(double pixels, int scaleUnit)
{
    switch (scaleUnit) {
    case 2: return pixels * 0.75;           // points
    case 3: return pixels;                  // pixels
    case 5: return pixels / 96.0;           // inches
    case 6: return pixels * 25.4 / 96.0;    // millimetres
    case 7: return pixels * 2.54 / 96.0;    // centimetres
    default: return pixels * 15.0;          // twips
    }
}

QStringList splitLines(const QString &text)
{
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return normalised.split(QLatin1Char('\n'));
}

double lineWidth(const QFontMetricsF &metrics, const QString &line, int scaleUnit)
{
    return pixelsToUnit(metrics.horizontalAdvance(line), scaleUnit);
}

// A line may end after this character: not an ASCII letter or digit, not a parenthesis, and
// not a character of code 128 or above.
bool mayBreakAfter(QChar c)
{
    const ushort code = c.unicode();
    if (code >= 128)
        return false;
    if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return false;
    return c != QLatin1Char('(') && c != QLatin1Char(')');
}

QString trimLine(const QString &line)
{
    int first = 0;
    int last = int(line.size()) - 1;
    auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n');
    };
    while (first <= last && blank(line.at(first)))
        ++first;
    while (last >= first && blank(line.at(last)))
        --last;
    return line.mid(first, last - first + 1);
}

QFont fontOfSizeCode(int sizeCode)
{
    if (sizeCode >= 2 && sizeCode <= 5)
        lastSizeCodeFont() = FontForSizeCode(sizeCode);
    return lastSizeCodeFont();
}

} // namespace

double PixelsToScaleUnit(double pixels, int scaleUnit)
{
    return pixelsToUnit(pixels, scaleUnit);
}

QFont FontForSizeCode(int sizeCode)
{
    QFont font(QStringLiteral("Arial"));
    switch (sizeCode) {
    case 2:
        font.setPointSizeF(8.25);
        break;
    case 4:
        font.setPointSizeF(9.75);
        break;
    case 5:
        font.setFamily(QStringLiteral("Tahoma"));
        font.setPointSizeF(14.25);
        font.setBold(true);
        break;
    default:
        font.setPointSizeF(9);
        break;
    }
    return font;
}

double GetTextWidth(const QString &text, const QFont &font, int scaleUnit)
{
    TraceProcedure(procGetTextWidth);
    const QFontMetricsF metrics(font, &measuringDevice());
    double widest = 0;
    for (const QString &line : splitLines(text))
        widest = qMax(widest, lineWidth(metrics, line, scaleUnit));
    return widest;
}

double GetTextWidth(const QString &text, int sizeCode, int scaleUnit)
{
    return GetTextWidth(text, fontOfSizeCode(sizeCode), scaleUnit);
}

double GetTextHeight(const QString &text, const QFont &font, int scaleUnit, int target)
{
    TraceProcedure(procGetTextHeight);
    if (target != 51)
        return 0;
    const QFontMetricsF metrics(font, &measuringDevice());
    return pixelsToUnit(metrics.lineSpacing() * splitLines(text).size(), scaleUnit);
}

double GetTextHeight(const QString &text, int sizeCode, int scaleUnit, int target)
{
    return GetTextHeight(text, fontOfSizeCode(sizeCode), scaleUnit, target);
}

QStringList WrapText(const QString &text, double maxWidth, const QFont &font, int scaleUnit)
{
    TraceProcedure(procWrapText);
    const QFontMetricsF metrics(font, &measuringDevice());
    QStringList lines;
    for (const QString &rawPiece : splitLines(text)) {
        const QString piece = trimLine(rawPiece);
        if (piece.isEmpty()) {
            lines << QString();
            continue;
        }
        const int length = int(piece.size());
        int pos = 0;
        while (pos < length) {
            while (pos < length && (piece.at(pos) == QLatin1Char(' ') || piece.at(pos) == QLatin1Char('\t')))
                ++pos;
            if (pos >= length)
                break;
            int end = pos;          // piece[pos, end) fits
            int lastBreak = -1;     // index of the last character a line may end after
            while (end < length && lineWidth(metrics, piece.mid(pos, end + 1 - pos), scaleUnit) <= maxWidth) {
                if (mayBreakAfter(piece.at(end)))
                    lastBreak = end;
                ++end;
            }
            if (end == length) {
                lines << trimLine(piece.mid(pos));
                break;
            }
            if (end == pos)
                return lines;   // not even one character fits: the rest is dropped
            // The character that overflows may itself be a blank: the line ends before it.
            const bool overflowIsBlank = piece.at(end) == QLatin1Char(' ') || piece.at(end) == QLatin1Char('\t');
            const int cut = (overflowIsBlank || lastBreak < 0) ? end : lastBreak + 1;
            lines << trimLine(piece.mid(pos, cut - pos));
            pos = cut;
        }
    }
    return lines;
}

QStringList WrapText(const QString &text, double maxWidth, int sizeCode, int scaleUnit)
{
    return WrapText(text, maxWidth, fontOfSizeCode(sizeCode), scaleUnit);
}

QString ClipTextToWidth(const QString &text, double maxWidth, const QFont &font,
                        const QString &suffix, int scaleUnit)
{
    TraceProcedure(procClipTextToWidth);
    // Line breaks as the other measures split them: a carriage return and line feed, or a
    // line feed alone (the texts Qt's own editors give).
    QString flat = text;
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QFontMetricsF metrics(font, &measuringDevice());
    if (lineWidth(metrics, flat, scaleUnit) <= maxWidth)
        return flat;
    // One character at a time: the longest prefix that still fits with the suffix.
    int keep = 1;
    while (keep < flat.size()
           && lineWidth(metrics, flat.left(keep + 1) + suffix, scaleUnit) <= maxWidth)
        ++keep;
    return flat.left(keep) + suffix;
}

QString ClipTextToWidth(const QString &text, double maxWidth, int sizeCode,
                        const QString &suffix, int scaleUnit)
{
    return ClipTextToWidth(text, maxWidth, fontOfSizeCode(sizeCode), suffix, scaleUnit);
}
