#include "core/widgets/BottomSheet.h"

#include "core/widgets/CurrentTheme.h"

#include <QPainter>
#include <QPainterPath>

BottomSheet::BottomSheet(QWidget* parent, int cornerRadius)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), cornerRadius_(cornerRadius)
{
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void BottomSheet::placeOver(const QWidget* area, int maxWidth, int maxHeight)
{
    if (!area)
        return;
    const QRect frame(area->mapToGlobal(QPoint(0, 0)), area->size());
    const int width = maxWidth > 0 ? qMin(maxWidth, frame.width()) : frame.width();
    const int heightLimit = qMin(maxHeight, frame.height());
    setMaximumHeight(heightLimit);
    setFixedWidth(width);
    adjustSize();
    const int height = qMin(heightLimit, sizeHint().height());
    setGeometry(frame.left() + (frame.width() - width) / 2, frame.bottom() + 1 - height, width, height);
}

void BottomSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    const qreal r = cornerRadius_;
    QPainterPath path;
    // Rounded at the top only: the sheet rests on the area's bottom edge.
    path.moveTo(area.bottomLeft());
    path.lineTo(area.left(), area.top() + r);
    path.quadTo(area.topLeft(), QPointF(area.left() + r, area.top()));
    path.lineTo(area.right() - r, area.top());
    path.quadTo(area.topRight(), QPointF(area.right(), area.top() + r));
    path.lineTo(area.bottomRight());
    path.closeSubpath();
    painter.fillPath(path, background_.isValid() ? background_ : currentTheme().surface());
}
