#include "settings/ui/setform.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <QTreeWidget>

#include "app/mainhost.h"
#include "dialogs/ui/msgbox.h"
#include "model/fileio.h"
#include "model/inifile.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "model/settingsfolder.h"
#include "model/settingstream.h"
#include "model/syspath.h"
#include "settings/ui/keybind.h"
#include "window/commandtable.h"
#include "window/labelg.h"
#include "window/ui/fonts.h"
#include "window/ui/icons.h"
#include "window/ui/qtext.h"

namespace bq::ui {

namespace {

const QString kTriangle = QStringLiteral("▼   ");
const QString kNoCommand = QStringLiteral("▼   設定名");
const QString kNoCommandDesign = QStringLiteral("▼　設定名");
const QString kTextEditCommand = QStringLiteral("テキスト編集");
constexpr int kCaptureTag = 5;
// Data roles of the chooser's items and the binding list's rows.
constexpr int kChooserIndexRole = Qt::UserRole;

QColor qColour(TColor v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }
TColor colourValue(const QColor& c) {
    return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 | static_cast<TColor>(c.blue()) << 16;
}

// The toolbar image list by index: each toolbar button's picture under the
// index the command table gives it.
QIcon toolbarImage(int index) {
    static const std::map<int, QIcon> images = [] {
        std::map<int, QIcon> m;
        for (const CommandItem& c : commandItems()) {
            const int i = toolbarImageIndex(c.name);
            if (i >= 0) m.emplace(i, commandIcon(QString::fromLatin1(c.name)));
        }
        return m;
    }();
    auto it = images.find(index);
    return it == images.end() ? QIcon() : it->second;
}

QLabel* label(QWidget* page, const QString& text, int x, int y, const char* name = nullptr) {
    auto* l = new QLabel(text, page);
    if (name) l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->adjustSize();
    return l;
}

template <typename T>
T* placed(T* w, const char* name, int x, int y, int width = -1, int height = -1) {
    w->setObjectName(QString::fromLatin1(name));
    w->adjustSize();
    w->setGeometry(x, y, width < 0 ? w->width() : width, height < 0 ? w->height() : height);
    return w;
}

QCheckBox* check(QWidget* page, const char* name, const QString& caption, int x, int y) {
    return placed(new QCheckBox(caption, page), name, x, y);
}

QLineEdit* edit(QWidget* page, const char* name, int x, int y, int w, int h = 18) {
    return placed(new QLineEdit(page), name, x, y, w, h);
}

// Absolute position of an item in the tree, counted from 0 in pre-order.
int absoluteIndex(QTreeWidget* tree, QTreeWidgetItem* target) {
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

QString numericText(const QString& text) { return text.normalized(QString::NormalizationForm_KC); }

}  // namespace

// ------------------------------------------------------------ capture field

TKeyEdit::TKeyEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setProperty("Tag", kCaptureTag);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

bool TKeyEdit::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Alt+F4 is the dialog's own action; every other key is the field's
        // to capture, before any shortcut or access key can take it.
        if (!(k->key() == Qt::Key_F4 && k->modifiers() == Qt::AltModifier)) {
            e->accept();
            return true;
        }
    }
    // Tab is a key to capture, not a move to the next field.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TKeyEdit::keyPressEvent(QKeyEvent* e) {
    emit keyDown(e);
    e->accept();
}

void TKeyEdit::keyReleaseEvent(QKeyEvent* e) {
    emit keyUp(e);
    e->accept();
}

// ------------------------------------------------------------ colour swatch

TColourSwatch::TColourSwatch(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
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
    for (int i = 0; i < 6; ++i) {
        TabSheet[i] = new QWidget;
        TabSheet[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addWidget(TabSheet[i]);
    }
    buildPages();

    TBXButton3 = placed(new QPushButton(QStringLiteral("Default"), panel), "TBXButton3", 136, 309, 73, 20);
    TBXButton1 = placed(new QPushButton(QStringLiteral("OK"), panel), "TBXButton1", 392, 309, 73, 20);
    TBXButton2 = placed(new QPushButton(QStringLiteral("Cancel"), panel), "TBXButton2", 472, 309, 73, 20);
    for (QPushButton* b : {TBXButton1, TBXButton2, TBXButton3, TBXButton5}) {
        // Enter in a field must not answer the dialog by itself.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(TBXButton1, &QPushButton::clicked, this, &TCForms1::TBXButton1Click);
    connect(TBXButton2, &QPushButton::clicked, this, &TCForms1::TBXButton2Click);
    connect(TBXButton3, &QPushButton::clicked, this, &TCForms1::TBXButton3Click);

    Action1 = new QAction(this);
    Action1->setObjectName("Action1");
    Action1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    Action1->setShortcutContext(Qt::WindowShortcut);
    addAction(Action1);
    connect(Action1, &QAction::triggered, this, &TCForms1::Action1Execute);

    pickColour = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this, QString(), QColorDialog::DontUseNativeDialog);
        if (!c.isValid()) return std::nullopt;
        return c;
    };

    setValues(setdialog::initialValues());
    setClientSize(559, 372);
    FormCreate();
}

