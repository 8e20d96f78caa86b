/*
 * Reads a review from JSON and builds the query that asks for the list. Two local helpers set how
 * strict the reading is: texts accept other JSON types, flags do not. The entries of `filters` are
 * the words listQuery() sorts into a status, a rating or no condition, so the two must change
 * together.
 */
#include "features/storefront/ProductReviewRecord.h"

#include <algorithm>
#include <cmath>

namespace {

QString anyText(const json::Object& object, std::string_view key, const QString& fallback)
{
    const json::Value* value = json::find(object, key);
    return value ? json::textForm(*value) : fallback;
}

// The text "true" and the number 1 both give false, so a loosely typed answer cannot mark a review
// as approved.
bool exactlyTrue(const json::Object& object, std::string_view key)
{
    const json::Value* value = json::find(object, key);
    return value && value->is_bool() && value->get_bool();
}

} // namespace

const QStringList ProductReviewRecord::filters = {
    QStringLiteral("all"), QStringLiteral("pending"), QStringLiteral("approved"), QStringLiteral("5"),
    QStringLiteral("4"),   QStringLiteral("3"),       QStringLiteral("2"),        QStringLiteral("1")};

ProductReviewRecord ProductReviewRecord::fromJson(const json::Object& object)
{
    ProductReviewRecord review;
    review.source = object;
    review.id = anyText(object, "id", QString());
    review.productName = json::readString(object, "product_name", QStringLiteral("Product"));
    review.customerName = anyText(object, "customer_name", QStringLiteral("Customer"));
    if (const json::Value* rating = json::find(object, "rating"); rating && rating->is_number()) {
        // Fractions are cut, not rounded: 4.9 gives 4, while -2 gives 0 and 7 gives 5. Clamping
        // happens before the conversion to int, which could not hold a huge value. A missing or
        // non-numeric rating keeps the default of 5.
        const double stars = std::trunc(rating->to_number<double>());
        review.rating = int(std::clamp(stars, 0.0, 5.0));
    }
    review.isApproved = exactlyTrue(object, "is_approved");
    review.isVerifiedPurchase = exactlyTrue(object, "is_verified_purchase");
    review.title = anyText(object, "title", QString());
    review.comment = anyText(object, "comment", QString());
    review.createdAtHuman = anyText(object, "created_at_human", QString());
    return review;
}

ApiClient::Query ProductReviewRecord::listQuery(const QString& filter, const QString& search)
{
    ApiClient::Query query;
    // The length test below is needed because texts compare alphabetically: "42" also sorts
    // between "1" and "5".
    if (filter == u"pending" || filter == u"approved")
        query.emplace_back(QStringLiteral("status"), filter);
    else if (filter.size() == 1 && filter >= u"1" && filter <= u"5")
        query.emplace_back(QStringLiteral("rating"), filter);
    if (const QString text = search.trimmed(); !text.isEmpty())
        query.emplace_back(QStringLiteral("search"), text);
    return query;
}
