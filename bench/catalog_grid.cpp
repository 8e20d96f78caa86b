// Reports how the counter sale's catalog grid copes with a large shop in a 1280 x 800 window: the first
// paint (building the layout over the list and drawing the first screen), one scroll frame (moving the
// grid by a tile row and drawing again) and a new list (a search's or category's) drawn in its place.
// Targets at 100 000 products: first paint at most 120 ms, a scroll frame at most 16 ms. Beside them, the
// same for a plain QListView of as many rows with its default delegate. Run with QT_QPA_PLATFORM=offscreen;
// the first argument is the number of products (100 000 by default).
#include "BenchFigures.h"
#include "BenchProducts.h"
#include "core/widgets/CatalogGridView.h"
#include "core/widgets/sdui/SduiCatalogLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>

#include <cstdio>
#include <ctime>
#include <memory>
#include <numeric>
#include <vector>

namespace {

void draw(QWidget& widget, QImage& frame)
{
    QPainter painter(&frame);
    widget.render(&painter);
}

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// The time this thread ran: on a loaded machine the wall clock also counts the time others had the core.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Scrolls down by a line and a third of a line in turns, drawing each frame.
std::vector<double> scrollFrames(QWidget& widget, QScrollBar* bar, int step, QImage& frame, std::vector<double>* cpu)
{
    std::vector<double> frames;
    QElapsedTimer timer;
    for (int i = 0; i < 120; ++i) {
        const double cpuStart = threadCpuMs();
        timer.start();
        bar->setValue(bar->value() + (i % 2 == 0 ? step : step / 3));
        QApplication::processEvents();
        draw(widget, frame);
        frames.push_back(msSince(timer));
        cpu->push_back(threadCpuMs() - cpuStart);
    }
    return frames;
}

double jumpToMiddle(QWidget& widget, QScrollBar* bar, QImage& frame)
{
    QElapsedTimer timer;
    timer.start();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    draw(widget, frame);
    return msSince(timer);
}

void printFrames(const char* what, const std::vector<double>& frames)
{
    const BenchFigures f = BenchFigures::of(frames);
    std::printf("  %-22s mean %6.2f ms, p95 %6.2f ms, max %6.2f ms\n", what, f.mean, f.p95, f.max);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    std::vector<ProductModel> products = makeBenchProducts(count);
    for (ProductModel& p : products)
        p.isLowStock = p.currentStock > 0 && p.currentStock <= p.minimumStock;
    auto catalog = std::make_shared<const std::vector<ProductModel>>(std::move(products));
    std::vector<int> all(static_cast<std::size_t>(count));
    std::iota(all.begin(), all.end(), 0);
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);

    // A client opening its sale screen has drawn text and tiles before; so has this process, first, with a
    // few products (the cold figure, fonts found and loaded, is printed too).
    QElapsedTimer timer;
    double coldPaint = 0;
    {
        std::vector<ProductModel> few(catalog->begin(), catalog->begin() + std::min(count, 12));
        timer.start();
        SduiCatalogLayout warm(std::nullopt, std::move(few), CurrencyFormatter(QStringLiteral("$")), std::nullopt,
                               [](const ProductModel&) {}, QStringLiteral("No products found"));
        warm.resize(1280, 800);
        warm.show();
        QApplication::processEvents();
        draw(warm, frame);
        coldPaint = msSince(timer);
    }

    const double cpuStart = threadCpuMs();
    timer.restart();
    SduiCatalogLayout grid(std::nullopt, {}, CurrencyFormatter(QStringLiteral("$")), std::nullopt,
                           [](const ProductModel&) {}, QStringLiteral("No products found"));
    grid.setProducts(catalog, all);
    grid.resize(1280, 800);
    const double built = msSince(timer);
    grid.show();
    QApplication::processEvents();
    const double shown = msSince(timer);
    draw(grid, frame);
    const double firstPaint = msSince(timer);
    const double firstPaintCpu = threadCpuMs() - cpuStart;

    QScrollBar* bar = grid.view()->verticalScrollBar();
    const int step = grid.view()->cellSize().height();
    std::vector<double> framesCpu;
    const std::vector<double> frames = scrollFrames(grid, bar, step, frame, &framesCpu);
    const double jump = jumpToMiddle(grid, bar, frame);

    // Every other product, as a search or a category leaves them, drawn in place of the whole list.
    std::vector<int> half;
    for (int i = 0; i < count; i += 2)
        half.push_back(i);
    timer.restart();
    grid.setProducts(catalog, std::move(half));
    QApplication::processEvents();
    draw(grid, frame);
    const double newList = msSince(timer);

    // The baseline: a plain list view of as many rows.
    QStringList names;
    names.reserve(count);
    for (const ProductModel& p : *catalog)
        names << p.name;
    const double plainCpuStart = threadCpuMs();
    timer.restart();
    QStringListModel plainModel(names);
    QListView plain;
    plain.setUniformItemSizes(true);
    plain.setModel(&plainModel);
    plain.resize(1280, 800);
    plain.show();
    QApplication::processEvents();
    draw(plain, frame);
    const double plainFirstPaint = msSince(timer);
    const double plainFirstPaintCpu = threadCpuMs() - plainCpuStart;
    std::vector<double> plainFramesCpu;
    const std::vector<double> plainFrames = scrollFrames(plain, plain.verticalScrollBar(),
                                                         plain.verticalScrollBar()->singleStep() * 3, frame, &plainFramesCpu);
    const double plainJump = jumpToMiddle(plain, plain.verticalScrollBar(), frame);

    std::printf("catalog grid, %d products, 1280 x 800, %d columns\n", count, grid.columns());
    std::printf("  first paint            %7.1f ms (target <= 120): built %.1f, shown %.1f, drawn %.1f\n", firstPaint,
                built, shown - built, firstPaint - shown);
    std::printf("  first paint, CPU time  %7.1f ms\n", firstPaintCpu);
    printFrames("scroll frame", frames);
    printFrames("scroll frame, CPU time", framesCpu);
    std::printf("  jump to the middle     %7.2f ms\n", jump);
    std::printf("  (a fresh process's first grid, 12 products: %.1f ms)\n", coldPaint);
    std::printf("  half the list in place %7.2f ms\n", newList);
    std::printf("plain QListView, %d rows (baseline)\n", count);
    std::printf("  first paint            %7.1f ms\n", plainFirstPaint);
    std::printf("  first paint, CPU time  %7.1f ms\n", plainFirstPaintCpu);
    printFrames("scroll frame", plainFrames);
    printFrames("scroll frame, CPU time", plainFramesCpu);
    std::printf("  jump to the middle     %7.2f ms\n", plainJump);
    return 0;
}
