#include "features/pos/CatalogSearchIndex.h"

#include <QStringMatcher>

#include <algorithm>

namespace {

// Between the name, SKU and barcode of a product's text; no query can hold it (a search field is one
// line), so a match never spans two fields.
constexpr QChar kSearchFieldBreak = u'\n';
constexpr std::size_t kKeptSearches = 8;

} // namespace

std::uint64_t CatalogSearchIndex::maskOf(QStringView text)
{
    std::uint64_t mask = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int bit;
        if (u >= u'a' && u <= u'z')
            bit = u - u'a';
        else if (u >= u'0' && u <= u'9')
            bit = 26 + (u - u'0');
        else
            bit = 36 + int(u % 28);
        mask |= std::uint64_t(1) << bit;
    }
    return mask;
}

void CatalogSearchIndex::rebuild(const std::vector<ProductModel>& products)
{
    text_.clear();
    starts_.clear();
    masks_.clear();
    kept_.clear();
    qsizetype length = 0;
    for (const ProductModel& p : products)
        length += p.name.size() + p.sku.size() + p.barcode.size() + 2;
    text_.reserve(length);
    starts_.reserve(products.size() + 1);
    masks_.reserve(products.size());
    QString one;
    for (const ProductModel& p : products) {
        starts_.push_back(text_.size());
        one.clear();
        one += p.name;
        one += kSearchFieldBreak;
        one += p.sku;
        one += kSearchFieldBreak;
        one += p.barcode;
        const QString folded = one.toLower();
        masks_.push_back(maskOf(folded));
        text_ += folded;
    }
    starts_.push_back(text_.size());
}

const std::vector<int>* CatalogSearchIndex::narrowest(const QString& folded) const
{
    const std::vector<int>* best = nullptr;
    for (const Kept& k : kept_) {
        if (folded.contains(k.query) && (!best || k.hits.size() < best->size()))
            best = &k.hits;
    }
    return best;
}

std::vector<int> CatalogSearchIndex::matches(const QString& query) const
{
    const QString folded = query.trimmed().toLower();
    const int count = size();
    std::vector<int> hits;
    if (folded.isEmpty()) {
        hits.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
            hits[std::size_t(i)] = i;
        return hits;
    }
    if (folded.contains(kSearchFieldBreak) || folded.contains(QChar(u'\0')))
        return hits;

    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->query == folded) {
            hits = it->hits;
            // The most recent goes last, so it is kept longest.
            std::rotate(it, it + 1, kept_.end());
            return hits;
        }
    }

    const std::uint64_t need = maskOf(folded);
    // A letter or digit of its own has a bit of its own: the mask alone answers for it.
    const char16_t only = folded.size() == 1 ? folded.front().unicode() : u'\0';
    if ((only >= u'a' && only <= u'z') || (only >= u'0' && only <= u'9')) {
        for (int i = 0; i < count; ++i) {
            if (masks_[std::size_t(i)] & need)
                hits.push_back(i);
        }
        keep(folded, hits);
        return hits;
    }
    const QStringMatcher matcher(folded);
    const QStringView all(text_);
    auto test = [&](int i) {
        if ((masks_[std::size_t(i)] & need) != need)
            return;
        const qsizetype from = starts_[std::size_t(i)];
        const qsizetype length = starts_[std::size_t(i) + 1] - from;
        if (length >= folded.size() && matcher.indexIn(all.mid(from, length)) >= 0)
            hits.push_back(i);
    };
    if (const std::vector<int>* among = narrowest(folded)) {
        for (const int i : *among)
            test(i);
    } else {
        for (int i = 0; i < count; ++i)
            test(i);
    }

    keep(folded, hits);
    return hits;
}

void CatalogSearchIndex::keep(const QString& folded, const std::vector<int>& hits) const
{
    if (kept_.size() >= kKeptSearches)
        kept_.erase(kept_.begin());
    kept_.push_back(Kept{folded, hits});
}
