// The memory of one memo tree: its nodes, their child lists and the bytes
// of their texts. A document of 100,000 memos is several hundred thousand
// such pieces; taken from the C++ heap they cost an allocation each to
// build and a free each to drop, and once freed they stay with the heap
// (which gives back only what lies at its very end), so closing a large
// document would leave the program as big as it was. Here they come from
// large blocks of pages taken from the system (platform/memory.h), which
// all go back to it at once when the tree is emptied or destroyed.
//
// In between, what a memo gives up (a text replaced by an edit, a deleted
// memo) is kept in a free list per size class and used again, so editing
// does not grow the tree's memory without bound. Pieces of more than 64 KiB
// get pages of their own, which go back to the system as soon as they are
// freed.
//
// One tree, one thread: nothing here is synchronised.
#pragma once

#include <cstddef>
#include <memory_resource>

namespace bq {

class MemoArena final : public std::pmr::memory_resource {
public:
    MemoArena() = default;
    ~MemoArena() override;
    MemoArena(const MemoArena&) = delete;
    MemoArena& operator=(const MemoArena&) = delete;

    // Gives every page back to the system. Nothing allocated here may be
    // used afterwards; the arena itself can be used again.
    void release() noexcept;

    // Bytes taken from the system and not given back yet.
    std::size_t systemBytes() const { return systemBytes_; }

    // Requests up to this size come from the shared blocks; larger ones
    // get pages of their own.
    static constexpr std::size_t kLargestPooled = 64 * 1024;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    struct Block;  // a run of pages the pooled pieces are cut from
    struct Large;  // a piece with pages of its own
    static constexpr int kClasses = 176;

    void* carve(std::size_t size);
    void* allocateLarge(std::size_t bytes);
    void deallocateLarge(void* p);

    void* free_[kClasses] = {};  // per size class, linked through the pieces
    char* bump_ = nullptr;       // the unused rest of the newest block
    char* bumpEnd_ = nullptr;
    Block* blocks_ = nullptr;
    Large* large_ = nullptr;
    std::size_t nextBlock_ = 0;
    std::size_t systemBytes_ = 0;
};

}  // namespace bq
