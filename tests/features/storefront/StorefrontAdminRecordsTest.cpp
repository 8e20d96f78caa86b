/*
 * Checks the data side of the storefront administration without opening a screen: endpoint paths,
 * list queries, contact links, and the records read from JSON answers. Most tests build a record
 * or listing from a small JSON text and compare what it shows, with samples full of missing, odd
 * or wrongly typed fields so that the fallbacks are what gets tested. The tests share no objects,
 * but the expiry test changes the process's time zone and has to put it back before it ends.
 */
#include "core/api/ApiEndpoints.h"
#include "core/api/ApiException.h"
#include "core/utils/ContactLinks.h"
#include "features/storefront/CatalogProductChoiceModel.h"
#include "features/storefront/PublishedCatalogModel.h"
#include "features/storefront/ProductReviewListing.h"
#include "features/storefront/StoreInquiryListing.h"
#include "support/JsonSamples.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

#include <ctime>

namespace {

// Joins the pairs in the order the query holds them and without percent encoding, so the expected
// texts can contain a plain space, as in "search=red shoes".
QString queryText(const ApiClient::Query& query)
{
    QStringList parts;
    for (const auto& [key, value] : query)
        parts << key + u'=' + value;
    return parts.join(u'&');
}

TEST(StorefrontAdminPaths, IdsAreEncodedAndEmptyOrDotIdsRefused)
{
    // A plain id passes through unchanged. In the next one the slash and the question mark become
    // %2F and %3F, otherwise "a/b?c" would add a path segment and start a query.
    EXPECT_EQ(ApiEndpoints::storefrontReview(QStringLiteral("12")), QStringLiteral("/tenant/storefront/reviews/12"));
    EXPECT_EQ(ApiEndpoints::storefrontReviewToggleApproval(QStringLiteral("a/b?c")),
              QStringLiteral("/tenant/storefront/reviews/a%2Fb%3Fc/toggle-approval"));
    EXPECT_EQ(ApiEndpoints::storefrontInquiry(QStringLiteral("7 8")), QStringLiteral("/tenant/storefront/inquiries/7%208"));
    EXPECT_EQ(ApiEndpoints::storefrontInquiryStatus(QStringLiteral("201")),
              QStringLiteral("/tenant/storefront/inquiries/201/status"));
    // An empty id would leave the path of the whole collection, and "." or ".." can be resolved
    // away as path steps, so a request meant for one record could reach another address. Each of
    // the four builders has to throw instead.
    for (const char* bad : {"", ".", ".."}) {
        const QString id = QString::fromLatin1(bad);
        EXPECT_THROW(ApiEndpoints::storefrontReview(id), ApiException) << bad;
        EXPECT_THROW(ApiEndpoints::storefrontReviewToggleApproval(id), ApiException) << bad;
        EXPECT_THROW(ApiEndpoints::storefrontInquiry(id), ApiException) << bad;
        EXPECT_THROW(ApiEndpoints::storefrontInquiryStatus(id), ApiException) << bad;
    }
}

TEST(StorefrontAdminQueries, FilterAndSearchBecomeTheListQuery)
{
    struct Case {
        const char* filter;
        const char* search;
        const char* reviews;
        const char* inquiries;
    };
    // The same filter means different things to the two lists. A digit is a star rating for
    // reviews but is passed on as a status for inquiries, and "unread", "contacted" and "closed"
    // add nothing to the review query. "all" and a blank search add no parameter, and a search is
    // trimmed at both ends while its inner space stays.
    const Case cases[] = {
        {"all", "", "", ""},
        {"pending", "", "status=pending", "status=pending"},
        {"approved", "", "status=approved", "status=approved"},
        {"5", "", "rating=5", "status=5"},
        {"1", "", "rating=1", "status=1"},
        {"unread", "", "", "status=unread"},
        {"contacted", "", "", "status=contacted"},
        {"closed", "  ", "", "status=closed"},
        {"all", "  red shoes ", "search=red shoes", "search=red shoes"},
        {"3", "oat", "rating=3&search=oat", "status=3&search=oat"},
    };
    for (const Case& c : cases) {
        const QString filter = QString::fromLatin1(c.filter);
        const QString search = QString::fromLatin1(c.search);
        EXPECT_EQ(queryText(ProductReviewRecord::listQuery(filter, search)), QString::fromLatin1(c.reviews)) << c.filter;
        EXPECT_EQ(queryText(StoreInquiryRecord::listQuery(filter, search)), QString::fromLatin1(c.inquiries)) << c.filter;
    }
}

TEST(StorefrontAdminLinks, InquiryLinksCarryDigitsAndAnEncodedAddress)
{
    // The address carries outer spaces and a "?cc=" part, and the subject an ampersand, so each
    // would change the link if it were pasted in raw.
    const StoreInquiryRecord inquiry = StoreInquiryRecord::fromJson(parsedObject(
        R"({"id": 5, "name": "ada", "email": " a@b.c?cc=x@y.z ", "phone": " +1 (555) 010-2233 ", "subject": "Price & stock"})"));
    const QUrl mail = inquiry.mailLink();
    EXPECT_EQ(mail.toEncoded(), QByteArray("mailto:a@b.c%3Fcc%3Dx@y.z?subject=Re%3A%20Price%20%26%20stock"));
    const QUrlQuery mailQuery(mail);
    // One query item proves that "cc" stayed part of the address and that the ampersand in the
    // subject did not start a second parameter.
    ASSERT_EQ(mailQuery.queryItems().size(), 1);
    EXPECT_EQ(mailQuery.queryItems().front().first, QStringLiteral("subject"));
    EXPECT_EQ(mail.path(QUrl::FullyDecoded), QStringLiteral("a@b.c?cc=x@y.z"));
    // The call link keeps the leading plus and drops spaces, brackets and dashes; the chat link
    // carries the digits alone.
    EXPECT_EQ(inquiry.telLink().toEncoded(), QByteArray("tel:+15550102233"));
    EXPECT_EQ(inquiry.whatsAppLink().toEncoded(), QByteArray("https://wa.me/15550102233"));
    EXPECT_EQ(inquiry.avatarLetter(), QStringLiteral("A"));

    // A number of spaces shows its line and buttons, which open nothing; so does one without a digit.
    for (const char* phone : {"   ", "call me"}) {
        StoreInquiryRecord other = inquiry;
        other.phone = QString::fromLatin1(phone);
        // hasPhone() is true for text that yields no number, so a caller has to test the link for
        // being empty before opening it.
        EXPECT_TRUE(other.hasPhone());
        EXPECT_TRUE(other.telLink().isEmpty()) << phone;
        EXPECT_TRUE(other.whatsAppLink().isEmpty()) << phone;
    }
    EXPECT_TRUE(ContactLinks::mailto(QStringLiteral("  "), QStringLiteral("x")).isEmpty());
    // The support sheet's greeting travels as an encoded text.
    EXPECT_EQ(ContactLinks::whatsApp(QStringLiteral("+49 30 1234"), QStringLiteral("Hi there!")).toEncoded(),
              QByteArray("https://wa.me/49301234?text=Hi%20there!"));
}

TEST(StorefrontAdminRecords, InquiryDefaultsStatesAndCounts)
{
    // Four entries arrive but three are kept: the bare 7 is not an object and is dropped without
    // failing the listing. The unread count 2.7 is cut to 2, not rounded to 3.
    const std::optional<StoreInquiryListing> listing = StoreInquiryListing::fromAnswer(parsedObject(R"({"success": true, "data": {
        "unread_count": 2.7,
        "inquiries": [{"name": "", "created_at": "2026-12-01"}, {"id": 9, "status": "Archived", "phone": 5550100},
                      {"id": "x", "status": "CONTACTED", "created_at_human": "now", "created_at": "old"}, 7]}})"));
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->unreadCount, 2);
    EXPECT_EQ(listing->totalCount, 3); // no total: the inquiries received
    ASSERT_EQ(listing->inquiries.size(), 3u);
    const StoreInquiryRecord& none = listing->inquiries[0];
    // A missing id stays empty and gets no substitute, while the subject falls back to a default
    // text and the raw creation date stands in for the missing readable one.
    EXPECT_TRUE(none.id.isEmpty());
    EXPECT_EQ(none.subject, QStringLiteral("Inquiry"));
    EXPECT_EQ(none.avatarLetter(), QStringLiteral("C"));
    EXPECT_EQ(none.createdAtHuman, QStringLiteral("2026-12-01"));
    EXPECT_EQ(none.badgeText(), QStringLiteral("UNREAD"));
    EXPECT_TRUE(none.isUnread());
    EXPECT_EQ(none.menuStates(), (QStringList{QStringLiteral("contacted"), QStringLiteral("closed")}));
    // An unknown status gets the UNREAD badge but does not count as unread, and since it matches
    // none of the known states the menu offers three. The numeric phone is read as text.
    const StoreInquiryRecord& odd = listing->inquiries[1];
    EXPECT_EQ(odd.name, QStringLiteral("Customer"));
    EXPECT_EQ(odd.phone, QStringLiteral("5550100"));
    EXPECT_EQ(odd.badgeText(), QStringLiteral("UNREAD"));
    EXPECT_FALSE(odd.isUnread());
    EXPECT_EQ(odd.menuStates().size(), 3);
    EXPECT_EQ(listing->inquiries[2].badgeText(), QStringLiteral("CONTACTED"));
    EXPECT_EQ(listing->inquiries[2].createdAtHuman, QStringLiteral("now"));

    // The success flag has to be a real boolean; the text "true" gives no listing.
    EXPECT_FALSE(StoreInquiryListing::fromAnswer(parsedObject(R"({"success": "true", "data": {}})")));
}

