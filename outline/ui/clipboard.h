// The clipboard commands of the memo context menu (copy, copy and cut with
// the tree, the three pastes) and the Memo Pad's clipboard category, which
// follows every change of the system clipboard's text.
//
// Text crosses to and from the clipboard through the CP932 codec. Pasted
// text that CP932 cannot hold is refused with a message naming the
// characters: the clipboard still has the text whole, while a memo would
// keep only question marks. The clipboard category, which only shows the
// text, takes it with the marks and says so in the status bar.
//
// Only the clipboard proper is followed; the X11 primary selection (what is
// merely marked with the mouse) is not. The category holds only the
// beginning of a large text (memopad::kMirrorBytes), read by a reader of
// its own (platform/ui/clipboardtext) that on an X server works off the UI
// thread: a clipboard of any size, at start or later, costs the window the
// part it shows. The pastes read the whole text through Qt.
#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "outline/branchtext.h"
#include "platform/ui/clipboardtext.h"

class QAction;

namespace bq::ui {

class MainHost;

class ClipboardCommands : public QObject {
    Q_OBJECT
public:
    explicit ClipboardCommands(MainHost& host);

    void p_copyClick();
    void p_treecopyClick();
    void p_treecutClick();
    void p_pasteClick();
    void p_addpasteClick();
    void p_addchildClick();

    // The clipboard's text changed: the clipboard category and Editor2 take
    // it, now when this program put it there, or once it is read. Content
    // without text changes nothing.
    void WMDRAWCLIPBOARD();
    // The clipboard's text (or its beginning) has been read.
    void mirror(const platform::ClipboardText& text);

private:
    void paste(branch::PasteCommand command);
    // The clipboard's text as CP932 bytes; nothing when it has no text, or
    // when it holds characters CP932 cannot (the user is told).
    std::optional<std::string> textToPaste(TreeView& tree);
    void putText(const std::string& bytes, const TextCodec& codec);

    MainHost& host_;
    bool joined_ = false;
    std::unique_ptr<platform::ClipboardTextReader> reader_;
};

// Installs the clipboard commands by name and follows the clipboard from
// the main window's first show on.
ClipboardCommands* installClipboard(MainHost& host);

}  // namespace bq::ui
