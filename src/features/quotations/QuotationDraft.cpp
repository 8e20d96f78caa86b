/*
 * Keeps the draft's lines as JSON objects and works out its money on demand. No amount is stored,
 * so each total follows the latest edit. Amounts flow from the line amount to the line tax, then
 * into the subtotal and tax total, and from there into the total and the discount check.
 */
#include "features/quotations/QuotationDraft.h"

#include "core/models/QuotationModel.h"
#include "core/utils/MoneyMath.h"

#include <cmath>

const QString QuotationDraft::negativeDiscountMessage = QStringLiteral("The discount cannot be negative.");
const QString QuotationDraft::discountAboveSubtotalMessage =
    QStringLiteral("The discount cannot be more than the subtotal.");

// The pointer leads into items_ itself, so a write through it changes the draft. Adding or
// removing a line can leave it dangling.
json::Object* QuotationDraft::item(int index)
{
    if (index < 0 || index >= itemCount())
        return nullptr;
    return items_[size_t(index)].if_object();
}

const json::Object* QuotationDraft::item(int index) const
{
    if (index < 0 || index >= itemCount())
        return nullptr;
    return items_[size_t(index)].if_object();
}

void QuotationDraft::addProduct(const ProductModel& product)
{
    json::Object line;
    line["id"] = json::str(product.id);
    line["product_id"] = json::str(product.id);
    line["name"] = json::str(product.name);
    line["price"] = product.salePrice;
    line["quantity"] = 1.0;
    // The product's own rate stays on the line even while a whole-quotation rate overrides it, so
    // clearing that rate brings this one back.
    line["tax_rate"] = product.taxRate;
    items_.emplace_back(std::move(line));
}

void QuotationDraft::increase(int index)
{
    if (json::Object* line = item(index))
        (*line)["quantity"] = itemQuantity(index) + 1.0;
}

void QuotationDraft::decrease(int index)
{
    json::Object* line = item(index);
    if (!line)
        return;
    // From 2 the quantity drops to 1, and the next call removes the line. Later lines then move
    // down one index, so an index kept from before points at another line.
    const double quantity = itemQuantity(index);
    if (quantity > 1.0)
        (*line)["quantity"] = quantity - 1.0;
    else
        remove(index);
}

void QuotationDraft::remove(int index)
{
    if (index >= 0 && index < itemCount())
        items_.erase(items_.begin() + index);
}

void QuotationDraft::setItemTaxRate(int index, double rate)
{
    if (json::Object* line = item(index))
        (*line)["tax_rate"] = rate;
}

double QuotationDraft::itemQuantity(int index) const
{
    const json::Object* line = item(index);
    return line ? json::readDouble(*line, "quantity", 0.0) : 0.0;
}

double QuotationDraft::itemAmount(int index) const
{
    const json::Object* line = item(index);
    return line ? QuotationModel::itemAmount(*line, decimals_) : 0.0;
}

double QuotationDraft::effectiveRate(int index) const
{
    // Presence decides, not the value: a chosen rate of 0 makes all lines untaxed instead of
    // falling back to their own rates.
    if (wholeRate_)
        return *wholeRate_;
    const json::Object* line = item(index);
    return line ? json::readDouble(*line, "tax_rate", 0.0) : 0.0;
}

double QuotationDraft::itemTax(int index) const
{
    // Rounding happens per line, before summing. With two decimals, three lines of 0.33 at 10%
    // give 0.03 each, so 0.09 in total, where 10% of their sum 0.99 would round to 0.10.
    return money::round(itemAmount(index) * effectiveRate(index) / 100.0, decimals_);
}

double QuotationDraft::subtotal() const
{
    double sum = 0.0;
    for (int i = 0; i < itemCount(); ++i)
        sum += itemAmount(i);
    return money::clean(sum);
}

double QuotationDraft::taxTotal() const
{
    double sum = 0.0;
    for (int i = 0; i < itemCount(); ++i)
        sum += itemTax(i);
    return money::clean(sum);
}

double QuotationDraft::discount() const
{
    bool ok = false;
    const double value = discountText_.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? money::round(value, decimals_) : 0.0;
}

double QuotationDraft::total() const { return money::atLeastZero(money::clean(subtotal() - discount() + taxTotal())); }

std::optional<QString> QuotationDraft::discountError() const
{
    const double d = discount();
    if (d < 0.0)
        return negativeDiscountMessage;
    // The comparison is strict, so a discount equal to the subtotal is accepted.
    if (money::compare(d, subtotal(), decimals_) > 0)
        return discountAboveSubtotalMessage;
    return std::nullopt;
}

json::Array QuotationDraft::itemsToSend() const
{
    json::Array out;
    for (int i = 0; i < itemCount(); ++i) {
        // Works on a copy, so the draft's lines keep their own rates. The dereference relies on
        // each entry being an object, as addProduct makes them.
        json::Object line = *item(i);
        line["tax_rate"] = effectiveRate(i);
        out.emplace_back(std::move(line));
    }
    return out;
}

QString QuotationDraft::number(double value)
{
    if (value == std::floor(value) && std::isfinite(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 2);
}
