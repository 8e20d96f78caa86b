/*
 * Serves the shop that customers see: the product catalog, customer accounts, orders with a
 * verification code, and product reviews. Its state is seeded on first use by storefrontData() and
 * lives in memory. Logging in or registering gives a customer a token, and later requests are tied
 * to that customer by finding the token again. An order passes the mode a test has set, then the
 * input checks, then the code, and only then is it numbered and stored. Products come from the
 * tenant's own list and reviews from the one the admin routes moderate, so edits there change the
 * answers here.
 */
#include "test-server/DemoTenant.h"

#include "test-server/DemoRecords.h"
#include "test-server/DemoReplies.h"
#include "test-server/MerkaTestServer.h"

#include <cmath>

#include <QDebug>
#include <QHash>
#include <QRandomGenerator>

#include <vector>

namespace testserver {

namespace {

// A whole stock goes out as the whole number the catalog holds, as before an edit wrote it.
json::Value stockValue(double stock)
{
    // 12.0 goes out as 12 and 2.5 stays 2.5. The limit of 1e15 keeps the cast within qint64 and
    // within the whole numbers a double holds exactly; an infinite value fails it and a NaN fails
    // the first test, so neither is cast.
    return stock == std::floor(stock) && std::fabs(stock) < 1e15 ? json::Value(qint64(stock)) : json::Value(stock);
}

// Returns text and not a number, so leading zeros survive: a six-digit code can be 004217.
QString randomDigits(int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out.append(QChar(u'0' + QRandomGenerator::global()->bounded(10)));
    return out;
}

// The prefix plus 24 random digits, 27 characters in all.
QString randomToken() { return QStringLiteral("sc_") + randomDigits(24); }

// Picked by a product's position in the list, not by its id or name, so reordering the products
// moves the texts. The catalog handler takes the index modulo 8, the number of entries here, and
// the two must change together.
const char* descriptions[] = {
    "Whole beans from a single estate, medium roast with notes of cocoa and hazelnut.",
    "Creamy oat drink that froths for lattes. Keep refrigerated after opening.",
    "Butter croissant baked fresh every morning.",
    "Fifty bags of mild Japanese sencha.",
    "Dark chocolate, 70 % cocoa.",
    "",
    "Plain bagel, baked fresh every morning.",
    "Not from concentrate, pressed daily.",
};

} // namespace

// A member type of DemoTenant::StorefrontData, which other files know by name: it lives beside it, outside the
// anonymous namespace.
struct ShopCustomer {
    // Sent to the client whole, which is why the password and the token are kept outside it.
    json::Object profile;
    QString password;
    // Empty until the first login or registration. There is one per customer, so a new login ends
    // the one before.
    QString token;
    // Newest first; the order handler inserts at the front.
    json::Array orders;
    json::Array addresses;
    // Product ids as text, the form the toggle handler compares.
    QStringList wishlist;
};

struct DemoTenant::StorefrontData {
    bool catalogFails = false;
    // The other modes make the order route answer in ways a client must cope with; verify asks for
    // the code before it accepts an order.
    StorefrontOrderMode orderMode = StorefrontOrderMode::verify;
    // One code for the whole shop, not one for each customer or order. It is replaced after an
    // accepted order and on each request for a new code.
    QString orderCode;
    // The seeded orders end at S-8, so the first new one is S-9.
    int nextSaleNumber = 9;
    // The accepted order bodies, from guests and customers alike. The seeded history of the demo
    // customer is not in it.
    json::Array orders;
    // Customers are handed out as pointers into this vector. Registering one may move the others,
    // so such a pointer must not be kept from one request to the next.
    std::vector<ShopCustomer> customers;
};

// publicLink() in the admin routes writes the same name out by itself, so a change here does not
// reach those links.
QString DemoTenant::storefrontSlug() { return QStringLiteral("demo-mart"); }

// Creates and seeds the state on the first call, whether it comes from a test's setter or from a
// request, and returns the same object afterwards.
DemoTenant::StorefrontData& DemoTenant::storefrontData()
{
    if (!storefront_) {
        storefront_ = std::make_shared<StorefrontData>();
        // Random from the start, so a test has to read the code with storefrontOrderCode() or set
        // its own.
        storefront_->orderCode = randomDigits(6);
        ShopCustomer nora;
        nora.profile = json::Object{{"id", 501},
                                    {"name", "Nora Patel"},
                                    {"phone", "+15550123"},
                                    {"email", "shopper@demo.merka"},
                                    {"city", "Springfield"},
                                    {"address", "12 Market Street"},
                                    {"gender", "female"},
                                    {"date_of_birth", "1990-04-12"}};
        nora.password = QStringLiteral("shop1234");
        // The list starts with the latest order, as the order route keeps it. Only the first has a
        // tracking code, so clients also meet an order without one.
        nora.orders = json::Array{
            json::Object{{"sale_number", "S-8"}, {"status", "shipped"}, {"total", 23.4}, {"created_at", "2026-12-10 16:40"},
                         {"payment_method", "upi"}, {"tracking_code", "TRK-8H2Q"}},
            json::Object{{"sale_number", "S-7"}, {"status", "delivered"}, {"total", 12.5}, {"created_at", "2026-12-01 10:12"},
                         {"payment_method", "cod"}},
        };
        // The second address has no name or phone, so clients must cope with both being absent.
        nora.addresses = json::Array{
            json::Object{{"type", "home"}, {"street_address", "12 Market Street"}, {"city", "Springfield"},
                         {"phone", "+15550123"}, {"name", "Nora Patel"}},
            json::Object{{"type", "work"}, {"street_address", "400 Harbour Road, Floor 3"}, {"city", "Springfield"}},
        };
        nora.wishlist = QStringList{QStringLiteral("2"), QStringLiteral("5")};
        storefront_->customers.push_back(std::move(nora));
    }
    return *storefront_;
}

// The setters can be called before or after the routes are installed, because the handlers read
// these values at each request.
void DemoTenant::setStorefrontCatalogFails(bool fails) { storefrontData().catalogFails = fails; }
void DemoTenant::setStorefrontOrderMode(StorefrontOrderMode mode) { storefrontData().orderMode = mode; }
// A code set here lasts until an order is accepted or a new code is requested; for another order
// the test must set or read it again.
void DemoTenant::setStorefrontOrderCode(const QString& code) { storefrontData().orderCode = code; }
QString DemoTenant::storefrontOrderCode() { return storefrontData().orderCode; }
const json::Array& DemoTenant::storefrontOrders() { return storefrontData().orders; }

// The handlers keep this and copies of the helpers below, so the tenant must outlive their use by
// the server. The helpers capture no locals by reference, which is what makes copying them sound.
void DemoTenant::installStorefrontRoutes(MerkaTestServer& server)
{
    auto customerByToken = [this](const QString& token) -> ShopCustomer* {
        // A customer who has not logged in has an empty token. Without this test a request with no
        // token would match that customer and be answered as if signed in.
        if (token.isEmpty())
            return nullptr;
        for (ShopCustomer& c : storefrontData().customers) {
            if (c.token == token)
                return &c;
        }
        return nullptr;
    };
    // The shop customer's token: in its header on the reads, in the body of the other requests. A token in
    // the address is not taken.
    auto tokenOf = [](const RecordedRequest& request) {
        // The header wins when both are sent; the body is parsed only when there is no header.
        const QByteArray header = request.header("X-Customer-Token");
        if (!header.isEmpty())
            return QString::fromUtf8(header);
        const json::Object body = bodyOf(request);
        const json::Value* token = body.if_contains("auth_token");
        // A token that is not a string becomes an empty one, which customerByToken() treats as not
        // signed in.
        return token && token->is_string() ? json::toQString(token->get_string()) : QString();
    };
    // The category the product names (as an edit writes it), else the one of its id.
    auto categoryName = [this](const json::Object& product) {
        // The name on the product comes first, so a category typed in an edit shows even when the
        // id still points to the old one.
        if (const QString named = json::readString(product, "category_name"); !named.isEmpty())
            return named;
        const QString id = json::readString(product, "category_id");
        for (const json::Value& v : syncRecords(QStringLiteral("categories"))) {
            if (json::readString(v.get_object(), "id") == id)
                return json::readString(v.get_object(), "name");
        }
        // Reached when no category has the product's id, so each product still lands under some
        // heading.
        return QStringLiteral("General");
    };
    // The approved reviews of a product, from the reviews the moderation screen keeps.
    auto approvedReviews = [this](const QString& productName) {
        // Matched by product name, since a review holds no product id: renaming a product leaves
        // its old reviews behind. The result is a copy, so it stays valid if the list changes
        // later.
        json::Array out;
        for (const json::Value& v : storefrontReviews()) {
            const json::Object& r = v.get_object();
            if (json::readString(r, "product_name") == productName && json::readBool(r, "is_approved"))
                out.push_back(r);
        }
        return out;
    };
    // Ids are compared as text, because the one from the address is text. The pointer leads into
    // products_ and holds only until that list changes.
    auto productNamed = [this](const QString& id) -> const json::Object* {
        for (const json::Value& v : products_) {
            if (json::readString(v.get_object(), "id") == id)
                return &v.get_object();
        }
        return nullptr;
    };

    server.posRoute("GET", QStringLiteral("/api/storefront/catalog"), [=, this](RecordedRequest&) {
        if (storefrontData().catalogFails)
            return failure(QStringLiteral("The storefront is temporarily unavailable."), 503);
        json::Array products;
        json::Array categories;
        // Keeps the order in which categories first appear, and makes sure that two products of
        // one category list it once.
        QStringList seen;
        // An index loop, because the position also selects the description and the product shown
        // as sold out.
        for (size_t i = 0; i < products_.size(); ++i) {
            const json::Object& p = products_[i].get_object();
            const QString category = categoryName(p);
            if (!seen.contains(category)) {
                seen.append(category);
                categories.push_back(json::Object{{"name", json::str(category)}});
            }
            // The sixth product (index 5) is sent with a stock of 0 whatever the tenant holds, so
            // the shop has a sold-out item to show. A stock edit on it therefore does not appear
            // here.
            json::Object item{{"id", p.contains("id") ? p.at("id") : json::Value(nullptr)},
                              {"name", json::str(json::readString(p, "name"))},
                              {"sku", json::str(json::readString(p, "sku"))},
                              {"barcode", json::str(json::readString(p, "barcode"))},
                              {"brand_name", "Demo Mart"},
                              {"sale_price", productPrice(p)},
                              {"current_stock", i == 5 ? json::Value(0) : stockValue(productStock(p))},
                              {"unit", "pcs"},
                              {"category_name", json::str(category)},
                              {"description", descriptions[i % 8]}};
            const json::Array reviews = approvedReviews(json::readString(p, "name"));
            // A product without approved reviews gets neither an average nor a count, rather than
            // a rating of 0, and the division below never sees zero.
            if (!reviews.empty()) {
                double sum = 0.0;
                for (const json::Value& r : reviews)
                    sum += json::readDouble(r.get_object(), "rating");
                // Rounded to one decimal: ratings of 5, 4 and 4 give 13 / 3 = 4.33, then 43 / 10 =
                // 4.3.
                item["average_rating"] = std::round(sum / double(reviews.size()) * 10.0) / 10.0;
                item["reviews_count"] = qint64(reviews.size());
            }
            products.push_back(std::move(item));
        }
        // The review switch comes from the settings the admin routes change, and counts as on when
        // it is missing.
        json::Object company{{"name", "Demo Mart"},
                             {"phone", "+1 555 0199"},
                             {"city", "Springfield"},
                             {"slug", json::str(storefrontSlug())},
                             {"enable_product_reviews", json::readBool(storefrontReviewSettings(), "enable_product_reviews", true)}};
        return ServerReply::json(
            json::Object{{"company", company}, {"categories", categories}, {"products", products}});
    });

    server.posRoute("GET", QStringLiteral("/api/storefront/payment-methods"), [](RecordedRequest&) {
        // A fixed list. The order route does not check the method it receives against these ids.
        json::Array methods{
            json::Object{{"id", "cod"}, {"title", "Cash on Delivery"}, {"description", "Pay the rider in cash."}},
            json::Object{{"id", "counter"}, {"title", "Store Pickup"}, {"description", "Collect and pay at the counter."}},
            json::Object{{"id", "upi"}, {"title", "UPI"}, {"description", "Pay from any UPI app on delivery."}},
        };
        return ServerReply::json(json::Object{{"enabled_methods", methods}});
    });

    server.posRoute("GET", QStringLiteral("/api/storefront/faqs"), [](RecordedRequest&) {
        // The last entry has no category, so a client that groups by it must handle that.
        json::Array faqs{
            json::Object{{"question", "Do you deliver on weekends?"}, {"answer", "Yes, every day from 9 am to 8 pm."}, {"category", "Delivery"}},
            json::Object{{"question", "How much is delivery?"}, {"answer", "Delivery is free within the city."}, {"category", "Delivery"}},
            json::Object{{"question", "Can I pay cash on delivery?"}, {"answer", "Yes. COD, UPI and cards are accepted."}, {"category", "Payment"}},
            json::Object{{"question", "How do returns work?"}, {"answer", "Unopened items can be returned within 7 days."}},
        };
        return ServerReply::json(json::Object{{"faqs", faqs}});
    });

    server.posRoute("GET", QStringLiteral("/api/storefront/customer/{what}"), [=](RecordedRequest& request) {
        const QString what = request.params.value(QStringLiteral("what"));
        ShopCustomer* customer = customerByToken(tokenOf(request));
        // Answered ahead of the sign-in check: a visitor without a valid token gets an empty
        // wishlist, while the other names answer 401.
        if (what == u"wishlist") {
            json::Array list;
            if (customer) {
                for (const QString& id : customer->wishlist)
                    list.push_back(json::Object{{"id", json::str(id)}});
            }
            return ServerReply::json(json::Object{{"wishlist", list}});
        }
        // Comes before the name is judged, so an unknown name answers 401 without a token and 404
        // with one.
        if (!customer)
            return failure(QStringLiteral("Please sign in again."), 401);
        if (what == u"profile")
            return ServerReply::json(json::Object{{"customer", customer->profile}});
        if (what == u"orders")
            return ServerReply::json(json::Object{{"orders", customer->orders}});
        if (what == u"addresses")
            return ServerReply::json(json::Object{{"addresses", customer->addresses}});
        return failure(QStringLiteral("Not found."), 404);
    });

    server.posRoute("POST", QStringLiteral("/api/storefront/customer/wishlist/toggle"), [=](RecordedRequest& request) {
        const json::Object body = bodyOf(request);
        const json::Value* id = body.if_contains("product_id");
        // A missing or null product id is refused before anything is looked up.
        if (!id || id->is_null())
            return failure(QStringLiteral("The product is required."), 422);
        // Without a valid token nothing is stored, yet the answer is still a success, in line with
        // the empty list that visitors read back.
        if (ShopCustomer* customer = customerByToken(tokenOf(request))) {
            // The wishlist holds ids as text, so the id is converted before it is compared or
            // stored.
            const QString text = json::textForm(*id);
            // A second call with the same id undoes the first. removeAll also clears repeated
            // entries, so one call is enough to take the product out.
            if (customer->wishlist.contains(text))
                customer->wishlist.removeAll(text);
            else
                customer->wishlist.append(text);
        }
        return ServerReply::json(json::Object{{"success", true}});
    });

    server.posRoute("POST", QStringLiteral("/api/storefront/customer/login"), [this](RecordedRequest& request) {
        const json::Object body = bodyOf(request);
        const QString login = json::readString(body, "login");
        const QString password = json::readString(body, "password");
        for (ShopCustomer& c : storefrontData().customers) {
            // The email matches in any case, the phone only character for character.
            const bool matches = json::readString(c.profile, "email").compare(login, Qt::CaseInsensitive) == 0
                                 || json::readString(c.profile, "phone") == login;
            if (matches && c.password == password) {
                // Replaces the customer's earlier token, so a session opened before stops working.
                // An unknown login and a wrong password both fall through to the same 401 below.
                c.token = randomToken();
                return ServerReply::json(
                    json::Object{{"success", true}, {"token", json::str(c.token)}, {"customer", c.profile}});
            }
        }
        return failure(QStringLiteral("Invalid login or password."), 401);
    });

    server.posRoute("POST", QStringLiteral("/api/storefront/customer/register"), [this](RecordedRequest& request) {
        const json::Object body = bodyOf(request);
        const QString name = json::readString(body, "name").trimmed();
        const QString phone = json::readString(body, "phone").trimmed();
        const QString password = json::readString(body, "password");
        // Name and phone are trimmed before this test, so blanks do not count. The password is
        // taken as typed, with its spaces.
        if (name.isEmpty() || phone.isEmpty() || password.size() < 6)
            return failure(QStringLiteral("Name, phone and a password of at least 6 characters are required."), 422);
        for (const ShopCustomer& c : storefrontData().customers) {
            // The phone serves as a login name, so a second account with it would make the login
            // ambiguous. The comparison uses the trimmed text.
            if (json::readString(c.profile, "phone") == phone)
                return failure(QStringLiteral("An account with this phone number already exists."), 422);
        }
        ShopCustomer c;
        // Customers are only ever added to this list, so its size gives a new id each time: with
        // the one seeded customer the first registration gets 601.
        c.profile = json::Object{{"id", qint64(600 + storefrontData().customers.size())},
                                 {"name", json::str(name)},
                                 {"phone", json::str(phone)},
                                 {"email", body.contains("email") ? body.at("email") : json::Value(nullptr)}};
        c.password = password;
        // Set before the record is stored, so the new customer is signed in at once and the token
        // in the answer works on the next request.
        c.token = randomToken();
        // Stores a copy, so c can still be used for the answer.
        storefrontData().customers.push_back(c);
        return ServerReply::json(json::Object{{"success", true}, {"token", json::str(c.token)}, {"customer", c.profile}});
    });

    server.posRoute("POST", QStringLiteral("/api/storefront/customer/profile"), [=](RecordedRequest& request) {
        const json::Object body = bodyOf(request);
        ShopCustomer* customer = customerByToken(tokenOf(request));
        if (!customer)
            return failure(QStringLiteral("Please sign in again."), 401);
        // The presence of new_password turns the request into a password change, and any profile
        // fields sent with it are ignored.
        if (body.contains("new_password")) {
            // The current password is checked first, so a wrong one is reported even when the new
            // one is too short.
            if (json::readString(body, "current_password") != customer->password)
                return failure(QStringLiteral("The current password is not correct."), 422);
            if (json::readString(body, "new_password").size() < 6)
                return failure(QStringLiteral("The new password must have at least 6 characters."), 422);
            // The token is left alone, so the customer stays signed in after the change.
            customer->password = json::readString(body, "new_password");
            return ServerReply::json(json::Object{{"success", true}, {"message", "Password changed."}});
        }
        // Only these fields can be written. The id, for one, stays as it is even if the body names
        // it, and a field that is not sent keeps its value.
        for (const char* key : {"name", "phone", "email", "date_of_birth", "gender"}) {
            if (body.contains(key))
                customer->profile[key] = body.at(key);
        }
        return ServerReply::json(json::Object{{"success", true}, {"customer", customer->profile}});
    });

    server.posRoute("POST", QStringLiteral("/api/storefront/order"), [=, this](RecordedRequest& request) {
        StorefrontData& data = storefrontData();
        const json::Object body = bodyOf(request);
        // The first three cases answer before the order is looked at: nothing is stored, no sale
        // number is used and the code stays the same.
        switch (data.orderMode) {
        case StorefrontOrderMode::noConfirmation:
            return ServerReply::json(json::Object{{"success", true}, {"message", "Received."}});
        // Valid JSON, but an array where the other answers are objects, to exercise a client that
        // expects fields.
        case StorefrontOrderMode::nonObject:
            return ServerReply::json(json::Array{"queued"});
        case StorefrontOrderMode::serverError:
            return ServerReply::json(json::Object{{"message", "The order service is down."}}, 500);
        case StorefrontOrderMode::verify:
        case StorefrontOrderMode::acceptAtOnce:
            break;
        }
        const json::Array items = json::readArray(body, "items");
        // Checked before the code, so an incomplete order is refused without asking the shopper
        // for a code.
        if (items.empty() || json::readString(body, "customer_name").trimmed().isEmpty()
            || json::readString(body, "customer_phone").trimmed().isEmpty())
            return failure(QStringLiteral("The order needs a name, a phone and at least one item."), 422);
        if (data.orderMode == StorefrontOrderMode::verify) {
            const QString code = json::readString(body, "verification_code");
            // The first step of two: the order arrives without a code, is not stored, and gets
            // success false with HTTP 200. The client then sends the whole order again with the
            // code, since nothing is remembered from this request.
            if (code.isEmpty()) {
                // The log is where the code can be read by hand; the channels in the answer are
                // only named, and nothing is sent here.
                qInfo().noquote() << "Demo storefront: order verification code" << data.orderCode;
                return ServerReply::json(json::Object{{"success", false},
                                                      {"verification_required", true},
                                                      {"channels", json::Array{"email", "sms"}},
                                                      {"message", "Enter the code we sent to confirm your order."}});
            }
            // The code is not replaced after a wrong try, so the shopper can correct it and send
            // again.
            if (code != data.orderCode) {
                return ServerReply::json(json::Object{{"success", false},
                                                      {"verification_required", true},
                                                      {"verification_failed", true},
                                                      {"channels", json::Array{"email", "sms"}},
                                                      {"message", "The verification code is incorrect."}},
                                         422);
            }
        }
        // Taken after all checks, so refused attempts leave no gaps in the sale numbers.
        const QString number = QStringLiteral("S-%1").arg(data.nextSaleNumber++);
        const QString tracking = QStringLiteral("TRK-") + randomDigits(6);
        // Keeps all that the client sent, so a test can compare it through storefrontOrders(). The
        // number and tracking code are written afterwards and win over fields of the same name in
        // the body.
        json::Object order = body;
        order["sale_number"] = json::str(number);
        order["tracking_code"] = json::str(tracking);
        data.orders.push_back(order);
        // A guest order is complete without this step; with a valid token the order also appears
        // in the customer's own list.
        if (ShopCustomer* customer = customerByToken(tokenOf(request))) {
            // Starts below zero by the discount and adds the lines: 2 at 4.50 and 1 at 3.00 with a
            // discount of 1.00 give -1 + 9 + 3 = 11.
            double total = -json::readDouble(body, "discount");
            for (const json::Value& v : items)
                total += json::readDouble(v.get_object(), "price") * json::readDouble(v.get_object(), "quantity");
            // Rounded to two decimals and held at zero or above, so a discount larger than the
            // goods does not show a negative total. Only this summary holds the total worked out
            // here; the stored order keeps the client's figures.
            customer->orders.insert(customer->orders.begin(),
                                    json::Object{{"sale_number", json::str(number)},
                                                 {"status", "pending"},
                                                 {"total", std::max(0.0, std::round(total * 100.0) / 100.0)},
                                                 {"created_at", "Just now"},
                                                 {"payment_method", body.contains("payment_method") ? body.at("payment_method") : json::Value("cod")},
                                                 {"tracking_code", json::str(tracking)}});
        }
        // A code is good for one order. This also runs when orders are accepted at once, so a code
        // set by a test is gone after an order in that mode too.
        data.orderCode = randomDigits(6);
        return ServerReply::json(
            json::Object{{"success", true}, {"sale_number", json::str(number)}, {"tracking_code", json::str(tracking)}});
    });

    server.posRoute("POST", QStringLiteral("/api/v1/storefront/customer/send-verification"), [this](RecordedRequest& request) {
        const json::Object body = bodyOf(request);
        // The phone only has to be present. It is not compared with a customer, because the shop
        // has a single code.
        if (json::readString(body, "phone").trimmed().isEmpty())
            return failure(QStringLiteral("A phone number is required."), 422);
        // The earlier code stops working now, so an order sent with it afterwards answers 422.
        storefrontData().orderCode = randomDigits(6);
        qInfo().noquote() << "Demo storefront: order verification code" << storefrontData().orderCode;
        return ServerReply::json(json::Object{{"success", true}, {"message", "A new code is on its way."}});
    });

    server.posRoute("GET", QStringLiteral("/api/v1/storefront/products/{id}/reviews"), [=, this](RecordedRequest& request) {
        const json::Object* product = productNamed(request.params.value(QStringLiteral("id")));
        if (!product)
            return failure(QStringLiteral("Product not found."), 404);
        const json::Array reviews = approvedReviews(json::readString(*product, "name"));
        double sum = 0.0;
        json::Array list;
        for (const json::Value& v : reviews) {
            const json::Object& r = v.get_object();
            sum += json::readDouble(r, "rating");
            // at() needs each of these keys. The seeds and the handler below write them all, and a
            // review that a test adds must do so as well. The date goes out as its readable text
            // under the name created_at.
            list.push_back(json::Object{{"customer_name", r.at("customer_name")},
                                        {"is_verified_purchase", r.at("is_verified_purchase")},
                                        {"created_at", r.at("created_at_human")},
                                        {"rating", r.at("rating")},
                                        {"title", r.at("title")},
                                        {"comment", r.at("comment")}});
        }
        json::Object answer{{"reviews", list}, {"total_reviews", qint64(list.size())}};
        // Left out when the list is empty, which also keeps the division away from zero.
        if (!list.empty())
            answer["average_rating"] = std::round(sum / double(list.size()) * 10.0) / 10.0;
        // With reviews switched off the list is still sent; this flag is what tells the client to
        // hide it.
        answer["reviews_enabled"] = json::readBool(storefrontReviewSettings(), "enable_product_reviews", true);
        return ServerReply::json(answer);
    });

    server.posRoute("POST", QStringLiteral("/api/v1/storefront/products/{id}/reviews"), [=, this](RecordedRequest& request) {
        const json::Object* product = productNamed(request.params.value(QStringLiteral("id")));
        if (!product)
            return failure(QStringLiteral("Product not found."), 404);
        const json::Object body = bodyOf(request);
        const QString comment = json::readString(body, "comment").trimmed();
        // Counted after trimming, so three spaces do not pass as a comment.
        if (comment.size() < 3)
            return failure(QStringLiteral("Please write a few words about the product."), 422);
        // With approval required the review is stored as pending and stays out of the shop's
        // answers until the admin route approves it. Otherwise it counts from the next request on.
        const bool approveAtOnce = !json::readBool(storefrontReviewSettings(), "require_review_approval", true);
        // One above the highest id in use: the seeds end at 108, so the next is 109, and an empty
        // list gives 101. Deleting the newest review lets its id be given again.
        qint64 id = 100;
        for (const json::Value& v : storefrontReviews())
            id = std::max(id, json::readInt(v.get_object(), "id"));
        const QString name = json::readString(body, "customer_name").trimmed();
        // The name is copied from the product, not from the request, because approvedReviews()
        // finds the review by that exact name. A missing rating becomes 5 and a blank customer
        // name becomes "Customer".
        storefrontReviews().push_back(json::Object{{"id", id + 1},
                                                   {"product_name", product->at("name")},
                                                   {"customer_name", json::str(name.isEmpty() ? QStringLiteral("Customer") : name)},
                                                   {"rating", json::readInt(body, "rating", 5)},
                                                   {"is_approved", approveAtOnce},
                                                   {"is_verified_purchase", false},
                                                   {"title", json::str(json::readString(body, "title"))},
                                                   {"comment", json::str(comment)},
                                                   {"created_at_human", "Just now"}});
        return ServerReply::json(json::Object{{"success", true}, {"message", "Thank you for your review."}});
    });
}

} // namespace testserver
