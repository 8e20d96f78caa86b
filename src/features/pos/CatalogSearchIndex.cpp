#include "features/pos/CatalogSearchIndex.h"

#include "core/utils/OffThread.h"

#include <QStringMatcher>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <stdexcept>
#include <numeric>

namespace {

// Between the name, SKU and barcode of a product's text, and what pads a run at the end of a field: no
// query can hold it (a search field is one line), so a match never spans two fields.
constexpr char16_t kSearchFieldBreak = u'\n';
constexpr std::size_t kKeptSearches = 8;
// A list longer than this many times the products left costs more to read than comparing their texts.
constexpr std::size_t kRunWorthReading = 16;
// A catalog's runs are listed on as many threads as it has this many products, up to one per core.
constexpr std::size_t kProductsPerShare = 8192;

// The lower case of each character that fits in a byte, as QString::toLower() gives it: one character,
// that fits in a byte too. A product whose fields are all such characters is lower-cased with it as it is
// compared, so the index keeps no lower-cased copy of it.
struct ByteLowerCase {
    std::array<unsigned char, 256> of{};
    ByteLowerCase()
    {
        for (int c = 0; c < 256; ++c)
            of[std::size_t(c)] = static_cast<unsigned char>(QChar(char16_t(c)).toLower().unicode());
    }
};

const ByteLowerCase& byteLowerCase()
{
    static const ByteLowerCase table;
    return table;
}

bool fitsInBytes(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
}

// Whether `field`, every character of which fits in a byte, holds `folded` once lower-cased.
bool byteFieldHolds(const QString& field, std::string_view folded)
{
    const qsizetype length = field.size();
    const auto wanted = qsizetype(folded.size());
    if (wanted > length)
        return false;
    const auto& lower = byteLowerCase().of;
    const auto* text = reinterpret_cast<const char16_t*>(field.utf16());
    const auto* want = reinterpret_cast<const unsigned char*>(folded.data());
    for (qsizetype at = 0; at + wanted <= length; ++at) {
        if (lower[text[at]] != want[0])
            continue;
        qsizetype k = 1;
        while (k < wanted && lower[text[at + k]] == want[k])
            ++k;
        if (k == wanted)
            return true;
    }
    return false;
}

// Asks for memory that will be read soon: the products compared lie far apart, and their texts elsewhere.
inline void readSoon(const void* at)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

template <typename Char>
std::uint64_t searchMaskOf(const Char* begin, const Char* end)
{
    std::uint64_t mask = 0;
    for (const Char* p = begin; p != end; ++p) {
        const char16_t u = char16_t(*p);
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

std::uint64_t searchRunKey(char16_t a, char16_t b, char16_t c)
{
    return (std::uint64_t(a) << 32) | (std::uint64_t(b) << 16) | std::uint64_t(c);
}

// Calls `each` with the key of the run that begins at every character of one product's text but its field
// breaks; a run never reaches into the next field.
template <typename Char, typename Each>
void forEachSearchRun(const Char* begin, const Char* end, Each&& each)
{
    for (const Char* p = begin; p != end; ++p) {
        if (*p == kSearchFieldBreak)
            continue;
        const char16_t b = p + 1 != end ? char16_t(p[1]) : kSearchFieldBreak;
        const char16_t c = b != kSearchFieldBreak && p + 2 != end ? char16_t(p[2]) : kSearchFieldBreak;
        each(searchRunKey(char16_t(*p), b, c));
    }
}

std::size_t searchVarintSize(std::uint32_t v)
{
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

void putSearchVarint(std::uint8_t*& out, std::uint32_t v)
{
    while (v >= 0x80) {
        *out++ = std::uint8_t(v | 0x80);
        v >>= 7;
    }
    *out++ = std::uint8_t(v);
}

std::uint32_t takeSearchVarint(const std::uint8_t*& in)
{
    std::uint32_t v = *in & 0x7f;
    for (int shift = 7; *in++ & 0x80; shift += 7)
        v |= std::uint32_t(*in & 0x7f) << shift;
    return v;
}

// The distinct runs met while building, numbered in the order first met. Open addressing: the catalog's
// runs number some ten thousands, and every character of every product looks one up, twice.
class SearchRunTable {
public:
    SearchRunTable() { resize(1 << 14); }

    std::uint32_t idOf(std::uint64_t key)
    {
        std::size_t slot = slotOf(key);
        while (slotKeys_[slot] != kEmpty) {
            if (slotKeys_[slot] == key)
                return slotIds_[slot];
            slot = (slot + 1) & mask_;
        }
        const auto id = std::uint32_t(keys.size());
        slotKeys_[slot] = key;
        slotIds_[slot] = id;
        keys.push_back(key);
        if (keys.size() * 2 > slotKeys_.size())
            resize(slotKeys_.size() * 2);
        return id;
    }

    std::vector<std::uint64_t> keys; // by id

private:
    // No run has it: a key's top 16 bits are always clear.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    std::size_t slotOf(std::uint64_t key) const { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }

    void resize(std::size_t slots)
    {
        slotKeys_.assign(slots, kEmpty);
        slotIds_.assign(slots, 0);
        mask_ = slots - 1;
        shift_ = 64 - std::countr_zero(slots);
        for (std::uint32_t id = 0; id < keys.size(); ++id) {
            std::size_t slot = slotOf(keys[id]);
            while (slotKeys_[slot] != kEmpty)
                slot = (slot + 1) & mask_;
            slotKeys_[slot] = keys[id];
            slotIds_[slot] = id;
        }
    }

    std::vector<std::uint64_t> slotKeys_;
    std::vector<std::uint32_t> slotIds_;
    std::size_t mask_ = 0;
    int shift_ = 0;
};

} // namespace

std::uint64_t CatalogSearchIndex::maskOf(QStringView text)
{
    const auto* chars = reinterpret_cast<const char16_t*>(text.utf16());
    return searchMaskOf(chars, chars + text.size());
}

CatalogSearchIndex::CatalogSearchIndex(std::shared_ptr<const std::vector<ProductModel>> products)
    : products_(std::move(products))
{
    if (!products_)
        products_ = std::make_shared<const std::vector<ProductModel>>();
    const std::vector<ProductModel>& all = *products_;
    // While building, every product's lower-cased text lies in one of these; `narrow` goes once the runs
    // are listed.
    struct Place {
        std::size_t offset;
        std::uint32_t length;
        bool wide;
    };
    std::vector<Place> places;
    std::string narrow;
    std::size_t length = 0;
    for (const ProductModel& p : all)
        length += std::size_t(p.name.size() + p.sku.size() + p.barcode.size() + 2);
    narrow.reserve(length);
    places.reserve(all.size());
    masks_.reserve(all.size());
    const auto& lower = byteLowerCase().of;
    QString one;
    for (const ProductModel& p : all) {
        const QString* fields[] = {&p.name, &p.sku, &p.barcode};
        if (fitsInBytes(p.name) && fitsInBytes(p.sku) && fitsInBytes(p.barcode)) {
            const std::size_t offset = narrow.size();
            for (const QString* field : fields) {
                if (field != fields[0])
                    narrow.push_back(char(kSearchFieldBreak));
                for (const QChar c : *field)
                    narrow.push_back(char(lower[c.unicode()]));
            }
            const auto* text = reinterpret_cast<const unsigned char*>(narrow.data());
            masks_.push_back(searchMaskOf(text + offset, text + narrow.size()));
            places.push_back(Place{offset, std::uint32_t(narrow.size() - offset), false});
            continue;
        }
        one.clear();
        for (const QString* field : fields) {
            if (field != fields[0])
                one += QChar(kSearchFieldBreak);
            one += *field;
        }
        const QString folded = one.toLower();
        masks_.push_back(maskOf(folded));
        // Past four thousand million characters the places would wrap; no catalog held in memory gets there.
        if (std::size_t(wide_.size()) + std::size_t(folded.size()) > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("the catalog's texts are too long to index");
        wideProducts_.push_back(Wide{int(places.size()), std::uint32_t(wide_.size()), std::uint32_t(folded.size())});
        places.push_back(Place{std::size_t(wide_.size()), std::uint32_t(folded.size()), true});
        wide_ += folded;
    }
    wide_.squeeze();
    wideProducts_.shrink_to_fit();

    // First count each run's products and the bytes their gaps take, then write the gaps in place: the
    // lists are never held twice, nor grown. A large catalog's runs are shared out among threads by their
    // key: each thread reads every product's runs and counts and writes only its own keys' lists, so the
    // lists are the ones a single pass gives.
    const int count = size();
    const auto* narrowText = reinterpret_cast<const unsigned char*>(narrow.data());
    const auto* wide = reinterpret_cast<const char16_t*>(wide_.utf16());
    auto forEachRunOf = [&](int p, auto&& each) {
        const Place& place = places[std::size_t(p)];
        if (place.wide)
            forEachSearchRun(wide + place.offset, wide + place.offset + place.length, each);
        else
            forEachSearchRun(narrowText + place.offset, narrowText + place.offset + place.length, each);
    };
    struct Share {
        SearchRunTable table;
        std::vector<std::uint32_t> counts;
        std::vector<std::size_t> bytes;
        std::vector<int> last;
        std::vector<std::size_t> cursor;
    };
    const std::size_t shareCount = OffThread::piecesFor(std::size_t(count), kProductsPerShare);
    std::vector<Share> shares(shareCount);
    const auto shareOf = [shareCount](std::uint64_t key) {
        return shareCount == 1 ? 0 : std::size_t(((key * 0xD6E8FEB86659FD93ull) >> 32) % shareCount);
    };
    OffThread::forEachChunk(shareCount, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t s = first; s < end; ++s) {
            Share& share = shares[s];
            for (int p = 0; p < count; ++p) {
                forEachRunOf(p, [&](std::uint64_t key) {
                    if (shareOf(key) != s)
                        return;
                    const std::uint32_t id = share.table.idOf(key);
                    if (id == share.counts.size()) {
                        share.counts.push_back(0);
                        share.bytes.push_back(0);
                        share.last.push_back(-1);
                    }
                    if (share.last[id] == p)
                        return;
                    share.bytes[id] += searchVarintSize(std::uint32_t(p - share.last[id]));
                    ++share.counts[id];
                    share.last[id] = p;
                });
            }
        }
    });

    struct Run {
        std::uint64_t key;
        std::uint32_t share;
        std::uint32_t id;
    };
    std::vector<Run> order;
    for (std::size_t s = 0; s < shareCount; ++s) {
        for (std::uint32_t id = 0; id < shares[s].table.keys.size(); ++id)
            order.push_back(Run{shares[s].table.keys[id], std::uint32_t(s), id});
        shares[s].cursor.resize(shares[s].table.keys.size());
    }
    std::sort(order.begin(), order.end(), [](const Run& a, const Run& b) { return a.key < b.key; });
    const std::size_t runs = order.size();
    runKeys_.resize(runs);
    runCounts_.resize(runs);
    runStarts_.resize(runs + 1);
    std::size_t at = 0;
    for (std::size_t r = 0; r < runs; ++r) {
        Share& share = shares[order[r].share];
        const std::uint32_t id = order[r].id;
        runKeys_[r] = order[r].key;
        runCounts_[r] = share.counts[id];
        runStarts_[r] = at;
        share.cursor[id] = at;
        at += share.bytes[id];
    }
    runStarts_[runs] = at;
    postings_.resize(at);

    OffThread::forEachChunk(shareCount, 1, [&](std::size_t first, std::size_t end) {
        for (std::size_t s = first; s < end; ++s) {
            Share& share = shares[s];
            std::fill(share.last.begin(), share.last.end(), -1);
            for (int p = 0; p < count; ++p) {
                forEachRunOf(p, [&](std::uint64_t key) {
                    if (shareOf(key) != s)
                        return;
                    const std::uint32_t id = share.table.idOf(key);
                    if (share.last[id] == p)
                        return;
                    std::uint8_t* out = postings_.data() + share.cursor[id];
                    putSearchVarint(out, std::uint32_t(p - share.last[id]));
                    share.cursor[id] = std::size_t(out - postings_.data());
                    share.last[id] = p;
                });
            }
        }
    });
}

std::size_t CatalogSearchIndex::memoryBytes() const
{
    std::size_t bytes = std::size_t(wide_.capacity()) * sizeof(QChar) + wideProducts_.capacity() * sizeof(Wide)
                        + masks_.capacity() * sizeof(std::uint64_t) + runKeys_.capacity() * sizeof(std::uint64_t)
                        + runStarts_.capacity() * sizeof(std::size_t) + runCounts_.capacity() * sizeof(std::uint32_t)
                        + postings_.capacity();
    for (const Kept& k : kept_)
        bytes += std::size_t(k.query.capacity()) * sizeof(QChar) + k.hits.capacity() * sizeof(int);
    return bytes;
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

std::pair<std::size_t, std::size_t> CatalogSearchIndex::runsBetween(std::uint64_t from, std::uint64_t to) const
{
    const auto first = std::lower_bound(runKeys_.begin(), runKeys_.end(), from);
    const auto last = std::upper_bound(first, runKeys_.end(), to);
    return {std::size_t(first - runKeys_.begin()), std::size_t(last - runKeys_.begin())};
}

std::vector<int> CatalogSearchIndex::unionOfRuns(std::size_t first, std::size_t last) const
{
    std::vector<int> hits;
    if (first == last)
        return hits;
    if (last - first == 1) {
        hits.reserve(runCounts_[first]);
        const std::uint8_t* in = postings_.data() + runStarts_[first];
        const std::uint8_t* const end = postings_.data() + runStarts_[first + 1];
        int id = -1;
        while (in != end) {
            id += int(takeSearchVarint(in));
            hits.push_back(id);
        }
        return hits;
    }
    // Many runs (a letter followed by anything): mark the products, then read the marks in order.
    std::vector<std::uint64_t> seen((std::size_t(size()) + 63) / 64);
    std::size_t total = 0;
    for (std::size_t r = first; r < last; ++r) {
        total += runCounts_[r];
        const std::uint8_t* in = postings_.data() + runStarts_[r];
        const std::uint8_t* const end = postings_.data() + runStarts_[r + 1];
        std::uint32_t id = ~0u;
        while (in != end) {
            id += takeSearchVarint(in);
            seen[id >> 6] |= std::uint64_t(1) << (id & 63);
        }
    }
    hits.reserve(std::min(total, std::size_t(size())));
    for (std::size_t w = 0; w < seen.size(); ++w) {
        for (std::uint64_t bits = seen[w]; bits; bits &= bits - 1)
            hits.push_back(int(w * 64 + std::size_t(std::countr_zero(bits))));
    }
    return hits;
}

void CatalogSearchIndex::keepOnlyRun(std::vector<int>& hits, std::size_t run) const
{
    const std::uint8_t* in = postings_.data() + runStarts_[run];
    const std::uint8_t* const end = postings_.data() + runStarts_[run + 1];
    std::size_t i = 0;
    std::size_t kept = 0;
    int id = -1;
    while (in != end && i < hits.size()) {
        id += int(takeSearchVarint(in));
        while (i < hits.size() && hits[i] < id)
            ++i;
        if (i < hits.size() && hits[i] == id)
            hits[kept++] = hits[i++];
    }
    hits.resize(kept);
}

std::vector<int> CatalogSearchIndex::longQueryMatches(const QString& folded) const
{
    const auto* q = reinterpret_cast<const char16_t*>(folded.utf16());
    std::vector<std::size_t> runs;
    for (qsizetype i = 0; i + 2 < folded.size(); ++i) {
        const std::uint64_t key = searchRunKey(q[i], q[i + 1], q[i + 2]);
        const auto it = std::lower_bound(runKeys_.begin(), runKeys_.end(), key);
        if (it == runKeys_.end() || *it != key)
            return {};
        runs.push_back(std::size_t(it - runKeys_.begin()));
    }
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    std::sort(runs.begin(), runs.end(), [&](std::size_t a, std::size_t b) { return runCounts_[a] < runCounts_[b]; });

    std::vector<int> hits;
    std::size_t next = 0;
    if (const std::vector<int>* among = narrowest(folded); among && among->size() <= runCounts_[runs.front()]) {
        hits = *among;
    } else {
        hits = unionOfRuns(runs.front(), runs.front() + 1);
        next = 1;
    }
    for (; next < runs.size() && !hits.empty(); ++next) {
        if (runCounts_[runs[next]] > hits.size() * kRunWorthReading)
            break;
        keepOnlyRun(hits, runs[next]);
    }
    // Three characters are one run: its list is the answer. A longer text may hold all its runs apart.
    if (folded.size() == 3 && next == runs.size())
        return hits;
    // A text with a character past a byte is only ever in a wide product's text.
    std::string narrow;
    if (fitsInBytes(folded)) {
        narrow.reserve(std::size_t(folded.size()));
        for (const QChar c : folded)
            narrow.push_back(char(c.unicode()));
    }
    const QStringMatcher matcher(folded);
    const QStringView wide(wide_);
    const std::vector<ProductModel>& all = *products_;
    // The hits ascend, and so do the wide products: one walk finds which hits are wide.
    auto nextWide = wideProducts_.begin();
    std::size_t kept = 0;
    // The field that held the last match is compared first: a text found in the barcodes (or the SKUs) is
    // seldom in the names, and each field compared costs a wait on memory.
    using Field = QString ProductModel::*;
    std::array<Field, 3> order = {&ProductModel::name, &ProductModel::sku, &ProductModel::barcode};
    // A product's record is asked for well ahead, and the text of its first field (read through the record)
    // a little later.
    constexpr std::size_t kAhead = 8;
    const std::size_t count = hits.size();
    for (std::size_t h = 0; h < count; ++h) {
        if (h + 2 * kAhead < count)
            readSoon(&(all[std::size_t(hits[h + 2 * kAhead])].*order[0]));
        if (h + kAhead < count)
            readSoon((all[std::size_t(hits[h + kAhead])].*order[0]).constData());
        const int i = hits[h];
        while (nextWide != wideProducts_.end() && nextWide->product < i)
            ++nextWide;
        bool holds = false;
        if (nextWide != wideProducts_.end() && nextWide->product == i) {
            holds = matcher.indexIn(wide.mid(nextWide->offset, nextWide->length)) >= 0;
        } else if (!narrow.empty()) {
            const ProductModel& p = all[std::size_t(i)];
            for (std::size_t f = 0; f < order.size() && !holds; ++f) {
                if (byteFieldHolds(p.*order[f], narrow)) {
                    holds = true;
                    std::rotate(order.begin(), order.begin() + std::ptrdiff_t(f), order.begin() + std::ptrdiff_t(f) + 1);
                }
            }
        }
        if (holds)
            hits[kept++] = i;
    }
    hits.resize(kept);
    return hits;
}

std::vector<int> CatalogSearchIndex::matches(const QString& query) const
{
    const QString folded = query.trimmed().toLower();
    const int count = size();
    std::vector<int> hits;
    if (folded.isEmpty()) {
        hits.resize(std::size_t(count));
        std::iota(hits.begin(), hits.end(), 0);
        return hits;
    }
    if (folded.contains(QChar(kSearchFieldBreak)))
        return hits;

    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->query == folded) {
            hits = it->hits;
            // The most recent goes last, so it is kept longest.
            std::rotate(it, it + 1, kept_.end());
            return hits;
        }
    }

    const char16_t first = folded.front().unicode();
    if (folded.size() == 1 && ((first >= u'a' && first <= u'z') || (first >= u'0' && first <= u'9'))) {
        // A letter or digit of its own has a bit of its own: the mask alone answers for it.
        const std::uint64_t need = maskOf(folded);
        for (int i = 0; i < count; ++i) {
            if (masks_[std::size_t(i)] & need)
                hits.push_back(i);
        }
    } else if (folded.size() <= 2) {
        // Every place a text this short appears begins a run.
        const char16_t second = folded.size() == 2 ? folded.back().unicode() : u'\0';
        const auto [from, to] = folded.size() == 2
                                    ? runsBetween(searchRunKey(first, second, 0), searchRunKey(first, second, 0xFFFF))
                                    : runsBetween(searchRunKey(first, 0, 0), searchRunKey(first, 0xFFFF, 0xFFFF));
        hits = unionOfRuns(from, to);
    } else {
        hits = longQueryMatches(folded);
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
