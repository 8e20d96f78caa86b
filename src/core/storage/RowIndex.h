#pragma once
// Where each row of a bucket's text lies: where its key's encoded text starts, where its value starts and
// ends, and a hash of its key. The keys themselves are read back from the text when one is needed, so a
// catalog of 100k rows is indexed in 16 bytes a row (32-bit places while the text is below 4 GiB), where
// places of 64 bits and each key in a string of its own took three times that for as long as the client ran.
//
// Every place is an offset into the text the index was built for (the bucket's text, or the file's bytes
// from the bucket's "{" on); the caller gives that text back to read a key. A key is found by its hash
// first, and only the rows of that hash have their key read and compared.
//
// A copy shares the rows with the index it was made from until either of them changes (then the one that
// changes takes a copy of its own first): a reader beside the event loop is handed a catalog's index of 300k
// rows without the window's thread copying 5 MB. Copies may be read on any threads at once; each copy is
// changed only on the thread that holds it.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RowIndex {
public:
    static constexpr std::uint64_t kNarrowLimit = std::numeric_limits<std::uint32_t>::max();

    // `narrowLimit` is the largest place kept in 32 bits; beyond it every place is kept in 64. Tests lower it
    // to reach the wide form without a text of 4 GiB.
    RowIndex() = default;
    explicit RowIndex(std::uint64_t narrowLimit)
        : m_narrowLimit(narrowLimit)
    {
    }

    std::size_t size() const { return rows().hashes.size(); }
    bool empty() const { return rows().hashes.empty(); }
    bool wide() const { return rows().wide; }
    void clear();
    void reserve(std::size_t rows);

    // Adds a row after the others: `key` decoded, its encoded text at `keyAt` (or spaces before it), its
    // value in [start, end).
    void add(std::string_view key, std::size_t keyAt, std::size_t start, std::size_t end);
    // Adds the rows of `later` after these, with their places moved on by `by`.
    void append(const RowIndex& later, std::size_t by);

    std::size_t keyAt(std::size_t i) const { return place(3 * i); }
    std::size_t start(std::size_t i) const { return place(3 * i + 1); }
    std::size_t end(std::size_t i) const { return place(3 * i + 2); }
    std::uint32_t hash(std::size_t i) const { return rows().hashes[i]; }
    std::string_view value(std::size_t i, std::string_view text) const
    {
        return text.substr(start(i), end(i) - start(i));
    }

    // Row `i`'s value was given a new text that ends at `end`.
    void setEnd(std::size_t i, std::size_t end);
    // The rows from `from` on moved by `by` bytes (a row before them changed its length).
    void shift(std::size_t from, std::ptrdiff_t by);

    // Row `i`'s key, read from `text`: a view into the text, or into `scratch` when the key holds escapes.
    std::string_view key(std::size_t i, std::string_view text, std::string& scratch) const
    {
        return keyIn(text, keyAt(i), scratch);
    }
    std::string key(std::size_t i, std::string_view text) const;
    // The first row at or after `from` whose key has this hash (it may still be another key); size() when none.
    std::size_t nextOfHash(std::uint32_t hash, std::size_t from = 0) const;
    // The row of `key`; size() when none.
    std::size_t find(std::string_view key, std::string_view text) const;
    // The same, with each candidate's key given by `keyOf(row)` (for a text that is not in memory): only the
    // rows whose key has the same hash are asked, almost always just the one sought.
    template <typename KeyOf>
    std::size_t findBy(std::string_view key, KeyOf&& keyOf) const
    {
        const std::uint32_t wanted = hashOf(key);
        for (std::size_t i = nextOfHash(wanted); i < size(); i = nextOfHash(wanted, i + 1)) {
            if (keyOf(i) == key)
                return i;
        }
        return size();
    }
    // Keys given more than once, as (first, later) pairs: the later row's key is the first one's. The pairs of
    // one first come in row order.
    std::vector<std::pair<std::size_t, std::size_t>> repeatedKeys(std::string_view text) const;

    // The memory the index takes, spare room included (all of it, also while a copy shares it).
    std::size_t bytesHeld() const;
    // Whether this index and `other` share their rows (one is a copy of the other, and neither changed since).
    bool sharesRowsWith(const RowIndex& other) const { return m_rows && m_rows == other.m_rows; }

    static std::uint32_t hashOf(std::string_view key);
    // The key whose encoded text starts at `at` in `text` (spaces before it skipped), decoded. The text is
    // one that was read as JSON already: the key is taken to be whole and well formed.
    static std::string_view keyIn(std::string_view text, std::size_t at, std::string& scratch);

private:
    struct Rows {
        bool wide = false;
        std::vector<std::uint32_t> hashes;
        std::vector<std::uint32_t> places;     // key, start and end of each row, while narrow
        std::vector<std::uint64_t> widePlaces; // the same once wide
    };

    const Rows& rows() const { return m_rows ? *m_rows : kNoRows; }
    // The rows, this index's own from now on (copied first while another index shares them).
    Rows& ownRows();
    std::size_t place(std::size_t k) const
    {
        const Rows& r = rows();
        return r.wide ? std::size_t(r.widePlaces[k]) : r.places[k];
    }
    void setPlace(std::size_t k, std::size_t value);
    // Every place from now on in 64 bits.
    void widen();

    static const Rows kNoRows;
    std::uint64_t m_narrowLimit = kNarrowLimit;
    std::shared_ptr<Rows> m_rows; // none while empty and never changed
};
