/*
 * Shows six reports as tabs and draws them from a ReportsProvider that the screen creates as its
 * child. Each changed() signal runs render(), which refreshes the pages from the provider's stored
 * state; the summary also switches between loading, error, empty and content views. Choosing a
 * range or a tab starts loads in the provider, and their results come back through the same
 * signal. The export takes another path: the current tab's code is fetched as CSV text and passed
 * on to the save dialog. Tabs, pages, columns, export codes and the provider's tab numbers all
 * share one index from 0 to 5.
 */
#include "features/reports/screens/ReportsScreen.h"

#include "l10n/AppLocalizations.h"

#include "core/api/ApiException.h"
#include "core/providers/AppProviders.h"
#include "core/services/FileDownload.h"
#include "core/services/widgets/DesktopSaveFileDialog.h"
#include "core/utils/Breakpoints.h"
#include "core/utils/CountText.h"
#include "core/utils/Detached.h"
#include "core/utils/ErrorText.h"
#include "core/utils/MnemonicText.h"
#include "core/utils/Rounding.h"
#include "core/utils/SpreadsheetSafeCsv.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/SurfaceCard.h"
#include "core/widgets/TextLabel.h"
#include "core/widgets/ErrorView.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/PageTitleBar.h"
#include "core/widgets/PullToRefresh.h"
#include "core/widgets/ReadingOrder.h"
#include "core/widgets/SnackBar.h"
#include "core/widgets/showPosDateRangePicker.h"
#include "core/providers/SignedInCompany.h"
#include "features/reports/ReportsProvider.h"
#include "l10n/AppLocalizations.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

// Shown when there is no provider, or when the summary failed without a message of its own.
const QString ReportsScreen::fallbackError = QStringLiteral("Could not load report.");
// The position of a title is its tab index, which also picks the page, the entry of exportCodes,
// the layout in columns_ and the case in ReportsProvider::startTabLoad(). Moving or adding a title
// means changing all of these, and the loop bound in the constructor.
const QStringList ReportsScreen::tabTitles = {QStringLiteral("Summary"),  QStringLiteral("P&L"),
                                              QStringLiteral("Payments"), QStringLiteral("Till"),
                                              QStringLiteral("Commissions"), QStringLiteral("Aging")};
// An empty entry marks a tab without an export, here P&L at 1 and Till at 3. The export button is
// disabled there, and exportCsv() returns before any request.
const QStringList ReportsScreen::exportCodes = {QStringLiteral("sales_summary"), QString(),
                                                QStringLiteral("payment_methods"), QString(),
                                                QStringLiteral("commissions"), QStringLiteral("aging")};

namespace {

constexpr char16_t kDateRange = 0xe916;
constexpr char16_t kDownload = 0xf090;
// The greatest width of the content in pixels. The tile arithmetic in renderSummary() and the
// column check in resizeEvent() use the same limit, so they agree with the layout.
constexpr int kColumnWidth = 1100;
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kDarkOrange(0xFF, 0x8C, 0x00);
const QString kDot = QStringLiteral(" \u00B7 ");

// The locale is fixed to English, so the month names do not follow the system's language:
// 2024-03-05 reads "Mar 5, 2024".
QString dayText(const QDate& date) { return QLocale(QLocale::English).toString(date, QStringLiteral("MMM d, yyyy")); }

// The default colour is looked up in the theme at each call, which a plain default argument of a
// fixed colour could not do.
QLabel* label(const QString& value, QWidget* parent, int pixels = 14, int weight = QFont::Normal,
              std::optional<QColor> colour = std::nullopt)
{
    QLabel* l = makeTextLabel(value, pixels, weight, colour.value_or(currentTheme().strongText()), parent);
    return l;
}

QFrame* card(QWidget* parent, const QString& name = QStringLiteral("reportCard"))
{
    return makeSurfaceCard(parent, name);
}

// A label on the left and a value on the right of one line, both bold or both not.
QWidget* row(const QString& text, const QString& value, QWidget* parent, bool bold = false)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("reportRow"));
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 4, 0, 4);
    const int weight = bold ? QFont::Bold : QFont::Normal;
    QLabel* left = label(text, w, 14, weight);
    left->setObjectName(QStringLiteral("reportRowLabel"));
    // Its own reading order, at the start of the row whatever the language of the caption.
    alignToPage(left);
    // The stretch gives the caption all the spare width and so pushes the value to the far edge.
    layout->addWidget(left, 1);
    QLabel* right = label(value, w, 14, weight);
    right->setObjectName(QStringLiteral("reportRowValue"));
    keepOwnReadingOrder(right, value);
    // AlignTrailing follows the layout direction, so in a right-to-left layout the value stands on
    // the left.
    layout->addWidget(right, 0, Qt::AlignTrailing);
    return w;
}

