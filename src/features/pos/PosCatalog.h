#pragma once
// The catalog a counter sale sells from, with what finds its products: the search index, the active flags
// side by side, and the barcode table. All of it is made in one step from the products, which it never
// changes, so it can be made beside the event loop and taken in whole; a search then never meets another
// catalog's products, nor a barcode another catalog's row.

#include "core/models/ProductModel.h"
#include "features/pos/CatalogSearchIndex.h"

#include <QCoroTask>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class PosCatalog {
public:
    PosCatalog();
    // Touches nothing but `products` and the new catalog, so it may run on any thread.
    explicit PosCatalog(std::vector<ProductModel> products);

    const std::vector<ProductModel>& products() const { return *products_; }
    // The products themselves, for a view that shows them after the catalog is replaced.
    const std::shared_ptr<const std::vector<ProductModel>>& sharedProducts() const { return products_; }

    // Positions of the active products of the category (any when none is given) whose name, SKU or barcode
    // contains `query` (case ignored), ascending. Searching keeps answers: one thread at a time.
    std::vector<int> rows(const QString& query, const std::optional<QString>& categoryId) const;
    // The active product whose barcode is exactly `code` (the first in catalog order), or null.
    const ProductModel* productForBarcode(const QString& code) const;

    // Lets go of a reference to the products beside the event loop: when it is the last one, a large
    // catalog is freed there (100k products take the window tens of milliseconds) and the memory it
    // leaves free goes back to the system.
    static QCoro::Task<void> letGo(std::shared_ptr<const std::vector<ProductModel>> products);

private:
    // An active product with a barcode: the table is sorted by hash, then by position, and holds no texts.
    struct Coded {
        std::uint32_t hash;
        int row;
    };
    static std::uint32_t codeHash(const QString& code);

    std::shared_ptr<const std::vector<ProductModel>> products_;
    CatalogSearchIndex search_;
    std::vector<char> active_; // products_[i].active, one byte each
    std::vector<Coded> barcodes_;
};
