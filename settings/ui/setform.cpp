/*
 * The settings dialog TCForms1 and its clickable colour swatch. The constructor builds six pages
 * in a QStackedWidget; TreeView1 chooses among them, with a page's index being its item's
 * pre-order position. Each widget that holds a record field is registered through bind into
 * bound_, and those bindings are checked once. Values pass between the widgets and TSetting
 * through setdialog::DialogValues: values() reads the widgets, setValues fills them, and
 * SetRead/SetData convert to and from the record. Tch16 to Tch18 bypass this and go straight to
 * TSetting. FormShow snapshots opened_, which numbersStorable uses to restore rejected numbers.
 */
#include "settings/ui/setform.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <functional>

#include "dialogs/ui/msgbox.h"
#include "host/mainhost.h"
#include "model/fileio.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "model/settingsfolder.h"
#include "model/settingstream.h"
#include "model/syspath.h"
#include "settings/ui/placing.h"
#include "window/labelg.h"
#include "window/ui/fonts.h"
#include "window/ui/qtext.h"

namespace bq::ui {

using placing::label;
using placing::placed;

namespace {

// TColor keeps red in the low byte, then green, then blue. For example, 0x00FF8040 gives red 0x40,
// green 0x80, blue 0xFF. colourValue packs them back; any alpha is dropped.
QColor qColour(TColor v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
TColor colourValue(const QColor& c) {
    return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 | static_cast<TColor>(c.blue()) << 16;
}

// Maps the widget type held in a Bound's variant to setdialog::Holder for bindingProblems.
// QAbstractButton covers both the check boxes and the radio buttons.
struct HolderOf {
    setdialog::Holder operator()(QAbstractButton*) const { return setdialog::Holder::Toggle; }
    setdialog::Holder operator()(QLineEdit*) const { return setdialog::Holder::LineEdit; }
    setdialog::Holder operator()(QSpinBox*) const { return setdialog::Holder::SpinBox; }
    setdialog::Holder operator()(TColourSwatch*) const { return setdialog::Holder::Swatch; }
};

QCheckBox* check(QWidget* page, const char* name, const QString& caption, int x, int y) {
    return placed(new QCheckBox(caption, page), name, x, y);
}

// Line edits default to 18 pixels high.
QLineEdit* edit(QWidget* page, const char* name, int x, int y, int w, int h = 18) {
    return placed(new QLineEdit(page), name, x, y, w, h);
}

// Absolute position of an item in the tree, counted from 0 in pre-order.
int absoluteIndex(QTreeWidget* tree, QTreeWidgetItem* target) {
    // Counts every item, including the children of collapsed ones. In TreeView1 the first
    // top-level item is 0, its two children are 1 and 2, and the next three top-level items are 3
    // to 5, matching TabSheet[0] to TabSheet[5]. An item that is not in the tree gives -1.
    int i = 0;
    std::function<bool(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (item == target) return true;
        ++i;
        for (int c = 0; c < item->childCount(); ++c)
            if (walk(item->child(c))) return true;
        return false;
    };
    for (int t = 0; t < tree->topLevelItemCount(); ++t)
        if (walk(tree->topLevelItem(t))) return i;
    return -1;
}

// The inverse of absoluteIndex: the item at that pre-order position, or nullptr when the index is
// past the end.
QTreeWidgetItem* itemAtAbsolute(QTreeWidget* tree, int index) {
    QTreeWidgetItem* found = nullptr;
    int i = 0;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (found) return;
        if (i++ == index) found = item;
        for (int c = 0; c < item->childCount(); ++c) walk(item->child(c));
    };
    for (int t = 0; t < tree->topLevelItemCount(); ++t) walk(tree->topLevelItem(t));
    return found;
}

// NFKC folds full-width digits to ASCII, for example "１２" to "12", so numbers typed through an
// input method read as numbers.
QString numericText(const QString& text) { return text.normalized(QString::NormalizationForm_KC); }

}  // namespace

// ------------------------------------------------------------ colour swatch

TColourSwatch::TColourSwatch(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // The frame paints its palette's Window colour, which setColour changes. A new swatch starts
    // at 0, black.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setColour(0);
}

void TColourSwatch::setColour(TColor c) {
    colour_ = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, qColour(c));
    setPalette(p);
}

