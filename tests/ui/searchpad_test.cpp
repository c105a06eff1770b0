// The Search Pad in the real window: scopes chosen by the options and the
// modifier keys, the keyword box, the options panel, the hit list's rows,
// scrolling and painting, and opening a hit.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QWheelEvent>

#include "memoview/ui/searchpad.h"
#include "model/cp932.h"
#include "outline/memocmds.h"
#include "outline/ui/treeviewnone.h"
#include "tests/ui/uifixture.h"
#include "window/ui/controls.h"

namespace bq::test {
namespace {

using search::MemoRef;
using Refs = std::vector<MemoRef>;

class SearchPadUi : public ::testing::Test {
protected:
    void SetUp() override {
        run.show();
        if (!st().Setting.vsearch) run.form().runHandler(CommandId::vsearchClick);
        // Note 0: A (A1), B; note 1: C, D; note 2: E after many memos.
        a = memo(0, nullptr, "A", {"one key", "two"});
        a1 = memo(0, a, "A1", {"x", "y", "key here"});
        b = memo(0, nullptr, "B", {"nothing here"});
        doc().addNote("second", st().tabcount);
        doc().addNote("third", st().tabcount);
        memo(1, nullptr, "C", {"key key"});
        memo(1, nullptr, "D", {"none here"});
        for (int i = 0; i < 60; ++i) memo(2, nullptr, "filler", {"-"});
        e = memo(2, nullptr, "E", {"zz", "key"});
        doc().setActive(0);
        a->setExpanded(false);
        QApplication::processEvents();
        pad = run.form().findChild<ui::SearchPad*>("SearchPad");
        ASSERT_NE(pad, nullptr);
    }
    MainState& st() { return *run.state; }
    Document& doc() { return st().document; }
    TreeNode* memo(int page, TreeNode* parent, const char* caption, std::vector<std::string> lines) {
        TreeView& t = doc().note(page).tree;
        TreeNode* n = newMemo(parent ? t.AddChild(parent, caption) : t.Add(nullptr, caption));
        for (const std::string& l : lines) n->data()->FText.push_back(l);
        return n;
    }
    void trigger(ItemId item) { run.form().action(item)->trigger(); }
    // An item a table of cases names.
    void trigger(const char* name) { ui::itemNamed(run.form(), name)->trigger(); }
    // A search as the button runs it, with these keys held, to its end.
    void searchFor(const char* keyword, Qt::KeyboardModifiers held = Qt::NoModifier) {
        pad->modifiersNow = [held] { return held; };
        pad->Edit1->setText(QString::fromUtf8(keyword));
        pad->searchb->click();
        finish();
    }
    void finish() {
        while (pad->searching()) QApplication::processEvents();
        QApplication::processEvents();
    }
    // The memos of the listed rows, each once, in list order.
    Refs listed() {
        Refs r;
        for (int i = 0; i < pad->rowCount(); ++i) {
            const TSearchItem& h =
                run.form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.SearchList[static_cast<std::size_t>(i)];
            if (r.empty() || r.back() != MemoRef{h.Page, h.Line}) r.push_back({h.Page, h.Line});
        }
        return r;
    }
    QString status() { return pad->Label4->text(); }
    QRect rowRect(int row) { return pad->ListBox1->visualRect(pad->ListBox1->model()->index(row, 0)); }
    void doubleClickRow(int row) {
        QWidget* vp = pad->ListBox1->viewport();
        const QPointF at = rowRect(row).center();
        const QPointF global = vp->mapToGlobal(at);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            QMouseEvent me(t, at, global, Qt::LeftButton,
                           t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &me);
        }
        QApplication::processEvents();
    }
    void pressOn(QWidget* w, QPoint at = {2, 2}) {
        QMouseEvent me(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
        QApplication::sendEvent(w, &me);
    }

    ProgramFolder folder;
    ProgramRun run{folder};
    ui::SearchPad* pad = nullptr;
    TreeNode *a = nullptr, *a1 = nullptr, *b = nullptr, *e = nullptr;
};

// The memos that hold "here": A1 and B in note 0, D in note 1. The previous
// search ("key") found A, A1, C and E.
TEST_F(SearchPadUi, ScopeFollowsTheOptionsUnlessTheKeysSayOtherwise) {
    doc().note(0).tree.Select(b);
    const Refs all{{0, 1}, {0, 2}, {1, 1}}, note{{0, 1}, {0, 2}}, selected{{0, 2}}, narrowed{{0, 1}};
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    const struct {
        const char* option;  // the radio button chosen before the search
        Qt::KeyboardModifiers held;
        Refs expected;
    } cases[] = {
        // All notes is tested first, so with rb1 no keys change anything.
        {"rb1", {}, all},           {"rb1", ctrl, all},    {"rb1", alt, all},
        {"rb1", ctrl | shift, all}, {"rb5", {}, narrowed}, {"rb5", alt, narrowed},
        {"rb5", shift, all},        {"rb5", ctrl, note},   {"rb5", ctrl | shift, selected},
        {"rb4", {}, note},          {"rb3", {}, selected}, {"rb3", shift, all},
        {"rb3", alt, selected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " keys " << c.held.toInt());
        trigger(ItemId::rb1);
        searchFor("key");
        ASSERT_EQ(listed(), (Refs{{0, 0}, {0, 1}, {1, 0}, {2, 60}}));
        if (std::string_view(c.option) != "rb1") {
            if (std::string_view(c.option) == "rb3" || std::string_view(c.option) == "rb4") trigger(ItemId::rb2);
            trigger(c.option);
        }
        searchFor("here", c.held);
        EXPECT_EQ(listed(), c.expected);
        EXPECT_EQ(run.form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.Num,
                  static_cast<std::int64_t>(c.expected.size()));
    }
}

TEST_F(SearchPadUi, RowsStatusAndScrollRangeAfterASearch) {
    searchFor("key");
    ASSERT_EQ(pad->rowCount(), 5);
    EXPECT_TRUE(QRegularExpression("^  5hit  \\d+ms$").match(status()).hasMatch()) << status().toStdString();
    const TSearchItem& second =
        run.form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.SearchList[1];  // A1, third line
    EXPECT_EQ(second.br, 3);
    EXPECT_EQ(second.Texta, "x  y  ");
    EXPECT_EQ(second.Textb, "key here  ");
    EXPECT_EQ(pad->sc->widget()->height(), 5 * ui::SearchPad::kRowHeight);
    EXPECT_TRUE(pad->Gauge1->isHidden());
    EXPECT_TRUE(pad->searchb->isEnabled());

    // Narrowing with nothing to narrow scans nothing and says so.
    searchFor("zzz");
    trigger(ItemId::rb5);
    searchFor("key");
    EXPECT_EQ(pad->rowCount(), 0);
    EXPECT_TRUE(status().startsWith("  0hit  ")) << status().toStdString();
    EXPECT_EQ(pad->sc->verticalScrollBar()->maximum(), 0);
}

TEST_F(SearchPadUi, NothingHappensForAnEmptyKeywordOrUnderEditProtection) {
    searchFor("key");
    const QString before = status();
    searchFor("");
    EXPECT_EQ(status(), before);
    EXPECT_EQ(pad->rowCount(), 5);
    EXPECT_EQ(run.form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.Num, 5);

    st().editflg = EditFlag::running;
    searchFor("here");
    pad->Edit1->setText("here");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(pad->Edit1, &enter);
    finish();
    EXPECT_EQ(status(), before);
    EXPECT_EQ(pad->rowCount(), 5);
    st().editflg = EditFlag::none;

    // A keyword no memo can hold is reported, not searched for as something else.
    searchFor("key\U0001F600");
    EXPECT_TRUE(status().contains(QString::fromUtf8("\U0001F600"))) << status().toStdString();
    EXPECT_EQ(run.form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.Num, 5);
}

TEST_F(SearchPadUi, SelectedMemoScopeWithoutASelectedMemo) {
    doc().note(0).tree.Select(nullptr);
    searchFor("key");
    trigger(ItemId::rb2);
    trigger(ItemId::rb3);
    searchFor("key");
    EXPECT_EQ(status(), QString::fromUtf8("メモが選択されていません"));
    EXPECT_EQ(pad->rowCount(), 0);
    // Ctrl with Shift asks for the same scope unless rb1 is checked.
    trigger(ItemId::rb5);
    searchFor("key", Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(status(), QString::fromUtf8("メモが選択されていません"));
}

TEST_F(SearchPadUi, EnterInTheKeywordBoxSearchesAndFocusShowsTheHint) {
    pad->modifiersNow = [] { return Qt::KeyboardModifiers(); };
    pad->Edit1->setText("here");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(pad->Edit1, &enter);
    finish();
    EXPECT_EQ(listed(), (Refs{{0, 1}, {0, 2}, {1, 1}}));

    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    QApplication::sendEvent(pad->Edit1, &in);
    EXPECT_EQ(run.form().statusText(), QString::fromUtf8("検索する文字列を入力"));
    // The hint stays while the pointer rests over the pad.
    QCursor::setPos(pad->Edit1->mapToGlobal(QPoint(5, 5)));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 400) QApplication::processEvents();
    EXPECT_EQ(run.form().statusText(), QString::fromUtf8("検索する文字列を入力"));
    QApplication::sendEvent(pad->Edit1, &out);
    EXPECT_EQ(run.form().statusText(), QString());
}

TEST_F(SearchPadUi, OneSearchAtATimeAndEditsMeanwhileDoNotBreakIt) {
    pad->modifiersNow = [] { return Qt::KeyboardModifiers(); };
    pad->Edit1->setText("key");
    pad->searchb->click();
    // It runs from the event loop: the window is live and the button is off.
    ASSERT_TRUE(pad->searching());
    EXPECT_FALSE(pad->searchb->isEnabled());
    EXPECT_TRUE(pad->Gauge1->isVisibleTo(pad->Panel6));
    pad->Edit1->setText("here");
    pad->searchbClick();  // refused: the first search goes on
    // A memo command meanwhile: the list stays empty, the records are kept.
    doc().note(0).tree.Select(b);
    run.form().runHandler(CommandId::delClick);
    finish();
    EXPECT_EQ(run.form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.Num, 5);
    EXPECT_EQ(pad->rowCount(), 0);
    EXPECT_TRUE(pad->searchb->isEnabled());
}

TEST_F(SearchPadUi, AMemoCommandEmptiesTheListButNarrowingStillWorks) {
    searchFor("key");
    doc().note(0).tree.Select(b);
    run.form().runHandler(CommandId::adddownClick);
    EXPECT_EQ(pad->rowCount(), 0);
    EXPECT_EQ(pad->sc->verticalScrollBar()->maximum(), 0);
    trigger(ItemId::rb5);
    searchFor("e");
    // A, A1, C, E; the new memo and B are not scanned.
    EXPECT_EQ(listed(), (Refs{{0, 0}, {0, 1}, {1, 0}, {2, 60}}));
}

TEST_F(SearchPadUi, DoubleClickOpensTheHitInItsNote) {
    searchFor("key");
    const struct {
        int row;
        int page;
        TreeNode* memo;
    } cases[] = {{4, 2, e}, {1, 0, a1}, {2, 1, doc().note(1).tree.item(0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        doubleClickRow(c.row);
        EXPECT_EQ(doc().activeIndex(), c.page);
        EXPECT_EQ(doc().note(c.page).tree.Selected(), c.memo);
        ui::NotePage* page = run.form().activePage();
        const QRect r = page->TreeView->itemRect(c.memo);
        ASSERT_FALSE(r.isEmpty()) << "the memo is shown, its branch opened";
        QScrollBar* bar = page->ScrollBox->verticalScrollBar();
        EXPECT_EQ(bar->value(), std::clamp(r.top() - page->ScrollBox->height() / 2, 0, bar->maximum()));
        if (c.memo == e) {
            EXPECT_GT(bar->value(), 0) << "E lies far down";
        }
        EXPECT_EQ(QApplication::focusWidget(), page->TreeView);
    }

    // A memo gone since the search is skipped.
    doc().setActive(1);
    doc().note(2).tree.Delete(e);
    doubleClickRow(4);
    EXPECT_EQ(doc().activeIndex(), 1);
    // Hits name notes by position: once a note goes, the list goes too.
    doc().deleteNote(0);
    EXPECT_EQ(pad->rowCount(), 0);
}

// Hits name their memos, not places. A memo moved after the search is the
// one its hit opens; a memo deleted is skipped by a narrowing, which never
// scans the memo that has taken its place.
TEST_F(SearchPadUi, HitsFollowTheirMemosThroughMovesAndDeletes) {
    searchFor("key");  // A, A1, C (twice), E
    doc().note(0).tree.Select(b);
    run.form().runHandler(CommandId::moveupClick);  // B, A(A1): A stands second now
    ASSERT_EQ(doc().note(0).tree.item(0), b);
    ASSERT_EQ(pad->rowCount(), 5) << "a move keeps the list";
    doubleClickRow(0);
    EXPECT_EQ(doc().note(0).tree.Selected(), a);
    doubleClickRow(1);
    EXPECT_EQ(doc().note(0).tree.Selected(), a1);

    // A note moved keeps the hits too: C's row still opens C.
    TreeNode* c = doc().note(1).tree.item(0);
    doc().moveNote(1, 2);
    ASSERT_EQ(pad->rowCount(), 5);
    doubleClickRow(2);
    EXPECT_EQ(doc().activeIndex(), 2);
    EXPECT_EQ(doc().note(2).tree.Selected(), c);

    // A goes with A1; B ("nothing here") now stands where A stood. Narrowing
    // for "e" scans C and E only.
    doc().setActive(0);
    doc().note(0).tree.Select(a);
    run.form().runHandler(CommandId::delClick);
    trigger(ItemId::rb5);
    searchFor("e");
    EXPECT_EQ(listed(), (Refs{{2, 0}, {1, 60}}));
}

TEST_F(SearchPadUi, OptionsPanelOpensBesideTheButtonAndClosesAsTold) {
    QWidget* panel = pad->Panel10;
    auto open = [&] {
        pad->searchsub->click();
        ASSERT_TRUE(panel->isVisible());
    };
    open();
    const QPoint button = pad->searchsub->mapTo(&run.form(), QPoint(0, 0));
    EXPECT_EQ(panel->pos(), QPoint(button.x() - 153, button.y() + pad->searchsub->height() - 149 - 10));
    EXPECT_EQ(panel->size(), QSize(153, 149));
    // The search bar's layout rule, with P its client width.
    const int P = pad->Panel6->width() - 2;
    EXPECT_EQ(pad->searchb->x(), P - 63);
    EXPECT_EQ(pad->searchsub->x(), P - 6);
    EXPECT_EQ(pad->Gauge1->width(), P - 63 - 82 - 1);
    EXPECT_EQ(pad->Gauge1->maximum(), pad->Gauge1->width());

    pressOn(panel);  // inside: stays
    EXPECT_TRUE(panel->isVisible());
    pressOn(pad->ListBox1->viewport());  // anywhere outside: closes
    EXPECT_FALSE(panel->isVisible());

    // rb2 stays open so that rb3 or rb4 can be chosen; they work only with it.
    open();
    EXPECT_FALSE(pad->rb3->isEnabled());
    pad->rb2->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(pad->rb3->isEnabled());
    EXPECT_TRUE(pad->rb4->isChecked());
    pad->rb3->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(pad->rb2->isChecked());
    EXPECT_TRUE(pad->rb3->isChecked());
    EXPECT_FALSE(pad->rb4->isChecked());

    open();
    pad->rb5->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(pad->rb2->isChecked());
    EXPECT_FALSE(pad->rb3->isEnabled());

    open();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), pad->TBXLabel1->mapToGlobal(QPointF(4, 4)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pad->TBXLabel1, &release);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(pad->rb5->isChecked());
}

TEST_F(SearchPadUi, TheScrollBoxScrollsTheListAndTheWheelMovesItByRows) {
    // 50,001 hits in one memo: the list keeps the first 50,000 and says so.
    TreeNode* many = memo(1, nullptr, "many", {});
    for (int i = 0; i < 50001; ++i) many->data()->FText.push_back("q");
    searchFor("q");
    ASSERT_EQ(pad->rowCount(), 50000);
    EXPECT_EQ(run.form().findChild<ui::SearchPad*>("SearchPad")->lastSearch.Num, 50001);
    EXPECT_TRUE(status().startsWith("  50001hit  ")) << status().toStdString();
    EXPECT_TRUE(status().contains("50000")) << status().toStdString();

    QScrollBar* bar = pad->sc->verticalScrollBar();
    EXPECT_EQ(bar->maximum(), 50000 * 16 - pad->sc->viewport()->height());
    EXPECT_EQ(bar->singleStep(), 13);
    // The list's top row follows the bar: round((position + 1) / 16), halves to even.
    for (const auto& [position, top] : {std::pair{20, 1}, {22, 1}, {23, 2}, {39, 2}, {40, 3}, {0, 0}}) {
        bar->setValue(position);
        EXPECT_EQ(pad->topRow(), top) << position;
    }
    auto wheel = [&](int delta) {
        QWidget* vp = pad->ListBox1->viewport();
        QWheelEvent w(QPointF(5, 5), vp->mapToGlobal(QPointF(5, 5)), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &w);
    };
    wheel(-120);
    wheel(-120);
    wheel(-1);  // one message, one row, whatever its size
    EXPECT_EQ(bar->value(), 48);
    EXPECT_EQ(pad->topRow(), 3);
    wheel(120);
    EXPECT_EQ(bar->value(), 32);
    EXPECT_EQ(pad->topRow(), 2);

    // The keys scroll the list itself; the bar follows once the selected
    // row is painted.
    pad->ListBox1->setCurrentIndex(pad->ListBox1->model()->index(30000, 0));
    QApplication::processEvents();
    pad->ListBox1->viewport()->repaint();
    EXPECT_GT(pad->topRow(), 29000);
    EXPECT_EQ(bar->value(), pad->topRow() * 16);
}

// Colours and where the keyword is drawn, read off the painted list.
TEST_F(SearchPadUi, RowsArePaintedWithTheKeywordInTheMiddleOfTheHitText) {
    run.form().resize(600, 700);
    searchFor("key");
    ui::TListBoxNone* list = pad->ListBox1;
    QApplication::processEvents();

    // E's hit: "zz" and the line break before it, the keyword at the end.
    const int row = 4;
    auto keywordCentre = [&] {
        const QImage img = list->viewport()->grab().toImage();
        keepPicture(img, "searchpad-rows");
        const QRect r = rowRect(row);
        int right = -1, left = -1;
        for (int x = img.width() - 1; x >= pad->Label2->x(); --x) {
            bool ink = false;
            for (int y = r.top(); y <= r.bottom(); ++y) ink = ink || qGray(img.pixel(x, y)) < 128;
            if (ink && right < 0) right = x;
            if (ink) left = x;
            // The gap of the line break ends the keyword's ink.
            if (!ink && right >= 0 && left - x > 8) break;
        }
        return (left + right) / 2;
    };
    const int W = list->width();
    EXPECT_EQ(pad->Label5->width(), 89);
    EXPECT_EQ(pad->Label3->width(), 38);
    EXPECT_NEAR(keywordCentre(), pad->Label2->x() + (W - pad->Label2->x()) / 2, 4);

    // Dragging a splitter sizes the column on its left; the hit text gives
    // way, and the keyword stays in the middle of what is left of it.
    auto drag = [&](QWidget* handle, int dx) {
        const QPoint from = handle->mapToGlobal(handle->rect().center());
        const QPoint to = from + QPoint(dx, 0);
        const struct {
            QEvent::Type type;
            QPoint global;
            Qt::MouseButton button;
            Qt::MouseButtons buttons;
        } steps[] = {{QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton},
                     {QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton},
                     {QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton}};
        for (const auto& st : steps) {
            QMouseEvent me(st.type, handle->mapFromGlobal(st.global), st.global, st.button, st.buttons, Qt::NoModifier);
            QApplication::sendEvent(handle, &me);
        }
        QApplication::processEvents();
    };
    // (The handle's grab area is wider than the line it draws, which may
    // take a pixel or two off a drag.)
    drag(pad->columns->handle(1), 111);
    EXPECT_NEAR(pad->Label5->width(), 200, 2);
    EXPECT_EQ(pad->Label3->width(), 38);
    EXPECT_NEAR(keywordCentre(), pad->Label2->x() + (W - pad->Label2->x()) / 2, 4);
    const int captionWidth = pad->Label5->width();
    drag(pad->columns->handle(2), -30);
    EXPECT_EQ(pad->Label5->width(), captionWidth);
    EXPECT_NEAR(pad->Label3->width(), 8, 2);
    EXPECT_NEAR(keywordCentre(), pad->Label2->x() + (W - pad->Label2->x()) / 2, 4);

    // Backgrounds: the selected row of an unfocused list, the focused row.
    list->setCurrentIndex(list->model()->index(1, 0));
    run.form().activateWindow();
    QApplication::setActiveWindow(&run.form());
    // Right of the short captions, clear of the focus frame.
    auto background = [&](int r) {
        return list->viewport()->grab().toImage().pixel(QPoint(pad->Label5->width() - 1, rowRect(r).top() + 4));
    };
    pad->Edit1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QColor(background(1)), QColor(0xED, 0xEE, 0xF1));
    EXPECT_EQ(QColor(background(0)), QColor(Qt::white));
    list->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(QColor(background(2)), QColor(Qt::white));
    EXPECT_EQ(QColor(background(1)), QColor(0xCE, 0xD1, 0xE6));
}

}  // namespace
}  // namespace bq::test
