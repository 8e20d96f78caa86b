#include "core/widgets/FittingScrollArea.h"

#include <QEvent>

#include <algorithm>

FittingScrollArea::FittingScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Preferred, not expanding: the dialog sizes to the content instead of growing to its limit.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The body lies on the dialog's own surface, in one colour with the buttons below it.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

int FittingScrollArea::contentHeightFor(int innerWidth) const
{
    const QWidget* held = widget();
    if (!held)
        return 0;
    const int height = held->hasHeightForWidth() ? held->heightForWidth(innerWidth) : held->sizeHint().height();
    return std::max(height, held->minimumSizeHint().height());
}

QSize FittingScrollArea::sizeHint() const
{
    const QWidget* held = widget();
    if (!held)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    const int innerWidth = viewport()->width() > 0 ? viewport()->width() : held->sizeHint().width();
    return QSize(held->sizeHint().width() + frame, contentHeightFor(innerWidth) + frame);
}

QSize FittingScrollArea::minimumSizeHint() const
{
    // It may be as low as a few lines: from there it scrolls.
    const int lines = fontMetrics().height() * 3;
    const QWidget* held = widget();
    const int width = held ? held->minimumSizeHint().width() + 2 * frameWidth() : QScrollArea::minimumSizeHint().width();
    return QSize(width, std::min(lines, sizeHint().height()));
}

bool FittingScrollArea::hasHeightForWidth() const
{
    return widget() != nullptr;
}

int FittingScrollArea::heightForWidth(int width) const
{
    const int frame = 2 * frameWidth();
    return contentHeightFor(std::max(0, width - frame)) + frame;
}

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // What the held widget asks for changed: so does what this area asks for.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    // QScrollArea fills the widget it holds with the window colour; this one shows the surface below.
    if (watched == widget() && event->type() == QEvent::Polish)
        widget()->setAutoFillBackground(false);
    return QScrollArea::eventFilter(watched, event);
}
