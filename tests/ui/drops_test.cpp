// Files dropped from another program on the note trees, the drop menu and
// its commands, and the file link commands, driven as the user drives them:
// drops delivered as the system delivers them, items triggered, the file
// dialogs answered by their replacement and questions by the message box's.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include "dialogs/ui/msgbox.h"
#include "files/notefile.h"
#include "files/ui/filecommands.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/fileio.h"
#include "model/messages.h"
#include "outline/ui/linkcommands.h"
#include "outline/ui/treeviewnone.h"
#include "tests/core/memotree.h"
#include "tests/ui/uifixture.h"

namespace bq::test {
namespace {

using ui::FileCommands;
using ui::FileDialogs;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
std::string fs(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Note 0: A (A1), B; B selected, nothing modified.
class DropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<ProgramRun>(folder);
        run->show();
        ui::forms().CForms2->scriptedAnswer = 1;
        files = run->form().findChild<FileCommands*>();
        links = run->form().findChild<ui::LinkCommands*>();
        ASSERT_TRUE(files && links);
        for (FileDialogs* d : {&files->dialogs, &links->dialogs})
            d->chooser = [this](FileDialogs::Kind kind, const QString& filter, const QString&) {
                asked.push_back({kind, filter});
                return answers.empty() ? QString() : answers.takeFirst();
            };
        a = addMemo(tree(), nullptr, "A");
        a1 = addMemo(tree(), a, "A1");
        b = addMemo(tree(), nullptr, "B");
        tree().Select(b);
        st().document.edittree = false;
        QApplication::processEvents();
    }
    void TearDown() override {
        menu()->hide();
        st().document.edittree = false;
        run.reset();
    }

    MainState& st() { return *run->state; }
    Document& doc() { return st().document; }
    TreeView& tree() { return doc().active().tree; }
    ui::TTreeViewNone* view() { return run->form().activeTree(); }
    QMenu* menu() { return run->form().menu(ContainerId::DropPopup); }
    void command(ItemId item) { run->form().action(item)->trigger(); }
    // An item a table of cases names.
    void command(const char* name) { ui::itemNamed(run->form(), name)->trigger(); }
    QString file(const char* name) const { return folder.path() + name; }
    QString message() const { return ui::forms().CForms2->lastMessage; }
    TreeNode* lastRoot() {
        TreeNode* n = tree().GetFirstNode();
        while (n && n->getNextSibling()) n = n->getNextSibling();
        return n;
    }
    QString editorText() { return run->form().memoView()->Editor1->toPlainText(); }
    void writeFile(const char* name, const std::string& bytes) {
        ASSERT_TRUE(writeFileAtomic(fs(file(name)), bytes).ok);
    }

    // Where a drop lands: the widget the system hands it to and the point.
    struct Spot {
        QWidget* widget;
        QPoint pos;
    };
    Spot onMemo(TreeNode* n) { return {view(), view()->captionRect(n).center()}; }
    // In the memo's row, right of its caption: not on the memo.
    Spot rightOf(TreeNode* n) {
        const QRect r = view()->captionRect(n);
        return {view(), QPoint(r.right() + 30, r.center().y())};
    }
    // The note's page below the last memo, which takes no drops itself: the
    // window gets them.
    Spot belowLastMemo() {
        QWidget* page = view()->parentWidget();
        return {&run->form(), page->mapTo(&run->form(), QPoint(20, view()->height() + 20))};
    }
    Spot onStatusBar() {
        QStatusBar* s = run->form().frame().Status;
        return {&run->form(), s->mapTo(&run->form(), s->rect().center())};
    }

