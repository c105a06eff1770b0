// Files dropped from the desktop on the active note's tree. The main window
// and the note trees take any drag from another program as acceptable; the
// drop decides: the first local file, named exactly ".txt" or ".bqn",
// dropped on the active note's tree while no external edit runs, becomes
// DropName, a memo it lands on is selected, and the drop menu PopupMenu3
// opens at the pointer with the items that fit the file. The menu's commands
// for note files, d_openClick and d_alladdClick, live here; the others are
// the memo and link commands in their drop variants.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QMimeData;

namespace bq::ui {

class FileCommands;
class InterchangeCommands;
class LayeredCommands;
class MainHost;

class Drops : public QObject {
    Q_OBJECT
public:
    // `addNote` adds an empty note after the last, as the note command
    // does, and makes it current.
    Drops(MainHost& host, FileCommands& files, LayeredCommands& layered, InterchangeCommands& interchange,
          std::function<void()> addNote);
    ~Drops() override;

    // A drop of `data` with the pointer at `globalPos`, as the system hands
    // it over. Answers whether it was taken; the menu then opens once the
    // drop is over.
    bool Drop(const QMimeData& data, const QPoint& globalPos);

    void d_openClick(QAction* sender);
    void d_alladdClick(QAction* sender);

    QMenu* PopupMenu3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool dropTarget(QObject* watched) const;
    bool onActiveTree(QWidget* under) const;
    // After a dropped text file was imported (or refused): the document's
    // file and caption.
    void layeredDropped(bool imported, const std::string& path);

    MainHost& host_;
    FileCommands& files_;
    LayeredCommands& layered_;
    InterchangeCommands& interchange_;
    std::function<void()> addNote_;
};

// Makes the main window a drop target for files, takes the drop menu and
// installs d_openClick and d_alladdClick.
Drops* installDrops(MainHost& host, FileCommands& files, LayeredCommands& layered, InterchangeCommands& interchange,
                    std::function<void()> addNote);

}  // namespace bq::ui
