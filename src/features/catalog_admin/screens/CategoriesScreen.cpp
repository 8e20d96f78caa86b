/*
 * Feeds the categories into the shared list screen and opens the category sheet for a new or
 * existing one. readRows keeps the models behind the rows it returns, and openForm looks them up
 * again by row index.
 */
#include "features/catalog_admin/screens/CategoriesScreen.h"

#include "core/providers/AppProviders.h"
#include "core/widgets/showAdaptiveSheet.h"
#include "features/catalog_admin/CategoriesRepository.h"
#include "features/catalog_admin/CategoryColor.h"
#include "features/catalog_admin/screens/CategoryFormSheet.h"

#include <QPointer>

CategoriesScreen::CategoriesScreen(QWidget* parent)
    : RecordListScreen(QStringLiteral("Categories"), QStringLiteral("No categories yet."),
                        QStringLiteral("categoriesScreen"), parent)
{
    AppProviders* providers = AppProviders::current();
    // The repository keeps references to the client and the database, so both must outlive this
    // screen.
    repository_ = std::make_unique<CategoriesRepository>(*providers->api(), providers->database());
}

// Needs the complete CategoriesRepository, which the header only forward-declares.
CategoriesScreen::~CategoriesScreen() = default;

QCoro::Task<std::vector<RecordListScreen::Row>> CategoriesScreen::readRows()
{
    QPointer<CategoriesScreen> self(this);
    std::vector<CategoryModel> categories = co_await repository_->fetchCategories();
    std::vector<Row> rows;
    // Past the wait the screen may be gone; `categories` is a local, so only the member access
    // below depends on this test.
    if (!self)
        co_return rows;
    // A missing or unreadable colour text gives a row without a colour.
    for (const CategoryModel& c : categories)
        rows.push_back(Row{c.id, c.name, c.description, CategoryColor::parse(c.color), true});
    categories_ = std::move(categories);
    co_return rows;
}

QCoro::Task<bool> CategoriesScreen::openForm(std::optional<int> index)
{
    std::optional<CategoryModel> category;
    if (index)
        category = categories_.at(std::size_t(*index));
    // The builder captures this pointer and a copy of the category, not `this`. The sheet keeps a
    // reference to the repository, so the screen that owns it must outlive the sheet.
    CategoriesRepository* repository = repository_.get();
    AdaptiveSheetBuilder builder = [repository, category](QWidget*) -> QWidget* {
        return new CategoryFormSheet(*repository, category);
    };
    const QVariant result = co_await showAdaptiveSheet(this, std::move(builder));
    // An empty result converts to false, so a sheet closed without one counts as not saved.
    co_return result.toBool();
}

QCoro::Task<void> CategoriesScreen::removeRecord(QString id) { return repository_->deleteCategory(std::move(id)); }
