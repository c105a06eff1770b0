// For systems without an implementation of their own: pages come from the
// C++ allocator, so they are given back only as far as it gives them back.
#include "platform/memory.h"

#include <new>

namespace bq::platform {

namespace {
constexpr std::size_t kPage = 4096;
}

std::size_t pageSize() { return kPage; }

std::size_t largePageSize() { return 0; }

void* allocatePages(std::size_t bytes) { return ::operator new(bytes, std::align_val_t(kPage), std::nothrow); }

void releasePages(void* pages, std::size_t) {
    if (pages) ::operator delete(pages, std::align_val_t(kPage));
}

void discardPages(void*, std::size_t) {}

void preferLargePages(void*, std::size_t) {}

}  // namespace bq::platform
