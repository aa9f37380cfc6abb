#pragma once

#include "app/StartupWindows.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

class QWidget;

#include <functional>
#include <vector>

// What the start-up tests share: databases made ready for a start, statements on them from
// outside the program, the runs in a process of their own, and stand-in windows for the loop.
namespace StartupTest {

// The empty template database the build makes beside the programs.
QString templatePath();
// The default database file of the data root, where a fresh start looks for it.
QString defaultDatabasePath();
// Copies the template to the path (replacing a file there); false when it cannot.
bool copyTemplateTo(const QString &path);

// A database the saved connection settings point at: for "sqlite" the template copied to the
// default database file (administrator password empty), for "postgres" a fresh database on the
// test server made by the schema creator (administrator password "adminpw"). The connection is
// left closed. The administrator's password, or a null text when the database cannot be made.
QString prepareDatabase(const QString &engine);
// Runs statements on the database the saved settings point at, through a connection of its own
// made while the program's connection is closed; false (with a warning) when one fails.
bool runOnSavedDatabase(const QStringList &statements);
// The first value of a query on it; an invalid value when it fails.
QVariant valueOnSavedDatabase(const QString &sql);
// Sets the stored password of the account.
bool setPassword(const QString &loginName, const QString &password);

// The names of every file below the folder with their sizes, sorted ("" for a missing folder).
QStringList listing(const QString &folder);
// True when the numbers occur in the ring in this order (others may fall in between).
bool occursInOrder(const std::vector<int> &ring, const QList<int> &numbers);

// The process environment of a run on the home folder: HOME and the XDG folders below it, a
// headless platform.
QProcessEnvironment homeEnvironment(const QString &home);

// True in a run that this executable started for one of its own test functions.
bool isOwnProcessRun();
struct ProcessResult {
    int exitCode = -1;
    bool finished = false;
    QString output;
    qint64 finishedAt = 0;   // when the process was seen to end, milliseconds since the epoch
};
// Runs the current test function (and data row) in a fresh process of this executable, on the
// home folder given (a fresh one when empty), and waits for it. `extra` is added to (or replaces
// values of) the process environment. A program path runs that copy of this executable instead
// (a program folder of its own, with its own startup.ini).
ProcessResult runInOwnProcess(const QString &home = QString(), int timeoutMs = 180000,
                              const QProcessEnvironment &extra = QProcessEnvironment(),
                              const QString &program = QString());
// Starts the current test function in a process of this executable (or of the program path given)
// on the home folder, as runInOwnProcess does, without waiting for it (several may run at once);
// the output of both channels goes to the process's standard output.
void startOwnProcess(QProcess &process, const QString &home, const QProcessEnvironment &extra = QProcessEnvironment(),
                     const QString &program = QString());

// One step of a user at the screen: the modal window it waits for, and what it does there.
struct Step {
    std::function<bool(QWidget *)> match;
    std::function<void(QWidget *)> action;
};
// Plays the steps in order: each waits for its window, the next one is armed before the action
// runs (an action may open the next window and wait in it).
void drive(QList<Step> steps);
// Matches a window by its caption, and the login window.
std::function<bool(QWidget *)> titled(const QString &title);
std::function<bool(QWidget *)> loginWindow();
// Waits, with the program running, for a shown top-level window of that object name (nullptr
// after the timeout).
QWidget *waitForShownWindow(const QString &objectName, int timeoutMs = 5000);
// Clicks the push button of that name in the window (fails the test when there is none).
void press(QWidget *window, const char *button);
// Types a user name and a password into the login window.
void typeLogin(QWidget *window, const QString &name, const QString &password);

// Stand-in windows for the loop: they record what is asked of them; the login window logs the
// administrator on with `password` unless a test gives it another behaviour.
class FakeWindows : public StartupWindows
{
public:
    FakeWindows();
    ~FakeWindows() override;

    bool mainWindowLoaded() const override { return loaded; }
    void showMainWindow() override { ++shows; }
    void setMainWindowActivated(bool on) override { activated = on; }
    void setMainWindowCaption(const QString &text) override { caption = text; }
    void unloadMainWindow() override
    {
        ++mainUnloads;
        loaded = false;
        if (onMainWindowUnload)
            onMainWindowUnload();
    }
    void showLoginWindow() override;
    void showConnectionDialog(int task) override;
    void showSplash() override { ++splashes; }
    void startGlobalTimer() override { timerRunning = true; }
    void stopGlobalTimer() override
    {
        timerRunning = false;
        ++timerStops;
    }
    void unloadAllWindows() override { ++allUnloads; }

    bool loaded = true;
    bool activated = false;
    bool timerRunning = false;
    int shows = 0;
    int splashes = 0;
    int logins = 0;
    int mainUnloads = 0;
    int allUnloads = 0;
    int timerStops = 0;
    QString caption;
    QList<int> connectionDialogs;
    QString password;
    // What the user does in the windows; the login window's default logs the administrator on.
    std::function<void()> onLoginWindow;
    std::function<void(int task)> onConnectionDialog;
    // What the main window does as it unloads.
    std::function<void()> onMainWindowUnload;
};

} // namespace StartupTest

// Runs the test function in a fresh process of its own and checks that it passed there; in that
// process the test's own body runs.
#define QV_IN_OWN_PROCESS()                                                                        \
    do {                                                                                           \
        if (!StartupTest::isOwnProcessRun()) {                                                     \
            const StartupTest::ProcessResult run_ = StartupTest::runInOwnProcess();                \
            QVERIFY2(run_.finished && run_.exitCode == 0, qPrintable(run_.output));                \
            return;                                                                                \
        }                                                                                          \
    } while (false)
