#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace bq::platform {

std::size_t pageSize() {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

void* allocatePages(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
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
