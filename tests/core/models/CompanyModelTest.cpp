/*
 * Pins down how CompanyModel turns loosely typed JSON into a settled record, and what it then
 * works out from that record: tax label, India detection, restaurant mode and the live store
 * address. Most tests send a JSON text through parse and check fields or helper results. The
 * round-trip checks push toJson output back through fromJson and demand an equal model, so a value
 * that changes on the way breaks them. The store address test edits one model step by step, so its
 * expectations depend on the assignments above them.
 */
#include "core/models/CompanyModel.h"

#include "BuildSettings.h"

#include <gtest/gtest.h>

namespace {

// The view is built from a C string, so text must not be null and ends at its first NUL byte.
CompanyModel parse(const char* text) { return CompanyModel::fromJson(json::parse(std::string_view(text))); }

// Read from the build settings instead of being spelled out, so the address expectations below
// follow whichever host the build is configured with.
const QString kHost = QString::fromUtf8(build::platformHost);

} // namespace

TEST(CompanyModel, EmptyObjectGivesDefaults)
{
    // A null and a bare number have to act like an empty object: reading a non-object must not
    // throw, it falls back to the defaults.
    for (const json::Value& v : {json::parse(std::string_view("{}")), json::Value(nullptr), json::Value(42)}) {
        const CompanyModel c = CompanyModel::fromJson(v);
        EXPECT_EQ(c.id, "");
        EXPECT_EQ(c.currency, "USD");
        EXPECT_EQ(c.currencySymbol, "$");
        EXPECT_EQ(c.country, "IN");
        EXPECT_EQ(c.posMode, "general");
        EXPECT_EQ(c.businessType, "RETAIL");
        EXPECT_TRUE(c.enableProductReviews);
        EXPECT_FALSE(c.requireCustomerVerification);
        EXPECT_FALSE(c.enableOrderNotifications);
        EXPECT_EQ(c.timezone, "UTC");
        EXPECT_FALSE(c.isDemo);
        EXPECT_FALSE(c.logoUrl.has_value());
        // Follows from the default country IN alone, since the default currency is USD. Changing
        // that country would flip the tax label too.
        EXPECT_TRUE(c.isIndia());
        EXPECT_EQ(c.taxLabel(), "GST");
    }
}

TEST(CompanyModel, RealisticPayloadRoundTripsInKeyOrder)
{
    // The types are mixed on purpose: id, postal_code and phone arrive as numbers but must come
    // out as text. 254700000001 does not fit in 32 bits, so narrowing it on the way would corrupt
    // the phone number.
    const CompanyModel c = parse(R"({
        "id": 42, "name": "Casa Verde", "currency": "KES", "currency_symbol": "KSh", "country": "KE",
        "tax_number": "P051234567X", "address": "Moi Avenue 12", "city": "Nairobi", "state": null,
        "postal_code": 100, "phone": 254700000001, "email": "shop@casaverde.example",
        "pos_mode": "food_restaurant", "active_mode": "RESTAURANT", "restaurant_mode_locked": false,
        "require_customer_verification": "1", "enable_order_notifications": 1, "enable_product_reviews": "0",
        "logo": "/uploads/logo.png", "favicon_url": null, "slug": "casa", "customDomain": "shop.casa.example",
        "timezone": "Africa/Nairobi", "plan_name": "Demo Trial", "modules": ["pos"], "extra": {"x": 1}
    })");
    EXPECT_EQ(c.id, "42");
    EXPECT_EQ(c.tradeName, "Casa Verde");
    EXPECT_EQ(c.taxId, "P051234567X");
    EXPECT_EQ(c.postalCode, "100");
    EXPECT_EQ(c.phone, "254700000001");
    // There is no business_type in the payload; active_mode supplies it.
    EXPECT_EQ(c.businessType, "RESTAURANT");
    // The text "1" and the number 1 both switch a flag on, and the text "0" switches off one that
    // is on by default.
    EXPECT_TRUE(c.requireCustomerVerification);
    EXPECT_TRUE(c.enableOrderNotifications);
    EXPECT_FALSE(c.enableProductReviews);
    EXPECT_EQ(c.logoUrl, "/uploads/logo.png");
    EXPECT_EQ(c.subdomain, "casa"); // from "slug"
    // The payload has no is_demo, so the plan name "Demo Trial" alone decides this.
    EXPECT_TRUE(c.isDemo);
    EXPECT_EQ(c.modules, QStringList{QStringLiteral("pos")}); // kept, written last, read back equal
    EXPECT_TRUE(c.isRestaurantMode());
    EXPECT_FALSE(c.isIndia());
    EXPECT_EQ(c.taxLabel(), "Tax");

    const json::Object written = c.toJson();
    // The exact text is compared, so key order counts. What gets written is the settled value, not
    // the input: a null state becomes "", flags become real booleans, the slug is repeated as
    // subdomain, and drawer_cover_url appears as null although the payload lacked it. plan_name
    // and extra are dropped.
    EXPECT_EQ(json::write(written),
              R"({"id":"42","name":"Casa Verde","trade_name":"Casa Verde","currency":"KES","currency_symbol":"KSh",)"
              R"("country":"KE","tax_id":"P051234567X","address":"Moi Avenue 12","city":"Nairobi","state":"",)"
              R"("postal_code":"100","phone":"254700000001","email":"shop@casaverde.example",)"
              R"("pos_mode":"food_restaurant","business_type":"RESTAURANT","restaurant_mode_locked":false,)"
              R"("require_customer_verification":true,"enable_order_notifications":true,)"
              R"("enable_product_reviews":false,"drawer_cover_url":null,"logo_url":"/uploads/logo.png",)"
              R"("favicon_url":null,"slug":"casa","subdomain":"casa","custom_domain":"shop.casa.example",)"
              R"("timezone":"Africa/Nairobi","is_demo":true,"modules":["pos"]})");
    // The second read has no plan_name to go by, so the company stays a demo only because is_demo
    // was written as true.
    EXPECT_EQ(CompanyModel::fromJson(written), c);
}

