/*
 * Loads the analytics and shows them as a grid of cards, a trend chart and two lists. reload()
 * takes a new generation number and starts load(), which stores the answer in data_, lets render()
 * rebuild the page and switches the stack between its loading, error and content pages. A load
 * overtaken by a newer one drops its result. layoutCards() runs at the end of building the cards
 * and again when the viewport is resized, since the grid depends on the width. settled() marks the
 * end of a load that was not overtaken.
 */
#include "features/dashboard/screens/AnalyticsScreen.h"

#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/utils/Breakpoints.h"
#include "core/utils/CountText.h"
#include "core/utils/Detached.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PullToRefresh.h"
#include "core/widgets/SurfaceCard.h"
#include "core/providers/SignedInCompany.h"
#include "features/dashboard/AnalyticsRepository.h"
#include "features/dashboard/DashboardFigures.h"
#include "features/dashboard/widgets/DashboardParts.h"
#include "features/dashboard/widgets/KpiCard.h"
#include "features/dashboard/widgets/RevenueTrendChart.h"

#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <exception>

namespace {

// Used both for the page margins and in the width sum of layoutCards(), so the two stay in
// agreement; cardGap serves the grid spacing and that sum in the same way.
constexpr int pagePadding = 16;
constexpr int cardGap = 12;

QLabel* heading(const QString& text, QWidget* parent)
{
    QLabel* l = DashboardParts::label(text, 16, QFont::Bold, currentTheme().strongText(), parent);
    l->setContentsMargins(0, 12, 0, 0);
    return l;
}

// A card of rows (title, subtitle, amount at the end), or the muted text when there are none.
QWidget* listCard(const QString& name, const std::vector<std::array<QString, 3>>& rows, QWidget* parent)
{
    const AppTheme theme = currentTheme();
    if (rows.empty()) {
        QLabel* empty = DashboardParts::label(QStringLiteral("No sales yet."), 13, QFont::Normal, theme.secondaryText(), parent);
        empty->setObjectName(name + QStringLiteral("Empty"));
        empty->setContentsMargins(4, 4, 4, 4);
        return empty;
    }
    QFrame* card = makeSurfaceCard(parent, name);
    auto* c = new QVBoxLayout(card);
    c->setContentsMargins(0, 4, 0, 4);
    c->setSpacing(0);
    int i = 0;
    for (const auto& [title, subtitle, amount] : rows) {
        // The rule goes in front of each row but the first, so no line hangs at the top or the
        // bottom of the card.
        if (i > 0) {
            auto* rule = new QFrame(card);
            rule->setFixedHeight(1);
            rule->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(theme.border().name()));
            c->addWidget(rule);
        }
        auto* row = new QWidget(card);
        // This is the loop's one increment of i, so it must stay after the rule test above. Names
        // run from "Row-0".
        row->setObjectName(name + QStringLiteral("Row-%1").arg(i++));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(16, 10, 16, 10);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* t = DashboardParts::label(title, 14, QFont::Normal, theme.strongText(), row, true);
        t->setObjectName(QStringLiteral("rowTitle"));
        texts->addWidget(t);
        QLabel* s = DashboardParts::label(subtitle, 12, QFont::Normal, theme.secondaryText(), row, true);
        s->setObjectName(QStringLiteral("rowSubtitle"));
        texts->addWidget(s);
        h->addLayout(texts, 1);
        QLabel* a = DashboardParts::label(amount, 14, QFont::DemiBold, theme.strongText(), row);
        a->setObjectName(QStringLiteral("rowAmount"));
        h->addWidget(a);
        c->addWidget(row);
    }
    return card;
}

} // namespace

const QString AnalyticsScreen::fallbackError = QStringLiteral("Could not load analytics.");

AnalyticsScreen::AnalyticsScreen(QWidget* parent) : AnalyticsScreen(AppProviders::currentApi(), signedInMoney(), parent) {}

