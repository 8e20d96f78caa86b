/*
 * Answers the admin side of the demo shop: published catalog links, review moderation and customer
 * inquiries, all from JSON lists held in memory. The lists are seeded on first use by
 * storefrontAdminData(), and the handlers and the public accessors work on that one instance, so a
 * change made by one request or test shows in the next answer. A handler checks the sign-in first;
 * a write then looks for a refusal set through failStorefrontWrite(), and only after that reads
 * its input, finds the record and changes it. The reviews and their settings are shared with the
 * shop-side routes, which read them and add to them through the accessors.
 */
#include "test-server/DemoTenant.h"

#include "BuildSettings.h"
#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>

#include <cmath>

namespace testserver {

// The records are kept in the shape the answers use, so handlers send them without mapping. A
// field renamed here in the seeds must also be renamed where the filters and the shop-side routes
// read it.
struct DemoTenant::StorefrontAdminData {
    json::Array catalogs;
    json::Array reviews;
    json::Object reviewSettings;
    json::Array inquiries;
    // Follows the seeded ids 1 to 3, so the first catalog published gets 4. It only counts up, so
    // revoking a link does not free its id for another. A fourth seeded catalog would need a
    // higher start.
    qint64 nextCatalogId = 4;
    // Write name -> the message of its refusal.
    QHash<QString, QString> failures;
};

namespace {

// Both placeholders are filled by one arg() call, so a percent sign inside the host or the token
// is not taken for a placeholder.
QString publicLink(const QString& token)
{
    return QStringLiteral("https://demo-mart.%1/c/%2").arg(QString::fromUtf8(build::platformHost), token);
}

// Draws ten characters independently. Nothing compares the result with the tokens in use; the
// catalogs are told apart by id, not by token.
QString newToken()
{
    // Leaves out l, o, 0 and 1, which are easily misread, and keeps 32 characters.
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
    QString token;
    // sizeof counts the closing null of the literal, so 33 - 1 = 32 and bounded() gives 0 to 31.
    // Without the subtraction a token could contain a null character.
    for (int i = 0; i < 10; ++i)
        token.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]));
    return token;
}

