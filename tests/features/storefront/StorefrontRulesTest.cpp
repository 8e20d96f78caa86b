/*
 * Checks the shop's rules below the user interface. The first tests call the order, FAQ and review
 * functions directly with hand-made values and compare exact text. The fixture-based ones run a
 * real provider against an in-process demo server, then look both at the provider's state and at
 * the requests the server recorded. They rely on order: server switches are set before the call
 * they should affect, and recorded requests are cleared or counted before the step being measured.
 * A last test covers how money is written.
 */
#include "support/ApiTestFixture.h"
#include "support/Eventually.h"

#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/CurrencyFormatter.h"
#include "features/storefront/StorefrontFaqs.h"
#include "features/storefront/StorefrontOrder.h"
#include "features/storefront/StorefrontMoney.h"
#include "features/storefront/StorefrontProvider.h"
#include "features/storefront/StorefrontReviews.h"
#include "test-server/DemoTenant.h"

#include "features/storefront/StorefrontRepository.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testserver::DemoTenant;
using testserver::RecordedRequest;

// Sets just id, name, sale price and category; the name is built from the id, so product("7", 2.5)
// is called "Item 7", which the expected order body spells out.
ProductModel product(const char* id, double price, const char* category = "Bakery")
{
    ProductModel p;
    p.id = QString::fromLatin1(id);
    p.name = QStringLiteral("Item ") + p.id;
    p.salePrice = price;
    p.categoryName = QString::fromLatin1(category);
    return p;
}

// The fields go in the order name, phone, e-mail, address, city. Each filled one is padded with
// spaces on purpose, so a test that expects "Ada" or "+1555" also proves the trimming, and the
// e-mail stays empty to show how a missing one is sent.
StorefrontCheckout fullCheckout()
{
    return {QStringLiteral(" Ada "), QStringLiteral(" +1555 "), QString(), QStringLiteral(" 1 Main St "), QStringLiteral(" Springfield ")};
}

// ---- the order on the wire, without a server -----------------------------------------------------------

TEST(StorefrontOrderTest, TheBodyKeepsTheServersKeyOrderAndSendsTheCodeOnlyWhenTyped)
{
    // Quantity 2 at 2.5: the body must carry the unit price 2.5 next to the quantity, not a line
    // total of 5.0.
    const std::vector<StorefrontItem> items{{product("7", 2.5), 2}};
    const StorefrontOrder::Terms guest{QStringLiteral("cod"), 0.0, std::nullopt, std::nullopt};
    // The whole text is compared, so a moved, renamed or extra key fails here. The typed code is
    // three spaces, which counts as no code: neither verification_code nor otp may appear, while
    // the absent coupon, token and e-mail are still written as null.
    EXPECT_EQ(json::writeString(json::Value(StorefrontOrder::body(fullCheckout(), guest, items, QStringLiteral("   ")))),
              QStringLiteral(R"({"customer_name":"Ada","customer_phone":"+1555","customer_email":null,"email":null,)"
                             R"("delivery_address":"1 Main St","address":"1 Main St","city":"Springfield",)"
                             R"("payment_method":"cod","discount":0.0,"coupon_code":null,"auth_token":null,)"
                             R"("items":[{"id":"7","name":"Item 7","quantity":2,"price":2.5}]})"));
    const StorefrontOrder::Terms member{QStringLiteral("upi"), 10.0, QStringLiteral("SAVE10"), QStringLiteral("tok")};
    // The same body with all terms set. The code is trimmed and then written under two keys, and
    // both must hold the same value.
    const json::Object held = StorefrontOrder::body(fullCheckout(), member, items, QStringLiteral(" 123456 "));
    EXPECT_EQ(json::readString(held, "verification_code"), QStringLiteral("123456"));
    EXPECT_EQ(json::readString(held, "otp"), QStringLiteral("123456"));
    EXPECT_EQ(json::readString(held, "coupon_code"), QStringLiteral("SAVE10"));
    EXPECT_EQ(json::readString(held, "auth_token"), QStringLiteral("tok"));
    // The resend carries the e-mail as an empty text, not null.
    EXPECT_EQ(json::writeString(json::Value(StorefrontOrder::resendBody(fullCheckout(), std::nullopt))),
              QStringLiteral(R"({"phone":"+1555","email":"","customer_phone":"+1555","customer_email":"","auth_token":null})"));
}

