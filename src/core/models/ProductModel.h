#pragma once

#include "core/json/Json.h"
#include "core/models/JsonObjectList.h"
#include "core/utils/OptionalText.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// A product of the catalog, as the server lists it and as the "products" cache rows keep it.
// Typed fields accept only their own JSON type (a price sent as text fails the whole record).
struct ProductModel {
    QString id;
    QString name;
    OptionalText description;
    QString barcode;
    QString sku;
    double salePrice = 0.0;
    double costPrice = 0.0;
    double currentStock = 0.0;
    double minimumStock = 0.0;
    QString unit = QStringLiteral("pcs");
    OptionalText categoryId;
    QString categoryName = QStringLiteral("General");
    QString brandName;
    OptionalText imageUrl;
    double taxRate = 0.0; // percent
    bool active = true;
    bool isLowStock = false;
    std::optional<qint64> durationMinutes;
    OptionalText categoryType;
    JsonObjectList variants;
    JsonObjectList modifiers;
    JsonObjectList spiceLevels;
    double averageRating = 5.0;
    qint64 reviewsCount = 0;

    static ProductModel fromJson(const boost::json::value& value);
    // The same for a product already known as an object, read where it lies: a value made of it would copy
    // the whole product first (a catalog answer holds 300k of them).
    static ProductModel fromJson(const boost::json::object& o);
    // The cache row; rating and review count are not part of it.
    boost::json::object toJson() const;
    // The cache row's text, exactly as writing toJson() gives it, written from the record without the row
    // made first: a catalog of 300k products is turned into rows on every sync run and opening of the sale
    // screen, and making 300k objects only to write them was most of that.
    void writeRowTo(std::string& out) const;

    bool isService() const;
    bool hasCustomizations() const;

    bool operator==(const ProductModel&) const = default;
};