TEST(StorefrontAdminRecords, ReviewDefaultsAndStrictApproval)
{
    // Approval is strict: the number 1 is not true, so the first review counts as hidden. Numbers
    // are lenient: 3.9 becomes 3 stars, and a missing rating becomes 5.
    const std::optional<ProductReviewListing> listing = ProductReviewListing::fromAnswer(parsedObject(R"({"success": true, "data": {
        "reviews": [{"id": 4, "is_approved": 1, "rating": 3.9}, {"is_approved": true, "customer_name": 42}],
        "stats": {"pending_count": 0}, "settings": {"require_review_approval": true}}})"));
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->reviews.size(), 2u);
    const ProductReviewRecord& first = listing->reviews[0];
    EXPECT_EQ(first.id, QStringLiteral("4"));
    EXPECT_FALSE(first.isApproved);
    EXPECT_EQ(first.rating, 3);
    EXPECT_EQ(first.productName, QStringLiteral("Product"));
    EXPECT_EQ(first.customerName, QStringLiteral("Customer"));
    EXPECT_TRUE(listing->reviews[1].id.isEmpty());
    EXPECT_EQ(listing->reviews[1].rating, 5);
    EXPECT_EQ(listing->reviews[1].customerName, QStringLiteral("42"));
    // The average was not sent and falls back to 5.0, and the missing switch for product reviews
    // counts as on.
    EXPECT_EQ(listing->stats.averageRating, 5.0);
    EXPECT_TRUE(listing->settings.enableProductReviews);
    EXPECT_TRUE(listing->settings.requireReviewApproval);

    // Unlike an inquiry list, a review list holding something other than an object throws. An
    // answer without a success flag gives no listing.
    EXPECT_THROW(ProductReviewListing::fromAnswer(parsedObject(R"({"success": true, "data": {"reviews": [1]}})")), json::TypeError);
    EXPECT_FALSE(ProductReviewListing::fromAnswer(parsedObject(R"({"data": {"reviews": []}})")));
}

