#include "outline/ui/drops.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

#include "files/layered.h"
#include "files/ui/filecommands.h"
#include "files/ui/interchangecommands.h"
#include "files/ui/layeredcommands.h"
#include "host/mainhost.h"
#include "memoview/ui/encodingask.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "outline/filelinks.h"
#include "outline/ui/treehandlers.h"
#include "outline/ui/treeviewnone.h"
#include "window/ui/qtext.h"
#include "window/ui/tabstrip.h"

namespace bq::ui {

namespace {

QString fsQString(const std::string& fsPath) { return QFile::decodeName(QByteArray::fromStdString(fsPath)); }

}  // namespace

Drops::Drops(MainHost& host, FileCommands& files, LayeredCommands& layered, InterchangeCommands& interchange,
             std::function<void()> addNote)
    : QObject(&host.mainWindow()),
      host_(host),
      files_(files),
      layered_(layered),
      interchange_(interchange),
      addNote_(std::move(addNote)) {
    setObjectName(QStringLiteral("Drops"));
    PopupMenu3 = host.menu(ContainerId::DropPopup);
    host.mainWindow().setAcceptDrops(true);
    // The note trees take drops of their own memos; a drag from outside is
    // seen here first, whichever tree it reaches, and new notes' trees too.
    qApp->installEventFilter(this);
}

Drops::~Drops() {
    if (qApp) qApp->removeEventFilter(this);
}

// The main window, or one of its note trees (the Memo Pad's takes nothing).
bool Drops::dropTarget(QObject* watched) const {
    if (watched == &host_.mainWindow()) return true;
    auto* tree = qobject_cast<TTreeViewNone*>(watched);
    return tree && tree != host_.memoPadTree() && tree->window() == &host_.mainWindow();
}

// The tree itself, or the rest of its page below the last memo.
bool Drops::onActiveTree(QWidget* under) const {
    NotePage* page = host_.activePage();
    if (!page || !page->TreeView || !under) return false;
    return under == page->TreeView || under == page->TreeView->parentWidget() ||
           (page->ScrollBox && under == page->ScrollBox->viewport());
}

bool Drops::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* de = static_cast<QDropEvent*>(e);
    // A drag that starts in this program (a memo) is the trees' own.
    if (de->source() || !dropTarget(watched)) return false;
    // Anything is shown as welcome while it is dragged; the drop decides.
    de->setDropAction(Qt::CopyAction);
    de->accept();
    if (type == QEvent::Drop && de->mimeData()) {
        auto* w = static_cast<QWidget*>(watched);
        Drop(*de->mimeData(), w->mapToGlobal(de->position().toPoint()));
    }
    return true;
}

bool Drops::Drop(const QMimeData& data, const QPoint& globalPos) {
    QMainWindow& main = host_.mainWindow();
    QWidget* under = main.childAt(main.mapFromGlobal(globalPos));
    if (!onActiveTree(under) || host_.blocked(CommandGuard::editProtection)) return false;
    QString file;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) {
            file = url.toLocalFile();
            break;
        }
    if (file.isEmpty()) return false;
    // The path is taken whole, however long: a cut one would name another
    // file, or none.
    const std::string path = QFile::encodeName(file).toStdString();
    const links::DropKind kind = links::dropKind(path);
    if (kind == links::DropKind::Ignored) return false;
    MainState& st = host_.state();
    st.DropName = path;

    TTreeViewNone* tree = host_.activeTree();
    const QPoint at = tree->mapFromGlobal(globalPos);
    const bool onMemo = under == tree && tree->onMemo(at);
    if (onMemo) tree->tree()->Select(tree->nodeAt(at));

    const links::DropMenuItems shown = links::dropMenuItems(kind, onMemo);
    const std::pair<ItemId, bool> items[] = {
        {ItemId::d_open, shown.d_open},       {ItemId::d_alladd, shown.d_alladd}, {ItemId::d_nil, shown.d_nil},
        {ItemId::d_linkadd, shown.d_linkadd}, {ItemId::dsub1, shown.dsub1},       {ItemId::dsub2, shown.dsub2},
    };
    for (const auto& [item, visible] : items) host_.action(item)->setVisible(visible);

    main.activateWindow();
    tree->setFocus();
    // Opened once the drop is over, so that the system's drag has let the
    // pointer go and the menu gets it.
    if (PopupMenu3) QTimer::singleShot(0, PopupMenu3, [menu = PopupMenu3, globalPos] { menu->popup(globalPos); });
    return true;
}