// The first missing detail decides the message. Row one also lacks city and address but is told
// about name and phone; row two lacks both city and address and is told about the city.
TEST(StorefrontOrderTest, DetailsAreCheckedInOrderAndTrimmed)
{
    struct Case {
        StorefrontCheckout checkout;
        const char* expected;
    };
    const Case cases[] = {
        {{QStringLiteral("Ada"), QStringLiteral("  "), {}, {}, {}}, "Please enter your full name and phone number."},
        {{QStringLiteral("Ada"), QStringLiteral("1"), {}, {}, {}}, "Please enter your city."},
        {{QStringLiteral("Ada"), QStringLiteral("1"), {}, QStringLiteral(" "), QStringLiteral("X")},
         "Please enter your delivery street address."},
        {fullCheckout(), ""},
    };
    // missingDetail gives no value when nothing is missing; value_or turns that into an empty
    // text, which is why the complete checkout expects "".
    for (const Case& c : cases)
        EXPECT_EQ(StorefrontOrder::missingDetail(c.checkout).value_or(QString()), QString::fromUtf8(c.expected));
}

TEST(StorefrontOrderTest, OnlyAnAnswerNamingTheOrderIsAnAcceptance)
{
    // The meaning of detail follows kind, so one table can cover all three outcomes; the loop
    // below picks the matching field of the result.
    struct Case {
        const char* answer;
        StorefrontOrderOutcome::Kind kind;
        const char* detail; // sale number, channel label or message
    };
    using K = StorefrontOrderOutcome::Kind;
    // A hold needs the flag as a real JSON true: the text "true" beside a sale number is read as
    // an acceptance. Otherwise the sale number decides. The number 42 is taken as "42", while
    // success without a sale number, or with one made of spaces, is a failure. A hold that lists
    // no channels gets a general label naming three.
    const Case cases[] = {
        {R"({"success":false,"verification_required":true,"channels":["email","sms"]})", K::held, "EMAIL & SMS"},
        {R"({"verification_required":true,"channels":["whatsapp"]})", K::held, "WHATSAPP"},
        {R"({"verification_required":true})", K::held, "Email / SMS / WhatsApp"},
        {R"({"verification_required":"true","sale_number":"S-1"})", K::accepted, "S-1"},
        {R"({"success":true,"sale_number":42,"tracking_code":null})", K::accepted, "42"},
        {R"({"success":true,"message":"Received"})", K::failed, "The store did not confirm the order."},
        {R"({"success":true,"data":["queued"]})", K::failed, "The store did not confirm the order."},
        {R"({"sale_number":"  "})", K::failed, "The store did not confirm the order."},
    };
    for (const Case& c : cases) {
        const StorefrontOrderOutcome out = StorefrontOrder::read(json::parse(std::string_view(c.answer)).as_object());
        EXPECT_EQ(out.kind, c.kind) << c.answer;
        const QString detail = c.kind == K::accepted ? out.saleNumber
                               : c.kind == K::held   ? out.channelLabel
                                                     : out.message.value_or(QString());
        // Compares the beginning only, so a failure message may go on after the sentence given in
        // the table.
        EXPECT_TRUE(detail.startsWith(QString::fromUtf8(c.detail))) << c.answer << " -> " << detail.toStdString();
    }
}

