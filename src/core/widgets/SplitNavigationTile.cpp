/*
 * Builds a navigation row, with an arrow button and a collapsible area when there are children,
 * from one set of inputs. The constructor and setInputs() settle expanded_ and call build(), which
 * discards the old widgets, makes new ones and ends in setExpanded(). Clicks on the row and on the
 * arrow meet in toggle(), which calls setExpanded() with animation. expandButton_ and childArea_
 * are null in a tile without children, so they are checked before use.
 */
#include "core/widgets/SplitNavigationTile.h"

#include "core/utils/PlainToolTip.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/services/sync/widgets/ElidedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace {
constexpr char16_t kExpandMore = 0xe5cf;
constexpr int kArrowSize = 20;
} // namespace

SplitNavigationTile::SplitNavigationTile(SplitNavigationTileInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("splitNavigationTile"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    heightAnimation_.setDuration(animationMs);
    heightAnimation_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&heightAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (childArea_)
            childArea_->setMaximumHeight(value.toInt());
    });
    connect(&heightAnimation_, &QVariantAnimation::finished, this, [this] {
        if (!childArea_)
            return;
        // A collapsed area is hidden as well. An expanded one loses its height cap, so children
        // that grow later are not cut off at the height the animation ended on.
        childArea_->setVisible(expanded_);
        childArea_->setMaximumHeight(expanded_ ? QWIDGETSIZE_MAX : 0);
    });
    arrowAnimation_.setDuration(animationMs);
    connect(&arrowAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { paintArrow(value.toReal()); });

    // Decided once, at first use.
    expanded_ = inputs_.initiallyExpanded && hasChildren();
    build();
}

// Keeps the present state where it can: initiallyExpanded opens the tile, but a false value does
// not close one that is open. Losing all children does.
void SplitNavigationTile::setInputs(SplitNavigationTileInputs inputs)
{
    const bool wasExpanded = expanded_;
    inputs_ = std::move(inputs);
    if (!hasChildren() && expanded_)
        expanded_ = false;
    if (inputs_.initiallyExpanded && hasChildren())
        expanded_ = true;
    Q_UNUSED(wasExpanded);
    build();
}

void SplitNavigationTile::build()
{
    // A running animation would go on applying its old heights and angles to the new widgets.
    heightAnimation_.stop();
    arrowAnimation_.stop();
    // The layout item and its widget are deleted separately. The widget goes only when the event
    // loop runs, so a leading or child widget passed in again is moved to its new parent below
    // before the old holder is destroyed; those not passed again go with it.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Cleared because the new inputs may have no children, and the null checks elsewhere rely on
    // it.
    expandButton_ = nullptr;
    childArea_ = nullptr;

    const AppTheme theme = currentTheme();
    // Every widget made in the parent it stays in: moving a styled widget under another parent styles it
    // and everything in it again.
    auto* topHolder = new QWidget(this);
    auto* top = new QHBoxLayout(topHolder);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    row_ = new QWidget(topHolder);
    row_->setObjectName(inputs_.rowKey.isEmpty() ? QStringLiteral("splitNavigationRow") : inputs_.rowKey);
    row_->setAttribute(Qt::WA_StyledBackground);
    row_->setCursor(Qt::PointingHandCursor);
    row_->setFixedHeight(inputs_.dense ? 40 : 48);
    const QColor text = inputs_.selected && inputs_.selectedTextColor.isValid() ? inputs_.selectedTextColor
                                                                                 : theme.bodyText();
    // Without a valid selection colour a selected row stays transparent and differs only by its
    // font weight and, if given, its text colour.
    const QColor background = inputs_.selected && inputs_.selectedBackgroundColor.isValid()
                                  ? inputs_.selectedBackgroundColor
                                  : QColor(Qt::transparent);
    // The object name becomes the style's id selector, so rowKey must be usable as one. The first
    // arg() fills %1 and %2 together, the next two the radius and the text colour.
    row_->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: %3px; } #%1 QLabel { color: %4; "
                                       "background: transparent; }")
                            .arg(row_->objectName(), background.name(QColor::HexArgb))
                            .arg(inputs_.cornerRadius)
                            .arg(text.name(QColor::HexArgb)));
    auto* line = new QHBoxLayout(row_);
    line->setContentsMargins(inputs_.contentPadding);
    line->setSpacing(inputs_.dense ? 12 : 16);
    if (inputs_.leading) {
        // The tile takes the leading widget over: from here it lives and dies with the row.
        inputs_.leading->setParent(row_);
        line->addWidget(inputs_.leading);
    }
    // A title longer than the row ends in "…", with the whole title as the row's tooltip. Not the label's:
    // a tooltip takes the text colour the row's style gives its labels, which does not read on the
    // tooltip's dark ground.
    auto* title = new ElidedLabel(row_);
    title->setFullText(inputs_.title);
    title->setToolTip(QString());
    topHolder->setToolTip(plainToolTip(inputs_.title));
    titleLabel_ = title;
    titleLabel_->setObjectName(QStringLiteral("splitNavigationTitle"));
    QFont font = titleLabel_->font();
    font.setPixelSize(inputs_.dense ? 14 : 15);
    font.setWeight(inputs_.selected ? QFont::DemiBold : QFont::Normal);
    titleLabel_->setFont(font);
    // Next to the icon on the page's reading side, also for a Latin-only title on a right-to-left page.
    titleLabel_->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute |
                              (titleLabel_->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    line->addWidget(titleLabel_, 1);
    // The row is a plain widget without a click signal, so eventFilter() reads its mouse releases.
    row_->installEventFilter(this);

    top->addWidget(row_, 1);
    if (hasChildren()) {
        expandButton_ = new QToolButton(topHolder);
        expandButton_->setObjectName(inputs_.expandKey.isEmpty() ? QStringLiteral("splitNavigationExpand")
                                                                  : inputs_.expandKey);
        expandButton_->setAutoRaise(true);
        expandButton_->setIconSize(QSize(kArrowSize, kArrowSize));
        expandButton_->setCursor(Qt::PointingHandCursor);
        connect(expandButton_, &QToolButton::clicked, this, &SplitNavigationTile::toggle);
        top->addWidget(expandButton_);
    }
    column_->addWidget(topHolder);

    if (hasChildren()) {
        childArea_ = new QWidget(this);
        childArea_->setObjectName(QStringLiteral("splitNavigationChildren"));
        auto* children = new QVBoxLayout(childArea_);
        children->setContentsMargins(0, 0, 0, 0);
        children->setSpacing(0);
        for (QWidget* child : std::as_const(inputs_.children)) {
            child->setParent(childArea_);
            children->addWidget(child);
        }
        column_->addWidget(childArea_);
    }
    // Has to come last, since it sets the tooltip, arrow and visibility of the widgets just made.
    setExpanded(expanded_, false);
}

