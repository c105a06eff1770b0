/*
 * Gets page-aligned anonymous memory from mmap. When the kernel reports a transparent huge page
 * size, requests at least that large are mapped with one large page of slack and trimmed to an
 * aligned start, so that preferLargePages can ask madvise to back them with large pages;
 * releasePages needs the same byte count that was allocated.
 */
#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace bq::platform {

std::size_t pageSize() {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

std::size_t largePageSize() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    static const std::size_t size = [] {
        std::size_t s = 0;
        std::ifstream in("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
        in >> s;
        // Kept only when it is a power of two above the page size.
        return in && s > pageSize() && (s & (s - 1)) == 0 ? s : std::size_t(0);
    }();
    return size;
#else
    return 0;
#endif
}

void* allocatePages(std::size_t bytes) {
    const std::size_t large = largePageSize();
    if (large == 0 || bytes < large) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }
    // A large page can only back an aligned range: map more and cut the
    // unaligned ends off.
    void* p = ::mmap(nullptr, bytes + large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    // Rounds up: with large 0x200000 and start 0x7f0000100000, aligned is 0x7f0000200000, and
    // 0x100000 bytes are unmapped on each side.
    const std::uintptr_t aligned = (start + large - 1) & ~std::uintptr_t(large - 1);
    if (aligned > start) ::munmap(p, aligned - start);
    if (const std::size_t tail = start + bytes + large - (aligned + bytes))
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}

void releasePages(void* pages, std::size_t bytes) {
    if (pages) ::munmap(pages, bytes);
}

void discardPages(void* pages, std::size_t bytes) { ::madvise(pages, bytes, MADV_DONTNEED); }

void preferLargePages([[maybe_unused]] void* pages, [[maybe_unused]] std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    ::madvise(pages, bytes, MADV_HUGEPAGE);
#endif
}

}  // namespace bq::platform
