#pragma once
#include <QGraphicsEffect>

// Draws a widget (with its children) scaled about its centre, without touching its layout.
class ScaleEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
public:
    using QGraphicsEffect::QGraphicsEffect;

    qreal scale() const { return scale_; }
    void setScale(qreal scale);

protected:
    void draw(QPainter* painter) override;

private:
    qreal scale_ = 1.0;
};
