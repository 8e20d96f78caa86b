#pragma once
#include "core/api/ApiClient.h"
#include "core/json/Json.h"

#include <QString>

// One storefront review as the moderation list shows it, read from the server's object (kept whole in
// `source`, as the list holds what it received).
struct ProductReviewRecord {
    json::Object source;
    // Empty when the server sent none: such a review has no path of its own, so it offers no action.
    QString id;
    QString productName;
    QString customerName;
    // Filled stars, 0 to 5.
    int rating = 5;
    // Only the JSON value true counts.
    bool isApproved = false;
    bool isVerifiedPurchase = false;
    QString title;
    QString comment;
    QString createdAtHuman;

    static ProductReviewRecord fromJson(const json::Object& object);
    QString displayText() const { return productName + QStringLiteral(": ") + comment; }

    // The filters of the screen, left to right: "all", "pending", "approved", "5" … "1".
    static const QStringList filters;
    // The list's query: "status" for "pending"/"approved", "rating" for "1"–"5", neither for "all"; then
    // "search" with the trimmed text when it is not empty.
    static ApiClient::Query listQuery(const QString& filter, const QString& search);
};
