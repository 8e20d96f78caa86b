/*
 * Builds a dashboard page whose figures come from two sources: a summary fixed at construction and
 * a provider whose figures take over once it is loaded. build() makes the whole page for one of
 * three width classes and runs again, after a turn of the event loop, when a resize leads to
 * another class. The metric cards have a shorter path: metrics() merges the sources,
 * rebuildMetrics() draws the result and remembers it, and followProvider() compares new figures
 * with that memory. Taps leave through the router, the callbacks or, in the demo banner, the URL
 * launcher.
 */
#include "features/dashboard/widgets/RedesignedMetricDashboard.h"

#include "BuildSettings.h"
#include "core/providers/AppProviders.h"
#include "core/providers/DashboardProvider.h"
#include "core/services/DynamicStringService.h"
#include "core/services/UrlLauncher.h"
#include "core/widgets/AppRouter.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/ClickableFrame.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/charts/Sparkline.h"
#include "features/chat/widgets/ChatBubbleLayout.h"
#include "features/dashboard/widgets/DashboardParts.h"
#include "features/dashboard/widgets/SalesOverviewChart.h"
#include "l10n/AppLocalizations.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QUrl>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Icon code points from Unicode's private use area, to be drawn through MaterialIcon and not set
// as ordinary text. Size and colour are chosen where an icon is made.
constexpr char16_t paymentsGlyph = 0xef63;
constexpr char16_t inventoryGlyph = 0xe1a1;
constexpr char16_t calendarGlyph = 0xe935;
constexpr char16_t errorGlyph = 0xe000;
constexpr char16_t clockGlyph = 0xe8b5;
constexpr char16_t chevronGlyph = 0xe5cc;
constexpr char16_t sendGlyph = 0xe163;
constexpr char16_t addBoxGlyph = 0xe146;
constexpr char16_t posGlyph = 0xf17e;
constexpr char16_t personAddGlyph = 0xe7fe;
constexpr char16_t chartGlyph = 0xe26b;
constexpr char16_t openGlyph = 0xe89e;

// These accents are the same in the light and the dark look. Amber also marks falling trends and
// transactions that are not completed, and green stands in for a missing primary colour, so
// changing one reaches further than a single card.
const QColor green(0x10, 0xB9, 0x81);
const QColor amber(0xF5, 0x9E, 0x0B);
const QColor red(0xEF, 0x44, 0x44);
const QColor blue(0x25, 0x63, 0xEB);

// The service gets nothing but the English text, so rewording a literal changes what it is asked
// to translate. The second form takes UTF-8 literals directly, as the action labels in
// quickActions() need.
QString translated(const QString& text) { return DynamicStringService::t(text); }
QString translated(const char* text) { return DynamicStringService::t(QString::fromUtf8(text)); }

// Unlike the accents, these colours depend on the brightness of the theme. They are copied into
// style sheets and pixmaps when a widget is made, so existing widgets do not follow a later
// change.
struct MetricLook {
    bool dark = false;
    QColor card;
    QColor border;
    QColor text;
    QColor secondary;
    QColor primary;
};

// Only the brightness and the primary colour come from the theme; the other colours are fixed
// pairs for dark and light.
MetricLook metricLook()
{
    const AppTheme theme = currentTheme();
    MetricLook l;
    l.dark = theme.brightness() == Brightness::dark;
    l.card = l.dark ? QColor(0x1E, 0x29, 0x3B) : QColor(Qt::white);
    // The dark border is white at 8 percent opacity. Style sheets must therefore take it as
    // name(QColor::HexArgb), which gives #14ffffff; plain name() drops the alpha and would draw a
    // solid white line.
    l.border = l.dark ? QColor::fromRgbF(1, 1, 1, 0.08) : QColor(0xE2, 0xE8, 0xF0);
    l.text = l.dark ? QColor(Qt::white) : QColor(0x0F, 0x17, 0x2A);
    l.secondary = l.dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B);
    // An invalid colour would turn black when written into a style sheet, hence the fallback.
    l.primary = theme.colorScheme().primary.isValid() ? theme.colorScheme().primary : green;
    return l;
}

// Gives a card its shadow, stronger in the dark look (alpha 60 of 255) than in the light one (18),
// where a faint one is enough to be seen. A widget holds one graphics effect and owns it, so
// calling this on a widget that has an effect replaces that effect.
void softShadow(QWidget* w)
{
    auto* shadow = new QGraphicsDropShadowEffect(w);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, metricLook().dark ? 60 : 18));
    w->setGraphicsEffect(shadow);
}

