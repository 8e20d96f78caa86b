#pragma once
// The counter sale's product search: which products' name, SKU or barcode contain a search text, case
// ignored (both sides lower-cased, nothing else folded), in catalog order. Built once per catalog; each
// search then touches only products that can still match:
// - every product keeps a 64-bit mask of the characters in its text, so most non-matching products are
//   ruled out by one AND before any text is compared;
// - the results of the last few searches are kept, and a search whose text contains an earlier one's
//   looks only among that one's results (typing narrows, a backspace finds its answer kept).

#include "core/models/ProductModel.h"

#include <QString>

#include <cstdint>
#include <vector>

class CatalogSearchIndex {
public:
    void rebuild(const std::vector<ProductModel>& products);

    // Positions in the catalog of the products whose text contains `query` after trimming and lower-casing,
    // ascending; every product for an empty query.
    std::vector<int> matches(const QString& query) const;

    int size() const { return int(masks_.size()); }

private:
    struct Kept {
        QString query; // trimmed and lower-cased
        std::vector<int> hits;
    };

    static std::uint64_t maskOf(QStringView text);
    const std::vector<int>* narrowest(const QString& folded) const;
    void keep(const QString& folded, const std::vector<int>& hits) const;

    // Every product's "name\nsku\nbarcode" lower-cased, one after the other; starts_ holds where each
    // begins, and the end.
    QString text_;
    std::vector<qsizetype> starts_;
    std::vector<std::uint64_t> masks_;
    mutable std::vector<Kept> kept_; // oldest first
};
