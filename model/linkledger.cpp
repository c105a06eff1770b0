/*
 * Keeps, per linked file path, the hash of the lines the file was last read or written with, plus
 * every hash the file held before that. Each member takes the one mutex, so another thread may
 * fill a ledger while it is in use.
 */
#include "model/linkledger.h"

namespace bq {

std::uint64_t LinkLedger::hashOf(const MemoLines& lines) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : lines.bytes()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void LinkLedger::remember(const std::string& path, std::uint64_t h) {
    const std::lock_guard lock(mutex_);
    // try_emplace inserts only for a new path; an existing different hash moves into earlier_.
    // Example: remember(p, A) then remember(p, B) leaves B known and A earlier, while remembering
    // the same hash twice adds nothing.
    auto [it, fresh] = known_.try_emplace(path, h);
    if (!fresh && it->second != h) {
        earlier_[path].insert(it->second);
        it->second = h;
    }
}

void LinkLedger::rememberRead(const std::string& path, std::uint64_t h) {
    const std::lock_guard lock(mutex_);
    known_[path] = h;
    earlier_.erase(path);
}

bool LinkLedger::heldEarlier(const std::string& path, std::uint64_t h) const {
    const std::lock_guard lock(mutex_);
    auto it = earlier_.find(path);
    return it != earlier_.end() && it->second.count(h) != 0;
}

std::optional<std::uint64_t> LinkLedger::remembered(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    auto it = known_.find(path);
    if (it == known_.end()) return std::nullopt;
    return it->second;
}

void LinkLedger::takeFrom(LinkLedger& other) {
    if (&other == this) return;
    // scoped_lock takes both mutexes without deadlock; the self check above avoids locking one
    // mutex twice.
    const std::scoped_lock both(mutex_, other.mutex_);
    for (auto& [path, h] : other.known_) {
        known_[path] = h;
        // Each path the other ledger knows loses its own earlier set here, so that only the
        // other's earlier hashes (merged below) remain.
        earlier_.erase(path);
    }
    for (auto& [path, hashes] : other.earlier_) earlier_[path].merge(hashes);
    other.known_.clear();
    other.earlier_.clear();
}

}  // namespace bq