TEST(StorefrontAdminRecords, CatalogExpiryTexts)
{
    const auto catalog = [](const char* text) { return PublishedCatalogModel::fromJson(json::parse(std::string_view(text))); };
    // The server's expired flag wins over the date, even one far in the future.
    EXPECT_EQ(catalog(R"({"id": 1, "is_expired": true, "expires_at": "2999-01-01T00:00:00Z"})").expiryText(),
              QStringLiteral("Expired"));
    EXPECT_EQ(catalog(R"({"id": 1})").expiryText(), QStringLiteral("No expiry"));
    // A date that can't be parsed is treated like a missing one.
    EXPECT_EQ(catalog(R"({"id": 1, "expires_at": "next week"})").expiryText(), QStringLiteral("No expiry"));
    // The count 1.8 is cut to 1 before the wording is chosen, hence the singular "product".
    EXPECT_EQ(catalog(R"({"id": 1, "product_count": 1.8})").detailLine(), QStringLiteral("1 product \u00B7 No expiry"));
    EXPECT_TRUE(catalog(R"({"title": "x"})").id.isEmpty());

    // The calendar date is the client's own: 23:30 UTC is the next day east of UTC.
    const QByteArray savedZone = qgetenv("TZ");
    // Kolkata is 5:30 ahead of UTC, so 23:30 on the 14th is 05:00 on the 15th there. tzset() makes
    // the C library take up the changed variable.
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    EXPECT_EQ(catalog(R"({"id": 1, "expires_at": "2026-03-14T23:30:00Z"})").expiryText(),
              QStringLiteral("Expires 2026-03-15"));
    // The zone belongs to the whole process, so it is restored for the tests that run after this
    // one. An unset variable and an empty one both read as empty here and end up unset.
    if (savedZone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}

TEST(StorefrontAdminRecords, ProductChoicesKeepTheOrderTheyWereTicked)
{
    CatalogProductChoiceModel model({{QStringLiteral("A"), QStringLiteral("Apple"), 1.5},
                                     {QStringLiteral("B"), QStringLiteral("Bread"), 2.0}});
    model.toggle(1);
    model.toggle(0);
    EXPECT_EQ(model.selectedIds(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    // Unticking B and ticking it again moves it behind A, because the order is that of the latest
    // tick and not of the rows.
    model.toggle(1);
    model.toggle(1);
    EXPECT_EQ(model.selectedIds(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("Apple\n1.50"));
    EXPECT_EQ(model.data(model.index(0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

} // namespace
