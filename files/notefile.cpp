#include "files/notefile.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "platform/files.h"

namespace bq {

namespace {

constexpr std::string_view kBlockStart = "::/memo/::";
constexpr std::string_view kTitleSeparator = "-:::-";
constexpr std::string_view kTextStart = "set Begin<<<";
constexpr std::string_view kTextEnd = ">>>EOM;";
constexpr std::string_view kCrLf = "\r\n";

// Lines of a block before its text: marker, index and title, level, caption,
// icon, selected, Fexpand, two unused lines, linked file.
constexpr std::size_t kHeaderLines = 10;

// Spaces and control characters. None of these bytes is ever the second
// byte of a double-byte character, so trimming cannot split one.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

std::optional<int> parseNumber(std::string_view s) {
    s = trimmed(s);
    if (s.size() > 1 && s[0] == '+' && s[1] >= '0' && s[1] <= '9') s.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

bool isBlockStart(std::string_view line) { return trimmed(line) == kBlockStart; }

// The lines of the file as views into its bytes, by the rules of
// cp932::splitLines, split as the reader comes to them. Only what becomes a
// caption or a text line is ever copied, once, straight into the memo; lines
// the reader has gone past are forgotten, and so are their bytes when the
// buffer can give them back. A list of every line of a large file, or its
// bytes kept to the end, would need as much memory again as the memos.
class Lines {
public:
    using Release = void (*)(void* context, std::size_t offset);
    explicit Lines(std::string_view content, Release release = nullptr, void* context = nullptr)
        : content_(content), release_(release), context_(context) {}

    // True when the file has a line `i`.
    bool has(std::size_t i) {
        while (i >= base_ + (lines_.size() - head_))
            if (!splitNext()) return false;
        return true;
    }
    // Line `i`, which has(i) said exists and which was not forgotten.
    std::string_view operator[](std::size_t i) const { return lines_[head_ + (i - base_)]; }
    // The number of lines; splits to the end of the file.
    std::size_t size() {
        while (splitNext()) {
        }
        return base_ + (lines_.size() - head_);
    }
    // Lines before `i` are never asked for again.
    void forget(std::size_t i) {
        if (i <= base_) return;
        has(i);
        const std::size_t drop = std::min(i - base_, lines_.size() - head_);
        head_ += drop;
        base_ += drop;
        if (release_) release_(context_, head_ < lines_.size() ? offsetOf(lines_[head_]) : pos_);
        // The window is a few lines; compacting now and then keeps it so.
        if (head_ > 64 && head_ * 2 > lines_.size()) {
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }

    // Bytes from `from`, a position inside a line, up to the start of line
    // `i`, or to the end of the file when there is no line `i`.
    std::size_t bytesBetween(const char* from, std::size_t i) {
        const char* to = has(i) ? (*this)[i].data() : content_.data() + content_.size();
        return static_cast<std::size_t>(to - from);
    }
    // After size(): whether the last line has its line break, and the
    // number of the last line that is not blank.
    bool endsWithLineBreak() const { return !content_.empty() && (content_.back() == '\r' || content_.back() == '\n'); }
    std::size_t lastNonBlank() const { return lastNonBlank_; }
    bool lastNonBlankIsTextEnd() const { return lastNonBlankIsTextEnd_; }

private:
    std::size_t offsetOf(std::string_view line) const {
        return static_cast<std::size_t>(line.data() - content_.data());
    }
    bool splitNext() {
        const std::size_t n = content_.size();
        if (pos_ >= n) return false;
        // One pass for both breaks: a pair of memchr calls per line costs
        // several times more on files of short lines.
        const std::size_t end = cp932::findLineBreak(content_, pos_);
        const std::string_view line = content_.substr(pos_, end - pos_);
        // Most lines start with what they hold: trimmed only when needed.
        const bool plain = !line.empty() && static_cast<unsigned char>(line.front()) > 32;
        if (plain || !trimmed(line).empty()) {
            lastNonBlank_ = base_ + (lines_.size() - head_);
            lastNonBlankIsTextEnd_ = (!plain || line.front() == '>') && trimmed(line) == ">>>EOM;";
        }
        lines_.push_back(line);
        std::size_t after = end + 1;
        if (end + 1 < n && content_[end] == '\r' && content_[end + 1] == '\n') ++after;  // CR LF is one break
        pos_ = std::min(after, n);
        return true;
    }

    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    std::string_view content_;
    Release release_;
    void* context_;
    std::size_t pos_ = 0;   // where splitting goes on
    std::size_t base_ = 0;  // the number of the line at lines_[head_]
    std::size_t head_ = 0;
    std::vector<std::string_view> lines_;
    std::size_t lastNonBlank_ = kUnknown;
    bool lastNonBlankIsTextEnd_ = false;
};

// ------------------------------------------------------------- the reader

// Whether the lines from one that reads "::/memo/::" (offset 0, got
// through `lineAt`) have the shape of a block header as the writer puts it
// out: numbers where numbers go, a selected flag of one digit, two empty
// lines and the text start marker ten lines on. A memo's text may hold any
// line, that one included, so a single line proves nothing.
template <class LineAt>
bool hasBlockShape(LineAt lineAt) {
    const std::optional<std::string_view> last = lineAt(kHeaderLines);
    if (!last || trimmed(*last) != kTextStart) return false;
    const std::string_view index = *lineAt(1);
    const std::size_t sep = index.find(kTitleSeparator);
    const auto level = parseNumber(*lineAt(2));
    const std::string_view selected = trimmed(*lineAt(5));
    return sep != std::string_view::npos && parseNumber(index.substr(0, sep)) && level && *level >= 0 &&
           parseNumber(*lineAt(4)) && (selected == "0" || selected == "1") && parseNumber(*lineAt(6)) &&
           trimmed(*lineAt(7)).empty() && trimmed(*lineAt(8)).empty();
}

// The same, and it is the block that follows a block of note `noteIndex`
// with the index line `indexLine`: the writer gives every block of a note
// the same index line, and the next note starts with a memo at level 0.
// Text that copies all of that is very unlikely, and the save warns of it.
template <class LineAt>
bool looksLikeFollowingBlock(LineAt lineAt, int noteIndex, std::string_view indexLine) {
    if (!hasBlockShape(lineAt)) return false;
    const std::string_view index = *lineAt(1);
    const int n = *parseNumber(index.substr(0, index.find(kTitleSeparator)));
    if (n == noteIndex) return index == indexLine;
    return n == noteIndex + 1 && *parseNumber(*lineAt(2)) == 0;
}

struct BlockHeader {
    int noteIndex = 0;
    std::string_view indexLine;
    std::string_view title;
    std::optional<int> level;  // none when the line is not a number
    int icon = 0;
    int selected = 0;
    int expand = 0;
};

struct HeaderFault {
    std::size_t line;  // 0-based
    const char* message;
};

// Reads the fixed lines of the block starting at `k`. Only what leaves the
// block without a place (a cut-off header, no note index) is a fault; a
// field that is not a number is reported into `soft`, when given, and the
// memo is kept with 0 (or, for the level, beside the memo before it).
// The selected flag is read only when it is going to be used.
std::optional<HeaderFault> parseHeader(Lines& lines, std::size_t k, BlockHeader& h, bool readSelected,
                                       std::vector<NoteFileProblem>* soft) {
    if (!lines.has(k + kHeaderLines - 1)) return HeaderFault{k, msg::kNoteFileBlockTruncated};
    h.indexLine = lines[k + 1];
    const std::size_t sep = h.indexLine.find(kTitleSeparator);
    if (sep == std::string_view::npos) return HeaderFault{k + 1, msg::kNoteFileNoSeparator};
    const auto noteIndex = parseNumber(h.indexLine.substr(0, sep));
    if (!noteIndex) return HeaderFault{k + 1, msg::kNoteFileNotNumber};
    h.noteIndex = *noteIndex;
    h.title = h.indexLine.substr(sep + kTitleSeparator.size());
    h.level = parseNumber(lines[k + 2]);
    if (!h.level && soft) soft->push_back({static_cast<int>(k + 3), msg::kNoteFileLevelNotNumber});
    const std::pair<std::size_t, int*> numbers[] = {{k + 4, &h.icon}, {k + 5, &h.selected}, {k + 6, &h.expand}};
    for (const auto& [at, field] : numbers) {
        if (at == k + 5 && !readSelected) continue;
        const auto v = parseNumber(lines[at]);
        *field = v.value_or(0);
        if (!v && soft) soft->push_back({static_cast<int>(at + 1), msg::kNoteFileNumberBecameZero});
    }
    return std::nullopt;
}

std::string nulMessage(std::size_t dropped) { return std::string(msg::kNoteFileNulInText) + std::to_string(dropped); }

class Reader {
public:
    Reader(Document& doc, int& tabcount, TreeView& first, bool addMode, const LoadOptions& options, Lines& lines,
           LoadResult& result)
        : doc_(doc), tabcount_(tabcount), addMode_(addMode), options_(options), lines_(lines), result_(result) {
        receiveInto(first, pageIndexOf(first));
    }

    // Every tree that received memos gets its update ended, even on a throw.
    ~Reader() {
        for (TreeView* t : updating_) t->EndUpdate();
    }

    void run() {
        if (!addMode_) receiving_->Clear();
        readActiveNote();
        bool anyBlock = false;
        for (std::size_t i = 3; lines_.has(i);) {
            if (!isBlockStart(lines_[i])) {
                lines_.forget(++i);
                continue;
            }
            anyBlock = true;
            i = readBlock(i);
            lines_.forget(i);
        }
        reportTruncation(anyBlock);
        if (receiving_->name() == Document::kMemoPadName) return;
        // Adding to a document restores the expanded state of every note.
        if (options_.treeexp && addMode_) Expands(doc_);
        if (!addMode_) {
            const int v = result_.activeNoteValue;
            doc_.setActive(options_.treeselect && v >= 0 && v < doc_.noteCount() ? v : 0);
        }
    }

private:
    int pageIndexOf(const TreeView& tv) const {
        for (int i = 0; i < doc_.noteCount(); ++i)
            if (&doc_.note(i).tree == &tv) return i;
        return -1;  // the Memo Pad: it has no title to take
    }

    void receiveInto(TreeView& tv, int pageIndex) {
        receiving_ = &tv;
        receivingPage_ = pageIndex;
        previous_ = nullptr;
        previousLevel_ = 0;
        tv.BeginUpdate();
        updating_.push_back(&tv);
    }

    void problem(std::size_t line, std::string message) {
        result_.problems.push_back({static_cast<int>(line + 1), std::move(message)});
    }

    void readActiveNote() {
        if (!lines_.has(2)) {
            problem(2, msg::kNoteFileNoActiveNote);
            return;
        }
        if (trimmed(lines_[2]).empty()) return;
        if (const auto v = parseNumber(lines_[2]))
            result_.activeNoteValue = *v;
        else
            problem(2, msg::kNoteFileActiveNoteNotNumber);
    }

    // A field of the block header as far as a NUL byte, which no field can
    // hold; what the NUL cut off is reported.
    std::string_view field(std::size_t line) {
        const std::string_view s = lines_[line];
        const std::size_t nul = s.find('\0');
        if (nul == std::string_view::npos) return s;
        problem(line, nulMessage(s.size() - nul));
        return s.substr(0, nul);
    }

    // Reads the block at `k` and answers where scanning goes on.
    std::size_t readBlock(std::size_t k) {
        BlockHeader h;
        std::vector<NoteFileProblem> soft;
        if (const auto fault = parseHeader(lines_, k, h, options_.treeselect, &soft)) {
            problem(fault->line, fault->message);
            if (fault->message == msg::kNoteFileBlockTruncated) truncationReported_ = true;
            // Without its note the block has no place. Its text is not
            // trusted either: a text line that happens to read like a
            // block start must not become a memo. Reading resumes after
            // the block's end marker, or at the next sound block when that
            // comes first.
            return skipFaultyBlock(fault->line + 1);
        }
        for (NoteFileProblem& p : soft) result_.problems.push_back(std::move(p));

        if (h.noteIndex != previousIndex_) {
            Note& added = doc_.addNote(std::string{}, tabcount_);
            receiveInto(added.tree, doc_.noteCount() - 1);
        }
        previousIndex_ = h.noteIndex;
        const std::string_view title = cutAtNul(k + 1, h.title);
        if (receivingPage_ >= 0 && doc_.note(receivingPage_).title != title)
            doc_.setTitle(receivingPage_, std::string(title));

        TreeNode* node = newMemo(place(h.level.value_or(previousLevel_), std::string(field(k + 3))));
        node->setImageIndex(h.icon);
        node->setSelectedIndex(h.icon);
        TNodeText& data = *node->data();
        data.Fexpand = h.expand;

        std::size_t next;
        const std::string path(field(k + 9));
        if (!path.empty()) {
            readLinkedFile(path, k + 9, data);
            next = k + 10;
        } else {
            next = readText(k, h, data);
        }

        if (options_.treeselect && h.selected == 1) receiving_->Select(node);
        return next;
    }

    // `part` is a view into line `line`: the part of it before a NUL byte.
    std::string_view cutAtNul(std::size_t line, std::string_view part) {
        const std::size_t nul = part.find('\0');
        if (nul == std::string_view::npos) return part;
        problem(line,
                nulMessage(lines_[line].size() - static_cast<std::size_t>(part.data() + nul - lines_[line].data())));
        return part.substr(0, nul);
    }

    // The Memo Pad keeps its memos folded.
    bool expandWhileReading() const {
        return options_.treeexp && !addMode_ && receiving_->name() != Document::kMemoPadName;
    }

    // The level only says where the memo goes relative to the previous one:
    // a jump down by several levels still lands one level deeper.
    TreeNode* place(int level, std::string caption) {
        TreeNode* node;
        if (!previous_) {
            node = receiving_->Add(nullptr, std::move(caption));
            previousLevel_ = 0;
        } else if (level == previousLevel_) {
            node = receiving_->Add(previous_, std::move(caption));
        } else if (level > previousLevel_) {
            node = receiving_->AddChild(previous_, std::move(caption));
            ++previousLevel_;
            // Its first child: now it can take its stored expanded state,
            // which spares a walk over every memo once the file is read.
            if (expandWhileReading() && previous_->data()->Fexpand != 0) previous_->setExpanded(true);
        } else {
            TreeNode* up = previous_;
            while (previousLevel_ > 0 && level < previousLevel_) {
                up = up->parent();
                --previousLevel_;
            }
            node = receiving_->Add(up, std::move(caption));
        }
        previous_ = node;
        return node;
    }

    void readLinkedFile(const std::string& path, std::size_t line, TNodeText& data) {
        // A missing file turns the memo into an ordinary one without text.
        if (!options_.readLinkedFiles) {
            if (options_.keepUnreadLinks) data.FFile = path;
            return;
        }
        if (options_.linkedFiles) {
            // Content from elsewhere (a fuzzer's map): no file was read, so
            // nothing is recorded as what the file holds.
            const LinkedFileContent content = options_.linkedFiles(path);
            if (content.state == LinkedFileContent::State::Missing) return;
            data.FFile = path;
            if (content.state == LinkedFileContent::State::Unreadable) {
                data.FUnread = true;
                if (unreadReported_.insert(path).second) problem(line, msg::kNoteFileLinkUnreadable);
                return;
            }
            takeFileText(data, content.bytes);
            return;
        }
        // A link that names nothing, not even a dangling link, is missing.
        if (platform::kindOf(path) == platform::FileKind::Missing && !platform::isLink(path)) return;
        data.FFile = path;
        TextFileRead content = readTextFile(path);
        if (!content.ok) {
            // Dropping the link would lose where the text lives at the next
            // save; writing the empty memo there would destroy the file (or
            // replace a folder's or a FIFO's name with a file). It stays a
            // link that is never written, and each file is told once.
            data.FUnread = true;
            if (unreadReported_.insert(path).second)
                problem(line, std::string(msg::kNoteFileLinkUnreadable) + "\r\n    " +
                                  (content.message == msg::kTextFileNotRead ? content.detail
                                                                            : content.message + ": " + content.detail));
            return;
        }
        takeFileText(data, content.bytes);
        doc_.linkLedger().rememberRead(path, LinkLedger::hashOf(data.FText));
    }

    // The memo keeps the file's bytes in the file's own encoding, so that
    // nothing of it is lost whatever the document's encoding is.
    static void takeFileText(TNodeText& data, std::string_view bytes) {
        TextFileLines file = textFileLines(bytes);
        data.FText = std::move(file.lines);
        data.fileEncoding = file.encoding;
        data.fileBom = file.byteOrderMark;
        data.fileLineEnd = file.lineEnd;
    }

    // The text runs to the end marker. When that is missing, the text ends
    // where the next block plainly starts, or at the end of the file. A NUL
    // byte ends the text as well; what follows it up to the end of the text
    // is dropped, and reading goes on with the blocks after it.
    std::size_t readText(std::size_t k, const BlockHeader& h, TNodeText& data) {
        std::size_t j = k + kHeaderLines;
        std::size_t nulLine = kNone;
        const char* nulAt = nullptr;
        text_.clear();
        for (;; ++j) {
            if (!lines_.has(j)) {
                problem(k, msg::kNoteFileEndMissingAtEof);
                truncationReported_ = true;
                break;
            }
            const std::string_view line = lines_[j];
            const std::string_view t = trimmed(line);
            if (t == kTextEnd) break;
            if (t == kBlockStart && looksLikeFollowingBlock(
                                        [&](std::size_t off) -> std::optional<std::string_view> {
                                            if (!lines_.has(j + off)) return std::nullopt;
                                            return lines_[j + off];
                                        },
                                        h.noteIndex, h.indexLine)) {
                problem(j, msg::kNoteFileEndMissingBeforeNext);
                break;
            }
            if (nulAt || t == kTextStart) continue;
            if (const void* nul = std::memchr(line.data(), 0, line.size())) {
                nulLine = j;
                nulAt = static_cast<const char*>(nul);
                text_.push_back(line.substr(0, static_cast<std::size_t>(nulAt - line.data())));
                continue;
            }
            text_.push_back(line);
        }
        // Gathered first, so the memo's text is one allocation of the right size.
        std::size_t bytes = 0;
        for (std::string_view l : text_) bytes += l.size() + 2;
        data.FText.reserve(text_.size(), bytes);
        for (std::string_view l : text_) data.FText.pushSplitLine(l);
        if (nulAt) problem(nulLine, nulMessage(lines_.bytesBetween(nulAt, j)));
        // The scan goes on after the end marker; at a block start it goes
        // on from that line.
        return lines_.has(j) && trimmed(lines_[j]) == kTextEnd ? j + 1 : j;
    }

    std::size_t skipFaultyBlock(std::size_t from) {
        for (std::size_t j = from; lines_.has(j); ++j) {
            if (trimmed(lines_[j]) == kTextEnd) return j + 1;
            if (isBlockStart(lines_[j]) && hasBlockShape([&](std::size_t off) -> std::optional<std::string_view> {
                    if (!lines_.has(j + off)) return std::nullopt;
                    return lines_[j + off];
                }))
                return j;
        }
        return lines_.size();
    }

    // A file the program wrote ends with a block's end marker, the empty
    // line after it and a line break. Anything else at the end, when no
    // block already said so, means the file was cut off.
    void reportTruncation(bool anyBlock) {
        const std::size_t count = lines_.size();
        if (truncationReported_ || count < 3) return;  // fewer than three lines was reported already
        const bool endsWell =
            anyBlock ? lines_.lastNonBlankIsTextEnd() && lines_.lastNonBlank() + 1 < count : count >= 4;
        if (!lines_.endsWithLineBreak())
            problem(count - 1, msg::kNoteFileNoFinalLineBreak);
        else if (!endsWell)
            problem(count - 1, msg::kNoteFileEndsEarly);
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    Document& doc_;
    int& tabcount_;
    const bool addMode_;
    const LoadOptions& options_;
    Lines& lines_;  // views into the file's bytes
    LoadResult& result_;

    TreeView* receiving_ = nullptr;
    int receivingPage_ = -1;
    TreeNode* previous_ = nullptr;
    int previousLevel_ = 0;
    int previousIndex_ = 0;
    bool truncationReported_ = false;
    std::set<std::string> unreadReported_;
    std::vector<TreeView*> updating_;
    std::vector<std::string_view> text_;  // the lines of the memo being read
};

// ------------------------------------------------------------- the writer

// A line break inside a one-line field would shift every following line of
// the block, and a NUL byte ends the whole text for the reader; neither can
// come from a file, so a space in their place loses nothing that was read.
void appendLine(std::string& out, std::string_view s) {
    const std::size_t start = out.size();
    out += s;
    // Nearly every field is clean; one library scan tells, and only a field
    // that is not gets the byte-by-byte pass.
    if (s.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
        for (std::size_t i = start; i < out.size(); ++i) {
            const char c = out[i];
            if (c == '\0' || c == '\r' || c == '\n') out[i] = ' ';
        }
    out += kCrLf;
}

// A memo's text goes out as it is kept: its lines never hold a break and
// each is already followed by CR LF. Only a NUL byte needs its space.
void appendText(std::string& out, const MemoLines& text) {
    const std::string_view bytes = text.bytes();
    const std::size_t start = out.size();
    out += bytes;
    if (!bytes.empty() && std::memchr(bytes.data(), 0, bytes.size()))
        for (std::size_t i = start; i < out.size(); ++i)
            if (out[i] == '\0') out[i] = ' ';
}

void appendNumber(std::string& out, long long v) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
    out += kCrLf;
}

// Pre-order with the depth kept on the way; asking each node for its level
// would walk up to the root every time.
template <class F>
void forEachMemo(const TreeView& tv, F&& f) {
    walkTree<const TreeNode>(tv, [&](const TreeNode* n, int level) {
        f(n, level);
        return true;
    });
}

std::size_t estimatedSize(const Document& doc) {
    std::size_t size = 64;
    for (int i = 0; i < doc.noteCount(); ++i) {
        const Note& note = doc.note(i);
        forEachMemo(note.tree, [&](const TreeNode* n, int) {
            size += 80 + note.title.size() + n->text().size();
            if (const TNodeText* d = n->data(); d && d->FFile.empty())
                size += d->FText.byteSize();
            else if (d)
                size += d->FFile.size();
        });
    }
    return size;
}

void syncLinkedFile(const std::string& path, const TNodeText& data, LinkLedger& ledger, SaveResult& result) {
    const MemoLines& lines = data.FText;
    const std::uint64_t mine = LinkLedger::hashOf(lines);
    if (platform::kindOf(path) != platform::FileKind::Missing) {
        const TextFileRead current = readTextFile(path);
        if (!current.ok && ledger.remembered(path) == mine) {
            // Nothing of the memo's changed, and what is there now (grown
            // too large, become unreadable) is not this program's to replace.
            result.linksKept.push_back({path, msg::kLinkedFileChangedElsewhere, current.detail, {}});
            return;
        }
        if (current.ok) {
            // Lines are compared, not bytes: a file that already says what
            // the memo says keeps its bytes and its modification time.
            const TextFileLines onDisk = textFileLines(current.bytes);
            if (onDisk.lines == lines && onDisk.encoding == data.fileEncoding) {
                ledger.remember(path, mine);
                return;
            }
            if (ledger.remembered(path) == mine) {
                result.linksKept.push_back({path, msg::kLinkedFileChangedElsewhere, {}, {}});
                return;
            }
        }
    }
    const FileWriteResult written = writeFileAtomic(path, textFileBytes(lines, data.fileBom, data.fileLineEnd));
    if (!written.ok) {
        result.linkErrors.push_back({path, msg::kLinkedFileNotWritten, written.error, {}});
        return;
    }
    ledger.remember(path, mine);
}

// What tells two paths to the same file apart from two files: the path
// with its links resolved, or for a file not there yet its folder's.
std::string fileIdentity(const std::string& path) {
    if (std::string r = platform::resolvedPath(path); !r.empty()) return r;
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (std::string r = platform::resolvedPath(folder); !r.empty()) return r + "/" + name;
    return path;
}

// Of memos linked to one file, the one whose text goes to it: any of them
// when they all say the same, else the only one that changed since the
// file was last read or written (a memo still holding an earlier text of
// the file did not change); none when several changed differently.
const TreeNode* sharedLinkWriter(const std::vector<const TreeNode*>& memos, const LinkLedger& ledger) {
    const TreeNode* first = memos.front();
    bool allSame = true;
    for (const TreeNode* n : memos)
        if (!(n->data()->FText == first->data()->FText)) allSame = false;
    if (allSame) return first;
    std::optional<std::uint64_t> known;
    for (const TreeNode* n : memos)
        if (!known) known = ledger.remembered(n->data()->FFile);
    if (!known) return nullptr;  // nothing says which one is new
    const TreeNode* changed = nullptr;
    const TreeNode* current = nullptr;
    for (const TreeNode* n : memos) {
        const std::uint64_t h = LinkLedger::hashOf(n->data()->FText);
        if (h == *known) {
            current = n;
            continue;
        }
        if (ledger.heldEarlier(n->data()->FFile, h)) continue;
        if (changed && !(changed->data()->FText == n->data()->FText)) return nullptr;
        changed = changed ? changed : n;
    }
    return changed ? changed : current;
}

}  // namespace

std::vector<TextLineNotKept> FindTextLinesNotKept(const Document& doc) {
    std::vector<TextLineNotKept> found;
    int noteIndex = 0;
    for (int page = 0; page < doc.noteCount(); ++page) {
        const Note& note = doc.note(page);
        if (note.tree.empty()) continue;
        const std::string indexLine = std::to_string(noteIndex) + std::string(kTitleSeparator) + note.title;
        forEachMemo(note.tree, [&](const TreeNode* n, int) {
            const TNodeText* d = n->data();
            if (!d || !d->FFile.empty()) return;  // a link's text is in its own file
            const auto& text = d->FText;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const std::string_view t = trimmed(text[i]);
                TextLineNotKept::Kind kind;
                if (t == kTextEnd)
                    kind = TextLineNotKept::Kind::TextEnd;
                else if (t == kTextStart)
                    kind = TextLineNotKept::Kind::TextStart;
                else if (t == kBlockStart && looksLikeFollowingBlock(
                                                 [&](std::size_t off) -> std::optional<std::string_view> {
                                                     if (i + off >= text.size()) return std::nullopt;
                                                     return std::string_view(text[i + off]);
                                                 },
                                                 noteIndex, indexLine))
                    kind = TextLineNotKept::Kind::BlockStart;
                else
                    continue;
                found.push_back({page, n, static_cast<int>(i + 1), kind});
            }
        });
        ++noteIndex;
    }
    return found;
}

namespace {

LoadStatus headerStatus(Lines& lines) {
    if (!lines.has(0)) return LoadStatus::Loaded;
    if (lines[0] != kNoteFileMagic) return LoadStatus::NotNoteFile;
    if (!lines.has(1) || trimmed(lines[1]).empty()) return LoadStatus::NoVersion;
    if (trimmed(lines[1]) != kNoteFileVersion && trimmed(lines[1]) != kNoteFileVersionUtf8) return LoadStatus::TooOld;
    return LoadStatus::Loaded;
}

TextEncoding headerEncoding(Lines& lines) {
    return lines.has(1) && trimmed(lines[1]) == kNoteFileVersionUtf8 ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

LoadResult readNoteFile(Document& doc, int& tabcount, TreeView* tv, Lines& lines, bool addMode,
                        const LoadOptions& options) {
    LoadResult result;
    if (!lines.has(0)) return result;
    result.status = headerStatus(lines);
    if (!result.ok()) return result;
    result.encoding = headerEncoding(lines);
    TreeView& first = tv ? *tv : doc.note(0).tree;
    const bool intoMemoPad = &first == &doc.memoPad;
    if (intoMemoPad && !addMode) {
        doc.memoPad.encoding = result.encoding;
    } else if (!addMode && !intoMemoPad) {
        doc.setEncoding(result.encoding);
    }
    // Text read into trees of another encoding is re-encoded once read:
    // the trees it went into take the file's encoding meanwhile.
    const TextEncoding target = intoMemoPad ? doc.memoPad.encoding : doc.encoding();
    const int notesBefore = doc.noteCount();
    const TextEncoding firstWas = first.encoding;
    const bool convert = target != result.encoding;
    if (convert) first.encoding = result.encoding;
    Reader reader(doc, tabcount, first, addMode, options, lines, result);
    reader.run();
    if (convert) {
        const TextCodec& from = codecFor(result.encoding);
        const TextCodec& to = codecFor(target);
        first.encoding = result.encoding;
        convertTree(first, firstWas, &result.unmappable);
        for (int i = 0; i < doc.noteCount(); ++i) {
            Note& n = doc.note(i);
            if (&n.tree != &first && i < notesBefore) continue;
            if (&n.tree != &first) {
                n.tree.encoding = result.encoding;
                convertTree(n.tree, target, &result.unmappable);
            }
            doc.setTitle(i, convertText(n.title, from, to, &result.unmappable));
        }
    }
    return result;
}

}  // namespace

LoadStatus noteFileHeaderStatus(std::string_view bytes) {
    Lines lines(bytes);
    return headerStatus(lines);
}

const char* refusalMessage(LoadStatus status) {
    switch (status) {
        case LoadStatus::NotNoteFile:
            return msg::kNotBqnFormat;
        case LoadStatus::NoVersion:
            return msg::kBqnNoVersion;
        case LoadStatus::TooOld:
            return msg::kBqnTooOld;
        case LoadStatus::ReadError:
        case LoadStatus::Loaded:
            break;
    }
    return msg::kNoteFileNotRead;
}

const char* textLineNotKeptMessage(TextLineNotKept::Kind kind) {
    switch (kind) {
        case TextLineNotKept::Kind::TextEnd:
            return msg::kTextLineEndsMemo;
        case TextLineNotKept::Kind::TextStart:
            return msg::kTextLineDropped;
        case TextLineNotKept::Kind::BlockStart:
            return msg::kTextLineStartsMemo;
    }
    return msg::kTextLineEndsMemo;
}

LoadResult LoadTreeviewFromBytes(Document& doc, int& tabcount, TreeView* tv, std::string_view bytes, bool addMode,
                                 const LoadOptions& options) {
    Lines lines(bytes);
    return readNoteFile(doc, tabcount, tv, lines, addMode, options);
}

LoadResult LoadTreeviewFromBuffer(Document& doc, int& tabcount, TreeView* tv, ReadOnceBuffer& buffer, bool addMode,
                                  const LoadOptions& options) {
    Lines lines(
        buffer.bytes(), [](void* b, std::size_t offset) { static_cast<ReadOnceBuffer*>(b)->releaseBefore(offset); },
        &buffer);
    return readNoteFile(doc, tabcount, tv, lines, addMode, options);
}

LoadResult LoadTreeviewFromFile(Document& doc, int& tabcount, TreeView* tv, const std::string& FileName,
                                const std::string& LoadType, const LoadOptions& options) {
    ReadOnceResult file = readFileOnce(FileName);
    if (!file.ok) {
        LoadResult result;
        result.status = LoadStatus::ReadError;
        result.error = std::move(file.error);
        return result;
    }
    return LoadTreeviewFromBuffer(doc, tabcount, tv, file.buffer, !LoadType.empty(), options);
}

NoteFileAhead::NoteFileAhead(std::string path, LoadOptions options)
    : path_(std::move(path)), options_(std::move(options)) {
    try {
        pending_ = std::async(std::launch::async, [p = path_, o = options_] {
            auto built = std::make_unique<Built>();
            built->version = platform::versionOf(p);
            built->result = LoadTreeviewFromFile(built->doc, built->tabcount, nullptr, p, std::string(), o);
            return built;
        });
    } catch (const std::system_error&) {
        // No thread to spare: take() finds nothing and the caller reads.
    }
}

NoteFileAhead::~NoteFileAhead() {
    if (pending_.valid()) pending_.wait();
}

std::unique_ptr<NoteFileAhead::Built> NoteFileAhead::take(const std::string& path) {
    if (path != path_ || !pending_.valid()) return nullptr;
    return pending_.get();
}

void NoteFileAhead::discard() {
    if (pending_.valid()) pending_.get();
}

bool NoteFileAhead::ready() const {
    return !pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

namespace {

// Builds the file into `out`, calling `flush(out)` whenever it has grown
// past `chunk` bytes; flush empties it.
// True when some memo is linked to a file of its own.
template <class Flush>
bool buildNoteFile(const Document& doc, std::string& out, std::size_t chunk, Flush&& flush) {
    bool linked = false;
    appendLine(out, kNoteFileMagic);
    appendLine(out, doc.encoding() == TextEncoding::Utf8 ? kNoteFileVersionUtf8 : kNoteFileVersion);
    int savedUpToActive = 0;
    for (int i = 0; i <= doc.activeIndex(); ++i)
        if (!doc.note(i).tree.empty()) ++savedUpToActive;
    appendNumber(out, savedUpToActive - 1);
    appendLine(out, "");

    int noteIndex = 0;
    std::string indexLine;
    for (int i = 0; i < doc.noteCount(); ++i) {
        const Note& note = doc.note(i);
        if (note.tree.empty()) continue;
        indexLine = std::to_string(noteIndex) + std::string(kTitleSeparator) + note.title;
        const TreeNode* selected = note.tree.Selected();
        forEachMemo(note.tree, [&](const TreeNode* n, int level) {
            const TNodeText* d = n->data();
            appendLine(out, kBlockStart);
            appendLine(out, indexLine);
            appendNumber(out, level);
            appendLine(out, n->text());
            appendNumber(out, n->imageIndex());
            appendLine(out, n == selected ? "1" : "0");
            appendNumber(out, d ? d->Fexpand : 0);
            appendLine(out, "");
            appendLine(out, "");
            appendLine(out, d ? std::string_view(d->FFile) : std::string_view());
            appendLine(out, kTextStart);
            if (d && d->FFile.empty()) appendText(out, d->FText);
            linked = linked || (d && !d->FFile.empty());
            appendLine(out, kTextEnd);
            appendLine(out, "");
            if (out.size() >= chunk) flush(out);
        });
        ++noteIndex;
    }
    return linked;
}

}  // namespace

std::string BuildNoteFile(const Document& doc) {
    std::string out;
    out.reserve(estimatedSize(doc));
    buildNoteFile(doc, out, static_cast<std::size_t>(-1), [](std::string&) {});
    return out;
}

bool BuildNoteFile(const Document& doc, std::size_t chunk, const std::function<void(std::string&)>& flush) {
    std::string out;
    out.reserve(chunk + 4096);
    const bool linked = buildNoteFile(doc, out, chunk, [&](std::string& full) {
        flush(full);
        if (full.capacity() < chunk) full.reserve(chunk + 4096);
    });
    flush(out);
    return linked;
}

FileWriteResult WriteNoteFile(const Document& doc, const std::string& FileName) {
    // Written as it is built, through one small buffer used over and over:
    // the whole content of a large document would be as much memory again,
    // and fresh memory costs more to touch than the bytes cost to copy.
    constexpr std::size_t kChunk = 1 << 20;
    AtomicFileWriter writer(FileName);
    std::string out;
    out.reserve(kChunk + 4096);
    buildNoteFile(doc, out, kChunk, [&](std::string& full) {
        writer.append(full);
        full.clear();
    });
    writer.append(out);
    return writer.commit();
}

SaveResult SaveTreeviewToFile(const Document& doc, const std::string& FileName) {
    SaveResult result;
    result.linesNotKept = FindTextLinesNotKept(doc);
    const FileWriteResult written = WriteNoteFile(doc, FileName);
    if (!written.ok) {
        result.error = written.error;
        return result;
    }
    result.ok = true;
    // After the note file, so that a save that failed changed nothing.
    SaveLinkedFiles(doc, FileName, result);
    return result;
}

void SaveLinkedFiles(const Document& doc, const std::string& FileName, SaveResult& result) {
    // The Memo Pad is not part of the document and its links are never written.
    // Memos reaching one file are written together, in the order of their
    // first memo, so that no memo's text silently overwrites another's.
    const std::string noteFile = fileIdentity(FileName);
    LinkLedger& ledger = doc.linkLedger();
    std::vector<std::pair<std::string, std::vector<const TreeNode*>>> groups;
    std::map<std::string, std::size_t> groupOf;
    for (int i = 0; i < doc.noteCount(); ++i)
        forEachMemo(doc.note(i).tree, [&](const TreeNode* n, int) {
            const TNodeText* d = n->data();
            if (!d || d->FFile.empty()) return;
            if (d->FUnread) {
                // Text typed into it exists only here.
                if (!d->FText.empty())
                    result.linkErrors.push_back({d->FFile, msg::kLinkedFileUnreadNotWritten, {}, {n}});
                return;
            }
            std::string id = fileIdentity(d->FFile);
            auto [it, fresh] = groupOf.try_emplace(id, groups.size());
            if (fresh) groups.emplace_back(std::move(id), std::vector<const TreeNode*>{});
            groups[it->second].second.push_back(n);
        });
    for (const auto& [id, memos] : groups) {
        const std::string& path = memos.front()->data()->FFile;
        if (id == noteFile) {
            result.linkErrors.push_back({path, msg::kLinkedFileIsNoteFile, {}, memos});
            continue;
        }
        if (const TreeNode* writer = sharedLinkWriter(memos, ledger)) {
            syncLinkedFile(writer->data()->FFile, *writer->data(), ledger, result);
            // The others' spelling of the path reaches the same file.
            for (const TreeNode* n : memos)
                ledger.remember(n->data()->FFile, LinkLedger::hashOf(writer->data()->FText));
        } else {
            result.linkErrors.push_back({path, msg::kLinkedFileSharedConflict, {}, memos});
        }
    }
}

}  // namespace bq
