/*
 * Checks how the bootstrap cache answers questions from its stored parts, and how the theme,
 * tenant and loyalty records are read from JSON. The cache tests write raw JSON into the
 * preferences, let a new cache load it and compare the answers, so each change to the preferences
 * needs another load before it shows. One test also runs a refresh against the test server to look
 * at the menu while the reply is pending. The record tests need no fixture: they parse JSON text
 * directly, and for the drawer gradient they also paint an image and sample its pixels.
 */
#include "BootstrapTestSupport.h"

#include "core/utils/ColorHex.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using testserver::RecordedRequest;
using testserver::ServerReply;

// Parts are placed in the preferences and read by a fresh cache, as a start would.
class BootstrapQueriesTest : public BootstrapTestBase {
protected:
    // Stores the text as it stands, without parsing it, so a test decides exactly what the next
    // load finds.
    void put(const char* key, const char* json) { prefs->writeText(QString::fromLatin1(key), QString::fromUtf8(json)); }

    // Builds a new cache on every call and reads only the preferences, with no request to the
    // server. Call it after the last put, since a cache loaded earlier does not serve as the check
    // for later text.
    std::unique_ptr<BootstrapCache> loaded()
    {
        auto c = std::make_unique<BootstrapCache>(*prefs);
        run(c->loadFromDisk());
        return c;
    }
};

TEST_F(BootstrapQueriesTest, TheActiveModeFollowsTenantConfigurationAndBusinessType)
{
    struct Case {
        const char* tenant; // null: no tenant
        const char* config;
        const char* mode;
    };
    // The tenant's mode comes first, then the configuration's pos_mode, then the business type,
    // and finally "retail". "General" in any letter case counts as no choice: row 1 skips it and
    // takes "restaurant", while row 5 skips it twice and ends at " Pharmacy ". A mode is trimmed
    // but keeps its case (" Salon " gives "Salon"), whereas a business type is also lowered
    // ("pharmacy"). A number is read as text, so 5 becomes "5".
    const Case cases[] = {
        {R"({"active_mode": "General"})", R"({"pos_mode": "restaurant"})", "restaurant"},
        {R"({"active_mode": " Salon "})", "{}", "Salon"},
        {nullptr, "{}", "retail"},
        {R"({"active_mode": "", "business_type": "RETAIL"})", "{}", "retail"},
        {R"({"active_mode": "general", "business_type": " Pharmacy "})", R"({"pos_mode": " general "})", "pharmacy"},
        {R"({"pos_mode": "Repair"})", R"({"pos_mode": "salon"})", "Repair"},
        {nullptr, R"({"pos_mode": 5})", "5"},
    };
    for (const Case& c : cases) {
        // Without this, a row with no tenant would read the one left by the row before. The
        // configuration needs no removal because every row overwrites it.
        prefs->remove(QString::fromLatin1(BootstrapCache::tenantKey));
        if (c.tenant)
            put(BootstrapCache::tenantKey, c.tenant);
        put(BootstrapCache::configKey, c.config);
        EXPECT_EQ(loaded()->activeMode(), QString::fromLatin1(c.mode)) << (c.tenant ? c.tenant : "none") << c.config;
    }
}

TEST_F(BootstrapQueriesTest, TheActiveModuleIsTheTenantsOrTheBuiltInOne)
{
    // Neither entry matches the mode "Salon" used first, so that lookup falls back to a built-in
    // module that takes its id and title from the mode.
    put(BootstrapCache::modulesKey, R"({"restaurant": {"id": "resto", "title": "Dining", "layout_type": "table_grid"},
                                        "salon": {"title": "lower-case salon"}})");
    put(BootstrapCache::tenantKey, R"({"active_mode": " Salon "})");
    ModuleSchema module = loaded()->activeModule();
    EXPECT_EQ(module.id, QStringLiteral("Salon")); // case counts: "salon" is not "Salon"
    EXPECT_EQ(module.title, QStringLiteral("Salon"));
    EXPECT_EQ(module.layoutType, QStringLiteral("standard_grid"));
    EXPECT_TRUE(module.features.empty());
    EXPECT_EQ(module.cartConfiguration, ModuleCartConfig{});

    // Only the tenant is rewritten and the modules stay stored. The lookup goes by the map key
    // "restaurant", and the module then reports its own id, "resto".
    put(BootstrapCache::tenantKey, R"({"active_mode": "restaurant"})");
    module = loaded()->activeModule();
    EXPECT_EQ(module.id, QStringLiteral("resto")); // found under its key in "modules"
    EXPECT_EQ(module.title, QStringLiteral("Dining"));

    // With no tenant the mode falls back to "retail", which has no stored module, so the built-in
    // one is used, with its title capitalised.
    prefs->remove(QString::fromLatin1(BootstrapCache::tenantKey));
    module = loaded()->activeModule();
    EXPECT_EQ(module.id, QStringLiteral("retail"));
    EXPECT_EQ(module.title, QStringLiteral("Retail"));
}

