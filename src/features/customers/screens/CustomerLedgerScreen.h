#pragma once
#include "core/models/CustomerModel.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/customers/CustomerLedger.h"
#include "features/customers/CustomersRepository.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class ColumnTable;
class ErrorView;
class QLabel;
class QPushButton;
class QStackedWidget;

// One customer's account: the balance card (from the server's current copy), "Record payment" while
// something is due, and the history of sales and payments. Needs the server: nothing of it is cached.
class CustomerLedgerScreen : public QWidget {
    Q_OBJECT
public:
    static const QString loadError;

    CustomerLedgerScreen(CustomerModel customer, std::unique_ptr<CustomersRepository> repository,
                         QWidget* parent = nullptr);
    ~CustomerLedgerScreen() override;

    void reload();
    const std::optional<CustomerLedger>& ledger() const { return ledger_; }
    // A row's date: the instant's calendar day in the tenant's zone ("Mar 5, 2025"), empty without one.
    static QString dateText(const std::optional<QDateTime>& date);

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load(quint64 generation);
    QCoro::Task<void> recordPayment();
    void render();

    CustomerModel customer_;
    std::shared_ptr<CustomersRepository> repository_;
    CurrencyFormatter money_;
    std::optional<CustomerLedger> ledger_;
    quint64 generation_ = 0;
    QStackedWidget* stack_ = nullptr;
    QWidget* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QWidget* page_ = nullptr;
    QLabel* balance_ = nullptr;
    QLabel* points_ = nullptr;
    QLabel* contact_ = nullptr;
    QPushButton* payButton_ = nullptr;
    QLabel* empty_ = nullptr;
    ColumnTable* history_ = nullptr;
};
