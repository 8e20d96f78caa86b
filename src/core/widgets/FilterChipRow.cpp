/*
 * Shows a scrollable row of chips whose lit state is decided by the owner, not by the click. A
 * click only reports the chip's value; the owner answers with one of the two selection setters,
 * which store the new state and restyle the row. The chips and their buttons are kept in two lists
 * of the same order, and lookups and styling pair them by index.
 */
#include "core/widgets/FilterChipRow.h"

#include "core/utils/MnemonicText.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"

#include <QHBoxLayout>
#include <QPushButton>

FilterChipRow::FilterChipRow(const std::vector<Chip>& chips, const QString& objectPrefix, const QColor& accent,
                             QWidget* parent)
    : QScrollArea(parent), chips_(chips), accent_(accent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setFixedHeight(52);
    auto* row = new QWidget;
    row->setObjectName(objectPrefix + QStringLiteral("row"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    for (const Chip& chip : chips_) {
        // Escaped so that an ampersand in a label is shown rather than taken as a shortcut marker.
        auto* button = new QPushButton(escapeMnemonic(chip.label), row);
        button->setObjectName(objectPrefix + chip.value);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(34);
        const QString value = chip.value;
        connect(button, &QPushButton::clicked, this, [this, value] {
            // Qt toggles a checkable button before it emits clicked, so the stored state has to be
            // put back first. Setting the checked state does not emit clicked, so this cannot
            // loop.
            restyle(); // undo the click's own toggle; the owner decides
            Q_EMIT chipClicked(value);
        });
        layout->addWidget(button);
        buttons_.push_back(button);
    }
    layout->addStretch(1);
    setWidget(row);
    // The first chip starts out lit, without a signal being sent.
    if (!chips_.empty())
        selected_ = chips_.front().value;
    restyle();
}

void FilterChipRow::setSelected(const QString& value)
{
    selected_ = value;
    // A predicate left from an earlier call would take precedence over the value in restyle().
    matches_ = nullptr;
    restyle();
}

void FilterChipRow::setSelectedWhere(std::function<bool(const QString&)> matches)
{
    // The predicate is kept and runs again on every restyle, including after each click, so
    // whatever it captures must stay valid that long. It can light several chips, while
    // `selected_` records only the first match.
    matches_ = std::move(matches);
    selected_.clear();
    for (const Chip& chip : chips_) {
        if (matches_ && matches_(chip.value)) {
            selected_ = chip.value;
            break;
        }
    }
    restyle();
}

void FilterChipRow::setLabel(const QString& value, const QString& label)
{
    if (QPushButton* button = chip(value))
        button->setText(escapeMnemonic(label));
}

QPushButton* FilterChipRow::chip(const QString& value) const
{
    for (size_t i = 0; i < chips_.size(); ++i) {
        if (chips_[i].value == value)
            return buttons_[i];
    }
    return nullptr;
}

void FilterChipRow::restyle()
{
    const AppTheme theme = currentTheme();
    QColor neutral = theme.colorScheme().surfaceVariant;
    neutral.setAlphaF(0.5);
    for (size_t i = 0; i < chips_.size(); ++i) {
        QPushButton* button = buttons_[i];
        // The predicate decides when there is one; otherwise the chip equal to the stored value is
        // lit, and a value no chip has leaves the whole row off.
        const bool on = matches_ ? matches_(chips_[i].value) : chips_[i].value == selected_;
        button->setChecked(on);
        // On the accent, in whichever of black and white reads on it.
        const QColor ink = AppTheme::readableOn(accent_);
        if (chips_[i].glyph)
            button->setIcon(MaterialIcon::icon(chips_[i].glyph, on ? ink : theme.secondaryText(), 18));
        // The neutral colour is written with its alpha, since the plain form of the name would
        // drop the half transparency set above.
        button->setStyleSheet(
            on ? QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; border: 1px solid %1;"
                                " border-radius: 17px; padding: 0 14px; }")
                     .arg(accent_.name(), ink.name())
               : QStringLiteral("QPushButton { background: %1; color: %2; font-weight: normal; border: 1px solid %3;"
                                " border-radius: 17px; padding: 0 14px; }")
                     .arg(neutral.name(QColor::HexArgb), theme.strongText().name(), theme.border().name()));
    }
}