// Draws an icon on a rounded patch of its own colour at 12 percent opacity, so one colour argument
// sets both. The first size is the patch, the second the icon on it: 32 and 17 leave about 7 px
// around it.
QLabel* tintedIcon(char16_t glyph, const QColor& colour, int box, int glyphSize, int radius, QWidget* parent)
{
    auto* icon = new PlainLabel(parent);
    icon->setFixedSize(box, box);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(MaterialIcon::pixmap(glyph, colour, glyphSize));
    icon->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;").arg(DashboardParts::rgba(colour, 0.12)).arg(radius));
    return icon;
}

QWidget* pushRoute(QWidget* context, const QString& route, const QVariantMap& arguments)
{
    // Without arguments the route gets an invalid QVariant rather than an empty map, so the
    // receiver can tell "none given" from a map. The result of this function is always null and
    // carries no meaning.
    AppRouter::push(context, route, arguments.isEmpty() ? QVariant() : QVariant(arguments));
    return nullptr;
}

} // namespace

// Looks up the app's dashboard provider once and passes it on. Where no AppProviders exists the
// provider is null, and the page then shows the summary's figures alone.
RedesignedMetricDashboard::RedesignedMetricDashboard(DashboardSummaryModel summary, Callbacks callbacks,
                                                     bool isDemoMode, QWidget* parent)
    : RedesignedMetricDashboard(std::move(summary), std::move(callbacks), isDemoMode,
                                AppProviders::current() ? AppProviders::current()->dashboard() : nullptr, parent)
{
}

RedesignedMetricDashboard::RedesignedMetricDashboard(DashboardSummaryModel summary, Callbacks callbacks,
                                                     bool isDemoMode, DashboardProvider* provider, QWidget* parent)
    : QWidget(parent), summary_(std::move(summary)), callbacks_(std::move(callbacks)), demo_(isDemoMode),
      provider_(provider)
{
    setObjectName(QStringLiteral("redesignedDashboard"));
    if (parent)
        resize(parent->width(), height()); // built for the width it will most likely get
    // The layout and the signal connection are in place before build(), so a change the provider
    // reports while the page is being made is not missed. Without a provider there is nothing to
    // follow.
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    if (provider_)
        connect(provider_, &DashboardProvider::changed, this, &RedesignedMetricDashboard::followProvider);
    build();
}

// Translates the salutation but leaves the name after it alone. "Good Morning, Corner Shop" is
// split into "Good Morning", which is translated, and "Corner Shop", which is put back as it was
// after ", ". A title of another form goes to the translation as a whole.
QString RedesignedMetricDashboard::translatedGreeting(const QString& title)
{
    // Static, so the pattern is compiled once. It is case-sensitive and knows just these three
    // salutations; a new one has to be added here before its name part is kept out of the
    // translation.
    static const QRegularExpression greeting(QStringLiteral("^(Good Morning|Good Afternoon|Good Evening),\\s*(.*)$"));
    const QRegularExpressionMatch m = greeting.match(title);
    if (!m.hasMatch() || m.captured(2).contains(u'\n'))
        return translated(title);
    return translated(m.captured(1)) + QStringLiteral(", ") + m.captured(2);
}

