/*
 * Edits the cart's discount, as a fixed amount or a percentage, in an adaptive sheet. open()
 * builds the dialog inside the sheet's frame, and the constructor fills it from the cart's present
 * discount. Typing and switching the mode stay local; only Apply and the remove button write to
 * the cart, and both then close the sheet. percent_ holds the mode, and setPercentMode() keeps the
 * chips, the suffix, the icon and the wording in step with it.
 */
#include "features/pos/widgets/DiscountDialog.h"

#include "core/utils/Rounding.h"
#include "core/utils/TypedAmount.h"
#include "core/widgets/AdaptiveSheetHost.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FormField.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/pos/PosProvider.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr char16_t kPriceTag = 0xe54e;
constexpr char16_t kPercent = 0xeb58;
constexpr char16_t kPayments = 0xef63;
} // namespace

DiscountDialog::DiscountDialog(PosProvider& pos, QWidget* parent) : QWidget(parent), pos_(&pos)
{
    setObjectName(QStringLiteral("discountDialog"));
    const AppLocalizations texts = AppLocalizations::current();
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    auto* icon = new PlainLabel(this);
    icon->setPixmap(MaterialIcon::pixmap(kPriceTag, theme.strongText(), 22));
    auto* title = new PlainLabel(texts.text(QStringLiteral("applyDiscount"), QStringLiteral("Apply Discount")), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    column->addSpacing(14);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    amountChip_ = new QPushButton(texts.text(QStringLiteral("fixedAmount"), QStringLiteral("Fixed Amount")), this);
    amountChip_->setObjectName(QStringLiteral("discountAmountChip"));
    percentChip_ = new QPushButton(texts.text(QStringLiteral("percentage"), QStringLiteral("Percentage (%)")), this);
    percentChip_->setObjectName(QStringLiteral("discountPercentChip"));
    for (QPushButton* chip : {amountChip_, percentChip_}) {
        // The chips are in no exclusive group. Clicking the checked one makes Qt uncheck it, and
        // setPercentMode() then checks it again, so one of the two stays selected.
        chip->setCheckable(true);
        chip->setMinimumHeight(36);
        chips->addWidget(chip, 1);
    }
    column->addLayout(chips);
    column->addSpacing(16);

    field_ = new FormField(QString(), QStringLiteral("discountValueField"), this);
    field_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Added without an icon; the setPercentMode() call further down gives it the one for the mode.
    modeIcon_ = field_->lineEdit()->addAction(QIcon(), QLineEdit::LeadingPosition);
    modeIcon_->setObjectName(QStringLiteral("discountModeIcon"));
    field_->setText(initialText(pos.discountValue()));
    column->addWidget(field_);
    column->addSpacing(18);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    // The button exists only if a discount was set when the dialog was built; otherwise remove_
    // stays null.
    if (pos.discountValue() > 0) {
        remove_ = new QPushButton(QStringLiteral("Remove Discount"), this);
        remove_->setObjectName(QStringLiteral("discountRemove"));
        remove_->setProperty("variant", QStringLiteral("text"));
        remove_->setStyleSheet(QStringLiteral("color: #DC2626;"));
        actions->addWidget(remove_);
        connect(remove_, &QPushButton::clicked, this, [this] {
            if (pos_)
                pos_->setDiscount(0);
            // Closes even when the cart is gone, so the user is not left with a dead sheet.
            AdaptiveSheetHost::close(this);
        });
    }
    auto* cancel = new QPushButton(texts.text(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("discountCancel"));
    cancel->setProperty("variant", QStringLiteral("text"));
    apply_ = new QPushButton(texts.text(QStringLiteral("apply"), QStringLiteral("Apply")), this);
    apply_->setObjectName(QStringLiteral("discountApply"));
    // Enter in the field applies the discount.
    apply_->setDefault(true);
    actions->addWidget(cancel);
    actions->addWidget(apply_);
    column->addLayout(actions);

    connect(amountChip_, &QPushButton::clicked, this, [this] { setPercentMode(false); });
    connect(percentChip_, &QPushButton::clicked, this, [this] { setPercentMode(true); });
    connect(cancel, &QPushButton::clicked, this, [this] { AdaptiveSheetHost::close(this); });
    connect(apply_, &QPushButton::clicked, this, &DiscountDialog::apply);
    percent_ = !pos.isPercentDiscount();
    // Must come after the chips, the field and its icon exist, since it changes all of them.
    setPercentMode(pos.isPercentDiscount());
    setFocusProxy(field_->lineEdit());
    // Runs on the next turn of the event loop, after the constructor has returned. The line edit
    // is the timer's context, so nothing runs if it is destroyed first. Selecting the text lets
    // typing replace the old value.
    QTimer::singleShot(0, field_->lineEdit(), [edit = field_->lineEdit()] {
        edit->setFocus();
        edit->selectAll();
    });
}

// The caller gets no result; what the user chose is found in the cart.
QCoro::Task<void> DiscountDialog::open(QWidget* context, PosProvider& pos)
{
    // The builder holds a guarded pointer, so if the cart is gone when the sheet asks for its
    // content, no dialog is made.
    QPointer<PosProvider> target(&pos);
    const AdaptiveSheetBuilder builder = [target](QWidget* frame) -> QWidget* {
        return target ? new DiscountDialog(*target, frame) : nullptr;
    };
    co_await showAdaptiveSheet(context, builder, std::nullopt, std::nullopt, 460);
}

QString DiscountDialog::initialText(double discountValue)
{
    // Written as a negation so that NaN is caught along with zero and negative values. The field
    // then starts empty and shows its placeholder.
    if (!(discountValue > 0))
        return {};
    return formatFixed(discountValue, 0);
}

double DiscountDialog::typedValue(const QString& text)
{
    // Text that TypedAmount cannot read becomes 0.0, the same value the remove button sends.
    return TypedAmount::parse(text.trimmed()).value_or(0.0);
}

// Changes only how the number is read, not the number: 10 typed as an amount becomes 10 percent
// after a switch. The cart learns of the mode only in apply().
void DiscountDialog::setPercentMode(bool percent)
{
    percent_ = percent;
    amountChip_->setChecked(!percent);
    percentChip_->setChecked(percent);
    field_->setSuffix(percent ? QStringLiteral("%") : QString());
    // The sign before the value names what is typed as well: a "%" beside an amount reads as a percentage.
    modeIcon_->setIcon(MaterialIcon::themed(percent ? kPercent : kPayments, ThemeInk::secondaryText, 18));
    field_->setPlaceholder(percent ? QStringLiteral("Discount Percentage") : QStringLiteral("Discount Amount"));
    // The label of the field names what is typed.
    if (auto* label = field_->findChild<QLabel*>(QStringLiteral("discountValueFieldLabel")))
        label->setText(percent ? QStringLiteral("Discount Percentage") : QStringLiteral("Discount Amount"));
}

void DiscountDialog::apply()
{
    // Value and mode go in one call, so the cart does not pair a new value with the old mode.
    if (pos_)
        pos_->setDiscount(typedValue(field_->text()), percent_);
    AdaptiveSheetHost::close(this);
}
