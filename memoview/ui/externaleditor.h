// The external edit in the main window: the text-edit command and the hot
// key (`editing`), the edit-protection notice `Panel8` over the notes, the
// watch `Timer3` and the release `setoutClick`.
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

    // The desktop the editor runs on; tests put a fake in.
    void setDesktop(std::unique_ptr<extedit::Desktop> desktop);
    extedit::ExternalEdit& edit() { return edit_; }

    QLabel* Panel8 = nullptr;  // "編集保護中" in the middle of the notes
    QTimer* Timer3 = nullptr;  // watches the editor's window

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool treeOrEditorFocused() const;
    void centrePanel8();
    void report(const std::string& message, const std::string& detail);

    MainHost& host_;
    std::unique_ptr<extedit::Desktop> desktop_;
    extedit::ExternalEdit edit_;
};

// Creates the external edit, installs its handlers and fills the host's
// `editing` hook.
ExternalEditor* installExternalEditor(MainHost& host);

}  // namespace bq::ui
