// Handler modules on their own, against fakes of the host's services: no
// main window and no other module is built.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "fakehost.h"
#include "outline/ui/memocommands.h"
#include "settings/shortcut.h"
#include "settings/ui/keybind.h"
#include "tests/core/memotree.h"

namespace bq::test {
namespace {

// The memo commands change the active note's tree and ask the host for the
// rest: the modified mark, an empty hit list, the tree fitted again.
TEST(MemoCommandsAlone, ChangeTheTreeAndAskTheHostForTheRest) {
    FakeHost host;
    ui::installMemoCommands(host);
    TreeView& tree = host.st.document.active().tree;
    tree.Select(addMemo(tree, nullptr, "A"));
    host.st.document.edittree = false;

    host.commands.choose(ItemId::adddown);
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_TRUE(host.st.document.edittree);
    EXPECT_EQ(host.hitListsEmptied, 1);
    EXPECT_EQ(host.treeFake.refits, QList<int>{-1});

    // The icon palette's items and their submenus were found by id.
    EXPECT_NE(host.menu(ItemId::iconsub)->findChild<ui::TToolPalette*>(), nullptr);

    // A command the guard refuses changes nothing and asks for nothing.
    host.commands.refuse = [](CommandGuard g) { return g != CommandGuard::none; };
    host.st.document.edittree = false;
    host.commands.choose(ItemId::del);
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_FALSE(host.st.document.edittree);
    EXPECT_EQ(host.hitListsEmptied, 1);

    // Let through, it deletes the selected memo.
    host.commands.refuse = nullptr;
    host.commands.choose(ItemId::del);
    EXPECT_EQ(tree.Count(), 1);
    EXPECT_TRUE(host.st.document.edittree);
    EXPECT_EQ(host.hitListsEmptied, 2);
}

// key.ini onto the items with nothing but the command service: the earlier
// item in the menus takes a key two items share, names of no item are
// ignored, and the key finds its item.
TEST(KeyBindingsAlone, KeyIniBindsTheItemsOfTheCommandService) {
    QMainWindow owner;
    FakeCommands commands(&owner);
    QTemporaryDir dir;
    QFile f(dir.filePath("key.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[KeyBind]\r\nSave=Ctrl+W\r\nNewFile=Ctrl+W\r\nnoSuchItem=F4\r\nvmemo=Shift+Alt+F13\r\n");
    f.close();

    EXPECT_EQ(ui::applyKeyIni(commands, dir.filePath("key.ini").toStdString()), "");
    const ShortCut ctrlW = TextToShortCut("Ctrl+W");
    EXPECT_EQ(ui::itemOfKey(commands, ctrlW), commands.action(ItemId::NewFile));
    EXPECT_EQ(ui::shortCutOf(commands.action(ItemId::Save)), ctrlW);
    EXPECT_TRUE(commands.action(ItemId::Save)->shortcuts().isEmpty());
    EXPECT_EQ(commands.action(ItemId::vmemo)->shortcut(), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F13));
    EXPECT_EQ(ui::itemOfKey(commands, TextToShortCut("F4")), nullptr);
}

}  // namespace
}  // namespace bq::test