TEST(StorefrontFaqsTest, TopicsKeepCaseApartButFilterWithoutIt)
{
    // The first two categories differ in case and in outer spaces, and the last entry has no
    // category at all. That one adds no topic but still counts under "all".
    std::vector<json::Object> faqs{
        json::Object{{"question", "Cash?"}, {"answer", "COD works"}, {"category", " Payment "}},
        json::Object{{"question", "UPI?"}, {"answer", "Yes"}, {"category", "payment"}},
        json::Object{{"question", "When is DELIVERY?"}, {"answer", "Daily"}, {"category", "Delivery"}},
        json::Object{{"question", "Returns"}, {"answer", "7 days"}},
    };
    // "all" comes first, then the trimmed categories in the order they first appear. " Payment "
    // becomes "Payment", and "payment" stays a topic of its own.
    EXPECT_EQ(StorefrontFaqs::topics(faqs),
              (QStringList{QStringLiteral("all"), QStringLiteral("Payment"), QStringLiteral("payment"), QStringLiteral("Delivery")}));
    // Filtering ignores case, so choosing "Payment" gives the entries of both spellings.
    EXPECT_EQ(StorefrontFaqs::shown(faqs, QStringLiteral("Payment"), QString()).size(), 2u);
    // The one match is the question with "DELIVERY" in capitals, so the text search ignores case
    // too.
    EXPECT_EQ(StorefrontFaqs::shown(faqs, QStringLiteral("all"), QStringLiteral("delivery")).size(), 1u);
    // The search looks at questions and answers, never at categories; spaces alone are no search.
    EXPECT_EQ(StorefrontFaqs::shown(faqs, QStringLiteral("all"), QStringLiteral("payment")).size(), 0u);
    EXPECT_EQ(StorefrontFaqs::shown(faqs, QStringLiteral("all"), QStringLiteral("   ")).size(), 4u);
}

TEST(StorefrontReviewsTest, TheAnswerGivesOnlyWhatTheServerStated)
{
    // Keeps the cases short: JSON text in, the optional result of fromAnswer out.
    const auto read = [](const char* text) {
        return StorefrontReviews::fromAnswer(json::parse(std::string_view(text)).as_object());
    };
    // A total without a reviews list is not an answer, so there is no value to read.
    EXPECT_FALSE(read(R"({"total_reviews":3})"));
    const auto answer = read(R"({"reviews":[{"rating":3.9},{"customer_name":"Mo","is_verified_purchase":true}],"total_reviews":7})");
    ASSERT_TRUE(answer);
    // The fraction is cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(answer->reviews[0].rating, 3);
    // A review without a name gets the fallback "Customer" and does not drop out of the list.
    EXPECT_EQ(answer->reviews[0].customerName, QStringLiteral("Customer"));
    EXPECT_EQ(answer->totalReviews, 7);
    // No average is worked out from the listed reviews when the server leaves it out; the field
    // simply has no value.
    EXPECT_FALSE(answer->averageRating);
    // An average sent as text raises a type error and is not converted, so a caller has to be
    // ready for the exception.
    EXPECT_THROW(read(R"({"reviews":[],"average_rating":"4.5"})"), json::TypeError);
    EXPECT_EQ(StorefrontReviews::countText(1), QStringLiteral("(1 review)"));
    EXPECT_EQ(StorefrontReviews::countText(0), QStringLiteral("(0 reviews)"));
}

// ---- the provider against the demo server --------------------------------------------------------------

class StorefrontProviderTest : public ApiTestFixture {
protected:
    // The base set-up goes first because the two lines after it work on the fixture's server: the
    // demo tenant adds its routes there, and the token it issues becomes the one the fixture uses.
    void SetUp() override
    {
        ApiTestFixture::SetUp();
        demo.install(server);
        setToken(demo.issueToken());
    }

    // Starts a provider for one company and returns once its loading flag is down. It uses EXPECT
    // because ASSERT cannot be used in a function that returns a value, so after a timeout the
    // caller still gets a provider, with the failure recorded.
    std::unique_ptr<StorefrontProvider> open(const QString& company = QStringLiteral("1"))
    {
        auto provider = std::make_unique<StorefrontProvider>(*api, secure.get(), company);
        provider->start();
        EXPECT_TRUE(eventually([&] { return !provider->isLoading(); }));
        return provider;
    }

