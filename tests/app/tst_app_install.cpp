// The program as a user installs it: `cmake --install` of this build into a temporary prefix,
// what lands there, the desktop entry, the metainfo and the manual pages as the desktop's own
// tools read them, the Debian package of the same install, the program finding its own files
// from the prefix's bin/, and the installed quorvel itself started on a fresh home under an X
// server of its own: a new database made from the installed template and a logon, by keyboard
// alone, the prefix left as it was installed (read-only).

#include "PromptResponder.h"
#include "StartupFixture.h"
#include "TestMain.h"
#include "XSession.h"

#include "common/PathHelpers.h"
#include "common/PromptInterface.h"
#include "system/Environment.h"
#include "system/IniFile.h"
#include "templates/DatabaseFromFile.h"
#include "templates/TemplateGallery.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace StartupTest;

namespace {

const QString appID = QStringLiteral("example.brasquin.Quorvel");
// The prefix a parent run installed into, handed to the runs in a process of their own.
const char prefixVariable[] = "QV_INSTALL_TEST_PREFIX";

struct Run {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs a tool to its end (two minutes at most).
Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted(10000)) {
        result.errors = program + QStringLiteral(" does not start: ") + process.errorString();
        return result;
    }
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(1000);
        result.errors = program + QStringLiteral(" did not finish");
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.errors += QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

QString buildFolder()
{
    return QDir::cleanPath(qEnvironmentVariable("QV_BIN_DIR") + QStringLiteral("/.."));
}

// The files (not folders) below the folder, relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// Makes every folder and file below the folder read-only (true) or writable again by the owner.
void setReadOnly(const QString &folder, bool readOnly)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths{folder};
    while (it.hasNext())
        paths << it.next();
    for (const QString &path : std::as_const(paths)) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISLNK(info.st_mode))
            continue;
        const mode_t mode = readOnly ? (info.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (info.st_mode | S_IWUSR);
        ::chmod(QFile::encodeName(path).constData(), mode);
    }
}

// ---- the installed program on the X server, from outside, as xdotool sees it -------------------

QString xdotool(const QStringList &arguments, int timeoutMs = 10000)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The first shown window whose title is exactly this (within the time), "" when none shows.
QString waitForWindow(const QString &title, int timeoutMs = 20000)
{
    QElapsedTimer waited;
    waited.start();
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    while (waited.elapsed() < timeoutMs) {
        const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), pattern});
        if (!found.isEmpty())
            return found.section(QLatin1Char('\n'), 0, 0);
        QTest::qWait(200);
    }
    return QString();
}

// Gives the window the keyboard (no window manager does it here) and presses the keys.
void keysTo(const QString &window, const QStringList &keys)
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QTest::qWait(300);
    XSession::keys(keys);
}

} // namespace

class tst_app_install : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void installsTheProgramsAndTheirFiles_data();
    void installsTheProgramsAndTheirFiles();
    void desktopToolsAcceptTheEntryAndMetainfo();
    void manualPagesRender_data();
    void manualPagesRender();
    void debianPackageHoldsTheInstall();
    void programFindsItsFilesUnderShare();
    void installedProgramMakesADatabaseAndLogsOn();

private:
    std::unique_ptr<QTemporaryDir> m_prefixDir;
    QString m_prefix;
    QStringList m_installed;
};

void tst_app_install::initTestCase()
{
    if (isOwnProcessRun()) {
        m_prefix = qEnvironmentVariable(prefixVariable);
        return;
    }
    if (tool(QStringLiteral("cmake")).isEmpty())
        QSKIP("cmake is not installed (scripts/install-deps adds it)");
    m_prefixDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qvprefix-XXXXXX"));
    m_prefix = m_prefixDir->path();
    const Run install = run(tool(QStringLiteral("cmake")),
                            {QStringLiteral("--install"), buildFolder(), QStringLiteral("--prefix"), m_prefix});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output + install.errors));
    m_installed = filesBelow(m_prefix);
}

void tst_app_install::cleanupTestCase()
{
    if (!m_prefix.isEmpty() && !isOwnProcessRun())
        setReadOnly(m_prefix, false);
}

