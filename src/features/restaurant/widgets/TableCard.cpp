/*
 * Lays out a card from a table's values and turns mouse input on it into one of two callbacks. A
 * left press starts a one-shot timer; a release before it runs out calls onOpen_, and the timeout
 * calls onActions_ and sets longPressed_ so that the release that follows does not open the table
 * too. The small tool button calls the same onActions_. The table itself is not kept, so changed
 * values need a new card.
 */
#include "features/restaurant/widgets/TableCard.h"

#include "core/utils/CountText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char16_t kMore = 0xe5d4; // more_vert
constexpr int kLongPressMs = 500;

// The opacity goes in as a fraction: pure red at 0.12 becomes "rgba(255, 0, 0, 0.12)".
QString rgba(const QColor& colour, double opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(opacity);
}

} // namespace

TableCard::TableCard(const DiningTableModel& table, std::function<void()> onOpen, std::function<void()> onActions,
                     QWidget* parent)
    : QFrame(parent), onOpen_(std::move(onOpen)), onActions_(std::move(onActions))
{
    setObjectName(QStringLiteral("tableCard_") + table.id);
    setFixedWidth(width);
    setCursor(Qt::PointingHandCursor);
    const QColor colour = table.statusColor();
    // The rule is tied to the object name, which must therefore be set first; without the selector
    // the border and tint would also reach the child widgets.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                      .arg(objectName(), rgba(colour, 0.12), rgba(colour, 0.5)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 4, 10);
    column->setSpacing(4);

    auto* top = new QHBoxLayout;
    auto* number = new PlainLabel(table.tableNumber, this);
    number->setObjectName(QStringLiteral("tableNumber"));
    QFont nf = number->font();
    nf.setPixelSize(16);
    nf.setBold(true);
    number->setFont(nf);
    top->addWidget(number, 1);
    actions_ = new QToolButton(this);
    actions_->setObjectName(QStringLiteral("tableActions"));
    actions_->setAutoRaise(true);
    actions_->setToolTip(QStringLiteral("Table actions"));
    actions_->setIcon(MaterialIcon::themed(kMore, ThemeInk::secondaryText, 18));
    connect(actions_, &QToolButton::clicked, this, [this] {
        if (onActions_)
            onActions_();
    });
    top->addWidget(actions_);
    column->addLayout(top);

    auto* seats = new PlainLabel(countText(table.seatingCapacity, QStringLiteral("seat"), QStringLiteral("seats")), this);
    seats->setObjectName(QStringLiteral("tableSeats"));
    QFont sf = seats->font();
    sf.setPixelSize(11);
    seats->setFont(sf);
    seats->setStyleSheet(QStringLiteral("color: #757575; background: transparent; border: none;"));
    column->addWidget(seats);

    auto* chip = new PlainLabel(table.statusLabel(), this);
    chip->setObjectName(QStringLiteral("tableStatus"));
    QFont cf = chip->font();
    cf.setPixelSize(11);
    cf.setBold(true);
    chip->setFont(cf);
    chip->setStyleSheet(QStringLiteral("color: white; background: %1; border: none; border-radius: 8px; padding: 2px 8px;")
                            .arg(colour.name()));
    auto* chipRow = new QHBoxLayout;
    chipRow->addWidget(chip);
    chipRow->addStretch(1);
    column->addLayout(chipRow);
    number->setStyleSheet(QStringLiteral("background: transparent; border: none;"));

    longPress_.setSingleShot(true);
    longPress_.setInterval(kLongPressMs);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        // Set before the callback, so that a release delivered while onActions_ is still running
        // already counts as part of the long press.
        longPressed_ = true;
        if (onActions_)
            onActions_();
    });
}

void TableCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Each press starts afresh; a flag left from an earlier long press would swallow this tap.
        longPressed_ = false;
        longPress_.start();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void TableCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    // Stopped before anything else, or the timeout could still open the actions after a short tap.
    longPress_.stop();
    event->accept();
    // Dragging off the card before letting go cancels the tap. The position is relative to the
    // card, so on a 110 px wide card a release at x = 115 opens nothing.
    if (!longPressed_ && rect().contains(event->position().toPoint()) && onOpen_)
        onOpen_();
}
