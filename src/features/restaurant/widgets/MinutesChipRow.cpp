/*
 * Shows one minutes value in two places, a strip of checkable preset buttons and a free-entry
 * field, and keeps them in step. A chip click, typed text and setValue all store value_ and then
 * call refresh, which redraws both from it. Clicks and typed numbers also report through
 * onChange_, while setValue stays silent. presets_ and chips_ run in parallel: index i in one
 * belongs to index i in the other, so neither may change alone.
 */
#include "features/restaurant/widgets/MinutesChipRow.h"

#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

MinutesChipRow::MinutesChipRow(const QString& label, std::vector<Preset> presets, int value,
                               std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent), presets_(std::move(presets)), value_(value), onChange_(std::move(onChange))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    auto* caption = new PlainLabel(label, this);
    QFont f = caption->font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    caption->setFont(f);
    caption->setMinimumWidth(64);
    row->addWidget(caption);

    // The presets sit in a scroll area so that a long set scrolls sideways instead of forcing the
    // whole row wider.
    auto* strip = new QScrollArea(this);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFixedHeight(36);
    auto* chipsHost = new QWidget(strip);
    auto* chipRow = new QHBoxLayout(chipsHost);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    for (const Preset& preset : presets_) {
        auto* chip = new QPushButton(preset.second, chipsHost);
        chip->setObjectName(QStringLiteral("minutesChip%1").arg(preset.first));
        chip->setCheckable(true);
        chip->setFixedHeight(30);
        chip->setCursor(Qt::PointingHandCursor);
        const int minutes = preset.first;
        // Qt has already toggled a checkable button when clicked arrives, so a click on the
        // selected chip unchecks it; refresh checks it again from value_. The setChecked calls
        // there raise toggled, not clicked, so this handler does not re-enter.
        connect(chip, &QPushButton::clicked, this, [this, minutes] {
            custom_->blockSignals(true);
            custom_->clear();
            custom_->blockSignals(false);
            value_ = minutes;
            refresh();
            if (onChange_)
                onChange_(minutes);
        });
        chips_.push_back(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    strip->setWidget(chipsHost);
    row->addWidget(strip, 1);

    custom_ = new QLineEdit(this);
    custom_->setObjectName(QStringLiteral("minutesCustom"));
    custom_->setPlaceholderText(QStringLiteral("Custom m"));
    // At least 75 px, and as wide as its hint needs in the field's 12 px type: the padding, border and the
    // line edit's own margin of 2 px on both sides, so the hint is never cut short.
    QFont hintFont = custom_->font();
    hintFont.setPixelSize(12);
    // The sum adds 2 * 7 + 2 = 16 px to the hint: a 50 px hint gives 66 and the 75 px minimum
    // wins, a 70 px hint gives 86.
    const int hintWidth = QFontMetrics(hintFont).horizontalAdvance(custom_->placeholderText()) + 2 * (4 + 1 + 2) + 2;
    custom_->setFixedSize(std::max(75, hintWidth), 34);
    custom_->setAlignment(Qt::AlignCenter);
    custom_->setInputMethodHints(Qt::ImhDigitsOnly);
    // A starting value that is no preset has no chip to show it, so the field does. setText does
    // not raise textEdited, so construction never calls onChange_.
    if (!isPreset(value_))
        custom_->setText(QString::number(value_));
    // textEdited fires for user edits only, unlike textChanged, so the clear() calls in this class
    // do not come back as input.
    connect(custom_, &QLineEdit::textEdited, this, &MinutesChipRow::onCustomText);
    // Enter applies the text again, so onChange_ can run twice with the same number. When the
    // field was emptied for a preset, Enter finds no number and does nothing.
    connect(custom_, &QLineEdit::returnPressed, this, [this] { onCustomText(custom_->text()); });
    row->addWidget(custom_);
    refresh();
}

bool MinutesChipRow::isPreset(int minutes) const
{
    return std::any_of(presets_.begin(), presets_.end(), [&](const Preset& p) { return p.first == minutes; });
}

QPushButton* MinutesChipRow::chip(int minutes) const
{
    // chips_ was filled in the order of presets_, so the index found in one is valid in the other.
    // The caller gets null for minutes that are no preset.
    for (std::size_t i = 0; i < presets_.size(); ++i)
        if (presets_[i].first == minutes)
            return chips_[i];
    return nullptr;
}

void MinutesChipRow::setValue(int minutes)
{
    // An unchanged value returns early, and onChange_ is not called below either, so a caller can
    // hand back the value it was just given without starting a loop.
    if (minutes == value_)
        return;
    value_ = minutes;
    if (isPreset(minutes)) {
        custom_->blockSignals(true);
        custom_->clear();
        custom_->blockSignals(false);
    }
    refresh();
}

void MinutesChipRow::onCustomText(const QString& text)
{
    bool whole = false;
    // toInt fails on empty text, "1.5", "10m" and numbers too large for int. In these cases, and
    // for 0 or less, value_ stays at the last good number and nothing is reported.
    const int minutes = text.trimmed().toInt(&whole);
    if (!whole || minutes <= 0)
        return;
    value_ = minutes;
    if (isPreset(minutes)) {
        // The chip takes over: the field empties.
        custom_->blockSignals(true);
        custom_->clear();
        custom_->blockSignals(false);
    }
    refresh();
    if (onChange_)
        onChange_(minutes);
}

void MinutesChipRow::refresh()
{
    const AppTheme theme = currentTheme();
    const ColorScheme& scheme = theme.colorScheme();
    // Decides both sides at once: with presets 5 and 10, the value 10 checks that chip and leaves
    // the field plain, while 12 unchecks both and tints the field.
    const bool preset = isPreset(value_);
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        QPushButton* chip = chips_[i];
        const bool selected = preset && presets_[i].first == value_;
        chip->setChecked(selected);
        chip->setStyleSheet(QStringLiteral("QPushButton { min-height: 0px; padding: 0px 10px; border-radius: 14px; font-size: 12px;"
                                           " border: 1px solid %1; background: %2; color: %3; }")
                                .arg(selected ? scheme.primary.name() : theme.border().name(),
                                     selected ? scheme.primaryContainer.name() : QStringLiteral("transparent"),
                                     selected ? scheme.onPrimaryContainer.name() : theme.bodyText().name()));
    }
    custom_->setStyleSheet(QStringLiteral("QLineEdit { min-height: 0px; padding: 0px 4px; font-size: 12px; border-radius: 8px;"
                                           " border: 1px solid %1; background: %2; }")
                               .arg(theme.border().name(),
                                    preset ? theme.inputFill().name() : scheme.primaryContainer.name()));
}
