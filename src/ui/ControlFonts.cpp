#include "ui/ControlFonts.h"

#include "common/FontSource.h"
#include "common/Trace.h"

#include <QWidget>

namespace {
constexpr int procCopyFont = 3197;
}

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
