// The File menu's document commands (New, Open, Save, Save As, Close), the
// open and save dialogs they share with the other file commands, and the
// reopening of the document's file at start-up. A layered-text document is
// saved and reopened through the host's hooks `layexpoSave` and
// `layimpoLastfile`.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "files/docfile.h"
#include "model/fileio.h"

class QAction;
class QWidget;

namespace bq {
class BackgroundFileWriter;
class TreeView;
class MainState;
class ReadOnceBuffer;
struct LoadResult;
struct LoadOptions;
}  // namespace bq

namespace bq::ui {

class MainHost;

inline constexpr const char* kBqnFilter = "BranchQuillテキスト(*.bqn)|*.bqn";

// One open dialog and one save dialog for every file command: each caller
// gives its filter, and a name typed without an extension gets the one of
// the filter's first pattern ("*.txt": ".txt"), so a layered-text dialog
// never names a file ".bqn". The dialogs never ask before replacing a file
// (FileCommands::saveName does, in the program's words) and the open dialog
// takes names of files that do not exist; each remembers the last name
// chosen.
class FileDialogs {
public:
    enum class Kind { Open, Save };

    // The full path chosen, or empty when cancelled. `filter` is a list of
    // "description|pattern" pairs joined by '|'. `startAt`, when given, is
    // the name (with its folder) the dialog starts with instead of the last
    // one chosen.
    QString execute(Kind kind, const QString& filter, QWidget* parent, const QString& startAt = {});

    // Replaces the system dialog (tests): given the kind, the filter and the
    // name the dialog would start with, returns what the user chose or typed,
    // empty for Cancel.
    std::function<QString(Kind kind, const QString& filter, const QString& initialName)> chooser;

    // The extension a filter gives to a name typed without one.
    static QString defaultExtension(const QString& filter);

    QString lastOpenName;
    QString lastSaveName;  // empty until the first save dialog
    // The place in the filter list of the filter chosen in the last dialog;
    // a `chooser` sets it itself.
    int chosenFilter = 0;
};

class FileCommands : public QObject {
    Q_OBJECT
public:
    explicit FileCommands(MainHost& host);
    ~FileCommands() override;

    void NewFileClick(QAction* sender);
    void LoadClick(QAction* sender);
    // Saves and returns once the file is on the disk, so that a caller
    // (the unsaved-changes check) can go on by the outcome.
    void SaveClick(QAction* sender);
    // The save command as the user gives it: the document's bytes are taken
    // here, the disk's part runs on a worker and the window stays live;
    // the outcome (the modified mark, reports) follows when it is written.
    void SaveCommand(QAction* sender);
    void SaveAsClick(QAction* sender);
    void CloseFileClick(QAction* sender);
    // After the first show: the last file (with `bootopen`), "memopad.txt",
    // then the file named on the command line.
    void openAtStartup();

    FileDialogs dialogs;

    // Reads a note file (path in the file system's encoding) the way every
    // caller of the reader does: `tv` receives the file's first note (null:
    // the first note's tree), an empty LoadType replaces, "Add" adds. Shows
    // the reader's refusal or problems. Answers the reader's Boolean.
    bool LoadTreeviewFromFile(TreeView* tv, const std::string& fsPath, const std::string& LoadType);
    // The characters the last load could not keep: a file added to a
    // document of another encoding.
    const std::vector<char32_t>& lastLoadLost() const { return lastLoadLost_; }
    // Writes the document as a note file and reports whatever failed.
    enum class Saved {
        No,        // the note file was not written; the old one is intact
        NoteOnly,  // the note file was written, some linked file was not
        All,
    };
    Saved SaveTreeviewToFile(const std::string& fsPath);
    // Whether a note file is being written on the worker.
    bool writing() const { return writing_.has_value(); }
    // Waits for a note file being written, then does what follows it: the
    // linked files, the reports and the modified mark. Anything that must
    // see the save's outcome, or would write the document's files itself,
    // calls this first; nothing when no write is under way.
    void finishWriting();
    // Held by whoever writes the document's bytes to the disk (the note
    // file, the recovery copy), so that their writes never interleave.
    const std::shared_ptr<std::timed_mutex>& disk() const { return disk_; }
    // Every note but the first deleted, the first active, titled `title`,
    // without memos. The Memo Pad stays as it is.
    void resetToOneNote(const std::string& titleCp932);
    // BqnCaption for `lastfile` (the file system's bytes), then the window caption.
    void setBqnCaption(const std::string& lastfile);

