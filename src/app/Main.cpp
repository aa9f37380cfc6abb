#include "app/Main.h"

#include "app/AutoBackup.h"
#include "app/BackgroundTransfer.h"
#include "app/ConnectAndLogin.h"
#include "app/DdeSenderLabel.h"
#include "app/GetInstallKey.h"
#include "app/GlobalConfigLoader.h"
#include "app/GlobalTick.h"
#include "app/InitGlobals.h"
#include "app/InstanceLock.h"
#include "app/ShellPeriodicWindows.h"
#include "app/ShellWindows.h"
#include "app/ShutdownApplication.h"
#include "app/StartupDelay.h"
#include "app/StartupSettings.h"
#include "app/frmHiddenTools.h"
#include "common/AppRunning.h"
#include "common/BackgroundTransferHook.h"
#include "common/BackupAtStartHook.h"
#include "common/ConnectAndLoginHook.h"
#include "common/ErrorReporter.h"
#include "common/MousePointer.h"
#include "common/PromptInterface.h"
#include "common/ShutdownHook.h"
#include "common/Trace.h"
#include "data/model/LogonWithdrawnHook.h"
#include "system/Cipher.h"
#include "system/Environment.h"
#include "system/IniFile.h"
#include "system/Registry.h"
#include "ui/ControlEnvironment.h"

#include <cstdlib>

namespace {

constexpr int procMain = 2117;
const QString emptyTextMD5 = QStringLiteral("D41D8CD98F00B204E9800998ECF8427E");
// How long a start waits for a copy that holds the lock without answering (one that ends, or
// one still in its own start-up), and how often it looks again.
constexpr int runningCopyWaitMs = 60000;
constexpr int runningCopyRetryMs = 250;

QString readStartupIni(const QString &key)
{
    return ReadIniValue(QStringLiteral("application"), key, QStringLiteral("startup.ini"));
}

// Tells the copy that runs to come back to the screen; true once it acknowledged. A copy still
// in its own start-up has no receiver yet, and one that is ending has none any more.
bool handOverToRunningCopy()
{
    DdeSenderLabel &sender = lblDDE();
    sender.setLinkTopic(QStringLiteral("Quorvel|QuorvelNotify"));
    bool restored = false;
    if (sender.setLinkMode(DdeSenderLabel::linkManual) == 1)
        restored = sender.LinkExecute(QStringLiteral("RESTORE")) == 1;
    sender.setLinkMode(DdeSenderLabel::linkNone);
    return restored;
}

// The copy that holds the lock neither came back nor ended: the start says so instead of
// ending without a word.
void showRunningCopySilent()
{
    PromptRequest request;
    request.kind = PromptKind::PlatformMessageBox;
    request.message = QStringLiteral("Quorvel is already running, but it did not answer.\r\n"
                                     "Please wait until it has ended, then start it again.");
    request.title = QStringLiteral("Quorvel");
    request.msgType = 1;
    request.buttonSet = 0;
    request.defaultButton = ibrOk;
    promptInterface().ask(request);
}

// The cryptographic hashing must work: the installation key, protected values and passwords
// depend on it.
bool hashingWorks()
{
    return GetMD5Hex(QString(), 32).compare(emptyTextMD5, Qt::CaseInsensitive) == 0;
}

void showHashingFailure()
{
    PromptRequest request;
    request.kind = PromptKind::PlatformMessageBox;
    request.message = QStringLiteral("CR-Service failure! Windows service unavailable");
    request.title = QStringLiteral("Error");
    request.msgType = 1;
    request.buttonSet = 0;
    request.defaultButton = ibrOk;
    promptInterface().ask(request);
}

// The periodic work: the global timer's ticks, the backup after a login, and the windows they
// look at; and the start of Vespo for the code that queues transfer tasks.
void installPeriodicWork()
{
    static ShellPeriodicWindows windows;
    setPeriodicWindows(&windows);
    frmHiddenTools::setGlobalTickHandler(GlobalTick);
    setRunBackupAtStartHook(RunBackupAtStart);
    setStartBackgroundTransferHook([](int taskType) { return StartBackgroundTransfer(taskType); });
}

} // namespace

ShellWindows &shellWindows()
{
    static ShellWindows windows;
    return windows;
}

void Main()
{
    TraceProcedure(procMain);
    ApplyStartupDelay(readStartupIni);
    // bAppRunning is on from the start of the process; a request to end during the delay has
    // already shut the program down.
    if (!bAppRunning())
        return;
    setSysSendBugReports(true);
    setMousePointerSwitch(true);
    // "Terminate Application" of the error dialogs: the orderly shutdown, then the process ends
    // at once, so that the code that asked does not carry on.
    setShutdownHook([] {
        ShutdownApplication();
        std::exit(EXIT_FAILURE);
    });

    ShellWindows &windows = shellWindows();
    setStartupWindows(&windows);
    installPeriodicWork();
    windows.loadHiddenTools();

    // A copy that runs takes the start over; one that is ending is waited for, and this start
    // then goes on as the first.
    const int lock = instanceLock().takeOrHandOver(handOverToRunningCopy, runningCopyWaitMs, runningCopyRetryMs);
    if (lock == -3)
        return;
    if (lock == 0 || lock == -2) {
        if (lock == -2)
            showRunningCopySilent();
        ShutdownApplication();
        return;
    }

    InitGlobals(readStartupIni);
    controlEnvironment().disableSubClassing = startupSettings().disableSubClassing;
    if (MigrateOldSettings() != 1 || !bAppRunning()) {
        ShutdownApplication();
        return;
    }
    InitializeEnvironment();
    LoadRegistryPrefs();
    setInstallKey(GetInstallKey());
    if (!bAppRunning())
        return;
    if (!hashingWorks()) {
        showHashingFailure();
        ShutdownApplication();
        return;
    }

    windows.loadMainWindow(StartInTray());
    // A restore or a new database of the maintenance dialog runs the loop again.
    setConnectAndLoginHook([] { ConnectAndLogin(); });
    setLogonWithdrawnHook(ReturnToLoginAfterWithdrawal);
    ConnectAndLogin();
}
