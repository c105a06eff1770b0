/*
 * Prepares, follows and reads back an edit of one memo in an external program. begin checks the
 * settings, writes the memo's bytes through editorFileBytes to a path built from its caption and
 * returns an argv; the caller starts the process and then calls entered, or abandon if it could
 * not. watch is polled while editflg is running and reports when the editor is done, after which
 * end converts the file back and replaces the memo's lines if they differ. The tree observer
 * callbacks clear memo_ so a removed memo is never written to, and started_ outlives each edit for
 * heldFiles.
 */
#include "memoview/externaledit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/cp932.h"
#include "model/fileio.h"
#include "model/inifile.h"
#include "model/mainstate.h"
#include "model/memobytes.h"
#include "model/messages.h"
#include "model/syspath.h"
#include "model/textfile.h"
#include "platform/files.h"
#include "settings/shortcut.h"

namespace bq::extedit {

namespace {

// Refuses C0 controls and DEL, the punctuation below, and the 256 code points from kRawBytePuaBase
// through kRawBytePuaBase + 0xFF.
bool refusedInName(char32_t c) {
    if (c < 0x20 || c == 0x7F) return true;
    // What Windows refuses too, so that the folder can be shared with it.
    switch (c) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            return true;
        default:
            break;
    }
    // A byte that was no CP932 character has no place in a name.
    return c >= cp932::kRawBytePuaBase && c <= cp932::kRawBytePuaBase + 0xFF;
}

// Matches without regard to ASCII case on the part before the first dot, so "com1.log", "Nul" and
// "aux.txt" count while "com0", "com10" and "console" do not.
bool isDeviceName(std::u32string_view name) {
    // The part before the first dot: "con", "NUL", "com1", "lpt9" ...
    const std::u32string_view base = name.substr(0, name.find(U'.'));
    auto upper = [](char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    auto is = [&](std::u32string_view word) {
        if (base.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (upper(base[i]) != word[i]) return false;
        return true;
    };
    if (is(U"CON") || is(U"PRN") || is(U"AUX") || is(U"NUL")) return true;
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9') {
        const std::u32string_view stem = base.substr(0, 3);
        std::u32string up;
        for (char32_t c : stem) up += upper(c);
        return up == U"COM" || up == U"LPT";
    }
    return false;
}

}  // namespace

// Reports only the first problem, in this order: empty folder setting, missing folder, then any
// nonzero errno from runAccess. EACCES or EPERM mean the file is there but may not be run; any
// other error, such as ENOENT, counts as no editor.
Problem settingsProblem(const TSetting& setting) {
    if (setting.tempdir.empty()) return {msg::kTempDirInvalid, {}};
    if (!dirExists(setting.tempdir)) return {msg::kTempDirMissing, {}};
    if (const int err = platform::runAccess(setting.editpath)) {
        const bool noFile = err != EACCES && err != EPERM;
        return {noFile ? msg::kNoExternalEditor : msg::kEditorNotStarted,
                syspath::forDisplay(setting.editpath) + " (" + std::strerror(err) + ")"};
    }
    return {};
}

std::string editorFileBytes(std::string_view memoBytes, EditorEncoding code, const TextCodec& memo) {
    if (code == EditorEncoding::cp932) return convertText(memoBytes, memo, cp932Codec());
    return memo.toUtf8(memoBytes);
}

ReadBack memoFromEditorFile(std::string_view fileBytes, EditorEncoding code, const TextCodec& memo) {
    ReadBack out;
    // The text ends at a NUL byte, before any conversion would take it for
    // a character.
    if (const std::size_t nul = fileBytes.find('\0'); nul != std::string_view::npos)
        fileBytes = fileBytes.substr(0, nul);
    // A leading BOM is skipped and the rest is decoded only if it is valid UTF-8; otherwise
    // notUtf8 is set and the bytes are read as CP932, as in the other mode.
    if (code == EditorEncoding::utf8) {
        constexpr std::string_view bom = "\xEF\xBB\xBF";
        std::string_view text = fileBytes;
        if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
        if (syspath::isUtf8(text)) {
            out.lines.assignText(memo.fromUtf8(text, &out.unmappable));
            return out;
        }
        out.notUtf8 = true;
        out.lines.assignText(convertText(fileBytes, cp932Codec(), memo, &out.unmappable));
        return out;
    }
    out.lines.assignText(convertText(fileBytes, cp932Codec(), memo, &out.unmappable));
    return out;
}

namespace {
constexpr std::string_view kEditorSection = "editor";
constexpr std::string_view kCodeKey = "code";
constexpr std::string_view kUtf8Name = "UTF-8";
constexpr std::string_view kCp932Name = "Shift_JIS";

bool sameName(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}
}  // namespace

// The key defaults to "UTF-8"; any of four Shift_JIS spellings, ignoring ASCII case, picks CP932,
// so "sjis" or "cp932" work, and any other value leaves UTF-8.
EditorIniLoad loadEditorIni(const std::string& path) {
    EditorIniLoad out;
    IniLoadResult loaded = loadIniFile(path);
    if (!loaded.ok) {
        out.ok = false;
        out.error = std::move(loaded.error);
        return out;
    }
    const std::string code = loaded.ini.readString(kEditorSection, kCodeKey, kUtf8Name);
    for (std::string_view other :
         {kCp932Name, std::string_view("Shift-JIS"), std::string_view("SJIS"), std::string_view("CP932")})
        if (sameName(code, other)) out.code = EditorEncoding::cp932;
    return out;
}

FileWriteResult saveEditorIni(const std::string& path, EditorEncoding code) {
    IniLoadResult loaded = loadIniFile(path);
    // A file that cannot be loaded is replaced by one holding only this key; otherwise its other
    // sections and keys are kept.
    IniFile ini = loaded.ok ? std::move(loaded.ini) : IniFile{};
    ini.set(kEditorSection, kCodeKey, code == EditorEncoding::cp932 ? kCp932Name : kUtf8Name);
    return saveIniFile(path, ini);
}

std::string defaultEditorOptions(std::string_view editorPath) {
    // With no '/', find_last_of gives npos and npos + 1 wraps to 0, so the whole path is the name.
    // Matching is exact: "/usr/bin/gedit" gives "--standalone", "gedit-3" nothing.
    const std::string_view name = editorPath.substr(editorPath.find_last_of('/') + 1);
    // Each of these otherwise hands a file to a copy of itself already
    // running on the desktop and ends at once.
    static const std::pair<std::string_view, std::string_view> kOptions[] = {
        {"mousepad", "--disable-server"},      {"gedit", "--standalone"},
        {"gnome-text-editor", "--standalone"}, {"gvim", "-f"},
        {"geany", "--new-instance"},
    };
    for (const auto& [editor, options] : kOptions)
        if (name == editor) return std::string(options);
    return {};
}

// Example: "..con.txt" loses its leading dots to "con.txt", whose base "con" is a device name, so
// it becomes "_con.txt" and then "_con.txt.txt"; "a/b" gives "a_b.txt".
std::string tempFileName(std::string_view caption) {
    std::u32string name;
    for (char32_t c : cp932::toUtf32(caption)) name += refusedInName(c) ? U'_' : c;
    // A leading dot would hide the file, and dots alone name folders.
    name.erase(0, std::min(name.find_first_not_of(U'.'), name.size()));
    if (isDeviceName(name)) name.insert(0, 1, U'_');
    std::string out;
    for (char32_t c : name) {
        std::string one;
        syspath::appendUtf8(one, c);
        // Stops before the first character that would pass kMaxTempNameBytes, so a multi-byte
        // character is never split.
        if (out.size() + one.size() > kMaxTempNameBytes) break;
        out += one;
    }
    if (out.empty()) out = "_";
    return out + ".txt";
}

std::string tempFilePath(const std::string& tempdir, std::string_view caption) {
    std::string path = tempdir;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + tempFileName(caption);
}

// Example: --a 'b c' "d\"e" gives --a, b c and d"e. A quote starts a word, so '' or "" still
// yields an empty argument.
std::vector<std::string> splitOptions(std::string_view options) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const char c = options[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const std::size_t close = options.find('\'', i + 1);
            const std::size_t end = close == std::string_view::npos ? options.size() : close;
            word.append(options.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '"') {
            for (++i; i < options.size() && options[i] != '"'; ++i) {
                if (options[i] == '\\' && i + 1 < options.size()) {
                    const char next = options[i + 1];
                    if (next == '$' || next == '`' || next == '"' || next == '\\') {
                        word += next;
                        ++i;
                        continue;
                    }
                    if (next == '\n') {
                        ++i;
                        continue;
                    }
                }
                word += options[i];
            }
        } else if (c == '\\') {
            if (i + 1 < options.size()) {
                if (options[i + 1] != '\n') word += options[i + 1];
                ++i;
            }
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::vector<std::string> editorCommand(const std::string& editpath, const std::string& editopt,
                                       const std::string& file) {
    std::vector<std::string> argv{editpath};
    for (std::string& a : splitOptions(editopt)) argv.push_back(std::move(a));
    argv.push_back(file);
    return argv;
}

bool addOnce(std::vector<std::string>& outlist, const std::string& path) {
    if (std::find(outlist.begin(), outlist.end(), path) != outlist.end()) return false;
    outlist.push_back(path);
    return true;
}

// Every "Name+" is cut from rest wherever it stands, so modifier order does not matter:
// "Ctrl+Shift+F4" becomes "Ctrl+F4", then "F4", giving Shift, Ctrl, F4.
std::vector<std::string> shortcutKeyNames(std::string_view text) {
    std::string rest(text);
    std::vector<std::string> names;
    auto take = [&](const std::string& name) {
        if (rest.find(name) == std::string::npos) return;
        names.push_back(name);
        const std::string prefix = name + "+";
        for (std::size_t at; (at = rest.find(prefix)) != std::string::npos;) rest.erase(at, prefix.size());
    };
    take("Shift");
    take("Ctrl");
    take("Alt");
    names.push_back(rest);
    return names;
}

std::vector<std::uint8_t> shortcutKeys(std::string_view text) {
    std::vector<std::uint8_t> keys;
    for (const std::string& name : shortcutKeyNames(text)) {
        // Only the low byte of TextToShortCut's value is kept; a name giving 0 there is skipped,
        // leaving only the modifiers.
        const std::uint8_t code = static_cast<std::uint8_t>(TextToShortCut(name) & 0xFF);
        if (code != 0) keys.push_back(code);
    }
    return keys;
}

// Window 0 never comes forward, so it uses every attempt and ends notInFront. All presses precede
// all releases so modifiers stay down for the last key.
Sent sendShortcut(Desktop& desktop, WindowId window, std::string_view text) {
    const std::vector<std::uint8_t> keys = shortcutKeys(text);
    if (keys.empty()) return Sent::nothing;
    bool inFront = false;
    for (int attempt = 0; attempt < kFrontAttempts && !inFront; ++attempt) {
        inFront = window != 0 && desktop.bringToFront(window);
        if (!inFront) desktop.pause(kFrontRetryMs);
    }
    // Keys sent to whatever else is in front could do anything there.
    if (!inFront) return Sent::notInFront;
    if (desktop.programActive()) return Sent::stillActive;
    for (std::uint8_t k : keys) desktop.key(k, true);
    for (std::uint8_t k : keys) desktop.key(k, false);
    return Sent::keys;
}

// Registering lets the callbacks below clear memo_ before its node goes away; the destructor must
// unregister.
ExternalEdit::ExternalEdit(MainState& state) : st_(state) { st_.document.addTreeObserver(this); }

ExternalEdit::~ExternalEdit() { st_.document.removeTreeObserver(this); }

void ExternalEdit::nodeAboutToBeRemoved(TreeNode* node) {
    // Removing the memo or any ancestor forgets it, so end reads the file but writes nowhere.
    if (memo_ && (memo_ == node || memo_->hasAsParent(node))) memo_ = nullptr;
}

void ExternalEdit::aboutToBeCleared(TreeView* tree) {
    if (memo_ && memo_->owner() == tree) memo_ = nullptr;
}

// An empty Begun without message means no memo, no data or another edit not finished. editflg is
// starting before the write so a second begin is refused meanwhile. Memos with equal captions
// share one path.
ExternalEdit::Begun ExternalEdit::begin(TreeNode* memo) {
    Begun out;
    if (!memo || !memo->data() || st_.editflg != EditFlag::none) return out;
    if (Problem problem = settingsProblem(st_.Setting)) {
        out.message = problem.message;
        out.detail = std::move(problem.detail);
        return out;
    }
    st_.editflg = EditFlag::starting;
    editout = tempFilePath(st_.Setting.tempdir, memo->text());
    std::string scratch;
    const std::string bytes =
        editorFileBytes(memoBytes(*memo->data(), scratch), st_.Setting.editcode, memoCodec(*memo));
    // The folder may be one others can write to: a link planted under the
    // memo's name is replaced, never written through.
    const FileWriteResult w = writeFileAtomic(editout, bytes, LinkMode::kReplaceLink);
    if (!w.ok) {
        st_.editflg = EditFlag::none;
        out.message = msg::kEditTempNotWritten;
        out.detail = w.error;
        return out;
    }
    addOnce(st_.outlist, editout);
    memo_ = memo;
    out.ok = true;
    out.argv = editorCommand(st_.Setting.editpath, st_.Setting.editopt, editout);
    return out;
}

std::string ExternalEdit::fileName() const { return editout.substr(editout.find_last_of('/') + 1); }

void ExternalEdit::abandon() {
    if (st_.editflg == EditFlag::starting) st_.editflg = EditFlag::none;
    memo_ = nullptr;
}

// startedAt_ starts the hand-off wait that watch measures against handOffWaitMs. started_ keeps
// one entry per started editor for the whole run.
void ExternalEdit::entered(Desktop& desktop, ProcessId started) {
    process = started;
    hMainWnd = 0;
    windowlive = true;
    windowShown = false;
    raised_ = false;
    handedTo_.clear();
    startedAt_ = desktop.clockMs();
    // A window that already showed the name (an earlier edit's editor left
    // open) is not the one this editor hands the file to.
    namedBefore_ = desktop.seesWindows() ? desktop.windowsNaming(fileName()) : std::vector<WindowId>{};
    if (!editout.empty()) started_.emplace_back(editout, started);
    st_.editflg = EditFlag::running;
}

// Windows of the editor's own process win; without them, other programs' windows naming the file
// stand in, except ones already naming it at entered. Example: an editor handing the file to a
// running copy and exiting after 1 s keeps the edit alive until handOffWaitMs after the start,
// then as long as that copy's window stays.
ExternalEdit::Watch ExternalEdit::watch(Desktop& desktop) {
    Watch out;
    if (st_.editflg != EditFlag::running) return out;
    const bool alive = process != 0 && desktop.running(process);
    const bool sees = desktop.seesWindows();
    const std::vector<WindowId> own = sees && process != 0 ? desktop.windowsOf(process) : std::vector<WindowId>{};
    // An editor that ended without a window of its own may have handed the
    // file to another program that has not shown it yet.
    const bool mayStillShow = sees && !windowShown && desktop.clockMs() - startedAt_ < handOffWaitMs;
    if (!own.empty()) {
        handedTo_.clear();
        hMainWnd = own.front();
    } else if (sees) {
        std::erase_if(handedTo_, [&](WindowId w) { return !desktop.windowExists(w); });
        if (handedTo_.empty() && (alive || mayStillShow))
            for (WindowId w : desktop.windowsNaming(fileName()))
                if (std::find(namedBefore_.begin(), namedBefore_.end(), w) == namedBefore_.end())
                    handedTo_.push_back(w);
        hMainWnd = handedTo_.empty() ? 0 : handedTo_.front();
    }
    windowlive = alive || !own.empty() || !handedTo_.empty();
    if (hMainWnd != 0) windowShown = true;
    // Without window information mayStillShow is false, so the edit ends as soon as the process
    // does.
    out.over = !windowlive && !mayStillShow;
    // raise is reported for the first window of an edit only; entered resets raised_.
    if (hMainWnd != 0 && !raised_) {
        raised_ = true;
        out.raise = hMainWnd;
    }
    return out;
}

// editflg and memo_ are cleared before reading, so even a failed read ends protection. A memo
// removed meanwhile gets nothing, with ended true and no message. Lines are replaced only when
// they differ.
ExternalEdit::Ended ExternalEdit::end() {
    Ended out;
    if (st_.editflg == EditFlag::none) return out;
    st_.editflg = EditFlag::none;
    out.ended = true;
    TreeNode* memo = memo_;
    memo_ = nullptr;
    TextFileRead read = readTextFile(editout);
    if (!read.ok) {
        out.message = msg::kEditTempNotRead;
        out.detail = read.detail.empty() ? read.message : read.message + "\n" + read.detail;
        return out;
    }
    if (!memo || !memo->data()) return out;
    ReadBack back = memoFromEditorFile(read.bytes, st_.Setting.editcode, memoCodec(*memo));
    out.memo = memo;
    // Each character once, in the order the text has them.
    for (char32_t c : back.unmappable)
        if (std::find(out.unmappable.begin(), out.unmappable.end(), c) == out.unmappable.end())
            out.unmappable.push_back(c);
    out.notUtf8 = back.notUtf8;
    out.changed = !(memo->data()->FText == back.lines);
    if (out.changed) memo->data()->FText = std::move(back.lines);
    return out;
}

// The current file counts while editflg is not none; earlier files while their editor's process
// runs. Each path appears once.
std::vector<std::string> ExternalEdit::heldFiles(Desktop& desktop) const {
    std::vector<std::string> held;
    if (st_.editflg != EditFlag::none && !editout.empty()) held.push_back(editout);
    for (const auto& [file, pid] : started_)
        if (std::find(held.begin(), held.end(), file) == held.end() && desktop.running(pid)) held.push_back(file);
    return held;
}

// Both shortcuts go to hMainWnd as last seen by watch; the quit keys are sent whatever happened to
// the save keys.
std::pair<Sent, Sent> ExternalEdit::saveAndQuit(Desktop& desktop) {
    if (st_.editflg != EditFlag::running) return {Sent::nothing, Sent::nothing};
    const Sent save = sendShortcut(desktop, hMainWnd, st_.Setting.savekey);
    const Sent quit = sendShortcut(desktop, hMainWnd, st_.Setting.quitkey);
    return {save, quit};
}

}  // namespace bq::extedit
