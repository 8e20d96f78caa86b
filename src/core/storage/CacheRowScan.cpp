/*
 * Finds where a bucket's rows lie by cutting the rest of the file into stretches and walking them
 * in parallel. scanBucket() guesses the starts, has walk() fill each scan on its own, then goes
 * through the results in order and keeps them as long as each ends where the next began. An empty
 * result means failure; an empty bucket gives one closed scan without keys.
 */
#include "core/storage/CacheRowScan.h"

#include "core/storage/CacheFileText.h"
#include "core/utils/OffThread.h"

#include <algorithm>

void CacheRowScan::walk(std::string_view bytes, std::size_t until, bool atOpen)
{
    CacheFileText text(bytes);
    text.seek(from);
    try {
        // Only the bucket's opening may be followed directly by its end; after a comma a key must
        // come.
        if (atOpen && text.atObjectEnd()) {
            text.nextMember();
            closed = true;
            stop = text.position();
            return;
        }
        for (;;) {
            if (text.position() >= until) {
                stop = text.position();
                return;
            }
            std::string key = text.memberKey();
            const std::size_t start = text.position();
            if (!text.skip()) {
                failed = true;
                return;
            }
            // Stored only once the value was skipped whole, so the four lists stay the same
            // length.
            keys.push_back(std::move(key));
            keyStarts.push_back(text.keyStart());
            starts.push_back(start);
            ends.push_back(text.valueEnd());
            if (!text.nextMember()) {
                closed = true;
                stop = text.position();
                return;
            }
        }
    } catch (const json::ParseError&) {
        failed = true;
    }
}

std::vector<CacheRowScan> CacheRowScan::scanBucket(std::string_view bytes, std::size_t open)
{
    constexpr std::size_t kSmallestStretch = 1 << 20;
    const std::size_t pieces = OffThread::piecesFor(bytes.size() - open, kSmallestStretch);
    std::vector<CacheRowScan> scans(1);
    scans[0].from = open;
    // Each guess: after a "}" and a comma, the opening quote of what may be the next row's key.
    for (std::size_t piece = 1; piece < pieces; ++piece) {
        const std::size_t cut = open + (bytes.size() - open) * piece / pieces;
        // Searching past the last guess keeps one long row that spans several cuts from giving the
        // same start twice.
        const std::size_t at = bytes.find("},\"", std::max(cut, scans.back().from + 1));
        if (at == std::string_view::npos)
            break;
        scans.emplace_back().from = at + 2;
    }
    OffThread::forEachChunk(scans.size(), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            scans[i].walk(bytes, i + 1 < scans.size() ? scans[i + 1].from : std::string_view::npos, i == 0);
    });
    std::vector<CacheRowScan> kept;
    for (std::size_t i = 0; i < scans.size(); ++i) {
        CacheRowScan& scan = scans[i];
        if (scan.failed)
            return {}; // it started where a row starts: the file is not whole rows there
        const bool closed = scan.closed;
        const bool joins = !closed && i + 1 < scans.size() && scan.stop == scans[i + 1].from;
        if (closed || joins) {
            kept.push_back(std::move(scan));
            // The cuts run to the end of the file, so later stretches may lie in other buckets;
            // their results, failed or not, are dropped.
            if (closed)
                break;
            continue;
        }
        // The next stretch began inside a value: this one goes on alone to the bucket's end.
        CacheRowScan rest;
        rest.from = scan.stop;
        kept.push_back(std::move(scan));
        rest.walk(bytes, std::string_view::npos, false);
        if (rest.failed)
            return {};
        kept.push_back(std::move(rest));
        break;
    }
    if (kept.empty() || !kept.back().closed)
        return {};
    return kept;
}
