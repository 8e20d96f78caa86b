#include "core/widgets/WindowBackdrop.h"

#include "core/config/AppTheme.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {
// Dialogs are painted into the picture in the order they were placed.
constexpr const char* kPlacedOrder = "merkaBackdropOrder";
qint64 placedCount = 0;
} // namespace

void WindowBackdrop::capture(const QWidget* area, const QWidget* self)
{
    const QWidget* window = area ? area->window() : nullptr;
    if (!window || window == self) {
        picture_ = QPixmap();
        return;
    }
    if (self && !self->property(kPlacedOrder).isValid())
        const_cast<QWidget*>(self)->setProperty(kPlacedOrder, ++placedCount);
    origin_ = window->mapToGlobal(QPoint(0, 0));
    picture_ = const_cast<QWidget*>(window)->grab();
    // Dialogs already open over the window (a picker opened from a form) are windows of their own; the
    // picture holds them where they stand, in the order they were opened.
    std::vector<QDialog*> above;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (dialog && dialog != self && dialog->isVisible() && dialog->parentWidget()
            && dialog->parentWidget()->window() == window)
            above.push_back(dialog);
    }
    std::stable_sort(above.begin(), above.end(), [](const QDialog* a, const QDialog* b) {
        return a->property(kPlacedOrder).toLongLong() < b->property(kPlacedOrder).toLongLong();
    });
    QPainter painter(&picture_);
    for (QDialog* dialog : above)
        painter.drawPixmap(dialog->mapToGlobal(QPoint(0, 0)) - origin_, dialog->grab());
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
