// Memory taken from the system in whole pages, outside the C++ heap, so
// that giving it back really returns it to the system: the heap keeps what
// is freed in its middle for later use, which after closing a large
// document would leave the process as big as it was with it open.
#pragma once

#include <cstddef>

namespace bq::platform {

std::size_t pageSize();
// The size of the system's large pages, 0 where there are none to ask for.
std::size_t largePageSize();

// `bytes` (a multiple of pageSize()) of memory, page-aligned, or nullptr
// when the system has none; from largePageSize() on, aligned to a large
// page. Released only by releasePages with the same length.
void* allocatePages(std::size_t bytes);
void releasePages(void* pages, std::size_t bytes);

// The contents of whole pages inside an allocation are no longer needed:
// where the system can, it takes the memory back at once. The range stays
// part of the allocation; what it reads afterwards is unspecified.
void discardPages(void* pages, std::size_t bytes);

// A hint that the range will be filled completely and soon, so the system
// may back it with large pages: where every first touch of a small page
// costs a fault, a large document's memory costs more to touch than to
// fill. Harmless where unsupported.
void preferLargePages(void* pages, std::size_t bytes);

}  // namespace bq::platform
