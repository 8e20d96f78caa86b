/*
 * Runs the bootstrap cache against a test server and a preference store, following a company's
 * configuration from the server answer into memory, onto disk and back in the next run. A refresh
 * reads the answer part by part and stores the parts as text under their own keys; a restarted
 * cache must then hold the same parts. The other tests disturb that path with unreadable parts,
 * failed requests, overlapping loads and a change of company. Tasks are driven to their end with
 * run() before results are checked, and answer() has to set the reply before the request it is
 * meant for.
 */
#include "BootstrapTestSupport.h"

#include "core/utils/ColorHex.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using testserver::MerkaTestServer;
using testserver::RecordedRequest;
using testserver::ServerReply;

// Adds nothing to the base, which supplies the cache, client, server and preferences the tests
// use; it gives them a suite name of their own.
class BootstrapCacheTest : public BootstrapTestBase {};

// Sections compare in their stored form: an icon the server left out reads back as the name written for it.
json::Array written(const std::vector<SduiNavSectionSchema>& sections)
{
    json::Array out;
    for (const SduiNavSectionSchema& s : sections)
        out.push_back(s.toJson());
    return out;
}

// Uses EXPECT throughout, so one run reports every part that differs. A part added to the cache
// needs a line here, or its loss across a restart goes unnoticed. Sections go through written()
// because a restored icon may be filled in where the original was empty.
void expectSameParts(const BootstrapCache& a, const BootstrapCache& b)
{
    EXPECT_EQ(a.tenant(), b.tenant());
    EXPECT_EQ(a.modules(), b.modules());
    EXPECT_EQ(written(a.sections()), written(b.sections()));
    EXPECT_EQ(a.navigationLabels(), b.navigationLabels());
    EXPECT_EQ(a.formFieldCustomizations(), b.formFieldCustomizations());
    EXPECT_EQ(a.uiSchema(), b.uiSchema());
    EXPECT_EQ(a.nav(), b.nav());
    EXPECT_EQ(a.bottomNav(), b.bottomNav());
    EXPECT_EQ(a.config(), b.config());
    EXPECT_EQ(a.localization(), b.localization());
    EXPECT_EQ(a.theme(), b.theme());
    EXPECT_EQ(a.loyaltySettings(), b.loyaltySettings());
}

