#pragma once
// The stand-alone analytics page for the current month: four key-figure cards, the revenue trend, the sales
// by payment method and the best-selling products, all from one answer of the analytics endpoint. A refresh
// or a retry starts a new load; the page follows the last one started.

#include "core/models/AnalyticsModel.h"
#include "core/utils/CurrencyFormatter.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class AnalyticsRepository;
class ApiClient;
class ErrorView;
class QGridLayout;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

class AnalyticsScreen : public QWidget {
    Q_OBJECT
public:
    static const QString fallbackError; // "Could not load analytics."
    static constexpr double cardAspect = 1.6;

    // On the API client of the running root, with the signed-in company's currency.
    explicit AnalyticsScreen(QWidget* parent = nullptr);
    AnalyticsScreen(ApiClient* api, CurrencyFormatter money, QWidget* parent = nullptr);
    ~AnalyticsScreen() override;

    // Starts a new load (pull to refresh, retry).
    void reload();
    const std::optional<AnalyticsModel>& data() const { return data_; }

Q_SIGNALS:
    // A load ended (figures or failure).
    void settled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> load(int generation);
    void render();
    void layoutCards();

    std::unique_ptr<AnalyticsRepository> repository_;
    CurrencyFormatter money_;
    std::optional<AnalyticsModel> data_;
    int generation_ = 0;
    int columns_ = 0;

    QStackedWidget* stack_ = nullptr;
    QWidget* loading_ = nullptr;
    ErrorView* error_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* cardsHost_ = nullptr;
    QGridLayout* cards_ = nullptr;
    std::vector<QWidget*> cardWidgets_;
};
