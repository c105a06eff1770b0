#include "outline/memopad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/cp932.h"
#include "model/document.h"
#include "tests/core/memotree.h"

namespace bq::memopad {
namespace {

using test::addMemo;
using test::outline;

// The categories, with two day groups: the newer holds X (with a child
// and a file link) and Y, the older holds Z.
class MemoPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateMemoPadCategories(pad);
        trash = pad.item(0);
        newer = addMemo(pad, trash, "2024年3月5日");
        x = addMemo(pad, newer, "X", {"x1"});
        x->setImageIndex(4);
        x->data()->FFile = "/tmp/x.txt";
        addMemo(pad, x, "X1", {"x1 child"});
        y = addMemo(pad, newer, "Y");
        older = addMemo(pad, trash, "2024年3月1日");
        z = addMemo(pad, older, "Z", {"z"});
    }
    std::string trashShape() { return outline(trash->getFirstChild()); }

    TreeView pad{"TreeMemoPad"};
    TreeNode *trash, *newer, *x, *y, *older, *z;
};

TEST_F(MemoPadTest, MenuOffersEverythingOnlyOnDeletedMemos) {
    TreeNode* clip = clipboardCategory(pad);
    TreeNode* notes = pad.root(2);
    TreeNode* underClip = addMemo(pad, clip, "stray");
    const struct {
        const char* name;
        const TreeNode* node;
        PadMenu menu;
    } cases[] = {
        {"trash", trash, PadMenu::emptyTrash}, {"day group", older, PadMenu::emptyTrash},
        {"deleted memo", x, PadMenu::all},     {"child of a deleted memo", x->getFirstChild(), PadMenu::all},
        {"clipboard", clip, PadMenu::none},    {"under the clipboard", underClip, PadMenu::none},
        {"note tabs", notes, PadMenu::none},   {"nothing", nullptr, PadMenu::none},
    };
    for (const auto& c : cases) EXPECT_EQ(padMenu(c.node), c.menu) << c.name;

    // Editor2 shows a node's own text, except in the note-tab category.
    EXPECT_EQ(shownNode(x), x);
    EXPECT_EQ(shownNode(clip), clip);
    EXPECT_EQ(shownNode(notes), nullptr);
    EXPECT_EQ(shownNode(addMemo(pad, notes, "under")), nullptr);
    EXPECT_EQ(shownNode(nullptr), nullptr);
}

TEST_F(MemoPadTest, RestoreGoesToTheEndOfTheSelectedMemosSiblings) {
    TreeView note;
    TreeNode* a = addMemo(note, nullptr, "A");
    TreeNode* a1 = addMemo(note, a, "A1");
    addMemo(note, a, "A2");
    addMemo(note, nullptr, "B");

    note.Select(a1);
    Outcome out = restore(x, note);
    EXPECT_TRUE(out.modified);
    EXPECT_TRUE(out.refitTree && out.refitMemoPad && out.clearHits);
    // Icon 0, the file link gone, the child along; the selection stays.
    EXPECT_EQ(outline(note), "A(A1,A2,X{x1}(X1{x1 child})),B");
    EXPECT_EQ(note.Selected(), a1);
    EXPECT_EQ(trashShape(), "2024年3月5日(Y),2024年3月1日(Z{z})");

    // Nothing selected: the end of the top level. The emptied group stays.
    note.Select(nullptr);
    restore(y, note);
    EXPECT_EQ(outline(note), "A(A1,A2,X{x1}(X1{x1 child})),B,Y");
    EXPECT_EQ(trashShape(), "2024年3月5日,2024年3月1日(Z{z})");

    // A root selected: the end of the top level as well; an empty note gets
    // its only memo.
    note.Select(a);
    restore(z, note);
    EXPECT_EQ(outline(note.root(note.rootCount() - 1)), "Z{z}");
    TreeNode* w = addMemo(pad, older, "W");
    TreeView empty;
    restore(w, empty);
    EXPECT_EQ(outline(empty), "W");
    EXPECT_EQ(trashShape(), "2024年3月5日,2024年3月1日");
}

TEST_F(MemoPadTest, CommandsLeaveTheCategoriesAndDayGroupsAlone) {
    // The menu offers return and delete only on deleted memos; anything else
    // reaching them (a key bound to the item) must not take the frame apart.
    TreeView note;
    for (TreeNode* n : {trash, newer, clipboardCategory(pad), pad.root(2)}) {
        EXPECT_FALSE(restore(n, note).modified);
        EXPECT_FALSE(deleteCompletely(n).refitMemoPad);
    }
    EXPECT_TRUE(note.empty());
    EXPECT_EQ(pad.rootCount(), 3);
    EXPECT_EQ(trashShape(), "2024年3月5日(X#4@/tmp/x.txt{x1}(X1{x1 child}),Y),2024年3月1日(Z{z})");

    const Outcome out = deleteCompletely(x);
    EXPECT_FALSE(out.modified);
    EXPECT_TRUE(out.refitMemoPad);
    EXPECT_EQ(trashShape(), "2024年3月5日(Y),2024年3月1日(Z{z})");
}