// One matching field is enough, and case is ignored. Callers skip this test when the search is
// empty, since an empty text is contained in every string.
bool containsText(const json::Object& record, std::initializer_list<const char*> keys, const QString& search)
{
    for (const char* key : keys) {
        if (json::readString(record, key).contains(search, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The three links cover the cases a list has to show: one that runs out in six days, one without
// an end (a null expires_at) and one that ended twelve days ago.
json::Array seededCatalogs()
{
    // The dates are relative to the moment of seeding, so the expired link is expired whenever the
    // server runs. The is_expired flags are stored values: the handlers send them as they are and
    // do not work them out again from the date.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return json::Array{
        json::Object{{"id", 1},
                     {"title", "Holiday Gift Ideas"},
                     {"product_count", 4},
                     {"expires_at", json::str(isoUtc(now.addDays(6)))},
                     {"is_expired", false},
                     {"url", json::str(publicLink(QStringLiteral("holiday-gifts-7f3k")))}},
        json::Object{{"id", 2},
                     {"title", "Wholesale Price List"},
                     {"product_count", 8},
                     {"expires_at", nullptr},
                     {"is_expired", false},
                     {"url", json::str(publicLink(QStringLiteral("wholesale-q9m2")))}},
        json::Object{{"id", 3},
                     {"title", "Autumn Coffee Specials"},
                     {"product_count", 2},
                     {"expires_at", json::str(isoUtc(now.addDays(-12)))},
                     {"is_expired", true},
                     {"url", json::str(publicLink(QStringLiteral("autumn-coffee-x4tp")))}},
    };
}

// Gives four approved and four pending reviews with ratings from 1 to 5, so each filter has
// something to find. The product name is the link to a product: the shop-side routes match it
// exactly, so a changed name here takes the review off its product.
json::Array seededReviews()
{
    struct Review {
        int id;
        const char* product;
        const char* customer;
        int rating;
        bool approved;
        bool verified;
        const char* title;
        const char* comment;
        const char* when;
    };
    const Review reviews[] = {
        {101, "Espresso Beans 1kg", "Maya Chen", 5, true, true, "Best beans in town",
         "Rich, chocolatey and roasted just right. I order a bag every two weeks now.", "2 hours ago"},
        {102, "Oat Milk 1L", "Daniel Brooks", 4, false, true, "Froths nicely",
         "Works great in lattes. Slightly sweet for my taste but I keep buying it.", "5 hours ago"},
        {103, "Croissant", "Priya Natarajan", 3, false, false, "",
         "Tasty but a little dry by the afternoon. Mornings are the best time to buy.", "Yesterday"},
        {104, "Green Tea 50 bags", "Tomás Herrera", 5, true, false, "Calm and fresh",
         "Lovely mild flavour with no bitterness, even when it steeps a bit too long.", "2 days ago"},
        {105, "Chocolate Bar", "Hannah Weiss", 2, false, true, "Melted on delivery",
         "The flavour was fine but it arrived soft. Maybe ship with a cold pack in summer?", "3 days ago"},
        {106, "Sparkling Water 500ml", "Kwame Mensah", 4, true, true, "", "Good fizz and a fair price for a six-pack.",
         "Last week"},
        {107, "Bagel", "Sofia Rossi", 5, true, false, "Like in New York",
         "Chewy inside, crisp outside. The sesame one is my favourite.", "Last week"},
        {108, "Orange Juice 1L", "Liam O'Connor", 1, false, false, "Not fresh",
         "Tasted like it was close to its date. Please check your stock rotation.", "2 weeks ago"},
    };
    // The table becomes JSON under the field names that the filters, the toggle and the shop-side
    // routes read.
    json::Array out;
    for (const Review& r : reviews) {
        out.push_back(json::Object{{"id", r.id},
                                   {"product_name", r.product},
                                   {"customer_name", r.customer},
                                   {"rating", r.rating},
                                   {"is_approved", r.approved},
                                   {"is_verified_purchase", r.verified},
                                   {"title", r.title},
                                   {"comment", r.comment},
                                   {"created_at_human", r.when}});
    }
    return out;
}

// Seeds two unread, two contacted and one closed inquiry, so the unread count starts at 2 of 5.
json::Array seededInquiries()
{
    struct Inquiry {
        int id;
        const char* name;
        const char* email;
        const char* phone;
        const char* subject;
        const char* message;
        const char* status;
        const char* when;
    };
    const Inquiry inquiries[] = {
        {201, "Olivia Martins", "olivia.martins@example.com", "+1 (555) 010-2233", "Bulk order for an office",
         "Hi! We would like 12 bags of espresso beans every month for our office. Do you offer a business discount?",
         "unread", "35 minutes ago"},
        {202, "Ahmed Karim", "", "+44 20 7946 0958", "Opening hours on Sunday",
         "Are you open this Sunday morning? I would like to pick up an order.", "unread", "3 hours ago"},
        {203, "Chloé Dubois", "chloe.dubois@example.fr", "", "Gluten-free pastries",
         "Do you have any gluten-free croissants or bagels, or plans to offer them?", "contacted", "Yesterday"},
        {204, "Ravi Shah", "ravi.shah@example.in", "+91 98765 43210", "Damaged delivery",
         "My last order arrived with a broken juice bottle. Can you send a replacement?", "contacted", "2 days ago"},
        {205, "Emma Johansson", "emma.j@example.se", "+46 70 123 45 67", "Gift cards",
         "Do you sell gift cards that can be used both online and in the shop?", "closed", "Last week"},
    };
    json::Array out;
    for (const Inquiry& i : inquiries) {
        json::Object record{{"id", i.id}, {"name", i.name}};
        // An empty text leaves the key out of the record instead of sending an empty value, so
        // clients meet inquiries where the email or the phone is absent.
        if (*i.email)
            record["email"] = i.email;
        if (*i.phone)
            record["phone"] = i.phone;
        record["subject"] = i.subject;
        record["message"] = i.message;
        record["status"] = i.status;
        record["created_at_human"] = i.when;
        out.push_back(std::move(record));
    }
    return out;
}

} // namespace

// Handlers and accessors must come through here rather than use the pointer directly, because the
// pointer is null until the first call.
DemoTenant::StorefrontAdminData& DemoTenant::storefrontAdminData()
{
    // Seeding happens once. Later calls return the same object with its edits, and seeding again
    // would bring deleted records back and drop new ones.
    if (!storefrontAdmin_) {
        storefrontAdmin_ = std::make_shared<StorefrontAdminData>();
        storefrontAdmin_->catalogs = seededCatalogs();
        storefrontAdmin_->reviews = seededReviews();
        // Both settings start on, so reviews are shown in the shop and a new one waits for
        // approval.
        storefrontAdmin_->reviewSettings =
            json::Object{{"enable_product_reviews", true}, {"require_review_approval", true}};
        storefrontAdmin_->inquiries = seededInquiries();
    }
    return *storefrontAdmin_;
}

// These return references to the live data, so a caller's edit is seen by the next request. A
// reference to a single element does not outlast an insert or an erase in its array.
json::Array& DemoTenant::catalogLinks() { return storefrontAdminData().catalogs; }
json::Array& DemoTenant::storefrontReviews() { return storefrontAdminData().reviews; }
json::Object& DemoTenant::storefrontReviewSettings() { return storefrontAdminData().reviewSettings; }
json::Array& DemoTenant::storefrontInquiries() { return storefrontAdminData().inquiries; }

// Takes the names the handlers pass to refused(): publish, revoke, review-settings,
// review-approval, review-delete, inquiry-status and inquiry-delete. The match is exact, and
// another name is stored without effect. A refusal stays for all later requests until it is
// cleared with an empty optional; setting it again replaces the message.
void DemoTenant::failStorefrontWrite(const QString& write, std::optional<QString> message)
{
    if (message)
        storefrontAdminData().failures.insert(write, *message);
    else
        storefrontAdminData().failures.remove(write);
}

// The handlers capture this and read the state at request time, so the tenant must live as long as
// the server can call them. The local refused helper is captured by copy, because it is gone when
// this method returns.
void DemoTenant::installStorefrontAdminRoutes(MerkaTestServer& server)
{
    // A write that a test has set to fail answers success:false with its message (HTTP 200, as a server that
    // refuses a change in its envelope does).
    auto refused = [this](const char* write) -> std::optional<ServerReply> {
        // The lookup runs on each request, so a test can set or clear a refusal after the routes
        // are installed.
        const auto it = storefrontAdminData().failures.constFind(QString::fromLatin1(write));
        if (it == storefrontAdminData().failures.constEnd())
            return std::nullopt;
        return failure(*it, 200);
    };

    // ---- published catalog links ----
    server.posRoute("GET", QStringLiteral("/catalog"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        // The products are built afresh from the tenant's own list, so a product edit shows the
        // next time the catalog screen loads.
        json::Array products;
        for (const json::Value& value : products_) {
            const json::Object& product = value.as_object();
            // A product without an id gets a null one, because at() needs the key to be there.
            products.push_back(json::Object{{"id", product.contains("id") ? product.at("id") : json::Value(nullptr)},
                                            {"name", json::str(json::readString(product, "name"))},
                                            {"sale_price", productPrice(product)}});
        }
        return ServerReply::json(json::Object{{"success", true},
                                              {"catalogs", storefrontAdminData().catalogs},
                                              {"products", std::move(products)}});
    });
    server.posRoute("POST", QStringLiteral("/catalog"), [this, refused](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        // Comes before the body is read, so a refusal set by a test is answered even when the
        // title or the products are missing.
        if (auto reply = refused("publish"))
            return *reply;
        const json::Object body = bodyOf(request);
        const QString title = json::readString(body, "title").trimmed();
        const json::Array ids = json::readArray(body, "product_ids");
        if (title.isEmpty())
            return failure(QStringLiteral("The catalog needs a title."), 422);
        // From here on only the number of ids matters: it becomes product_count, and the ids
        // themselves are not kept in the record.
        if (ids.empty())
            return failure(QStringLiteral("Choose at least one product."), 422);
        const qint64 ttl = json::readInt(body, "ttl_days");
        StorefrontAdminData& data = storefrontAdminData();
        // The id is taken only after the checks above, so a rejected request uses up no number.
        json::Object catalog{{"id", data.nextCatalogId++},
                             {"title", json::str(title)},
                             {"product_count", qint64(ids.size())},
                             {"expires_at", nullptr},
                             {"is_expired", false},
                             {"url", json::str(publicLink(newToken()))}};
        // Zero or a negative number of days leaves expires_at null, which means a link without an
        // end. With 7 the link ends seven days from now, in UTC.
        if (ttl > 0)
            catalog["expires_at"] = json::str(isoUtc(QDateTime::currentDateTimeUtc().addDays(ttl)));
        // The newest link goes to the front of the list. The insert must copy the record, since
        // the original is moved into the answer on the next line.
        data.catalogs.insert(data.catalogs.begin(), catalog);
        return ServerReply::json(json::Object{{"success", true}, {"catalog", std::move(catalog)}}, 201);
    });
    server.posRoute("DELETE", QStringLiteral("/catalog/{id}"), [this, refused](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (auto reply = refused("revoke"))
            return *reply;
        // Must be a reference: erasing from a copy would answer success and leave the link in the
        // list.
        json::Array& catalogs = storefrontAdminData().catalogs;
        // A negative index means there is no such id, and it has to be ruled out before it is
        // added to begin().
        const int at = indexOfId(catalogs, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Catalog not found."), 404);
        catalogs.erase(catalogs.begin() + at);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Catalog link revoked."}});
    });

    // ---- product reviews ----
    server.posRoute("GET", QStringLiteral("/tenant/storefront/reviews"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const StorefrontAdminData& data = storefrontAdminData();
        const QString status = request.queryValue(QStringLiteral("status"));
        const QString rating = request.queryValue(QStringLiteral("rating"));
        const QString search = request.queryValue(QStringLiteral("search")).trimmed();
        // Filters only decide what goes into this list. The counts and the average cover all
        // reviews, so the figures on the screen stay put while the user filters.
        json::Array shown;
        qint64 approved = 0;
        double stars = 0;
        for (const json::Value& value : data.reviews) {
            const json::Object& review = value.as_object();
            // Counted before the first continue. Moved below the filters, the totals would
            // describe only the rows shown.
            const bool isApproved = json::readBool(review, "is_approved");
            approved += isApproved ? 1 : 0;
            stars += double(json::readInt(review, "rating"));
            // Only the exact words approved and pending filter. Another value, or none, passes
            // both tests and shows every state.
            if (status == u"approved" && !isApproved)
                continue;
            if (status == u"pending" && isApproved)
                continue;
            // Compared as text, so "5" finds the reviews with 5 stars and "05" finds none.
            if (!rating.isEmpty() && QString::number(json::readInt(review, "rating")) != rating)
                continue;
            if (!search.isEmpty() && !containsText(review, {"product_name", "customer_name", "title", "comment"}, search))
                continue;
            shown.push_back(review);
        }
        const qint64 total = qint64(data.reviews.size());
        // Pending is the remainder, so the two counts add up to the total: the seeds give 8, 4 and
        // 4.
        json::Object stats{{"total_count", total}, {"approved_count", approved}, {"pending_count", total - approved}};
        // With no reviews the average is left out, which also avoids dividing by zero. Otherwise
        // it is rounded to one decimal: the seeds add up to 29 stars, 29 / 8 = 3.625, and 36.25
        // rounds to 36, so 3.6 is sent.
        if (total > 0)
            stats["average_rating"] = std::round(stars / double(total) * 10.0) / 10.0;
        json::Object answer{{"success", true},
                            {"data", json::Object{{"reviews", std::move(shown)},
                                                  {"stats", std::move(stats)},
                                                  {"settings", data.reviewSettings}}}};
        return ServerReply::json(answer);
    });
    server.posRoute("POST", QStringLiteral("/tenant/storefront/reviews/settings"), [this, refused](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (auto reply = refused("review-settings"))
            return *reply;
        const json::Object body = bodyOf(request);
        json::Object& settings = storefrontAdminData().reviewSettings;
        // Only these two keys, and only boolean values, are taken. A body with one of them leaves
        // the other as it was, and the answer carries both. The shop-side routes read the result
        // on their next request.
        for (const char* key : {"enable_product_reviews", "require_review_approval"}) {
            if (const json::Value* value = json::find(body, key); value && value->is_bool())
                settings[key] = value->get_bool();
        }
        return ServerReply::json(json::Object{{"success", true}, {"settings", settings}});
    });
    server.posRoute("POST", QStringLiteral("/tenant/storefront/reviews/{id}/toggle-approval"),
                    [this, refused](RecordedRequest& request) {
                        if (!isSignedIn(request))
                            return unauthenticated();
                        if (auto reply = refused("review-approval"))
                            return *reply;
                        json::Array& reviews = storefrontAdminData().reviews;
                        const int at = indexOfId(reviews, request.params.value(QStringLiteral("id")));
                        if (at < 0)
                            return failure(QStringLiteral("Review not found."), 404);
                        json::Object& review = reviews[size_t(at)].as_object();
                        const json::Object body = bodyOf(request);
                        // A boolean in the body sets the state, so sending it twice changes
                        // nothing more. Without one the state flips: review 102 starts pending,
                        // becomes approved on the first call and pending again on the second.
                        const json::Value* wanted = json::find(body, "is_approved");
                        review["is_approved"] = wanted && wanted->is_bool() ? wanted->get_bool()
                                                                            : !json::readBool(review, "is_approved");
                        return ServerReply::json(json::Object{{"success", true}, {"review", review}});
                    });
    server.posRoute("DELETE", QStringLiteral("/tenant/storefront/reviews/{id}"), [this, refused](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (auto reply = refused("review-delete"))
            return *reply;
        json::Array& reviews = storefrontAdminData().reviews;
        const int at = indexOfId(reviews, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Review not found."), 404);
        // The shop reads the same list, so the review also leaves the product's rating and count
        // there.
        reviews.erase(reviews.begin() + at);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Review deleted."}});
    });

    // ---- inquiries ----
    server.posRoute("GET", QStringLiteral("/tenant/storefront/inquiries"), [this](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        const StorefrontAdminData& data = storefrontAdminData();
        // The status is trimmed and put in lower case, as the state of each record is below, so
        // "Unread" finds unread inquiries.
        const QString status = request.queryValue(QStringLiteral("status")).trimmed().toLower();
        const QString search = request.queryValue(QStringLiteral("search")).trimmed();
        json::Array shown;
        qint64 unread = 0;
        for (const json::Value& value : data.inquiries) {
            const json::Object& inquiry = value.as_object();
            // A record without a status counts as unread, both for the filter and for the count.
            const QString state = json::readString(inquiry, "status", QStringLiteral("unread")).toLower();
            // Counted ahead of the filters, so unread_count covers the whole list even when only
            // closed inquiries are shown.
            unread += state == u"unread" ? 1 : 0;
            // An empty status and "all" both switch the filter off; a word that no record has
            // gives an empty list, not an error.
            if (!status.isEmpty() && status != u"all" && state != status)
                continue;
            if (!search.isEmpty() && !containsText(inquiry, {"name", "phone", "email", "subject", "message"}, search))
                continue;
            shown.push_back(inquiry);
        }
        json::Object answer{{"success", true},
                            {"data", json::Object{{"inquiries", std::move(shown)},
                                                  {"unread_count", unread},
                                                  {"total_count", qint64(data.inquiries.size())}}}};
        return ServerReply::json(answer);
    });
    server.posRoute("PUT", QStringLiteral("/tenant/storefront/inquiries/{id}/status"), [this, refused](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (auto reply = refused("inquiry-status"))
            return *reply;
        // Cleaned before the check, so " Closed " is accepted and stored as closed, the form the
        // list handler compares with.
        const QString state = json::readString(bodyOf(request), "status").trimmed().toLower();
        // Checked before the record is looked up, so a bad status on an unknown id answers 422 and
        // not 404.
        if (state != u"unread" && state != u"contacted" && state != u"closed")
            return failure(QStringLiteral("The status must be unread, contacted or closed."), 422);
        json::Array& inquiries = storefrontAdminData().inquiries;
        const int at = indexOfId(inquiries, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Inquiry not found."), 404);
        // A reference into the stored list, so the new status stays and the next list answer
        // counts it.
        json::Object& inquiry = inquiries[size_t(at)].as_object();
        inquiry["status"] = json::str(state);
        return ServerReply::json(json::Object{{"success", true}, {"inquiry", inquiry}});
    });
    server.posRoute("DELETE", QStringLiteral("/tenant/storefront/inquiries/{id}"), [this, refused](RecordedRequest& request) {
        if (!isSignedIn(request))
            return unauthenticated();
        if (auto reply = refused("inquiry-delete"))
            return *reply;
        json::Array& inquiries = storefrontAdminData().inquiries;
        const int at = indexOfId(inquiries, request.params.value(QStringLiteral("id")));
        if (at < 0)
            return failure(QStringLiteral("Inquiry not found."), 404);
        // Later inquiries move up one place, so an index found earlier must not be used after
        // this.
        inquiries.erase(inquiries.begin() + at);
        return ServerReply::json(json::Object{{"success", true}, {"message", "Inquiry deleted."}});
    });
}

} // namespace testserver
