#include "TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace QvTest {

namespace {
std::unique_ptr<QTemporaryDir> runHome;
QString givenHome;

void setEnv(const char *name, const QString &value)
{
    ::setenv(name, QFile::encodeName(value).constData(), 1);
}
}

void prepareEnvironment()
{
    if (runHome || !givenHome.isEmpty())
        return;
    // A run started by another test on a home of its own keeps that home (and leaves it there).
    givenHome = qEnvironmentVariable("QV_TEST_HOME");
    if (givenHome.isEmpty())
        runHome = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qvtest-XXXXXX"));
    const QString home = runHome ? runHome->path() : givenHome;
    QDir root(home);
    for (const char *sub : {".config", ".local/share", ".cache", "run", "Documents", "Desktop"})
        root.mkpath(QString::fromLatin1(sub));
    ::chmod(QFile::encodeName(home + QStringLiteral("/run")).constData(), 0700);
    setEnv("HOME", home);
    setEnv("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    setEnv("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    setEnv("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    setEnv("XDG_RUNTIME_DIR", home + QStringLiteral("/run"));
    setEnv("XDG_DOCUMENTS_DIR", home + QStringLiteral("/Documents"));
    // No desktop session's bus and secret service: remembered secrets go to the settings file
    // unless a test starts a session of its own.
    setEnv("DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=") + home + QStringLiteral("/run/no-session-bus"));
    if (!std::getenv("QT_QPA_PLATFORM"))
        setEnv("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
}

QString homeFolder()
{
    if (runHome)
        return runHome->path();
    return givenHome.isEmpty() ? QDir::homePath() : givenHome;
}

QString binFolder()
{
    const char *dir = std::getenv("QV_BIN_DIR");
    return dir ? QString::fromLocal8Bit(dir) : QString();
}

} // namespace QvTest
