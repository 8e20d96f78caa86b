/*
 * Builds the cash entry of a sale page: a text input, a panel with the change due and, when the
 * description lists them, a row of quick-amount chips. The constructor reads the description and
 * creates the child widgets once. Typing and chip clicks both end in commit(), which writes the
 * amount to the page's form values, stores it in tendered_ and calls refresh(). refresh() derives
 * the change text and the checked chip from tendered_, total_ and decimals_, so those three must
 * be current before it runs.
 */
#include "core/sdui/widgets/SduiCashTenderedField.h"

#include "core/providers/SignedInCompany.h"
#include "core/sdui/DynamicSchemaContext.h"
#include "core/sdui/widgets/DynamicSchemaParser.h"
#include "core/sdui/widgets/SduiFlowLayout.h"
#include "core/utils/ColorHex.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/Rounding.h"
#include "core/utils/TypedAmount.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kDarkGreen(0x16, 0x65, 0x34);

QString two(double amount) { return formatFixed(amount, 2); }

} // namespace

QWidget* SduiCashTenderedField::build(QWidget* context, const json::Object& description)
{
    // The context becomes the Qt parent and so owns the returned field.
    return new SduiCashTenderedField(description, context);
}

// Text is filtered before it is parsed, so a currency sign or thousands comma does no harm:
// "$1,250.50" becomes "1250.50" and reads as 1250.5. Only ASCII digits pass the filter. A null
// value takes the text path with an empty string.
double SduiCashTenderedField::numberOf(const json::Value* value)
{
    if (value && value->is_number())
        return value->to_number<double>();
    const QString text = value ? json::textForm(*value) : QString();
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-')
            kept.append(c);
    }
    // A tendered amount is never below nothing; text that is no amount ("1.2.3", "-5") counts as nothing
    // handed over rather than as a debt.
    return TypedAmount::parse(kept, QLocale::c()).value_or(0.0);
}

