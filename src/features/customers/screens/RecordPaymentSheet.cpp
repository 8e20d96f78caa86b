/*
 * Takes one payment against one customer's balance. The constructor proposes the whole debt as the
 * amount and keeps method_ in step with the chosen chip. The save button starts save(), which
 * checks the amount, copies the inputs and hands a write function to runSave() of the base class.
 * present() opens the sheet and turns the result it closes with into a bool for the caller.
 */
#include "features/customers/screens/RecordPaymentSheet.h"

#include "core/providers/SignedInCompany.h"
#include "core/utils/Detached.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/TypedAmount.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/FilterChipRow.h"
#include "core/widgets/FormField.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/ProgressButton.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/customers/CustomersRepository.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

const QString RecordPaymentSheet::invalidAmountMessage = QStringLiteral("Enter a valid amount");

RecordPaymentSheet::RecordPaymentSheet(std::shared_ptr<CustomersRepository> repository, QString customerId,
                                       double balanceDue, CurrencyFormatter formatter, QWidget* parent)
    : RecordFormSheet(QStringLiteral("Record payment"), QStringLiteral("Save payment"), QStringLiteral("paymentForm"),
                      parent),
      repository_(std::move(repository)), customerId_(std::move(customerId)), decimals_(signedInMinorDecimals())
{
    const AppTheme theme = currentTheme();
    // The balance may hold a fraction of a cent (older records): shown and proposed as the payment that clears
    // it, which this sheet accepts.
    const double owed = money::atLeastZero(money::round(balanceDue, decimals_));
    // A customer in credit, say with a balance of -5, sees zero due and zero proposed, which
    // save() refuses until a positive amount is typed.
    auto* due = new PlainLabel(QStringLiteral("Balance due: ") + formatter.format(owed));
    due->setObjectName(QStringLiteral("paymentBalanceDue"));
    due->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText().name()));
    inputs()->addWidget(due);
    amount_ = new FormField(QStringLiteral("Amount"), QStringLiteral("paymentAmount"));
    amount_->setPlaceholder(formatter.symbol());
    amount_->setText(QString::number(owed, 'f', 2));
    // This is a hint for on-screen keyboards and does not restrict the text, so save() still has
    // to parse and check it.
    amount_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    inputs()->addWidget(amount_);
    // The first string of an entry is the value that a click stores in method_ and that goes to
    // recordPayment(); "cash" must stay among them, as it is the initial value of method_.
    methods_ = new FilterChipRow({{QStringLiteral("cash"), QStringLiteral("Cash"), 0xe227},
                                  {QStringLiteral("card"), QStringLiteral("Card"), 0xe870},
                                  {QStringLiteral("bank_transfer"), QStringLiteral("Bank transfer"), 0xe84f}},
                                 QStringLiteral("paymentMethod_"), theme.colorScheme().primary);
    methods_->setSelected(method_);
    connect(methods_, &FilterChipRow::chipClicked, this, [this](const QString& value) {
        method_ = value;
        methods_->setSelected(value);
    });
    inputs()->addWidget(methods_);
    reference_ = new FormField(QStringLiteral("Reference (optional)"), QStringLiteral("paymentReference"));
    notes_ = new FormField(QStringLiteral("Notes (optional)"), QStringLiteral("paymentNotes"));
    inputs()->addWidget(reference_);
    inputs()->addWidget(notes_);
    connect(saveButton(), &QPushButton::clicked, this, [this] { startDetached(save(), "RecordPaymentSheet.save"); });
}

QCoro::Task<void> RecordPaymentSheet::save()
{
    // Typed money is whole units from here on: "10.005" pays 10.01, and what rounds to nothing is no payment.
    const std::optional<double> amount = TypedAmount::parseMoney(amount_->text(), decimals_);
    // Text that gives no amount and an amount of zero or less are refused alike. The optional must
    // be tested before it is dereferenced.
    const bool valid = amount && *amount > 0;
    // Sets or clears the error in one step, so the message of an earlier try disappears once the
    // amount is valid.
    amount_->setError(valid ? std::nullopt : std::optional<QString>(invalidAmountMessage));
    if (!valid)
        co_return;
    // Local copies, so that the [=] below captures these values and not the sheet itself: the
    // write can go on if the sheet is destroyed, and the shared pointer keeps the repository alive
    // for it.
    std::shared_ptr<CustomersRepository> repository = repository_;
    const QString customerId = customerId_;
    const double value = *amount;
    const QString method = method_;
    const QString reference = reference_->text().trimmed();
    const QString notes = notes_->text().trimmed();
    // Calling this function is what starts the write; building it sends nothing.
    std::function<QCoro::Task<void>()> write = [=]() {
        return repository->recordPayment(customerId, value, method, reference, notes);
    };
    co_await runSave(std::move(write));
}

QCoro::Task<bool> RecordPaymentSheet::present(QWidget* context, std::shared_ptr<CustomersRepository> repository,
                                              QString customerId, double balanceDue, CurrencyFormatter formatter)
{
    // The builder holds copies of the arguments and creates the sheet once it is given the frame
    // to put it in.
    AdaptiveSheetBuilder builder = [=](QWidget* frame) -> QWidget* {
        return new RecordPaymentSheet(repository, customerId, balanceDue, formatter, frame);
    };
    const QVariant result = co_await showAdaptiveSheet(context, std::move(builder));
    // An empty QVariant converts to false, so a sheet closed without a result counts as no
    // payment.
    co_return result.toBool();
}
