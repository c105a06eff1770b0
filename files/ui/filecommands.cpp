#include "files/ui/filecommands.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>

#include "files/notefile.h"
#include "host/mainhost.h"
#include "memoview/ui/view.h"
#include "model/backgroundwriter.h"
#include "model/cp932.h"
#include "model/fileio.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "window/ui/qtext.h"
#include "window/ui/tabstrip.h"

namespace bq::ui {

namespace {

constexpr int kMaxProblemsShown = 10;

// "description|pattern|..." to Qt's "description (pattern)" list.
QStringList qtFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts[i];
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt takes the patterns from the description's last parentheses.
        out << (desc.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))
                    ? desc
                    : desc + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return out;
}

QString withDefaultExtension(const QString& name, const QString& ext) {
    if (ext.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
    return name.endsWith(QLatin1Char('.')) ? name + ext : name + QLatin1Char('.') + ext;
}

QString fsQString(const std::string& fsPath) { return QFile::decodeName(QByteArray::fromStdString(fsPath)); }

// One file under two names (a link) is still the document's file.
bool sameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    if (a == b) return true;
    const std::string ra = platform::resolvedPath(a), rb = platform::resolvedPath(b);
    return !ra.empty() && ra == rb;
}

QString describeHolder(const LockHolder& h) {
    QStringList parts;
    if (!h.host.empty()) parts << u8(msg::kFileHolderHost) + QString::fromUtf8(h.host.c_str());
    if (h.process > 0) parts << u8(msg::kFileHolderProcess) + QString::number(h.process);
    if (!h.user.empty()) parts << u8(msg::kFileHolderUser) + QString::fromUtf8(h.user.c_str());
    return u8(msg::kFileHolder) + parts.join(QStringLiteral("、"));
}

}  // namespace

// ------------------------------------------------------------- dialogs

QString FileDialogs::defaultExtension(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2) return {};
    const QString first = parts[1].section(QLatin1Char(';'), 0, 0).trimmed();
    const QString ext = first.section(QLatin1Char('.'), -1);
    // "*" or "*.*" name no extension to add.
    return first.contains(QLatin1Char('.')) && !ext.isEmpty() && !ext.contains(QLatin1Char('*')) ? ext : QString();
}

QString FileDialogs::execute(Kind kind, const QString& filter, QWidget* parent, const QString& startAt) {
    QString& last = kind == Kind::Open ? lastOpenName : lastSaveName;
    const QString ext = defaultExtension(filter);
    QString start = startAt.isEmpty() ? last : startAt;
    // A save dialog never proposes a name of the other kind of file (the
    // last note file's name in the layered-text export).
    if (kind == Kind::Save && !ext.isEmpty() && !start.isEmpty()) {
        const QFileInfo info(start);
        if (info.suffix() != ext) start = info.absoluteDir().filePath(info.completeBaseName() + QLatin1Char('.') + ext);
    }
    QString chosen;
    if (chooser) {
        chosen = chooser(kind, filter, start);
    } else {
        QFileDialog d(parent);
        d.setAcceptMode(kind == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setOption(QFileDialog::DontConfirmOverwrite, true);
        d.setNameFilters(qtFilters(filter));
        d.setDefaultSuffix(ext);
        if (!start.isEmpty()) {
            d.setDirectory(QFileInfo(start).absolutePath());
            d.selectFile(start);
        }
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) chosen = d.selectedFiles().constFirst();
        chosenFilter = std::max<int>(0, static_cast<int>(d.nameFilters().indexOf(d.selectedNameFilter())));
    }
    if (chosen.isEmpty()) return {};
    chosen = QFileInfo(withDefaultExtension(chosen, ext)).absoluteFilePath();
    last = chosen;
    return chosen;
}

// ------------------------------------------------------------- commands

FileCommands::FileCommands(MainHost& host) : QObject(&host.mainWindow()), host_(host), st_(host.state()) {
    setObjectName(QStringLiteral("FileCommands"));
}

