// Memory taken from the system in whole pages, outside the C++ heap, so
// that giving it back really returns it to the system: the heap keeps what
// is freed in its middle for later use, which after closing a large
// document would leave the process as big as it was with it open.
#pragma once

#include <cstddef>

namespace bq::platform {

std::size_t pageSize();

// `bytes` (a multiple of pageSize()) of memory, page-aligned, or
// nullptr when the system has none. Released only by releasePages with the
// same length.
void* allocatePages(std::size_t bytes);
void releasePages(void* pages, std::size_t bytes);

// The contents of whole pages inside an allocation are no longer needed:
// where the system can, it takes the memory back at once. The range stays
// part of the allocation; what it reads afterwards is unspecified.
void discardPages(void* pages, std::size_t bytes);

// A hint that the range will be filled completely and soon, so the system
// may back it with large pages (fewer faults). Harmless where unsupported.
void preferLargePages(void* pages, std::size_t bytes);

}  // namespace bq::platform