void SplitNavigationTile::toggle()
{
    if (!hasChildren())
        return;
    setExpanded(!expanded_, true);
}

// Drops what the user opened or closed and returns to the state the inputs ask for.
void SplitNavigationTile::restoreInitialExpansion()
{
    // setExpanded() does not stop the animations when called without one, so they are stopped here
    // first.
    heightAnimation_.stop();
    arrowAnimation_.stop();
    setExpanded(inputs_.initiallyExpanded, false);
}

void SplitNavigationTile::setExpanded(bool expanded, bool animate)
{
    // Keeps the rule that a tile without children is never expanded, whatever the caller asks.
    expanded_ = expanded && hasChildren();
    if (expandButton_)
        expandButton_->setToolTip(plainToolTip(expanded_ ? inputs_.collapseTooltip : inputs_.expandTooltip));
    if (!childArea_)
        return;
    if (!animate) {
        childArea_->setVisible(expanded_);
        childArea_->setMaximumHeight(expanded_ ? QWIDGETSIZE_MAX : 0);
        paintArrow(expanded_ ? 0.5 : 0.0);
        return;
    }
    // Asked only for an animation: the size of the children styles every one of them, and a tile being made
    // is often moved under another one next, which would style them all again.
    const int full = childArea_->sizeHint().height();
    // A click during an animation carries on from the height reached: an area of 200 caught
    // opening at 120 closes from 120 to 0.
    const int from = childArea_->isVisible() ? qMin(childArea_->height(), full) : 0;
    // Capped before it is shown, so a hidden area starts at height 0 instead of flashing open.
    childArea_->setMaximumHeight(from);
    // Stays visible while closing too; the finished handler hides it.
    childArea_->setVisible(true);
    heightAnimation_.stop();
    heightAnimation_.setStartValue(from);
    heightAnimation_.setEndValue(expanded_ ? full : 0);
    heightAnimation_.start();
    arrowAnimation_.stop();
    arrowAnimation_.setStartValue(expanded_ ? 0.0 : 0.5);
    arrowAnimation_.setEndValue(expanded_ ? 0.5 : 0.0);
    arrowAnimation_.start();
}

// `turns` counts full rotations: 0.0 is the glyph as drawn, and 0.5 gives 180 degrees, upside
// down, for an open tile.
void SplitNavigationTile::paintArrow(qreal turns)
{
    if (!expandButton_)
        return;
    const QColor colour = inputs_.arrowColor.isValid() ? inputs_.arrowColor : currentTheme().secondaryText();
    const QPixmap glyph = MaterialIcon::pixmap(kExpandMore, colour, kArrowSize);
    QPixmap turned(glyph.size());
    // Lets the painter work in logical units: at a ratio of 2, a glyph of 40 pixels is still 20
    // wide, and its centre stays at 10, 10.
    turned.setDevicePixelRatio(glyph.devicePixelRatio());
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre(kArrowSize / 2.0, kArrowSize / 2.0);
    painter.translate(centre);
    painter.rotate(turns * 360.0);
    painter.translate(-centre);
    painter.drawPixmap(0, 0, glyph);
    // Painting must be finished before the pixmap is handed to the icon.
    painter.end();
    expandButton_->setIcon(QIcon(turned));
}

bool SplitNavigationTile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == row_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && row_->rect().contains(mouse->position().toPoint()))
            toggle();
        // Releases of other buttons end here too, without toggling, and do not pass on to a parent
        // widget.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
