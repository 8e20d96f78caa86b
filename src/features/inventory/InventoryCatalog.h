#pragma once
#include "core/models/CategoryModel.h"
#include "core/models/PaymentMethodModel.h"
#include "core/models/ProductModel.h"

#include <vector>

// The catalog as one read gives it.
struct InventoryCatalog {
    std::vector<ProductModel> products;
    std::vector<CategoryModel> categories;
    std::vector<PaymentMethodModel> paymentMethods;
};
