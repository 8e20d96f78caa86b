/*
 * Places a single child field by hand instead of through a layout. relayout() runs when this box
 * is shown or resized and also when its window is resized, because the switch between the two
 * arrangements depends on the window's width, which can change while the box keeps its size.
 */
#include "core/widgets/DesktopBoundedField.h"

#include <QEvent>

DesktopBoundedField::DesktopBoundedField(QWidget* field, int maxWidth, QWidget* parent)
    : QWidget(parent), field_(field), maxWidth_(maxWidth)
{
    setObjectName(QStringLiteral("desktopBoundedField"));
    // Takes over the field's vertical policy, so a surrounding layout gives this box height just
    // as it would the field.
    setSizePolicy(QSizePolicy::Expanding, field ? field->sizePolicy().verticalPolicy() : QSizePolicy::Preferred);
    if (field_) {
        field_->setParent(this);
        setFocusProxy(field_);
    }
}

bool DesktopBoundedField::bounded() const { return window()->width() >= desktopWindowWidth; }

void DesktopBoundedField::relayout()
{
    if (!field_)
        return;
    if (!bounded()) {
        field_->setGeometry(rect());
        return;
    }
    // The natural height, cut to the box: in a box 60 high, a hint of 40 and a minimum of 48 give
    // 48, placed 6 from the top. A field whose policy expands takes all 60.
    const int fieldHeight = qMin(height(), qMax(field_->sizeHint().height(), field_->minimumHeight()));
    const bool stretches = field_->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
    const int h = stretches ? height() : fieldHeight;
    field_->setGeometry(0, (height() - h) / 2, qMin(maxWidth_, width()), h);
}

QSize DesktopBoundedField::sizeHint() const
{
    const QSize hint = field_ ? field_->sizeHint() : QSize();
    return bounded() ? QSize(qMin(hint.width(), maxWidth_), hint.height()) : hint;
}

QSize DesktopBoundedField::minimumSizeHint() const { return field_ ? field_->minimumSizeHint() : QSize(); }

void DesktopBoundedField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DesktopBoundedField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (watchedWindow_ != window()) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        // When this box is itself the window, resizeEvent already covers it and no filter is
        // needed.
        if (watchedWindow_ != this)
            watchedWindow_->installEventFilter(this);
    }
    relayout();
}

bool DesktopBoundedField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}
