/*
 * Checks an index that keeps, for each row of a JSON object's text, the places of its key and
 * value and a 32-bit hash of the key. IndexedText writes the rows and hands the index the matching
 * places. Keys and values are read back out of the text passed with each call, so that text must
 * be the one the places refer to. The later tests move places without editing the text, and
 * compare them with a separate record or with an untouched copy of the index.
 */
#include "core/storage/RowIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// A bucket's text as a hand edit may leave it, and its index: each row's key as the text writes it, with
// spaces around the colon and before the key.
struct IndexedText {
    std::string text = "{";
    RowIndex index;

    explicit IndexedText(std::uint64_t narrowLimit = RowIndex::kNarrowLimit) : index(narrowLimit) {}

    void add(std::string_view encodedKey, std::string_view decodedKey, std::string_view value)
    {
        // A size of 1 means just the opening brace is there, so the first row gets no comma.
        if (text.size() > 1)
            text += ", ";
        // Taken before the space, so the key's place points at whitespace and not at the quote. A
        // first row with key "a" and value 1 gets key place 1, start 8 and end 9.
        const std::size_t keyAt = text.size();
        text += ' ';
        text += encodedKey;
        text += " : ";
        const std::size_t start = text.size();
        text += value;
        index.add(decodedKey, keyAt, start, text.size());
    }
};

} // namespace

TEST(RowIndexTest, KeysAreReadBackFromTheTextHoweverTheyAreEncoded)
{
    struct Key {
        const char* encoded;
        const char* decoded;
    };
    const std::vector<Key> keys{
        {R"("10001")", "10001"},
        {R"("q\"r")", "q\"r"},
        {R"("x\\y")", "x\\y"},
        {R"("x\\")", "x\\"},
        {R"("\u00e9")", "\xC3\xA9"},
        {"\"\xE6\x97\xA5\xE6\x9C\xAC\"", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {R"("tab\there")", "tab\there"},
        {R"("")", ""},
    };
    IndexedText rows;
    for (const Key& key : keys)
        rows.add(key.encoded, key.decoded, R"({"n":1})");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].encoded);
        EXPECT_EQ(rows.index.key(i, rows.text), keys[i].decoded);
        EXPECT_EQ(rows.index.find(keys[i].decoded, rows.text), i);
        EXPECT_EQ(rows.index.value(i, rows.text), R"({"n":1})");
    }
    // A missing key is reported as the number of rows, 8 here. "q" is what a reader stopping at
    // the escaped quote of row 1 would take for that row's key.
    EXPECT_EQ(rows.index.find("q", rows.text), keys.size());
    EXPECT_TRUE(rows.index.repeatedKeys(rows.text).empty());

    // One key written two ways is given twice.
    rows.add(R"("\u0071\"r")", "q\"r", "2");
    rows.add(R"("q\"r")", "q\"r", "3");
    // Rows 8 and 9 are both paired with row 1, the first of the key; 9 is not paired with 8.
    const std::vector<std::pair<std::size_t, std::size_t>> repeats{{1, keys.size()}, {1, keys.size() + 1}};
    EXPECT_EQ(rows.index.repeatedKeys(rows.text), repeats);
}

TEST(RowIndexTest, KeysOfOneHashAreToldApartByTheirText)
{
    // Two keys whose 32-bit hashes meet: among some 100k keys there is such a pair.
    std::unordered_map<std::uint32_t, std::string> seen;
    std::string first;
    std::string second;
    for (int i = 0; second.empty() && i < 2000000; ++i) {
        std::string key = std::to_string(i);
        // emplace() leaves the entry already there when the hash is taken, so at->second is the
        // earlier key. The numbers differ, so the two keys do too.
        const auto [at, added] = seen.emplace(RowIndex::hashOf(key), key);
        if (!added) {
            first = at->second;
            second = key;
        }
    }
    ASSERT_FALSE(second.empty());
    IndexedText rows;
    rows.add("\"" + first + "\"", first, "1");
    rows.add("\"" + second + "\"", second, "2");
    ASSERT_EQ(rows.index.hash(0), rows.index.hash(1));
    EXPECT_EQ(rows.index.find(first, rows.text), 0u);
    // Row 0 has the same hash, so the lookup has to compare key texts and go on to row 1.
    EXPECT_EQ(rows.index.find(second, rows.text), 1u);
    EXPECT_TRUE(rows.index.repeatedKeys(rows.text).empty());
}