    // Drags `urls` in from another program and drops them at `spot`;
    // answers whether the drop menu opened.
    bool drop(const Spot& spot, const QList<QUrl>& urls) {
        menu()->hide();
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(spot.pos, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(spot.widget, &enter);
        EXPECT_TRUE(enter.isAccepted());  // anything is welcome while dragged
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent dropped(QPointF(spot.pos), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(spot.widget, &dropped);
        QApplication::processEvents();
        return menu()->isVisible();
    }
    bool drop(const Spot& spot, const char* name) { return drop(spot, {QUrl::fromLocalFile(file(name))}); }

    // The drop menu's items that show.
    QStringList shownItems() {
        QStringList out;
        for (const char* name : {"d_open", "d_alladd", "d_nil", "d_linkadd", "dsub1", "dsub2"})
            if (ui::itemNamed(run->form(), name)->isVisible()) out << name;
        return out;
    }

    ProgramFolder folder;
    std::unique_ptr<ProgramRun> run;
    FileCommands* files = nullptr;
    ui::LinkCommands* links = nullptr;
    QStringList answers;
    std::vector<std::pair<FileDialogs::Kind, QString>> asked;
    TreeNode *a = nullptr, *a1 = nullptr, *b = nullptr;
};

TEST_F(DropsTest, DropMenuOffersWhatFitsTheFileAndWhereItLanded) {
    enum Where { OnA, RightOfA, Below, StatusBar };
    const struct {
        const char* name;
        Where where;
        QStringList items;  // empty: the drop is ignored
        bool selectsA;
    } cases[] = {
        {"notes.txt", OnA, {"d_nil", "d_linkadd", "dsub1", "dsub2"}, true},
        {"notes.txt", RightOfA, {"d_nil", "d_linkadd"}, false},
        {"notes.txt", Below, {"d_nil", "d_linkadd"}, false},
        {"Notes.TXT", OnA, {}, false},
        {"notes.bqn", OnA, {"d_open", "d_alladd"}, true},
        {"notes.bqn", Below, {"d_open", "d_alladd"}, false},
        {"notes.doc", OnA, {}, false},
        {"notes.txt", StatusBar, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.where));
        tree().Select(b);
        st().DropName = "earlier";
        const Spot spot = c.where == OnA        ? onMemo(a)
                          : c.where == RightOfA ? rightOf(a)
                          : c.where == Below    ? belowLastMemo()
                                                : onStatusBar();
        const bool opened = drop(spot, c.name);
        EXPECT_EQ(opened, !c.items.isEmpty());
        EXPECT_EQ(tree().Selected(), c.selectsA ? a : b);
        if (c.items.isEmpty()) {
            EXPECT_EQ(st().DropName, "earlier");
            continue;
        }
        EXPECT_EQ(shownItems(), c.items);
        EXPECT_EQ(st().DropName, fs(file(c.name)));
        EXPECT_EQ(menu()->pos(), spot.widget->mapToGlobal(spot.pos));
    }
    EXPECT_FALSE(st().document.edittree);
}

TEST_F(DropsTest, OnlyTheFirstLocalFileCountsAndNothingDuringAnExternalEdit) {
    EXPECT_TRUE(drop(onMemo(a), {QUrl("https://example.com/remote.txt"), QUrl::fromLocalFile(file("first.bqn")),
                                 QUrl::fromLocalFile(file("second.txt"))}));
    EXPECT_EQ(st().DropName, fs(file("first.bqn")));
    EXPECT_FALSE(drop(onMemo(a), {QUrl("https://example.com/remote.txt")}));

    st().editflg = EditFlag::running;
    tree().Select(b);
    EXPECT_FALSE(drop(onMemo(a), "later.txt"));
    EXPECT_EQ(tree().Selected(), b);
    EXPECT_EQ(st().DropName, fs(file("first.bqn")));
    st().editflg = EditFlag::none;

    // A path longer than 255 characters is taken whole.
    const QString deep = file("") + QString(120, QLatin1Char('d')) + '/' + QString(140, QLatin1Char('e')) + ".txt";
    EXPECT_TRUE(drop(onMemo(a), {QUrl::fromLocalFile(deep)}));
    EXPECT_EQ(st().DropName, fs(deep));
}

TEST_F(DropsTest, DroppedTextFileBecomesAMemoOrALinkWhereTheMenuSays) {
    writeFile("予定.txt", "one\r\n" + sj("二") + "\r\n");
    ASSERT_TRUE(drop(onMemo(a), "予定.txt"));
    command(ItemId::d_addchild);
    command(ItemId::d_nil);
    EXPECT_EQ(outline(tree()), "A(A1,予定.txt{one|二}),B,予定.txt{one|二}");
    EXPECT_TRUE(st().document.edittree);

    ASSERT_TRUE(drop(onMemo(a1), "予定.txt"));
    command(ItemId::d_linkup);
    EXPECT_TRUE(asked.empty());  // the drop menu's link items take the dropped file
    const std::string link = "予定.txt#5@" + fs(file("予定.txt")) + "{one|二}";
    EXPECT_EQ(outline(tree()), "A(" + link + ",A1,予定.txt{one|二}),B,予定.txt{one|二}");
    // Once per note, whichever command links it again.
    command(ItemId::d_linkadd);
    EXPECT_EQ(message(), u("「予定.txt」で使用されているファイルです"));
    EXPECT_EQ(tree().Count(), 6);
}

// A dropped file that cannot be read by the time a command of the drop menu
// runs is refused by every command that would take its text, the way the
// link commands refuse it: the user is told and no memo is made.
TEST_F(DropsTest, ADroppedFileThatCannotBeReadMakesNoMemo) {
    const struct {
        const char* item;
        const char* message;  // what the message box starts with
    } commands[] = {
        {"d_nil", msg::kDroppedFileUnreadable},     {"d_addup", msg::kDroppedFileUnreadable},
        {"d_adddown", msg::kDroppedFileUnreadable}, {"d_addchild", msg::kDroppedFileUnreadable},
        {"d_linkadd", msg::kTextFileNotRead},       {"d_linkchild", msg::kTextFileNotRead},
    };
    const std::string before = outline(tree());
    for (const auto& c : commands) {
        writeFile("gone.txt", "x");
        ASSERT_TRUE(drop(onMemo(a), "gone.txt"));
        QFile::remove(file("gone.txt"));
        ui::forms().CForms2->lastMessage.clear();
        command(c.item);
        EXPECT_TRUE(message().startsWith(u(c.message))) << c.item << ": " << message().toStdString();
        EXPECT_TRUE(message().contains(file("gone.txt"))) << c.item << ": " << message().toStdString();
        EXPECT_EQ(outline(tree()), before) << c.item;
        EXPECT_FALSE(st().document.edittree) << c.item;
    }
}

TEST_F(DropsTest, OpeningADroppedLayeredFileMakesSaveWriteLayeredText) {
    writeFile("outline.txt", ".A\r\nx\r\n..B\r\n");
    ASSERT_TRUE(drop(belowLastMemo(), "outline.txt"));
    command(ItemId::d_open);  // hidden for text files, but a key may still run it
    ASSERT_EQ(doc().noteCount(), 1);
    EXPECT_EQ(outline(tree()), "A{x}(B)");
    EXPECT_EQ(FileCommands::fsPath(st().Setting.lastfile), fs(file("outline.txt")));
    EXPECT_EQ(st().Setting.lasttype, TFileTypes::fLayer);
    EXPECT_FALSE(st().document.edittree);
    EXPECT_EQ(run->form().windowTitle(), u("　BranchQuill - outline.txt / "));
    EXPECT_EQ(editorText(), u("x"));

    addMemo(tree(), nullptr, "C", {"new"});
    st().document.edittree = true;
    command(ItemId::Save);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(readWholeFile(fs(file("outline.txt"))).bytes, ".A\r\nx\r\n..B\r\n.C\r\nnew\r\n");
    EXPECT_FALSE(st().document.edittree);

    // Text that is not layered: the document is emptied and has no file.
    writeFile("plain.txt", "just text\r\n");
    ASSERT_TRUE(drop(belowLastMemo(), "plain.txt"));
    command(ItemId::d_open);
    EXPECT_EQ(message(), u(msg::kNotLayeredTextDropped));
    EXPECT_EQ(doc().totalMemoCount(), 0);
    EXPECT_TRUE(st().Setting.lastfile.empty());
    EXPECT_EQ(st().Setting.lasttype, TFileTypes::fBqn);
    EXPECT_FALSE(st().document.edittree);
    EXPECT_EQ(run->form().windowTitle(), u("　BranchQuill - BlankNote / "));
}

TEST_F(DropsTest, DroppedNoteFileIsOpenedOrAddedAsNotes) {
    Document other;
    int tabcount = 0;
    other.setTitle(0, sj("仕事"));
    addMemo(other.note(0).tree, nullptr, "W");
    other.addNote(sj("家"), tabcount);
    addMemo(other.note(1).tree, nullptr, "H");
    ASSERT_TRUE(SaveTreeviewToFile(other, fs(file("other.bqn"))).ok);
    st().Setting.lastfile = files->settingPath(file("mine.bqn"));

    ASSERT_TRUE(drop(onMemo(a), "other.bqn"));
    command(ItemId::d_alladd);
    ASSERT_EQ(doc().noteCount(), 3);
    EXPECT_EQ(outline(doc().note(0).tree), "A(A1),B");
    EXPECT_EQ(cp932::toUtf8(doc().note(1).title) + ":" + outline(doc().note(1).tree), "仕事:W");
    EXPECT_EQ(cp932::toUtf8(doc().note(2).title) + ":" + outline(doc().note(2).tree), "家:H");
    EXPECT_EQ(doc().activeIndex(), 0);
    EXPECT_EQ(FileCommands::fsPath(st().Setting.lastfile), fs(file("mine.bqn")));
    EXPECT_TRUE(st().document.edittree);

    // Open asks about the changes first; No goes on without saving.
    ui::forms().CForms2->scriptedAnswer = 7;
    ASSERT_TRUE(drop(belowLastMemo(), "other.bqn"));
    command(ItemId::d_open);
    EXPECT_EQ(message(), u(msg::kSaveChanges));
    ASSERT_EQ(doc().noteCount(), 2);
    EXPECT_EQ(outline(doc().note(0).tree) + "|" + outline(doc().note(1).tree), "W|H");
    EXPECT_EQ(FileCommands::fsPath(st().Setting.lastfile), fs(file("other.bqn")));
    EXPECT_EQ(st().Setting.lasttype, TFileTypes::fBqn);
    EXPECT_FALSE(st().document.edittree);
    EXPECT_EQ(run->form().windowTitle(), u("　BranchQuill - other.bqn / 仕事"));
}

// UTF-8 dropped on a Shift_JIS document: a text file becomes a memo, a link
// keeps the file's encoding, and a note file added is re-encoded; what
// Shift_JIS cannot hold is asked about once, and "yes" keeps it all.
TEST_F(DropsTest, DroppedUtf8FilesAskOnceAndKeepWhatTheyHold) {
    writeFile("u.txt", "caf\xC3\xA9\n");
    ASSERT_TRUE(drop(onMemo(a), "u.txt"));
    command("d_linkadd");  // a link keeps the file as it is: nothing to ask
    EXPECT_TRUE(message().isEmpty());
    TreeNode* link = tree().item(tree().Count() - 1);
    EXPECT_EQ(link->data()->fileEncoding, TextEncoding::Utf8);
    EXPECT_EQ(link->data()->fileLineEnd, LineEnd::Lf);
    EXPECT_EQ(std::string(link->data()->FText[0]), "caf\xC3\xA9");

    ui::forms().CForms2->scriptedAnswer = 7;  // '?' this time
    ASSERT_TRUE(drop(onMemo(a), "u.txt"));
    command("d_nil");
    EXPECT_TRUE(message().contains(u("é"))) << message().toStdString();
    EXPECT_EQ(std::string(tree().item(tree().Count() - 1)->data()->FText[0]), "caf?");
    EXPECT_EQ(doc().encoding(), TextEncoding::Cp932);

    // Asked once per document: a new one asks again, and "yes" converts.
    Document other;
    other.setEncoding(TextEncoding::Utf8);
    other.setTitle(0, "ノート😀");
    addMemo(other.note(0).tree, nullptr, "W");
    other.note(0).tree.item(0)->setText("W😀");
    ASSERT_TRUE(SaveTreeviewToFile(other, fs(file("u.bqn"))).ok);
    doc().encodingQuestionAsked = false;
    ui::forms().CForms2->scriptedAnswer = 1;
    ASSERT_TRUE(drop(onMemo(a), "u.bqn"));
    command("d_alladd");
    EXPECT_EQ(doc().encoding(), TextEncoding::Utf8);
    ASSERT_EQ(doc().noteCount(), 2);
    EXPECT_EQ(doc().note(1).title, "ノート😀");
    EXPECT_EQ(std::string(doc().note(1).tree.item(0)->text()), "W😀");
    EXPECT_EQ(std::string(tree().item(tree().Count() - 1)->data()->FText[0]), "caf?");  // as answered before
}

TEST_F(DropsTest, AddingADroppedTextFileThatIsNotLayeredKeepsTheNote) {
    writeFile("plain.txt", "just text\r\n");
    ASSERT_TRUE(drop(belowLastMemo(), "plain.txt"));
    command(ItemId::d_alladd);
    EXPECT_EQ(message(), u(msg::kNotLayeredTextDropped));
    EXPECT_EQ(outline(tree()), "A(A1),B");
    EXPECT_FALSE(st().document.edittree);

    writeFile("layered.txt", ".L\r\n");
    ASSERT_TRUE(drop(belowLastMemo(), "layered.txt"));
    command(ItemId::d_alladd);
    EXPECT_EQ(outline(tree()), "L");
    EXPECT_EQ(st().Setting.lasttype, TFileTypes::fLayer);
    EXPECT_TRUE(st().document.edittree);
}

// ------------------------------------------------------------- link commands

TEST_F(DropsTest, LinkCommandsPlaceByTheirTagAndAskForATextFile) {
    writeFile("f.txt", "one\r\ntwo");
    writeFile("g.txt", "");
    writeFile("h.txt", "h");
    const std::string f = "f.txt#5@" + fs(file("f.txt")) + "{one|two}";
    const std::string g = "g.txt#5@" + fs(file("g.txt"));
    const std::string h = "h.txt#5@" + fs(file("h.txt")) + "{h}";

    tree().Select(a);
    answers << file("f.txt");
    command(ItemId::linkchild);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(FileDialogs::Kind::Open, u("テキストファイル(*.txt)|*.txt")));
    EXPECT_TRUE(a->expanded());
    EXPECT_TRUE(view()->rowOf(a->getLastChild()) >= 0);  // shown
    answers << file("g");                                // typed without extension: a text file's
    command(ItemId::ilinkdown);
    answers << file("h.txt");
    command(ItemId::p_linkup);
    EXPECT_EQ(outline(tree()), h + ",A(A1," + f + ")," + g + ",B");
    EXPECT_TRUE(st().document.edittree);

