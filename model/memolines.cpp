/*
 * Keeps a memo's lines in one block taken from a memory resource: an array of 32-bit line ends,
 * then the text with every line followed by CR LF. Each end is the byte offset just past its
 * line's CR LF. Text holding CR, LF or CR LF is split into several lines on the way in. Capacities
 * grow by doubling, and moves hand blocks over only between objects on the same resource.
 */
#include "model/memolines.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "model/cp932.h"

namespace bq {

namespace {

// The block starts with the uint32_t end array, so it is allocated with that alignment.
constexpr std::size_t kAlign = alignof(std::uint32_t);
// Line ends are 32-bit offsets; a memo of 4 GiB is far beyond any file the
// program reads.
constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

// Calls f(line) for each line of `text` where CR LF, a lone CR and a lone
// LF end a line. With `finalBreakEndsText` a break at the very end makes no
// empty line after it (a file's last line); without, it does (a line given
// to push_back that holds a break).
template <class F>
void forEachLine(std::string_view text, bool finalBreakEndsText, F&& f) {
    // Example: "a\n" gives "a" alone with finalBreakEndsText, and "a" then "" without; empty text
    // gives no line with it and one empty line without.
    const std::size_t n = text.size();
    std::size_t pos = 0;
    for (;;) {
        if (pos >= n) {
            if (!finalBreakEndsText) f(text.substr(n));
            return;
        }
        const std::size_t end = cp932::findLineBreak(text, pos);
        if (end == n) {
            f(text.substr(pos));
            return;
        }
        f(text.substr(pos, end - pos));
        // A CR directly followed by LF is one break of two bytes; any other break is one byte.
        pos = end + (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n' ? 2 : 1);
        if (pos >= n && finalBreakEndsText) return;
    }
}

bool holdsBreak(std::string_view s) { return cp932::findLineBreak(s, 0) != s.size(); }

}  // namespace

MemoLines::MemoLines(std::initializer_list<std::string_view> lines) : MemoLines() { assign(lines); }

MemoLines::MemoLines(const std::vector<std::string>& lines) : MemoLines() { assign(lines); }

MemoLines::MemoLines(const MemoLines& other) : MemoLines() { copyFrom(other); }

// Memory can change hands only when both objects allocate from the same resource; otherwise the
// bytes are copied and other keeps its block.
MemoLines::MemoLines(MemoLines&& other) : MemoLines() {
    if (other.resource_ == resource_)
        swap(other);
    else
        copyFrom(other);
}

MemoLines& MemoLines::operator=(const MemoLines& other) {
    if (this != &other) copyFrom(other);
    return *this;
}

MemoLines& MemoLines::operator=(MemoLines&& other) {
    if (this == &other) return *this;
    if (other.resource_ == resource_) {
        swap(other);
        // After the swap other holds this object's former text, which clear empties.
        other.clear();
    } else {
        copyFrom(other);
    }
    return *this;
}

MemoLines& MemoLines::operator=(std::initializer_list<std::string_view> lines) {
    assign(lines);
    return *this;
}

MemoLines& MemoLines::operator=(const std::vector<std::string>& lines) {
    assign(lines);
    return *this;
}

MemoLines::~MemoLines() {
    if (block_) resource_->deallocate(block_, blockSize(), kAlign);
}

void MemoLines::swap(MemoLines& other) noexcept {
    std::swap(block_, other.block_);
    std::swap(lines_, other.lines_);
    std::swap(lineCap_, other.lineCap_);
    std::swap(bytes_, other.bytes_);
    std::swap(byteCap_, other.byteCap_);
}

void MemoLines::copyFrom(const MemoLines& other) {
    // The current block is reused when it is large enough; otherwise an exactly sized one is made
    // and the old block leaves with fresh's destructor. Ends are offsets into the text, so they
    // copy unchanged.
    if (other.lines_ > lineCap_ || other.bytes_ > byteCap_) {
        MemoLines fresh(resource_);
        fresh.reserve(other.lines_, other.bytes_);
        swap(fresh);
    }
    if (other.lines_) std::memcpy(ends(), other.ends(), std::size_t(other.lines_) * sizeof(std::uint32_t));
    if (other.bytes_) std::memcpy(text(), other.text(), other.bytes_);
    lines_ = other.lines_;
    bytes_ = other.bytes_;
}

template <class Keep>
void MemoLines::grow(std::size_t lines, std::size_t bytes, Keep&& keep) {
    const std::size_t needLines = std::size_t(lines_) + lines;
    const std::size_t needBytes = std::size_t(bytes_) + bytes;
    if (needLines <= lineCap_ && needBytes <= byteCap_) {
        keep();
        return;
    }
    // Checked before anything is allocated, so a failed growth leaves the lines as they were.
    if (needBytes > kMaxBytes) throw std::length_error("memo text too long");
    // Example: 4 lines at capacity 4 plus one more gives max(5, 8, 4) = 8; a first line gets at
    // least 4 lines and 64 bytes.
    const std::size_t lineCap =
        needLines <= lineCap_ ? lineCap_
                              : std::min(kMaxBytes, std::max({needLines, std::size_t(lineCap_) * 2, std::size_t(4)}));
    const std::size_t byteCap =
        needBytes <= byteCap_ ? byteCap_
                              : std::min(kMaxBytes, std::max({needBytes, std::size_t(byteCap_) * 2, std::size_t(64)}));
    char* const old = block_;
    const std::size_t oldSize = blockSize();
    // The old text is located before lineCap_ changes, since the text sits right after lineCap_
    // ends.
    const char* const oldText = text();
    char* fresh = static_cast<char*>(resource_->allocate(lineCap * sizeof(std::uint32_t) + byteCap, kAlign));
    if (lines_) std::memcpy(fresh, old, std::size_t(lines_) * sizeof(std::uint32_t));
    if (bytes_) std::memcpy(fresh + lineCap * sizeof(std::uint32_t), oldText, bytes_);
    block_ = fresh;
    lineCap_ = static_cast<std::uint32_t>(lineCap);
    byteCap_ = static_cast<std::uint32_t>(byteCap);
    // keep runs before the old block is freed, so a line that points into this memo's old text can
    // still be read while it is appended.
    keep();
    if (old) resource_->deallocate(old, oldSize, kAlign);
}

void MemoLines::reserve(std::size_t lines, std::size_t bytes) {
    // Capacities grow to exactly what is asked and never shrink; unlike grow, the old block is
    // freed at once.
    if (lines <= lineCap_ && bytes <= byteCap_) return;
    if (bytes > kMaxBytes || lines > kMaxBytes) throw std::length_error("memo text too long");
    const std::size_t lineCap = std::max<std::size_t>(lines, lineCap_);
    const std::size_t byteCap = std::max<std::size_t>(bytes, byteCap_);
    char* fresh = static_cast<char*>(resource_->allocate(lineCap * sizeof(std::uint32_t) + byteCap, kAlign));
    if (lines_) std::memcpy(fresh, ends(), std::size_t(lines_) * sizeof(std::uint32_t));
    if (bytes_) std::memcpy(fresh + lineCap * sizeof(std::uint32_t), text(), bytes_);
    if (block_) resource_->deallocate(block_, blockSize(), kAlign);
    block_ = fresh;
    lineCap_ = static_cast<std::uint32_t>(lineCap);
    byteCap_ = static_cast<std::uint32_t>(byteCap);
}

// Room has been made: the line and its CR LF go at the end.
void MemoLines::appendLine(std::string_view line) {
    // Makes no room itself: the caller has already grown the block by the line and two bytes.
    char* at = text() + bytes_;
    if (!line.empty()) std::memcpy(at, line.data(), line.size());
    at[line.size()] = '\r';
    at[line.size() + 1] = '\n';
    bytes_ += static_cast<std::uint32_t>(line.size() + 2);
    ends()[lines_++] = bytes_;
}

void MemoLines::pushSplitLine(std::string_view line) {
    assert(!holdsBreak(line));
    grow(1, line.size() + 2, [&] { appendLine(line); });
}

void MemoLines::push_back(std::string_view line) {
    if (!holdsBreak(line)) {
        grow(1, line.size() + 2, [&] { appendLine(line); });
        return;
    }
    // Pieces are counted first so that one growth makes room for all of them; "a\nb" is two pieces
    // needing 6 bytes, within the 7 reserved.
    std::size_t count = 0;
    forEachLine(line, false, [&](std::string_view) { ++count; });
    // Each piece is no longer than the whole, so this is room enough.
    grow(count, line.size() + 2 * count,
         [&] { forEachLine(line, false, [&](std::string_view piece) { appendLine(piece); }); });
}

void MemoLines::replace(std::size_t first, std::size_t count, std::span<const std::string_view> lines) {
    // Written as count > lines_ - first so the check cannot overflow the way first + count could.
    if (first > lines_ || count > lines_ - first) throw std::out_of_range("memo lines out of range");
    // Moving the later bytes would overwrite a line given from this very
    // memo before it is copied; such lines are copied out first.
    const char* const lo = block_;
    // The range spans the whole block, end array included; an empty line is not checked because no
    // byte of it is read.
    const char* const hi = block_ ? block_ + blockSize() : nullptr;
    for (std::string_view line : lines)
        if (!line.empty() && line.data() >= lo && line.data() < hi) {
            const std::vector<std::string> owned(lines.begin(), lines.end());
            replace(first, count, owned);
            return;
        }

    // Counted the same way put writes them below, so the sizes match what is written.
    std::size_t addLines = 0, addBytes = 0;
    for (std::string_view line : lines) {
        if (!holdsBreak(line)) {
            ++addLines;
            addBytes += line.size() + 2;
        } else {
            forEachLine(line, false, [&](std::string_view piece) {
                ++addLines;
                addBytes += piece.size() + 2;
            });
        }
    }
    const std::uint32_t* e = ends();
    const std::size_t from = first == 0 ? 0 : e[first - 1];
    // from is where the first replaced line starts and to is just past the last one; a count of 0
    // gives from == to.
    const std::size_t to = first + count == 0 ? 0 : e[first + count - 1];
    const std::size_t tailLines = lines_ - first - count;
    const std::size_t tailBytes = bytes_ - to;
    const std::size_t needLines = std::size_t(lines_) - count + addLines;
    const std::size_t needBytes = std::size_t(bytes_) - (to - from) + addBytes;
    if (needLines > kMaxBytes || needBytes > kMaxBytes) throw std::length_error("memo text too long");
    // Offsets after the range move by the change in bytes; unsigned
    // arithmetic wraps to the right value when they move down.
    const std::uint32_t shift = static_cast<std::uint32_t>(from + addBytes - to);

    char* const old = block_;
    const std::size_t oldSize = blockSize();
    std::uint32_t* outEnds = ends();
    char* outText = text();
    // With a new block the head and tail are copied straight to their final places, leaving the
    // gap for the new lines.
    if (needLines > lineCap_ || needBytes > byteCap_) {
        const std::size_t lineCap =
            needLines <= lineCap_
                ? lineCap_
                : std::min(kMaxBytes, std::max({needLines, std::size_t(lineCap_) * 2, std::size_t(4)}));
        const std::size_t byteCap =
            needBytes <= byteCap_
                ? byteCap_
                : std::min(kMaxBytes, std::max({needBytes, std::size_t(byteCap_) * 2, std::size_t(64)}));
        char* fresh = static_cast<char*>(resource_->allocate(lineCap * sizeof(std::uint32_t) + byteCap, kAlign));
        outEnds = reinterpret_cast<std::uint32_t*>(fresh);
        outText = fresh + lineCap * sizeof(std::uint32_t);
        if (first) std::memcpy(outEnds, e, first * sizeof(std::uint32_t));
        if (from) std::memcpy(outText, text(), from);
        for (std::size_t i = 0; i < tailLines; ++i) outEnds[first + addLines + i] = e[first + count + i] + shift;
        if (tailBytes) std::memcpy(outText + from + addBytes, text() + to, tailBytes);
        block_ = fresh;
        lineCap_ = static_cast<std::uint32_t>(lineCap);
        byteCap_ = static_cast<std::uint32_t>(byteCap);
    } else {
        // In place the regions overlap, hence memmove; the tail moves before the new lines are
        // written, since longer new lines would overwrite it.
        if (tailBytes && addBytes != to - from) std::memmove(outText + from + addBytes, outText + to, tailBytes);
        std::uint32_t* tail = outEnds + first + addLines;
        if (tailLines && addLines != count)
            std::memmove(tail, outEnds + first + count, tailLines * sizeof(std::uint32_t));
        if (shift)
            for (std::size_t i = 0; i < tailLines; ++i) tail[i] += shift;
    }

    std::size_t at = from;
    std::uint32_t* end = outEnds + first;
    // put writes each piece and its CR LF from `from` on and records its end, filling exactly the
    // gap left above.
    auto put = [&](std::string_view piece) {
        if (!piece.empty()) std::memcpy(outText + at, piece.data(), piece.size());
        outText[at + piece.size()] = '\r';
        outText[at + piece.size() + 1] = '\n';
        at += piece.size() + 2;
        *end++ = static_cast<std::uint32_t>(at);
    };
    for (std::string_view line : lines) {
        if (!holdsBreak(line))
            put(line);
        else
            forEachLine(line, false, put);
    }
    lines_ = static_cast<std::uint32_t>(needLines);
    bytes_ = static_cast<std::uint32_t>(needBytes);
    // Only a block replaced above is freed, after the new lines have been written.
    if (block_ != old && old) resource_->deallocate(old, oldSize, kAlign);
}

void MemoLines::assign(std::size_t count, std::string_view line) {
    MemoLines fresh(resource_);
    // Built in a separate object and swapped in, so an exception leaves this memo unchanged; a
    // line holding breaks becomes several lines, and push_back then grows past the reserve.
    fresh.reserve(count, count * (line.size() + 2));
    for (std::size_t i = 0; i < count; ++i) fresh.push_back(line);
    swap(fresh);
}

void MemoLines::assignText(std::string_view content) {
    // The text is cut at its first NUL byte; the empty check keeps memchr from being called on a
    // view that may have no data.
    if (const void* nul = content.empty() ? nullptr : std::memchr(content.data(), 0, content.size()))
        content = content.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - content.data()));
    std::size_t count = 0, bytes = 0;
    // With finalBreakEndsText a text ending in a break has no empty last line: "a\r\n" counts as
    // one line of 3 bytes.
    forEachLine(content, true, [&](std::string_view l) {
        ++count;
        bytes += l.size() + 2;
    });
    MemoLines fresh(resource_);
    fresh.reserve(count, bytes);
    forEachLine(content, true, [&](std::string_view l) { fresh.appendLine(l); });
    swap(fresh);
}

bool operator==(const MemoLines& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace bq
