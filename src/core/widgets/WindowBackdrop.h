#pragma once
// What lies behind a frameless dialog or sheet window, painted by that window itself.
//
// A window with a see-through background shows the desktop behind it only where a compositor runs; without
// one (kiosks, remote X sessions, plain X servers) every see-through pixel is black, so a dimmed backdrop or
// a rounded corner turns into solid black. Dialogs and sheets therefore stay opaque and paint the picture of
// the window below them (with the dialogs already open over it), taken when they are placed, under their
// dim and their rounded panel. It reads the same with a compositor or without.

#include <QPixmap>
#include <QPoint>
#include <QPointer>

class QPainter;
class QWidget;

class WindowBackdrop {
public:
    // Takes the picture of the window that holds `area`, and of the visible dialog windows over it except
    // `self` (the window that will paint the backdrop).
    void capture(const QWidget* area, const QWidget* self);
    bool isEmpty() const { return picture_.isNull(); }

    // Paints the picture where it lies behind `self`, darkened with the barrier colour when `dim` holds.
    void paint(QPainter& painter, const QWidget* self, bool dim) const;

private:
    QPixmap picture_;
    QPoint origin_; // where the picture's top-left corner is on the screen
};