    // Cancelled, already linked, or unreadable: nothing is added.
    command(ItemId::linkup);
    answers << file("f.txt");
    command(ItemId::linkup);
    EXPECT_EQ(message(), u("「f.txt」で使用されているファイルです"));
    answers << file("missing.txt");
    command(ItemId::linkup);
    EXPECT_TRUE(message().startsWith(u(msg::kTextFileNotRead))) << message().toStdString();
    EXPECT_TRUE(message().contains(u("missing.txt")));
    EXPECT_EQ(tree().Count(), 6);

    // With no memo selected: at the end of the top level.
    tree().Select(nullptr);
    writeFile("end.txt", "");
    answers << file("end.txt");
    command(ItemId::linkdown);
    EXPECT_EQ(cp932::toUtf8(lastRoot()->text()), "end.txt");
}

TEST_F(DropsTest, RemovingALinkActsOnlyOnLinksAndKeepsAMemoWithChildren) {
    writeFile("f.txt", "linked");
    writeFile("g.txt", "alone");
    tree().Select(a);
    answers << file("f.txt");
    command(ItemId::linkup);
    TreeNode* withKids = tree().GetFirstNode();
    addMemo(tree(), withKids, "kid");
    answers << file("g.txt");
    command(ItemId::linkdown);  // below A: after A, alone
    TreeNode* alone = a->getNextSibling();
    st().document.edittree = false;

    tree().Select(withKids);
    QApplication::processEvents();
    EXPECT_EQ(editorText(), u("linked"));
    command(ItemId::linkdel);
    EXPECT_EQ(outline(tree()), "f.txt(kid),A(A1),g.txt#5@" + fs(file("g.txt")) + "{alone},B");
    EXPECT_TRUE(editorText().isEmpty());
    EXPECT_TRUE(st().document.edittree);

    tree().Select(alone);
    QApplication::processEvents();
    command(ItemId::ilinkdel);
    EXPECT_EQ(outline(tree()), "f.txt(kid),A(A1),B");
    // The editor shows the memo selected now, and typing there reaches it.
    EXPECT_EQ(st().SelectNodes, tree().Selected());

    // A plain memo is the user's text: left alone.
    tree().Select(b);
    command(ItemId::p_linkdel);
    EXPECT_EQ(outline(tree()), "f.txt(kid),A(A1),B");
    EXPECT_EQ(readWholeFile(fs(file("g.txt"))).bytes, "alone");  // a link's file is never touched
}

}  // namespace
}  // namespace bq::test
