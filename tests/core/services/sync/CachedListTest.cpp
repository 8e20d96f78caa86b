#include "core/services/sync/CachedList.h"

#include "core/models/ProductModel.h"
#include "core/utils/BlockingWait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Cached rows are read one at a time into an arena the next row reuses: a record read from them must keep
// nothing that lives there once the read is over.
TEST(CachedListRecords, RecordsReadFromTheCacheOwnTheirOptionLists)
{
    QTemporaryDir tmp;
    const QString bucket = QStringLiteral("products@1:1:primary");
    std::vector<ProductModel> products;
    {
        auto store = std::make_unique<AppDatabase>(tmp.path() + QStringLiteral("/merka_pos_offline"));
        json::Array rows;
        for (int i = 0; i < 50; ++i)
            rows.push_back(json::parse(R"({"id":)" + std::to_string(i) + R"(,"name":"Tea","sale_price":2.5,)"
                                       + R"("variants":[{"id":1,"name":"Small )" + std::to_string(i)
                                       + R"(","price":99.0}],"modifiers":[{"id":2,"name":"Extra shot"}]})"));
        blockingWait(store->replaceCacheBucket(bucket, std::move(rows)));
        store = std::make_unique<AppDatabase>(tmp.path() + QStringLiteral("/merka_pos_offline")); // a fresh start
        products = blockingWait(CachedList::records<ProductModel>(*store, bucket));
    }
    ASSERT_EQ(products.size(), 50u);
    for (int i : {0, 49}) {
        SCOPED_TRACE(i);
        const ProductModel& p = products[std::size_t(i)];
        ASSERT_EQ(p.variants.size(), 1u);
        EXPECT_EQ(json::write(p.variants[0]), R"({"id":1,"name":"Small )" + std::to_string(i) + R"(","price":99.0})");
        EXPECT_EQ(json::write(p.toJson().at("modifiers")), R"([{"id":2,"name":"Extra shot"}])");
    }
}