    // Fills the four details an order needs and leaves the e-mail out, since missingDetail does
    // not ask for it.
    void fillCheckout(StorefrontProvider& p)
    {
        using F = StorefrontProvider::CheckoutField;
        p.setCheckoutField(F::name, QStringLiteral("Ada"));
        p.setCheckoutField(F::phone, QStringLiteral("+15550100"));
        p.setCheckoutField(F::city, QStringLiteral("Springfield"));
        p.setCheckoutField(F::address, QStringLiteral("1 Main St"));
    }

    // Every request from here on goes unanswered (the connection drops).
    void dropEverything()
    {
        // The injector answers Drop for whatever request comes in and nothing here takes it off
        // again, so tests call this just before their last request.
        server.setFaultInjector([](const RecordedRequest&, testserver::MerkaTestServer::FaultPoint) {
            return std::optional<testserver::ServerReply::Kind>(testserver::ServerReply::Kind::Drop);
        });
    }

    // Lists the customer reads in the order the server got them, each as last path part plus
    // query, for example "profile?store=demo-mart". Only GET requests count, so writes to the same
    // paths do not disturb the list.
    QStringList customerReads() const
    {
        QStringList out;
        for (const RecordedRequest& r : server.requests()) {
            if (r.path.startsWith(QStringLiteral("/api/v1/pos/api/storefront/customer/")) && r.method == "GET")
                out << r.path.section(u'/', -1) + u'?' + QString::fromUtf8(r.rawQuery);
        }
        return out;
    }

    // The customer token header of each of those reads, in the same order.
    std::vector<QByteArray> customerReadTokens() const
    {
        // Uses the same filter as customerReads, so entry i here belongs to entry i there. A
        // change to one filter must be made in the other as well.
        std::vector<QByteArray> out;
        for (const RecordedRequest& r : server.requests()) {
            if (r.path.startsWith(QStringLiteral("/api/v1/pos/api/storefront/customer/")) && r.method == "GET")
                out.push_back(r.header(StorefrontRepository::customerTokenHeader));
        }
        return out;
    }

    DemoTenant demo;
};

TEST_F(StorefrontProviderTest, AFailedCatalogSaysSoAndShowsNoMadeUpProducts)
{
    // Must be set before open(), because the provider loads the catalog as it starts.
    demo.setStorefrontCatalogFails(true);
    const auto provider = open();
    // Stops the test here if there is no error, since the next line dereferences it.
    ASSERT_TRUE(provider->loadError());
    EXPECT_EQ(*provider->loadError(), QStringLiteral("The storefront is temporarily unavailable."));
    EXPECT_TRUE(provider->products().empty());
    EXPECT_TRUE(provider->categories().isEmpty());
    demo.setStorefrontCatalogFails(false);
    // Reloads the same provider, so this also shows that a good load clears the error left by the
    // failed one.
    blockingWait(provider->loadStorefrontData());
    EXPECT_FALSE(provider->loadError());
    EXPECT_EQ(provider->products().size(), 8u);
}

