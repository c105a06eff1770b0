// The File menu's outline exchange commands: OPML written (opmlexpoClick)
// and read (opmlimpoClick), Markdown written (mdexpoClick), and the OPML
// file dropped on a note, opened or added.
//
// Opening OPML does what opening layered text does: the document becomes a
// new, untitled one that holds the file's notes and counts as modified;
// the OPML file never becomes the document's file, since saving writes a
// note file.
#pragma once

#include <QObject>

#include <string>

class QAction;

namespace bq::ui {

class FileCommands;
class MainHost;

inline constexpr const char* kOpmlFilter = "OPML(*.opml)|*.opml";
inline constexpr const char* kMarkdownFilter = "Markdown(*.md)|*.md";

class InterchangeCommands : public QObject {
    Q_OBJECT
public:
    InterchangeCommands(MainHost& host, FileCommands& files);

    void opmlexpoClick(QAction* sender);
    void opmlimpoClick(QAction* sender);
    void mdexpoClick(QAction* sender);

    // The OPML file at `fsPath` as the document (its notes replace the
    // document's) or, with `add`, as notes after the document's. Answers
    // whether it was read; a file that cannot be read or is no OPML leaves
    // the document as it was and the user is told why.
    bool openOpml(const std::string& fsPath, bool add);

private:
    // The document's name for an OPML head: its file's name, else the
    // first note's title.
    std::string title() const;

    MainHost& host_;
    FileCommands& files_;
};

InterchangeCommands* installInterchangeCommands(MainHost& host, FileCommands& files);

}  // namespace bq::ui