int TCForms1::MsgBox(const QString& mes, int typ) { return box_ ? box_->MsgBox(mes, typ, this) : 2; }

void TCForms1::buildPages() {
    buildGeneral(TabSheet[0]);
    buildTreeMemo(TabSheet[1]);
    buildTabs(TabSheet[2]);
    buildEditor(TabSheet[3]);
    buildToolbar(TabSheet[4]);
    buildKeyBinding(TabSheet[5]);
}

void TCForms1::buildGeneral(QWidget* p) {
    label(p, QStringLiteral("・ウィンドウサイズ/位置"), 8, 6, "TBXLabel1");
    Trad1 = placed(new QRadioButton(QStringLiteral("終了時のサイズと位置"), p), "Trad1", 24, 24);
    Trad2 = placed(new QRadioButton(QStringLiteral("サイズと位置を指定"), p), "Trad2", 24, 44);
    label(p, QStringLiteral("高さ　　　　　　幅"), 44, 66);
    Edit1 = edit(p, "Edit1", 44, 82, 60);
    label(p, QStringLiteral("×"), 108, 84);
    Edit2 = edit(p, "Edit2", 122, 82, 60);
    label(p, QStringLiteral("X　　　　　　　Y"), 44, 104);
    Edit3 = edit(p, "Edit3", 44, 120, 60);
    label(p, QStringLiteral("："), 108, 122);
    Edit4 = edit(p, "Edit4", 122, 120, 60);
    label(p, QStringLiteral("・テンポラリフォルダ"), 8, 148, "TBXLabel6");
    Edit5 = edit(p, "Edit5", 24, 166, 390);
    label(p, QStringLiteral("・基本動作"), 8, 194, "TBXLabel26");
    Tch1 = check(p, "Tch1", QStringLiteral("閉じるときは、確認ダイアログを表示せずに上書きする"), 24, 212);
    Tch2 = check(p, "Tch2", QStringLiteral("起動後、最後に開いていたファイルを開く"), 24, 232);
    Tch13 = check(p, "Tch13", QStringLiteral("カスタムウィンドウを使用する　※再起動後に有効"), 24, 252);
}

void TCForms1::buildTreeMemo(QWidget* p) {
    label(p, QStringLiteral("ノート"), 8, 6, "TBXLabel8");
    Tch3 = check(p, "Tch3", QStringLiteral("選択メモの位置を保存する"), 24, 22);
    Tch4 = check(p, "Tch4", QStringLiteral("ツリーの折りたたみを保存する"), 24, 40);
    Tch5 = check(p, "Tch5", QStringLiteral("開いたとき全てのツリーを展開する"), 24, 58);
    Tch6 = check(p, "Tch6", QStringLiteral("選択メモのツリーのみ展開し、他は閉じる"), 24, 76);
    Tch7 = check(p, "Tch7", QStringLiteral("削除メモはMemoPadに移す"), 24, 94);
    label(p, QStringLiteral("・メモビュー"), 8, 118, "TBXLabel9");
    Tch8 = check(p, "Tch8", QStringLiteral("ノートとの位置を保つ"), 24, 134);
    Tch9 = check(p, "Tch9", QStringLiteral("メモは常に表示　※編集保護中は非表示"), 24, 152);
    Tch12 = check(p, "Tch12", QStringLiteral("メモは表示しない"), 24, 170);
    Tch10 = check(p, "Tch10", QStringLiteral("ノートのメモをクリックでポップアップ"), 24, 188);
    Tch11 = check(p, "Tch11", QStringLiteral("ノートーとメモから　　　　　秒離れたら消す"), 40, 208);
    // The seconds box sits in the gap its caption leaves for it.
    {
        QStyleOptionButton opt;
        opt.initFrom(Tch11);
        const int indicator = Tch11->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, Tch11).left();
        const int before = Tch11->fontMetrics().horizontalAdvance(QStringLiteral("ノートーとメモから"));
        const int gap = Tch11->fontMetrics().horizontalAdvance(QStringLiteral("　　　　　"));
        Edit7 = edit(p, "Edit7", Tch11->x() + indicator + before + 2, 206, std::max(24, gap - 4));
    }
    label(p, QStringLiteral("透明度"), 24, 240, "TBXLabel10");
    SpinEdit1 = placed(new QSpinBox(p), "SpinEdit1", 72, 236, 60, 20);
    SpinEdit1->setRange(0, 255);
    connect(Tch9, &QCheckBox::clicked, this, &TCForms1::Tch9Click);
    connect(Tch10, &QCheckBox::clicked, this, &TCForms1::Tch10Click);
    connect(Tch12, &QCheckBox::clicked, this, &TCForms1::Tch12Click);
}

