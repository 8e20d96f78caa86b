#include "core/services/sync/CachedList.h"

#include "core/models/CustomerModel.h"
#include "core/models/PaymentMethodModel.h"
#include "core/models/ProductModel.h"
#include "core/models/QuotationModel.h"
#include "core/storage/StorageException.h"
#include "core/utils/BlockingWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The records of `rows` as a fresh start reads them from the cache, handed back once the store is gone.
template <typename Model>
std::vector<Model> recordsReadBack(const std::vector<std::string>& rows)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/merka_pos_offline");
    const QString bucket = QStringLiteral("kept@1:1:primary");
    {
        AppDatabase writing(dir);
        json::Array values;
        for (const std::string& row : rows)
            values.push_back(json::parse(row));
        blockingWait(writing.replaceCacheBucket(bucket, std::move(values)));
    }
    AppDatabase reading(dir);
    return blockingWait(CachedList::records<Model>(reading, bucket));
}

// A piece of each row that a record keeps as it is; every 10th one larger than the reader's arena's own
// buffer, so that it lives in memory the arena takes from the heap and gives back.
std::string keptPiece(int i)
{
    return R"({"note":"row )" + std::to_string(i) + R"(","pad":")" + std::string(i % 10 == 0 ? 20000 : 8, 'x')
        + R"("})";
}

} // namespace

// Cached rows are read one at a time into an arena the next row reuses: a record read from them must keep
// nothing that lives there once the read is over.
TEST(CachedListRecords, RecordsReadFromTheCacheOwnTheirOptionLists)
{
    std::vector<std::string> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back(R"({"id":)" + std::to_string(i) + R"(,"name":"Tea","sale_price":2.5,)"
                       + R"("variants":[{"id":1,"name":"Small )" + std::to_string(i)
                       + R"(","price":99.0}],"modifiers":[{"id":2,"name":"Extra shot"}]})");
    const std::vector<ProductModel> products = recordsReadBack<ProductModel>(rows);
    ASSERT_EQ(products.size(), 50u);
    for (int i : {0, 49}) {
        SCOPED_TRACE(i);
        const ProductModel& p = products[std::size_t(i)];
        ASSERT_EQ(p.variants.size(), 1u);
        EXPECT_EQ(json::write(p.variants[0]), R"({"id":1,"name":"Small )" + std::to_string(i) + R"(","price":99.0})");
        EXPECT_EQ(json::write(p.toJson().at("modifiers")), R"([{"id":2,"name":"Extra shot"}])");
    }
}

// The same for every record that keeps a piece of its row as it came: the payment methods' metadata (the
// sale screen offline copied them from freed memory), a customer's custom fields and a quotation's items.
TEST(CachedListRecords, RecordsReadFromTheCacheOwnThePiecesOfTheirRowsTheyKeep)
{
    const int count = 40;
    const auto rowsOf = [count](const std::string& key, bool asList) {
        std::vector<std::string> rows;
        for (int i = 0; i < count; ++i) {
            const std::string piece = asList ? "[" + keptPiece(i) + "]" : keptPiece(i);
            rows.push_back(R"({"id":")" + std::to_string(i) + R"(","name":"N","code":"c",")" + key + "\":" + piece + "}");
        }
        return rows;
    };
    const auto expectPieces = [count](const std::vector<std::string>& kept, bool asList) {
        ASSERT_EQ(kept.size(), std::size_t(count));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(kept[std::size_t(i)], asList ? "[" + keptPiece(i) + "]" : keptPiece(i)) << "row " << i;
    };
    {
        SCOPED_TRACE("payment methods");
        std::vector<std::string> kept;
        for (const PaymentMethodModel& m : recordsReadBack<PaymentMethodModel>(rowsOf("metadata", false))) {
            const PaymentMethodModel copy = m; // what the cart sheet does with the list
            kept.push_back(copy.metadata ? json::write(*copy.metadata) : std::string("none"));
        }
        expectPieces(kept, false);
    }
    {
        SCOPED_TRACE("customers");
        std::vector<std::string> kept;
        for (const CustomerModel& c : recordsReadBack<CustomerModel>(rowsOf("custom_fields", false)))
            kept.push_back(json::write(CustomerModel(c).customFields));
        expectPieces(kept, false);
    }
    {
        SCOPED_TRACE("quotations");
        std::vector<std::string> kept;
        for (const QuotationModel& q : recordsReadBack<QuotationModel>(rowsOf("items", true)))
            kept.push_back(json::write(QuotationModel(q).items));
        expectPieces(kept, true);
    }
}

// A record that keeps its row's text. Outside the anonymous namespace: the header's reading coroutine is made
// for it, and a type of the anonymous namespace would give that coroutine's frame an internal member.
struct CachedRowText {
    std::string text;
    static CachedRowText fromJson(const json::Value& row) { return {json::write(row)}; }
};

