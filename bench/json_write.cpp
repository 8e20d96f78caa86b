// Reports how long the JSON layer takes to parse and write a products list of realistic size.
#include "core/json/Json.h"

#include <QElapsedTimer>
#include <cstdio>

int main()
{
    for (int rows : {1000, 10000, 50000}) {
        json::Array list;
        for (int i = 0; i < rows; ++i) {
            json::Object p;
            p["id"] = i + 1;
            p["name"] = "Product " + std::to_string(i);
            p["sku"] = "SKU-" + std::to_string(100000 + i);
            p["price"] = 12.5 + i % 100;
            p["stock_quantity"] = i % 37;
            p["category_id"] = i % 20;
            p["barcode"] = std::to_string(4000000000000LL + i);
            p["is_active"] = true;
            list.push_back(std::move(p));
        }
        QElapsedTimer t;
        t.start();
        const QByteArray bytes = json::writeBytes(list);
        const qint64 writeMs = t.restart();
        const json::Value back = json::parse(bytes);
        const qint64 parseMs = t.elapsed();
        std::printf("%6d rows: %8lld bytes, write %4lld ms, parse %4lld ms\n", rows, (long long)bytes.size(),
                    (long long)writeMs, (long long)parseMs);
        (void)back;
    }
    return 0;
}
