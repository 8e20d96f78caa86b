#include "core/widgets/WindowBackdrop.h"

#include "core/config/AppTheme.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {
// Dialogs are painted into the picture in the order they were placed.
constexpr const char* kPlacedOrder = "merkaBackdropOrder";
qint64 placedCount = 0;
} // namespace

WindowBackdrop::WindowBackdrop()
{
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(refreshDelayMs);
    QObject::connect(&refreshTimer_, &QTimer::timeout, this, &WindowBackdrop::refresh);
}

WindowBackdrop::~WindowBackdrop() { stopFollowing(); }

void WindowBackdrop::capture(const QWidget* area, const QWidget* self)
{
    stopFollowing();
    area_ = area;
    self_ = const_cast<QWidget*>(self);
    const QWidget* window = area ? area->window() : nullptr;
    if (!window || window == self) {
        picture_ = QPixmap();
        return;
    }
    follow(const_cast<QWidget*>(window));
    if (self && !self->property(kPlacedOrder).isValid())
        const_cast<QWidget*>(self)->setProperty(kPlacedOrder, ++placedCount);
    origin_ = window->mapToGlobal(QPoint(0, 0));
    picture_ = const_cast<QWidget*>(window)->grab();
    // Dialogs already open over the window (a picker opened from a form) are windows of their own; the
    // picture holds them where they stand, in the order they were opened.
    // Those opened after `self` lie over it, not under it: taken again later, the picture leaves them out.
    const qint64 placed = self ? self->property(kPlacedOrder).toLongLong() : 0;
    std::vector<QDialog*> above;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (dialog && dialog != self && dialog->isVisible() && dialog->parentWidget()
            && dialog->parentWidget()->window() == window
            && (!self || dialog->property(kPlacedOrder).toLongLong() < placed))
            above.push_back(dialog);
    }
    std::stable_sort(above.begin(), above.end(), [](const QDialog* a, const QDialog* b) {
        return a->property(kPlacedOrder).toLongLong() < b->property(kPlacedOrder).toLongLong();
    });
    QPainter painter(&picture_);
    for (QDialog* dialog : above) {
        painter.drawPixmap(dialog->mapToGlobal(QPoint(0, 0)) - origin_, dialog->grab());
        follow(dialog);
    }
}

void WindowBackdrop::follow(QWidget* window)
{
    window->installEventFilter(this);
    followed_.emplace_back(window);
}

void WindowBackdrop::stopFollowing()
{
    refreshTimer_.stop();
    for (const QPointer<QWidget>& window : followed_) {
        if (window)
            window->removeEventFilter(this);
    }
    followed_.clear();
}

bool WindowBackdrop::eventFilter(QObject* watched, QEvent* event)
{
    // A window asks to be repainted once something in it changed: the picture of it is stale. Taking a
    // picture paints into the picture, not the window, so it asks for nothing itself.
    if (event->type() == QEvent::UpdateRequest && self_ && self_->isVisible() && !refreshTimer_.isActive())
        refreshTimer_.start();
    return QObject::eventFilter(watched, event);
}

void WindowBackdrop::refresh()
{
    if (!self_ || !self_->isVisible() || !area_)
        return;
    capture(area_, self_);
    self_->update();
}

void WindowBackdrop::paint(QPainter& painter, const QWidget* self, bool dim) const
{
    if (!picture_.isNull())
        painter.drawPixmap(origin_ - self->mapToGlobal(QPoint(0, 0)), picture_);
    else
        painter.fillRect(self->rect(), self->palette().window());
    if (dim)
        painter.fillRect(self->rect(), AppTheme::barrierColor());
}
