/*
 * Turns the server's reviews answer into plain structs and words their counts and ratings.
 * StorefrontReviews::fromAnswer walks the list and hands each object to
 * StorefrontReview::fromJson, skipping entries that are not objects.
 */
#include "features/storefront/StorefrontReviews.h"

#include <algorithm>

StorefrontReview StorefrontReview::fromJson(const json::Object& r)
{
    StorefrontReview out;
    out.customerName = json::readString(r, "customer_name", QStringLiteral("Customer"));
    // A name sent as an empty string also becomes "Customer".
    if (out.customerName.isEmpty())
        out.customerName = QStringLiteral("Customer");
    out.verifiedPurchase = json::readBool(r, "is_verified_purchase");
    out.createdAt = json::readString(r, {"created_at", "created_at_human"});
    // Clamped first, then cut to a whole number, not rounded: 4.7 gives 4, 9 gives 5 and -1 gives
    // 0.
    out.rating = int(std::clamp<double>(json::readDouble(r, "rating", 5.0), 0.0, 5.0));
    out.title = json::readString(r, "title");
    out.comment = json::readString(r, "comment");
    return out;
}

std::optional<StorefrontReviews> StorefrontReviews::fromAnswer(const json::Object& answer)
{
    const json::Array* list = json::asArray(answer.if_contains("reviews"));
    if (!list)
        return std::nullopt;
    StorefrontReviews out;
    for (const json::Value& v : *list) {
        if (const json::Object* r = v.if_object())
            out.reviews.push_back(StorefrontReview::fromJson(*r));
    }
    if (const auto total = json::strictOptDouble(answer, "total_reviews"))
        out.totalReviews = qint64(*total);
    out.averageRating = json::strictOptDouble(answer, "average_rating");
    // Stays empty when the key is absent or null; a value that is not a bool, such as 1 or "true",
    // counts as false.
    if (const json::Value* enabled = answer.if_contains("reviews_enabled"); enabled && !enabled->is_null())
        out.reviewsEnabled = enabled->is_bool() && enabled->get_bool();
    return out;
}

QString StorefrontReviews::countText(qint64 count)
{
    return QStringLiteral("(%1 %2)").arg(count).arg(count == 1 ? QStringLiteral("review") : QStringLiteral("reviews"));
}

QString StorefrontReviews::ratingWord(int rating)
{
    // The default takes 1 and whatever lies outside 1 to 5, including the 0 that the clamp in
    // fromJson lets through.
    switch (rating) {
    case 5: return QStringLiteral("Excellent");
    case 4: return QStringLiteral("Very Good");
    case 3: return QStringLiteral("Average");
    case 2: return QStringLiteral("Poor");
    default: return QStringLiteral("Terrible");
    }
}