TEST_F(StorefrontProviderTest, TheCartKeepsOneLinePerProductAndAnAppliedCouponThroughCartChanges)
{
    const auto provider = open();
    // Takes a copy, so the product can still be used for the cart after the provider's list
    // changes. Its price is 18.50, the base of all the sums below.
    const ProductModel beans = provider->products().at(0);
    provider->addToCart(beans);
    provider->addToCart(beans);
    ASSERT_EQ(provider->cart().size(), 1u);
    EXPECT_EQ(provider->itemQty(beans.id), 2);

    // The typed " save10 " is trimmed and put in capitals before it is sent, as the request body
    // below shows.
    const StorefrontProvider::Notice applied = blockingWait(provider->applyCoupon(QStringLiteral(" save10 ")));
    EXPECT_EQ(applied.tone, StorefrontProvider::Notice::Tone::success);
    EXPECT_EQ(applied.text, QStringLiteral("🎉 Coupon SAVE10 applied: -$10.00")); // "$" whatever the company's currency
    const json::Value sent = server.requestsTo(QStringLiteral("/api/v1/pos/api/v1/storefront/coupons/validate")).back().jsonBody();
    // The subtotal is 2 x 18.50 = 37.0, and the token is null because no shopper is signed in.
    // With 10.00 off, the final price is 27.0.
    EXPECT_EQ(json::writeString(sent), QStringLiteral(R"({"code":"SAVE10","subtotal":37.0,"store_slug":"demo-mart","auth_token":null})"));
    EXPECT_EQ(provider->couponDiscount(), 10.0);
    EXPECT_EQ(provider->cartFinalPrice(), 27.0);

    // The discount is a fixed amount once applied: a smaller cart keeps it unchecked and the total stops at 0.
    const qsizetype checks = server.requestsTo(QStringLiteral("/api/v1/pos/api/v1/storefront/coupons/validate")).size();
    // One item is left: 18.50 - 10.00 = 8.50.
    provider->decreaseQty(beans.id);
    EXPECT_EQ(provider->appliedCoupon(), QStringLiteral("SAVE10"));
    EXPECT_EQ(provider->couponDiscount(), 10.0);
    EXPECT_EQ(provider->cartFinalPrice(), 8.5);
    // With an empty cart the sum would be 0 - 10.00, so the total is held at 0 while the coupon
    // stays applied; putting the item back gives 8.50 again.
    provider->removeLine(beans.id);
    EXPECT_EQ(provider->couponDiscount(), 10.0);
    EXPECT_EQ(provider->cartFinalPrice(), 0.0);
    provider->addToCart(beans);
    EXPECT_EQ(provider->cartFinalPrice(), 8.5);
    // The same number of validation requests as before the changes proves that none of them asked
    // the server again.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/api/v1/pos/api/v1/storefront/coupons/validate")).size(), checks);

    // A refusal and an unreachable server grant nothing and leave the applied coupon as it was.
    const auto refused = blockingWait(provider->applyCoupon(QStringLiteral("NOPE")));
    EXPECT_EQ(refused.text, QStringLiteral("This coupon code is not valid."));
    EXPECT_EQ(provider->appliedCoupon(), QStringLiteral("SAVE10"));
    // The coupon is taken off first, so the zero discount after the dropped connection shows that
    // the failed call granted nothing.
    provider->removeCoupon();
    dropEverything();
    const auto unreachable = blockingWait(provider->applyCoupon(QStringLiteral("SAVE10")));
    EXPECT_TRUE(unreachable.text.startsWith(QStringLiteral("Coupon validation failed: ")));
    EXPECT_EQ(provider->couponDiscount(), 0.0);
    EXPECT_FALSE(provider->appliedCoupon());
}

