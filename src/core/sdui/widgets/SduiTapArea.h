#pragma once
// A tappable surface that holds other elements (a banner, a chip, a list row): it paints through the
// given painter function and lays its children out like any widget. Children do not take the mouse, so a
// tap anywhere on the surface is its click.

#include <QAbstractButton>

#include <functional>

class SduiTapArea : public QAbstractButton {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter& painter, const QRect& rect, const SduiTapArea& area)>;

    explicit SduiTapArea(Painter painter, QWidget* parent = nullptr);

    // Call after the children are in place.
    void finish();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter_;
};
