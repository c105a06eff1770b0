// The note file ("bqn"): the document's own line-oriented format.
//
// Layout, every line ended by CR LF:
//
//   BranchQuill data            magic, compared exactly
//   v0.12                       version, compared after trimming; "v0.12 UTF-8"
//                               for a document whose text is UTF-8
//   <n>                         saved notes up to the active one, minus 1
//   (empty)
//   then one block per memo, note by note, each memo tree in pre-order:
//   ::/memo/::
//   <note index>-:::-<title>    index among the saved notes, title unchanged
//   <level>
//   <caption>
//   <icon>
//   1 | 0                       the tree's selected memo
//   <Fexpand>
//   (empty)
//   (empty)
//   <linked file path> | (empty)
//   set Begin<<<
//   <text lines>                none for a file link: its text is its file
//   >>>EOM;
//   (empty)
//
// Notes without memos are not written. Text stays bytes in the document's
// encoding throughout (CP932, or UTF-8 as the version line says); nothing
// here decodes it, so any byte sequence survives a load and a save. Only a
// file added to a document of the other encoding is re-encoded. A linked
// file's text stays in the file's own encoding.
//
// What stays with the caller (the UI): clearing `openflg` before a load,
// emptying the memo view's editor, showing refusals and problems through the
// message box, running TabcChange after a replace-mode load (setActive only
// notifies when the index really changes), fitting the trees, and keeping
// `edittree` set when a save reports linked files it could not write.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "model/fileio.h"
#include "model/tree.h"

namespace bq {

inline constexpr std::string_view kNoteFileMagic = "BranchQuill data";
inline constexpr std::string_view kNoteFileVersion = "v0.12";
// The version line of a note file whose text is UTF-8. A reader that knows
// only the line above refuses it as a format it cannot read, instead of
// showing its text garbled.
inline constexpr std::string_view kNoteFileVersionUtf8 = "v0.12 UTF-8";

// Something in a file that could not be read as written. Reading goes on
// past it; no memo is ever made from the lines at fault.
struct NoteFileProblem {
    int line = 0;         // 1-based
    std::string message;  // UTF-8, one of the msg::kNoteFile... texts
};

enum class LoadStatus {
    Loaded,       // read, possibly with problems
    NotNoteFile,  // first line is not the magic: show msg::kNotBqnFormat
    NoVersion,    // the magic and no version line: show msg::kBqnNoVersion
    TooOld,       // version line does not match: show msg::kBqnTooOld
    ReadError,    // the file could not be read; `error` says why
};

struct LoadResult {
    LoadStatus status = LoadStatus::Loaded;
    std::vector<NoteFileProblem> problems;
    int activeNoteValue = 0;                      // line 3 as read (0 when missing or unreadable)
    std::string error;                            // for ReadError
    TextEncoding encoding = TextEncoding::Cp932;  // the file's, from its version line
    // Characters of a file added to a document of another encoding that
    // the document could not hold (they became '?').
    std::vector<char32_t> unmappable;
    // The reader's Boolean answer: false when the file was refused or could
    // not be read, in which case the document is untouched.
    bool ok() const { return status == LoadStatus::Loaded; }
};

// Whether the reader will take content that starts with these bytes: Loaded,
// or the refusal it will give, judged from the first two lines alone. A
// caller that must clear the document before a load asks this first, so
// that a file the reader refuses costs nothing.
LoadStatus noteFileHeaderStatus(std::string_view bytes);

// What to show for a file the reader refused (UTF-8): one of the
// msg::kBqn... texts, or for ReadError msg::kNoteFileNotRead.
const char* refusalMessage(LoadStatus status);

// What a linked file holds, from wherever the reader is told to take it.
struct LinkedFileContent {
    enum class State {
        Missing,     // no such file: the memo becomes an ordinary one without text
        Unreadable,  // there, but not read: the link stays, never written, and the user is told
        Read,
    };
    State state = State::Missing;
    std::string bytes;  // the file's content, when Read
};

struct LoadOptions {
    bool treeselect = true;  // restore the selected memo and the active note
    bool treeexp = true;     // restore every memo's expanded state
    // Off: file links are read as if their files were missing, so loading
    // bytes of unknown origin touches no other file.
    bool readLinkedFiles = true;
    // With readLinkedFiles off: keep each link's path on its memo, which
    // then has no text, instead of dropping the link. For looking at a file
    // as it stands, never for a document that is going to be saved.
    bool keepUnreadLinks = false;
    // With readLinkedFiles on: where linked files come from; unset, the
    // file system. Content taken from elsewhere is not recorded as what the
    // file holds, since no file was read.
    std::function<LinkedFileContent(const std::string& path)> linkedFiles;
};

// Reads note-file content into `doc`. `tv` receives the file's first note;
// null means the first note's tree. Replace mode (addMode false) empties
// that tree first and makes the recorded note active afterwards; add mode
// keeps everything that is there, the active note included. Every further
// note index in the file appends a note numbered through `tabcount`.
LoadResult LoadTreeviewFromBytes(Document& doc, int& tabcount, TreeView* tv, std::string_view bytes, bool addMode,
                                 const LoadOptions& options = {});

// The same for bytes read once, giving back what the reader has gone past.
LoadResult LoadTreeviewFromBuffer(Document& doc, int& tabcount, TreeView* tv, ReadOnceBuffer& buffer, bool addMode,
                                  const LoadOptions& options = {});

// The same for a file; an empty LoadType means replace mode, anything else
// (the callers pass "Add") add mode.
LoadResult LoadTreeviewFromFile(Document& doc, int& tabcount, TreeView* tv, const std::string& FileName,
                                const std::string& LoadType, const LoadOptions& options = {});

// A note file read and built into a document of its own on a thread of its
// own, started at once, so that the file named on the command line is read
// while the windows are built. The window's document then takes the notes
// whole (TreeView::takeMemosOf) when it wants them read with the same
// options; otherwise it reads the file itself.
class NoteFileAhead {
public:
    NoteFileAhead(std::string path, LoadOptions options);
    ~NoteFileAhead();  // waits for the thread
    NoteFileAhead(const NoteFileAhead&) = delete;
    NoteFileAhead& operator=(const NoteFileAhead&) = delete;

