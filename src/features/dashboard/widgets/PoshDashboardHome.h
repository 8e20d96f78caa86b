#pragma once
// The home dashboard of the posh layout: a header with the range filter and "Add Product", a statistics
// card with four tiles, the monthly purchase activity beside the popular tags, and the recent customers
// beside the latest transactions. It shows one analytics answer, fetches nothing, and hands every tap that
// leaves the page to the shell's callbacks. Its texts are fixed English texts.

#include "core/models/AnalyticsModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

class PoshDashboardHome : public QWidget {
    Q_OBJECT
public:
    // Widths at which parts change their arrangement.
    static constexpr int pairsFrom = 900;      // the page: cards side by side
    static constexpr int headerRowFrom = 520;  // the header: one row
    static constexpr int tileRowFrom = 640;    // inside the statistics card: four tiles in a row
    static constexpr int activityRowFrom = 460; // inside the activity card: title, legend and pill in a row
    static constexpr int tableFrom = 480;      // inside the transactions card: a table

    PoshDashboardHome(AnalyticsModel model, CurrencyFormatter formatter, std::function<void()> onAddProduct,
                      std::function<void()> onViewAllTransactions, std::function<void()> onViewAllCustomers,
                      std::function<void()> onRangeTap, std::function<void(const QString& tag)> onTagTap,
                      QWidget* parent = nullptr);

    const AnalyticsModel& model() const { return model_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Arrangement {
        bool pairs = false;
        bool headerRow = false;
        bool tileRow = false;
        bool activityRow = false;
        bool table = false;
        bool operator==(const Arrangement&) const = default;
    };
    static Arrangement arrangementFor(int width);
    void build();
    QWidget* header();
    QWidget* statistics();
    QWidget* tile(const QString& key, char16_t glyph, const QColor& accent, const QString& label, const QString& value,
                  std::optional<double> delta, const QString& subtitle);
    QWidget* purchaseActivity();
    QWidget* popularTags();
    QWidget* recentCustomers();
    QWidget* transactions();
    QWidget* twoUp(QWidget* a, int flexA, QWidget* b, int flexB);

    AnalyticsModel model_;
    CurrencyFormatter formatter_;
    std::function<void()> onAddProduct_;
    std::function<void()> onViewAllTransactions_;
    std::function<void()> onViewAllCustomers_;
    std::function<void()> onRangeTap_;
    std::function<void(const QString&)> onTagTap_;
    std::optional<Arrangement> built_;
    // A rebuild for a new width is waiting for the event loop.
    bool building_ = false;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
};
