#pragma once
// The home dashboard of the redesigned layout (the default): an optional demo banner, a greeting with the
// date, four metric cards with sparklines, the sales overview chart beside the receivables summary, four
// quick actions and the recent transactions. It shows a dashboard summary; where the shared
// DashboardProvider holds figures of its own (from the sales-chart endpoint) those win on the metric cards.
// It follows the theme, and its fixed texts go through the runtime translator.

#include "core/models/DashboardSummaryModel.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class DashboardProvider;
class QVBoxLayout;
class SalesOverviewChart;

class RedesignedMetricDashboard : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 850;
    static constexpr int twoColumnsFrom = 320;
    static constexpr int narrowCardHeight = 170;

    struct Callbacks {
        std::function<void()> onAddProduct;
        std::function<void()> onCreateOrder;
        std::function<void()> onAddCustomer;
        std::function<void()> onViewReports;
        std::function<void()> onViewAllTransactions;
        std::function<void(const QString& period)> onSalesPeriodChanged;
    };

    // The provider is the running root's unless given (null: the summary alone).
    RedesignedMetricDashboard(DashboardSummaryModel summary, Callbacks callbacks, bool isDemoMode,
                              QWidget* parent = nullptr);
    RedesignedMetricDashboard(DashboardSummaryModel summary, Callbacks callbacks, bool isDemoMode,
                              DashboardProvider* provider, QWidget* parent = nullptr);

    // What a metric card shows.
    struct Metric {
        QString key;   // "sales", "orders", "customers", "lowStock"
        QString label;
        QString value;
        std::optional<QString> trend; // none or empty: no trend pill
        bool positive = true;
        std::vector<double> sparkline;
        QString route;
        QVariantMap arguments;

        bool operator==(const Metric&) const = default;
    };
    std::vector<Metric> metrics() const;
    SalesOverviewChart* salesChart() const { return chart_; }

    // The greeting with only its greeting words translated.
    static QString translatedGreeting(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void rebuildMetrics();
    void followProvider();
    QWidget* demoBanner();
    QWidget* greeting();
    QWidget* metricCard(const Metric& metric, QWidget* parent);
    QWidget* receivables();
    QWidget* quickActions();
    QWidget* recentTransactions();

    DashboardSummaryModel summary_;
    Callbacks callbacks_;
    bool demo_ = false;
    QPointer<DashboardProvider> provider_;
    std::optional<int> builtWidthClass_;
    // A rebuild for a new width is waiting for the event loop.
    bool building_ = false;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* metricsHost_ = nullptr;
    // What the metric cards now shown were made from.
    std::vector<Metric> shownMetrics_;
    SalesOverviewChart* chart_ = nullptr;
};
