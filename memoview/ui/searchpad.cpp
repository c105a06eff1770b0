#include "memoview/ui/searchpad.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QWheelEvent>

#include "host/mainhost.h"
#include "memoview/gauge.h"
#include "memoview/ui/editor.h"
#include "memoview/ui/view.h"
#include "model/cp932.h"
#include "model/mainstate.h"
#include "model/messages.h"
#include "settings/ui/keybind.h"
#include "window/commandtable.h"
#include "window/ui/controls.h"
#include "window/ui/fonts.h"
#include "window/ui/qtext.h"

namespace bq::ui {

namespace {

constexpr QRgb kRowFocused = 0xCED1E6;
constexpr QRgb kRowSelected = 0xEDEEF1;
constexpr QRgb kOptionsBackground = 0xF3F5F8;
constexpr int kOptionsWidth = 153;
constexpr int kOptionsHeight = 149;
constexpr int kSearchBarHeight = 19;
constexpr int kGaugeLeft = 82;
// A search slice: long enough that the event loop costs nothing beside it,
// short enough that typing and painting never wait noticeably.
constexpr auto kSlice = std::chrono::milliseconds(15);
constexpr qint64 kGaugeEveryMs = 30;
// Searching while typing: the key's own handler scans this long at most for
// the first screenful of hits, well inside the frame the key is painted in;
// later slices are short, so the next key never waits behind one.
constexpr auto kFirstScreen = std::chrono::milliseconds(8);
constexpr auto kTypedSlice = std::chrono::milliseconds(4);
constexpr std::size_t kStepBytes = 64 * 1024;

// A hit window is cut by bytes, so its outer ends may split a double-byte
// character. Those halves are shown as nothing rather than as a stray mark:
// the end of Textb can be told exactly (the hit starts on a character, so
// walking from it finds a lead byte without its partner), the start of Texta
// only when its first byte decodes to no character at all.
QString textbShown(const std::string& Textb, TextEncoding encoding) {
    // A UTF-8 window is cut at characters already.
    if (encoding == TextEncoding::Utf8) return fromText(utf8Codec(), Textb);
    std::size_t i = 0;
    while (i < Textb.size()) i += cp932::isLeadByte(static_cast<unsigned char>(Textb[i])) ? 2 : 1;
    return fromSj(std::string_view(Textb).substr(0, i > Textb.size() ? Textb.size() - 1 : Textb.size()));
}

QString textaShown(const std::string& Texta, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return fromText(utf8Codec(), Texta);
    QString s = fromSj(Texta);
    if (!s.isEmpty() && s.at(0).unicode() >= cp932::kRawBytePuaBase + 0x80 &&
        s.at(0).unicode() <= cp932::kRawBytePuaBase + 0xFF)
        s.remove(0, 1);
    return s;
}

// A radio button that is the face of a command item: a click triggers the
// item (so its handler runs after its guard, like any item), and the button
// shows the item's check mark and enabled state.
class ItemRadio : public QRadioButton {
public:
    ItemRadio(QAction* item, QWidget* parent) : QRadioButton(item->text(), parent), item_(item) {
        setAutoExclusive(false);
        sync();
        QObject::connect(item, &QAction::changed, this, [this] { sync(); });
    }

protected:
    void nextCheckState() override { item_->trigger(); }

private:
    void sync() {
        setChecked(item_->isChecked());
        setEnabled(item_->isEnabled());
    }
    QAction* item_;
};

// A left press anywhere in the program outside the open options panel
// closes it.
class PressOutside : public QObject {
public:
    PressOutside(QWidget* panel, QObject* parent) : QObject(parent), panel_(panel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && panel_->isVisible()) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton &&
                !panel_->rect().contains(panel_->mapFromGlobal(me->globalPosition().toPoint())))
                panel_->hide();
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* panel_;
};

}  // namespace

