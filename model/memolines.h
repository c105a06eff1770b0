// A memo's text: its lines, CP932 bytes without line ends.
//
// The lines are kept as one buffer holding each line followed by CR LF, the
// very bytes the note file stores and the search runs over, with the end of
// every line noted beside them. Reading a line is a view into that buffer;
// the whole text is one view (bytes()), never built anew. A memo costs one
// allocation for all of its lines, from its tree's memory (MemoArena).
//
// A line never holds CR or LF. Whatever push_back is given is taken as text
// whose CR LF, lone CR and lone LF each end a line, so "a\r\nb" adds the two
// lines "a" and "b", and "a\n" adds "a" and "". The memo then holds exactly
// what the note file would read back, which is what a line break written
// into one line of the file would turn into anyway; no text is ever lost or
// changed on the way. Any other byte, NUL included, is kept as given (the
// note file writes a NUL as a space, since a NUL ends the text on reading).
//
// A MemoLines made on its own (default, copy or move construction) keeps its
// bytes on the heap; the one inside a memo uses its tree's memory. Copying
// or moving between the two copies the bytes, so no MemoLines ever holds
// memory of a tree that is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace bq {

class MemoLines {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::string_view;
        using pointer = void;

        const_iterator() = default;
        std::string_view operator*() const { return (*lines_)[index_]; }
        std::string_view operator[](difference_type n) const { return (*lines_)[index_ + n]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            auto t = *this;
            ++index_;
            return t;
        }
        const_iterator& operator--() {
            --index_;
            return *this;
        }
        const_iterator operator--(int) {
            auto t = *this;
            --index_;
            return t;
        }
        const_iterator& operator+=(difference_type n) {
            index_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            index_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.index_ == b.index_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.index_ <=> b.index_; }

    private:
        friend class MemoLines;
        const_iterator(const MemoLines* lines, std::size_t index) : lines_(lines), index_(index) {}
        const MemoLines* lines_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;

    MemoLines() noexcept : resource_(std::pmr::get_default_resource()) {}
    explicit MemoLines(std::pmr::memory_resource* resource) noexcept : resource_(resource) {}
    MemoLines(std::initializer_list<std::string_view> lines);
    MemoLines(const std::vector<std::string>& lines);
    MemoLines(const MemoLines& other);
    MemoLines(MemoLines&& other);
    MemoLines& operator=(const MemoLines& other);
    MemoLines& operator=(MemoLines&& other);
    MemoLines& operator=(std::initializer_list<std::string_view> lines);
    MemoLines& operator=(const std::vector<std::string>& lines);
    ~MemoLines();

    // Replaces the lines with those of any range whose elements convert to
    // std::string_view (each split as push_back splits).
    template <class Range>
    void assign(const Range& lines) {
        MemoLines fresh(resource_);
        std::size_t count = 0, bytes = 0;
        for (const auto& line : lines) {
            ++count;
            bytes += std::string_view(line).size() + 2;
        }
        fresh.reserve(count, bytes);
        for (const auto& line : lines) fresh.push_back(std::string_view(line));
        swap(fresh);
    }

    // Replaces the lines with `count` copies of `line` (split as push_back
    // splits).
    void assign(std::size_t count, std::string_view line);

    // Replaces the lines with those of a text file's content: lines end at
    // CR LF, a lone CR or a lone LF, a NUL ends the text, and a final line
    // break does not make an extra empty line (cp932::splitLines' rules).
    void assignText(std::string_view content);

    std::size_t size() const { return lines_; }
    bool empty() const { return lines_ == 0; }
    std::string_view operator[](std::size_t i) const {
        const std::uint32_t* e = ends();
        const std::uint32_t start = i == 0 ? 0 : e[i - 1];
        return {text() + start, e[i] - 2 - start};
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[lines_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, lines_}; }

    void push_back(std::string_view line);
    // push_back for a line already known to hold no CR or LF, as a reader
    // that split the text itself has: it is not looked through again.
    void pushSplitLine(std::string_view line);

    // Replaces the lines [first, first + count) with `lines` (each split as
    // push_back splits). The lines after them move within the buffer, which
    // grows by doubling when it must, so an edit costs a move of the bytes
    // behind it rather than a new buffer: typing into a memo of megabytes
    // stays as quick as into a short one. `lines` may be views into this
    // memo. Throws std::out_of_range when the range is not within the lines;
    // the memo is then unchanged, as it is when memory runs out.
    void replace(std::size_t first, std::size_t count, std::span<const std::string_view> lines);
    void replace(std::size_t first, std::size_t count, std::initializer_list<std::string_view> lines) {
        replace(first, count, std::span<const std::string_view>(lines.begin(), lines.size()));
    }
    template <class Range>
    requires(!std::is_convertible_v<const Range&, std::span<const std::string_view>>) void replace(std::size_t first,
                                                                                                   std::size_t count,
                                                                                                   const Range& lines) {
        std::vector<std::string_view> views;
        for (const auto& line : lines) views.emplace_back(line);
        replace(first, count, std::span<const std::string_view>(views));
    }
    void clear() { lines_ = bytes_ = 0; }
    // Room for `lines` lines of `bytes` bytes in all, line ends included.
    void reserve(std::size_t lines, std::size_t bytes);

    // Every line followed by CR LF; empty for no lines.
    std::string_view bytes() const { return {text(), bytes_}; }
    std::size_t byteSize() const { return bytes_; }

    std::pmr::memory_resource* resource() const { return resource_; }
    void swap(MemoLines& other) noexcept;  // only between the same memory resource

    friend bool operator==(const MemoLines& a, const MemoLines& b) { return a.bytes() == b.bytes(); }
    friend bool operator==(const MemoLines& a, const std::vector<std::string>& b);

private:
    std::uint32_t* ends() const { return reinterpret_cast<std::uint32_t*>(block_); }
    char* text() const { return block_ + std::size_t(lineCap_) * sizeof(std::uint32_t); }
    std::size_t blockSize() const { return std::size_t(lineCap_) * sizeof(std::uint32_t) + byteCap_; }
    // Makes room for `lines` more lines of `bytes` more bytes; the old
    // buffer is freed only after `keep` ran, so a line taken from this very
    // memo stays readable while it is appended.
    template <class Keep>
    void grow(std::size_t lines, std::size_t bytes, Keep&& keep);
    void appendLine(std::string_view line);
    void copyFrom(const MemoLines& other);

    std::pmr::memory_resource* resource_;
    char* block_ = nullptr;  // line ends (lineCap_ of them), then the bytes
    std::uint32_t lines_ = 0;
    std::uint32_t lineCap_ = 0;
    std::uint32_t bytes_ = 0;
    std::uint32_t byteCap_ = 0;
};

}  // namespace bq