TEST(CompanyModel, LenientFieldRules)
{
    // With no type given, the business type is taken from pos_mode, even in this capitalised
    // spelling.
    const CompanyModel restaurant = parse(R"({"pos_mode": "Restaurant"})");
    EXPECT_EQ(restaurant.businessType, "RESTAURANT");
    EXPECT_FALSE(restaurant.isRestaurantMode()); // the mode test is case-sensitive

    // A set lock turns restaurant mode off although the mode itself matches. A null lock counts as
    // unlocked.
    EXPECT_FALSE(parse(R"({"pos_mode": "restaurant", "restaurant_mode_locked": true})").isRestaurantMode());
    EXPECT_TRUE(parse(R"({"pos_mode": "restaurant", "restaurant_mode_locked": null})").isRestaurantMode());

    // The null tax_number is passed over, so gstin fills the tax id, and the name stands in for
    // the missing trade name.
    const CompanyModel named = parse(R"({"name": "Acme", "gstin": "29ABCDE1234F1Z5", "tax_number": null})");
    EXPECT_EQ(named.tradeName, "Acme");
    EXPECT_EQ(named.taxId, "29ABCDE1234F1Z5");

    // The empty text falls back to UTC, but a single space is kept as it is, because this field is
    // not trimmed.
    EXPECT_EQ(parse(R"({"timezone": ""})").timezone, "UTC");
    EXPECT_EQ(parse(R"({"timezone": " "})").timezone, " ");

    // The words "true" and "false" are not understood as flags and leave the default standing: off
    // for verification, on for reviews. Null does the same.
    EXPECT_FALSE(parse(R"({"require_customer_verification": "true"})").requireCustomerVerification);
    EXPECT_TRUE(parse(R"({"require_customer_verification": 1})").requireCustomerVerification);
    EXPECT_TRUE(parse(R"({"enable_product_reviews": null})").enableProductReviews);
    EXPECT_FALSE(parse(R"({"enable_product_reviews": 0})").enableProductReviews);
    EXPECT_TRUE(parse(R"({"enable_product_reviews": "false"})").enableProductReviews);

    EXPECT_TRUE(parse(R"({"is_demo": "1"})").isDemo);
    // A demo plan name overrules an explicit false, whatever its case. A plan name that is a
    // number is ignored and raises no error.
    EXPECT_TRUE(parse(R"({"is_demo": false, "plan_name": "DEMO"})").isDemo);
    EXPECT_FALSE(parse(R"({"is_demo": "true", "plan_name": 5})").isDemo);

    // Text fields take any value's text form.
    const CompanyModel odd = parse(R"({"name": true, "city": 1.5, "address": {"line": 1}, "logo_url": ""})");
    EXPECT_EQ(odd.name, "true");
    EXPECT_EQ(odd.city, "1.5");
    EXPECT_EQ(odd.address, R"({"line":1})");
    EXPECT_EQ(odd.logoUrl, ""); // present and empty is kept, not none
}

TEST(CompanyModel, RestaurantLockMustBeBoolean)
{
    // Unlike the lenient flags, the lock throws on text and numbers. The try block is there
    // because the message must name the key, which EXPECT_THROW cannot check.
    try {
        parse(R"({"restaurant_mode_locked": "true"})");
        FAIL() << "a text lock was accepted";
    } catch (const json::TypeError& e) {
        EXPECT_NE(std::string(e.what()).find("restaurant_mode_locked"), std::string::npos) << e.what();
    }
    EXPECT_THROW(parse(R"({"restaurant_mode_locked": 1})"), json::TypeError);
}

