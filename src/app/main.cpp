// Quorvel, the main program: the application object and the services of the windowed program,
// then Main, which starts the program; the event loop runs only while the program runs.

#include "app/Main.h"
#include "app/ProgressWindowRunner.h"
#include "app/ShutdownApplication.h"
#include "app/StartupHooks.h"
#include "app/TerminationSignal.h"
#include "common/AppRunning.h"
#include "system/LargeMemoryPages.h"
#include "system/MediaSoundPlayer.h"
#include "system/SoundPlayer.h"
#include "system/SystemTime.h"
#include "ui/GuiPrompt.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before anything else: the model's loads run on large memory pages.
    LargeMemoryPages::applyAtStart(argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Brasquin"));
    QApplication::setApplicationVersion(QStringLiteral(QV_VERSION_TEXT));
    // The desktop entry the windows belong to (a Wayland session matches them by it; on X11 the
    // entry's StartupWMClass names the window class, the application name "Quorvel").
    QGuiApplication::setDesktopFileName(QStringLiteral(QV_APP_ID));
    // The main window may rest in the tray with no window shown; the shutdown ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    MarkProgramStart();
    InstallStartupHooks();

    // Every question of the core opens the generic dialog, long operations the progress
    // window; sounds play from Media/.
    GuiPrompt::install();
    ProgressWindowRunner::install();
    MediaSoundPlayer soundPlayer;
    setSoundPlayer(&soundPlayer);

    // SIGTERM and SIGINT end the program in order, also while a window of the start-up waits.
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::terminationRequested, &app, [] { ShutdownApplication(); });

    Main();
    const int status = bAppRunning() ? app.exec() : 0;
    setSoundPlayer(nullptr);
    return status;
}