// The file is let finish (the writer waits for its worker); nothing of the
// window is there to hear of it.
FileCommands::~FileCommands() = default;

// `lastfile` holds the file system's own bytes: nothing to convert.
std::string FileCommands::fsPath(const std::string& settingPath) { return settingPath; }

std::string FileCommands::settingPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool FileCommands::documentEmpty() const { return st_.document.totalMemoCount() == 0; }

// The unsaved-changes check, which also stops the calling command when the
// user asked for a save that did not get the document onto the disk:
// going on would throw away the only copy of the changes.
bool FileCommands::checkUnsaved() {
    finishWriting();
    saveFailed_ = false;
    if (!host_.EditChecks()) return false;
    return !saveFailed_;
}

// The editor is emptied with the memo it showed let go, so that nothing can
// later store the empty text into that memo.
void FileCommands::clearNoteEditor() {
    if (TForm2* f2 = host_.memoView()) f2->showMemo(nullptr);
}

void FileCommands::resetToOneNote(const std::string& titleCp932) {
    st_.document.resetToOneNote();
    // A new document takes the encoding the settings give new documents;
    // a file read into it then says its own.
    st_.document.setEncoding(st_.Setting.newencoding);
    st_.document.setTitle(0, titleCp932);
}

std::string FileCommands::fileToOpenInstead(const QString& filter) {
    if (!checkUnsaved()) return {};
    const QString name = dialogs.execute(FileDialogs::Kind::Open, filter, &host_.mainWindow());
    if (name.isEmpty()) return {};
    std::string path = QFile::encodeName(name).toStdString();
    return fileExists(path) ? path : std::string();
}

void FileCommands::setBqnCaption(const std::string& lastfile) {
    // Whatever made another file the document's without saying how it was
    // read: it was read just now.
    if (lastfile != docFile_.path()) docFile_.follow(fsPath(lastfile), platform::versionOf(fsPath(lastfile)));
    st_.BqnCaption = MainState::captionFor(lastfile);
    host_.setWindowCaption();
}

void FileCommands::adoptDocumentFile(const std::string& lastfile, const std::optional<platform::FileVersion>& version) {
    const std::string path = fsPath(lastfile);
    docFile_.follow(path, version ? *version : platform::versionOf(path));
}

bool FileCommands::mayOpen(const std::string& path) {
    const std::optional<LockHolder> holder = docFile_.heldElsewhere(path);
    if (!holder) return true;
    const QString m = u8(msg::kFileHeldByOtherCopy) + QStringLiteral("\r\n") + fsQString(path) +
                      QStringLiteral("\r\n") + describeHolder(*holder) + QStringLiteral("\r\n") +
                      u8(msg::kOpenHeldFile);
    return host_.MsgBox(m, 1) == 1;
}

FileCommands::Replace FileCommands::askReplaceChanged(const std::string& path, bool offerElsewhere) {
    if (!sameFile(path, docFile_.path()) || !docFile_.changedOnDisk()) return Replace::Go;
    const QString m = u8(msg::kFileChangedOnDisk) + QStringLiteral("\r\n") + fsQString(path) + QStringLiteral("\r\n") +
                      u8(offerElsewhere ? msg::kReplaceChangedFile : msg::kReplaceChangedFileAs);
    const int answer = host_.MsgBox(m, offerElsewhere ? 3 : 1);
    if (answer == 1) return Replace::Go;
    return answer == 7 && offerElsewhere ? Replace::Elsewhere : Replace::Cancel;
}

void FileCommands::written(const std::string& path) {
    if (sameFile(path, docFile_.path()))
        docFile_.saved();
    else
        docFile_.follow(path, platform::versionOf(path));
}

