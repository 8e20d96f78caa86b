/*
 * Turns one analytics answer into the finished view record of the home dashboard, with its figures
 * already formatted as display text. The short overload of fromAnalytics supplies the clock and
 * hands over to the long one, which fills the record section by section from the answer alone.
 * Money goes through the caller's formatter, while changes, dates, greetings and initials go
 * through the helpers here. No state is kept between calls.
 */
#include "core/models/DashboardSummaryModel.h"

#include "core/utils/Rounding.h"

#include <QRegularExpression>

namespace {

// Takes the local hour, 0 to 23. Each limit belongs to the later greeting: 11 is still morning, 12
// to 16 is afternoon, and 17 onwards is evening, as are the hours up to midnight.
QString greetingWords(int hour)
{
    if (hour < 12)
        return QStringLiteral("Good Morning");
    if (hour < 17)
        return QStringLiteral("Good Afternoon");
    return QStringLiteral("Good Evening");
}

// Month names are fixed English abbreviations whatever the machine's language.
QString dateText(const QDate& date)
{
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // QDate counts months from 1 and the array from 0, so month 3 reads months[2] and gives a text
    // like "5 Mar 2024".
    return QString::number(date.day()) + u' ' + QLatin1String(months[date.month() - 1]) + u' ' +
           QString::number(date.year());
}

// Takes the first letters of the first and last words, so "Anna Maria Lopez" gives "AL" and the
// single word "Walk-in" gives "W". A name of blanks only has no words and falls back to "C".
QString initialsOf(const QString& customer)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = customer.split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("C");
    if (words.size() == 1)
        return words.first().left(1).toUpper();
    return (words.first().left(1) + words.last().left(1)).toUpper();
}

} // namespace

// The growth is a fraction: 0.125 becomes 12.5 and reads "+12.5%". Only the plus is added here,
// since a negative number brings its own minus.
QString DashboardSummaryModel::changeText(double growth)
{
    const double percent = growth * 100 + 0.0; // -0.0 becomes 0.0, which shows no sign
    return (growth >= 0 ? QStringLiteral("+") : QString()) + formatFixed(percent, 1) + u'%';
}

DashboardSummaryModel DashboardSummaryModel::fromAnalytics(const AnalyticsModel& analytics,
                                                           const MoneyFormat& formatMoney,
                                                           const QString& displayName)
{
    // One reading of the clock serves both the greeting and the date, so the two can't fall on
    // different sides of midnight.
    return fromAnalytics(analytics, formatMoney, displayName, QDateTime::currentDateTime());
}

DashboardSummaryModel DashboardSummaryModel::fromAnalytics(const AnalyticsModel& a, const MoneyFormat& formatMoney,
                                                           const QString& displayName, const QDateTime& localNow)
{
    DashboardSummaryModel s;

    s.greeting.title = greetingWords(localNow.time().hour()) + QStringLiteral(", ") + displayName + u'!';
    s.greeting.subtitle = QStringLiteral("Here's what's happening at your store today.");

    s.statusBadges.dateText = dateText(localNow.date());

    const double revenueGrowth = a.revenueDelta();
    const double ordersGrowth = a.ordersDelta();

    MetricCardData& revenue = s.metrics.revenue;
    revenue.value = formatMoney(a.rangeRevenue);
    revenue.change = changeText(revenueGrowth);
    revenue.isPositive = revenueGrowth >= 0;
    for (const RevenueTrendPoint& p : a.revenueTrend)
        revenue.sparkline.push_back(p.revenue);

    MetricCardData& orders = s.metrics.orders;
    orders.value = QString::number(a.rangeOrders);
    orders.change = changeText(ordersGrowth);
    orders.isPositive = ordersGrowth >= 0;

    // The answer gives the customer count but nothing to compare it with, and no history of it.
    MetricCardData& customers = s.metrics.customers;
    customers.value = QString::number(a.customerCount);
    // With no earlier count to compare with, change stays none and the card keeps the positive
    // look.
    customers.isPositive = true;

    MetricCardData& lowStock = s.metrics.lowStock;
    lowStock.value = QString::number(a.lowStockCount);
    lowStock.change = a.lowStockCount < 1 ? QStringLiteral("0") : QString::number(a.lowStockCount);
    // Here a bigger figure is worse, so only a count of exactly zero shows as positive.
    lowStock.isPositive = a.lowStockCount == 0;

    s.salesOverview.period = QStringLiteral("last_7_days");
    for (const RevenueTrendPoint& p : a.revenueTrend) {
        SalesOverviewPoint point;
        point.label = p.day;
        point.day = p.day;
        point.amount = p.revenue;
        s.salesOverview.points.push_back(point); // the trend has no order counts
    }

    s.receivables.totalOutstanding = formatMoney(a.totalReceivables);

    for (const TransactionEntry& e : a.recentTransactions) {
        RecentTransactionItem item;
        item.id = e.id;
        item.reference = e.reference;
        item.date = e.date;
        item.customerName = e.customer.isEmpty() ? QStringLiteral("Walk-in") : e.customer;
        item.initials = initialsOf(item.customerName);
        item.amountText = formatMoney(e.amount);
        item.statusLabel = e.statusLabel;
        // A variant sent with the entry wins; the completed check decides only when that text is
        // empty.
        item.statusVariant = !e.statusVariant.isEmpty() ? e.statusVariant
                             : e.isCompleted()          ? QStringLiteral("success")
                                                        : QStringLiteral("warning");
        s.recentTransactions.push_back(item);
    }
    return s;
}
