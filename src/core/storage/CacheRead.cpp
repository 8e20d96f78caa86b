#include "core/storage/CacheRead.h"

#include "core/storage/CacheFileText.h"
#include "core/storage/CachePendingKeys.h"
#include "core/storage/CacheRowParser.h"
#include "core/storage/CacheRowScan.h"
#include "core/storage/StoreDirectory.h"

namespace {

// The file's buckets as the reading rules read them, into `into`, except that the rows of `name` are only
// found, never decoded (their keys and places, the text left in the file; `found` is working space). False
// for what those rules would mend.
bool scanFileBuckets(std::string_view bytes, const std::string& name, CacheBucketList& into, CacheBucket& found)
{
    found = CacheBucket(name, nullptr);
    if (StoreDirectory::isBlank(bytes))
        return true;
    try {
        CacheFileText text(bytes);
        if (!text.opensObject())
            return false;
        CacheRowParser parser;
        while (std::optional<std::string> bucket = text.nextKey()) {
            if (into.find(*bucket))
                return false; // a bucket twice: the decode decides which one stays
            if (!text.opensObject())
                return false;
            if (*bucket != name) {
                json::Object rows;
                while (std::optional<std::string> key = text.nextKey()) {
                    json::Value row = parser.rowValueAt(text);
                    if (!row.is_object())
                        return false;
                    rows.insert_or_assign(*key, std::move(row));
                }
                into.add(CacheBucket(*bucket, std::make_shared<json::Value>(std::move(rows))));
                continue;
            }
            const std::size_t begin = text.objectStart();
            std::vector<CacheRowScan> scans = CacheRowScan::scanBucket(bytes, text.position());
            if (scans.empty())
                return false;
            std::size_t count = 0;
            for (const CacheRowScan& scan : scans)
                count += scan.keys.size();
            found.index.reserve(count);
            for (CacheRowScan& scan : scans) {
                for (std::size_t i = 0; i < scan.keys.size(); ++i)
                    found.index.add(scan.keys[i], scan.keyStarts[i] - begin, scan.starts[i] - begin, scan.ends[i] - begin);
                scan.keys = {};
            }
            text.seek(scans.back().stop);
            text.closeObject();
            if (!found.index.repeatedKeys(bytes.substr(begin)).empty())
                return false;
            found.textInFile = true;
            found.fileBegin = begin;
            found.fileEnd = text.position();
            into.add(std::move(found));
            found = CacheBucket(name, nullptr);
        }
        text.finish();
    } catch (const json::ParseError&) {
        return false;
    }
    return true;
}

} // namespace

void CacheRead::State::plan(const CacheBucket& entry, std::size_t base, const CacheBucket::Rows& upserted)
{
    CachePendingKeys newer(upserted);
    std::vector<bool> placed(upserted.size(), false);
    const RowIndex& index = entry.index;
    const std::string_view text = rowsText.substr(std::min(base, rowsText.size()));
    rows.reserve(index.size() + upserted.size());
    for (std::size_t i = 0; i < index.size(); ++i) {
        const std::size_t k = newer.find(index, i, text);
        if (k != CachePendingKeys::npos) {
            placed[k] = true;
            if (!upserted[k].second.is_null()) // null: deleted through the journal
                rows.push_back({0, 0, &upserted[k].second});
        } else {
            rows.push_back({base + index.start(i), base + index.end(i), nullptr});
        }
    }
    for (std::size_t k = 0; k < upserted.size(); ++k) {
        if (!placed[k] && !upserted[k].second.is_null())
            rows.push_back({0, 0, &upserted[k].second});
    }
}

bool CacheRead::scan()
{
    State& s = *m_state;
    if (!s.fromFile || s.damaged)
        return !s.damaged;
    s.file->prefetch();
    CacheBucket scratch;
    if (!scanFileBuckets(s.file->view(), s.name, s.buckets, scratch)) {
        s.damaged = true;
        return false;
    }
    s.rowsText = s.file->view();
    const auto journaled = s.journal.find(s.name);
    static const CacheBucket::Rows none;
    const CacheBucket::Rows& upserted =
        journaled == s.journal.end() ? none : journaled->second.pending;
    if (const CacheBucket* found = s.buckets.find(s.name))
        s.plan(*found, found->fileBegin, upserted);
    else
        s.plan(scratch, 0, upserted); // only the journal's rows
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
    for (std::size_t i = begin; i < end; ++i) {
        const State::Row& at = s.rows[i];
        if (at.newer) {
            take(i, *at.newer);
            continue;
        }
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
