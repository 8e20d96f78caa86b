#pragma once
// cache_items.json read into the buckets the store keeps, by the one set of rules every reader of the file
// follows, without building what is large: a bucket of a megabyte or more (a catalog) is only walked, on
// several threads, its rows' keys and places going into its row index and its text staying in the file
// (CacheBucket::textInFile), each row checked to be JSON but never built; the other buckets are decoded.
// A client that restarts with 300k products cached thus holds their index (16 bytes a row), not their tree.
//
// The rules, as a whole parse of the file reads it:
//   - a key given twice, a bucket's or a row's: the later value, at the first one's place;
//   - a row that is not an object is no row of a server list: left out, and `dropped` says the file holds one;
//   - text that is not JSON, or a file whose top level is not an object: json::ParseError.
//
// Safe on any thread: it touches nothing but its arguments.

#include "core/storage/CacheBucketList.h"

#include <functional>
#include <string>
#include <string_view>

class CacheFileScan {
public:
    // From this size of its text on, a bucket is left in the file: decoded, it would take three to four times
    // its size in memory for as long as the client runs.
    static constexpr std::size_t kLeaveInFileFrom = 1024 * 1024;

    // Reads `bytes`, the whole file. The bucket named `reading`, when given, is the one a reader decodes
    // row by row itself (CacheRead): left in the file whatever its size, its rows not checked here; when it
    // holds anything the rules above mend, `readingMended` says so and it is left out.
    static CacheFileScan of(std::string_view bytes, const std::string* reading = nullptr);
    // The same for the small buckets only, for a reader of one of them: a bucket of kLeaveInFileFrom or more
    // is only stepped over (its strings and nesting followed) and left in the file as it stands, `outlined`,
    // neither its rows found nor checked. The file's outer object is read as `of` reads it. `passed` is told
    // now and then how far the pass has come (the caller may let go of what lies behind).
    static CacheFileScan outlineOf(std::string_view bytes, const std::function<void(std::size_t)>& passed);

    CacheBucketList buckets;
    bool dropped = false;
    bool readingMended = false;

private:
    static CacheFileScan read(std::string_view bytes, const std::string* reading,
                              const std::function<void(std::size_t)>* outline);
};