TEST_F(BootstrapQueriesTest, TheBuiltInMenu)
{
    const auto sections = BootstrapCache::builtInSections();
    ASSERT_EQ(sections.size(), 3u);
    struct Expected {
        const char* key;
        const char* title;
        const char* color;
        std::vector<const char*> items;
    };
    const Expected expected[] = {
        {"cashier_sales", "Cashier & Sales", "#1d4ed8", {"pos", "sales", "quotations", "consignments", "customers"}},
        {"products_inventory", "Products & Inventory", "#b45309", {"inventory"}},
        {"administration", "Administration & Settings", "#475569", {"settings"}},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sections[i].key, QString::fromLatin1(expected[i].key));
        EXPECT_EQ(sections[i].title, QString::fromLatin1(expected[i].title));
        EXPECT_EQ(sections[i].color, QString::fromLatin1(expected[i].color));
        EXPECT_FALSE(sections[i].customTitle);
        // An ASSERT, because the inner loop indexes the section's items up to the expected count.
        ASSERT_EQ(sections[i].items.size(), expected[i].items.size());
        for (size_t j = 0; j < expected[i].items.size(); ++j)
            EXPECT_EQ(sections[i].items[j].key, QString::fromLatin1(expected[i].items[j]));
    }
    const SduiNavItemSchema& quotations = sections[0].items[2];
    EXPECT_EQ(quotations.title, QStringLiteral("Quotations & Proposals"));
    EXPECT_EQ(quotations.icon, QStringLiteral("description"));
    EXPECT_EQ(quotations.component, QStringLiteral("quotations"));
    // The permission is not always the item's key: "quotations" needs "quotes", and "inventory"
    // below needs "products". Deriving one from the other would break access to these items.
    EXPECT_EQ(quotations.permission, QStringLiteral("quotes"));
    EXPECT_EQ(quotations.targetEndpoint, QStringLiteral("/tenant/views/quotations"));
    EXPECT_FALSE(quotations.isExternal);
    EXPECT_TRUE(quotations.children.empty());
    const SduiNavItemSchema& inventory = sections[1].items[0];
    EXPECT_EQ(inventory.title, QStringLiteral("All Products"));
    EXPECT_EQ(inventory.icon, QStringLiteral("inventory_2"));
    EXPECT_EQ(inventory.permission, QStringLiteral("products"));
    // The endpoint is optional, and this item has none, unlike quotations above.
    EXPECT_FALSE(inventory.targetEndpoint);
}

TEST_F(BootstrapQueriesTest, TheMenuShownIsTheServersNothingWhileLoadingElseTheBuiltIn)
{
    // Built directly rather than with loaded(), so that its state before loadFromDisk can be
    // observed.
    BootstrapCache fresh(*prefs);
    EXPECT_TRUE(fresh.isNavigationLoading()); // stored parts not read yet
    EXPECT_TRUE(fresh.effectiveSections().empty());
    run(fresh.loadFromDisk());
    EXPECT_FALSE(fresh.isNavigationLoading());
    // Nothing is stored here, so once loading has finished the built-in menu takes the place of
    // the empty one.
    EXPECT_EQ(fresh.effectiveSections(), BootstrapCache::builtInSections());

    // While a refresh runs, nothing is shown rather than a menu about to be replaced.
    std::optional<size_t> shownDuringRefresh;
    // Both are optionals so that a route that was never called leaves them empty and fails the
    // comparisons, instead of passing or failing on a default value.
    std::optional<bool> loadingDuringRefresh;
    // The handler runs while refresh is waiting for its reply, which makes it the place to see the
    // state in between. It captures locals by reference, so it must not be called after this
    // test's scope ends.
    server.posRoute("GET", QStringLiteral("/app/bootstrap"), [&](RecordedRequest&) {
        shownDuringRefresh = fresh.effectiveSections().size();
        loadingDuringRefresh = fresh.isNavigationLoading();
        return ServerReply::json(parsed(R"({"menu_structure": [{"key": "s", "items": [{"key": "pos"}]}]})"));
    });
    run(fresh.refresh(QStringLiteral("en"), *api));
    EXPECT_EQ(shownDuringRefresh, 0u);
    EXPECT_EQ(loadingDuringRefresh, true);
    ASSERT_EQ(fresh.effectiveSections().size(), 1u);
    EXPECT_EQ(fresh.effectiveSections()[0].key, QStringLiteral("s"));
    EXPECT_FALSE(fresh.isNavigationLoading());
}

