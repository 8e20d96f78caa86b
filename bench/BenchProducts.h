/*
 * Derives each product's fields from its index alone, with no random source, so equal counts give
 * equal catalogs and timings from separate runs stay comparable.
 */
#pragma once
// A catalog of made-up products for the benchmark programs: names from a small word list, prices, stock
// levels (some empty, some low) and categories that repeat.
#include "core/models/ProductModel.h"

#include <iterator>
#include <vector>

inline std::vector<ProductModel> makeBenchProducts(int count)
{
    static const char* const words[] = {"Espresso", "Oat",    "Milk",   "Croissant", "Green",  "Tea",    "Chocolate",
                                        "Sparkling", "Water", "Bagel",  "Orange",    "Juice",  "Beans",  "Honey",
                                        "Almond",   "Butter", "Cookie", "Mineral",   "Ginger", "Lemon",  "Vanilla"};
    std::vector<ProductModel> products;
    // A negative count would turn into a huge size here, so callers pass zero or more.
    products.reserve(std::size_t(count));
    const int n = int(std::size(words));
    for (int i = 0; i < count; ++i) {
        ProductModel p;
        p.id = QString::number(i + 1);
        // The three words step at different paces to vary the names: index 30 gives "Bagel Oat
        // Green 80g".
        p.name = QStringLiteral("%1 %2 %3 %4g")
                     .arg(QLatin1String(words[i % n]), QLatin1String(words[(i / n) % n]), QLatin1String(words[(i / 7) % n]))
                     .arg(50 + i % 950);
        p.sku = QStringLiteral("SKU-%1").arg(100000 + i);
        p.barcode = QString::number(8900000000000LL + i * 7);
        p.salePrice = 0.5 + (i % 4000) / 100.0;
        // Stock runs 0 to 40 against a minimum of 0 to 4: index 42 has 1 in stock, below its
        // minimum of 2.
        p.currentStock = i % 41;
        p.minimumStock = i % 5;
        p.categoryId = QString::number(i % 24);
        p.categoryName = QStringLiteral("Category %1").arg(i % 24);
        products.push_back(std::move(p));
    }
    return products;
}