TEST(RowIndexTest, PlacesBeyondTheNarrowLimitWidenTheIndexAndStayExact)
{
    // A limit of 100 bytes stands for 4 GiB: rows added, grown, shrunk and appended across it keep every place.
    IndexedText rows(100);
    std::vector<std::size_t> keyAts;
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;
    const auto add = [&](std::string key, std::string_view value) {
        rows.add("\"" + key + "\"", key, value);
        keyAts.push_back(rows.index.keyAt(rows.index.size() - 1));
        // The value is the last thing written, so its start can be worked out from the text,
        // independently of the index.
        starts.push_back(rows.text.size() - value.size());
        ends.push_back(rows.text.size());
    };
    const auto expectPlaces = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(rows.index.size(), starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) {
            EXPECT_EQ(rows.index.keyAt(i), keyAts[i]) << i;
            EXPECT_EQ(rows.index.start(i), starts[i]) << i;
            EXPECT_EQ(rows.index.end(i), ends[i]) << i;
        }
    };
    // Moves the index and the expected places alike but leaves the text alone, so after this only
    // places may be compared, not keys or values.
    const auto shift = [&](std::size_t from, std::ptrdiff_t by) {
        rows.index.shift(from, by);
        for (std::size_t i = from; i < starts.size(); ++i) {
            // A negative step wraps when made unsigned and the addition wraps back: 15 with -3
            // gives 12.
            keyAts[i] += std::size_t(by);
            starts[i] += std::size_t(by);
            ends[i] += std::size_t(by);
        }
    };
    // The rows end at 13, 27, 41 and 55, all under the limit of 100.
    for (int i = 0; i < 4; ++i)
        add(std::to_string(i), "12345");
    ASSERT_FALSE(rows.index.wide());
    shift(1, -3);
    expectPlaces("shrunk while narrow");
    // Row 2 now starts at 33 and goes to 123. Rows 0 and 1 stay under the limit but must come
    // through the widening unchanged.
    shift(2, 90);
    EXPECT_TRUE(rows.index.wide());
    expectPlaces("grown past the limit");
    shift(2, -90);
    expectPlaces("shrunk again");
    rows.index.setEnd(0, 7);
    ends[0] = 7;
    expectPlaces("one end set");

    IndexedText narrow;
    narrow.add("\"a\"", "a", "1");
    IndexedText joined(100);
    joined.add("\"b\"", "b", "2");
    // The appended row starts at 8 in its own index, so 95 more puts it at 103, past the limit of
    // the index it joins. Its hash is carried over unshifted.
    joined.index.append(narrow.index, 95);
    EXPECT_TRUE(joined.index.wide());
    EXPECT_EQ(joined.index.start(1), narrow.index.start(0) + 95);
    EXPECT_EQ(joined.index.hash(1), RowIndex::hashOf("a"));

    IndexedText grown(100);
    // Here the limit is crossed while adding: the eighth row starts at 99 and ends at 103.
    for (int i = 0; i < 12; ++i)
        grown.add("\"" + std::to_string(i) + "\"", std::to_string(i), "1234");
    EXPECT_TRUE(grown.index.wide());
    EXPECT_EQ(grown.index.find("11", grown.text), 11u);
    EXPECT_EQ(grown.index.value(11, grown.text), "1234");
}

TEST(RowIndexTest, ACopySharesTheRowsUntilEitherChangesAndIsReadOnAnotherThreadWhileTheOriginalChanges)
{
    // A reader beside the event loop is handed a copy of a catalog's index: making it copies no rows, and
    // what either side does afterwards leaves the other as it was.
    IndexedText rows;
    for (int i = 0; i < 20000; ++i)
        rows.add("\"" + std::to_string(i) + "\"", std::to_string(i), R"({"n":1})");
    // Four numbers a row, which is why the row count below is the size divided by 4.
    const auto placesOf = [](const RowIndex& index) {
        std::vector<std::size_t> places;
        for (std::size_t i = 0; i < index.size(); ++i)
            places.insert(places.end(), {index.keyAt(i), index.start(i), index.end(i), std::size_t(index.hash(i))});
        return places;
    };
    const std::vector<std::size_t> before = placesOf(rows.index);

    RowIndex copy = rows.index;
    EXPECT_TRUE(copy.sharesRowsWith(rows.index));
    std::vector<std::size_t> readThere;
    // The copy is made before the thread starts, and this side leaves both it and readThere alone
    // until join().
    std::thread reader([&] { readThere = placesOf(copy); });
    rows.index.shift(5, 3);
    rows.index.setEnd(0, 2);
    rows.index.add("new", rows.text.size(), rows.text.size(), rows.text.size() + 1);
    reader.join();
    EXPECT_FALSE(copy.sharesRowsWith(rows.index));
    EXPECT_EQ(readThere, before);
    EXPECT_EQ(placesOf(copy), before);
    EXPECT_EQ(rows.index.size(), before.size() / 4 + 1);
    EXPECT_EQ(rows.index.start(5), copy.start(5) + 3);

    // And the other way round: the original keeps its rows while a copy changes or goes.
    const std::vector<std::size_t> now = placesOf(rows.index);
    RowIndex second = rows.index;
    // The shift has to give the second copy rows of its own, or it would move the original's
    // places too.
    second.shift(0, 1);
    second.clear();
    EXPECT_EQ(placesOf(rows.index), now);
    // The text was never edited, so the copy's unmoved places still fit it.
    EXPECT_EQ(copy.find("7", rows.text), 7u);
}