// Frees the records of searches that are over a little at a time from the
// event loop: tens of thousands of records take milliseconds to free, which
// a key must not wait for. (A thread of its own would free them sooner, but
// would hold the allocator's lock against the window meanwhile.)
class RecordBin : public QObject {
public:
    explicit RecordBin(QObject* parent) : QObject(parent) {
        drip_.setInterval(0);
        connect(&drip_, &QTimer::timeout, this, [this] { freeSome(); });
    }
    void take(std::vector<TSearchItem>&& records) {
        if (records.empty()) return;
        bin_.push_back(std::move(records));
        drip_.start();
    }

private:
    void freeSome() {
        // About a third of a millisecond a turn.
        std::size_t budget = 2000;
        while (budget > 0 && !bin_.empty()) {
            std::vector<TSearchItem>& records = bin_.back();
            const std::size_t n = std::min(budget, records.size());
            records.erase(records.end() - static_cast<std::ptrdiff_t>(n), records.end());
            budget -= n;
            if (records.empty()) bin_.pop_back();
        }
        if (bin_.empty()) drip_.stop();
    }

    std::vector<std::vector<TSearchItem>> bin_;
    QTimer drip_;
};

// The list's rows: only their number; every row is painted from the record
// of the same index.
class HitListModel : public QAbstractListModel {
public:
    HitListModel(const SearchPad& pad, const Document& doc, QObject* parent)
        : QAbstractListModel(parent), pad_(pad), doc_(doc) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex& index, int role) const override {
        // For assistive technology; the list paints its rows itself.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_) return {};
        const auto& list = pad_.shownResults().SearchList;
        if (static_cast<std::size_t>(index.row()) >= list.size()) return {};
        const TSearchItem& h = list[static_cast<std::size_t>(index.row())];
        return fromText(doc_.codec(), h.Caption) + QStringLiteral(" ") + QString::number(h.br) + QStringLiteral(" ") +
               textaShown(h.Texta, h.textEncoding) + textbShown(h.Textb, h.textEncoding);
    }
    void setRows(int rows) {
        if (rows == rows_) return;
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    // More rows at the end; the list keeps its place and selection.
    void growTo(int rows) {
        if (rows <= rows_) return;
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }

private:
    const SearchPad& pad_;
    const Document& doc_;
    int rows_ = 0;
};

namespace {

class HitRowDelegate : public QAbstractItemDelegate {
public:
    explicit HitRowDelegate(SearchPad& pad) : QAbstractItemDelegate(&pad), pad_(pad) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        pad_.ListBox1DrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_HasFocus);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {1, SearchPad::kRowHeight};
    }

private:
    SearchPad& pad_;
};

}  // namespace

SearchPad::SearchPad(MainHost& host) : QObject(&host.mainWindow()), host_(host) {
    setObjectName(QStringLiteral("SearchPad"));
    modifiersNow = [] { return QGuiApplication::queryKeyboardModifiers(); };
    QWidget* pad = host.frame().Panel5;
    buildList(pad);
    buildSearchBar(pad);
    buildOptions();
    pad->installEventFilter(this);
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &SearchPad::sliceOfSearch);
    qApp->installEventFilter(new PressOutside(Panel10, this));
    host.state().document.addObserver(this);
    edits_ = std::make_unique<search::EditWatch>(host.state().document);
    bin_ = new RecordBin(this);
    connect(Edit1, &QLineEdit::textEdited, this, &SearchPad::keywordEdited);
}

SearchPad::~SearchPad() {
    slices_.stop();
    run_.reset();
    host_.state().document.removeObserver(this);
}

void SearchPad::noteAboutToBeRemoved(int) { emptyHitList(); }

// ------------------------------------------------------------- building

