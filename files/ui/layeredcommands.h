// The layered-text commands of the File menu, export (layexpoClick) and
// import (layimpoClick); the saving of a document whose file is layered text
// and its reopening at start-up, through the host's hooks `layexpoSave` and
// `layimpoLastfile`; and the import with what the window does around it,
// which dropped text files use too.
#pragma once

#include <QObject>

#include <optional>
#include <string>
#include <string_view>
#include "model/textcodec.h"

class QAction;

namespace bq {
class TreeView;
}

namespace bq::ui {

class FileCommands;
class MainHost;

inline constexpr const char* kLayeredFilter = "階層付きテキスト(*.txt)|*.txt";
// The export's dialog: the filter chosen is the encoding written, the
// format's own Shift_JIS first.
inline constexpr const char* kLayeredExportFilter =
    "階層付きテキスト Shift_JIS(*.txt)|*.txt|階層付きテキスト UTF-8(*.txt)|*.txt";

class LayeredCommands : public QObject {
    Q_OBJECT
public:
    // The commands share the file commands' dialogs.
    LayeredCommands(MainHost& host, FileCommands& files);

    void layexpoClick(QAction* sender);
    void layimpoClick(QAction* sender);
    // Save of a layered document: layered text to `lastfile`; `edittree` is
    // cleared once it is written.
    void layexpoSave();
    // Start-up: `lastfile` read as layered text into the first note.
    void layimpoLastfile();

    // The bytes of a file to import, or nothing when it cannot be read (the
    // user has then been told why).
    std::optional<std::string> readText(const std::string& fsPath);
    // The import with the window's part: the note editor emptied, the memos
    // of `tv` (null: the active note's) replaced by the layered text, the
    // first memo of the first note shown, the tree fitted. Answers whether
    // the tree holds memos.
    bool inclass(TreeView* tv, std::string_view bytes);

private:
    bool writeLayered(const std::string& fsPath, TextEncoding encoding);
    void fitTree(const TreeView* tree);

    MainHost& host_;
    FileCommands& files_;
    // The encoding of the layered file the document was read from, which
    // its save keeps.
    TextEncoding layeredEncoding_ = TextEncoding::Cp932;
};

// Creates the layered-text commands, installs their handlers and fills the
// host's two layered-text hooks.
LayeredCommands* installLayeredCommands(MainHost& host, FileCommands& files);

}  // namespace bq::ui
