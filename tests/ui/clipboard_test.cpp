// The clipboard commands of the memo menu over a running program, with the
// layered-text question answered each way, and the Memo Pad's clipboard
// category following the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QMimeData>
#include <QToolBar>

#include <QLineEdit>
#include "dialogs/ui/msgbox.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/document.h"
#include "model/messages.h"
#include "outline/branchtext.h"
#include "tests/core/memotree.h"

#include "memoview/ui/searchpad.h"
#include "outline/memopad.h"
#include "outline/ui/treeviewnone.h"
#include "tests/ui/uifixture.h"

namespace bq::test {
namespace {

using ui::forms;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A{x|y}(B{b}(C)), S{s}, T; S selected and shown in Editor1.
class ClipboardUi : public ::testing::Test {
protected:
    void SetUp() override {
        clip()->clear();
        run.show();
        reset();
    }
    void reset() {
        tree().Clear();
        A = addMemo(tree(), nullptr, "A", {"x", "y"});
        TreeNode* b = addMemo(tree(), A, "B", {"b"});
        addMemo(tree(), b, "C");
        S = addMemo(tree(), nullptr, "S", {"s"});
        addMemo(tree(), nullptr, "T");
        select(S);
        st().document.edittree = false;
        listHits();
        box().scriptedAnswer = 0;
        box().lastMessage.clear();
        box().lastType = 0;
    }
    MainState& st() { return *run.state; }
    ui::SearchPad* pad() { return run.form().findChild<ui::SearchPad*>("SearchPad"); }
    // A search whose hits stay listed until a command empties the list.
    void listHits() {
        pad()->Edit1->setText("s");
        pad()->searchbClick();
        while (pad()->searching()) QApplication::processEvents();
        EXPECT_GT(pad()->rowCount(), 0);
    }
    bool hitListEmpty() { return pad()->rowCount() == 0; }
    TreeView& tree() { return st().document.active().tree; }
    ui::TCForms2& box() { return *forms().CForms2; }
    ui::TForm2& view() { return *forms().Form2; }
    static QClipboard* clip() { return QGuiApplication::clipboard(); }
    void select(TreeNode* n) {
        tree().Select(n);
        QApplication::processEvents();
    }
    void runCommand(const char* handler) {
        run.form().runHandler(commandOf(handler));
        QApplication::processEvents();
    }
    static void setClipboard(const QString& text) {
        clip()->setText(text);
        QApplication::processEvents();
    }
    // The clipboard category alone, as outline() writes it.
    std::string clipboardCategory() {
        const std::string s = outline(st().document.memoPad.root(1));
        return s.substr(0, s.find(",ノートタブ"));
    }

