/*
 * Turns an amount to pay into a wrapping row of buttons and emits picked() with the value of the
 * one clicked. setAmount() replaces all buttons when the amount differs; CashPresets supplies the
 * values, and the owner's function words each label but the first.
 */
#include "features/pos/widgets/CashPresetRow.h"

#include "features/auth/widgets/WrapLayout.h"
#include "features/pos/CashPresets.h"
#include "l10n/AppLocalizations.h"

#include <QPushButton>

CashPresetRow::CashPresetRow(Label label, QWidget* parent) : QWidget(parent), label_(std::move(label))
{
    setObjectName(QStringLiteral("cashPresetRow"));
    wrap_ = new WrapLayout(this, 8, 8);
    wrap_->setContentsMargins(0, 0, 0, 0);
}

void CashPresetRow::setAmount(double amount)
{
    // amount_ starts at 0.0, so without built_ a first call with 0 would return here and build
    // nothing.
    if (built_ && amount == amount_)
        return;
    built_ = true;
    amount_ = amount;
    for (QPushButton* old : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        // Deletion waits for the event loop, so the old button leaves the layout and the screen
        // now.
        wrap_->removeWidget(old);
        old->hide();
        old->deleteLater(); // may be the button whose click led here
    }
    presets_ = CashPresets::forAmount(amount);
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        const double value = presets_[i];
        auto* chip = new QPushButton(i == 0 ? AppLocalizations::current().exactAmount() : label_(value), this);
        chip->setObjectName(QStringLiteral("cashPreset_%1").arg(i));
        chip->setProperty("variant", QStringLiteral("outlined"));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(32);
        connect(chip, &QPushButton::clicked, this, [this, value] { Q_EMIT picked(value); });
        wrap_->addWidget(chip);
    }
}

QStringList CashPresetRow::labels() const
{
    QStringList out;
    // Walking the layout leaves out old buttons that still await deletion.
    for (int i = 0; i < wrap_->count(); ++i) {
        if (auto* b = qobject_cast<QPushButton*>(wrap_->itemAt(i)->widget()))
            out.append(b->text());
    }
    return out;
}
