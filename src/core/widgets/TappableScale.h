#pragma once
// A tap target that shrinks its content slightly while pressed (to 0.97 by default, over 90 ms), with a
// pressed highlight clipped to its rounded corners. Enter or Space taps it when it has the focus.

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class ScaleEffect;

class TappableScale : public QWidget {
    Q_OBJECT
public:
    static constexpr int animationMs = 90;

    // Takes ownership of `content`.
    TappableScale(QWidget* content, std::function<void()> onTap, qreal pressedScale = 0.97, int radius = 12,
                  QWidget* parent = nullptr);

    bool isPressed() const { return pressed_; }
    // The scale the content is heading to (1.0 when not pressed).
    qreal targetScale() const { return pressed_ ? pressedScale_ : 1.0; }
    qreal currentScale() const;
    // How many times the pressed state changed (the element redraws only then).
    int pressChanges() const { return pressChanges_; }

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setPressed(bool pressed);
    void tap();

    QWidget* content_ = nullptr;
    std::function<void()> onTap_;
    qreal pressedScale_;
    int radius_;
    bool pressed_ = false;
    int pressChanges_ = 0;
    ScaleEffect* effect_ = nullptr;
    QVariantAnimation animation_;
};