SduiCashTenderedField::SduiCashTenderedField(const json::Object& description, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sduiCashTenderedField"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const json::Value* name = json::find(description, "name");
    // Without a "name" the amount is stored under the key "tendered".
    name_ = name ? json::textForm(*name) : QStringLiteral("tendered");
    total_ = numberOf(json::find(description, "total"));
    // Read before the chips are built, because their labels, the duplicate check and the change
    // due all compare amounts at this precision.
    decimals_ = signedInMinorDecimals();
    const json::Value* currency = json::find(description, "currency");
    currency_ = currency ? json::textForm(*currency) : QStringLiteral("$");
    // The input shows the initial text as written while tendered_ holds its number, so a text that
    // is no amount stays visible but counts as 0.
    const json::Value* initial = json::find(description, "initial_value");
    const QString initialText = initial ? json::textForm(*initial) : QString();
    tendered_ = numberOf(initial ? initial : nullptr);

    const AppTheme theme = currentTheme();
    const bool dark = DynamicSchemaParser::isDark();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(10);

    auto* caption = new PlainLabel(DynamicSchemaParser::tr(json::readString(description, "label", QStringLiteral("Cash Tendered by Customer"))), this);
    caption->setObjectName(QStringLiteral("sduiCashTenderedLabel"));
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600; background: transparent;")
                               .arg(theme.secondaryText().name()));
    column->addWidget(caption);

    input_ = new QLineEdit(initialText, this);
    input_->setObjectName(QStringLiteral("sduiCashTenderedInput"));
    input_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    input_->addAction(MaterialIcon::icon(0xe8a1 /* payments */, kGreen, 20), QLineEdit::LeadingPosition);
    input_->setMinimumHeight(44);
    input_->setStyleSheet(QStringLiteral("QLineEdit { font-size: 16px; font-weight: 600; padding: 6px 10px; border-radius: 10px;"
                                         " border: 1px solid %1; background: %2; color: %3; }"
                                         " QLineEdit:focus { border: 2px solid %4; }")
                              .arg(theme.border().name(), theme.inputFill().name(), theme.strongText().name(), kGreen.name()));
    caption->setBuddy(input_);
    column->addWidget(input_);
    // textEdited fires for the user's edits and not for setText(), so the text commit() writes
    // after a chip click does not come back here. Passing false leaves the text and cursor alone
    // while the cashier is typing.
    connect(input_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Wrapped as a JSON string so that typed text follows the same number rule as the
        // description's values.
        const json::Value typed = json::str(text);
        commit(numberOf(&typed), false);
    });

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("sduiCashChangePanel"));
    // The selector names this one object because a QLabel is itself a QFrame: a bare QFrame rule
    // would frame the labels inside the panel as well.
    panel->setStyleSheet(QStringLiteral("QFrame#sduiCashChangePanel { background: %1; border: 1px solid %2; border-radius: 12px; }")
                             .arg(cssRgba(kGreen, dark ? 0.16 : 0.08), cssRgba(kGreen, 0.45)));
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(14, 10, 14, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* upper = new PlainLabel(QStringLiteral("CHANGE DUE TO CUSTOMER"), panel);
    upper->setStyleSheet(QStringLiteral("color: %1; font-size: 10px; font-weight: 700; letter-spacing: 0.6px; background: transparent; border: none;")
                             .arg(kGreen.name()));
    auto* line = new PlainLabel(QStringLiteral("Change Due to Customer"), panel);
    line->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600; background: transparent; border: none;")
                            .arg(theme.strongText().name()));
    texts->addWidget(upper);
    texts->addWidget(line);
    panelRow->addLayout(texts, 1);
    change_ = new PlainLabel(panel);
    change_->setObjectName(QStringLiteral("sduiCashChangeDue"));
    change_->setStyleSheet(QStringLiteral("color: %1; font-size: 22px; font-weight: 800; background: transparent; border: none;")
                               .arg((dark ? QColor(0x4A, 0xDE, 0x80) : kDarkGreen).name()));
    panelRow->addWidget(change_, 0, Qt::AlignVCenter);
    column->addWidget(panel);

    // With a missing, empty or non-array "quick_cash" no chip row is made, chips_ stays empty and
    // refresh() only updates the change.
    if (const json::Array* quick = json::asArray(json::find(description, "quick_cash")); quick && !quick->empty()) {
        auto* chipsBox = new QWidget(this);
        chipsBox->setObjectName(QStringLiteral("sduiCashQuickChips"));
        auto* flow = new SduiFlowLayout(chipsBox);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->setGaps(8, 8);
        for (const json::Value& entry : *quick) {
            const double amount = numberOf(&entry);
            // The label depends on the total: for a total of 50 with "$" as currency, an entry of
            // 50 reads "EXACT" and one of 100 reads "$100.00".
            const QString text = money::same(amount, total_, decimals_) ? QStringLiteral("EXACT") : currency_ + two(amount);
            // A quick list built from rounded amounts repeats the total when it is round already: one chip
            // per amount, or two would read "EXACT" and show chosen together.
            if (std::any_of(chips_.begin(), chips_.end(),
                            [&](const auto& chip) { return money::same(chip.first, amount, decimals_); }))
                continue;
            auto* chip = new QPushButton(text, chipsBox);
            chip->setObjectName(QStringLiteral("sduiCashQuickChip"));
            chip->setCursor(Qt::PointingHandCursor);
            chip->setCheckable(true);
            chip->setFixedHeight(32);
            chip->setStyleSheet(QStringLiteral("QPushButton { min-height: 0px; padding: 6px 14px; border-radius: 16px; font-weight: 700; font-size: 13px;"
                                               " border: 1px solid %1; color: %1; background: transparent; }"
                                               " QPushButton:checked { background: %2; border-color: %2; color: white; }")
                                    .arg((dark ? QColor(0x4A, 0xDE, 0x80) : kGreen).name(), kDarkGreen.name()));
            // A click toggles a checkable button by itself, which would uncheck a chip that is
            // already chosen. The refresh() at the end of commit() sets the state again from the
            // amount, so that chip stays checked. The amount committed is the entry's own, also
            // for "EXACT".
            connect(chip, &QPushButton::clicked, this, [this, amount] { commit(amount, true); });
            flow->addWidget(chip);
            // The pointers do not own the chips; chipsBox does, and it lives as long as the field.
            chips_.emplace_back(amount, chip);
        }
        column->addWidget(chipsBox);
    }
    // Comes last because it needs change_ and the complete chip list; it shows the change and
    // checks a chip for the initial amount.
    refresh();

    // The first value goes to the page once the field stands on it.
    QTimer::singleShot(0, this, [this] {
        // Runs even if nobody touches the field, so the form holds "0.00" when there is no initial
        // value. With this as the timer's context, the call is dropped if the field is destroyed
        // first.
        if (const DynamicSchemaContext* scope = DynamicSchemaContext::of(this))
            scope->setValue(name_, json::str(two(tendered_)));
    });
}

// Too little cash shows as no change rather than a negative amount: for a total of 20, tendering
// 50 gives 30 and tendering 15 gives 0.
double SduiCashTenderedField::changeDue() const
{
    return std::max(0.0, money::difference(tendered_, total_, decimals_));
}

// The one path by which user input changes the amount. Without a surrounding DynamicSchemaContext
// the form write is skipped, but the field still updates itself. writeField is true for chips,
// whose amount must replace the typed text.
void SduiCashTenderedField::commit(double amount, bool writeField)
{
    if (const DynamicSchemaContext* scope = DynamicSchemaContext::of(this))
        scope->setValue(name_, json::str(two(amount)));
    // Must be set before refresh(), which reads it for both the change and the chips.
    tendered_ = amount;
    if (writeField) {
        input_->setText(two(amount));
        input_->setCursorPosition(int(input_->text().size()));
    }
    refresh();
}

// Chips are matched by amount and not by which one was clicked, so typing 50 also checks the
// "$50.00" chip, and typing on to 505 unchecks it. setChecked() does not emit clicked, so this
// cannot lead back into commit().
void SduiCashTenderedField::refresh()
{
    change_->setText(currency_ + two(changeDue()));
    for (const auto& [amount, chip] : chips_)
        chip->setChecked(money::same(amount, tendered_, decimals_));
}
