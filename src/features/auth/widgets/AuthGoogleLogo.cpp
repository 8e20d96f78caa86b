#include "features/auth/widgets/AuthGoogleLogo.h"

#include <QPainter>

AuthGoogleLogo::AuthGoogleLogo(int size, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AuthGoogleLogo::paint(QPainter& p, const QRectF& box)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(box.width(), box.height());
    const qreal stroke = side * 0.2;
    const QRectF ring = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side)
                            .adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // Arcs in Qt's degrees (0 at three o'clock, counter-clockwise), each colour in turn round the ring:
    // blue at the right, green at the bottom, yellow at the left, red at the top.
    struct Arc {
        QRgb colour;
        qreal start;
        qreal span;
    };
    const Arc arcs[] = {{0xFF4285F4, 0, -45}, {0xFF34A853, -45, -135}, {0xFFFBBC05, -180, -45}, {0xFFEA4335, -225, -95}};
    for (const Arc& a : arcs) {
        p.setPen(QPen(QColor::fromRgba(a.colour), stroke, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(ring, static_cast<int>(a.start * 16), static_cast<int>(a.span * 16));
    }
    // The bar from the centre to the right edge of the ring.
    const qreal barHeight = stroke;
    p.fillRect(QRectF(box.center().x(), box.center().y() - barHeight / 2, ring.right() + stroke / 2 - box.center().x(),
                      barHeight),
               QColor(QRgb(0xFF4285F4)));
    p.restore();
}

QPixmap AuthGoogleLogo::pixmap(int size, qreal devicePixelRatio)
{
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(p, QRectF(0, 0, size, size));
    return pm;
}

void AuthGoogleLogo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect());
}
