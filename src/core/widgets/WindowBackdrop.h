#pragma once
// What lies behind a frameless dialog or sheet window, painted by that window itself.
//
// A window with a see-through background shows the desktop behind it only where a compositor runs; without
// one (kiosks, remote X sessions, plain X servers) every see-through pixel is black, so a dimmed backdrop or
// a rounded corner turns into solid black. Dialogs and sheets therefore stay opaque and paint the picture of
// the window below them (with the dialogs already open over it), taken when they are placed, under their
// dim and their rounded panel. It reads the same with a compositor or without.
//
// The picture follows what it shows: when the window below or one of those dialogs repaints (a page behind
// a cart sheet shows the cart's new total), it is taken again a moment later and the dialog repainted, so a
// dialog never shows a page's figures as they were when it opened.

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <vector>

class QPainter;
class QWidget;

class WindowBackdrop : public QObject {
public:
    // How long a change below may wait before the picture is taken again: changes within it are taken
    // together, so an animation below costs a few pictures a second, not one per frame.
    static constexpr int refreshDelayMs = 150;

    WindowBackdrop();
    ~WindowBackdrop() override;

    // Takes the picture of the window that holds `area`, and of the visible dialog windows over it except
    // `self` (the window that will paint the backdrop), and follows them from then on.
    void capture(const QWidget* area, const QWidget* self);
    bool isEmpty() const { return picture_.isNull(); }
    const QPixmap& picture() const { return picture_; }

    // Paints the picture where it lies behind `self`, darkened with the barrier colour when `dim` holds.
    void paint(QPainter& painter, const QWidget* self, bool dim) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* window);
    void stopFollowing();
    void refresh();

    QPixmap picture_;
    QPoint origin_; // where the picture's top-left corner is on the screen
    QPointer<const QWidget> area_;
    QPointer<QWidget> self_;
    std::vector<QPointer<QWidget>> followed_;
    QTimer refreshTimer_;
};