bool FileCommands::LoadTreeviewFromFile(TreeView* tv, const std::string& path, const std::string& LoadType) {
    if (takeBuiltAhead(tv, path, LoadType)) return true;
    lastRead_ = platform::versionOf(path);
    ReadOnceResult file = readFileOnce(path);
    if (!file.ok) {
        host_.MsgBox(u8(msg::kNoteFileNotRead) + QStringLiteral("\r\n") + QString::fromStdString(file.error), 2);
        return false;
    }
    return loadBuffer(tv, file.buffer, path, !LoadType.empty());
}

// The reader's selections must not move text while it builds the trees,
// in any of its notes: the memo view shows the active note's memo once the
// load is done, and one shown per note on the way cost a load of thousands
// of notes more than its trees did. Once it is done, a selection loads its
// memo again, or the user's first click would show nothing and take typing
// nowhere.
FileCommands::Loading::Loading(MainHost& host) : host_(host) {
    host_.state().openflg = false;
    host_.trees().setLoading(true);
}
FileCommands::Loading::~Loading() {
    host_.trees().setLoading(false);
    host_.state().openflg = true;
}

LoadOptions FileCommands::loadOptions() const {
    LoadOptions options;
    options.treeselect = st_.Setting.treeselect;
    options.treeexp = st_.Setting.treeexp;
    return options;
}

bool FileCommands::loadBuffer(TreeView* tv, ReadOnceBuffer& buffer, const std::string& path, bool addMode) {
    const Loading loading(host_);
    TreeView* target = tv ? tv : &st_.document.note(0).tree;
    const LoadResult r = LoadTreeviewFromBuffer(st_.document, st_.tabcount, target, buffer, addMode, loadOptions());
    return afterLoad(r, target, path, addMode);
}

bool FileCommands::takeBuiltAhead(TreeView* tv, const std::string& path, const std::string& LoadType) {
    NoteFileAhead* ahead = host_.environment().noteFileAhead.get();
    if (!ahead) return false;
    const std::unique_ptr<NoteFileAhead::Built> built = ahead->take(path);
    Document& doc = st_.document;
    TreeView& first = doc.note(0).tree;
    // Only what reading here would have built: replace mode into a new
    // document's only note, the same options, no expanding on selection.
    // Anything else, a refusal and a read error included, is read here.
    const LoadOptions options = loadOptions();
    if (!built || !built->result.ok() || !LoadType.empty() || (tv && tv != &first) || doc.noteCount() != 1 ||
        doc.note(0).title != Document::kFirstNoteTitle || first.autoExpand ||
        ahead->options().treeselect != options.treeselect || ahead->options().treeexp != options.treeexp)
        return false;
    const Loading loading(host_);
    // What the reader does to the document, with the memos taken whole:
    // the file says the document's encoding, whatever new documents get.
    first.Clear();
    doc.setEncoding(built->doc.encoding());
    for (int i = 0; i < built->doc.noteCount(); ++i) {
        if (i > 0) doc.addNote(std::string{}, st_.tabcount);
        if (doc.note(i).title != built->doc.note(i).title) doc.setTitle(i, built->doc.note(i).title);
        doc.note(i).tree.takeMemosOf(built->doc.note(i).tree);
    }
    doc.setActive(built->doc.activeIndex());
    // What the linked files held was learned on the reading thread.
    doc.linkLedger().takeFrom(built->doc.linkLedger());
    lastRead_ = built->version;
    return afterLoad(built->result, &first, path, false);
}

