/*
 * Binds the shared list repository to the categories endpoint and maps the form's values onto
 * saveRecord's arguments. The methods are plain functions that return the base class's task, so
 * their arguments are moved into its coroutine.
 */
#include "features/catalog_admin/CategoriesRepository.h"

#include "core/api/ApiEndpoints.h"

CategoriesRepository::CategoriesRepository(ApiClient& api, AppDatabase& store)
    : CatalogListRepository(api, store,
                            Spec{QStringLiteral("/categories"), "categories", QStringLiteral("categories"),
                                 QStringLiteral("category"), &ApiEndpoints::category})
{
}

QCoro::Task<std::vector<CategoryModel>> CategoriesRepository::fetchCategories()
{
    return fetchList<CategoryModel>();
}

QCoro::Task<void> CategoriesRepository::saveCategory(std::optional<QString> id, QString name, QString color,
                                                     QString description)
{
    Texts texts{{"color", color}, {"description", description}};
    json::Object row;
    // "type" and "active" go only into the offline row, with fixed values; the body carries just
    // the ids, name, colour and description.
    row["type"] = nullptr;
    row["color"] = json::str(color);
    row["description"] = json::str(description);
    row["active"] = true;
    json::Object trailing;
    return saveRecord(std::move(id), std::move(name), std::move(texts), std::move(trailing), std::move(row));
}

QCoro::Task<void> CategoriesRepository::deleteCategory(QString id) { return deleteRecord(std::move(id)); }
