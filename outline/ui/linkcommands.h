// File links: linking a text file above, below or as a child of the
// selected memo (linkupClick, placed by the item's Tag; the drop menu's
// items take the dropped file, every other item asks with a file dialog),
// removing a link (linkdelClick), and the drop menu's two commands that add
// the dropped text file at the end of the note, as a plain memo
// (d_nilClick) or as a link (d_linkaddClick).
#pragma once

#include <QObject>

#include "files/ui/filecommands.h"
#include "outline/filelinks.h"

class QAction;

namespace bq {
class TreeView;
}

namespace bq::ui {

class MainHost;

inline constexpr const char* kTextFileFilter = "テキストファイル(*.txt)|*.txt";

class LinkCommands : public QObject {
    Q_OBJECT
public:
    explicit LinkCommands(MainHost& host);

    void linkupClick(QAction* sender);
    void linkdelClick(QAction* sender);
    void d_nilClick(QAction* sender);
    void d_linkaddClick(QAction* sender);

    // The link commands' own open dialog: the name it remembers and the
    // extension it adds to a typed name are those of text files, not of
    // note files.
    FileDialogs dialogs;

private:
    TreeView& tree() const;

    MainHost& host_;
};

// Creates the link commands and installs their handlers.
LinkCommands* installLinkCommands(MainHost& host);

}  // namespace bq::ui