TEST_F(BootstrapQueriesTest, NavigationLabelsAcceptBothSpellingsOfAKey)
{
    // With no labels stored, the fallback comes back unchanged.
    EXPECT_EQ(loaded()->resolveNavigationLabel(QStringLiteral("pos"), QStringLiteral("Point of Sale")),
              QStringLiteral("Point of Sale"));
    put(BootstrapCache::navigationLabelsKey,
        R"({"cash_register": "Till", "sales-history": " History ", "blank": "   ", "pos": null})");
    const auto c = loaded();
    // Hyphen and underscore are interchangeable in both directions: "cash-register" finds the
    // stored "cash_register", and "sales_history" finds "sales-history". The label is trimmed, so
    // " History " becomes "History", and one that is blank or null counts as missing.
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"cash-register", "Till"}, {"cash_register", "Till"}, {"sales_history", "History"},
        {"blank", "fallback"},     {"pos", "fallback"},       {"unknown", "fallback"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c->resolveNavigationLabel(QString::fromLatin1(k.key), QStringLiteral("fallback")),
                  QString::fromLatin1(k.expected))
            << k.key;
}

TEST_F(BootstrapQueriesTest, PaymentMethodsDialCodeAndAddresses)
{
    // A method is found by code or id, ignoring case. "CASH" fits the first and third entries and
    // the first one wins, "card" matches an id because that entry has no code, and "2" still
    // reaches the third entry by its id.
    put(BootstrapCache::uiSchemaKey, R"({"payment_methods": [{"id": "1", "code": "cash", "name": "Cash"},
                                                             {"id": "Card", "name": "Card"},
                                                             {"id": "2", "code": "CASH", "name": "Second cash"}]})");
    auto c = loaded();
    ASSERT_TRUE(c->paymentMethodFor(QStringLiteral("CASH")));
    EXPECT_EQ(c->paymentMethodFor(QStringLiteral("CASH"))->name, QStringLiteral("Cash"));
    EXPECT_EQ(c->paymentMethodFor(QStringLiteral("card"))->name, QStringLiteral("Card"));
    EXPECT_EQ(c->paymentMethodFor(QStringLiteral("2"))->name, QStringLiteral("Second cash"));
    EXPECT_FALSE(c->paymentMethodFor(QStringLiteral("upi")));

    // With neither configuration nor localization stored, the dial code has a fixed default, while
    // the two image addresses are simply absent.
    EXPECT_EQ(c->defaultDialCode(), QStringLiteral("+91"));
    EXPECT_FALSE(c->logoUrl());
    EXPECT_FALSE(c->drawerCoverUrl());

    // Both the configuration and the tenant offer a logo in this step, and the configuration's is
    // expected to win.
    put(BootstrapCache::configKey, R"({"default_country_code": "+44", "logo": "https://cdn.example/l.png",
                                       "drawer_cover_url": "https://cdn.example/c.png"})");
    put(BootstrapCache::tenantKey, R"({"logo_url": "https://cdn.example/tenant.png"})");
    c = loaded();
    EXPECT_EQ(c->defaultDialCode(), QStringLiteral("+44"));
    EXPECT_EQ(c->logoUrl(), QStringLiteral("https://cdn.example/l.png"));
    EXPECT_EQ(c->drawerCoverUrl(), QStringLiteral("https://cdn.example/c.png"));

    put(BootstrapCache::localizationKey, R"({"default_country_code": "+971"})");
    // Emptying the configuration removes "+44" and its logo, so the dial code now comes from the
    // localization and the logo from the tenant. This step does not show which dial code would win
    // if both were set.
    put(BootstrapCache::configKey, "{}");
    c = loaded();
    EXPECT_EQ(c->defaultDialCode(), QStringLiteral("+971"));
    EXPECT_EQ(c->logoUrl(), QStringLiteral("https://cdn.example/tenant.png"));
}