void SearchPad::buildList(QWidget* pad) {
    Panel7 = new QWidget(pad);
    Panel7->setObjectName("Panel7");
    Panel7->setFixedHeight(16);
    Panel7->setAutoFillBackground(true);
    QPalette hp = Panel7->palette();
    hp.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    hp.setColor(QPalette::WindowText, Qt::white);
    Panel7->setPalette(hp);
    auto* hl = new QHBoxLayout(Panel7);
    hl->setContentsMargins(0, 0, 0, 0);
    columns = new QSplitter(Qt::Horizontal, Panel7);
    columns->setObjectName("Panel7Columns");
    columns->setHandleWidth(1);
    columns->setChildrenCollapsible(false);
    columns->setOpaqueResize(true);
    auto label = [&](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), columns);
        l->setObjectName(name);
        l->setMinimumWidth(1);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        columns->addWidget(l);
        return l;
    };
    Label5 = label("Label5", "  Caption");
    Label3 = label("Label3", "  Line");
    Label2 = label("Label2", "  Hit Text");
    columns->setStretchFactor(0, 0);
    columns->setStretchFactor(1, 0);
    columns->setStretchFactor(2, 1);
    columns->setSizes({captionWidth_, lineWidth_, 10000});
    columns->handle(1)->setObjectName("Splitter1");
    columns->handle(2)->setObjectName("Splitter2");
    connect(columns, &QSplitter::splitterMoved, this, [this](int pos, int index) { columnMoved(pos, index); });
    hl->addWidget(columns);
    pad->layout()->addWidget(Panel7);

    auto* body = new QWidget(pad);
    body->setObjectName("Panel5Body");
    auto* bl = new QHBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(0);

    ListBox1 = new TListBoxNone(body);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setFrameShape(QFrame::NoFrame);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setTextElideMode(Qt::ElideNone);
    QPalette lp = ListBox1->palette();
    lp.setColor(QPalette::Base, Qt::white);
    lp.setColor(QPalette::Text, Qt::black);
    ListBox1->setPalette(lp);
    model_ = new HitListModel(*this, host_.state().document, this);
    ListBox1->setModel(model_);
    ListBox1->setItemDelegate(new HitRowDelegate(*this));
    ListBox1->viewport()->installEventFilter(this);
    bl->addWidget(ListBox1, 1);

    sc = new TMyScrollBox(body);
    sc->setObjectName("sc");
    sc->setFixedWidth(16);
    sc->setFrameShape(QFrame::NoFrame);
    sc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sc->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sc->setWidgetResizable(false);
    QPalette sp = sc->palette();
    sp.setColor(QPalette::Window, Qt::white);
    sc->setPalette(sp);
    sc->viewport()->setAutoFillBackground(true);
    sc->viewport()->setPalette(sp);
    scRange_ = new QWidget;
    scRange_->setObjectName("scRange");
    scRange_->setFixedSize(1, 0);
    sc->setWidget(scRange_);
    QScrollBar* bar = sc->verticalScrollBar();
    bar->setSingleStep(13);
    bar->setTracking(true);
    bar->setFixedWidth(16);
    connect(bar, &QScrollBar::valueChanged, this, [this] { scConstrainedResize(); });
    bl->addWidget(sc);
    pad->layout()->addWidget(body);
    static_cast<QBoxLayout*>(pad->layout())->setStretchFactor(body, 1);
}

void SearchPad::buildSearchBar(QWidget* pad) {
    Panel6 = new QFrame(pad);
    Panel6->setObjectName("Panel6");
    Panel6->setFixedHeight(kSearchBarHeight);
    Panel6->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel6->setLineWidth(1);
    Panel6->setAutoFillBackground(true);
    QPalette bp = Panel6->palette();
    bp.setColor(QPalette::Window, Qt::white);
    bp.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    Panel6->setPalette(bp);
    pad->layout()->addWidget(Panel6);
    // The controls stand on the bar's client area, inside its border, and
    // are cut off at its edge like the keyword box at (-1, -1).
    auto* client = new QWidget(Panel6);
    client->setObjectName("Panel6Client");
    client->move(1, 1);
    QPalette cp = client->palette();
    cp.setColor(QPalette::WindowText, Qt::black);
    client->setPalette(cp);

    Edit1 = new QLineEdit(QStringLiteral("key words"), client);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(-1, -1, 82, 19);
    Edit1->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid #808080; background: white; padding: 0px 1px; }"));
    Edit1->installEventFilter(this);
    // Showing the pad is asking to search: focus given to the pad lands in
    // the keyword box.
    pad->setFocusProxy(Edit1);

    Label4 = new QLabel(client);
    Label4->setObjectName("Label4");
    Label4->move(83, 2);

    Gauge1 = new QProgressBar(client);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setTextVisible(false);
    Gauge1->setGeometry(kGaugeLeft, 5, 100, 7);
    Gauge1->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; background: white; }"
                       "QProgressBar::chunk { background: #C0C0C0; }"));
    Gauge1->setRange(0, 100);
    Gauge1->hide();

    searchb = new QPushButton(QStringLiteral("検索"), client);
    searchb->setObjectName("searchb");
    searchb->resize(58, 19);
    searchb->setFocusPolicy(Qt::TabFocus);
    connect(searchb, &QPushButton::clicked, this, [this] { runItem(ItemId::searchb); });

    searchsub = new QToolButton(client);
    searchsub->setObjectName("searchsub");
    searchsub->setText(QStringLiteral("▼"));
    searchsub->setFont(uiFont(UiFace::Tahoma, 5));
    searchsub->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
    searchsub->resize(8, 19);
    connect(searchsub, &QToolButton::clicked, this, [this] { runItem(ItemId::searchsub); });

    Panel6->installEventFilter(this);
}

