/*
 * Builds one ordered list of a bucket's rows and decodes the rows from it. scan() fills the list
 * through plan(), either from an index kept earlier or by finding the bucket in the file; size()
 * and rows() then only read it, unless a decoded tree is present, which they use instead. An entry
 * holds offsets into rowsText or a pointer to a journal row, so both must stay in place until the
 * last rows() call has returned; release() comes after that.
 */
#include "core/storage/CacheRead.h"

#include "core/storage/CacheFileScan.h"
#include "core/storage/CachePendingKeys.h"

#include <boost/json/monotonic_resource.hpp>

void CacheRead::State::plan(const RowIndex& index, std::size_t base, const CacheBucket::Rows& upserted)
{
    CachePendingKeys newer(upserted);
    std::vector<bool> placed(upserted.size(), false);
    // A base past the end is clamped because substr would throw; it then gives an empty view.
    const std::string_view text = rowsText.substr(std::min(base, rowsText.size()));
    rows.reserve(index.size() + upserted.size());
    for (std::size_t i = 0; i < index.size(); ++i) {
        const std::size_t k = newer.find(index, i, text);
        if (k != CachePendingKeys::npos) {
            placed[k] = true;
            if (!upserted[k].second.is_null()) // null: deleted through the journal
                rows.push_back({0, 0, &upserted[k].second});
        } else {
            // Index offsets count from the bucket's text, while rows() needs them from rowsText:
            // with base 100, a row at 5 to 20 becomes 105 to 120.
            rows.push_back({base + index.start(i), base + index.end(i), nullptr});
        }
    }
    for (std::size_t k = 0; k < upserted.size(); ++k) {
        // A deletion whose key the bucket does not have leaves no row.
        if (!placed[k] && !upserted[k].second.is_null())
            rows.push_back({0, 0, &upserted[k].second});
    }
}

bool CacheRead::scan()
{
    State& s = *m_state;
    if (s.indexToPlan && !s.damaged) {
        s.plan(*s.indexToPlan, s.planBase, s.pending);
        s.indexToPlan.reset();
    }
    if (!s.fromFile || s.damaged)
        return !s.damaged;
    s.file->prefetch();
    try {
        CacheFileScan scanned = CacheFileScan::of(s.file->view(), &s.name);
        if (scanned.readingMended || scanned.dropped) {
            s.damaged = true;
            return false;
        }
        s.buckets = std::move(scanned.buckets);
    } catch (const json::ParseError&) {
        s.damaged = true;
        return false;
    }
    s.rowsText = s.file->view();
    const auto journaled = s.journal.find(s.name);
    static const CacheBucket::Rows none;
    const CacheBucket::Rows& upserted =
        journaled == s.journal.end() ? none : journaled->second.pending;
    const CacheBucket* found = s.buckets.find(s.name);
    // A bucket the journal replaced takes nothing from the file, even rows whose keys the journal
    // lacks.
    if (found && !(journaled != s.journal.end() && journaled->second.replaced))
        s.plan(found->index, found->fileBegin, upserted);
    else
        s.plan(RowIndex(), 0, upserted); // only the journal's rows
    return true;
}

void CacheRead::release()
{
    State& s = *m_state;
    s.rowsText = {};
    s.text = std::string();
    if (s.file)
        s.file->unmap();
}

std::size_t CacheRead::size() const
{
    if (!m_state)
        return 0;
    if (m_state->tree)
        return m_state->tree->get_object().size();
    return m_state->rows.size();
}

bool CacheRead::rows(std::size_t begin, std::size_t end,
                                  const std::function<void(std::size_t, const json::Value&)>& take) const
{
    const State& s = *m_state;
    if (s.tree) {
        const json::Object& rows = s.tree->get_object();
        for (std::size_t i = begin; i < end; ++i)
            take(i, (rows.begin() + std::ptrdiff_t(i))->value());
        return true;
    }
    // Each row decoded into the same small arena, as the reader on the event loop does.
    json::ValueReader reader(2);
    unsigned char buffer[16 * 1024];
    // Rows read from the file's mapping let go of its pages behind them: the rows of a catalog (127 MB at 300k
    // products) are never all held beside the records made of them.
    constexpr std::size_t kReleaseEvery = std::size_t(1) << 20;
    const bool mapped = s.file && s.rowsText.data() == s.file->view().data();
    std::optional<std::size_t> passed; // where the rows this call has read begin
    for (std::size_t i = begin; i < end; ++i) {
        const State::Row& at = s.rows[i];
        if (at.newer) {
            take(i, *at.newer);
            continue;
        }
        if (mapped && !passed)
            passed = at.start;
        // With reading begun at offset 100, a row starting at 1048676 or later frees the pages
        // behind it; the range ends at that row because it is still to be read.
        if (mapped && at.start >= *passed + kReleaseEvery) {
            s.file->releasePages(*passed, at.start);
            passed = at.start;
        }
        // A row larger than the buffer spills to the heap. The arena dies with each turn, so take
        // must copy what it wants to keep.
        boost::json::monotonic_resource arena(buffer, sizeof buffer);
        const std::string_view text = s.rowsText.substr(at.start, at.end - at.start);
        std::size_t used = 0;
        try {
            const json::Value row = reader.read(text, used, boost::json::storage_ptr(&arena));
            if (!row.is_object() || used != text.size())
                return false;
            take(i, row);
        } catch (const json::ParseError&) {
            return false;
        }
    }
    return true;
}
