/*
 * Link handlers for the active note's tree. Each builds a links:: outcome and passes it to
 * applyOutcome. The drop-menu variants read DropName, which the drop code sets, while other items
 * ask through the class's own file dialog. installLinkCommands creates the object, parented to the
 * main window, and registers all four handlers.
 */
#include "outline/ui/linkcommands.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>

#include "host/mainhost.h"
#include "memoview/ui/encodingask.h"
#include "memoview/ui/view.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "model/textfile.h"
#include "outline/ui/outcome.h"
#include "outline/ui/treehandlers.h"
#include "outline/ui/treeviewnone.h"
#include "window/ui/qtext.h"

namespace bq::ui {

LinkCommands::LinkCommands(MainHost& host) : QObject(&host.mainWindow()), host_(host) {
    setObjectName(QStringLiteral("LinkCommands"));
}

// Looked up at each call, so a handler acts on whichever note is current when it runs.
TreeView& LinkCommands::tree() const { return host_.state().document.active().tree; }

void LinkCommands::linkupClick(QAction* sender) {
    const int tag = sender ? sender->data().toInt() : 0;
    // The item's data picks the placement; any other value leaves the tree untouched.
    if (tag != links::kLinkAbove && tag != links::kLinkBelow && tag != links::kLinkChild) return;
    std::string path;
    // The drop menu's items are the ones whose names start with a d.
    if (sender->objectName().startsWith(QLatin1Char('d'))) {
        path = host_.state().DropName;
    } else {
        const QString name =
            dialogs.execute(FileDialogs::Kind::Open, QString::fromUtf8(kTextFileFilter), &host_.mainWindow());
        // encodeName yields local file-system bytes, the same form DropName holds. A cancelled
        // dialog gives an empty name and so an empty path, which ends the command below.
        path = QFile::encodeName(name).toStdString();
    }
    if (path.empty()) return;
    applyOutcome(host_, links::linkup(tree(), tag, path));
}

void LinkCommands::linkdelClick(QAction*) { applyOutcome(host_, links::linkdel(tree())); }

void LinkCommands::d_nilClick(QAction*) {
    const std::string& path = host_.state().DropName;
    if (path.empty()) return;
    const links::Outcome out = links::addFileMemo(tree(), path);
    applyOutcome(host_, out);
    if (!out.textLost.empty()) {
        // Asked once; converted, the memo takes the file's text again.
        if (offerUtf8(host_, out.textLost) && out.created) {
            // The file is read again after the conversion was accepted, so the memo's text comes
            // through the owner's new codec in full.
            const TextFileLines again = readTextFileLines(path);
            if (again.ok) out.created->data()->FText = linesIn(again, out.created->owner()->codec());
        } else {
            host_.showStatus(QString::fromUtf8(msg::kUnmappableReplaced) + describeUnmappable(out.textLost));
        }
    }
}

void LinkCommands::d_linkaddClick(QAction*) {
    const std::string& path = host_.state().DropName;
    if (!path.empty()) applyOutcome(host_, links::linkAtEnd(tree(), path));
}

LinkCommands* installLinkCommands(MainHost& host) {
    auto* c = new LinkCommands(host);
    host.setHandler(CommandId::linkupClick, [c](QAction* a) { c->linkupClick(a); });
    host.setHandler(CommandId::linkdelClick, [c](QAction* a) { c->linkdelClick(a); });
    host.setHandler(CommandId::d_nilClick, [c](QAction* a) { c->d_nilClick(a); });
    host.setHandler(CommandId::d_linkaddClick, [c](QAction* a) { c->d_linkaddClick(a); });
    return c;
}

}  // namespace bq::ui
