/*
 * Builds the callbacks through which a sync run pulls the catalog, customers and taxes and pushes
 * sales. Nothing is fetched here: a callback reaches its repository, held by reference, only when
 * it is called.
 */
#include "app/FeatureServiceRegistrations.h"

#include "core/storage/CacheBatch.h"
#include "features/customers/CustomersRepository.h"
#include "features/inventory/InventoryRepository.h"
#include "features/sales/SalesRepository.h"
#include "features/taxes/TaxesRepository.h"

#include <utility>

namespace {
// A run reads a list for its cache batch only; what the read returns besides is not its concern.
template <typename T>
QCoro::Task<void> listReadOnly(QCoro::Task<T> read)
{
    // Awaited rather than dropped, so that a read that fails throws on into the sync run.
    co_await std::move(read);
}
} // namespace

SyncRepositories featureSyncRepositories(CustomersRepository& customers, InventoryRepository& inventory,
                                         SalesRepository& sales, TaxesRepository& taxes)
{
    SyncRepositories repositories;
    // A plain lambda, not a coroutine: its capture is used before the task is returned.
    repositories.pullCatalog = [&inventory](CacheBatch& lists) {
        return listReadOnly(inventory.fetchCatalog(&lists));
    };
    repositories.pullCustomers = [&customers](CacheBatch& lists) {
        return listReadOnly(customers.fetchCustomers(&lists));
    };
    repositories.pullTaxes = [&taxes](CacheBatch& lists) {
        return listReadOnly(taxes.fetchTaxes(&lists));
    };
    repositories.pushSales = [&sales](json::Array records, std::optional<int> store) {
        return sales.pushSalesBatch(std::move(records), store);
    };
    return repositories;
}
