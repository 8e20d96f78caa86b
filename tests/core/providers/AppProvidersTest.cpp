/*
 * Creates and destroys layers of providers and watches which one is current and how long their
 * holders live. Layers nest like scopes: the newest is current, and its destruction makes the one
 * before it current again. Holders are made on the first request, the same one is returned
 * afterwards, and they die with their layer. The client and the preferences are borrowed, so the
 * tests declare them before the layer and they outlive it.
 */
#include "core/providers/AppProviders.h"

#include "core/api/ApiClient.h"
#include "core/config/BootstrapCache.h"
#include "core/providers/DashboardProvider.h"
#include "core/providers/SalesProvider.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/stores/StoreProvider.h"

#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(AppProvidersTest, TheNewestLayerIsCurrentUntilItGoes)
{
    EXPECT_EQ(AppProviders::current(), nullptr);
    {
        AppProviders outer({});
        EXPECT_EQ(AppProviders::current(), &outer);
        {
            AppProviders inner({});
            EXPECT_EQ(AppProviders::current(), &inner);
        }
        EXPECT_EQ(AppProviders::current(), &outer);
        // No bootstrap cache was given to the layer, so it falls back on the shared instance.
        EXPECT_EQ(&outer.bootstrap(), &BootstrapCache::instance());
    }
    EXPECT_EQ(AppProviders::current(), nullptr);
}

TEST(AppProvidersTest, TheDashboardAndSalesHoldersAreMadeOnFirstUseAndGoWithTheLayer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppPreferences prefs(dir.filePath(QStringLiteral("prefs.ini")));
    SecureStorageService secure(std::make_unique<MemoryCredentialStore>());
    ApiClient api(prefs, secure);

    // A QPointer turns null when its object is destroyed, which lets the test look at the holders
    // after the layer is gone; a plain pointer would dangle there.
    QPointer<DashboardProvider> dashboard;
    QPointer<SalesProvider> sales;
    {
        AppProviders layer({.api = &api});
        dashboard = layer.dashboard();
        sales = layer.sales();
        ASSERT_TRUE(dashboard && sales);
        EXPECT_EQ(layer.dashboard(), dashboard.data());
        EXPECT_EQ(layer.sales(), sales.data());
        EXPECT_EQ(&dashboard->api(), &api);
        EXPECT_EQ(dashboard->period(), QStringLiteral("last_7_days"));
        EXPECT_TRUE(sales->sales().empty());
    }
    EXPECT_TRUE(dashboard.isNull());
    EXPECT_TRUE(sales.isNull());

    // The dashboard needs a client and is null without one, while the sales holder can be made
    // without it.
    AppProviders withoutApi({});
    EXPECT_EQ(withoutApi.dashboard(), nullptr);
    EXPECT_NE(withoutApi.sales(), nullptr);
}

TEST(AppProvidersTest, TheStoreHolderIsMadeOnceOnTheGivenClientAndGoesWithTheLayer)
{
    QTemporaryDir dir;
    AppPreferences preferences(dir.filePath(QStringLiteral("prefs.ini")));
    SecureStorageService secure(std::make_unique<MemoryCredentialStore>());
    ApiClient api(preferences, secure);
    QPointer<StoreProvider> stores;
    {
        AppProviders layer({.preferences = &preferences, .api = &api});
        stores = &layer.stores();
        EXPECT_EQ(&layer.stores(), stores.data());
        EXPECT_EQ(stores->cacheKey(), u"merka_pos.stores.unknown.unknown");
        // stores() returns a reference and so has no null to give: on a layer without a client and
        // preferences it throws.
        EXPECT_THROW(AppProviders({}).stores(), std::logic_error);
    }
    EXPECT_TRUE(stores.isNull());
}