void TCForms1::buildTabs(QWidget* p) {
    label(p, QStringLiteral("・ノートタブ"), 8, 6, "TBXLabel16");
    Tch14 = check(p, "Tch14", QStringLiteral("ホイールスクロールで切り替え"), 24, 22);
    Tch15 = check(p, "Tch15", QStringLiteral("確認ダイアログを表示せずに削除する"), 24, 40);
    label(p, QStringLiteral("・サイズ"), 8, 66, "TBXLabel23");
    Edit14 = edit(p, "Edit14", 24, 84, 50);
    label(p, QStringLiteral("ピクセル ( 15 - 200 )"), 80, 86);
    Edit14->installEventFilter(this);
    label(p, QStringLiteral("・カラー"), 8, 112, "TBXLabel25");
    label(p, QStringLiteral("アクティブタブ"), 24, 130);
    label(p, QStringLiteral("非アクティブタブ"), 200, 130);
    auto swatch = [&](const char* name, int x, int y) {
        auto* s = placed(new TColourSwatch(p), name, x, y, 65, 12);
        connect(s, &TColourSwatch::clicked, this, [this, s] { Panel4Click(s); });
        return s;
    };
    label(p, QStringLiteral("タブ"), 40, 150);
    Panel4 = swatch("Panel4", 100, 151);
    label(p, QStringLiteral("フォント"), 40, 170);
    Panel5 = swatch("Panel5", 100, 171);
    label(p, QStringLiteral("タブ"), 216, 150);
    Panel7 = swatch("Panel7", 276, 151);
    label(p, QStringLiteral("フォント"), 216, 170);
    Panel6 = swatch("Panel6", 276, 171);
}

void TCForms1::buildEditor(QWidget* p) {
    label(p, QStringLiteral("パス"), 8, 8, "TBXLabel7");
    Edit10 = edit(p, "Edit10", 8, 26, 400);
    label(p, QStringLiteral("起動オプション"), 8, 54, "TBXLabel11");
    Edit11 = edit(p, "Edit11", 8, 72, 400);
    label(p, QStringLiteral("保存ショートカットキー"), 8, 100, "TBXLabel13");
    Edit12 = placed(new TKeyEdit(p), "Edit12", 8, 118, 129, 18);
    label(p, QStringLiteral("終了ショートカットキー"), 8, 146, "TBXLabel14");
    Edit13 = placed(new TKeyEdit(p), "Edit13", 8, 164, 129, 18);
    for (TKeyEdit* f : {Edit12, Edit13}) {
        connect(f, &TKeyEdit::keyDown, this, [this, f](QKeyEvent* e) { editsetkeyKeyDown(f, e); });
        connect(f, &TKeyEdit::keyUp, this, [this, f](QKeyEvent* e) { editsetkeyKeyUp(f, e); });
    }
    Tch16 = check(p, "Tch16", QStringLiteral("一時ファイルをShift_JISで渡す（UTF-8を扱えないエディタ用）"), 8, 194);
}

