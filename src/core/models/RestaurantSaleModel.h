/*
 * Holds one restaurant order together with its typed lines. fromJson fills it from a JSON object,
 * and copyWith returns a changed copy while the original stays as it was.
 */
#pragma once
#include "core/models/RestaurantOrderItemModel.h"

// One restaurant order, open or settled.
struct RestaurantSaleModel {
    QString id;
    QString saleNumber;
    std::optional<QString> customerId;
    QString customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> customerEmail;
    QString status = QStringLiteral("pending");
    QString serviceType = QStringLiteral("dine_in");
    std::optional<QString> diningTableId;
    std::optional<QString> tableName;
    int guestCount = 0;
    std::vector<RestaurantOrderItemModel> items;
    double discount = 0.0;
    double total = 0.0;
    double paidAmount = 0.0;
    double dueAmount = 0.0;
    QString paymentStatus = QStringLiteral("pending");
    std::optional<QString> paymentMethod;
    std::optional<QString> kotStatus;
    std::optional<QString> notes;

    static RestaurantSaleModel fromJson(const json::Value& value);

    // Replaces only the contact details that are given; everything else, the items included, is
    // copied.
    RestaurantSaleModel copyWith(std::optional<QString> email, std::optional<QString> phone) const;
};