// Merges the summary with the provider into the list of cards. The choice is made field by field,
// not card by card: a loaded provider with a total but an empty trend gives a card with the
// provider's total and the summary's trend. An unloaded or missing provider changes nothing.
std::vector<RedesignedMetricDashboard::Metric> RedesignedMetricDashboard::metrics() const
{
    const MetricsSummaryData& m = summary_.metrics;
    const DashboardProvider* p = provider_.data();
    // True only when a provider exists, so the tests below may use p directly after checking
    // loaded.
    const bool loaded = p && p->isLoaded();
    auto pick = [loaded](const QString& mine, const QString& fallback) { return loaded && !mine.isEmpty() ? mine : fallback; };
    auto pickSeries = [loaded](const std::vector<double>& mine, const std::vector<double>& fallback) {
        return loaded && !mine.empty() ? mine : fallback;
    };
    // Differs from pick in its fallback, which may be absent. That absence is kept, and
    // metricCard() then leaves out the trend chip.
    auto optPick = [loaded](const QString& mine, const std::optional<QString>& fallback) -> std::optional<QString> {
        if (loaded && !mine.isEmpty())
            return mine;
        return fallback;
    };

    // The arrow follows the figure it stands beside: the provider's direction only goes with the provider's own
    // trend text, never with the summary's (a falling summary figure must not get a rising arrow).
    std::vector<Metric> out;
    // The key ties the card to its colour and icon in metricCard() and becomes part of its object
    // names. The English label is translated there too, so the list stays free of translated text.
    Metric sales{QStringLiteral("sales"), QStringLiteral("Total Sales"),
                 pick(p ? p->formattedTotalSales() : QString(), m.revenue.value),
                 optPick(p ? p->salesTrend() : QString(), m.revenue.change),
                 loaded && !p->salesTrend().isEmpty() ? p->isSalesPositive() : m.revenue.isPositive,
                 pickSeries(p ? p->salesSparkline() : std::vector<double>{}, m.revenue.sparkline),
                 QStringLiteral("/sales"), {}};
    Metric orders{QStringLiteral("orders"), QStringLiteral("Total Orders"),
                  pick(p ? p->formattedTotalOrders() : QString(), m.orders.value),
                  optPick(p ? p->ordersTrend() : QString(), m.orders.change),
                  loaded && !p->ordersTrend().isEmpty() ? p->isOrdersPositive() : m.orders.isPositive,
                  pickSeries(p ? p->ordersSparkline() : std::vector<double>{}, m.orders.sparkline),
                  QStringLiteral("/orders"), {}};
    Metric customers{QStringLiteral("customers"), QStringLiteral("Total Customers"),
                     pick(p ? p->formattedTotalCustomers() : QString(), m.customers.value),
                     optPick(p ? p->customerTrend() : QString(), m.customers.change),
                     m.customers.isPositive, m.customers.sparkline, QStringLiteral("/customers"), {}};
    // Only the figure can come from the provider here; trend, direction and line are the
    // summary's. The route argument asks the inventory page for its low-stock filter.
    Metric low{QStringLiteral("lowStock"), QStringLiteral("Low Stock Items"),
               pick(p ? p->formattedLowStockItems() : QString(), m.lowStock.value), m.lowStock.change,
               m.lowStock.isPositive, m.lowStock.sparkline, QStringLiteral("/inventory"),
               QVariantMap{{QStringLiteral("filter"), QStringLiteral("low_stock")}}};
    // This is the order in which the cards appear, from left to right and then downwards.
    out = {sales, orders, customers, low};
    return out;
}

void RedesignedMetricDashboard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Three classes: 2 for the wide page, 1 for two columns of cards, 0 for a single column. The
    // same expression stands in the timer below and in build(); all three must agree, or the page
    // would either miss a rebuild or repeat it.
    const int cls = width() >= wideFrom ? 2 : width() >= twoColumnsFrom ? 1 : 0;
    // Built after the resize has settled: building inside a layout pass of the parents confuses it.
    if (!building_ && builtWidthClass_ != cls) {
        // Later resize events queue nothing while this is set. The timer belongs to the page, so
        // it does not fire after the page is gone.
        building_ = true;
        QTimer::singleShot(0, this, [this] {
            building_ = false;
            // Checked again with the width of that moment: if the page is back in the class it was
            // built for, nothing is rebuilt.
            if (builtWidthClass_ != (width() >= wideFrom ? 2 : width() >= twoColumnsFrom ? 1 : 0))
                build();
        });
    }
}

void RedesignedMetricDashboard::build()
{
    // Has to be set before the parts are made, because greeting() and rebuildMetrics() dereference
    // it.
    builtWidthClass_ = width() >= wideFrom ? 2 : width() >= twoColumnsFrom ? 1 : 0;
    const bool wide = *builtWidthClass_ == 2;
    clearLayout(column_); // the previous arrangement goes at once
    content_ = new QWidget(this);
    auto* c = new QVBoxLayout(content_);
    c->setContentsMargins(0, 0, 0, 32);
    c->setSpacing(0);
    if (demo_) {
        c->addWidget(demoBanner());
        c->addSpacing(14);
    }
    c->addWidget(greeting());
    c->addSpacing(18);
    // The cards get a host of their own, so that rebuildMetrics() can replace them later without
    // touching the chart, the lists or the scroll of parts around them.
    metricsHost_ = new QWidget(content_);
    metricsHost_->setObjectName(QStringLiteral("redesignedMetrics"));
    // A layout made with a widget as its parent installs itself there, so the pointer need not be
    // kept; layout() finds it again.
    new QVBoxLayout(metricsHost_);
    metricsHost_->layout()->setContentsMargins(0, 0, 0, 0);
    c->addWidget(metricsHost_);
    // Runs before the chart is made. Making the chart can cause the provider to report a change,
    // and followProvider() then already has the shown figures to compare with.
    rebuildMetrics();
    c->addSpacing(20);

    // The chart gets the address of the stores only when both the api and the preferences exist,
    // and a null pointer otherwise. The provider may be null as well.
    chart_ = new SalesOverviewChart(summary_.salesOverview, callbacks_.onSalesPeriodChanged, provider_.data(),
                                    AppProviders::current() && AppProviders::current()->api() &&
                                            AppProviders::current()->preferences()
                                        ? &AppProviders::current()->stores()
                                        : nullptr,
                                    content_);
    QWidget* receivable = receivables();
    if (wide) {
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        // With the width hints ignored, the weights 7 and 5 alone divide the row: of 1200 px left
        // after the gap, the chart gets 700 and the receivables 500. Top alignment keeps each card
        // at its own height.
        chart_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        receivable->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(chart_, 7, Qt::AlignTop);
        row->addWidget(receivable, 5, Qt::AlignTop);
        c->addLayout(row);
    } else {
        c->addWidget(chart_);
        c->addSpacing(16);
        c->addWidget(receivable);
    }
    c->addSpacing(20);
    c->addWidget(quickActions());
    c->addSpacing(20);
    c->addWidget(recentTransactions());
    column_->addWidget(content_);
}