QRadioButton* SearchPad::optionButton(ItemId item, int x, int y) {
    auto* b = new ItemRadio(host_.action(item), Panel10);
    b->setObjectName(QString::fromLatin1(commandItem(item).name));
    b->move(x, y);
    b->adjustSize();
    return b;
}

void SearchPad::buildOptions() {
    Panel10 = new QFrame(&host_.mainWindow());
    Panel10->setObjectName("Panel10");
    Panel10->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel10->setLineWidth(1);
    Panel10->setFixedSize(kOptionsWidth, kOptionsHeight);
    Panel10->setAutoFillBackground(true);
    QPalette p = Panel10->palette();
    p.setColor(QPalette::Window, QColor(kOptionsBackground));
    p.setColor(QPalette::Button, QColor(kOptionsBackground));
    p.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    Panel10->setPalette(p);
    Panel10->setFocusPolicy(Qt::StrongFocus);
    rb1 = optionButton(ItemId::rb1, 8, 6);
    rb2 = optionButton(ItemId::rb2, 8, 26);
    rb3 = optionButton(ItemId::rb3, 24, 46);
    rb4 = optionButton(ItemId::rb4, 24, 66);
    rb5 = optionButton(ItemId::rb5, 8, 86);
    typeSearch = new QCheckBox(QStringLiteral("入力中に検索"), Panel10);
    typeSearch->setObjectName("typeSearch");
    typeSearch->move(8, 106);
    typeSearch->adjustSize();
    typeSearch->setChecked(host_.state().Setting.typesearch);
    connect(typeSearch, &QCheckBox::toggled, this, [this](bool on) { host_.state().Setting.typesearch = on; });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rb1, rb2, rb3, rb4, rb5, typeSearch}) {
        QPalette bp = b->palette();
        bp.setColor(QPalette::WindowText, Qt::black);
        b->setPalette(bp);
    }
    TBXLabel1 = new QLabel(host_.action(ItemId::TBXLabel1)->text(), Panel10);
    TBXLabel1->setObjectName("TBXLabel1");
    TBXLabel1->setGeometry(1, kOptionsHeight - 21, kOptionsWidth - 2, 20);
    TBXLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TBXLabel1->setContentsMargins(0, 0, 6, 0);
    TBXLabel1->setCursor(Qt::PointingHandCursor);
    QPalette lp = TBXLabel1->palette();
    lp.setColor(QPalette::WindowText, Qt::black);
    TBXLabel1->setPalette(lp);
    TBXLabel1->installEventFilter(this);
    Panel10->hide();
}

// The layout rule of the search bar, with P its client width.
void SearchPad::layOutSearchBar() {
    const int P = Panel6->width() - 2;
    if (QWidget* client = Panel6->findChild<QWidget*>("Panel6Client"))
        client->resize(std::max(0, P), Panel6->height() - 2);
    searchb->move(P - 63, -1);
    searchsub->move(P - 6, -1);
    const int gaugeWidth = std::max(0, searchb->x() - Gauge1->x() - 1);
    Gauge1->resize(gaugeWidth, Gauge1->height());
    Gauge1->setMaximum(std::max(1, gaugeWidth));
    Label4->resize(std::max(0, searchb->x() - Label4->x()), 15);
}

void SearchPad::runItem(ItemId item) { host_.action(item)->trigger(); }

// ------------------------------------------------------------- the search

void SearchPad::setStatus(const QString& text) {
    Label4->setText(text);
    Label4->setToolTip(text);
}

void SearchPad::setScrollRange(int range) {
    scRange_->setFixedSize(1, std::max(0, range));
    sc->verticalScrollBar()->setRange(0, std::max(0, range - sc->viewport()->height()));
}

void SearchPad::setListRows(int rows) {
    model_->setRows(rows);
    ListBox1->verticalScrollBar()->setValue(0);
}

int SearchPad::rowCount() const { return model_->rowCount(); }

const search::SearchResults& SearchPad::shownResults() const { return run_ ? run_->results() : lastSearch; }