void TCForms1::buildToolbar(QWidget* p) {
    label(p, QStringLiteral("・ツールバーの表示設定"), 8, 6);
    label(p, QStringLiteral("表示項目をチェックしてください"), 8, 24);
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

void TCForms1::buildKeyBinding(QWidget* p) {
    ListView1 = placed(new QTreeWidget(p), "ListView1", 0, 0, 417, 150);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({QStringLiteral("設定名"), QStringLiteral("使用キー"), QStringLiteral("コマンド名")});
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setColumnWidth(0, 200);
    ListView1->setColumnWidth(1, ListView1->width() - 2 * ListView1->frameWidth() - 200 - 16);
    ListView1->setColumnHidden(2, true);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ListView1Change(); });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });

    Labelac = placed(new QLabel(kNoCommandDesign, p), "Labelac", 8, 168, 177, 13);
    QFont u = Labelac->font();
    u.setUnderline(true);
    Labelac->setFont(u);
    Labelac->setCursor(Qt::PointingHandCursor);
    Labelcom = placed(new QLabel(p), "Labelcom", 8, 192);
    Labelcom->hide();
    Labelac->installEventFilter(this);
    Labelcom->installEventFilter(this);

    Edit6 = placed(new TKeyEdit(p), "Edit6", 200, 164, 129, 18);
    connect(Edit6, &TKeyEdit::keyDown, this, [this](QKeyEvent* e) { editsetkeyKeyDown(Edit6, e); });
    connect(Edit6, &TKeyEdit::keyUp, this, [this](QKeyEvent* e) { editsetkeyKeyUp(Edit6, e); });
    TBXButton5 = placed(new QPushButton(QStringLiteral("追加/変更"), p), "TBXButton5", 336, 164, 73, 19);
    connect(TBXButton5, &QPushButton::clicked, this, &TCForms1::TBXButton5Click);
    label(p, QStringLiteral("※ダブルクリックで項目の削除を行います"), 8, 256, "TBXLabel29");

    ScrollBox1 = placed(new QScrollArea(p), "ScrollBox1", 192, 0, 225, 273);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setWidgetResizable(false);
    TreeView2 = new QTreeWidget;
    TreeView2->setObjectName("TreeView2");
    TreeView2->setHeaderHidden(true);
    TreeView2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TreeView2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TreeView2->setIconSize(QSize(16, 16));
    ScrollBox1->setWidget(TreeView2);
    ScrollBox1->hide();
    TreeView2->installEventFilter(this);
    TreeView2->viewport()->installEventFilter(this);
    connect(TreeView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreeView2Click(item); });
    connect(TreeView2, &QTreeWidget::itemExpanded, this, [this] { layOutChooser(); });
    connect(TreeView2, &QTreeWidget::itemCollapsed, this, [this] { layOutChooser(); });
}

