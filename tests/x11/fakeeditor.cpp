// A stand-in for an external text editor, for the X11 tests: it shows one
// window (with _NET_WM_PID, as real programs set it), writes its arguments
// beside the file it was given, appends a marker line to that file on
// Ctrl+S and quits on Alt+F4 or when its window is closed.
//
// Options before the file make it behave like editors that do more:
//   --ask MS      first shows a question window for MS milliseconds (as an
//                 editor asking for the file's encoding does), then none for
//                 a moment, then its main window
//   --append TEXT appends TEXT (UTF-8) on Ctrl+S instead of the marker
//   --hand-off    leaves the window to a child of its own and ends at once,
//                 as an editor handing the file to a copy already running
//   --linger MS   stays MS milliseconds after its window has gone
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr const char* kMarker = "saved by the fake editor";

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

void save(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::app) << text << "\r\n";
}

void pauseMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

xcb_window_t makeWindow(xcb_connection_t* c, xcb_screen_t* screen, const std::string& title, int x) {
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<int16_t>(x), 100, 320, 200, 1,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.data());
    const uint32_t pid = static_cast<uint32_t>(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    xcb_map_window(c, w);
    xcb_flush(c);
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string file = argv[argc - 1];
    {
        std::ofstream args(file + ".args", std::ios::binary);
        for (int i = 1; i < argc; ++i) args << argv[i] << '\n';
    }
    int askMs = 0, lingerMs = 0;
    bool handOff = false;
    std::string text = kMarker;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--ask" && i + 2 < argc)
            askMs = std::atoi(argv[++i]);
        else if (a == "--append" && i + 2 < argc)
            text = argv[++i];
        else if (a == "--linger" && i + 2 < argc)
            lingerMs = std::atoi(argv[++i]);
        else if (a == "--hand-off")
            handOff = true;
    }
    // Never outlives the test that started it, however that test ends.
    alarm(120);
    if (handOff) {
        if (fork() != 0) return 0;
        // Detached as a running copy would be: the test's output is not held
        // open by a process the test no longer waits for.
        setsid();
        if (std::FILE* null = std::fopen("/dev/null", "w")) {
            dup2(fileno(null), STDOUT_FILENO);
            dup2(fileno(null), STDERR_FILENO);
            std::fclose(null);
        }
        alarm(120);
    }

    int screenNo = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNo);
    if (xcb_connection_has_error(c)) return 3;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNo; ++i) xcb_screen_next(&it);
    xcb_screen_t* screen = it.data;

    if (askMs > 0) {
        const xcb_window_t q = makeWindow(c, screen, "fake editor question", 500);
        pauseMs(askMs);
        xcb_destroy_window(c, q);
        xcb_flush(c);
        pauseMs(300);  // no window at all for a while
    }
    const xcb_window_t w = makeWindow(c, screen, "fake editor - " + file, 600);
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");

    xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const uint8_t type = e->response_type & 0x7F;
        bool quit = false;
        if (type == XCB_KEY_PRESS) {
            const auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
            const xcb_keysym_t sym = xcb_key_symbols_get_keysym(syms, k->detail, 0);
            if ((k->state & XCB_MOD_MASK_CONTROL) && sym == 's') save(file, text);
            if ((k->state & XCB_MOD_MASK_1) && sym == 0xFFC1) quit = true;  // F4
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
            quit = m->type == protocols && m->data.data32[0] == deleteWindow;
        } else if (type == XCB_DESTROY_NOTIFY) {
            quit = reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == w;
        }
        std::free(e);
        if (quit) break;
    }
    xcb_key_symbols_free(syms);
    xcb_destroy_window(c, w);
    xcb_disconnect(c);
    if (lingerMs > 0) pauseMs(lingerMs);
    return 0;
}