void Drops::layeredDropped(bool imported, const std::string& path) {
    MainState& st = host_.state();
    if (imported) {
        st.Setting.lastfile = files_.settingPath(fsQString(path));
        st.Setting.lasttype = TFileTypes::fLayer;
    } else {
        st.Setting.lastfile.clear();
        st.Setting.lasttype = TFileTypes::fBqn;
    }
    files_.setBqnCaption(st.Setting.lastfile);
    if (!imported) host_.MsgBox(QString::fromUtf8(msg::kNotLayeredTextDropped), 2);
}

void Drops::d_openClick(QAction*) {
    MainState& st = host_.state();
    const std::string path = st.DropName;
    if (path.empty()) return;
    if (!files_.checkUnsaved()) return;
    if (links::dropKind(path) == links::DropKind::Opml) {
        interchange_.openOpml(path, false);
        return;
    }
    if (links::dropKind(path) == links::DropKind::TextFile) {
        // Read before anything is discarded, as for a note file.
        const std::optional<std::string> text = layered_.readText(path);
        if (!text) return;
        files_.resetToOneNote(std::string());
        layeredDropped(layered_.inclass(nullptr, *text), path);
        st.document.edittree = false;
        host_.tabStrip().resetShift();
    } else {
        files_.openNoteFile(fsQString(path));
    }
    host_.trees().scrolls(-1);
    host_.tabStrip().update();
}

void Drops::d_alladdClick(QAction*) {
    MainState& st = host_.state();
    const std::string path = st.DropName;
    if (path.empty()) return;
    if (links::dropKind(path) == links::DropKind::Opml) {
        interchange_.openOpml(path, true);
        return;
    }
    if (links::dropKind(path) == links::DropKind::TextFile) {
        const std::optional<std::string> text = layered_.readText(path);
        if (!text) return;
        // Checked first: a refused file must not empty the active note,
        // whose memos nothing else holds.
        if (!layered::isLayeredText(*text)) {
            host_.MsgBox(QString::fromUtf8(msg::kNotLayeredTextDropped), 2);
            return;
        }
        layeredDropped(layered_.inclass(nullptr, *text), path);
        st.document.edittree = true;
        host_.tabStrip().update();
        return;
    }
    Document& doc = st.document;
    const int before = doc.noteCount();
    addNote_();
    if (doc.noteCount() == before) return;
    if (files_.LoadTreeviewFromFile(&doc.note(before).tree, path, "Add")) st.document.edittree = true;
    if (const std::vector<char32_t> lost = files_.lastLoadLost(); !lost.empty()) {
        if (offerUtf8(host_, lost)) {
            // Read again into the document that now keeps it all.
            while (doc.noteCount() > before + 1) doc.deleteNote(doc.noteCount() - 1);
            doc.note(before).tree.Clear();
            files_.LoadTreeviewFromFile(&doc.note(before).tree, path, "Add");
        } else {
            host_.showStatus(u8(msg::kUnmappableReplaced) + describeUnmappable(lost));
        }
    }
    host_.tabStrip().update();
}

Drops* installDrops(MainHost& host, FileCommands& files, LayeredCommands& layered, InterchangeCommands& interchange,
                    std::function<void()> addNote) {
    auto* d = new Drops(host, files, layered, interchange, std::move(addNote));
    host.setHandler(CommandId::d_openClick, [d](QAction* a) { d->d_openClick(a); });
    host.setHandler(CommandId::d_alladdClick, [d](QAction* a) { d->d_alladdClick(a); });
    return d;
}

}  // namespace bq::ui