TEST_F(BootstrapCacheTest, EveryPartIsReadStoredAndRestoredByTheNextRun)
{
    answer(fullBootstrap());
    QSignalSpy changes(cache.get(), &BootstrapCache::changed);
    run(cache->refresh(QStringLiteral("en"), *api));

    // Fatal on purpose: the lines below index the first request.
    ASSERT_EQ(bootstrapRequests().size(), 1u);
    EXPECT_EQ(bootstrapRequests()[0].method, QByteArray("GET"));
    EXPECT_EQ(bootstrapRequests()[0].rawQuery, QByteArray("locale=en"));
    // A lower bound, so further notifications do not break the test.
    EXPECT_GE(changes.count(), 3); // disk load, refresh start, refresh end

    // The values down to the loyalty settings restate what fullBootstrap() sends, so the two have
    // to change together.
    ASSERT_TRUE(cache->tenant());
    EXPECT_EQ(cache->tenant()->id, QStringLiteral("7"));
    EXPECT_EQ(cache->tenant()->businessName, QStringLiteral("Corner Shop"));
    EXPECT_EQ(cache->tenant()->availableModes, (QStringList{"retail", "salon"}));
    EXPECT_EQ(cache->tenant()->subdomain, QStringLiteral("corner"));
    EXPECT_EQ(cache->tenant()->customDomain, QStringLiteral("shop.example"));
    ASSERT_EQ(cache->modules().size(), 2u);
    // Modules are held as a sequence of key and value pairs, so their position can be checked as
    // well as their content.
    EXPECT_EQ(cache->modules()[0].first, QStringLiteral("retail"));
    EXPECT_FALSE(cache->module(QStringLiteral("retail"))->cartConfiguration.allowNotes);
    ASSERT_EQ(cache->sections().size(), 2u);
    EXPECT_EQ(cache->sections()[0].items.size(), 2u);
    EXPECT_EQ(cache->navigationLabels().value(QStringLiteral("cash_register")), QStringLiteral("Till"));
    EXPECT_TRUE(cache->formFieldCustomizations().contains("customers"));
    ASSERT_EQ(cache->uiSchema().paymentMethods.size(), 2u);
    EXPECT_EQ(cache->uiSchema().taxConfiguration.taxLabel, QStringLiteral("VAT"));
    ASSERT_EQ(cache->nav().items.size(), 1u);
    ASSERT_TRUE(cache->bottomNav());
    EXPECT_EQ(cache->bottomNav()->items.size(), 2u);
    EXPECT_EQ(cache->config().at("pos_mode"), json::Value("retail"));
    EXPECT_EQ(cache->localization().at("currency"), json::Value("USD"));
    EXPECT_EQ(cache->theme().primaryColor, QStringLiteral("#1d4ed8"));
    EXPECT_EQ(cache->theme().drawerGradientDirection, QStringLiteral("diagonal"));
    const LoyaltySettings& loyalty = cache->loyaltySettings();
    EXPECT_TRUE(loyalty.isPointsEnabled);
    EXPECT_EQ(loyalty.spendAmountPerPoint, 20.0);
    EXPECT_EQ(loyalty.pointsAwarded, 2.0);
    EXPECT_EQ(loyalty.redemptionValuePerPoint, 0.5);
    EXPECT_EQ(loyalty.minPointsToRedeem, 25);
    EXPECT_EQ(loyalty.maxRedemptionPercentage, 40);
    EXPECT_FALSE(loyalty.isWalletEnabled);
    EXPECT_FALSE(cache->navigationError());
    // The count has to return to zero on every way out of a refresh; later tests check the same
    // after failed and dropped answers.
    EXPECT_EQ(cache->refreshesInFlight(), 0);

    // The server texts went to the runtime translator under the requested language, with their version.
    EXPECT_EQ(TranslationsCache::instance().forLocale(QStringLiteral("en")).value(QStringLiteral("greeting")),
              QStringLiteral("Hello {name}"));
    EXPECT_EQ(TranslationsCache::instance().version(QStringLiteral("en")), QStringLiteral("12"));

    // The full answer must leave a text under every key. Only its presence is checked here; the
    // restart below shows that it can be read back.
    for (const QString& key : storedKeys())
        EXPECT_TRUE(prefs->readText(key)) << key.toStdString();
    // The tenant is written twice with the same text. The disk load test removes the first copy
    // and still finds the tenant through the second.
    EXPECT_EQ(stored(BootstrapCache::tenantKey), stored(BootstrapCache::tenantProfileKey));

    const auto next = restarted();
    EXPECT_TRUE(next->diskLoaded());
    expectSameParts(*cache, *next);
    EXPECT_FALSE(next->navigationError());
}

TEST_F(BootstrapCacheTest, ThePayloadIsTheDataObjectOrTheWholeAnswer)
{
    // The first body wraps the parts in a data object. The second has no data at all, and in the
    // third data is a list, so in both the parts are taken from the top level.
    for (const char* body : {R"({"data": {"config": {"pos_mode": "salon"}}})",
                             R"({"success": true, "config": {"pos_mode": "salon"}})",
                             R"({"data": [1, 2], "config": {"pos_mode": "salon"}})"}) {
        BootstrapCache fresh(*prefs);
        answer(body);
        run(fresh.refresh(QStringLiteral("en"), *api));
        // No tenant is sent, so the mode comes from pos_mode in the configuration.
        EXPECT_EQ(fresh.activeMode(), QStringLiteral("salon")) << body;
    }
}

