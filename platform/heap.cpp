#include "platform/heap.h"

#include <climits>  // first: it tells whether this is the GNU C library
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace bq::platform {

void prepareHeapForLargeDocuments() {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kReserve = std::size_t(1) << 30;  // address space, not memory
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    constexpr int kDefaultTopPad = 128 * 1024;
    constexpr int kDefaultTrimThreshold = 128 * 1024;
    // Without huge pages there is nothing to gain, and the heap keeps
    // giving freed memory back as usual.
    if (std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r")) {
        char mode[128] = {};
        const bool never = std::fgets(mode, sizeof mode, f) && std::strstr(mode, "[never]");
        std::fclose(f);
        if (never) return;
    }
    // The heap grows once by the reserve, which is marked for huge pages.
    // It must then never shrink back: grown again, the heap would continue
    // in a new region without the mark.
    if (mallopt(M_TOP_PAD, static_cast<int>(kReserve)) != 1) return;
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    char* const before = static_cast<char*>(sbrk(0));
    void* probes[64] = {};
    int n = 0;
    // Small requests come from the top of the heap; the first one the top
    // cannot hold makes it grow.
    while (n < 64 && static_cast<char*>(sbrk(0)) == before) probes[n++] = std::malloc(64 * 1024);
    char* const after = static_cast<char*>(sbrk(0));
    mallopt(M_TOP_PAD, kDefaultTopPad);
    for (int i = 0; i < n; ++i) std::free(probes[i]);
    const auto from = (reinterpret_cast<std::uintptr_t>(before) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(after) & ~(kHugePage - 1);
    if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0)
        mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
#endif
}

}  // namespace bq::platform