QWidget* RedesignedMetricDashboard::demoBanner()
{
    auto* bar = new QFrame(content_);
    bar->setObjectName(QStringLiteral("redesignedDemoBanner"));
    // The id selector limits the gradient to the bar. A rule without a selector would also apply
    // to the labels inside it.
    bar->setStyleSheet(QStringLiteral("#redesignedDemoBanner{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #F59E0B,"
                                      "stop:1 #EA580C);border-radius:14px;}"));
    auto* shadow = new QGraphicsDropShadowEffect(bar);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0xF5, 0x9E, 0x0B, 90));
    bar->setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(12);
    QLabel* tag = DashboardParts::label(AppLocalizations::current().demoMode(), 10, QFont::Black, Qt::white, bar);
    tag->setStyleSheet(tag->styleSheet() + QStringLiteral("QLabel{background:rgba(255,255,255,51);border-radius:6px;padding:3px 8px;}"));
    row->addWidget(tag);
    row->addWidget(DashboardParts::label(translated("Sample data active. Explore live web POS interface."), 12, QFont::Normal, Qt::white, bar, true), 1);
    auto* button = new QPushButton(QStringLiteral("🚀 ") + translated("Try the web POS"), bar);
    button->setObjectName(QStringLiteral("redesignedDemoButton"));
    // Only the emoji font has the rocket. Named after the text's own family it is taken at once; left to
    // the fallback, the button's first layout asks the font configuration about one fallback family after
    // another until one has it (about 15 ms of the home page's first turn, once per thread and font).
    button->setFont(ChatBubbleLayout::withEmoji(button->font()));
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(MaterialIcon::icon(openGlyph, QColor(0x9A, 0x34, 0x12), 14));
    // Right-to-left layout puts the icon after the text.
    button->setLayoutDirection(Qt::RightToLeft);
    button->setStyleSheet(QStringLiteral("QPushButton{background:white;color:#9A3412;border:none;border-radius:10px;"
                                         "padding:6px 12px;font-weight:700;font-size:12px;}"));
    connect(button, &QPushButton::clicked, this, [] {
        // A name before "::" is looked up among namespaces and types only, so build:: means the
        // namespace here although the class has a method called build(). The click does nothing
        // when the launcher cannot open the address.
        const QUrl address(QString::fromUtf8(build::demoWebPosUrl));
        UrlLauncher& launcher = UrlLauncher::current();
        if (launcher.canOpen(address))
            launcher.open(address);
    });
    row->addWidget(button);
    return bar;
}

// Builds the salutation with the date badge, side by side on the wide page and stacked otherwise.
// The date is text from the summary, so it does not move on by itself while the page stays open.
QWidget* RedesignedMetricDashboard::greeting()
{
    const MetricLook l = metricLook();
    const bool wide = *builtWidthClass_ == 2;
    auto* box = new QWidget(content_);
    auto* texts = new QWidget(box);
    auto* tc = new QVBoxLayout(texts);
    tc->setContentsMargins(0, 0, 0, 0);
    tc->setSpacing(4);
    QLabel* title = DashboardParts::label(translatedGreeting(summary_.greeting.title), wide ? 22 : 18, QFont::ExtraBold, l.text, texts);
    title->setObjectName(QStringLiteral("redesignedGreeting"));
    // A long shop name may take several lines instead of forcing the page wider.
    title->setWordWrap(true);
    tc->addWidget(title);
    tc->addWidget(DashboardParts::label(translated("Here's what's happening at your store today."), 12, QFont::Normal, l.secondary, texts));

    // The date badge; no weather source exists behind the dashboard, so no weather badge is shown.
    auto* badge = new QFrame(box);
    badge->setObjectName(QStringLiteral("redesignedDateBadge"));
    badge->setStyleSheet(QStringLiteral("#redesignedDateBadge{background:%1;border:1px solid %2;border-radius:14px;}")
                             .arg(l.card.name(), l.border.name(QColor::HexArgb)));
    auto* br = new QHBoxLayout(badge);
    br->setContentsMargins(10, 5, 12, 5);
    br->setSpacing(6);
    auto* icon = new PlainLabel(badge);
    icon->setPixmap(MaterialIcon::pixmap(calendarGlyph, l.secondary, 14));
    br->addWidget(icon);
    QLabel* date = DashboardParts::label(summary_.statusBadges.dateText, 12, QFont::DemiBold, l.text, badge);
    date->setObjectName(QStringLiteral("redesignedDateText"));
    br->addWidget(date);

    if (wide) {
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(texts, 1);
        row->addWidget(badge, 0, Qt::AlignVCenter);
    } else {
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        col->addWidget(texts);
        col->addWidget(badge, 0, Qt::AlignLeft);
    }
    return box;
}