// The catalog load decodes the rows beside the event loop, and hands a file its reading rules must mend to the
// reader that applies them: whatever the file holds, the records are the rows a row-by-row read gives, and the
// same damage is set aside.
TEST(CachedListRecords, RecordsAreTheRowsARowByRowReadGivesWhateverTheFileHolds)
{
    const QString bucket = QStringLiteral("products");
    const struct {
        const char* what;
        const char* file;
    } cases[] = {
        {"plain rows, another bucket around them",
         R"({"taxes":{"1":{"id":1}},"products":{"1":{"id":1,"name":"Tea"},"2":{"id":2,"name":"Chai \"masala\""}},"z":{}})"},
        {"a key with escapes", R"({"products":{"1":{"id":1},"\u00e9t\u00e9":{"id":"\u00e9t\u00e9"},"3":{"id":3}}})"},
        {"no such bucket", R"({"taxes":{"1":{"id":1}}})"},
        {"an empty bucket", R"({"products":{}})"},
        {"a bucket that is not an object", R"({"products":[1,2]})"},
        {"a row that is not an object", R"({"products":{"1":{"id":1},"2":7,"3":{"id":3}}})"},
        {"a row in another bucket that is not an object", R"({"taxes":{"1":5},"products":{"1":{"id":1}}})"},
        {"a key twice", R"({"products":{"1":{"id":1},"2":{"id":2},"1":{"id":11}}})"},
        {"a bucket twice", R"({"products":{"1":{"id":1}},"products":{"2":{"id":2}}})"},
        {"a row cut short", R"({"products":{"1":{"id":1},"2":{"id":2,"name":"Te)"},
        {"not JSON", "this is no catalog"},
        {"text after the object", R"({"products":{"1":{"id":1}}} trailing)"},
        {"a string with brackets and escaped quotes", R"({"products":{"1":{"id":1,"n":"}\\\"{[","m":[{"a":"]"}]}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        const auto storeWith = [&](const char* name) {
            const QString dir = tmp.path() + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(dir);
            QFile file(dir + QStringLiteral("/cache_items.json"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
            file.close();
            return std::make_unique<AppDatabase>(dir);
        };
        auto rowByRow = storeWith("by-row");
        std::string expected;
        bool expectedThrows = false;
        try {
            blockingWait(rowByRow->readCacheRows(bucket, [&expected](const json::Value& row, std::size_t) {
                expected += json::write(row);
            }));
        } catch (const StorageException&) {
            expectedThrows = true;
            expected.clear(); // what was handed over before the throw is no list
        }
        auto loading = storeWith("records");
        std::string loaded;
        bool loadThrows = false;
        try {
            for (const CachedRowText& record : blockingWait(CachedList::records<CachedRowText>(*loading, bucket)))
                loaded += record.text;
        } catch (const StorageException&) {
            loadThrows = true;
        }
        EXPECT_EQ(loadThrows, expectedThrows);
        EXPECT_EQ(loaded, expected);
        EXPECT_EQ(loading->keptDamagedFiles().size(), rowByRow->keptDamagedFiles().size());
        EXPECT_EQ(loading->damageEvents(), rowByRow->damageEvents());
        // And what each store keeps afterwards reads the same.
        std::string again;
        std::string expectedAgain;
        blockingWait(loading->readCacheRows(bucket, [&again](const json::Value& row, std::size_t) { again += json::write(row); }));
        blockingWait(rowByRow->readCacheRows(bucket, [&expectedAgain](const json::Value& row, std::size_t) {
            expectedAgain += json::write(row);
        }));
        EXPECT_EQ(again, expectedAgain);
    }
}

// A large bucket is walked in stretches on several threads, each from a guessed start of a row; texts that look
// like the end of a row mislead a guess, never the rows read. A fault deep in the bucket is found as well.
TEST(CachedListRecords, ALargeBucketReadsTheSameWhateverItsTextsLookLike)
{
    std::string rows;
    for (int i = 0; i < 40000; ++i) {
        if (i > 0)
            rows += ',';
        rows += "\"" + std::to_string(i) + R"(":{"id":)" + std::to_string(i)
            + R"(,"a":"},","b":"\"},\"9\":{\"id\":9}","c":[{"d":"},\"x\":{"}],"e":"é},"})";
    }
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "a row deep inside cut short" : "whole");
        std::string file = R"({"taxes":{"1":{"id":1}},"products":{)" + rows + R"(},"z":{"1":{"id":1}}})";
        if (damaged)
            file.replace(file.size() * 9 / 10, 1, "\"");
        ASSERT_GT(file.size(), 3u << 20); // walked in three stretches or more
        QTemporaryDir tmp;
        std::vector<std::unique_ptr<AppDatabase>> stores;
        for (const char* name : {"by-row", "records"}) {
            const QString dir = tmp.path() + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(dir);
            QFile out(dir + QStringLiteral("/cache_items.json"));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file.data(), qint64(file.size()));
            out.close();
            stores.push_back(std::make_unique<AppDatabase>(dir));
        }
        std::vector<std::string> expected;
        try {
            blockingWait(stores[0]->readCacheRows(QStringLiteral("products"), [&expected](const json::Value& row, std::size_t) {
                expected.push_back(json::write(row));
            }));
        } catch (const StorageException&) {
            expected = {"unreadable"}; // what was handed over before the throw is no list
        }
        std::vector<std::string> loaded;
        try {
            for (const CachedRowText& record : blockingWait(CachedList::records<CachedRowText>(*stores[1], QStringLiteral("products"))))
                loaded.push_back(record.text);
        } catch (const StorageException&) {
            loaded.push_back("unreadable");
        }
        EXPECT_EQ(loaded.size(), expected.size());
        EXPECT_TRUE(loaded == expected);
        if (!damaged)
            EXPECT_EQ(loaded.size(), 40000u);
        EXPECT_EQ(stores[1]->keptDamagedFiles().size(), stores[0]->keptDamagedFiles().size());
    }
}
