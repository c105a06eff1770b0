#include "platform/ui/x11/x11clipboard.h"

#include <poll.h>

#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ui/x11/x11connection.h"

namespace bq::platform {

namespace {

using Clock = std::chrono::steady_clock;

// An owner that sends nothing for this long is given up.
constexpr auto kQuiet = std::chrono::seconds(5);
// A property is read in pieces of this many bytes, so that no reply holds
// more of the text than this.
constexpr std::uint32_t kPiece = 1024 * 1024;

template <class T>
struct Freed {
    T* p;
    explicit Freed(T* q) : p(q) {}
    ~Freed() { std::free(p); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// The beginning of the text as it comes, and how much came.
class Head {
public:
    explicit Head(qsizetype keep) : keep_(static_cast<std::size_t>(keep)) {}
    void add(const char* data, std::size_t n) {
        if (bytes_.size() < keep_) bytes_.append(data, std::min(n, keep_ - bytes_.size()));
        total_ += n;
    }
    void countAlso(std::uint64_t n) { total_ += n; }

    ClipboardText text(bool latin1) const {
        ClipboardText t;
        t.whole = total_ <= bytes_.size();
        t.wholeBytes = static_cast<qint64>(total_);
        std::size_t n = bytes_.size();
        if (!t.whole && !latin1) {
            // A character cut at the end is left out, not shown as a
            // replacement character.
            std::size_t start = n;
            while (start > 0 && (static_cast<unsigned char>(bytes_[start - 1]) & 0xC0) == 0x80) --start;
            if (start > 0) {
                const auto lead = static_cast<unsigned char>(bytes_[start - 1]);
                const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                if (n - (start - 1) < len) n = start - 1;
            }
        }
        t.head = latin1 ? QString::fromLatin1(bytes_.data(), static_cast<qsizetype>(n))
                        : QString::fromUtf8(bytes_.data(), static_cast<qsizetype>(n));
        return t;
    }

private:
    std::size_t keep_;
    std::string bytes_;
    std::uint64_t total_ = 0;
};

class X11ClipboardTextReader final : public ClipboardTextReader {
public:
    X11ClipboardTextReader(QObject* parent, qsizetype headBytes, std::unique_ptr<x11::Connection> conn)
        : ClipboardTextReader(parent), headBytes_(headBytes), conn_(std::move(conn)) {
        xcb_connection_t* c = conn_->c();
        clipboard_ = conn_->atom("CLIPBOARD");
        utf8_ = conn_->atom("UTF8_STRING");
        incr_ = conn_->atom("INCR");
        property_ = conn_->atom("BQ_CLIPBOARD_TEXT");
        window_ = xcb_generate_id(c);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, conn_->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        worker_ = std::thread([this] { run(); });
    }

    ~X11ClipboardTextReader() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    void request() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++wanted_;
        }
        wake_.notify_all();
    }

private:
    void run() {
        std::uint64_t done = 0;
        for (;;) {
            std::uint64_t want = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || wanted_ != done; });
                if (stop_) return;
                want = wanted_;
            }
            ClipboardText text;
            const bool ok = readOnce(text);
            done = want;
            if (!ok) continue;
            // Only the newest request's text is shown; an older one that
            // arrives late would hide it.
            QMetaObject::invokeMethod(
                this,
                [this, text, want] {
                    std::uint64_t newest;
                    {
                        std::lock_guard<std::mutex> lock(mutex_);
                        newest = wanted_;
                    }
                    if (want == newest) emit read(text);
                },
                Qt::QueuedConnection);
        }
    }

    bool stopping() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stop_;
    }

    // The next event `match` takes; nullptr when none comes for kQuiet, the
    // connection broke or the reader is going.
    xcb_generic_event_t* waitFor(const std::function<bool(xcb_generic_event_t*)>& match) {
        xcb_connection_t* c = conn_->c();
        const auto deadline = Clock::now() + kQuiet;
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                if (match(e)) return e;
                std::free(e);
            }
            if (xcb_connection_has_error(c) || stopping() || Clock::now() > deadline) return nullptr;
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&p, 1, 100);
        }
    }

    bool propertyNotify(xcb_generic_event_t* e) const {
        if ((e->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
        return n->window == window_ && n->atom == property_ && n->state == XCB_PROPERTY_NEW_VALUE;
    }

    // Reads the property into `head`, at most `limit` bytes of it; `got`
    // tells how many came, `left` how many it has beyond those. False when
    // the property is gone.
    bool readProperty(Head& head, std::uint64_t limit, std::uint64_t& got, std::uint64_t& left) {
        xcb_connection_t* c = conn_->c();
        got = left = 0;
        for (;;) {
            const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(kPiece, limit - got));
            Freed<xcb_get_property_reply_t> r(
                xcb_get_property_reply(c,
                                       xcb_get_property(c, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY,
                                                        static_cast<std::uint32_t>(got / 4), (want + 3) / 4),
                                       nullptr));
            if (!r || r->type == XCB_NONE) return false;
            const int len = xcb_get_property_value_length(r.p);
            head.add(static_cast<const char*>(xcb_get_property_value(r.p)), static_cast<std::size_t>(len));
            got += static_cast<std::uint64_t>(len);
            left = r->bytes_after;
            if (left == 0 || len == 0 || got >= limit) return true;
        }
    }

    bool readOnce(ClipboardText& out) {
        xcb_connection_t* c = conn_->c();
        for (const xcb_atom_t target : {utf8_, static_cast<xcb_atom_t>(XCB_ATOM_STRING)}) {
            xcb_delete_property(c, window_, property_);
            xcb_convert_selection(c, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
            xcb_flush(c);
            xcb_generic_event_t* e = waitFor([this](xcb_generic_event_t* ev) {
                return (ev->response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
                       reinterpret_cast<xcb_selection_notify_event_t*>(ev)->requestor == window_;
            });
            if (!e) return false;
            const xcb_atom_t answered = reinterpret_cast<xcb_selection_notify_event_t*>(e)->property;
            std::free(e);
            if (answered == XCB_NONE) continue;  // not offered as this kind of text

            Freed<xcb_get_property_reply_t> kind(xcb_get_property_reply(
                c, xcb_get_property(c, 0, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
            if (!kind || kind->type == XCB_NONE) continue;
            Head head(headBytes_);
            const bool latin1 = target == XCB_ATOM_STRING;
            if (kind->type == incr_) {
                // Piece by piece: each piece is read and deleted, which asks
                // for the next; an empty one ends the text. All of it is
                // taken, so that the owner finishes, but only the
                // beginning is kept.
                xcb_delete_property(c, window_, property_);
                xcb_flush(c);
                for (;;) {
                    if (stopping()) return false;
                    xcb_generic_event_t* n = waitFor([this](xcb_generic_event_t* ev) { return propertyNotify(ev); });
                    if (!n) return false;
                    std::free(n);
                    std::uint64_t got = 0, left = 0;
                    if (!readProperty(head, UINT64_MAX, got, left)) return false;
                    xcb_delete_property(c, window_, property_);
                    xcb_flush(c);
                    if (got == 0) break;
                }
            } else {
                std::uint64_t got = 0, left = 0;
                if (!readProperty(head, static_cast<std::uint64_t>(headBytes_), got, left)) continue;
                head.countAlso(left);
                xcb_delete_property(c, window_, property_);
                xcb_flush(c);
            }
            out = head.text(latin1);
            return !out.head.isEmpty() || out.wholeBytes > 0;
        }
        return false;
    }

    const qsizetype headBytes_;
    std::unique_ptr<x11::Connection> conn_;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, utf8_ = 0, incr_ = 0, property_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::uint64_t wanted_ = 0;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<ClipboardTextReader> createX11ClipboardTextReader(QObject* parent, qsizetype headBytes) {
    std::unique_ptr<x11::Connection> conn = x11::Connection::open();
    if (!conn) return nullptr;
    return std::make_unique<X11ClipboardTextReader>(parent, headBytes, std::move(conn));
}

}  // namespace bq::platform