QFrame* divider(QWidget* parent)
{
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    // A plain HLine frame is drawn in its foreground colour, which is why the border colour is set
    // as `color`.
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().border().name()));
    return rule;
}

// A titled card of rows.
QFrame* rowsCard(const QString& title, QWidget* parent, QVBoxLayout*& rows)
{
    QFrame* frame = card(parent);
    // The caller gets the card as the result and its layout through `rows`, which is overwritten.
    // A caller that reuses one pointer for two cards must finish the first card before asking for
    // the second.
    rows = new QVBoxLayout(frame);
    rows->setContentsMargins(16, 14, 16, 14);
    rows->setSpacing(2);
    // With an empty title neither the heading nor the gap below it is added, as on the P&L tab.
    if (!title.isEmpty()) {
        QLabel* heading = label(title, frame, 16, QFont::Bold);
        heading->setObjectName(QStringLiteral("reportCardTitle"));
        alignToPage(heading);
        rows->addWidget(heading);
        rows->addSpacing(6);
    }
    return frame;
}

// One entry of a list tab: a title over a subtitle on the left, one or two lines on the right.
struct Trailing {
    QString text;
    // These defaults suit the main figure, so a caller can give the text alone; without a colour
    // the line takes the theme's strong text colour.
    int pixels = 14;
    int weight = QFont::DemiBold;
    std::optional<QColor> colour;
};

// Trailing lines are stacked in the order of the vector, so the main figure goes first. An empty
// subtitle adds no label, as for the aging brackets, and the title then stands alone.
QFrame* entryCard(const QString& title, const QString& subtitle, const std::vector<Trailing>& trailing, QWidget* parent)
{
    const AppTheme theme = currentTheme();
    QFrame* frame = card(parent, QStringLiteral("reportEntry"));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* t = label(title, frame, 15, QFont::DemiBold);
    t->setObjectName(QStringLiteral("reportEntryTitle"));
    texts->addWidget(t);
    if (!subtitle.isEmpty()) {
        QLabel* s = label(subtitle, frame, 13, QFont::Normal, theme.secondaryText());
        s->setObjectName(QStringLiteral("reportEntrySubtitle"));
        texts->addWidget(s);
    }
    layout->addLayout(texts, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    for (const Trailing& line : trailing) {
        QLabel* l = label(line.text, frame, line.pixels, line.weight, line.colour);
        l->setObjectName(QStringLiteral("reportEntryValue"));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        right->addWidget(l);
    }
    layout->addLayout(right);
    return frame;
}

// Takes the place of the entries in an empty list; the minimum height gives the centred text some
// room around it.
QLabel* emptyText(const QString& text, QWidget* parent)
{
    QLabel* l = label(text, parent, 14, QFont::Normal, currentTheme().secondaryText());
    l->setObjectName(QStringLiteral("reportEmptyText"));
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumHeight(120);
    return l;
}

// Rounds for display only: a quantity of 2.6 shows as "3" and the stored value stays as it is.
QString whole(double value) { return formatFixed(value, 0); }

} // namespace

