#pragma once
#include "core/documents/InvoiceActionsData.h"
#include "core/models/CustomerModel.h"
#include "core/models/RestaurantSaleModel.h"
#include "features/pos/PaymentEntry.h"
#include "features/restaurant/RestaurantRepository.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

struct CompanyModel;

// The inputs of one bill settlement and the amounts they give: one payment (cash with the amount handed over,
// card, UPI or other) or split rows, a due date for what a split leaves open, and an optional customer. The
// client checks only that a split leaving a balance has a due date; the server decides the rest. What is
// typed meets the total in whole units of the currency (money::compare), as the sheet shows both: a bill of
// 20.141875 is covered by the $20.14 it shows.
class BillSettlement {
public:
    static const QStringList& methodCodes(); // "cash", "card", "upi", "other"
    static QString dueDateRequiredMessage();

    // `minorDecimals`: the decimals of the unit amounts are compared in (money::minorDecimals).
    explicit BillSettlement(double total, int minorDecimals = 2);

    double total() const { return total_; }
    const QString& method() const { return method_; }
    void setMethod(const QString& code) { method_ = code; }
    const QString& tenderText() const { return tender_; }
    void setTenderText(const QString& text) { tender_ = text; }

    double tenderedAmount() const;
    double changeDue() const;
    double remainingDue() const;
    // The cash handed over covers the total.
    bool tenderCovers() const;

    bool isSplit() const { return split_; }
    // Turning split on the first time adds one row holding the whole total; rows stay when it is turned off.
    void toggleSplit();
    const std::vector<PaymentEntry>& rows() const { return rows_; }
    void addRow(double amount = 0.0);
    void removeRow(std::size_t index);
    void setRowAmountText(std::size_t index, const QString& text);
    void setRowMethod(std::size_t index, const QString& code);
    double splitTotalPaid() const;
    double remainingBalance() const;
    bool balanceLeft() const;

    const std::optional<QDate>& dueDate() const { return dueDate_; }
    void setDueDate(std::optional<QDate> date) { dueDate_ = date; }
    const std::optional<CustomerModel>& customer() const { return customer_; }
    void setCustomer(std::optional<CustomerModel> customer) { customer_ = std::move(customer); }

    // Why the settlement cannot go out as it is, or none.
    std::optional<QString> problem() const;
    RestaurantRepository::SettleRequest request(const QString& saleId) const;
    // The settled order with the customer's phone and e-mail where the server sent none.
    RestaurantSaleModel withCustomerContact(const RestaurantSaleModel& settled) const;

    // The invoice of a settled order, as the invoice actions show it.
    static InvoiceActionsData invoiceActionsFor(const RestaurantSaleModel& settled, const CompanyModel* company);
    // An amount in a field: two decimals, empty for 0.
    static QString amountFieldText(double amount);

private:
    double total_;
    int decimals_;
    QString method_ = QStringLiteral("cash");
    QString tender_;
    bool split_ = false;
    std::vector<PaymentEntry> rows_;
    std::optional<QDate> dueDate_;
    std::optional<CustomerModel> customer_;
};
