/*
 * Sets up and drives startup tests: it prepares a local or Postgres database, runs a test function
 * in a child process with its own home folder, and operates or replaces the windows that startup
 * shows. prepareDatabase writes the connection settings, and the SQL helpers later reload them
 * through a short-lived connection of their own, so it has to succeed before they are used. A
 * child process is told apart from its parent by an environment variable. Real dialogs are handled
 * by a chain of steps armed in advance, while FakeWindows stands in for them and records the
 * requests.
 */
#include "StartupFixture.h"

#include "TestConnection.h"
#include "TestEnvironment.h"
#include "TestPg.h"

#include "common/qvApplication.h"
#include "data/connection/dbConnection.h"
#include "data/model/dbDatabase.h"
#include "system/Environment.h"
#include "templates/SchemaCreator.h"
#include "users/dbUser.h"

#include "WindowShots.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace StartupTest {

namespace {

// Set by startOwnProcess for the child and tested by isOwnProcessRun; only its presence counts,
// not its value.
const char ownRunVariable[] = "QV_STARTUP_OWN_RUN";

// Opens a connection of its own on the database the saved settings point at.
bool openSaved(dbConnection &conn)
{
    // Reload before connecting, so that ConnectDB works from the settings saved last, for example
    // by prepareDatabase.
    conn.ReloadSavedConnectionInfo();
    if (conn.ConnectDB(false) != 1) {
        qWarning("The saved database cannot be opened");
        return false;
    }
    return true;
}

} // namespace

// The template is looked up beside the test executable, so the dbtemplates folder has to be
// deployed there.
QString templatePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dbtemplates/") + currentApplication().sTplName()
           + QStringLiteral(".ksdb");
}

QString defaultDatabasePath()
{
    return dataRootFolder() + QStringLiteral("db/") + currentApplication().sDBname() + QStringLiteral(".ksdb");
}

bool copyTemplateTo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy refuses to overwrite an existing file, so a database left at this path has to go
    // first.
    QFile::remove(path);
    if (!QFile::copy(templatePath(), path)) {
        qWarning("Cannot copy the template %s to %s", qPrintable(templatePath()), qPrintable(path));
        return false;
    }
    // The copy takes over the template's permissions, which may be read-only; the owner needs
    // write access to use it as a database.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// Returns the admin password on success and a null QString on failure, so callers should test
// isNull() rather than isEmpty(). Any engine name other than "postgres" selects the local file
// database.
QString prepareDatabase(const QString &engine)
{
    dbConnection &conn = currentConnection();
    // Disconnect first, because the code below points this shared connection elsewhere and may
    // replace the file behind it.
    if (conn.isAlive())
        conn.DisconnectDB();
    if (engine == QLatin1String("postgres")) {
        const QString password = QStringLiteral("adminpw");
        // The process id in the name keeps test processes running at the same time apart.
        if (!TestConnection::openNewServer(QStringLiteral("qv_startup_") + QString::number(QCoreApplication::applicationPid())))
            return QString();
        SchemaCreator creator;
        if (creator.CreateEmptyDatabase(password) != 1) {
            qWarning("%s", qPrintable(creator.lastError()));
            return QString();
        }
        const bool saved = conn.SaveConnectionInfo() == 1;
        conn.DisconnectDB();
        return saved ? password : QString();
    }
    if (!copyTemplateTo(defaultDatabasePath()))
        return QString();
    conn.dbProvider = 1;
    conn.setLocalDataPath(dataRootFolder());
    // Must stay the same file name that defaultDatabasePath() builds, since the template was
    // copied there.
    conn.sLocalDBName = currentApplication().sDBname() + QStringLiteral(".ksdb");
    conn.sLocalPass = currentDatabase().GetDefaultDatabasePassword();
    if (conn.SaveConnectionInfo() != 1)
        return QString();
    return QStringLiteral("");
}

// Runs the statements in order and stops at the first failure. No transaction is opened here, so a
// false result does not mean that the earlier statements were undone.
bool runOnSavedDatabase(const QStringList &statements)
{
    dbConnection conn;
    if (!openSaved(conn))
        return false;
    QSqlQuery query(conn.database());
    bool ok = true;
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            ok = false;
            break;
        }
    }
    query.finish();
    conn.DisconnectDB();
    return ok;
}

// Gives the first column of the first row. An invalid QVariant means that the connection or the
// query failed or that no row came back.
QVariant valueOnSavedDatabase(const QString &sql)
{
    dbConnection conn;
    if (!openSaved(conn))
        return QVariant();
    QVariant value;
    {
        // The inner block destroys the query before DisconnectDB, so no statement is still open on
        // the connection when it closes.
        QSqlQuery query(conn.database());
        if (query.exec(sql) && query.next())
            value = query.value(0);
        else
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    }
    conn.DisconnectDB();
    return value;
}

// Stores the hash, not the plain password. True means the UPDATE ran; a login name that matches no
// row also gives true.
bool setPassword(const QString &loginName, const QString &password)
{
    QString quotedName = loginName;
    // Doubling quotes keeps the name inside its SQL literal: O'Brien becomes O''Brien.
    quotedName.replace(QLatin1Char('\''), QStringLiteral("''"));
    return runOnSavedDatabase({QStringLiteral("UPDATE KS_sysUsers SET loginPassword = '%1' WHERE loginName = '%2'")
                                   .arg(dbUser::HashUserPassword(password), quotedName)});
}

