#pragma once
#include "core/json/Json.h"
#include "features/storefront/ProductReviewRecord.h"

#include <optional>
#include <vector>

// One answer of the review list: the reviews, their counts and the two storefront review settings.
struct ProductReviewListing {
    struct Stats {
        qint64 total = 0;
        qint64 approved = 0;
        qint64 pending = 0;
        double averageRating = 5.0;
    };
    struct Settings {
        // Ratings and reviews are shown on the public product pages.
        bool enableProductReviews = true;
        // Incoming reviews stay hidden until approved.
        bool requireReviewApproval = false;
    };

    std::vector<ProductReviewRecord> reviews;
    Stats stats;
    Settings settings;

    // None when the answer's "success" is not true. A "reviews" element that is not an object fails the read
    // (json::TypeError), as a list that cannot be shown whole.
    static std::optional<ProductReviewListing> fromAnswer(const json::Object& answer);
    static Stats statsOf(const json::Object& stats);
    static Settings settingsOf(const json::Object& settings);
};
