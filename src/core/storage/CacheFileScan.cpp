#include "core/storage/CacheFileScan.h"

#include "core/json/ValueBuilder.h"
#include "core/storage/CacheFileText.h"
#include "core/storage/CacheRowParser.h"
#include "core/storage/CacheRowScan.h"
#include "core/storage/StoreDirectory.h"
#include "core/utils/OffThread.h"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

// Follows a JSON value through the parser every read uses, building nothing: what a parse of the row would
// refuse (its syntax, its text, its depth) this refuses too, at a fraction of the cost of building it.
struct RowCheck {
    static constexpr std::size_t max_object_size = json::ValueBuilder::max_object_size;
    static constexpr std::size_t max_array_size = json::ValueBuilder::max_array_size;
    static constexpr std::size_t max_key_size = json::ValueBuilder::max_key_size;
    static constexpr std::size_t max_string_size = json::ValueBuilder::max_string_size;
    using error_code = boost::system::error_code;
    using string_view = boost::json::string_view;

    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_object_begin(error_code&) { return true; }
    bool on_object_end(std::size_t, error_code&) { return true; }
    bool on_array_begin(error_code&) { return true; }
    bool on_array_end(std::size_t, error_code&) { return true; }
    bool on_key_part(string_view, std::size_t, error_code&) { return true; }
    bool on_key(string_view, std::size_t, error_code&) { return true; }
    bool on_string_part(string_view, std::size_t, error_code&) { return true; }
    bool on_string(string_view, std::size_t, error_code&) { return true; }
    bool on_number_part(string_view, error_code&) { return true; }
    bool on_int64(std::int64_t, string_view, error_code&) { return true; }
    bool on_uint64(std::uint64_t, string_view, error_code&) { return true; }
    bool on_double(double, string_view, error_code&) { return true; }
    bool on_bool(bool, error_code&) { return true; }
    bool on_null(error_code&) { return true; }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }
};

// Rows sit two levels down in the file.
constexpr int kRowLevel = 2;

// The first row of the bucket (its text from its "{" on) that is not one whole JSON value; the row count when
// every row is. Checked on several threads.
std::size_t firstRowNotJson(std::string_view bucketText, const RowIndex& index)
{
    std::atomic<std::size_t> first{index.size()};
    OffThread::forEachChunk(index.size(), 4096, [&](std::size_t begin, std::size_t end) {
        boost::json::basic_parser<RowCheck> parser(json::ValueBuilder::options(kRowLevel));
        for (std::size_t i = begin; i < end && i < first.load(std::memory_order_relaxed); ++i) {
            const std::string_view row = index.value(i, bucketText);
            parser.reset();
            boost::system::error_code ec;
            const std::size_t used = parser.write_some(false, row.data(), row.size(), ec);
            if (ec || used != row.size()) {
                std::size_t seen = first.load();
                while (i < seen && !first.compare_exchange_weak(seen, i)) {
                }
                return;
            }
        }
    });
    return first;
}

// A bucket's rows as the rules read them, where the rows' keys and places are known: the later row of a key at
// the first one's place, rows that are not objects left out (`dropped`). Throws json::ParseError for a row that
// is not JSON.
json::Object decodeRows(std::string_view bytes, std::size_t begin, const RowIndex& index,
                        const std::vector<CacheRowScan>& scans, bool& dropped)
{
    json::Object rows;
    rows.reserve(index.size());
    json::ValueReader reader(kRowLevel);
    std::size_t i = 0;
    for (const CacheRowScan& scan : scans) {
        for (const std::string& key : scan.keys) {
            CacheFileText text(bytes);
            text.seek(begin + index.start(i++));
            rows.insert_or_assign(key, text.parse(reader));
        }
    }
    if (std::all_of(rows.begin(), rows.end(), [](const auto& kv) { return kv.value().is_object(); }))
        return rows;
    // Left out once every key has its last value: a later row that is not an object takes an earlier one with it.
    dropped = true;
    json::Object kept;
    kept.reserve(rows.size());
    for (auto& kv : rows) {
        if (kv.value().is_object())
            kept.emplace(kv.key(), std::move(kv.value()));
    }
    return kept;
}

} // namespace

CacheFileScan CacheFileScan::of(std::string_view bytes, const std::string* reading)
{
    return read(bytes, reading, nullptr);
}

