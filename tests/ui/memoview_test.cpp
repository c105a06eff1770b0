// The memo view window over a running program: text typed into Editor1
// reaching the memo, the gauge, the window's frame and the auto-hide.
#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>
#include <QWheelEvent>

#include "dialogs/ui/msgbox.h"
#include "files/ui/filecommands.h"
#include "memoview/gauge.h"
#include "memoview/memotext.h"
#include "memoview/ui/memoviewctl.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/document.h"
#include "model/messages.h"
#include "tests/ui/uifixture.h"

namespace bq::test {
namespace {

using ui::forms;

class MemoViewUi : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        st().document.edittree = false;
    }
    MainState& st() { return *run->state; }
    ui::TForm2& view() { return *forms().Form2; }
    ui::TEditor& ed1() { return *view().Editor1; }
    TreeNode* addMemo(const char* caption, std::vector<std::string> lines, TreeView* tree = nullptr) {
        TreeView& t = tree ? *tree : st().document.active().tree;
        TreeNode* n = newMemo(t.Add(nullptr, sj(caption)));
        n->data()->FText = std::move(lines);
        return n;
    }
    void showing(TreeNode* memo) {
        view().resize(254, 318);
        view().showEditor1();
        view().showMemo(memo);
        st().document.edittree = false;
    }
    static void key(QWidget* w, int k, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(w, &release);
    }
    static void type(QWidget* w, const QString& text) {
        for (QChar c : text) key(w, 0, QString(c));
    }
    static void moveCursor(ui::TEditor& e, QTextCursor::MoveOperation op, int n = 1) {
        QTextCursor c = e.textCursor();
        c.movePosition(op, QTextCursor::MoveAnchor, n);
        e.setTextCursor(c);
    }
    static void mouse(QWidget* w, QEvent::Type t, QPoint local, Qt::MouseButton b = Qt::LeftButton) {
        const QPointF global = w->mapToGlobal(QPointF(local));
        QMouseEvent e(t, QPointF(local), global, b,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b), Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    ui::MemoViewController& controller() { return *run->form().findChild<ui::MemoViewController*>(); }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
};

TEST_F(MemoViewUi, TypingReachesTheMemoInCp932AndMarksTheDocument) {
    TreeNode* memo = addMemo("m", {sj("一行目"), "second"});
    showing(memo);
    EXPECT_EQ(st().SelectNodes, memo);
    EXPECT_EQ(ed1().toPlainText(), QString::fromUtf8("一行目\nsecond"));
    EXPECT_FALSE(st().document.edittree);  // loading is not an edit

    moveCursor(ed1(), QTextCursor::End);
    type(&ed1(), QString::fromUtf8("に漢字"));
    key(&ed1(), Qt::Key_Return);
    type(&ed1(), QStringLiteral("z"));
    EXPECT_TRUE(st().document.edittree);
    EXPECT_EQ(memo->data()->FText, (std::vector<std::string>{sj("一行目"), sj("secondに漢字"), "z"}));

    // A key that changes nothing still counts as a change of the document.
    st().document.edittree = false;
    key(&ed1(), Qt::Key_Left);
    EXPECT_TRUE(st().document.edittree);

    // Undo is an edit the memo follows too.
    key(&ed1(), Qt::Key_Z, {}, Qt::ControlModifier);
    EXPECT_NE(memo->data()->FText.back(), "z");

    // Loading another memo does not write into either memo.
    TreeNode* other = addMemo("o", {"other"});
    const auto before = memo->data()->FText;
    view().showMemo(other);
    EXPECT_EQ(memo->data()->FText, before);
    EXPECT_EQ(other->data()->FText, (std::vector<std::string>{"other"}));
}

// Each edit is carried into the memo line by line; whatever the edit did to
// the lines (split, joined, replaced many by many, undone), the memo must
// hold what reading the whole editor text gives.
TEST_F(MemoViewUi, EditsCarriedLineByLineMatchTheWholeText) {
    TreeNode* memo = addMemo("m", {"one", sj("二行目"), "three", "four"});
    showing(memo);
    auto selectLines = [&](int from, int to) {
        QTextCursor c = ed1().textCursor();
        c.setPosition(ed1().document()->findBlockByNumber(from).position() + 1);
        c.setPosition(ed1().document()->findBlockByNumber(to).position() + 1, QTextCursor::KeepAnchor);
        ed1().setTextCursor(c);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"typing mid-line",
         [&] {
             moveCursor(ed1(), QTextCursor::Right, 2);
             type(&ed1(), "x");
         }},
        {"Enter splits a line", [&] { key(&ed1(), Qt::Key_Return); }},
        {"Backspace at a line start joins two", [&] { key(&ed1(), Qt::Key_Backspace); }},
        {"a selection over lines deleted",
         [&] {
             selectLines(0, 2);
             key(&ed1(), Qt::Key_Delete);
         }},
        {"a paste of several lines",
         [&] { ed1().asUser([&] { ed1().insertPlainText(QString::fromUtf8("p1\n貼り付け\np3")); }); }},
        {"a selection over lines replaced by one key",
         [&] {
             selectLines(1, 3);
             type(&ed1(), "y");
         }},
        {"undo", [&] { key(&ed1(), Qt::Key_Z, {}, Qt::ControlModifier); }},
        {"undo again", [&] { key(&ed1(), Qt::Key_Z, {}, Qt::ControlModifier); }},
        {"a pasted line separator",
         [&] { ed1().asUser([&] { ed1().insertPlainText(QString(QChar(0x2028)) + "after"); }); }},
        {"everything deleted",
         [&] {
             ed1().selectAll();
             key(&ed1(), Qt::Key_Delete);
         }},
        {"typing into the empty editor", [&] { type(&ed1(), "z"); }},
    };
    for (const Step& s : steps) {
        s.act();
        const QString t = ed1().toPlainText();
        const memoview::EditorLines whole = memoview::linesFromEditorText(
            std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<std::size_t>(t.size())));
        EXPECT_EQ(memo->data()->FText, whole.lines) << s.what;
    }
}

