/*
 * Holds the File menu's OPML and Markdown commands: two exports that pass the document to a format
 * writer, and an OPML import. The exports then report a failed write or characters the format
 * could not hold. The import parses the file into a separate Document, using the document's
 * encoding when adding or the new-document setting otherwise. Only after that parse succeeds does
 * it empty or extend the real document and move each note's memos across.
 * installInterchangeCommands creates the object, parented to the main window, and routes the three
 * menu commands to it.
 */
#include "files/ui/interchangecommands.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

#include "files/markdown.h"
#include "files/opml.h"
#include "files/ui/filecommands.h"
#include "host/mainhost.h"
#include "memoview/ui/encodingask.h"
#include "memoview/ui/view.h"
#include "model/fileio.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "window/ui/qtext.h"
#include "window/ui/tabstrip.h"

namespace bq::ui {

InterchangeCommands::InterchangeCommands(MainHost& host, FileCommands& files)
    : QObject(&host.mainWindow()), host_(host), files_(files) {
    setObjectName(QStringLiteral("InterchangeCommands"));
}

// The file's complete base name, so "notes.v2.bqn" gives "notes.v2"; with no file, the first
// note's title is converted to UTF-8 through the document's codec.
std::string InterchangeCommands::title() const {
    const QString file = files_.documentFileName();
    if (!file.isEmpty()) return QFileInfo(file).completeBaseName().toStdString();
    const Document& doc = host_.state().document;
    return doc.codec().toUtf8(doc.note(0).title);
}

namespace {

// The export's part after the writer: a write that failed, or characters
// the format could not carry.
void reportWrite(MainHost& host, const FileWriteResult& w, const std::vector<char32_t>& lost) {
    if (!w.ok) {
        host.MsgBox(u8(msg::kNoteFileNotSaved) + QStringLiteral("\r\n") + QString::fromStdString(w.error), 2);
        return;
    }
    // Reached only after a successful write, so a failed write never also reports lost characters.
    if (!lost.empty()) host.MsgBox(u8(msg::kInterchangeExportUnmappable) + describeUnmappable(lost), 2);
}

}  // namespace

// Exports are copies: the document's file, kind, caption and modified
// flag stay as they are.
void InterchangeCommands::opmlexpoClick(QAction*) {
    const QString name = files_.saveName(u8(kOpmlFilter), files_.besideDocument(QStringLiteral("opml")), QString());
    if (name.isEmpty()) return;
    std::vector<char32_t> lost;
    reportWrite(host_, opml::writeToFile(host_.state().document, QFile::encodeName(name).toStdString(), title(), &lost),
                lost);
}

void InterchangeCommands::mdexpoClick(QAction*) {
    const QString name = files_.saveName(u8(kMarkdownFilter), files_.besideDocument(QStringLiteral("md")), QString());
    if (name.isEmpty()) return;
    std::vector<char32_t> lost;
    reportWrite(host_, markdown::writeToFile(host_.state().document, QFile::encodeName(name).toStdString(), &lost),
                lost);
}

void InterchangeCommands::opmlimpoClick(QAction*) {
    const std::string path = files_.fileToOpenInstead(u8(kOpmlFilter));
    if (!path.empty()) openOpml(path, false);
}

bool InterchangeCommands::openOpml(const std::string& path, bool add) {
    MainState& st = host_.state();
    Document& doc = st.document;
    const TextFileRead read = readTextFile(path);
    if (!read.ok) {
        host_.MsgBox(u8(read.message.c_str()) + QStringLiteral("\r\n") + QString::fromStdString(read.detail), 2);
        return false;
    }
    // Read aside first: a file that is refused must cost the user nothing,
    // and the notes then move in whole.
    auto readAside = [&](TextEncoding encoding, Document& aside) {
        aside.setEncoding(encoding);
        int tabcount = 0;
        return opml::read(aside, tabcount, read.bytes);
    };
    // Adding keeps the document's encoding so the new notes match it; a replacing import starts
    // from the encoding set for new documents.
    const TextEncoding encoding = add ? doc.encoding() : st.Setting.newencoding;
    auto aside = std::make_unique<Document>();
    interchange::ImportResult r = readAside(encoding, *aside);
    if (!r.ok()) {
        QString m = u8(r.message.c_str());
        if (!r.detail.empty()) m += QStringLiteral("\r\n") + QString::fromStdString(r.detail);
        host_.MsgBox(m, 2);
        return false;
    }

    // openflg stays false until every note has moved in. The editor is emptied first and, unless
    // adding, the document is cut to one note.
    st.openflg = false;
    if (TForm2* view = host_.memoView(); view && !add) view->showMemo(nullptr);
    if (!add) files_.resetToOneNote(Document::kFirstNoteTitle);
    if (!r.unmappable.empty()) {
        // Accepting UTF-8 reads the file again into a fresh aside document; the document itself
        // has already been reset by this point.
        if (offerUtf8(host_, r.unmappable, false)) {
            aside = std::make_unique<Document>();
            r = readAside(TextEncoding::Utf8, *aside);
        } else {
            host_.showStatus(u8(msg::kUnmappableReplaced) + describeUnmappable(r.unmappable));
        }
    }
    // With add, imported notes follow the existing ones: three notes added to a two-note document
    // land at 2, 3 and 4. Without add, aside note 0 reuses the one note left and the rest are
    // appended.
    const int first = add ? doc.noteCount() : 0;
    for (int i = 0; i < aside->noteCount(); ++i) {
        Note& note = add || i > 0 ? doc.addNote(aside->note(i).title, st.tabcount) : doc.note(0);
        // Titles go through setTitle only when they differ, so the reused first note loses
        // kFirstNoteTitle.
        if (note.title != aside->note(i).title) doc.setTitle(first + i, aside->note(i).title);
        note.tree.takeMemosOf(aside->note(i).tree);
    }
    st.openflg = true;
    st.document.edittree = true;
    // Only a replacing import forgets lastfile and the caption, so a later save asks for a new
    // name; it also selects the first memo of note 0.
    if (!add) {
        st.Setting.lastfile.clear();
        files_.setBqnCaption(std::string());
        host_.tabStrip().resetShift();
        if (TreeNode* top = doc.note(0).tree.GetFirstNode()) doc.note(0).tree.Select(top);
        host_.TabcChange();
    }
    host_.trees().scrolls(-1);
    host_.tabStrip().update();
    return true;
}

InterchangeCommands* installInterchangeCommands(MainHost& host, FileCommands& files) {
    // The window owns the object through its QObject parent, so the raw pointer the handlers
    // capture lives as long as the window.
    auto* c = new InterchangeCommands(host, files);
    host.setHandler(CommandId::opmlexpoClick, [c](QAction* a) { c->opmlexpoClick(a); });
    host.setHandler(CommandId::opmlimpoClick, [c](QAction* a) { c->opmlimpoClick(a); });
    host.setHandler(CommandId::mdexpoClick, [c](QAction* a) { c->mdexpoClick(a); });
    return c;
}

}  // namespace bq::ui
