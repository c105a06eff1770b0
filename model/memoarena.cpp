#include "model/memoarena.h"

#include <algorithm>
#include <bit>
#include <new>

#include "platform/memory.h"

namespace bq {

namespace {

constexpr std::size_t kGranule = 8;  // every piece is aligned to this
constexpr std::size_t kFirstBlock = 64 * 1024;
constexpr std::size_t kLargestBlock = 4 * 1024 * 1024;
constexpr std::size_t kHeader = 16;  // of a block, keeps the first piece aligned

// Sizes up to 1 KiB go in steps of 8 (a tree node or a short memo wastes
// nothing); above, each doubling is split into eight steps, so no piece
// wastes more than an eighth of itself.
int classOf(std::size_t bytes) {
    if (bytes <= 1024) return bytes == 0 ? 0 : static_cast<int>((bytes + kGranule - 1) / kGranule) - 1;
    const int b = std::bit_width(bytes - 1);  // 2^(b-1) < bytes <= 2^b
    const std::size_t low = std::size_t(1) << (b - 1);
    const std::size_t step = low / 8;
    const int k = static_cast<int>((bytes - low + step - 1) / step);  // 1..8
    return 128 + (b - 11) * 8 + (k - 1);
}

std::size_t sizeOfClass(int c) {
    if (c < 128) return static_cast<std::size_t>(c + 1) * kGranule;
    const int b = 11 + (c - 128) / 8;
    const std::size_t low = std::size_t(1) << (b - 1);
    return low + static_cast<std::size_t>((c - 128) % 8 + 1) * (low / 8);
}

std::size_t roundToPages(std::size_t bytes) {
    const std::size_t page = platform::pageSize();
    return (bytes + page - 1) / page * page;
}

void* pagesOrThrow(std::size_t bytes) {
    void* p = platform::allocatePages(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

struct MemoArena::Block {
    Block* next;
    std::size_t size;
};

struct alignas(16) MemoArena::Large {
    Large* prev;
    Large* next;
    std::size_t size;  // of the whole run of pages, this header included
};

MemoArena::~MemoArena() { release(); }

void MemoArena::release() noexcept {
    while (blocks_) {
        Block* b = blocks_;
        blocks_ = b->next;
        platform::releasePages(b, b->size);
    }
    while (large_) {
        Large* l = large_;
        large_ = l->next;
        platform::releasePages(l, l->size);
    }
    std::fill(std::begin(free_), std::end(free_), nullptr);
    bump_ = bumpEnd_ = nullptr;
    nextBlock_ = 0;
    systemBytes_ = 0;
}

void* MemoArena::carve(std::size_t size) {
    if (static_cast<std::size_t>(bumpEnd_ - bump_) < size) {
        // What is left of the old block is too small for this piece; at most
        // one piece's worth is lost per block.
        // A tree that outgrows its first block is being filled by the
        // thousand memos (a file being read): from then on its blocks are
        // single large pages, which spare a fault per small page and leave
        // at most one large page part-used.
        const std::size_t largePage = platform::largePageSize();
        if (nextBlock_ == 0)
            nextBlock_ = kFirstBlock;
        else
            nextBlock_ = largePage ? largePage : std::min(nextBlock_ * 4, kLargestBlock);
        std::size_t bytes = roundToPages(std::max(nextBlock_, size + kHeader));
        const bool large = largePage != 0 && bytes >= largePage;
        if (large) bytes = (bytes + largePage - 1) / largePage * largePage;
        auto* b = static_cast<Block*>(pagesOrThrow(bytes));
        if (large) platform::preferLargePages(b, bytes);
        b->next = blocks_;
        b->size = bytes;
        blocks_ = b;
        systemBytes_ += bytes;
        bump_ = reinterpret_cast<char*>(b) + kHeader;
        bumpEnd_ = reinterpret_cast<char*>(b) + bytes;
    }
    void* p = bump_;
    bump_ += size;
    return p;
}

void* MemoArena::do_allocate(std::size_t bytes, std::size_t alignment) {
    // Nothing the trees keep asks for more; should anything, the heap serves it.
    if (alignment > kGranule) return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    if (bytes > kLargestPooled) return allocateLarge(bytes);
    const int c = classOf(bytes);
    if (void* p = free_[c]) {
        free_[c] = *static_cast<void**>(p);
        return p;
    }
    return carve(sizeOfClass(c));
}

void MemoArena::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
    if (!p) return;
    if (alignment > kGranule) return std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    if (bytes > kLargestPooled) return deallocateLarge(p);
    const int c = classOf(bytes);
    *static_cast<void**>(p) = free_[c];
    free_[c] = p;
}

void* MemoArena::allocateLarge(std::size_t bytes) {
    const std::size_t size = roundToPages(bytes + sizeof(Large));
    auto* l = static_cast<Large*>(pagesOrThrow(size));
    l->prev = nullptr;
    l->next = large_;
    l->size = size;
    if (large_) large_->prev = l;
    large_ = l;
    systemBytes_ += size;
    return l + 1;
}

void MemoArena::deallocateLarge(void* p) {
    Large* l = static_cast<Large*>(p) - 1;
    if (l->prev)
        l->prev->next = l->next;
    else
        large_ = l->next;
    if (l->next) l->next->prev = l->prev;
    systemBytes_ -= l->size;
    platform::releasePages(l, l->size);
}

}  // namespace bq
