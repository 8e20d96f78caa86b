#pragma once
// The "Sales Overview" card: a line chart of the sales amounts of the current series with its area filled,
// four fixed period pills and a custom date-range pill. With the shared DashboardProvider it shows the
// provider's series once there is one (seeding it with `data` after the first frame when it has none) and
// asks it for the period picked; without one it draws `data` and the pills change only its selection.

#include "core/models/SalesOverviewData.h"
#include "core/utils/DateRange.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DashboardProvider;
class LineChart;
class LoadingIndicator;
class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class StoreProvider;

class SalesOverviewChart : public QWidget {
    Q_OBJECT
public:
    // The pills' keys, in order; "custom" last.
    static const QStringList periodKeys;
    static constexpr int chartHeight = 180;
    // The width from which the pills share the title's row.
    static constexpr int pillsBesideTitleFrom = 560;

    using PeriodCallback = std::function<void(const QString& period)>;

    // `provider`, `stores`: the shared holders (from the running root when not given; either may be null).
    SalesOverviewChart(SalesOverviewData data, PeriodCallback onPeriodChanged, QWidget* parent = nullptr);
    SalesOverviewChart(SalesOverviewData data, PeriodCallback onPeriodChanged, DashboardProvider* provider,
                       StoreProvider* stores, QWidget* parent = nullptr);

    // New data from the shell; a new period becomes the selection.
    void setData(SalesOverviewData data);

    QString selectedPeriod() const;
    QString customLabel() const;
    // The series drawn now: the provider's, else the data's.
    const SalesOverviewData& shownSeries() const;
    bool isLoading() const;
    LineChart* chart() const { return chart_; }

    // A tap on a pill (also what the pills run).
    void handlePeriodSelected(const QString& key);
    // Opens the date-range picker; a picked range is remembered, selected and asked for.
    void openDatePicker();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void placePills();
    std::optional<int> storeId() const;
    void fetch(const QString& period, std::optional<QString> start = std::nullopt,
               std::optional<QString> end = std::nullopt);

    SalesOverviewData data_;
    PeriodCallback onPeriodChanged_;
    QPointer<DashboardProvider> provider_;
    QPointer<StoreProvider> stores_;
    QString selected_;
    std::optional<DateRange> customRange_;
    bool dark_ = false;

    QBoxLayout* headerRow_ = nullptr;
    QWidget* titleBlock_ = nullptr;
    QWidget* pillTrack_ = nullptr;
    QLabel* title_ = nullptr;
    LoadingIndicator* spinner_ = nullptr;
    std::vector<QPushButton*> pills_;
    QPushButton* calendar_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* empty_ = nullptr;
    LineChart* chart_ = nullptr;
};