// The empty Clock() makes now() use the system time.
ReportsScreen::ReportsScreen(QWidget* parent)
    : ReportsScreen(AppProviders::currentApi(), signedInMoney(), std::make_shared<DesktopSaveFileDialog>(), Clock(), parent)
{
}

// A reference cannot be null, so a screen built this way has a provider. The client is not owned
// and must outlive the screen and its requests.
ReportsScreen::ReportsScreen(ApiClient& api, CurrencyFormatter money, std::shared_ptr<SaveFileDialog> saveDialog,
                             Clock clock, QWidget* parent)
    : ReportsScreen(&api, std::move(money), std::move(saveDialog), std::move(clock), parent)
{
}

// Both other constructors end here. With a null `api` the widgets are still built but provider_
// stays null; render() then shows the fallback error, and the handlers that need the provider test
// for it first.
ReportsScreen::ReportsScreen(ApiClient* api, CurrencyFormatter money, std::shared_ptr<SaveFileDialog> saveDialog,
                             Clock clock, QWidget* parent)
    : QWidget(parent), money_(std::move(money)), saveDialog_(std::move(saveDialog)), clock_(std::move(clock))
{
    setObjectName(QStringLiteral("reportsScreen"));
    const AppTheme theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new PageTitleBar(QStringLiteral("Reports"), this);
    rangeButton_ = bar->addAction(kDateRange, QStringLiteral("Date range"), QStringLiteral("reportsDateRange"));
    exportButton_ = bar->addAction(kDownload, QStringLiteral("Export CSV"), QStringLiteral("reportsExport"));
    // A slot cannot wait for a coroutine, so the work is started detached and the click returns at
    // once.
    connect(rangeButton_, &QToolButton::clicked, this, [this] { startDetached(pickDateRange(), "ReportsScreen range"); });
    connect(exportButton_, &QToolButton::clicked, this, [this] { startDetached(exportCsv(), "ReportsScreen export"); });
    column->addWidget(bar);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("reportsTabs"));
    tabs_->setDocumentMode(true);
    tabs_->setUsesScrollButtons(true);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(true);
    tabs_->setCursor(Qt::PointingHandCursor);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("reportsPages"));

    caption_ = label(QString(), this, 12, QFont::Normal, theme.secondaryText());
    caption_->setObjectName(QStringLiteral("reportsRangeCaption"));
    caption_->setContentsMargins(16, 8, 16, 4);

    // Each page is built once, here. The render functions later empty and refill only columns_[i],
    // so the scroll areas themselves stay in place across updates.
    for (int i = 0; i < 6; ++i) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("reportsTab_%1").arg(i));
        scroll->setFrameShape(QFrame::NoFrame);
        // Makes the page follow the width of the viewport; the centring below depends on that.
        scroll->setWidgetResizable(true);
        auto* page = new QWidget;
        auto* centre = new QHBoxLayout(page);
        centre->setContentsMargins(16, 12, 16, 16);
        centre->addStretch(1);
        auto* content = new QWidget(page);
        content->setMaximumWidth(kColumnWidth);
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        columns_[size_t(i)] = new QVBoxLayout(content);
        columns_[size_t(i)]->setContentsMargins(0, 0, 0, 0);
        columns_[size_t(i)]->setSpacing(10);
        // A stretch of 100 against 1 on each side gives the content nearly the whole width until
        // it reaches its maximum. Beyond that the two side stretches share the rest equally and
        // keep it in the middle.
        centre->addWidget(content, 100);
        centre->addStretch(1);
        scroll->setWidget(page);

        if (i == 0) {
            // The summary has its own states around the scrolling page.
            summaryStack_ = new QStackedWidget;
            summaryStack_->setObjectName(QStringLiteral("reportsSummaryStack"));
            summaryLoading_ = new LoadingIndicator(summaryStack_);
            summaryStack_->addWidget(summaryLoading_);
            // The retry asks for the provider's range at the time of the click, not the one that
            // failed.
            summaryError_ = new ErrorView(fallbackError, [this] {
                if (provider_)
                    startDetached(provider_->loadSummary(), "ReportsScreen retry");
            }, summaryStack_);
            summaryError_->setObjectName(QStringLiteral("reportsSummaryError"));
            summaryStack_->addWidget(summaryError_);
            // A blank view for a summary that counts as loaded but has no figures to show.
            summaryEmpty_ = new QWidget(summaryStack_);
            summaryStack_->addWidget(summaryEmpty_);
            summaryStack_->addWidget(scroll);
            summaryPage_ = scroll;
            // Only the summary can be pulled to refresh; the other tabs load again when they are
            // selected.
            auto* pull = new PullToRefresh(scroll, this);
            connect(pull, &PullToRefresh::refreshRequested, this, [this] {
                if (provider_)
                    startDetached(provider_->loadSummary(), "ReportsScreen refresh");
            });
            // Pages are added in loop order, so the page index equals the tab index. For tab 0 the
            // stack goes in, with the scroll area as one of its views.
            pages_->addWidget(summaryStack_);
        } else {
            pages_->addWidget(scroll);
        }
        // QTabBar takes "&" as a shortcut marker, so "P&L" would lose its ampersand without the
        // escape.
        tabs_->addTab(escapeMnemonic(tabTitles[i]));
    }
    // The tab strip, the range caption, then the pages.
    column->addWidget(tabs_);
    column->addWidget(caption_);
    column->addWidget(pages_, 1);
    // Connected only now because adding the first tab to a QTabBar already emits currentChanged,
    // which would run onTabChanged() in the middle of the construction.
    connect(tabs_, &QTabBar::currentChanged, this, &ReportsScreen::onTabChanged);

    if (api) {
        provider_ = new ReportsProvider(ReportsRepository(*api), now().date(), this);
        // Connected before the load starts, since loadSummary() emits changed() for the loading
        // state before its first wait.
        connect(provider_, &ReportsProvider::changed, this, &ReportsScreen::render);
        startDetached(provider_->loadSummary(), "ReportsScreen loadSummary");
    }
    // Sets the first state of the button, the caption and the pages. Without a provider no signal
    // ever comes, so this call alone brings up the error view.
    render();
}

