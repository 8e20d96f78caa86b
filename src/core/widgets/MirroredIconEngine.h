#pragma once
#include <QIcon>
#include <QIconEngine>

// Another icon turned left for right, as it is painted (so an icon that follows the theme keeps doing so).
class MirroredIconEngine : public QIconEngine {
public:
    explicit MirroredIconEngine(const QIcon& icon);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    QIcon icon_;
};
