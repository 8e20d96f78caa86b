/*
 * Builds the review list's contents from one server answer. The success check comes first, then
 * "data" is split into reviews, counts and settings. An unsuccessful answer gives no listing,
 * while a malformed review throws and discards the reviews already read.
 */
#include "features/storefront/ProductReviewListing.h"

#include "core/api/ApiAnswer.h"

std::optional<ProductReviewListing> ProductReviewListing::fromAnswer(const json::Object& answer)
{
    if (!ApiAnswer::succeeded(answer))
        return std::nullopt;
    const json::Object data = json::readObject(answer, "data");
    ProductReviewListing listing;
    for (const json::Value& value : json::readArray(data, "reviews")) {
        const json::Object* review = value.if_object();
        if (!review)
            throw json::TypeError("a review of the list is not an object");
        listing.reviews.push_back(ProductReviewRecord::fromJson(*review));
    }
    listing.stats = statsOf(json::readObject(data, "stats"));
    listing.settings = settingsOf(json::readObject(data, "settings"));
    return listing;
}

ProductReviewListing::Stats ProductReviewListing::statsOf(const json::Object& stats)
{
    Stats out;
    out.total = json::readInt(stats, "total_count");
    out.approved = json::readInt(stats, "approved_count");
    out.pending = json::readInt(stats, "pending_count");
    // The fallback repeats the default in Stats, so an answer without an average gives 5.0 and not
    // 0.
    out.averageRating = json::readDouble(stats, "average_rating", 5.0);
    return out;
}

ProductReviewListing::Settings ProductReviewListing::settingsOf(const json::Object& settings)
{
    Settings out;
    // Both fallbacks match the defaults in Settings: reviews enabled, approval not required.
    // Change them in both places together.
    out.enableProductReviews = json::readBool(settings, "enable_product_reviews", true);
    out.requireReviewApproval = json::readBool(settings, "require_review_approval", false);
    return out;
}
