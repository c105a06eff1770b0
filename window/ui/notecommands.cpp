/*
 * Carries out the main window's note commands on the shared MainState and its Document.
 * installNoteCommands registers them as named handlers that receive the triggering QAction. Most
 * commands do nothing while the memo view window is active, and adding or deleting also waits
 * while editflg is non-zero. A change of current note goes through Document::setActive, whose
 * observers run the switch handling; TabcChange is called directly when the index stays the same,
 * so the memo view, caption and strip are refreshed either way.
 */
#include "window/ui/notecommands.h"

#include <QAction>

#include "app/form1.h"
#include "app/forms.h"
#include "memoview/ui/view.h"
#include "model/document.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "window/ui/qtext.h"

namespace bq::ui {

// The object is parented to the form, so Qt deletes it with the window; the handler lambdas keep
// only the raw pointer.
NoteCommands::NoteCommands(TForm1& form, MainState& state) : QObject(&form), form_(form), st_(state) {}

bool NoteCommands::memoViewActive() const {
    TForm2* f2 = forms().Form2;
    return f2 && f2->isActiveWindow();
}

void NoteCommands::NoteTabAdd(const std::string& TabCaption) {
    if (memoViewActive() || st_.editflg != 0) return;
    st_.document.addNote(TabCaption, st_.tabcount);
    form_.PaintBox1->update();
}

void NoteCommands::noteaddClick() {
    if (memoViewActive()) return;
    NoteTabAdd("NoTitle");
}

void NoteCommands::notedelClick() {
    if (memoViewActive() || st_.editflg != 0) return;
    form_.runHandler("Edit2Exit");
    Document& doc = st_.document;
    // Unless the tabdel setting is on, the user is asked first, and any answer other than 1 keeps
    // the note.
    if (!st_.Setting.tabdel) {
        const QString title = fromSj(doc.active().title);
        if (form_.MsgBox(title + QString::fromUtf8(msg::kDeleteNoteQuestion), 1) != 1) return;
    }
    // The memo view is emptied first so it holds no memo of the note about to be removed.
    if (TForm2* f2 = forms().Form2) f2->showMemo(nullptr);
    // With a single note nothing is deleted; only the strip is repainted.
    if (doc.noteCount() >= 2) {
        const int current = doc.activeIndex();
        // The first note becomes current before the page goes, so nothing is
        // ever shown from a note that no longer exists.
        doc.setActive(current == 0 ? 1 : 0);
        doc.deleteNote(current);
        // Whichever note was removed, the first note ends up current. For example, deleting index
        // 0 of three makes index 1 current, which becomes index 0 after the removal.
        doc.setActive(0);
        TabcChange();
    }
    form_.PaintBox1->update();
    st_.edittree = true;
}

void NoteCommands::TabcChange() {
    TTreeViewNone* view = form_.activeTree();
    TreeNode* selected = nullptr;
    // With no active tree, or nothing selected in it, showMemo receives nullptr.
    if (view && view->tree()) selected = view->tree()->Selected();
    if (TForm2* f2 = forms().Form2) {
        // What Editor1 holds belongs to the memo it came from; it goes back
        // there before the editor takes the new note's memo.
        if (st_.SelectNodes && st_.openflg) f2->storeMemo();
        f2->showMemo(selected);
        f2->Editor1Change();
    }
    form_.setWindowCaption();
    form_.runHandler("keepTabInView");
    form_.PaintBox1->update();
}

void NoteCommands::notepreClick(QAction* sender) {
    // Without a sender the tag is 0, so nothing moves and only the switch handling reruns.
    const int tag = sender ? sender->data().toInt() : 0;
    Document& doc = st_.document;
    int i = doc.activeIndex();
    // Steps stop at the ends: previous on the first note and next on the last both leave i
    // unchanged.
    if (tag == 1 && i > 0) --i;
    if (tag == 2 && i < doc.noteCount() - 1) ++i;
    if (i != doc.activeIndex())
        doc.setActive(i);  // the window's observer runs the switch handling
    else
        TabcChange();
}

void NoteCommands::tabupClick(QAction* sender) {
    if (memoViewActive() || !sender) return;
    sender->setChecked(true);
    const int tag = sender->data().toInt();
    static const TAlign sides[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight};
    if (tag < 1 || tag > 4) return;
    // Tag 3 picks sides[2], alLeft; placeTabStrip then moves the strip to that side.
    st_.Setting.al = sides[tag - 1];
    form_.placeTabStrip();
    form_.PaintBox1->update();
}

void NoteCommands::tabvisClick() {
    if (memoViewActive()) return;
    QAction* a = form_.action("tabvis");
    // Without a tabvis action, the strip's current visibility is simply toggled.
    const bool shown = a ? a->isChecked() : !form_.PaintBox1->isVisible();
    form_.PaintBox1->setVisible(shown);
    st_.Setting.tabvis = shown;
}

void NoteCommands::TabSelClick(int pageIndex) {
    Document& doc = st_.document;
    // Out-of-range indices are ignored, including the -1 passed when the handler gets no action.
    if (pageIndex < 0 || pageIndex >= doc.noteCount()) return;
    if (pageIndex != doc.activeIndex())
        doc.setActive(pageIndex);
    else
        TabcChange();
    form_.PaintBox1->update();
    if (TTreeViewNone* v = form_.activeTree()) v->setFocus();
}

void installNoteCommands(TForm1& form) {
    auto* c = new NoteCommands(form, form.st);
    form.setHandler("noteaddClick", [c](QAction*) { c->noteaddClick(); });
    form.setHandler("notedelClick", [c](QAction*) { c->notedelClick(); });
    form.setHandler("notepreClick", [c](QAction* a) { c->notepreClick(a); });
    form.setHandler("tabupClick", [c](QAction* a) { c->tabupClick(a); });
    form.setHandler("tabvisClick", [c](QAction*) { c->tabvisClick(); });
    // The page index travels in the action's data.
    form.setHandler("TabSelClick", [c](QAction* a) { c->TabSelClick(a ? a->data().toInt() : -1); });
    form.setHandler("TabcChange", [c](QAction*) { c->TabcChange(); });
}

}  // namespace bq::ui
