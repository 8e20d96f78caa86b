/*
 * Ties the shared catalogue list repository to brands: the Spec passed to the base class holds
 * what is particular to them, and the methods hand reading, saving and deleting on to it.
 */
#include "features/catalog_admin/BrandsRepository.h"

#include "core/api/ApiEndpoints.h"

BrandsRepository::BrandsRepository(ApiClient& api, AppDatabase& store)
    : CatalogListRepository(api, store,
                            Spec{QStringLiteral("/brands"), "brands", QStringLiteral("brands"), QStringLiteral("brand"),
                                 &ApiEndpoints::brand})
{
}

QCoro::Task<std::vector<BrandModel>> BrandsRepository::fetchBrands() { return fetchList<BrandModel>(); }

QCoro::Task<void> BrandsRepository::saveBrand(std::optional<QString> id, QString name)
{
    // Named values only: GCC 12 mishandles braced temporaries passed by value into a coroutine.
    Texts texts;
    // Stays empty, like `texts`: besides its name, a brand saved here carries only the active flag
    // in `row`.
    json::Object trailing;
    json::Object row;
    row["active"] = true;
    // Not a coroutine itself, it returns the base class's task, so the locals are moved out before
    // they end.
    return saveRecord(std::move(id), std::move(name), std::move(texts), std::move(trailing), std::move(row));
}

QCoro::Task<void> BrandsRepository::deleteBrand(QString id) { return deleteRecord(std::move(id)); }