bool FileCommands::afterLoad(const LoadResult& r, TreeView* target, const std::string& path, bool addMode) {
    lastLoadLost_ = r.unmappable;
    if (!r.ok()) {
        host_.MsgBox(u8(refusalMessage(r.status)), 2);
        return false;
    }
    // A note's tree replaced: the editor starts afresh with the file's
    // selection. Memos added elsewhere leave the shown memo as it is.
    const bool replacedNote = target != &st_.document.memoPad && !addMode;
    if (replacedNote) clearNoteEditor();
    if (!r.problems.empty()) {
        QString m = u8(msg::kNoteFileProblems) + QStringLiteral("\r\n") + fsQString(path);
        const int n = static_cast<int>(r.problems.size());
        for (int i = 0; i < std::min(n, kMaxProblemsShown); ++i)
            m += QStringLiteral("\r\n") + QString::number(r.problems[i].line) + u8(msg::kNoteFileProblemLine) +
                 QString::fromStdString(r.problems[i].message);
        if (n > kMaxProblemsShown)
            m += QStringLiteral("\r\n") + u8(msg::kNoteFileMoreProblems) + QString::number(n - kMaxProblemsShown);
        host_.MsgBox(m, 2);
    }
    if (replacedNote) host_.TabcChange();
    host_.tabStrip().update();
    return true;
}

FileCommands::Saved FileCommands::SaveTreeviewToFile(const std::string& path) {
    Saved outcome = Saved::No;
    if (!beginWrite(path, [&outcome](Saved s) { outcome = s; })) return Saved::No;
    finishWriting();
    return outcome;
}

bool FileCommands::beginWrite(const std::string& path, std::function<void(Saved)> then) {
    // One write at a time: the one before ends, reports and all, first.
    finishWriting();
    // The user marked it not to be changed; a rename would replace it anyway.
    if (isReadOnlyFile(path) &&
        host_.MsgBox(u8(msg::kReplaceReadOnlyFile) + QStringLiteral("\r\n") + fsQString(path), 1) != 1)
        return false;
    Writing w;
    w.path = path;
    w.then = std::move(then);
    w.changes = st_.document.edittree.changes();
    const std::vector<TextLineNotKept> notKept = FindTextLinesNotKept(st_.document);
    if (!notKept.empty()) {
        // Still in memory, so the user can change them before they are lost
        // at the next open.
        QString m = u8(msg::kTextLinesNotKept);
        const int n = static_cast<int>(notKept.size());
        for (int i = 0; i < std::min(n, kMaxProblemsShown); ++i) {
            const TextLineNotKept& t = notKept[i];
            m += QStringLiteral("\r\n「") + fromText(t.memo->owner()->codec(), t.memo->text()) + QStringLiteral("」 ") +
                 QString::number(t.line) + u8(msg::kNoteFileProblemLine) + u8(textLineNotKeptMessage(t.kind));
        }
        if (n > kMaxProblemsShown)
            m += QStringLiteral("\r\n") + u8(msg::kNoteFileMoreProblems) + QString::number(n - kMaxProblemsShown);
        w.linesNotKept = m;
    }
    // The bytes are the document as it is now; typing and moving memos may
    // go on while the disk takes them.
    w.id = ++writes_;
    // The bytes are the document as it is now, built here in pieces that a
    // worker writes while the next is built; typing and moving memos may go
    // on while the disk takes them.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    // The pieces may run ahead of the disk by as much as the file: holding
    // the window for the disk's pace is what this is here to avoid.
    constexpr std::size_t kAhead = std::size_t{1} << 30;
    w.writer = std::make_unique<BackgroundFileWriter>(path, disk_, kAhead);
    w.linked = BuildNoteFile(st_.document, kPiece, [&w](std::string& piece) { w.writer->append(piece); });
    // The destructor waits for the worker, so the object is there to take
    // the call; a write someone already waited for is not finished twice.
    w.result = w.writer->finish([this, id = w.id] {
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (writing_ && writing_->id == id) finishWriting();
            },
            Qt::QueuedConnection);
    });
    writing_ = std::move(w);
    return true;
}