ReportsScreen::~ReportsScreen() = default;

// The one source of time for the first range, the date picker and the export's file name, so a
// given clock governs all three.
QDateTime ReportsScreen::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

int ReportsScreen::currentTab() const { return tabs_->currentIndex(); }

// A resize that keeps the number of tile columns rebuilds nothing. renderSummary() stores the new
// number only when it really builds the tiles; while the summary is loading it returns earlier,
// and the next resize compares again.
void ReportsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The screen's own width decides the tile columns, so a scroll bar coming and going changes nothing.
    if (gridColumnsFor(std::min(width(), kColumnWidth), 4) != kpiColumns_)
        renderSummary();
}

// The page appears at once with what the provider already holds, and the fresh answer redraws it
// through changed(). Each switch to one of the tabs 1 to 5 starts a new request; tab 0 starts
// none.
void ReportsScreen::onTabChanged(int index)
{
    pages_->setCurrentIndex(index);
    exportButton_->setEnabled(!exportCodes.value(index).isEmpty());
    if (provider_)
        provider_->startTabLoad(index);
}

// changed() does not say which report it is about, so all six tabs are drawn again. The early
// return without a provider is needed because the render functions for tabs 1 to 5 use provider_
// without a test.
void ReportsScreen::render()
{
    // value() gives an empty string for an index outside the list, so having no current tab also
    // disables the button.
    exportButton_->setEnabled(provider_ && !exportCodes.value(tabs_->currentIndex()).isEmpty());
    if (!provider_) {
        summaryError_->setMessage(fallbackError);
        summaryStack_->setCurrentWidget(summaryError_);
        return;
    }
    // Comes from the provider's range and not from an answer, so it changes as soon as the summary
    // load for a new range is announced.
    caption_->setText(dayText(provider_->startDate()) + QStringLiteral(" \u2013 ") + dayText(provider_->endDate()));
    renderSummary();
    renderProfitLoss();
    renderPaymentMethods();
    renderTillClosings();
    renderCommissions();
    renderAging();
}

