/*
 * Keeps the choices for one menu item and prices them as base price plus add-ons plus spice level.
 * The constructor applies the default choices through the same choose methods used later, and each
 * choice updates its name and price together. totalPrice() adds the parts anew at each call, and
 * result() copies the choices out, leaving the object usable. Options are raw JSON objects, read
 * through optionName() and optionPrice().
 */
#include "features/restaurant/ItemCustomization.h"

#include "core/utils/CurrencyFormatter.h"

#include <algorithm>

// The base price is read from product_, not from the parameter, which has been moved from by then.
// With no variants or spice levels, the matching name stays unset.
ItemCustomization::ItemCustomization(ProductModel product)
    : product_(std::move(product))
    , unitPrice_(product_.salePrice)
{
    if (!product_.variants.empty())
        chooseVariant(0);
    if (!product_.spiceLevels.empty())
        chooseSpiceLevel(0);
}

QString ItemCustomization::optionName(const json::Object& option)
{
    return json::readString(option, "name");
}

double ItemCustomization::optionPrice(const json::Object& option)
{
    return json::readDouble(option, "price");
}

// The variant's price replaces the base price instead of adding to it: a product at 10.00 with a
// variant at 8.50 starts from 8.50. An index past the end leaves the choice unchanged.
void ItemCustomization::chooseVariant(std::size_t index)
{
    if (index >= product_.variants.size())
        return;
    const json::Object& option = product_.variants[index];
    variant_ = optionName(option);
    // A variant without its own price sells at the product's price.
    unitPrice_ = json::find(option, "price") ? optionPrice(option) : product_.salePrice;
}

void ItemCustomization::toggleModifier(std::size_t index)
{
    if (index >= product_.modifiers.size())
        return;
    const json::Object& option = product_.modifiers[index];
    const QString name = optionName(option);
    // Add-ons are matched by name, not by index, so two options with the same name act as one;
    // isModifierChosen() follows the same rule.
    const auto same = std::find_if(modifiers_.begin(), modifiers_.end(),
                                   [&](const json::Object& chosen) { return optionName(chosen) == name; });
    if (same != modifiers_.end())
        modifiers_.erase(same);
    else
        modifiers_.push_back(option);
}

bool ItemCustomization::isModifierChosen(std::size_t index) const
{
    if (index >= product_.modifiers.size())
        return false;
    const QString name = optionName(product_.modifiers[index]);
    return std::any_of(modifiers_.begin(), modifiers_.end(),
                       [&](const json::Object& chosen) { return optionName(chosen) == name; });
}

void ItemCustomization::chooseSpiceLevel(std::size_t index)
{
    if (index >= product_.spiceLevels.size())
        return;
    // Name and price are both overwritten, so switching levels does not pile up surcharges.
    spice_ = optionName(product_.spiceLevels[index]);
    spicePrice_ = optionPrice(product_.spiceLevels[index]);
}

double ItemCustomization::modifiersTotal() const
{
    double sum = 0.0;
    for (const json::Object& chosen : modifiers_)
        sum += optionPrice(chosen);
    return sum;
}

// A base of 8.50, add-ons of 1.00 and 0.50 and a spice level of 0.25 give 10.25.
double ItemCustomization::totalPrice() const
{
    return unitPrice_ + modifiersTotal() + spicePrice_;
}

ItemCustomization::Result ItemCustomization::result(const QString& noteText) const
{
    // The unitPrice of the result is the full price, unlike unitPrice_, so the prices of the
    // listed add-ons and spice level are already in it.
    return Result{.variant = variant_, .unitPrice = totalPrice(), .modifiers = modifiers_, .spiceLevel = spice_,
                  .note = noteText.trimmed()};
}

QString ItemCustomization::variantLabel(const json::Object& option, const CurrencyFormatter& money)
{
    // Both values go in with one arg() call, so a "%2" inside an option's name is not taken for a
    // placeholder.
    return QStringLiteral("%1 (%2)").arg(optionName(option), money.format(optionPrice(option)));
}

QString ItemCustomization::addOnLabel(const json::Object& option, const CurrencyFormatter& money)
{
    const double price = optionPrice(option);
    if (price == 0.0)
        return optionName(option);
    return QStringLiteral("%1 (+%2)").arg(optionName(option), money.format(price));
}