void RedesignedMetricDashboard::followProvider()
{
    // The provider tells of every change, most of them the chart's alone (its series, its loading state,
    // the series the chart hands it when it is made): the cards are made again only when what they show
    // changed, not thrown away and made alike in the turn after the page's first.
    if (metrics() != shownMetrics_)
        rebuildMetrics();
}

// Replaces the cards alone, both during build() and on a provider change. It needs a width class
// that is already set, and it keeps to the class of the last build, even if a resize is still
// waiting for its turn.
void RedesignedMetricDashboard::rebuildMetrics()
{
    if (!metricsHost_)
        return;
    QLayout* old = metricsHost_->layout();
    clearLayout(old);
    auto* grid = new QWidget(metricsHost_);
    grid->setObjectName(QStringLiteral("redesignedMetricGrid"));
    const std::vector<Metric> all = metrics();
    // Remembers exactly the list that is drawn below, which is what followProvider() compares
    // with. Calling metrics() a second time for this could store figures that were never shown.
    shownMetrics_ = all;
    if (*builtWidthClass_ == 2) {
        auto* row = new QHBoxLayout(grid);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (const Metric& m : all) {
            QWidget* card = metricCard(m, grid);
            card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            // These margins belong to the outer widget that metricCard() returns, not to the
            // visible card. With 6 px on either side, neighbouring cards stand 12 px apart; the
            // layout's own spacing is 0 for that reason.
            card->layout()->setContentsMargins(6, 0, 6, 0);
            row->addWidget(card, 1);
        }
    } else {
        const int columns = *builtWidthClass_ == 1 ? 2 : 1;
        auto* g = new QGridLayout(grid);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(10);
        for (size_t i = 0; i < all.size(); ++i) {
            QWidget* card = metricCard(all[i], grid);
            // One height for the cards in the grid, whether or not a card has a trend chip.
            card->setFixedHeight(narrowCardHeight);
            card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            // Division gives the row and the remainder the column: card 3 lands in row 1, column 1
            // with two columns, and in row 3, column 0 with one.
            g->addWidget(card, int(i) / columns, int(i) % columns);
        }
    }
    old->addWidget(grid);
}

