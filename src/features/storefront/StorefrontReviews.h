#pragma once
#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <vector>

// One product review as the storefront's reviews answer lists it.
struct StorefrontReview {
    QString customerName;
    bool verifiedPurchase = false;
    QString createdAt;
    int rating = 5;
    QString title;
    QString comment;

    static StorefrontReview fromJson(const json::Object& record);
};

// The reviews answer of one product: the list in the server's order, the count and average the server
// states, and whether the store takes reviews. A count or average of the wrong kind fails the read
// (json::TypeError), as the whole answer is then untrustworthy.
struct StorefrontReviews {
    std::vector<StorefrontReview> reviews;
    std::optional<qint64> totalReviews;
    std::optional<double> averageRating;
    std::optional<bool> reviewsEnabled;

    // None when the answer holds no "reviews" list.
    static std::optional<StorefrontReviews> fromAnswer(const json::Object& answer);
    // "(1 review)", "(3 reviews)".
    static QString countText(qint64 count);
    // "Excellent" for 5 down to "Terrible".
    static QString ratingWord(int rating);
};
