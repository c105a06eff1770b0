// The external edit in the main window: the text-edit command and the hot
// key (`editing`), the edit-protection notice `Panel8` over the notes, the
// watch `Timer3`, the release `setoutClick`, and what closing the window
// does while an editor has the memo's file.
#pragma once

#include <QObject>
#include <memory>

#include "memoview/externaledit.h"

class QLabel;
class QTimer;

namespace bq::ui {

class MainHost;

class ExternalEditor : public QObject {
    Q_OBJECT
public:
    explicit ExternalEditor(MainHost& host);
    ~ExternalEditor() override;

    // Starts an external edit of the selected memo, or, while one runs,
    // makes the editor save and quit.
    void editing();
    void setoutClick();
    void Timer3Timer();

    // The main window is closing (`ending`: told to end from outside, with
    // nobody to ask). While an edit is under way the user chooses: wait for
    // the editor (false: the close waits, and is made again once the edit
    // has ended), close after reading the file back, or not close (false).
    // Files an editor may still have open are taken off `outlist`, so the
    // close leaves them where they are.
    bool closing(bool ending);
    // A close the user chose to have made once the editor is done.
    bool closeAwaited() const { return closeAwaited_; }

    // The desktop the editor runs on; tests put a fake in.
    void setDesktop(std::unique_ptr<extedit::Desktop> desktop);
    extedit::ExternalEdit& edit() { return edit_; }

    QLabel* Panel8 = nullptr;  // "編集保護中" in the middle of the notes
    QTimer* Timer3 = nullptr;  // watches the editor

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool treeOrEditorFocused() const;
    void centrePanel8();
    void report(const std::string& message, const std::string& detail);
    // Ends the edit and shows the memo; false when none was under way.
    // `quiet`: nothing is shown that waits for an answer.
    bool release(bool quiet = false);

    MainHost& host_;
    std::unique_ptr<extedit::Desktop> desktop_;
    extedit::ExternalEdit edit_;
    bool closeAwaited_ = false;
};

// Creates the external edit, installs its handlers and fills the host's
// `editing` and `closing` hooks.
ExternalEditor* installExternalEditor(MainHost& host);

}  // namespace bq::ui