    // `lastfile` and the file system's path for it, both ways.
    static std::string fsPath(const std::string& settingPath);
    std::string settingPath(const QString& path);

    // The save dialog for `filter`, then for a chosen file that exists the
    // question whether to replace it; No shows the dialog again. `ownFile`
    // (a path, or empty) is the file the document is saved to anyway, which
    // is replaced without a question. Empty when the user cancelled.
    QString saveName(const QString& filter, const QString& startAt, const QString& ownFile);
    // The document's file with the extension `ext` in place of its own,
    // where a save dialog for such files starts; empty for a document
    // without file.
    QString besideDocument(const QString& ext) const;
    // The document's file as a path, empty for none.
    QString documentFileName() const;

    // The unsaved-changes check as the commands that discard the document
    // run it: false when the user cancelled, and also when the save the
    // user asked for did not get the document onto the disk.
    bool checkUnsaved();
    // What a command that reads another file as the document asks first:
    // the unsaved-changes check, then the open dialog for `filter`. The
    // path chosen (the file system's bytes), or empty when the user
    // cancelled or named a file that is not there.
    std::string fileToOpenInstead(const QString& filter);
    // The file the document was read from or last saved to: its version
    // then and its lock.
    const DocumentFile& documentFile() const { return docFile_; }
    // The document is now `lastfile`'s (recovery restores one): as the file
    // was at `version`, or as it is now when that is not known.
    void adoptDocumentFile(const std::string& lastfile, const std::optional<platform::FileVersion>& version);
    // Asked before a file is opened as the document: when another running
    // copy of the program holds it, says so and asks whether to open it
    // anyway. True: open it.
    bool mayOpen(const std::string& fsPath);

    // Open's reading of the note file `name`: the file is read before
    // anything is discarded, so one that cannot be read keeps the open
    // document; then the document is reset to one untitled note and the file
    // loaded into it. When the reader takes it, the file becomes the
    // document's, unmodified. Answers the reader's Boolean.
    bool openNoteFile(const QString& name);

private:
    // A save of the note file: false when it did not start (the user kept a
    // read-only file); otherwise `then` hears its outcome once written.
    bool beginWrite(const std::string& fsPath, std::function<void(Saved)> then);
    void save(bool wait);
    struct Writing {
        std::string path;
        std::future<FileWriteResult> result;
        std::uint64_t changes = 0;  // the modified mark's count when the bytes were taken
        QString linesNotKept;       // the report about them, made while their memos were sure to exist
        std::function<void(Saved)> then;
        std::uint64_t id = 0;
        std::unique_ptr<BackgroundFileWriter> writer;
        bool linked = false;  // some memo in the bytes is linked to a file
    };
    std::optional<Writing> writing_;
    std::uint64_t writes_ = 0;
    std::shared_ptr<std::timed_mutex> disk_ = std::make_shared<std::timed_mutex>();
    bool loadBuffer(TreeView* tv, ReadOnceBuffer& buffer, const std::string& fsPath, bool addMode);
    // The file built ahead while the windows were built, when it was built
    // as this load would build it; false: nothing taken, read it here.
    bool takeBuiltAhead(TreeView* tv, const std::string& fsPath, const std::string& LoadType);
    // While a load builds the trees (openflg off).
    class Loading {
    public:
        explicit Loading(MainHost& host);
        ~Loading();
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;

    private:
        MainHost& host_;
    };
    // The reader's options from the settings.
    LoadOptions loadOptions() const;
    // What every load does once the reader is done.
    bool afterLoad(const LoadResult& r, TreeView* target, const std::string& fsPath, bool addMode);
    std::vector<char32_t> lastLoadLost_;
    bool documentEmpty() const;
    void newOrClose();
    void clearNoteEditor();
    void fileChosen(const QString& path, const platform::FileVersion& version);
    // Before a save replaces `fsPath`: when it is the document's file and
    // another program changed it since the document read or wrote it, the
    // user decides. Save offers three ways, Save As (whose user chose the
    // name) two.
    enum class Replace { Go, Elsewhere, Cancel };
    Replace askReplaceChanged(const std::string& fsPath, bool offerElsewhere);
    // The document was just written to `fsPath`.
    void written(const std::string& fsPath);

    MainHost& host_;
    MainState& st_;
    bool saveFailed_ = false;
    DocumentFile docFile_;
    platform::FileVersion lastRead_;  // of the file the last LoadTreeviewFromFile read, taken before it
};

// Creates the file commands and installs their handlers.
FileCommands* installFileCommands(MainHost& host);

}  // namespace bq::ui
