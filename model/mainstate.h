// The process-wide state that several parts of the program share: the
// document, the settings record and the flags of the main unit.
#pragma once

#include <string>
#include <vector>

#include "model/document.h"
#include "model/setting.h"

namespace bq {

// State of an external text edit (`editflg`), with the program's own values.
// Anything but none is edit protection: the notes take no changes.
enum class EditFlag : int {
    none = 0,
    starting = 1,  // the editor is being started
    running = 2,   // the editor has the memo's text
};

class MainState : public TreeObserver {
public:
    static constexpr int hotkeyid = 207;

    MainState();
    ~MainState() override;
    MainState(const MainState&) = delete;
    MainState& operator=(const MainState&) = delete;

    Document document;
    TSetting Setting;

    std::string SetFileDir;    // settings folder, trailing separator
    std::string SetFileDirUp;  // default settings folder, trailing separator
    std::string BqnCaption;    // UTF-8: the first half of the window caption

    bool openflg = true;              // false while a load's selection must not move text
    bool showflg = true;              // the first show is still to come
    bool DefSet = false;              // settings were reset; do not store window state
    int tabcount = 0;                 // last note number given out
    TreeNode* SelectNodes = nullptr;  // the memo whose text the memo view shows
    EditFlag editflg = EditFlag::none;
    std::vector<std::string> outlist;  // temporary files of external edits
    std::string DropName;              // last dropped file

    // "　BranchQuill - " + file name, or the BlankNote caption (UTF-8).
    // `lastfile` is a path in the file system's bytes, as Setting holds it.
    static std::string captionFor(const std::string& lastfile);
    // BqnCaption + " / " + the active note's title (UTF-8).
    std::string windowCaption() const;

private:
    // A memo on its way out must not stay referenced as the shown memo.
    void nodeAboutToBeRemoved(TreeNode* node) override;
    void aboutToBeCleared(TreeView* tree) override;
};

}  // namespace bq
