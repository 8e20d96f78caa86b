// Reports how quickly the sale list shows 100 000 sales and follows the search field: the first paint (the
// loaded list handed to the list's model and the visible rows painted as a table), then one device-side
// narrowing and repaint per keystroke (typing queries letter by letter, then deleting them again). The
// targets are at most 120 ms for the first paint and 16 ms per keystroke.
#include "features/sales/SaleListModel.h"
#include "features/sales/widgets/SaleRowDelegate.h"

#include "BenchFigures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPixmap>

#include <cstdio>
#include <vector>

namespace {

std::vector<SaleModel> makeSales(int count)
{
    const char* customers[] = {"Ada Lovelace", "Grace Hopper", "Alan Turing", "Katherine Johnson", "Hedy Lamarr",
                               "Margaret Hamilton", "Tim Berners-Lee", "Barbara Liskov"};
    const char* products[] = {"Espresso Beans 1kg", "Oat Milk 1L", "Croissant", "Green Tea 50 bags",
                              "Chocolate Bar", "Sparkling Water 500ml", "Bagel", "Orange Juice 1L"};
    const char* categories[] = {"Coffee Beans", "Dairy & Alternatives", "Bakery", "Drinks"};
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    std::vector<SaleModel> sales;
    sales.reserve(size_t(count));
    for (int n = 0; n < count; ++n) {
        SaleModel s;
        s.id = QString::number(n + 1);
        s.saleNumber = QStringLiteral("INV-%1").arg(100000 + n);
        s.customerName = QString::fromLatin1(customers[n % 8]);
        for (int l = 0; l < 1 + n % 3; ++l) {
            boost::json::object item;
            item["name"] = products[(n + l * 3) % 8];
            item["category_name"] = categories[(n + l) % 4];
            item["quantity"] = 1 + l;
            item["price"] = 2.5 + l;
            s.items.push_back(std::move(item));
        }
        s.total = 10.0 + n % 97;
        s.tax = 0.8;
        if (n % 11 == 0) {
            s.paymentStatus = QStringLiteral("partial");
            s.dueAmount = 4.0;
            s.dueDate = start.addDays(n % 400);
        }
        s.createdAt = start.addSecs(qint64(n) * 300);
        sales.push_back(std::move(s));
    }
    return sales;
}

void paint(QListView& view)
{
    // Paints the viewport as the window would on its next frame.
    QPixmap frame(view.viewport()->size());
    view.viewport()->render(&frame);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = 100000;
    std::vector<SaleModel> sales = makeSales(count);
    const QDate today(2026, 3, 15);

    SaleListModel model;
    QListView view;
    view.setUniformItemSizes(true);
    SaleRowDelegate delegate(model, CurrencyFormatter(QStringLiteral("$")));
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    view.resize(1280, 640);
    view.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    model.setSales(std::move(sales));
    const double loaded = double(timer.nsecsElapsed()) / 1e6;
    model.narrow(QString(), QStringLiteral("all"), today);
    const double narrowed = double(timer.nsecsElapsed()) / 1e6;
    paint(view);
    const double firstPaint = double(timer.nsecsElapsed()) / 1e6;
    std::printf("first paint of %d sales: %.1f ms (target <= 120 ms): model filled %.1f ms, first narrowing %.1f ms,"
                " painting %.1f ms\n",
                count, firstPaint, loaded, narrowed - loaded, firstPaint - narrowed);

    // The search texts are built over the next turns of the event loop, before anyone can type.
    timer.restart();
    int turns = 0;
    while (!model.searchReady()) {
        QApplication::processEvents();
        ++turns;
    }
    std::printf("search texts built after the first paint: %.1f ms over %d turns of the event loop\n",
                double(timer.nsecsElapsed()) / 1e6, turns);

    const QStringList queries{QStringLiteral("inv-1234"), QStringLiteral("grace"), QStringLiteral("green tea"),
                              QStringLiteral("dairy&alternatives")};
    std::vector<double> typing;
    std::vector<double> deleting;
    std::vector<double> narrowing; // the narrowing alone, without the repaint
    auto keystroke = [&](const QString& text, std::vector<double>& into) {
        timer.restart();
        model.narrow(text, QStringLiteral("all"), today);
        narrowing.push_back(double(timer.nsecsElapsed()) / 1e6);
        paint(view);
        into.push_back(double(timer.nsecsElapsed()) / 1e6);
    };
    for (const QString& query : queries) {
        for (int n = 1; n <= query.size(); ++n)
            keystroke(query.left(n), typing);
        for (int n = int(query.size()) - 1; n >= 0; --n)
            keystroke(query.left(n), deleting);
    }
    const BenchFigures n = BenchFigures::of(narrowing);
    std::printf("narrowing alone: mean %.2f ms, p95 %.2f ms, max %.2f ms\n", n.mean, n.p95, n.max);
    const BenchFigures t = BenchFigures::of(typing);
    const BenchFigures d = BenchFigures::of(deleting);
    std::printf("typing:   %zu keystrokes, mean %.2f ms, p95 %.2f ms, max %.2f ms (target <= 16 ms)\n", typing.size(),
                t.mean, t.p95, t.max);
    std::printf("deleting: %zu keystrokes, mean %.2f ms, p95 %.2f ms, max %.2f ms (target <= 16 ms)\n",
                deleting.size(), d.mean, d.p95, d.max);
    return 0;
}