TEST_F(BootstrapCacheTest, APartThatCannotBeReadKeepsTheHeldAndStoredOne)
{
    answer(fullBootstrap());
    run(cache->refresh(QStringLiteral("en"), *api));
    // Raw stored texts are kept for comparison, so a part rewritten with defaults would show up
    // even if memory looked right. The optional keeps a missing key apart from an empty text.
    QHash<QString, std::optional<QString>> before;
    for (const QString& key : storedKeys())
        before.insert(key, prefs->readText(key));
    const BootstrapCache& held = *cache;
    // Plain auto takes copies. References into the cache would follow the second refresh and
    // compare equal to themselves.
    const auto tenant = held.tenant();
    const auto modules = held.modules();
    const auto sections = held.sections();
    const auto ui = held.uiSchema();
    const auto nav = held.nav();
    const auto bottom = held.bottomNav();
    const auto config = held.config();
    const auto theme = held.theme();
    const auto loyalty = held.loyaltySettings();
    const auto labels = held.navigationLabels();

    // Every part arrives unreadable or of the wrong kind; one good part proves the refresh went on.
    answer(R"({"data": {
      "tenant": {"id": 8, "available_modes": "retail"},
      "modules": {"retail": {"cart_configuration": {"allow_notes": "no"}}, "bad": 5},
      "menu_structure": [{"key": "x", "items": []}, {"items": [{"key": "pos"}]}, 3],
      "ui_schema": {"tax": {"sub_components": [{"key": "a", "split": "half"}]}},
      "nav": "cashier_sales",
      "config": ["pos_mode"],
      "theme": "dark",
      "navigation_labels": ["Till"],
      "bottom_nav_config": {"items": [1]},
      "loyalty_settings": {"spend_amount_per_point": "100"},
      "localization": {"default_country_code": "+33"}
    }})");
    // None of the three menu entries is usable: one has no items, one has no key and one is a
    // number. The menu as a whole therefore counts as unreadable and the known sections stay.
    run(cache->refresh(QStringLiteral("en"), *api));

    EXPECT_EQ(held.tenant(), tenant);
    EXPECT_EQ(held.modules(), modules);
    EXPECT_EQ(written(held.sections()), written(sections));
    EXPECT_EQ(held.uiSchema(), ui);
    EXPECT_EQ(held.nav(), nav);
    EXPECT_EQ(held.bottomNav(), bottom);
    EXPECT_EQ(held.config(), config);
    EXPECT_EQ(held.theme(), theme);
    EXPECT_EQ(held.loyaltySettings(), loyalty);
    EXPECT_EQ(held.navigationLabels(), labels);
    EXPECT_FALSE(held.navigationError()); // sections are known
    // The localization is the one valid part of the answer, so its new dial code must replace the
    // old value.
    EXPECT_EQ(held.defaultDialCode(), QStringLiteral("+33"));
    for (const QString& key : storedKeys()) {
        // Left out because this part was replaced; the text under the other keys must be unchanged
        // to the letter.
        if (key != QLatin1String(BootstrapCache::localizationKey))
            EXPECT_EQ(prefs->readText(key), before.value(key)) << key.toStdString();
    }
    // Memory now mixes old parts with the new localization, and the disk must hold the same
    // mixture.
    const auto next = restarted();
    expectSameParts(*cache, *next);
}

TEST_F(BootstrapCacheTest, AnAnswerWithoutUsableSectionsSaysSoOnlyWhileNoneAreKnown)
{
    // Neither entry can be shown: the first has no items, the second only an empty label.
    answer(R"({"menu_structure": [{"key": "empty", "items": []}, {"label": "", "items": [{"key": "pos"}]}]})");
    run(cache->refresh(QStringLiteral("en"), *api));
    EXPECT_TRUE(cache->sections().empty());
    EXPECT_EQ(cache->navigationError(), BootstrapCache::noValidSectionsMessage);
    // sections() stays empty while effectiveSections() falls back to the built-in menu, so a
    // caller has something to show and can still tell that nothing was received.
    EXPECT_EQ(cache->effectiveSections().size(), 3u); // the built-in menu
    // Storing the empty result would make the next disk load report an error, as it does for a
    // stored "[]".
    EXPECT_FALSE(stored(BootstrapCache::menuKey));

    // The same part in another accepted shape: sections nested under navigation, with a title in
    // place of a label. One usable section is enough to clear the error.
    answer(R"({"navigation": {"sections": [{"key": "crm", "title": "CRM", "items": [{"key": "leads"}]}]}})");
    run(cache->refresh(QStringLiteral("en"), *api));
    ASSERT_EQ(cache->sections().size(), 1u);
    EXPECT_FALSE(cache->navigationError());
}

