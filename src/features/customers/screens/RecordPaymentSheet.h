#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "core/widgets/RecordFormSheet.h"

#include <memory>

class CustomersRepository;
class FilterChipRow;
class FormField;

// Records a payment against a customer's balance (offline it waits in the outbox and lowers the cached
// balance). Closes with true once recorded.
class RecordPaymentSheet : public RecordFormSheet {
    Q_OBJECT
public:
    static const QString invalidAmountMessage;

    RecordPaymentSheet(std::shared_ptr<CustomersRepository> repository, QString customerId, double balanceDue,
                       CurrencyFormatter formatter, QWidget* parent = nullptr);

    // True when a payment was recorded.
    static QCoro::Task<bool> present(QWidget* context, std::shared_ptr<CustomersRepository> repository,
                                     QString customerId, double balanceDue, CurrencyFormatter formatter);

    QString method() const { return method_; }

private:
    QCoro::Task<void> save();

    std::shared_ptr<CustomersRepository> repository_;
    QString customerId_;
    // Those of the smallest coin of the company's currency (money::minorDecimals).
    int decimals_ = 2;
    QString method_ = QStringLiteral("cash");
    FormField* amount_ = nullptr;
    FilterChipRow* methods_ = nullptr;
    FormField* reference_ = nullptr;
    FormField* notes_ = nullptr;
};
