#pragma once
// The counter sale's product search: which products' name, SKU or barcode contain a search text, case
// ignored (both sides lower-cased, nothing else folded), in catalog order. Built once per catalog; each
// search then touches only products that can still match:
// - every run of three characters in a product's fields (the last one or two of a field padded with a
//   field break) has a list of the products holding it, ascending and stored as varint gaps. A text of one
//   or two characters is answered by the lists whose run begins with it; a longer one by intersecting its
//   runs' lists, smallest first, before the text itself is compared with the few products left;
// - every product keeps a 64-bit mask of the characters in its text: a single letter or digit is answered
//   by one AND per product;
// - the results of the last few searches are kept, and a search whose text contains an earlier one's
//   looks only among that one's results when they are fewer (typing narrows, a backspace finds its answer
//   kept).
// The texts are compared where the products hold them: a product whose fields fit in a byte per character
// (most shops' names, and every SKU and barcode) is lower-cased character by character as it is compared,
// so the index keeps no copy of it; only the others' lower-cased texts are kept.
// Building touches nothing but its argument and the new index, so it may run on any thread; searching
// keeps answers, so one index is searched from one thread at a time.

#include "core/models/ProductModel.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CatalogSearchIndex {
public:
    CatalogSearchIndex() = default;
    // The index reads the products' texts when it searches: it holds them.
    explicit CatalogSearchIndex(std::shared_ptr<const std::vector<ProductModel>> products);

    void rebuild(std::shared_ptr<const std::vector<ProductModel>> products)
    {
        *this = CatalogSearchIndex(std::move(products));
    }

    // Positions in the catalog of the products whose text contains `query` after trimming and lower-casing,
    // ascending; every product for an empty query.
    std::vector<int> matches(const QString& query) const;

    int size() const { return int(masks_.size()); }

    // What the index holds in memory, kept answers included.
    std::size_t memoryBytes() const;

private:
    struct Kept {
        QString query; // trimmed and lower-cased
        std::vector<int> hits;
    };

    static std::uint64_t maskOf(QStringView text);
    const std::vector<int>* narrowest(const QString& folded) const;
    void keep(const QString& folded, const std::vector<int>& hits) const;

    // The lists of the runs whose keys lie in [from, to], or none.
    std::pair<std::size_t, std::size_t> runsBetween(std::uint64_t from, std::uint64_t to) const;
    std::vector<int> unionOfRuns(std::size_t first, std::size_t last) const;
    void keepOnlyRun(std::vector<int>& hits, std::size_t run) const;
    std::vector<int> longQueryMatches(const QString& folded) const;

    // A product a character of whose fields is past a byte, and where its "name\nsku\nbarcode" lower-cased
    // lies in wide_; ascending by product.
    struct Wide {
        int product;
        std::uint32_t offset;
        std::uint32_t length;
    };

    std::shared_ptr<const std::vector<ProductModel>> products_;
    std::vector<Wide> wideProducts_;
    QString wide_;
    std::vector<std::uint64_t> masks_;

    // One entry per distinct run of three characters, ascending by key (the three UTF-16 units, first one
    // highest): the run's products as varint gaps in postings_[runStarts_[i], runStarts_[i + 1]), and how
    // many they are.
    std::vector<std::uint64_t> runKeys_;
    std::vector<std::size_t> runStarts_;
    std::vector<std::uint32_t> runCounts_;
    std::vector<std::uint8_t> postings_;

    mutable std::vector<Kept> kept_; // oldest first
};