TEST_F(MemoViewUi, Editor2NeitherMarksTheDocumentNorWritesBack) {
    TreeNode* padMemo = addMemo("pad", {"pad text"}, &st().document.memoPad);
    TreeNode* noteMemo = addMemo("note", {"note text"});
    showing(noteMemo);
    view().showEditor2();
    view().showPadMemo(padMemo);
    ui::TEditor& ed2 = *view().Editor2;
    moveCursor(ed2, QTextCursor::End);
    type(&ed2, QStringLiteral("typed"));
    key(&ed2, Qt::Key_Left);
    EXPECT_EQ(ed2.toPlainText(), QStringLiteral("pad text"));  // it takes no typing
    EXPECT_FALSE(st().document.edittree);
    EXPECT_EQ(padMemo->data()->FText, (std::vector<std::string>{"pad text"}));
    EXPECT_EQ(noteMemo->data()->FText, (std::vector<std::string>{"note text"}));
    EXPECT_EQ(view().visibleEditor(), &ed2);
}

TEST_F(MemoViewUi, InputMethodTextReachesTheMemoOnceCommitted) {
    TreeNode* memo = addMemo("m", {sj("前")});
    showing(memo);
    moveCursor(ed1(), QTextCursor::End);
    QInputMethodEvent preedit(QString::fromUtf8("にほんご"), {});
    QApplication::sendEvent(&ed1(), &preedit);
    EXPECT_EQ(memo->data()->FText, (std::vector<std::string>{sj("前")}));  // still being composed
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("日本語"));
    QApplication::sendEvent(&ed1(), &commit);
    EXPECT_EQ(memo->data()->FText, (std::vector<std::string>{sj("前日本語")}));
    EXPECT_TRUE(st().document.edittree);
}

// Typing what a Shift_JIS document cannot hold asks once; converted, the
// memo keeps what was typed, else it and the editor hold '?'.
TEST_F(MemoViewUi, CharactersCp932CannotHoldAreAskedAboutOnceAndTheRestKept) {
    struct Case {
        int answer;
        TextEncoding encoding;
        std::string text;  // the memo's, after "é" and "日" were typed
        QString shown;
    };
    const Case cases[] = {
        {7, TextEncoding::Cp932, "abc?" + sj("日"), QString::fromUtf8("abc?日")},
        {1, TextEncoding::Utf8, "abcé日", QString::fromUtf8("abcé日")},
    };
    for (const Case& c : cases) {
        run->state->document.setEncoding(TextEncoding::Cp932);
        run->state->document.encodingQuestionAsked = false;
        ui::forms().CForms2->scriptedAnswer = c.answer;
        TreeNode* memo = addMemo("m", {"abc"});
        showing(memo);
        run->form().showStatus({});
        moveCursor(ed1(), QTextCursor::End);
        type(&ed1(), QString::fromUtf8("é"));
        QApplication::processEvents();
        type(&ed1(), QString::fromUtf8("日"));
        QApplication::processEvents();
        EXPECT_TRUE(ui::forms().CForms2->lastMessage.contains(QString::fromUtf8("é")));
        EXPECT_EQ(run->state->document.encoding(), c.encoding);
        EXPECT_EQ(memo->data()->FText, (std::vector<std::string>{c.text}));
        EXPECT_EQ(ed1().toPlainText(), c.shown);
        if (c.encoding == TextEncoding::Cp932) {
            // Asked once: later characters are only reported.
            type(&ed1(), QString::fromUtf8("ü"));
            QApplication::processEvents();
            const QString status = run->form().statusText();
            EXPECT_TRUE(status.startsWith(QString::fromUtf8(memoview::kUnmappableTyped))) << status.toStdString();
            EXPECT_TRUE(status.contains(QString::fromUtf8("ü"))) << status.toStdString();
        }
    }
    ui::forms().CForms2->scriptedAnswer = 0;
}

TEST_F(MemoViewUi, BytesThatAreNotCp932SurviveViewingAndEditsElsewhere) {
    const std::vector<std::string> original = {"\x81\x20 lead byte alone", "plain", "\xFD\xFE\xFF"};
    TreeNode* memo = addMemo("m", original);
    showing(memo);
    EXPECT_EQ(memo->data()->FText, original);
    view().storeMemo();  // the moments that copy the editor back change nothing either
    EXPECT_EQ(memo->data()->FText, original);

    moveCursor(ed1(), QTextCursor::NextBlock);
    moveCursor(ed1(), QTextCursor::EndOfBlock);
    type(&ed1(), QStringLiteral("!"));
    std::vector<std::string> want = original;
    want[1] = "plain!";
    EXPECT_EQ(memo->data()->FText, want);
    EXPECT_TRUE(run->form().statusText().isEmpty() ||
                !run->form().statusText().startsWith(QString::fromUtf8(memoview::kUnmappableTyped)));
}

