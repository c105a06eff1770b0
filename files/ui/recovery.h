// The recovery copy in the running program (files/recovery.h has the
// layout): written every few minutes while the document has unsaved
// changes, offered at the next start when a run ended without closing,
// written once more when the program is told to end, and removed after a
// clean close.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "model/document.h"
#include "model/fileio.h"

namespace bq {
class MainState;
}

namespace bq::ui {

class FileCommands;
class MainHost;

class Recovery : public QObject, private DocumentObserver {
    Q_OBJECT
public:
    // How long unsaved changes may wait before they are copied.
    static constexpr std::chrono::milliseconds kDefaultInterval = std::chrono::minutes(2);

    Recovery(MainHost& host, FileCommands& files);
    ~Recovery() override;

    // After the start's own document has been opened: offers the copy of
    // the newest run that ended without closing, through the message box.
    // Yes restores it as a modified document with its file's name; No puts
    // it aside under a name of its own (recovery/declined-<time>.*), as
    // one that cannot be restored is: no copy put aside replaces another.
    void offerAtStartup();
    // Writes the copy now, on this thread, when the document has unsaved
    // changes; the copy then stays for the next start. False when there
    // was nothing to write or the write failed.
    bool writeNow();
    // The document was closed cleanly, saved or its changes declined: this
    // run's copy is no longer wanted.
    void discard();

    // From another thread, when the program must end while the UI thread is
    // busy: waits (up to `limit`) until a copy being written is on the disk
    // and keeps any other from starting. The copy on the disk then is the
    // one the next start offers.
    void holdWrites(std::chrono::milliseconds limit);

    // This run's copy (the file system's bytes), whether written or not.
    std::string documentPath() const;
    std::string folder() const;
    void setInterval(std::chrono::milliseconds interval);

private:
    struct Snapshot {
        std::string document;
        std::string info;
        std::uint64_t hash = 0;
    };
    // Copies are looked for only while there are unsaved changes, or a copy
    // of them to remove: an idle program wakes for nothing.
    void modifiedChanged(bool modified) override;
    void tick();
    // `keep`: the copy stays after the program ends.
    bool write(bool keep);
    Snapshot snapshot() const;
    bool takeLock();
    // Waits for a write in progress and reports its failure.
    void finishPending();
    void report(const FileWriteResult& r);
    void removeOwnCopy();
    // Whether the copy at `docPath` restores; says why not through the message box.
    bool readable(const QString& docPath);

    MainHost& host_;
    MainState& st_;
    FileCommands& files_;
    QTimer timer_;
    std::chrono::milliseconds interval_ = kDefaultInterval;
    std::chrono::steady_clock::time_point lastWrite_{};
    std::string name_;  // this run's name in the folder
    std::unique_ptr<QLockFile> lock_;
    std::future<FileWriteResult> pending_;
    std::shared_ptr<std::timed_mutex> disk_;  // the file commands', held while a copy or the note file is written
    std::uint64_t writtenHash_ = 0;
    bool haveCopy_ = false;
    bool keep_ = false;  // written at an end request: stays for the next start
};

}  // namespace bq::ui