void SearchPad::searchbClick() {
    MainState& st = host_.state();
    // A search while typing gives way to Enter, which may choose another
    // scope with its keys.
    if (st.editflg != EditFlag::none || (searchidle && !typed_)) return;
    const QString typed = Edit1->text();
    const Qt::KeyboardModifiers held = enterModifiers_ ? *enterModifiers_
                                       : modifiersNow  ? modifiersNow()
                                                       : Qt::NoModifier;
    const int number = search::modifierNumber(held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier),
                                              held.testFlag(Qt::AltModifier));
    if (typed.isEmpty()) return;
    std::vector<char32_t> unmappable;
    std::string keyword = toText(st.document.codec(), typed, &unmappable);
    if (!unmappable.empty()) {
        // No memo can hold such a character, so searching for a stand-in
        // would only find the wrong text.
        setStatus(QString::fromUtf8(msg::kKeywordUnmappable) + describeUnmappable(unmappable));
        return;
    }
    cancelSearch();
    typed_ = false;

    setStatus(QString::fromUtf8(search::kWaitText));
    Panel6->repaint();
    setScrollRange(0);
    setListRows(0);
    searchlen = QFontMetrics(ListBox1->font()).horizontalAdvance(typed) / 2;
    searchidle = true;
    emptiedDuringSearch_ = false;
    searchb->setEnabled(false);
    Gauge1->setValue(0);
    Gauge1->show();
    setStatus({});
    started_.start();
    gaugeShownAt_ = 0;

    const search::ScopeOptions rb{host_.action(ItemId::rb1)->isChecked(), host_.action(ItemId::rb2)->isChecked(),
                                  host_.action(ItemId::rb3)->isChecked(), host_.action(ItemId::rb4)->isChecked(),
                                  host_.action(ItemId::rb5)->isChecked()};
    // The narrowing list is taken from the last results now; they are
    // replaced only when this search ends.
    startRun(std::move(keyword), search::chooseScope(rb, number), lastSearch);
    if (run_->finished())
        endSearch();
    else
        slices_.start();
}

void SearchPad::startRun(std::string keyword, search::Scope scope, const search::SearchResults& previous) {
    Document& doc = host_.state().document;
    const int page = doc.activeIndex();
    run_ = search::SearchRun::extending(doc, keyword, scope, page, basis_, *edits_);
    if (!run_) {
        // Afresh: what the notes go through from here on decides whether a
        // longer keyword may build on this search.
        edits_->reset();
        run_ = std::make_unique<search::SearchRun>(doc, std::move(keyword), scope, page, previous);
    }
    basis_ = {};
    scanned_ = 0;
    runKeyword_ = Edit1->text();
}

void SearchPad::cancelSearch() {
    slices_.stop();
    if (!run_) return;
    basis_ = run_->basis();
    bin_->take(std::move(run_->takeResults().SearchList));
    run_.reset();
    searchidle = false;
}

void SearchPad::keywordEdited() {
    MainState& st = host_.state();
    if (!st.Setting.typesearch || st.editflg != EditFlag::none) return;
    // Whatever runs, Enter's search too, was for another keyword.
    cancelSearch();
    started_.start();
    const QString typed = Edit1->text();
    // Nothing of an earlier keyword stays on show.
    setListRows(0);
    setScrollRange(0);
    Gauge1->hide();
    searchb->setEnabled(true);
    if (typed.isEmpty()) {
        setStatus({});
        basis_ = {};
        return;
    }
    std::vector<char32_t> unmappable;
    std::string keyword = toText(st.document.codec(), typed, &unmappable);
    if (!unmappable.empty()) {
        setStatus(QString::fromUtf8(msg::kKeywordUnmappable) + describeUnmappable(unmappable));
        basis_ = {};
        return;
    }
    setStatus({});
    searchlen = QFontMetrics(ListBox1->font()).horizontalAdvance(typed) / 2;
    typed_ = true;
    searchidle = true;
    emptiedDuringSearch_ = false;
    searchb->setEnabled(false);
    gaugeShownAt_ = 0;
    const search::ScopeOptions rb{host_.action(ItemId::rb1)->isChecked(), host_.action(ItemId::rb2)->isChecked(),
                                  host_.action(ItemId::rb3)->isChecked(), host_.action(ItemId::rb4)->isChecked(),
                                  host_.action(ItemId::rb5)->isChecked()};
    startRun(std::move(keyword), search::chooseScope(rb, 0), narrowBase_);
    // The first screenful with this key.
    const std::size_t screenful = static_cast<std::size_t>(ListBox1->viewport()->height() / kRowHeight + 1);
    const auto deadline = std::chrono::steady_clock::now() + kFirstScreen;
    while (!run_->finished() && run_->results().SearchList.size() < screenful &&
           std::chrono::steady_clock::now() < deadline)
        run_->step(kStepBytes);
    if (run_->finished()) {
        endSearch();
        return;
    }
    showFoundRows();
    Gauge1->setValue(run_->gaugeByMemos(Gauge1->maximum()));
    Gauge1->show();
    slices_.start();
}

