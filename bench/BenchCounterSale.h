#pragma once
// The counter sale as the sale screen builds it: the repositories, the sync engine, the held carts (read at
// once) and the cart engine, on a client, an offline store and a connection of the benchmark's own
// (BenchCartEngine); and, for the benchmarks that need nothing else, one with its own store in a folder, a
// client that is not signed in and a connection that is always there (BenchCounterSale).

#include "app/FeatureServiceRegistrations.h"
#include "core/api/ApiClient.h"
#include "core/services/Connectivity.h"
#include "core/services/sync/SyncEngine.h"
#include "core/storage/AppDatabase.h"
#include "core/storage/AppPreferences.h"
#include "core/storage/MemoryCredentialStore.h"
#include "core/storage/SecureStorageService.h"
#include "core/utils/BlockingWait.h"
#include "features/cash_register/CashRegisterRepository.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/pos/HeldCartsStore.h"
#include "features/pos/PosProvider.h"
#include "features/sales/SalesRepository.h"
#include "features/taxes/TaxesRepository.h"

#include <QString>

#include <memory>

struct BenchCartEngine {
    BenchCartEngine(ApiClient& api, AppDatabase& db, Connectivity& connectivity, AppPreferences& prefs)
        : inventory(api, db)
        , customers(api, db)
        , taxes(api, db)
        , sales(api)
        , sync(api, featureSyncRepositories(customers, inventory, sales, taxes), db, connectivity)
        , registers(api)
        , held(prefs)
        , pos(registers, held, inventory, sales, sync, connectivity)
    {
        blockingWait(held.load());
    }

    InventoryRepository inventory;
    CustomersRepository customers;
    TaxesRepository taxes;
    SalesRepository sales;
    SyncEngine sync;
    CashRegisterRepository registers;
    HeldCartsStore held;
    PosProvider pos;
};

struct BenchCounterSale {
    class Online : public Connectivity {
    public:
        QCoro::Task<QStringList> check() override { co_return QStringList{QStringLiteral("ethernet")}; }
    };

    BenchCounterSale(AppPreferences& prefs, const QString& folder)
        : secure(std::make_unique<MemoryCredentialStore>())
        , api(prefs, secure)
        , db(folder + QStringLiteral("/offline"))
        , engine(api, db, connectivity, prefs)
    {
    }

    SecureStorageService secure;
    ApiClient api;
    AppDatabase db;
    Online connectivity;
    BenchCartEngine engine;
};
