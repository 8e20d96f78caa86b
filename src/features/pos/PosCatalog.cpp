/*
 * Builds the lookups of a catalog once and answers searches and scans from them. The constructor
 * fixes the product list, then derives the active flags and a barcode table sorted by hash.
 * Lookups work in positions into that one list, so flags, table and search results must all refer
 * to the same vector.
 */
#include "features/pos/PosCatalog.h"

#include "core/utils/LargePages.h"
#include "core/utils/OffThread.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstddef>
#include <utility>

// An empty list instead of a null pointer, because products() dereferences it.
PosCatalog::PosCatalog() : products_(std::make_shared<const std::vector<ProductModel>>()) {}

// The search index is initialised from products_, which must therefore stay declared before
// search_. The parameter is moved from by then, so the body reads the list through products_.
PosCatalog::PosCatalog(std::vector<ProductModel> products)
    : products_(std::make_shared<const std::vector<ProductModel>>(std::move(products))), search_(products_)
{
    const std::vector<ProductModel>& all = *products_;
    active_.resize(all.size());
    std::size_t coded = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        active_[i] = all[i].active ? 1 : 0;
        coded += all[i].active && !all[i].barcode.isEmpty() ? 1 : 0;
    }
    barcodes_.reserve(coded);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (active_[i] && !all[i].barcode.isEmpty())
            barcodes_.push_back({codeHash(all[i].barcode), int(i)});
    }
    // In catalog order within one hash, so the first product of a barcode is the one found.
    std::sort(barcodes_.begin(), barcodes_.end(), [](const Coded& a, const Coded& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.row < b.row;
    });
}

std::uint32_t PosCatalog::codeHash(const QString& code) { return std::uint32_t(qHash(code, 0)); }

std::vector<int> PosCatalog::rows(const QString& query, const std::optional<QString>& categoryId) const
{
    const std::vector<ProductModel>& all = *products_;
    std::vector<int> shown = search_.matches(query);
    // The flags sit side by side, so most keystrokes never touch the products themselves.
    std::erase_if(shown, [&](int i) {
        return !active_[std::size_t(i)] || (categoryId && all[std::size_t(i)].categoryId != categoryId);
    });
    return shown;
}

const ProductModel* PosCatalog::productForBarcode(const QString& code) const
{
    const std::uint32_t hash = codeHash(code);
    auto it = std::lower_bound(barcodes_.begin(), barcodes_.end(), hash,
                               [](const Coded& entry, std::uint32_t h) { return entry.hash < h; });
    // Different barcodes can share a 32-bit hash, so the text decides. With one barcode at rows 4
    // and 9, the entries stand in that order and row 4 is returned.
    for (; it != barcodes_.end() && it->hash == hash; ++it) {
        const ProductModel& product = (*products_)[std::size_t(it->row)];
        if (product.barcode == code)
            return &product;
    }
    return nullptr;
}

QCoro::Task<void> PosCatalog::letGo(std::shared_ptr<const std::vector<ProductModel>> products)
{
    // Named: GCC 12 destroys a temporary made inside a co_await expression twice, the capture included.
    auto dropping = OffThread::run([products = std::move(products)]() mutable {
        // Read before the reset, which leaves the pointer empty and its count 0.
        const bool last = products && products.use_count() == 1;
        products.reset();
        if (last)
            returnFreedHeapPages();
        return last;
    });
    co_await std::move(dropping);
}
