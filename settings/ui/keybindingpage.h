// The settings dialog's key-binding page: the binding list, the command
// chooser that drops down from the chosen command's label, the key-capture
// field and "追加/変更". Also the key-capture field itself, which the
// external-editor page uses for the editor's own keys.
#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "settings/catalogue.h"
#include "settings/keybinding.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace bq::ui {

class MainHost;

// A key-capture field (tag 5): typing never inserts; the keys pressed and
// released set its text.
class TKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kCaptureTag = 5;
    explicit TKeyEdit(QWidget* parent = nullptr);

    // While this answers true the field takes only a plain F1 to F12: the
    // text-edit command's key, which becomes a system-wide hot key.
    std::function<bool()> functionKeysOnly;

    void editsetkeyKeyDown(QKeyEvent* e);
    void editsetkeyKeyUp(QKeyEvent* e);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
};

// The main window's toolbar picture under the image index the command
// catalogue gives it; the toolbar page shows the same pictures.
QIcon toolbarImage(int index);

class TKeyBindingPage : public QWidget {
    Q_OBJECT
public:
    // `msgBox` is the dialog's message box routine.
    TKeyBindingPage(MainHost& host, std::function<int(const QString& mes, int typ)> msgBox, QWidget* parent = nullptr);

    // The command chooser from the catalogue's commands, once, when the
    // dialog is created.
    void FormCreate(const std::vector<catalogue::ChooserItem>& chooser);
    // Each opening: the chooser folded up at its top, the list rebuilt
    // from the main window's items.
    void FormShow();
    // OK's first step: the list onto the main window's items, then into
    // "key.ini". Answers why the file could not be written, or nothing.
    std::string writeKeyIni();

    const std::vector<keybinding::Row>& bindingRows() const { return rows_; }

    QTreeWidget* ListView1 = nullptr;  // binding list
    QLabel* Labelac = nullptr;         // the chosen command, underlined
    QLabel* Labelcom = nullptr;        // its menu item, hidden
    TKeyEdit* Edit6 = nullptr;
    QPushButton* TBXButton5 = nullptr;  // 追加/変更
    QScrollArea* ScrollBox1 = nullptr;
    QTreeWidget* TreeView2 = nullptr;  // command chooser

    void LabelacClick();
    void TreeView2Click(QTreeWidgetItem* item);
    void TreeView2Exit();
    void ListView1Change();
    void ListView1DblClick();
    void TBXButton5Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void layOutChooser();
    void rebuildBindingList();
    void showRows();
    void markKeysThatRunOtherCommands();
    QString chosenCommand() const;

    MainHost& host_;
    std::function<int(const QString&, int)> msgBox_;
    std::vector<catalogue::ChooserItem> chooser_;
    std::vector<keybinding::Row> rows_;
    bool fillingRows_ = false;
};

}  // namespace bq::ui
