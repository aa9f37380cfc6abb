/*
 * Fills the single process-wide GlobalConstants object at start-up and then has the start-up
 * flags, lookup tables and command line switches loaded. Until InitGlobals() has run,
 * globalConstants() returns the object with its initial values.
 */
#include "app/GlobalConstants.h"

#include "app/GlobalTables.h"
#include "common/Clock.h"
#include "common/Trace.h"
#include "system/Environment.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

constexpr int procInitGlobals = 2132;
constexpr int twipsPerInch = 1440;
constexpr int defaultTwipsPerPixel = 15;   // 96 dots per inch

GlobalConstants current;

int twipsPerPixel(bool horizontal)
{
    // The cast gives null when there is no application object or only a non-GUI one, as in a
    // console run; primaryScreen() is then not asked and the default applies.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return defaultTwipsPerPixel;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // Rounded to whole twips: 120 dots per inch give 1440 / 120 = 12. The test for a positive
    // value prevents a division by zero.
    return dpi > 0 ? int(std::lround(twipsPerInch / dpi)) : defaultTwipsPerPixel;
}

} // namespace

GlobalConstants &globalConstants()
{
    return current;
}

void InitGlobals(const StartupIniReader &readIniValue)
{
    TraceProcedure(procInitGlobals);
    GlobalConstants &g = current;
    g.startTime = currentClock().tickSeconds();
    g.displayScaleFactor = 1.0f;
    g.busyPointerEnabled = true;
    g.productName = QStringLiteral("Quorvel");
    g.makerName = QStringLiteral("Brasquin");
    g.programVersion = QStringLiteral(QV_VERSION_TEXT);
    g.programFolder = programFolder();
    g.adminGroupName = QStringLiteral("System Administrators");
    g.homePageAddress = QStringLiteral("https://www.brasquin.example/");
    g.catalogTablePrefix = QStringLiteral("KT_");
    g.catalogColumnPrefix = QStringLiteral("KC_");
    g.fieldPlacementHeight = 405;
    g.maxFilesPerSubFolder = 1000;
    LoadStartupFlags(readIniValue);
    g.twipsPerPixelX = twipsPerPixel(true);
    g.twipsPerPixelY = twipsPerPixel(false);
    g.utf8ByteOrderMark = QByteArray("\xEF\xBB\xBF", 3);
    FillGlobalTables();
    ReadCommandLineSwitches();
}
