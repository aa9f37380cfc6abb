#include "common/LargeBuffers.h"

#include <cstdint>

#include <sys/mman.h>

void AdviseLargePages(void *data, qsizetype bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t largePage = 2 * 1024 * 1024;
    if (!data || bytes < qsizetype(2 * largePage))
        return;
    // Only the whole large pages inside the buffer: the advice never reaches memory around it.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + largePage - 1) & ~(largePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(bytes)) & ~(largePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}
