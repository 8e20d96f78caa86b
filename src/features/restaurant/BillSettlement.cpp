/*
 * Works out what one bill settlement still owes or gives back, then turns the inputs into a settle
 * request and the settled order into invoice data. The typed tender is kept as text and parsed
 * each time it is asked for, while split rows hold numbers. Comparisons with the total go through
 * the money helpers with decimals_; the row sum itself is left unrounded. request() makes no check
 * of its own, so problem() has to be asked before it.
 */
#include "features/restaurant/BillSettlement.h"

#include "core/models/CompanyModel.h"
#include "core/utils/MoneyMath.h"
#include "core/utils/TypedAmount.h"

#include <algorithm>

namespace {

// Text that does not parse counts as 0, so the sums keep working while an amount is still being
// typed.
double amountOf(const QString& text)
{
    return TypedAmount::parse(text.trimmed()).value_or(0.0);
}

} // namespace

const QStringList& BillSettlement::methodCodes()
{
    static const QStringList codes{QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("upi"),
                                   QStringLiteral("other")};
    return codes;
}

QString BillSettlement::dueDateRequiredMessage()
{
    return QStringLiteral("A due date is required when the split payment leaves a remaining balance.");
}

BillSettlement::BillSettlement(double total, int minorDecimals)
    : total_(total), decimals_(minorDecimals)
{
}

double BillSettlement::tenderedAmount() const
{
    return amountOf(tender_);
}

bool BillSettlement::tenderCovers() const { return !money::below(tenderedAmount(), total_, decimals_); }

// Clamped at 0, so at most one of changeDue() and remainingDue() is above 0. For a total of 20.00,
// a tender of 25 gives 5 change and 0 due, and a tender of 15 gives 0 change and 5 due.
double BillSettlement::changeDue() const
{
    return std::max(0.0, money::difference(tenderedAmount(), total_, decimals_));
}

double BillSettlement::remainingDue() const
{
    return std::max(0.0, money::difference(total_, tenderedAmount(), decimals_));
}

void BillSettlement::toggleSplit()
{
    split_ = !split_;
    // Only an empty list gets the starting row, so rows entered before split was turned off come
    // back as they were.
    if (split_ && rows_.empty())
        addRow(total_);
}

void BillSettlement::addRow(double amount)
{
    rows_.push_back(PaymentEntry{.methodCode = QStringLiteral("cash"), .amount = amount});
}

void BillSettlement::removeRow(std::size_t index)
{
    // An index past the end is ignored, as in the two setters below. Later rows move down by one,
    // so an index held from before the removal names a different row.
    if (index < rows_.size())
        rows_.erase(rows_.begin() + std::ptrdiff_t(index));
}

void BillSettlement::setRowAmountText(std::size_t index, const QString& text)
{
    // Text that does not parse sets the row to 0 rather than keeping its former amount.
    if (index < rows_.size())
        rows_[index].amount = amountOf(text);
}

void BillSettlement::setRowMethod(std::size_t index, const QString& code)
{
    if (index < rows_.size())
        rows_[index].methodCode = code;
}

double BillSettlement::splitTotalPaid() const
{
    double sum = 0.0;
    for (const PaymentEntry& row : rows_)
        sum += row.amount;
    return sum;
}

// Not clamped, unlike remainingDue(): rows of 30 and 25 against a total of 50 give -5.
double BillSettlement::remainingBalance() const
{
    return money::difference(total_, splitTotalPaid(), decimals_);
}

bool BillSettlement::balanceLeft() const { return money::below(splitTotalPaid(), total_, decimals_); }

std::optional<QString> BillSettlement::problem() const
{
    // A single payment below the total passes, and so does a short split once it has a due date.
    if (split_ && balanceLeft() && !dueDate_)
        return dueDateRequiredMessage();
    return std::nullopt;
}

