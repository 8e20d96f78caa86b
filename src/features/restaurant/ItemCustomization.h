#pragma once
#include "core/json/Json.h"
#include "core/models/ProductModel.h"

#include <QString>

#include <optional>
#include <vector>

class CurrencyFormatter;

// The options chosen for one menu item before it goes on the order: a portion or style (which sets the base
// price), any number of add-ons (each adds its price), a spice level (adds its price) and a kitchen note.
class ItemCustomization {
public:
    struct Result {
        std::optional<QString> variant;
        double unitPrice = 0.0;
        std::vector<json::Object> modifiers;
        std::optional<QString> spiceLevel;
        QString note;
    };

    // Starts on the first variant and the first spice level, with no add-on.
    explicit ItemCustomization(ProductModel product);

    const ProductModel& product() const { return product_; }
    const std::optional<QString>& variantName() const { return variant_; }
    double unitPrice() const { return unitPrice_; }
    const std::vector<json::Object>& chosenModifiers() const { return modifiers_; }
    const std::optional<QString>& spiceLevelName() const { return spice_; }
    double spicePrice() const { return spicePrice_; }

    void chooseVariant(std::size_t index);
    // Removes the chosen add-on with the same name, else adds this one.
    void toggleModifier(std::size_t index);
    void chooseSpiceLevel(std::size_t index);
    bool isModifierChosen(std::size_t index) const;

    double modifiersTotal() const;
    double totalPrice() const;
    Result result(const QString& noteText) const;

    // "Large ($8.50)": a missing price shows 0.
    static QString variantLabel(const json::Object& option, const CurrencyFormatter& money);
    // "Extra cheese (+$1.00)", or the name alone for a free add-on.
    static QString addOnLabel(const json::Object& option, const CurrencyFormatter& money);
    static QString optionName(const json::Object& option);
    static double optionPrice(const json::Object& option);

private:
    ProductModel product_;
    std::optional<QString> variant_;
    double unitPrice_ = 0.0;
    std::vector<json::Object> modifiers_;
    std::optional<QString> spice_;
    double spicePrice_ = 0.0;
};