TEST_F(MemoViewUi, PopupMenuActsOnTheVisibleEditor) {
    const QStringList captions = {QString::fromUtf8("コピー(&C)"), QString::fromUtf8("切り取り(&X)"),
                                  QString::fromUtf8("張り付け(&V)"), QString(), QString::fromUtf8("全て選択(&A)")};
    QStringList shown;
    for (QAction* a : view().TBXPopupMenu1->actions()) shown << (a->isSeparator() ? QString() : a->text());
    EXPECT_EQ(shown, captions);
    EXPECT_EQ(view().TBXItem4->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));

    TreeNode* memo = addMemo("m", {"one", "two"});
    showing(memo);
    view().popupCommand(4);
    view().popupCommand(2);  // cut is an edit of the memo
    EXPECT_TRUE(ed1().toPlainText().isEmpty());
    EXPECT_TRUE(memo->data()->FText.empty());
    EXPECT_TRUE(st().document.edittree);
    view().popupCommand(3);
    EXPECT_EQ(memo->data()->FText, (std::vector<std::string>{"one", "two"}));

    // With neither editor visible the commands do nothing.
    view().Editor1->hide();
    view().popupCommand(4);
    EXPECT_FALSE(ed1().textCursor().hasSelection());
}

TEST_F(MemoViewUi, SoftTabsFillToTheNextStop) {
    TreeNode* memo = addMemo("m", {});
    showing(memo);
    key(&ed1(), Qt::Key_Tab);
    type(&ed1(), QStringLiteral("a"));
    key(&ed1(), Qt::Key_Tab);
    type(&ed1(), QString::fromUtf8("あ"));
    key(&ed1(), Qt::Key_Tab);
    EXPECT_EQ(memo->data()->FText, (std::vector<std::string>{"  a " + sj("あ") + "  "}));
}

TEST_F(MemoViewUi, ThumbAndFirstRowFollowEachOther) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 200; ++i) lines.push_back("row " + std::to_string(i));
    showing(addMemo("m", lines));
    view().show();
    QApplication::processEvents();
    const int h = view().Panel3->height();
    ASSERT_EQ(view().PaintBox1->height(), h);
    ASSERT_EQ(ed1().ListCount(), 200);
    EXPECT_EQ(view().Image1->y(), memoview::kThumbRest);
    EXPECT_EQ(view().Image1->x(), view().PaintBox1->x());

    // Editor scrolled: the thumb follows by ArrowMove.
    for (int row : {1, 37, 100, 150}) {
        ed1().setTopRow(row);
        const int top = ed1().TopRow();
        EXPECT_EQ(view().Image1->y(), memoview::thumbTopForRow(top, 200, h)) << row;
    }
    // One wheel message scrolls one row, whatever its rotation.
    ed1().setTopRow(50);
    for (int delta : {120, 360, -120, -960}) {
        const int before = ed1().TopRow();
        QWheelEvent w(QPointF(10, 10), ed1().viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ed1().viewport(), &w);
        EXPECT_EQ(ed1().TopRow(), before + (delta > 0 ? -1 : 1)) << delta;
    }

    // Dragging the thumb scrolls the editor; beyond the limits it stays put.
    QWidget* thumb = view().Image1;
    ed1().setTopRow(0);
    mouse(thumb, QEvent::MouseButtonPress, QPoint(10, 7));
    EXPECT_TRUE(view().scflg);
    mouse(thumb, QEvent::MouseMove, QPoint(10, 7 + 91));  // top 100
    EXPECT_EQ(thumb->y(), 100);
    EXPECT_EQ(ed1().TopRow(), memoview::rowForThumbTop(100, 200, h));
    mouse(thumb, QEvent::MouseMove, QPoint(10, 7 - 100));  // would reach 9 - 9 = 0
    EXPECT_EQ(thumb->y(), 100);
    mouse(thumb, QEvent::MouseMove, QPoint(10, 7 - 91));  // to the rest position: row 0
    EXPECT_EQ(thumb->y(), 9);
    EXPECT_EQ(ed1().TopRow(), 0);
    mouse(thumb, QEvent::MouseMove, QPoint(10, 7 + h - 37 + 1));  // one beyond the lowest place
    EXPECT_EQ(thumb->y(), 9);
    mouse(thumb, QEvent::MouseMove, QPoint(10, 7 + h - 37));  // the lowest place, h - 28
    EXPECT_EQ(thumb->y(), h - 28);
    // While dragging, the editor's own scrolling leaves the thumb alone.
    ed1().setTopRow(3);
    EXPECT_EQ(thumb->y(), h - 28);
    mouse(thumb, QEvent::MouseButtonRelease, QPoint(10, 7));
    EXPECT_FALSE(view().scflg);
    ed1().setTopRow(4);
    EXPECT_EQ(thumb->y(), memoview::thumbTopForRow(4, 200, h));
}

TEST_F(MemoViewUi, TrackPressJumpsTheThumbAndDragsOnAndTheFootResizes) {
    std::vector<std::string> lines(120, "x");
    showing(addMemo("m", lines));
    view().show();
    QApplication::processEvents();
    QWidget* gauge = view().PaintBox1;
    const int h = gauge->height();
    mouse(gauge, QEvent::MouseButtonPress, QPoint(10, 107));
    EXPECT_EQ(view().Image1->y(), 100);
    EXPECT_EQ(ed1().TopRow(), memoview::rowForThumbTop(100, 120, h));
    mouse(gauge, QEvent::MouseMove, QPoint(10, 127));  // no second click needed
    EXPECT_EQ(view().Image1->y(), 120);
    mouse(gauge, QEvent::MouseButtonRelease, QPoint(10, 127));
    EXPECT_FALSE(view().scflg);

    // The leftmost five columns of the foot still jump the thumb.
    mouse(gauge, QEvent::MouseButtonPress, QPoint(5, h - 5));
    EXPECT_EQ(view().Image1->y(), h - 12);
    mouse(gauge, QEvent::MouseButtonRelease, QPoint(5, h - 5));

    // The rest of the foot is the size grip: the thumb stays, the window grows.
    const int thumbTop = view().Image1->y();
    const QSize before = view().size();
    mouse(gauge, QEvent::MouseButtonPress, QPoint(15, h - 5));
    EXPECT_EQ(view().Image1->y(), thumbTop);
    view().PaintBox1MouseMove(15, h - 5, gauge->mapToGlobal(QPoint(15, h - 5)) + QPoint(40, 30));
    view().PaintBox1MouseUp();
    EXPECT_EQ(view().size(), before + QSize(40, 30));
    EXPECT_EQ(st().Setting.memow, before.width() + 40);
    EXPECT_EQ(st().Setting.memoh, before.height() + 30);
    EXPECT_EQ(view().Panel3->height(), before.height() + 30 - 18);
}

