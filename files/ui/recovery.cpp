#include "files/ui/recovery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <atomic>

#include "files/notefile.h"
#include "files/recovery.h"
#include "files/ui/filecommands.h"
#include "host/mainhost.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "window/ui/tabstrip.h"

namespace bq::ui {

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }
QString fromFs(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string toFs(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::uint64_t fnv1a(std::string_view s, std::uint64_t h = 14695981039346656037ull) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Unique among the runs of one moment, also several in one process (tests).
std::string runName() {
    static std::atomic<int> counter{0};
    return std::to_string(QCoreApplication::applicationPid()) + '-' +
           std::to_string(QDateTime::currentMSecsSinceEpoch()) + '-' + std::to_string(counter++);
}

// The copy the user may be asked about: a lock nobody holds, so no running
// program writes it.
bool abandoned(const QString& lockPath) {
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0);  // only a holder that is gone makes a lock stale, never its age
    if (!lock.tryLock(0)) return false;
    lock.unlock();
    return true;
}

// A name no copy put aside has yet, so that none ever replaces another.
QString declinedBase(const QDir& dir) {
    const std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    const std::string name = recovery::declinedName(stamp, [&dir](const std::string& n) {
        const QString base = fromFs(n);
        return dir.exists(base + u8(recovery::kDocumentExt.data())) || dir.exists(base + u8(recovery::kInfoExt.data()));
    });
    return fromFs(name);
}

void putAside(const QDir& dir, const QString& base, const QString& docPath, const QString& infoPath) {
    QFile::rename(docPath, dir.filePath(base + u8(recovery::kDocumentExt.data())));
    QFile::rename(infoPath, dir.filePath(base + u8(recovery::kInfoExt.data())));
}

}  // namespace

Recovery::Recovery(MainHost& host, FileCommands& files)
    : QObject(&host.mainWindow()), host_(host), st_(host.state()), files_(files), name_(runName()) {
    setObjectName("Recovery");
    if (host.environment().recoveryIntervalMs > 0)
        interval_ = std::chrono::milliseconds(host.environment().recoveryIntervalMs);
    lastWrite_ = std::chrono::steady_clock::now();
    timer_.setInterval(std::min<std::chrono::milliseconds>(interval_, std::chrono::seconds(5)));
    connect(&timer_, &QTimer::timeout, this, &Recovery::tick);
    // One lock for every write of the document's bytes: a copy never
    // interleaves with a save.
    disk_ = files.disk();
    st_.document.addObserver(this);
    if (st_.document.edittree) timer_.start();
}

Recovery::~Recovery() {
    st_.document.removeObserver(this);
    timer_.stop();
    if (pending_.valid()) pending_.wait();
}

std::string Recovery::folder() const { return st_.SetFileDir + std::string(recovery::kFolderName) + '/'; }

std::string Recovery::documentPath() const { return folder() + name_ + std::string(recovery::kDocumentExt); }

void Recovery::setInterval(std::chrono::milliseconds interval) {
    interval_ = interval;
    timer_.setInterval(std::min<std::chrono::milliseconds>(interval_, std::chrono::seconds(5)));
}

Recovery::Snapshot Recovery::snapshot() const {
    Snapshot s;
    s.document = BuildNoteFile(st_.document);
    recovery::Info info;
    info.lastfile = st_.Setting.lastfile;
    info.lasttype = st_.Setting.lasttype;
    if (const DocumentFile& file = files_.documentFile(); !info.lastfile.empty() && file.path() == info.lastfile)
        info.version = file.version();
    info.written = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")).toStdString();
    s.info = recovery::infoText(info);
    s.hash = fnv1a(info.lastfile, fnv1a(s.document)) ^ static_cast<std::uint64_t>(info.lasttype);
    return s;
}

bool Recovery::takeLock() {
    if (lock_ && lock_->isLocked()) return true;
    const QString dir = fromFs(folder());
    if (!QDir().mkpath(dir)) {
        report({false, toFs(dir)});
        return false;
    }
    lock_ = std::make_unique<QLockFile>(dir + fromFs(name_) + u8(recovery::kLockExt.data()));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        report({false, toFs(lock_->fileName())});
        return false;
    }
    return true;
}

void Recovery::report(const FileWriteResult& r) {
    if (r.ok) return;
    host_.showStatus(u8(msg::kRecoveryNotWritten) + QStringLiteral(": ") + QString::fromStdString(r.error));
}

void Recovery::finishPending() {
    if (!pending_.valid()) return;
    const FileWriteResult r = pending_.get();
    if (!r.ok) {
        writtenHash_ = 0;  // the next turn tries again
        report(r);
    }
}

namespace {

FileWriteResult writeCopy(const std::string& base, const std::string& document, const std::string& info) {
    // The document first: an info file always has its document beside it.
    FileWriteResult w = writeFileAtomic(base + std::string(recovery::kDocumentExt), document);
    if (!w.ok) return w;
    return writeFileAtomic(base + std::string(recovery::kInfoExt), info);
}

}  // namespace

