// The settings dialog: six pages chosen from a page tree, OK, Cancel and
// Default; its key-binding page (keybindingpage.h) edits the main window's
// key bindings.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLineEdit>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dialogs/ui/cforms.h"
#include "settings/catalogue.h"
#include "settings/setdialog.h"
#include "settings/ui/keybindingpage.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace bq::ui {

class MainHost;
class TCForms2;

// A colour swatch: a flat-bordered panel filled with its colour.
class TColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit TColourSwatch(QWidget* parent = nullptr);
    TColor colour() const { return colour_; }
    void setColour(TColor c);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TColor colour_ = 0;
};

class TCForms1 : public TCForms {
    Q_OBJECT
public:
    // `box` is the program's message box; the dialog's questions use it,
    // centred on the dialog.
    TCForms1(MainHost& host, TCForms2* box, QWidget* parent = nullptr);

    // The message box centred on this dialog rather than the main window.
    int MsgBox(const QString& mes, int typ);

    // The record into the controls, only when "outline.dat" exists in the
    // settings folder; otherwise the controls keep what they show.
    void SetRead();
    // The controls into the record. The caller has let OK through only
    // with storable numbers, so nothing is refused here.
    void SetData();
    // What the controls hold, and setting them, without the record.
    setdialog::DialogValues values() const;
    void setValues(const setdialog::DialogValues& v);
    // What is wrong with the widgets bound to the controls, empty when each
    // control has one widget of its kind (setdialog::bindingProblems).
    std::vector<std::string> bindingProblems() const;

    // Widgets, named as the design names them.
    TLabelG* LabelG1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;  // page tree
    QStackedWidget* PageControl1 = nullptr;
    QWidget* TabSheet[6] = {};
    QPushButton* TBXButton1 = nullptr;  // OK
    QPushButton* TBXButton2 = nullptr;  // Cancel
    QPushButton* TBXButton3 = nullptr;  // Default
    // General.
    QRadioButton* Trad1 = nullptr;
    QRadioButton* Trad2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QCheckBox* Tch1 = nullptr;
    QCheckBox* Tch2 = nullptr;
    QCheckBox* Tch13 = nullptr;
    // Tree and memo.
    QCheckBox* Tch3 = nullptr;
    QCheckBox* Tch4 = nullptr;
    QCheckBox* Tch5 = nullptr;
    QCheckBox* Tch6 = nullptr;
    QCheckBox* Tch7 = nullptr;
    QCheckBox* Tch8 = nullptr;
    QCheckBox* Tch9 = nullptr;
    QCheckBox* Tch12 = nullptr;
    QCheckBox* Tch10 = nullptr;
    QCheckBox* Tch11 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    // Tabs.
    QCheckBox* Tch14 = nullptr;
    QCheckBox* Tch15 = nullptr;
    QLineEdit* Edit14 = nullptr;
    TColourSwatch* Panel4 = nullptr;
    TColourSwatch* Panel5 = nullptr;
    TColourSwatch* Panel7 = nullptr;
    TColourSwatch* Panel6 = nullptr;
    // External editor.
    QLineEdit* Edit10 = nullptr;
    QLineEdit* Edit11 = nullptr;
    TKeyEdit* Edit12 = nullptr;
    TKeyEdit* Edit13 = nullptr;
    // The temporary file in Shift_JIS rather than UTF-8 (`editcode`).
    QCheckBox* Tch16 = nullptr;
    // New documents in UTF-8 rather than Shift_JIS (`newencoding`, kept in
    // document.ini).
    QCheckBox* Tch17 = nullptr;
    // The Search Pad searches while the keyword is typed (`typesearch`,
    // kept in document.ini).
    QCheckBox* Tch18 = nullptr;
    // Toolbar.
    QTreeWidget* ListView2 = nullptr;
    QLabel* Label7 = nullptr;
    // Key binding: the sixth page.
    TKeyBindingPage* keyPage = nullptr;
    QAction* Action1 = nullptr;  // Alt+F4

    // Handlers.
    void FormShow();
    void TreeView1Changing(QTreeWidgetItem* item);
    void Tch9Click();
    void Tch10Click();
    void Tch12Click();
    void Edit14Exit();
    void Panel4Click(TColourSwatch* swatch);
    void ListView2Change();
    void TBXButton1Click();
    void TBXButton2Click();
    void TBXButton3Click();
    void Action1Execute();

    // The page shown, by the page tree's absolute index.
    int pageIndex() const;
    const catalogue::CommandCatalogue& commandCatalogue() const { return catalogue_; }

    // The colour dialog; tests answer instead (nullopt: cancelled).
    std::function<std::optional<QColor>(const QColor& initial)> pickColour;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The widget on screen that holds a control's value.
    using Holder = std::variant<QAbstractButton*, QLineEdit*, QSpinBox*, TColourSwatch*>;
    struct Bound {
        std::string control;                            // the widget's object name
        const setdialog::DialogControl* row = nullptr;  // the control of that name
        Holder widget;
    };
    // Binds a widget, as it is built, to the control its object name names.
    template <typename W>
    W* bind(W* widget);
    template <typename W>
    static W* held(const Bound& b) {
        W* const* w = std::get_if<W*>(&b.widget);
        return w ? *w : nullptr;
    }
    QLineEdit* lineEditOf(std::string_view control) const;

    void buildPages();
    void buildGeneral(QWidget* page);
    void buildTreeMemo(QWidget* page);
    void buildTabs(QWidget* page);
    void buildEditor(QWidget* page);
    void buildToolbar(QWidget* page);
    void FormCreate();
    void memoViewChoice(QCheckBox* chosen);
    bool numbersStorable();

    MainHost& host_;
    TCForms2* box_;
    catalogue::CommandCatalogue catalogue_;
    std::vector<Bound> bound_;
    // The system text fields as read: their bytes, and what they showed, so
    // that a path that is not UTF-8 is stored back unchanged when untouched.
    std::map<QLineEdit*, std::pair<std::string, QString>> systemText_;
    // What the controls held when the dialog opened: a number refused on OK
    // goes back to it.
    setdialog::DialogValues opened_;
};

}  // namespace bq::ui