// Makes one card inside a plain outer widget and returns the outer one. A caller that wants the
// visible frame has to look for the object name, such as metricCard-sales.
QWidget* RedesignedMetricDashboard::metricCard(const Metric& m, QWidget* parent)
{
    const MetricLook l = metricLook();
    // The last branch takes any key that is not listed, which today is the low-stock card. A new
    // metric needs its own branch here and in the icon choice below, or it will look like that
    // card.
    const QColor accent = m.key == u"sales"    ? green
                          : m.key == u"orders" ? QColor(0x02, 0x84, 0xC7)
                          : m.key == u"customers" ? QColor(0x8B, 0x5C, 0xF6)
                                                  : amber;
    // The local name does not get in the way of glyph::people: before "::" only namespaces and
    // types are considered.
    const char16_t glyph = m.key == u"sales" ? paymentsGlyph
                           : m.key == u"orders" ? glyph::shoppingBag
                           : m.key == u"customers" ? glyph::people
                                                   : inventoryGlyph;
    auto* outer = new QWidget(parent); // carries the side margins of the wide row
    auto* ol = new QVBoxLayout(outer);
    ol->setContentsMargins(0, 0, 0, 0);
    auto* card = new ClickableFrame(outer);
    card->setObjectName(QStringLiteral("metricCard-") + m.key);
    card->setStyleSheet(QStringLiteral("#metricCard-%1{background:%2;border:1px solid %3;border-radius:20px;}")
                            .arg(m.key, l.card.name(), l.border.name(QColor::HexArgb)));
    softShadow(card);
    const QString route = m.route;
    const QVariantMap arguments = m.arguments;
    // The handler holds copies, as m refers to a list that ends with rebuildMetrics(). The guarded
    // pointer turns null when the page is destroyed, so a late click does nothing.
    QPointer<QWidget> self(this);
    card->onClick = [self, route, arguments] {
        if (self)
            pushRoute(self, route, arguments);
    };
    QBoxLayout* c = DashboardParts::column(card, 16, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(tintedIcon(glyph, accent, 32, 17, 10, card));
    top->addStretch(1);
    // An absent trend and an empty one are treated alike: no chip.
    if (m.trend && !m.trend->isEmpty()) {
        // A falling figure is shown in amber with a downward arrow, not in red. Colour, arrow and
        // the "positive" property all follow the one flag.
        const QColor tone = m.positive ? green : amber;
        auto* pill = new QFrame(card);
        pill->setObjectName(QStringLiteral("metricTrend-") + m.key);
        pill->setProperty("positive", m.positive);
        pill->setStyleSheet(QStringLiteral("#metricTrend-%1{background:%2;border-radius:10px;}")
                                .arg(m.key, DashboardParts::rgba(tone, 0.12)));
        auto* pr = new QHBoxLayout(pill);
        pr->setContentsMargins(6, 2, 8, 2);
        pr->setSpacing(2);
        auto* arrow = new PlainLabel(pill);
        arrow->setPixmap(MaterialIcon::pixmap(m.positive ? glyph::arrowUpward : glyph::arrowDownward, tone, 12));
        pr->addWidget(arrow);
        QLabel* trendText = DashboardParts::label(*m.trend, 11, QFont::Bold, tone, pill);
        trendText->setObjectName(QStringLiteral("metricTrendText-") + m.key);
        pr->addWidget(trendText);
        top->addWidget(pill);
    }
    c->addLayout(top);
    c->addSpacing(12);
    QLabel* value = DashboardParts::label(m.value, 18, QFont::Black, l.text, card, true);
    value->setObjectName(QStringLiteral("metricValue-") + m.key);
    c->addWidget(value);
    c->addSpacing(2);
    c->addWidget(DashboardParts::label(translated(m.label), 11, QFont::Normal, l.secondary, card, true));
    // Takes up the spare height of a fixed-height card, so the small line chart sits at the bottom
    // edge in each of them.
    c->addStretch(1);
    c->addSpacing(8);
    auto* spark = new Sparkline(card);
    spark->setObjectName(QStringLiteral("metricSparkline-") + m.key);
    spark->setFixedHeight(24);
    spark->setValues(m.sparkline);
    spark->setColour(accent);
    spark->setLineWidth(2);
    spark->setFillOpacity(0.25);
    c->addWidget(spark);
    ol->addWidget(card);
    return outer;
}

// Shows the outstanding total and, below it, two rows that lead to the sales page with a filter
// set. The amounts are ready-made texts from the summary; nothing is added up here.
QWidget* RedesignedMetricDashboard::receivables()
{
    const MetricLook l = metricLook();
    const ReceivablesSummaryData& r = summary_.receivables;
    QFrame* card = DashboardParts::frame(QStringLiteral("receivablesCard"), l.card, l.border, 24, content_);
    softShadow(card);
    QBoxLayout* c = DashboardParts::column(card, 18, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(DashboardParts::label(translated("Amount Receivable"), 15, QFont::Bold, l.text, card), 1);
    // Tests whether a count was given, not whether it is above zero: a count of 0 still shows the
    // chip.
    if (r.invoiceCount) {
        QLabel* count = DashboardParts::label(QString::number(*r.invoiceCount) + u' ' + translated("Invoices"), 11, QFont::Bold, red, card);
        count->setObjectName(QStringLiteral("receivablesInvoiceCount"));
        count->setStyleSheet(count->styleSheet() + QStringLiteral("QLabel{background:%1;border-radius:10px;padding:3px 10px;}")
                                                       .arg(DashboardParts::rgba(red, 0.12)));
        head->addWidget(count);
    }
    c->addLayout(head);
    c->addSpacing(10);
    QLabel* total = DashboardParts::label(r.totalOutstanding, 26, QFont::Black, l.text, card, true);
    total->setObjectName(QStringLiteral("receivablesTotal"));
    c->addWidget(total);
    c->addWidget(DashboardParts::label(translated("Total outstanding pending customer payment"), 11, QFont::Normal, l.secondary, card));
    c->addSpacing(12);
    auto* divider = new QFrame(card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(l.border.name(QColor::HexArgb)));
    c->addWidget(divider);
    c->addSpacing(6);

    // Builds one row and adds it to the card. Capturing by reference is fine for this helper,
    // because it is called only below, while the locals still exist; the click handler inside
    // outlives them and so copies what it needs.
    auto row = [&](const QString& name, char16_t glyph, const QColor& colour, const QString& label,
                   const std::optional<QString>& amount, const QString& filter) {
        auto* tap = new ClickableFrame(card);
        tap->setObjectName(name);
        // The two-argument form of arg() fills both places of %1 with the name in one pass. The
        // name must therefore be usable as an id in a style sheet.
        tap->setStyleSheet(QStringLiteral("#%1{background:transparent;border-radius:10px;}#%1:hover{background:%2;}")
                               .arg(name, DashboardParts::rgba(colour, 0.06)));
        auto* h = new QHBoxLayout(tap);
        h->setContentsMargins(4, 8, 4, 8);
        h->setSpacing(10);
        h->addWidget(tintedIcon(glyph, colour, 26, 15, 8, tap));
        h->addWidget(DashboardParts::label(translated(label), 12, QFont::Normal, l.text, tap), 1);
        // The analytics answer gives the total only; a split of it is shown when a source provides one.
        if (amount) {
            QLabel* value = DashboardParts::label(*amount, 12, QFont::Bold, l.text, tap);
            value->setObjectName(name + QStringLiteral("Amount"));
            h->addWidget(value);
        }
        auto* chevron = new PlainLabel(tap);
        chevron->setPixmap(MaterialIcon::pixmap(chevronGlyph, l.secondary, 18));
        h->addWidget(chevron);
        QPointer<QWidget> self(this);
        tap->onClick = [self, filter] {
            // The filter travels as a route argument, so the sales page opens with "overdue" or
            // "due_today" according to the row that was tapped. The row can be tapped even when it
            // shows no amount.
            if (self)
                pushRoute(self, QStringLiteral("/sales"), QVariantMap{{QStringLiteral("initial_due_filter"), filter}});
        };
        c->addWidget(tap);
    };
    row(QStringLiteral("receivableOverdue"), errorGlyph, red, QStringLiteral("Overdue Amount"), r.overdueAmount,
        QStringLiteral("overdue"));
    row(QStringLiteral("receivableDueToday"), clockGlyph, amber, QStringLiteral("Due Today"), r.dueTodayAmount,
        QStringLiteral("due_today"));
    c->addSpacing(12);
    auto* send = new QPushButton(MaterialIcon::icon(sendGlyph, blue, 16), translated("Send Payment Reminders"), card);
    send->setObjectName(QStringLiteral("receivablesSendReminders"));
    send->setCursor(Qt::PointingHandCursor);
    send->setStyleSheet(QStringLiteral("QPushButton{background:transparent;color:#2563EB;border:1px solid #2563EB;"
                                       "border-radius:12px;padding:9px;font-weight:600;}"
                                       "QPushButton:hover{background:rgba(37,99,235,20);}"));
    connect(send, &QPushButton::clicked, this, [this] {
        if (callbacks_.onViewAllTransactions)
            callbacks_.onViewAllTransactions();
    });
    c->addWidget(send);
    return card;
}

// Puts four actions in one row at any width class; the tiles get narrower rather than wrap.
QWidget* RedesignedMetricDashboard::quickActions()
{
    const MetricLook l = metricLook();
    auto* box = new QWidget(content_);
    auto* c = new QVBoxLayout(box);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(10);
    c->addWidget(DashboardParts::label(translated("Quick Actions"), 14, QFont::Bold, l.text, box));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Local description of a tile. The key ends up in the object name, the label is translated
    // when the tile is made, and the callback may be empty.
    struct Spec {
        const char* key;
        const char* label;
        char16_t glyph;
        QColor colour;
        std::function<void()> callback;
    };
    const Spec specs[] = {
        {"addProduct", "Add Product", addBoxGlyph, QColor(0x06, 0xB6, 0xD4), callbacks_.onAddProduct},
        {"createOrder", "Create Order", posGlyph, blue, callbacks_.onCreateOrder},
        {"addCustomer", "Add Customer", personAddGlyph, QColor(0x8B, 0x5C, 0xF6), callbacks_.onAddCustomer},
        {"viewReports", "View Reports", chartGlyph, amber, callbacks_.onViewReports},
    };
    for (const Spec& s : specs) {
        auto* tile = new ClickableFrame(box);
        const QString name = QStringLiteral("quickAction-") + QLatin1String(s.key);
        tile->setObjectName(name);
        // Without the width hint, tiles with long translations stay as wide as the others.
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        tile->setStyleSheet(QStringLiteral("#%1{background:%2;border:1px solid %3;border-radius:16px;}#%1:hover{border-color:%4;}")
                                .arg(name, l.card.name(), l.border.name(QColor::HexArgb), s.colour.name()));
        // Copied out of the table, which ends with this function, while the tile can be clicked
        // long after. An empty callback makes the tap do nothing; calling it without the test
        // would throw.
        const std::function<void()> callback = s.callback;
        tile->onClick = [callback] {
            if (callback)
                callback();
        };
        auto* tc = new QVBoxLayout(tile);
        tc->setContentsMargins(8, 14, 8, 14);
        tc->setSpacing(8);
        tc->addWidget(tintedIcon(s.glyph, s.colour, 36, 20, 11, tile), 0, Qt::AlignHCenter);
        QLabel* label = DashboardParts::label(translated(s.label), 11, QFont::Bold, l.text, tile, true);
        label->setAlignment(Qt::AlignCenter);
        tc->addWidget(label);
        row->addWidget(tile, 1);
    }
    c->addLayout(row);
    return box;
}

// Lists the summary's transactions as they come, neither sorted nor cut here. The header with
// "View All" is made first, so it is there for an empty list too.
QWidget* RedesignedMetricDashboard::recentTransactions()
{
    const MetricLook l = metricLook();
    QFrame* card = DashboardParts::frame(QStringLiteral("recentTransactionsCard"), l.card, l.border, 24, content_);
    softShadow(card);
    QBoxLayout* c = DashboardParts::column(card, 18, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(DashboardParts::label(translated("Recent Transactions"), 15, QFont::Bold, l.text, card), 1);
    auto* all = new QPushButton(translated("View All"), card);
    all->setObjectName(QStringLiteral("recentTransactionsViewAll"));
    all->setCursor(Qt::PointingHandCursor);
    all->setFlat(true);
    all->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;background:transparent;font-weight:600;}").arg(blue.name()));
    connect(all, &QPushButton::clicked, this, [this] {
        if (callbacks_.onViewAllTransactions)
            callbacks_.onViewAllTransactions();
    });
    head->addWidget(all);
    c->addLayout(head);
    c->addSpacing(8);
    if (summary_.recentTransactions.empty()) {
        QLabel* empty = DashboardParts::label(translated("No recent transactions recorded"), 12, QFont::Normal, l.secondary, card);
        empty->setObjectName(QStringLiteral("recentTransactionsEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 16, 0, 16);
        c->addWidget(empty);
        return card;
    }
    int i = 0;
    for (const RecentTransactionItem& t : summary_.recentTransactions) {
        // Lines go between rows only, so the first row has none above it. This must be tested
        // before i is raised for the row's name below.
        if (i > 0) {
            auto* divider = new QFrame(card);
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(l.border.name(QColor::HexArgb)));
            c->addWidget(divider);
        }
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("recentTransaction-%1").arg(i++));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 10, 0, 10);
        h->setSpacing(0);
        QLabel* avatar = DashboardParts::label(t.initials, 13, QFont::Bold, l.primary, row);
        // The radius of 20 is half the side of 40, which makes the square a circle; keep the two
        // in step.
        avatar->setFixedSize(40, 40);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(avatar->styleSheet() + QStringLiteral("QLabel{background:%1;border:1px solid %2;border-radius:20px;}")
                                                         .arg(DashboardParts::rgba(l.primary, 0.18), DashboardParts::rgba(l.primary, 0.45)));
        h->addWidget(avatar);
        h->addSpacing(12);
        auto* middle = new QVBoxLayout;
        middle->setSpacing(2);
        const QString name = t.customerName == u"Walk-in" ? translated("Walk-in") : t.customerName;
        middle->addWidget(DashboardParts::label(name, 13, QFont::Bold, l.text, row, true));
        middle->addWidget(DashboardParts::label(t.reference + QStringLiteral(" · ") + t.date, 10, QFont::Normal, l.secondary, row, true));
        // The stretch gives the name and reference the spare width, so amount and status stay at
        // the right edge.
        h->addLayout(middle, 1);
        h->addSpacing(8);
        auto* right = new QVBoxLayout;
        right->setSpacing(3);
        right->addWidget(DashboardParts::label(t.amountText, 13, QFont::Black, l.text, row), 0, Qt::AlignRight);
        // Colour follows isCompleted(), not the wording of the label, so translating the label
        // cannot change it. All states that are not completed share amber.
        const QColor tone = t.isCompleted() ? green : amber;
        QLabel* status = DashboardParts::label(translated(t.statusLabel), 9, QFont::Bold, tone, row);
        status->setStyleSheet(status->styleSheet() + QStringLiteral("QLabel{background:%1;border-radius:8px;padding:2px 8px;}")
                                                         .arg(DashboardParts::rgba(tone, 0.12)));
        right->addWidget(status, 0, Qt::AlignRight);
        h->addLayout(right);
        c->addWidget(row);
    }
    return card;
}
