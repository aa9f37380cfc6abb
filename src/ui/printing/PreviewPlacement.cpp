/*
 * Keeps the preview window's size, position and maximized state in the preference settings between
 * uses. One entry point both restores and saves, chosen by its mode; restoring passes the stored
 * numbers through RestoredRect, which fits them to the current work area. Stored values are in
 * twips, with positions relative to the work area's corner, while the window itself is handled in
 * pixels.
 */
#include "ui/printing/PreviewPlacement.h"

#include "common/Trace.h"
#include "system/Registry.h"
#include "ui/TwipsConversion.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

enum { procSaveRestorePreviewPlacement = 24320 };

constexpr int twipsPerPixel = 15;

int storedNumber(const QString &name, int defaultValue)
{
    bool ok = false;
    // Empty or non-numeric text fails the conversion and yields the default.
    const int value = GetPrefSetting(name, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

QRect workArea(const QWidget *form)
{
    QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// Works in twips. In a work area of 28800 x 16200, the defaults 13500 x 9000 at -1, -1 are centred
// at left (28800 - 13500) / 2 = 7650 and top (16200 - 9000) / 2 = 3600.
QRect PreviewPlacement::RestoredRect(const Stored &stored, int workAreaWidth, int workAreaHeight)
{
    const int width = std::clamp(stored.width, 1, std::max(1, workAreaWidth));
    const int height = std::clamp(stored.height, 1, std::max(1, workAreaHeight));
    // A negative position means "centre". Width was limited first, so in a non-empty work area the
    // upper bound here cannot fall below 0, as std::clamp requires.
    const int left = stored.left < 0 ? (workAreaWidth - width) / 2 : std::clamp(stored.left, 0, workAreaWidth - width);
    const int top = stored.top < 0 ? (workAreaHeight - height) / 2 : std::clamp(stored.top, 0, workAreaHeight - height);
    return QRect(left, top, width, height);
}

void SaveRestorePreviewPlacement(QWidget *form, int mode)
{
    TraceProcedure(procSaveRestorePreviewPlacement);
    // Forms with another object name are left alone, since the setting names belong to this one
    // window.
    if (!form || form->objectName() != QLatin1String("frmReportPreview"))
        return;
    const QRect area = workArea(form);
    // Mode 37 restores and 38 saves; other values do nothing.
    if (mode == 37) {
        PreviewPlacement::Stored stored;
        stored.width = storedNumber(QStringLiteral("initPrPreviewWidth"), 13500);
        stored.height = storedNumber(QStringLiteral("initPrPreviewHeight"), 9000);
        stored.left = storedNumber(QStringLiteral("initPrPreviewPosX"), -1);
        stored.top = storedNumber(QStringLiteral("initPrPreviewPosY"), -1);
        stored.maximized = storedNumber(QStringLiteral("initPrPreviewMaximized"), 0) != 0;
        const QRect twips = PreviewPlacement::RestoredRect(stored, area.width() * twipsPerPixel,
                                                           area.height() * twipsPerPixel);
        form->resize(TwipsToPixels(twips.width()), TwipsToPixels(twips.height()));
        form->move(area.left() + TwipsToPixels(twips.left()), area.top() + TwipsToPixels(twips.top()));
        // Maximizing comes after the resize and move, so the window has a normal geometry to
        // return to.
        if (stored.maximized)
            form->setWindowState(form->windowState() | Qt::WindowMaximized);
    } else if (mode == 38) {
        const bool maximized = form->isMaximized();
        SavePrefSetting(QStringLiteral("initPrPreviewMaximized"), maximized ? QStringLiteral("1") : QStringLiteral("0"));
        // A maximized window saves its normal geometry, not the size that fills the screen.
        const QRect normal = maximized ? form->normalGeometry() : QRect(form->pos(), form->size());
        SavePrefSetting(QStringLiteral("initPrPreviewWidth"), QString::number(normal.width() * twipsPerPixel));
        SavePrefSetting(QStringLiteral("initPrPreviewHeight"), QString::number(normal.height() * twipsPerPixel));
        // The offset is floored at 0 because a negative stored value would be read back as
        // "centre".
        SavePrefSetting(QStringLiteral("initPrPreviewPosX"),
                        QString::number(std::max(0, normal.left() - area.left()) * twipsPerPixel));
        SavePrefSetting(QStringLiteral("initPrPreviewPosY"),
                        QString::number(std::max(0, normal.top() - area.top()) * twipsPerPixel));
    }
}