CacheFileScan CacheFileScan::outlineOf(std::string_view bytes, const std::function<void(std::size_t)>& passed)
{
    return read(bytes, nullptr, &passed);
}

CacheFileScan CacheFileScan::read(std::string_view bytes, const std::string* reading,
                                  const std::function<void(std::size_t)>* outline)
{
    CacheFileScan scan;
    if (StoreDirectory::isBlank(bytes))
        return scan;
    CacheFileText text(bytes);
    if (!text.opensObject()) {
        // Not an object at all: decoded whole, for the same errors as the other files give.
        json::parse(bytes);
        throw json::ParseError("cache_items.json: not an object");
    }
    CacheRowParser parser;
    while (std::optional<std::string> name = text.nextKey()) {
        // A bucket given twice: the later one, at the first one's place.
        const auto put = [&scan](CacheBucket bucket) {
            if (CacheBucket* earlier = scan.buckets.find(bucket.name))
                earlier->replaceWith(std::move(bucket));
            else
                scan.buckets.add(std::move(bucket));
        };
        if (outline && text.position() < bytes.size() && bytes[text.position()] == '{') {
            // Stepped over: only its end is needed to go on. Rows that are not JSON are found when it is read.
            const std::size_t begin = text.position();
            const std::size_t end = CacheFileText::skipValue(bytes, begin, *outline);
            if (end != std::string_view::npos && end - begin >= kLeaveInFileFrom) {
                CacheBucket bucket(*name, nullptr);
                bucket.textInFile = true;
                bucket.outlined = true;
                bucket.fileBegin = begin;
                bucket.fileEnd = end;
                put(std::move(bucket));
                text.seek(end);
                continue;
            }
        }
        if (!text.opensObject()) {
            put(CacheBucket(*name, std::make_shared<json::Value>(parser.bucketAt(text))));
            continue;
        }
        const std::size_t begin = text.objectStart();
        std::vector<CacheRowScan> rowScans = CacheRowScan::scanBucket(bytes, text.position());
        if (rowScans.empty()) {
            // Not whole rows: the parser says why (and, should the walk have been wrong, reads it all the same).
            CacheFileText again(bytes);
            again.seek(begin);
            json::Value value = parser.bucketAt(again);
            put(CacheBucket(*name, std::make_shared<json::Value>(std::move(value))));
            text.seek(again.position());
            text.closeObject();
            continue;
        }
        CacheBucket bucket(*name, nullptr);
        RowIndex& index = bucket.index;
        std::size_t count = 0;
        for (const CacheRowScan& rows : rowScans)
            count += rows.keys.size();
        index.reserve(count);
        for (const CacheRowScan& rows : rowScans) {
            for (std::size_t i = 0; i < rows.keys.size(); ++i)
                index.add(rows.keys[i], rows.keyStarts[i] - begin, rows.starts[i] - begin, rows.ends[i] - begin);
        }
        text.seek(rowScans.back().stop);
        text.closeObject();
        const std::size_t end = text.position();
        const std::string_view bucketText = bytes.substr(begin, end - begin);
        bool oddRows = false;
        for (std::size_t i = 0; i < index.size() && !oddRows; ++i)
            oddRows = bucketText[index.start(i)] != '{';
        const bool repeats = !index.repeatedKeys(bucketText).empty();
        const bool reader = reading && *name == *reading;
        if (reader && (oddRows || repeats)) {
            scan.readingMended = true;
            return scan;
        }
        if (!reader && (oddRows || repeats || bucketText.size() < kLeaveInFileFrom)) {
            bool dropped = false;
            json::Object rows = decodeRows(bytes, begin, index, rowScans, dropped);
            scan.dropped = scan.dropped || dropped;
            put(CacheBucket(*name, std::make_shared<json::Value>(std::move(rows))));
            continue;
        }
        if (!reader) {
            if (const std::size_t bad = firstRowNotJson(bucketText, index); bad != index.size()) {
                CacheFileText row(bytes);
                row.seek(begin + index.start(bad));
                json::ValueReader rowReader(kRowLevel);
                row.parse(rowReader); // throws with the place and the reason
                throw json::ParseError("cache_items.json: Invalid JSON at offset " + std::to_string(begin + index.end(bad)));
            }
        }
        bucket.textInFile = true;
        bucket.fileBegin = begin;
        bucket.fileEnd = end;
        put(std::move(bucket));
    }
    text.finish();
    return scan;
}