TEST(CompanyModel, IndiaDetection)
{
    // The country is matched after trimming and without regard to case.
    EXPECT_TRUE(parse(R"({"country": "  in  "})").isIndia());
    EXPECT_TRUE(parse(R"({"country": "Republic of India"})").isIndia());
    EXPECT_TRUE(parse(R"({"country": "IND"})").isIndia());
    // The currency, or its symbol in the next check, is enough by itself, even against the country
    // US.
    EXPECT_TRUE(parse(R"({"country": "US", "currency": "inr"})").isIndia());
    EXPECT_TRUE(parse("{\"country\": \"US\", \"currency\": \"USD\", \"currency_symbol\": \"\xe2\x82\xb9\"}").isIndia());
    const CompanyModel us = parse(R"({"country": "US", "currency": "USD"})");
    EXPECT_FALSE(us.isIndia());
    EXPECT_EQ(us.taxLabel(), "Tax");
}

TEST(CompanyModel, LiveStoreUrl)
{
    CompanyModel c;
    c.customDomain = " shop.example.org ";
    EXPECT_EQ(c.resolveLiveStoreUrl(), "https://shop.example.org");
    c.customDomain = "http://shop.example.org";
    EXPECT_EQ(c.resolveLiveStoreUrl(), "http://shop.example.org");

    // A blank custom domain counts as none, so the storefront URL is looked at next. One on a
    // foreign host is returned unchanged.
    c.customDomain = "  ";
    c.subdomain = "casa";
    c.storefrontUrl = "https://elsewhere.example/";
    EXPECT_EQ(c.resolveLiveStoreUrl(), "https://elsewhere.example/");
    c.storefrontUrl = "https://" + kHost + "/store/casa";
    EXPECT_EQ(c.resolveLiveStoreUrl(), "https://" + kHost + "/store/casa");
    // The bare platform host names no store, so the subdomain is put in front of it instead. The
    // upper-case form below shows that the host comparison ignores case.
    c.storefrontUrl = "https://" + kHost + "/";
    EXPECT_EQ(c.resolveLiveStoreUrl(), "https://casa." + kHost);
    c.storefrontUrl = "https://" + kHost.toUpper();
    EXPECT_EQ(c.resolveLiveStoreUrl(), "https://casa." + kHost);

    c.storefrontUrl.reset();
    // A blank subdomain is skipped in favour of the slug, which is trimmed before use.
    c.subdomain = " ";
    c.slug = " casa-slug ";
    EXPECT_EQ(c.resolveLiveStoreUrl(), "https://casa-slug." + kHost);
    // With nothing left to name the store, the fixed label "store" is used.
    c.slug.reset();
    EXPECT_EQ(c.resolveLiveStoreUrl(), "https://store." + kHost);
}

TEST(CompanyModel, CopyWithChangesOnlyTheImages)
{
    const CompanyModel c = parse(R"({"id": "7", "logo_url": "a.png", "favicon_url": "f.ico", "drawer_cover_url": "d.jpg"})");
    // The clear flag beats a new value given in the same call. It is needed because an unset field
    // means keep the old one.
    const CompanyModel changed = c.copyWith({.logoUrl = "b.png", .faviconUrl = "ignored.ico", .clearFaviconUrl = true});
    EXPECT_EQ(changed.logoUrl, "b.png");
    EXPECT_FALSE(changed.faviconUrl.has_value());
    EXPECT_EQ(changed.drawerCoverUrl, "d.jpg");
    EXPECT_EQ(changed.id, "7");
    EXPECT_EQ(c.copyWith({}), c);
}

TEST(CompanyModel, OptionalStorefrontKeysAreOmittedImagesAlwaysWritten)
{
    const json::Object o = CompanyModel().toJson();
    for (const char* absent : {"slug", "subdomain", "custom_domain", "storefront_url"})
        EXPECT_FALSE(o.contains(absent)) << absent;
    for (const char* present : {"logo_url", "favicon_url", "drawer_cover_url"})
        EXPECT_TRUE(o.at(present).is_null()) << present;
}

// A repair shop's record names only its "pos_mode": the "RETAIL" it reads as is a default, not the company's
// own type, and it stays one through the cached sign-in (written without a type, read back the same).
TEST(CompanyModel, ABusinessTypeNotNamedStaysADefaultThroughTheCachedSignIn)
{
    // Equality after the second read depends on leaving the type out: had "RETAIL" been written,
    // it would come back as a named type.
    const CompanyModel repair = parse(R"({"pos_mode": "auto_repair"})");
    EXPECT_EQ(repair.businessType, "RETAIL");
    EXPECT_FALSE(repair.businessTypeNamed);
    EXPECT_FALSE(repair.toJson().contains("business_type"));
    EXPECT_EQ(CompanyModel::fromJson(repair.toJson()), repair);

    // Either key names the type. It is written back as business_type with its spelling untouched,
    // not upper-cased.
    for (const char* named : {R"({"business_type": "Pharmacy"})", R"({"active_mode": "Pharmacy"})"}) {
        const CompanyModel pharmacy = parse(named);
        EXPECT_TRUE(pharmacy.businessTypeNamed) << named;
        EXPECT_EQ(pharmacy.toJson().at("business_type"), json::Value("Pharmacy")) << named;
        EXPECT_EQ(CompanyModel::fromJson(pharmacy.toJson()), pharmacy) << named;
    }
}
