/*
 * Measures, wraps and clips text on a one-pixel image of fixed resolution, so that layouts come
 * out alike on different screens. Overloads taking a size code or font information first apply it
 * to one shared surface font, then go on to the QFont overloads, so each such call can affect
 * later ones. Qt's metrics give pixels, and PixelsToScaleUnit turns them into the caller's unit
 * last. Heights for the printer leave this path and go to an installed hook.
 */
#include "common/TextMeasure.h"

#include "common/Trace.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>

namespace {

enum : int {
    procGetTextWidth = 3190,
    procGetTextHeight = 3191,
    procWrapText = 3192,
    procClipTextToWidth = 3193,
    procGetFontSizes = 3194
};

// The measuring surface's font: font information is applied to it, so a size code outside
// 2-5 measures in the font applied last.
QFont &surfaceFont()
{
    // Returned by reference so that applyTo changes this one font; it is medium until something
    // else is applied.
    static QFont font = FontForSizeCode(3);
    return font;
}

PrinterTextHeightHook &printerTextHeightHook()
{
    // Empty until a hook is installed; GetTextHeight tests for that before calling it.
    static PrinterTextHeightHook hook;
    return hook;
}

// Measures on an image of exactly 96 dpi, so results do not depend on the screen.
const QImage &measuringDevice()
{
    static const QImage device = [] {
        // One pixel is enough, because the image is only asked for its resolution and never
        // painted on.
        QImage image(1, 1, QImage::Format_RGB32);
        // Qt works in dots per metre: 3780 * 0.0254 is 96.012, which logicalDpiX gives as the
        // whole number 96.
        image.setDotsPerMeterX(3780);   // 96 dpi
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

double pixelsToUnit(double pixels, int scaleUnit)
{
    return PixelsToScaleUnit(pixels, scaleUnit);
}

QStringList splitLines(const QString &text)
{
    // The pair is replaced first, or each line would keep a carriage return at its end. A text
    // without line breaks, even an empty one, gives one line, and "a\n" gives two.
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
    // Both halves of a surrogate pair lie above 128, so this test offers no break between them.
    if (code >= 128)
        return false;
    if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return false;
    // Blanks, commas, hyphens and slashes reach this line and allow a break; "f(x)" offers none
    // and stays whole.
    return c != QLatin1Char('(') && c != QLatin1Char(')');
}

// Strips just these four characters, where QString::trimmed would also take other Unicode spaces,
// such as a no-break space.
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
    // For a line of blanks only, first has passed last by one, so the length is 0 and the result
    // is empty.
    return line.mid(first, last - first + 1);
}

// Returns a copy, so a later change of the surface font does not reach the font the caller holds.
QFont fontOfSizeCode(int sizeCode)
{
    FontSource(sizeCode).applyTo(surfaceFont());
    return surfaceFont();
}

// The program's own font names, which fontconfig answers with a substitute family.
bool isProgramFontName(const QString &name)
{
    static const QStringList names = {QStringLiteral("Arial"), QStringLiteral("Tahoma"),
                                      QStringLiteral("MS Sans Serif"), QStringLiteral("Times New Roman")};
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

// Codes outside 2 to 5 get the medium font here, as code 3 does. The rule that such a code keeps
// the font applied last does not come from this function.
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

double PixelsToScaleUnit(double pixels, int scaleUnit, double dotsPerInch)
{
    // A resolution of 0 or less would divide by zero or turn lengths negative, so 96 takes its
    // place.
    const double dpi = dotsPerInch > 0 ? dotsPerInch : 96.0;
    // At 96 dpi, 96 pixels give 1 inch, 72 points, 25.4 millimetres or 1440 twips.
    switch (scaleUnit) {
    case 2: return pixels * 72.0 / dpi;     // points
    case 3: return pixels;                  // pixels
    case 5: return pixels / dpi;            // inches
    case 6: return pixels * 25.4 / dpi;     // millimetres
    case 7: return pixels * 2.54 / dpi;     // centimetres
    default: return pixels * 1440.0 / dpi;  // twips
    }
}

double MeasureTextWidth(const QString &text, const QFont &font, const QPaintDevice *device, int scaleUnit)
{
    const QFontMetricsF metrics(font, device);
    double widest = 0;
    for (const QString &line : splitLines(text))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // The metrics were made for this device, so its own horizontal resolution must convert them;
    // another one would scale the result. The device is read without a check and must not be null.
    return PixelsToScaleUnit(widest, scaleUnit, device->logicalDpiX());
}

double MeasureTextHeight(const QString &text, const QFont &font, const QPaintDevice *device, int scaleUnit)
{
    const QFontMetricsF metrics(font, device);
    // Each line counts with its full spacing, the last one included, and an empty text counts as
    // one line. Three lines of 14 pixels make 42 pixels, which is 630 twips at 96 dpi.
    return PixelsToScaleUnit(metrics.lineSpacing() * splitLines(text).size(), scaleUnit, device->logicalDpiY());
}

double GetTextWidth(const QString &text, const QFont &font, int scaleUnit)
{
    TraceProcedure(procGetTextWidth);
    return MeasureTextWidth(text, font, &measuringDevice(), scaleUnit);
}

double GetTextWidth(const QString &text, int sizeCode, int scaleUnit)
{
    return GetTextWidth(text, fontOfSizeCode(sizeCode), scaleUnit);
}

double GetTextWidth(const QString &text, const FontSource &fontInfo, int scaleUnit)
{
    // The change outlasts this call: the surface font keeps it for the calls that follow.
    fontInfo.applyTo(surfaceFont());
    return GetTextWidth(text, surfaceFont(), scaleUnit);
}

double GetTextHeight(const QString &text, const QFont &font, int scaleUnit, int target)
{
    // The printer hook takes a FontSource, so the font is wrapped and handed to that overload.
    // This comes before the trace call because the other overload writes the number itself.
    if (target == 52)
        return GetTextHeight(text, FontSource(font), scaleUnit, target);
    TraceProcedure(procGetTextHeight);
    if (target != 51)
        return 0;
    return MeasureTextHeight(text, font, &measuringDevice(), scaleUnit);
}

double GetTextHeight(const QString &text, int sizeCode, int scaleUnit, int target)
{
    return GetTextHeight(text, FontSource(sizeCode), scaleUnit, target);
}

double GetTextHeight(const QString &text, const FontSource &fontInfo, int scaleUnit, int target)
{
    if (target == 52) {
        TraceProcedure(procGetTextHeight);
        // Without a hook the error is traced and the height is 0, so callers must be ready for a
        // zero height.
        if (!printerTextHeightHook()) {
            TraceProcedure(-procGetTextHeight, 1, __LINE__, QStringLiteral("No printer is available"));
            return 0;
        }
        return printerTextHeightHook()(text, fontInfo, scaleUnit);
    }
    // Traced here because this path ends here; the screen path below is traced by the QFont
    // overload it calls.
    if (target != 51) {
        TraceProcedure(procGetTextHeight);
        return 0;
    }
    fontInfo.applyTo(surfaceFont());
    return GetTextHeight(text, surfaceFont(), scaleUnit, target);
}

void setPrinterTextHeightHook(PrinterTextHeightHook hook)
{
    // An empty function removes the hook, and printer heights are 0 again.
    printerTextHeightHook() = std::move(hook);
}

QList<int> GetFontSizes(const QString &fontName, int target, int firstSize, int lastSize)
{
    TraceProcedure(procGetFontSizes);
    QList<int> sizes;
    const QString name = fontName.trimmed();
    // A known program name passes even when the system lacks the family, since Qt then substitutes
    // another.
    if (name.isEmpty()
        || (!QFontDatabase::families().contains(name, Qt::CaseInsensitive) && !isProgramFontName(name))) {
        TraceProcedure(-procGetFontSizes, 1, __LINE__, QStringLiteral("Font not available: ") + fontName);
        return sizes;
    }
    Q_UNUSED(target)    // a Qt font takes the same sizes on the screen and on a printer
    QFont font(name);
    // The family Qt really picked decides whether the sizes scale, as it may be a substitute for
    // the requested name.
    const QFontInfo resolved(font);
    const bool scalable = QFontDatabase::isScalable(resolved.family());
    for (int size = firstSize; size <= lastSize; ++size) {
        // Qt accepts only point sizes above 0, so a range starting lower simply begins at 1.
        if (size <= 0)
            continue;
        int taken = size;
        // A bitmap font exists in certain sizes only, so each size is requested and the one Qt
        // chose is read back.
        if (!scalable) {
            font.setPointSize(size);
            taken = qRound(QFontInfo(font).pointSizeF());
        }
        // Compares with the last size only: requests 8, 9 and 10 answered by 8, 8 and 10 give 8
        // and 10.
        if (sizes.isEmpty() || sizes.constLast() != taken)
            sizes.append(taken);
    }
    return sizes;
}

QStringList WrapText(const QString &text, double maxWidth, const QFont &font, int scaleUnit)
{
    const QFontMetricsF metrics(font, &measuringDevice());
    // Capturing the metrics by reference is fine because the wrapping finishes before they go out
    // of scope.
    return WrapText(text, maxWidth, [&metrics, scaleUnit](const QString &line) {
        return lineWidth(metrics, line, scaleUnit);
    });
}

QStringList WrapText(const QString &text, double maxWidth, const TextWidthFunction &widthOf)
{
    TraceProcedure(procWrapText);
    QStringList lines;
    for (const QString &rawPiece : splitLines(text)) {
        const QString piece = trimLine(rawPiece);
        if (piece.isEmpty()) {
            // Keeps blank lines between paragraphs in the result.
            lines << QString();
            continue;
        }
        const int length = int(piece.size());
        int pos = 0;
        while (pos < length) {
            // Blanks left over from the previous cut are skipped, so they use up no width on the
            // new line.
            while (pos < length && (piece.at(pos) == QLatin1Char(' ') || piece.at(pos) == QLatin1Char('\t')))
                ++pos;
            if (pos >= length)
                break;
            int end = pos;          // piece[pos, end) fits
            int lastBreak = -1;     // index of the last character a line may end after
            // The whole candidate is measured again for each added character, because kerning
            // makes the sum of single widths differ from the width of the line.
            while (end < length && widthOf(piece.mid(pos, end + 1 - pos)) <= maxWidth) {
                if (mayBreakAfter(piece.at(end)))
                    lastBreak = end;
                ++end;
            }
            if (end == length) {
                lines << trimLine(piece.mid(pos));
                break;
            }
            // Returning here also keeps the loop finite: the cut would equal pos and the same
            // character would be tried forever.
            if (end == pos)
                return lines;   // not even one character fits: the rest is dropped
            // The character that overflows may itself be a blank: the line ends before it.
            const bool overflowIsBlank = piece.at(end) == QLatin1Char(' ') || piece.at(end) == QLatin1Char('\t');
            // With one unit per character and a width of 5, "ab cd-ef" overflows at the hyphen;
            // the last break is the blank at 2, so the cut is 3 and the lines are "ab" and
            // "cd-ef". Without a break point the run is cut where it overflows.
            const int cut = (overflowIsBlank || lastBreak < 0) ? end : lastBreak + 1;
            lines << trimLine(piece.mid(pos, cut - pos));
            // The cut lies beyond pos, so each round consumes at least one character.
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
    // With one unit per character, a width of 5 and the suffix "...", "abcdef" stops at two
    // characters and gives "ab...".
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
