#pragma once
#include "core/models/UnitModel.h"
#include "features/catalog_admin/CatalogListRepository.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

// The units of measure (GET "/units", cached in "units", outbox entity "unit").
class UnitsRepository : public CatalogListRepository {
public:
    UnitsRepository(ApiClient& api, AppDatabase& store);

    QCoro::Task<std::vector<UnitModel>> fetchUnits();
    // No id: a new unit. Empty texts stand for "none".
    QCoro::Task<void> saveUnit(std::optional<QString> id, QString name, QString abbreviation);
    QCoro::Task<void> deleteUnit(QString id);
};
