#pragma once
#include "core/utils/CurrencyFormatter.h"
#include "core/widgets/ColumnTable.h"

#include <QWidget>
#include <QCoroTask>

class CustomersProvider;
class SearchLineEdit;
class TableStates;

// The tenant's customers: a search over name and phone, a table (customers' balances, an edit button) on
// desktop-wide windows and two-line rows below; a row opens the customer's ledger, the edit button and the
// add button the customer form. The list reloads after a save and when the ledger closes.
class CustomersScreen : public QWidget {
    Q_OBJECT
public:
    static const QString fallbackError;

    explicit CustomersScreen(QWidget* parent = nullptr);
    ~CustomersScreen() override;

    CustomersProvider& provider() const { return *provider_; }
    ColumnTable* table() const { return table_; }
    // "$12.50 due" or "Settled", as a row shows a balance; `decimals` those of the smallest coin.
    static QString balanceText(double balanceDue, const CurrencyFormatter& money, int decimals = 2);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QCoro::Task<void> openLedger(int row);
    QCoro::Task<void> openForm(std::optional<int> row);

    CustomersProvider* provider_ = nullptr;
    CurrencyFormatter money_;
    SearchLineEdit* search_ = nullptr;
    TableStates* states_ = nullptr;
    ColumnTable* table_ = nullptr;
    bool wide_ = false;
    bool started_ = false;
};