AnalyticsScreen::AnalyticsScreen(ApiClient* api, CurrencyFormatter money, QWidget* parent)
    : QWidget(parent), money_(std::move(money))
{
    setObjectName(QStringLiteral("analyticsScreen"));
    // Without a client repository_ stays null, and load() then ends on the error page with the
    // fallback text.
    if (api)
        repository_ = std::make_unique<AnalyticsRepository>(*api);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(new PageTitleBar(QStringLiteral("Analytics"), this));

    stack_ = new QStackedWidget(this);
    loading_ = new LoadingIndicator(stack_);
    loading_->setObjectName(QStringLiteral("analyticsLoading"));
    stack_->addWidget(loading_);
    error_ = new ErrorView(fallbackError, [this] { reload(); }, stack_);
    error_->setObjectName(QStringLiteral("analyticsError"));
    stack_->addWidget(error_);
    scroll_ = new QScrollArea(stack_);
    scroll_->setObjectName(QStringLiteral("analyticsScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll_);
    page->setObjectName(QStringLiteral("analyticsPage"));
    column_ = new QVBoxLayout(page);
    column_->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    column_->setSpacing(10);
    scroll_->setWidget(page);
    // eventFilter() reads scroll_, so the filter goes on after scroll_ is set. A resize that comes
    // before the first render finds no cards, and layoutCards() returns at once.
    scroll_->viewport()->installEventFilter(this);
    stack_->addWidget(scroll_);
    root->addWidget(stack_, 1);
    auto* pull = new PullToRefresh(scroll_, this);
    connect(pull, &PullToRefresh::refreshRequested, this, &AnalyticsScreen::reload);

    // Comes last because load() can reach the error page without suspending when there is no
    // repository, and by then the stack and its pages must exist.
    reload();
}

AnalyticsScreen::~AnalyticsScreen() = default;

void AnalyticsScreen::reload()
{
    // The new number makes any load still running stale; load() compares its own number with
    // generation_ when its answer comes.
    const int generation = ++generation_;
    // During a refresh the figures on show stay visible. The loading page appears at the first
    // load and after a failure, which clears data_.
    if (!data_)
        stack_->setCurrentWidget(loading_);
    startDetached(load(generation), "AnalyticsScreen.load");
}

QCoro::Task<void> AnalyticsScreen::load(int generation)
{
    QPointer<AnalyticsScreen> self(this);
    std::optional<AnalyticsModel> answer;
    QString failure = fallbackError;
    if (!repository_) {
        failure = fallbackError;
    } else {
        try {
            answer = co_await repository_->fetchAnalytics(kDefaultAnalyticsRange);
        } catch (const ApiException& error) {
            // The message of an API error is shown to the user; other exceptions are logged below
            // and the page keeps the fallback text.
            failure = error.message;
        } catch (const std::exception& error) {
            qDebug().noquote() << "AnalyticsScreen.load error:" << error.what();
        }
    }
    // The screen may be gone after the wait, so self is tested before the member generation_. If
    // load 1 answers after load 2 has begun, it finds generation_ at 2 and leaves without touching
    // the page or emitting settled().
    if (!self || generation != generation_)
        co_return;
    if (answer) {
        data_ = std::move(answer);
        // The page is filled before the stack switches to it, so the old contents do not flash up.
        render();
        stack_->setCurrentWidget(scroll_);
    } else {
        // Dropping the old figures makes the next reload() show the loading page in place of the
        // error.
        data_.reset();
        error_->setMessage(failure);
        stack_->setCurrentWidget(error_);
    }
    Q_EMIT settled();
}

void AnalyticsScreen::render()
{
    // The old cards leave with the column's contents, so cardWidgets_ is emptied at the same time;
    // layoutCards() must not be left with pointers to them.
    clearLayout(column_);
    cardWidgets_.clear();
    // Zero matches no real column count, which forces layoutCards() to place the new cards in the
    // new grid.
    columns_ = 0;
    if (!data_)
        return;
    // A reference into data_, so data_ must not be replaced while the page is being built.
    const AnalyticsModel& m = *data_;
    const AppTheme theme = currentTheme();
    QWidget* page = scroll_->widget();

    cardsHost_ = new QWidget(page);
    cardsHost_->setObjectName(QStringLiteral("analyticsKpis"));
    cards_ = new QGridLayout(cardsHost_);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(cardGap);
    // The accent colour marks money still to come in; at zero or below the card keeps its normal
    // look.
    const bool owes = m.totalReceivables > 0;
    cardWidgets_ = {
        new KpiCard(QStringLiteral("Today's revenue"), money_.format(m.todayRevenue),
                    countText(m.todayOrders, QStringLiteral("order"), QStringLiteral("orders")), std::nullopt, cardsHost_),
        new KpiCard(QStringLiteral("This month"), money_.format(m.monthRevenue),
                    countText(m.monthOrders, QStringLiteral("order"), QStringLiteral("orders")), std::nullopt, cardsHost_),
        new KpiCard(QStringLiteral("Average order"), money_.format(m.averageOrderValue), std::nullopt, std::nullopt,
                    cardsHost_),
        new KpiCard(QStringLiteral("Receivables"), money_.format(m.totalReceivables),
                    m.lowStockCount > 0 ? std::optional<QString>(QString::number(m.lowStockCount) + QStringLiteral(" low stock"))
                                        : std::nullopt,
                    owes ? std::optional<QColor>(theme.statusPalette().dangerAccent) : std::nullopt, cardsHost_),
    };
    // In the same order as the cards above. A further card needs a name here too, or the loop
    // would read past the end of this array.
    const char* names[] = {"kpiToday", "kpiMonth", "kpiAverage", "kpiReceivables"};
    for (size_t i = 0; i < cardWidgets_.size(); ++i)
        cardWidgets_[i]->setObjectName(QLatin1String(names[i]));
    column_->addWidget(cardsHost_);
    // Needed here because a rebuild does not have to resize the viewport, and without it the new
    // cards would stay out of the grid.
    layoutCards();

    QLabel* trendHeading = heading(QStringLiteral("7-day revenue trend"), page);
    trendHeading->setObjectName(QStringLiteral("analyticsTrendHeading"));
    column_->addWidget(trendHeading);
    // With no trend data the heading stays and the chart is left out.
    if (!m.revenueTrend.empty()) {
        auto* chart = new RevenueTrendChart(m.revenueTrend, page);
        chart->setFixedHeight(180);
        column_->addWidget(chart);
    }

    column_->addWidget(heading(QStringLiteral("Payment methods"), page));
    std::vector<std::array<QString, 3>> payments;
    for (const PaymentBreakdownEntry& e : m.paymentBreakdown)
        payments.push_back({e.method, DashboardFigures::salesCount(e.count), money_.format(e.total)});
    column_->addWidget(listCard(QStringLiteral("analyticsPayments"), payments, page));

    column_->addWidget(heading(QStringLiteral("Top products"), page));
    std::vector<std::array<QString, 3>> products;
    for (const TopProductEntry& e : m.topProducts)
        products.push_back({e.name, DashboardFigures::unitsSold(e.unitsSold), money_.format(e.revenue)});
    column_->addWidget(listCard(QStringLiteral("analyticsProducts"), products, page));
    // Takes up the spare height, so short contents stay at the top of the page.
    column_->addStretch(1);
}

void AnalyticsScreen::layoutCards()
{
    if (cardWidgets_.empty())
        return;
    // The lower bound of 1 keeps the sums below positive while the viewport has no real width yet.
    const int available = std::max(1, scroll_->viewport()->width() - 2 * pagePadding);
    const int columns = gridColumnsFor(available, 4);
    // The gaps lie between the cards, one fewer than the columns. A viewport of 832 leaves 800:
    // four columns give (800 - 36) / 4 = 191 each, two give (800 - 12) / 2 = 394.
    const int cardWidth = (available - (columns - 1) * cardGap) / columns;
    const int cardHeight = int(cardWidth / cardAspect);
    // The cards are moved only when the number of columns changes; their height follows the width
    // on each call.
    if (columns != columns_) {
        for (QWidget* w : cardWidgets_)
            cards_->removeWidget(w);
        // Fills the grid row by row: with three columns the fourth card, index 3, goes to row 1,
        // column 0.
        for (size_t i = 0; i < cardWidgets_.size(); ++i)
            cards_->addWidget(cardWidgets_[i], int(i) / columns, int(i) % columns);
        // Columns left over from a wider grid keep their stretch unless it is set to 0, and would
        // go on taking width while empty.
        for (int c = 0; c < 4; ++c)
            cards_->setColumnStretch(c, c < columns ? 1 : 0);
        columns_ = columns;
    }
    for (QWidget* w : cardWidgets_)
        w->setFixedHeight(cardHeight);
}

bool AnalyticsScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The cards follow the width the page really has (a scroll bar coming and going changes it).
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layoutCards();
    // The event is passed on and not consumed, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
