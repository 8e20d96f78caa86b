/*
 * Fits the shared name dialog to brands: the base class runs the input, the saving and the errors,
 * and the callback given to it calls saveBrand with the brand's id, or with none for a new brand.
 */
#include "features/catalog_admin/screens/BrandFormDialog.h"

#include "features/catalog_admin/BrandsRepository.h"

BrandFormDialog::BrandFormDialog(BrandsRepository& repository, std::optional<BrandModel> brand, QWidget* parent)
    : NameFormDialog(brand ? QStringLiteral("Edit brand") : QStringLiteral("New brand"), QStringLiteral("brandForm"),
                     QString(),
                     [repository = &repository, id = brand ? std::optional<QString>(brand->id) : std::nullopt](
                         QString name, QString) { return repository->saveBrand(id, std::move(name)); },
                     parent)
{
    if (brand)
        setTexts(brand->name, QString());
}

QCoro::Task<bool> BrandFormDialog::edit(QWidget* context, BrandsRepository& repository, std::optional<BrandModel> brand)
{
    // Created without a parent; run() gives it one and deletes it after closing.
    return run(context, new BrandFormDialog(repository, std::move(brand)));
}
