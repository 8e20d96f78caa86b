#pragma once
// The rows of one bucket found in a stretch of the file: their keys and where their values start and end.
// A bucket of 100k rows is cut into stretches that are walked at once, each from a guessed start of a row;
// a stretch counts only once the one before it ended exactly where it began, which makes the guess a row's
// start (a text value that looks like a row's end misleads only the stretch that starts there).

#include <string>
#include <string_view>
#include <vector>

struct CacheRowScan {
    std::size_t from = 0;           // where the stretch begins: a key's opening quote, or after the "{"
    std::size_t stop = 0;           // the first row start at or after `until`, or past the bucket's "}"
    bool closed = false;            // the bucket ended in it
    bool failed = false;            // not a row where one must be (the file, or the guess, is wrong)
    std::vector<std::string> keys;
    std::vector<std::size_t> keyStarts;
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;

    // Walks the stretch from `from` up to the first row start at or after `until`; `atOpen` when `from` is
    // right after the bucket's "{".
    void walk(std::string_view bytes, std::size_t until, bool atOpen);

    // The rows of the bucket whose "{" ends at `open`, walked in stretches on several threads. Gives the
    // stretches in order, the last closing the bucket; none when the bucket is not whole rows.
    static std::vector<CacheRowScan> scanBucket(std::string_view bytes, std::size_t open);
};
