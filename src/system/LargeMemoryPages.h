#pragma once

#include <QByteArray>

// The memory allocator of the process on 2 MB pages. Every load of the model keeps its objects
// alive and takes fresh memory, and on 4 KB pages the first touch of each page costs a fault of
// the kernel: a fifth of a full reload. The C library's allocator asks the kernel for large pages
// when its setting "glibc.malloc.hugetlb=1" is in GLIBC_TUNABLES at the start of the process, so
// the program starts itself once more with it, before anything else runs.
class LargeMemoryPages
{
public:
    enum class Step {
        Nothing,  // the setting cannot help, or the caller chose a value of it
        Restart,  // start the program again with the setting added
        Restore   // started again: give the environment back as the caller had it
    };

    // What the start of a process does, from GLIBC_TUNABLES (null when unset), whether this is
    // the second start, the kernel's large-page mode ("always [madvise] never") and the version
    // of the C library (2.35 is the first with the setting).
    static Step stepFor(const char *tunables, bool restarted, const QByteArray &kernelMode, int libraryMajor,
                        int libraryMinor);
    // GLIBC_TUNABLES with the setting added to what the caller set.
    static QByteArray withLargePages(const char *tunables);

    // Called first in main(), before any thread or object exists: starts the program again with
    // the setting (the call does not return then), or on the second start puts GLIBC_TUNABLES
    // back as it was, so that programs started from here run as their user set them. Returns
    // when nothing is to be done or starting again failed.
    static void applyAtStart(char *argv[]);
    // Whether this process started with the setting (what the allocator reads at its start).
    static bool active();
};
