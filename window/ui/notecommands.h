// Note management: adding, deleting and stepping through notes, the switch
// handling every change of the current note goes through, and where the
// note tab strip stands.
#pragma once

#include <QObject>
#include <string>

class QAction;

namespace bq {
class MainState;
}

namespace bq::ui {

class TForm1;

class NoteCommands : public QObject {
    Q_OBJECT
public:
    NoteCommands(TForm1& form, MainState& state);

    // Appends a note (CP932 title) after the last one; the current note stays.
    void NoteTabAdd(const std::string& TabCaption);
    void noteaddClick();
    void notedelClick();
    void TabcChange();
    void notepreClick(QAction* sender);  // Tag 1 previous, 2 next
    void tabupClick(QAction* sender);    // Tag 1 top, 2 bottom, 3 left, 4 right
    void tabvisClick();
    void TabSelClick(int pageIndex);

private:
    bool memoViewActive() const;

    TForm1& form_;
    MainState& st_;
};

void installNoteCommands(TForm1& form);

}  // namespace bq::ui
