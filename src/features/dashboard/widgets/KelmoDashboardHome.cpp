/*
 * Lays out one analytics answer as a page of cards and charts, and lays it out anew when the width
 * crosses a threshold. The constructor stores the answer and calls build(), which notes the
 * arrangement for the current width in built_ and then has one method make each section; header(),
 * statRow() and pair() read built_ to choose between rows and columns. resizeEvent() compares the
 * new width with built_ and queues another build() if they differ. The answer itself stays
 * unchanged, so a rebuild gives the same figures in other places. Clicks on the range pill and on
 * the add button go out through the two callbacks.
 */
#include "features/dashboard/widgets/KelmoDashboardHome.h"

#include "core/utils/CountText.h"
#include "core/utils/Rounding.h"
#include "core/widgets/ClearLayout.h"
#include "core/widgets/MaterialGlyphs.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/PlainLabel.h"
#include "core/widgets/charts/BarChart.h"
#include "core/widgets/charts/LineChart.h"
#include "core/widgets/charts/RadarChart.h"
#include "core/widgets/charts/Sparkline.h"
#include "features/dashboard/DashboardFigures.h"
#include "features/dashboard/widgets/DashboardParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These colours are fixed and ask no theme. `rising` and `kelmoGreen` hold the same value but
// serve different ends, the change figures and the series or accents, so either can be altered
// without the other.
const QColor panelBg(0x15, 0x15, 0x1F);
const QColor panelBorder(0x26, 0x26, 0x36);
const QColor innerBg(0x1B, 0x1B, 0x27);
const QColor muted(0x8A, 0x8A, 0xA3);
const QColor white(Qt::white);
const QColor violet(0x7C, 0x5C, 0xFF);
const QColor kelmoBlue(0x4C, 0x8D, 0xFF);
const QColor cyan(0x34, 0xD3, 0xEE);
const QColor kelmoGreen(0x34, 0xD3, 0x99);
const QColor kelmoAmber(0xF5, 0xB5, 0x46);
const QColor rising(0x34, 0xD3, 0x99);
const QColor falling(0xF8, 0x71, 0x71);

constexpr char16_t trendingGlyph = 0xe8e5;
constexpr char16_t checkCircleGlyph = 0xe86c;
constexpr char16_t shippingGlyph = 0xe558;

QPushButton* kelmoPill(const QString& label, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(label, parent);
    b->setObjectName(name);
    b->setIcon(MaterialIcon::icon(glyph::expandMore, muted, 14));
    // A button draws its icon before its text; turning the direction round puts the arrow after
    // the text, as on a drop-down. It affects this button's own layout, not the page's.
    b->setLayoutDirection(Qt::RightToLeft);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:1px solid %2;border-radius:10px;"
                                    "padding:4px 10px;font-size:12px;}")
                         .arg(innerBg.name(), panelBorder.name()));
    return b;
}

QWidget* legendDot(const QString& label, const QColor& colour, QWidget* parent)
{
    return DashboardParts::legendDot(label, colour, 8, 11, muted, parent);
}

// Stands in for a chart that has no data to draw. Callers pass the height the chart would have had
// (240 or 230), so the panel keeps its size whether it is filled or empty.
QLabel* mutedBody(const QString& t, const QString& name, int height, QWidget* parent)
{
    QLabel* l = DashboardParts::label(t, 13, QFont::Normal, muted, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedHeight(height);
    return l;
}

} // namespace

KelmoDashboardHome::KelmoDashboardHome(AnalyticsModel model, CurrencyFormatter formatter,
                                       std::function<void()> onAddProduct, std::function<void()> onRangeTap,
                                       bool framed, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), formatter_(std::move(formatter)),
      onAddProduct_(std::move(onAddProduct)), onRangeTap_(std::move(onRangeTap)), framed_(framed)
{
    setObjectName(QStringLiteral("kelmoDashboard"));
    // build() at the end of the constructor picks the arrangement from width(). With a parent 1200
    // wide the page comes out wide at once; without this line it would go by the default width of
    // a new widget and probably be built twice.
    if (parent)
        resize(parent->width(), height()); // built for the width it will most likely get
    if (!framed_) {
        // A plain QWidget subclass paints no style sheet background unless this attribute is set,
        // so the rule below would have no effect without it.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#kelmoDashboard{background:#0B0B10;}"));
    }
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    build();
}

