#pragma once
// What the counter sale reads from the application root, for screen tests whose fixture builds the provider
// layer itself: an offline store, a sync engine (made, not started) on connectivity driven by hand, and a
// held-carts store.

#include "support/Eventually.h"
#include "support/FakeConnectivity.h"

#include "app/FeatureServiceRegistrations.h"
#include "core/api/ApiClient.h"
#include "core/providers/AppProviders.h"
#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppDatabase.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/pos/HeldCartsStore.h"
#include "features/sales/SalesRepository.h"
#include "features/taxes/TaxesRepository.h"

#include <memory>
#include <vector>

struct CounterSaleProviders {
    // Builds them on the test's client and preferences, the store under `directory`, and hands them to `given`.
    void provide(AppProviders::Given& given, ApiClient& api, AppPreferences& prefs, const QString& directory)
    {
        db = std::make_unique<AppDatabase>(directory);
        inventory = std::make_unique<InventoryRepository>(api, *db);
        customers = std::make_unique<CustomersRepository>(api, *db);
        taxes = std::make_unique<TaxesRepository>(api, *db);
        sales = std::make_unique<SalesRepository>(api);
        engine = std::make_unique<SyncEngine>(api, featureSyncRepositories(*customers, *inventory, *sales, *taxes), *db,
                                              connectivity);
        held = std::make_unique<HeldCartsStore>(prefs, db->directory());
        // As start-up wires it: carts kept when the server forgot a session come back at the next sign-in.
        if (SignedInSession* session = given.auth.session())
            held->followSession(*session);
        given.database = db.get();
        given.sync = engine.get();
        given.heldCarts = held.get();
    }

    // Lets a sync run the sign-in started end (the engine must not go while it runs).
    void waitIdle() const
    {
        if (engine)
            eventually([&] { return !engine->isSyncing(); });
    }

    // After the window went: the engine goes, and the store is kept for the rest of the run, since a
    // counter sale closed while its catalog was loading finishes that load from it later (in the app the
    // store lives for the whole run).
    void release()
    {
        engine.reset();
        static std::vector<std::unique_ptr<AppDatabase>> retired;
        if (db)
            retired.push_back(std::move(db));
    }

    FakeConnectivity connectivity;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<InventoryRepository> inventory;
    std::unique_ptr<CustomersRepository> customers;
    std::unique_ptr<TaxesRepository> taxes;
    std::unique_ptr<SalesRepository> sales;
    std::unique_ptr<SyncEngine> engine;
    std::unique_ptr<HeldCartsStore> held;
};
