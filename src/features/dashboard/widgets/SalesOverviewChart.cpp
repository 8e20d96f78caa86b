/*
 * Builds the card's widgets once in the constructor and refreshes them through render(), which
 * rereads the selection, the loading state and the shown series on each run. A tap on a pill sets
 * selected_, starts a detached fetch on the provider and renders; the provider's changed signal is
 * connected to render() as well, so later updates take the same path. The provider's period, when
 * not empty, outranks selected_, and its series outranks data_, so the local copies count only
 * while the provider has none. A custom range is kept in customRange_, filled from the provider's
 * dates at construction or by the date picker later.
 */
#include "features/dashboard/widgets/SalesOverviewChart.h"

#include "core/providers/AppProviders.h"
#include "core/providers/DashboardProvider.h"
#include "core/services/DynamicStringService.h"
#include "core/stores/StoreProvider.h"
#include "core/utils/CurrencyFormatter.h"
#include "core/utils/Detached.h"
#include "core/utils/PlainToolTip.h"
#include "core/utils/Rounding.h"
#include "core/widgets/CurrentTheme.h"
#include "core/widgets/LoadingIndicator.h"
#include "core/widgets/MaterialIcon.h"
#include "core/widgets/charts/LineChart.h"
#include "core/widgets/showPosDateRangePicker.h"
#include "features/dashboard/DashboardFigures.h"
#include "features/dashboard/widgets/DashboardParts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

namespace {

constexpr char16_t dateRangeGlyph = 0xe916; // date_range
// Shared by the spinner's ring, the chart line, the selected pill in the dark theme and the
// calendar icon while a custom range is selected.
const QColor lineBlue(0x25, 0x63, 0xEB);

QString chartText(const char* text) { return DynamicStringService::t(QString::fromUtf8(text)); }

DashboardProvider* rootDashboard() { return AppProviders::current() ? AppProviders::current()->dashboard() : nullptr; }

// The stores are asked for only when both the API and the preferences exist. Otherwise the card
// runs without them, storeId() gives nullopt and a fetch names no store.
StoreProvider* rootStores()
{
    AppProviders* p = AppProviders::current();
    return p && p->api() && p->preferences() ? &p->stores() : nullptr;
}

// "custom" has no entry here because render() takes that pill's text from customLabel(). An
// unknown key gives an empty text.
QString pillLabel(const QString& key)
{
    if (key == u"last_7_days")
        return chartText("Last 7 Days");
    if (key == u"this_month")
        return chartText("This Month");
    if (key == u"quarter")
        return chartText("Quarter");
    if (key == u"all_time")
        return chartText("All-Time");
    return {};
}

// The parameters are taken by value so that the coroutine's frame owns them while the picker is
// open; references could dangle once the caller has returned.
QCoro::Task<void> pickRange(QPointer<SalesOverviewChart> chart, std::optional<DateRange> current,
                            std::function<void(DateRange)> onPicked)
{
    if (!chart)
        co_return;
    const QDate today = QDate::currentDate();
    // With no range yet the picker starts on seven days that include today: on 10 March it
    // proposes 4 March to 10 March.
    const std::optional<DateRange> initial = current ? current : std::optional<DateRange>(DateRange(today.addDays(-6), today));
    // The bounds move with the current year: in 2025 they are 1 January 2020 and 1 January 2027.
    const std::optional<QDate> first = QDate(today.year() - 5, 1, 1);
    const std::optional<QDate> last = QDate(today.year() + 2, 1, 1);
    const std::optional<DateRange> picked = co_await showPosDateRangePicker(chart, initial, first, last);
    // The card may have been destroyed while the picker was open, and the result is empty when no
    // range was chosen. In both cases the callback does not run.
    if (chart && picked)
        onPicked(*picked);
}

} // namespace