// Tests provider_ itself because resizeEvent() calls it directly, without passing through
// render().
void ReportsScreen::renderSummary()
{
    if (!provider_)
        return;
    switch (provider_->status()) {
    // The tiles built earlier are left alone behind the indicator and are replaced once the new
    // summary has loaded.
    case ReportsStatus::loading: summaryStack_->setCurrentWidget(summaryLoading_); return;
    case ReportsStatus::error:
        summaryError_->setMessage(provider_->error().value_or(fallbackError));
        summaryStack_->setCurrentWidget(summaryError_);
        return;
    case ReportsStatus::loaded: break;
    }
    // Both values are dereferenced below, so both must be there.
    if (!provider_->kpis() || !provider_->summary()) {
        summaryStack_->setCurrentWidget(summaryEmpty_);
        return;
    }
    summaryStack_->setCurrentWidget(summaryPage_);
    QVBoxLayout* column = columns_[0];
    QWidget* content = column->parentWidget();
    // Without this each redraw would add a second set of cards below the first.
    clearLayout(column);
    const AppTheme theme = currentTheme();
    // References into the provider's state. They hold because this function never waits, so no
    // answer can replace the values meanwhile.
    const ReportKpis& k = *provider_->kpis();
    const SalesSummary& s = *provider_->summary();

    // The headline tiles, 1.6 times as wide as high.
    kpiColumns_ = gridColumnsFor(std::min(width(), kColumnWidth), 4);
    const int kpiColumns = kpiColumns_;
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    struct Tile {
        const char* title;
        QString value;
        std::optional<GrowthStat> growth;
    };
    // Items sold has no growth figure, so its tile leaves out the growth line.
    const Tile tiles[] = {{"Revenue", money_.format(k.totalRevenue), k.revenueGrowth},
                          {"Transactions", QString::number(k.transactionsCount), k.transactionsGrowth},
                          {"Avg. order value", money_.format(k.aov), k.aovGrowth},
                          {"Items sold", whole(s.itemsSoldCount), std::nullopt}};
    // 32 is the page's left and right margin of 16 each, and 12 is the grid spacing. A width of
    // 1200 with 4 columns gives 1100 - 32 = 1068, less 36 for the gaps is 1032, so each tile is
    // 258 wide.
    const int available = std::min(width(), kColumnWidth) - 32;
    const int tileWidth = (available - 12 * (kpiColumns - 1)) / kpiColumns;
    for (int i = 0; i < 4; ++i) {
        QFrame* tile = card(content, QStringLiteral("reportKpiTile"));
        // The ratio holds only between the limits: a width of 158 gives a height of 98, while 258
        // would give 161 and is cut to 150. The lower limit of 96 keeps room for the three lines
        // of text.
        tile->setFixedHeight(std::clamp(int(tileWidth / 1.6), 96, 150));
        auto* t = new QVBoxLayout(tile);
        t->setContentsMargins(16, 12, 16, 12);
        t->setSpacing(4);
        t->addStretch(1);
        t->addWidget(label(QString::fromLatin1(tiles[i].title), tile, 12, QFont::Normal, theme.secondaryText()));
        QLabel* value = label(tiles[i].value, tile, 22, QFont::Bold);
        value->setObjectName(QStringLiteral("reportKpiValue"));
        t->addWidget(value);
        if (tiles[i].growth) {
            // Sign and colour both come from isPositive, so they always agree.
            QLabel* g = label(tiles[i].growth->label(), tile, 12, QFont::DemiBold,
                              tiles[i].growth->isPositive ? kGreen : kRed);
            g->setObjectName(QStringLiteral("reportKpiGrowth"));
            t->addWidget(g);
        }
        t->addStretch(1);
        // Fills the grid row by row: with 3 columns the tile with index 3 goes to row 1, column 0.
        grid->addWidget(tile, i / kpiColumns, i % kpiColumns);
    }
    column->addLayout(grid);

    QVBoxLayout* rows = nullptr;
    QFrame* summary = rowsCard(QStringLiteral("Sales summary"), content, rows);
    rows->addWidget(row(QStringLiteral("Gross sales"), money_.format(s.grossSales), summary));
    rows->addWidget(row(QStringLiteral("Discounts"), money_.format(s.totalDiscount), summary));
    rows->addWidget(row(QStringLiteral("Tax collected"), money_.format(s.totalTax), summary));
    rows->addWidget(row(QStringLiteral("Paid"), money_.format(s.totalPaid), summary));
    rows->addWidget(row(QStringLiteral("Outstanding"), money_.format(s.totalDue), summary));
    rows->addWidget(row(QStringLiteral("Orders"), QString::number(s.ordersCount), summary));
    rows->addWidget(row(QStringLiteral("Cancelled"),
                        QString::number(s.cancelledCount) + QStringLiteral(" (") + money_.format(s.cancelledValue) + u')',
                        summary));
    column->addWidget(summary);

    // Points `rows` at the new card, so the rows of the sales summary must all have been added
    // before this call.
    QFrame* top = rowsCard(QStringLiteral("Top products"), content, rows);
    if (provider_->topProducts().empty()) {
        QLabel* none = label(QStringLiteral("No sales in this period."), top, 14, QFont::Normal, theme.secondaryText());
        none->setObjectName(QStringLiteral("reportEmptyText"));
        rows->addWidget(none);
    }
    for (const TopProductStat& p : provider_->topProducts())
        rows->addWidget(row(p.name + QStringLiteral(" \u00D7 ") + whole(p.qty), money_.format(p.revenue), top));
    column->addWidget(top);
    // Takes up the spare height, so the cards keep their own height at the top of the page.
    column->addStretch(1);
}