    ProgramFolder folder;
    ProgramRun run{folder};
    TreeNode *A, *S;
};

TEST_F(ClipboardUi, CopyPutsBranchTextOnTheClipboard) {
    select(A);
    runCommand("p_copyClick");
    EXPECT_EQ(clip()->text(), ".A\r\nx\r\ny\r\n");
    runCommand("p_treecopyClick");
    EXPECT_EQ(clip()->text(), ".A\r\nx\r\ny\r\n..B\r\nb\r\n...C\r\n");
    EXPECT_FALSE(st().document.edittree);

    // Cut: the clipboard has the branch, the note has lost exactly it.
    runCommand("p_treecutClick");
    EXPECT_EQ(clip()->text(), ".A\r\nx\r\ny\r\n..B\r\nb\r\n...C\r\n");
    EXPECT_EQ(outline(tree()), "S{s},T");
    EXPECT_TRUE(st().document.edittree);
    EXPECT_TRUE(hitListEmpty());

    // Without a selected memo nothing is copied or cut.
    setClipboard("before");
    tree().Select(nullptr);
    for (const char* cmd : {"p_copyClick", "p_treecopyClick", "p_treecutClick"}) runCommand(cmd);
    EXPECT_EQ(clip()->text(), "before");
    EXPECT_EQ(outline(tree()), "S{s},T");
}

TEST_F(ClipboardUi, LayeredPasteAsksAndFollowsTheAnswer) {
    const QString layered = ".A\r\na\r\n...C\r\nc\r\n";
    const std::string before = "A{x|y}(B{b}(C)),";
    const struct {
        const char* handler;
        int answer;  // 1 Yes, 7 No, 2 Cancel
        const char* question;
        const char* tree;    // after A's branch
        const char* editor;  // Editor1, still showing S
    } cases[] = {
        {"p_pasteClick", 1, msg::kPasteLayeredAtEnd, "S{s},T,A{a}(C{c})", "s"},
        {"p_pasteClick", 7, msg::kPasteLayeredAtEnd, "S{s|A|a|C|c},T", "s\nA\na\nC\nc"},
        {"p_pasteClick", 2, msg::kPasteLayeredAtEnd, "S{s},T", "s"},
        {"p_addpasteClick", 1, msg::kPasteLayeredNewMemo, "S{s},T,A{a}(C{c})", "s"},
        {"p_addpasteClick", 7, msg::kPasteLayeredNewMemo, "S{s},T,A{A|a|C|c}", "s"},
        {"p_addpasteClick", 2, msg::kPasteLayeredNewMemo, "S{s},T", "s"},
        {"p_addchildClick", 1, msg::kPasteLayeredChild, "S{s}(A{a}(C{c})),T", "s"},
        {"p_addchildClick", 7, msg::kPasteLayeredChild, "S{s}(A{A|a|C|c}),T", "s"},
        {"p_addchildClick", 2, msg::kPasteLayeredChild, "S{s},T", "s"},
    };
    for (const auto& c : cases) {
        reset();
        setClipboard(layered);
        box().scriptedAnswer = c.answer;
        runCommand(c.handler);
        const std::string name = std::string(c.handler) + " " + std::to_string(c.answer);
        EXPECT_EQ(box().lastMessage, u(c.question)) << name;
        EXPECT_EQ(box().lastType, 3) << name;
        EXPECT_EQ(outline(tree()), before + c.tree) << name;
        EXPECT_EQ(st().document.edittree, c.answer != 2) << name;
        // Only new memos move the hits' positions.
        const bool created = c.answer == 1 || (c.answer == 7 && std::string(c.handler) != "p_pasteClick");
        EXPECT_EQ(hitListEmpty(), created) << name;
        EXPECT_EQ(st().SelectNodes, S) << name;
        EXPECT_EQ(view().Editor1->toPlainText(), u(c.editor)) << name;
    }
}

TEST_F(ClipboardUi, PlainTextPastesWithoutAQuestion) {
    const struct {
        const char* handler;
        const char* text;
        const char* tree;  // after A's branch
    } cases[] = {
        {"p_pasteClick", "one\n.two", "S{s|one|.two},T"},
        {"p_pasteClick", ".A\r\nbody", "S{s|A|body},T"},
        {"p_addpasteClick", "\r\nsecond", "S{s},T,{|second}"},
        // A wave dash from a Linux input method is CP932's full-width tilde.
        {"p_addchildClick", "漢字\u301Cです", "S{s}(漢字～です{漢字～です}),T"},
    };
    for (const auto& c : cases) {
        reset();
        setClipboard(u(c.text));
        runCommand(c.handler);
        EXPECT_TRUE(box().lastMessage.isEmpty()) << c.handler;
        EXPECT_EQ(outline(tree()), std::string("A{x|y}(B{b}(C)),") + c.tree) << c.handler;
        EXPECT_TRUE(st().document.edittree) << c.handler;
    }
}

TEST_F(ClipboardUi, NothingToPasteAsksNothing) {
    // Nothing on the clipboard, or no text: nothing, not even a question.
    clip()->clear();
    runCommand("p_pasteClick");
    auto* image = new QMimeData;
    image->setData("application/x-picture", "\x89PNG");
    clip()->setMimeData(image);
    runCommand("p_addpasteClick");
    EXPECT_TRUE(box().lastMessage.isEmpty());
    EXPECT_EQ(outline(tree()), "A{x|y}(B{b}(C)),S{s},T");
}

// Text a Shift_JIS document cannot hold: the document asks once what to do,
// and each answer does what it says; the paste never pastes nothing.
TEST_F(ClipboardUi, PastingTextShiftJisCannotHoldAsksOnceAndEachAnswerDoesWhatItSays) {
    struct Case {
        const char* what;
        int answer;             // to the question: 1 yes (UTF-8), 7 no ('?')
        TextEncoding encoding;  // the document's afterwards
        std::string pasted;     // S's new line, in that encoding
        const char* shown;      // as the memo view shows it
    };
    const Case cases[] = {
        {"converted", 1, TextEncoding::Utf8, "café ©😀", "café ©😀"},
        {"replaced", 7, TextEncoding::Cp932, "caf? ??", "caf? ??"},
    };
    for (const Case& c : cases) {
        reset();
        st().document.setEncoding(TextEncoding::Cp932);
        st().document.encodingQuestionAsked = false;
        st().document.setTitle(0, "\x83m\x81[\x83g");  // ノート, in Shift_JIS
        setClipboard(u("café ©😀"));
        box().scriptedAnswer = c.answer;
        runCommand("p_pasteClick");
        EXPECT_TRUE(box().lastMessage.contains(u("é©😀"))) << c.what << ": " << box().lastMessage.toStdString();
        EXPECT_TRUE(box().lastMessage.contains(u("UTF-8"))) << c.what;
        EXPECT_EQ(box().lastType, 1) << c.what;
        EXPECT_EQ(st().document.encoding(), c.encoding) << c.what;
        ASSERT_EQ(S->data()->FText.size(), 2u) << c.what;
        EXPECT_EQ(std::string(S->data()->FText[1]), c.pasted) << c.what;
        EXPECT_TRUE(st().document.edittree) << c.what;
        // What the editor shows is what will be saved.
        EXPECT_EQ(view().Editor1->toPlainText(), u("s\n") + u(c.shown)) << c.what;
        if (c.encoding == TextEncoding::Utf8) {
            // Every title and caption came along.
            EXPECT_EQ(st().document.note(0).title, "ノート") << c.what;
            EXPECT_EQ(std::string(S->text()), "S") << c.what;
        }

        // Asked once: the next paste asks nothing; it pastes what it can
        // and names the rest.
        box().lastMessage.clear();
        box().lastType = 0;
        runCommand("p_pasteClick");
        ASSERT_EQ(S->data()->FText.size(), 3u) << c.what;
        EXPECT_EQ(std::string(S->data()->FText[2]), c.pasted) << c.what;
        if (c.encoding == TextEncoding::Utf8) {
            EXPECT_TRUE(box().lastMessage.isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(box().lastMessage.startsWith(u(msg::kPastePartly))) << box().lastMessage.toStdString();
            EXPECT_EQ(box().lastType, 2);
        }
    }
    box().scriptedAnswer = 0;
}

TEST_F(ClipboardUi, OwnBytesThatAreNotCp932SurviveACopyAndPaste) {
    // 0x80 and a lone lead byte are no CP932 characters; the memo keeps them.
    TreeNode* odd = addMemo(tree(), nullptr, "odd", {});
    odd->data()->FText.push_back(std::string("a\x80z\x82", 4));
    select(odd);
    runCommand("p_copyClick");
    select(S);
    runCommand("p_pasteClick");
    ASSERT_EQ(S->data()->FText.size(), 3u);
    EXPECT_EQ(std::string(S->data()->FText[2]), std::string("a\x80z\x82", 4));
}

TEST_F(ClipboardUi, ClipboardCategoryFollowsTheClipboardText) {
    setClipboard(u("first\r\n二行目\nthird"));
    EXPECT_EQ(clipboardCategory(), "クリップボード#7{first|二行目|third}");
    EXPECT_EQ(view().Editor2->toPlainText(), u("first\n二行目\nthird"));
    EXPECT_FALSE(st().document.edittree);

    // Content without text, and empty text, change nothing.
    auto* image = new QMimeData;
    image->setData("application/x-picture", "\x89PNG");
    clip()->setMimeData(image);
    QApplication::processEvents();
    setClipboard(QString());
    EXPECT_EQ(clipboardCategory(), "クリップボード#7{first|二行目|third}");

    // What Shift_JIS cannot hold is shown as it is: the Memo Pad becomes
    // UTF-8, keeping what it held, and there is nothing to report.
    ASSERT_EQ(st().document.memoPad.encoding, TextEncoding::Cp932);
    setClipboard(u("emoji \U0001F600 二"));
    EXPECT_EQ(st().document.memoPad.encoding, TextEncoding::Utf8);
    EXPECT_EQ(clipboardCategory(), "クリップボード#7{emoji \U0001F600 二}");
    EXPECT_EQ(view().Editor2->toPlainText(), u("emoji \U0001F600 二"));
    EXPECT_FALSE(run.form().statusText().startsWith(u(msg::kClipboardUnmappable)));
    EXPECT_FALSE(st().document.edittree);

    // The program's own copies are clipboard changes like any other.
    select(A);
    runCommand("p_copyClick");
    EXPECT_EQ(clipboardCategory(), "クリップボード#7{.A|x|y}");

    // The X11 selection is not the clipboard.
    if (clip()->supportsSelection()) {
        clip()->setText("selected only", QClipboard::Selection);
        QApplication::processEvents();
        EXPECT_EQ(clipboardCategory(), "クリップボード#7{.A|x|y}");
    }
}

// The status bar's hints follow the pointer; a report must outlast them
// while the pointer stays where it was.
TEST_F(ClipboardUi, ReportStaysUntilThePointerMovesToAnotherHint) {
    auto idle = [] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 400) QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    ui::TTreeViewNone* noteTree = run.form().activeTree();
    QCursor::setPos(noteTree->mapToGlobal(QPoint(2, noteTree->height() - 2)));
    idle();
    run.form().showStatus(u(msg::kUnmappableReplaced));
    idle();
    EXPECT_EQ(run.form().statusText(), u(msg::kUnmappableReplaced));

    QAction* item = run.form().action(ItemId::inew);
    QWidget* button = run.form().toolbar(ContainerId::FileToolbar)->widgetForAction(item);
    ASSERT_NE(button, nullptr);
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    idle();
    EXPECT_EQ(run.form().statusText(), item->statusTip());
}

TEST_F(ClipboardUi, ClipboardChangeLeavesTheShownNoteMemoWhereItIs) {
    for (int i = 0; i < 300; ++i) S->data()->FText.push_back("line " + std::to_string(i));
    view().resize(254, 318);
    view().show();
    view().showEditor1();
    view().showMemo(S);
    QApplication::processEvents();
    view().Editor1->setTopRow(123);
    QApplication::processEvents();
    const int top = view().Editor1->TopRow();
    ASSERT_GT(top, 0);
    for (int i = 0; i < 5; ++i) setClipboard(QString("copy %1").arg(i));
    EXPECT_EQ(view().Editor1->TopRow(), top);
    EXPECT_EQ(view().Editor2->toPlainText(), "copy 4");
}

// A clipboard text larger than the clipboard category holds: the category
// shows its beginning after a line that says so, while a paste takes every
// byte of it, and the memo view shows the pasted memo whole.
TEST_F(ClipboardUi, ALargeTextIsMirroredInPartAndPastedWhole) {
    QString text = u("一行目\n");
    QString hex;
    for (int i = 0; i < 600 * 1024; ++i) hex += QLatin1Char("0123456789abcdef"[i % 16]);
    text += hex + "\r\n";
    for (int i = 0; i < 20000; ++i) text += u("行 %1 の本文\n").arg(i);
    setClipboard(text);

    const MemoLines& held = st().document.memoPad.root(1)->data()->FText;
    ASSERT_GE(held.size(), 2u);
    EXPECT_EQ(held[0].substr(0, sj("（クリップボードのテキストは約").size()), sj("（クリップボードのテキストは約"));
    EXPECT_EQ(held[1], sj("一行目"));
    std::size_t bytes = 0;
    for (std::size_t i = 1; i < held.size(); ++i) bytes += held[i].size();
    EXPECT_LE(bytes, memopad::kMirrorBytes);
    EXPECT_GE(bytes, memopad::kMirrorBytes - 2);
    EXPECT_TRUE(view().Editor2->text().startsWith(u("（クリップボードのテキストは約")));

    runCommand("p_pasteClick");
    std::vector<std::string> want{"s", sj("一行目"), hex.toStdString()};
    for (int i = 0; i < 20000; ++i) want.push_back(sj(u("行 %1 の本文").arg(i).toUtf8().constData()));
    EXPECT_TRUE(S->data()->FText == want);
    EXPECT_EQ(view().Editor1->text(), "s\n" + text.chopped(1).replace("\r\n", "\n"));

    // The program's own copy of it is mirrored in part too.
    runCommand("p_copyClick");
    EXPECT_EQ(held[0].substr(0, sj("（クリップボードのテキストは約").size()), sj("（クリップボードのテキストは約"));
    EXPECT_EQ(held[1], ".S");
}

}  // namespace
}  // namespace bq::test
