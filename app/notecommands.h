// Note management: adding, deleting and stepping through notes, the switch
// handling every change of the current note goes through, where the note tab
// strip stands, and what the strip's close control and rename click ask for.
#pragma once

#include <QObject>
#include <QPoint>
#include <string>

class QAction;
class QLineEdit;
class QWidgetAction;

namespace bq::ui {

class MainHost;

class NoteCommands : public QObject {
    Q_OBJECT
public:
    explicit NoteCommands(MainHost& host);

    // Appends a note (CP932 title) after the last one; the current note stays.
    void NoteTabAdd(const std::string& TabCaption);
    void noteaddClick();
    void notedelClick();
    void TabcChange();
    void notepreClick(QAction* sender);  // Tag 1 previous, 2 next
    void tabupClick(QAction* sender);    // Tag 1 top, 2 bottom, 3 left, 4 right
    void tabvisClick();
    void TabSelClick(int pageIndex);
    // The rename popup's text accepted (Enter in its edit box): the note
    // whose index the edit item's Tag holds gets it as its title.
    void peditAcceptText(QAction* sender);

    // Puts the label and the edit box into the rename popup; once, at install.
    void buildRenamePopup();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The strip's right button: the rename popup with that note's title.
    void openRenamePopup(int pageIndex, QPoint globalPos);

    MainHost& host_;
    QLineEdit* renameEdit_ = nullptr;
    QWidgetAction* renameHolder_ = nullptr;
};

// Creates the note commands (which take the tab strip's close and rename
// requests) and installs their handlers.
NoteCommands* installNoteCommands(MainHost& host);

}  // namespace bq::ui