void FileCommands::finishWriting() {
    if (!writing_) return;
    Writing w = std::move(*writing_);
    writing_.reset();
    SaveResult r;
    const FileWriteResult written = w.result.get();
    r.ok = written.ok;
    r.error = written.error;
    const Saved outcome = [&] {
        if (!r.ok) {
            host_.MsgBox(u8(msg::kNoteFileNotSaved) + QStringLiteral("\r\n") + QString::fromStdString(r.error), 2);
            return Saved::No;
        }
        // Without a linked memo in the bytes written there is nothing to
        // bring up to date; one linked since is a change the next save takes.
        if (w.linked) SaveLinkedFiles(st_.document, w.path, r);
        if (!r.linksKept.empty()) {
            QString m = u8(msg::kLinkedFileChangedElsewhere) + QStringLiteral(": ");
            for (std::size_t i = 0; i < r.linksKept.size(); ++i)
                m += (i ? QStringLiteral(", ") : QString()) + fsQString(r.linksKept[i].path);
            host_.showStatus(m);
        }
        if (!w.linesNotKept.isEmpty()) host_.MsgBox(w.linesNotKept, 2);
        if (!r.linkErrors.empty()) {
            // The note file is written; these memos' text exists only here now.
            QString m = u8(msg::kLinkedFileNotWritten);
            for (const LinkedFileIssue& e : r.linkErrors) {
                m += QStringLiteral("\r\n") + fsQString(e.path);
                if (e.message != msg::kLinkedFileNotWritten)
                    m += QStringLiteral(": ") + QString::fromStdString(e.message);
                if (!e.memos.empty()) {
                    QStringList names;
                    for (const TreeNode* memo : e.memos)
                        names << QStringLiteral("「") + fromText(memo->owner()->codec(), memo->text()) +
                                     QStringLiteral("」");
                    m += QStringLiteral(" ") + names.join(QString());
                }
                if (!e.detail.empty()) m += QStringLiteral(" (") + QString::fromStdString(e.detail) + ')';
            }
            host_.MsgBox(m, 2);
            return Saved::NoteOnly;
        }
        return Saved::All;
    }();
    // What was changed while the file was written is not in it: the file
    // is the document's, the changes keep it modified.
    const bool changedMeanwhile = outcome == Saved::All && st_.document.edittree.changes() != w.changes;
    if (w.then) w.then(changedMeanwhile ? Saved::NoteOnly : outcome);
}

void FileCommands::SaveClick(QAction*) { save(true); }

void FileCommands::SaveCommand(QAction*) { save(false); }

void FileCommands::save(bool wait) {
    finishWriting();
    if (documentEmpty()) {
        host_.MsgBox(u8(msg::kEmptyNoteCannotBeSaved), 2);
        return;
    }
    const std::string& lastfile = st_.Setting.lastfile;
    if (lastfile.empty() || !fileExists(fsPath(lastfile))) {
        SaveAsClick(nullptr);
        return;
    }
    const bool noteFile = st_.Setting.lasttype == TFileTypes::fBqn;
    const auto& layexpoSave = host_.hooks().layexpoSave;
    // Without the layered-text writer a layered file must not be replaced
    // by a note file under its own name; the user chooses a new one.
    if (!noteFile && !layexpoSave) {
        SaveAsClick(nullptr);
        return;
    }
    const std::string path = fsPath(lastfile);
    switch (askReplaceChanged(path, true)) {
        case Replace::Go:
            break;
        case Replace::Elsewhere:
            SaveAsClick(nullptr);
            // Not saved anywhere: whatever asked for the save must not go on
            // and discard the changes.
            if (st_.document.edittree) saveFailed_ = true;
            return;
        case Replace::Cancel:
            saveFailed_ = true;
            return;
    }
    if (noteFile) {
        const bool started = beginWrite(path, [this, path](Saved saved) {
            if (saved != Saved::No) written(path);
            if (saved == Saved::All)
                st_.document.edittree = false;
            else
                saveFailed_ = true;
        });
        if (!started)
            saveFailed_ = true;
        else if (wait)
            finishWriting();
        return;
    }
    layexpoSave();
    if (st_.document.edittree)
        saveFailed_ = true;
    else
        written(path);
}