TEST_F(BootstrapCacheTest, AFailedRefreshKeepsTheCache)
{
    answer(fullBootstrap());
    run(cache->refresh(QStringLiteral("en"), *api));
    const auto sections = cache->sections();
    const auto loyalty = cache->loyaltySettings();
    const auto storedMenu = stored(BootstrapCache::menuKey);

    // A server error and a refused sign-in are treated alike: what is held stays, and no error is
    // shown while sections are known.
    for (int status : {500, 401}) {
        answer(R"({"message": "Server Error"})", status);
        run(cache->refresh(QStringLiteral("en"), *api));
        EXPECT_EQ(cache->sections(), sections);
        EXPECT_EQ(cache->loyaltySettings(), loyalty);
        EXPECT_FALSE(cache->navigationError());
        EXPECT_EQ(cache->refreshesInFlight(), 0);
    }
    // From here on the connection gives no HTTP answer at all, which must leave the cache as
    // untouched as an error status does.
    server.setFaultInjector([](const RecordedRequest&, MerkaTestServer::FaultPoint) {
        return std::optional(ServerReply::Kind::Drop);
    });
    run(cache->refresh(QStringLiteral("en"), *api));
    EXPECT_EQ(cache->sections(), sections);
    EXPECT_EQ(stored(BootstrapCache::menuKey), storedMenu);

    // Without any known section the user is told why the menu is missing.
    BootstrapCache empty(*prefs);
    // Removing the key after construction is early enough, because a new cache does not read the
    // store until it loads.
    prefs->remove(QString::fromLatin1(BootstrapCache::menuKey));
    run(empty.refresh(QStringLiteral("en"), *api));
    EXPECT_EQ(empty.navigationError(), BootstrapCache::refreshFailedMessage);
    // A failure ends the loading state too; otherwise a view that waits for the menu would wait
    // for good.
    EXPECT_FALSE(empty.isNavigationLoading());
}

TEST_F(BootstrapCacheTest, NavigationOverridesSentAsAListAreTheTreeAndTheSections)
{
    // The override arrives as a list instead of an object. Its entry becomes a section, and the
    // items inside it are lifted into the flat item list, which gives one section and one item
    // here.
    answer(R"({"nav": [{"key": "cashier_sales", "items": [{"key": "pos", "order": 1}]}]})");
    run(cache->refresh(QStringLiteral("en"), *api));
    ASSERT_EQ(cache->nav().sections.size(), 1u);
    EXPECT_EQ(cache->nav().sections[0].key, QStringLiteral("cashier_sales"));
    ASSERT_EQ(cache->nav().items.size(), 1u);
    EXPECT_EQ(cache->nav().items[0].key, QStringLiteral("pos"));
    // The tree is stored in a form that reads back to the same value, whatever shape the server
    // used.
    EXPECT_EQ(restarted()->nav(), cache->nav());
}

TEST_F(BootstrapCacheTest, TheDiskLoadReadsWhatItCanAndNamesWhatItCannot)
{
    struct Case {
        const char* menu; // stored text of the menu, or null for none
        std::optional<QString> error;
    };
    const Case cases[] = {
        {nullptr, std::nullopt},
        {R"([{"key": "a", "items": [{"key": "pos"}]}])", std::nullopt},
        {"[]", BootstrapCache::noCachedNavigationMessage},
        {R"({"x": 1})", BootstrapCache::noCachedNavigationMessage},
        {"[{not json", BootstrapCache::unreadableCachedNavigationMessage},
    };
    // No stored menu is the normal first start and gives no error. An empty list or an object
    // parses but holds no sections, and broken text gets a message of its own.
    for (const Case& c : cases) {
        // Removed first because the previous round's text would otherwise remain, and the null
        // case needs the key to be absent.
        prefs->remove(QString::fromLatin1(BootstrapCache::menuKey));
        if (c.menu)
            prefs->writeText(QString::fromLatin1(BootstrapCache::menuKey), QString::fromUtf8(c.menu));
        // Without this key the tenant has to come from the profile key written next.
        prefs->remove(QString::fromLatin1(BootstrapCache::tenantKey));
        prefs->writeText(QString::fromLatin1(BootstrapCache::tenantProfileKey),
                         QStringLiteral(R"({"id": "3", "active_mode": "General"})"));
        prefs->writeText(QString::fromLatin1(BootstrapCache::loyaltySettingsKey),
                         QStringLiteral(R"({"min_points_to_redeem": 5})"));
        // Broken text in one part must not stop the load; the configuration just stays empty.
        prefs->writeText(QString::fromLatin1(BootstrapCache::configKey), QStringLiteral("{broken"));

        BootstrapCache loaded(*prefs);
        // A new cache counts as loading before anything has been asked of it, so an empty menu is
        // not mistaken for a final result.
        EXPECT_TRUE(loaded.isNavigationLoading());
        run(loaded.loadFromDisk());
        EXPECT_TRUE(loaded.diskLoaded());
        EXPECT_EQ(loaded.navigationError(), c.error) << (c.menu ? c.menu : "none");
        // The other parts are read whatever became of the menu.
        ASSERT_TRUE(loaded.tenant());
        EXPECT_EQ(loaded.tenant()->id, QStringLiteral("3"));
        // The stored tenant has the mode "General" and no business type, and the type comes out as
        // "RETAIL".
        EXPECT_EQ(loaded.tenant()->businessType, QStringLiteral("RETAIL"));
        EXPECT_EQ(loaded.loyaltySettings().minPointsToRedeem, 5);
        EXPECT_TRUE(loaded.config().empty());
    }
}