void Recovery::tick() {
    if (pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    // A save being written decides about the modified mark; the next turn
    // sees what it decided.
    if (files_.writing()) return;
    finishPending();
    if (!st_.document.edittree) {
        // Saved, or a new document: what the copy holds is not needed.
        if (haveCopy_) removeOwnCopy();
        timer_.stop();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastWrite_ < interval_) return;
    lastWrite_ = now;
    // Built here, where nothing changes the document meanwhile; the disk's
    // part, the slow one, is the worker's.
    Snapshot s = snapshot();
    if (haveCopy_ && s.hash == writtenHash_) return;
    if (!takeLock()) return;
    writtenHash_ = s.hash;
    haveCopy_ = true;
    pending_ = std::async(std::launch::async, [base = folder() + name_, document = std::move(s.document),
                                               info = std::move(s.info), disk = disk_] {
        const std::lock_guard writing(*disk);
        return writeCopy(base, document, info);
    });
}

void Recovery::modifiedChanged(bool modified) {
    if ((modified || haveCopy_ || pending_.valid()) && !timer_.isActive()) timer_.start();
}

bool Recovery::writeNow() { return write(true); }

void Recovery::holdWrites(std::chrono::milliseconds limit) {
    // Never let go: the process ends right after.
    (void)disk_->try_lock_for(limit);
}

bool Recovery::write(bool keep) {
    finishPending();
    if (!st_.document.edittree) return false;
    Snapshot s = snapshot();
    if (!takeLock()) return false;
    const std::lock_guard writing(*disk_);
    const FileWriteResult r = writeCopy(folder() + name_, s.document, s.info);
    report(r);
    if (!r.ok) return false;
    writtenHash_ = s.hash;
    haveCopy_ = true;
    keep_ = keep_ || keep;
    return true;
}

void Recovery::discard() {
    if (keep_) return;
    timer_.stop();
    finishPending();
    removeOwnCopy();
}

void Recovery::removeOwnCopy() {
    const std::string base = folder() + name_;
    QFile::remove(fromFs(base + std::string(recovery::kInfoExt)));
    QFile::remove(fromFs(base + std::string(recovery::kDocumentExt)));
    if (lock_) lock_->unlock();
    haveCopy_ = false;
    writtenHash_ = 0;
}

bool Recovery::readable(const QString& docPath) {
    // Tried on a scratch document first: a copy that cannot be restored
    // must not cost the user the document this start opened. Read as any
    // note file is, so that whatever the program could save it can restore.
    ReadOnceResult file = readFileOnce(toFs(docPath));
    if (!file.ok) {
        host_.MsgBox(u8(msg::kNoteFileNotRead) + QStringLiteral("\r\n") + QString::fromStdString(file.error), 2);
        return false;
    }
    Document scratch;
    int tabcount = 0;
    LoadOptions options;
    options.readLinkedFiles = false;
    const LoadResult r = LoadTreeviewFromBuffer(scratch, tabcount, nullptr, file.buffer, false, options);
    if (!r.ok()) host_.MsgBox(u8(refusalMessage(r.status)), 2);
    return r.ok();
}

void Recovery::offerAtStartup() {
    const QDir dir(fromFs(folder()));
    if (!dir.exists()) return;
    const QString own = fromFs(name_);
    const QString docExt = u8(recovery::kDocumentExt.data());
    const QString infoExt = u8(recovery::kInfoExt.data());
    const QString lockExt = u8(recovery::kLockExt.data());
    // Newest first: only one copy is offered in a start, the rest wait.
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*") + infoExt}, QDir::Files, QDir::Time)) {
        const QString base = fi.completeBaseName();
        if (base == own || recovery::isDeclinedName(toFs(base))) continue;
        const QString lockPath = dir.filePath(base + lockExt);
        if (!abandoned(lockPath)) continue;
        const QString docPath = dir.filePath(base + docExt);
        const FileReadResult infoBytes = readWholeFile(toFs(fi.filePath()));
        const std::optional<recovery::Info> info = infoBytes.ok ? recovery::parseInfo(infoBytes.bytes) : std::nullopt;
        const QString aside = declinedBase(dir);
        if (!info || !QFileInfo::exists(docPath)) {
            // Not a copy this program can use; put aside, never deleted.
            putAside(dir, aside, docPath, fi.filePath());
            QFile::remove(lockPath);
            continue;
        }
        QString question = u8(msg::kRecoveryOffer) + QStringLiteral("\r\n") + u8(msg::kRecoveryOfferFile) +
                           (info->lastfile.empty() ? u8(msg::kRecoveryOfferUntitled) : fromFs(info->lastfile)) +
                           QStringLiteral("\r\n") + u8(msg::kRecoveryOfferTime) +
                           QString::fromStdString(info->written) + QStringLiteral("\r\n") +
                           u8(msg::kRecoveryOfferDeclined) + dir.filePath(aside + docExt);
        if (host_.MsgBox(question, 1) == 1 && readable(docPath)) {
            files_.resetToOneNote(std::string());
            if (files_.LoadTreeviewFromFile(nullptr, toFs(docPath), std::string())) {
                st_.Setting.lastfile = info->lastfile;
                st_.Setting.lasttype = info->lasttype;
                files_.adoptDocumentFile(info->lastfile, info->version);
                files_.setBqnCaption(st_.Setting.lastfile);
                st_.document.edittree = true;
                host_.tabStrip().resetShift();
                host_.showStatus(u8(msg::kRecoveryRestored));
                // This run keeps the changes safe from now on; the old copy
                // goes only once its successor is on the disk.
                if (write(false)) {
                    QFile::remove(docPath);
                    QFile::remove(fi.filePath());
                    QFile::remove(lockPath);
                    return;
                }
            }
        }
        putAside(dir, aside, docPath, fi.filePath());
        QFile::remove(lockPath);
        return;
    }
}

}  // namespace bq::ui