RestaurantRepository::SettleRequest BillSettlement::request(const QString& saleId) const
{
    RestaurantRepository::SettleRequest request;
    request.saleId = saleId;
    request.isSplitPayment = split_;
    if (!split_) {
        request.paymentMethod = method_;
        // The parse result goes out as it is, without the 0 that amountOf() puts in, so text that
        // does not parse stays distinct from a tender of 0.
        if (method_ == u"cash")
            request.cashTendered = TypedAmount::parse(tender_.trimmed());
    } else {
        // Rows go out in their order on the sheet, those with an amount of 0 included; method_ and
        // tender_ play no part in a split.
        json::Array rows;
        for (const PaymentEntry& row : rows_)
            rows.emplace_back(row.toJson());
        request.splitPayments = std::move(rows);
    }
    // A due date chosen earlier goes out even when split was turned off again.
    if (dueDate_)
        request.dueDate = dueDate_->toString(QStringLiteral("yyyy-MM-dd"));
    if (customer_)
        request.customerId = customer_->id;
    return request;
}

RestaurantSaleModel BillSettlement::withCustomerContact(const RestaurantSaleModel& settled) const
{
    if (!customer_)
        return settled;
    const auto blank = [](const std::optional<QString>& value) { return !value || value->isEmpty(); };
    std::optional<QString> email;
    std::optional<QString> phone;
    // E-mail and phone are decided separately: each is set only when the order has none and the
    // customer's is not empty, so a contact the server sent is not replaced.
    if (blank(settled.customerEmail) && !customer_->email.isEmpty())
        email = customer_->email;
    if (blank(settled.customerPhone) && !customer_->phone.isEmpty())
        phone = customer_->phone;
    return settled.copyWith(email, phone);
}

InvoiceActionsData BillSettlement::invoiceActionsFor(const RestaurantSaleModel& settled, const CompanyModel* company)
{
    InvoiceActionsData data;
    data.documentType = QStringLiteral("invoice");
    data.documentId = settled.id;
    data.invoiceNumber = settled.saleNumber;
    // The trade name wins over the registered name field; without a company the name keeps its
    // default.
    if (company)
        data.companyName = !company->tradeName.isEmpty() ? company->tradeName : company->name;
    double subtotal = 0.0;
    for (const RestaurantOrderItemModel& item : settled.items) {
        const double lineTotal = item.price * item.quantity;
        data.lines.push_back(ReceiptLine{.name = item.name, .quantity = item.quantity, .unitPrice = item.price,
                                         .lineTotal = lineTotal});
        subtotal += lineTotal;
    }
    data.subtotal = subtotal;
    data.discount = settled.discount;
    // The tax is worked back from the total: lines of 100 with a discount of 10 and a total of 99
    // give 99 - 100 + 10 = 9. The clamp keeps a total below the discounted lines from giving a
    // negative tax.
    data.tax = std::max(0.0, settled.total - subtotal + settled.discount);
    data.total = settled.total;
    data.customerName = settled.customerName;
    data.customerPhone = settled.customerPhone;
    data.customerEmail = settled.customerEmail;
    data.currencySymbol = company && !company->currencySymbol.isEmpty() ? company->currencySymbol : QStringLiteral("$");
    if (company && !company->taxId.isEmpty())
        data.taxId = company->taxId;
    data.isIndia = company && company->isIndia();
    data.taxLabel = data.isIndia ? QStringLiteral("GST") : QStringLiteral("Tax");
    data.taxRate = 0.0;
    data.paidAmount = settled.paidAmount;
    data.dueAmount = settled.dueAmount;
    data.batchDispatchEndpoint = QString::fromLatin1(InvoiceActionsData::batchSendEndpoint);
    return data;
}

QString BillSettlement::amountFieldText(double amount)
{
    // 12.5 becomes "12.50", with a point as the decimal sign whatever the locale.
    return amount == 0.0 ? QString() : QString::number(amount, 'f', 2);
}
