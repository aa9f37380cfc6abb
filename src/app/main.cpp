// Quorvel, the main program. The full start-up (hand-over to a running copy, the connect,
// upgrade and login loop, the global tick) joins as its subsystems land; for now the program
// prepares its environment and services and shows its main window frame.

#include "app/GlobalConfigLoader.h"
#include "app/InitGlobals.h"
#include "app/ProgressWindowRunner.h"
#include "app/StartupHooks.h"
#include "app/TerminationSignal.h"
#include "app/frmHiddenTools.h"
#include "common/ShutdownHook.h"
#include "data/model/ApplicationRunning.h"
#include "system/Environment.h"
#include "system/IniFile.h"
#include "system/MediaSoundPlayer.h"
#include "system/SoundPlayer.h"
#include "system/SystemTime.h"
#include "ui/ControlEnvironment.h"
#include "ui/GuiPrompt.h"
#include "users/UserPreferencesHook.h"
#include "users/dbUser.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Brasquin"));
    QApplication::setApplicationVersion(QStringLiteral(QV_VERSION_TEXT));
    MarkProgramStart();
    // The hidden tool window first: the global timer, the icon stores, the measuring.
    frmHiddenTools hiddenToolsWindow;
    InstallStartupHooks();

    // Every question of the core now opens the generic dialog, long operations the progress
    // window; sounds play from Media/.
    GuiPrompt::install();
    ProgressWindowRunner::install();
    MediaSoundPlayer soundPlayer;
    setSoundPlayer(&soundPlayer);
    setShutdownHook([] { QApplication::exit(0); });

    InitGlobals([](const QString &key) {
        return ReadIniValue(QStringLiteral("application"), key, QStringLiteral("startup.ini"));
    });
    if (MigrateOldSettings() != 1)
        return 1;
    InitializeEnvironment();
    LoadRegistryPrefs();
    controlEnvironment().disableSubClassing =
        ReadIniValue(QStringLiteral("application"), QStringLiteral("disableSubClassing"),
                     QStringLiteral("startup.ini")) == QLatin1String("1");
    controlEnvironment().programRunning = true;
    // The logged-on user's preferences reach the controls whenever they are loaded.
    setPreferencesAppliedHook([](const dbUser &user) {
        controlEnvironment().prefMouseSensQuickTips = user.prefMouseSensQuickTips;
    });

    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::terminationRequested, &app,
                     [] { QApplication::quit(); });

    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(QStringLiteral("Quorvel"));
    window.resize(1020, 650);
    window.show();
    const int status = app.exec();
    controlEnvironment().shutdownBegun = true;
    setApplicationRunning(false);
    setSoundPlayer(nullptr);
    return status;
}