TEST_F(StorefrontProviderTest, AnOrderAnswerThatIsNoAcceptanceKeepsTheCart)
{
    using Mode = DemoTenant::StorefrontOrderMode;
    // An empty message means the text is not compared for that mode; only kind and cart are.
    struct Case {
        Mode mode;
        StorefrontOrderOutcome::Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {Mode::verify, StorefrontOrderOutcome::Kind::held, ""},
        {Mode::noConfirmation, StorefrontOrderOutcome::Kind::failed, "The store did not confirm the order."},
        {Mode::nonObject, StorefrontOrderOutcome::Kind::failed, "The store did not confirm the order."},
        {Mode::serverError, StorefrontOrderOutcome::Kind::failed, "The order service is down."},
    };
    const auto provider = open();
    fillCheckout(*provider);
    // One provider and one cart serve all the modes, so each answer has to leave the three items
    // in place for the next case as well.
    provider->addToCart(provider->products().at(1), 3);
    for (const Case& c : cases) {
        demo.setStorefrontOrderMode(c.mode);
        const StorefrontOrderOutcome out = blockingWait(provider->submitOrder());
        EXPECT_EQ(out.kind, c.kind) << int(c.mode);
        if (*c.message)
            EXPECT_TRUE(out.message.value_or(QString()).startsWith(QString::fromUtf8(c.message))) << int(c.mode);
        if (c.kind == StorefrontOrderOutcome::Kind::held)
            EXPECT_EQ(out.channelLabel, QStringLiteral("EMAIL & SMS"));
        EXPECT_EQ(provider->cartTotalCount(), 3) << int(c.mode);
        // Checked after every kind of answer, so neither a hold nor a failure can leave the order
        // marked as still being placed.
        EXPECT_FALSE(provider->isPlacingOrder());
    }
    // A refused code is a hold with the server's reason; the right one accepts and empties the cart.
    demo.setStorefrontOrderMode(Mode::verify);
    demo.setStorefrontOrderCode(QStringLiteral("654321"));
    // The wrong code comes back as held, not failed, so the caller can ask for another one and
    // submit the same cart again.
    const StorefrontOrderOutcome wrong = blockingWait(provider->submitOrder(QStringLiteral("111111")));
    EXPECT_EQ(wrong.kind, StorefrontOrderOutcome::Kind::held);
    EXPECT_EQ(wrong.message.value_or(QString()), QStringLiteral("The verification code is incorrect."));
    const StorefrontOrderOutcome right = blockingWait(provider->submitOrder(QStringLiteral("654321")));
    EXPECT_EQ(right.kind, StorefrontOrderOutcome::Kind::accepted);
    EXPECT_TRUE(provider->cart().empty());
}

