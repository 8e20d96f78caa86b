#pragma once
#include "core/json/Json.h"
#include "core/models/ProductModel.h"

#include <QString>

#include <optional>

// The lines and money of a quotation being written: items added from the catalog, quantities, a tax rule for
// the whole quotation or a rate per item, the discount as typed, and the totals. Tax is computed on the line
// amounts before the discount and never rounded here.
class QuotationDraft {
public:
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
    double itemAmount(int index) const;
    // The chosen rule's rate, else the item's own "tax_rate".
    double effectiveRate(int index) const;
    double itemTax(int index) const;
    double subtotal() const;
    double taxTotal() const;
    // The typed discount as a number (surrounding blanks allowed); 0 when it is not one.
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

    json::Array items_;
    std::optional<double> wholeRate_;
    QString discountText_ = QStringLiteral("0.00");
};
