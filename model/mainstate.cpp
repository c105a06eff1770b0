#include "model/mainstate.h"

#include "model/cp932.h"

namespace bq {

namespace {
const char kCaptionPrefix[] = "\u3000BranchQuill - ";
}

MainState::MainState() : BqnCaption(std::string(kCaptionPrefix) + "BlankNote") {
    document.addTreeObserver(this);
}

MainState::~MainState() { document.removeTreeObserver(this); }

std::string MainState::captionFor(const std::string& lastfileCp932) {
    if (lastfileCp932.empty()) return std::string(kCaptionPrefix) + "BlankNote";
    const std::size_t slash = lastfileCp932.find_last_of('/');
    std::string name = slash == std::string::npos ? lastfileCp932 : lastfileCp932.substr(slash + 1);
    return std::string(kCaptionPrefix) + cp932::toUtf8(name);
}

std::string MainState::windowCaption() const {
    const Note& n = const_cast<Document&>(document).active();
    return BqnCaption + " / " + cp932::toUtf8(n.title);
}

void MainState::nodeAboutToBeRemoved(TreeNode* node) {
    if (SelectNodes && (SelectNodes == node || SelectNodes->hasAsParent(node))) SelectNodes = nullptr;
}

void MainState::aboutToBeCleared(TreeView* tree) {
    if (SelectNodes && SelectNodes->owner() == tree) SelectNodes = nullptr;
}

}  // namespace bq
