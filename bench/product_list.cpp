// Reports how long the product list takes to follow the search field with 100 000 products: one filter
// pass per keystroke (typing a query letter by letter, then deleting it again), and what the table then
// reads for the rows on screen. The target is at most 16 ms per keystroke.
#include "BenchProducts.h"
#include "features/inventory/ProductListModel.h"

#include "BenchFigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// What a table on a 800 px window shows: about 15 rows of four columns.
void readVisibleRows(const ProductListModel& model)
{
    const int rows = std::min(15, model.rowCount());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < ProductListModel::ActionsColumn; ++c) {
            const QModelIndex index = model.index(r, c);
            (void)model.data(index, Qt::DisplayRole);
            (void)model.data(index, Qt::ForegroundRole);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = 100000;
    QElapsedTimer timer;
    timer.start();
    ProductListModel model;
    model.setProducts(makeBenchProducts(count));
    std::printf("%d products loaded into the list in %lld ms\n", count, (long long)timer.elapsed());

    const QStringList queries{QStringLiteral("green tea"), QStringLiteral("sku-1234"), QStringLiteral("8900000"),
                              QStringLiteral("vanilla cookie 5")};
    std::vector<double> typing;
    std::vector<double> deleting;
    for (const QString& query : queries) {
        for (int n = 1; n <= query.size(); ++n) {
            timer.restart();
            model.setSearchQuery(query.left(n));
            readVisibleRows(model);
            typing.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        for (int n = int(query.size()) - 1; n >= 0; --n) {
            timer.restart();
            model.setSearchQuery(query.left(n));
            readVisibleRows(model);
            deleting.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::vector<double> filters;
    for (int i = 0; i < 10; ++i) {
        timer.restart();
        model.setCategory(QString::number(i));
        model.setLowStockOnly(i % 2 == 0);
        readVisibleRows(model);
        filters.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    const BenchFigures t = BenchFigures::of(typing);
    const BenchFigures d = BenchFigures::of(deleting);
    const BenchFigures f = BenchFigures::of(filters);
    std::printf("typing   (%3zu keystrokes): mean %6.2f ms, p95 %6.2f ms, max %6.2f ms\n", typing.size(), t.mean, t.p95, t.max);
    std::printf("deleting (%3zu keystrokes): mean %6.2f ms, p95 %6.2f ms, max %6.2f ms\n", deleting.size(), d.mean, d.p95, d.max);
    std::printf("category and low-stock (%zu changes): mean %6.2f ms, max %6.2f ms\n", filters.size(), f.mean, f.max);
    std::printf("target: at most 16 ms per keystroke: %s\n", std::max(t.max, d.max) <= 16.0 ? "met" : "NOT met");
    return 0;
}
