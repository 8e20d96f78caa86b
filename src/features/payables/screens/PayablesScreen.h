#pragma once
#include "core/models/VendorBillModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class ColumnTable;
class FilterChipRow;
class PayablesProvider;
class QLabel;
class TableStates;

// Accounts payable: the two totals the server computes, the bills narrowed by payment status, a table on
// desktop-wide windows and two-line rows below; a row opens the bill form, its "Due …" cell the payment
// dialog. Online only.
class PayablesScreen : public QWidget {
    Q_OBJECT
public:
    static const QString fallbackError;

    explicit PayablesScreen(QWidget* parent = nullptr);
    ~PayablesScreen() override;

    PayablesProvider& provider() const { return *provider_; }
    ColumnTable* table() const { return table_; }
    // "Paid", or "Due " and the due amount.
    static QString statusText(const VendorBillModel& bill, const CurrencyFormatter& money, int decimals = 2);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QCoro::Task<void> openForm(std::optional<VendorBillModel> bill);
    QCoro::Task<void> openPayment(VendorBillModel bill);

    PayablesProvider* provider_ = nullptr;
    CurrencyFormatter money_;
    QLabel* total_ = nullptr;
    QLabel* overdue_ = nullptr;
    FilterChipRow* chips_ = nullptr;
    TableStates* states_ = nullptr;
    ColumnTable* table_ = nullptr;
    bool wide_ = false;
    bool started_ = false;
};