void TColourSwatch::mouseReleaseEvent(QMouseEvent* e) {
    QFrame::mouseReleaseEvent(e);
    // Emits clicked only for a left-button release inside the swatch, so dragging off it cancels
    // the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

// ------------------------------------------------------------ the dialog

TCForms1::TCForms1(MainHost& host, TCForms2* box, QWidget* parent) : TCForms(parent), host_(host), box_(box) {
    setObjectName("CForms1");
    setWindowTitle(QStringLiteral("\u3000BranchQuill"));
    setWindowModality(Qt::ApplicationModal);
    setTitleBarVisible(true);
    setTitleStripVisible(false);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1c");
    setContentPanel(panel);

    LabelG1 = new TLabelG(panel);
    LabelG1->setObjectName("LabelG1");
    LabelG1->setText(QStringLiteral("環境設定 "));
    LabelG1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelG1->centreLayout = true;
    LabelG1->setFont(uiFont(UiFace::PGothic, 15));
    QPalette lp = LabelG1->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    LabelG1->setPalette(lp);
    LabelG1->setColor(labelg::kSettingsHeadingStart);
    LabelG1->setGradationColor(labelg::kSettingsHeadingGradation);
    LabelG1->setGeometry(136, 3, 420, 24);

    TreeView1 = new QTreeWidget(panel);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setGeometry(3, 3, 126, 326);
    // The items' pre-order positions must follow the TabSheet order, because TreeView1Changing and
    // FormShow choose pages by absoluteIndex.
    auto* general = new QTreeWidgetItem(TreeView1, {QStringLiteral("全般")});
    new QTreeWidgetItem(general, {QStringLiteral("ツリー/メモ")});
    new QTreeWidgetItem(general, {QStringLiteral("タブ")});
    new QTreeWidgetItem(TreeView1, {QStringLiteral("外部エディタ")});
    new QTreeWidgetItem(TreeView1, {QStringLiteral("ツールバー")});
    new QTreeWidgetItem(TreeView1, {QStringLiteral("キーバインド")});
    TreeView1->expandAll();
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { TreeView1Changing(current); });

    PageControl1 = new QStackedWidget(panel);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(130, 27, 431, 280);
    for (int i = 0; i < 5; ++i) TabSheet[i] = new QWidget;
    // The key page is the sixth page. Its message boxes go through this dialog's MsgBox.
    TabSheet[5] = keyPage =
        new TKeyBindingPage(host_, [this](const QString& mes, int typ) { return MsgBox(mes, typ); });
    for (int i = 0; i < 6; ++i) {
        TabSheet[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addWidget(TabSheet[i]);
    }
    // All the bind calls happen in buildPages, so bound_ is complete before it is checked.
    buildPages();
    if (const std::vector<std::string> problems = bindingProblems(); !problems.empty()) {
        // A programming error: the field would never reach the record.
        for (const std::string& p : problems) {
#ifdef QT_DEBUG
            qFatal("settings dialog: %s", p.c_str());
#else
            qWarning("settings dialog: %s", p.c_str());
#endif
        }
    }

    TBXButton3 = placed(new QPushButton(QStringLiteral("Default"), panel), "TBXButton3", 136, 309, 73, 20);
    TBXButton1 = placed(new QPushButton(QStringLiteral("OK"), panel), "TBXButton1", 392, 309, 73, 20);
    TBXButton2 = placed(new QPushButton(QStringLiteral("Cancel"), panel), "TBXButton2", 472, 309, 73, 20);
    // Default (TBXButton3) ends the dialog with done(2), OK with accept() and Cancel with
    // reject(), so the caller can tell the three apart.
    for (QPushButton* b : {TBXButton1, TBXButton2, TBXButton3}) {
        // Enter in a field must not answer the dialog by itself.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(TBXButton1, &QPushButton::clicked, this, &TCForms1::TBXButton1Click);
    connect(TBXButton2, &QPushButton::clicked, this, &TCForms1::TBXButton2Click);
    connect(TBXButton3, &QPushButton::clicked, this, &TCForms1::TBXButton3Click);

    Action1 = new QAction(this);
    Action1->setObjectName("Action1");
    // WindowShortcut, so Alt+F4 reaches Action1 from any widget of the dialog. A capture field
    // lets it through (see TKeyEdit::event).
    Action1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    Action1->setShortcutContext(Qt::WindowShortcut);
    addAction(Action1);
    connect(Action1, &QAction::triggered, this, &TCForms1::Action1Execute);

    pickColour = [this](const QColor& initial) -> std::optional<QColor> {
        // The non-native colour dialog; a cancelled choice gives an invalid colour and so
        // std::nullopt.
        const QColor c = QColorDialog::getColor(initial, this, QString(), QColorDialog::DontUseNativeDialog);
        if (!c.isValid()) return std::nullopt;
        return c;
    };

    // The widgets start from setdialog::initialValues; SetRead may overwrite them later from the
    // record.
    setValues(setdialog::initialValues());
    setClientSize(559, 372);
    FormCreate();
}

// Without box_, the answer is 2 and nothing is shown, so TBXButton3Click, which needs 1, then does
// nothing.
int TCForms1::MsgBox(const QString& mes, int typ) { return box_ ? box_->MsgBox(mes, typ, this) : 2; }

void TCForms1::buildPages() {
    buildGeneral(TabSheet[0]);
    buildTreeMemo(TabSheet[1]);
    buildTabs(TabSheet[2]);
    buildEditor(TabSheet[3]);
    buildToolbar(TabSheet[4]);
}

template <typename W>
W* TCForms1::bind(W* widget) {
    // Only a widget that can hold some control's value converts to a Holder.
    const std::string control = widget->objectName().toStdString();
    // findControl may give no row. Such a control is reported by bindingProblems and skipped by
    // values and setValues. bound_ keeps creation order.
    bound_.push_back({control, setdialog::findControl(control), Holder(widget)});
    return widget;
}

std::vector<std::string> TCForms1::bindingProblems() const {
    std::vector<setdialog::BoundControl> bound;
    // Reduces each bound widget to its name and Holder kind, which setdialog::bindingProblems
    // checks against the rows.
    for (const Bound& b : bound_) bound.push_back({b.control, std::visit(HolderOf{}, b.widget)});
    return setdialog::bindingProblems(bound);
}

void TCForms1::buildGeneral(QWidget* p) {
    label(p, QStringLiteral("・ウィンドウサイズ/位置"), 8, 6, "TBXLabel1");
    Trad1 = bind(placed(new QRadioButton(QStringLiteral("終了時のサイズと位置"), p), "Trad1", 24, 24));
    Trad2 = bind(placed(new QRadioButton(QStringLiteral("サイズと位置を指定"), p), "Trad2", 24, 44));
    label(p, QStringLiteral("高さ　　　　　　幅"), 44, 66);
    Edit1 = bind(edit(p, "Edit1", 44, 82, 60));
    label(p, QStringLiteral("×"), 108, 84);
    Edit2 = bind(edit(p, "Edit2", 122, 82, 60));
    label(p, QStringLiteral("X　　　　　　　Y"), 44, 104);
    Edit3 = bind(edit(p, "Edit3", 44, 120, 60));
    label(p, QStringLiteral("："), 108, 122);
    Edit4 = bind(edit(p, "Edit4", 122, 120, 60));
    label(p, QStringLiteral("・テンポラリフォルダ"), 8, 148, "TBXLabel6");
    Edit5 = bind(edit(p, "Edit5", 24, 166, 390));
    label(p, QStringLiteral("・基本動作"), 8, 194, "TBXLabel26");
    Tch1 = bind(check(p, "Tch1", QStringLiteral("閉じるときは、確認ダイアログを表示せずに上書きする"), 24, 212));
    Tch2 = bind(check(p, "Tch2", QStringLiteral("起動後、最後に開いていたファイルを開く"), 24, 232));
    Tch13 = bind(check(p, "Tch13", QStringLiteral("カスタムウィンドウを使用する　※再起動後に有効"), 24, 252));
    // Beside the window's size: the page has no room left below.
    label(p, QStringLiteral("・新しいドキュメント"), 216, 6);
    // Tch17 and Tch18 are not bound: SetRead and SetData move them to and from the record
    // directly.
    Tch17 = check(p, "Tch17", QStringLiteral("UTF-8で作成する"), 232, 24);
    label(p, QStringLiteral("（Shift_JIS形式ではなくなります）"), 232, 44);
    label(p, QStringLiteral("・Search Pad"), 216, 70);
    Tch18 = check(p, "Tch18", QStringLiteral("入力中に検索"), 232, 88);
}

void TCForms1::buildTreeMemo(QWidget* p) {
    label(p, QStringLiteral("ノート"), 8, 6, "TBXLabel8");
    Tch3 = bind(check(p, "Tch3", QStringLiteral("選択メモの位置を保存する"), 24, 22));
    Tch4 = bind(check(p, "Tch4", QStringLiteral("ツリーの折りたたみを保存する"), 24, 40));
    Tch5 = bind(check(p, "Tch5", QStringLiteral("開いたとき全てのツリーを展開する"), 24, 58));
    Tch6 = bind(check(p, "Tch6", QStringLiteral("選択メモのツリーのみ展開し、他は閉じる"), 24, 76));
    Tch7 = bind(check(p, "Tch7", QStringLiteral("削除メモはMemoPadに移す"), 24, 94));
    label(p, QStringLiteral("・メモビュー"), 8, 118, "TBXLabel9");
    Tch8 = bind(check(p, "Tch8", QStringLiteral("ノートとの位置を保つ"), 24, 134));
    Tch9 = bind(check(p, "Tch9", QStringLiteral("メモは常に表示　※編集保護中は非表示"), 24, 152));
    Tch12 = bind(check(p, "Tch12", QStringLiteral("メモは表示しない"), 24, 170));
    Tch10 = bind(check(p, "Tch10", QStringLiteral("ノートのメモをクリックでポップアップ"), 24, 188));
    Tch11 = bind(check(p, "Tch11", QStringLiteral("ノートーとメモから　　　　　秒離れたら消す"), 40, 208));
    // The seconds box sits in the gap its caption leaves for it.
    {
        // Edit7 goes where the caption's run of spaces falls. Its x is the check box's x, plus the
        // offset of its text past the indicator, plus the advance of the text before the spaces,
        // plus 2. Its width is the advance of the spaces minus 4, and at least 24.
        QStyleOptionButton opt;
        opt.initFrom(Tch11);
        const int indicator = Tch11->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, Tch11).left();
        const int before = Tch11->fontMetrics().horizontalAdvance(QStringLiteral("ノートーとメモから"));
        const int gap = Tch11->fontMetrics().horizontalAdvance(QStringLiteral("　　　　　"));
        Edit7 = bind(edit(p, "Edit7", Tch11->x() + indicator + before + 2, 206, std::max(24, gap - 4)));
    }
    label(p, QStringLiteral("透明度"), 24, 240, "TBXLabel10");
    SpinEdit1 = bind(placed(new QSpinBox(p), "SpinEdit1", 72, 236, 60, 20));
    // The spin box accepts 0 to 255.
    SpinEdit1->setRange(0, 255);
    // The three memo-view boxes act as one choice; see memoViewChoice.
    connect(Tch9, &QCheckBox::clicked, this, &TCForms1::Tch9Click);
    connect(Tch10, &QCheckBox::clicked, this, &TCForms1::Tch10Click);
    connect(Tch12, &QCheckBox::clicked, this, &TCForms1::Tch12Click);
}

void TCForms1::buildTabs(QWidget* p) {
    label(p, QStringLiteral("・ノートタブ"), 8, 6, "TBXLabel16");
    Tch14 = bind(check(p, "Tch14", QStringLiteral("ホイールスクロールで切り替え"), 24, 22));
    Tch15 = bind(check(p, "Tch15", QStringLiteral("確認ダイアログを表示せずに削除する"), 24, 40));
    label(p, QStringLiteral("・サイズ"), 8, 66, "TBXLabel23");
    Edit14 = bind(edit(p, "Edit14", 24, 84, 50));
    label(p, QStringLiteral("ピクセル ( 15 - 200 )"), 80, 86);
    // Its focus-out, caught in eventFilter, clamps the tab size.
    Edit14->installEventFilter(this);
    label(p, QStringLiteral("・カラー"), 8, 112, "TBXLabel25");
    label(p, QStringLiteral("アクティブタブ"), 24, 130);
    label(p, QStringLiteral("非アクティブタブ"), 200, 130);
    // All four swatches share Panel4Click, which receives the swatch that was clicked.
    auto swatch = [&](const char* name, int x, int y) {
        auto* s = placed(new TColourSwatch(p), name, x, y, 65, 12);
        connect(s, &TColourSwatch::clicked, this, [this, s] { Panel4Click(s); });
        return s;
    };
    label(p, QStringLiteral("タブ"), 40, 150);
    Panel4 = bind(swatch("Panel4", 100, 151));
    label(p, QStringLiteral("フォント"), 40, 170);
    Panel5 = bind(swatch("Panel5", 100, 171));
    label(p, QStringLiteral("タブ"), 216, 150);
    Panel7 = bind(swatch("Panel7", 276, 151));
    label(p, QStringLiteral("フォント"), 216, 170);
    Panel6 = bind(swatch("Panel6", 276, 171));
}

void TCForms1::buildEditor(QWidget* p) {
    label(p, QStringLiteral("パス"), 8, 8, "TBXLabel7");
    Edit10 = bind(edit(p, "Edit10", 8, 26, 400));
    label(p, QStringLiteral("起動オプション"), 8, 54, "TBXLabel11");
    Edit11 = bind(edit(p, "Edit11", 8, 72, 400));
    label(p, QStringLiteral("保存ショートカットキー"), 8, 100, "TBXLabel13");
    // Capture fields without functionKeysOnly, so they accept any key.
    Edit12 = bind(placed(new TKeyEdit(p), "Edit12", 8, 118, 129, 18));
    label(p, QStringLiteral("終了ショートカットキー"), 8, 146, "TBXLabel14");
    Edit13 = bind(placed(new TKeyEdit(p), "Edit13", 8, 164, 129, 18));
    // Not bound; SetRead and SetData handle it directly.
    Tch16 = check(p, "Tch16", QStringLiteral("一時ファイルをShift_JISで渡す（UTF-8を扱えないエディタ用）"), 8, 194);
}

void TCForms1::buildToolbar(QWidget* p) {
    label(p, QStringLiteral("・ツールバーの表示設定"), 8, 6);
    label(p, QStringLiteral("表示項目をチェックしてください"), 8, 24);
    // Columns: 0 name, 1 category, and hidden 2 menu, 3 tool action name and 4 hint.
    // ListView2Change shows column 4 in Label7.
    ListView2 = placed(new QTreeWidget(p), "ListView2", 8, 44, 262, 230);
    ListView2->setHeaderHidden(true);
    ListView2->setRootIsDecorated(false);
    ListView2->setColumnCount(5);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->setIconSize(QSize(16, 16));
    for (int c = 2; c <= 4; ++c) ListView2->setColumnHidden(c, true);
    connect(ListView2, &QTreeWidget::currentItemChanged, this, [this] { ListView2Change(); });
    auto* frame = placed(new QGroupBox(QStringLiteral("説明"), p), "GroupBox1", 278, 44, 145, 140);
    Label7 = placed(new QLabel(frame), "Label7", 8, 18, 129, 114);
    Label7->setWordWrap(true);
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TCForms1::FormCreate() {
    // The catalogue is read from SetFileDirUp. A read error and each line problem are added to the
    // status text, separated by "; ", rather than shown in a box.
    catalogue_ = catalogue::readCommandCatalogueFile(host_.state().SetFileDirUp + "icon.dat");
    QStringList problems;
    if (!catalogue_.error.empty())
        problems << QString::fromUtf8(catalogue_.error) + QStringLiteral(": ") + QString::fromUtf8(catalogue_.detail);
    for (const catalogue::Problem& p : catalogue_.problems)
        problems << QStringLiteral("icon.dat %1%2%3")
                        .arg(p.line)
                        .arg(QString::fromUtf8(msg::kNoteFileProblemLine), QString::fromUtf8(p.message));
    if (!problems.isEmpty()) {
        const QString before = host_.statusText();
        host_.showStatus((before.isEmpty() ? QString() : before + QStringLiteral("; ")) + problems.join("; "));
    }

    // The key page gets the catalogue's chooser list once, here.
    keyPage->FormCreate(catalogue_.chooser);

    for (const catalogue::ToolbarRow& r : catalogue_.toolbar) {
        auto* item = new QTreeWidgetItem(ListView2);
        item->setText(0, fromSj(r.name));
        item->setText(1, QStringLiteral("-  ") + fromSj(r.category));
        item->setText(2, QString::fromLatin1(r.menu));
        item->setText(3, QString::fromLatin1(r.tool));
        item->setText(4, fromSj(r.hint));
        item->setIcon(0, toolbarImage(r.image));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const QAction* a = itemNamed(host_, r.tool);
        // Checked only when the tool's action exists and is visible; a name with no action leaves
        // the row unchecked.
        item->setCheckState(0, a && a->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    // The category column fits its sample text plus 30. The name column gets the rest of the
    // width, minus both frames and 16 for a vertical scroll bar, and at least 40.
    const int categoryWidth = ListView2->fontMetrics().horizontalAdvance(QStringLiteral("ファイル")) + 30;
    ListView2->setColumnWidth(1, categoryWidth);
    ListView2->setColumnWidth(0, std::max(40, ListView2->width() - 2 * ListView2->frameWidth() - categoryWidth - 16));
}

// ------------------------------------------------------------ the record

void TCForms1::SetRead() {
    // Not fields of outline.dat: always the record's.
    Tch16->setChecked(host_.state().Setting.editcode == EditorEncoding::cp932);
    // These three are set before the early return, so they follow the record even when there is no
    // outline.dat.
    Tch17->setChecked(host_.state().Setting.newencoding == TextEncoding::Utf8);
    Tch18->setChecked(host_.state().Setting.typesearch);
    // With nowhere to keep settings, the record came from the shipped file.
    if (!fileExists(host_.settingsFolders().readPath("outline.dat"))) return;
    // Only the controls whose values SetRead returns are changed.
    setValues(setdialog::SetRead(host_.state().Setting));
}

void TCForms1::SetData() {
    TSetting& s = host_.state().Setting;
    // The bound controls go in first, then the three boxes that are not bound.
    setdialog::SetData(values(), s);
    s.editcode = Tch16->isChecked() ? EditorEncoding::cp932 : EditorEncoding::utf8;
    s.newencoding = Tch17->isChecked() ? TextEncoding::Utf8 : TextEncoding::Cp932;
    s.typesearch = Tch18->isChecked();
}

// The first bound control with that name. nullptr when none is bound under it or its widget is not
// a line edit.
QLineEdit* TCForms1::lineEditOf(std::string_view control) const {
    for (const Bound& b : bound_)
        if (b.control == control) return held<QLineEdit>(b);
    return nullptr;
}

setdialog::DialogValues TCForms1::values() const {
    using K = setdialog::ControlKind;
    setdialog::DialogValues v;
    // A control without a row, or with a widget of another kind, was told
    // of when the dialog was built; it holds nothing of the record.
    for (const Bound& b : bound_) {
        if (!b.row) continue;
        const std::string& key = b.control;
        switch (b.row->kind) {
            case K::Check:
                if (auto* w = held<QAbstractButton>(b)) v.checks[key] = w->isChecked();
                break;
            case K::Number:
                // Number fields are NFKC-folded before checking, and Text fields are converted
                // through toSj.
                if (auto* e = held<QLineEdit>(b)) v.texts[key] = numericText(e->text()).toStdString();
                break;
            case K::Spin:
                if (auto* w = held<QSpinBox>(b)) v.spins[key] = w->value();
                break;
            case K::Text:
                if (auto* e = held<QLineEdit>(b)) v.texts[key] = toSj(e->text());
                break;
            case K::SystemText:
                if (auto* e = held<QLineEdit>(b)) {
                    auto it = systemText_.find(e);
                    // When the shown text is unchanged since setValues, the stored original string
                    // is returned, so a path that forDisplay altered is not replaced by its
                    // display form. Once the user edits the field, the typed text is used.
                    v.texts[key] = it != systemText_.end() && it->second.second == e->text() ? it->second.first
                                                                                             : e->text().toStdString();
                }
                break;
            case K::Colour:
                if (auto* w = held<TColourSwatch>(b)) v.colours[key] = w->colour();
                break;
        }
    }
    return v;
}

// Only controls that have a value in v change; the others keep what they show.
void TCForms1::setValues(const setdialog::DialogValues& v) {
    using K = setdialog::ControlKind;
    for (const Bound& b : bound_) {
        if (!b.row) continue;
        const std::string& key = b.control;
        switch (b.row->kind) {
            case K::Check:
                if (auto it = v.checks.find(key); it != v.checks.end())
                    if (auto* w = held<QAbstractButton>(b)) w->setChecked(it->second);
                break;
            case K::Number:
                if (auto it = v.texts.find(key); it != v.texts.end())
                    if (auto* e = held<QLineEdit>(b)) e->setText(QString::fromStdString(it->second));
                break;
            case K::Spin:
                if (auto it = v.spins.find(key); it != v.spins.end())
                    if (auto* w = held<QSpinBox>(b)) w->setValue(it->second);
                break;
            case K::Text:
                if (auto it = v.texts.find(key); it != v.texts.end())
                    if (auto* e = held<QLineEdit>(b)) e->setText(fromSj(it->second));
                break;
            case K::SystemText:
                if (auto it = v.texts.find(key); it != v.texts.end())
                    if (auto* e = held<QLineEdit>(b)) {
                        const QString shown = QString::fromUtf8(syspath::forDisplay(it->second));
                        e->setText(shown);
                        // Keeps the original string beside the text shown, for values() to compare
                        // later.
                        systemText_[e] = {it->second, shown};
                    }
                break;
            case K::Colour:
                if (auto it = v.colours.find(key); it != v.colours.end())
                    if (auto* w = held<TColourSwatch>(b)) w->setColour(it->second);
                break;
        }
    }
    // The delay box is usable only while Tch10 is on.
    Tch11->setEnabled(Tch10->isChecked());
}

// ------------------------------------------------------------ opening

void TCForms1::showEvent(QShowEvent* e) {
    // A non-spontaneous show is the program's own call, so the dialog is centred only then.
    // FormShow still runs on every show event.
    if (!e->spontaneous()) {
        // Centred on the screen, whatever its owner's place.
        QScreen* on = parentWidget() ? parentWidget()->screen() : screen();
        if (on) move(on->availableGeometry().center() - rect().center());
    }
    TCForms::showEvent(e);
    FormShow();
}

void TCForms1::FormShow() {
    Tch11->setEnabled(Tch10->isChecked());
    // The first page is the default only when none is chosen yet, so the page last shown is kept.
    if (!TreeView1->currentItem()) TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    PageControl1->setCurrentIndex(absoluteIndex(TreeView1, TreeView1->currentItem()));
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView2->topLevelItem(i);
        // The toolbar checks are refreshed from the actions on each opening, since they may have
        // changed since FormCreate.
        const QAction* a = itemNamed(host_, item->text(3).toStdString());
        item->setCheckState(0, a && a->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    keyPage->FormShow();
    // Taken last, after every page is filled, so it reflects what the user saw at opening.
    opened_ = values();
}

int TCForms1::pageIndex() const { return PageControl1->currentIndex(); }

void TCForms1::TreeView1Changing(QTreeWidgetItem* item) {
    // A null item, as when the tree is cleared, leaves the page as it is.
    if (item) PageControl1->setCurrentIndex(absoluteIndex(TreeView1, item));
}

// ------------------------------------------------------------ general pages

void TCForms1::memoViewChoice(QCheckBox* chosen) {
    // Exactly the clicked box ends up on. Clicking a box that is already on leaves it on, because
    // c == chosen sets it again.
    for (QCheckBox* c : {Tch9, Tch10, Tch12}) c->setChecked(c == chosen);
    Tch11->setEnabled(Tch10->isChecked());
}

void TCForms1::Tch9Click() { memoViewChoice(Tch9); }
void TCForms1::Tch10Click() { memoViewChoice(Tch10); }
void TCForms1::Tch12Click() { memoViewChoice(Tch12); }

void TCForms1::Edit14Exit() {
    // setText only when the clamped text differs from the folded text, so an unchanged field keeps
    // its cursor and undo.
    const QString clamped = QString::fromStdString(setdialog::clampTabSize(numericText(Edit14->text()).toStdString()));
    if (clamped != numericText(Edit14->text())) Edit14->setText(clamped);
}

void TCForms1::Panel4Click(TColourSwatch* swatch) {
    if (!pickColour) return;
    // Returns without a change when there is no picker or the choice is cancelled.
    if (const std::optional<QColor> c = pickColour(qColour(swatch->colour()))) swatch->setColour(colourValue(*c));
}

void TCForms1::ListView2Change() {
    if (QTreeWidgetItem* item = ListView2->currentItem()) Label7->setText(item->text(4));
}

bool TCForms1::eventFilter(QObject* watched, QEvent* e) {
    // Not consumed; Edit14 still handles its focus loss.
    if (watched == Edit14 && e->type() == QEvent::FocusOut) Edit14Exit();
    return TCForms::eventFilter(watched, e);
}

// ------------------------------------------------------------ closing

bool TCForms1::numbersStorable() {
    // Collects every message into one box. Each rejected field goes back to its text from opened_,
    // or empty when it had none. The page holding the first rejected field is chosen in TreeView1
    // through its pre-order index, and that field gets focus. Returns false, so OK stops.
    const std::vector<setdialog::NumberProblem> problems = setdialog::checkNumbers(values());
    if (problems.empty()) return true;
    QStringList lines;
    const setdialog::DialogValues& before = opened_;
    for (const setdialog::NumberProblem& p : problems) {
        lines << QString::fromUtf8(setdialog::numberMessage(p));
        // The field goes back to the value it had.
        if (QLineEdit* e = lineEditOf(p.control)) {
            auto it = before.texts.find(p.control);
            e->setText(it != before.texts.end() ? QString::fromStdString(it->second) : QString());
        }
    }
    if (QLineEdit* first = lineEditOf(problems.front().control)) {
        for (int i = 0; i < PageControl1->count(); ++i)
            if (PageControl1->widget(i)->isAncestorOf(first)) TreeView1->setCurrentItem(itemAtAbsolute(TreeView1, i));
        first->setFocus();
    }
    MsgBox(lines.join(QStringLiteral("\r\n")), 2);
    return false;
}

void TCForms1::TBXButton1Click() {
    // Clamps a tab size still being typed before the numbers are checked.
    Edit14Exit();
    if (!numbersStorable()) return;
    // The key bindings are written even when the file fails. The failure is shown after the
    // toolbar is set, and the dialog is still accepted.
    const std::string failed = keyPage->writeKeyIni();
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView2->topLevelItem(i);
        if (QAction* a = itemNamed(host_, item->text(3).toStdString()))
            a->setVisible(item->checkState(0) == Qt::Checked);
    }
    if (!failed.empty()) MsgBox(QString::fromUtf8(failed), 2);
    accept();
}

void TCForms1::TBXButton2Click() { reject(); }

void TCForms1::TBXButton3Click() {
    // Goes ahead only on answer 1.
    if (MsgBox(QString::fromUtf8(msg::kResetSettings), 1) != 1) return;
    MainState& st = host_.state();
    SettingEnvironment env;
    env.programDir = host_.environment().programDir.toStdString();
    env.separator = '/';
    const FileReadResult r = readWholeFile(st.SetFileDirUp + "outline.dat");
    if (r.ok) {
        // Reloads the shipped outline.dat from SetFileDirUp into the live record, resolved with
        // the program folder and '/' as separator.
        loadSettingStream(r.bytes, st.Setting, env);
    } else {
        // Without the shipped file the built-in defaults are the defaults.
        st.Setting = TSetting{};
        st.Setting.DefaulfConf(env);
        MsgBox(QString::fromUtf8(msg::kDefaultSettingsNotRead) + QStringLiteral("\r\n") + QString::fromUtf8(r.error),
               2);
    }
    // DefSet and the result 2 tell the caller that the defaults were loaded.
    st.DefSet = true;
    done(2);
}

void TCForms1::closeEvent(QCloseEvent* e) {
    // The dialog ends only through its buttons and its close glyph. A close
    // from the window system is the window manager's Alt+F4 (a frameless
    // window offers no other): the dialog's own Alt+F4, captured by a key
    // field and never closing the dialog.
    e->ignore();
    Action1Execute();
}

void TCForms1::Action1Execute() {
    QWidget* f = focusWidget();
    // Outside a capture field, Alt+F4 does nothing, so the dialog stays open. The tag is set by
    // TKeyEdit's constructor, and TKeyEdit derives from QLineEdit.
    if (!f || f->property("Tag").toInt() != TKeyEdit::kCaptureTag) return;
    auto* field = static_cast<QLineEdit*>(f);
    field->setText(QStringLiteral("Alt+F4"));
    field->setCursorPosition(0);
}

}  // namespace bq::ui