void tst_app_install::installsTheProgramsAndTheirFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("program");
    for (const char *name : {"quorvel", "vespo", "quorvel-dbcreate"})
        QTest::newRow(name) << QStringLiteral("bin/") + QLatin1String(name) << true;
    QTest::newRow("empty template") << QStringLiteral("share/quorvel/dbtemplates/tplnorbempty.ksdb") << false;
    QTest::newRow("contacts template") << QStringLiteral("share/quorvel/dbtemplates/contacts.kstp") << false;
    QTest::newRow("notify sound") << QStringLiteral("share/quorvel/Media/notify.wav") << false;
    QTest::newRow("ding sound") << QStringLiteral("share/quorvel/Media/ding.wav") << false;
    QTest::newRow("readme") << QStringLiteral("share/doc/quorvel/README.md") << false;
    QTest::newRow("desktop entry") << QStringLiteral("share/applications/%1.desktop").arg(appID) << false;
    QTest::newRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(appID) << false;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QTest::addRow("icon %d", size) << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appID)
                                       << false;
    }
    QTest::newRow("scalable icon") << QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(appID) << false;
    for (const char *name : {"quorvel", "vespo", "quorvel-dbcreate"})
        QTest::addRow("manual %s", name) << QStringLiteral("share/man/man1/%1.1.gz").arg(QLatin1String(name)) << false;
}

void tst_app_install::installsTheProgramsAndTheirFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, program);
    const QFileInfo file(m_prefix + QLatin1Char('/') + path);
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(path));
    QCOMPARE(file.isExecutable(), program);
    if (path.endsWith(QLatin1String(".png"))) {
        const QString size = path.section(QLatin1Char('/'), 3, 3).section(QLatin1Char('x'), 0, 0);
        QImage icon(file.filePath());
        QCOMPARE(icon.width(), size.toInt());
        QCOMPARE(icon.height(), size.toInt());
    }
}

void tst_app_install::desktopToolsAcceptTheEntryAndMetainfo()
{
    for (const QString &name : {QStringLiteral("desktop-file-validate"), QStringLiteral("appstreamcli")}) {
        if (tool(name).isEmpty())
            QSKIP(qPrintable(name + QStringLiteral(" is not installed (scripts/install-deps adds it)")));
    }
    const QString entry = m_prefix + QStringLiteral("/share/applications/") + appID + QStringLiteral(".desktop");
    const Run desktop = run(tool(QStringLiteral("desktop-file-validate")), {entry});
    QVERIFY2(desktop.exitCode == 0 && desktop.output.isEmpty(), qPrintable(desktop.output + desktop.errors));
    const Run metainfo = run(tool(QStringLiteral("appstreamcli")),
                             {QStringLiteral("validate"), QStringLiteral("--no-net"),
                              m_prefix + QStringLiteral("/share/metainfo/") + appID + QStringLiteral(".metainfo.xml")});
    QVERIFY2(metainfo.exitCode == 0, qPrintable(metainfo.output + metainfo.errors));

    // The entry starts the program of the prefix by its name, with its icon, and the desktop
    // matches the program's windows to it by their class.
    QSettings keys(entry, QSettings::IniFormat);
    keys.beginGroup(QStringLiteral("Desktop Entry"));
    QCOMPARE(keys.value(QStringLiteral("Exec")).toString(), QStringLiteral("quorvel"));
    QCOMPARE(keys.value(QStringLiteral("Icon")).toString(), appID);
    QCOMPARE(keys.value(QStringLiteral("StartupWMClass")).toString(), QStringLiteral("Quorvel"));
}

void tst_app_install::manualPagesRender_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("quorvel") << "quorvel" << "/recover";
    QTest::newRow("vespo") << "vespo" << "/task:upload";
    QTest::newRow("quorvel-dbcreate") << "quorvel-dbcreate" << "--admin-password-stdin";
}

void tst_app_install::manualPagesRender()
{
    QFETCH(QString, page);
    QFETCH(QString, mentions);
    if (tool(QStringLiteral("man")).isEmpty())
        QSKIP("man is not installed (scripts/install-deps adds man-db)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    const Run shown = run(tool(QStringLiteral("man")),
                          {QStringLiteral("--warnings"), QStringLiteral("-l"),
                           m_prefix + QStringLiteral("/share/man/man1/") + page + QStringLiteral(".1.gz")},
                          env);
    QVERIFY2(shown.exitCode == 0 && shown.errors.trimmed().isEmpty(), qPrintable(shown.errors));
    for (const QString &heading : {QStringLiteral("NAME"), QStringLiteral("SYNOPSIS"), QStringLiteral("DESCRIPTION")})
        QVERIFY2(shown.output.contains(QLatin1Char('\n') + heading + QLatin1Char('\n')), qPrintable(shown.output));
    QVERIFY2(shown.output.contains(mentions), qPrintable(shown.output));
    QVERIFY2(shown.output.contains(QStringLiteral("Quorvel ") + QStringLiteral(QV_VERSION_TEXT)), qPrintable(shown.output));
}