void TCForms1::FormCreate() {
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

    TreeView2->setUpdatesEnabled(false);
    TreeView2->clear();
    std::vector<QTreeWidgetItem*> made;
    for (std::size_t i = 0; i < catalogue_.chooser.size(); ++i) {
        const catalogue::ChooserItem& c = catalogue_.chooser[i];
        QTreeWidgetItem* item = c.parent < 0 ? new QTreeWidgetItem(TreeView2)
                                             : new QTreeWidgetItem(made[static_cast<std::size_t>(c.parent)]);
        item->setText(0, fromSj(c.name));
        item->setData(0, kChooserIndexRole, static_cast<int>(i));
        if (c.imageIndex >= 0) item->setIcon(0, toolbarImage(c.imageIndex));
        made.push_back(item);
    }
    TreeView2->setUpdatesEnabled(true);

    for (const catalogue::ToolbarRow& r : catalogue_.toolbar) {
        auto* item = new QTreeWidgetItem(ListView2);
        item->setText(0, fromSj(r.name));
        item->setText(1, QStringLiteral("-  ") + fromSj(r.category));
        item->setText(2, QString::fromLatin1(r.menu));
        item->setText(3, QString::fromLatin1(r.tool));
        item->setText(4, fromSj(r.hint));
        item->setIcon(0, toolbarImage(r.image));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const QAction* a = host_.action(QString::fromLatin1(r.tool));
        item->setCheckState(0, a && a->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    const int categoryWidth = ListView2->fontMetrics().horizontalAdvance(QStringLiteral("ファイル")) + 30;
    ListView2->setColumnWidth(1, categoryWidth);
    ListView2->setColumnWidth(0, std::max(40, ListView2->width() - 2 * ListView2->frameWidth() - categoryWidth - 16));
    TreeView2->expandAll();
}

// ------------------------------------------------------------ the record

void TCForms1::SetRead() {
    // Not a field of outline.dat: always the record's.
    Tch16->setChecked(host_.state().Setting.editcode == EditorEncoding::cp932);
    // With nowhere to keep settings, the record came from the shipped file.
    if (!fileExists(host_.settingsFolders().readPath("outline.dat"))) return;
    setValues(setdialog::SetRead(host_.state().Setting));
}

void TCForms1::SetData() {
    TSetting& s = host_.state().Setting;
    setdialog::SetData(values(), s);
    s.editcode = Tch16->isChecked() ? EditorEncoding::cp932 : EditorEncoding::utf8;
}

setdialog::DialogValues TCForms1::values() const {
    using K = setdialog::ControlKind;
    setdialog::DialogValues v;
    for (const setdialog::DialogControl& c : setdialog::kDialogControls) {
        const QString name = QString::fromLatin1(c.control.data(), static_cast<qsizetype>(c.control.size()));
        QWidget* w = findChild<QWidget*>(name);
        if (!w) continue;
        const std::string key(c.control);
        switch (c.kind) {
            case K::Check: v.checks[key] = static_cast<QAbstractButton*>(w)->isChecked(); break;
            case K::Number: v.texts[key] = numericText(static_cast<QLineEdit*>(w)->text()).toStdString(); break;
            case K::Spin: v.spins[key] = static_cast<QSpinBox*>(w)->value(); break;
            case K::Text: v.texts[key] = toSj(static_cast<QLineEdit*>(w)->text()); break;
            case K::SystemText: {
                auto* e = static_cast<QLineEdit*>(w);
                auto it = systemText_.find(e);
                v.texts[key] = it != systemText_.end() && it->second.second == e->text() ? it->second.first
                                                                                          : e->text().toStdString();
                break;
            }
            case K::Colour: v.colours[key] = static_cast<TColourSwatch*>(w)->colour(); break;
        }
    }
    return v;
}

void TCForms1::setValues(const setdialog::DialogValues& v) {
    using K = setdialog::ControlKind;
    for (const setdialog::DialogControl& c : setdialog::kDialogControls) {
        const QString name = QString::fromLatin1(c.control.data(), static_cast<qsizetype>(c.control.size()));
        QWidget* w = findChild<QWidget*>(name);
        if (!w) continue;
        switch (c.kind) {
            case K::Check:
                if (auto it = v.checks.find(c.control); it != v.checks.end())
                    static_cast<QAbstractButton*>(w)->setChecked(it->second);
                break;
            case K::Number:
                if (auto it = v.texts.find(c.control); it != v.texts.end())
                    static_cast<QLineEdit*>(w)->setText(QString::fromStdString(it->second));
                break;
            case K::Spin:
                if (auto it = v.spins.find(c.control); it != v.spins.end()) static_cast<QSpinBox*>(w)->setValue(it->second);
                break;
            case K::Text:
                if (auto it = v.texts.find(c.control); it != v.texts.end())
                    static_cast<QLineEdit*>(w)->setText(fromSj(it->second));
                break;
            case K::SystemText:
                if (auto it = v.texts.find(c.control); it != v.texts.end()) {
                    auto* e = static_cast<QLineEdit*>(w);
                    const QString shown = QString::fromUtf8(syspath::forDisplay(it->second));
                    e->setText(shown);
                    systemText_[e] = {it->second, shown};
                }
                break;
            case K::Colour:
                if (auto it = v.colours.find(c.control); it != v.colours.end())
                    static_cast<TColourSwatch*>(w)->setColour(it->second);
                break;
        }
    }
    Tch11->setEnabled(Tch10->isChecked());
}

// ------------------------------------------------------------ opening

void TCForms1::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        // Centred on the screen, whatever its owner's place.
        QScreen* on = parentWidget() ? parentWidget()->screen() : screen();
        if (on) move(on->availableGeometry().center() - rect().center());
    }
    TCForms::showEvent(e);
    FormShow();
}