    struct Built {
        Document doc;
        int tabcount = 0;
        LoadResult result;
        platform::FileVersion version;  // the file's, just before it was read
    };
    const LoadOptions& options() const { return options_; }
    // What was built from `path`, waiting for it; nothing for another path,
    // when it was taken already or when there was no thread to build it.
    std::unique_ptr<Built> take(const std::string& path);
    // What was built and not taken is not wanted: its memory goes back.
    void discard();
    // The thread is done (or there was none).
    bool ready() const;

private:
    std::string path_;
    LoadOptions options_;
    std::future<std::unique_ptr<Built>> pending_;
};

// The complete file content for the document. Touches no file.
std::string BuildNoteFile(const Document& doc);

// The same content in pieces: whenever the piece has grown past `chunk`
// bytes, and once at the end, `flush` gets it and leaves it empty. True
// when some memo of the notes is linked to a file of its own.
bool BuildNoteFile(const Document& doc, std::size_t chunk, const std::function<void(std::string&)>& flush);

// Writes the note file alone, streaming, through a temporary file renamed
// over the target; linked files are left as they are.
FileWriteResult WriteNoteFile(const Document& doc, const std::string& FileName);

struct LinkedFileIssue {
    std::string path;     // the memo's FFile: a path in the file system's encoding
    std::string message;  // UTF-8: one of the msg::kLinkedFile... texts
    std::string detail;   // the system's reason, when there is one
    // The memos concerned, when the issue is between memos (one file linked
    // from memos that say different things, or from the note file's own
    // memo); the caller names them by their captions.
    std::vector<const TreeNode*> memos;
};

// A text line that the next load would not give back as it stands. The
// format has no escape for these, and files of older versions must read as
// they always did, so the save cannot keep them; it can only say so.
struct TextLineNotKept {
    enum class Kind {
        TextEnd,     // reads ">>>EOM;": ends the memo's text there
        TextStart,   // reads "set Begin<<<": dropped
        BlockStart,  // "::/memo/::" and the lines after it read as the next memo's header
    };
    int page = 0;  // page index of the memo's note
    const TreeNode* memo = nullptr;
    int line = 0;  // 1-based, in the memo's text
    Kind kind = Kind::TextEnd;
};

// Every such line in the document, note by note, memo by memo in pre-order.
// Linked memos are left out: their text goes to their own file.
std::vector<TextLineNotKept> FindTextLinesNotKept(const Document& doc);

// The message for one kind of line (UTF-8).
const char* textLineNotKeptMessage(TextLineNotKept::Kind kind);

struct SaveResult {
    bool ok = false;    // the note file now holds the document
    std::string error;  // why not, when !ok; the old file is then untouched
    // Linked files that could not be written: their text exists only in
    // memory, so the document must still count as modified.
    std::vector<LinkedFileIssue> linkErrors;
    // Linked files left alone because another program changed them while
    // their memo stayed as it was read; nothing of the memo's is lost.
    std::vector<LinkedFileIssue> linksKept;
    // Lines written as they are that the next load will not give back;
    // the caller warns, naming the memos.
    std::vector<TextLineNotKept> linesNotKept;
};

// Writes the note file in one piece: a temporary file beside the target,
// renamed over it, so the target always holds either the old or the new
// document. Only after that succeeded are the linked files brought up to
// date, each on its own; a link that fails is reported and the rest go on.
// Links are told apart by the file they reach, links resolved: a link to
// the note file itself is never written (the note file would be lost); a
// file linked from several memos gets the one text they share, or the one
// text that changed since the file was read; when several of them changed
// differently none is written and the issue names them all. What the
// document's link ledger says each file held tells whose change is whose.
SaveResult SaveTreeviewToFile(const Document& doc, const std::string& FileName);

// The second half of the above, for a note file written elsewhere (from
// bytes taken earlier, on another thread): brings the linked files up to
// date as the document holds them now and adds their issues to `result`.
void SaveLinkedFiles(const Document& doc, const std::string& FileName, SaveResult& result);

}  // namespace bq
