/*
 * Builds the window caption from the last file's name and the active note's title. Also keeps
 * SelectNodes from pointing at a memo that its tree removes or clears, by observing the document's
 * trees from construction to destruction.
 */
#include "model/mainstate.h"

#include "model/cp932.h"
#include "model/syspath.h"

namespace bq {

namespace {
const char kCaptionPrefix[] = "\u3000BranchQuill - ";
}

MainState::MainState() : BqnCaption(std::string(kCaptionPrefix) + "BlankNote") { document.addTreeObserver(this); }

MainState::~MainState() { document.removeTreeObserver(this); }

std::string MainState::captionFor(const std::string& lastfile) {
    if (lastfile.empty()) return std::string(kCaptionPrefix) + "BlankNote";
    // Only '/' separates folders here; a path without one is used whole as the name.
    const std::size_t slash = lastfile.find_last_of('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(lastfile) : std::string_view(lastfile).substr(slash + 1);
    return std::string(kCaptionPrefix) + syspath::forDisplay(name);
}

std::string MainState::windowCaption() const {
    const Note& n = const_cast<Document&>(document).active();
    return BqnCaption + " / " + document.codec().toUtf8(n.title);
}

void MainState::nodeAboutToBeRemoved(TreeNode* node) {
    // Removing a branch takes its descendants with it, so a shown memo anywhere below the removed
    // node is dropped too.
    if (SelectNodes && (SelectNodes == node || SelectNodes->hasAsParent(node))) SelectNodes = nullptr;
}

void MainState::aboutToBeCleared(TreeView* tree) {
    if (SelectNodes && SelectNodes->owner() == tree) SelectNodes = nullptr;
}

}  // namespace bq