void tst_app_install::debianPackageHoldsTheInstall()
{
    for (const QString &name : {QStringLiteral("cpack"), QStringLiteral("dpkg-deb"), QStringLiteral("dpkg-shlibdeps")}) {
        if (tool(name).isEmpty())
            QSKIP(qPrintable(name + QStringLiteral(" is not installed (scripts/install-deps adds it)")));
    }
    QTemporaryDir out(QDir::tempPath() + QStringLiteral("/qvdeb-XXXXXX"));
    const Run pack = run(tool(QStringLiteral("cpack")),
                         {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                          buildFolder() + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"), out.path()});
    QVERIFY2(pack.exitCode == 0, qPrintable(pack.output + pack.errors));
    const QStringList packages = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(packages.size(), 1);
    const QString package = out.filePath(packages.first());
    QVERIFY2(packages.first().startsWith(QStringLiteral("quorvel_") + QStringLiteral(QV_VERSION_TEXT)), qPrintable(packages.first()));

    // The package holds the files of the install, under /usr.
    const Run contents = run(tool(QStringLiteral("dpkg-deb")), {QStringLiteral("--contents"), package});
    QCOMPARE(contents.exitCode, 0);
    QStringList packed;
    for (const QString &line : contents.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('d')))
            continue;
        const QString path = line.section(QLatin1Char(' '), -1);
        QVERIFY2(path.startsWith(QStringLiteral("./usr/")), qPrintable(line));
        packed << path.mid(6);
    }
    packed.sort();
    QCOMPARE(packed, m_installed);

    // It names the libraries the programs link and the database drivers they load.
    const Run depends = run(tool(QStringLiteral("dpkg-deb")), {QStringLiteral("-f"), package, QStringLiteral("Depends")});
    for (const QString &dependency : {QStringLiteral("libqt6widgets6"), QStringLiteral("libqt6sql6-sqlite"),
                                      QStringLiteral("libqt6sql6-psql"), QStringLiteral("libsodium23"),
                                      QStringLiteral("libqt6keychain1")}) {
        QVERIFY2(depends.output.contains(dependency), qPrintable(depends.output));
    }
}

void tst_app_install::programFindsItsFilesUnderShare()
{
    // This test program, copied into the prefix's bin/, finds what the installed quorvel finds.
    if (!isOwnProcessRun()) {
        const QString copy = m_prefix + QStringLiteral("/bin/tst_app_install");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(prefixVariable), m_prefix);
        const ProcessResult result = runInOwnProcess(QString(), 60000, env, copy);
        QFile::remove(copy);
        QFile::remove(m_prefix + QStringLiteral("/share/quorvel/startup.ini"));
        QFile::remove(m_prefix + QStringLiteral("/bin/startup.ini"));
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.output));
        QCOMPARE(filesBelow(m_prefix), m_installed);
        return;
    }
    const QString share = m_prefix + QStringLiteral("/share/quorvel/");
    QCOMPARE(programFolder(), m_prefix + QStringLiteral("/bin/"));
    QCOMPARE(programDataFolder(), share);
    QCOMPARE(TemplateGallery::templatesFolder(), share + QStringLiteral("dbtemplates/"));
    // The README that the help message names while no help address is set.
    QCOMPARE(readmePath(), m_prefix + QStringLiteral("/share/doc/quorvel/README.md"));
    QVERIFY(QFileInfo(readmePath()).isFile());

    // startup.ini of the share folder, unless one lies beside the program.
    QFile ini(share + QStringLiteral("startup.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[application]\nLocalCharSet=162\n");
    ini.close();
    QCOMPARE(ReadIniValue(QStringLiteral("application"), QStringLiteral("LocalCharSet"), QStringLiteral("startup.ini")),
             QStringLiteral("162"));
    QFile beside(programFolder() + QStringLiteral("startup.ini"));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.write("[application]\nLocalCharSet=161\n");
    beside.close();
    QCOMPARE(ReadIniValue(QStringLiteral("application"), QStringLiteral("LocalCharSet"), QStringLiteral("startup.ini")),
             QStringLiteral("161"));

    // The start-up makes the import folder in the user's own folders, and a new database is a
    // copy of the installed template.
    InitializeEnvironment();
    QVERIFY(QFileInfo(importFolder()).isDir());
    QVERIFY(importFolder().startsWith(QDir::homePath() + QLatin1Char('/')));
    PromptResponder prompts;
    prompts.answer(ibrOk);
    QCOMPARE(CreateDatabaseFromTemplate(), 1);
    QVERIFY(QFileInfo::exists(defaultDatabasePath()));
}