TEST_F(MemoViewUi, EmptyEditorLeavesTheThumbAndRestShowsRowZero) {
    showing(addMemo("m", std::vector<std::string>(80, "y")));
    view().Image1->move(view().Image1->x(), 50);
    ed1().clear();
    EXPECT_EQ(ed1().ListCount(), 0);
    EXPECT_EQ(view().Image1->y(), 50);  // 0 rows: not moved

    ed1().setPlainText(QString("a\n").repeated(80));
    ed1().setTopRow(30);
    view().Image1->move(view().Image1->x(), memoview::kThumbRest);
    view().MoveArrow();
    EXPECT_EQ(ed1().TopRow(), 0);
}

TEST_F(MemoViewUi, WrapsAtTheColumnComputedFromTheWidth) {
    showing(addMemo("m", {sj(std::string(60 * 3, 'x').c_str())}));
    ui::TEditor& e = ed1();
    view().show();
    ASSERT_GT(e.FontWidth(), 0);
    for (int width : {180, 233, 400}) {
        view().resize(width + memoview::kGaugeWidth + 4, 300);
        QApplication::processEvents();
        ASSERT_EQ(e.width(), width);
        const int column = memoview::wrapColumn(width, e.LeftMargin(), e.FontWidth());
        EXPECT_EQ(e.WrapByte(), column) << width;
        // Full-width characters take two columns each.
        QString text;
        for (int i = 0; i < 60; ++i) text += QString::fromUtf8("漢");
        e.setPlainText(text);
        const int perRow = column / 2;
        EXPECT_EQ(e.ListCount(), (60 + perRow - 1) / perRow) << width;
    }
}

// Rows break at the column, inside single-byte words too; the Japanese rules
// only move a break back, and hold in every row.
TEST_F(MemoViewUi, RowsBreakAtTheColumnKeepingTheJapaneseRules) {
    showing(addMemo("m", {}));
    ui::TEditor& e = ed1();
    view().show();
    view().resize(233 + memoview::kGaugeWidth + 4, 300);
    QApplication::processEvents();
    const int column = e.WrapByte();
    ASSERT_GT(column, 10);
    auto rows = [&](const QString& text) {
        e.setPlainText(text);
        e.ListCount();  // lays every row out
        QStringList out;
        const QTextLayout* tl = e.document()->firstBlock().layout();
        for (int i = 0; i < tl->lineCount(); ++i)
            out << text.mid(tl->lineAt(i).textStart(), tl->lineAt(i).textLength());
        return out;
    };
    // Words longer than nothing: every row but the last is full.
    const QStringList words = rows(QString(QStringLiteral("lorem ipsum dolor sit amet ")).repeated(8));
    ASSERT_GT(words.size(), 2);
    for (int i = 0; i + 1 < words.size(); ++i) {
        const QString r = words[i];
        EXPECT_GE(r.size(), column) << r.toStdString();  // a space at the end may hang over
        EXPECT_LE(r.trimmed().size(), column) << r.toStdString();
    }
    const QString kanji = QString::fromUtf8("漢");
    const int perRow = column / 2;
    const QString follow = QString::fromUtf8("、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ");
    const QString lead = QString::fromUtf8("（［｛「『([{｢");
    struct Case {
        QString text;
        int firstRow;  // characters in the first row
    } cases[] = {
        {kanji.repeated(perRow) + QString::fromUtf8("。") + kanji.repeated(5), perRow - 1},
        {kanji.repeated(perRow - 1) + QString::fromUtf8("」。") + kanji.repeated(5), perRow - 2},
        {kanji.repeated(perRow - 1) + QString::fromUtf8("「") + kanji.repeated(5), perRow - 1},
        {QString(column, QLatin1Char('x')) + QStringLiteral(").") + QStringLiteral("yyy"), column - 1},
        {QString(column - 1, QLatin1Char('x')) + QStringLiteral("(y") + QStringLiteral("zzz"), column - 1},
    };
    for (const Case& c : cases) {
        const QStringList r = rows(c.text);
        ASSERT_GE(r.size(), 2) << c.text.toStdString();
        EXPECT_EQ(r[0].size(), c.firstRow) << c.text.toStdString();
        for (int i = 0; i < r.size(); ++i) {
            if (i > 0) {
                EXPECT_FALSE(follow.contains(r[i].front())) << r[i].toStdString();
            }
            if (i + 1 < r.size()) {
                EXPECT_FALSE(lead.contains(r[i].back())) << r[i].toStdString();
            }
        }
    }
    // Typing keeps to the same rows.
    e.setPlainText(kanji.repeated(perRow));
    QTextCursor end = e.textCursor();
    end.movePosition(QTextCursor::End);
    e.setTextCursor(end);
    type(&e, QString::fromUtf8("。"));
    EXPECT_EQ(e.ListCount(), 2);
    EXPECT_EQ(e.document()->firstBlock().layout()->lineAt(1).textLength(), 2);
}