// render() pairs pills_[i] with periodKeys[i], so the constructor has to create exactly one pill
// per key, in this order.
const QStringList SalesOverviewChart::periodKeys = {QStringLiteral("last_7_days"), QStringLiteral("this_month"),
                                                    QStringLiteral("quarter"), QStringLiteral("all_time"),
                                                    QStringLiteral("custom")};

SalesOverviewChart::SalesOverviewChart(SalesOverviewData data, PeriodCallback onPeriodChanged, QWidget* parent)
    : SalesOverviewChart(std::move(data), std::move(onPeriodChanged), rootDashboard(), rootStores(), parent)
{
}

// selected_ is initialised from data_ and not from the parameter, which has been moved from by
// then. This relies on data_ being declared before selected_ in the class.
SalesOverviewChart::SalesOverviewChart(SalesOverviewData data, PeriodCallback onPeriodChanged,
                                       DashboardProvider* provider, StoreProvider* stores, QWidget* parent)
    : QWidget(parent), data_(std::move(data)), onPeriodChanged_(std::move(onPeriodChanged)), provider_(provider),
      stores_(stores), selected_(data_.period)
{
    setObjectName(QStringLiteral("salesOverviewChart"));
    // The card is built again when the theme or the window's width class changes: the range picked on the
    // card it replaces is the one the shared holder remembers.
    if (provider_ && provider_->startDate() && provider_->endDate()) {
        // Both texts have to parse as ISO dates. If either does not, customRange_ stays empty, the
        // pill reads "Custom" and a tap on it opens the picker.
        const QDate start = QDate::fromString(*provider_->startDate(), Qt::ISODate);
        const QDate end = QDate::fromString(*provider_->endDate(), Qt::ISODate);
        if (start.isValid() && end.isValid())
            customRange_ = DateRange(start, end);
    }
    const AppTheme theme = currentTheme();
    // Read once and kept, because render() needs it for the pill colours on each later run.
    dark_ = theme.brightness() == Brightness::dark;
    const QColor cardColour = dark_ ? QColor(0x1E, 0x29, 0x3B) : QColor(Qt::white);
    const QColor border = dark_ ? QColor::fromRgbF(1, 1, 1, 0.08) : QColor(0xE2, 0xE8, 0xF0);
    const QColor strong = dark_ ? QColor(Qt::white) : QColor(0x0F, 0x17, 0x2A);
    const QColor muted = dark_ ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame* card = DashboardParts::frame(QStringLiteral("salesOverviewCard"), cardColour, border, 24, this);
    outer->addWidget(card);
    QBoxLayout* column = DashboardParts::column(card, 18, 12);

    headerRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    headerRow_->setSpacing(12);
    titleBlock_ = new QWidget(card);
    auto* titles = new QVBoxLayout(titleBlock_);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    title_ = DashboardParts::label(chartText("Sales Overview"), 15, QFont::Bold, strong, titleBlock_);
    title_->setObjectName(QStringLiteral("salesOverviewTitle"));
    titleRow->addWidget(title_);
    spinner_ = new LoadingIndicator(titleBlock_);
    spinner_->setObjectName(QStringLiteral("salesOverviewSpinner"));
    spinner_->setRing(14, 2, lineBlue);
    spinner_->setFixedSize(16, 16);
    titleRow->addWidget(spinner_);
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    titles->addWidget(DashboardParts::label(chartText("Revenue trend with area gradient"), 11, QFont::Normal, muted, titleBlock_));
    // The title takes the spare width and the pills get none of it while the two share a row.
    headerRow_->addWidget(titleBlock_, 1);

    auto* pillScroll = new QScrollArea(card);
    pillScroll->setObjectName(QStringLiteral("salesOverviewPillScroll"));
    pillScroll->setFrameShape(QFrame::NoFrame);
    pillScroll->setWidgetResizable(true);
    pillScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // When the row of pills is wider than the space it gets, it scrolls sideways instead of being
    // squeezed.
    pillScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pillScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    pillTrack_ = DashboardParts::frame(QStringLiteral("salesOverviewPills"),
                                       dark_ ? QColor(0x0F, 0x17, 0x2A) : QColor(0xF1, 0xF5, 0xF9), QColor(), 12,
                                       pillScroll);
    auto* pillRow = new QHBoxLayout(pillTrack_);
    pillRow->setContentsMargins(4, 4, 4, 4);
    pillRow->setSpacing(2);
    for (const QString& key : periodKeys) {
        auto* pill = new QPushButton(pillTrack_);
        pill->setObjectName(QStringLiteral("salesPill-") + key);
        pill->setCursor(Qt::PointingHandCursor);
        pill->setFlat(true);
        // The key is captured by copy, so the pill keeps its own after the loop has moved on.
        // Passing this as the context ends the connection with the card.
        connect(pill, &QPushButton::clicked, this, [this, key] { handlePeriodSelected(key); });
        pillRow->addWidget(pill);
        pills_.push_back(pill);
        // The calendar button follows the custom pill in the row but stays out of pills_, which
        // would otherwise no longer match periodKeys by index. It goes straight to the picker,
        // even where a tap on the pill would reuse the remembered range.
        if (key == u"custom") {
            calendar_ = new QPushButton(pillTrack_);
            calendar_->setObjectName(QStringLiteral("salesPillCalendar"));
            calendar_->setCursor(Qt::PointingHandCursor);
            calendar_->setToolTip(plainToolTip(chartText("Custom")));
            calendar_->setFixedSize(26, 26);
            calendar_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
            connect(calendar_, &QPushButton::clicked, this, &SalesOverviewChart::openDatePicker);
            pillRow->addWidget(calendar_);
        }
    }
    pillScroll->setWidget(pillTrack_);
    // The scroll area fills the background of what it shows; the track's own style paints its rounded one.
    pillTrack_->setAutoFillBackground(false);
    pillScroll->setFixedHeight(pillTrack_->sizeHint().height() + 4);
    headerRow_->addWidget(pillScroll, 0);
    column->addLayout(headerRow_);

    // Two pages, the message and the chart, share one fixed height, so the card keeps its size
    // when render() switches between them.
    body_ = new QStackedWidget(card);
    body_->setFixedHeight(chartHeight);
    empty_ = DashboardParts::label(QString(), 12, QFont::Normal, muted, body_);
    empty_->setObjectName(QStringLiteral("salesOverviewEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    body_->addWidget(empty_);
    chart_ = new LineChart(body_);
    chart_->setObjectName(QStringLiteral("salesOverviewLine"));
    chart_->setColours(muted, dark_ ? QColor::fromRgbF(1, 1, 1, 0.08) : QColor(0xE2, 0xE8, 0xF0));
    body_->addWidget(chart_);
    column->addWidget(body_);

    if (provider_) {
        connect(provider_, &DashboardProvider::changed, this, &SalesOverviewChart::render);
        QPointer<SalesOverviewChart> self(this);
        // The seeding waits until control is back in the event loop. By then the provider may be
        // gone or may already hold a series, so both are tested at that point; a series that is
        // already there is not overwritten.
        QTimer::singleShot(0, this, [self] {
            if (self && self->provider_ && !self->provider_->salesOverview())
                self->provider_->setSalesOverview(self->data_);
        });
    }
    // Has to come last: render() uses the spinner, the pills, the calendar button and both pages
    // without testing them for null.
    render();
}

void SalesOverviewChart::setData(SalesOverviewData data)
{
    // Compared before the move, while data_ still holds the old period. When the period is
    // unchanged, selected_ keeps what was tapped: after a tap on "this_month", fresh data for the
    // same "quarter" as before does not reset it.
    if (data.period != data_.period)
        selected_ = data.period;
    data_ = std::move(data);
    render();
}

// While the provider names a period, a different value in selected_ has no effect on the result.
// selected_ counts when there is no provider, when it has been destroyed or when its period is
// empty.
QString SalesOverviewChart::selectedPeriod() const
{
    if (provider_ && !provider_->period().isEmpty())
        return provider_->period();
    return selected_;
}

// The remembered range stays on the pill even while another period is selected, since only
// customRange_ is looked at.
QString SalesOverviewChart::customLabel() const
{
    if (!customRange_)
        return chartText("Custom");
    return DashboardFigures::dateRangeLabel(customRange_->start, customRange_->end);
}

// The result is a reference and not a copy, so it must not be kept beyond the next change of the
// data; setData(), for one, replaces data_.
const SalesOverviewData& SalesOverviewChart::shownSeries() const
{
    if (provider_ && provider_->salesOverview())
        return *provider_->salesOverview();
    return data_;
}

bool SalesOverviewChart::isLoading() const { return provider_ && provider_->isLoading(); }

std::optional<int> SalesOverviewChart::storeId() const
{
    if (stores_ && stores_->currentStore())
        return stores_->currentStore()->id;
    return std::nullopt;
}

// Does nothing without a provider, which leaves the pills changing only the selection. The task is
// detached, so callers get no result and redraw on their own; later changes arrive through the
// provider's signal.
void SalesOverviewChart::fetch(const QString& period, std::optional<QString> start, std::optional<QString> end)
{
    if (!provider_)
        return;
    startDetached(provider_->fetchSalesOverview(period, storeId(), std::move(start), std::move(end)),
                  "SalesOverviewChart.fetch");
}

void SalesOverviewChart::handlePeriodSelected(const QString& key)
{
    if (key == u"custom") {
        // The picker opens when no range is known or when the custom period is already selected,
        // so a second tap lets the user change the dates. With 1 to 10 March 2025 remembered and
        // "quarter" selected, a tap instead asks for "2025-03-01" to "2025-03-10" directly.
        if (!customRange_ || selectedPeriod() == u"custom") {
            openDatePicker();
            return;
        }
        selected_ = key;
        const DateRange range = *customRange_;
        fetch(key, range.start.toString(Qt::ISODate), range.end.toString(Qt::ISODate));
        render();
        return;
    }
    selected_ = key;
    fetch(key);
    render();
    // Only the fixed periods get here, as the custom branch returns earlier. The callback is
    // therefore not told about a custom range, whether reused or newly picked.
    if (onPeriodChanged_)
        onPeriodChanged_(key);
}

void SalesOverviewChart::openDatePicker()
{
    // The callback may run long after this method has returned, so it holds a guarded pointer
    // instead of this.
    QPointer<SalesOverviewChart> self(this);
    std::function<void(DateRange)> onPicked = [self](DateRange range) {
        if (!self)
            return;
        // The range is stored before render(), because customLabel() builds the pill's text from
        // it. If the picker ends without a range, none of this runs and the earlier range and
        // selection stay.
        self->customRange_ = range;
        self->selected_ = QStringLiteral("custom");
        self->fetch(QStringLiteral("custom"), range.start.toString(Qt::ISODate), range.end.toString(Qt::ISODate));
        self->render();
    };
    startDetached(pickRange(self, customRange_, onPicked), "SalesOverviewChart.datePicker");
}

void SalesOverviewChart::render()
{
    // Copying the provider's period into selected_ keeps the last period selected should the
    // provider be destroyed before the card.
    if (provider_ && !provider_->period().isEmpty() && provider_->period() != selected_)
        selected_ = provider_->period();
    const QString selected = selectedPeriod();
    const bool loading = isLoading();
    spinner_->setVisible(loading);

    const QColor selectedBg = dark_ ? lineBlue : QColor(Qt::white);
    const QColor selectedFg = dark_ ? QColor(Qt::white) : QColor(0x0F, 0x17, 0x2A);
    const QColor idleFg = dark_ ? QColor(0x94, 0xA3, 0xB8) : QColor(0x64, 0x74, 0x8B);
    for (size_t i = 0; i < pills_.size(); ++i) {
        const QString& key = periodKeys[qsizetype(i)];
        const bool on = key == selected;
        pills_[i]->setText(key == u"custom" ? customLabel() : pillLabel(key));
        pills_[i]->setProperty("selected", on);
        // In the light theme a selected pill gets the background #ffffff, the text colour #0f172a,
        // a thin border and weight 700. In the dark theme it gets the blue fill and no border.
        pills_[i]->setStyleSheet(
            QStringLiteral("QPushButton{background:%1;color:%2;border:%3;border-radius:9px;padding:5px 12px;"
                           "font-size:12px;font-weight:%4;}")
                .arg(on ? selectedBg.name() : QStringLiteral("transparent"), (on ? selectedFg : idleFg).name(),
                     on && !dark_ ? QStringLiteral("1px solid #E2E8F0") : QStringLiteral("none"),
                     on ? QStringLiteral("700") : QStringLiteral("500")));
    }
    calendar_->setIcon(MaterialIcon::icon(dateRangeGlyph, selected == u"custom" ? lineBlue : idleFg, 16));

    const SalesOverviewData& series = shownSeries();
    const int n = int(series.points.size());
    // An empty series ends here, so the axis and label code below can count on at least one point.
    // The loading text appears only in this case: a series that has points stays visible during a
    // fetch, with the spinner as the only sign of it.
    if (n == 0) {
        empty_->setText(loading ? chartText("Loading sales overview...") : chartText("No sales recorded for this period"));
        body_->setCurrentWidget(empty_);
        return;
    }
    std::vector<double> amounts;
    std::vector<QString> labels(static_cast<size_t>(n));
    // Starting from 0 means the axis top is never worked out from a negative number, even if all
    // amounts are below zero.
    double largest = 0;
    for (const SalesOverviewPoint& p : series.points) {
        amounts.push_back(p.amount);
        largest = std::max(largest, p.amount);
    }
    // The list has one entry per point, so entry i belongs to point i. Points whose index is not
    // returned keep an empty label.
    for (int i : DashboardFigures::salesChartLabelIndices(n))
        labels[size_t(i)] = series.points[size_t(i)].label;
    CartesianChart::Axis axis;
    axis.top = CartesianChart::roundTop(largest);
    axis.leftBand = 44;
    axis.rightBand = 44;
    axis.topBand = 8;
    axis.bottomBand = 22;
    axis.labelPx = 9;
    // Examples: 950 reads "950", 1500 reads "1.5k" and 12000 reads "12k"; the decimal is dropped
    // from 10000 upwards.
    axis.valueLabel = [](double v) { return v >= 1000 ? formatFixed(v / 1000.0, v >= 10000 ? 0 : 1) + u'k' : formatFixed(v, 0); };
    chart_->setAxis(axis);
    chart_->setBottomLabels(labels);
    LineChart::Series line;
    line.values = amounts;
    line.colour = lineBlue;
    line.width = 2.5;
    line.areaOpacity = 0.28;
    line.fade = true;
    line.dots = DashboardFigures::salesChartShowsDots(n);
    chart_->setSeries({line});
    // The tooltip function outlives this call, while series refers to data that may be replaced
    // later. It therefore captures its own copy, whose indices match the values given to the
    // chart.
    const std::vector<SalesOverviewPoint> points = series.points;
    chart_->setTooltip([points](int i) { return points[size_t(i)].day + u'\n' + formatFixed(points[size_t(i)].amount, 2); });
    body_->setCurrentWidget(chart_);
}

// A width of 560 puts the pills beside the title, 559 puts them below it. Only the direction of
// the existing layout changes; no widget is created again.
void SalesOverviewChart::placePills()
{
    const bool beside = width() >= pillsBesideTitleFrom;
    headerRow_->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void SalesOverviewChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePills();
}
