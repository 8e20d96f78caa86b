#pragma once
#include "core/models/BrandModel.h"
#include "features/catalog_admin/CatalogListRepository.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

// The product brands (GET "/brands", cached in "brands", outbox entity "brand").
class BrandsRepository : public CatalogListRepository {
public:
    BrandsRepository(ApiClient& api, AppDatabase& store);

    QCoro::Task<std::vector<BrandModel>> fetchBrands();
    // No id: a new brand. Empty texts stand for "none".
    QCoro::Task<void> saveBrand(std::optional<QString> id, QString name);
    QCoro::Task<void> deleteBrand(QString id);
};