// Takes the pending count of the last month in the list, not a sum over the months, and so relies
// on the list running from old to new. With no months it is 0.
qint64 KelmoDashboardHome::activeOrders() const
{
    return model_.monthlyActivity.empty() ? 0 : model_.monthlyActivity.back().pending;
}

// Adds up the completed orders of every month in the answer: months with 4, 7 and 5 give 16, and
// an empty list gives 0.
qint64 KelmoDashboardHome::confirmedOrders() const
{
    qint64 sum = 0;
    for (const MonthlyActivityPoint& p : model_.monthlyActivity)
        sum += p.completed;
    return sum;
}

// Keeps the order and cuts from the front: of eight months the first two are dropped. Six or fewer
// come back as they are, which also keeps `end() - 6` from reaching before the start of the list.
std::vector<MonthlyActivityPoint> KelmoDashboardHome::radarMonths() const
{
    const auto& all = model_.monthlyActivity;
    if (all.size() <= 6)
        return all;
    return std::vector<MonthlyActivityPoint>(all.end() - 6, all.end());
}

// Compares arrangements, not widths, so going from 1000 to 1100 rebuilds nothing, while going from
// 950 to 960 does, as the thresholds themselves count as reached.
void KelmoDashboardHome::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const Arrangement now{width() >= wideFrom, width() >= headerRowFrom};
    // Built after the resize has settled: building inside a layout pass of the parents confuses it.
    if (!building_ && built_ != now) {
        // Dragging a window edge brings many resize events before the event loop gets to the
        // timer; the flag lets one queued rebuild stand for all of them.
        building_ = true;
        // With `this` as context the call is dropped if the page is destroyed before the timer
        // fires.
        QTimer::singleShot(0, this, [this] {
            building_ = false;
            // The width may have moved on since the call was queued. After 950, 970 and 950 again
            // the arrangement on screen already fits, and nothing is rebuilt.
            if (built_ != Arrangement{width() >= wideFrom, width() >= headerRowFrom})
                build();
        });
    }
}

// Replaces the whole content with one made for the current width. The order of the first steps
// matters: the sections dereference built_ and create their widgets under content_, so both must
// be set before the first of them is called.
void KelmoDashboardHome::build()
{
    built_ = Arrangement{width() >= wideFrom, width() >= headerRowFrom};
    clearLayout(column_); // the previous arrangement goes at once
    content_ = new QWidget(this);
    auto* c = new QVBoxLayout(content_);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    c->addWidget(header());
    c->addSpacing(18);
    c->addWidget(statRow());
    c->addSpacing(16);
    // The two numbers are the width shares in the wide arrangement, here three to one. C++ does
    // not fix which of the two section calls runs first, so neither section may depend on the
    // other having been made.
    c->addWidget(pair(overview(), 3, sideTiles(), 1, true));
    c->addSpacing(16);
    c->addWidget(pair(marketing(), 2, orderTracking(), 3, false));
    column_->addWidget(content_);
}

// Puts two sections side by side when the page is wide and one above the other otherwise; the flex
// values and equalHeight count just in the first case. Both widgets are moved under the new box,
// which owns them from then on.
QWidget* KelmoDashboardHome::pair(QWidget* a, int flexA, QWidget* b, int flexB, bool equalHeight)
{
    auto* box = new QWidget(content_);
    a->setParent(box);
    b->setParent(box);
    if (built_->wide) {
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        // Ignored takes the width hints out of the sum, so the stretch factors alone divide the
        // row. At 1000 pixels, less the gap of 16, shares of 3 and 1 give 738 and 246, however
        // long the texts inside are.
        a->setSizePolicy(QSizePolicy::Ignored, equalHeight ? QSizePolicy::Expanding : QSizePolicy::Preferred);
        b->setSizePolicy(QSizePolicy::Ignored, equalHeight ? QSizePolicy::Expanding : QSizePolicy::Preferred);
        // An empty alignment lets both widgets fill the height of the row. AlignTop leaves each at
        // its own height, so the shorter one ends earlier instead of being stretched.
        const Qt::Alignment align = equalHeight ? Qt::Alignment() : Qt::AlignTop;
        row->addWidget(a, flexA, align);
        row->addWidget(b, flexB, align);
    } else {
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        col->addWidget(a);
        col->addWidget(b);
    }
    return box;
}