void TCForms1::FormShow() {
    if (!TreeView2->currentItem() && TreeView2->topLevelItemCount() > 0)
        TreeView2->setCurrentItem(TreeView2->topLevelItem(0));
    ScrollBox1->verticalScrollBar()->setValue(0);
    Tch11->setEnabled(Tch10->isChecked());
    layOutChooser();
    if (!TreeView1->currentItem()) TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    PageControl1->setCurrentIndex(absoluteIndex(TreeView1, TreeView1->currentItem()));
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView2->topLevelItem(i);
        const QAction* a = host_.action(item->text(3));
        item->setCheckState(0, a && a->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    rebuildBindingList();
    opened_ = values();
}

int TCForms1::pageIndex() const { return PageControl1->currentIndex(); }

void TCForms1::TreeView1Changing(QTreeWidgetItem* item) {
    if (item) PageControl1->setCurrentIndex(absoluteIndex(TreeView1, item));
}

// ------------------------------------------------------------ general pages

void TCForms1::memoViewChoice(QCheckBox* chosen) {
    for (QCheckBox* c : {Tch9, Tch10, Tch12}) c->setChecked(c == chosen);
    Tch11->setEnabled(Tch10->isChecked());
}

void TCForms1::Tch9Click() { memoViewChoice(Tch9); }
void TCForms1::Tch10Click() { memoViewChoice(Tch10); }
void TCForms1::Tch12Click() { memoViewChoice(Tch12); }

void TCForms1::Edit14Exit() {
    const QString clamped = QString::fromStdString(setdialog::clampTabSize(numericText(Edit14->text()).toStdString()));
    if (clamped != numericText(Edit14->text())) Edit14->setText(clamped);
}

void TCForms1::Panel4Click(TColourSwatch* swatch) {
    if (!pickColour) return;
    if (const std::optional<QColor> c = pickColour(qColour(swatch->colour()))) swatch->setColour(colourValue(*c));
}

void TCForms1::ListView2Change() {
    if (QTreeWidgetItem* item = ListView2->currentItem()) Label7->setText(item->text(4));
}

bool TCForms1::eventFilter(QObject* watched, QEvent* e) {
    if (!TreeView2) return TCForms::eventFilter(watched, e);  // still being built
    if (watched == Edit14 && e->type() == QEvent::FocusOut) Edit14Exit();
    if ((watched == Labelac || watched == Labelcom) && e->type() == QEvent::MouseButtonPress) {
        LabelacClick();
        return true;
    }
    if (watched == TreeView2 && e->type() == QEvent::FocusOut) TreeView2Exit();
    if (watched == TreeView2->viewport() && e->type() == QEvent::Wheel) {
        const int dy = static_cast<QWheelEvent*>(e)->angleDelta().y();
        QScrollBar* bar = ScrollBox1->verticalScrollBar();
        bar->setValue(bar->value() + (dy < 0 ? 16 : dy > 0 ? -16 : 0));
        return true;
    }
    return TCForms::eventFilter(watched, e);
}

// ------------------------------------------------------------ closing

bool TCForms1::numbersStorable() {
    const std::vector<setdialog::NumberProblem> problems = setdialog::checkNumbers(values());
    if (problems.empty()) return true;
    QStringList lines;
    const setdialog::DialogValues& before = opened_;
    for (const setdialog::NumberProblem& p : problems) {
        lines << QString::fromUtf8(setdialog::numberMessage(p));
        // The field goes back to the value it had.
        if (auto* e = findChild<QLineEdit*>(QString::fromStdString(p.control))) {
            auto it = before.texts.find(p.control);
            e->setText(it != before.texts.end() ? QString::fromStdString(it->second) : QString());
        }
    }
    if (auto* first = findChild<QLineEdit*>(QString::fromStdString(problems.front().control))) {
        for (int i = 0; i < PageControl1->count(); ++i)
            if (PageControl1->widget(i)->isAncestorOf(first)) TreeView1->setCurrentItem(itemAtAbsolute(TreeView1, i));
        first->setFocus();
    }
    MsgBox(lines.join(QStringLiteral("\r\n")), 2);
    return false;
}

void TCForms1::TBXButton1Click() {
    Edit14Exit();
    if (!numbersStorable()) return;
    const std::string failed = writeKeyIni();
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView2->topLevelItem(i);
        if (QAction* a = host_.action(item->text(3))) a->setVisible(item->checkState(0) == Qt::Checked);
    }
    if (!failed.empty()) MsgBox(QString::fromUtf8(failed), 2);
    accept();
}

void TCForms1::TBXButton2Click() { reject(); }

