// What each linked file held when the document last read or wrote it, as a
// hash of its lines. A save compares a memo with it to tell whose change a
// difference is: the memo's (write it), the file's (keep it and say so), or
// an older memo linked to the same file (leave that one behind).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "model/memolines.h"

namespace bq {

class LinkLedger {
public:
    static std::uint64_t hashOf(const MemoLines& lines);

    // The file at `path` holds `h` now; what it held before is kept as
    // earlier text.
    void remember(const std::string& path, std::uint64_t h);
    // A fresh read: what the file held before says nothing any more.
    void rememberRead(const std::string& path, std::uint64_t h);
    bool heldEarlier(const std::string& path, std::uint64_t h) const;
    std::optional<std::uint64_t> remembered(const std::string& path) const;
    // Takes what another document learned (one read on another thread and
    // then taken over), its entries winning.
    void takeFrom(LinkLedger& other);

private:
    // The read-ahead thread fills a document's ledger while the window runs.
    mutable std::mutex mutex_;
    std::map<std::string, std::uint64_t> known_;
    // Every text the file held before: a memo still holding one of these
    // was left behind by an edit through another memo linked to the file.
    std::map<std::string, std::set<std::uint64_t>> earlier_;
};

}  // namespace bq
