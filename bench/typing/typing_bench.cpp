// Typing into the memo view: the time from a key press in Editor1 until the
// window is idle again, in a 2 MB memo, beside the same in a memo of a few
// lines measured in the same run. The ratio is the figure to watch: typing
// must cost about the same whatever the memo's size.
//
// Run: QT_QPA_PLATFORM=offscreen build/bq_typing_bench [keys]
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/form1.h"
#include "app/forms.h"
#include "bench/benchwindow.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/document.h"
#include "model/mainstate.h"

using namespace bq;

namespace {

// About `bytes` of memo text: lines of mixed single- and double-byte text.
std::vector<std::string> memoText(std::size_t bytes) {
    const std::string line = cp932::fromUtf8("メモの本文 memo text line with some words, 日本語の文章も少し。");
    std::vector<std::string> lines;
    std::size_t total = 0;
    while (total < bytes) {
        lines.push_back(line + std::to_string(lines.size()));
        total += lines.back().size() + 2;
    }
    return lines;
}

struct Window {
    QTemporaryDir dir;
    MainState state;
    ui::TForm1* form = nullptr;
    ui::TForm2* view = nullptr;

    Window() {
        bench::createForms(state, dir);
        form = ui::forms().Form1;
        view = ui::forms().Form2;
        form->resize(400, 600);
        form->show();
        view->show();
        view->showEditor1();
        QApplication::processEvents();
    }
    ~Window() {
        state.document.edittree = false;
        ui::destroyForms();
    }

    // Shows a memo of about `bytes`, the caret in its middle.
    TreeNode* show(std::size_t bytes) {
        TreeView& tree = state.document.note(0).tree;
        TreeNode* memo = newMemo(tree.Add(nullptr, "memo"));
        memo->data()->FText = memoText(bytes);
        tree.Select(memo);
        QApplication::processEvents();
        QTextCursor c = view->Editor1->textCursor();
        c.setPosition(view->Editor1->document()->characterCount() / 2);
        view->Editor1->setTextCursor(c);
        QApplication::processEvents();
        return memo;
    }

    // Median milliseconds of one key press, with everything it leaves for
    // later done.
    double typeKeys(int keys) {
        std::vector<double> ms;
        for (int i = 0; i < keys; ++i) {
            QElapsedTimer t;
            t.start();
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(u'a' + i % 26)));
            QApplication::sendEvent(view->Editor1, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(QChar(u'a' + i % 26)));
            QApplication::sendEvent(view->Editor1, &release);
            QApplication::processEvents();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    Window w;

    w.show(2 * 1024);
    const double small = w.typeKeys(keys);
    TreeNode* large = w.show(2 * 1024 * 1024);
    const double big = w.typeKeys(keys);
    // The edits must have reached the memo, or the figure means nothing.
    w.view->storeMemo();
    std::size_t bytes = 0;
    for (const auto& l : large->data()->FText) bytes += l.size() + 2;
    std::printf("key press in a %zu-byte memo: %.3f ms (median of %d)\n", bytes, big, keys);
    std::printf("key press in a 2 KiB memo:     %.3f ms (reference, same run)\n", small);
    std::printf("ratio: %.1f\n", small > 0 ? big / small : 0.0);
    return 0;
}
