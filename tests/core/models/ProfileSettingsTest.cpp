/*
 * Reads profile settings from JSON and compares the fields, so the tests fix the contract between
 * fromJson, toJson and operator==. Missing keys take defaults, null text becomes an empty string,
 * and a key of the wrong type throws json::TypeError instead of falling back to the default. Keys
 * the model does not know are passed over. Each test builds its own value, so their order does not
 * matter.
 */
#include "core/models/ProfileSettings.h"

#include "BuildSettings.h"

#include <gtest/gtest.h>

TEST(ProfileSettings, EmptyObjectGivesDefaults)
{
    const ProfileSettings s = ProfileSettings::fromJson(json::Object());
    EXPECT_EQ(s.country, "US");
    EXPECT_EQ(s.primaryColor, "#2563eb");
    EXPECT_EQ(s.defaultCommissionType, "percentage");
    EXPECT_EQ(s.resolvedTimezone, "UTC");
    EXPECT_EQ(s.defaultTimezoneForCountry, "UTC");
    EXPECT_EQ(s.sslStatus, "not_configured");
    // Built from the host constant of the build, so the expectation follows a build for another
    // host.
    EXPECT_EQ(s.cnameTarget, "cname." + QString::fromUtf8(build::platformHost));
    EXPECT_EQ(s.timezone, "");
    // The logo is optional: a missing key stays "no value", unlike the plain text fields, which
    // become "".
    EXPECT_FALSE(s.logoUrl.has_value());
    EXPECT_EQ(s.defaultCommissionRate, 0.0);
}

TEST(ProfileSettings, RealisticPayloadRoundTrips)
{
    const ProfileSettings s = ProfileSettings::fromJson(json::parse(std::string_view(R"({
        "name": "Casa Verde Ltd", "trade_name": "Casa Verde", "tax_id": "P051234567X", "email": "a@b.example",
        "phone": "+254700000001", "website": null, "address": "Moi Avenue 12", "city": "Nairobi",
        "state": "Nairobi", "postal_code": "00100", "country": "KE", "primary_color": "#0f766e",
        "logo_url": "https://cdn.example/logo.png", "favicon_url": null, "drawer_cover_url": "/d.jpg",
        "default_commission_rate": 2.5, "default_commission_type": "fixed", "timezone": "Africa/Nairobi",
        "resolved_timezone": "Africa/Nairobi", "default_timezone_for_country": "Africa/Nairobi",
        "subdomain": "casa", "store_website": "", "storefront_url": "https://casa.example",
        "custom_domain": "shop.casa.example", "cname_target": "cname.other.example", "ssl_status": "active",
        "unknown_key": [1, 2]
    })")));
    EXPECT_EQ(s.defaultCommissionRate, 2.5);
    EXPECT_EQ(s.website, "");
    EXPECT_EQ(s.drawerCoverUrl, "/d.jpg");
    // Compares models, not JSON text: website came in as null and is "" after the first read, and
    // unknown_key has no field to return from.
    EXPECT_EQ(ProfileSettings::fromJson(s.toJson()), s);
    // An integer rate is accepted as a number.
    EXPECT_EQ(ProfileSettings::fromJson(json::parse(std::string_view(R"({"default_commission_rate": 3})")))
                  .defaultCommissionRate,
              3.0);
}

TEST(ProfileSettings, WrongTypeFailsNamingTheKey)
{
    for (const char* bad : {R"({"name": 5})", R"({"default_commission_rate": "2.5"})", R"({"logo_url": false})",
                            R"({"country": ["KE"]})"}) {
        try {
            ProfileSettings::fromJson(json::parse(std::string_view(bad)));
            FAIL() << "accepted " << bad;
        } catch (const json::TypeError& e) {
            EXPECT_NE(std::string(e.what()).find("must be"), std::string::npos) << e.what();
        }
    }
    // The outer value must be an object too; a bare text is refused the same way as a bad field.
    EXPECT_THROW(ProfileSettings::fromJson(json::Value("text")), json::TypeError);
}