void tst_app_install::installedProgramMakesADatabaseAndLogsOn()
{
    if (!isOwnProcessRun()) {
        QString reason;
        if (!XSession::toolsInstalled(&reason))
            QSKIP(qPrintable(reason));
        XSession server;
        if (!server.start(&reason))
            QSKIP(qPrintable(reason));
        // Installed as root installs it: nobody writes there while the program runs.
        setReadOnly(m_prefix, true);
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(prefixVariable), m_prefix);
        env.insert(QStringLiteral("DISPLAY"), server.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const ProcessResult result = runInOwnProcess(QString(), 120000, env);
        setReadOnly(m_prefix, false);
        QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.output));
        QCOMPARE(filesBelow(m_prefix), m_installed);
        return;
    }
    // The installed program on a home of its own, as a new user starts it from the desktop.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/qvhome-XXXXXX"));
    QDir(home.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = homeEnvironment(home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath(QStringLiteral("run/none")));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    const QString installed = m_prefix + QStringLiteral("/bin/quorvel");
    program.start(installed, {});
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    const auto output = [&program] { return QString::fromLocal8Bit(program.readAll()); };

    QString window = waitForWindow(QStringLiteral("Missing Database File"));
    QVERIFY2(!window.isEmpty(), qPrintable(output()));
    XSession::shot(QStringLiteral("install-1-missing-database"));
    keysTo(window, {QStringLiteral("Return")});

    // The question's buttons: "Connection Settings" has the focus; two Tabs reach "Create New
    // Database", and Enter presses it.
    window = waitForWindow(QStringLiteral("Connection Failure"));
    QVERIFY2(!window.isEmpty(), qPrintable(output()));
    keysTo(window, {QStringLiteral("Tab"), QStringLiteral("Tab")});
    XSession::shot(QStringLiteral("install-2-connection-failure"));
    XSession::keys({QStringLiteral("Return")});

    window = waitForWindow(QStringLiteral("Info"));
    QVERIFY2(!window.isEmpty(), qPrintable(output()));
    XSession::shot(QStringLiteral("install-3-database-created"));
    keysTo(window, {QStringLiteral("Return")});
    const QString database = home.filePath(QStringLiteral("Documents/Quorvel/data/db/norbdb.ksdb"));
    QVERIFY(QFileInfo(database).isFile());

    // The administrator's empty password.
    window = waitForWindow(QStringLiteral("Login"));
    QVERIFY2(!window.isEmpty(), qPrintable(output()));
    XSession::shot(QStringLiteral("install-4-login"));
    keysTo(window, {QStringLiteral("Return")});

    // Logged on: the template gallery of the first logon, left with Escape, then the main window.
    window = waitForWindow(QStringLiteral("Install Application Template"));
    QVERIFY2(!window.isEmpty(), qPrintable(output()));
    XSession::shot(QStringLiteral("install-5-template-gallery"));
    keysTo(window, {QStringLiteral("Escape")});
    QTRY_VERIFY_WITH_TIMEOUT(waitForWindow(QStringLiteral("Install Application Template"), 300).isEmpty(), 10000);
    const QString classWindows = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--class"), QStringLiteral("^Quorvel$")});
    QVERIFY2(!classWindows.isEmpty(), "no window of the class the desktop entry names");
    XSession::shot(QStringLiteral("install-6-main-window"));
    const QSettings settings(home.filePath(QStringLiteral(".config/Brasquin/Quorvel.ini")), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Pref/defaultUser")).toString(), QStringLiteral("admin"));
    // The autostart entry of the first start runs the installed program.
    QFile autostart(home.filePath(QStringLiteral(".config/autostart/Quorvel.desktop")));
    QVERIFY(autostart.open(QIODevice::ReadOnly));
    const QString autostartEntry = QString::fromUtf8(autostart.readAll());
    QVERIFY(autostartEntry.contains(QStringLiteral("\nExec=") + installed + QStringLiteral(" /tray\n")));
    // Once the program is removed with its package, the desktop skips the entry.
    QVERIFY(autostartEntry.contains(QStringLiteral("\nTryExec=") + installed + QStringLiteral("\n")));

    program.terminate();
    QVERIFY2(program.waitForFinished(20000), qPrintable(output()));
    QCOMPARE(program.exitCode(), 0);
}

QV_TEST_MAIN(tst_app_install)
#include "tst_app_install.moc"