// Builds one entry per file or folder, such as "db dir" or "db/a.ksdb 4096", so two listings can
// be compared for changes in names and sizes. A missing folder gives the same empty list as an
// empty one.
QStringList listing(const QString &folder)
{
    QStringList names;
    if (!QFileInfo(folder).isDir())
        return names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        names << QDir(folder).relativeFilePath(info.filePath()) + QLatin1Char(' ')
                     + (info.isDir() ? QStringLiteral("dir") : QString::number(info.size()));
    }
    // QDirIterator promises no order, so sorting is what makes two listings comparable.
    names.sort();
    return names;
}

// Checks for a subsequence: other values may lie between the matches. With ring 5, 1, 7, 2 the
// numbers 1, 2 advance next to 2 and give true, while 2, 1 only reach 1 and give false. An empty
// list of numbers is always found.
bool occursInOrder(const std::vector<int> &ring, const QList<int> &numbers)
{
    qsizetype next = 0;
    for (const int number : ring) {
        if (next < numbers.size() && number == numbers.at(next))
            ++next;
    }
    return next == numbers.size();
}

// Starts from the inherited environment and redirects the home and XDG folders below the given
// one, so the child keeps clear of the user's own settings. The offscreen platform removes the
// need for a display.
QProcessEnvironment homeEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home + QStringLiteral("/Documents"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

bool isOwnProcessRun()
{
    return qEnvironmentVariableIsSet(ownRunVariable);
}

void startOwnProcess(QProcess &process, const QString &home, const QProcessEnvironment &extra,
                     const QString &program)
{
    // Qt Test accepts "function:tag" as an argument, so the child runs just the current function
    // and, if there is one, the current data row.
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag(); tag && *tag)
        function += QLatin1Char(':') + QString::fromLatin1(tag);
    QProcessEnvironment env = homeEnvironment(home);
    env.insert(QString::fromLatin1(ownRunVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("QV_TEST_HOME"), home);
    // Inserted last, so the caller's extra variables win over the defaults set above.
    for (const QString &name : extra.keys())
        env.insert(name, extra.value(name));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program.isEmpty() ? QCoreApplication::applicationFilePath() : program, {function});
}

ProcessResult runInOwnProcess(const QString &home, int timeoutMs, const QProcessEnvironment &extra,
                              const QString &program)
{
    ProcessResult result;
    // Declared before the process, so the temporary home is removed only after the process object
    // is gone.
    std::unique_ptr<QTemporaryDir> fresh;
    QString runHome = home;
    if (runHome.isEmpty()) {
        fresh = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qvstartup-XXXXXX"));
        runHome = fresh->path();
    }
    QProcess process;
    startOwnProcess(process, runHome, extra, program);
    result.finished = process.waitForFinished(timeoutMs);
    // Taken before any kill, so for a run that timed out it marks the end of the wait. The exit
    // code is meaningful only when finished is true.
    result.finishedAt = QDateTime::currentMSecsSinceEpoch();
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

void drive(QList<Step> steps)
{
    if (steps.isEmpty())
        return;
    const Step first = steps.takeFirst();
    QvTest::whenModalShown(first.match, [first, steps](QWidget *window) {
        // Arm the next step before acting on this window: the action may open the next modal
        // window and not return until that one closes. With steps A and B, B is already waiting
        // when A's action runs.
        drive(steps);
        first.action(window);
    });
}

std::function<bool(QWidget *)> titled(const QString &title)
{
    return [title](QWidget *window) { return window->windowTitle() == title; };
}

std::function<bool(QWidget *)> loginWindow()
{
    return [](QWidget *window) { return window->objectName() == QLatin1String("frmLogin"); };
}

// Processes events while waiting and returns nullptr if no visible top-level window has the name
// in time.
QWidget *waitForShownWindow(const QString &objectName, int timeoutMs)
{
    QWidget *found = nullptr;
    QTest::qWaitFor(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() == objectName && window->isVisible())
                    found = window;
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

void press(QWidget *window, const char *button)
{
    auto *target = window->findChild<QPushButton *>(QLatin1String(button));
    // A failed check marks the test as failed but by default returns only from this helper, so the
    // caller carries on.
    QVERIFY2(target, button);
    target->click();
}

void typeLogin(QWidget *window, const QString &name, const QString &password)
{
    auto *names = window->findChild<QComboBox *>(QStringLiteral("cmbUname"));
    auto *pass = window->findChild<QLineEdit *>(QStringLiteral("txtPass"));
    QVERIFY(names && pass);
    names->setEditText(name);
    pass->setText(password);
}

FakeWindows::FakeWindows()
{
    setStartupWindows(this);
}

FakeWindows::~FakeWindows()
{
    // Unregister only if this object is still the current one, so a replacement installed later
    // stays in place.
    if (startupWindows() == this)
        setStartupWindows(nullptr);
}

void FakeWindows::showLoginWindow()
{
    // Counted before the callback, which can therefore read the number of the current request. A
    // callback replaces the automatic admin login entirely.
    ++logins;
    if (onLoginWindow) {
        onLoginWindow();
        return;
    }
    currentDatabase().TryLogin(QStringLiteral("admin"), password);
}

void FakeWindows::showConnectionDialog(int task)
{
    // The task is recorded even without a callback; in that case the request returns with nothing
    // else done.
    connectionDialogs << task;
    if (onConnectionDialog)
        onConnectionDialog(task);
}

} // namespace StartupTest
