#pragma once
#include "core/models/CategoryModel.h"
#include "features/catalog_admin/CatalogListRepository.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

// The product categories (GET "/categories", cached in "categories", the bucket the catalog read fills too; outbox entity "category").
class CategoriesRepository : public CatalogListRepository {
public:
    CategoriesRepository(ApiClient& api, AppDatabase& store);

    QCoro::Task<std::vector<CategoryModel>> fetchCategories();
    // No id: a new category. Empty texts stand for "none".
    QCoro::Task<void> saveCategory(std::optional<QString> id, QString name, QString color, QString description);
    QCoro::Task<void> deleteCategory(QString id);
};