TEST_F(MemoViewUi, WindowFrameGeometryAndOpacity) {
    ui::TForm2& v = view();
    EXPECT_TRUE(v.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(v.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(v.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(v.minimumSize(), QSize(200, 200));
    EXPECT_TRUE(v.Editor1->isHidden());
    EXPECT_TRUE(v.Editor2->isHidden());
    EXPECT_EQ(v.Label1->text(), QString::fromUtf8("　"));
    EXPECT_EQ(v.Label1->palette().color(QPalette::Window), QColor(ui::TForm2::kLabelInactive));
    EXPECT_EQ(v.Editor1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Creation takes the stored geometry, never below 200 x 200.
    st().Setting.memol = 300;
    st().Setting.memot = 120;
    st().Setting.memow = 150;
    st().Setting.memoh = 420;
    {
        ui::TForm2 made(&run->form());
        EXPECT_EQ(made.pos(), QPoint(300, 120));
        EXPECT_EQ(made.size(), QSize(200, 420));
        EXPECT_EQ(st().Setting.viewpos.x, 300 - run->form().frameGeometry().x());
    }

    st().Setting.alpha = 200;
    run->form().SetPach();
    EXPECT_NEAR(v.windowOpacity(), 200 / 255.0, 0.01);
    v.setOpacityByte(255);
    EXPECT_NEAR(v.windowOpacity(), 1.0, 0.001);
}

TEST_F(MemoViewUi, MovingByTheTitleStoresGeometryAndOffset) {
    run->show();
    ui::TForm2& v = view();
    v.show();
    v.move(400, 200);
    QApplication::processEvents();
    const QPoint start = v.frameGeometry().topLeft();
    mouse(v.Label1, QEvent::MouseButtonPress, QPoint(20, 5));
    mouse(v.Label1, QEvent::MouseMove, QPoint(20 + 35, 5 + 25));
    mouse(v.Label1, QEvent::MouseButtonRelease, QPoint(20 + 35, 5 + 25));
    QApplication::processEvents();
    const QPoint end = v.frameGeometry().topLeft();
    EXPECT_EQ(end, start + QPoint(35, 25));
    EXPECT_EQ(st().Setting.memol, end.x());
    EXPECT_EQ(st().Setting.memot, end.y());
    EXPECT_EQ(st().Setting.memow, v.width());
    EXPECT_EQ(st().Setting.memoh, v.height());
    const QPoint main = run->form().frameGeometry().topLeft();
    EXPECT_EQ(st().Setting.viewpos.x, end.x() - main.x());
    EXPECT_EQ(st().Setting.viewpos.y, end.y() - main.y());

    // Following the main window is not a move of the user's.
    v.placeAt(10, 10);
    QApplication::processEvents();
    EXPECT_EQ(st().Setting.memol, end.x());
}

TEST_F(MemoViewUi, CloseGlyphHidesUnlessAlwaysShown) {
    ui::TForm2& v = view();
    st().Setting.memoshow = true;
    v.show();
    v.Image2Click();
    EXPECT_TRUE(v.isVisible());
    st().Setting.memoshow = false;
    v.Image2Click();
    EXPECT_FALSE(v.isVisible());
}

TEST_F(MemoViewUi, ShowingLeavesTheFocusInTheMainWindow) {
    run->show();
    run->form().activateWindow();
    QApplication::setActiveWindow(&run->form());
    QApplication::processEvents();
    if (!run->form().isActiveWindow()) GTEST_SKIP() << "the platform gives no window activation";
    view().show();
    QApplication::processEvents();
    EXPECT_TRUE(run->form().isActiveWindow());
    EXPECT_FALSE(view().isActiveWindow());
    EXPECT_FALSE(run->form().blocked(CommandGuard::memoView));
}

TEST_F(MemoViewUi, AutoHideCountsAnUninterruptedAbsence) {
    bool over = true;
    qint64 now = 0;
    ui::MemoViewController& c = controller();
    c.pointerOverProgram = [&] { return over; };
    c.clock = [&] { return now; };
    TSetting& s = st().Setting;
    s.memohide = true;
    s.memoshow = false;
    s.memopx = 5;
    run->form().SetPach();
    ui::TForm2& v = view();
    v.show();
    EXPECT_TRUE(c.pollTimer().isActive());  // every show enables the poll

    auto at = [&](qint64 t, bool pointerOver) {
        now = t;
        over = pointerOver;
        c.Timer1Timer();
    };
    at(0, false);
    EXPECT_TRUE(c.countdownTimer().isActive());
    at(4900, false);
    EXPECT_TRUE(v.isVisible());
    at(4950, true);  // back before the five seconds are up
    EXPECT_FALSE(c.countdownTimer().isActive());
    at(5000, false);
    at(9900, false);
    EXPECT_TRUE(v.isVisible());  // 4.9 s since the pointer left again
    at(10000, false);
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(c.countdownTimer().isActive());
    EXPECT_FALSE(c.pollTimer().isActive());  // hiding stops the poll

    // Always shown: the countdown runs out and nothing hides.
    s.memoshow = true;
    v.show();
    at(20000, false);
    at(30000, false);
    c.Timer2Timer();
    at(90000, false);
    EXPECT_TRUE(v.isVisible());

    // Auto-hide off: nothing counts.
    s.memoshow = false;
    s.memohide = false;
    run->form().SetPach();
    at(100000, false);
    at(200000, false);
    EXPECT_TRUE(v.isVisible());
    c.pointerOverProgram = [] { return true; };
    c.clock = [] { return qint64{0}; };
}

// Nothing wakes the program while the pointer rests: the auto-hide looks
// at the pointer once after it crossed an edge of one of the program's
// widgets, or a window came or went, and only while the view shows.
TEST_F(MemoViewUi, AutoHideLooksOnlyAfterThePointerCrossedAnEdge) {
    ui::MemoViewController& c = controller();
    TSetting& s = st().Setting;
    s.memohide = true;
    s.memoshow = false;
    s.memopx = 5;
    run->form().SetPach();
    view().show();
    auto settle = [] {
        for (int i = 0; i < 30; ++i) {
            QThread::msleep(10);
            QApplication::processEvents();
        }
    };
    settle();
    EXPECT_FALSE(c.pollTimer().isActive());
    settle();
    EXPECT_FALSE(c.pollTimer().isActive());  // still resting
    for (const QEvent::Type t : {QEvent::Enter, QEvent::Leave}) {
        QEvent crossing(t);
        QApplication::sendEvent(&run->form(), &crossing);
        EXPECT_TRUE(c.pollTimer().isActive()) << t;
        settle();
        EXPECT_FALSE(c.pollTimer().isActive()) << t;
    }
    view().hide();
    QEvent crossing(QEvent::Leave);
    QApplication::sendEvent(&run->form(), &crossing);
    EXPECT_FALSE(c.pollTimer().isActive());  // nothing to hide
    s.memohide = false;
    run->form().SetPach();
}

TEST_F(MemoViewUi, UnsavedChangesCheckAnswers) {
    // A save of an untitled document asks for a name: each question is a save.
    int saves = 0;
    addMemo("m", {"a"});
    run->form().findChild<ui::FileCommands*>()->dialogs.chooser = [&](auto, const QString&, const QString&) {
        ++saves;
        return QString();
    };
    ui::TCForms2& box = *forms().CForms2;
    struct Case {
        bool edittree, saved;
        int answer;
        bool goOn;
        int saves;
        bool asked;
    };
    const Case cases[] = {
        {false, false, 1, true, 0, false},  // nothing changed: no question
        {true, true, 2, true, 1, false},    // save without asking
        {true, false, 1, true, 1, true},    // Yes
        {true, false, 7, true, 0, true},    // No
        {true, false, 2, false, 0, true},   // Cancel (or the box closed)
    };
    for (const Case& c : cases) {
        saves = 0;
        st().document.edittree = c.edittree;
        st().Setting.saved = c.saved;
        box.scriptedAnswer = c.answer;
        box.lastMessage.clear();
        EXPECT_EQ(run->form().EditChecks(), c.goOn) << c.answer;
        EXPECT_EQ(saves, c.saves) << c.answer;
        EXPECT_EQ(!box.lastMessage.isEmpty(), c.asked) << c.answer;
        if (c.asked) {
            EXPECT_EQ(box.lastMessage, QString::fromUtf8(msg::kSaveChanges));
            EXPECT_EQ(box.lastType, 3);
        }
    }
    st().document.edittree = false;
}

TEST_F(MemoViewUi, StoringTheUnchangedEditorLeavesTheMemoAlone) {
    TreeNode* oneEmptyLine = addMemo("m", {""});
    showing(oneEmptyLine);
    view().storeMemo();
    EXPECT_EQ(oneEmptyLine->data()->FText, (std::vector<std::string>{""}));
}

TEST_F(MemoViewUi, MainWindowActivationKeepsTheShownMemo) {
    TreeNode* memo = addMemo("m", {"a"});
    showing(memo);
    ed1().setPlainText("changed by program");  // not an edit: the memo keeps its text
    EXPECT_EQ(memo->data()->FText, (std::vector<std::string>{"a"}));
    st().document.edittree = true;
    controller().FormActivate();
    EXPECT_EQ(memo->data()->FText, (std::vector<std::string>{"changed by program"}));
}

// A long Japanese memo in the memo view beside the main window: the window
// stands where it was put, clear of the main window, and the editor wraps
// and scrolls it. With BQ_SHOTS naming a folder both windows are kept as a
// picture for a look by eye.
TEST_F(MemoViewUi, ShowsALongMemoBesideTheMainWindow) {
    std::vector<std::string> lines;
    const char* text[] = {"今日の予定：",
                          "・朝、メールを確認する。",
                          "・午後は会議（第二会議室）。資料は「企画書.doc」を使う。",
                          "・帰りに本屋へ寄る、、、。",
                          "　字下げした行",
                          "長い行は折り返されます。句読点は行頭に来ません。禁則処理の確認です。ー長音記号も。"};
    for (int i = 0; i < 4; ++i)
        for (const char* t : text) lines.push_back(sj(t));
    TreeNode* memo = addMemo("予定", lines);
    run->show();
    run->form().resize(300, 434);
    ui::TForm2& v = view();
    showing(memo);
    v.show();
    v.resize(254, 318);
    const QPoint beside(run->form().frameGeometry().right() + 6, run->form().y());
    const auto viewposBefore = st().Setting.viewpos;
    v.placeAt(beside.x(), beside.y());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ed1().setTopRow(3);
    QApplication::processEvents();

    EXPECT_EQ(v.pos(), beside);
    EXPECT_FALSE(v.frameGeometry().intersects(run->form().frameGeometry()));
    EXPECT_EQ(st().Setting.viewpos.x, viewposBefore.x) << "placing is not the user's move";
    EXPECT_EQ(st().Setting.viewpos.y, viewposBefore.y);
    EXPECT_GT(ed1().ListCount(), static_cast<int>(lines.size())) << "long lines wrap";
    EXPECT_EQ(ed1().TopRow(), 3);
    EXPECT_GT(v.Image1->y(), memoview::kThumbRest) << "the thumb follows the scroll";

    const QImage main = run->form().grab().toImage();
    const QImage memoView = v.grab().toImage();
    QImage both(main.width() + memoView.width() + 10, std::max(main.height(), memoView.height()), QImage::Format_RGB32);
    both.fill(QColor(0x3A, 0x6E, 0xA5));
    QPainter p(&both);
    p.drawImage(0, 0, main);
    p.drawImage(main.width() + 10, 0, memoView);
    p.end();
    keepPicture(both, "memoview");
}

// A memo of many lines with lines too long to lay out at once: the editor
// holds it in fewer blocks than lines, and long lines in pieces. Where a
// line goes on in the next block nothing shows and nothing stops: the caret
// passes in one step, Backspace deletes the character before, Enter splits
// the line there, a copy has no line break there, and after every edit, its
// undo and its redo the memo holds exactly the lines the editor shows.
TEST_F(MemoViewUi, LongLinesAndManyLinesComeBackExactlyAfterEdits) {
    std::vector<std::string> lines;
    for (int i = 0; i < 5000; ++i) lines.push_back("line " + std::to_string(i));
    std::string hex;
    for (int i = 0; i < 20000; ++i) hex += "0123456789abcdef"[i % 16];
    std::string kanji;
    for (int i = 0; i < 3000; ++i) kanji += sj("漢字。");
    lines.insert(lines.begin() + 10, hex);
    lines.insert(lines.begin() + 20, kanji);
    TreeNode* memo = addMemo("m", lines);
    showing(memo);
    ui::TEditor& e = ed1();
    QTextDocument* doc = e.document();
    EXPECT_LT(doc->blockCount(), 3000) << "short lines share blocks";
    auto memoText = [&] {
        QString t;
        for (std::size_t i = 0; i < memo->data()->FText.size(); ++i)
            t += (i ? "\n" : "") + QString::fromStdU16String(cp932::toUtf16(memo->data()->FText[i]));
        return t;
    };
    EXPECT_EQ(e.text(), memoText());

    // The first place where the hex line goes on in the next block, and
    // how far into the line it lies.
    QTextBlock seam = doc->begin();
    while (seam.isValid() && !e.continues(seam)) seam = seam.next();
    ASSERT_TRUE(seam.isValid());
    const int at = seam.position();  // the caret's one place there
    const std::size_t hexAt = static_cast<std::size_t>(seam.previous().length() - 1);
    ASSERT_FALSE(e.continues(seam.previous()));
    ASSERT_EQ(seam.previous().text().toStdString(), hex.substr(0, hexAt));
    auto place = [&](int pos) {
        QTextCursor c = e.textCursor();
        c.setPosition(pos);
        e.setTextCursor(c);
    };
    auto same = [&](const char* what) {
        const QString t = e.text();
        const memoview::EditorLines l = memoview::linesFromEditorText(
            std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<std::size_t>(t.size())));
        EXPECT_TRUE(memo->data()->FText == l.lines) << what;
    };

    // Two steps right from before the piece's last character reach the
    // second character of the next piece; two back return.
    place(at - 2);
    key(&e, Qt::Key_Right);
    EXPECT_EQ(e.textCursor().position(), at);
    key(&e, Qt::Key_Right);
    EXPECT_EQ(e.textCursor().position(), at + 1);
    key(&e, Qt::Key_Left);
    key(&e, Qt::Key_Left);
    EXPECT_EQ(e.textCursor().position(), at - 2);

    // A copy across the place has no line break in it.
    QTextCursor sel = e.textCursor();
    sel.setPosition(at - 3);
    sel.setPosition(at + 2, QTextCursor::KeepAnchor);
    e.setTextCursor(sel);
    view().popupCommand(1);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), hex.substr(hexAt - 2, 4));

    // Backspace there deletes the character before it.
    place(at);
    std::string want = hex;
    want.erase(hexAt - 1, 1);
    key(&e, Qt::Key_Backspace);
    EXPECT_TRUE(memo->data()->FText[10] == want);
    same("backspace");
    // Enter splits the line exactly at the caret, and Backspace joins it
    // again.
    key(&e, Qt::Key_Return);
    EXPECT_TRUE(memo->data()->FText[10] == want.substr(0, hexAt - 1));
    EXPECT_TRUE(memo->data()->FText[11] == want.substr(hexAt - 1));
    same("enter");
    key(&e, Qt::Key_Backspace);
    EXPECT_TRUE(memo->data()->FText[10] == want);
    same("joined again");
    type(&e, "X");
    want.insert(hexAt - 1, "X");
    EXPECT_TRUE(memo->data()->FText[10] == want) << "the caret stayed where the line was joined";

    // The caret at a character of a line, however the line lies in blocks.
    auto placeInLine = [&](const QString& lineStart, int offset) {
        QTextBlock b = doc->begin();
        while (b.isValid() && !(b.text().startsWith(lineStart) && !e.continues(b))) b = b.next();
        while (b.isValid() && offset > b.length() - 1) {
            offset -= b.length() - 1;
            b = b.next();
        }
        place(b.position() + offset);
    };

    // A paste of a long line and of many lines, its undo and its redo.
    QString pasted = QString(9000, QLatin1Char('z')) + "\n";
    for (int i = 0; i < 3000; ++i) pasted += QStringLiteral("p%1\n").arg(i);
    pasted += QString::fromUtf8("最後");
    placeInLine("0123", static_cast<int>(hexAt + 2));
    e.asUser([&] { e.insertPlainText(pasted); });
    same("paste");
    EXPECT_EQ(memo->data()->FText.size(), lines.size() + 3001);
    EXPECT_TRUE(memo->data()->FText[10] == want.substr(0, hexAt + 2) + std::string(9000, 'z'));
    EXPECT_TRUE(memo->data()->FText[3011] == sj("最後") + want.substr(hexAt + 2));
    key(&e, Qt::Key_Z, {}, Qt::ControlModifier);
    same("undo");
    EXPECT_TRUE(memo->data()->FText[10] == want);
    key(&e, Qt::Key_Z, {}, Qt::ControlModifier | Qt::ShiftModifier);
    same("redo");
    EXPECT_EQ(memo->data()->FText.size(), lines.size() + 3001);
    key(&e, Qt::Key_Z, {}, Qt::ControlModifier);

    // Typing where the kanji line goes on into its second piece, and a
    // selection over pieces and lines replaced by one key.
    const QString kanjiStart = QString::fromUtf8("漢字。漢字。");
    QTextBlock k = doc->begin();
    while (k.isValid() && !(k.text().startsWith(kanjiStart) && !e.continues(k))) k = k.next();
    ASSERT_TRUE(k.isValid() && e.continues(k.next()));
    const int firstPiece = k.length() - 1;
    placeInLine(kanjiStart, firstPiece);
    type(&e, QString::fromUtf8("あ"));
    same("typing");
    EXPECT_TRUE(memo->data()->FText[20] == kanji.substr(0, 2 * firstPiece) + sj("あ") + kanji.substr(2 * firstPiece))
        << "typed where the caret was";
    sel = e.textCursor();
    sel.setPosition(at - 5);
    sel.setPosition(k.next().position() + 3, QTextCursor::KeepAnchor);
    e.setTextCursor(sel);
    type(&e, "y");
    same("selection replaced");
    EXPECT_EQ(memo->data()->FText.size(), lines.size() - 10);

    // The whole text stored again gives the same.
    const auto before = memo->data()->FText;
    view().storeMemo();
    EXPECT_EQ(memo->data()->FText, before);
    view().showMemo(memo);
    EXPECT_EQ(e.text(), memoText());
}

// A large memo's rows are counted without laying every block out: the count
// must be the rows the layout gives, for every kind of line.
TEST_F(MemoViewUi, RowsCountedWithoutALayoutAreTheRowsLaidOut) {
    std::vector<std::string> lines;
    const char* kinds[] = {
        "short",
        "",
        "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt",
        "\t\tindented\twith tabs and more text than one row can hold at all, surely",
        "漢字の行、句読点。「括弧」（丸括弧）ー長音もある行が折り返されるところを確かめるための文章です。",
        "ﾊﾝｶｸｶﾀｶﾅﾃﾞｶｶﾚﾀﾅｶﾞｲｷﾞｮｳﾃﾞｽ ｺﾚﾊｵﾘｶｴｼﾉｶｸﾆﾝﾖｳ ﾅｶﾞｸﾅｶﾞｸﾅｶﾞｸ",
        "ends with spaces                                                                               x",
    };
    for (int i = 0; i < 700; ++i) lines.push_back(sj(kinds[i % std::size(kinds)]));
    lines.push_back(std::string(40000, 'h'));
    showing(addMemo("m", lines));
    view().show();
    QApplication::processEvents();
    ui::TEditor& e = ed1();
    const int counted = e.ListCount();
    QTextDocument* doc = e.document();
    ASSERT_GT(doc->characterCount(), 32 * 1024) << "large enough not to be laid out whole";
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) doc->documentLayout()->blockBoundingRect(b);
    EXPECT_EQ(counted, doc->lineCount());
    // The last rows can be scrolled to.
    e.setTopRow(counted - 1);
    EXPECT_EQ(e.TopRow(), e.verticalScrollBar()->maximum());
    EXPECT_GT(e.TopRow(), counted - 40);
}