void SearchPad::showFoundRows() {
    if (emptiedDuringSearch_ || !run_) return;
    const int rows = static_cast<int>(run_->results().SearchList.size());
    if (rows <= rowCount()) return;
    model_->growTo(rows);
    setScrollRange(rows * kRowHeight);
}

void SearchPad::sliceOfSearch() {
    if (!run_) {
        slices_.stop();
        return;
    }
    if (run_->runFor(typed_ ? kTypedSlice : kSlice)) {
        endSearch();
        return;
    }
    scanned_ = run_->memosScanned();
    if (typed_) showFoundRows();
    const qint64 now = started_.elapsed();
    if (now - gaugeShownAt_ >= kGaugeEveryMs) {
        Gauge1->setValue(typed_ ? run_->gaugeByMemos(Gauge1->maximum()) : run_->gaugePosition(Gauge1->maximum()));
        gaugeShownAt_ = now;
    }
}

void SearchPad::endSearch() {
    slices_.stop();
    const bool noSelection = run_->noSelection();
    scanned_ = run_->memosScanned();
    basis_ = run_->basis();
    bin_->take(std::move(lastSearch.SearchList));
    lastSearch = run_->takeResults();
    lastKeyword_ = runKeyword_;
    run_.reset();
    if (!typed_) {
        // What a narrowing while typing narrows.
        narrowBase_ = search::SearchResults(host_.state().document);
        for (TreeNode* memo : lastSearch.hitMemos) {
            narrowBase_.hitMemos.push_back(memo);
            narrowBase_.watch->watch(memo);
        }
    }
    const qint64 elapsed = started_.elapsed();
    if (!emptiedDuringSearch_) {
        const int rows = static_cast<int>(lastSearch.SearchList.size());
        if (typed_)
            model_->growTo(rows);  // the rows shown stay where they are
        else
            setListRows(rows);
        setScrollRange(rows * kRowHeight);
    }
    Gauge1->hide();
    setStatus(noSelection ? QString::fromUtf8(search::kNoSelectionText)
                          : QString::fromStdString(search::summaryText(lastSearch, elapsed)));
    searchidle = false;
    typed_ = false;
    searchb->setEnabled(true);
    emit searchEnded();
}

void SearchPad::emptyHitList() {
    if (searchidle) emptiedDuringSearch_ = true;
    setListRows(0);
    setScrollRange(0);
}

// ------------------------------------------------------------- the keyword box

// Keys typed in the box are the box's: Enter with any modifiers searches,
// and a key bound to a command that changes the memos or the notes (Ctrl+Enter
// adds a memo, Ins a child) does nothing here rather than work out of sight.
// The keys of file, view and note-stepping commands still run them (Ctrl+F,
// Ctrl+S, Ctrl+PgDn); keys bound to nothing go their usual way (the menus'
// access keys, the box's own editing keys).
bool SearchPad::keywordBoxKeeps(const QKeyEvent& k) const {
    if (k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter) return true;
    const QAction* item = itemOfKey(host_, shortCutOfEvent(k.key(), k.modifiers()));
    if (!item) return false;
    const CommandItem* c = findCommand(item->objectName().toStdString());
    return !c || !runsFromTextField(c->command);
}

void SearchPad::Edit1KeyPress() { searchbClick(); }

void SearchPad::Edit1Enter() { host_.showStatus(QString::fromUtf8(msg::kEnterKeyword)); }

void SearchPad::Edit1Exit() { host_.showStatus({}); }

// ------------------------------------------------------------- options

