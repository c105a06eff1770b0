#include "app/notecommands.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QWidgetAction>

#include "host/mainhost.h"
#include "memoview/ui/view.h"
#include "model/document.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "outline/ui/treeviewnone.h"
#include "window/ui/qtext.h"
#include "window/ui/tabstrip.h"

namespace bq::ui {

NoteCommands::NoteCommands(MainHost& host) : QObject(&host.mainWindow()), host_(host) {
    setObjectName(QStringLiteral("NoteCommands"));
    TNoteTabStrip& strip = host.tabStrip();
    // The close control runs the delete command, under that command's guard.
    connect(&strip, &TNoteTabStrip::closeRequested, this, [this] {
        if (!host_.blocked(handlerGuard(CommandId::notedelClick))) notedelClick();
    });
    connect(&strip, &TNoteTabStrip::renameRequested, this, &NoteCommands::openRenamePopup);
}

void NoteCommands::NoteTabAdd(const std::string& TabCaption) {
    // A routine other commands call too, so it keeps its own guard.
    if (host_.blocked(CommandGuard::both)) return;
    MainState& st = host_.state();
    st.document.addNote(TabCaption, st.tabcount);
    host_.tabStrip().update();
}

void NoteCommands::noteaddClick() { NoteTabAdd("NoTitle"); }

void NoteCommands::notedelClick() {
    MainState& st = host_.state();
    host_.trees().Edit2Exit();
    Document& doc = st.document;
    if (!st.Setting.tabdel) {
        const QString title = fromText(doc.codec(), doc.active().title);
        if (host_.MsgBox(title + QString::fromUtf8(msg::kDeleteNoteQuestion), 1) != 1) return;
    }
    if (TForm2* f2 = host_.memoView()) f2->showMemo(nullptr);
    if (doc.noteCount() >= 2) {
        const int current = doc.activeIndex();
        // The first note becomes current before the page goes, so nothing is
        // ever shown from a note that no longer exists.
        doc.setActive(current == 0 ? 1 : 0);
        doc.deleteNote(current);
        doc.setActive(0);
        TabcChange();
    }
    host_.tabStrip().update();
    st.document.edittree = true;
}

void NoteCommands::TabcChange() {
    MainState& st = host_.state();
    TTreeViewNone* view = host_.activeTree();
    TreeNode* selected = nullptr;
    if (view && view->tree()) selected = view->tree()->Selected();
    if (TForm2* f2 = host_.memoView()) {
        // What Editor1 holds belongs to the memo it came from; it goes back
        // there before the editor takes the new note's memo.
        if (st.SelectNodes && st.openflg) f2->storeMemo();
        f2->showMemo(selected);
        f2->Editor1Change();
    }
    host_.setWindowCaption();
    host_.tabStrip().keepCurrentInView();
    // The page that held the focus is hidden now; typing goes on in the new
    // note's tree, as after choosing a note from a list. Focus anywhere
    // else (the keyword box, a pad) stays where the user put it.
    QWidget* focus = host_.mainWindow().focusWidget();
    QStackedWidget& pages = host_.notePages();
    if (view && (!focus || focus == &pages || pages.isAncestorOf(focus))) view->setFocus();
}

void NoteCommands::notepreClick(QAction* sender) {
    const int tag = sender ? sender->data().toInt() : 0;
    Document& doc = host_.state().document;
    int i = doc.activeIndex();
    if (tag == 1 && i > 0) --i;
    if (tag == 2 && i < doc.noteCount() - 1) ++i;
    if (i != doc.activeIndex())
        doc.setActive(i);  // the window's observer runs the switch handling
    else
        TabcChange();
}

void NoteCommands::tabupClick(QAction* sender) {
    if (!sender) return;
    sender->setChecked(true);
    const int tag = sender->data().toInt();
    static const TAlign sides[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight};
    if (tag < 1 || tag > 4) return;
    host_.tabStrip().setPosition(sides[tag - 1]);
}

void NoteCommands::tabvisClick() {
    TNoteTabStrip& strip = host_.tabStrip();
    const bool shown = host_.action(ItemId::tabvis)->isChecked();
    strip.setVisible(shown);
    host_.state().Setting.tabvis = shown;
}

void NoteCommands::TabSelClick(int pageIndex) {
    Document& doc = host_.state().document;
    if (pageIndex < 0 || pageIndex >= doc.noteCount()) return;
    if (pageIndex != doc.activeIndex())
        doc.setActive(pageIndex);
    else
        TabcChange();
    host_.tabStrip().update();
    if (TTreeViewNone* v = host_.activeTree()) v->setFocus();
}

// The popup's label and edit box take the places of their items, as the
// design has them: a caption above a 150-pixel box holding the title.
void NoteCommands::buildRenamePopup() {
    QMenu* popup = host_.menu(ContainerId::RenamePopup);
    QAction* plabel = host_.action(ItemId::plabel);
    QAction* pedit = host_.action(ItemId::pedit);
    if (!popup || !pedit) return;
    if (plabel) {
        auto* label = new QLabel(plabel->text(), popup);
        label->setObjectName(QStringLiteral("plabel"));
        label->setContentsMargins(6, 3, 6, 1);
        auto* holder = new QWidgetAction(popup);
        holder->setDefaultWidget(label);
        popup->insertAction(plabel, holder);
        popup->removeAction(plabel);
    }
    renameEdit_ = new QLineEdit(popup);
    renameEdit_->setObjectName(QStringLiteral("pedit"));
    renameEdit_->setFixedWidth(150);
    renameEdit_->installEventFilter(this);
    auto* box = new QWidget(popup);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(renameEdit_);
    auto* holder = new QWidgetAction(popup);
    holder->setDefaultWidget(box);
    popup->insertAction(pedit, holder);
    popup->removeAction(pedit);
    renameHolder_ = holder;
}

bool NoteCommands::eventFilter(QObject* watched, QEvent* e) {
    if (watched == renameEdit_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The popup closes first: accepting the text may show a message.
            if (QMenu* popup = host_.menu(ContainerId::RenamePopup)) popup->hide();
            if (QAction* pedit = host_.action(ItemId::pedit)) pedit->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, e);
}

void NoteCommands::openRenamePopup(int pageIndex, QPoint globalPos) {
    Document& doc = host_.state().document;
    QAction* pedit = host_.action(ItemId::pedit);
    QMenu* popup = host_.menu(ContainerId::RenamePopup);
    if (pageIndex < 0 || pageIndex >= doc.noteCount() || !pedit || !popup || !renameEdit_) return;
    pedit->setData(pageIndex);
    renameEdit_->setText(fromText(doc.codec(), doc.note(pageIndex).title));
    renameEdit_->selectAll();
    popup->popup(globalPos);
    // Typing goes straight into the box.
    popup->setActiveAction(renameHolder_);
    renameEdit_->setFocus(Qt::PopupFocusReason);
}

void NoteCommands::peditAcceptText(QAction* sender) {
    Document& doc = host_.state().document;
    const int pageIndex = sender ? sender->data().toInt() : -1;
    if (pageIndex < 0 || pageIndex >= doc.noteCount() || !renameEdit_) return;
    std::vector<char32_t> lost;
    std::string title = toText(doc.codec(), renameEdit_->text(), &lost);
    if (!lost.empty()) {
        // The title stays as it was rather than gaining '?' marks.
        host_.showStatus(QString::fromUtf8(msg::kNoteTitleUnmappable) + describeUnmappable(lost));
        return;
    }
    if (title == doc.note(pageIndex).title) return;
    doc.setTitle(pageIndex, std::move(title));
    host_.tabStrip().update();
    // The title is saved with the note: a rename left unsaved must not be
    // lost at exit without a question.
    host_.state().document.edittree = true;
}

NoteCommands* installNoteCommands(MainHost& host) {
    auto* c = new NoteCommands(host);
    host.setHandler(CommandId::noteaddClick, [c](QAction*) { c->noteaddClick(); });
    host.setHandler(CommandId::notedelClick, [c](QAction*) { c->notedelClick(); });
    host.setHandler(CommandId::notepreClick, [c](QAction* a) { c->notepreClick(a); });
    host.setHandler(CommandId::tabupClick, [c](QAction* a) { c->tabupClick(a); });
    host.setHandler(CommandId::tabvisClick, [c](QAction*) { c->tabvisClick(); });
    host.setHandler(CommandId::peditAcceptText, [c](QAction* a) { c->peditAcceptText(a); });
    c->buildRenamePopup();
    return c;
}

}  // namespace bq::ui
