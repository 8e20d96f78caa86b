/*
 * Lays destinations out as chips in a scroll area, along a row for the top and bottom kinds and
 * down a column for the rail. The constructor makes the lasting frame, and setDestinations()
 * replaces the chips inside it as a whole. Clicks leave as signals with the chip's index, so the
 * dock itself never navigates or changes the selection; its owner calls setDestinations() again
 * for that.
 */
#include "features/home/widgets/NavigationDock.h"

#include "l10n/AppLocalizations.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "features/home/widgets/DockChip.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QToolButton>

namespace {
constexpr char16_t supportAgentGlyph = 0xf0e2;
}

NavigationDock::NavigationDock(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    const bool vertical = kind == Kind::rail;
    setObjectName(kind == Kind::top ? QStringLiteral("topDock") : kind == Kind::bottom ? QStringLiteral("bottomDock")
                                                                                       : QStringLiteral("compactRail"));
    auto* outer = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // A horizontal strip scrolls with the wheel; a scroll bar would not fit its height.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wheel events arrive at the viewport, not at the dock, so eventFilter() has to listen there.
    if (!vertical)
        scroll_->viewport()->installEventFilter(this);
    scroll_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll_);
    content->setAutoFillBackground(false);
    strip_ = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, content);
    strip_->setContentsMargins(vertical ? 4 : 12, vertical ? 8 : 0, vertical ? 4 : 12, vertical ? 8 : 0);
    strip_->setSpacing(vertical ? 2 : 0);
    scroll_->setWidget(content);
    outer->addWidget(scroll_, 1);
    // The help button belongs to the outer layout, not to the strip, so it stays visible while the
    // rail scrolls. The horizontal docks have no such button and get a fixed height instead.
    if (vertical) {
        auto* help = new QToolButton(this);
        help->setObjectName(QStringLiteral("compactRailHelp"));
        help->setIcon(MaterialIcon::icon(supportAgentGlyph, QColor(0x16, 0xA3, 0x4A), 24));
        help->setIconSize(QSize(24, 24));
        help->setToolTip(AppLocalizations::current().text(QStringLiteral("Help & Support")));
        help->setAutoRaise(true);
        help->setCursor(Qt::PointingHandCursor);
        connect(help, &QToolButton::clicked, this, &NavigationDock::helpRequested);
        outer->addSpacing(12);
        outer->addWidget(help, 0, Qt::AlignHCenter);
        outer->addSpacing(12);
    } else {
        setFixedHeight(kind == Kind::top ? 52 : 64);
    }
}

// Removes the old chips and the trailing stretch, then makes new ones. The selection is a plain
// comparison of indexes, so a value such as -1 matches no chip.
void NavigationDock::setDestinations(const std::vector<Destination>& destinations, int selected)
{
    clearLayout(strip_);
    const bool vertical = kind_ == Kind::rail;
    for (size_t i = 0; i < destinations.size(); ++i) {
        auto* chip = new DockChip(destinations[i].icon, destinations[i].label, int(i) == selected, vertical ? 80 : 120,
                                  strip_->parentWidget());
        chip->setObjectName(QStringLiteral("dock-chip-%1").arg(i));
        // A chip in a row may not become narrower than its size hint. Too many chips then make the
        // strip wider than the viewport, which gives it something to scroll, where they would
        // otherwise be squeezed.
        if (vertical)
            chip->setFixedHeight(58);
        else
            chip->setMinimumWidth(chip->sizeHint().width());
        const int index = int(i);
        connect(chip, &DockChip::clicked, this, [this, index] { Q_EMIT destinationChosen(index); });
        strip_->addWidget(chip);
    }
    // Keeps the chips packed at the start when there is room to spare.
    strip_->addStretch(1);
}

// Turns the wheel into sideways scrolling through the hidden scroll bar, which still holds the
// position.
bool NavigationDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        QScrollBar* bar = scroll_->horizontalScrollBar();
        // A sideways delta wins over a vertical one. With the bar at 300, a delta of 120 moves it
        // to 180 and one of -120 to 420; setValue() keeps the result within the bar's range.
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The separating line lies on the edge towards the page: the bottom of the top dock, the top of
// the bottom dock. The rail draws none.
void NavigationDock::paintEvent(QPaintEvent*)
{
    const AppTheme theme = currentTheme();
    QPainter painter(this);
    painter.fillRect(rect(), theme.surface());
    painter.setPen(theme.border());
    if (kind_ == Kind::top)
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    else if (kind_ == Kind::bottom)
        painter.drawLine(rect().topLeft(), rect().topRight());
}
