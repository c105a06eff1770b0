// How the process heap is set up before anything is allocated.
#pragma once

namespace bq::platform {

// A document of 100,000 memos is some 100 MB in several hundred thousand
// small allocations, nearly all made while a file is read. With the heap in
// 4 KiB pages, the page faults of touching that memory for the first time
// cost more than reading the file; where the system offers transparent
// huge pages, the heap is set up to get them. Elsewhere this does nothing.
void prepareHeapForLargeDocuments();

}  // namespace bq::platform