// Makes the title, the range pill and the add button first and then places the same three by
// built_->headerRow: all in one row, or with the button on a second line when the page is narrower
// than headerRowFrom.
QWidget* KelmoDashboardHome::header()
{
    auto* box = new QWidget(content_);
    box->setObjectName(QStringLiteral("kelmoHeader"));
    QLabel* title = DashboardParts::label(QStringLiteral("Order statistic"), 20, QFont::Bold, white, box, true);
    QPushButton* range = kelmoPill(model_.rangeLabel, QStringLiteral("kelmoRangePill"), box);
    range->setCursor(Qt::PointingHandCursor);
    // Calling an empty std::function throws, so it is tested first; a page made without a callback
    // just ignores the click. The same holds for the add button below.
    connect(range, &QPushButton::clicked, this, [this] {
        if (onRangeTap_)
            onRangeTap_();
    });
    auto* add = new QPushButton(MaterialIcon::icon(glyph::add, white, 18), QStringLiteral("Add Product"), box);
    add->setObjectName(QStringLiteral("kelmoAddProduct"));
    add->setCursor(Qt::PointingHandCursor);
    add->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:10px;padding:8px 16px;"
                                      "font-weight:600;}")
                           .arg(violet.name()));
    connect(add, &QPushButton::clicked, this, [this] {
        if (onAddProduct_)
            onAddProduct_();
    });
    if (built_->headerRow) {
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The title takes all spare width, which pushes the pill and the button to the far end,
        // and it is the part that gets cut when space runs short.
        row->addWidget(title, 1);
        row->addWidget(range);
        row->addSpacing(10);
        row->addWidget(add);
    } else {
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(10);
        auto* row = new QHBoxLayout;
        row->addWidget(title, 1);
        row->addWidget(range);
        col->addLayout(row);
        col->addWidget(add, 0, Qt::AlignLeft);
    }
    return box;
}

// Makes the four cards and shares them out: one row of four when wide, otherwise two rows of two.
// The cards start out under content_ and move under the row's box as they are placed.
QWidget* KelmoDashboardHome::statRow()
{
    std::vector<QWidget*> cards{
        statCard(QStringLiteral("orders"), QStringLiteral("Total orders"), QString::number(model_.rangeOrders),
                 model_.ordersDelta(), violet),
        statCard(QStringLiteral("sales"), QStringLiteral("Total sales"), formatter_.format(model_.rangeRevenue),
                 model_.revenueDelta(), kelmoBlue),
        statCard(QStringLiteral("active"), QStringLiteral("Active order"), QString::number(activeOrders()),
                 model_.ordersDelta(), cyan),
        statCard(QStringLiteral("average"), QStringLiteral("Average order size"), formatter_.format(model_.averageOrderValue),
                 model_.revenueDelta(), kelmoGreen),
    };
    auto* box = new QWidget(content_);
    if (built_->wide) {
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        for (QWidget* c : cards) {
            c->setParent(box);
            // Without this a card with a long amount would claim more width than its neighbours;
            // with it the equal stretch gives all cards the same.
            c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(c, 1);
        }
    } else {
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(12);
        for (int r = 0; r < 2; ++r) {
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            for (int i = 0; i < 2; ++i) {
                // Fills row by row: r = 1 and i = 0 give index 2, the "active" card. The loops
                // count on exactly four cards, so a fifth would be left out here and one fewer
                // would read past the end.
                QWidget* c = cards[size_t(r * 2 + i)];
                c->setParent(box);
                c->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                row->addWidget(c, 1);
            }
            rows->addLayout(row);
        }
    }
    return box;
}

