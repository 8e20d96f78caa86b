// Reports how fast the JSON layer writes and parses a products list of realistic size, beside Boost.JSON's
// own serializer and parser over the same value and text. Each figure is the minimum and the median of five
// runs; the machine's load is printed before and after, since a busy machine slows every column alike.
//
//   json_write [runs]
#include "core/json/Json.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

json::Array productRows(int rows)
{
    json::Array list;
    list.reserve(std::size_t(rows));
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
    return list;
}

std::string loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readAll().trimmed().toStdString();
}

struct Timing {
    double minMs = 0;
    double medianMs = 0;
};

// Runs `work` `runs` times; `sink` keeps the result alive so that nothing is optimised away.
Timing timeRuns(int runs, const std::function<std::size_t()>& work, std::size_t& sink)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        sink += work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void report(const char* what, const Timing& t, std::size_t bytes)
{
    const double mb = double(bytes) / (1024.0 * 1024.0);
    std::printf("    %-28s min %8.2f ms  median %8.2f ms  (%7.1f MB/s at the median)\n", what, t.minMs, t.medianMs,
                mb / (t.medianMs / 1000.0));
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("load before: %s\n", loadAverage().c_str());
    std::size_t sink = 0;
    for (int rows : {1000, 10000, 50000}) {
        const json::Array list = productRows(rows);
        const json::Value value(list);
        const std::string text = json::write(value);
        std::printf("%6d rows, %zu bytes, %d runs\n", rows, text.size(), runs);
        report("write (ours, key order kept)", timeRuns(runs, [&] { return json::writeBytes(value).size(); }, sink),
               text.size());
        report("boost::json::serialize", timeRuns(runs, [&] { return boost::json::serialize(value).size(); }, sink),
               text.size());
        report("parse (ours, exact numbers)", timeRuns(runs, [&] { return json::parse(text).get_array().size(); }, sink),
               text.size());
        report("boost::json::parse",
               timeRuns(runs, [&] { return boost::json::parse(text).get_array().size(); }, sink), text.size());
    }
    std::printf("load after: %s\n", loadAverage().c_str());
    return sink == 0 ? 1 : 0;
}
