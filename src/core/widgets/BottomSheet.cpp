/*
 * A modal, frameless dialog that rests on the bottom edge of a given area, centred across it.
 * placeOver() stores the area and limits and captures the backdrop, then fit() computes the
 * geometry; later layout requests run fit() again with the same limits. Painting lays the backdrop
 * down first and the rounded sheet over it.
 */
#include "core/widgets/BottomSheet.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/SheetFit.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

BottomSheet::BottomSheet(QWidget* parent, int cornerRadius)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), cornerRadius_(cornerRadius)
{
    setModal(true);
    // Opaque on purpose: see WindowBackdrop.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BottomSheet::placeOver(const QWidget* area, int maxWidth, int maxHeight)
{
    if (!area)
        return;
    area_ = area;
    maxWidth_ = maxWidth;
    maxHeight_ = maxHeight;
    backdrop_.capture(area, this);
    fit();
}

void BottomSheet::fit()
{
    // Setting the size limits and geometry below can lead back here through a layout request, so
    // the flag stops a nested run.
    if (!area_ || placing_)
        return;
    placing_ = true;
    const QRect frame(area_->mapToGlobal(QPoint(0, 0)), area_->size());
    // A maxWidth of zero or less means the full width of the area.
    const int width = maxWidth_ > 0 ? qMin(maxWidth_, frame.width()) : frame.width();
    const int heightLimit = qMin(maxHeight_, frame.height());
    setMaximumHeight(heightLimit);
    setFixedWidth(width);
    const int height = fittedSheetHeight(this, width, heightLimit);
    // QRect::bottom() is the last row inside, hence the + 1: for an area at y 100 with height 600
    // and a sheet 250 high, 699 + 1 - 250 puts the top at 450.
    setGeometry(frame.left() + (frame.width() - width) / 2, frame.bottom() + 1 - height, width, height);
    placing_ = false;
    update();
}

bool BottomSheet::event(QEvent* event)
{
    const bool done = QDialog::event(event);
    // The content's wishes changed (an error line came): the sheet follows them, still resting on the foot.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        fit();
    return done;
}

void BottomSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With WA_OpaquePaintEvent Qt does not clear the widget first, so the backdrop has to supply
    // the pixels outside the rounded corners.
    backdrop_.paint(painter, this, false);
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
