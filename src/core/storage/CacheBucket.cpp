#include "core/storage/CacheBucket.h"

#include "core/storage/CachePendingKeys.h"

void CacheBucket::addPending(std::string key, json::Value row)
{
    const auto [at, added] = pendingAt.emplace(key, pending.size());
    if (added)
        pending.emplace_back(std::move(key), std::move(row));
    else
        pending[at->second].second = std::move(row);
}

void CacheBucket::replaceWith(CacheBucket&& other)
{
    CacheBucket gone = std::move(*this);
    *this = std::move(other);
}

void CacheBucket::encode()
{
    if (!decoded())
        return; // its text is all there is of it
    clearText();
    const json::Object* rows = value->if_object();
    if (!rows) {
        json::writeTo(text, *value);
        return;
    }
    // The bytes json::write gives for the object, row by row.
    index.reserve(rows->size());
    text += '{';
    // Sized from the first rows once they are written: the text of 100k rows would otherwise be moved to a
    // larger buffer again and again as it grows.
    constexpr std::size_t kSample = 64;
    for (const auto& kv : *rows) {
        if (index.size() == kSample)
            text.reserve(text.size() / kSample * rows->size() / 10 * 11);
        if (text.size() > 1)
            text += ',';
        const std::size_t keyAt = text.size();
        json::writeTo(text, json::Value(kv.key()));
        text += ':';
        const std::size_t start = text.size();
        json::writeTo(text, kv.value());
        index.add(kv.key(), keyAt, start, text.size());
    }
    text += '}';
}

void CacheBucket::spliceRow(std::size_t at, std::string_view key, const json::Value& row)
{
    std::string encoded;
    if (at == index.size()) { // a new row, last in the bucket
        if (at > 0)
            encoded += ',';
        const std::size_t close = text.size() - 1; // before the closing brace
        const std::size_t keyAt = close + encoded.size();
        json::writeTo(encoded, json::Value(boost::json::string_view(key.data(), key.size())));
        encoded += ':';
        const std::size_t start = close + encoded.size();
        json::writeTo(encoded, row);
        index.add(key, keyAt, start, close + encoded.size());
        text.insert(close, encoded);
        return;
    }
    json::writeTo(encoded, row);
    const std::size_t start = index.start(at);
    const std::size_t end = index.end(at);
    text.replace(start, end - start, encoded);
    index.setEnd(at, start + encoded.size());
    index.shift(at + 1, std::ptrdiff_t(encoded.size()) - std::ptrdiff_t(end - start));
}

CacheBucket::SettledText CacheBucket::settleText(std::string_view bucketText, const RowIndex& index, const Rows& rows)
{
    SettledText out;
    // Room for every row the text holds and every one the journal adds, reserved once: a text of 100 MB that
    // outgrows its room by one row is moved into a buffer twice its size.
    out.text.reserve(bucketText.size() + settledBytes(rows));
    std::optional<RowIndex> settled = settleRows(
        [&](std::size_t i) { return bucketText.substr(index.keyAt(i), index.end(i) - index.keyAt(i)); }, index, rows,
        [&out](std::string_view bytes) {
            out.text += bytes;
            return true;
        });
    out.index = std::move(*settled);
    return out;
}

std::size_t CacheBucket::settledBytes(const Rows& rows)
{
    std::size_t bytes = 0;
    std::string encoded;
    for (const auto& [key, row] : rows) {
        if (row.is_null())
            continue;
        encoded.clear();
        json::writeTo(encoded, json::Value(boost::json::string_view(key)));
        json::writeTo(encoded, row);
        bytes += encoded.size() + 2; // the colon, and the comma before it
    }
    return bytes;
}

std::optional<RowIndex> CacheBucket::settleRows(const std::function<std::string_view(std::size_t)>& entry,
                                                const RowIndex& index, const Rows& rows, const Put& put)
{
    RowIndex out;
    out.reserve(index.size() + rows.size());
    std::vector<bool> placed(rows.size(), false);
    std::size_t at = 0; // the bytes put so far
    // What goes before a row's value (a comma after the first row, its key and a colon), and a journal's row.
    std::string head;
    std::string value;
    const auto emit = [&](std::string_view bytes) {
        at += bytes.size();
        return put(bytes);
    };
    const auto append = [&](std::string_view key, const json::Value* row, std::string_view encoded) {
        head.clear();
        if (at > 1)
            head += ',';
        const std::size_t keyAt = at + head.size();
        json::writeTo(head, json::Value(boost::json::string_view(key.data(), key.size())));
        head += ':';
        const std::size_t start = at + head.size();
        if (row) {
            value.clear();
            json::writeTo(value, *row);
            encoded = value;
        }
        out.add(key, keyAt, start, start + encoded.size());
        return emit(head) && emit(encoded);
    };
    if (!emit("{"))
        return std::nullopt;
    const CachePendingKeys newer(rows);
    std::string scratch;
    for (std::size_t i = 0; i < index.size(); ++i) {
        const std::string_view row = entry(i);
        const std::string_view key = RowIndex::keyIn(row, 0, scratch);
        const std::size_t k = newer.mayHold(index.hash(i)) ? newer.find(key) : CachePendingKeys::npos;
        bool taken = true;
        if (k != CachePendingKeys::npos) {
            placed[k] = true;
            if (!rows[k].second.is_null()) // null: deleted through the journal
                taken = append(rows[k].first, &rows[k].second, {});
        } else {
            taken = append(key, nullptr, row.substr(index.start(i) - index.keyAt(i)));
        }
        if (!taken)
            return std::nullopt;
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (placed[k] || rows[k].second.is_null())
            continue;
        if (!append(rows[k].first, &rows[k].second, {}))
            return std::nullopt;
    }
    if (!emit("}"))
        return std::nullopt;
    return out;
}
