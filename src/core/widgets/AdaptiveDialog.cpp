/*
 * Covers a widget's area with a frameless modal window that paints a captured backdrop and centres
 * a rounded panel on it. placeOver gives the dialog its place: it captures the area, takes over
 * its geometry and lays out the panel, and it runs again whenever the area moves or changes size.
 * Layout requests of the dialog or the panel rerun layoutPanel, so the panel follows its content.
 */
#include "core/widgets/AdaptiveDialog.h"

#include "core/config/AppTheme.h"
#include "core/widgets/SheetFit.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

AdaptiveDialog::AdaptiveDialog(QWidget* content, const QSize& boxSize, const QColor& background, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), boxSize_(boxSize)
{
    setObjectName(QStringLiteral("adaptiveDialog"));
    setModal(true);
    // Opaque on purpose: see WindowBackdrop.
    setAttribute(Qt::WA_OpaquePaintEvent);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("adaptiveSheetPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setStyleSheet(QStringLiteral("#adaptiveSheetPanel { background-color: %1; border-radius: %2px; }")
                              .arg(background.name(QColor::HexArgb))
                              .arg(cornerRadius));
    panel_->installEventFilter(this);
    auto* column = new QVBoxLayout(panel_);
    // The content stays clear of the rounded corners rather than being cut by them.
    column->setContentsMargins(0, cornerRadius / 2, 0, cornerRadius / 2);
    column->setSpacing(0);
    if (content)
        column->addWidget(content);
}

void AdaptiveDialog::placeOver(QWidget* area)
{
    if (!area)
        return;
    if (area_ != area) {
        // Only the current area may trigger a new placement, so the filter leaves the old one.
        if (area_)
            area_->removeEventFilter(this);
        area_ = area;
        area_->installEventFilter(this);
    }
    backdrop_.capture(area, this);
    setGeometry(QRect(area->mapToGlobal(QPoint(0, 0)), area->size()));
    layoutPanel();
    update();
}

void AdaptiveDialog::layoutPanel()
{
    // A layout request delivered while the panel is being sized would lead back here; the flag
    // ends that nested call.
    if (laying_)
        return;
    laying_ = true;
    // An area 1000 px wide leaves 1000 - 2 * 40 = 920 px, so a box of 600 stays 600 and one of
    // 1200 becomes 920. An area narrower than both insets gives 0, not a negative width.
    const int width = qMax(0, qMin(boxSize_.width(), this->width() - 2 * horizontalInset));
    const int maxHeight = qMax(0, qMin(boxSize_.height(), this->height() - 2 * verticalInset));
    panel_->setMaximumSize(width, maxHeight);
    const int height = fittedSheetHeight(panel_, width, maxHeight);
    panel_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    laying_ = false;
}

bool AdaptiveDialog::event(QEvent* event)
{
    const bool done = QDialog::event(event);
    // The content's wishes changed (an error line came, a section opened): the panel follows them.
    if (event->type() == QEvent::LayoutRequest)
        layoutPanel();
    return done;
}

void AdaptiveDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    backdrop_.paint(painter, this, true);
}

void AdaptiveDialog::mousePressEvent(QMouseEvent* event)
{
    if (!panel_->geometry().contains(event->position().toPoint())) {
        if (dismissOnOutsidePress_)
            reject();
        // The press is swallowed even when it may not dismiss the dialog.
        return;
    }
    QDialog::mousePressEvent(event);
}

bool AdaptiveDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeOver(area_);
    else if (watched == panel_ && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &AdaptiveDialog::layoutPanel, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}