TEST_F(StorefrontProviderTest, AnEmptyPasswordIsRefusedBeforeAnythingIsSent)
{
    const auto provider = open();
    // Opening the shop sends requests of its own; without this the final check for an empty list
    // could not pass.
    server.clearRequests();
    using Kind = StorefrontProvider::AccountOutcome::Kind;
    // Every attempt is reduced to its message text. Sign-in and registration give an empty text
    // unless the outcome is a failure, so an unexpected success shows up as a mismatch.
    const struct {
        const char* what;
        std::function<QString()> attempt;
        QString message;
    } cases[] = {
        {"sign-in", [&] {
             const auto o = blockingWait(provider->signIn(QStringLiteral("shopper@demo.merka"), QString()));
             return o.kind == Kind::failed ? o.message : QString();
         }, QStringLiteral("Enter your email or phone number and your password.")},
        {"registration", [&] {
             const auto o = blockingWait(provider->registerCustomer(QStringLiteral("Ada"), QStringLiteral("+15550100"), QString(), QString()));
             return o.kind == Kind::failed ? o.message : QString();
         }, QStringLiteral("Enter a password for the new account.")},
        {"new password", [&] {
             return blockingWait(provider->changePassword(QStringLiteral("old"), QString(), QString())).text;
         }, QStringLiteral("Enter your current password and a new password.")},
        {"current password", [&] {
             return blockingWait(provider->changePassword(QString(), QStringLiteral("n3w"), QStringLiteral("n3w"))).text;
         }, QStringLiteral("Enter your current password and a new password.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.attempt(), c.message) << c.what;
    // Looked at once after all four attempts: the messages came from the provider itself, with
    // nothing sent.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(StorefrontProviderTest, AStoredShopperIsReadBackForItsCompanyAndStoreOnlyAndGoesWithTheStaffSignOut)
{
    {
        // This provider lives only in the inner block. It is gone before the next one opens, so
        // the shopper can come back only through the secure store.
        const auto provider = open();
        const auto outcome = blockingWait(provider->signIn(QStringLiteral("  shopper@demo.merka "), QStringLiteral("shop1234")));
        ASSERT_EQ(outcome.kind, StorefrontProvider::AccountOutcome::Kind::signedIn) << outcome.message.toStdString();
        EXPECT_EQ(provider->accountLabel(), QStringLiteral("Nora"));
        // Empty checkout fields were filled from the profile.
        EXPECT_EQ(provider->checkout().city, QStringLiteral("Springfield"));
    }
    // Drops the requests of the first provider, so the five reads counted below belong to the
    // second one alone.
    server.clearRequests();
    const auto again = open();
    // open() waits only for the loading flag, and the stored shopper may still be on the way, so
    // both the sign-in and the five reads are waited for.
    ASSERT_TRUE(eventually([&] { return again->isCustomerSignedIn() && customerReads().size() >= 5; }));
    const QStringList reads = customerReads();
    ASSERT_EQ(reads.size(), 5) << reads.join(u' ').toStdString(); // the catalog's guest wishlist read comes first
    // The shopper's token travels in its header, never in the address that logs and proxies keep.
    EXPECT_EQ(reads, (QStringList{QStringLiteral("wishlist?store=demo-mart"), QStringLiteral("profile?store=demo-mart"),
                                  QStringLiteral("orders?store=demo-mart"), QStringLiteral("addresses?store=demo-mart"),
                                  QStringLiteral("wishlist?store=demo-mart")}));
    // The first read was made as a guest and must carry no token; the other four must carry the
    // restored one.
    const std::vector<QByteArray> tokens = customerReadTokens();
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_TRUE(tokens[0].isEmpty());
    ASSERT_TRUE(again->customerToken());
    for (std::size_t i = 1; i < tokens.size(); ++i)
        EXPECT_EQ(tokens[i], again->customerToken()->toUtf8()) << i;
    EXPECT_EQ(again->orders().size(), 2u);

    // Another company never finds this shopper.
    const auto elsewhere = open(QStringLiteral("2"));
    EXPECT_FALSE(blockingWait(secure->readShopCustomerToken(QStringLiteral("2"), DemoTenant::storefrontSlug())));
    EXPECT_FALSE(elsewhere->customerToken());

    // Clears the tokens directly, without a staff sign-out. The index entry has to go along with
    // the tokens it lists.
    blockingWait(secure->clearShopCustomerTokens());
    EXPECT_FALSE(blockingWait(secure->readShopCustomerToken(QStringLiteral("1"), DemoTenant::storefrontSlug())));
    EXPECT_FALSE(credentials->entries.contains(QStringLiteral("pos_store_customer_token:index")));
}

TEST_F(StorefrontProviderTest, AWishlistToggleTheServerRefusesIsPutBack)
{
    const auto provider = open();
    const ProductModel item = provider->products().at(2);
    blockingWait(provider->toggleWishlist(item));
    EXPECT_TRUE(provider->isWishlisted(item.id));
    // The product id goes out as the number 3, not as text, and a guest's toggle carries a null
    // token.
    EXPECT_EQ(json::writeString(server.lastRequest()->jsonBody()), QStringLiteral(R"({"product_id":3,"auth_token":null})"));
    dropEverything();
    // This second toggle would take the item off the list. Its request is dropped, so the item
    // must still be wishlisted afterwards.
    blockingWait(provider->toggleWishlist(item));
    EXPECT_TRUE(provider->isWishlisted(item.id));
}

} // namespace

TEST(StorefrontMoneyTest, AmountsAreDollarsWithTwoDecimalsAndNoGrouping)
{
    // 1234.5 gets no thousands separator. 1.005 becomes $1.00 because the nearest double lies
    // slightly below 1.005, and -0.004 rounds to zero but keeps its minus sign, which stands
    // before the dollar sign.
    const std::pair<double, QString> cases[] = {
        {1234.5, "$1234.50"}, {0.0, "$0.00"}, {3.456, "$3.46"}, {1.005, "$1.00"}, {-10.0, "-$10.00"}, {-0.004, "-$0.00"},
    };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(StorefrontMoney().format(value), shown) << value;
}