// A long line is cut where rows end at the column the editor had; when the
// column changes, an unedited text is laid out anew, so that no cut shows
// as a short row, and the caret and the selection stay on their characters.
TEST_F(MemoViewUi, ANewColumnLaysAnUneditedLongLineOutAgain) {
    std::string kanji;
    for (int i = 0; i < 4000; ++i) kanji += sj("漢字、");
    showing(addMemo("m", {"first", kanji, "last"}));
    view().show();
    QApplication::processEvents();
    ui::TEditor& e = ed1();
    auto shortRows = [&] {
        int n = 0;
        QTextDocument* doc = e.document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (!e.continues(b.next())) continue;
            doc->documentLayout()->blockBoundingRect(b);
            const QTextLayout* tl = b.layout();
            const QTextLine last = tl->lineAt(tl->lineCount() - 1);
            // A full row holds the column's worth of double-byte characters,
            // or one fewer where a comma could not begin the next.
            if (last.textLength() < e.WrapByte() / 2 - 1) ++n;
        }
        return n;
    };
    EXPECT_EQ(shortRows(), 0);
    QTextCursor c = e.textCursor();
    c.setPosition(e.document()->findBlockByNumber(3).position() + 5);
    c.setPosition(e.document()->findBlockByNumber(5).position() + 7, QTextCursor::KeepAnchor);
    e.setTextCursor(c);
    view().popupCommand(1);
    const QString before = QGuiApplication::clipboard()->text();
    for (int width : {330, 281, 407}) {
        view().resize(width, 300);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(shortRows(), 0) << width;
        view().popupCommand(1);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), before) << "the same characters stay selected";
    }
    // Once edited, the blocks stay: undo must find what it changed.
    type(&e, "x");
    const int blocks = e.document()->blockCount();
    const QTextBlock at = e.textCursor().block();
    view().resize(350, 300);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(e.document()->blockCount(), blocks);
    EXPECT_EQ(e.textCursor().block(), at);
    key(&e, Qt::Key_Z, {}, Qt::ControlModifier);
    EXPECT_TRUE(e.text().contains(QString::fromUtf8("漢字、漢字、")));
}

}  // namespace
}  // namespace bq::test
