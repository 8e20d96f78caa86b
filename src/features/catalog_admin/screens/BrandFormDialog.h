#pragma once
#include "core/models/BrandModel.h"
#include "features/catalog_admin/screens/NameFormDialog.h"

class BrandsRepository;

// "New brand" / "Edit brand": the brand's name.
class BrandFormDialog : public NameFormDialog {
    Q_OBJECT
public:
    BrandFormDialog(BrandsRepository& repository, std::optional<BrandModel> brand, QWidget* parent = nullptr);

    // Shows the dialog; true when it saved.
    static QCoro::Task<bool> edit(QWidget* context, BrandsRepository& repository, std::optional<BrandModel> brand);
};
