#pragma once
#include "core/json/Json.h"
#include "core/models/ProductModel.h"

#include <QString>

#include <optional>

// The lines and money of a quotation being written: items added from the catalog, quantities, a tax rule for
// the whole quotation or a rate per item, the discount as typed, and the totals. Tax is computed on the line
// amounts before the discount. Every amount is whole units of the currency's smallest coin from the moment it
// is worked out or typed (a line's amount, a line's tax, the discount), and the totals are sums of those: the
// lines shown add up to the totals shown, and the tax sent is the tax shown.
class QuotationDraft {
public:
    // `decimals`: those of the smallest coin (money::minorDecimals of the company's currency).
    explicit QuotationDraft(int decimals = 2) : decimals_(decimals) {}

    static const QString negativeDiscountMessage;
    static const QString discountAboveSubtotalMessage;

    const json::Array& items() const { return items_; }
    int itemCount() const { return int(items_.size()); }

    // Appends a line for `product` at quantity 1 (the same product again is a second line).
    void addProduct(const ProductModel& product);
    // "+": one more. "−": one less, or the line goes when it is at 1 or below.
    void increase(int index);
    void decrease(int index);
    void remove(int index);
    void setItemTaxRate(int index, double rate);

    // The rate of the tax rule chosen for the whole quotation; none is "Auto (per item)".
    void setWholeRate(std::optional<double> rate) { wholeRate_ = rate; }
    const std::optional<double>& wholeRate() const { return wholeRate_; }
    void setDiscountText(const QString& text) { discountText_ = text; }

    double itemQuantity(int index) const;
    // quantity × price, in whole units.
    double itemAmount(int index) const;
    // The chosen rule's rate, else the item's own "tax_rate".
    double effectiveRate(int index) const;
    // The line's amount × its effective rate ÷ 100, in whole units.
    double itemTax(int index) const;
    double subtotal() const;
    // The sum of the line taxes.
    double taxTotal() const;
    // The typed discount as a number (surrounding blanks allowed), in whole units; 0 when it is not one.
    double discount() const;
    // subtotal − discount + tax, never below 0.
    double total() const;
    // Why the discount cannot be sent (negative, or above the subtotal); none when it can.
    std::optional<QString> discountError() const;

    // The items as sent: each line with its effective rate as "tax_rate".
    json::Array itemsToSend() const;

    // A quantity or rate: no decimals when whole, two otherwise.
    static QString number(double value);

private:
    json::Object* item(int index);
    const json::Object* item(int index) const;

    int decimals_ = 2;
    json::Array items_;
    std::optional<double> wholeRate_;
    QString discountText_ = QStringLiteral("0.00");
};
