// The frame every dialog of the program is drawn in: no system border or
// caption, a thin grey border, a painted title bar (or a thinner title
// strip) that drags the window, and glyph buttons that close the dialog or
// minimise the application.
#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPoint>

#include "window/ui/labelg.h"

namespace bq::ui {

// The small glyph buttons of the frame, painted from our own pixel art.
class TGlyph : public QWidget {
    Q_OBJECT
public:
    enum Kind { Close, Minimise, SmallClose };
    TGlyph(Kind kind, QWidget* parent = nullptr);
    Kind kind() const { return kind_; }
    // The glyph with transparent corners.
    static QImage image(Kind kind);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Kind kind_;
    bool pressed_ = false;
};

// Colour of panels and buttons ("button face").
QColor buttonFace();

// Where `widget`'s window stands on the screen, its frame included, as the
// window system has it now. QWidget::frameGeometry() keeps frame margins
// Qt measured while the window manager was still framing the window; a
// frameless window (a dialog, the main window with its own frame) can then
// read as one pixel wide, and a box centred on it lands on its corner.
QRect outerGeometry(const QWidget* widget);

class TCForms : public QDialog {
    Q_OBJECT
public:
    explicit TCForms(QWidget* parent = nullptr);

    QWidget* Panel2;  // title bar
    TLabelG* Label1;
    TGlyph* Image1;   // minimise, hidden unless a dialog shows it
    TGlyph* Image2;   // close
    QWidget* Panel1;  // title strip, hidden unless a dialog shows it
    QLabel* Label2;
    TGlyph* Image3;  // small close

    // A derived dialog's own content: it fills the client area below the
    // visible bar.
    void setContentPanel(QWidget* panel);
    QWidget* contentPanel() const { return content_; }

    void setTitleBarVisible(bool on);
    void setTitleStripVisible(bool on);

    // The area inside the border.
    int clientWidth() const { return width() - 4; }
    int clientHeight() const { return height() - 4; }
    void setClientSize(int w, int h);

    // Places the bars and the content panel, then applies the frame layout
    // rule to the glyphs and labels.
    void FormResize();

    // Event handlers, public so that the program's activation can be
    // replayed in tests.
    void Image2Click();
    void Image1Click();
    void ApplicationEvents1Activate();
    void ApplicationEvents1Deactivate();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Label1MouseDown(QWidget* label, QMouseEvent* e);
    QWidget* content_ = nullptr;
    // Dragging by hand where the window system offers no move of its own.
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace bq::ui
