/*
 * Computes fonts from another font, the current user's data-font settings or a design object, and
 * puts them on widgets. UserDataFont and DesignObjectFont only build a font from a base and touch
 * no widget; ApplyUserDataFont and ApplyDesignObjectFont pass the widget's own font as that base,
 * so a family or size the settings leave out stays as the widget had it. A missing widget is
 * tolerated: it is traced, or for design objects reported as false.
 */
#include "ui/ControlFonts.h"

#include "common/FontSource.h"
#include "common/TextMeasure.h"
#include "common/Trace.h"
#include "schema/dbDesObject.h"
#include "ui/WindowsColour.h"
#include "users/CurrentUser.h"
#include "users/dbUser.h"

#include <QWidget>

#include <algorithm>

namespace {
constexpr int procCopyFont = 3197;
constexpr int procApplyUserDataFont = 3199;
constexpr int smallestStepSize = 8;
constexpr int largestStepSize = 24;
constexpr int screenTarget = 51;

// The size `step` available sizes of the face away from `size`, within 8 to 24 points.
int steppedFontSize(const QString &fontName, int size, int step)
{
    const QList<int> sizes = GetFontSizes(fontName, screenTarget, smallestStepSize, largestStepSize);
    // A face without listed sizes steps by whole points instead: 23 with step 3 stops at 24.
    if (sizes.isEmpty())
        return std::clamp(size + step, smallestStepSize, largestStepSize);
    // From the largest available size not above the current one (the smallest when none is).
    int at = 0;
    // Relies on ascending sizes. With 8, 10, 12 and 14, a size of 11 settles on 10; step 1 then
    // gives 12, and step -5 stops at 8.
    while (at + 1 < sizes.size() && sizes.at(at + 1) <= size)
        ++at;
    return sizes.at(std::clamp(at + step, 0, int(sizes.size()) - 1));
}
} // namespace

void CopyFont(const QWidget *source, QWidget *target, bool bCopyCharset)
{
    if (!source) {
        TraceProcedure(procCopyFont);
        TraceProcedure(-procCopyFont, 91, __LINE__, QStringLiteral("No control to copy the font from."));
        return;
    }
    CopyFont(source->font(), target, bCopyCharset);
}

void CopyFont(const QFont &source, QWidget *target, bool bCopyCharset)
{
    TraceProcedure(procCopyFont);
    Q_UNUSED(bCopyCharset)
    if (!target) {
        TraceProcedure(-procCopyFont, 91, __LINE__, QStringLiteral("No control to copy the font to."));
        return;
    }
    QFont font = target->font();
    FontSource(source).applyTo(font);
    target->setFont(font);
}

void ApplyUserDataFont(QWidget *targetObject, int sizeClass, int step)
{
    TraceProcedure(procApplyUserDataFont);
    if (!targetObject) {
        TraceProcedure(-procApplyUserDataFont, 91, __LINE__, QStringLiteral("No control to set the font of."));
        return;
    }
    // Without the user's own font only the four size classes have a standard font to give.
    if (currentUser().prefUseCustomFont || (sizeClass >= 2 && sizeClass <= 5))
        targetObject->setFont(UserDataFont(targetObject->font(), sizeClass, step));
}

QFont UserDataFont(const QFont &base, int sizeClass, int step)
{
    const dbUser &user = currentUser();
    QFont font = base;
    if (!user.prefUseCustomFont) {
        FontSource(sizeClass).applyTo(font);
        return font;
    }
    if (!user.prefDataFontName.isEmpty())
        font.setFamily(user.prefDataFontName);
    // The step counts from the preferred size, not from the base font's, so applying it repeatedly
    // does not accumulate.
    const int size = step != 0 ? steppedFontSize(user.prefDataFontName, user.prefDataFontSize, step)
                               : user.prefDataFontSize;
    if (size > 0)
        font.setPointSize(size);
    // Bold follows the size class alone and italic is cleared, whatever the base font had.
    font.setBold(sizeClass == 5);
    font.setItalic(false);
    return font;
}

bool ApplyDesignObjectFont(QWidget *control, const dbDesObject &object, double scale)
{
    if (!control)
        return false;
    control->setFont(DesignObjectFont(control->font(), object, scale));
    QPalette palette = control->palette();
    const QColor colour = ColourFromNumber(object.textColor);
    // The colour goes to three roles because widgets differ in the one they draw text with: labels
    // use WindowText, entry fields Text, buttons ButtonText.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
    return true;
}

QFont DesignObjectFont(const QFont &base, const dbDesObject &object, double scale)
{
    QFont font = base;
    if (!object.textFont.isEmpty())
        font.setFamily(object.textFont);
    // The point size may be fractional: 10 at scale 1.25 gives 12.5. A zero or negative size or
    // scale keeps the base size.
    if (object.textSize > 0 && scale > 0)
        font.setPointSizeF(object.textSize * scale);
    font.setBold(object.textBold);
    font.setItalic(object.textItalic);
    return font;
}