void TCForms1::TBXButton3Click() {
    if (MsgBox(QString::fromUtf8(msg::kResetSettings), 1) != 1) return;
    MainState& st = host_.state();
    SettingEnvironment env;
    env.programDir = host_.environment().programDir.toStdString();
    env.separator = '/';
    const FileReadResult r = readWholeFile(st.SetFileDirUp + "outline.dat");
    if (r.ok) {
        loadSettingStream(r.bytes, st.Setting, env);
    } else {
        // Without the shipped file the built-in defaults are the defaults.
        st.Setting = TSetting{};
        st.Setting.DefaulfConf(env);
        MsgBox(QString::fromUtf8(msg::kDefaultSettingsNotRead) + QStringLiteral("\r\n") + QString::fromUtf8(r.error), 2);
    }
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

// ------------------------------------------------------------ key binding

QString TCForms1::chosenCommand() const {
    const QString t = Labelac->text();
    return t.startsWith(kTriangle) ? t.mid(kTriangle.size()) : QString();
}

void TCForms1::editsetkeyKeyDown(TKeyEdit* field, QKeyEvent* e) {
    Qt::KeyboardModifiers m = e->modifiers();
    // A modifier key's own press may not yet count itself as held.
    if (e->key() == Qt::Key_Shift) m |= Qt::ShiftModifier;
    if (e->key() == Qt::Key_Control) m |= Qt::ControlModifier;
    if (e->key() == Qt::Key_Alt) m |= Qt::AltModifier;
    ShortCutKey pressed;
    pressed.key = vkOfQtKey(e->key(), m);
    pressed.shift = m & Qt::ShiftModifier;
    pressed.ctrl = m & Qt::ControlModifier;
    pressed.alt = m & Qt::AltModifier;
    const bool functionKeysOnly = field == Edit6 && chosenCommand() == kTextEditCommand;
    field->setText(QString::fromStdString(captureKeyDown(pressed, functionKeysOnly)));
    field->setCursorPosition(0);
}

void TCForms1::editsetkeyKeyUp(TKeyEdit* field, QKeyEvent*) {
    field->setText(QString::fromStdString(captureKeyUp(field->text().toStdString())));
    field->setCursorPosition(0);
}

void TCForms1::Action1Execute() {
    QWidget* f = focusWidget();
    if (!f || f->property("Tag").toInt() != kCaptureTag) return;
    auto* field = static_cast<QLineEdit*>(f);
    field->setText(QStringLiteral("Alt+F4"));
    field->setCursorPosition(0);
}

void TCForms1::LabelacClick() {
    TreeView2->expandAll();
    layOutChooser();
    ScrollBox1->show();
    ScrollBox1->raise();
    TreeView2->setFocus();
}

void TCForms1::TreeView2Exit() { ScrollBox1->hide(); }

void TCForms1::layOutChooser() {
    int n = 0, w = 0;
    const QFontMetrics fm(TreeView2->font());
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        ++n;
        const int iconWidth = item->icon(0).isNull() ? 0 : TreeView2->iconSize().width() + 4;
        w = std::max(w, (depth + 1) * TreeView2->indentation() + iconWidth + fm.horizontalAdvance(item->text(0)));
        if (item->isExpanded())
            for (int c = 0; c < item->childCount(); ++c) walk(item->child(c), depth + 1);
    };
    for (int t = 0; t < TreeView2->topLevelItemCount(); ++t) walk(TreeView2->topLevelItem(t), 0);
    if (n == 0) {
        TreeView2->resize(ScrollBox1->viewport()->width(), 0);
        return;
    }
    const int rowHeight = std::max(1, TreeView2->visualItemRect(TreeView2->topLevelItem(0)).height());
    TreeView2->resize(std::max(w + 50, ScrollBox1->viewport()->width()), (n + 1) * rowHeight + 30);
}

void TCForms1::TreeView2Click(QTreeWidgetItem* item) {
    if (!item || !item->parent()) return;  // a category
    const int index = item->data(0, kChooserIndexRole).toInt();
    const catalogue::ChooserItem& c = catalogue_.chooser[static_cast<std::size_t>(index)];
    Labelac->setText(kTriangle + item->text(0));
    Labelcom->setText(QString::fromLatin1(c.data.Fmenu));
    Edit6->clear();
    ScrollBox1->hide();
    const int row = keybinding::findRowStartingWith(rows_, c.name);
    if (row >= 0) {
        QTreeWidgetItem* r = ListView1->topLevelItem(row);
        ListView1->setCurrentItem(r);
        ListView1->scrollToItem(r);
    }
    Edit6->setFocus();
}

void TCForms1::ListView1Change() {
    if (fillingRows_ || !isVisible()) return;
    const QList<QTreeWidgetItem*> sel = ListView1->selectedItems();
    if (sel.isEmpty()) return;
    const int row = ListView1->indexOfTopLevelItem(sel.front());
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    Labelac->setText(kTriangle + fromSj(rows_[static_cast<std::size_t>(row)].caption));
    Edit6->setText(QString::fromLatin1(rows_[static_cast<std::size_t>(row)].keyText));
    Edit6->setCursorPosition(0);
    Labelcom->setText(QString::fromLatin1(rows_[static_cast<std::size_t>(row)].menu));
}

