#include "files/ui/layeredcommands.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>

#include "files/layered.h"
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

LayeredCommands::LayeredCommands(MainHost& host, FileCommands& files)
    : QObject(&host.mainWindow()), host_(host), files_(files) {
    setObjectName(QStringLiteral("LayeredCommands"));
}

bool LayeredCommands::writeLayered(const std::string& fsPath, TextEncoding encoding) {
    std::vector<char32_t> lost;
    const FileWriteResult w = layered::exclassToFile(host_.state().document, fsPath, encoding, &lost);
    if (!w.ok) {
        host_.MsgBox(u8(msg::kNoteFileNotSaved) + QStringLiteral("\r\n") + QString::fromStdString(w.error), 2);
        return false;
    }
    if (!lost.empty()) host_.MsgBox(u8(msg::kLayeredExportUnmappable) + describeUnmappable(lost), 2);
    return true;
}

// The document's file, its kind, its modified flag and the caption stay: an
// export is a copy.
void LayeredCommands::layexpoClick(QAction*) {
    // Only a layered document's own file is layered text already; a note
    // file, its own included, is replaced only when the user says so.
    const MainState& st = host_.state();
    const QString own = st.Setting.lasttype == TFileTypes::fLayer ? files_.documentFileName() : QString();
    files_.dialogs.chosenFilter = 0;
    const QString name = files_.saveName(u8(kLayeredExportFilter), files_.besideDocument(QStringLiteral("txt")), own);
    if (name.isEmpty()) return;
    writeLayered(QFile::encodeName(name).toStdString(),
                 files_.dialogs.chosenFilter == 1 ? TextEncoding::Utf8 : TextEncoding::Cp932);
}

void LayeredCommands::layexpoSave() {
    MainState& st = host_.state();
    const TextEncoding encoding = st.document.encoding() == TextEncoding::Utf8 ? TextEncoding::Utf8 : layeredEncoding_;
    if (writeLayered(FileCommands::fsPath(st.Setting.lastfile), encoding)) st.document.edittree = false;
}

std::optional<std::string> LayeredCommands::readText(const std::string& fsPath) {
    TextFileRead read = readTextFile(fsPath);
    if (!read.ok) {
        host_.MsgBox(u8(read.message.c_str()) + QStringLiteral("\r\n") + QString::fromStdString(read.detail), 2);
        return std::nullopt;
    }
    return std::move(read.bytes);
}

void LayeredCommands::fitTree(const TreeView* tree) {
    const Document& doc = host_.state().document;
    for (int i = 0; i < doc.noteCount(); ++i)
        if (&doc.note(i).tree == tree) host_.trees().scrolls(i);
}

bool LayeredCommands::inclass(TreeView* tv, std::string_view bytes) {
    MainState& st = host_.state();
    TreeView* target = tv ? tv : &st.document.active().tree;
    TForm2* view = host_.memoView();
    // The selection the import makes must neither store the emptied editor
    // into a memo nor load one; the memo to show is shown below.
    st.openflg = false;
    if (view) view->showMemo(nullptr);
    layered::ImportResult r = layered::inclass(st.document, target, bytes);
    if (!r.unmappable.empty()) {
        if (offerUtf8(host_, r.unmappable, false))
            r = layered::inclass(st.document, target, bytes);  // again, into a document that keeps it all
        else
            host_.showStatus(u8(msg::kUnmappableReplaced) + describeUnmappable(r.unmappable));
    }
    layeredEncoding_ = r.encoding;
    if (view && r.selected) view->showMemo(r.selected);
    st.openflg = true;
    fitTree(target);
    return r.ok();
}

void LayeredCommands::layimpoClick(QAction*) {
    const std::string path = files_.fileToOpenInstead(u8(kLayeredFilter));
    if (path.empty()) return;
    // Read before anything is discarded: a file that cannot be read must
    // not cost the user the open document.
    const std::optional<std::string> text = readText(path);
    if (!text) return;
    MainState& st = host_.state();
    if (TForm2* view = host_.memoView()) view->showMemo(nullptr);
    files_.resetToOneNote("NoTitle");
    if (!inclass(nullptr, *text)) host_.MsgBox(u8(msg::kNotLayeredText), 2);
    st.Setting.lastfile.clear();
    st.document.edittree = true;
    host_.tabStrip().resetShift();
    files_.setBqnCaption(std::string());
    host_.trees().scrolls(-1);
    host_.tabStrip().update();
}

void LayeredCommands::layimpoLastfile() {
    MainState& st = host_.state();
    if (const std::optional<std::string> text = readText(FileCommands::fsPath(st.Setting.lastfile)))
        inclass(&st.document.note(0).tree, *text);
}

LayeredCommands* installLayeredCommands(MainHost& host, FileCommands& files) {
    auto* c = new LayeredCommands(host, files);
    host.setHandler(CommandId::layexpoClick, [c](QAction* a) { c->layexpoClick(a); });
    host.setHandler(CommandId::layimpoClick, [c](QAction* a) { c->layimpoClick(a); });
    host.hooks().layexpoSave = [c] { c->layexpoSave(); };
    host.hooks().layimpoLastfile = [c] { c->layimpoLastfile(); };
    return c;
}

}  // namespace bq::ui
