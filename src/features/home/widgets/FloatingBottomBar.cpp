/*
 * Lays out a row of chips with a round button between its two groups and paints the rounded bar
 * behind them. The constructor builds both groups through itemWidget() and connects the taps to
 * the callbacks it was given, while paintEvent() draws only the background. Brightness is read
 * once at construction, so a theme switch needs a new bar.
 */
#include "features/home/widgets/FloatingBottomBar.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "features/home/widgets/DockChip.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

FloatingBottomBar::FloatingBottomBar(const std::vector<Item>& left, const std::vector<Item>& right,
                                     const SduiIconRegistry::Icon& centreIcon, std::function<void()> onCentre,
                                     const QColor& primary, QWidget* parent)
    : QWidget(parent), primary_(primary), dark_(currentTheme().brightness() == Brightness::dark)
{
    setObjectName(QStringLiteral("floatingBottomBar"));
    setFixedHeight(64 + 16);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 8);
    row->setSpacing(0);
    // The numbering runs on from the left group into the right one: with two items on each side,
    // the right ones are 2 and 3.
    int position = 0;
    for (const Item& item : left)
        row->addWidget(itemWidget(item, position++), 1);

    auto* centre = new QToolButton(this);
    centre->setObjectName(QStringLiteral("bottom-bar-center"));
    centre->setFixedSize(48, 48);
    centre->setIcon(MaterialIcon::icon(centreIcon, AppTheme::readableOn(primary), 28));
    centre->setIconSize(QSize(28, 28));
    centre->setCursor(Qt::PointingHandCursor);
    centre->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:none;border-radius:24px;}").arg(primary.name()));
    auto* glow = new QGraphicsDropShadowEffect(centre);
    QColor shadow = primary;
    shadow.setAlphaF(0.45);
    glow->setColor(shadow);
    glow->setBlurRadius(16);
    glow->setOffset(0, 4);
    centre->setGraphicsEffect(glow);
    connect(centre, &QToolButton::clicked, this, [onCentre] {
        if (onCentre)
            onCentre();
    });
    // Without stretch the button keeps its fixed size while the chips share the remaining width.
    // It sits in the middle only when both groups hold the same number of items.
    row->addWidget(centre, 0, Qt::AlignCenter);

    for (const Item& item : right)
        row->addWidget(itemWidget(item, position++), 1);
}

QWidget* FloatingBottomBar::itemWidget(const Item& item, int position)
{
    auto* chip = new DockChip(item.icon, item.label, item.selected, 140, this);
    chip->setObjectName(QStringLiteral("bottom-bar-item-%1").arg(position));
    // Copied into the lambda, because the item belongs to the caller and may be gone by the time
    // of a tap.
    const auto onTap = item.onTap;
    connect(chip, &DockChip::clicked, this, [onTap] {
        if (onTap)
            onTap();
    });
    return chip;
}

void FloatingBottomBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixels put the 1 px outline on whole pixels. Of the 80 px height this leaves a bar
    // of 63 px.
    const QRectF bar = QRectF(rect()).adjusted(12.5, 8.5, -12.5, -8.5);
    QPainterPath path;
    path.addRoundedRect(bar, 22, 22);
    painter.fillPath(path, dark_ ? QColor(0x1E, 0x29, 0x3B) : QColor(Qt::white));
    painter.setPen(QPen(dark_ ? QColor(0x33, 0x41, 0x55) : QColor(0xE2, 0xE8, 0xF0), 1));
    painter.drawPath(path);
}
