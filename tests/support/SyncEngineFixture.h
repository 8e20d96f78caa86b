#pragma once
#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppDatabase.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/sales/SalesRepository.h"
#include "features/taxes/TaxesRepository.h"
#include "support/ApiTestFixture.h"
#include "support/FakeConnectivity.h"
#include "test-server/DemoTenant.h"

#include <memory>

// A sync engine on a fresh offline store, wired to the demo tenant of a fresh test server and signed in as
// its owner, with connectivity driven by hand. The engine is made by makeEngine(), so a test can prepare
// the store and the connectivity first.
class SyncEngineFixture : public ApiTestFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    SyncEngine& makeEngine();
    // init() run to its end, then the run it may have started.
    SyncEngine& startEngine();
    // Lets the event loop run until no run is in progress (at most `ms`).
    void waitIdle(int ms = 20000);
    // The requests the server received for a path under the point-of-sale API root.
    std::vector<testserver::RecordedRequest> requestsTo(const QString& posPath) const;

    // The rows of an outbox file as they are on disk.
    json::Array storedRows(const QString& name) const;

    testserver::DemoTenant demo;
    std::unique_ptr<AppDatabase> db;
    FakeConnectivity connectivity;
    std::unique_ptr<InventoryRepository> inventory;
    std::unique_ptr<CustomersRepository> customers;
    std::unique_ptr<TaxesRepository> taxes;
    std::unique_ptr<SalesRepository> sales;
    std::unique_ptr<SyncEngine> engine;
};