TEST(BootstrapThemeTest, ColoursAndTheDrawerGradient)
{
    const auto theme = [](const char* text) { return BootstrapTheme::fromJson(json::parse(std::string_view(text))); };

    // The seed colour serves as the primary colour when no primary_color is given, and the leading
    // # may be missing. An unreadable colour gives no value rather than an error. With eight
    // digits the alpha comes first, so "#FF0F172A" is the opaque colour 0f172a.
    BootstrapTheme t = theme(R"({"seed_color": "1d4ed8", "accent_color": "nope", "drawer_bg": "#FF0F172A"})");
    EXPECT_EQ(t.primaryColorValue(), parseHexColor(QStringLiteral("#1d4ed8")));
    EXPECT_FALSE(t.accentColorValue());
    EXPECT_EQ(t.drawerBgValue(), QColor(0x0f, 0x17, 0x2a));
    EXPECT_FALSE(t.drawerGradient()); // off

    EXPECT_FALSE(theme(R"({"drawer_gradient_enabled": "true"})").drawerGradient()); // only the JSON true

    struct Case {
        const char* json;
        // Empty when no gradient at all is expected; the loop tests this before it dereferences
        // either colour.
        std::optional<const char*> start;
        std::optional<const char*> end;
        DrawerGradient::Shape shape;
    };
    // A missing start falls back to drawer_bg and then to #1e293b, and a missing end to #0f172a.
    // An unknown direction such as "sideways" becomes top to bottom. A start that is given but
    // unreadable, such as "blue", is not replaced by a default: the whole gradient is dropped.
    const Case cases[] = {
        {R"({"drawer_gradient_enabled": true})", "#1e293b", "#0f172a", DrawerGradient::Shape::topToBottom},
        {R"({"drawer_gradient_enabled": true, "drawer_bg": "#334155", "drawer_gradient_direction": "diagonal"})",
         "#334155", "#0f172a", DrawerGradient::Shape::diagonal},
        {R"({"drawer_gradient_enabled": true, "drawer_gradient_start": "#111111", "drawer_gradient_end": "#222222",
             "drawer_gradient_direction": "radial"})",
         "#111111", "#222222", DrawerGradient::Shape::radial},
        {R"({"drawer_gradient_enabled": true, "drawer_gradient_direction": "sideways"})", "#1e293b", "#0f172a",
         DrawerGradient::Shape::topToBottom},
        {R"({"drawer_gradient_enabled": true, "drawer_gradient_start": "blue"})", std::nullopt, std::nullopt,
         DrawerGradient::Shape::topToBottom},
    };
    for (const Case& c : cases) {
        const std::optional<DrawerGradient> g = theme(c.json).drawerGradient();
        if (!c.start) {
            EXPECT_FALSE(g) << c.json;
            continue;
        }
        ASSERT_TRUE(g) << c.json;
        EXPECT_EQ(g->start, *parseHexColor(QString::fromLatin1(*c.start))) << c.json;
        EXPECT_EQ(g->end, *parseHexColor(QString::fromLatin1(*c.end))) << c.json;
        EXPECT_EQ(g->shape, c.shape) << c.json;
    }

    // Painted into a drawer of 30 x 80: black to white.
    const auto paint = [](DrawerGradient::Shape shape) {
        DrawerGradient g;
        g.shape = shape;
        g.start = Qt::black;
        g.end = Qt::white;
        QImage image(30, 80, QImage::Format_RGB32);
        QPainter painter(&image);
        // The brush is made for the same rectangle it fills, so the gradient spans the whole image
        // and every pixel is written.
        painter.fillRect(image.rect(), QBrush(g.brushFor(QRectF(image.rect()))));
        return image;
    };
    // Grey runs from 0 for black to 255 for white, so it tells how far along the gradient a pixel
    // lies. The bounds below leave a margin because a pixel covers a small stretch of the
    // gradient, not its exact end.
    const auto grey = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); };
    QImage drawn = paint(DrawerGradient::Shape::topToBottom);
    EXPECT_LT(grey(drawn, 0, 0), 10);
    EXPECT_LT(grey(drawn, 29, 0), 10); // a whole row takes one colour
    EXPECT_GT(grey(drawn, 15, 79), 245);
    drawn = paint(DrawerGradient::Shape::diagonal);
    EXPECT_LT(grey(drawn, 0, 0), 10);
    EXPECT_GT(grey(drawn, 29, 79), 245);
    // A top-to-bottom gradient would make these two corners equal. Running from corner to corner
    // of 30 x 80, the top right lies 900 / 7300, about 0.12, of the way along, which is a grey of
    // about 31.
    EXPECT_GT(grey(drawn, 29, 0), grey(drawn, 0, 0) + 20);
    drawn = paint(DrawerGradient::Shape::radial);
    EXPECT_LT(grey(drawn, 15, 40), 20);                    // the centre is the start
    // The radius is the shorter side, 30, so 15 pixels above the centre is halfway, near 127. The
    // point at y = 5 is 35 pixels out, past the radius, where the end colour continues.
    EXPECT_NEAR(grey(drawn, 15, 40 - 15), 255 / 2, 20);    // half the shorter side out: halfway
    EXPECT_GT(grey(drawn, 15, 5), 245);                    // beyond the radius: the end

    // The stored form reads back the same.
    t = theme(R"({"primary_color": "#1d4ed8", "drawer_gradient_enabled": true, "drawer_gradient_end": "#000000"})");
    EXPECT_EQ(BootstrapTheme::fromJson(t.toJson()), t);
    // Colours that were not set are left out, but the direction is written even though the input
    // had none. The comparison is on text, so the order of the keys counts as well.
    EXPECT_EQ(json::write(t.toJson()),
              R"({"primary_color":"#1d4ed8","drawer_gradient_enabled":true,"drawer_gradient_end":"#000000","drawer_gradient_direction":"top_to_bottom"})");
}

TEST(BootstrapRecordsTest, TenantAndLoyaltyReadingRules)
{
    const auto object = [](const char* text) { return json::parse(std::string_view(text)); };

    // Every field here arrives under an alternative name or in a nested object. The null
    // business_name is passed over for store_name, pos_mode fills both the mode and the business
    // type, slug becomes the subdomain, and the logo comes from drawer_header. The number 5 is
    // read as the text "5".
    TenantSchema t = TenantSchema::fromJson(object(R"({"id": 5, "store_name": "S", "pos_mode": "Salon",
        "drawer_header": {"logo_url": "https://cdn.example/d.png"}, "slug": "s1", "customDomain": "x.example",
        "business_name": null})"));
    EXPECT_EQ(t.id, QStringLiteral("5"));
    EXPECT_EQ(t.businessName, QStringLiteral("S"));
    EXPECT_EQ(t.activeMode, QStringLiteral("Salon"));
    EXPECT_EQ(t.businessType, QStringLiteral("Salon"));
    EXPECT_EQ(t.logoUrl, QStringLiteral("https://cdn.example/d.png"));
    EXPECT_EQ(t.subdomain, QStringLiteral("s1"));
    EXPECT_EQ(t.customDomain, QStringLiteral("x.example"));
    EXPECT_FALSE(t.storefrontUrl);
    EXPECT_EQ(TenantSchema::fromJson(t.toJson()), t);
    // "General" is not carried over as a business type the way "Salon" was above; the default
    // "RETAIL" is used instead.
    EXPECT_EQ(TenantSchema::fromJson(object(R"({"active_mode": "General"})")).businessType, QStringLiteral("RETAIL"));
    // A plain string where a list is expected is an error, not a list of one.
    EXPECT_THROW(TenantSchema::fromJson(object(R"({"available_modes": "retail"})")), json::TypeError);

    EXPECT_EQ(LoyaltySettings::fromJson(object("{}")), LoyaltySettings{});
    // Fixes the defaults, the key order and the number form: the first three amounts are written
    // with a decimal point, the points minimum and the percentage as whole numbers.
    EXPECT_EQ(json::write(LoyaltySettings{}.toJson()),
              R"({"is_points_enabled":true,"spend_amount_per_point":100.0,"points_awarded":1.0,)"
              R"("redemption_value_per_point":1.0,"min_points_to_redeem":10,"max_redemption_percentage":50,)"
              R"("is_wallet_enabled":true})");
    // A null flag counts as on, in line with the default of true. Besides true itself, the number
    // 1 and the text "1" also switch it on.
    for (const char* on : {R"(true)", R"(1)", R"("1")", R"(null)"})
        EXPECT_TRUE(LoyaltySettings::fromJson(object((std::string(R"({"is_wallet_enabled": )") + on + "}").c_str()))
                        .isWalletEnabled)
            << on;
    // Any other value is off rather than an error, even the text "true" and the number 2. This
    // loop uses the other flag, so both are covered by the two loops together.
    for (const char* off : {R"(false)", R"(0)", R"("true")", R"(2)"})
        EXPECT_FALSE(LoyaltySettings::fromJson(object((std::string(R"({"is_points_enabled": )") + off + "}").c_str()))
                         .isPointsEnabled)
            << off;
    // Amounts are stricter than flags: a number written as text, or a boolean, throws instead of
    // being converted or replaced by the default.
    for (const char* bad : {R"({"spend_amount_per_point": "100"})", R"({"min_points_to_redeem": "5"})",
                            R"({"max_redemption_percentage": true})"})
        EXPECT_THROW(LoyaltySettings::fromJson(object(bad)), json::TypeError) << bad;
}

} // namespace
