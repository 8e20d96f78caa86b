#pragma once
// Plays one page change over the navigator: pictures of the page underneath and of the page on top, moved,
// scaled and faded as the transition says, while the real pages already stand in their final places below.
// It takes the clicks while it runs, so nothing on the half-shown pages can be pressed.

#include "core/config/PageTransitionSpec.h"

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

class PageTransitionOverlay : public QWidget {
    Q_OBJECT
public:
    // `lower`: the page underneath; `upper`: the page that comes (forward) or goes (`back`).
    PageTransitionOverlay(const PageTransitionSpec& spec, QPixmap lower, QPixmap upper, bool back,
                          QWidget* parent);

    void start();
    // Jumps to the end (a new page change starts before this one ended).
    void finish();
    bool isRunning() const { return animation_.state() == QAbstractAnimation::Running; }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawPage(QPainter& painter, const QPixmap& page, double offsetX, double scale, double opacity) const;

    PageTransitionSpec spec_;
    QPixmap lower_;
    QPixmap upper_;
    bool back_;
    // How far the upper page has come in, 0 to 1, after the curve.
    double progress_ = 0.0;
    QVariantAnimation animation_;
};
