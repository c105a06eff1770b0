// The Search Pad searching while the keyword is typed: the check box that
// turns it on and where it is kept, keys that cancel the search under way,
// rows that always belong to the keyword in the box, the narrowing as the
// keyword grows, and the keyword marked in the memo view when a hit opens.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "memoview/ui/editor.h"
#include "memoview/ui/searchpad.h"
#include "memoview/ui/view.h"
#include "model/fileio.h"
#include "tests/ui/uifixture.h"
#include "window/ui/controls.h"

namespace bq::test {
namespace {

class TypeSearchUi : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void start() {
        run.reset();
        run = std::make_unique<ProgramRun>(folder);
        run->show();
        if (!st().Setting.vsearch) run->form().runHandler(CommandId::vsearchClick);
        pad = run->form().findChild<ui::SearchPad*>("SearchPad");
        ASSERT_NE(pad, nullptr);
        pad->modifiersNow = [] { return Qt::KeyboardModifiers(); };
        connect();
    }
    void connect() {
        QObject::connect(pad, &ui::SearchPad::searchEnded, pad,
                         [this] { ended.push_back(pad->Edit1->text().toStdString()); });
    }
    MainState& st() { return *run->state; }
    Document& doc() { return st().document; }
    // Every third memo of `count` says "key <n> kex", the others "none <n>";
    // `notes` notes share them.
    void fill(int count, int notes = 1) {
        for (int n = 1; n < notes; ++n) doc().addNote("note" + std::to_string(n), st().tabcount);
        for (int i = 0; i < count; ++i) {
            TreeView& t = doc().note(i % notes).tree;
            TreeNode* m = newMemo(t.Add(nullptr, "m" + std::to_string(i)));
            m->data()->FText.push_back((i % 3 == 0 ? "key " : "none ") + std::to_string(i) +
                                       (i % 3 == 0 ? " kex" : ""));
        }
        doc().setActive(0);
        QApplication::processEvents();
    }
    void turnOn() {
        pad->searchsub->click();
        pad->typeSearch->click();
        ASSERT_TRUE(st().Setting.typesearch);
    }
    void type(const char* keys) {
        pad->Edit1->setFocus();
        QTest::keyClicks(pad->Edit1, QString::fromUtf8(keys));
    }
    void finish() {
        while (pad->searching()) QApplication::processEvents();
        QApplication::processEvents();
    }
    // The hit text of every row the list shows.
    std::vector<std::string> shownHits() {
        std::vector<std::string> out;
        const auto& list = pad->shownResults().SearchList;
        for (int i = 0; i < pad->rowCount(); ++i) out.push_back(list.at(static_cast<std::size_t>(i)).Textb);
        return out;
    }
    // Every row shown starts with the keyword in the box.
    ::testing::AssertionResult rowsAreOfTheKeyword() {
        const std::string keyword = pad->Edit1->text().toStdString();
        for (const std::string& hit : shownHits())
            if (!hit.starts_with(keyword))
                return ::testing::AssertionFailure() << "row \"" << hit << "\" shown for \"" << keyword << "\"";
        return ::testing::AssertionSuccess();
    }
    // The rows an Enter search of the same keyword lists.
    std::vector<std::string> enterSearchHits() {
        st().Setting.typesearch = false;
        pad->searchb->click();
        finish();
        st().Setting.typesearch = true;
        return shownHits();
    }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    ui::SearchPad* pad = nullptr;
    std::vector<std::string> ended;  // the keyword of each search that ran to its end
};

TEST_F(TypeSearchUi, OffUnlessTheCheckBoxSaysSoAndKeptForTheNextRun) {
    fill(30);
    EXPECT_FALSE(st().Setting.typesearch);
    pad->Edit1->clear();
    type("key");
    QApplication::processEvents();
    EXPECT_FALSE(pad->searching());
    EXPECT_EQ(pad->rowCount(), 0);
    EXPECT_TRUE(ended.empty());

    turnOn();
    EXPECT_EQ(pad->typeSearch->text(), QStringLiteral("入力中に検索"));
    type(" ");
    finish();
    EXPECT_EQ(pad->rowCount(), 10);
    EXPECT_TRUE(rowsAreOfTheKeyword());

    run->finish();
    const std::string ini = readWholeFile((folder.settings() + "document.ini").toStdString()).bytes;
    EXPECT_NE(ini.find("[search]\r\nwhiletyping=1\r\n"), std::string::npos) << ini;
    start();
    EXPECT_TRUE(st().Setting.typesearch);
    pad->searchsub->click();
    EXPECT_TRUE(pad->typeSearch->isChecked());
}

// Keys typed faster than the search: each cancels the one under way, only
// the last runs to its end, and no row of an earlier keyword is ever shown.
TEST_F(TypeSearchUi, EachKeyCancelsTheSearchUnderWayAndRowsFollowTheKeyword) {
    fill(30000, 3);
    turnOn();
    pad->Edit1->clear();
    pad->Edit1->setFocus();
    for (const char* key : {"k", "e", "x"}) {
        QTest::keyClicks(pad->Edit1, QString::fromLatin1(key));
        // The key's own handler leaves a screenful at least, and a search
        // under way for the rest.
        EXPECT_TRUE(pad->searching()) << key;
        EXPECT_GT(pad->rowCount(), 0) << key;
        EXPECT_TRUE(rowsAreOfTheKeyword());
    }
    while (pad->searching()) {
        QApplication::processEvents();
        ASSERT_TRUE(rowsAreOfTheKeyword());
    }
    EXPECT_EQ(ended, std::vector<std::string>{"kex"});
    EXPECT_EQ(pad->rowCount(), 10000);
    EXPECT_EQ(pad->lastSearch.Num, 10000);

    // Rubbing the keyword out cancels too and leaves nothing on show.
    pad->Edit1->clear();
    type("k");
    EXPECT_TRUE(pad->searching());
    pad->Edit1->selectAll();
    QTest::keyClick(pad->Edit1, Qt::Key_Backspace);
    EXPECT_FALSE(pad->searching());
    EXPECT_EQ(pad->rowCount(), 0);
    EXPECT_TRUE(pad->Label4->text().isEmpty());
    QApplication::processEvents();
    EXPECT_EQ(ended, std::vector<std::string>{"kex"});
}

// A longer keyword scans only the memos the shorter one found (and those it
// had not reached when it was cancelled); a shorter one scans everything
// again. Each finds what an Enter search finds.
TEST_F(TypeSearchUi, AGrowingKeywordScansOnlyTheEarlierHitsMemos) {
    constexpr int kMemos = 3000;
    fill(kMemos, 2);
    turnOn();
    pad->Edit1->clear();
    type("k");
    finish();
    EXPECT_EQ(pad->memosScanned(), kMemos);
    EXPECT_EQ(pad->rowCount(), 2000);  // "key" and "kex" of every third memo

    type("e");
    finish();
    EXPECT_EQ(pad->memosScanned(), kMemos / 3);
    EXPECT_EQ(pad->rowCount(), 2000);
    type("y");
    finish();
    EXPECT_EQ(pad->memosScanned(), kMemos / 3);
    const std::vector<std::string> typed = shownHits();
    EXPECT_EQ(typed.size(), 1000u);
    EXPECT_EQ(typed, enterSearchHits());

    QTest::keyClick(pad->Edit1, Qt::Key_Backspace);  // "ke": afresh
    finish();
    EXPECT_EQ(pad->memosScanned(), kMemos);

    // Cancelled early, "k" leaves the memos it found and what it had not
    // reached: fewer than all, more than its hits.
    pad->Edit1->clear();
    type("k");
    ASSERT_TRUE(pad->searching());
    type("e");
    finish();
    EXPECT_LT(pad->memosScanned(), kMemos);
    EXPECT_GT(pad->memosScanned(), kMemos / 3);
    EXPECT_EQ(shownHits(), enterSearchHits());

    // A memo added since: everything again.
    pad->Edit1->setText(QStringLiteral("ke"));
    pad->searchb->click();
    finish();
    TreeNode* added = newMemo(doc().note(1).tree.Add(nullptr, "new"));
    added->data()->FText.push_back("key added");
    type("y");
    finish();
    EXPECT_EQ(pad->memosScanned(), kMemos + 1);
    EXPECT_EQ(pad->rowCount(), 1001);
}

// Memos deleted while the search runs are skipped, never read: the rows
// name memos that exist. A longer keyword then searches afresh.
TEST_F(TypeSearchUi, MemosDeletedWhileTheSearchRunsAreNeverReached) {
    fill(30000, 1);
    turnOn();
    pad->Edit1->clear();
    type("ke");
    ASSERT_TRUE(pad->searching());
    TreeView& t = doc().note(0).tree;
    for (int i = 0; i < 300; ++i) t.Delete(t.item(t.Count() - 1));
    finish();
    EXPECT_EQ(pad->lastSearch.Num, 2 * (10000 - 100));  // "key" and "kex"
    for (const TSearchItem& h : pad->lastSearch.SearchList) ASSERT_NE(pad->lastSearch.memoOf(h), nullptr);
    type("y");
    finish();
    EXPECT_EQ(pad->memosScanned(), 30000 - 300);
    EXPECT_EQ(pad->lastSearch.Num, 10000 - 100);
}

TEST_F(TypeSearchUi, OpeningAHitMarksTheKeywordInTheMemoView) {
    TreeNode* m = newMemo(doc().note(0).tree.Add(nullptr, "m"));
    for (const char* line : {"one key", "two", "key and key"}) m->data()->FText.push_back(line);
    turnOn();
    pad->Edit1->clear();
    type("key");
    finish();
    ASSERT_EQ(pad->rowCount(), 3);
    pad->ListBox1->setCurrentIndex(pad->ListBox1->model()->index(2, 0));
    pad->ListBox1DblClick();
    ASSERT_EQ(st().SelectNodes, m);
    ui::TEditor* editor = ui::forms().Form2->Editor1;
    const QList<QTextEdit::ExtraSelection> marks = editor->extraSelections();
    ASSERT_EQ(marks.size(), 3);
    for (const auto& mark : marks) EXPECT_EQ(mark.cursor.selectedText(), QStringLiteral("key"));
    // The caret stands before the third "key", the hit opened.
    EXPECT_EQ(editor->textCursor().position(), marks[2].cursor.selectionStart());
    // The marks go with the next change of the text.
    editor->insertPlainText(QStringLiteral("x"));
    EXPECT_TRUE(editor->extraSelections().isEmpty());
}

}  // namespace
}  // namespace bq::test