// Stacks the label, the value with its sparkline, and the change with its arrow. `key` is the tail
// of the object names of the card and its parts, so it must differ from card to card and stay fit
// for a style sheet selector.
QWidget* KelmoDashboardHome::statCard(const QString& key, const QString& label, const QString& value, double change,
                                      const QColor& accent)
{
    QFrame* card = DashboardParts::frame(QStringLiteral("kelmoStat-") + key, panelBg, panelBorder, 18, content_);
    QBoxLayout* c = DashboardParts::column(card, 16, 6);
    c->addWidget(DashboardParts::label(label, 12, QFont::Normal, muted, card, true));
    auto* valueRow = new QHBoxLayout;
    valueRow->setSpacing(8);
    QLabel* v = DashboardParts::label(value, 19, QFont::ExtraBold, accent, card, true);
    v->setObjectName(QStringLiteral("kelmoStatValue-") + key);
    valueRow->addWidget(v, 1);
    // A line needs two points. With a shorter trend the sparkline is not created at all, and the
    // value has the whole row.
    if (model_.revenueTrend.size() >= 2) {
        auto* spark = new Sparkline(card);
        spark->setObjectName(QStringLiteral("kelmoSparkline-") + key);
        spark->setFixedSize(48, 24);
        std::vector<double> values;
        for (const RevenueTrendPoint& p : model_.revenueTrend)
            values.push_back(p.revenue);
        spark->setValues(values);
        spark->setColour(accent);
        spark->setLineWidth(2);
        valueRow->addWidget(spark);
    }
    c->addLayout(valueRow);
    // One test decides the arrow, its colour and the colour of the text, so the three cannot
    // disagree.
    const bool up = DashboardFigures::isRising(change);
    auto* changeRow = new QHBoxLayout;
    changeRow->setSpacing(2);
    auto* arrow = new PlainLabel(card);
    arrow->setObjectName(QStringLiteral("kelmoArrow-") + key);
    arrow->setProperty("rising", up);
    arrow->setPixmap(MaterialIcon::pixmap(up ? glyph::arrowUpward : glyph::arrowDownward, up ? rising : falling, 14));
    changeRow->addWidget(arrow);
    QLabel* ct = DashboardParts::label(DashboardFigures::kelmoChange(change), 12, QFont::DemiBold, up ? rising : falling, card);
    ct->setObjectName(QStringLiteral("kelmoChange-") + key);
    changeRow->addWidget(ct);
    changeRow->addStretch(1);
    c->addLayout(changeRow);
    return card;
}