void FileCommands::SaveAsClick(QAction*) {
    finishWriting();
    if (documentEmpty()) {
        host_.MsgBox(u8(msg::kEmptyNoteCannotBeSaved), 2);
        return;
    }
    const QString name = saveName(u8(kBqnFilter), besideDocument(QStringLiteral("bqn")), documentFileName());
    if (name.isEmpty()) return;
    const std::string path = QFile::encodeName(name).toStdString();
    if (askReplaceChanged(path, false) != Replace::Go) {
        saveFailed_ = true;
        return;
    }
    const Saved saved = SaveTreeviewToFile(path);
    if (saved != Saved::All) saveFailed_ = true;
    if (saved == Saved::No) return;
    // A note file that was written is the document's file from now on, even
    // when a linked file failed; those changes keep the document modified.
    fileChosen(name, platform::versionOf(path));
    st_.document.edittree = saved != Saved::All;
}

QString FileCommands::documentFileName() const {
    return st_.Setting.lastfile.empty() ? QString() : fsQString(fsPath(st_.Setting.lastfile));
}

QString FileCommands::besideDocument(const QString& ext) const {
    const QString file = documentFileName();
    if (file.isEmpty()) return {};
    const QFileInfo info(file);
    return info.absoluteDir().filePath(info.completeBaseName() + QLatin1Char('.') + ext);
}

QString FileCommands::saveName(const QString& filter, const QString& startAt, const QString& ownFile) {
    QString start = startAt;
    for (;;) {
        const QString name = dialogs.execute(FileDialogs::Kind::Save, filter, &host_.mainWindow(), start);
        if (name.isEmpty()) return {};
        const QFileInfo chosen(name);
        if (!chosen.exists()) return name;
        // The same file under another spelling (a link, "..") is still the
        // document's own.
        if (!ownFile.isEmpty() && chosen.canonicalFilePath() == QFileInfo(ownFile).canonicalFilePath()) return name;
        if (host_.MsgBox(u8(msg::kReplaceExistingFile) + QStringLiteral("\r\n") + name, 1) == 1) return name;
        start = name;
    }
}

void FileCommands::fileChosen(const QString& path, const platform::FileVersion& version) {
    st_.Setting.lastfile = settingPath(path);
    st_.Setting.lasttype = TFileTypes::fBqn;
    docFile_.follow(fsPath(st_.Setting.lastfile), version);
    setBqnCaption(st_.Setting.lastfile);
}

void FileCommands::LoadClick(QAction*) {
    if (!checkUnsaved()) return;
    const QString name = dialogs.execute(FileDialogs::Kind::Open, u8(kBqnFilter), &host_.mainWindow());
    if (!name.isEmpty()) {
        if (!fileExists(QFile::encodeName(name).toStdString())) return;
        openNoteFile(name);
    }
    host_.tabStrip().update();
}

bool FileCommands::openNoteFile(const QString& name) {
    const std::string path = QFile::encodeName(name).toStdString();
    if (!mayOpen(path)) return false;
    // Taken before the read: a change made while it is read is one the
    // document does not hold.
    const platform::FileVersion version = platform::versionOf(path);
    // Read before anything is discarded: a file that cannot be read at
    // all must not cost the user the open document.
    ReadOnceResult file = readFileOnce(path);
    if (!file.ok) {
        host_.MsgBox(u8(msg::kNoteFileNotRead) + QStringLiteral("\r\n") + QString::fromStdString(file.error), 2);
        return false;
    }
    // A file the reader will refuse changes nothing at all: the document,
    // its file and its caption stay, so the next Save cannot write an
    // emptied document over the file the user had open.
    if (const LoadStatus header = noteFileHeaderStatus(file.buffer.bytes()); header != LoadStatus::Loaded) {
        host_.MsgBox(u8(refusalMessage(header)), 2);
        return false;
    }
    resetToOneNote(std::string());
    clearNoteEditor();
    if (!loadBuffer(nullptr, file.buffer, path, false)) return false;
    fileChosen(name, version);
    st_.document.edittree = false;
    host_.tabStrip().resetShift();
    if (st_.Setting.openexp)
        for (int i = 0; i < st_.document.noteCount(); ++i) st_.document.note(i).tree.FullExpand();
    return true;
}

