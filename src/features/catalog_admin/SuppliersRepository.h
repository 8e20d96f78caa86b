#pragma once
#include "core/models/SupplierModel.h"
#include "features/catalog_admin/CatalogListRepository.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

// The suppliers of goods (GET "/suppliers", cached in "suppliers", outbox entity "supplier").
class SuppliersRepository : public CatalogListRepository {
public:
    SuppliersRepository(ApiClient& api, AppDatabase& store);

    QCoro::Task<std::vector<SupplierModel>> fetchSuppliers();
    // No id: a new supplier. Empty texts stand for "none".
    QCoro::Task<void> saveSupplier(std::optional<QString> id, QString name, QString legalName, QString taxId, QString email, QString phone, QString city, QString state, bool active);
    QCoro::Task<void> deleteSupplier(QString id);
};
