#pragma once
// A frame that reacts to a left click released inside it (pointing-hand cursor): it runs its callback and
// emits clicked(). For cards and rows that are tappable as a whole.

#include <QFrame>

#include <functional>

class ClickableFrame : public QFrame {
    Q_OBJECT
public:
    explicit ClickableFrame(QWidget* parent = nullptr);

    std::function<void()> onClick;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
