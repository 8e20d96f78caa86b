// Reports how the counter sale's catalog grid copes with 100 000 products in a 1280 x 800 window: the
// first paint (building the layout over the list and drawing the first screen) and one scroll frame
// (moving the grid by a tile row and drawing again). Targets: first paint at most 120 ms, a scroll frame
// at most 16 ms. Run with QT_QPA_PLATFORM=offscreen.
#include "BenchProducts.h"
#include "core/widgets/sdui/SduiCatalogLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void draw(QWidget& widget, QImage& frame)
{
    QPainter painter(&frame);
    widget.render(&painter);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = 100000;
    std::vector<ProductModel> products = makeBenchProducts(count);
    for (ProductModel& p : products)
        p.isLowStock = p.currentStock > 0 && p.currentStock <= p.minimumStock;
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);

    QElapsedTimer timer;
    timer.start();
    SduiCatalogLayout grid(std::nullopt, std::move(products), CurrencyFormatter(QStringLiteral("$")), std::nullopt,
                           [](const ProductModel&) {}, QStringLiteral("No products found"));
    grid.resize(1280, 800);
    grid.show();
    QApplication::processEvents();
    draw(grid, frame);
    const double firstPaint = double(timer.nsecsElapsed()) / 1e6;

    QScrollBar* bar = grid.view()->verticalScrollBar();
    const int step = grid.view()->visualRect(grid.view()->model()->index(grid.columns(), 0)).top()
                   - grid.view()->visualRect(grid.view()->model()->index(0, 0)).top();
    std::vector<double> frames;
    for (int i = 0; i < 120; ++i) {
        timer.restart();
        bar->setValue(bar->value() + (i % 2 == 0 ? step : step / 3));
        QApplication::processEvents();
        draw(grid, frame);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // One jump deep into the list, as dragging the scroll bar does.
    timer.restart();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    draw(grid, frame);
    const double jump = double(timer.nsecsElapsed()) / 1e6;

    std::sort(frames.begin(), frames.end());
    double mean = 0;
    for (double f : frames)
        mean += f;
    mean /= double(frames.size());
    std::printf("catalog grid, %d products, 1280 x 800, %d columns\n", count, grid.columns());
    std::printf("first paint: %.1f ms (target <= 120)\n", firstPaint);
    std::printf("scroll frame: mean %.2f ms, p95 %.2f ms, max %.2f ms (target <= 16)\n", mean,
                frames[std::size_t(double(frames.size()) * 0.95)], frames.back());
    std::printf("jump to the middle: %.2f ms\n", jump);
    return 0;
}
