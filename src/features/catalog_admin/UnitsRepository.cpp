/*
 * Binds the shared list repository to the units endpoint, with the abbreviation as the one field
 * beyond the name.
 */
#include "features/catalog_admin/UnitsRepository.h"

#include "core/api/ApiEndpoints.h"

UnitsRepository::UnitsRepository(ApiClient& api, AppDatabase& store)
    : CatalogListRepository(api, store,
                            Spec{QStringLiteral("/units"), "units", QStringLiteral("units"), QStringLiteral("unit"),
                                 &ApiEndpoints::unit})
{
}

QCoro::Task<std::vector<UnitModel>> UnitsRepository::fetchUnits() { return fetchList<UnitModel>(); }

QCoro::Task<void> UnitsRepository::saveUnit(std::optional<QString> id, QString name, QString abbreviation)
{
    Texts texts{{"abbreviation", abbreviation}};
    json::Object row;
    // The row always has the abbreviation. A new unit "Box" without one sends only "external_id"
    // and "name", while its offline row still holds the empty text.
    row["abbreviation"] = json::str(abbreviation);
    json::Object trailing;
    return saveRecord(std::move(id), std::move(name), std::move(texts), std::move(trailing), std::move(row));
}

QCoro::Task<void> UnitsRepository::deleteUnit(QString id) { return deleteRecord(std::move(id)); }
