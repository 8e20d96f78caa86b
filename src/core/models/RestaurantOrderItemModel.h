#pragma once
#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <vector>

// One line of a restaurant order, also a line of a kitchen ticket.
struct RestaurantOrderItemModel {
    std::optional<QString> id;
    std::optional<QString> productId;
    QString name;
    double price = 0.0;     // unit price charged
    double basePrice = 0.0; // catalog unit price
    double quantity = 1.0;
    std::optional<QString> variant;
    std::vector<json::Object> modifiers;
    std::optional<QString> spiceLevel;
    QString note;
    int seat = 1;

    static RestaurantOrderItemModel fromJson(const json::Value& value);

    // The price differs from the catalog price by more than 0.001.
    bool isOverridden() const;
    RestaurantOrderItemModel copyWith(std::optional<double> newPrice, std::optional<double> newQuantity) const;
    // The line inside a send-to-kitchen request; its own id is never sent.
    json::Object toRequestJson() const;
};