void SearchPad::searchsubClick() {
    // The settings dialog may have changed it meanwhile.
    typeSearch->setChecked(host_.state().Setting.typesearch);
    const QPoint at = searchsub->mapTo(&host_.mainWindow(), QPoint(0, 0));
    Panel10->move(at.x() - Panel10->width(), at.y() + searchsub->height() - Panel10->height() - 10);
    Panel10->show();
    Panel10->raise();
    Panel10->setFocus();
}

void SearchPad::TBXLabel1Click() { Panel10->hide(); }

void SearchPad::rb1Click() { Panel10->hide(); }

void SearchPad::rb3Click() {
    if (QAction* a = host_.action(ItemId::rb2)) a->setChecked(true);
    Panel10->hide();
}

void SearchPad::rb2Change() {
    const bool on = host_.action(ItemId::rb2)->isChecked();
    host_.action(ItemId::rb3)->setEnabled(on);
    host_.action(ItemId::rb4)->setEnabled(on);
}

// ------------------------------------------------------------- the list

int SearchPad::topRow() const { return ListBox1->verticalScrollBar()->value(); }

int SearchPad::selectedRow() const {
    const QModelIndex i = ListBox1->currentIndex();
    return i.isValid() && ListBox1->selectionModel()->isSelected(i) ? i.row() : -1;
}

void SearchPad::ListBox1DrawItem(QPainter& canvas, int index, const QRect& R, bool rowHasFocus) {
    const bool selected = index == selectedRow();
    QColor fill = Qt::white;
    if (rowHasFocus)
        fill = QColor(kRowFocused);
    else if (!ListBox1->hasFocus() && selected)
        fill = QColor(kRowSelected);
    canvas.save();
    canvas.fillRect(R, fill);
    canvas.setPen(Qt::black);
    canvas.setFont(ListBox1->font());
    const auto& list = shownResults().SearchList;
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
        const TSearchItem& h = list[static_cast<std::size_t>(index)];
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        auto span = [&](int left, int right) { return QRect(left, R.top(), std::max(0, right - left), R.height()); };
        canvas.drawText(span(Label5->x() + 8, Label5->width() - 3), flags | Qt::AlignLeft,
                        fromText(host_.state().document.codec(), h.Caption));
        canvas.drawText(span(Label3->x() + 3, Label2->x() - 2), flags | Qt::AlignLeft, QString::number(h.br));
        // The keyword sits in the middle of the hit-text column, the text
        // before it ends where it begins.
        const int w5 = Label5->width(), w3 = Label3->width();
        const int c = w3 + w5 + 2 + (ListBox1->width() - w3 - w5 + 2) / 2 - searchlen;
        canvas.drawText(span(c, ListBox1->viewport()->width() - 4), flags | Qt::AlignLeft,
                        textbShown(h.Textb, h.textEncoding));
        canvas.drawText(span(Label2->x() + 3, c), flags | Qt::AlignRight, textaShown(h.Texta, h.textEncoding));
    }
    if (rowHasFocus) {
        QStyleOptionFocusRect fr;
        fr.initFrom(ListBox1);
        fr.rect = R;
        fr.backgroundColor = fill;
        ListBox1->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &canvas, ListBox1);
    }
    canvas.restore();
    // The scroll box follows the list when the list scrolls itself to keep
    // its selected row in view (the arrow keys).
    if (selected && !syncingScroll_) {
        QScrollBar* bar = sc->verticalScrollBar();
        const int pos = topRow() * kRowHeight;
        if (bar->value() != pos) bar->setValue(pos);
    }
}

void SearchPad::scConstrainedResize() {
    const int pos = sc->verticalScrollBar()->value();
    const int top = static_cast<int>(memoview::roundHalfEven(pos + 1, kRowHeight));
    if (top == topRow()) return;
    syncingScroll_ = true;
    ListBox1->verticalScrollBar()->setValue(top);
    syncingScroll_ = false;
}

void SearchPad::wheelOverList(int delta) {
    QScrollBar* bar = sc->verticalScrollBar();
    bar->setValue(bar->value() + (delta > 0 ? -kRowHeight : kRowHeight));
}

// A splitter sizes the column on its left; the hit-text column takes up
// the difference, and every column keeps at least one pixel.
void SearchPad::columnMoved(int pos, int index) {
    const int room = columns->width() - 2 * columns->handleWidth();
    if (index == 1) {
        captionWidth_ = std::clamp(pos, 1, std::max(1, room - lineWidth_ - 1));
    } else if (index == 2) {
        lineWidth_ = std::clamp(pos - captionWidth_ - columns->handleWidth(), 1, std::max(1, room - captionWidth_ - 1));
    }
    columns->setSizes({captionWidth_, lineWidth_, std::max(1, room - captionWidth_ - lineWidth_)});
    Splitter1Moved();
}

