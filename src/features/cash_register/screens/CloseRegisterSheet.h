#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "features/cash_register/screens/CashRegisterSheet.h"

#include <QCoroTask>

#include <optional>

// Closes the current shift with the cash counted in the drawer (the shift's Z report). The counted field
// starts at the expected cash, and a line under it says, as the cashier types, whether the count is over,
// short or matches, or that the close would refuse what is typed. After the close the message gives the
// difference the server worked out.
class CloseRegisterSheet : public CashRegisterSheet {
    Q_OBJECT
public:
    // `metricsUnavailable`: the shift's figures could not be loaded, so `expectedCash` is only the opening
    // float; the dialog says so.
    CloseRegisterSheet(CashRegisterProvider& provider, double expectedCash, CurrencyFormatter money,
                       QWidget* parent = nullptr, bool metricsUnavailable = false);

    // Shows the dialog over `context`'s window; true when the shift was closed.
    static QCoro::Task<bool> present(QWidget* context, CashRegisterProvider& provider, double expectedCash,
                                     CurrencyFormatter money, bool metricsUnavailable = false);

protected:
    void submit() override;

private:
    // The counted amount as the close takes it; none for text it refuses (no amount, or below 0).
    std::optional<double> counted() const;
    void updateDifference();
    QCoro::Task<void> send(double counted, QString notes);

    double expected_;
    CurrencyFormatter money_;
    int decimals_;
    QLineEdit* counted_ = nullptr;
    QLabel* difference_ = nullptr;
    QLineEdit* notes_ = nullptr;
};
