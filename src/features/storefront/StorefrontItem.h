#pragma once
#include "core/models/ProductModel.h"

// One line of the storefront cart: the product as it was when first added, and how many units.
struct StorefrontItem {
    ProductModel product;
    int quantity = 1;
};
