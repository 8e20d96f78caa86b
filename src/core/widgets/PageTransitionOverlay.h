#pragma once
// Plays one page change over the navigator: pictures of the page underneath and of the page on top, moved,
// scaled and faded as the transition says, while the real pages already stand in their final places below.
// It takes the clicks while it runs, so nothing on the half-shown pages can be pressed. Going forward, the
// coming page is not seen at the start of any transition, so the overlay can cover the navigator before its
// picture exists and move only once it is given.

#include "core/config/PageTransitionSpec.h"

#include <QImage>
#include <QVariantAnimation>
#include <QWidget>

class PageTransitionOverlay : public QWidget {
    Q_OBJECT
public:
    // `lower`: the page underneath; `upper`: the page that comes (forward) or goes (`back`).
    PageTransitionOverlay(const PageTransitionSpec& spec, QImage lower, QImage upper, bool back,
                          QWidget* parent);

    // Covers the navigator with the transition's first frame, without moving yet.
    void cover();
    // Covers the navigator (if not yet) and moves.
    void start();
    // The pictures, when they were not ready at construction. Without the page underneath, the overlay
    // paints nothing: the window keeps showing what it showed.
    void setLower(QImage lower);
    void setUpper(QImage upper);
    // Jumps to the end (a new page change starts before this one ended), also when it never moved.
    void finish();
    // Covering the navigator: moving, or waiting for the coming page's picture.
    bool isRunning() const { return waiting_ || animation_.state() == QAbstractAnimation::Running; }
    const QImage& lower() const { return lower_; }
    const QImage& upper() const { return upper_; }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawPage(QPainter& painter, const QImage& page, double offsetX, double scale, double opacity) const;

    PageTransitionSpec spec_;
    QImage lower_;
    QImage upper_;
    bool back_;
    // How far the upper page has come in, 0 to 1, after the curve.
    double progress_ = 0.0;
    // Shown, not moving yet.
    bool waiting_ = false;
    QVariantAnimation animation_;
};
