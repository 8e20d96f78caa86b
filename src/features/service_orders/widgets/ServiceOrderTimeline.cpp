/*
 * Draws an order's progress as five equal columns of circle, join and label, or as a single red
 * box when it is cancelled. The constructor turns the status into a step and a flag, and the size
 * hints and paintEvent work from those two. Neither has a setter, so a new status needs a new
 * widget.
 */
#include "features/service_orders/widgets/ServiceOrderTimeline.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "features/service_orders/ServiceOrderStatus.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr char16_t kCheck = 0xe5ca;
constexpr char16_t kCancel = 0xe5c9;
constexpr int kCircle = 22;
const QColor kGrey(0xE0, 0xE0, 0xE0);
const QColor kMidGrey(0x9E, 0x9E, 0x9E);
const QColor kRed(0xD3, 0x2F, 0x2F);

} // namespace

ServiceOrderTimeline::ServiceOrderTimeline(const QString& status, QWidget* parent)
    : QWidget(parent), step_(ServiceOrderStatus::workflowStep(status)), cancelled_(status == ServiceOrderStatus::cancelled)
{
    setObjectName(QStringLiteral("serviceOrderTimeline"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The step row needs 60 of the 64 pixels: the circle ends at 26, and the label box runs from 30 to
// 60.
QSize ServiceOrderTimeline::sizeHint() const { return QSize(480, cancelled_ ? 48 : 64); }

QSize ServiceOrderTimeline::minimumSizeHint() const { return QSize(280, cancelled_ ? 48 : 64); }

void ServiceOrderTimeline::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme theme = currentTheme();
    if (cancelled_) {
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.fillPath(box, QColor(0xFF, 0xEB, 0xEE));
        const QPixmap icon = MaterialIcon::pixmap(kCancel, kRed, 22);
        p.drawPixmap(16, (height() - 22) / 2, icon);
        QFont f = font();
        f.setPixelSize(15);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(kRed);
        p.drawText(rect().adjusted(46, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Cancelled"));
        return;
    }
    const QColor primary = theme.colorScheme().primary;
    const QColor dark = theme.strongText();
    const int steps = 5;
    const double width = double(this->width()) / steps;
    QFont label = font();
    label.setPixelSize(10);
    for (int i = 0; i < steps; ++i) {
        const double centreX = width * i + width / 2;
        const QRectF circle(centreX - kCircle / 2.0, 4, kCircle, kCircle);
        // The label of the previous round set a pen, which would outline this circle.
        p.setPen(Qt::NoPen);
        // A step of -1 leaves every circle grey, as no i is that low.
        p.setBrush(i <= step_ ? primary : kGrey);
        p.drawEllipse(circle);
        if (i < step_)
            p.drawPixmap(circle.toRect().adjusted(3, 3, -3, -3), MaterialIcon::pixmap(kCheck, Qt::white, 16));
        if (i + 1 < steps) {
            // The join to the next step, coloured once this step is done.
            p.setBrush(i < step_ ? primary : kGrey);
            // Centred on the column edge: with a width of 480 the first column ends at 96 and the
            // join runs from 88 to 104.
            p.drawRect(QRectF(centreX + width / 2 - 8, 4 + kCircle / 2.0 - 1, 16, 2));
        }
        QFont f = label;
        f.setBold(i == step_);
        p.setFont(f);
        p.setPen(i <= step_ ? dark : kMidGrey);
        // Labels are taken by position, so the table must begin with the five steps in workflow
        // order.
        const QString text = ServiceOrderStatus::table()[size_t(i)].label;
        p.drawText(QRectF(width * i + 2, 4 + kCircle + 4, width - 4, 30), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   text);
    }
}
