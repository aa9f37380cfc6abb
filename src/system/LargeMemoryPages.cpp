#include "system/LargeMemoryPages.h"

#include <QFile>

#include <gnu/libc-version.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char *const tunablesName = "GLIBC_TUNABLES";
const char *const largePagesSetting = "glibc.malloc.hugetlb";
// Set only across the second start: "-" when GLIBC_TUNABLES was unset, else "=" and its value.
const char *const restartMarker = "QV_LARGE_PAGES_RESTART";

bool &startedWithLargePages()
{
    static bool started = false;
    return started;
}

bool namesLargePages(const char *tunables)
{
    return tunables && std::strstr(tunables, largePagesSetting);
}

void restoreTunables(const char *marker)
{
    if (marker[0] == '=')
        setenv(tunablesName, marker + 1, 1);
    else
        unsetenv(tunablesName);
}

} // namespace

LargeMemoryPages::Step LargeMemoryPages::stepFor(const char *tunables, bool restarted, const QByteArray &kernelMode,
                                                 int libraryMajor, int libraryMinor)
{
    if (restarted)
        return Step::Restore;
    if (namesLargePages(tunables))
        return Step::Nothing;
    if (libraryMajor < 2 || (libraryMajor == 2 && libraryMinor < 35))
        return Step::Nothing;
    // The allocator asks for large pages by advice, which the kernel follows in both of its
    // other modes.
    if (!kernelMode.contains("[always]") && !kernelMode.contains("[madvise]"))
        return Step::Nothing;
    return Step::Restart;
}

QByteArray LargeMemoryPages::withLargePages(const char *tunables)
{
    QByteArray value = tunables ? QByteArray(tunables) : QByteArray();
    if (!value.isEmpty())
        value += ':';
    return value + largePagesSetting + "=1";
}

void LargeMemoryPages::applyAtStart(char *argv[])
{
    const char *tunables = std::getenv(tunablesName);
    const char *marker = std::getenv(restartMarker);
    QFile modeFile(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    const QByteArray kernelMode = !marker && modeFile.open(QIODevice::ReadOnly) ? modeFile.readAll() : QByteArray();
    int major = 0;
    int minor = 0;
    std::sscanf(gnu_get_libc_version(), "%d.%d", &major, &minor);

    switch (stepFor(tunables, marker != nullptr, kernelMode, major, minor)) {
    case Step::Nothing:
        startedWithLargePages() = namesLargePages(tunables) && std::strstr(tunables, "hugetlb=1");
        return;
    case Step::Restore:
        startedWithLargePages() = true;
        restoreTunables(marker);
        unsetenv(restartMarker);
        return;
    case Step::Restart:
        break;
    }
    const QByteArray saved = tunables ? QByteArray("=") + tunables : QByteArray("-");
    setenv(restartMarker, saved.constData(), 1);
    setenv(tunablesName, withLargePages(tunables).constData(), 1);
    // The program file by its own path: the kernel names the process after the file it runs,
    // and "/proc/self/exe" would name it "exe" in ps and the desktop's task list. The command
    // line, argv[0] included, goes on as the caller gave it.
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        execv(path, argv);
    }
    execv("/proc/self/exe", argv);
    // Still here: the program runs on as it started.
    restoreTunables(saved.constData());
    unsetenv(restartMarker);
}

bool LargeMemoryPages::active()
{
    return startedWithLargePages();
}
