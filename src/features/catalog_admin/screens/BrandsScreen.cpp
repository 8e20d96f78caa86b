/*
 * Feeds the brands into the shared list screen and opens the brand dialog for a new or existing
 * one. readRows keeps the models behind the rows it returns, and openForm looks them up again by
 * row index.
 */
#include "features/catalog_admin/screens/BrandsScreen.h"

#include "core/providers/AppProviders.h"
#include "features/catalog_admin/BrandsRepository.h"
#include "features/catalog_admin/screens/BrandFormDialog.h"

#include <QPointer>

BrandsScreen::BrandsScreen(QWidget* parent)
    : RecordListScreen(QStringLiteral("Brands"), QStringLiteral("No brands yet."), QStringLiteral("brandsScreen"), parent)
{
    AppProviders* providers = AppProviders::current();
    repository_ = std::make_unique<BrandsRepository>(*providers->api(), providers->database());
}

// Defined here, where BrandsRepository is a complete type, as the unique_ptr needs to delete it.
BrandsScreen::~BrandsScreen() = default;

QCoro::Task<std::vector<RecordListScreen::Row>> BrandsScreen::readRows()
{
    QPointer<BrandsScreen> self(this);
    std::vector<BrandModel> brands = co_await repository_->fetchBrands();
    std::vector<Row> rows;
    // The screen may have been destroyed during the wait, so no member is touched before this
    // test.
    if (!self)
        co_return rows;
    for (const BrandModel& b : brands)
        rows.push_back(Row{b.id, b.name, QString(), std::nullopt, false});
    // Same order and length as `rows`, so a row's index also finds its model.
    brands_ = std::move(brands);
    co_return rows;
}

QCoro::Task<bool> BrandsScreen::openForm(std::optional<int> index)
{
    std::optional<BrandModel> brand;
    // Works on a copy, so a reload during editing cannot change the form's record. at() throws for
    // an index outside the list.
    if (index)
        brand = brands_.at(std::size_t(*index));
    co_return co_await BrandFormDialog::edit(this, *repository_, std::move(brand));
}

QCoro::Task<void> BrandsScreen::removeRecord(QString id) { return repository_->deleteBrand(std::move(id)); }