// Frames a title, an optional widget at its end and a body as one card. The callers create
// `trailing` and `body` without a parent, and setParent() hands them to the card, which deletes
// them with itself. `trailing` may be null, `body` may not.
QWidget* KelmoDashboardHome::panel(const QString& name, const QString& title, QWidget* trailing, QWidget* body)
{
    QFrame* card = DashboardParts::frame(name, panelBg, panelBorder, 18, content_);
    QBoxLayout* c = DashboardParts::column(card, 18, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(DashboardParts::label(title, 15, QFont::Bold, white, card), 1);
    if (trailing) {
        trailing->setParent(card);
        head->addWidget(trailing);
    }
    c->addLayout(head);
    c->addSpacing(16);
    body->setParent(card);
    c->addWidget(body);
    // When the card is made taller than its content, to match the section beside it, the spare
    // height gathers here below the body instead of pulling the title and the chart apart.
    c->addStretch(1);
    return card;
}

// Draws every month of the answer, unlike the radar, which stops at six. The legend is made in
// either case, so it also stands above the "No orders yet" text.
QWidget* KelmoDashboardHome::overview()
{
    auto* trailing = new QWidget;
    auto* tr = new QHBoxLayout(trailing);
    tr->setContentsMargins(0, 0, 0, 0);
    tr->setSpacing(10);
    tr->addWidget(legendDot(QStringLiteral("Completed"), violet, trailing));
    tr->addWidget(legendDot(QStringLiteral("Pending"), kelmoAmber, trailing));
    tr->addWidget(legendDot(QStringLiteral("Total"), cyan, trailing));
    QPushButton* months = kelmoPill(QStringLiteral("Last months"), QStringLiteral("kelmoMonthsPill"), trailing);
    // The pill looks like a button but has no action here; letting the mouse through keeps it from
    // reacting to hover or press.
    months->setAttribute(Qt::WA_TransparentForMouseEvents);
    tr->addWidget(months);

    const auto& points = model_.monthlyActivity;
    QWidget* body = nullptr;
    if (points.empty()) {
        body = mutedBody(QStringLiteral("No orders yet"), QStringLiteral("kelmoOverviewEmpty"), 240, nullptr);
    } else {
        std::vector<double> completed, pending, totals;
        std::vector<QString> labels;
        for (const MonthlyActivityPoint& p : points) {
            completed.push_back(double(p.completed));
            pending.push_back(double(p.pending));
            // The third line is worked out here from the other two: 12 completed and 3 pending
            // give 15.
            totals.push_back(double(p.completed + p.pending));
            labels.push_back(p.month);
        }
        auto* chart = new LineChart;
        chart->setObjectName(QStringLiteral("kelmoOverviewChart"));
        chart->setFixedHeight(240);
        CartesianChart::Axis axis;
        // Counts are not negative, so a month's total is at least as high as either of its parts,
        // and a top that fits the totals fits all three lines.
        axis.top = DashboardFigures::kelmoOverviewTop(totals);
        // A small top could call for steps below one order; a step of 0.5, say, is raised to 1.
        axis.interval = std::max(1.0, CartesianChart::roundStep(axis.top)); // whole-number labels
        axis.leftBand = 32;
        axis.labelPx = 10;
        chart->setAxis(axis);
        chart->setColours(muted, panelBorder);
        chart->setBottomLabels(labels);
        chart->setSeries({{completed, violet, 2.5, 0, false, false},
                          {pending, kelmoAmber, 2.5, 0, false, false},
                          {totals, cyan, 2.5, 0, false, false}});
        // The chart calls this long after the method has returned, so the lists are captured by
        // copy. The lines follow the order of the legend: a month with 12 and 3 shows 12, 3 and
        // 15. `i` must be the index of a point, as it is not checked.
        chart->setTooltip([completed, pending, totals](int i) {
            return QString::number(qint64(completed[size_t(i)])) + u'\n' + QString::number(qint64(pending[size_t(i)])) +
                   u'\n' + QString::number(qint64(totals[size_t(i)]));
        });
        body = chart;
    }
    return panel(QStringLiteral("kelmoOverview"), QStringLiteral("Order and Sale Overview"), trailing, body);
}

// Makes one tile for each entry of the table below; a further tile needs just another entry with a
// key of its own. `value` holds finished text, so amounts and counts go through the same loop.
QWidget* KelmoDashboardHome::sideTiles()
{
    auto* box = new QWidget(content_);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    struct Spec {
        const char* key;
        const char* label;
        QString value;
        char16_t glyph;
        QColor colour;
    };
    // The card is filled with the all-time revenue, so it is titled after it.
    const Spec specs[] = {
        {"revenue", "All-time Revenue", formatter_.format(model_.allTimeRevenue), trendingGlyph, violet},
        {"confirmed", "Confirm Orders", QString::number(confirmedOrders()), checkCircleGlyph, kelmoAmber},
        {"delivered", "Order Delivered", QString::number(model_.allTimeOrders), shippingGlyph, kelmoGreen},
    };
    for (const Spec& s : specs) {
        QFrame* tile = DashboardParts::frame(QStringLiteral("kelmoTile-") + QLatin1String(s.key), panelBg, panelBorder, 18, box);
        // Expanding, together with the equal stretch in addWidget(), shares the column's height
        // evenly, so beside the taller overview the three tiles reach down to its lower edge.
        tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(12);
        auto* icon = new PlainLabel(tile);
        icon->setFixedSize(40, 40);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(MaterialIcon::pixmap(s.glyph, s.colour, 20));
        // The background is the icon's own colour at 15 percent, so a new tile needs no second
        // colour.
        icon->setStyleSheet(QStringLiteral("background:%1;border-radius:12px;").arg(DashboardParts::rgba(s.colour, 0.15)));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(DashboardParts::label(QString::fromLatin1(s.label), 12, QFont::Normal, muted, tile, true));
        QLabel* v = DashboardParts::label(s.value, 18, QFont::Bold, s.colour, tile, true);
        v->setObjectName(QStringLiteral("kelmoTileValue-") + QLatin1String(s.key));
        texts->addWidget(v);
        row->addLayout(texts, 1);
        col->addWidget(tile, 1);
    }
    return box;
}

// Plots completed against pending orders over the months from radarMonths(), one spoke a month, in
// the order of the answer.
QWidget* KelmoDashboardHome::marketing()
{
    auto* trailing = new QWidget;
    auto* tr = new QHBoxLayout(trailing);
    tr->setContentsMargins(0, 0, 0, 0);
    tr->setSpacing(10);
    tr->addWidget(legendDot(QStringLiteral("Completed"), violet, trailing));
    tr->addWidget(legendDot(QStringLiteral("Pending"), kelmoGreen, trailing));
    const std::vector<MonthlyActivityPoint> months = radarMonths();
    QWidget* body = nullptr;
    // Two spokes would lie on one line and enclose no area, so at least three months are needed;
    // with fewer the text takes the radar's place at the same height.
    if (months.size() < 3) {
        body = mutedBody(QStringLiteral("Not enough history"), QStringLiteral("kelmoRadarEmpty"), 230, nullptr);
    } else {
        auto* radar = new RadarChart;
        radar->setObjectName(QStringLiteral("kelmoRadar"));
        radar->setFixedHeight(230);
        std::vector<QString> titles;
        std::vector<double> completed, pending;
        for (size_t i = 0; i < months.size(); ++i) {
            titles.push_back(months[i % months.size()].month);
            completed.push_back(double(months[i].completed));
            pending.push_back(double(months[i].pending));
        }
        radar->setTitles(titles);
        // Works on a copy, as the palette colours are constants. The fill is mostly transparent so
        // that the shape behind and the grid stay visible where the two overlap.
        QColor violetFill = violet;
        violetFill.setAlphaF(0.25);
        QColor greenFill = kelmoGreen;
        greenFill.setAlphaF(0.22);
        radar->setDataSets({{completed, violet, 2, violetFill}, {pending, kelmoGreen, 2, greenFill}});
        radar->setColours(muted, panelBorder);
        radar->setTitleOffset(0.12);
        body = radar;
    }
    return panel(QStringLiteral("kelmoMarketing"), QStringLiteral("Marketing"), trailing, body);
}

// Draws the daily revenue, one bar a day, with the last day set apart by colour. The count in the
// pill is the number of trend points received, not a fixed period.
QWidget* KelmoDashboardHome::orderTracking()
{
    const auto& trend = model_.revenueTrend;
    QPushButton* days = kelmoPill(QStringLiteral("Last ") + countText(qint64(trend.size()), QStringLiteral("day"), QStringLiteral("days")), QStringLiteral("kelmoDaysPill"), nullptr);
    days->setAttribute(Qt::WA_TransparentForMouseEvents);
    QWidget* body = nullptr;
    if (trend.empty()) {
        body = mutedBody(QStringLiteral("No revenue yet"), QStringLiteral("kelmoTrackingEmpty"), 230, nullptr);
    } else {
        std::vector<std::vector<double>> groups;
        std::vector<double> revenues;
        std::vector<QString> labels;
        for (const RevenueTrendPoint& p : trend) {
            // The chart takes groups of bars; each day is a group of one, so the group index is
            // also the index into `revenues` and `labels`.
            groups.push_back({p.revenue});
            revenues.push_back(p.revenue);
            labels.push_back(p.day);
        }
        auto* chart = new BarChart;
        chart->setObjectName(QStringLiteral("kelmoTrackingChart"));
        chart->setFixedHeight(230);
        CartesianChart::Axis axis;
        axis.top = DashboardFigures::kelmoRevenueTop(revenues);
        axis.leftBand = 40;
        axis.labelPx = 10;
        axis.valueLabel = [](double v) { return DashboardFigures::kelmoAxisLabel(v); };
        chart->setAxis(axis);
        chart->setColours(muted, panelBorder);
        chart->setBottomLabels(labels);
        const int last = int(groups.size()) - 1;
        // With seven days `last` is 6, so the bar at index 6 is violet and the six before it are
        // green. The second argument, the bar within the group, has no use with one bar each.
        chart->setGroups(groups, [last](int g, int) { return g == last ? violet : kelmoGreen; });
        chart->setStyle({12, 0, 6, true});
        // The tooltip gets its own copy of the formatter, as of the revenues, and so refers
        // neither to the page nor to locals that are gone by the time it is shown.
        const CurrencyFormatter money = formatter_;
        chart->setBarTooltip([revenues, money](int g, int) { return money.format(revenues[size_t(g)]); });
        body = chart;
    }
    return panel(QStringLiteral("kelmoTracking"), QStringLiteral("Order Tracking"), days, body);
}