// Waits for a load and notes at that moment whether the parts were there. The references must stay
// valid until the task ends, which the test ensures by running it to completion in its own body.
QCoro::Task<void> loadAndNote(BootstrapCache& cache, bool& sawLoaded)
{
    co_await cache.loadFromDisk();
    sawLoaded = cache.diskLoaded();
}

TEST_F(BootstrapCacheTest, ADiskLoadAskedForWhileOneRunsWaitsForThatOne)
{
    ThemeProvider theme(*prefs);
    ThemeProvider::setCurrent(&theme);
    // The stored theme is what makes the load change the theme holder. Without it the listener
    // below might not be called and no second load would start.
    prefs->writeText(QString::fromLatin1(BootstrapCache::themeKey), QStringLiteral(R"({"primary_color": "#1d4ed8"})"));
    QSignalSpy loads(cache.get(), &BootstrapCache::diskLoadFinished);

    // A listener of the theme, which the load itself updates, asks for the stored parts again.
    std::optional<QCoro::Task<void>> inner;
    bool innerSawLoaded = false;
    // Runs in the middle of the first load. The check on inner keeps a repeated signal from
    // replacing a task that is still waiting.
    auto c = QObject::connect(&theme, &ThemeProvider::changed, [&] {
        if (!inner)
            inner.emplace(loadAndNote(*cache, innerSawLoaded));
    });
    run(cache->loadFromDisk());
    // Disconnected before the task is moved out, so a later signal cannot touch the locals
    // captured above.
    QObject::disconnect(c);
    ASSERT_TRUE(inner);
    run(std::move(*inner));
    // The inner call must not return early just because a load was already running; its caller
    // would then see a cache without parts.
    EXPECT_TRUE(innerSawLoaded);
    run(cache->loadFromDisk());
    // Three requests, the outer one, the nested one and one after the end, share a single read of
    // the store.
    EXPECT_EQ(loads.count(), 1);
}

TEST_F(BootstrapCacheTest, HydrationRefreshesOnlyWhenForcedOrWithoutSectionsInTheSavedLanguage)
{
    answer(fullBootstrap());
    // Saved before hydration, which takes the language of its request from the preferences.
    run(prefs->saveLocale(QStringLiteral("ar")));
    QSignalSpy changes(cache.get(), &BootstrapCache::changed);
    // Records the state at every notification, since the flag has already dropped again once run()
    // returns.
    std::vector<bool> hydrating;
    QObject watching; // the cache outlives this body; the connection must not
    QObject::connect(cache.get(), &BootstrapCache::changed, &watching, [&] { hydrating.push_back(cache->isHydrating()); });

    run(cache->hydrate(*api, false)); // nothing known yet: refreshes
    ASSERT_EQ(bootstrapRequests().size(), 1u);
    EXPECT_EQ(bootstrapRequests()[0].rawQuery, QByteArray("locale=ar"));
    // At least one notification must arrive while hydration is under way, or a listener could not
    // show it.
    EXPECT_NE(std::find(hydrating.begin(), hydrating.end(), true), hydrating.end());
    EXPECT_FALSE(cache->isHydrating());
    EXPECT_EQ(TranslationsCache::instance().forLocale(QStringLiteral("ar")).value(QStringLiteral("greeting")),
              QStringLiteral("Hello {name}"));

    run(cache->hydrate(*api, false)); // sections known: no request
    EXPECT_EQ(bootstrapRequests().size(), 1u);
    // Forcing asks the server even though sections are known.
    run(cache->hydrate(*api, true));
    EXPECT_EQ(bootstrapRequests().size(), 2u);

    // A failing refresh still ends the hydration.
    answer(R"({"message": "down"})", 503);
    run(cache->hydrate(*api, true));
    EXPECT_FALSE(cache->isHydrating());
    // The failed refresh leaves the sections from the earlier answers in place.
    EXPECT_FALSE(cache->sections().empty());
}

// The stored parts belong to one company: the next company to sign in must never see them.
TEST_F(BootstrapCacheTest, AnotherCompanysSignInDropsThePreviousCompanysParts)
{
    // The company id on the client is what ties the stored parts to an owner.
    api->companyId = QStringLiteral("7");
    answer(fullBootstrap());
    run(cache->hydrate(*api, true));
    // Shows that there is something to lose: this payment method is the probe used after the
    // change of company.
    ASSERT_TRUE(cache->paymentMethodFor(QStringLiteral("cash")));
    ASSERT_EQ(cache->sections().size(), 2u);

    // The same company again, at the next start, keeps them and asks nothing.
    {
        const auto next = restarted();
        run(next->hydrate(*api, false));
        EXPECT_EQ(next->sections().size(), 2u);
        // Still the one request from before, so the restart was served from disk alone.
        EXPECT_EQ(bootstrapRequests().size(), 1u);
    }

    // Company 8 signs in while the server cannot be reached.
    server.setFaultInjector([](const RecordedRequest&, MerkaTestServer::FaultPoint) {
        // With the server out of reach nothing new can arrive, so a part that still shows up can
        // only be company 7's.
        return std::optional(ServerReply::Kind::Drop);
    });
    api->companyId = QStringLiteral("8");
    const auto other = restarted();
    run(other->hydrate(*api, true));
    EXPECT_TRUE(other->sections().empty());
    // The new company gets the built-in menu rather than the previous company's.
    EXPECT_EQ(other->effectiveSections(), BootstrapCache::builtInSections());
    EXPECT_FALSE(other->paymentMethodFor(QStringLiteral("cash")));
    // Parts that are not optional fall back to their default values, while the tenant becomes
    // empty.
    EXPECT_EQ(other->loyaltySettings(), LoyaltySettings{});
    EXPECT_FALSE(other->tenant());
    EXPECT_EQ(other->theme(), BootstrapTheme{});
    // The owner is recorded although the refresh failed; dropping the old parts does not wait for
    // an answer.
    EXPECT_EQ(other->companyId(), QStringLiteral("8"));
    EXPECT_EQ(other->navigationError(), BootstrapCache::refreshFailedMessage);
    // Clearing memory alone would not do: a text left in the store would be read back at a later
    // start.
    for (const QString& key : storedKeys())
        EXPECT_FALSE(nextRunPrefs->readText(key)) << key.toStdString();
    // Nor does a later start bring them back.
    const auto later = restarted();
    EXPECT_TRUE(later->sections().empty());
    EXPECT_FALSE(later->paymentMethodFor(QStringLiteral("cash")));

    // When company 8's own configuration arrives, it is the one kept.
    server.setFaultInjector(nullptr);
    answer(R"({"tenant": {"id": 8, "business_name": "Other"},
               "menu_structure": [{"key": "s", "items": [{"key": "pos"}]}],
               "ui_schema": {"payment_methods": [{"id": "upi"}]}})");
    run(later->hydrate(*api, true));
    EXPECT_EQ(later->tenant()->businessName, QStringLiteral("Other"));
    EXPECT_TRUE(later->paymentMethodFor(QStringLiteral("upi")));
    // The new answer replaces the parts and does not merge with them: "upi" is known and "cash"
    // stays unknown.
    EXPECT_FALSE(later->paymentMethodFor(QStringLiteral("cash")));
}

TEST_F(BootstrapCacheTest, AnAnswerForACompanyThatSignedOutMeanwhileIsDropped)
{
    api->companyId = QStringLiteral("7");
    ApiClient* client = api.get();
    // Changes the company inside the request handler, so the refresh starts for company 7 and gets
    // its answer when the client already belongs to company 8.
    server.posRoute("GET", QStringLiteral("/app/bootstrap"), [client](RecordedRequest&) {
        client->companyId = QStringLiteral("8"); // another sign-in completes while the answer travels
        return ServerReply::json(json::parse(std::string_view(fullBootstrap())));
    });
    run(cache->refresh(QStringLiteral("en"), *api));
    // The answer is complete and valid, but it was asked for by company 7. It must reach neither
    // memory nor the store, where company 8 would find it.
    EXPECT_TRUE(cache->sections().empty());
    EXPECT_FALSE(cache->tenant());
    EXPECT_FALSE(stored(BootstrapCache::menuKey));
    // Dropping an answer also counts as the end of a refresh.
    EXPECT_EQ(cache->refreshesInFlight(), 0);
}

TEST_F(BootstrapCacheTest, TheTenantThemeReachesTheThemeHolder)
{
    ThemeProvider theme(*prefs);
    theme.load();
    // The cache passes themes to the current holder, so the holder has to be set before the
    // refresh.
    ThemeProvider::setCurrent(&theme);

    answer(fullBootstrap());
    run(cache->refresh(QStringLiteral("en"), *api));
    // The primary colour is a plain colour while the other two are optional, hence the dereference
    // only here.
    EXPECT_EQ(theme.primaryColor(), *parseHexColor(QStringLiteral("#1d4ed8")));
    EXPECT_EQ(theme.accentColor(), parseHexColor(QStringLiteral("#f59e0b")));
    EXPECT_EQ(theme.drawerBg(), parseHexColor(QStringLiteral("#0f172a")));

    // A theme from elsewhere (the brand colour setting) is stored and passed on too.
    QSignalSpy changes(cache.get(), &BootstrapCache::changed);
    // brand_color is accepted as a source of the primary colour.
    cache->applyThemeJson(parsed(R"({"brand_color": "#b91c1c"})").as_object());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(theme.primaryColor(), *parseHexColor(QStringLiteral("#b91c1c")));
    EXPECT_EQ(restarted()->theme().primaryColor, QStringLiteral("#b91c1c"));

    // The stored theme reaches a theme holder of the next run as soon as the parts are read.
    ThemeProvider nextTheme(*prefs);
    ThemeProvider::setCurrent(&nextTheme);
    // Replaces the whole stored theme before the restart, so the drawer colour below can only come
    // from disk; no request is made in between.
    prefs->writeText(QString::fromLatin1(BootstrapCache::themeKey), QStringLiteral(R"({"drawer_bg": "#334155"})"));
    const auto next = restarted();
    EXPECT_EQ(nextTheme.drawerBg(), parseHexColor(QStringLiteral("#334155")));

    // While the store refuses writes, both calls must pass the error on, so a caller who saves a
    // setting learns that it was not kept.
    prefs->setFailing(true);
    EXPECT_THROW(cache->applyThemeJson(parsed(R"({"primary_color": "#000000"})").as_object()), std::runtime_error);
    NavConfig nav;
    EXPECT_THROW(cache->applyNav(nav), std::runtime_error);
    // Ends the simulated failure, so the store can be written again after the test.
    prefs->setFailing(false);
}

TEST_F(BootstrapCacheTest, SavedNavigationOverridesAreStoredAndRestored)
{
    // Uses fields that go beyond key and order, a custom title and a hidden item, so a field
    // forgotten in writing or reading shows up after the restart.
    NavConfig nav = NavConfig::fromJson(parsed(R"({"sections": [{"key": "a", "order": 2, "custom_title": "Front"}],
                                                   "items": [{"key": "pos", "section": "a", "visible": false}]})"));
    QSignalSpy changes(cache.get(), &BootstrapCache::changed);
    cache->applyNav(nav);
    // One save gives one notification, and it changes both memory and the store.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(cache->nav(), nav);
    EXPECT_EQ(restarted()->nav(), nav);
}

} // namespace