TEST_F(MemoPadTest, EmptyingTheTrashKeepsTheTrashSelectedAndTheOtherCategories) {
    TreeNode* clip = clipboardCategory(pad);
    clip->data()->FText.push_back("clip");
    pad.Select(z);
    EXPECT_FALSE(emptyTrash(pad, nullptr).refitMemoPad);
    EXPECT_EQ(pad.Count(), 9);

    EXPECT_TRUE(emptyTrash(pad, z).refitMemoPad);
    EXPECT_EQ(outline(pad),
              "ゴミ箱#8{削除されたメモは、一時的にこのカテゴリに登録されます},クリップボード#7{clip},ノートタブ#6");
    EXPECT_EQ(pad.Selected(), pad.item(0));
}

TEST_F(MemoPadTest, ClipboardCategoryTakesNonEmptyText) {
    TreeNode* clip = clipboardCategory(pad);
    EXPECT_TRUE(mirrorClipboard(pad, "one\r\n\nthree\r\n"));
    EXPECT_EQ(outline(clip), "クリップボード#7{one||three},ノートタブ#6");
    EXPECT_FALSE(mirrorClipboard(pad, ""));
    EXPECT_FALSE(mirrorClipboard(pad, std::string_view("\0x", 2)));
    EXPECT_EQ(outline(clip), "クリップボード#7{one||three},ノートタブ#6");

    TreeView bare;
    addMemo(bare, nullptr, "only one root");
    EXPECT_FALSE(mirrorClipboard(bare, "text"));
    EXPECT_EQ(clipboardCategory(bare), nullptr);
}

// A large clipboard text is held only in part, cut at a character, after a
// line that says so; what fits is held whole and without it.
TEST_F(MemoPadTest, ClipboardCategoryHoldsABoundedPartAndSaysSo) {
    TreeNode* clip = clipboardCategory(pad);
    const std::string kanji = sj("漢");
    struct Case {
        const char* what;
        std::string text;
        bool whole;
        std::uint64_t wholeBytes;
        const char* notice;     // nullptr: the text is held whole
        std::size_t heldBytes;  // of the text, without line ends
    } cases[] = {
        {"at the bound", std::string(kMirrorBytes, 'x'), true, 0, nullptr, kMirrorBytes},
        {"one byte over", std::string(kMirrorBytes + 1, 'x'), true, 0,
         "（クリップボードのテキストは約 256 KB あります。ここには先頭の 256 KB だけを表示しています）", kMirrorBytes},
        {"a double-byte character across the bound",
         "x" +
             [&] {
                 std::string s;
                 for (std::size_t i = 0; i < kMirrorBytes / 2; ++i) s += kanji;
                 return s;
             }(),
         true, 0, "（クリップボードのテキストは約 256 KB あります。ここには先頭の 256 KB だけを表示しています）",
         kMirrorBytes - 1},
        {"only the beginning came", "a\r\nb", false, 50u * 1024 * 1024,
         "（クリップボードのテキストは約 50.0 MB あります。ここには先頭の 4 バイト だけを表示しています）", 2},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mirrorClipboard(pad, c.text, c.whole, c.wholeBytes)) << c.what;
        const MemoLines& held = clip->data()->FText;
        ASSERT_FALSE(held.empty()) << c.what;
        std::size_t first = 0;
        if (c.notice) {
            EXPECT_EQ(held[0], sj(c.notice)) << c.what;
            first = 1;
        }
        std::size_t bytes = 0;
        for (std::size_t i = first; i < held.size(); ++i) bytes += held[i].size();
        EXPECT_EQ(bytes, c.heldBytes) << c.what;
        // Every character held whole: the held text starts the clipboard's.
        EXPECT_EQ(c.text.substr(0, held[first].size()), std::string(held[first])) << c.what;
    }
    EXPECT_EQ(sizeText(900), "900 バイト");
    EXPECT_EQ(sizeText(512 * 1024), "512 KB");
    EXPECT_EQ(sizeText(50u * 1024 * 1024), "50.0 MB");
}

}  // namespace
}  // namespace bq::memopad