void FileCommands::newOrClose() {
    if (!checkUnsaved()) return;
    st_.Setting.lastfile.clear();
    resetToOneNote("NoTitle");
    clearNoteEditor();
    host_.tabStrip().update();
    setBqnCaption(std::string());
    st_.document.edittree = false;
    st_.Setting.lasttype = TFileTypes::fBqn;
    host_.tabStrip().resetShift();
    host_.TabcChange();
}

void FileCommands::NewFileClick(QAction*) { newOrClose(); }
void FileCommands::CloseFileClick(QAction*) { newOrClose(); }

void FileCommands::openAtStartup() {
    TSetting& s = st_.Setting;
    const QStringList& args = host_.environment().args;
    TreeView& first = st_.document.note(0).tree;
    if (s.bootopen && !s.lastfile.empty() && args.isEmpty()) {
        const std::string path = fsPath(s.lastfile);
        // Until a layered-text reader is installed such a file is left
        // unopened and stays recorded, like a file that is missing.
        const auto& layimpoLastfile = host_.hooks().layimpoLastfile;
        const bool readable = s.lasttype == TFileTypes::fBqn || layimpoLastfile;
        if (readable && fileExists(path)) {
            if (mayOpen(path)) {
                if (s.lasttype == TFileTypes::fBqn) {
                    LoadTreeviewFromFile(&first, path, std::string());
                } else {
                    lastRead_ = platform::versionOf(path);
                    layimpoLastfile();
                }
                if (first.empty()) {
                    s.lastfile.clear();
                    s.lasttype = TFileTypes::fBqn;
                }
            } else {
                // The blank document is not that file: a save must not
                // replace what the other copy has open.
                s.lastfile.clear();
                s.lasttype = TFileTypes::fBqn;
            }
            docFile_.follow(fsPath(s.lastfile), lastRead_);
            setBqnCaption(s.lastfile);
            st_.document.edittree = false;
        }
        const std::string memopad = st_.SetFileDir + "memopad.txt";
        if (fileExists(memopad)) LoadTreeviewFromFile(&st_.document.memoPad, memopad, std::string());
    }
    if (!args.isEmpty()) {
        const QString arg = QFileInfo(args.constFirst()).absoluteFilePath();
        const std::string path = QFile::encodeName(arg).toStdString();
        if (fileExists(path)) {
            const bool open = mayOpen(path);
            if (open) LoadTreeviewFromFile(&first, path, std::string());
            if (open && !first.empty()) {
                fileChosen(arg, lastRead_);
            } else {
                s.lastfile.clear();
                s.lasttype = TFileTypes::fBqn;
                setBqnCaption(s.lastfile);
            }
        }
    }
    if (NoteFileAhead* ahead = host_.environment().noteFileAhead.get()) ahead->discard();
}

FileCommands* installFileCommands(MainHost& host) {
    auto* c = new FileCommands(host);
    host.setHandler(CommandId::NewFileClick, [c](QAction* a) { c->NewFileClick(a); });
    host.setHandler(CommandId::LoadClick, [c](QAction* a) { c->LoadClick(a); });
    host.setHandler(CommandId::SaveClick, [c](QAction* a) { c->SaveCommand(a); });
    host.setHandler(CommandId::SaveAsClick, [c](QAction* a) { c->SaveAsClick(a); });
    host.setHandler(CommandId::CloseFileClick, [c](QAction* a) { c->CloseFileClick(a); });
    return c;
}

}  // namespace bq::ui
