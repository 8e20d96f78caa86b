/*
 * Runs the close-of-shift dialog from its first display to the server's answer. Edits of the
 * counted field and the submit button both read the amount through counted(), so the live line and
 * the submission judge the same text by one rule. submit() starts send() as a detached coroutine,
 * which awaits the provider; a closed shift ends the dialog and puts the server's difference in
 * the opener's window, while a failure is reported and the dialog stays open. The minor decimals
 * are read once, at construction, and serve parsing, comparing and formatting of the difference.
 */
#include "features/cash_register/screens/CloseRegisterSheet.h"

#include "core/providers/SignedInCompany.h"
#include "core/utils/Detached.h"
#include "core/utils/MoneyMath.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/cash_register/CashAmounts.h"
#include "features/cash_register/CashRegisterProvider.h"
#include "l10n/AppLocalizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The expected cash, the formatter and the decimals are set before the body runs, because the body
// already formats the expected amount and calls updateDifference(), which reads all three.
CloseRegisterSheet::CloseRegisterSheet(CashRegisterProvider& provider, double expectedCash, CurrencyFormatter money,
                                       QWidget* parent, bool metricsUnavailable)
    : CashRegisterSheet(provider, QStringLiteral("closeRegisterSheet"), AppLocalizations::current().closeRegisterZReport(),
                        AppLocalizations::current().closeRegister(), parent),
      expected_(expectedCash), money_(std::move(money)), decimals_(signedInMinorDecimals())
{
    const AppTheme theme = currentTheme();
    const AppLocalizations texts = AppLocalizations::current();
    if (metricsUnavailable) {
        auto* warning = new PlainLabel(texts.registerMetricsUnavailable(), this);
        warning->setObjectName(QStringLiteral("registerMetricsWarning"));
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("color: %1;").arg(theme.statusPalette().warningAccent.name()));
        column()->addWidget(warning);
    }

    auto* expectedRow = new QHBoxLayout;
    auto* expectedLabel = new PlainLabel(texts.expectedCash(), this);
    auto* expectedValue = new PlainLabel(money_.format(expected_), this);
    expectedValue->setObjectName(QStringLiteral("registerExpectedCash"));
    QFont strong = expectedValue->font();
    strong.setWeight(QFont::DemiBold);
    expectedValue->setFont(strong);
    expectedRow->addWidget(expectedLabel);
    expectedRow->addStretch(1);
    expectedRow->addWidget(expectedValue);
    column()->addLayout(expectedRow);

    counted_ = addField(texts.countedCash(), QStringLiteral("registerCountedField"), true);
    counted_->setText(CashAmounts::fieldText(expected_));

    difference_ = new PlainLabel(this);
    difference_->setObjectName(QStringLiteral("registerDifference"));
    QFont diffFont = difference_->font();
    diffFont.setWeight(QFont::DemiBold);
    difference_->setFont(diffFont);
    column()->addWidget(difference_);
    // The field was filled before this connection, so that change did not reach
    // updateDifference(). The direct call below gives the line its first text and colour; both
    // need difference_ to exist already.
    connect(counted_, &QLineEdit::textChanged, this, &CloseRegisterSheet::updateDifference);
    updateDifference();

    // Added last so that the difference line stays directly under the counted field: the column
    // shows its entries in the order they are added.
    notes_ = addField(texts.notesOptional(), QStringLiteral("registerNotesField"), false);
}

QCoro::Task<bool> CloseRegisterSheet::present(QWidget* context, CashRegisterProvider& provider, double expectedCash,
                                              CurrencyFormatter money, bool metricsUnavailable)
{
    // The builder holds its own copies and a weak pointer, so it depends on nothing that lives
    // only in this call. If the provider is gone when the builder runs, it gives no widget.
    QPointer<CashRegisterProvider> target(&provider);
    const AdaptiveSheetBuilder builder = [target, expectedCash, money, metricsUnavailable](QWidget* frame) -> QWidget* {
        return target ? new CloseRegisterSheet(*target, expectedCash, money, frame, metricsUnavailable) : nullptr;
    };
    const std::optional<int> width = maxWidth;
    const QVariant result = co_await showAdaptiveSheet(context, builder, std::nullopt, std::nullopt, width);
    // A QVariant without a value converts to false, so a dialog that ends without a result counts
    // as a shift not closed.
    co_return result.toBool();
}

std::optional<double> CloseRegisterSheet::counted() const
{
    // Zero passes, since an empty drawer is a valid count; -5 gives none, just as unreadable text
    // does.
    const std::optional<double> amount = CashAmounts::amount(counted_->text(), decimals_);
    if (!amount || *amount < 0)
        return std::nullopt;
    return amount;
}

void CloseRegisterSheet::updateDifference()
{
    const StatusPalette palette = currentTheme().statusPalette();
    // Text the close refuses ("12,50", a blank field) is never said to match: the line says what the close
    // would.
    const std::optional<double> amount = counted();
    if (!amount) {
        difference_->setText(AppLocalizations::current().invalidCountedAmount());
        difference_->setStyleSheet(QStringLiteral("color: %1;").arg(palette.warningAccent.name()));
        return;
    }
    const double difference = money::difference(*amount, expected_, decimals_);
    // Doubles carry rounding noise (0.1 + 0.2 is not exactly 0.3), so whether the count matches is
    // asked with the decimals instead of comparing the difference with 0.
    const QColor colour = CashAmounts::matches(difference, decimals_) ? palette.successAccent : palette.warningAccent;
    difference_->setText(CashAmounts::liveDifference(difference, money_, decimals_));
    difference_->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

void CloseRegisterSheet::submit()
{
    // The field is read afresh here, and text that counted() refuses stops before any request is
    // started.
    const std::optional<double> amount = counted();
    if (!amount) {
        snack(AppLocalizations::current().invalidCountedAmount());
        return;
    }
    startDetached(send(*amount, notes_->text().trimmed()), "CloseRegisterSheet submit");
}

QCoro::Task<void> CloseRegisterSheet::send(double counted, QString notes)
{
    // The dialog and the provider can both be destroyed while the request runs, so each is held
    // weakly. After the co_await, members are reached only through `self`, and only once it has
    // been checked.
    QPointer<CloseRegisterSheet> self(this);
    QPointer<CashRegisterProvider> target = provider();
    if (!target)
        co_return;
    const std::optional<CashRegisterModel> closed = co_await target->closeRegister(counted, std::move(notes));
    if (!self)
        co_return;
    // No model means the close failed. The dialog is not finished, so the count and notes stay for
    // another try.
    if (!closed) {
        self->reportFailure();
        co_return;
    }
    // The message outlives the dialog: it goes to the window the dialog was opened from.
    const QPointer<QWidget> opener = self->openerWindow();
    // Formatted before finish(), while the dialog's formatter and decimals are certain to exist;
    // after finish() only the local opener and message are used.
    const QString message = CashAmounts::closedMessage(closed->cashDifference, self->money_, self->decimals_);
    self->finish();
    showSnackBar(opener, message, std::nullopt, 4000);
}