void ReportsScreen::renderProfitLoss()
{
    QVBoxLayout* column = columns_[1];
    QWidget* content = column->parentWidget();
    clearLayout(column);
    // The indicator stands in until a statement has been stored. During later loads the statement
    // already held stays visible.
    if (!provider_->profitLoss()) {
        column->addWidget(new LoadingIndicator(content), 1);
        return;
    }
    const DreStatement& d = *provider_->profitLoss();
    // Only puts "-" before the formatted amount. Nothing is calculated on this tab: net revenue,
    // gross profit and EBITDA are shown as the statement holds them.
    auto minus = [this](double v) { return u'-' + money_.format(v); };
    QVBoxLayout* rows = nullptr;
    QFrame* frame = rowsCard(QString(), content, rows);
    rows->addWidget(row(QStringLiteral("Gross revenue"), money_.format(d.grossRevenue), frame));
    rows->addWidget(row(QStringLiteral("Discounts"), minus(d.discounts), frame));
    rows->addWidget(row(QStringLiteral("Taxes"), minus(d.taxes), frame));
    rows->addWidget(divider(frame));
    rows->addWidget(row(QStringLiteral("Net revenue"), money_.format(d.netRevenue), frame, true));
    rows->addWidget(row(QStringLiteral("COGS"), minus(d.cogs), frame));
    // The margin is printed as it stands with a percent sign, so it must already be a percentage:
    // 41.27 gives "Gross profit (41.3%)".
    rows->addWidget(row(QStringLiteral("Gross profit (") + formatFixed(d.grossMargin, 1) + QStringLiteral("%)"),
                        money_.format(d.grossProfit), frame, true));
    rows->addWidget(divider(frame));
    rows->addWidget(row(QStringLiteral("Card fees"), minus(d.cardFees), frame));
    rows->addWidget(row(QStringLiteral("Commissions"), minus(d.commissions), frame));
    rows->addWidget(row(QStringLiteral("Cash expenses"), minus(d.cashExpenses), frame));
    rows->addWidget(row(QStringLiteral("Operating expenses"), minus(d.operatingExpenses), frame));
    rows->addWidget(divider(frame));
    rows->addWidget(row(QStringLiteral("EBITDA (") + formatFixed(d.netMargin, 1) + QStringLiteral("%)"),
                        money_.format(d.ebitda), frame, true));
    column->addWidget(frame);
    column->addStretch(1);
}