void TCForms1::ListView1DblClick() {
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->isSelected()) return;
    const int row = ListView1->indexOfTopLevelItem(item);
    if (row < 0) return;
    rows_.erase(rows_.begin() + row);
    fillingRows_ = true;
    delete item;
    fillingRows_ = false;
    markKeysThatRunOtherCommands();
}

void TCForms1::TBXButton5Click() {
    const bool noCommand =
        Labelac->text() == kNoCommand || Labelac->text() == kNoCommandDesign || Labelcom->text().isEmpty();
    const std::string menu = Labelcom->text().toStdString();
    int image = -1;
    for (const catalogue::ChooserItem& c : catalogue_.chooser)
        if (c.data.Fmenu == menu) {
            image = c.imageIndex;
            break;
        }
    const keybinding::AddOutcome out =
        keybinding::addOrChange(rows_, noCommand, toSj(chosenCommand()), menu, Edit6->text().toStdString(), image);
    switch (out.kind) {
        case keybinding::AddOutcome::Nothing: break;
        case keybinding::AddOutcome::Changed:
            markKeysThatRunOtherCommands();
            break;
        case keybinding::AddOutcome::Conflict: MsgBox(fromSj(keybinding::keyUsedMessage(out.usedBy)), 2); break;
        case keybinding::AddOutcome::Appended: {
            fillingRows_ = true;
            showRows();
            fillingRows_ = false;
            Labelac->setText(kNoCommand);
            Labelcom->clear();
            Edit6->clear();
            ListView1->scrollToItem(ListView1->topLevelItem(out.row));
            break;
        }
    }
}

void TCForms1::rebuildBindingList() {
    rows_ = keybinding::rebuild(catalogue_.chooser,
                                [this](std::string_view menu) {
                                    return shortCutOf(host_.action(QString::fromLatin1(menu.data(), static_cast<qsizetype>(menu.size()))));
                                });
    fillingRows_ = true;
    showRows();
    fillingRows_ = false;
}

void TCForms1::showRows() {
    ListView1->clear();
    for (const keybinding::Row& r : rows_) {
        auto* item = new QTreeWidgetItem(ListView1);
        item->setText(0, fromSj(r.caption));
        item->setText(1, QString::fromLatin1(r.keyText));
        item->setText(2, QString::fromLatin1(r.menu));
        if (r.image >= 0) item->setIcon(0, toolbarImage(r.image));
    }
    markKeysThatRunOtherCommands();
}

// A key given to two commands runs the one earlier in the menus; the other
// row says so, in grey, so that the list shows what the keys will do.
void TCForms1::markKeysThatRunOtherCommands() {
    const std::vector<std::string> winner = keybinding::shadowingNames(rows_);
    const QBrush normal = ListView1->palette().brush(QPalette::Text);
    const QBrush grey = ListView1->palette().brush(QPalette::Disabled, QPalette::Text);
    for (std::size_t i = 0; i < rows_.size() && static_cast<int>(i) < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(static_cast<int>(i));
        const bool shadowed = !winner[i].empty();
        const QString shown = shadowed ? fromSj(keybinding::shadowedKeyText(rows_[i], winner[i]))
                                       : QString::fromLatin1(rows_[i].keyText);
        item->setText(1, shown);
        item->setToolTip(1, shadowed ? shown : QString());
        item->setForeground(1, shadowed ? grey : normal);
    }
}

std::string TCForms1::writeKeyIni() {
    const SettingsFolders& folders = host_.settingsFolders();
    // Other sections of the file the bindings came from outlive the rewrite.
    IniLoadResult loaded = loadIniFile(folders.readPath("key.ini"));
    for (const catalogue::ChooserItem& c : catalogue_.chooser)
        if (c.data.Fkey == 1) setShortCut(host_.action(QString::fromLatin1(c.data.Fmenu)), 0);
    for (const keybinding::Row& r : rows_)
        setShortCut(host_.action(QString::fromLatin1(r.menu)), TextToShortCut(r.keyText));
    settleKeys(host_);
    // The user was told at start that nothing can be kept; the bindings
    // still hold for this run.
    if (!folders.writable) return {};
    keybinding::writeRows(loaded.ini, rows_);
    const FileWriteResult w = saveIniFile(folders.SetFileDir + "key.ini", loaded.ini);
    if (w.ok) return {};
    return std::string(msg::kKeyIniNotWritten) + "\r\n" + w.error;
}

}  // namespace bq::ui