void SearchPad::Splitter1Moved() { ListBox1->viewport()->update(); }

void SearchPad::Panel5Resize() { ListBox1->viewport()->update(); }

void SearchPad::ListBox1DblClick() {
    MainState& st = host_.state();
    // The notes take no changes under edit protection, a memo's selection
    // included.
    if (st.editflg != EditFlag::none) return;
    const int row = selectedRow();
    const search::SearchResults& shown = shownResults();
    if (row < 0 || static_cast<std::size_t>(row) >= shown.SearchList.size()) return;
    // The memo of the hit wherever it stands now; one deleted since is skipped.
    TreeNode* node = shown.memoOf(shown.SearchList[static_cast<std::size_t>(row)]);
    if (!node) return;
    const int pageIndex = search::placeOf(st.document, *node).Page;
    if (pageIndex < 0) return;
    host_.TabSelClick(pageIndex);
    // The memo is shown, whatever of its branch was folded.
    for (TreeNode* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
    node->owner()->Select(node);
    host_.trees().reveal(node);
    // The keyword is marked where the memo view shows the memo, the hit
    // itself brought into view: the how-manieth of its memo's hits it is.
    TForm2* view = host_.memoView();
    if (view && st.SelectNodes == node) {
        int nth = 0;
        for (int r = row - 1; r >= 0 && shown.SearchList[static_cast<std::size_t>(r)].memo == node; --r) ++nth;
        view->Editor1->markFound(run_ ? runKeyword_ : lastKeyword_, nth);
    }
}

// ------------------------------------------------------------- events

bool SearchPad::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    if (watched == ListBox1->viewport()) {
        if (type == QEvent::Wheel) {
            const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
            if (delta != 0) wheelOverList(delta);
            return true;  // the list never scrolls by itself
        }
        if (type == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            ListBox1DblClick();
            return true;
        }
    } else if (watched == Edit1) {
        if (type == QEvent::ShortcutOverride) {
            // Accepted here, the key skips every shortcut and comes to the box.
            if (keywordBoxKeeps(*static_cast<QKeyEvent*>(e))) {
                e->accept();
                return true;
            }
        } else if (type == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // The scope follows the modifiers of this very key.
                enterModifiers_ = k->modifiers();
                runItem(ItemId::Edit1);
                enterModifiers_.reset();
                return true;
            }
        } else if (type == QEvent::FocusIn) {
            Edit1Enter();
        } else if (type == QEvent::FocusOut) {
            Edit1Exit();
        }
    } else if (watched == TBXLabel1) {
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
            TBXLabel1->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()))
            runItem(ItemId::TBXLabel1);
    } else if (watched == Panel6) {
        if (type == QEvent::Resize) layOutSearchBar();
    } else if (watched == host_.frame().Panel5) {
        if (type == QEvent::Resize) Panel5Resize();
    }
    return QObject::eventFilter(watched, e);
}

// ------------------------------------------------------------- install

SearchPad* installSearchPad(MainHost& host) {
    auto* pad = new SearchPad(host);
    host.setHandler(CommandId::searchbClick, [pad](QAction*) { pad->searchbClick(); });
    host.setHandler(CommandId::Edit1KeyPress, [pad](QAction*) { pad->Edit1KeyPress(); });
    host.setHandler(CommandId::searchsubClick, [pad](QAction*) { pad->searchsubClick(); });
    host.setHandler(CommandId::TBXLabel1Click, [pad](QAction*) { pad->TBXLabel1Click(); });
    host.setHandler(CommandId::rb1Click, [pad](QAction*) { pad->rb1Click(); });
    host.setHandler(CommandId::rb3Click, [pad](QAction*) { pad->rb3Click(); });
    host.setHandler(CommandId::rb2Change, [pad](QAction*) { pad->rb2Change(); });
    // rb2 also changes when another scope is chosen.
    QObject::connect(host.action(ItemId::rb2), &QAction::toggled, pad, [pad] { pad->rb2Change(); });
    return pad;
}

}  // namespace bq::ui