void ReportsScreen::renderPaymentMethods()
{
    QVBoxLayout* column = columns_[2];
    QWidget* content = column->parentWidget();
    clearLayout(column);
    if (provider_->paymentMethods().empty())
        column->addWidget(emptyText(QStringLiteral("No payments in this period."), content));
    for (const PaymentMethodStat& m : provider_->paymentMethods()) {
        // The method is a code such as "cash" and is turned into a display name here. The share is
        // a ready percentage too: 12.5 shows as "12.5%", and 0.125 would not.
        column->addWidget(entryCard(AppLocalizations::current().paymentMethodName(m.method),
                                    countText(m.count, QStringLiteral("transaction"), QStringLiteral("transactions")) + kDot
                                        + formatFixed(m.share, 1) + u'%',
                                    {{money_.format(m.amount)}}, content));
    }
    column->addStretch(1);
}

void ReportsScreen::renderTillClosings()
{
    QVBoxLayout* column = columns_[3];
    QWidget* content = column->parentWidget();
    clearLayout(column);
    if (provider_->tillClosings().empty())
        column->addWidget(emptyText(QStringLiteral("No till closings in this period."), content));
    for (const TillClosingStat& t : provider_->tillClosings()) {
        // Exactly 0 is a match. A shortage and a surplus are both shown as an amount in orange,
        // told apart only by the formatted number.
        const bool matched = t.cashDifference == 0;
        // The day is taken after the change to local time: 23:30 UTC on 5 March is 6 March at
        // UTC+2. A closing without a time gets an empty subtitle, and so no second line.
        column->addWidget(entryCard(t.terminalId, t.closedAt ? dayText(t.closedAt->toLocalTime().date()) : QString(),
                                    {{money_.format(t.countedClosingBalance)},
                                     {matched ? QStringLiteral("Matched") : money_.format(t.cashDifference), 12,
                                      QFont::Normal, matched ? kGreen : kDarkOrange}},
                                    content));
    }
    column->addStretch(1);
}

void ReportsScreen::renderCommissions()
{
    QVBoxLayout* column = columns_[4];
    QWidget* content = column->parentWidget();
    clearLayout(column);
    if (provider_->commissions().empty())
        column->addWidget(emptyText(QStringLiteral("No sales in this period."), content));
    for (const CommissionStat& c : provider_->commissions()) {
        // The rate is ready-made text and is not formatted here. The commission stands below the
        // revenue in smaller, paler type, which marks the revenue as the main figure.
        column->addWidget(entryCard(c.name,
                                    c.role + kDot + countText(c.salesCount, QStringLiteral("sale"), QStringLiteral("sales")) + kDot
                                        + c.formattedRate,
                                    {{money_.format(c.totalRevenue)},
                                     {QStringLiteral("Comm. ") + money_.format(c.totalCommission), 12, QFont::Normal,
                                      currentTheme().secondaryText()}},
                                    content));
    }
    column->addStretch(1);
}

