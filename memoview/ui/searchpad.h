// The Search Pad's content below its header (the window's Panel5): the
// column header, the hit list with the scroll box that scrolls it, the search
// bar with the keyword box, status text, progress gauge and buttons, and the
// options panel `Panel10` that chooses the scope.
//
// A search runs in slices from the event loop (memoview/search.h), so the
// window stays live while it runs; the list shows its rows only when it ends.
// The hit list paints the rows straight from the records: nothing is copied
// per row.
//
// With searching while typing on (the options panel's check box, the
// setting `typesearch`), every change of the keyword cancels the search
// under way and starts one of the current scope. The key's own handler scans
// until it has a screenful of hits (or a few milliseconds have passed), so
// those are painted with the key; the rest fill in from short slices between
// keys, the gauge and the summary following. The list shows the records of
// the search under way, never those of an earlier keyword. A keyword that
// extends the one before scans only what that search left
// (search::SearchRun::extending).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "memoview/search.h"
#include "model/document.h"
#include "window/commandtable.h"

class QAbstractButton;
class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPainter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStyleOptionViewItem;
class QToolButton;

namespace bq::ui {

class MainHost;
class TListBoxNone;
class TMyScrollBox;
class HitListModel;
class RecordBin;

class SearchPad : public QObject, private DocumentObserver {
    Q_OBJECT
public:
    // The last search's records (SearchList, Num) and the memos they name.
    // Emptying the hit list leaves them, so a later narrowing still works
    // from them; only the next search replaces them.
    search::SearchResults lastSearch;

    static constexpr int kRowHeight = 16;

    explicit SearchPad(MainHost& host);
    ~SearchPad() override;

    // ------------------------------------------------------------ handlers
    void searchbClick();
    void Edit1KeyPress();  // the Enter key in the keyword box
    // The keyword was changed by the user: with searching while typing on,
    // searches for it at once.
    void keywordEdited();
    void Edit1Enter();
    void Edit1Exit();
    void searchsubClick();
    void TBXLabel1Click();
    void rb1Click();  // rb1, rb5
    void rb3Click();  // rb3, rb4
    void rb2Change();
    void ListBox1DrawItem(QPainter& canvas, int index, const QRect& rect, bool rowHasFocus);
    void ListBox1DblClick();
    void scConstrainedResize();
    void Splitter1Moved();
    void Panel5Resize();

    // ------------------------------------------------------------ typed calls
    // A command changed a tree: the list shows no rows and the scroll box no
    // range; the records stay for a later narrowing.
    void emptyHitList();
    // One wheel message over the hit list: the scroll box moves by one row,
    // up for a positive delta, down otherwise.
    void wheelOverList(int delta);
    bool searching() const { return searchidle; }
    // The records the list shows: the search under way's, else the last.
    const search::SearchResults& shownResults() const;
    // Memos the search under way (or the last one) has scanned.
    std::int64_t memosScanned() const { return scanned_; }
    int rowCount() const;
    // The list's top row and its selected row (-1: none).
    int topRow() const;
    int selectedRow() const;

    // How the modifier keys held right now are read; tests replace it.
    std::function<Qt::KeyboardModifiers()> modifiersNow;

    // ------------------------------------------------------------ widgets
    QWidget* Panel7 = nullptr;  // column header
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QSplitter* columns = nullptr;  // its handles are Splitter1 and Splitter2
    TMyScrollBox* sc = nullptr;
    TListBoxNone* ListBox1 = nullptr;
    QFrame* Panel6 = nullptr;  // search bar
    QLineEdit* Edit1 = nullptr;
    QLabel* Label4 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QPushButton* searchb = nullptr;
    QToolButton* searchsub = nullptr;
    QFrame* Panel10 = nullptr;  // the search options, a panel of the main window
    QRadioButton* rb1 = nullptr;
    QRadioButton* rb2 = nullptr;
    QRadioButton* rb3 = nullptr;
    QRadioButton* rb4 = nullptr;
    QRadioButton* rb5 = nullptr;
    QCheckBox* typeSearch = nullptr;  // search while typing
    QLabel* TBXLabel1 = nullptr;

signals:
    void searchEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildList(QWidget* pad);
    void buildSearchBar(QWidget* pad);
    void buildOptions();
    QRadioButton* optionButton(ItemId item, int x, int y);
    void layOutSearchBar();
    void setStatus(const QString& text);
    void setScrollRange(int range);
    void setListRows(int rows);
    void sliceOfSearch();
    void endSearch();
    // The search under way stops here; what it left may serve a longer
    // keyword.
    void cancelSearch();
    void startRun(std::string keyword, search::Scope scope, const search::SearchResults& previous);
    // The rows found so far by a search while typing, the list growing.
    void showFoundRows();
    void runItem(ItemId item);
    void columnMoved(int pos, int index);
    bool keywordBoxKeeps(const QKeyEvent& k) const;
    // A note going takes its hits with it, as deleting memos does; a note
    // moved keeps them (they name their memos, wherever these stand).
    void noteAboutToBeRemoved(int pageIndex) override;

    MainHost& host_;
    HitListModel* model_ = nullptr;
    QWidget* scRange_ = nullptr;  // sc's content: its height is the scroll range
    bool searchidle = false;
    int searchlen = 0;
    std::unique_ptr<search::SearchRun> run_;
    bool typed_ = false;  // run_ follows the keyword as typed
    // The keywords of run_ and of lastSearch, for marking them in the memo
    // view.
    QString runKeyword_;
    QString lastKeyword_;
    std::int64_t scanned_ = 0;
    // What the last search left for a longer keyword, and the changes of
    // the notes since the search it builds on began.
    search::SearchBasis basis_;
    std::unique_ptr<search::EditWatch> edits_;
    // The memos of the last search started by Enter or the button: a search
    // while typing in the narrowing scope narrows these, not the results of
    // the keyword a letter shorter.
    search::SearchResults narrowBase_;
    RecordBin* bin_ = nullptr;
    QTimer slices_;
    QElapsedTimer started_;
    qint64 gaugeShownAt_ = 0;
    // A command emptied the list while the search ran: rows found before it
    // may name memos that have moved since, so the list stays empty.
    bool emptiedDuringSearch_ = false;
    bool syncingScroll_ = false;
    // Enter in the keyword box: the modifiers it came with, which choose the
    // scope instead of the keys held when the search reads them.
    std::optional<Qt::KeyboardModifiers> enterModifiers_;
    // The widths the user gave the caption and line columns.
    int captionWidth_ = 89;
    int lineWidth_ = 38;
};

// Builds the Search Pad into the host's Panel5 and installs its handlers.
SearchPad* installSearchPad(MainHost& host);

}  // namespace bq::ui
