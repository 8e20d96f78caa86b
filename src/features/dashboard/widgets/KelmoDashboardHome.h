#pragma once
// The home dashboard of the kelmo layout: an order-statistics page in a fixed dark palette (whatever the
// theme): a header with the range and "Add Product", four stat cards, a line chart of monthly orders beside
// three total tiles, a radar of the last six months and a bar chart of daily revenue. It shows one
// analytics answer and fetches nothing. Its texts are fixed English texts.

#include "core/models/AnalyticsModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

class KelmoDashboardHome : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 960;
    static constexpr int headerRowFrom = 460;

    // `framed`: the shell places it inside its own dark frame (the page then draws no background of its own).
    KelmoDashboardHome(AnalyticsModel model, CurrencyFormatter formatter, std::function<void()> onAddProduct,
                       std::function<void()> onRangeTap, bool framed = true, QWidget* parent = nullptr);

    // Derived figures.
    qint64 activeOrders() const;
    qint64 confirmedOrders() const;
    std::vector<MonthlyActivityPoint> radarMonths() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Arrangement {
        bool wide = false;
        bool headerRow = false;
        bool operator==(const Arrangement&) const = default;
    };
    void build();
    QWidget* header();
    QWidget* statRow();
    QWidget* statCard(const QString& key, const QString& label, const QString& value, double change, const QColor& accent);
    QWidget* overview();
    QWidget* sideTiles();
    QWidget* marketing();
    QWidget* orderTracking();
    QWidget* panel(const QString& name, const QString& title, QWidget* trailing, QWidget* body);
    QWidget* pair(QWidget* a, int flexA, QWidget* b, int flexB, bool equalHeight);

    AnalyticsModel model_;
    CurrencyFormatter formatter_;
    std::function<void()> onAddProduct_;
    std::function<void()> onRangeTap_;
    bool framed_ = true;
    std::optional<Arrangement> built_;
    // A rebuild for a new width is waiting for the event loop.
    bool building_ = false;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
};