void ReportsScreen::renderAging()
{
    QVBoxLayout* column = columns_[5];
    QWidget* content = column->parentWidget();
    clearLayout(column);
    // As on the P&L tab, the indicator shows until a first report has been stored.
    if (!provider_->aging()) {
        column->addWidget(new LoadingIndicator(content), 1);
        return;
    }
    const AgingReport& a = *provider_->aging();
    // The total is the report's own figure and is not added up from the brackets below.
    QLabel* total = label(QStringLiteral("Total receivables: ") + money_.format(a.totalReceivables), content, 16, QFont::Bold);
    total->setObjectName(QStringLiteral("reportAgingTotal"));
    column->addWidget(total);
    for (const AgingBracket& b : a.brackets)
        column->addWidget(entryCard(b.label, QString(), {{QString::number(b.count) + kDot + money_.format(b.amount)}}, content));
    column->addSpacing(6);
    column->addWidget(label(QStringLiteral("By customer"), content, 16, QFont::Bold));
    // Stands under the "By customer" heading, so the total and the brackets above remain visible
    // even when no customer owes anything.
    if (a.customers.empty())
        column->addWidget(emptyText(QStringLiteral("No outstanding balances."), content));
    for (const AgingCustomer& c : a.customers) {
        column->addWidget(entryCard(c.name,
                                    countText(c.invoicesCount, QStringLiteral("invoice"), QStringLiteral("invoices")) + kDot
                                        + countText(c.daysOverdue, QStringLiteral("day"), QStringLiteral("days"))
                                        + QStringLiteral(" overdue"),
                                    {{money_.format(c.totalDue)}}, content));
    }
    column->addStretch(1);
}

// Opens the picker on the current range and hands the choice to the provider. A dismissed picker
// gives no value, which leaves the range as it was and starts no request.
QCoro::Task<void> ReportsScreen::pickDateRange()
{
    if (!provider_)
        co_return;
    // The screen can be destroyed while the picker is open; this pointer then turns null and the
    // coroutine ends without touching a member.
    QPointer<ReportsScreen> self(this);
    const DateRange initial(provider_->startDate(), provider_->endDate());
    const QDateTime at = now();
    const std::optional<DateRange> picked =
        co_await showPosDateRangePicker(this, initial, QDate(2020, 1, 1), QDate(2100, 1, 1), at);
    if (!self || !picked || !provider_)
        co_return;
    // The tab index is read after the picker has closed, so the load is for the tab that is
    // showing at that moment.
    provider_->setDateRange(picked->start, picked->end, tabs_->currentIndex());
}

// Fetches the current tab's CSV text, passes it to the save dialog and reports the result in a
// snack bar. Failures of the request and of the saving meet in the same handler and give the same
// kind of message.
QCoro::Task<void> ReportsScreen::exportCsv()
{
    // Fixed before the first wait, so switching tabs during the request changes neither the report
    // nor the file name.
    const QString code = exportCodes.value(tabs_->currentIndex());
    if (code.isEmpty() || !provider_)
        co_return;
    QPointer<ReportsScreen> self(this);
    // Held here: the dialog may still be open when the screen goes.
    const std::shared_ptr<SaveFileDialog> dialog = saveDialog_;
    // Kept outside the try block, so that one test of `self` after it covers both messages.
    std::optional<QString> failure;
    bool saved = false;
    try {
        const QString csv = co_await provider_->exportCsv(code);
        const QString name = QStringLiteral("report_") + code + u'_' + QString::number(now().toMSecsSinceEpoch())
                           + QStringLiteral(".csv");
        if (!self)
            co_return;
        saved = co_await downloadFileImpl(SpreadsheetSafeCsv::from(csv).toUtf8(), name, *dialog);
    } catch (const std::exception& e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // A save that ends with false and without an exception shows no message at all.
    if (failure)
        showSnackBar(this, QStringLiteral("Export failed: ") + *failure);
    else if (saved)
        showSnackBar(this, QStringLiteral("Report saved."));
}
